// The military planner's sea lift: loading armies onto its transport fleets in the embark
// port, sending a loaded fleet to unload in a friendly port ("transport") or to land on
// hostile ground ("invasion") once nothing is worth waiting for, calling escorts first when
// the enemy's fleets are strong; the calls the unit code makes when armies board and units
// enter provinces; the test that an army is committed to the operation; and the small
// transport measures the country AI reads.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "aimilitary/aiunitnavalrules.h"
#include "commands/transfercommands.h"
#include "commands/transportcommands.h"
#include "defs/defines.h"
#include "text/kyvdate.h"
#include "units/unitaievents.h"
#include "units/unitenvironment.h"
#include "units/unitlist.h"

#include <algorithm>
#include <vector>

using namespace AIUnitNaval;

namespace
{
CProvince* AIUnitNavalTransportDestination(const CKyvAI* ai, const CUnit* unit)
{
	return ai != nullptr && unit != nullptr ? ai->GetUnitTarget(unit) : nullptr;
}

int TransportWeight(const CUnit& unit)
{
	return unit.GetTransportWeight().GetRaw() / 1000;
}

int TransportCapability(const CUnit& unit)
{
	return unit.GetTransportCapability().GetRaw() / 1000;
}

// The ships of the fleet whose type key is one of the names.
int CountShipsNamed(const CUnit& fleet, std::initializer_list<const char*> names)
{
	int count = 0;
	for (const CSubUnit* ship : fleet)
	{
		if (ship == nullptr)
			continue;
		const CString& key = ship->GetDefinition().GetKey();
		for (const char* name : names)
			if (key == CString(name))
				++count;
	}
	return count;
}

// The air units based on the fleet's carriers.
int CountCarrierAirUnits(const CUnit& fleet)
{
	int count = 0;
	const CCountry* owner = fleet.GetOwner().GetCountry();
	if (owner == nullptr)
		return 0;
	owner->ForEachOwnUnit([&](const CUnit& unit) {
		if (unit.IsAir() && unit.IsBasedOnCarrier() && unit.GetLocation() == fleet.GetLocation() &&
		    unit.GetBase() == fleet.GetLocation())
			++count;
	});
	return count;
}

int TotalTransportCapability(const CCountry& country)
{
	int total = 0;
	country.ForEachOwnUnit([&total](const CUnit& unit) { total += TransportCapability(unit); });
	return total;
}

} // namespace

// Armies still to board and the capacities the departure decision weighs.
struct CAIUnit::SBoarding
{
	int all = 0;
	int loaded = 0;
	bool fits = false;
	bool hasHQ = false;
	float minTime = NavalRules::NEVER_ARRIVES;
};

bool CAIUnit::OnArmyEmbarked(CArmy* army)
{
	if (army == nullptr)
		return false;
	// The reserve mark is saved game state that every machine must keep alike: only the
	// force lists' commands change it. The garrison mark is the AI's own.
	army->SetGarrisonMark(false);
	return DispatchLoadedNavy(army->GetCarryingFleet());
}

bool CAIUnit::DispatchLoadedNavy(CNavy* fleet)
{
	CUnit* hq = GetUnit();
	if (fleet == nullptr || hq == nullptr || !CarriesUnits(*fleet) || m_pAI == nullptr)
		return false;
	const CUnitPlan& plan = hq->GetPlan();
	CProvince* embark = Province(plan.GetEmbark());
	CProvince* debark = Province(plan.GetDebark());
	if (embark == nullptr || debark == nullptr)
		return false;
	CCountry* country = GetCountryTag().GetCountry();
	if (country == nullptr)
		return false;

	int carried = 0;
	for (const CUnit* unit : fleet->GetTransportedUnits())
		if (unit != nullptr)
			carried += TransportWeight(*unit);
	const int free = TransportCapability(*fleet) - carried;
	int total = free;
	for (CNavy* other : m_TransportFleets)
		if (other != nullptr && other != fleet)
			total += TransportCapability(*other);
	const SBoarding boarding = CountBoarding(*embark, *debark, free, total);

	// Wait while armies still to board can make it (or, for a landing, while other
	// transports could still take the rest).
	const bool landing = !fleet->IsProvinceAccessible(*debark);
	if (boarding.loaded < boarding.all)
	{
		if (boarding.fits)
		{
			if (landing || boarding.minTime <= NavalRules::WAIT_FOR_ARRIVAL)
				return false;
		}
		else if (landing && total < TotalTransportCapability(*country))
			return false;
	}

	int type = GetOrAddKeywordId("transport");
	CProvince* target = debark;
	if (landing)
	{
		if (plan.GetNavalStance() == 0 || !EscortLandingFleet(*fleet))
			return false;
		type = GetOrAddKeywordId("invasion");
		if (m_InvasionTargets.Find(debark) == nullptr)
			m_InvasionTargets.AddTail(debark);
	}
	else
		RedirectToLanding(*debark, boarding.hasHQ, type, target);
	m_pAI->IssueOrder(type, fleet, target->GetId(), this);
	return true;
}

