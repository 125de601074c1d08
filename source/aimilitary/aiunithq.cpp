// The military planner's headquarters: the province its own HQ should stand in and the
// command level its area calls for, the moves of the HQs below it towards their divisions,
// attaching units to the nearest HQ with room, sharing the plan's objectives among the
// sub-HQs, the plan's axis of advance, the theatre's owner areas, and the ordering of
// units bottom-up that the division selections use.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunithqrules.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "commands/hierarchycommands.h"
#include "commands/plancommands.h"
#include "defs/defines.h"
#include "gamestate/currentgamestate.h"
#include "map/areagroup.h"
#include "map/pathfind.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/hourinputs.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace AIUnitNaval;

namespace
{
constexpr int FULL_COVERAGE = 1000;
constexpr int32_t LOW_INFRASTRUCTURE = 200;

CProvince* Destination(const CKyvAI* ai, const CUnit* unit)
{
	return ai != nullptr && unit != nullptr ? ai->GetUnitTarget(unit) : nullptr;
}

CProvince* DestinationOrLocation(const CKyvAI* ai, const CUnit* unit)
{
	CProvince* destination = Destination(ai, unit);
	return destination != nullptr ? destination : LocationOf(unit);
}

bool IsBusy(const CKyvAI* ai, const CUnit* unit)
{
	return ai != nullptr && ai->HasOwnMoveTarget(unit);
}

int ChildrenOfNextLevel(const CUnit& hq)
{
	int count = 0;
	for (const CUnit* child : hq.GetChildren())
		if (child != nullptr && child->GetCommandLevel() == hq.GetCommandLevel() + 1)
			++count;
	return count;
}

int64_t RadioRangeOf(const CUnit& hq)
{
	static const CDefines::EMilitary keys[4] = {
	    CDefines::RADIO_THEATHRE_LEADER_DISTANCE, CDefines::RADIO_ARMYGROUP_LEADER_DISTANCE,
	    CDefines::RADIO_ARMY_LEADER_DISTANCE, CDefines::RADIO_CORPS_LEADER_DISTANCE};
	int32_t factors[4] = {1000, 1000, 1000, 1000};
	if (const CDefines* defines = CDefines::GetInstance())
		for (int level = 0; level < 4; ++level)
			factors[level] = defines->GetMilitaryValue(keys[level]).GetRaw();
	return HQRules::RadioRange(hq.GetRadioStrength().GetRaw(), hq.GetCommandLevel(), factors);
}

int Distance(const CProvince* from, const CProvince* to)
{
	return from != nullptr && to != nullptr ? from->GetDistanceTo(*to) : 1000000;
}

bool IsFront(const CProvince& province)
{
	return province.IsFrontProvince(false);
}

bool IsAdjacentTo(const CProvince& province, const CProvince& other)
{
	return ForEachNeighbour(province, [&](const CProvince& neighbour, const SAdjacency&) { return &neighbour == &other; });
}
} // namespace

// HQ placement ---------------------------------------------------------------------------

bool CAIUnit::UpdateHQ(bool force)
{
	CUnit* hq = GetUnit();
	if (hq == nullptr || !hq->IsArmy() || !hq->HasChildren())
		return false;
	int needed = 3;
	if (hq->GetPlan().IsActive())
		needed = HQRules::NeededCommandLevel(hq->GetPlan().GetOpsArea().GetSize(), true);
	else if (const CTheatre* theatre = GetTopUnit())
		needed = HQRules::NeededCommandLevel(theatre->GetProvinces().GetSize(), true);
	if (GetParentUnit() == nullptr && needed < hq->GetCommandLevel() && IsComputerRun())
	{
		Post(std::make_unique<CSetCommandLevel>(hq, needed));
		return true;
	}
	if (m_pHQTargetProvince == nullptr || force || IsHQAtFront(LocationOf(hq)))
		m_pHQTargetProvince = ChooseHQPosition(hq->GetCommandLevel());
	return false;
}

