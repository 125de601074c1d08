// The rules of the unit route finders (costs, endpoints, permitted steps) and the convoy
// route search.

#include "map/pathfind.h"

#include "country/country.h"
#include "defs/diplomacydigest.h"
#include "defs/defines.h"
#include "map/pathfindsearch.h"
#include "map/provincebuilding.h"
#include "map/map.h"
#include "map/mapenvironment.h"
#include "map/province.h"
#include "units/unit.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace
{
// The country a unit fights for; null when the tag names none.
CCountry* GetUnitCountry(const CUnit& unit)
{
	return unit.GetOwner().GetCountry();
}

// Whether the country of the tag is an enemy of the other country (by tag).
bool IsEnemyOf(const CCountryTag& tag, const CCountryTag& other)
{
	const CCountry* country = tag.GetCountry();
	return country && country->IsEnemy(other);
}

// The bonds of the country's status toward the other (kept with the status: a war link
// sets and clears the war bond with it).
const SDiplomacyDigest* GetDigest(const CCountry& country, const CCountryTag& toward)
{
	return country.GetRelationDigest(toward.GetIndex());
}

bool PathFindRulesHasWarWith(const CCountry& country, const CCountryTag& toward)
{
	const SDiplomacyDigest* digest = GetDigest(country, toward);
	return digest && digest->HasWar();
}

bool HasMilitaryAccessFrom(const CCountry& country, const CCountryTag& toward)
{
	const SDiplomacyDigest* digest = GetDigest(country, toward);
	return digest && digest->HasMilitaryAccess();
}

// A value times a fixed-point factor, formed in 64 bits, truncated toward zero.
int Scale(int raw, int factor)
{
	return static_cast<int>(static_cast<int64_t>(raw) * factor / 1000);
}

// Whether the land province's port faces the sea zone.
bool IsPortSeaZoneOf(const CProvince& land, const CProvince& sea)
{
	const CProvinceTemplate* landTemplate = land.GetTemplate();
	return landTemplate && landTemplate->GetPortSeaZone() == sea.GetId();
}

bool PathFindRulesIsLand(const CProvince& province)
{
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	return !provinceTemplate || provinceTemplate->IsLand();
}

// The port rule of fleets. Answers 0 when the step is refused, 1 when it is allowed at
// once (a fleet leaving a port it may not use), 2 when the remaining tests decide.
int ApplyPortRule(CUnit& unit, CProvince& from, CProvince& to, bool allowEarlyExit)
{
	const bool fromLand = PathFindRulesIsLand(from);
	const bool toLand = PathFindRulesIsLand(to);
	if (fromLand && toLand)
		return 0;
	if (fromLand)
	{
		if (!IsPortSeaZoneOf(from, to))
			return 0;
		if (allowEarlyExit && !unit.IsProvinceAccessible(from))
			return 1;
		return 2;
	}
	if (toLand && !IsPortSeaZoneOf(to, from))
		return 0;
	return 2;
}

// 1000 x the strength of the enemy fleets among the province's units.
int64_t GetEnemyNavalStrength(CProvince& province, const CCountryTag& tag)
{
	return static_cast<int64_t>(province.GetUnits().GetEnemyNavyStrength(tag)) * 1000;
}
}  // namespace

bool IsSeaCrossingBlocked(CUnit* unit, const SAdjacency& adjacency)
{
	if (adjacency.type != ADJACENCY_SEA || !unit || adjacency.through == 0)
		return false;
	const CMap* map = CMap::GetInstance();
	CProvince* through = map ? map->FindProvince(adjacency.through) : nullptr;
	if (!through)
		return false;
	for (CUnit* other : through->GetUnits())
		if (other && other->IsNavy() && IsEnemyOf(other->GetOwner(), unit->GetOwner()) && !other->IsRetreating() &&
		    other->GetSubUnitCount() >= 1)
			return true;
	return false;
}

