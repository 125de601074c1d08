#include "ai/aitargets.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "politics/faction.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

void CProvinceFloatList::InsertByScore(CProvinceFloat* record)
{
	CNode* after = GetTail();
	while (after != nullptr && (after->IsRemoved() || after->GetData()->GetValue() < record->GetValue()))
		after = after->GetPrev();
	InsertAfter(after, record);
}

double GetConvoyRouteCost(int32_t load, int32_t transports, double levels, double distanceSum, int32_t baseCount)
{
	if (levels <= 0.0 || baseCount <= 0)
		return AI_TARGET_NO_COST;
	const double meanDistance = distanceSum / baseCount;
	const double k = std::max(1.0, static_cast<double>(load + transports) / AI_CONVOY_LOAD_DIVISOR / levels);
	return k * meanDistance;
}

double GetFleetCost(int32_t hunted, int32_t ships, bool loadTerm, double levels, double distanceSum, int32_t bases,
                    bool capitalTheatre)
{
	if (levels < 1.0 || bases < 1)
		return AI_TARGET_NO_COST;
	const double crowding = loadTerm ? std::max(1.0, static_cast<double>(hunted + ships) / levels) : 1.0;
	double cost = crowding * distanceSum / bases;
	if (capitalTheatre)
		cost *= AI_CAPITAL_THEATRE_FACTOR;
	return cost;
}

float GetBaseProvinceScore(bool armyPresent, int32_t navalWholeLevels, double airLevels, bool ownSupplySource)
{
	if (armyPresent)
		return 0.0f;
	double score = 100.0 * navalWholeLevels + 10.0 * airLevels;
	if (ownSupplySource)
		score += 1000.0;
	return static_cast<float>(score);
}

