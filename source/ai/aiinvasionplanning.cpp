// The country AI's sea invasion planning: the daily (or, for a player's plans, per
// plan) step that turns the best invasion targets into invasion agents with their
// divisions, transports and escorts; the hourly review that dismantles invasions no
// longer wanted; the hand-over of idle transports to plans short of lift; and the
// province choices and estimates that the invasions share.

#include "ai/aiinvasion.h"
#include "ai/aiinvasionrules.h"
#include "ai/aiplanner.h"
#include "ai/aistrategy.h"
#include "ai/kyvai.h"

#include "commands/hierarchycommands.h"
#include "commands/transportcommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/provinceland.h"
#include "net/command.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace InvasionRules;

// Composition categories of CUnit::ClassifyComposition that the planning tells apart.
constexpr int CATEGORY_ARMOURED = 3;
constexpr int CATEGORY_FAST = 4;
constexpr int CATEGORY_GARRISON = 5;
constexpr int CATEGORY_MARINES = 7;
constexpr int CATEGORY_PARATROOPERS = 8;

template <class T>
bool Contains(const std::vector<T*>& list, const T* item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

// The working lists of one planning run, kept between runs.
struct SPlanScratch
{
	// Picks up the free divisions first, and IsDivisionFreeForInvasion reads it back while it is
	// still being filled. It therefore has to be cleared before a run starts gathering.
	std::vector<CUnit*> divisions;
	std::vector<CUnit*> fleets;
	std::vector<CUnit*> chosen;
	std::vector<CUnit*> transports;
	std::vector<CUnit*> escorts;
	std::vector<CAIInvasion*> removals;
	std::vector<CUnit*> taken;
};
SPlanScratch& Scratch()
{
	// There is one set of lists for all countries, and methods that call Scratch() separately work
	// on the same vectors. A run has to be done with them before another begins, and no pointer in
	// them should be relied on in a later run.
	static SPlanScratch scratch;
	return scratch;
}

int SumCapability(const std::vector<CUnit*>& fleets)
{
	int total = 0;
	for (const CUnit* fleet : fleets)
		total += fleet->GetWholeTransportCapability();
	return total;
}

// The headquarters unit of a military agent; null for any other agent or none.
const CUnit* PlanUnitOf(const CAIAgent* agent)
{
	// The cast is valid only because IsAIUnit is tested first.
	return agent != nullptr && agent->IsAIUnit() ? static_cast<const CAIPlanner*>(agent)->GetUnit() : nullptr;
}

bool HasRealOrder(const CUnit& unit)
{
	return unit.GetOrder() != nullptr && unit.GetOrder()->IsReal();
}
} // namespace

// The walk starts at the parent, so an agent on the unit itself does not count. It goes on to the
// root and overwrites the result at each agent it meets, so the highest one wins; null means no
// superior has an agent.
CAIAgent* CKyvAI::FindTopAgentOf(const CUnit& unit)
{
	CAIAgent* top = nullptr;
	for (const CUnit* parent = unit.GetParent(); parent != nullptr; parent = parent->GetParent())
		if (parent->GetAIAgent() != nullptr)
			top = parent->GetAIAgent();
	return top;
}

// Gives the enemy land strength in a province, counted in full-strength subunits and raised by
// coastal forts. Two full brigades and a full hq_brigade make 2.33, and a fort level of 5 doubles
// that to 4.67. Units whose owner is not an enemy add nothing, and an empty province gives 0.
float CKyvAI::EstimateDefence(const CProvince& province) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return 0.0f;
	float total = 0.0f;
	for (const CUnit* unit : province.GetUnits())
	{
		if (!unit->IsArmy() || !country->IsEnemy(unit->GetOwner()))
			continue;
		for (const CSubUnit* subUnit : *unit)
		{
			const float maxStrength = subUnit->GetMaxStrength().Get();
			// A subunit without a maximum strength counts as no defence here, whereas GetRatios
			// treats it as full.
			float share = maxStrength > 0.0f ? subUnit->GetStrength().Get() / maxStrength : 0.0f;
			if (subUnit->GetDefinition().GetKey() == "hq_brigade")
				share /= 3.0f;
			total += share;
		}
	}
	return total * (static_cast<float>(province.GetCoastalFortLevel()) / 5.0f + 1.0f);
}

