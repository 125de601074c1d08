// How much the planner thinks a province is worth defending and how many divisions an
// owner area needs: the garrison, transport and power routines share the country's
// divisions out by these values. A few rules name historical countries and one
// province; they live in ai/aihardcoded.h and do not apply on a map without them.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/aihardcoded.h"
#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacystatus.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/theatre.h"
#include "map/unitbaseprovince.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace AIUnitLand;

namespace
{
constexpr int MIN_INFRASTRUCTURE = 200;  // 0.2 in thousandths

bool IsCountry(const CCountryTag& tag, AIHardCoded::ETag slot)
{
	return !tag.IsNull() && AIHardCoded::Is(tag, slot);
}

bool AreAdjacent(const COwnerArea* a, const COwnerArea* b)
{
	return IsRealArea(a) && IsRealArea(b) && a != b && a->FindNeighbour(b) != nullptr;
}

}  // namespace

bool CAIUnit::IsComputerRun() const
{
	return m_pAI == nullptr || m_pAI->IsComputerOnly();
}

CAIUnit::SRelationScope::SRelationScope(CAIUnit& unit) : m_Unit(unit)
{
	if (m_Unit.m_RelationDepth++ == 0)
	{
		m_Unit.m_RelationAnswers.clear();
		m_Unit.m_ScopeTheatre = nullptr;
	}
}

bool CAIUnit::IsInScopeTheatre(const CTheatre& theatre, const CProvince* province)
{
	if (m_RelationDepth == 0)
		return theatre.GetAllProvinces().Contains(const_cast<CProvince*>(province));
	if (m_ScopeTheatre != &theatre)
	{
		m_ScopeTheatre = &theatre;
		m_ScopeTheatreProvinces.clear();
		for (const CProvince* member : theatre.GetAllProvinces())
			m_ScopeTheatreProvinces.push_back(member);
		std::sort(m_ScopeTheatreProvinces.begin(), m_ScopeTheatreProvinces.end(), std::less<const CProvince*>());
	}
	return std::binary_search(m_ScopeTheatreProvinces.begin(), m_ScopeTheatreProvinces.end(), province,
	                          std::less<const CProvince*>());
}

CAIUnit::SRelationScope::~SRelationScope()
{
	--m_Unit.m_RelationDepth;
}

bool CAIUnit::AskRelationAnew(const CCountryTag& tag, ERelationQuestion question)
{
	const CCountry* us = GetCountry();
	auto ask = [&]() {
		const CAIStrategy& strategy = us->GetAIStrategy();
		switch (question)
		{
		case RELATION_FRIEND:
			return us->IsFriend(tag, true);
		case RELATION_HOSTILE:
			return strategy.IsHostileTo(tag);
		default:
			return strategy.IsPotentialEnemy(tag);
		}
	};
	const int index = tag.GetIndex();
	if (m_RelationDepth == 0 || index < 0)
		return ask();
	if (static_cast<size_t>(index) >= m_RelationAnswers.size())
		m_RelationAnswers.resize(static_cast<size_t>(index) + 1);
	SRelationAnswers& answers = m_RelationAnswers[static_cast<size_t>(index)];
	if ((answers.known & question) == 0)
	{
		answers.known = static_cast<uint8_t>(answers.known | question);
		if (ask())
			answers.yes = static_cast<uint8_t>(answers.yes | question);
	}
	return (answers.yes & question) != 0;
}

// The threat a country poses as the planner weighs it: the strategy's threat, plus its
// antagonism while at peace in a country the computer runs alone (unless excluded).
int CAIUnit::AskThreat(const CCountryTag& tag, bool withAntagonism)
{
	const CCountry* us = GetCountry();
	const CAIStrategy& strategy = us->GetAIStrategy();
	const bool addAntagonism = withAntagonism && !us->IsAtWar() && IsComputerRun();
	const int index = tag.GetIndex();
	if (m_RelationDepth == 0 || index < 0)
		return strategy.GetThreat(tag) + (addAntagonism ? strategy.GetAntagonism(tag) : 0);
	if (static_cast<size_t>(index) >= m_RelationAnswers.size())
		m_RelationAnswers.resize(static_cast<size_t>(index) + 1);
	SRelationAnswers& answers = m_RelationAnswers[static_cast<size_t>(index)];
	if ((answers.known & RELATION_THREAT) == 0)
	{
		answers.known = static_cast<uint8_t>(answers.known | RELATION_THREAT);
		answers.threat = strategy.GetThreat(tag);
	}
	if (!addAntagonism)
		return answers.threat;
	if ((answers.known & RELATION_ANTAGONISM) == 0)
	{
		answers.known = static_cast<uint8_t>(answers.known | RELATION_ANTAGONISM);
		answers.antagonism = strategy.GetAntagonism(tag);
	}
	return answers.threat + answers.antagonism;
}