void CPathFind::GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency, const CMap& map,
                            CUnit* unit)
{
	const SAdjacency& entry = from.GetAdjacency(adjacency);
	int raw = entry.cost;
	CProvince* neighbour = map.FindProvince(entry.province);
	if (unit && neighbour && IsEnemyOf(neighbour->GetController(), unit->GetOwner()))
	{
		const int index = unit->GetOwner().GetIndex();
		const bool seen = neighbour->GetIntelLevel(index) >= 2 && !neighbour->GetUnits().IsEmpty();
		raw = Scale(raw, seen ? 2000 : 1100);
	}
	cost = CFixedPoint::FromRaw(raw);
}

void CSafeNavalPathFind::GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency,
                                     const CMap& map, CUnit* unit)
{
	CPathFind::GetMoveCost(cost, from, adjacency, map, unit);
	const CProvinceTemplate* sea = map.FindTemplate(from.GetAdjacency(adjacency).province);
	if (!unit || !sea || sea->IsLand())
		return;
	const CCountry* country = GetUnitCountry(*unit);
	if (!country)
		return;
	int raw = cost.GetRaw();
	bool enemySeen = false;
	bool navalBaseApplied = false;
	bool airBaseApplied = false;
	for (const SAdjacency& entry : sea->GetAdjacencies())
	{
		if (enemySeen && navalBaseApplied && airBaseApplied)
			break;
		const CProvince* other = map.FindProvince(entry.province);
		if (!other)
			continue;
		if (!enemySeen)
		{
			if (!PathFindRulesHasWarWith(*country, other->GetController()))
				continue;
			enemySeen = true;
		}
		const CProvinceBuilding* navalBase = other->GetNavalBase();
		if (!navalBaseApplied && navalBase && navalBase->GetMax().GetRaw() > 0)
		{
			raw = Scale(raw, 3000);
			navalBaseApplied = true;
		}
		const CProvinceBuilding* airBase = other->GetAirBase();
		if (!airBaseApplied && airBase && airBase->GetMax().GetRaw() > 0)
		{
			raw = Scale(raw, 3000);
			airBaseApplied = true;
		}
	}
	cost = CFixedPoint::FromRaw(raw);
}

bool CPathFind::IsValidEndpoint(CUnit* unit, CProvince* start, CProvince* goal)
{
	if (!unit->IsProvinceAccessible(*goal))
		return false;
	if (!unit->IsNavy())
		return true;
	return goal->IsStraitPassable(unit->GetOwner(), *start);
}

bool CPlannedPathFind::IsValidEndpoint(CUnit*, CProvince*, CProvince*)
{
	return true;
}

bool CPathFind::CanPass(CUnit* unit, CProvince*, CProvince* from, CProvince* to, const SAdjacency& adjacency)
{
	if (adjacency.type == ADJACENCY_IMPASSABLE || from == to || IsSeaCrossingBlocked(unit, adjacency))
		return false;
	if (unit->IsNavy())
	{
		const int port = ApplyPortRule(*unit, *from, *to, true);
		if (port == 0)
			return false;
		if (port == 1)
			return true;
	}
	if (!unit->IsProvinceAccessible(*to))
		return false;
	if (!unit->IsArmy())
		return true;

	const CCountryTag& own = unit->GetOwner();
	const CCountryTag& controller = to->GetController();
	if (controller.GetIndex() == own.GetIndex())
		return true;
	if (IsEnemyOf(controller, own))
	{
		// The mean strength ratio of the sub-units (0 without any) against the share
		// below which the unit does not press into enemy ground.
		if (unit->GetStrengthRatio() < unit->GetRequiredStrengthRatio())
			return false;
		if (unit->GetSuppliesRatio().GetRaw() == 0 && unit->GetSupplyConsumption().GetRaw() > 0)
			return false;
		if (unit->GetFuelConsumption().GetRaw() > 0 && unit->GetFuelRatio().GetRaw() == 0)
			return false;
	}
	// Military access: an army standing in a host's land may not step into a country it
	// is at war with unless the host is at war with that country too.
	const CCountry* country = own.GetCountry();
	if (!country || !HasMilitaryAccessFrom(*country, from->GetController()))
		return true;
	if (IsEnemyOf(from->GetController(), controller))
		return true;
	return !PathFindRulesHasWarWith(*country, controller);
}

