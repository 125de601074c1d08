// The military planner's looks at its armies outside the planned movement: marches that
// run into hostile ground are stopped or shortened and long ones become strategic
// redeployments; defenders are pulled out of a battle the attacker is winning; armies
// standing in a friendly country's ground are lent to it, and borrowed ones go home.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "combat/combat.h"
#include "combat/combatant.h"
#include "commands/hierarchycommands.h"
#include "commands/ordercommands.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/theatre.h"

#include <algorithm>
#include <vector>

using namespace AIUnitNaval;

namespace
{
constexpr int MAX_HELD_FORT = 2;
// Raw values are thousandths, so the attacker's share has to exceed 0.7; exactly 700 still holds.
constexpr int32_t LOSING_SHARE_RAW = 700;
constexpr int ATTACKING_ROUNDS = 25;
constexpr int DEFENDING_ROUNDS = 12;
constexpr int SMALL_POCKET = 4;

bool IsComputerControlledCountry(const CCountryTag& tag)
{
	// Without a game state every country counts as run by the computer.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state == nullptr || state->IsAIControlled(tag.GetIndex());
}
}  // namespace

bool CAIUnit::IsLosingDefence(int fortLevel, bool supplySource, int32_t attackerShareRaw, int rounds, int32_t stance)
{
	// A supply source or a fort above level 2 is held however badly the battle goes. Otherwise the
	// stance sets the patience: with fort 1, a share of 750 and 15 rounds, a stance below attack
	// gives up (15 >= 12), while an attacking one holds on until round 25.
	if (supplySource || fortLevel > MAX_HELD_FORT || attackerShareRaw <= LOSING_SHARE_RAW)
		return false;
	return rounds >= (stance >= CUnitPlan::STANCE_ATTACK ? ATTACKING_ROUNDS : DEFENDING_ROUNDS);
}

bool CAIUnit::CheckArmyMovements()
{
	const CCountry* us = GetCountry();
	if (us == nullptr || m_pAI == nullptr)
		return false;
	static const int redeployment = GetOrAddKeywordId("strategic_redeployment");
	bool changed = false;
	for (CArmy* army : m_Armies)
	{
		// 1.
		if (army == nullptr || army->IsRetreating())
			continue;
		const CProvince* destination = m_pAI->GetUnitDestination(army);
		if (destination == nullptr)
			continue;
		// 2.
		if (army->IsMoving() && !IsRealOrderOf(*army, redeployment) &&
		    m_pAI->ShouldRedeployStrategically(army, destination->GetId()))
			m_pAI->IssueOrder(redeployment, army, destination->GetId(), this);
		// 3.
		const CList<int>& path = army->GetPath();
		// The checks below need a step before the destination, so a path of a single step is left
		// alone even when it leads into enemy ground.
		if (path.GetSize() < 2)
			continue;
		const int nextStep = path.GetHeadData();
		// 4.
		if (army->IsInCombat())
			if (const CProvince* next = Province(nextStep); next != nullptr && AIUnitLand::IsEnemyHeld(*us, *next))
			{
				// An army already fighting does not go on into a further enemy province; its whole
				// march is dropped, and the pocket rule below is not reached.
				m_pAI->CancelMovement(army);
				changed = true;
				continue;
			}
		// 5. Hostile ground on the way: a division crosses a small pocket and otherwise
		// goes one step only; a higher HQ stops.
		for (const CList<int>::CNode* node = path.GetHead(); node != nullptr && node->GetNext() != nullptr;
		     node = node->GetNext())
		{
			// The loop ends before the last node: only steps on the way are tested, and a hostile
			// destination alone does not interrupt the march.
			const CProvince* step = Province(node->GetData());
			if (step == nullptr || !AIUnitLand::IsEnemyHeld(*us, *step))
				continue;
			if (army->GetCommandLevel() > 3)
			{
				const COwnerArea* area = step->GetOwnerArea();
				// An enemy area of one to three provinces is crossed, as is a step without a real
				// area; the search then goes on, since a larger area may lie further along the
				// path.
				if (!IsRealArea(area) || area->GetProvinceCount() < SMALL_POCKET)
					continue;
				// The first step becomes the new destination. With a path A, B, C and B in a large
				// enemy area, the division marches to A only.
				m_pAI->MoveUnit(army, nextStep, CKyvAI::MOVE_PLAIN, this);
			}
			else
				m_pAI->CancelMovement(army);
			changed = true;
			// One order per army: the remaining steps belong to the march that was just replaced
			// or cancelled.
			break;
		}
	}
	return changed;
}