bool CAIUnit::IsHQAtFront(const CProvince* at)
{
	if (at == nullptr)
		return false;
	// The front test reads who holds the province and its neighbours and who is at war
	// with whom: the world's revision counts every change of those.
	const uint64_t revision = UnitHourInputs::GetRevision();
	if (at != m_HQFrontProvince || revision != m_HQFrontRevision)
	{
		m_HQFrontProvince = at;
		m_HQFrontRevision = revision;
		m_HQAtFront = IsFront(*at);
	}
	return m_HQAtFront;
}

CProvince* CAIUnit::ChooseHQPosition(int commandLevel)
{
	CUnit* hq = GetUnit();
	const CTheatre* theatre = GetTopUnit();
	const CList<CProvince*>* candidates = nullptr;
	if (theatre != nullptr)
	{
		if (commandLevel == 0)
			return theatre->FindHQLocation();
		candidates = &theatre->GetProvinces();
	}
	else
	{
		if (hq == nullptr || hq->GetPlan().GetOpsArea().IsEmpty())
			return hq != nullptr ? CalcSubHQPosition(hq) : nullptr;
		const COwnerArea* area = AreaOf(hq->GetPlan().GetOpsArea().GetHeadData());
		if (!IsRealArea(area))
			return nullptr;
		candidates = &area->GetProvinces();
	}
	CProvince* choice = LocationOf(hq);
	if (choice == nullptr && !candidates->IsEmpty())
		choice = candidates->GetHeadData();
	const CCountry* country = GetCountryTag().GetCountry();
	if (country == nullptr)
		return choice;
	float best = -1.0f;
	for (CProvince* candidate : *candidates)
	{
		if (candidate == nullptr)
			continue;
		int assigned = 0;
		int present = 0;
		CalcOurDivsInProv(candidate, country->GetUnits(), &assigned, &present, true);
		HQRules::SHQCandidate record;
		int count = 0;
		float sum = 0.0f;
		for (const CProvince* province : m_OpsAreaProvinces)
		{
			if (province == nullptr)
				continue;
			++count;
			record.m_Inside = record.m_Inside || province == candidate;
			record.m_Adjacent = record.m_Adjacent || IsAdjacentTo(*candidate, *province);
			sum += static_cast<float>(candidate->GetDistanceTo(*province));
		}
		if (count == 0)
			continue;
		record.m_MeanDistance = sum / static_cast<float>(count);
		if (record.m_MeanDistance == 0.0f)
			continue;
		record.m_Front = IsFront(*candidate);
		record.m_Assigned = assigned;
		record.m_MaxInfrastructureRaw = candidate->GetMaxInfrastructure().GetRaw();
		const float value = HQRules::HQPositionValue(record, commandLevel);
		if (value > best)
		{
			best = value;
			choice = candidate;
		}
	}
	return choice;
}

void CAIUnit::CalcOurDivsInProv(CProvince* province, const CList<CUnit*>& units, int* assigned, int* present,
                                bool anyLevel)
{
	CProfileSample profile("CAIUnit::CalcOurDivsInProv()");
	if (province == nullptr || assigned == nullptr || present == nullptr)
		return;
	const CCountry* country = GetCountryTag().GetCountry();
	const auto leavesForFriendlyGround = [&](const CProvince* destination) {
		return destination != nullptr && country != nullptr &&
		       !(destination->HasController() && country->IsEnemy(destination->GetController()));
	};
	for (CUnit* unit : units)
	{
		if (unit == nullptr || !unit->IsArmy() || (!anyLevel && unit->GetCommandLevel() != CUnit::LEVEL_DIVISION))
			continue;
		if (unit->IsRetreating() && unit->GetOrganisationRatio().GetRaw() < 500)
			continue;
		CProvince* destination = Destination(m_pAI, unit);
		if (unit->GetLocation() == province->GetId())
		{
			if (leavesForFriendlyGround(destination))
				continue;
			++*assigned;
			++*present;
		}
		else if (destination == province)
			++*assigned;
	}
	if (country == nullptr)
		return;
	for (CUnit* unit : province->GetUnits())
	{
		if (unit == nullptr || !unit->IsArmy() || unit->GetOwner() == GetCountryTag() || IsBusy(m_pAI, unit) ||
		    !country->IsFriendlyTo(unit->GetOwner()))
			continue;
		if (leavesForFriendlyGround(Destination(m_pAI, unit)))
			continue;
		++*assigned;
		++*present;
	}
}

