// The questions the movement and attack routines of the military planner ask about
// positions, armies and their surroundings: how many divisions a position takes and
// holds, how good a province is for a unit, whether a move spends the abroad allowance,
// how suited a unit is to garrison duty, whether an army may be given a move, which
// armies are about to enter a province, and whether the operations area touches the
// enemy. Apart from the fields named they change nothing but through posted moves.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "combat/combat.h"
#include "combat/combatant.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/currentgamestate.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/pathfindsearch.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "technology/subunitdefinitions.h"
#include "technology/unitadjuster.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace AIUnitLand;

namespace
{
// How well one sub-unit type suits garrison duty.
float GarrisonTypeScore(const CSubUnitDefinition& type)
{
	const char* key = type.GetKey().GetCharPtr();
	if (std::strcmp(key, "police_brigade") == 0 || std::strcmp(key, "garrison_brigade") == 0)
		return 100.0f;
	if (std::strcmp(key, "militia_brigade") == 0)
		return 90.0f;
	if (std::strcmp(key, "paratrooper_brigade") == 0 || std::strcmp(key, "marine_brigade") == 0)
		return 75.0f;
	if (std::strcmp(key, "infantry_brigade") == 0)
		return 20.0f;
	if (std::strcmp(key, "bergsjaeger_brigade") == 0)
		return 10.0f;
	return 1.0f;
}

// The sum of attack and movement of the unit's terrain adjuster for the province's terrain.
float AttackAndMovement(const CUnit& unit, const CProvince& province)
{
	const CTerrain* terrain = province.GetTerrain();
	if (terrain == nullptr)
		return 0.0f;
	const CUnitAdjuster& adjuster = unit.GetCombined().GetTerrainAdjuster(terrain->GetIndex());
	return adjuster.GetAttack().Get() + adjuster.GetMovement().Get();
}

bool IsFriendlyForeign(const CCountry& us, const CProvince& province)
{
	return !IsOurs(us, province) && IsFriendlyHeld(us, province);
}

bool IsInCapitalArea(const CCountry& us, const CProvince& province)
{
	const COwnerArea* capital = us.GetCapitalArea();
	return capital != nullptr && province.GetOwnerArea() == capital;
}

// The outer ring's three sets of provinces (the area, the first ring, the second ring),
// which never share a province, by province id: each call takes three new stamps, so
// nothing is cleared between calls. One table serves every AI unit of the thread.
struct SRingMarks
{
	std::vector<uint32_t> marks;
	uint32_t base = 0;
};
thread_local SRingMarks t_RingMarks;
}  // namespace

// Front-position queries ---------------------------------------------------------------------

float CAIUnit::GetGarrisonScore(CUnit* unit)
{
	if (unit == nullptr || !unit->HasSubUnits())
		return 0.0f;
	float typeSum = 0.0f;
	float ratioSum = 0.0f;
	for (const CSubUnit* subUnit : *unit)
	{
		typeSum += GarrisonTypeScore(subUnit->GetDefinition());
		// The plain ratio: a maximum below one thousand no longer divides by zero.
		const float maximum = subUnit->GetMaxStrength().Get();
		if (maximum > 0.0f)
			ratioSum += subUnit->GetStrength().Get() / maximum;
	}
	const float count = static_cast<float>(unit->GetSubUnitCount());
	const float score = ((2.0f - count) * 20.0f + typeSum / count) * (2.0f - ratioSum / count);
	return std::clamp(score, 1.0f, 100.0f);
}

float CAIUnit::GetPositionValue(CProvince* province, CUnit* unit, bool attacking)
{
	if (province == nullptr || unit == nullptr)
		return 0.0f;
	if (attacking)
		return AttackAndMovement(*unit, *province);
	float value = 0.0f;
	if (const CTerrain* terrain = province->GetTerrain())
		value = unit->GetCombined().GetTerrainAdjuster(terrain->GetIndex()).GetDefence().Get();
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return value;
	const CAIStrategy& strategy = us->GetAIStrategy();
	float sum = 0.0f;
	int count = 0;
	ForEachLandNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
		if (neighbour.HasController() && strategy.IsHostileTo(neighbour.GetController()))
		{
			sum += AttackAndMovement(*unit, neighbour);
			++count;
		}
		return false;
	});
	return count > 0 ? value + sum / static_cast<float>(count) : value;
}

