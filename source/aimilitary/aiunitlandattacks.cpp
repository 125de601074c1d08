// The land-attack pass of the military planner: it scores the enemy provinces along the
// operations area, walks them from the best down, gathers the divisions next to each
// that could attack it, adds them one by one while each addition improves the estimated
// odds, and then attacks, calls off the marches toward a hopeless target, or leaves the
// target alone. Afterwards it stops the fighting armies whose attack has become
// pointless or too dangerous. Every decision leaves as a move, an order or a stop
// through the country AI.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/aitargets.h"
#include "ai/kyvai.h"
#include "combat/combat.h"
#include "combat/combatant.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "platform/profile.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

using namespace AIUnitLand;

namespace
{
constexpr float BLITZ_VALUE = 500.0f;

bool IsOffensive(int stance)
{
	return stance == CUnitPlan::STANCE_ATTACK || stance == CUnitPlan::STANCE_BLITZ;
}

bool IsAdjacent(const CProvince& province, int other)
{
	return province.GetTemplate() != nullptr && province.GetTemplate()->IsAdjacentTo(other);
}

// The agent of the highest unit of the army's chain that has one, else its own.
CAIAgent* TopAgentOf(const CUnit& unit)
{
	CAIAgent* agent = nullptr;
	unit.GetTopAIAgent(agent);
	return agent;
}

bool HasActivePlanInChain(const CUnit& unit)
{
	for (const CUnit* link = &unit; link != nullptr; link = link->GetParent())
		if (link->GetPlan().IsActive())
			return true;
	return false;
}

bool IsAIControlled(const CCountryTag& tag)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state == nullptr || state->IsAIControlled(tag.GetIndex());
}

bool IsOrder(const CUnit& unit, const char* keyword)
{
	return unit.GetOrder() != nullptr && unit.IsOrderOfType(keyword);
}

// A candidate attacker of the current target with its rank (lower goes first) and the
// threatening enemy neighbours of its province that nobody engages.
struct SCandidate
{
	CArmy* army = nullptr;
	float score = 0.0f;
	float exposed = 0.0f;
};
}  // namespace

float CAIUnit::GetLocalOddsLimit(int stance)
{
	return stance == CUnitPlan::STANCE_DEFEND ? 5.0f : stance == CUnitPlan::STANCE_BLITZ ? 3.0f : 4.0f;
}

float CAIUnit::GetMinAttackOrganisation(int stance)
{
	return stance == CUnitPlan::STANCE_DEFEND ? 0.7f : stance == CUnitPlan::STANCE_BLITZ ? 0.5f : 0.6f;
}

float CAIUnit::GetMinAttackStrength(int stance)
{
	return stance == CUnitPlan::STANCE_DEFEND ? 0.75f : stance == CUnitPlan::STANCE_BLITZ ? 0.5f : 0.6f;
}

namespace
{
// The friendly and enemy neighbours of a target (at most 64 of each), whether every
// friendly one is cut off, and whether one is ours or a human player's.
struct STargetNeighbours
{
	CProvince* enemies[64];
	int enemyCount = 0;
	CProvince* friends[64];
	int friendCount = 0;
	bool allCutOff = true;
	bool touchesUs = false;
};

// An offensive's breakthrough and split bonuses: an enemy neighbour we touch that few
// enemy provinces back, and friendly neighbours that do not touch each other.
void AddBreakthroughBonuses(const CCountry& us, int stance, const STargetNeighbours& around, float& s)
{
	for (int at = 0; at < around.enemyCount; ++at)
	{
		bool touches = false;
		int hostile = 0;
		ForEachLandNeighbour(*around.enemies[at], [&](const CProvince& neighbour, const SAdjacency&) {
			if (IsFriendlyHeld(us, neighbour))
				touches = true;
			else if (IsEnemyHeld(us, neighbour))
				++hostile;
			return false;
		});
		if (touches && hostile < 3)
		{
			s += stance == CUnitPlan::STANCE_ATTACK ? 125.0f : 250.0f;
			break;
		}
	}
	bool split = false;
	for (int a = 0; around.friendCount > 1 && a < around.friendCount && !split; ++a)
	{
		bool linked = false;
		for (int b = 0; b < around.friendCount && !linked; ++b)
			linked = a != b && IsAdjacent(*around.friends[a], around.friends[b]->GetId());
		split = !linked;
	}
	if (split)
		s += stance == CUnitPlan::STANCE_ATTACK ? 200.0f : 400.0f;
}
}  // namespace