namespace
{
// The provinces seen in one sub-HQ placement, by province id, stamped so that nothing is
// cleared between calls. One set serves every AI unit of the thread: a placement marks
// and reads it within one call.
struct SSeenProvinces
{
	std::vector<uint32_t> marks;
	uint32_t stamp = 0;
};
thread_local SSeenProvinces t_SubHQSeen;
// The sub-HQ placement's children: where each army child is bound, and whether it holds
// a garrison post, as the first walk over the children found them.
thread_local std::vector<std::pair<const CProvince*, bool>> t_SubHQChildPlaces;
// A distance between a candidate's place and a unit's, kept while the unit's place (which
// may be null) is the one asked last: units of a stack share it.
struct SKeptDistance
{
	const CProvince* unitPlace = nullptr;
	bool known = false;
	int distance = 0;

	int Get(const CProvince* from, const CProvince* to, const CProvince* place)
	{
		if (!known || unitPlace != place)
		{
			distance = Distance(from, to);
			unitPlace = place;
			known = true;
		}
		return distance;
	}
};

// An HQ that units may be attached to, with what the attachment cost reads of it.
struct SHQCandidate
{
	CUnit* hq;
	const CProvince* standing;  // where it is bound, else where it stands
	const CProvince* location;
	int64_t radioRange;
	int childrenOfNextLevel;
	// From the unit's standing place to the candidate's, and from the candidate's location
	// to the unit's.
	SKeptDistance fromStanding;
	SKeptDistance toLocation;
};
thread_local std::vector<SHQCandidate> t_HQCandidates;
} // namespace

void CAIUnit::NewSubHQStamp()
{
	// When the count goes round, the marks start afresh.
	if (++t_SubHQSeen.stamp == 0)
	{
		std::fill(t_SubHQSeen.marks.begin(), t_SubHQSeen.marks.end(), 0);
		t_SubHQSeen.stamp = 1;
	}
}

bool CAIUnit::MarkSubHQSeen(const CProvince& province)
{
	const int id = province.GetId();
	if (id < 0)
		return true;
	std::vector<uint32_t>& marks = t_SubHQSeen.marks;
	if (static_cast<size_t>(id) >= marks.size())
		marks.resize(std::max(static_cast<size_t>(id) + 1, marks.size() * 2), 0);
	uint32_t& seen = marks[static_cast<size_t>(id)];
	if (seen == t_SubHQSeen.stamp)
		return false;
	seen = t_SubHQSeen.stamp;
	return true;
}