int CAIUnit::GetPositionCapacity(CProvince* province)
{
	const CCountry* us = m_CapacityPass ? m_CapacityCountry : GetCountry();
	if (province == nullptr || us == nullptr)
		return 0;
	int armies = 0;
	bool enemyNeighbour = false;
	bool large = false;
	bool isolated = false;
	// In the share pass, whether our country is the enemy of a controller is asked once
	// per controller's index (0 not asked yet, 1 no, 2 yes): relations do not change
	// during an AI update. The controller, in the neighbour's first bytes, is tested
	// before the land test that reads its template: most neighbours share ours.
	const int ourIndex = us->GetTag().GetIndex();
	auto enemyHeld = [&](const CProvince& neighbour) {
		if (!neighbour.HasController())
			return false;
		const CCountryTag& controller = neighbour.GetController();
		const int index = controller.GetIndex();
		if (index == ourIndex)
			return false;
		if (!m_CapacityPass || index < 0)
			return us->IsEnemy(controller);
		if (static_cast<size_t>(index) >= m_CapacityEnemies.size())
			m_CapacityEnemies.resize(static_cast<size_t>(index) + 1, 0);
		uint8_t& known = m_CapacityEnemies[static_cast<size_t>(index)];
		if (known == 0)
			known = us->IsEnemy(controller) ? 2 : 1;
		return known == 2;
	};
	ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
		if (!enemyHeld(neighbour) || !ProvinceLand::HasLandTemplate(neighbour))
			return false;
		armies += CountArmies(neighbour);
		enemyNeighbour = true;
		const COwnerArea* area = neighbour.GetOwnerArea();
		if (AreaSize(neighbour) < 6)
			isolated = isolated || (IsRealArea(area) && area->LacksNavalBase());
		else
			large = true;
		return false;
	});
	if (!enemyNeighbour && !m_CapacityPass && !m_OpsAreaProvinces.Contains(province))
		return 0;
	if (!enemyNeighbour && m_CapacityPass)
	{
		// The ops area does not change during the front movement's share pass: its
		// provinces are sorted once a pass and searched (membership only, so the order of
		// addresses decides nothing), where the list was walked for every position.
		if (!m_OpsAreaSortedKnown)
		{
			m_OpsAreaSorted.clear();
			for (const CProvince* member : m_OpsAreaProvinces)
				m_OpsAreaSorted.push_back(member);
			std::sort(m_OpsAreaSorted.begin(), m_OpsAreaSorted.end(), std::less<const CProvince*>());
			m_OpsAreaSortedKnown = true;
		}
		if (!std::binary_search(m_OpsAreaSorted.begin(), m_OpsAreaSorted.end(), province,
		                        std::less<const CProvince*>()))
			return 0;
	}
	const int divisionCap = m_CapacityPass ? m_CapacityDivisionCap : GetProvinceDivisionCap();
	const int cap = std::max(divisionCap - std::min(2 * province->GetFortLevel() / 3, 6), 1);
	if (!enemyNeighbour || large)
		return cap;
	armies = std::max(armies, 1);
	if (isolated)
		armies *= 2;
	return std::min(armies, cap);
}

bool CAIUnit::ExceedsAbroadQuota(CProvince* province, CUnit* unit, int allowance)
{
	const CCountry* us = GetCountry();
	if (allowance >= 1 || province == nullptr || unit == nullptr || us == nullptr || IsOurs(*us, *province) ||
	    !IsFriendlyHeld(*us, *province))
		return false;
	const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitTarget(unit) : nullptr;
	if (destination == nullptr)
		destination = unit->GetLocationProvince();
	if (destination == nullptr)
		return false;
	if (IsOurs(*us, *destination) && IsInCapitalArea(*us, *destination))
		return true;
	if (!IsEnemyHeld(*us, *destination))
		return false;
	const CProvince* location = unit->GetLocationProvince();
	return location != nullptr && IsOurs(*us, *location) && IsInCapitalArea(*us, *location);
}

