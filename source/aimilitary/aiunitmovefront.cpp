// Front movement of the military planner: how many of the front divisions each front
// position wants, then moves for the divisions that stand or march where they are not
// wanted, then moves that fill the positions still short. The positions' counters are
// kept in step with every order, so a later pass sees the divisions already sent.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/kyvai.h"
#include "combat/combat.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "platform/profile.h"
#include "supply/supplynetwork.h"
#include "units/unit.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

using namespace AIUnitLand;

namespace
{
// The composition category of airborne divisions.
constexpr int AIRBORNE_COMPOSITION = 8;
// A weight below this gives a position no share of the front (while the total is at least
// as large).
constexpr float MIN_SHARE_WEIGHT = 1.0f;
// How many steps back toward its network's root a front position's supply is followed.
constexpr int INFLOW_STEPS = 3;

bool IsAdjacent(const CProvince& a, const CProvince& b)
{
	return a.GetTemplate() != nullptr && a.GetTemplate()->IsAdjacentTo(b.GetId());
}

bool IsNextToAny(const CProvince& province, const CList<CProvince*>& others)
{
	for (const CProvince* other : others)
		if (other != nullptr && IsAdjacent(province, *other))
			return true;
	return false;
}

// The composition walks the division's sub-units and their types: the callers ask it only
// once they know there are air transports to carry the division.
bool IsAirborne(const CArmy& division)
{
	return division.ClassifyComposition() == AIRBORNE_COMPOSITION;
}

// The mean daily supplies (thousandths) a division of the list uses at its strength, over
// those with brigades; 0 without any.
int64_t MeanDivisionSupplyUse(const CList<CArmy*>& divisions)
{
	int64_t sum = 0;
	int64_t count = 0;
	for (const CArmy* division : divisions)
	{
		if (division == nullptr || division->HasNoSubUnits())
			continue;
		sum += division->GetSupplyConsumption(true).GetRaw();
		++count;
	}
	return count > 0 ? sum / count : 0;
}
}  // namespace

bool CAIUnit::CommandsDivision(const CUnit& division) const
{
	return division.FindAIAgent() == this;
}

FrontPosition* CAIUnit::FindMovePosition(int positionIndex, const CProvince* province) const
{
	return positionIndex == 1 ? FindFrontPosition(province) : FindOpsAreaWeight(province);
}

// What the front movement's passes share: the country, the positions and which kind they
// are (1: front positions, else ops-area weights), the divisions still allowed abroad, the
// command's hold-the-line rule and stance, and whether any move was given.
struct CAIUnit::SFrontMove
{
	const CCountry& us;
	CList<FrontPosition*>& positions;
	int positionIndex;
	int& abroadAllowance;
	bool holdFront;
	int32_t stance;
	bool moved = false;
};

bool CAIUnit::ProcessFrontMovement(CList<FrontPosition*>& positions, int positionIndex, int frontCount,
                                   int& abroadAllowance)
{
	CProfileSample sample("CAIUnit::ProcessFrontMovement()");
	const CCountry* us = GetCountry();
	if (us == nullptr || m_pAI == nullptr)
		return false;
	m_ReserveCandidatesKnown = false;
	m_OpsAreaSortedKnown = false;
	std::fill(m_CapacityEnemies.begin(), m_CapacityEnemies.end(), 0);
	m_CapacityCountry = us;
	m_CapacityDivisionCap = GetProvinceDivisionCap();
	m_FrontDivisionUse = MeanDivisionSupplyUse(m_FrontDivisions);
	m_CapacityPass = true;
	const CUnit* hq = GetUnit();
	// Divisions of a command below the theatre must leave someone to hold the line.
	SFrontMove move{*us,
	                positions,
	                positionIndex,
	                abroadAllowance,
	                hq == nullptr || hq->GetCommandLevel() != 0,
	                hq != nullptr ? hq->GetPlan().GetStance() : CUnitPlan::STANCE_DEFEND};
	ShareOutFront(move, frontCount);
	MoveUnwantedDivisions(move);
	FillShortPositions(move);
	return move.moved;
}

int CAIUnit::GetSupplyCapacity(int64_t throughputRaw, int64_t divisionUseRaw)
{
	if (divisionUseRaw <= 0)
		return INT_MAX;
	return static_cast<int>(std::clamp<int64_t>(throughputRaw / divisionUseRaw, 1, INT_MAX));
}

