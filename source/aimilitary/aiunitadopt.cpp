// Taking over an HQ a player handed to the computer: a theatre HQ is bound to the free
// theatre it commands; a lower HQ gets an operations area along one front, starting at
// the province where the player's axis leaves friendly ground or the front province
// nearest to a non-friendly objective, as long as the HQ's share of the divisions
// heading for that front. Everything the plan keeps goes out as plan commands.

#include "aimilitary/aiunit.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "commands/plancommands.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/currentgamestate.h"
#include "map/areaborder.h"
#include "map/theatre.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace AIUnitNaval;

namespace
{
constexpr float NO_COST = 1000000.0f;
constexpr int FALLBACK_REACH = 600;
constexpr int SMALL_ENEMY_AREA = 5;

// The agent of the highest unit of the chain that has one (the unit's own when none above).
CAIAgent* CommandingAgent(const CUnit& unit)
{
	CAIAgent* agent = unit.GetAIAgent();
	for (const CUnit* parent = unit.GetParent(); parent != nullptr; parent = parent->GetParent())
		if (parent->GetAIAgent() != nullptr)
			agent = parent->GetAIAgent();
	return agent;
}

// Some land neighbour (impassable links aside) with a real owner area passes the test.
template <class F>
bool AnyAreaNeighbour(const CProvince& province, F&& test)
{
	return AIUnitLand::ForEachLandNeighbour(province, [&](CProvince& neighbour, const SAdjacency&) {
		return IsRealArea(neighbour.GetOwnerArea()) && test(neighbour);
	});
}

// The theatres of our country and of every country allied with it or fighting a war on
// its side, countries in table order (the first entry and the rebels left out).
void CollectAlliedTheatres(const CCountry& us, std::vector<CTheatre*>& theatres)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	for (CCountry* other : state->GetCountries())
	{
		if (other == nullptr || other->GetTag().GetIndex() == 0 || other->GetTag().IsRebel())
			continue;
		bool together = other == &us || us.IsAlliedWith(other->GetTag());
		if (!together)
		{
			const CDiplomacyStatus* relation = us.GetRelation(other->GetTag().GetIndex());
			together = relation != nullptr && relation->IsFightingWarTogether();
		}
		if (!together)
			continue;
		for (CTheatre* theatre : other->GetAIStrategy().GetTheatres())
			if (theatre != nullptr)
				theatres.push_back(theatre);
	}
}

bool AIUnitAdoptContains(const std::vector<const CAreaBorder*>& fronts, const CAreaBorder* front)
{
	return std::find(fronts.begin(), fronts.end(), front) != fronts.end();
}
}  // namespace

int CAIUnit::CalcWantedFrontProvinces(int divisions, int others, int frontProvinces)
{
	// Without divisions the HQ holds the target alone.
	if (divisions <= 0)
		return 0;
	if (frontProvinces <= 0)
		return 1;
	// The HQ's share of the front, by its share of the divisions heading there. It is
	// not cut to one province per division: four divisions of eight heading for a front
	// of ten take five of its provinces.
	const float x = static_cast<float>(divisions + others) / static_cast<float>(frontProvinces);
	if (x <= 0.0f)
		return 1;
	return std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(divisions) / x)));
}

// What the steps of taking over a lower HQ's plan share: the country, the HQ and where it
// stands, the allied theatres, the target and its front, the fronts that touch an
// objective, our areas, and the operations area's province ids as they are added.
struct CAIUnit::SPlanAdoption
{
	CCountry& us;
	CUnit& hq;
	const CProvince* hqLocation;
	std::vector<CTheatre*> allied{};
	CProvince* target = nullptr;
	const CAreaBorder* chosenFront = nullptr;
	std::vector<const CAreaBorder*> touched{};
	std::vector<const COwnerArea*> areas{};
	CList<int> ids{};

	bool IsFriendly(const CProvince& province) const { return us.IsFriendlyTo(province.GetController()); }
};

void CAIUnit::InitialisePlan()
{
	CUnit* hq = GetUnit();
	if (hq == nullptr)
		return;
	// What the player left, read before any command of this agent has run.
	const bool playerPlan = hq->GetPlan().IsActive();
	const int32_t playerStance = hq->GetPlan().GetStance();
	AdoptPlayerPlan();
	// A theatre HQ bound to its theatre has its stance already.
	if (hq->GetCommandLevel() == CUnit::LEVEL_THEATRE && m_AdoptedPlan)
		return;
	SetStance(playerPlan ? playerStance
	                     : CKyvAI::ChooseLandStance(IsAtWar(), m_OurPowerFixed, m_TheirPowerFixed,
	                                                GetStoredFrontCoverage(), false));
}