// What the scoring of every target shares: the headquarters' plan and stance, whether the
// game plays flat (every target alike), and the border's distances from the start of the
// operations area's supply line.
struct CAIUnit::SAttackScoring
{
	const CCountry& us;
	const CUnit& hq;
	const CUnitPlan& plan;
	const int stance;
	const bool offensive;
	const bool flat;
	int spread = 0;
	int largest = 0;
	int reference = 0;
};

void CAIUnit::ScoreAttackTargets(CProvinceFloatList& targets)
{
	const CCountry* us = GetCountry();
	const CUnit* hq = GetUnit();
	if (us == nullptr || hq == nullptr)
		return;
	const CUnitPlan& plan = hq->GetPlan();
	const int stance = plan.GetStance();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const bool flat = state != nullptr && const_cast<CCurrentGameState*>(state)->GetGamePlaySettings().m_Arcade > 0;
	SAttackScoring scoring{*us, *hq, plan, stance, IsOffensive(stance), flat};
	MeasureBorderDistances(scoring);
	for (CProvince* target : m_BorderProvinces)
	{
		if (!IsEnemyHeld(*us, *target))
			continue;
		float s = 0.0f;
		if (ScoreAttackTarget(scoring, *target, s))
			targets.InsertByScore(new CProvinceFloat(target->GetId(), s));
	}
}

// How far each border province lies from the start of the operations area's supply line.
void CAIUnit::MeasureBorderDistances(SAttackScoring& scoring) const
{
	if (scoring.flat || m_OpsAreaProvinces.IsEmpty())
		return;
	int smallest = 1000000;
	scoring.reference = m_OpsAreaProvinces.GetHeadData()->GetSupplySourceId();
	for (const CProvince* border : m_BorderProvinces)
	{
		const int distance = border->GetDistanceToId(scoring.reference);
		scoring.largest = std::max(scoring.largest, distance);
		smallest = std::min(smallest, distance);
	}
	scoring.spread = scoring.largest - smallest;
}

// An enemy border province's score (false when it is no target: it touches neither us
// nor a human player, or it is a salient reached better from elsewhere).
bool CAIUnit::ScoreAttackTarget(const SAttackScoring& scoring, CProvince& target, float& s)
{
	const CCountry& us = scoring.us;
	const int stance = scoring.stance;
	s = scoring.flat ? 100.0f
	                 : scoring.spread > 0 ? 500.0f * static_cast<float>(scoring.largest - target.GetDistanceToId(scoring.reference)) /
	                                            static_cast<float>(scoring.spread)
	                                      : 1.0f;
	if (AreaSize(target) < 3)
		s *= 2.0f;

	STargetNeighbours around;
	ForEachLandNeighbour(target, [&](CProvince& neighbour, const SAdjacency&) {
		if (IsEnemyHeld(us, neighbour))
		{
			s += static_cast<float>(ObjectivePriority(&scoring.hq, neighbour.GetId()) / 2);
			if (around.enemyCount < 64)
				around.enemies[around.enemyCount++] = &neighbour;
		}
		if (IsFriendlyHeld(us, neighbour))
		{
			if (!m_CutOffProvinces.Contains(&neighbour))
				around.allCutOff = false;
			if (around.friendCount < 64)
				around.friends[around.friendCount++] = &neighbour;
			if (neighbour.GetController() == us.GetTag() || !IsAIControlled(neighbour.GetController()))
				around.touchesUs = true;
		}
		return false;
	});
	if (!around.touchesUs)
		return false;

	if (scoring.offensive)
		AddObjectiveBonuses(scoring, target, around.allCutOff, s);
	const float perFriend = stance == CUnitPlan::STANCE_ATTACK ? 20.0f : stance == CUnitPlan::STANCE_BLITZ ? 10.0f : 50.0f;
	s += static_cast<float>(around.friendCount - 1) * perFriend;

	bool relief = false;
	for (const CProvince* province : m_ReliefProvinces)
	{
		if (province == &target)
		{
			s += 1000.0f;
			relief = true;
		}
		else if (IsAdjacent(target, province->GetId()))
			s += 500.0f;
	}
	if (!relief && around.friendCount == 1 && AreaSize(target) > 5 && AreaSize(*around.friends[0]) > 3 &&
	    !WeighSalient(scoring, target, *around.friends[0], s))
		return false;
	if (scoring.offensive)
		AddBreakthroughBonuses(us, stance, around, s);

	if (const CProvinceBuilding* navalBase = target.GetNavalBase())
		s += NavalBaseTargetBonus(navalBase->GetMax());
	return true;
}