void CAIUnit::ChargeAbroadQuota(CProvince* province, CUnit* unit, int* allowance)
{
	const CCountry* us = GetCountry();
	if (province == nullptr || unit == nullptr || allowance == nullptr || us == nullptr)
		return;
	const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitTarget(unit) : nullptr;
	if (destination == nullptr)
		destination = unit->GetLocationProvince();
	if (destination == nullptr)
		return;
	const CProvince* location = unit->GetLocationProvince();
	if (IsFriendlyForeign(*us, *province))
	{
		if ((IsOurs(*us, *destination) && IsInCapitalArea(*us, *destination)) ||
		    (IsEnemyHeld(*us, *destination) && location != nullptr && IsOurs(*us, *location) &&
		     IsInCapitalArea(*us, *location)))
			--*allowance;
	}
	else if (IsOurs(*us, *province) && IsInCapitalArea(*us, *province))
	{
		if (IsFriendlyForeign(*us, *destination) ||
		    (IsEnemyHeld(*us, *destination) && location != nullptr && IsFriendlyForeign(*us, *location)))
			++*allowance;
	}
}

namespace
{
// The occupancy count of one list of units (CountPositionOccupancy's first step).
void CountOccupancy(const CCountry* us, const CList<CUnit*>& units, CList<FrontPosition*>& positions, bool anyLevel)
{
	if (us == nullptr)
		return;
	for (const CUnit* unit : units)
	{
		if (unit == nullptr || !unit->IsArmy() || (!anyLevel && unit->GetCommandLevel() != 4))
			continue;
		if (unit->IsRetreating())
		{
			float strength = 0.0f;
			float organisation = 0.0f;
			Ratios(*unit, strength, organisation);
			if (organisation < 0.5f)
				continue;
		}
		const CProvince* location = unit->GetLocationProvince();
		const CProvince* destination =
		    unit->GetAITargetProvince() != 0 ? CProvince::FindById(unit->GetAITargetProvince()) : nullptr;
		for (FrontPosition* position : positions)
		{
			if (position->province == location && location != nullptr)
			{
				// A unit leaving for friendly ground no longer holds the position.
				if (destination == nullptr || IsEnemyHeld(*us, *destination))
				{
					++position->assigned;
					++position->present;
				}
				break;
			}
			if (position->province == destination && destination != nullptr)
			{
				++position->assigned;
				break;
			}
		}
	}
}
}  // namespace

void CAIUnit::CountPositionOccupancy(const CList<CUnit*>& units, CList<FrontPosition*>& positions, bool anyLevel,
                                     bool includeAllies)
{
	const CCountry* us = GetCountry();
	CountOccupancy(us, units, positions, anyLevel);
	if (!includeAllies || us == nullptr || m_TheatreAreas.IsEmpty() || !m_BordersEnemy)
		return;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	for (CCountry* other : state->GetCountries())
	{
		if (other == nullptr || other == us)
			continue;
		const CDiplomacyStatus* relation = us->GetRelation(other->GetTag().GetIndex());
		if (relation == nullptr || !relation->IsFightingWarTogether())
			continue;
		bool controls = false;
		for (const COwnerArea* area : m_TheatreAreas)
			controls = controls || (IsRealArea(area) && area->GetControllerTag() == other->GetTag());
		if (controls)
			CountOccupancy(us, other->GetUnits(), positions, anyLevel);
	}
}