bool CAIUnit::WithdrawFromLosingBattles()
{
	// Works through the battles of the operations area: for each land battle we are losing, it
	// ranks the neighbouring provinces as retreat positions and spreads our free units over them.
	// The result is false on every path; a withdrawal shows in m_ForceFullUpdate instead.
	CUnit* hq = GetUnit();
	const CCountry* us = GetCountry();
	if (!m_BordersEnemy || hq == nullptr || us == nullptr || m_pAI == nullptr)
		return false;
	const int32_t stance = hq->GetPlan().GetStance();
	// Both vectors are members used as working space, so they are cleared for each battle before
	// being filled.
	std::vector<SRetreatPosition>& positions = m_RetreatPositions;
	std::vector<CUnit*>& leaving = m_LeavingUnits;
	for (CProvince* battle : m_OpsAreaProvinces)
	{
		if (battle == nullptr)
			continue;
		// The supply source (a look at another province) only for a battle we defend.
		int source = 0;
		bool sourceKnown = false;
		for (CCombat* combat : battle->GetCombats())
		{
			if (combat == nullptr || combat->GetKind() != CCombat::LAND || !combat->IsDefender(us->GetTag()))
				continue;
			if (!sourceKnown)
			{
				source = battle->GetSupplySource();
				sourceKnown = true;
			}
			if (!IsLosingDefence(battle->GetFortLevel(), source == battle->GetId(), combat->GetAttackerShare().GetRaw(),
			                     combat->GetDuration(), stance))
				continue;
			// 2. The positions to fall back to, best first.
			positions.clear();
			int reinforcements = 0;
			const CProvinceTemplate* shape = battle->GetTemplate();
			if (shape == nullptr)
				continue;
			for (const SAdjacency& adjacency : shape->GetAdjacencies())
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				CProvince* neighbour = Province(adjacency.province);
				if (!ProvinceLand::HasLandTemplate(neighbour))
					continue;
				const bool crossing = adjacency.type == ADJACENCY_SEA || adjacency.type == ADJACENCY_RIVER;
				if (crossing && AIUnitLand::IsEnemyHeld(*us, *neighbour))
					break;
				// Friendly armies next door that are bound for this battle count as
				// reinforcements, and a single one is enough to call the withdrawal off below.
				for (const CUnit* unit : neighbour->GetUnits())
					if (unit != nullptr && unit->IsArmy() && us->IsFriendlyTo(unit->GetOwner()) &&
					    m_pAI->GetUnitDestination(unit) == battle)
						++reinforcements;
				if (!AIUnitLand::IsFriendlyHeld(*us, *neighbour))
					continue;
				SRetreatPosition position;
				position.province = neighbour;
				// The lower bound keeps every score above zero. One fort level adds 2, more than
				// the best infrastructure can: infrastructure 0.8 with fort 3 scores 6.8.
				const float infrastructure =
				    std::clamp(static_cast<float>(neighbour->GetInfrastructure().GetRaw()) / 1000.0f, 0.01f, 1.0f);
				position.score = infrastructure + 2.0f * static_cast<float>(neighbour->GetFortLevel());
				if (crossing)
					position.score += 10.0f;
				// The supply source is tested first, so it keeps its full score and counts as
				// outside even when it lies in the operations area.
				if (neighbour->GetId() == source)
					position.score += 100.0f;
				else if (m_OpsAreaProvinces.Find(neighbour) != nullptr)
				{
					// A position inside the operations area is worth a hundredth, 6.8 becoming
					// 0.068, because a retreat there stays within the contested ground.
					position.score /= 100.0f;
					position.inside = true;
				}
				// Behind the positions of a higher or equal score.
				auto at = std::find_if(positions.begin(), positions.end(),
				                       [&](const SRetreatPosition& other) { return other.score < position.score; });
				positions.insert(at, position);
			}
			// 3.
			if (reinforcements > 0 || positions.empty())
				continue;
			const bool anyOutside = std::any_of(positions.begin(), positions.end(),
			                                    [](const SRetreatPosition& position) { return !position.inside; });
			// 4. Our land units of the defence that are free to go, one per position.
			leaving.clear();
			// The units are collected before any order is given, so no order is issued while the
			// combat's own unit list is being walked.
			for (CUnit* unit : combat->GetDefender().GetUnits())
				if (unit != nullptr && unit->IsArmy() && unit->GetOwner() == us->GetTag() &&
				    !m_pAI->HasOwnMoveTarget(unit))
					leaving.push_back(unit);
			size_t at = 0;
			for (CUnit* unit : leaving)
			{
				const SRetreatPosition& position = positions[at];
				// Positions are dealt out in turn, wrapping round at the end: two outside
				// positions and no inside one send five units to 0, 1, 0, 1, 0. With outside A and
				// B followed by inside C, the first two units leave and the rest stay in the
				// battle.
				if (anyOutside && position.inside)
					break;
				m_pAI->MoveUnit(unit, position.province->GetId(), CKyvAI::MOVE_PLAIN, this);
				m_ForceFullUpdate = true;
				at = (at + 1) % positions.size();
			}
		}
	}
	return false;
}