// An offensive's objectives: the target's own priority, the plan's axes through or beside
// it, a way out for cut-off friends, and the nearness to an objective.
void CAIUnit::AddObjectiveBonuses(const SAttackScoring& scoring, const CProvince& target, bool allCutOff, float& s) const
{
	s += static_cast<float>(ObjectivePriority(&scoring.hq, target.GetId()));
	for (const CList<int>* axis : {&scoring.plan.GetPath(), &scoring.plan.GetPath2()})
		for (const int id : *axis)
		{
			if (id == target.GetId())
				s += 90.0f;
			else if (IsAdjacent(target, id))
				s += 45.0f;
		}
	if (allCutOff)
		s += 1000.0f;
	const auto proximity = m_ObjectiveProximity.find(target.GetId());
	if (proximity != m_ObjectiveProximity.end())
		s += proximity->second;
}

// A salient: the only friendly neighbour is a thin spur while the same enemy area can be
// reached from elsewhere. An offensive from a spur of two friends goes on at a fraction
// of the score; otherwise the target is dropped (false).
bool CAIUnit::WeighSalient(const SAttackScoring& scoring, const CProvince& target, const CProvince& spur, float& s) const
{
	const CCountry& us = scoring.us;
	int spurFriends = 0;
	ForEachLandNeighbour(spur, [&](const CProvince& neighbour, const SAdjacency&) {
		spurFriends += IsFriendlyHeld(us, neighbour) ? 1 : 0;
		return false;
	});
	if (spurFriends >= 3)
		return true;
	bool elsewhere = false;
	for (const CProvince* other : m_BorderProvinces)
	{
		if (other == &target || !IsEnemyHeld(us, *other) || other->GetOwnerArea() != target.GetOwnerArea())
			continue;
		elsewhere = ForEachLandNeighbour(*other, [&](const CProvince& neighbour, const SAdjacency&) {
			return IsFriendlyHeld(us, neighbour) && &neighbour != &spur;
		});
		if (elsewhere)
			break;
	}
	if (!elsewhere)
		return true;
	if (spurFriends >= 2 && scoring.offensive)
	{
		s *= scoring.stance == CUnitPlan::STANCE_ATTACK ? 0.25f : 0.5f;
		return true;
	}
	return false;
}

namespace
{
// The friendly access groups around the target (at most 16 counted): more than one
// means the target links them.
int CountLinkedAccessGroups(const CCountry& us, const CProvince& target)
{
	const CAccessAreaGroup* groups[16];
	int groupCount = 0;
	ForEachLandNeighbour(target, [&](const CProvince& neighbour, const SAdjacency&) {
		const COwnerArea* area = neighbour.GetOwnerArea();
		if (!IsFriendlyHeld(us, neighbour) || !IsRealArea(area))
			return false;
		const CAccessAreaGroup* group = area->GetAccessGroup();
		if (std::find(groups, groups + groupCount, group) == groups + groupCount && groupCount < 16)
			groups[groupCount++] = group;
		return false;
	});
	return groupCount;
}
}  // namespace