void CAIUnit::AdoptPlayerPlan()
{
	m_AdoptedPlan = false;
	CUnit* hq = GetUnit();
	if (hq == nullptr)
		return;
	// This AI unit alone commands the chain.
	if (m_pAI != nullptr)
		m_pAI->RemoveAgentsUnder(hq);
	if (CommandingAgent(*hq) != this)
		return;
	CCountry* us = GetCountry();
	if (us == nullptr)
		return;
	const CProvince* hqLocation = LocationOf(hq);
	if (hq->GetCommandLevel() == CUnit::LEVEL_THEATRE && hqLocation != nullptr)
	{
		BindTheatreHQ(*us, *hq);
		return;
	}

	SPlanAdoption adoption{*us, *hq, hqLocation};
	CollectAlliedTheatres(*us, adoption.allied);
	adoption.target = TargetFromAxis(adoption);
	const bool fromAxis = adoption.target != nullptr;
	if (adoption.target == nullptr)
		TargetFromObjectives(adoption);
	// No target: the fronts near friendly objectives, else no area at all.
	if (adoption.target == nullptr)
	{
		AdoptFallbackArea(adoption.allied);
		return;
	}
	// The front: from the axis, the last front holding the target of the first allied
	// theatre that has one.
	if (fromAxis)
		for (CTheatre* theatre : adoption.allied)
		{
			for (const CAreaBorder* front : theatre->GetFronts())
				if (front != nullptr && front->Find(adoption.target) != nullptr)
					adoption.chosenFront = front;
			if (adoption.chosenFront != nullptr)
				break;
		}
	if (adoption.chosenFront == nullptr)
		return;

	const int divisions = hq->CountUnits(true, false, nullptr, true);
	const int others = CountOthersForFront(adoption);
	const int wanted = CalcWantedFrontProvinces(divisions, others, adoption.chosenFront->GetSize());
	m_OpsAreaProvinces.RemoveAll();
	AddNearestFrontProvinces(adoption, wanted);
	AddTouchedFrontProvinces(adoption);

	Post(std::make_unique<CSetPlanOpsAreaCommand>(hq, adoption.ids, false));
	CopyPlanObjectives();
	RebuildPlanning();
	m_AdoptedPlan = true;
}

// A theatre HQ is bound to the free theatre it commands.
void CAIUnit::BindTheatreHQ(CCountry& us, CUnit& hq)
{
	const auto taken = [&](const CTheatre& theatre) {
		if (IsTheatreAI() && m_TheatreId == theatre.GetId())
			return true;
		if (m_pAI == nullptr)
			return false;
		for (CAIAgent* agent : m_pAI->GetTopAgents())
			if (const auto* other = static_cast<const CAIUnit*>(CKyvAI::AsPlanner(agent)))
				if (other->IsTheatreAI() && other->m_TheatreId == theatre.GetId())
					return true;
		return false;
	};
	for (CTheatre* theatre : us.GetAIStrategy().GetTheatres())
	{
		if (theatre == nullptr || taken(*theatre))
			continue;
		if (theatre->GetUnitId() != hq.GetId())
			continue;
		SetTheatreId(theatre->GetId());
		UpdateUnitOpsArea(theatre);
		Post(std::make_unique<CSetPlanAttributesCommand>(&hq, true, CUnitPlan::STANCE_PREPARE, 0, 0, CFixedPoint(-1),
		                                   CFixedPoint(-1)));
		m_AdoptedPlan = true;
		return;
	}
}