// The armies bound for the debark province from the embark port's area: how many
// divisions are aboard and still to board, whether one fits the transports, whether a
// headquarters is among them, and the soonest arrival at the port of one that fits this
// fleet.
CAIUnit::SBoarding CAIUnit::CountBoarding(const CProvince& embark, const CProvince& debark, int free, int total) const
{
	SBoarding boarding;
	const COwnerArea* embarkArea = embark.GetOwnerArea();
	const CDefines* defines = CDefines::GetInstance();
	const float redeploySpeed =
	    defines != nullptr
	        ? static_cast<float>(defines->GetMilitaryValue(CDefines::STRAT_REDEP_BASE_SPEED).GetRaw()) / 1000.0f
	        : 0.0f;
	const int redeployment = GetOrAddKeywordId("strategic_redeployment");
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr || army->GetTarget() != debark.GetId())
			continue;
		CProvince* at = AIUnitNavalTransportDestination(m_pAI, army);
		if (at == nullptr)
			at = LocationOf(army);
		if (at == nullptr || at->GetOwnerArea() != embarkArea)
			continue;
		boarding.all += army->GetSubUnitCount();
		if (army->IsCarriedByFleet())
		{
			boarding.loaded += army->GetSubUnitCount();
			continue;
		}
		const int weight = TransportWeight(*army);
		boarding.fits = boarding.fits || weight <= total;
		boarding.hasHQ = boarding.hasHQ || army->HasChildren();
		if (weight > free)
			continue;
		const CProvince* location = LocationOf(army);
		if (location == nullptr)
			continue;
		float speed = static_cast<float>(army->GetCombined().GetMaximumSpeed().GetRaw()) / 1000.0f;
		if (IsRealOrderOf(*army, redeployment))
		{
			const float infrastructure =
			    std::clamp(static_cast<float>(location->GetInfrastructure().GetRaw()) / 1000.0f, 0.01f, 1.0f);
			speed += redeploySpeed * infrastructure;
		}
		const float time = NavalRules::ArrivalTime(static_cast<float>(location->GetDistanceTo(embark)), speed);
		boarding.minTime = std::min(boarding.minTime, time);
	}
	return boarding;
}

// A landing fleet facing more than twice its power at sea calls the cheapest fit escorts
// to join it until it is a match: true when it may sail now (no escort was needed or
// none could be found), false when it waits for the escorts it called.
bool CAIUnit::EscortLandingFleet(CNavy& fleet)
{
	const int joinFleet = GetOrAddKeywordId("join_fleet");
	float power = FleetValue(fleet);
	if (!(m_EnemyNavalPower > 0.0f && m_EnemyNavalPower > 2.0f * power))
		return true;
	for (CNavy* escort : m_Navies)
		if (escort != nullptr && IsRealOrderOf(*escort, joinFleet) && OrderTargetUnit(*escort) == &fleet)
			power += FleetValue(*escort);
	std::vector<const CNavy*> picked;
	bool ordered = false;
	const CProvince* fleetLocation = LocationOf(&fleet);
	while (power < m_EnemyNavalPower && fleetLocation != nullptr)
	{
		CNavy* best = CheapestEscort(fleet, *fleetLocation, picked);
		if (best == nullptr)
			break;
		picked.push_back(best);
		m_pAI->SetOrder({.type = joinFleet,
		                 .unit = best,
		                 .province = fleetLocation->GetId(),
		                 .start = GetUnitEnvironment().GetCurrentDate(),
		                 .end = GetUnitEnvironment().GetCurrentDate(),
		                 .target = fleet.GetId()});
		ordered = true;
		power += FleetValue(*best);
		if (power >= m_EnemyNavalPower)
			return false;
	}
	return !ordered;
}