// Looks only at enemy-held areas that neighbour the province's own area, and there only at
// provinces with a port sea zone. Returns null when the province has no valid area or no such port
// exists.
CProvince* CKyvAI::FindLandingNear(const CProvince& province) const
{
	const CCountry* country = GetCountry();
	const COwnerArea* area = AreaOf(&province);
	if (country == nullptr || area == nullptr)
		return nullptr;
	float best = 1000000.0f;
	CProvince* result = nullptr;
	for (const SAreaNeighbour* entry : area->GetNeighbours())
	{
		if (!country->IsEnemy(entry->area->GetControllerTag()))
			continue;
		for (CProvince* candidate : entry->area->GetProvinces())
		{
			if (PortSeaZone(*candidate) < 1)
				continue;
			// The lowest value wins. Each regiment counted there weighs as much as 34 units of
			// distance: a port at 100 with two counted regiments scores 168 and loses to an empty
			// one at 150.
			const float value = candidate->GetNavalDistanceTo(province.GetId()).Get() +
			                    34.0f * static_cast<float>(candidate->GetUnits().GetTotalRegimentsWhere(country->GetTag()));
			if (value < best)
			{
				best = value;
				result = candidate;
			}
		}
	}
	return result;
}

bool CKyvAI::IsInvasionTargetAllowed(const COwnerArea& area) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return false;
	// The first province of the area stands for the whole area: if the country owns it, the target
	// is allowed whatever its faction role or transports.
	if (!area.GetProvinces().IsEmpty() && area.GetProvinces().GetHeadData()->GetOwner() == country->GetTag())
		return true;
	if (country->HasFaction() && !country->IsFactionLeader())
	{
		// Applies only to faction members that do not lead: a computer country needs at least 50
		// total IC, and any such member needs some transport capability. Leaders and countries
		// without a faction skip both tests.
		if (IsComputerOnly() && country->GetTotalIC() < 50)
			return false;
		if (TotalTransportCapability(*country) < 1)
			return false;
	}
	return true;
}

