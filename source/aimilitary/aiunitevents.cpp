// The AI unit's unit events and its unit bookkeeping: requested units join the HQ when
// they appear, dead units leave every force list, a small lost area is counter-attacked,
// and the provinces threatened by a landing from the sea are kept.
#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "commands/deploycommands.h"
#include "commands/hierarchycommands.h"
#include "commands/ordercommands.h"
#include "commands/plancommands.h"
#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>
#include <limits>

namespace
{
CUnit* FindUnit(const CID& id)
{
	// The cast makes an object that is not a unit come back as null, so callers need one test
	// only.
	return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id));
}

float MaximumSpeed(const CUnit& unit)
{
	// Without a combined definition the speed is 0, which the counter-attack must reject before it
	// divides by the speed.
	const CSubUnitDefinition* combined = unit.GetCombinedDefinition();
	return combined != nullptr ? combined->GetMaximumSpeed().Get() : 0.0f;
}

// The owner of the army counts as an enemy of ours: at war with us, or either side is
// the rebels (when we are the rebels, any other owner).
bool IsHostileOwner(const CCountry& country, const CCountryTag& owner)
{
	if (owner.GetIndex() == country.GetTag().GetIndex())
		return false;
	return country.GetTag().IsRebel() || owner.IsRebel() || country.IsEnemy(owner);
}

// The province borders the area over an adjacency that is not impassable.
bool BordersArea(const CProvince& province, const COwnerArea* area)
{
	if (province.GetTemplate() == nullptr)
		return false;
	for (const SAdjacency& adjacency : province.GetTemplate()->GetAdjacencies())
		if (adjacency.type != ADJACENCY_IMPASSABLE)
			if (const CProvince* neighbour = CProvince::FindById(adjacency.province))
				if (neighbour->GetOwnerArea() == area)
					return true;
	return false;
}

int NextStep(const CUnit& unit)
{
	const CList<int>& path = unit.GetPath();
	// 0 stands for a unit that has no path.
	return path.IsEmpty() ? 0 : path.GetHeadData();
}
}  // namespace

// 1. A requested unit joins the HQ.
void CAIUnit::OnArmyCreated(CUnit& army)
{
	// The id is the one RequestUnit stored, which is how a new unit is matched to its request.
	// Navies and air units come through here too.
	const CID id = army.GetId();
	if (!m_PendingUnitRequests.Contains(id))
		return;
	CUnit* hq = GetUnit();
	// Without an HQ the request stays pending, since it is removed only once the attach command
	// has been posted.
	if (hq == nullptr)
		return;
	Post(std::make_unique<CAttachUnitCommand>(&army, hq));
	m_PendingUnitRequests.Remove(id);
}

void CAIUnit::OnNavyCreated(CUnit& navy)
{
	OnArmyCreated(navy);
}

void CAIUnit::OnAirCreated(CUnit& air)
{
	OnArmyCreated(air);
}

// 2. A dead unit of our country leaves the lists.
void CAIUnit::OnArmyDeleted(CUnit& army)
{
	// The force lists hold plain pointers, so an entry left behind would outlive its unit.
	if (army.GetOwner().GetIndex() == GetCountryTag().GetIndex())
		ForgetUnit(&army);
}

void CAIUnit::OnNavyDeleted(CUnit& navy)
{
	if (navy.GetOwner().GetIndex() == GetCountryTag().GetIndex())
		ForgetUnit(&navy);
}

void CAIUnit::OnAirDeleted(CUnit& air)
{
	if (air.GetOwner().GetIndex() == GetCountryTag().GetIndex())
		ForgetUnit(&air);
}

void CAIUnit::OnProvinceControllerChanged(const CCountryTag& previous, CProvince& province)
{
	OnControllerChanged(CCountryDataBase::GetInstance().GetCountry(previous.GetIndex()), &province);
}

