/*
 * Spreads a country's divisions, fleets and air units over the planners among its top agents.
 * Small rules on plain numbers decide how much a move is worth; the three Distribute methods
 * gather the numbers from planners and units, ask those rules and post detach and attach commands.
 * The commands run later, so the unit tree does not change during a run. Each method therefore
 * books its moves at once in tallies, on the planners or in local lists, and later decisions of
 * the same run must read those tallies.
 */
#include "ai/aidistribution.h"

#include "ai/aiplanner.h"
#include "ai/kyvai.h"
#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "map/province.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// A count over another as a share; 1 when the other is 0 or less.
CFixedPoint DistributionRatio(int32_t count, int32_t need)
{
	if (need <= 0)
		return CFixedPoint(1);
	return CFixedPoint(count) / CFixedPoint(need);
}
}  // namespace

// A receiver may be filled up to three times its need. With need 4 and 10 divisions there is room
// for 2 more; with need 0 the result is never above 0 for a count of 0 or more, so nothing is
// sent.
int32_t GetDivisionCap(int32_t need, int32_t count)
{
	return 3 * need - count;
}

bool TakesWholeHandOver(const SDivisionShareInput& input)
{
	return input.m_Linked && input.m_ReceiverHostile && !input.m_DonorHostile &&
	       input.m_ReceiverNeed > input.m_DonorNeed;
}

// Finds the number to move by simulating it one division at a time until the two fill ratios are
// close. Neither side hostile, receiver 2 of 10, donor 12 of 10: the ratios start at 0.2 and 1.2,
// and after five moves both are 0.7, so m_Count is 5 and m_Keep is 1 - 5/7, about 0.286. Callers
// must test m_Count first, since m_Extra and m_Strip can be set even when nothing is to move.
SDivisionShare ComputeDivisionShare(const SDivisionShareInput& input)
{
	SDivisionShare share;
	const int32_t nR = input.m_ReceiverNeed;
	const int32_t hR = input.m_ReceiverCount;
	const int32_t nD = input.m_DonorNeed;
	const int32_t hD = input.m_DonorCount;
	const int32_t cap = GetDivisionCap(nR, hR);
	if (cap < 1)
		return share;

	CFixedPoint rR = DistributionRatio(hR, nR);
	CFixedPoint rD = DistributionRatio(hD, nD);
	// A linked receiver with enemies also draws on the donor's surplus, whatever the ratios say. A
	// donor with need 3 and 9 divisions offers all 6 spare ones when it has no hostile border, but
	// only 3 when it has one, and then only because 9 is more than twice its need.
	if (input.m_ReceiverHostile && input.m_Linked)
	{
		if (!input.m_DonorHostile)
		{
			share.m_Extra = hD - nD;
			share.m_Strip = true;
		}
		else if (hD > 2 * nD)
			share.m_Extra = (hD - nD) / 2;
	}

	// The gap a must be exceeded to start moving, and the smaller gap b ends it, so small
	// differences cause no moves but a started one evens out further. Hostile receivers get
	// narrower gaps and so are served sooner. The test for both sides hostile must come first,
	// because the second branch would also match it.
	CFixedPoint a = CFixedPoint::FromRaw(400);
	CFixedPoint b = CFixedPoint::FromRaw(150);
	if (input.m_ReceiverHostile && input.m_DonorHostile)
	{
		a = CFixedPoint::FromRaw(350);
		b = CFixedPoint::FromRaw(125);
	}
	else if (input.m_ReceiverHostile)
	{
		a = CFixedPoint::FromRaw(300);
		b = CFixedPoint::FromRaw(100);
	}

	int32_t k = 0;
	if (rR < rD - a)
	{
		// The ratio rule fills the receiver only up to its own need; beyond that only m_Extra can
		// send more. A donor with no need keeps the ratio 1 throughout, which also avoids a
		// division by zero.
		while (k < nR - hR)
		{
			++k;
			if (nD > 0)
				rD = CFixedPoint(hD - k) / CFixedPoint(nD);
			rR = DistributionRatio(hR + k, nR);
			if (!(rR < rD - b))
				break;
		}
	}
	// m_Extra is negative when the donor has fewer than it needs; k is at least 0, so the maximum
	// discards it here. The cap is applied last and binds the surplus too.
	k = std::min(std::max(k, share.m_Extra), cap);
	if (k < 1)
		return share;
	share.m_Count = k;
	const int32_t rest = hD - k - share.m_Extra;
	if (rest > 0)
		share.m_Keep = CFixedPoint(1) - std::min(CFixedPoint(k) / CFixedPoint(rest), CFixedPoint(1));
	return share;
}