// Scores each province of the area and returns the one with the lowest value, or null if none
// passes. The excluded invasion is the one looking for a landing: its own target is not penalised,
// and its first fleet must be able to approach the choice. The origin is optional and adds a cost
// for landing far beyond the nearest base.
CProvince* CKyvAI::ChooseLandingProvince(COwnerArea& area, const CAIInvasion* excluded, const CProvince* origin) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return nullptr;
	const CCountryTag self = country->GetTag();
	const COwnerArea* capitalArea = country->GetCapitalArea();

	// Shortest sea distance from the origin to a naval base of the area. It is the yardstick for
	// the ratio below and is not used without an origin.
	int base = 1000000;
	if (origin != nullptr)
		for (const CProvince* navalBase : area.GetNavalBases())
			base = std::min(base, NavalDistance(*origin, *navalBase));

	float best = 1000000.0f;
	CProvince* result = nullptr;
	for (CProvince* province : area.GetProvinces())
	{
		const CProvinceTemplate* provinceTemplate = province->GetTemplate();
		if (provinceTemplate == nullptr)
			continue;
		const int seaZone = provinceTemplate->GetPortSeaZone();
		float support = 0.0f;
		float navalSum = 0.0f;
		int hostileNeighbours = 0;
		bool coastal = false;
		// Also stays true when there is no hostile neighbour at all, which is why the penalty
		// below tests the neighbour count as well.
		bool allSeaCrossings = true;
		for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
		{
			const CProvince* neighbour = CProvince::FindById(adjacency.province);
			if (neighbour == nullptr)
				continue;
			if (!ProvinceLand::IsLandUnlessSea(*neighbour) && !IsLake(*neighbour))
				coastal = true;
			if (AreaOf(neighbour) == nullptr || !country->IsEnemy(neighbour->GetController()))
				continue;
			if (adjacency.type != ADJACENCY_SEA)
				allSeaCrossings = false;
			navalSum += NavalBaseLevel(*neighbour).Get();
			if (seaZone > 0 && PortSeaZone(*neighbour) == seaZone)
			{
				// Only hostile neighbours on the same port sea zone count here, and weakly held
				// ones make the landing more attractive. A neighbour with defence 0.5 and 5 points
				// gives 1.5 * 20 + 10 = 40, which lowers the province's value by 20 once halved.
				support += (2.0f - EstimateDefence(*neighbour)) * 20.0f + 2.0f * static_cast<float>(neighbour->GetPoints());
				const CCountry* holder = neighbour->GetController().GetCountry();
				if (holder != nullptr && holder->GetCapitalId() == neighbour->GetId())
					support += 10.0f;
			}
			++hostileNeighbours;
		}
		if (!coastal || NavalBaseLevel(*province).GetRaw() < 1000)
			continue;
		support += navalSum;
		if (seaZone != 0 && IsInClosedSeaRegion(seaZone))
			continue;
		// Anything above 5 is ruled out entirely; below that, defence only raises the value.
		const float defence = EstimateDefence(*province);
		if (defence > 5.0f)
			continue;

		// The mean distance to the objectives that lie in the area.
		float distance = ObjectiveDistanceIn(area, *province);

		// Lower is better, so advantages are subtracted. Together with the 34 per point added
		// below, each point of defence costs 54. With distance 50, base level 5, one hostile
		// neighbour, no support and defence 1, this gives 50 - 5 - 10 - 20 = 15, then 49 after the
		// defence term.
		float value = distance - NavalBaseLevel(*province).Get() - 0.5f * support -
		              10.0f * static_cast<float>(hostileNeighbours) - (2.0f - defence) * 20.0f;
		// A landing from which enemy neighbours can be reached only over sea crossings is a last
		// resort. The penalty outweighs the usual terms but still leaves the value under the
		// starting best, so such a province can win when nothing else qualifies.
		if (allSeaCrossings && hostileNeighbours > 0)
			value += 10000.0f;
		value += 34.0f * defence - 2.0f * static_cast<float>(province->GetPoints());
		const CCountry* holder = province->GetController().GetCountry();
		if (holder != nullptr && holder->GetCapitalId() == province->GetId())
			value -= 20.0f;
		// Spreads the invasions out: each other invasion already aimed at this province adds 1000.
		for (const CAIInvasion* invasion : m_Invasions)
			if (invasion != excluded && invasion->GetTargetProvince() == province)
				value += 1000.0f;
		if (origin != nullptr)
		{
			// Landing further away than the nearest base of the area costs the square of
			// the ratio. An origin that lies at a base of the area (base 0) measures the
			// ratio against one whole unit instead of dividing by zero.
			const float ratio = origin->GetNavalDistanceTo(province->GetId()).Get() / static_cast<float>(std::max(base, 1));
			// At the nearest base's distance the ratio is 1 and nothing is added. With the nearest
			// base at 200, a province at 300 has ratio 1.5 and pays (2.25 - 1) * 1000 = 1250.
			value += (ratio * ratio - 1.0f) * 1000.0f;
		}
		// The route checks that follow run only for a province that would become the new best. A
		// province failing them must leave best untouched, or it would shut out worse-scored but
		// reachable ones.
		if (value >= best)
			continue;
		if (excluded != nullptr && !excluded->CanFirstFleetApproach(*province))
			continue;
		// The sea route is tested from the bases of the capital area, not from the origin. Without
		// a capital area no province is reachable and the result is null.
		bool reachable = false;
		if (capitalArea != nullptr)
			for (const CProvince* navalBase : capitalArea->GetNavalBases())
				if (CanSailBetween(*country, *navalBase, *province))
				{
					reachable = true;
					break;
				}
		if (!reachable)
			continue;
		result = province;
		best = value;
	}
	(void)self;
	return result;
}

// Takes the mean distance from the province to the objectives inside the area, or 0 when there are
// none. If the province is itself an objective the mean is cut to a tenth: objectives at 0 and 100
// give 50, then 5.
float CKyvAI::ObjectiveDistanceIn(const COwnerArea& area, const CProvince& province) const
{
	int count = 0;
	float sum = 0.0f;
	bool isObjective = false;
	auto visit = [&](int id) {
		const CProvince* objective = CProvince::FindById(id);
		if (objective == nullptr || objective->GetOwnerArea() != &area)
			return;
		sum += static_cast<float>(province.GetDistanceTo(*objective));
		++count;
		if (objective == &province)
			isObjective = true;
	};
	// A computer country measures against its allied objectives, a player's country against the
	// objectives of its top headquarters' plans.
	if (IsComputerOnly())
		for (int id : m_AlliedObjectives)
			visit(id);
	else
		for (const CAIAgent* agent : m_TopAgents)
		{
			const CUnit* unit = PlanUnitOf(agent);
			if (unit != nullptr)
				for (const CObjective& objective : unit->GetPlan().GetObjectives())
					visit(objective.GetProvince());
		}
	float distance = count > 0 ? sum / static_cast<float>(count) : 0.0f;
	if (isObjective)
		distance /= 10.0f;
	return distance;
}

// The list owns its invasions, so the pointer is dead after this call. The entry is erased before
// the delete so that the list never holds a dangling pointer.
void CKyvAI::RemoveInvasion(CAIInvasion* invasion)
{
	auto at = std::find(m_Invasions.begin(), m_Invasions.end(), invasion);
	if (at != m_Invasions.end())
		m_Invasions.erase(at);
	delete invasion;
}