bool CAIUnit::FillPositionFromReserve(CProvince* province, int assigned, int wanted)
{
	if (province == nullptr || !m_BordersEnemy || m_ReserveDivisions.IsEmpty() || m_pAI == nullptr)
		return false;
	int need = wanted - assigned;
	// A stalemate's gathering position draws on the reserve however many stand there.
	if (assigned >= 1 && !(m_Stalemated && province->GetId() == m_StalemateFromId))
	{
		bool relief = false;
		for (const CProvince* other : m_ReliefProvinces)
			relief = relief || (province->GetTemplate() != nullptr && province->GetTemplate()->IsAdjacentTo(other->GetId()));
		bool losing = false;
		if (!relief)
			for (const CCombat* combat : province->GetCombats())
				losing = losing || (combat != nullptr && combat->GetKind() == CCombat::LAND &&
				                    combat->GetAttackerShare().GetRaw() > 500);
		if (!relief && !losing)
			return false;
	}
	// The reserve divisions that may be sent, in the list's order, are sorted out once per
	// front movement pass, and each one's place at the front, strength and organisation
	// judged at most once, and only when it is the nearest so far (a division left out
	// never changes which one is nearest): nothing they are judged by changes during an
	// AI update.
	const CMap* map = CMap::GetInstance();
	if (!m_ReserveCandidatesKnown)
	{
		m_ReserveCandidates.clear();
		m_ReserveCandidateShapes.clear();
		for (CArmy* division : m_ReserveDivisions)
		{
			const CProvince* location = division->GetLocationProvince();
			if (division->IsRetreating() || location == nullptr)
				continue;
			m_ReserveCandidates.push_back({division, location, RESERVE_UNJUDGED});
			m_ReserveCandidateShapes.push_back(map != nullptr ? map->FindTemplate(location->GetId()) : nullptr);
		}
		m_ReserveCandidatesKnown = true;
	}
	// The distance is the map's (CMap::GetDistance): the floor of the root of the centres'
	// squared distance, 0 without both templates. The root is taken only for a candidate
	// nearer than the best so far: the floor of the root of s is at least d exactly when s
	// is at least d * d.
	const CProvinceTemplate* target = map != nullptr ? map->FindTemplate(province->GetId()) : nullptr;
	bool sent = false;
	while (need >= 1)
	{
		CArmy* best = nullptr;
		size_t bestAt = 0;
		int bestDistance = 80;
		for (size_t i = 0; i < m_ReserveCandidates.size(); ++i)
		{
			SReserveCandidate& candidate = m_ReserveCandidates[i];
			if (candidate.fit == RESERVE_UNFIT)
				continue;
			int distance = 0;
			if (const CProvinceTemplate* shape = m_ReserveCandidateShapes[i]; shape != nullptr && target != nullptr)
			{
				const int squared = map->GetSquaredPixelDistance(shape->GetCenter(), target->GetCenter());
				if (squared >= 0 && squared >= bestDistance * bestDistance)
					continue;
				distance = PathFindSearch::FloorSquareRoot(squared);
			}
			if (distance >= bestDistance)
				continue;
			if (candidate.fit == RESERVE_UNJUDGED)
			{
				if (candidate.location->IsFrontProvince(false))
				{
					candidate.fit = RESERVE_UNFIT;
					continue;
				}
				float strength = 0.0f;
				float organisation = 0.0f;
				Ratios(*candidate.division, strength, organisation);
				candidate.fit = strength < 0.75f || organisation < 0.9f ? RESERVE_UNFIT : RESERVE_FIT;
				if (candidate.fit == RESERVE_UNFIT)
					continue;
			}
			best = candidate.division;
			bestAt = i;
			bestDistance = distance;
		}
		if (best == nullptr)
			break;
		m_ReserveCandidates.erase(m_ReserveCandidates.begin() + static_cast<std::ptrdiff_t>(bestAt));
		m_ReserveCandidateShapes.erase(m_ReserveCandidateShapes.begin() + static_cast<std::ptrdiff_t>(bestAt));
		m_ReserveDivisions.Remove(best);
		--need;
		best->SetReserveMark(false);
		m_pAI->MoveUnit(best, province->GetId(), CKyvAI::MOVE_CAREFUL, this);
		sent = true;
	}
	return sent;
}