namespace
{
bool ListsTag(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	for (const CCountryTag& listed : tags)
		if (listed.GetIndex() == tag.GetIndex())
			return true;
	return false;
}

bool HasArmyWithSubUnits(const CProvince& province)
{
	for (const CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->HasSubUnits())
			return true;
	return false;
}

CCountry* CountryOf(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

// The strategy's war targets.
const std::vector<CCountryTag>& GetStrategyWarTargets(const CCountry& country)
{
	(void)country;
	static const std::vector<CCountryTag> none;
	return none;
}

// The countries the AI's country is at war with, in list order, then the strategy's war
// targets; with unique set a war target already listed is not added again.
void CollectEnemies(const CCountry& country, bool unique, std::vector<CCountryTag>& enemies)
{
	enemies.clear();
	for (const CCountryTag& enemy : country.GetCurrentAtWarWith())
		enemies.push_back(enemy);
	for (const CCountryTag& target : GetStrategyWarTargets(country))
		if (!unique || !ListsTag(enemies, target))
			enemies.push_back(target);
}
}  // namespace

float CKyvAI::ScoreBaseProvince(const CProvince& province) const
{
	const CProvinceBuilding* navalBase = province.GetNavalBase();
	const CProvinceBuilding* airBase = province.GetAirBase();
	const int32_t navalLevels = navalBase != nullptr ? navalBase->GetMax().GetRaw() / 1000 : 0;
	const double airLevels = airBase != nullptr ? airBase->GetCurrent().GetRaw() / 1000.0 : 0.0;
	return GetBaseProvinceScore(HasArmyWithSubUnits(province), navalLevels, airLevels, province.IsOwnSupplySource());
}

void CKyvAI::CollectAlliedObjectives()
{
	m_AlliedObjectives.clear();
	CCountry* country = GetCountry();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (country == nullptr || state == nullptr || !country->IsAtWar())
		return;
	std::vector<CCountryTag> partners;
	if (const CFaction* faction = country->GetFaction(); faction != nullptr && faction->IsValid())
		for (const CCountryTag& member : faction->GetMembers())
		{
			const CCountry* other = CountryOf(member);
			if (member.GetIndex() != m_Tag.GetIndex() && other != nullptr && other->IsAtWar() &&
			    !ListsTag(partners, member))
				partners.push_back(member);
		}
	for (const CCountryTag& partner : country->GetWarPartners())
		if (partner.GetIndex() != m_Tag.GetIndex() && !ListsTag(partners, partner))
			partners.push_back(partner);
	for (const CCountryTag& partner : partners)
		for (const SObjectiveRecord& record : state->GetIndexedEntry(partner.GetIndex()))
			m_AlliedObjectives.push_back(record.m_Province);
}

bool CKyvAI::IsAlliedObjectiveArea(const COwnerArea* area) const
{
	if (area == nullptr)
		return false;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	for (int id : m_AlliedObjectives)
	{
		const CProvince* province = state->GetProvince(id);
		if (province != nullptr && province->GetOwnerArea() == area)
			return true;
	}
	return false;
}

bool CKyvAI::IsAreaWorthSupporting(const CCountry& country, const COwnerArea* area, bool skip) const
{
	if (area == nullptr || !area->IsValid())
		return false;
	const CCountryTag controller = area->GetControllerTag();
	if (!country.IsFriendlyTo(controller))
		return false;
	if (country.IsGovernmentInExile())
		return true;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	auto enemyNeighbour = [&](const SAreaNeighbour* neighbour) {
		return neighbour != nullptr && neighbour->area != nullptr && neighbour->area->IsValid() &&
		       country.IsEnemy(neighbour->area->GetControllerTag());
	};
	if (state->IsAIControlled(controller.GetIndex()))
	{
		const CCountry* owner = CountryOf(controller);
		if (skip || (owner != nullptr && owner->GetOverlord().GetIndex() == country.GetTag().GetIndex() &&
		             !owner->GetOverlord().IsNull()))
			return true;
		for (const SAreaNeighbour* neighbour : area->GetNeighbours())
			if (enemyNeighbour(neighbour) && neighbour->area->GetProvinceCount() > AI_SMALL_ENEMY_AREA)
				return true;
		return false;
	}
	const CKyvAI* ai = country.GetAI();
	if (ai == nullptr || !ai->IsComputerControlled())
		return false;
	for (int id : ai->m_AlliedObjectives)
	{
		const CProvince* province = state->GetProvince(id);
		const COwnerArea* objectiveArea = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (objectiveArea == nullptr)
			continue;
		if (objectiveArea == area)
			return true;
		const SAreaNeighbour* neighbour = area->FindNeighbour(objectiveArea);
		if (enemyNeighbour(neighbour))
			return true;
	}
	return false;
}

void CKyvAI::ScoreEnemyBases()
{
	m_EnemyBases.clear();
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	std::vector<CCountryTag> enemies;
	// A country that is both at war and a war target is scored twice.
	CollectEnemies(*country, false, enemies);
	CProvinceFloatList scored;
	auto score = [&](const CProvince& province) {
		const float value = ScoreBaseProvince(province);
		if (value > 0.0f)
			scored.InsertByScore(new CProvinceFloat(province.GetId(), value));
	};
	for (const CCountryTag& tag : enemies)
	{
		const CCountry* enemy = CountryOf(tag);
		if (enemy == nullptr)
			continue;
		if (const CProvince* capital = enemy->GetActingCapitalLocation())
			score(*capital);
		for (const COwnerArea* area : enemy->GetOwnerAreas())
		{
			if (area == nullptr || area->GetProvinceCount() > AI_SMALL_ENEMY_AREA)
				continue;
			for (const CProvince* base : area->GetNavalBases())
				if (base != nullptr)
					score(*base);
		}
	}
	for (const CProvinceFloat* record : scored)
		m_EnemyBases.push_back({record->GetProvinceId(), static_cast<int>(record->GetValue())});
}

// Pending the theatre agents' interface.
void CKyvAI::AssignTheatreTargets() {}
void CKyvAI::CreateObjectives() {}