// Works in two passes because RemoveInvasion erases from m_Invasions, which would break the loop
// over it. The areas of surviving invasions are appended to kept, the same kind of list that
// CreateInvasions uses to avoid invading an area twice.
void CKyvAI::ReviewInvasions(std::vector<COwnerArea*>& kept)
{
	SPlanScratch& scratch = Scratch();
	scratch.removals.clear();
	for (CAIInvasion* invasion : m_Invasions)
	{
		COwnerArea* area = AreaOf(invasion->GetTargetProvince());
		bool keep = !invasion->IsFinished() && area != nullptr;
		if (keep)
			keep = IsComputerOnly() ? IsAreaAmongInvasionTargets(*area) : IsAreaAmongPlanObjectives(*area);
		if (keep)
			kept.push_back(area);
		else
			scratch.removals.push_back(invasion);
	}
	for (auto at = scratch.removals.rbegin(); at != scratch.removals.rend(); ++at)
	{
		CAIInvasion* invasion = *at;
		// The fleets are dealt with before RemoveInvasion, since they are reached through the
		// invasion that it deletes. Each loses its real order, and armies aboard are told to
		// unload only when the fleet lies in a land province.
		for (CUnit* fleet : invasion->GetLiveFleets())
		{
			if (HasRealOrder(*fleet))
				IssueOrder(GetOrAddKeywordId("none"), fleet, fleet->GetBase(), nullptr);
			const CNavy* navy = fleet->AsNavy();
			const CProvince* location = fleet->GetLocationProvince();
			if (navy != nullptr && location != nullptr && ProvinceLand::IsLandUnlessSea(*location))
				for (const CUnit* carried : navy->GetTransportedUnits())
					if (carried->IsArmy())
						PostCommand(std::make_unique<CUnloadArmyCommand>(carried));
		}
		RemoveInvasion(invasion);
	}
	scratch.removals.clear();
}

// A target's neighbouring area counts too, so an invasion that landed beside its target is kept.
// IsAreaAmongPlanObjectives is stricter and wants an objective in the area itself.
bool CKyvAI::IsAreaAmongInvasionTargets(const COwnerArea& area) const
{
	for (const SInvasionTarget& target : m_InvasionTargets)
		if (target.m_pArea == &area || target.m_pArea->FindNeighbour(&area) != nullptr)
			return true;
	return false;
}

bool CKyvAI::IsAreaAmongPlanObjectives(const COwnerArea& area) const
{
	for (const CAIAgent* agent : m_TopAgents)
	{
		const CUnit* unit = PlanUnitOf(agent);
		if (unit == nullptr)
			continue;
		for (const CObjective& objective : unit->GetPlan().GetObjectives())
		{
			const CProvince* province = CProvince::FindById(objective.GetProvince());
			if (province != nullptr && province->GetOwnerArea() == &area)
				return true;
		}
	}
	return false;
}

// What the phases of one invasion planning run share: the country, the plan that asks
// (null for the daily run), the areas already invaded, the working lists and the lift.
struct CKyvAI::SInvasionPlanning
{
	CCountry& country;
	CAIPlanner* agent;
	const std::vector<COwnerArea*>& kept;
	SPlanScratch& scratch;
	// The total capability of the free fleets, and the least worth planning with. Both are set
	// after the forces are gathered and before the targets are weighed.
	int lift = 0;
	int minLift = 0;
	const CAIStrategy* strategy = nullptr;
};

// One target area weighed for an invasion: whether its controller is an enemy, the
// divisions it needs and those to send, the landing, and the weight of the chosen
// divisions with the lightest of them.
struct CKyvAI::SInvasionAttempt
{
	COwnerArea* area = nullptr;
	CCountryTag controllerTag;
	bool hostile = false;
	int need = 0;
	CProvince* landing = nullptr;
	int weight = 0;
	// Starts high so that the first division chosen replaces it.
	int smallest = 1000000;
};

// Whether the run plans at all: a plan needs its headquarters, the daily run a computer
// player with room for another invasion and a target not yet invaded. A plan's requests
// for more divisions and transports start from nothing.
bool CKyvAI::IsInvasionPlanningWanted(const std::vector<COwnerArea*>& kept, CAIPlanner* agent)
{
	// A plan's run goes ahead without looking at the targets or the number of invasions; the limit
	// of three binds only the daily run.
	if (agent != nullptr ? agent->GetUnit() == nullptr : !IsComputerOnly())
		return false;
	if (agent != nullptr)
	{
		// The requests are added up over all targets in IsInvasionForceEnough, so a total left
		// from the previous run would grow with each new one.
		agent->SetExtraDivisions(0);
		agent->SetExtraTransports(0);
		return true;
	}
	if (static_cast<int>(m_Invasions.size()) >= 3 || m_InvasionTargets.empty())
		return false;
	for (const SInvasionTarget& target : m_InvasionTargets)
		if (!Contains(kept, target.m_pArea))
			return true;
	return false;
}