float CAIUnit::GetFrontCoverage()
{
	CUnit* hq = GetUnit();
	const CCountry* us = GetCountry();
	if (hq == nullptr || us == nullptr)
		return 0.0f;
	const CList<FrontPosition*>& positions =
	    hq->GetPlan().GetStance() == CUnitPlan::STANCE_WITHDRAW ? m_FrontPositions : m_OpsAreaWeights;
	if (positions.IsEmpty())
		return 0.0f;
	int facing = 0;
	int held = 0;
	// Whether our country is the enemy of a controller, by the controller's index, asked
	// once per index and call: most neighbours are not enemy-held, and this settles them
	// without the relation lookups (0 not asked yet, 1 no, 2 yes).
	thread_local std::vector<uint8_t> enemyByIndex;
	enemyByIndex.clear();
	auto enemyHeld = [&](const CProvince& neighbour) {
		if (!neighbour.HasController())
			return false;
		const CCountryTag& controller = neighbour.GetController();
		const int index = controller.GetIndex();
		if (index < 0)
			return us->IsEnemy(controller);
		if (static_cast<size_t>(index) >= enemyByIndex.size())
			enemyByIndex.resize(static_cast<size_t>(index) + 1, 0);
		uint8_t& known = enemyByIndex[static_cast<size_t>(index)];
		if (known == 0)
			known = us->IsEnemy(controller) ? 2 : 1;
		return known == 2;
	};
	// The positions' provinces and their land neighbours, walked again only when the
	// positions changed.
	// The list's change count settles it without the walk: the positions' provinces are
	// set when they are made, so only a change of the list changes them. The ends are
	// compared too, against a count that went round.
	bool same = m_CoverageProvinces.size() == static_cast<size_t>(positions.GetSize());
	const bool unchanged = same && m_CoverageList == &positions &&
	                       m_CoverageLinkChanges == positions.GetLinkChanges() && !m_CoverageProvinces.empty() &&
	                       m_CoverageProvinces.front() == positions.GetHeadData()->province &&
	                       m_CoverageProvinces.back() == positions.GetTailData()->province;
	if (same && !unchanged)
	{
		size_t at = 0;
		for (const FrontPosition* position : positions)
			if (m_CoverageProvinces[at++] != position->province)
			{
				same = false;
				break;
			}
	}
	m_CoverageList = &positions;
	m_CoverageLinkChanges = positions.GetLinkChanges();
	if (!same)
	{
		m_CoverageProvinces.clear();
		m_CoverageNeighbourEnds.clear();
		m_CoverageNeighbours.clear();
		for (const FrontPosition* position : positions)
		{
			m_CoverageProvinces.push_back(position->province);
			if (position->province != nullptr)
				ForEachLandNeighbour(*position->province, [&](const CProvince& neighbour, const SAdjacency&) {
					m_CoverageNeighbours.push_back(&neighbour);
					return false;
				});
			m_CoverageNeighbourEnds.push_back(static_cast<uint32_t>(m_CoverageNeighbours.size()));
		}
	}
	uint32_t from = 0;
	for (size_t at = 0; at < m_CoverageProvinces.size(); ++at)
	{
		const CProvince* province = m_CoverageProvinces[at];
		const uint32_t to = m_CoverageNeighbourEnds[at];
		bool faces = false;
		for (uint32_t next = from; next < to && !faces; ++next)
		{
			const CProvince& neighbour = *m_CoverageNeighbours[next];
			faces = enemyHeld(neighbour) && AreaSize(neighbour) > 5;
		}
		from = to;
		if (province == nullptr || !faces)
			continue;
		++facing;
		for (const CUnit* unit : province->GetUnits())
			if (unit != nullptr && unit->IsArmy() && !unit->HasChildren() && us->IsFriendlyTo(unit->GetOwner()))
			{
				++held;
				break;
			}
	}
	if (facing == 0)
		return 1.0f;
	const int fronts = m_FrontDivisions.GetSize();
	if (fronts == 0)
		return 0.0f;
	return static_cast<float>(held) / static_cast<float>(std::min(facing, fronts));
}

// Army availability and local threats -------------------------------------------------------

bool CAIUnit::IsArmyAvailable(CArmy* army, const CList<CUnit*>* exclusions, bool holdFront, bool keepDefenders)
{
	if (army == nullptr || army->IsRetreating())
		return false;
	for (const CCombat* combat : army->GetCombatList())
	{
		if (combat == nullptr || combat->IsBombing())
			continue;
		if (!combat->CanBreakOff())
			return false;
		if (keepDefenders && combat->GetDefender().GetUnits().Contains(army))
			return false;
	}
	const CCountry* us = GetCountry();
	const CProvince* location = army->GetLocationProvince();
	if (us == nullptr || location == nullptr)
		return true;
	int enemies = 0;
	int incoming = 0;
	ForEachLandNeighbour(*location, [&](const CProvince& neighbour, const SAdjacency&) {
		if (!IsEnemyHeld(*us, neighbour))
			return false;
		for (const CUnit* unit : neighbour.GetUnits())
		{
			if (unit == nullptr || !unit->IsArmy())
				continue;
			if (us->IsEnemy(unit->GetOwner()))
				++enemies;
			else if (us->IsFriendlyTo(unit->GetOwner()) && unit->GetAITargetProvince() == location->GetId())
				++incoming;
		}
		return false;
	});
	if (holdFront || incoming > 0)
	{
		const int remaining = CountRemainingDefenders(army, exclusions);
		if ((incoming > 0 && remaining < 1) || (holdFront && remaining - enemies < 1))
			return false;
	}
	return true;
}