float CAIUnit::GetProvinceWorth(CProvince* province, bool garrisonUse)
{
	const CCountry* us = GetCountry();
	if (province == nullptr || us == nullptr || province->GetInfrastructure().GetRaw() < MIN_INFRASTRUCTURE)
		return 0.0f;
	SRelationScope scope(*this);
	int front = 0;
	// A friend's province ends the test whatever it is: the land test, which reads the
	// neighbour's template, comes after the controller's.
	ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
		const CCountryTag& controller = neighbour.GetController();
		if (AskRelation(controller, RELATION_FRIEND) || !ProvinceLand::HasLandTemplate(neighbour))
			return false;
		const int threat = AskThreat(controller, !garrisonUse);
		if (threat >= 100 || AskRelation(controller, RELATION_POTENTIAL))
		{
			front = 3 * province->GetFortLevel();
			return true;
		}
		return false;
	});
	if (const int coastal = province->GetCoastalFortLevel(); coastal > 0)
		front += 5 * coastal + 5;

	const CProvinceBuilding* airBase = province->GetAirBase();
	int base = airBase != nullptr ? airBase->GetCurrent().GetTruncated() : 0;
	const int naval = province->GetNavalBaseLevel();
	if (naval > 0)
	{
		if (IsCountry(us->GetTag(), AIHardCoded::TAG_GER) || IsCountry(us->GetTag(), AIHardCoded::TAG_ITA))
			base += naval <= 7 ? 10 * naval + 30 : 90 + (10 * naval - 70) / 5;
		else
			base += naval;
	}
	// A base outside the controller's capital area, in a small area, counts twice (the
	// capital's look-up only where there is a base to double).
	if (base != 0)
	{
		const COwnerArea* area = province->GetOwnerArea();
		const CCountry* controller = province->GetController().GetCountry();
		const COwnerArea* controllerCapital = controller != nullptr ? controller->GetCapitalArea() : nullptr;
		if (area != controllerCapital && AreaSize(*province) < 15)
			base *= 2;
	}

	float worth = static_cast<float>(base + front);
	if (const int points = province->GetPoints(); points > 0)
	{
		const float total = us->GetProvinceVictoryPoints().Get();
		const float share =
		    province->GetOwner() == us->GetTag() && total > 0.0f ? static_cast<float>(points) * 100.0f / total : 0.0f;
		worth += std::max(share, static_cast<float>(2 * points + 10));
	}
	if (province->GetId() == us->GetCapital())
		worth += 100.0f;
	const float money = province->GetLocalModifierValue(MODIFIER_LOCAL_MONEY).Get();
	if (garrisonUse)
	{
		// Without money the revolt risk (a finite fixed-point value) adds nothing.
		if (money != 0.0f)
			worth = money * province->GetRevoltRisk().Get() + worth;
		if (province->IsOwnSupplySource())
			worth += 100.0f;
		if (naval > 0)
		{
			const CUnitBaseProvince* port = province->GetNavalBaseUnits();
			worth += 30.0f + 2.0f * static_cast<float>(port != nullptr ? port->GetUnits().GetTotalNumOfShips() : 0);
		}
	}
	else
		worth += money;
	return worth + 0.25f * static_cast<float>(ObjectivePriority(GetUnit(), province->GetId()));
}