// The divisions free for an invasion and the empty fleets, under the plan that asks (or
// any military agent for the daily run).
void CKyvAI::GatherInvasionForces(SInvasionPlanning& plan)
{
	SPlanScratch& scratch = plan.scratch;
	scratch.divisions.clear();
	scratch.fleets.clear();
	const COwnerArea* capitalArea = plan.country.GetCapitalArea();
	for (CUnit* unit : plan.country.GetUnits())
	{
		// A unit with an agent of its own is not available, nor is a theatre headquarters.
		if (unit == nullptr || unit->GetCommandLevel() == CUnit::LEVEL_THEATRE || unit->GetAIAgent() != nullptr)
			continue;
		CAIAgent* top = FindTopAgentOf(*unit);
		if (top == nullptr || !top->IsAIUnit() || (plan.agent != nullptr && top != plan.agent))
			continue;
		if (unit->GetCommandLevel() != CUnit::LEVEL_DIVISION)
		{
			const CNavy* navy = unit->AsNavy();
			if (navy != nullptr && navy->GetTransportedUnits().IsEmpty())
				scratch.fleets.push_back(unit);
			continue;
		}
		// The push must follow each test at once: the test subtracts the divisions already in the
		// list from those present in their area, so an area is not stripped below its need.
		if (IsDivisionFreeForInvasion(*unit, *static_cast<CAIPlanner*>(top), capitalArea))
			scratch.divisions.push_back(unit);
	}
}

// The divisions a target needs: a hostile area its defence priority (false when the lift
// or the divisions fall short), a friendly one one division and one per province of its
// enemy neighbours, at most 20.
bool CKyvAI::FindInvasionNeed(const SInvasionPlanning& plan, SInvasionAttempt& attempt) const
{
	if (attempt.hostile)
	{
		// Up to twice the lift is accepted. With a minimum lift of 40 and a lift of 100, a need of
		// 5 passes (200 against 200) and a need of 6 is refused (240).
		attempt.need = plan.strategy->GetAreaDefencePriority(attempt.area);
		return !(attempt.need * plan.minLift > 2 * plan.lift || static_cast<int>(plan.scratch.divisions.size()) < attempt.need);
	}
	int need = 1;
	for (const SAreaNeighbour* entry : attempt.area->GetNeighbours())
		if (plan.country.IsEnemy(entry->area->GetControllerTag()))
			need += entry->area->GetProvinceCount();
	attempt.need = std::min(need, 20);
	return true;
}

// The landing: a hostile area's (or one without a naval base) chosen by the landing
// rules, else the naval base nearest the capital.
CProvince* CKyvAI::ChooseInvasionLanding(const SInvasionPlanning& plan, const SInvasionAttempt& attempt) const
{
	if (attempt.hostile || attempt.area->LacksNavalBase())
		return ChooseLandingProvince(*attempt.area, nullptr, nullptr);
	CProvince* landing = nullptr;
	const CProvince* capital = plan.country.GetCapitalLocation();
	int nearest = 1000000;
	for (CProvince* base : attempt.area->GetNavalBases())
	{
		const int distance = capital != nullptr ? capital->GetDistanceTo(*base) : 0;
		if (landing == nullptr || distance < nearest)
		{
			landing = base;
			nearest = distance;
		}
	}
	return landing;
}