// Peace lowers the key by 1000, so planners at war come first unless the lacks differ by more than
// that. At war with need 5 and count 8 gives -3; at peace with need 20 and count 5 gives -985.
int32_t GetDistributionKey(int32_t need, int32_t count, bool atWar)
{
	return need - count - (atWar ? 0 : 1000);
}

// Keeps the keys in descending order and puts an equal key behind those already there: 3 into 7,
// 3, 1 goes to index 2. The index is returned so that the caller can insert into a parallel list
// at the same place.
int InsertByKey(std::vector<int32_t>& keys, int32_t key)
{
	size_t at = 0;
	while (at < keys.size() && keys[at] >= key)
		++at;
	keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
	return static_cast<int>(at);
}

// The share of the enemy ships to hunt less the share of our ships already there; above 0 means
// too few ships. Weight 30 of 60 with 10 of 40 ships gives 0.5 - 0.25 = 0.25. A total of 0 drops
// its term instead of dividing by it.
CFixedPoint GetFleetValue(int32_t weight, int32_t totalWeight, int32_t shipsThere, int32_t totalShips)
{
	CFixedPoint value;
	if (totalWeight > 0)
		value = CFixedPoint(weight) / CFixedPoint(totalWeight);
	if (totalShips > 0)
		value -= CFixedPoint(shipsThere) / CFixedPoint(totalShips);
	return value;
}

// Without a current planner, or with no convoys at the current one, the fleet has nothing to lose
// by leaving. The large negative value then outweighs the other terms in GetSubmarineGain.
int32_t GetSubmarineSpare(bool hasCurrent, int32_t currentLoad, int32_t currentTally)
{
	if (!hasCurrent || currentLoad < 1)
		return -10000;
	return currentLoad - currentTally;
}

// What the target lacks after the move, less what the current place lacks now. Load 20, tally 5,
// spare 4 and 3 ships give 8; with a spare of -10000 the same move gives 10012.
int32_t GetSubmarineGain(int32_t convoyLoad, int32_t tally, int32_t spare, int32_t ships)
{
	return convoyLoad - (tally + spare + ships);
}

// Sums over the special types what the target still lacks after receiving the unit, less what the
// source lacks after losing it. The balances hold what earlier moves already sent. For 2 bombers,
// a target need of 6 and a source need of 0 with empty balances, that is 4 - 2 = 2. A unit without
// a source counts as lacked by nobody: -998 in place of 2, so the gain is 1002. Types beyond a
// table count as 0.
int32_t GetAirUnitGain(const std::vector<int32_t>& counts, const std::vector<int>& specialTypes,
                       const std::vector<int32_t>& toNeed, const std::vector<int32_t>& toBalance,
                       const std::vector<int32_t>* fromNeed, const std::vector<int32_t>* fromBalance)
{
	int32_t gain = 0;
	for (int type : specialTypes)
	{
		if (type < 0 || static_cast<size_t>(type) >= counts.size())
			continue;
		const size_t t = static_cast<size_t>(type);
		const int32_t n = counts[t];
		if (n < 1)
			continue;
		const int32_t toLack = (t < toNeed.size() ? toNeed[t] : 0) - (t < toBalance.size() ? toBalance[t] : 0) - n;
		int32_t fromLack = -1000 + n;
		if (fromNeed != nullptr)
			fromLack = (t < fromNeed->size() ? (*fromNeed)[t] : 0) -
			           (fromBalance != nullptr && t < fromBalance->size() ? (*fromBalance)[t] : 0) + n;
		gain += toLack - fromLack;
	}
	return gain;
}
namespace
{
// The land divisions of the unit and of the units below it.
int32_t CountDivisionsBelow(const CUnit& unit)
{
	// A unit that is itself a division counts too, so the answer fits both a single division and a
	// whole corps handed over at once.
	int32_t count = unit.IsArmy() && unit.GetCommandLevel() == CUnit::LEVEL_DIVISION ? 1 : 0;
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr)
			count += CountDivisionsBelow(*child);
	return count;
}