bool CSafePathFind::CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency)
{
	if (!CPathFind::CanPass(unit, goal, from, to, adjacency))
		return false;
	if (to == goal)
		return true;
	const CCountryTag& own = unit->GetOwner();
	const int64_t strength = unit->GetTotalStrength().GetRaw();
	if (unit->IsNavy() || unit->IsAir())
		return GetEnemyNavalStrength(*to, own) <= strength;
	int64_t enemy = 0;
	for (CUnit* other : to->GetUnits())
	{
		if (!other || other->IsNavy() || !IsEnemyOf(other->GetOwner(), own))
			continue;
		if (other->GetOwner().IsRebel() && to->GetOwner().GetIndex() != own.GetIndex())
			return false;
		enemy += other->GetStrength().GetRaw();
	}
	return enemy <= strength;
}

bool CVerySafePathFind::CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to,
                                const SAdjacency& adjacency)
{
	if (!CPathFind::CanPass(unit, goal, from, to, adjacency))
		return false;
	if (to == goal)
		return true;
	const CCountryTag& own = unit->GetOwner();
	if (unit->IsNavy() || unit->IsAir())
		return GetEnemyNavalStrength(*to, own) <= unit->GetTotalStrength().GetRaw();
	if (IsEnemyOf(to->GetController(), own))
		return false;
	return !to->HasCombatOfType(1);
}

bool CPlannedPathFind::CanPass(CUnit* unit, CProvince*, CProvince* from, CProvince* to, const SAdjacency& adjacency)
{
	if (adjacency.type == ADJACENCY_IMPASSABLE || from == to)
		return false;
	if (unit->IsNavy() && ApplyPortRule(*unit, *from, *to, false) == 0)
		return false;
	if (unit->IsArmy())
		return PathFindRulesIsLand(*to);
	return unit->IsProvinceAccessible(*to);
}