CProvince* CAIUnit::CalcSubHQPosition(CUnit* hq)
{
	if (hq == nullptr)
		return nullptr;
	CProvince* current = DestinationOrLocation(m_pAI, hq);
	if (current == nullptr || !IsRealArea(current->GetOwnerArea()))
		return nullptr;
	const CCountry* country = GetCountryTag().GetCountry();
	NewSubHQStamp();
	// The candidates in the order of the children's places and their neighbours. A place
	// that comes again adds nothing new: its reach answer and neighbours are those of its
	// first time, and of two equal candidates only the first can win (the cost must be
	// strictly lower), so the repeats are left out.
	std::vector<CProvince*>& candidates = m_SubHQCandidates;
	candidates.clear();
	bool someUnmarked = false;
	std::vector<std::pair<const CProvince*, bool>>& childPlaces = t_SubHQChildPlaces;
	childPlaces.clear();
	for (const CUnit* child : hq->GetChildren())
	{
		if (child == nullptr || !child->IsArmy())
			continue;
		someUnmarked = someUnmarked || !child->IsGarrisonMarked();
		CProvince* at = DestinationOrLocation(m_pAI, child);
		childPlaces.emplace_back(at, child->IsGarrisonMarked());
		if (at == nullptr || !IsRealArea(at->GetOwnerArea()) || !ProvinceLand::HasLandTemplate(at))
			continue;
		if (!MarkSubHQSeen(*at))
			continue;
		if (country != nullptr && country->CanReachOverLand(current, at, 0, true))
			candidates.push_back(at);
		ForEachNeighbour(*at, [&](CProvince& neighbour, const SAdjacency&) {
			if (ProvinceLand::HasLandTemplate(neighbour) && neighbour.GetOwnerArea() == at->GetOwnerArea())
				candidates.push_back(&neighbour);
			return false;
		});
	}
	// The children's places the mean distance is taken over, once for every candidate.
	std::vector<const CProvince*>& places = m_SubHQPlaces;
	places.clear();
	for (const auto& [at, garrisonMarked] : childPlaces)
		if (at != nullptr && !(someUnmarked && garrisonMarked))
			places.push_back(at);
	CProvince* choice = nullptr;
	float best = HQRules::SUB_HQ_NO_CANDIDATE;
	NewSubHQStamp();
	for (CProvince* candidate : candidates)
	{
		if (!MarkSubHQSeen(*candidate))
			continue;
		float sum = 0.0f;
		for (const CProvince* at : places)
			sum += static_cast<float>(candidate->GetDistanceTo(*at));
		const int count = static_cast<int>(places.size());
		const float mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
		const int32_t infrastructure = candidate->GetMaxInfrastructure().GetRaw();
		// Being at the front only adds to the cost: a candidate that does not win without
		// it cannot win with it, and its neighbours need no look.
		if (!(HQRules::SubHQPositionCost(mean, candidate == current, false, infrastructure) < best))
			continue;
		const float cost = HQRules::SubHQPositionCost(mean, candidate == current, IsFront(*candidate), infrastructure);
		if (cost < best)
		{
			best = cost;
			choice = candidate;
		}
	}
	return choice != nullptr ? choice : LocationOf(hq);
}

bool CAIUnit::ProcessSubHQMovement()
{
	CProfileSample profile("CAIUnit::ProcessSubHQMovement()");
	const CUnit* own = GetUnit();
	bool moved = false;
	for (CArmy* hq : m_HQArmies)
	{
		if (hq == nullptr || hq == own || hq->IsRetreating())
			continue;
		if (hq->IsInCombat() && !hq->CanDisengage())
			continue;
		CProvince* from = Destination(m_pAI, hq);
		if (from == nullptr)
		{
			bool uncovered = false;
			for (const CUnit* child : hq->GetChildren())
				if (child != nullptr && child->GetLinkFactor(*hq).GetRaw() < FULL_COVERAGE)
				{
					uncovered = true;
					break;
				}
			const CProvince* at = LocationOf(hq);
			if (!uncovered && !hq->NeedsRepositioning() && !(m_BordersEnemy && at != nullptr && IsFront(*at)))
				continue;
			from = LocationOf(hq);
		}
		CProvince* target = CalcSubHQPosition(hq);
		if (target != nullptr && target != from && hq->CanMoveTo(target, true, true) && m_pAI != nullptr)
		{
			m_pAI->MoveUnit(hq, target->GetId(), CKyvAI::MOVE_CAREFUL, this);
			moved = true;
		}
	}
	return moved;
}

// HQ assignment --------------------------------------------------------------------------