// A fleet's ships by the distribution's classes.
struct SFleetShips
{
	int32_t m_Carriers = 0;
	int32_t m_Capitals = 0;
	int32_t m_Others = 0;      // surface warships, transports not counted
	int32_t m_Submarines = 0;
	int32_t m_NonCapital = 0;  // every ship that is neither carrier, capital ship nor submarine
};

SFleetShips CountFleetShips(const CUnit& fleet)
{
	SFleetShips ships;
	for (const CSubUnit* ship : fleet)
	{
		if (ship == nullptr)
			continue;
		const CSubUnitDefinition& type = ship->GetDefinition();
		// The carrier test comes first, so a carrier is never counted as a capital ship or
		// submarine as well. Transports enter m_NonCapital but not m_Others.
		if (type.GetCarrierSize().GetRaw() > 0)
			++ships.m_Carriers;
		else if (type.IsSub())
			++ships.m_Submarines;
		else if (type.IsCapital())
			++ships.m_Capitals;
		else
		{
			++ships.m_NonCapital;
			if (!type.IsTransport())
				++ships.m_Others;
		}
	}
	return ships;
}

// Depth first, the planner itself before its children. Children that are not AI units are skipped
// with everything below them, which is also what permits the static_cast.
CAIPlanner* FindPlannerBelow(CAIPlanner& planner, const CID& unit)
{
	if (planner.GetUnitId() == unit)
		return &planner;
	for (CAIAgent* child : planner.GetChildren())
		if (child != nullptr && child->IsAIUnit())
			if (CAIPlanner* found = FindPlannerBelow(*static_cast<CAIPlanner*>(child), unit))
				return found;
	return nullptr;
}

// What the run counts per planner: the submarines sent to it, its surface ships by
// class and its weight (the ships of the enemy fleets it hunts).
struct SPlannerFleets
{
	// An agent rather than a planner, because DistributeFleets also books losses for a top agent
	// that is no planner.
	const CAIAgent* m_pPlanner = nullptr;
	int32_t m_Submarines = 0;
	int32_t m_Carriers = 0;
	int32_t m_Capitals = 0;
	int32_t m_Others = 0;
	int32_t m_Weight = 0;
};

// Makes an empty entry on first use. That can reallocate the vector, so a reference from an
// earlier call must not be used after another call.
SPlannerFleets& FleetsOf(std::vector<SPlannerFleets>& tallies, const CAIAgent* planner)
{
	for (SPlannerFleets& tally : tallies)
		if (tally.m_pPlanner == planner)
			return tally;
	tallies.push_back({planner});
	return tallies.back();
}

void AddCounts(std::vector<int32_t>& balance, const std::vector<int>& counts, int sign)
{
	if (balance.size() < counts.size())
		balance.resize(counts.size(), 0);
	for (size_t t = 0; t < counts.size(); ++t)
		balance[t] += sign * counts[t];
}
}  // namespace

CAIPlanner* CKyvAI::AsPlanner(CAIAgent* agent)
{
	return agent != nullptr && agent->IsAIUnit() ? static_cast<CAIPlanner*>(agent) : nullptr;
}

// The unit's own agent is the quick answer; otherwise the planner trees are searched for one that
// names the unit's id. A unit whose agent is not a planner is searched for as well.
CAIPlanner* CKyvAI::FindPlannerOf(const CUnit& unit) const
{
	if (CAIAgent* agent = unit.GetAIAgent(); agent != nullptr && agent->IsAIUnit())
		return static_cast<CAIPlanner*>(agent);
	for (CAIAgent* top : m_TopAgents)
		if (CAIPlanner* planner = AsPlanner(top))
			if (CAIPlanner* found = FindPlannerBelow(*planner, unit.GetId()))
				return found;
	return nullptr;
}

// Walks the chain of command to its top and keeps the last agent found, so the highest one wins. A
// division below a corps with a planner, itself below a theatre headquarters with a planner,
// belongs to the headquarters' planner.
CAIAgent* CKyvAI::FindHierarchyAgent(const CUnit& unit) const
{
	auto agentOf = [this](const CUnit& member) -> CAIAgent* {
		if (CAIAgent* agent = member.GetAIAgent())
			return agent;
		return FindPlannerOf(member);
	};
	CAIAgent* found = agentOf(unit);
	for (const CUnit* above = unit.GetParent(); above != nullptr; above = above->GetParent())
		if (CAIAgent* agent = agentOf(*above))
			found = agent;
	return found;
}