float CAIUnit::GetGarrisonValue(CProvince* province)
{
	const CCountry* us = GetCountry();
	if (province == nullptr || us == nullptr || province->GetInfrastructure().GetRaw() < MIN_INFRASTRUCTURE)
		return 0.0f;
	SRelationScope scope(*this);
	const bool computerOnly = IsComputerRun();
	const CCountryTag& ours = us->GetTag();
	const CCountry* germany = AIHardCoded::Tag(AIHardCoded::TAG_GER).GetCountry();
	float sum = 0.0f;
	int k = 0;
	// What does not change from one neighbour to the next is settled before the walk.
	const bool minorPost = province->GetPoints() <= 0 && !province->IsOwnSupplySource();
	const bool oursFrance = IsCountry(ours, AIHardCoded::TAG_FRA);
	const bool oursBelgium = IsCountry(ours, AIHardCoded::TAG_BEL);
	const bool frontPost = ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
		const CCountryTag& controller = neighbour.GetController();
		// The low countries stand between France and Germany while Germany is strong.
		const bool lowCountry =
		    (oursFrance &&
		     (IsCountry(controller, AIHardCoded::TAG_BEL) || IsCountry(controller, AIHardCoded::TAG_LUX))) ||
		    (oursBelgium && IsCountry(controller, AIHardCoded::TAG_LUX));
		// A friend's province that ends no walk and adds nothing is passed over before
		// the land test, which reads the neighbour's template.
		const bool hostile = minorPost && AskRelation(controller, RELATION_HOSTILE);
		if (!hostile && !lowCountry && AskRelation(controller, RELATION_FRIEND))
			return false;
		if (!ProvinceLand::HasLandTemplate(neighbour))
			return false;
		if (hostile)
			return true;
		if (lowCountry)
		{
			const CCountry* neighbourCountry = controller.GetCountry();
			const bool ownSubject = neighbourCountry != nullptr && neighbourCountry->GetOverlord() == ours &&
			                        neighbourCountry->HasOverlord();
			if (!ownSubject && germany != nullptr && germany->GetNumberOfControlledProvinces() > 0 &&
			    germany->GetFaction() != us->GetFaction() && !germany->IsEnemy(controller))
			{
				sum += 4000.0f;
				++k;
				return false;
			}
		}
		if (AskRelation(controller, RELATION_FRIEND))
			return false;
		const int threat = AskThreat(controller, true);
		if (threat >= 100)
		{
			sum += static_cast<float>(threat);
			++k;
		}
		return false;
	});
	if (frontPost)
		return 0.0f;
	if (k > 0)
		sum = static_cast<float>(k) + sum / static_cast<float>(k) / 20.0f;
	float value = GetProvinceWorth(province, true) + sum;
	if (m_ThreatenedProvinces.Contains(province))
		value += 200.0f;
	if (computerOnly)
		if (const CCountry* controller = province->GetController().GetCountry())
			value += static_cast<float>(controller->GetAIStrategy().GetDefendValue(province->GetId()));
	return value;
}

// What the steps of an area's need share: the area, our country, the headquarters and
// theatre, whether only the computer plays, whose power is estimated, our capital's area,
// the objective areas next to it and the enemy areas on its border.
struct CAIUnit::SAreaNeed
{
	const COwnerArea& area;
	const CCountry& us;
	const CUnit* hq;
	CTheatre* theatre;
	const bool computerOnly;
	const bool forTheirPower;
	const COwnerArea* ourCapital;
	CList<const COwnerArea*> objectiveNeighbours{};
	CList<COwnerArea*> enemyAreas{};
};