int64_t CAIUnit::GetSupplyInflow(const CProvince& province, const CSupplyNetwork& network, int steps)
{
	const int64_t own = province.GetSupplyThroughput().GetRaw();
	const int id = province.GetId();
	if (steps <= 0 || province.IsOwnSupplySource() || id <= 0 || id >= network.GetProvinceSlots())
		return own;
	const int distance = network.GetProvince(id).m_Distance;
	if (distance == 0)
		return own;
	if (distance >= CSupplyNetwork::UNREACHED)
		return 0;
	const CProvinceTemplate* shape = province.GetTemplate();
	if (shape == nullptr)
		return own;
	// The parents in the daily distribution's sense: same root, nearer to it. The walk
	// stops once they pass what the province carries itself.
	const int root = province.GetSupplySourceId();
	int64_t passed = 0;
	for (const SAdjacency& adjacency : shape->GetAdjacencies())
	{
		const int other = adjacency.province;
		if (other <= 0 || other >= network.GetProvinceSlots() || network.GetProvince(other).m_Distance >= distance)
			continue;
		const CProvince* parent = CProvince::FindById(other);
		if (parent == nullptr || parent->GetSupplySourceId() != root)
			continue;
		passed += GetSupplyInflow(*parent, network, steps - 1);
		if (passed >= own)
			return own;
	}
	return passed;
}

// Pass 1: the share of the front divisions each position wants. The occupancy is counted
// afresh for every position (a position in a province lost to the enemy keeps its wanted
// count and capacity, but never adds up the divisions of earlier calls).
void CAIUnit::ShareOutFront(SFrontMove& move, int frontCount)
{
	const float total = m_FrontWeightTotal;
	float carry = 0.0f;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CSupplyNetwork* network = state != nullptr ? &state->GetSupplyNetwork() : nullptr;
	// A front of one province has no position beside it to take what it cannot feed: there
	// the supply line, not the province's own roads, sets what it holds.
	const bool oneProvince = move.positions.GetSize() == 1;
	for (FrontPosition* position : move.positions)
	{
		position->assigned = 0;
		position->present = 0;
		if (position->province == nullptr || !IsFriendlyHeld(move.us, *position->province))
		{
			if (total <= 0.0f)
				position->wanted = 0;
			continue;
		}
		// A position too light for a share never gets one: its weight and the total are
		// set together when the positions are made, so no pass ever reads its capacity.
		if (position->weight < MIN_SHARE_WEIGHT && total >= MIN_SHARE_WEIGHT)
		{
			position->wanted = 0;
			continue;
		}
		// No more divisions than the province's supply feeds: a stack beyond it starves,
		// loses its organisation and never reaches the odds to attack, where the same
		// divisions spread over the provinces beside it fight. At a front of one province
		// what feeds them is what reaches it along its supply line, not what its own roads
		// carry: one at the end of a track held ten divisions on a fifth of their draw, too
		// weak to attack and too many to be attacked, for a year.
		const int64_t carried = oneProvince && network != nullptr && m_FrontDivisionUse > 0
		                            ? GetSupplyInflow(*position->province, *network, INFLOW_STEPS)
		                            : position->province->GetSupplyThroughput().GetRaw();
		position->capacity =
		    std::min(GetPositionCapacity(position->province), GetSupplyCapacity(carried, m_FrontDivisionUse));
		// Without any weight there is nothing to share out by (and 0 / 0 has no value).
		if (position->capacity == 0 || total <= 0.0f)
		{
			position->wanted = 0;
			continue;
		}
		const float share = position->weight * static_cast<float>(frontCount) / total;
		int wanted = static_cast<int>(share);
		carry += share - static_cast<float>(wanted);
		if (wanted > position->capacity)
		{
			carry += static_cast<float>(wanted - position->capacity);
			wanted = position->capacity;
		}
		position->wanted = wanted;
	}
	// The fractions the gathering position's share would have left go to it with the rest.
	if (ConcentrateForStalemate(move))
		carry = 0.0f;
	m_CapacityPass = false;
	m_MoveUnits.RemoveAll();
	for (CArmy* division : m_FrontDivisions)
		m_MoveUnits.AddTail(division);
	CountPositionOccupancy(m_MoveUnits, move.positions, false, true);
	m_MoveUnits.RemoveAll();
	// The fractions left over raise the positions that want least, the first of equals.
	while (carry > 0.1f)
	{
		FrontPosition* lowest = nullptr;
		int fewest = 100000;
		for (FrontPosition* position : move.positions)
			if ((position->weight >= MIN_SHARE_WEIGHT || total < MIN_SHARE_WEIGHT) &&
			    position->wanted + 1 <= position->capacity && position->wanted < fewest)
			{
				fewest = position->wanted;
				lowest = position;
			}
		if (lowest == nullptr)
			break;
		++lowest->wanted;
		carry -= 1.0f;
	}
}