// What the steps of the decision on one target share: the target and its stance, the
// access groups it links, whether an attack may go at all, the group that would attack
// with the defenders it meets, the ranked candidates, the members that leave a flank
// open, and the odds before and after the group was chosen.
struct CAIUnit::SAttackPass
{
	CProvince& target;
	const float value;
	CCountry& us;
	CUnit& hq;
	const int planStance;
	const int stance;
	const int groupCount;
	const bool links;
	const int armiesInTarget;
	const bool go;
	CList<CUnit*> group{};
	SDefenderRecord record{};
	std::vector<SCandidate> candidates{};
	CList<CUnit*> uncovered{};
	float odds = 0.0f;
	float initialOdds = 0.0f;
};

bool CAIUnit::AttackTarget(CProvince& target, float value)
{
	CCountry* us = GetCountry();
	CUnit* hq = GetUnit();
	if (us == nullptr || hq == nullptr || m_pAI == nullptr)
		return false;
	const int planStance = hq->GetPlan().GetStance();
	const int stance = value >= BLITZ_VALUE ? static_cast<int>(CUnitPlan::STANCE_BLITZ) : planStance;
	const int groupCount = CountLinkedAccessGroups(*us, target);
	const bool links = groupCount > 1;
	const int armiesInTarget = CountArmies(target);
	const bool go = planStance >= CUnitPlan::STANCE_DEFEND || target.GetController().IsRebel() ||
	                AreaSize(target) < 6 || (armiesInTarget == 0 && IsOffensive(stance)) || links;

	SAttackPass pass{target, value, *us, *hq, planStance, stance, groupCount, links, armiesInTarget, go};
	ForEachLandNeighbour(target, [&](CProvince& neighbour, const SAdjacency&) {
		if (!IsFriendlyHeld(*us, neighbour) || !IsRealArea(neighbour.GetOwnerArea()))
			return false;
		for (CUnit* unit : neighbour.GetUnits())
			GatherAttackCandidate(pass, neighbour, unit);
		return false;
	});
	for (CUnit* unit : target.GetUnits())
		if (unit != nullptr && unit->IsArmy() && us->IsEnemy(unit->GetOwner()))
			pass.record.defenders.AddTail(unit);

	ChooseAttackGroup(pass);
	if (m_Stalemated)
		NoteStalemateOdds(pass);
	return LaunchAttack(pass);
}

// The gathering point of a stalemate: the target with the best odds of the pass that a
// group could attack at all, and the province of ours beside it where most of that group
// stands.
void CAIUnit::NoteStalemateOdds(const SAttackPass& pass)
{
	if (!pass.go || pass.group.IsEmpty() || pass.odds <= m_StalemateBestOdds)
		return;
	const CProvince* from = nullptr;
	int most = 0;
	for (const CUnit* member : pass.group)
	{
		const CProvince* location = member->GetLocationProvince();
		if (location == nullptr || location == &pass.target || !IsFriendlyHeld(pass.us, *location))
			continue;
		int count = 0;
		for (const CUnit* other : pass.group)
			count += other->GetLocationProvince() == location ? 1 : 0;
		if (count > most)
		{
			most = count;
			from = location;
		}
	}
	if (from == nullptr)
		return;
	m_StalemateBestOdds = pass.odds;
	m_StalemateBestTargetId = pass.target.GetId();
	m_StalemateBestFromId = from->GetId();
}