int CAIUnit::GetAreaNeed(const COwnerArea* area, int& power, CList<const COwnerArea*>& visited, bool forTheirPower)
{
	const CCountry* us = GetCountry();
	if (!IsRealArea(area) || us == nullptr)
		return 0;
	const CCountryTag controllerTag = area->GetControllerTag();
	const CAIStrategy& strategy = us->GetAIStrategy();
	if (!controllerTag.IsNull() && us->IsEnemy(controllerTag))
		return strategy.GetAreaDefencePriority(area);
	SRelationScope scope(*this);
	if (IsCountry(us->GetTag(), AIHardCoded::TAG_ITA) && IsCountry(controllerTag, AIHardCoded::TAG_ETH))
		return 0;
	SAreaNeed pass{*area, *us, GetUnit(), GetTopUnit(), IsComputerRun(), forTheirPower, us->GetCapitalArea()};
	int need = CountAreaObjectives(pass);
	const float demand = WeighEnemyBorder(pass, power);
	int enemyProvinces = 0;
	int enemyDivisions = 0;
	for (const COwnerArea* enemy : pass.enemyAreas)
	{
		enemyProvinces += enemy->GetProvinceCount();
		const CCountryTag holder = enemy->GetControllerTag();
		for (const CProvince* province : enemy->GetProvinces())
			for (const CUnit* unit : province->GetUnits())
				if (unit != nullptr && unit->IsArmy() && unit->GetOwner() == holder)
					enemyDivisions += unit->GetSubUnitCount();
	}
	const int dem = static_cast<int>(std::nearbyint(demand));
	const bool ours = controllerTag == us->GetTag() && !controllerTag.IsNull();
	const int own = ours ? OwnAreaNeed(pass) : 0;
	need += std::max(dem, own);

	// The other areas of its access group in the theatre add theirs, once each.
	const CAccessAreaGroup* group = area->GetAccessGroup();
	if (group != nullptr && group->GetProvinceCount() > 1)
		for (COwnerArea* other : m_TheatreAreas)
			if (IsRealArea(other) && other->GetAccessGroup() == group && !visited.Contains(other))
			{
				visited.AddTail(other);
				need += GetAreaNeed(other, power, visited, forTheirPower);
			}
	if (ours && area != pass.ourCapital && area->BordersEnemy() && enemyProvinces >= 4)
		need += 4;
	if (strategy.GetTheatres().GetSize() > 1 && 2 * enemyDivisions < need)
	{
		need = std::max(need / 2, 2 * enemyDivisions);
		if (need < 2)
			need = 0;
	}
	need = std::max(need, 1);
	const CCountry* holder = controllerTag.GetCountry();
	if (!ours && !(holder != nullptr && holder->HasOverlord() && holder->GetOverlord() == us->GetTag()))
		need = 2 * need / 3;
	if (IsCountry(us->GetTag(), AIHardCoded::TAG_ITA))
		if (const CProvince* marker = AIHardCoded::FindProvince(AIHardCoded::Provinces().m_ItalianEastAfrica))
		{
			const COwnerArea* east = marker->GetOwnerArea();
			const CCountry* eastHolder = IsRealArea(east) ? east->GetControllerTag().GetCountry() : nullptr;
			const bool eastSubject =
			    eastHolder != nullptr && eastHolder->HasOverlord() && eastHolder->GetOverlord() == us->GetTag();
			if (area == east || (AreAdjacent(east, area) && eastSubject))
				need /= 3;
		}
	return need;
}

// The plan's objectives in the area within the theatre's scope (or the plan's operations
// area), one division each; where a human plays, the areas of the other objectives next
// to it are noted.
int CAIUnit::CountAreaObjectives(SAreaNeed& pass)
{
	int need = 0;
	const CUnit* hq = pass.hq;
	if (hq == nullptr)
		return 0;
	for (const CObjective& objective : hq->GetPlan().GetObjectives())
	{
		CProvince* target = CProvince::FindById(objective.GetProvince());
		if (target == nullptr)
			continue;
		if (target->GetOwnerArea() == &pass.area)
		{
			const bool inside = pass.theatre != nullptr ? IsInScopeTheatre(*pass.theatre, target)
			                                            : hq->GetPlan().GetOpsArea().Contains(target);
			if (inside)
				++need;
		}
		else if (!pass.computerOnly && AreAdjacent(target->GetOwnerArea(), &pass.area) &&
		         !pass.objectiveNeighbours.Contains(target->GetOwnerArea()))
			pass.objectiveNeighbours.AddTail(target->GetOwnerArea());
	}
	return need;
}