// The fleet not yet picked, free or escorting convoys or patrolling, at least half fit,
// without transports or submarines, that joins the landing fleet at the lowest cost.
CNavy* CAIUnit::CheapestEscort(const CNavy& fleet, const CProvince& fleetLocation,
                               const std::vector<const CNavy*>& picked) const
{
	const int convoyEscort = GetOrAddKeywordId("convoy_escort");
	const int patrol = GetOrAddKeywordId("patrol");
	CNavy* best = nullptr;
	float bestCost = 1000000.0f;
	for (CNavy* escort : m_Navies)
	{
		if (escort == nullptr || escort == &fleet || std::find(picked.begin(), picked.end(), escort) != picked.end())
			continue;
		if (HasRealOrder(*escort) && !IsRealOrderOf(*escort, convoyEscort) && !IsRealOrderOf(*escort, patrol))
			continue;
		float strength = 0.0f;
		float organisation = 0.0f;
		escort->GetRatiosFloat(strength, organisation);
		if (strength < 0.5f || organisation < 0.5f)
			continue;
		if (CountShipsNamed(*escort, {"transport_ship", "submarine"}) > 0)
			continue;
		const CProvince* at = LocationOf(escort);
		if (at == nullptr)
			continue;
		const float cost = NavalRules::EscortCost(NavalDistance(*at, fleetLocation), CountCarrierAirUnits(*escort),
		                                          CountShipsNamed(*escort, {"carrier", "battlecruiser", "battleship"}));
		if (cost < bestCost)
		{
			bestCost = cost;
			best = escort;
		}
	}
	return best;
}

// A transport into a friendly area on an enemy border that is over its division cap
// (and carries no headquarters) lands near the debark province instead, as an invasion.
void CAIUnit::RedirectToLanding(CProvince& debark, bool hasHQ, int& type, CProvince*& target)
{
	COwnerArea* area = debark.GetOwnerArea();
	if (IsRealArea(area) && area->BordersEnemy() && !hasHQ &&
	    GetAreaDivisionCap(area) < CountDivisionsForArea(area, nullptr, true))
		if (CProvince* landingNear = m_pAI->FindLandingNear(debark))
		{
			type = GetOrAddKeywordId("invasion");
			if (m_InvasionTargets.Find(landingNear) == nullptr)
				m_InvasionTargets.AddTail(landingNear);
			target = landingNear;
		}
}

bool CAIUnit::TryLoadArmy(CArmy* army)
{
	CUnit* hq = GetUnit();
	if (army == nullptr || hq == nullptr || army->IsCarriedByFleet())
		return false;
	const CUnitPlan& plan = hq->GetPlan();
	if (plan.GetEmbark() <= 0 || plan.GetDebark() <= 0 || army->GetLocation() != plan.GetEmbark())
		return false;
	CProvince* embark = Province(plan.GetEmbark());
	if (embark == nullptr)
		return false;
	for (CUnit* unit : embark->GetUnits())
	{
		CNavy* fleet = unit != nullptr ? unit->AsNavy() : nullptr;
		if (fleet == nullptr || fleet->FindAIAgent() != this || !fleet->CanTransport(army) ||
		    m_TransportFleets.Find(fleet) == nullptr)
			continue;
		Post(std::make_unique<CLoadArmyCommand>(army, fleet));
		fleet->SetLoadingMark(true);
		return true;
	}
	return false;
}