// A unit next to the target: an enemy army marching on it defends it; an army of our
// side bound for it joins the group; one free to attack (and allowed to, when an attack
// may go) becomes a candidate ranked by its flanks and its worth where it stands.
void CAIUnit::GatherAttackCandidate(SAttackPass& pass, CProvince& neighbour, CUnit* unit)
{
	CCountry& us = pass.us;
	CProvince& target = pass.target;
	// Only divisions attack: a headquarters whose divisions are gone has no children left,
	// but its staff brigade is no fighting force (it attacked every few hours, and lost).
	if (unit == nullptr || !IsDivision(*unit) || unit->HasChildren())
		return;
	if (!(unit->GetOwner() == us.GetTag()) && !us.IsFriendlyTo(unit->GetOwner()))
	{
		if (us.IsEnemy(unit->GetOwner()) && !unit->GetPath().IsEmpty() && unit->GetPathHead() == target.GetId())
			pass.record.defenders.AddTail(unit);
		return;
	}
	CArmy* army = unit->AsArmy();
	const CProvince* destination = m_pAI->GetUnitDestination(unit);
	if (destination == &target)
		pass.group.AddTail(unit);
	if (destination != nullptr &&
	    (IsEnemyHeld(us, *destination) || army->IsGarrisonMarked() || unit->FindAIAgent() != this))
		return;
	if (!pass.go)
		return;
	if (unit->IsEngagedInCombat(false) &&
	    !(destination == nullptr && pass.groupCount >= 2 && m_CutOffProvinces.Contains(&neighbour)))
		return;
	if (unit->GetFuelConsumption().GetRaw() > 0 && unit->GetFuelRatio().GetRaw() == 0)
		return;
	if (unit->IsReserveMarked() && pass.groupCount < 2)
		return;
	if (IsCommittedToOperation(unit))
		return;
	CAIAgent* top = TopAgentOf(*unit);
	if (top != this)
	{
		if (unit->GetOwner() == us.GetTag())
		{
			if (!(pass.hq.GetCommandLevel() == 0 && top != nullptr))
				return;
		}
		else if (!IsAIControlled(unit->GetOwner()) && !HasActivePlanInChain(*unit))
			return;
	}
	if (m_CutOffProvinces.Contains(&neighbour) && pass.groupCount < 2 && pass.value < BLITZ_VALUE)
		return;

	int enemyNeighbours = 0;
	const int exposed = CountExposedFlanks(pass, neighbour, enemyNeighbours);
	float score = 10.0f * static_cast<float>(enemyNeighbours) - 10.0f * GetPositionValue(&target, unit, true);
	if (GetGarrisonScore(unit) > 95.0f)
		score += 100.0f;
	if (top != this)
		score /= 10.0f;
	else if (m_pAI->HasOwnMoveTarget(unit))
		score /= 5.0f;
	SCandidate candidate{army, score, static_cast<float>(exposed)};
	auto at = pass.candidates.begin();
	while (at != pass.candidates.end() && at->score <= score)
		++at;
	pass.candidates.insert(at, candidate);
}

// A candidate's flanks: the enemy neighbours of its province other than the target that
// threaten it and that no army of our side goes for (the enemy neighbours, the target
// among them, are counted into enemyNeighbours).
int CAIUnit::CountExposedFlanks(const SAttackPass& pass, CProvince& neighbour, int& enemyNeighbours)
{
	const CCountry& us = pass.us;
	int exposed = 0;
	ForEachLandNeighbour(neighbour, [&](CProvince& flank, const SAdjacency&) {
		if (!IsRealArea(flank.GetOwnerArea()) || !IsEnemyHeld(us, flank))
			return false;
		++enemyNeighbours;
		if (&flank == &pass.target)
			return false;
		CList<CUnit*> approaching;
		FindApproachingEnemies(&flank, approaching, flank.GetController(), flank.GetController().GetIndex(), false);
		const bool threatens = !approaching.IsEmpty() || !flank.GetUnits().IsEmpty() ||
		                       (AreaSize(neighbour) == 1 && AreaSize(flank) > 5);
		if (!threatens)
			return false;
		bool engaged = false;
		for (const CUnit* other : neighbour.GetUnits())
			engaged = engaged || (other != nullptr && other->IsArmy() && us.IsFriendlyTo(other->GetOwner()) &&
			                      m_pAI->GetUnitTarget(other) == &flank);
		if (!engaged && pass.stance == CUnitPlan::STANCE_BLITZ)
			for (const CUnit* other : us.GetUnits())
				engaged = engaged || (other != nullptr && other->IsArmy() && m_pAI->GetUnitTarget(other) == &flank);
		exposed += engaged ? 0 : 1;
		return false;
	});
	return exposed;
}