// Null also when the highest agent is not a planner, even if a planner stands lower in the chain.
CAIPlanner* CKyvAI::FindHierarchyPlanner(const CUnit& unit) const
{
	CAIAgent* agent = FindHierarchyAgent(unit);
	return agent != nullptr && agent->IsAIUnit() ? static_cast<CAIPlanner*>(agent) : nullptr;
}

// Only posts commands: the unit leaves its old parent first, then joins the planner's
// headquarters. A headquarters is never attached to itself.
void CKyvAI::MoveUnitToPlanner(CUnit& unit, const CAIPlanner& planner)
{
	const CUnit* hq = planner.GetUnit();
	if (hq == nullptr || hq == &unit)
		return;
	if (unit.GetParent() != nullptr)
		PostCommand(std::make_unique<CDetachUnitCommand>(&unit));
	PostCommand(std::make_unique<CAttachUnitCommand>(&unit, hq));
}

// Orders the planners by need, then lets each receiver in turn draw on the others as donors. A
// planner can be a receiver in one round and a donor in another.
void CKyvAI::DistributeDivisions()
{
	struct SEntry
	{
		CAIPlanner* m_pPlanner;
		CTheatre* m_pTheatre;
	};
	std::vector<SEntry> work;
	std::vector<int32_t> keys;
	for (CAIAgent* topAgent : m_TopAgents)
	{
		CAIPlanner* planner = AsPlanner(topAgent);
		CTheatre* theatre = planner != nullptr ? GetRootTheatre(planner) : nullptr;
		if (theatre == nullptr || planner->GetUnit() == nullptr)
			continue;
		planner->UpdatePlanPower();
		const int at = InsertByKey(
			keys, GetDistributionKey(planner->GetDivisionNeed(), planner->GetDivisionCount(), planner->IsAtWar()));
		// work and keys are parallel lists, so both inserts must use the same index.
		work.insert(work.begin() + at, {planner, theatre});
	}
	std::vector<size_t> donors;
	CList<CUnit*> units;
	for (size_t r = 0; r < work.size(); ++r)
	{
		CAIPlanner& receiver = *work[r].m_pPlanner;
		CTheatre& receiverTheatre = *work[r].m_pTheatre;
		const bool receiverHostile = receiver.HasHostileBorder();
		// A planner with more than its need still takes part when it has a hostile border, since
		// it may claim the surplus of linked theatres.
		if (receiver.GetDivisionNeed() < receiver.GetDivisionCount() && !receiverHostile)
			continue;
		// Linked theatres give first, from the end of the list; then the others in order.
		donors.clear();
		// The end of the list holds the lowest keys, the planners with the most to spare. Testing
		// before the decrement lets the unsigned index run down to 0 inclusive.
		for (size_t d = work.size(); d-- > 0;)
			if (d != r && receiverTheatre.IsConnectedTo(*work[d].m_pTheatre))
				donors.push_back(d);
		for (size_t d = 0; d < work.size(); ++d)
			if (d != r && !receiverTheatre.IsConnectedTo(*work[d].m_pTheatre))
				donors.push_back(d);
		for (size_t d : donors)
		{
			CAIPlanner& donor = *work[d].m_pPlanner;
			// Filled anew for each donor, so that it includes what earlier donors of this run have
			// given.
			SDivisionShareInput input;
			input.m_ReceiverNeed = receiver.GetDivisionNeed();
			input.m_ReceiverCount = receiver.GetDivisionCount();
			input.m_DonorNeed = donor.GetDivisionNeed();
			input.m_DonorCount = donor.GetDivisionCount();
			input.m_ReceiverHostile = receiverHostile;
			input.m_DonorHostile = donor.HasHostileBorder();
			input.m_Linked = receiverTheatre.IsConnectedTo(*work[d].m_pTheatre);
			// A donor at war that stands on the defensive keeps its divisions from a
			// receiver without enemies, and so does one whose receiver holds enough.
			if (!receiverHostile && donor.IsAtWar())
			{
				const CUnit* donorHQ = donor.GetUnit();
				if (donorHQ != nullptr && donorHQ->GetPlan().GetStance() <= 2)
					continue;
			}
			// The share computation has this test of its own, but the whole hand-over below does
			// not.
			if (GetDivisionCap(input.m_ReceiverNeed, input.m_ReceiverCount) < 1)
				continue;
			// Two thirds of the number of areas, rounded down: with 10 areas a receiver that holds
			// 6 divisions gets no more from a donor at war.
			if (!receiverHostile && donor.IsAtWar() &&
			    input.m_ReceiverCount >= (2 * receiver.GetAreas().GetSize()) / 3)
				continue;
			// The receiver's and donor's tallies follow each move at once: the commands
			// run later, and the next decisions of this run must see them.
			auto give = [&](CUnit& unit) {
				MoveUnitToPlanner(unit, receiver);
				const CFixedPoint power = unit.GetCombatPower();
				receiver.SetOurPower(receiver.GetOurPower() + power);
				donor.SetOurPower(donor.GetOurPower() - power);
				// One moved unit can hold several divisions, so the tallies change by the number
				// below it and not by one.
				const int32_t divisions = CountDivisionsBelow(unit);
				receiver.SetDivisionCount(receiver.GetDivisionCount() + divisions);
				donor.SetDivisionCount(donor.GetDivisionCount() - divisions);
			};
			if (TakesWholeHandOver(input))
			{
				units.RemoveAll();
				donor.CollectMobileDivisions(units);
				for (CUnit* unit : units)
					if (unit != nullptr)
						give(*unit);
			}
			const SDivisionShare share = ComputeDivisionShare(input);
			if (share.m_Count < 1)
				continue;
			units.RemoveAll();
			donor.SelectDivisionsForOperation(share.m_Count, share.m_Count, share.m_Strip, &receiverTheatre,
			                                  share.m_Keep, units);
			for (CUnit* unit : units)
				if (unit != nullptr)
					give(*unit);
		}
	}
}