// The target from the axis: where it leaves friendly ground (or its end, or its one
// province, when that borders other ground). Null when the axis stays friendly.
CProvince* CAIUnit::TargetFromAxis(const SPlanAdoption& adoption) const
{
	const auto unfriendly = [&](const CProvince& neighbour) { return !adoption.IsFriendly(neighbour); };
	CProvince* target = nullptr;
	const CList<int>& path = adoption.hq.GetPlan().GetPath();
	for (const CList<int>::CNode* node = path.GetHead(); node != nullptr; node = node->GetNext())
	{
		const CList<int>::CNode* next = node->GetNext();
		if (next == nullptr)
			break;
		const CProvince* successor = Province(next->GetData());
		if (successor != nullptr && !adoption.IsFriendly(*successor))
		{
			target = Province(node->GetData());
			break;
		}
		if (next->GetNext() == nullptr)
		{
			// Every successor friendly: the end of the axis when it borders other ground.
			CProvince* last = Province(next->GetData());
			if (last != nullptr && AnyAreaNeighbour(*last, unfriendly))
				target = last;
		}
	}
	if (path.GetSize() == 1)
		if (CProvince* only = Province(path.GetHeadData()); only != nullptr && AnyAreaNeighbour(*only, unfriendly))
			target = only;
	return target;
}

// The target from the objectives: the front province touching a non-friendly objective,
// cheapest first (ten times cheaper in the HQ's theatre, and again in or beside its area).
// Every front that touches one is noted.
void CAIUnit::TargetFromObjectives(SPlanAdoption& adoption) const
{
	const CCountry& us = adoption.us;
	const CProvince* hqLocation = adoption.hqLocation;
	float best = NO_COST;
	const COwnerArea* hqArea = hqLocation != nullptr ? hqLocation->GetOwnerArea() : nullptr;
	for (const CObjective& objective : adoption.hq.GetPlan().GetObjectives())
	{
		const CProvince* goal = Province(objective.GetProvince());
		if (goal == nullptr || us.IsFriend(goal->GetController(), true))
			continue;
		const CCountryTag goalController = goal->GetController();
		for (CTheatre* theatre : adoption.allied)
			for (const CAreaBorder* front : theatre->GetFronts())
			{
				if (front == nullptr)
					continue;
				for (CProvince* candidate : *front)
				{
					if (candidate == nullptr)
						continue;
					const bool touches = AnyAreaNeighbour(*candidate, [&](const CProvince& neighbour) {
						return neighbour.GetController() == goalController ||
						       (us.IsEnemy(goalController) && us.IsEnemy(neighbour.GetController()));
					});
					if (!touches)
						continue;
					if (!AIUnitAdoptContains(adoption.touched, front))
						adoption.touched.push_back(front);
					float cost = static_cast<float>(candidate->GetDistanceToId(goal->GetId()) + 10);
					if (hqLocation != nullptr && hqLocation->GetTheatre() == theatre->GetId())
						cost *= 0.1f;
					const COwnerArea* candidateArea = candidate->GetOwnerArea();
					if (hqArea != nullptr && (hqArea == candidateArea ||
					                          (IsRealArea(hqArea) && hqArea->FindNeighbour(candidateArea) != nullptr)))
						cost *= 0.1f;
					if (cost < best)
					{
						best = cost;
						adoption.target = candidate;
						adoption.chosenFront = front;
					}
				}
			}
	}
}

// The other divisions heading for the chosen front; our divisions' friendly areas other
// than the target's are noted.
int CAIUnit::CountOthersForFront(SPlanAdoption& adoption) const
{
	const CCountry& us = adoption.us;
	int others = 0;
	for (CUnit* unit : us.GetUnits())
	{
		if (unit == nullptr || !unit->IsArmy() || unit->HasChildren())
			continue;
		if (CommandingAgent(*unit) == this)
		{
			const COwnerArea* area = AreaOf(LocationOf(unit));
			if (IsRealArea(area) && area != adoption.target->GetOwnerArea() &&
			    us.IsFriendlyTo(area->GetControllerTag()) &&
			    std::find(adoption.areas.begin(), adoption.areas.end(), area) == adoption.areas.end())
				adoption.areas.push_back(area);
			continue;
		}
		const CProvince* heading = m_pAI != nullptr ? m_pAI->GetUnitDestination(unit) : nullptr;
		if (heading == nullptr)
			heading = LocationOf(unit);
		if (heading != nullptr && adoption.chosenFront->Find(const_cast<CProvince*>(heading)) != nullptr)
			++others;
	}
	return others;
}

void CAIUnit::AddOpsAreaProvince(SPlanAdoption& adoption, CProvince* province)
{
	m_OpsAreaProvinces.AddTail(province);
	adoption.ids.AddTail(province->GetId());
}