// The group: from the best-ranked candidate down, each ready one that does not leave a
// hostile front joins while it improves the estimated odds; one that leaves an open flank
// nobody covers is marked uncovered.
void CAIUnit::ChooseAttackGroup(SAttackPass& pass)
{
	CCountry& us = pass.us;
	CProvince& target = pass.target;
	const int stance = pass.stance;
	CList<CUnit*>& group = pass.group;
	CList<CUnit*>& uncovered = pass.uncovered;
	const CList<CUnit*>& defenders = pass.record.defenders;
	float odds = EstimateBattleOdds(group, pass.record, &target, nullptr, true);
	pass.initialOdds = odds;
	const bool readinessApplies =
	    AreaSize(target) > 5 && pass.groupCount < 2 && (pass.armiesInTarget > 0 || !IsOffensive(stance));
	for (const SCandidate& candidate : pass.candidates)
	{
		CArmy* army = candidate.army;
		if ((army->GetAttackDelay() > 0 && !defenders.IsEmpty()) || army->IsRetreating())
			continue;
		const CProvince* location = army->GetLocationProvince();
		if (odds >= GetLocalOddsLimit(stance) && location != nullptr)
		{
			int hostile = 0;
			ForEachLandNeighbour(*location, [&](const CProvince& neighbour, const SAdjacency&) {
				hostile += IsEnemyHeld(us, neighbour) ? 1 : 0;
				return false;
			});
			if (hostile > 1)
				continue;
		}
		if (IsCommittedToOperation(army))
			continue;
		if (readinessApplies)
		{
			float strength = 0.0f;
			float organisation = 0.0f;
			Ratios(*army, strength, organisation);
			if (organisation < GetMinAttackOrganisation(stance) || strength < GetMinAttackStrength(stance))
				continue;
		}
		bool leaveOk = true;
		if (candidate.exposed > 0.0f)
		{
			leaveOk = location != nullptr && m_CutOffProvinces.Contains(const_cast<CProvince*>(location));
			if (!leaveOk && location != nullptr)
				for (CUnit* other : location->GetUnits())
					if (other != nullptr && other != army && other->IsArmy() && us.IsFriendlyTo(other->GetOwner()) &&
					    !other->IsInCombat() && !IsCommittedToOperation(other) && other->ClassifyComposition() != 0 &&
					    m_pAI->GetUnitDestination(other) == nullptr && !group.Contains(other))
					{
						leaveOk = true;
						break;
					}
		}
		group.AddTail(army);
		if (!leaveOk)
			uncovered.AddTail(army);
		const float newOdds = EstimateBattleOdds(group, pass.record, &target, nullptr, true);
		if (newOdds >= odds)
			odds = newOdds;
		else
		{
			group.Remove(army);
			uncovered.Remove(army);
		}
	}
	pass.odds = odds;
}