// 3. A small area of ours was lost: divisions are sent back until twice the enemy's
// brigades are under way.
void CAIUnit::OnControllerChanged(CCountry* previous, CProvince* province)
{
	// Only a loss of our own is answered; a province changing hands between other countries ends
	// here.
	CCountry* country = GetCountry();
	if (previous == nullptr || province == nullptr || country == nullptr || previous != country)
		return;
	if (province->GetTemplate() == nullptr)
		return;
	bool ours = false;
	for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		// The null test matters: without it, an AI unit that has no theatre would match every
		// neighbour that has none either.
		if (ProvinceLand::HasLandTemplate(neighbour) && !m_TheatreId.IsNull() && neighbour->GetTheatre() == m_TheatreId)
		{
			ours = true;
			break;
		}
	}
	if (!ours)
		return;
	const COwnerArea* area = province->GetOwnerArea();
	if (area == nullptr || !area->IsValid() || area->GetProvinceCount() > 3)
		return;
	// Hostile brigades are counted over the whole area, not just in the province that was lost.
	int enemy = 0;
	for (const CProvince* member : area->GetProvinces())
		if (member != nullptr)
			for (const CUnit* unit : member->GetUnits())
				if (unit != nullptr && unit->IsArmy() && IsHostileOwner(*country, unit->GetOwner()))
					enemy += unit->GetSubUnitCount();
	CList<CUnit*> chosen;
	int ourBrigades = 0;
	for (CArmy* army : m_Armies)
	{
		// An army is judged by where it is going and, failing that, by where it stands. Those in
		// or beside the area already count towards the force needed and cannot be picked again.
		const CProvince* planned = m_pAI != nullptr ? m_pAI->GetUnitDestination(army) : nullptr;
		if (planned == nullptr)
			planned = CProvince::FindById(army->GetLocation());
		if (planned != nullptr && (planned->GetOwnerArea() == area || BordersArea(*planned, area)))
		{
			chosen.AddTail(army);
			ourBrigades += army->GetSubUnitCount();
		}
	}
	// With 3 enemy brigades and 2 of ours nearby the need is 2 * 3 - 2 = 4. Sending a division of
	// 3 brigades leaves 1, so another round follows.
	int need = 2 * enemy - ourBrigades;
	if (need <= 0)
		return;
	// Each round sends the cheapest army left. The loop ends because every winner joins the chosen
	// list, and a round without a winner breaks off.
	while (need >= 1)
	{
		CArmy* winner = nullptr;
		float best = 10000000.0f;
		for (CArmy* army : m_Armies)
		{
			if (chosen.Contains(army) || !IsArmyAvailable(army, nullptr, false, true) || IsCommittedToOperation(army))
				continue;
			const float speed = MaximumSpeed(*army);
			// Written as a negated comparison, the speed test also turns away a value that is not
			// a number. Armies below about a third of their strength stay out as well.
			if (army->GetStrengthRatio().Get() < 0.33f || !(speed > 0.0f))
				continue;
			// The armies already chosen are passed along, so the count takes earlier picks into
			// account; an army with no remaining defenders to its count is not taken.
			const int remaining = CountRemainingDefenders(army, &chosen);
			if (remaining < 1)
				continue;
			const CProvince* location = CProvince::FindById(army->GetLocation());
			const float distance = location != nullptr ? static_cast<float>(location->GetDistanceTo(*province)) : 0.0f;
			// The cost starts as travel time and is then scaled. Distance 100 at speed 5 gives 20;
			// 4 remaining defenders multiply it by 6 to 120, and being in combat doubles that to
			// 240.
			float cost = distance / speed;
			if (army->ClassifyComposition() == 0)
				cost *= 10.0f;
			// The fewer defenders remain, the dearer the army: one gives a factor of 9, nine or
			// more give 1.
			cost *= static_cast<float>(std::max(10 - remaining, 1));
			if (army->IsInCombat())
				cost *= 2.0f;
			// The movement and the stricter availability tests come last, so they run only for an
			// army that beats the best cost so far.
			if (cost < best && army->CanMoveTo(province, false, false) && IsArmyAvailable(army, nullptr, true, true))
			{
				winner = army;
				best = cost;
			}
		}
		if (winner == nullptr)
			break;
		need -= winner->GetSubUnitCount();
		if (m_pAI != nullptr)
			m_pAI->MoveUnit(winner, province->GetId(), CKyvAI::MOVE_PLAIN, this);
		chosen.AddTail(winner);
	}
}

// 4. The plan of the HQ is switched off; the agent's own deactivation of its subtree is
// not run for an AI unit.
void CAIUnit::Deactivate()
{
	CUnit* unit = GetUnit();
	// The command is posted only while the plan is active, so repeated calls do not post it again
	// once it is off.
	if (unit != nullptr && unit->GetPlan().IsActive())
		Post(std::make_unique<CActivateUnitPlanCommand>(unit, false, false));
}

// 6.
void CAIUnit::DetachUnit(CUnit* unit)
{
	// Only the HQ this AI unit currently holds can be detached; for any other unit nothing
	// changes.
	if (unit == nullptr || m_UnitId.IsNull() || !(unit->GetId() == m_UnitId))
		return;
	unit->SetAttackScore(0.0f);
	unit->SetExposedFlanks(0.0f);
	unit->SetReserveMark(false);
	unit->SetGarrisonMark(false);
	if (unit->IsArmy())
	{
		CArmy* army = static_cast<CArmy*>(unit);
		army->GetPlanObjectiveProvinces().RemoveAll();
		// The parameter command goes out only when there was a target to clear.
		if (army->GetTarget() != 0)
		{
			army->SetTarget(0);
			Post(std::make_unique<CSetAIParamCommand>(unit, 0, 0));
		}
	}
	Post(std::make_unique<CActivateUnitPlanCommand>(unit, false, false));
	// The id and the cached pointers are cleared together; a pointer left set would go on naming
	// the former HQ.
	m_UnitId = CID();
	m_pUnit = nullptr;
	m_pUnitObject = nullptr;
	m_pUnitType = nullptr;
	m_ProcessUnitKnown = false;
}