// The target and the front provinces nearest to it, up to the wanted count.
void CAIUnit::AddNearestFrontProvinces(SPlanAdoption& adoption, int wanted)
{
	CProvince* target = adoption.target;
	AddOpsAreaProvince(adoption, target);
	while (adoption.ids.GetSize() < wanted)
	{
		CProvince* nearest = nullptr;
		int best = 1000000;
		for (CProvince* province : *adoption.chosenFront)
		{
			if (province == nullptr || m_OpsAreaProvinces.Find(province) != nullptr)
				continue;
			const int distance = province->GetDistanceTo(*target);
			if (distance < best)
			{
				best = distance;
				nearest = province;
			}
		}
		if (nearest == nullptr)
			break;
		AddOpsAreaProvince(adoption, nearest);
	}
}

// The touched fronts' provinces in our areas where we command at least as many of the
// divisions heading there as the others do.
void CAIUnit::AddTouchedFrontProvinces(SPlanAdoption& adoption)
{
	for (const COwnerArea* area : adoption.areas)
	{
		int ours = 0;
		int theirs = 0;
		for (CUnit* unit : adoption.us.GetUnits())
		{
			if (unit == nullptr || !unit->IsArmy() || unit->HasChildren())
				continue;
			const CProvince* heading = m_pAI != nullptr ? m_pAI->GetUnitDestination(unit) : nullptr;
			if (heading == nullptr)
				heading = LocationOf(unit);
			if (heading == nullptr || heading->GetOwnerArea() != area)
				continue;
			const CAIAgent* agent = CommandingAgent(*unit);
			if (agent == this)
				++ours;
			else if (agent != nullptr)
				++theirs;
		}
		if (ours < theirs)
			continue;
		for (const CAreaBorder* front : adoption.touched)
		{
			if (front == adoption.chosenFront)
				continue;
			// A province two touched fronts share is taken once.
			for (CProvince* province : *front)
				if (province != nullptr && province->GetOwnerArea() == area && m_OpsAreaProvinces.Find(province) == nullptr)
					AddOpsAreaProvince(adoption, province);
		}
	}
}

bool CAIUnit::AdoptFallbackArea(const std::vector<CTheatre*>& allied)
{
	CUnit* hq = GetUnit();
	const CCountry* us = GetCountry();
	if (hq == nullptr || us == nullptr)
		return false;
	const CUnitPlan& plan = hq->GetPlan();
	const bool heldArea = !plan.GetOpsArea().IsEmpty();

	// The fronts against an enemy that run through the owner area of a friendly
	// objective, close to it, next to a small enemy area.
	CList<int> ids;
	std::vector<const CAreaBorder*> seen;
	m_OpsAreaProvinces.RemoveAll();
	for (const CObjective& objective : plan.GetObjectives())
	{
		const CProvince* goal = Province(objective.GetProvince());
		if (goal == nullptr || !us->IsFriendlyTo(goal->GetController()))
			continue;
		for (CTheatre* theatre : allied)
			for (const CAreaBorder* front : theatre->GetFronts())
			{
				if (front == nullptr || AIUnitAdoptContains(seen, front) || !us->IsEnemy(front->GetLocalEnemy()))
					continue;
				seen.push_back(front);
				bool near = false;
				for (const CProvince* province : *front)
				{
					if (province == nullptr || province->GetOwnerArea() != goal->GetOwnerArea() ||
					    province->GetDistanceTo(*goal) > FALLBACK_REACH)
						continue;
					near = AnyAreaNeighbour(*province, [&](const CProvince& neighbour) {
						return us->IsEnemy(neighbour.GetController()) &&
						       neighbour.GetOwnerArea()->GetProvinceCount() < SMALL_ENEMY_AREA;
					});
					if (near)
						break;
				}
				if (!near)
					continue;
				for (CProvince* province : *front)
					if (province != nullptr)
					{
						m_OpsAreaProvinces.AddTail(province);
						ids.AddTail(province->GetId());
					}
			}
	}
	// The fallback's fronts are the area when it found some; the area is reset only when
	// it found none, so that the two never queue one after the other.
	bool posted = false;
	if (!ids.IsEmpty())
	{
		Post(std::make_unique<CSetPlanOpsAreaCommand>(hq, ids, false));
		posted = true;
	}
	else if (heldArea)
	{
		Post(std::make_unique<CSetPlanOpsAreaCommand>(hq, ids, false));
		posted = true;
	}
	CopyPlanObjectives();
	RebuildPlanning();
	m_AdoptedPlan = posted;
	return posted;
}