bool CAIUnit::ReassignToHQs(const CList<CUnit*>& units, const CList<CUnit*>& hqs)
{
	CUnit* own = GetUnit();
	const bool reorg = IsComputerRun() || (own != nullptr && own->GetPlan().IsHQReorgAllowed());
	bool posted = false;
	// What the cost reads of each candidate stays the same over the walk (the posted
	// attachments take effect later): only the pending count moves, and is read live.
	std::vector<SHQCandidate>& candidates = t_HQCandidates;
	candidates.clear();
	for (CUnit* candidate : hqs)
		if (candidate != nullptr)
			candidates.push_back({candidate, DestinationOrLocation(m_pAI, candidate), LocationOf(candidate),
			                      RadioRangeOf(*candidate), ChildrenOfNextLevel(*candidate), {}, {}});
	for (CUnit* unit : units)
	{
		if (unit == nullptr)
			continue;
		const CArmy* army = unit->AsArmy();
		CUnit* parent = unit->GetParent();
		const CArmy* parentArmy = parent != nullptr ? parent->AsArmy() : nullptr;
		if ((army != nullptr && army->GetTarget() > 0) || (parentArmy != nullptr && parentArmy->GetTarget() > 0))
			continue;
		const CProvince* standing = DestinationOrLocation(m_pAI, unit);
		int64_t over = -1000;
		if (parent != nullptr)
		{
			over = static_cast<int64_t>(Distance(standing, DestinationOrLocation(m_pAI, parent))) * 1000 -
			       RadioRangeOf(*parent);
			if (unit->GetCommandLevel() == parent->GetCommandLevel() + 1)
			{
				if (!reorg || IsBusy(m_pAI, unit))
					continue;
				if ((IsBusy(m_pAI, parent) || over < 1) &&
				    ChildrenOfNextLevel(*parent) + parent->GetPendingSubHQs() <= HQRules::HQ_CHILDREN_LIMIT)
					continue;
			}
			else if (!reorg)
				continue;
		}
		CUnit* winner = nullptr;
		float best = 1000000.0f;
		const CProvince* at = LocationOf(unit);
		const bool garrisonMarked = unit->IsGarrisonMarked();
		for (SHQCandidate& entry : candidates)
		{
			CUnit* candidate = entry.hq;
			const bool current = candidate == parent;
			// The HQ's size with the unit in it: the unit counts once, and among its current
			// HQ's children it is already counted. Counted twice, a unit was pushed out of
			// an HQ that the rule for one more had just filled to five, and two HQs traded
			// their divisions back and forth every day.
			const bool counted = current && unit->GetCommandLevel() == candidate->GetCommandLevel() + 1;
			const int n = candidate->GetPendingSubHQs() + entry.childrenOfNextLevel + (counted ? 0 : 1);
			if (!HQRules::IsHQEligible(n, over > 0, garrisonMarked, current))
				continue;
			const int64_t excess =
			    static_cast<int64_t>(entry.fromStanding.Get(standing, entry.standing, standing)) * 1000 - entry.radioRange;
			const float cost =
			    HQRules::AttachCost(static_cast<float>(entry.toLocation.Get(entry.location, at, at)), excess, current);
			if (cost < best)
			{
				best = cost;
				winner = candidate;
			}
		}
		if (winner == nullptr || winner == parent)
			continue;
		if (parent != nullptr)
			parent->SetPendingSubHQs(parent->GetPendingSubHQs() - 1);
		winner->SetPendingSubHQs(winner->GetPendingSubHQs() + 1);
		Post(std::make_unique<CAttachUnitCommand>(unit, winner));
		posted = true;
	}
	return posted;
}

// Objectives -----------------------------------------------------------------------------

