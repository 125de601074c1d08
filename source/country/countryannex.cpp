// Annexation: one country takes over another completely. Its provinces pass to the
// annexer, or to whoever occupies them; in the surrender form the target's war partners
// at war with the annexer take over the fronts next to them and may take its units.
// Every tie any country had with the target is cut.

#include "country/country.h"
#include "country/countrymessages.h"

#include "country/countryenvironment.h"
#include "country/countrymission.h"
#include "core/random.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "country/construction.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "politics/spypresence.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
// The annexation's draws of the game random, by the first number of their random log
// lines (the source line the log has always shown; the second is 262).
enum EAnnexDraw
{
	DRAW_TAKEN_UNIT = 212, // whether a surrendering country's unit goes to its taker (even) or is lost
};

CProvince* ProvinceOf(int id)
{
	return CProvince::FindGameProvince(id);
}

bool Holds(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	return !tag.IsNull() && std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The occupier of a province of the target in the surrender form: the one enemy-list
// country controlling a neighbouring area, or of several the one whose area lies nearest
// (the first such area on a tie); the empty tag for none.
CCountryTag ChooseOccupier(const CProvince& province, const std::vector<CCountryTag>& enemies)
{
	const COwnerArea* area = province.GetOwnerArea();
	if (enemies.empty() || area == nullptr || !area->IsValid())
		return CCountryTag();
	std::vector<CCountryTag> candidates;
	for (const SAreaNeighbour* neighbour : area->GetNeighbours())
		if (neighbour != nullptr && neighbour->area != nullptr)
		{
			const CCountryTag controller = neighbour->area->GetControllerTag();
			if (Holds(enemies, controller) && !Holds(candidates, controller))
				candidates.push_back(controller);
		}
	if (candidates.size() <= 1)
		return candidates.empty() ? CCountryTag() : candidates.front();
	CCountryTag chosen;
	int best = 1000000;
	for (const SAreaNeighbour* neighbour : area->GetNeighbours())
		if (neighbour != nullptr && neighbour->area != nullptr)
		{
			const CCountryTag controller = neighbour->area->GetControllerTag();
			if (!Holds(candidates, controller))
				continue;
			const int distance = neighbour->area->GetDistanceTo(province);
			if (distance < best)
			{
				best = distance;
				chosen = controller;
			}
		}
	return chosen;
}

// The country that takes over a unit of the target in the surrender form; the empty tag
// for none.
CCountryTag FindTaker(const CUnit& unit, const std::vector<CCountryTag>& enemies)
{
	if (enemies.empty())
		return CCountryTag();
	if (!unit.IsAir())
		if (const CProvince* where = ProvinceOf(unit.GetLocation()); where != nullptr && Holds(enemies, where->GetController()))
			return where->GetController();
	if (unit.IsAir())
		if (const CProvince* base = ProvinceOf(unit.GetBase()); base != nullptr && Holds(enemies, base->GetController()))
			return base->GetController();
	if (unit.IsNavy())
	{
		const CMap* map = CMap::GetInstance();
		if (map != nullptr && unit.GetLocation() > 0 && !map->IsSea(unit.GetLocation()))
			return enemies.front();
	}
	return CCountryTag();
}
// What the phases of an annexation share: the two countries, the form, the day and the
// enemy list of the surrender form.
struct SAnnexation
{
	CCountry& annexer;
	CCountry& target;
	const CCountryTag& targetTag;
	bool surrender;
	CKyvDate today;
	CCountryEnvironment& environment;
	std::vector<CCountryTag> enemies;
};

// 1. The news, centred on the target's capital.
void PostAnnexNews(const SAnnexation& annex)
{
	CCountryMessages& handler = GetCountryMessages();
	CMessageTokens values;
	const CCountryTag player = annex.environment.GetLocalPlayerTag();
	if (!player.IsNull())
		values.push_back({CString("COUNTRY"), player.GetName()});
	// The annexer is named by its tag text, as the other news of wars and peace name it.
	values.push_back({CString("ACTOR"), annex.annexer.GetTagString()});
	values.push_back({CString("RECIPIENT"), annex.targetTag.GetName()});
	const CProvince* capital = annex.target.GetCapitalLocation();
	handler.PostMessage(CMessage(handler.GetMessageType(CString("ANNEX")), values, annex.annexer.GetTag(),
	                             capital != nullptr ? capital->GetId() : 0, CCountryTag()));
}

// 2-3. The enemy list of the surrender form: the target's war partners at war with the
// annexer (any partner when either side is the rebels).
void FindSurrenderEnemies(SAnnexation& annex)
{
	if (!annex.surrender)
		return;
	const CCountryTag& tag = annex.annexer.GetTag();
	for (const CCountryTag& partner : annex.target.GetWarPartners())
	{
		if (partner == tag || partner == annex.targetTag)
			continue;
		const CDiplomacyStatus* status = annex.annexer.GetRelation(partner.GetIndex());
		const bool atWar = status != nullptr && (status->GetWar() != nullptr || status->HasWar());
		if (atWar || partner.IsRebel() || tag.IsRebel())
			annex.enemies.push_back(partner);
	}
}

// 4. The target leaves its faction.
void LeaveTargetFaction(const SAnnexation& annex)
{
	CCountry& target = annex.target;
	if (!annex.environment.IsValidFaction(target.GetFaction()))
		return;
	annex.environment.RemoveFactionMember(target.GetFaction(), annex.targetTag);
	target.SetFaction(annex.environment.GetNullFaction());
	target.RecalculateModifiers();
	target.UpdateRules();
}

// 5. The provinces: an occupier keeps what it holds, the rest goes to the annexer (and,
// in the surrender form, under the nearest enemy's control).
void TakeTargetProvinces(const SAnnexation& annex)
{
	std::vector<int> owned;
	for (int id : annex.target.GetOwnedProvinces())
		owned.push_back(id);
	for (int id : owned)
	{
		CProvince* province = ProvinceOf(id);
		if (province == nullptr)
			continue;
		const CCountryTag controller = province->GetController();
		if (!(controller == province->GetOwner()) && !controller.IsRebel() && !controller.IsNull())
		{
			province->SetOwnerAndController(controller, annex.today, true, false, true);
			continue;
		}
		const CCountryTag occupier = annex.surrender ? ChooseOccupier(*province, annex.enemies) : CCountryTag();
		province->SetOwnerAndController(annex.annexer.GetTag(), annex.today, true, false, true);
		if (occupier.GetIndex() != 0)
			province->SetController(occupier, annex.today, true, false, true);
	}
}

// 6. The production queue is dropped.
void DropTargetProduction(CCountry& target)
{
	for (CConstruction* construction : target.GetConstructions())
		delete construction;
	target.GetConstructions().RemoveAll();
}

// 8. Expeditionary forces the target holds go home first, with a tenth of their
// strength (or are destroyed when their home is gone); 9. forces the target lent come
// back from their holders.
void ReturnTargetExpeditionaryForces(CCountry& target)
{
	std::vector<CUnit*> borrowed;
	for (CUnit* unit : target.GetUnitList())
		if (unit != nullptr && !unit->GetExpeditionaryOwner().IsNull())
			borrowed.push_back(unit);
	for (CUnit* unit : borrowed)
	{
		target.ReturnExpeditionaryForce(unit);
		if (CCountry* owner = unit->GetOwner().GetCountry())
			owner->ShatterUnit(unit);
	}
	std::vector<CUnit*> lent;
	for (CUnit* unit : target.GetLentUnits())
		if (unit != nullptr)
			lent.push_back(unit);
	for (CUnit* unit : lent)
		if (CCountry* holder = unit->GetOwner().GetCountry(); holder != nullptr && holder != &target)
			holder->ReturnExpeditionaryForce(unit);
}

// 10. The remaining units change sides or are destroyed.
void HandOverTargetUnits(const SAnnexation& annex)
{
	CCountry& target = annex.target;
	std::vector<CUnit*> units;
	for (CUnit* unit : target.GetUnitList())
		units.push_back(unit);
	for (CUnit* unit : units)
	{
		if (unit == nullptr || !target.GetUnitList().Contains(unit))
			continue;
		const CCountryTag taker = annex.surrender ? FindTaker(*unit, annex.enemies) : CCountryTag();
		CCountry* takerCountry = taker.GetCountry();
		if (takerCountry != nullptr && taker.GetIndex() != 0 && GetRandomInteger(DRAW_TAKEN_UNIT, 262) % 2 == 0)
		{
			unit->DetachFromParent();
			const std::vector<CUnit*> children = unit->GetChildren();
			for (CUnit* child : children)
				child->DetachFromParent();
			target.GetUnitList().Remove(unit);
			takerCountry->ReceiveUnit(unit);
		}
		else
			annex.environment.DeleteUnitChecked(unit, target);
	}
}

// 11. What the target still controls goes back to the owners; 12. the area groups over
// the new owners.
void ReturnTargetControl(const SAnnexation& annex)
{
	std::vector<int> controlled;
	for (int id : annex.target.GetControlledProvinces())
		controlled.push_back(id);
	for (int id : controlled)
		if (CProvince* province = ProvinceOf(id))
			province->SetController(province->GetOwner(), annex.today, true, false, true);
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
}

// 13. Every tie toward the target is cut.
void CutTargetTies(const SAnnexation& annex)
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	const CCountryTag& targetTag = annex.targetTag;
	for (int index = 0; index < database.GetCount(); ++index)
	{
		CCountry* country = database.GetCountry(index);
		if (country == nullptr || country == &annex.target)
			continue;
		if (CDiplomacyStatus* status = country->GetRelation(targetTag.GetIndex()))
		{
			if (CWar* war = status->GetWar())
			{
				if (war->IsAttacker(targetTag))
					war->RemoveAttacker(targetTag, true);
				else
					war->RemoveDefender(targetTag, true);
			}
			status->ClearAll();
		}
		if (CSpyPresence* spies = country->GetSpyPresence(targetTag.GetIndex()))
			spies->SetLevel(CFixedPoint());
		if (CDiplomacyStatus* reverse = annex.target.GetRelation(index))
			reverse->ClearAll();
		if (country->GetOverlord() == targetTag)
			country->SetOverlord(CCountryTag());
	}
	annex.target.SetOverlord(CCountryTag());
}
}  // namespace

void CCountry::Annex(const CCountryTag& targetTag, bool surrender)
{
	CCountry* target = targetTag.GetCountry();
	// A country never annexes itself; an unknown target is nothing to annex.
	if (target == nullptr || target == this || targetTag == GetTag())
	{
		LOG_STREAM(LOG_ERROR) << "CCountry: " << GetTag().GetTag() << " cannot annex " << targetTag.GetTag() << "\n";
		return;
	}
	SAnnexation annex{*this, *target, targetTag, surrender, GetToday(), GetCountryEnvironment(), {}};
	PostAnnexNews(annex);
	FindSurrenderEnemies(annex);
	LeaveTargetFaction(annex);
	TakeTargetProvinces(annex);
	DropTargetProduction(*target);
	// 7. The mission ends.
	target->m_Missions.GetActive().Reset();
	ReturnTargetExpeditionaryForces(*target);
	HandOverTargetUnits(annex);
	ReturnTargetControl(annex);
	CutTargetTies(annex);
}