// The decision: attack (the uncovered members support) when the odds reach the stance's
// bar and not every member leaves a flank open; call off our marches on a hopeless target;
// else leave it alone. True when an attack was launched.
bool CAIUnit::LaunchAttack(SAttackPass& pass)
{
	CCountry& us = pass.us;
	CProvince& target = pass.target;
	const int stance = pass.stance;
	const float odds = pass.odds;
	CList<CUnit*>& group = pass.group;
	float attackAt = stance == CUnitPlan::STANCE_DEFEND ? 3.0f : stance == CUnitPlan::STANCE_BLITZ ? 1.1f : 1.5f;
	float supportAt = 0.8f;
	// A front in a stalemate attacks at its gathering point at the script's lower odds.
	if (m_Stalemated && target.GetId() == m_StalemateTargetId)
		attackAt = std::min(attackAt, m_StalemateOdds);
	if (pass.links)
	{
		attackAt = 0.2f;
		supportAt = 0.01f;
	}
	const bool computerOnly = IsComputerRun();
	bool launched = false;
	if (pass.go && odds >= attackAt && pass.uncovered.GetSize() < group.GetSize())
	{
		static const int supportAttack = GetOrAddKeywordId("support_attack");
		for (CUnit* unit : group)
		{
			const CProvince* bound = m_pAI->GetUnitDestination(unit);
			if ((bound != nullptr && IsEnemyHeld(us, *bound)) || unit->IsRetreating())
				continue;
			if (!computerOnly && TopAgentOf(*unit) == nullptr)
				continue;
			if (pass.uncovered.Contains(unit))
				m_pAI->IssueOrder(supportAttack, unit, target.GetId(), this);
			else
				m_pAI->MoveUnit(unit, target.GetId(), CKyvAI::MOVE_PLAIN, this);
			launched = true;
		}
	}
	else if (pass.initialOdds < supportAt && odds < supportAt && !group.IsEmpty())
	{
		for (CUnit* unit : group)
			if (unit->GetOwner() == us.GetTag() && m_pAI->GetUnitDestination(unit) == &target &&
			    (TopAgentOf(*unit) != nullptr || computerOnly) && !unit->IsRetreating() &&
			    (!unit->IsInCombat() || unit->CanDisengage()))
				m_pAI->CancelMovement(unit);
	}
	return launched;
}

void CAIUnit::ReviewAttacks()
{
	const CCountry* us = GetCountry();
	if (us == nullptr || m_pAI == nullptr)
		return;
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr || !army->IsInCombat())
			continue;
		const CProvince* destination = m_pAI->GetUnitDestination(army);
		if (destination == nullptr || !IsEnemyHeld(*us, *destination) ||
		    m_ReliefProvinces.Contains(const_cast<CProvince*>(destination)))
			continue;
		const CProvince* location = army->GetLocationProvince();
		if (location != nullptr && m_CutOffProvinces.Contains(const_cast<CProvince*>(location)))
		{
			// Out of a pocket only toward friendly land outside it.
			const bool breaksOut = ForEachLandNeighbour(*destination, [&](const CProvince& neighbour, const SAdjacency&) {
				return neighbour.HasController() && us->IsFriend(neighbour.GetController(), true) &&
				       neighbour.GetOwnerArea() != location->GetOwnerArea();
			});
			if (!breaksOut)
				m_pAI->CancelMovement(army);
			continue;
		}
		for (const CCombat* combat : army->GetCombatList())
		{
			if (combat == nullptr)
				continue;
			if (combat->GetDefender().GetUnits().Contains(army))
			{
				if (combat->GetAttackerShare().GetRaw() > 500 && army->CanDisengage())
				{
					m_pAI->CancelMovement(army);
					break;
				}
			}
			else if (IsOrder(*army, "support_attack"))
			{
				bool allOrdered = true;
				for (const CUnit* attacker : combat->GetAttacker().GetUnits())
					allOrdered = allOrdered && attacker != nullptr && attacker->GetOrder() != nullptr &&
					             attacker->GetOrder()->IsReal();
				if (allOrdered)
				{
					m_pAI->CancelMovement(army);
					break;
				}
			}
		}
	}
}

bool CAIUnit::ProcessAttacks(bool fullUpdate)
{
	(void)fullUpdate;
	if (IsTheatreAI() && GetParent() != nullptr)
		return false;
	m_StalemateOdds = UpdateStalemateClock().odds;
	if (m_FrontDivisions.IsEmpty() || !m_BordersEnemy || !m_HoldsOpsProvince)
		return false;
	// The sample covers the pass's work, not the answer that there is none.
	CProfileSample sample("CAIUnit::ProcessAttacks()");
	CProvinceFloatList targets;
	ScoreAttackTargets(targets);
	bool launched = false;
	for (const CProvinceFloat* entry : targets)
		if (CProvince* target = CProvince::FindById(entry->GetProvinceId()))
			launched = AttackTarget(*target, entry->GetValue()) || launched;
	ReviewAttacks();
	KeepStalemateGatheringPoint();
	return launched;
}