void CAIUnit::CheckArmyTransport(CArmy* army)
{
	if (army == nullptr)
		return;
	if (const CProvince* previous = army->GetPrevious(); previous != nullptr && !ProvinceLand::HasLandTemplate(previous))
	{
		m_ForcesChanged = true;
		return;
	}
	const int target = army->GetTarget();
	if (target < 1)
		return;
	const CProvince* goal = Province(target);
	const CProvince* location = LocationOf(army);
	if (goal != nullptr && location != nullptr && goal->GetOwnerArea() == location->GetOwnerArea())
	{
		m_ForcesChanged = true;
		return;
	}
	const CUnit* hq = GetUnit();
	if (hq != nullptr && !army->IsMoving() && !army->IsCarriedByFleet() && army->GetLocation() == hq->GetPlan().GetEmbark())
		TryLoadArmy(army);
}

void CAIUnit::CheckNavyTransport(CNavy* fleet)
{
	if (fleet == nullptr)
		return;
	if (fleet->GetOwner() == GetCountryTag())
		GatherTransportFleets();
	else if (CarriesUnits(*fleet))
		WatchForeignTransport(fleet);
}

bool CAIUnit::GatherTransportFleets()
{
	CUnit* hq = GetUnit();
	if (hq == nullptr)
		return false;
	const CUnitPlan& plan = hq->GetPlan();
	if (plan.GetDebark() <= 0 || plan.GetEmbark() <= 0)
		return false;
	CProvince* embark = Province(plan.GetEmbark());
	if (embark == nullptr)
		return false;
	CList<CUnit*> gathered;
	for (CUnit* unit : embark->GetUnits())
	{
		CNavy* fleet = unit != nullptr ? unit->AsNavy() : nullptr;
		if (fleet == nullptr || m_TransportFleets.Find(fleet) == nullptr)
			continue;
		gathered.AddTail(fleet);
		for (CUnit* carried : fleet->GetTransportedUnits())
		{
			const CArmy* army = carried != nullptr ? carried->AsArmy() : nullptr;
			if (army != nullptr && army->GetTarget() != plan.GetDebark())
				Post(std::make_unique<CUnloadArmyCommand>(army));
		}
	}
	const CCountry* country = GetCountryTag().GetCountry();
	if (gathered.GetSize() > 1 && country != nullptr && country->CanMergeUnits(gathered))
	{
		Post(std::make_unique<CMergeCommand>(gathered));
		return true;
	}
	return false;
}

void CAIUnit::WatchForeignTransport(CNavy* fleet)
{
	if (fleet == nullptr || GetUnit() == nullptr)
		return;
	const CCountry* country = GetCountryTag().GetCountry();
	if (country == nullptr)
		return;
	CProvince* at = Province(fleet->GetPathHead());
	if (at == nullptr)
		at = LocationOf(fleet);
	if (at == nullptr)
		return;
	const bool nearOurCoast = ForEachNeighbour(*at, [&](const CProvince& neighbour, const SAdjacency&) {
		return ProvinceLand::HasLandTemplate(neighbour) && neighbour.HasController() && country->IsFriendlyTo(neighbour.GetController());
	});
	if (nearOurCoast)
		m_NavalAlert = true;
}

bool CAIUnit::IsCommittedToOperation(CUnit* unit)
{
	CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	if (army == nullptr)
		return false;
	if (army->GetStagingProvince() > 0 && CountShipsNamed(*army, {"paratrooper_brigade"}) > 0)
		return true;
	const int target = army->GetTarget();
	if (target <= 0)
		return false;
	CAIAgent* agent = nullptr;
	if (!army->GetTopAIAgent(agent) || agent == nullptr || !agent->IsAIUnit())
		return false;
	const CUnit* agentUnit = static_cast<CAIUnit*>(agent)->GetUnit();
	if (agentUnit == nullptr || agentUnit->GetPlan().GetDebark() != target)
		return false;
	const CUnitPlan& plan = agentUnit->GetPlan();
	const CProvince* debark = Province(plan.GetDebark());
	const CProvince* location = LocationOf(army);
	CProvince* destination = AIUnitNavalTransportDestination(m_pAI, army);
	if (destination == nullptr)
		destination = LocationOf(army);
	if (debark == nullptr || location == nullptr || destination == nullptr)
		return false;
	if (location->GetOwnerArea() != debark->GetOwnerArea() && destination->GetOwnerArea() == debark->GetOwnerArea())
		return true;
	const CProvince* embark = Province(plan.GetEmbark());
	return embark != nullptr && destination->GetOwnerArea() == embark->GetOwnerArea();
}