// The divisions nearest by sea, marines at half the distance; beyond the lift only for a
// plan, at twice the cost. An enemy's capital area takes three times the need.
void CKyvAI::ChooseInvasionDivisions(SInvasionPlanning& plan, SInvasionAttempt& attempt)
{
	SPlanScratch& scratch = plan.scratch;
	// The tripled number is only what the loop tries to reach. IsInvasionForceEnough still checks
	// against the plain need, so falling short of three times does not stop the invasion.
	int count = attempt.need;
	const CCountry* controller = attempt.controllerTag.GetCountry();
	if (attempt.hostile && controller != nullptr && controller->GetCapitalArea() == attempt.area)
		count = 3 * attempt.need;

	scratch.chosen.clear();
	while (static_cast<int>(scratch.chosen.size()) < count)
	{
		CUnit* best = nullptr;
		int bestCost = 100000;
		for (CUnit* division : scratch.divisions)
		{
			// A division under orders is judged by where it is going, otherwise by where it
			// stands. If that place already shares the target's access group, it is passed over.
			const CProvince* position = GetUnitTarget(division);
			if (position == nullptr)
				position = division->GetLocationProvince();
			const COwnerArea* positionArea = AreaOf(position);
			if (positionArea != nullptr && positionArea->GetAccessGroup() == attempt.area->GetAccessGroup())
				continue;
			const int category = division->ClassifyComposition();
			// These categories are refused only for hostile landings; armoured and fast divisions
			// may still go to a friendly area.
			if (attempt.hostile && (category == CATEGORY_ARMOURED || category == CATEGORY_FAST || category == CATEGORY_GARRISON))
				continue;
			if (Contains(scratch.chosen, division))
				continue;
			int factor = 1;
			// The weight already chosen counts. With a lift of 100 and 90 taken, a division of 20
			// is skipped in the daily run, while for a plan its distance of 300 costs 600. The
			// daily run can therefore never choose more weight than the lift.
			if (attempt.weight + division->GetWholeTransportWeight() > plan.lift)
			{
				if (plan.agent == nullptr)
					continue;
				factor = 2;
			}
			const COwnerArea* home = AreaOf(division->GetLocationProvince());
			const CProvince* port = home != nullptr ? CProvince::FindById(home->GetNavalBaseProvinceId()) : nullptr;
			const int distance = port != nullptr ? NavalDistance(*port, *attempt.landing) : 0;
			const int cost = factor * (category == CATEGORY_MARINES ? distance / 2 : distance);
			if (cost < bestCost)
			{
				best = division;
				bestCost = cost;
			}
		}
		// Running out of suitable divisions ends the choice early, so the list may be shorter than
		// wanted or empty.
		if (best == nullptr)
			break;
		scratch.chosen.push_back(best);
		attempt.weight += best->GetWholeTransportWeight();
		attempt.smallest = std::min(attempt.smallest, best->GetWholeTransportWeight());
	}
}

// Whether the chosen divisions make an invasion: a hostile one beyond the lift asks the
// plan for more transports and is dropped beyond twice the lift; too few divisions ask
// the plan for more.
bool CKyvAI::IsInvasionForceEnough(const SInvasionPlanning& plan, const SInvasionAttempt& attempt) const
{
	CAIPlanner* agent = plan.agent;
	bool overloaded = false;
	if (attempt.hostile && attempt.weight > plan.lift)
	{
		// Converts the missing lift into ships and always asks for at least one: a weight of 150
		// against a lift of 100 with 10 per ship asks for 50 / 10 + 1 = 6. The request is made
		// even when the invasion goes ahead, which here it does, as 150 is within twice the lift.
		if (agent != nullptr)
			agent->SetExtraTransports(agent->GetExtraTransports() + (attempt.weight - plan.lift) / TransportShipCapability() + 1);
		overloaded = attempt.weight > 2 * plan.lift;
	}
	// A friendly target is content with a single division; a hostile one needs its full number.
	const int chosenCount = static_cast<int>(plan.scratch.chosen.size());
	if (chosenCount == 0 || (attempt.hostile && chosenCount < attempt.need))
	{
		if (agent != nullptr)
			agent->SetExtraDivisions(agent->GetExtraDivisions() + attempt.need - chosenCount);
		return false;
	}
	return !overloaded;
}

// The invasion agent with the chosen divisions, transports and escorts, which leave the
// lists of free forces.
void CKyvAI::LaunchInvasion(SInvasionPlanning& plan, const SInvasionAttempt& attempt)
{
	// Every chosen unit must still be in the free lists, because the result of find goes straight
	// to erase. Removing them keeps later targets in the same run from using them again.
	// Activation comes last, once the invasion has all its units.
	SPlanScratch& scratch = plan.scratch;
	CAIInvasion* invasion = new CAIInvasion(attempt.landing, plan.country.GetTag(), this);
	m_Invasions.push_back(invasion);
	for (CUnit* division : scratch.chosen)
	{
		invasion->AddUnit(*division);
		scratch.divisions.erase(std::find(scratch.divisions.begin(), scratch.divisions.end(), division));
	}
	for (std::vector<CUnit*>* fleets : {&scratch.transports, &scratch.escorts})
		for (CUnit* fleet : *fleets)
		{
			invasion->AddUnit(*fleet);
			scratch.fleets.erase(std::find(scratch.fleets.begin(), scratch.fleets.end(), fleet));
		}
	// No run-time id: the invasion lives on the computer player's machine only, and the
	// machines' saved id counters must agree.
	invasion->Activate();
}