// A stalemate's gathering position holds as many divisions as a province takes without
// its stacking penalty, whatever the supply line feeds and however few the enemy shows
// there: going short for the days of an attack is its price. The other positions give up
// to half of what they want toward it, and the reserve fills the rest
// (FillPositionFromReserve).
bool CAIUnit::ConcentrateForStalemate(SFrontMove& move)
{
	if (!m_Stalemated || m_StalemateFromId == 0)
		return false;
	FrontPosition* focus = nullptr;
	for (FrontPosition* position : move.positions)
		if (position->province != nullptr && position->province->GetId() == m_StalemateFromId &&
		    IsFriendlyHeld(move.us, *position->province))
			focus = position;
	if (focus == nullptr)
		return false;
	const int cap = std::max(m_CapacityDivisionCap - std::min(2 * focus->province->GetFortLevel() / 3, 6), 1);
	focus->capacity = std::max(focus->capacity, cap);
	int need = focus->capacity - focus->wanted;
	for (FrontPosition* other : move.positions)
	{
		if (need <= 0)
			break;
		if (other == focus || other->wanted <= 1)
			continue;
		const int give = std::min(need, other->wanted / 2);
		other->wanted -= give;
		need -= give;
	}
	focus->wanted = focus->capacity;
	return true;
}

// Pass 2: divisions standing or heading where no division is wanted go to the position
// that needs them most.
void CAIUnit::MoveUnwantedDivisions(SFrontMove& move)
{
	m_StepBackSent.clear();
	for (CArmy* division : m_FrontDivisions)
	{
		if (!CommandsDivision(*division) || division->IsGarrisonMarked() ||
		    (!m_AirTransports.IsEmpty() && IsAirborne(*division)))
			continue;
		CProvince* location = division->GetLocationProvince();
		CProvince* target = m_pAI->GetUnitDestination(division);
		if (target == nullptr)
			target = location;
		if (target == nullptr)
			continue;
		if (IsEnemyHeld(move.us, *target))
		{
			// An attack on a large enemy area that is still on its way keeps going.
			if (division->GetPath().GetSize() < 2 || AreaSize(*target) <= 3)
				continue;
		}
		else if (!division->IsRetreating() && division->IsEngagedInCombat(false) && !target->IsOwnSupplySource())
		{
			// Held up by a combat on the way: the move is given again (nothing to give for
			// a division that fights where it stands and is going nowhere).
			const int step = division->GetPath().GetSize() > 1 ? division->GetPathHead() : target->GetId();
			if (location == nullptr || step != location->GetId())
			{
				m_pAI->MoveUnit(division, step, CKyvAI::MOVE_CAREFUL, nullptr);
				move.moved = true;
			}
		}
		FrontPosition* current = FindMovePosition(move.positionIndex, target);
		const int wantedThere = current != nullptr && current->present <= current->capacity ? current->wanted : 0;
		const bool inPocket = m_CutOffProvinces.Contains(target) && !IsNextToAny(*target, m_ReliefProvinces);
		if (!inPocket && wantedThere != 0)
			continue;
		if (!IsArmyAvailable(division, nullptr, move.holdFront, false))
			continue;
		FrontPosition* best = ChooseFrontPositionFor(move, division, *target, location, inPocket);
		if (best == nullptr && move.positions.GetSize() == 1 && current != nullptr && location == target &&
		    current->present > current->capacity && !inPocket)
		{
			// A front of one province that holds more than its supply line feeds: the
			// division steps back into the reserve behind the front, where it is fed
			// and comes up again when the front calls for it, instead of starving in the
			// stack.
			if (CProvince* back = ChooseStepBackFor(*division, *location))
			{
				--current->assigned;
				--current->present;
				division->SetReserveMark(true);
				m_pAI->MoveUnit(division, back->GetId(), CKyvAI::MOVE_CAREFUL, nullptr);
				move.moved = true;
			}
			continue;
		}
		if (best == nullptr || best->province == target)
			continue;
		if (current != nullptr)
		{
			--current->assigned;
			if (current->province == location)
				--current->present;
		}
		++best->assigned;
		if (best->province == location)
			++best->present;
		ChargeAbroadQuota(best->province, division, &move.abroadAllowance);
		m_pAI->MoveUnit(division, best->province->GetId(), CKyvAI::MOVE_CAREFUL, nullptr);
		move.moved = true;
	}
}

