// What the planner derives from its operations area for the movement and attack
// routines: the foreign provinces along it with their closeness to the plan's objectives,
// the pockets of ours that no safe path reaches and the enemy provinces between, the
// province each ops-area province is best held from, and the weight that shares the front
// divisions out over the operations area.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "map/areaborder.h"
#include "map/areasearch.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace AIUnitLand;

namespace
{
// Turns the planner's area into three results that other planner steps read. RecalcBorderTargets
// gathers the border, cut-off and relief provinces, and RecalcOpsAreaWeights reads its border and
// relief lists, so it needs them filled first. ProcessMovement hands the front the weights of
// RecalcOpsAreaWeights, or the positions of BuildFrontPositions when the plan's stance is to
// withdraw. Both builders free their previous positions and rebuild a list together with a map by
// province id that points at the same objects.
constexpr int MIN_INFRASTRUCTURE = 200;  // 0.2 in thousandths

// The ops area's weighted positions of one recalculation, before they are ordered.
thread_local std::vector<FrontPosition*> t_OpsAreaWeighted;
}  // namespace

void CAIUnit::RecalcBorderTargets(const CList<CProvince*>& provinces)
{
	// Emptied before the country test, so a planner without a country ends with no border targets.
	m_BorderProvinces.RemoveAll();
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return;
	for (const CProvince* province : provinces)
		ForEachLandNeighbour(*province, [&](CProvince& neighbour, const SAdjacency&) {
			// The visitor answers false throughout, because true would end the walk at the first
			// neighbour. A province without a controller passes this test and can become a target.
			if (neighbour.HasController() && us->IsFriend(neighbour.GetController(), false))
				return false;
			if (neighbour.GetInfrastructure().GetRaw() >= MIN_INFRASTRUCTURE && !m_BorderProvinces.Contains(&neighbour))
				m_BorderProvinces.AddTail(&neighbour);
			return false;
		});

	CUnit* hq = GetUnit();
	if (hq == nullptr)
		return;
	m_ObjectiveProximity.clear();
	float largest = 0.0f;
	float smallest = 1000000.0f;
	const CList<CObjective>& objectives = hq->GetPlan().GetObjectives();
	for (CProvince* border : m_BorderProvinces)
	{
		// Mean distance from the border province to the objectives in its own owner area.
		// Objectives in other areas don't count, and a border province with none in its area gets
		// no entry.
		int sum = 0;
		int count = 0;
		for (const CObjective& objective : objectives)
		{
			const CProvince* target = CProvince::FindById(objective.GetProvince());
			if (target == nullptr || target->GetOwnerArea() != border->GetOwnerArea())
				continue;
			sum += border->GetDistanceToId(objective.GetProvince());
			++count;
		}
		if (count == 0)
			continue;
		const float mean = static_cast<float>(sum) / static_cast<float>(count);
		m_ObjectiveProximity[border->GetId()] = mean;
		largest = std::max(largest, mean);
		smallest = std::min(smallest, mean);
	}
	// Turns distance into closeness from 0 to 100: means of 200, 500 and 800 become 100, 50 and 0.
	// The test keeps the division from a zero span, and also skips the step when no mean was
	// entered, since largest then stays below smallest.
	if (largest - smallest > 0.0f)
		for (auto& entry : m_ObjectiveProximity)
			entry.second = (largest - entry.second) * 100.0f / (largest - smallest);

	m_ReliefProvinces.RemoveAll();
	m_CutOffProvinces.RemoveAll();
	// Each area of ours that touches the enemy is taken once, however many ops-area provinces lie
	// in it, so that the path searches below run once per pair of areas.
	CList<COwnerArea*> borderAreas;
	for (const CProvince* province : m_OpsAreaProvinces)
	{
		COwnerArea* area = province->GetOwnerArea();
		if (IsOurs(*us, *province) && IsRealArea(area) && area->BordersEnemy() && !borderAreas.Contains(area))
			borderAreas.AddTail(area);
	}
	const COwnerArea* capitalArea = us->GetCapitalArea();
	const CAccessAreaCostCallback access(us->GetTag());
	const CSafeAreaCostCallback safe(us->GetTag());
	for (COwnerArea* pocket : us->GetOwnerAreas())
	{
		if (!IsRealArea(pocket) || !pocket->LacksNavalBase() || pocket == capitalArea || !pocket->BordersEnemy() ||
		    pocket->GetProvinces().IsEmpty())
			continue;
		for (COwnerArea* from : borderAreas)
		{
			if (from == pocket)
				continue;
			CList<COwnerArea*> path;
			// A pocket counts as cut off only when a short path of at most two entries exists with
			// access alone and none exists under the safe costs.
			if (!FindAreaPath(from, pocket, access, path) || path.GetSize() >= 3)
				continue;
			path.RemoveAll();
			if (FindAreaPath(from, pocket, safe, path))
				continue;
			// Several of our areas may reach the same pocket, hence the test for duplicates.
			for (CProvince* province : pocket->GetProvinces())
				if (!m_CutOffProvinces.Contains(province))
					m_CutOffProvinces.AddTail(province);
			// Up to three starts on our side, each the one nearest to the pocket.
			CProvince* starts[3] = {};
			int picked = 0;
			for (; picked < 3; ++picked)
			{
				CProvince* best = nullptr;
				int bestDistance = 100000;
				for (CProvince* candidate : m_OpsAreaProvinces)
				{
					// Provinces already picked are passed over, so each round yields the next
					// nearest. With fewer than three candidates the search ends early and picked
					// holds the real number.
					if (candidate->GetOwnerArea() != from || std::find(starts, starts + picked, candidate) != starts + picked)
						continue;
					for (const CProvince* inside : pocket->GetProvinces())
					{
						const int distance = candidate->GetDistanceTo(*inside);
						if (distance < bestDistance)
						{
							bestDistance = distance;
							best = candidate;
						}
					}
				}
				if (best == nullptr)
					break;
				starts[picked] = best;
			}
			CProvince* goal = pocket->GetProvinces().GetHeadData();
			for (int at = 0; at < picked; ++at)
			{
				CList<int> steps;
				if (!FindCountryPath(us->GetTag(), starts[at], goal, steps))
					continue;
				for (const int id : steps)
				{
					CProvince* step = CProvince::FindById(id);
					// Only the enemy-held steps of the path are kept. RecalcOpsAreaWeights doubles
					// the weight of attacking provinces next to them.
					if (step != nullptr && IsEnemyHeld(*us, *step) && !m_ReliefProvinces.Contains(step))
						m_ReliefProvinces.AddTail(step);
				}
			}
		}
	}
}