void CKyvAI::CreateInvasions(const std::vector<COwnerArea*>& kept, CAIAgent* planAgent)
{
	// An agent that is not a military one ends the call here instead of being taken for the daily
	// run, which is marked by a null agent.
	CAIPlanner* agent = planAgent != nullptr && planAgent->IsAIUnit() ? static_cast<CAIPlanner*>(planAgent) : nullptr;
	if (planAgent != nullptr && agent == nullptr)
		return;
	CCountry* country = GetCountry();
	if (country == nullptr || !IsInvasionPlanningWanted(kept, agent))
		return;

	SInvasionPlanning plan{*country, agent, kept, Scratch()};
	GatherInvasionForces(plan);
	if (plan.scratch.divisions.empty())
		return;
	plan.lift = SumCapability(plan.scratch.fleets);
	plan.minLift = MinLift();
	plan.strategy = &country->GetAIStrategy();

	for (const SInvasionTarget& record : m_InvasionTargets)
	{
		// Tested again for each target because every launch adds to m_Invasions.
		if (agent == nullptr && static_cast<int>(m_Invasions.size()) >= 3)
			break;
		if (plan.lift < plan.minLift)
			break;
		if (Contains(kept, record.m_pArea))
			continue;
		SInvasionAttempt attempt;
		attempt.area = record.m_pArea;
		attempt.controllerTag = attempt.area->GetControllerTag();
		attempt.hostile = country->IsEnemy(attempt.controllerTag);
		if (!FindInvasionNeed(plan, attempt))
			continue;
		attempt.landing = ChooseInvasionLanding(plan, attempt);
		if (attempt.landing == nullptr)
			continue;
		ChooseInvasionDivisions(plan, attempt);
		if (!IsInvasionForceEnough(plan, attempt))
			continue;
		ChooseInvasionFleets(*attempt.landing, attempt.weight);
		// The transports need not carry the whole force, but they must at least lift the lightest
		// division, otherwise nothing could embark.
		if (plan.scratch.transports.empty() || SumCapability(plan.scratch.transports) < attempt.smallest)
			continue;
		LaunchInvasion(plan, attempt);
	}
}

bool CKyvAI::IsDivisionFreeForInvasion(const CUnit& division, CAIPlanner& top, const COwnerArea* capitalArea) const
{
	if (division.GetSubUnitCount() < 2 || division.IsCarriedByNavy())
		return false;
	COwnerArea* area = AreaOf(division.GetLocationProvince());
	if (area == nullptr || area->LacksNavalBase())
		return false;
	const bool isCapitalArea = area == capitalArea;
	// Troops in an access group that borders an enemy stay put, except in the capital area.
	if (!isCapitalArea && IsAtFront(area->GetAccessGroup()))
		return false;
	const int category = division.ClassifyComposition();
	if (category == CATEGORY_GARRISON || category == CATEGORY_PARATROOPERS)
		return false;
	float strength = 0.0f;
	float organisation = 0.0f;
	GetRatios(division, strength, organisation);
	if (organisation < 0.8f || strength < 0.75f)
		return false;
	int needed = top.GetAreaNeed(area);
	int present = top.CountDivisionsForArea(area);
	// Divisions picked earlier in this run no longer count as present. With 5 present and 3
	// needed, the first two are free (margins 2 and 1) and the third is not (0).
	for (const CUnit* taken : Scratch().divisions)
		if (AreaOf(taken->GetLocationProvince()) == area)
			--present;
	// A capital area that does not itself border an enemy gives up more: a need of 5 becomes 2.
	if (isCapitalArea && !IsAtFront(*area))
		needed /= 2;
	// Marines are free even when their area falls short, but only after passing all the tests
	// above.
	return present - needed > 0 || category == CATEGORY_MARINES;
}