CProvince* CAIUnit::ChooseStepBackFor(CArmy& division, const CProvince& location)
{
	std::vector<std::pair<const CProvince*, int>>& sent = m_StepBackSent;
	CProvince* best = nullptr;
	int bestDistance = INT_MAX;
	for (CProvince* province : m_ReserveProvinces)
	{
		if (province == nullptr || province == &location)
			continue;
		auto entry = std::find_if(sent.begin(), sent.end(), [province](const auto& item) { return item.first == province; });
		const int already = entry != sent.end() ? entry->second : 0;
		int standing = 0;
		for (const CUnit* unit : province->GetUnits())
			standing += unit != nullptr && IsDivision(*unit) && unit->GetOwner() == division.GetOwner() ? 1 : 0;
		if (standing + already >= GetReserveCapacity(province->GetInfrastructure().GetRaw()))
			continue;
		const int distance = province->GetDistanceTo(location);
		if (distance < bestDistance && division.CanMoveTo(province, true, true))
		{
			bestDistance = distance;
			best = province;
		}
	}
	if (best != nullptr)
	{
		auto entry = std::find_if(sent.begin(), sent.end(), [best](const auto& item) { return item.first == best; });
		if (entry != sent.end())
			++entry->second;
		else
			sent.emplace_back(best, 1);
	}
	return best;
}

// The position an unwanted division goes to: the least filled and nearest with room (the
// one it stands in, when that has room, at once); from a pocket, only one next to the
// relief. Null when none may take it.
FrontPosition* CAIUnit::ChooseFrontPositionFor(const SFrontMove& move, CArmy* division, const CProvince& target,
                                               const CProvince* location, bool inPocket)
{
	FrontPosition* best = nullptr;
	float bestCost = 1000000.0f;
	for (FrontPosition* position : move.positions)
	{
		CProvince* province = position->province;
		if (province == nullptr || position->wanted == 0 || position->assigned >= position->capacity)
			continue;
		if (ExceedsAbroadQuota(province, division, move.abroadAllowance))
			continue;
		const bool nextToRelief = IsNextToAny(*province, m_ReliefProvinces);
		if (inPocket)
		{
			if (!nextToRelief)
				continue;
		}
		else if (province == location)
			return position;
		const float ratio = static_cast<float>(position->assigned) / static_cast<float>(position->wanted);
		float cost = 100.0f * ratio;
		if (ratio > 1.0f)
			cost += 100.0f * (ratio - 1.0f);
		if (m_BordersEnemy)
		{
			cost = static_cast<float>(province->GetDistanceTo(target)) * (ratio + 0.1f);
			if (province->HasCombatOfType(CCombat::LAND))
				cost *= 0.66f;
		}
		cost -= 50.0f * GetPositionValue(province, division, false);
		if (province->IsOwnSupplySource())
			cost *= 0.66f;
		if (nextToRelief)
			cost *= 0.66f;
		if (cost < bestCost && division->CanMoveTo(province, true, true))
		{
			bestCost = cost;
			best = position;
		}
	}
	return best;
}