void CAIUnit::BuildFrontPositions(const CList<CProvince*>& provinces)
{
	DeleteAll(m_FrontPositions);
	// The map points at the positions just deleted, so it has to be cleared along with the list.
	m_FrontPositionByProvince.clear();
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return;
	// The first entry for a province wins: one rear province may be chosen for several front
	// provinces, but gets a single position and keeps its first weight.
	auto ensure = [this](CProvince* province, float weight) {
		if (m_FrontPositionByProvince.count(province->GetId()) != 0)
			return;
		auto* position = new FrontPosition();
		position->province = province;
		position->weight = weight;
		m_FrontPositions.AddTail(position);
		m_FrontPositionByProvince[province->GetId()] = position;
	};
	for (CProvince* province : provinces)
	{
		if (province->IsOwnSupplySource())
		{
			ensure(province, 100.0f);
			continue;
		}
		int enemyCrossings = 0;
		int friends = 0;
		int friendsInList = 0;
		CProvince* rear = nullptr;
		bool rearTyped = false;
		ForEachLandNeighbour(*province, [&](CProvince& neighbour, const SAdjacency& adjacency) {
			const bool typed = adjacency.type == ADJACENCY_SEA || adjacency.type == ADJACENCY_RIVER;
			if (IsEnemyHeld(*us, neighbour) && typed)
				++enemyCrossings;
			if (!IsFriendlyHeld(*us, neighbour))
				return false;
			++friends;
			bool set = false;
			if (provinces.Contains(&neighbour))
			{
				++friendsInList;
				if (rear == nullptr)
				{
					rear = &neighbour;
					set = true;
				}
			}
			else
			{
				// A friendly neighbour outside the list replaces any rear found so far, while one
				// inside the list serves only when there is none yet.
				rear = &neighbour;
				set = true;
			}
			if (set && typed)
				rearTyped = true;
			return false;
		});
		const int outside = friends - friendsInList;
		// The province is held itself with two or more friends outside the list, or with no friend
		// at all. With exactly one outside, strengths decide and a tie stays forward: fort 1 with
		// one enemy crossing gives 20, which holds against a rear of fort 2 (20) but yields to
		// that rear behind a river (30). With none outside, the rear inside the list is used.
		const bool holdItself = outside > 1 || rear == nullptr ||
		                        (outside == 1 && (province->GetFortLevel() + enemyCrossings) * 10 >=
		                                             rear->GetFortLevel() * 10 + (rearTyped ? 10 : 0));
		ensure(holdItself ? province : rear, 50.0f);
	}
}

