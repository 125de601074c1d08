// The military planner's airborne operations: the country AI's drop targets are paired
// with the nearest air base in the transports' range, airborne armies are staged at those
// bases (overland, through a nearer air base, or by sea), free transport planes are
// brought to armies waiting at an air base, and armies standing at a base paired with an
// enemy-held target are loaded and dropped on it. Everything goes out as commands and
// orders through the country AI.

#include "aimilitary/aiunit.h"

#include "aimilitary/aiunittransporthelpers.h"
#include "commands/ordercommands.h"
#include "commands/transportcommands.h"

#include <algorithm>

using namespace AIUnitTransport;

namespace
{
constexpr int NO_DISTANCE = 1000000;
constexpr float AI_UNIT_AIRBORNE_NO_COST = 10000000.0f;
constexpr float NO_OVERLAND_ROUTE = 100000.0f;

template <class List, class T>
bool Holds(const List& list, const T& item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

// The nearest air base of the areas to the province (strictly nearer wins).
void NearestAirBase(const CList<COwnerArea*>& areas, const CProvince& target, CProvince*& best, int& bestDistance)
{
	for (const COwnerArea* area : areas)
	{
		if (area == nullptr)
			continue;
		for (CProvince* base : area->GetAirBases())
		{
			if (base == nullptr || !HasAirBase(*base))
				continue;
			const int distance = base->GetDistanceToId(target.GetId());
			if (distance < NO_DISTANCE && distance < bestDistance)
			{
				bestDistance = distance;
				best = base;
			}
		}
	}
}

// The province of the list nearest to the one given; null when the list is empty.
CProvince* NearestOf(const CList<CProvince*>& provinces, const CProvince& to, bool airBasesOnly)
{
	CProvince* best = nullptr;
	int bestDistance = NO_DISTANCE;
	for (CProvince* province : provinces)
	{
		if (province == nullptr || (airBasesOnly && !HasAirBase(*province)))
			continue;
		const int distance = province->GetDistanceToId(to.GetId());
		if (distance < bestDistance)
		{
			bestDistance = distance;
			best = province;
		}
	}
	return best;
}

bool IsFree(const CArmy& army)
{
	return !IsEmbarked(army) && !army.IsEngagedInCombat(false);
}
} // namespace

bool CAIUnit::ProcessAirborneOperations()
{
	const int pairsWanted = std::min(m_AirTransports.GetSize(), m_AirborneArmies.GetSize());
	CCountry* country = GetCountry();
	if (pairsWanted == 0 || GetTopUnit() == nullptr || country == nullptr || m_pAI == nullptr)
		return false;
	const int rebase = GetOrAddKeywordId("rebase_air");
	const int paradrop = GetOrAddKeywordId("paradrop_mission");
	PairAirborneTargets(*country, pairsWanted);
	bool ordered = StageAirborneArmies(*country);
	ordered = FerryAirborneArmies(*country, rebase, paradrop) || ordered;
	ordered = DropAirborneArmies(*country, paradrop) || ordered;
	return ordered;
}

// Targets paired with the nearest air base (ours, or a war partner's on the same continent
// while we border an enemy) within the transports' range.
void CAIUnit::PairAirborneTargets(const CCountry& country, int pairsWanted)
{
	m_AirbornePairs.clear();
	const int64_t range = m_AirTransports.GetHeadData()->GetCombined().GetRange().GetRaw();
	const CUnit* hq = GetUnit();
	const CProvince* hqLocation = LocationOf(hq);
	for (int targetId : m_pAI->GetAirborneTargets())
	{
		if (static_cast<int>(m_AirbornePairs.size()) >= pairsWanted)
			break;
		CProvince* target = Province(targetId);
		if (target == nullptr)
			continue;
		CProvince* base = nullptr;
		int distance = NO_DISTANCE;
		NearestAirBase(country.GetOwnerAreas(), *target, base, distance);
		for (const CCountryTag& tag : country.GetWarPartners())
		{
			if (tag == GetCountryTag())
				continue;
			CCountry* partner = tag.GetCountry();
			if (partner == nullptr)
				continue;
			if (m_BordersEnemy && hqLocation != nullptr && hqLocation->GetContinent() != target->GetContinent())
				continue;
			NearestAirBase(partner->GetOwnerAreas(), *target, base, distance);
		}
		if (base != nullptr && range >= int64_t{distance} * 1000)
			m_AirbornePairs.emplace_back(target, base);
	}
}

// Armies assigned to the pairs' bases, pass after pass (one army a pair each pass), each
// staged at its base. True when an order or command went out.
bool CAIUnit::StageAirborneArmies(const CCountry& country)
{
	bool ordered = false;
	m_AirborneAssigned.clear();
	bool assignedInPass = !m_AirbornePairs.empty();
	while (assignedInPass && static_cast<int>(m_AirborneAssigned.size()) < m_AirborneArmies.GetSize())
	{
		assignedInPass = false;
		for (const std::pair<CProvince*, CProvince*>& pair : m_AirbornePairs)
		{
			CProvince* base = pair.second;
			CArmy* chosen = ChooseAirborneArmy(country, *base);
			if (chosen == nullptr)
				break;
			m_AirborneAssigned.push_back(chosen);
			assignedInPass = true;
			ordered = StageAirborneArmy(country, *chosen, *base) || ordered;
		}
	}
	return ordered;
}

// The free unassigned army bound for or standing at the base, else the nearest one (an
// army without a way over land counts as far away); null when none is left.
CArmy* CAIUnit::ChooseAirborneArmy(const CCountry& country, const CProvince& base) const
{
	for (CArmy* army : m_AirborneArmies)
		if (army != nullptr && IsFree(*army) && !Holds(m_AirborneAssigned, army) &&
		    DestinationOrLocation(m_pAI, army) == &base)
			return army;
	CArmy* chosen = nullptr;
	float best = AI_UNIT_AIRBORNE_NO_COST;
	for (CArmy* army : m_AirborneArmies)
	{
		const CProvince* location = LocationOf(army);
		if (army == nullptr || location == nullptr || !IsFree(*army) || Holds(m_AirborneAssigned, army))
			continue;
		float cost = static_cast<float>(base.GetDistanceTo(*location));
		if (!country.CanReachOverLand(location, &base, 0, true))
			cost += NO_OVERLAND_ROUTE;
		if (cost < best)
		{
			best = cost;
			chosen = army;
		}
	}
	return chosen;
}

// Sends an assigned army on to its base: its staging province is set, then it marches
// overland, or to the nearest air base of its own area, or (without a target yet) takes
// the base's nearest port as the target of a sea move. True when anything went out.
bool CAIUnit::StageAirborneArmy(const CCountry& country, CArmy& chosen, CProvince& base)
{
	bool ordered = false;
	if (chosen.GetStagingProvince() != base.GetId())
	{
		chosen.SetStagingProvince(base.GetId());
		Post(std::make_unique<CSetAIParamCommand>(&chosen, chosen.GetTarget(), base.GetId()));
		ordered = true;
	}
	CProvince* planned = DestinationOrLocation(m_pAI, &chosen);
	if (planned == &base)
		return ordered;
	CProvince* location = LocationOf(&chosen);
	if (location != nullptr && country.CanReachOverLand(location, &base, 0, true))
	{
		m_pAI->MoveUnit(&chosen, base.GetId(), CKyvAI::MOVE_CAREFUL, this);
		return true;
	}
	const COwnerArea* ownArea = AreaOf(location);
	CProvince* nearBase = ownArea != nullptr && location != nullptr ? NearestOf(ownArea->GetAirBases(), *location, true)
	                                                                  : nullptr;
	if (nearBase != nullptr && nearBase != planned)
	{
		m_pAI->MoveUnit(&chosen, nearBase->GetId(), CKyvAI::MOVE_CAREFUL, this);
		ordered = true;
	}
	else if (chosen.GetTarget() <= 0)
	{
		const COwnerArea* baseArea = AreaOf(&base);
		if (CProvince* port = baseArea != nullptr ? NearestOf(baseArea->GetNavalBases(), base, false) : nullptr)
		{
			chosen.SetTarget(port->GetId());
			Post(std::make_unique<CSetAIParamCommand>(&chosen, port->GetId(), base.GetId()));
			ordered = true;
		}
	}
	return ordered;
}

// Free transport planes ferry armies waiting at an air base on to their staging base.
// The planes given an order in this run are kept in the fleet scratch list (the sea
// transport that uses it runs later and empties it first). True when an order went out.
bool CAIUnit::FerryAirborneArmies(const CCountry& country, int rebase, int paradrop)
{
	bool ordered = false;
	m_AirborneTransportsUsed.clear();
	m_AirborneLoaded.clear();
	m_OrderedFleets.clear();
	for (CArmy* army : m_AirborneArmies)
	{
		if (army == nullptr || !IsFree(*army))
			continue;
		CProvince* planned = DestinationOrLocation(m_pAI, army);
		if (planned == nullptr || !HasAirBase(*planned) || !planned->HasController() ||
		    !country.IsFriendlyTo(planned->GetController()))
			continue;
		const CProvince* location = LocationOf(army);
		CAir* transport = nullptr;
		int best = NO_DISTANCE;
		for (CAir* air : m_AirTransports)
		{
			const CProvince* airBase = air != nullptr ? Province(air->GetBase()) : nullptr;
			if (air == nullptr || air->HasTransportedUnits() || Holds(m_AirborneTransportsUsed, air) ||
			    airBase == nullptr || location == nullptr)
				continue;
			const int distance = airBase->GetDistanceTo(*location);
			if (distance < best)
			{
				best = distance;
				transport = air;
			}
		}
		if (transport == nullptr)
			continue;
		m_AirborneTransportsUsed.push_back(transport);
		if (transport->GetBase() != planned->GetId())
		{
			m_pAI->IssueOrder(rebase, transport, planned->GetId(), this);
			m_OrderedFleets.push_back(transport);
			ordered = true;
		}
		else if (army->GetStagingProvince() != planned->GetId() && army->GetStagingProvince() > 0 &&
		         army->GetLocation() == planned->GetId() && transport->CanParadrop(army))
		{
			Post(std::make_unique<CLoadOnPlaneCommand>(army, transport));
			m_pAI->IssueOrder(paradrop, transport, army->GetStagingProvince(), this);
			m_OrderedFleets.push_back(transport);
			m_AirborneLoaded.push_back(army);
			ordered = true;
		}
	}
	return ordered;
}

// Drops on the enemy-held targets from their bases. Armies loaded and planes given an
// order above are left out, so that no plane gets two orders in one run. True when a
// drop went out.
bool CAIUnit::DropAirborneArmies(const CCountry& country, int paradrop)
{
	bool ordered = false;
	for (const std::pair<CProvince*, CProvince*>& pair : m_AirbornePairs)
	{
		CProvince* target = pair.first;
		CProvince* base = pair.second;
		if (!target->HasController() || !country.IsEnemy(target->GetController()))
			continue;
		for (CAir* air : m_AirTransports)
		{
			if (air == nullptr || air->GetBase() != base->GetId() || IsUnitBusy(*air) || air->HasTransportedUnits() ||
			    Holds(m_OrderedFleets, static_cast<CUnit*>(air)))
				continue;
			for (CArmy* army : m_AirborneArmies)
			{
				if (army == nullptr || army->GetLocation() != base->GetId() || !IsFree(*army) ||
				    Holds(m_AirborneLoaded, army) || !air->CanParadrop(army))
					continue;
				Post(std::make_unique<CLoadOnPlaneCommand>(army, air));
				m_pAI->IssueOrder(paradrop, air, target->GetId(), this);
				m_AirborneLoaded.push_back(army);
				m_OrderedFleets.push_back(air);
				ordered = true;
				break;
			}
		}
	}
	return ordered;
}