// Pass 3: each position still short takes the cheapest division that may come, pulling
// from a position only while it stays better filled than this one.
void CAIUnit::FillShortPositions(SFrontMove& move)
{
	for (FrontPosition* position : move.positions)
	{
		CProvince* province = position->province;
		if (province == nullptr || position->wanted <= 0)
			continue;
		int assigned = position->assigned;
		const int wanted = position->wanted;
		const int k = province->IsOwnSupplySource() ? 0 : 1;
		const float needRatio = static_cast<float>(assigned + k) / static_cast<float>(wanted);
		while (assigned < wanted)
		{
			FrontPosition* bestSource = nullptr;
			CArmy* best = ChooseDivisionToFill(move, *position, assigned, k, needRatio, bestSource);
			if (best == nullptr)
			{
				if (FillPositionFromReserve(province, assigned, wanted))
					move.moved = true;
				break;
			}
			if (bestSource != nullptr)
			{
				--bestSource->assigned;
				if (bestSource->province == best->GetLocationProvince())
					--bestSource->present;
			}
			ChargeAbroadQuota(province, best, &move.abroadAllowance);
			m_pAI->MoveUnit(best, province->GetId(), CKyvAI::MOVE_CAREFUL, nullptr);
			++position->assigned;
			if (province == best->GetLocationProvince())
				++position->present;
			move.moved = true;
			++assigned;
		}
	}
}

// The cheapest front division that may fill the position (k is 1 where the position is
// not its own supply source; needRatio the position's fill when the pass began), with the
// position it is pulled from in source. Null when none may come.
CArmy* CAIUnit::ChooseDivisionToFill(const SFrontMove& move, const FrontPosition& position, int assigned, int k,
                                     float needRatio, FrontPosition*& source)
{
	CProvince* province = position.province;
	const int wanted = position.wanted;
	CArmy* best = nullptr;
	float bestCost = 100000.0f;
	for (CArmy* division : m_FrontDivisions)
	{
		CProvince* location = division->GetLocationProvince();
		if (!CommandsDivision(*division) || division->IsRetreating() || division->IsGarrisonMarked() ||
		    location == nullptr)
			continue;
		CProvince* target = m_pAI->GetUnitTarget(division);
		if (target == nullptr)
			target = location;
		if (target->IsOwnSupplySource() && m_pAI->HasOwnMoveTarget(division))
			continue;
		if (ExceedsAbroadQuota(province, division, move.abroadAllowance))
			continue;
		if (!m_AirTransports.IsEmpty() && IsAirborne(*division))
			continue;
		if (division->IsEngagedInCombat(false))
		{
			const FrontPosition* here = FindMovePosition(move.positionIndex, location);
			if (here != nullptr && here->wanted > 0)
				continue;
		}
		if (IsEnemyHeld(move.us, *target) && IsAdjacent(*location, *target))
			continue;
		FrontPosition* from = FindMovePosition(move.positionIndex, target);
		const int wantedThere = from != nullptr ? from->wanted : 0;
		const bool standsInTarget = location == target;
		const int count = from == nullptr ? 0 : standsInTarget ? from->present : from->assigned;
		if (wantedThere > 0 && !(location == province && position.present < 1 && !standsInTarget))
		{
			const int k2 = k == 1 && (assigned > 0 || count <= 1) ? 1 : 0;
			if (!(static_cast<float>(count - k2) / static_cast<float>(wantedThere) > needRatio))
				continue;
			// Nor may the pull leave its position with a smaller share than this one has
			// now: a division pulled from a position that is its own supply source to one
			// that is not was pulled back by the next pass, the test above then holding the
			// other way, and marched between the two for good.
			if (static_cast<float>(count - 1) / static_cast<float>(wantedThere) <
			    static_cast<float>(assigned) / static_cast<float>(wanted))
				continue;
			if (m_BordersEnemy && move.stance < CUnitPlan::STANCE_DEFEND && count <= wantedThere)
			{
				const bool nearby = ForEachLandNeighbour(*location, [&](const CProvince& neighbour, const SAdjacency&) {
					return &neighbour == province || IsAdjacent(neighbour, *province);
				});
				if (!nearby)
					continue;
			}
		}
		float cost = static_cast<float>(province->GetDistanceTo(*location)) +
		             static_cast<float>(division->GetDigIn().GetRaw()) / 1000.0f * 10.0f -
		             static_cast<float>(division->GetAttackDelayHours().GetRaw() / 1000) -
		             100.0f * GetPositionValue(province, division, false);
		if (wantedThere == 0)
			cost *= 0.25f;
		else
			cost += 100.0f * GetPositionValue(target, division, false);
		if (cost < bestCost && division->CanMoveTo(province, true, true) &&
		    IsArmyAvailable(division, nullptr, move.holdFront, false))
		{
			bestCost = cost;
			best = division;
			source = from;
		}
	}
	return best;
}