void CAIUnit::ProcessExpeditionaryForces()
{
	CCountry* us = GetCountry();
	if (!IsComputerRun() || us == nullptr || m_pAI == nullptr)
		return;
	const CTheatre* theatre = GetTopUnit();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	std::vector<CArmy*>& sent = m_LentArmies;
	sent.clear();
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr)
			continue;
		CProvince* at = LocationOf(army);
		COwnerArea* area = AreaOf(at);
		if (!IsRealArea(area))
			continue;
		const CCountryTag& lender = army->GetExpeditionaryOwner();
		const CCountry* lenderCountry = lender.IsNull() ? nullptr : countries.GetCountry(lender.GetIndex());
		// An army whose lender no longer exists or is in exile is handled like one of our own, as
		// there is nobody to return it to.
		if (lender.IsNull() || lenderCountry == nullptr || lenderCountry->IsGovernmentInExile())
		{
			// 1. Ours, standing in a friend's ground that its own theatre does not cover.
			const CProvince* heading = m_pAI->GetUnitDestination(army);
			// An army without a destination is judged by where it stands, so the tests below have
			// a province in either case.
			if (heading == nullptr)
				heading = at;
			if (AIUnitLand::IsOurs(*us, *at) || AIUnitLand::IsOurs(*us, *heading) || army->HasChildren() ||
			    army->GetCommandLevel() == CUnit::LEVEL_THEATRE)
				continue;
			if (!m_pAI->IsAreaWorthSupporting(*us, area, false))
				continue;
			// A friend run by the computer can be lent an army for any area worth supporting; one
			// that is not gets it only for an allied objective area.
			if (!IsComputerControlledCountry(area->GetControllerTag()) && !m_pAI->IsAlliedObjectiveArea(area))
				continue;
			if (theatre != nullptr && theatre->GetAreas().Contains(area))
				continue;
			Post(std::make_unique<CSendExpeditionCommand>(army, at->GetController()));
			sent.push_back(army);
			continue;
		}
		// 2. On loan: back to a lender that may not keep forces here.
		if (m_pAI->HasOwnMoveTarget(army) || !IsComputerControlledCountry(lender) ||
		    m_pAI->IsAreaWorthSupporting(*lenderCountry, area, false))
			continue;
		// The detach commands are posted ahead of the one that sends the army back to its lender.
		for (const CUnit* child : army->GetChildren())
			if (child != nullptr)
				Post(std::make_unique<CDetachUnitCommand>(child));
		Post(std::make_unique<CSendExpeditionCommand>(army, lender));
		sent.push_back(army);
	}
	// Removal waits until the walk over m_Armies is over, as taking entries out inside that loop
	// would change the list being iterated.
	for (CArmy* army : sent)
		m_Armies.Remove(army);
	sent.clear();
}