float CAIUnit::GetDistanceToArea(CUnit* unit, int provinceId)
{
	if (unit == nullptr)
		return 1000000.0f;
	const CList<CProvince*>* area = &m_OpsAreaProvinces;
	if (CAIAgent* agent = unit->GetAIAgent(); agent != nullptr && agent->IsAIUnit())
		area = &static_cast<CAIUnit*>(agent)->m_OpsAreaProvinces;
	if (!area->IsEmpty())
	{
		int best = 1000000;
		for (const CProvince* province : *area)
			if (province != nullptr)
				best = std::min(best, province->GetDistanceToId(provinceId));
		return static_cast<float>(best);
	}
	const CProvince* at = LocationOf(unit);
	return at != nullptr ? static_cast<float>(at->GetDistanceToId(provinceId)) : 1000000.0f;
}

bool CAIUnit::DistributeObjectives()
{
	CUnit* hq = GetUnit();
	if (hq == nullptr)
		return false;
	std::vector<CUnit*> subHQs;
	for (CUnit* child : hq->GetChildren())
		if (child != nullptr && child->IsArmy() && child->HasChildren())
		{
			child->GetPlanObjectiveProvinces().RemoveAll();
			subHQs.push_back(child);
		}
	if (subHQs.empty())
		return false;
	std::vector<const CObjective*> objectives;
	for (const CObjective& objective : hq->GetPlanObjectiveProvinces())
		if (objective.GetInvasion() < 1)
			objectives.push_back(&objective);
	std::vector<std::vector<float>> distances(objectives.size(), std::vector<float>(subHQs.size()));
	for (size_t objective = 0; objective < objectives.size(); ++objective)
		for (size_t subHQ = 0; subHQ < subHQs.size(); ++subHQ)
			distances[objective][subHQ] = GetDistanceToArea(subHQs[subHQ], objectives[objective]->GetProvince());
	const std::vector<std::vector<int>> shares = HQRules::ShareObjectives(distances);
	bool posted = false;
	for (size_t subHQ = 0; subHQ < subHQs.size(); ++subHQ)
	{
		CUnit* sub = subHQs[subHQ];
		CList<CObjective>& received = sub->GetPlanObjectiveProvinces();
		for (int index : shares[subHQ])
			received.AddTail(*objectives[static_cast<size_t>(index)]);
		const CList<CObjective>& held = sub->GetPlan().GetObjectives();
		bool same = held.GetSize() == received.GetSize();
		for (const CObjective& objective : held)
		{
			if (!same)
				break;
			bool found = false;
			for (const CObjective& given : received)
				found = found || given.GetProvince() == objective.GetProvince();
			same = found;
		}
		if (!same)
		{
			Post(std::make_unique<CSetPlanObjectivesCommand>(sub, received));
			posted = true;
		}
		received.RemoveAll();
	}
	return posted;
}

// The plan's axis and the theatre's areas ------------------------------------------------

void CAIUnit::RecalcPlanAxis()
{
	CUnit* hq = GetUnit();
	if (hq == nullptr)
		return;
	if (hq->GetCommandLevel() == CUnit::LEVEL_THEATRE && !m_TheatreId.IsNull() && GetParent() != nullptr)
		return;
	if (!IsComputerRun())
		return;
	m_StanceSet = true;
	const CUnitPlan& plan = hq->GetPlan();
	CList<int> path;
	CList<int> path2;
	if (plan.GetStance() == 3 || plan.GetStance() == 4)
	{
		CProvince* from = nullptr;
		CProvince* to = nullptr;
		int best = 10000000;
		for (CProvince* start : m_OpsAreaProvinces)
		{
			if (start == nullptr)
				continue;
			for (const CObjective& objective : plan.GetObjectives())
			{
				CProvince* goal = Province(objective.GetProvince());
				if (goal == nullptr || !CUnit::CanReachByLand(GetCountryTag(), start, goal, 0, false, false))
					continue;
				const int distance = start->GetDistanceTo(*goal);
				if (distance < best)
				{
					best = distance;
					from = start;
					to = goal;
				}
			}
		}
		if (from != nullptr)
			FindCountryPath(GetCountryTag(), from, to, path);
	}
	const auto contains = [](const CList<int>& list, int id) { return list.Find(id) != nullptr; };
	bool same = path.GetSize() == plan.GetPath().GetSize() && path2.GetSize() == plan.GetPath2().GetSize();
	for (int id : plan.GetPath())
		same = same && contains(path, id);
	for (int id : plan.GetPath2())
		same = same && contains(path2, id);
	if (!same)
		Post(std::make_unique<CSetPlanAxisCommand>(hq, path, path2));
}