void CAIUnit::RecalcOpsAreaWeights()
{
	CUnit* hq = GetUnit();
	const CCountry* us = GetCountry();
	// An empty ops area must leave here, since n divides below.
	if (hq == nullptr || us == nullptr || m_OpsAreaProvinces.IsEmpty())
		return;
	const int n = m_OpsAreaProvinces.GetSize();
	const int fronts = m_FrontDivisions.GetSize();
	const float share = static_cast<float>(fronts % n) / static_cast<float>(n);
	m_FrontWeightTotal = 0.0f;
	DeleteAll(m_OpsAreaWeights);
	m_OpsAreaWeightByProvince.clear();
	const bool computerOnly = IsComputerRun();
	CList<const COwnerArea*> objectiveAreas;
	// In a computer run this list stays empty, so only hostile controllers make a province hot.
	if (!computerOnly)
		for (const CObjective& objective : hq->GetPlan().GetObjectives())
			if (const CProvince* target = CProvince::FindById(objective.GetProvince()))
				if (!objectiveAreas.Contains(target->GetOwnerArea()))
					objectiveAreas.AddTail(target->GetOwnerArea());
	const CAIStrategy& strategy = us->GetAIStrategy();
	const int stance = hq->GetPlan().GetStance();
	const bool offensive = stance == CUnitPlan::STANCE_ATTACK || stance == CUnitPlan::STANCE_BLITZ;
	float running = 0.0f;
	// The positions in the order made, ordered by weight once all are made.
	std::vector<FrontPosition*>& weighted = t_OpsAreaWeighted;
	weighted.clear();
	for (CProvince* province : m_OpsAreaProvinces)
	{
		auto* position = new FrontPosition();
		position->province = province;
		bool hot = false;
		int friendly = 0;
		int border = 0;
		// What the walk over the neighbours finds is read only along a border with the
		// enemy: whether one is hot, and the friendly and border counts when defending.
		if (m_BordersEnemy)
			ForEachLandNeighbour(*province, [&](CProvince& neighbour, const SAdjacency&) {
				if (!hot && ((neighbour.HasController() && strategy.IsHostileTo(neighbour.GetController())) ||
				             objectiveAreas.Contains(neighbour.GetOwnerArea())))
					hot = true;
				// An attack needs only the hot flag and may stop once it is set; a defence needs
				// the full counts and walks on.
				if (offensive)
					return hot;
				if (IsFriendlyHeld(*us, neighbour))
					++friendly;
				else if (m_BorderProvinces.Contains(&neighbour))
					++border;
				return false;
			});
		int g = strategy.GetDefendValue(province->GetId());
		float w = 0.0f;
		const int fort = province->GetFortLevel();
		if (m_BordersEnemy)
		{
			g /= 8;
			if (offensive)
			{
				w = province->IsOwnSupplySource() ? 15.0f : 10.0f;
				// Each adjacent relief province doubles the weight, so 10 becomes 40 beside two of
				// them.
				for (const CProvince* relief : m_ReliefProvinces)
					if (province->GetTemplate() != nullptr && province->GetTemplate()->IsAdjacentTo(relief->GetId()))
						w *= 2.0f;
			}
			else
			{
				// In an area of six or more provinces, three friendly neighbours give 20; a fort
				// of level 2 then adds 30 more.
				w = AreaSize(*province) < 6 ? 10.0f : 10.0f * static_cast<float>(friendly) - 10.0f;
				if (friendly > 1 || border < 3)
					w += 5.0f * static_cast<float>(fort) + 20.0f;
				if (province->IsOwnSupplySource())
					w += 100.0f;
			}
		}
		else
		{
			g /= 2;
			w = 10.0f;
			if (fronts < n)
			{
				// Spreads the bonus evenly when divisions are fewer than provinces. With 3
				// divisions on 4 provinces the share is 0.75, and running reaches 0.75, 1.5, 1.25
				// and 1.0, so the last three provinces get the extra 20.
				running += share;
				w = 5.0f * static_cast<float>(fort) + 10.0f;
				if (running >= 1.0f)
				{
					w += 20.0f;
					running -= 1.0f;
				}
			}
		}
		if (hq->GetCommandLevel() == 0)
		{
			const COwnerArea* area = province->GetOwnerArea();
			const CAreaBorder* run = IsRealArea(area) ? area->FindLandBorder(province) : nullptr;
			const int m = run != nullptr ? run->GetSize() : 0;
			// At command level 0, a border run shorter than a fifth of the ops area triples the
			// weight: 3 of 20 does. No run counts as length 0 and triples too.
			if (static_cast<float>(m) / static_cast<float>(n) < 0.2f)
				w *= 3.0f;
		}
		float weight = computerOnly ? static_cast<float>(g) + w : w;
		// Away from hot neighbours the weight drops to zero whatever was added above, but the
		// province keeps its entry in the list and the map.
		if (m_BordersEnemy && !hot)
			weight = 0.0f;
		m_FrontWeightTotal += weight;
		position->weight = weight;
		weighted.push_back(position);
		m_OpsAreaWeightByProvince[province->GetId()] = position;
	}
	// In the order that inserting each by weight in turn gives.
	if (SortAsInsertedDescending(weighted, [](const FrontPosition* position) { return position->weight; }))
	{
		for (FrontPosition* position : weighted)
			m_OpsAreaWeights.AddTail(position);
	}
	else
		for (FrontPosition* position : weighted)
			InsertByWeight(m_OpsAreaWeights, position);
	// The positions now belong to m_OpsAreaWeights, which frees them at the next recalculation;
	// the scratch vector outlives this call and must not keep pointers to them.
	weighted.clear();
}