// 7.
void CAIUnit::RequestUnit(const CID& id, int provinceId, int kind, int baseProvinceId)
{
	Post(std::make_unique<CCreateUnitCommand>(GetCountryTag(), id, provinceId, kind, false, baseProvinceId));
	// Remembering the id is what lets OnArmyCreated recognise the unit and attach it to the HQ.
	m_PendingUnitRequests.AddTail(id);
}

// 8.
void CAIUnit::ForgetUnit(CUnit* unit)
{
	if (unit == nullptr)
		return;
	if (unit->IsArmy())
	{
		CArmy* army = static_cast<CArmy*>(unit);
		// A unit can be in several lists at once, a front division for instance in three, so it is
		// taken out of every list of its kind.
		m_Divisions.Remove(army);
		m_FrontDivisions.Remove(army);
		m_HQArmies.Remove(army);
		m_ReserveDivisions.Remove(army);
		m_AirborneArmies.Remove(army);
		m_Armies.Remove(army);
	}
	else if (unit->IsAir())
	{
		CAir* air = static_cast<CAir*>(unit);
		m_AirUnits.Remove(air);
		// The flag is raised whenever m_AirUnits changes, here as in the rebuilding of the lists.
		m_AirWalkStale = true;
		m_AirTransports.Remove(air);
	}
	else
	{
		// Whatever is neither army nor air is taken to be a navy, which the unchecked cast relies
		// on.
		CNavy* navy = static_cast<CNavy*>(unit);
		m_Navies.erase(std::remove(m_Navies.begin(), m_Navies.end(), navy), m_Navies.end());
		m_TransportFleets.Remove(navy);
	}
}

// 5.
void CAIUnit::AddThreatenedProvince(CProvince* province)
{
	// Null and duplicates are kept out here, so callers can add the same province repeatedly.
	if (province != nullptr && !m_ThreatenedProvinces.Contains(province))
		m_ThreatenedProvinces.AddTail(province);
}

void CAIUnit::UpdateThreatenedProvinces()
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// 5.1. A province stays while an enemy army at sea next to it is about to land there.
	for (CList<CProvince*>::CNode* node = m_ThreatenedProvinces.GetHead(); node != nullptr;)
	{
		// The successor is read first because the node may be removed before the loop moves on.
		CList<CProvince*>::CNode* next = node->GetNext();
		if (node->IsRemoved())
		{
			node = next;
			continue;
		}
		const CProvince* threatened = node->GetData();
		bool stays = false;
		// A province that no longer belongs to our theatre is dropped whatever stands off its
		// coast.
		if (threatened != nullptr && threatened->GetTheatre() == m_TheatreId && threatened->GetTemplate() != nullptr)
			for (const SAdjacency& adjacency : threatened->GetTemplate()->GetAdjacencies())
			{
				const CProvince* sea = CProvince::FindById(adjacency.province);
				if (sea == nullptr || ProvinceLand::IsLandUnlessSea(*sea))
					continue;
				// Being at sea nearby is not enough: the hostile army's very next step must be
				// this province.
				for (const CUnit* unit : sea->GetUnits())
					if (unit != nullptr && unit->IsArmy() && NextStep(*unit) == threatened->GetId() &&
					    IsHostileOwner(*country, unit->GetOwner()))
						stays = true;
				if (stays)
					break;
			}
		if (!stays)
			m_ThreatenedProvinces.RemoveNode(node);
		node = next;
	}
	// 5.2. Landings of the watched fleets' armies onto our provinces.
	for (const CID& id : m_FleetWatchList)
	{
		// The watch list holds ids, so each is looked up anew and one that no longer names a fleet
		// is passed over.
		const CUnit* fleet = FindUnit(id);
		if (fleet == nullptr || !fleet->IsNavy())
			continue;
		for (const CUnit* carried : static_cast<const CNavy*>(fleet)->GetTransportedUnits())
		{
			if (carried == nullptr || carried->GetPath().IsEmpty())
				continue;
			CProvince* step = CProvince::FindById(NextStep(*carried));
			// Ownership decides here, not control. A province added now is not tested by the first
			// step until the next call.
			if (step != nullptr && step->GetOwner().GetIndex() == GetCountryTag().GetIndex())
				AddThreatenedProvince(step);
		}
	}
}