// Works in two passes over fleets that have no agent or planner of their own: submarines go by
// convoy load, then surface fleets by enemy fleets to hunt. Both passes share one list of tallies
// per planner.
void CKyvAI::DistributeFleets()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	std::vector<SPlannerFleets> tallies;
	struct SFleet
	{
		CUnit* m_pUnit;
		SFleetShips m_Ships;
	};
	std::vector<SFleet> submarineFleets;
	std::vector<SFleet> surfaceFleets;
	int32_t carriers = 0;
	int32_t capitals = 0;
	int32_t others = 0;
	country->ForEachOwnUnit([&](CUnit& listed) {
		CUnit* unit = &listed;
		if (!unit->IsNavy() || unit->HasAIAgent() || FindPlannerOf(*unit) != nullptr)
			return;
		const SFleetShips ships = CountFleetShips(*unit);
		carriers += ships.m_Carriers;
		capitals += ships.m_Capitals;
		others += ships.m_Others;
		// One submarine is enough to put the whole fleet in the submarine pass, where all its
		// ships count. Its surface ships have already been added to the country's totals.
		if (ships.m_Submarines == 0)
		{
			surfaceFleets.push_back({unit, ships});
			return;
		}
		submarineFleets.push_back({unit, ships});
		const CUnit* top = unit;
		while (top->GetParent() != nullptr)
			top = top->GetParent();
		if (const CAIPlanner* planner = FindPlannerOf(*top))
			FleetsOf(tallies, planner).m_Submarines += unit->GetSubUnitCount();
	});

	// Submarine fleets go where convoys wait to be raided.
	for (const SFleet& fleet : submarineFleets)
	{
		const int32_t ships = fleet.m_pUnit->GetSubUnitCount();
		CAIPlanner* current = FindHierarchyPlanner(*fleet.m_pUnit);
		const int32_t spare =
			current != nullptr
				? GetSubmarineSpare(true, current->GetConvoyLoad(), FleetsOf(tallies, current).m_Submarines)
				: GetSubmarineSpare(false, 0, 0);
		CAIPlanner* best = nullptr;
		int32_t bestGain = 0;
		for (CAIAgent* topAgent : m_TopAgents)
		{
			CAIPlanner* planner = AsPlanner(topAgent);
			if (planner == nullptr || planner->GetUnit() == nullptr || planner->GetConvoyLoad() == 0)
				continue;
			// The current planner competes too but cannot win while it has convoys: load 12, tally
			// 8 and 3 ships give a spare of 4 and a gain of 12 - 15 = -3. Since bestGain starts at
			// 0, a fleet moves only for a real gain.
			const int32_t gain =
				GetSubmarineGain(planner->GetConvoyLoad(), FleetsOf(tallies, planner).m_Submarines, spare, ships);
			if (gain > bestGain)
			{
				bestGain = gain;
				best = planner;
			}
		}
		if (best == nullptr || best == current)
			continue;
		MoveUnitToPlanner(*fleet.m_pUnit, *best);
		FleetsOf(tallies, best).m_Submarines += ships;
		best->SetReplan(true);
		if (current != nullptr)
		{
			current->SetReplan(true);
			FleetsOf(tallies, current).m_Submarines -= ships;
		}
	}

	// Surface fleets follow the enemy fleets to hunt, by share.
	int32_t totalWeight = 0;
	for (CAIAgent* topAgent : m_TopAgents)
	{
		CAIPlanner* planner = AsPlanner(topAgent);
		const CTheatre* theatre = planner != nullptr ? GetRootTheatre(planner) : nullptr;
		if (theatre == nullptr || theatre->GetNavalBaseProvinces().IsEmpty())
			continue;
		SPlannerFleets& tally = FleetsOf(tallies, planner);
		for (const CUnit* unit : country->GetUnits())
			if (unit != nullptr && unit->IsNavy() && !unit->HasAIAgent() && FindPlannerOf(*unit) == nullptr &&
			    FindHierarchyPlanner(*unit) == planner)
			{
				const SFleetShips ships = CountFleetShips(*unit);
				tally.m_Carriers += ships.m_Carriers;
				tally.m_Capitals += ships.m_Capitals;
				tally.m_Others += ships.m_Others;
			}
		// An id that no longer leads to a unit adds no weight.
		for (const CID& id : planner->GetFleetsToHunt())
			if (const auto* hunted = dynamic_cast<const CUnit*>(FindObjectById(id)))
				tally.m_Weight += hunted->GetSubUnitCount();
		totalWeight += tally.m_Weight;
	}
	// With no enemy ships to hunt there are no shares to follow, so the surface fleets stay where
	// they are.
	if (totalWeight <= 0)
		return;
	const int32_t totalShips = carriers + capitals + others;
	for (const SFleet& fleet : surfaceFleets)
	{
		const int32_t c = fleet.m_Ships.m_Carriers;
		const int32_t k = fleet.m_Ships.m_Capitals;
		const int32_t o = fleet.m_Ships.m_NonCapital;
		CAIAgent* hierarchy = FindHierarchyAgent(*fleet.m_pUnit);
		CAIPlanner* current = hierarchy != nullptr && hierarchy->IsAIUnit() ? static_cast<CAIPlanner*>(hierarchy) : nullptr;
		CAIPlanner* best = nullptr;
		CFixedPoint bestValue(-10000);
		for (CAIAgent* topAgent : m_TopAgents)
		{
			CAIPlanner* planner = AsPlanner(topAgent);
			if (planner == nullptr || planner->GetUnit() == nullptr)
				continue;
			const SPlannerFleets& tally = FleetsOf(tallies, planner);
			int32_t ships = tally.m_Carriers + tally.m_Capitals + tally.m_Others;
			// The planner that has the fleet is valued without it, every other as if it had
			// arrived, which favours staying. With equal weights, 20 ships in all, 12 here and 8
			// there, a fleet of 4 compares 0.5 - 8/20 = 0.1 with 0.5 - 12/20 = -0.1 and stays.
			ships += planner == hierarchy ? -(c + k + o) : c + k + o;
			const CFixedPoint value = GetFleetValue(tally.m_Weight, totalWeight, ships, totalShips);
			if (value > bestValue)
			{
				bestValue = value;
				best = planner;
			}
		}
		if (best == nullptr || best == hierarchy)
			continue;
		MoveUnitToPlanner(*fleet.m_pUnit, *best);
		// This reference is finished with before the next FleetsOf call, which may move the
		// entries.
		SPlannerFleets& gaining = FleetsOf(tallies, best);
		gaining.m_Carriers += c;
		gaining.m_Capitals += k;
		gaining.m_Others += o;
		best->SetReplan(true);
		if (hierarchy != nullptr)
		{
			if (current != nullptr)
				current->SetReplan(true);
			SPlannerFleets& losing = FleetsOf(tallies, hierarchy);
			losing.m_Carriers -= c;
			losing.m_Capitals -= k;
			losing.m_Others -= o;
		}
	}
}