int CAIUnit::CountRemainingDefenders(CArmy* army, const CList<CUnit*>* exclusions)
{
	const CCountry* us = GetCountry();
	const CProvince* location = army != nullptr ? army->GetLocationProvince() : nullptr;
	if (us == nullptr || location == nullptr)
		return 1000;
	const CAIStrategy& strategy = us->GetAIStrategy();
	const bool hostile = ForEachLandNeighbour(*location, [&](const CProvince& neighbour, const SAdjacency&) {
		return neighbour.HasController() && strategy.IsHostileTo(neighbour.GetController());
	});
	if (!hostile)
		return 1000;
	int count = 0;
	for (CUnit* unit : location->GetUnits())
		if (unit != nullptr && unit != army && IsDivision(*unit) && unit->GetAITargetProvince() == 0 &&
		    (exclusions == nullptr || !exclusions->Contains(unit)))
			++count;
	return count;
}

int CAIUnit::CountAdjacentHostileArmies(CUnit* unit)
{
	const CCountry* us = GetCountry();
	const CProvince* location = unit != nullptr ? unit->GetLocationProvince() : nullptr;
	if (us == nullptr || location == nullptr)
		return 0;
	const CAIStrategy& strategy = us->GetAIStrategy();
	int count = 0;
	ForEachLandNeighbour(*location, [&](const CProvince& neighbour, const SAdjacency&) {
		if (neighbour.HasController() && strategy.IsHostileTo(neighbour.GetController()))
			count += CountArmies(neighbour);
		return false;
	});
	return count;
}

void CAIUnit::FindApproachingEnemies(CProvince* province, CList<CUnit*>& result, const CCountryTag& tag,
                                     int countryIndex, bool enemiesOnly)
{
	if (province == nullptr || province->GetTemplate() == nullptr)
		return;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const std::vector<CCountry*>* countries = state != nullptr ? &state->GetCountries() : nullptr;
	const CCountry* reference = countries != nullptr && countryIndex >= 0 &&
	                                    countryIndex < static_cast<int>(countries->size())
	                                ? (*countries)[static_cast<size_t>(countryIndex)]
	                                : nullptr;
	for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
	{
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour == nullptr)
			continue;
		for (CUnit* unit : neighbour->GetUnits())
		{
			if (unit == nullptr || !unit->IsArmy())
				continue;
			bool counts = false;
			if (enemiesOnly)
				counts = reference != nullptr && reference->IsEnemy(unit->GetOwner());
			else if (const CCountry* owner = unit->GetOwner().GetCountry())
				counts = owner->IsFriend(tag, false);
			if (counts && !unit->GetPath().IsEmpty() && unit->GetPathHead() == province->GetId())
				result.AddTail(unit);
		}
	}
}

int CAIUnit::CountHostileArmiesIn(const CList<CProvince*>& provinces)
{
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return 0;
	int count = 0;
	for (const CProvince* province : provinces)
	{
		if (province == nullptr || (province->HasController() && us->IsFriend(province->GetController(), true)))
			continue;
		for (const CUnit* unit : province->GetUnits())
			if (unit != nullptr && unit->IsArmy() && !us->IsFriend(unit->GetOwner(), true))
				++count;
	}
	return count;
}

void CAIUnit::CountTerrainTypes(const CList<CProvince*>& provinces, int* mountain, int* plains)
{
	for (const CProvince* province : provinces)
	{
		const CTerrain* terrain = province != nullptr ? province->GetTerrain() : nullptr;
		if (terrain == nullptr)
			continue;
		if (terrain->GetName() == "mountain")
			++*mountain;
		else if (terrain->GetName() == "plains")
			++*plains;
	}
}