// The demand of the border provinces of likely enemies (or next to an objective) that
// touch the area: the enemy armies there, doubled by hostility, more at a faction
// leader's capital, spread out where they face our capital's neighbour; their combat
// value is added to power. The enemy areas are noted.
float CAIUnit::WeighEnemyBorder(SAreaNeed& pass, int& power)
{
	const CCountry& us = pass.us;
	const COwnerArea* area = &pass.area;
	float demand = 0.0f;
	const COwnerArea* ourCapital = pass.ourCapital;
	for (CProvince* border : m_BorderProvinces)
	{
		COwnerArea* borderArea = border->GetOwnerArea();
		if (!IsRealArea(borderArea))
			continue;
		// The controller's test first: it is asked once per country, where the walk over
		// the neighbours reads every one of them.
		const CCountryTag& controller = border->GetController();
		if (!(AskRelation(controller, RELATION_POTENTIAL) || pass.objectiveNeighbours.Contains(borderArea)))
			continue;
		const bool touches = ForEachNeighbour(*border, [&](const CProvince& neighbour, const SAdjacency&) {
			return neighbour.GetOwnerArea() == area && ProvinceLand::HasLandTemplate(neighbour) &&
			       neighbour.GetInfrastructure().GetRaw() >= MIN_INFRASTRUCTURE;
		});
		if (!touches)
			continue;
		if (!pass.enemyAreas.Contains(borderArea))
			pass.enemyAreas.AddTail(borderArea);
		const CDiplomacyStatus* relation = us.GetRelation(controller.GetIndex());
		const bool nap = relation != nullptr && relation->HasNap();
		const float h = (!pass.forTheirPower || nap) && AskRelation(controller, RELATION_HOSTILE) ? 2.0f : 1.0f;
		const float floor = border->GetInfrastructure().GetRaw() > 300 ? 1.0f : 0.5f;
		int count = 0;
		float strength = 0.0f;
		for (const CUnit* unit : border->GetUnits())
			if (unit != nullptr && unit->IsArmy() && !us.IsFriendlyTo(unit->GetOwner()))
			{
				++count;
				strength += static_cast<float>(unit->GetCombatValue().GetRaw());
			}
		float d = std::max(std::trunc(static_cast<float>(count) * h * 1000.0f) / 1000.0f, floor);
		float e = strength * h;
		const CCountry* holder = controller.GetCountry();
		if (holder != nullptr && borderArea == holder->GetCapitalArea() && holder->IsFactionLeader())
		{
			e += e * h;
			d += h;
		}
		if (d > 1.0f && IsRealArea(ourCapital) && area != ourCapital && AreAdjacent(borderArea, ourCapital))
		{
			e /= d;
			d = 1.0f;
		}
		demand += d;
		power += static_cast<int>(e);
	}
	return demand;
}

// Our own area's need: the worth of its provinces in scope over a cap, at most a quarter
// of its provinces, small islands apart from the capital's at most one or two, and one
// for an area worth more than 2.
int CAIUnit::OwnAreaNeed(const SAreaNeed& pass)
{
	const COwnerArea& area = pass.area;
	const COwnerArea* ourCapital = pass.ourCapital;
	float worth = 0.0f;
	for (CProvince* province : area.GetProvinces())
	{
		const bool counted = pass.theatre != nullptr ? IsInScopeTheatre(*pass.theatre, province)
		                                             : pass.hq != nullptr && pass.hq->GetPlan().GetOpsArea().Contains(province);
		if (counted)
			worth += GetProvinceWorth(province, false);
	}
	const int count = area.GetProvinceCount();
	const int cap = std::max(1, std::min(count, &area == ourCapital ? 20 : 40));
	int own = std::min(static_cast<int>(worth / static_cast<float>(cap)), std::max(1, count / 4));
	if (area.GetNeighbours().IsEmpty() && &area != ourCapital)
	{
		if (count < 3)
			own = std::min(own, 1);
		else if (count < 15)
			own = std::min(own, 2);
	}
	if (own == 0 && worth > 2.0f)
		own = 1;
	return own;
}

int CAIUnit::CalcTheirPower(int& power)
{
	CTheatre* theatre = GetTopUnit();
	if (theatre == nullptr)
		return 0;
	SRelationScope scope(*this);
	CList<const COwnerArea*> visited;
	int sum = 0;
	for (const COwnerArea* area : theatre->GetAreas())
		sum += GetAreaNeed(area, power, visited, true);
	return sum;
}