namespace
{
// The convoy searches that found no route lately. A convoy without a route looks for one
// every day, and a search that fails has gone through every water it could reach. Which
// waters those are follows from the start, the goal, the shape of the map (land, lakes,
// neighbours) and which passages are closed to the start's controller; the raids' costs
// only change the order in which they are gone through, as long as no step has a negative
// cost (a neighbour first met over such a step is passed over, so there the order
// matters). So while all of that stays, the search fails again and is not run.
constexpr CDefines::EMap CONVOY_PASSAGES[] = {CDefines::PANAMA, CDefines::SUEZ, CDefines::BALTIC, CDefines::BLACKSEA,
                                              CDefines::GIBRALTAR};
constexpr size_t CONVOY_PASSAGE_COUNT = std::size(CONVOY_PASSAGES);

struct SConvoySearchKey
{
	const CMap* map = nullptr;
	const CProvince* startProvince = nullptr;
	const CProvince* goalProvince = nullptr;
	uint64_t geometry = 0;
	uint64_t shape = 0;
	int start = -1;
	int goal = -1;
	int controller = -1;
	std::array<int, CONVOY_PASSAGE_COUNT> passages{};  // the passage provinces' ids
	uint32_t closed = 0;                               // bit i: passage i closed to the controller
	bool operator==(const SConvoySearchKey& other) const = default;
};

// Failed searches by start and goal, in sets of a few entries: a large world keeps
// about a thousand trade convoys in its late years that find no way for years, each
// searched again daily (room for 512 pairs let half of them push each other out). A
// pair pushed out by others only costs that pair its search again.
constexpr size_t FAILED_CONVOY_WAYS = 4;
constexpr size_t FAILED_CONVOY_SETS = 1024;
struct SFailedConvoySet
{
	std::array<SConvoySearchKey, FAILED_CONVOY_WAYS> entries;
	size_t next = 0;  // the entry a new pair takes when none is free
};
std::array<SFailedConvoySet, FAILED_CONVOY_SETS> g_FailedConvoySearches;

SConvoySearchKey MakeConvoySearchKey(const CMap& map, const CProvince& start, const CProvince& goal,
                                     const CCountryTag& controller)
{
	SConvoySearchKey key;
	key.map = &map;
	key.startProvince = &start;
	key.goalProvince = &goal;
	key.geometry = CMap::GetGeometrySerial();
	key.shape = CProvinceTemplate::GetShapeSerial();
	key.start = start.GetId();
	key.goal = goal.GetId();
	key.controller = controller.GetIndex();
	// Only the passage provinces can be closed to a convoy (IsPassageBlockedFor answers
	// false for every other), so these bits are all the search asks of the passages.
	const CDefines* defines = CDefines::GetInstance();
	for (size_t i = 0; i < CONVOY_PASSAGE_COUNT; ++i)
	{
		const int id = defines != nullptr ? defines->GetMapValue(CONVOY_PASSAGES[i]) : 0;
		key.passages[i] = id;
		const CProvince* passage = id > 0 ? map.FindProvince(id) : nullptr;
		if (passage != nullptr && passage->IsPassageBlockedFor(controller))
			key.closed |= 1u << i;
	}
	return key;
}

// The entry of the pair in its set: the one that holds the pair, else a free one, else
// the one whose turn it is to go.
SConvoySearchKey& FailedConvoyEntry(int start, int goal)
{
	const uint64_t mixed = (static_cast<uint64_t>(static_cast<uint32_t>(start)) << 32 | static_cast<uint32_t>(goal)) *
	                       0x9e3779b97f4a7c15ull;
	SFailedConvoySet& set = g_FailedConvoySearches[(mixed >> 32) % FAILED_CONVOY_SETS];
	SConvoySearchKey* free = nullptr;
	for (SConvoySearchKey& entry : set.entries)
	{
		if (entry.start == start && entry.goal == goal)
			return entry;
		if (free == nullptr && entry.start < 0)
			free = &entry;
	}
	if (free != nullptr)
		return *free;
	SConvoySearchKey& taken = set.entries[set.next];
	set.next = (set.next + 1) % FAILED_CONVOY_WAYS;
	return taken;
}
}  // namespace

bool FindConvoyPath(CProvince* start, CProvince* goal, CList<int>& path)
{
	using namespace PathFindSearch;
	const CMap* map = CMap::GetInstance();
	if (!start || !goal || !map)
		return false;
	CSearchGuard guard;
	if (!guard.Entered())
		return false;
	const CCountryTag controller = start->GetController();
	const SConvoySearchKey key = MakeConvoySearchKey(*map, *start, *goal, controller);
	SConvoySearchKey& failed = FailedConvoyEntry(key.start, key.goal);
	if (failed == key)
		return false;
	const int today = GetMapEnvironment().GetCurrentDate().GetTotalDays();
	SScratch& scratch = GetScratch();
	Prepare(*map, scratch.convoyReached);
	bool negativeStep = false;
	const bool found = RunHeapSearch(
		*map, start, goal, scratch.convoyReached, path,
		[goal, &controller](const CProvince&, CProvince& neighbour)
		{
			if (&neighbour != goal)
			{
				const CProvinceTemplate* sea = neighbour.GetTemplate();
				if (!sea || sea->IsLand() || sea->IsLake())
					return false;
			}
			return !neighbour.IsPassageBlockedFor(controller);
		},
		[today, &negativeStep](const CProvince& expanded, int cost)
		{
			if (cost < 0)
				negativeStep = true;
			// Waters where a convoy was attacked fewer than five days ago cost five times.
			if (today - expanded.GetLastConvoyAttack().GetTotalDays() < 5)
				return Scale(cost, 5000);
			return cost;
		});
	if (!found && !negativeStep)
		failed = key;
	else if (failed.start == key.start && failed.goal == key.goal)
		failed = SConvoySearchKey();
	return found;
}