// Fills the shared transport and escort lists greedily, adding at most one of each per pass, until
// the lift covers the weight and the combat power reaches half of it. A weight of 80 wants
// capability 80 and power 40. It also stops when no suitable fleet is left, so the caller must
// check what was gathered.
void CKyvAI::ChooseInvasionFleets(const CProvince& landing, int weight)
{
	SPlanScratch& scratch = Scratch();
	scratch.transports.clear();
	scratch.escorts.clear();
	const float escortNeed = 0.5f * static_cast<float>(weight);
	float escortValue = 0.0f;
	for (;;)
	{
		if (SumCapability(scratch.transports) >= weight && escortValue >= escortNeed)
			break;
		CUnit* bestTransport = nullptr;
		int transportCost = 100000;
		CUnit* bestEscort = nullptr;
		int escortCost = 100000;
		const int carried = SumCapability(scratch.transports);
		for (CUnit* fleet : scratch.fleets)
		{
			if (Contains(scratch.transports, fleet) || Contains(scratch.escorts, fleet) || !IsFleetFit(*fleet))
				continue;
			const CProvince* location = fleet->GetLocationProvince();
			int transportShips = 0;
			const int cost =
				FleetApproachCost(*fleet, location != nullptr ? NavalDistance(*location, landing) : 0, transportShips);
			if (transportShips == 0)
			{
				if (escortValue < escortNeed && cost < escortCost)
				{
					bestEscort = fleet;
					escortCost = cost;
				}
			}
			else if (carried < weight && cost < transportCost)
			{
				bestTransport = fleet;
				transportCost = cost;
			}
		}
		if (bestTransport != nullptr)
		{
			scratch.transports.push_back(bestTransport);
			// Transports bring their own combat power, which reduces the escorts still needed.
			escortValue += bestTransport->GetCombatPower().Get();
		}
		if (bestEscort != nullptr)
		{
			scratch.escorts.push_back(bestEscort);
			escortValue += bestEscort->GetCombatPower().Get();
			continue;
		}
		if (bestTransport == nullptr)
			break;
	}
}

// For each plan short of lift, keeps picking the best idle fleet from elsewhere and posts commands
// to move it under the plan's headquarters. Whole fleets are taken, so the plan may end up with
// more than it needs.
void CKyvAI::OrganiseTransports()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	SPlanScratch& scratch = Scratch();
	for (CAIAgent* topAgent : m_TopAgents)
	{
		if (topAgent == nullptr || !topAgent->IsAIUnit())
			continue;
		CAIPlanner& plan = *static_cast<CAIPlanner*>(topAgent);
		CUnit* headquarters = plan.GetUnit();
		const CProvince* port = plan.GetEmbarkationPort();
		const int need = plan.GetNeededLift();
		if (headquarters == nullptr || port == nullptr || need <= 0)
			continue;
		const float pending = plan.GetInvasionWeight();
		int have = plan.GetTransportCapacity();
		// Lists the fleets already claimed for this plan, so that the search does not pick one
		// again and count its lift twice.
		scratch.taken.clear();
		while (have < need)
		{
			CUnit* best = nullptr;
			float bestScore = 0.0f;
			CAIPlanner* loser = nullptr;
			for (CUnit* fleet : country->GetUnits())
			{
				if (fleet == nullptr || !fleet->IsNavy() || fleet->GetAIAgent() != nullptr || HasRealOrder(*fleet))
					continue;
				const int capability = fleet->GetWholeTransportCapability();
				if (capability < 1 || Contains(scratch.taken, fleet))
					continue;
				CAIAgent* top = FindTopAgentOf(*fleet);
				if (top == topAgent)
					continue;
				CAIPlanner* owner = top != nullptr && top->IsAIUnit() ? static_cast<CAIPlanner*>(top) : nullptr;
				// A fleet whose top planner needs lift itself can be taken only while the invasion
				// weight exceeds the lift gathered so far. With a weight of 60, that right ends
				// once have reaches 60. Fleets without such a planner, or whose planner needs
				// none, can be taken at any time.
				const bool eligible = owner == nullptr || owner->GetNeededLift() < 1 ||
				                      (pending >= 1.0f && pending > static_cast<float>(have));
				if (!eligible)
					continue;
				const CProvince* location = fleet->GetLocationProvince();
				const float distance = location != nullptr ? location->GetNavalDistanceTo(port->GetId()).Get() : 0.0f;
				const float score = TransportOfferScore(distance, capability);
				// Capability is at least 1 here and the distance part is never negative, so any
				// eligible fleet beats the starting score of 0.
				if (score > bestScore)
				{
					best = fleet;
					bestScore = score;
					loser = owner;
				}
			}
			if (best == nullptr)
				break;
			if (best->GetParent() != nullptr)
				PostCommand(std::make_unique<CDetachUnitCommand>(best));
			PostCommand(std::make_unique<CAttachUnitCommand>(best, headquarters));
			have += best->GetWholeTransportCapability();
			scratch.taken.push_back(best);
			// Both sides must plan again: the receiver has gained lift and the former owner has
			// lost it.
			plan.SetReplan(true);
			if (loser != nullptr)
				loser->SetReplan(true);
		}
	}
	scratch.taken.clear();
}