// Offers each unit without an agent or planner of its own to the top planners in list order; the
// first whose rule accepts it gets it. Units are chosen by the sub-unit types they hold, so one
// with paratrooper brigades can move as well.
void CKyvAI::DistributeAirUnits()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	const size_t types = static_cast<size_t>(database.GetCount());
	// A type missing from the database gives -1, which stays out of the special list and which
	// holds() answers with false.
	auto indexOf = [&](const char* key) {
		const CSubUnitDefinition* type = database.Find(CString(key));
		return type != nullptr ? type->GetIndex() : -1;
	};
	std::vector<int> special;
	for (const char* key : {"tactical_bomber", "strategic_bomber", "naval_bomber", "transport_plane", "paratrooper_brigade"})
		if (const int index = indexOf(key); index >= 0)
			special.push_back(index);
	const int paratroopers = indexOf("paratrooper_brigade");
	const int transportPlanes = indexOf("transport_plane");
	const int tacticalBombers = indexOf("tactical_bomber");
	const CProvince* capitalProvince = country->GetActingCapitalLocation();

	// A moved unit still stands under its old parent until its commands run, so this list keeps
	// later planners from moving it again.
	std::vector<const CUnit*> moved;
	std::vector<int> counts;
	for (CAIAgent* topAgent : m_TopAgents)
	{
		CAIPlanner* target = AsPlanner(topAgent);
		if (target == nullptr || target->GetUnit() == nullptr)
			continue;
		const CTheatre* theatre = GetRootTheatre(target);
		const bool capital =
			theatre != nullptr && capitalProvince != nullptr && capitalProvince->GetTheatre() == theatre->GetId();
		// The walk changes no unit list: the moves are commands the session carries out later.
		country->ForEachOwnUnit([&](CUnit& listed) {
			CUnit* unit = &listed;
			if (unit->HasAIAgent() || FindPlannerOf(*unit) != nullptr ||
			    std::find(moved.begin(), moved.end(), unit) != moved.end())
				return;
			CAIAgent* hierarchy = FindHierarchyAgent(*unit);
			// Units under an agent that is no planner stay with it. After this test the hierarchy
			// is null or a planner, which the cast below relies on.
			if (hierarchy == target || (hierarchy != nullptr && !hierarchy->IsAIUnit()))
				return;
			CAIPlanner* current = static_cast<CAIPlanner*>(hierarchy);
			unit->CountSubUnitsByType(counts);
			auto holds = [&](int type) {
				return type >= 0 && static_cast<size_t>(type) < counts.size() && counts[static_cast<size_t>(type)] > 0;
			};
			const std::vector<int32_t>& targetNeed = target->GetSubUnitNeeds();
			bool move = false;
			// Three rules in order. The planner of the capital's theatre draws paratroopers and
			// transport planes without a look at needs. Otherwise needs decide, but only when the
			// tables in question have one entry per type. Failing that, tactical bombers go from
			// planners without a hostile border, or from none, to one that has it.
			if (capital && (holds(paratroopers) || holds(transportPlanes)))
				move = true;
			else if (targetNeed.size() == types && (current == nullptr || current->GetSubUnitNeeds().size() == types))
				move = GetAirUnitGain(counts, special, targetNeed, target->GetTransferBalance(),
				                      current != nullptr ? &current->GetSubUnitNeeds() : nullptr,
				                      current != nullptr ? &current->GetTransferBalance() : nullptr) > 1;
			else
				move = holds(tacticalBombers) && target->HasHostileBorder() &&
				       (current == nullptr || !current->HasHostileBorder());
			if (!move)
				return;
			moved.push_back(unit);
			// Booking the move lowers the gain of the next one. Target need 6, source need 0: a
			// first unit of 2 bombers gains 4 - 2 = 2 and moves. The balances are then 2 and -2,
			// so a second such unit gains 2 - 4 = -2 and stays.
			AddCounts(target->GetTransferBalance(), counts, 1);
			if (current != nullptr)
				AddCounts(current->GetTransferBalance(), counts, -1);
			MoveUnitToPlanner(*unit, *target);
			target->SetReplan(true);
			if (current != nullptr)
				current->SetReplan(true);
		});
	}
}