void CAIUnit::RecalcTheatreAreas()
{
	m_TheatreAreas.RemoveAll();
	const CTheatre* theatre = GetTopUnit();
	if (theatre == nullptr)
		return;
	std::vector<const CAccessAreaGroup*> seen;
	for (const CProvince* province : theatre->GetProvinces())
	{
		const COwnerArea* area = AreaOf(province);
		const CAccessAreaGroup* group = area != nullptr ? area->GetAccessGroup() : nullptr;
		if (group == nullptr || std::find(seen.begin(), seen.end(), group) != seen.end())
			continue;
		seen.push_back(group);
		if (group->GetProvinceCount() <= 1)
			continue;
		theatre->CollectAreasOfInterest(*group, m_TheatreAreas);
	}
}

// Bottom-up order ----------------------------------------------------------------------

void CAIUnit::OrderBottomUp(CList<CUnit*>& result, const CList<CUnit*>& units)
{
	const CUnit* own = GetUnit();
	const auto allChildrenIn = [&](const CUnit& unit) {
		for (CUnit* child : unit.GetChildren())
			if (child != nullptr && result.Find(child) == nullptr)
				return false;
		return true;
	};
	const auto movable = [](const CUnit& unit) {
		return !unit.IsInCombat() && !unit.IsRetreating() && unit.GetCommandLevel() != CUnit::LEVEL_THEATRE;
	};
	std::vector<CUnit*> parents;
	for (CUnit* unit : units)
	{
		if (unit == nullptr || !movable(*unit))
			continue;
		if (allChildrenIn(*unit))
		{
			result.Remove(unit);
			result.AddTail(unit);
		}
		CUnit* parent = unit->GetParent();
		if (parent != nullptr && parent != own && units.Find(parent) == nullptr &&
		    std::find(parents.begin(), parents.end(), parent) == parents.end())
			parents.push_back(parent);
	}
	for (CUnit* parent : parents)
		if (movable(*parent) && allChildrenIn(*parent))
		{
			result.Remove(parent);
			result.AddTail(parent);
		}
}

CList<CUnit*>& CAIUnit::CollectMobileDivisions(CList<CUnit*>& divisions) const
{
	const CUnit* own = GetUnit();
	if (own == nullptr || GetTopUnit() == nullptr)
	{
		divisions.RemoveAll();
		return divisions;
	}
	static const char* const mobile[] = {"motorized_brigade", "mechanized_brigade", "armor_brigade",
	                                     "light_armor_brigade", "heavy_armor_brigade"};
	CList<CUnit*> collected;
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr || army == own || army->GetCommandLevel() != CUnit::LEVEL_DIVISION)
			continue;
		bool hasMobile = false;
		for (const CSubUnit* brigade : *army)
			for (const char* key : mobile)
				hasMobile = hasMobile || (brigade != nullptr && brigade->GetDefinition().GetKey() == CString(key));
		if (!hasMobile)
			continue;
		collected.AddTail(army);
		if (CUnit* parent = army->GetParent(); parent != nullptr && collected.Find(parent) == nullptr)
			collected.AddTail(parent);
	}
	CList<CUnit*> ordered;
	const_cast<CAIUnit*>(this)->OrderBottomUp(ordered, collected);
	for (CUnit* unit : ordered)
		divisions.AddTail(unit);
	return divisions;
}