int CAIUnit::SumOurPower(int* power, bool anyLevel, bool ignoreStrength)
{
	const CUnit* hq = GetUnit();
	const int stance = hq != nullptr ? hq->GetPlan().GetStance() : CUnitPlan::STANCE_DEFEND;
	int counted = 0;
	for (const CArmy* army : m_Armies)
	{
		if (army == nullptr || (!anyLevel && army->GetCommandLevel() != 4))
			continue;
		if (!ignoreStrength && army->GetStrengthRatio().GetRaw() < 500)
			continue;
		int64_t value = army->GetCombatValue().GetRaw();
		if ((m_pAI == nullptr || !m_pAI->HasOwnMoveTarget(army)) && stance < CUnitPlan::STANCE_ATTACK)
		{
			const CProvince* location = army->GetLocationProvince();
			const int fort = location != nullptr ? location->GetFortLevel() : 0;
			value = value * (fort + 1) / 2;
		}
		*power += static_cast<int>(value);
		++counted;
	}
	return counted;
}

void CAIUnit::CalcOuterRing(const CList<CProvince*>& provinces)
{
	m_ReserveProvinces.RemoveAll();
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return;
	auto qualifies = [&](const CProvince& neighbour) {
		return IsRealArea(neighbour.GetOwnerArea()) && IsFriendlyHeld(*us, neighbour);
	};
	// The membership tests read the marks by id instead of walking the lists (a province
	// without a valid id is looked for in the list).
	SRingMarks& ring = t_RingMarks;
	if (ring.base > UINT32_MAX - 6)
	{
		std::fill(ring.marks.begin(), ring.marks.end(), 0);
		ring.base = 0;
	}
	ring.base += 3;
	const uint32_t inArea = ring.base;
	const uint32_t inFirst = ring.base + 1;
	const uint32_t inSecond = ring.base + 2;
	auto mark = [&ring](const CProvince& province, uint32_t set) {
		const int id = province.GetId();
		if (id < 0)
			return;
		if (static_cast<size_t>(id) >= ring.marks.size())
			ring.marks.resize(std::max(static_cast<size_t>(id) + 1, ring.marks.size() * 2), 0);
		ring.marks[static_cast<size_t>(id)] = set;
	};
	auto holds = [&ring](const CList<CProvince*>& list, CProvince& province, uint32_t set) {
		const int id = province.GetId();
		if (id < 0)
			return list.Contains(&province);
		return static_cast<size_t>(id) < ring.marks.size() && ring.marks[static_cast<size_t>(id)] == set;
	};
	for (const CProvince* province : provinces)
		mark(*province, inArea);
	CList<CProvince*> firstRing;
	for (const CProvince* province : provinces)
		ForEachLandNeighbour(*province, [&](CProvince& neighbour, const SAdjacency&) {
			if (qualifies(neighbour) && !holds(provinces, neighbour, inArea) && !holds(firstRing, neighbour, inFirst))
			{
				firstRing.AddTail(&neighbour);
				mark(neighbour, inFirst);
			}
			return false;
		});
	for (const CProvince* province : firstRing)
		ForEachLandNeighbour(*province, [&](CProvince& neighbour, const SAdjacency&) {
			if (qualifies(neighbour) && !holds(provinces, neighbour, inArea) && !holds(firstRing, neighbour, inFirst) &&
			    !holds(m_ReserveProvinces, neighbour, inSecond))
			{
				m_ReserveProvinces.AddTail(&neighbour);
				mark(neighbour, inSecond);
			}
			return false;
		});
}

bool CAIUnit::UpdateContactFlags()
{
	m_BordersEnemy = false;
	m_NearHostile = false;
	m_HoldsOpsProvince = false;
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return false;
	const bool computerOnly = IsComputerRun();
	const CAIStrategy& strategy = us->GetAIStrategy();
	for (const CProvince* province : m_OpsAreaProvinces)
	{
		if (province == nullptr)
			continue;
		if (IsOurs(*us, *province) || !computerOnly)
			m_HoldsOpsProvince = true;
		ForEachLandNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
			if (IsEnemyHeld(*us, neighbour))
			{
				m_BordersEnemy = true;
				m_NearHostile = true;
			}
			else if (neighbour.HasController() && strategy.IsHostileTo(neighbour.GetController()))
				m_NearHostile = true;
			return false;
		});
	}
	// The country AI reads the same contact as the agent's at-war flag: its stances and
	// the hand-over of divisions between theatres follow the fronts that touch an enemy.
	m_AtWar = m_BordersEnemy;
	return m_BordersEnemy;
}