float CAIUnit::GetInvasionWeight() const
{
	const CUnit* hq = GetUnit();
	const CCountry* country = GetCountryTag().GetCountry();
	if (hq == nullptr || country == nullptr)
		return 0.0f;
	const CProvince* debark = Province(hq->GetPlan().GetDebark());
	if (debark == nullptr || !debark->HasController() || !country->IsEnemy(debark->GetController()))
		return 0.0f;
	float weight = 0.0f;
	for (const CArmy* army : m_Armies)
		if (army != nullptr && army->GetTarget() == debark->GetId())
			weight += static_cast<float>(army->GetCombined().GetTransportWeight().GetRaw()) / 1000.0f;
	return weight;
}

int CAIUnit::GetTransportCapacity() const
{
	int capacity = 0;
	for (const CNavy* fleet : m_TransportFleets)
		if (fleet != nullptr)
			capacity += TransportCapability(*fleet);
	return capacity;
}

int CAIUnit::CountWatchedFleetSubUnits() const
{
	int count = 0;
	for (const CID& id : m_FleetWatchList)
		if (const CUnit* fleet = id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id)))
			count += fleet->GetSubUnitCount();
	return count;
}

bool CAIUnit::NeedsRepair(CUnit* unit)
{
	if (unit == nullptr || !unit->IsNavy())
		return false;
	for (const CSubUnit* ship : *unit)
	{
		if (ship == nullptr)
			continue;
		const float strength = NavalRules::Ratio(ship->GetStrength().GetRaw(), ship->GetMaxStrength().GetRaw());
		const float organisation =
		    NavalRules::Ratio(ship->GetOrganisation().GetRaw(), ship->GetMaxOrganisation().GetRaw());
		if (NavalRules::IsShipWeak(ship->GetDefinition().IsTransport(), strength, organisation))
			return true;
	}
	return false;
}

// The unit code's calls ------------------------------------------------------------------

namespace
{
// The AI unit that commands the unit: its own agent or that of the nearest unit above.
CAIUnit* CommandingAIUnit(const CUnit& unit)
{
	CAIAgent* agent = unit.FindAIAgent();
	return agent != nullptr && agent->IsAIUnit() ? static_cast<CAIUnit*>(agent) : nullptr;
}

void WatchFrom(CAIAgent& agent, CNavy& navy)
{
	if (agent.IsAIUnit())
		static_cast<CAIUnit&>(agent).CheckNavyTransport(&navy);
	for (CAIAgent* child : agent.GetChildren())
		if (child != nullptr)
			WatchFrom(*child, navy);
}
} // namespace

namespace
{
// The military AI's answers to units moving (units/unitaievents.h).
class CAIUnitMovementHooks : public CUnitMovementHooks
{
public:
	void ArmyBoarded(CArmy& army) override
	{
		CNavy* fleet = army.GetCarryingFleet();
		if (CAIUnit* planner = fleet != nullptr ? CommandingAIUnit(*fleet) : nullptr)
			planner->OnArmyEmbarked(&army);
	}

	void ArmyEntered(CArmy& army) override
	{
		if (CAIUnit* planner = CommandingAIUnit(army))
			planner->CheckArmyTransport(&army);
	}

	void NavyEntered(CNavy& navy) override
	{
		if (CAIUnit* planner = CommandingAIUnit(navy))
			planner->CheckNavyTransport(&navy);
		const CCountry* owner = navy.GetOwner().GetCountry();
		if (owner == nullptr)
			return;
		for (const CCountryTag& enemyTag : owner->GetCurrentAtWarWith())
		{
			const CCountry* enemy = enemyTag.GetCountry();
			CKyvAI* ai = enemy != nullptr ? enemy->GetAI() : nullptr;
			if (ai == nullptr)
				continue;
			for (CAIAgent* agent : ai->GetTopAgents())
				if (agent != nullptr)
					WatchFrom(*agent, navy);
		}
	}
};
} // namespace

CUnitMovementHooks& CAIUnit::GetMovementHooks()
{
	// Never destroyed: units that move while the program ends still reach it.
	static CAIUnitMovementHooks* hooks = new CAIUnitMovementHooks;
	return *hooks;
}
