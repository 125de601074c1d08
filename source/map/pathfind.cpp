// The unit route search (CPathFind::FindPath), the distance estimate and the scratch the
// searches share. The rules of the finders and the country searches are in
// pathfindrules.cpp.

#include "map/pathfind.h"

#include "map/pathfindsearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace
{
// Whether entry a comes after entry b in the open list: a larger estimate, or the same
// estimate queued earlier. An object rather than a function, so that the heap steps
// inline it.
struct SComesAfter
{
	bool operator()(const PathFindSearch::SScratch::SOpenEntry& a, const PathFindSearch::SScratch::SOpenEntry& b) const
	{
		return a.estimate != b.estimate ? a.estimate > b.estimate : a.serial < b.serial;
	}
};
constexpr SComesAfter ComesAfter{};

// The rules of a search called through the finder's virtual operations: for finders of
// other classes.
struct SVirtualRules
{
	CPathFind& finder;
	bool IsGoal(CUnit* unit, CProvince* goal, CProvince* province) { return finder.IsGoal(unit, goal, province); }
	bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency)
	{
		return finder.CanPass(unit, goal, from, to, adjacency);
	}
	void GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency, const CMap& map, CUnit* unit)
	{
		finder.GetMoveCost(cost, from, adjacency, map, unit);
	}
};

// The rules of a search called directly, for a finder known to be exactly of the class:
// the same operations without a virtual call per step.
template <class TFinder>
struct SExactRules
{
	TFinder& finder;
	bool IsGoal(CUnit* unit, CProvince* goal, CProvince* province)
	{
		return finder.TFinder::IsGoal(unit, goal, province);
	}
	bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency)
	{
		return finder.TFinder::CanPass(unit, goal, from, to, adjacency);
	}
	void GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency, const CMap& map, CUnit* unit)
	{
		finder.TFinder::GetMoveCost(cost, from, adjacency, map, unit);
	}
};

// Asks for the neighbours of a province that the search has not reached yet to be
// brought into the cache, so that their misses overlap instead of following each other
// as the rules visit them one by one.
void PrefetchNeighbours(const CMap& map, const CProvinceTemplate& from, const uint32_t* stamps, uint32_t stamp,
                        int count)
{
	const int templates = map.GetTemplateCount();
	for (const SAdjacency& entry : from.GetAdjacencies())
	{
		const int id = entry.province;
		if (id < 0 || id >= count || stamps[id] == stamp)
			continue;
		const char* province = reinterpret_cast<const char*>(map.GetProvince(id));
		__builtin_prefetch(province);
		__builtin_prefetch(province + 64);
		if (id < templates)
			__builtin_prefetch(map.GetTemplate(id));
	}
}

// The unit route search of FindPath with the rules given (see pathfind.h for the order
// and the tie rules). The start is reached when called; true when the goal was found.
template <class TRules>
bool SearchUnitRoute(TRules rules, const CMap& map, CUnit* unit, CProvince* start, CProvince* goal, int startId,
                     uint32_t stamp, CList<int>& path)
{
	using namespace PathFindSearch;
	SScratch& scratch = GetScratch();
	const int count = static_cast<int>(scratch.unitStamps.size());
	uint32_t* stamps = scratch.unitStamps.data();
	SScratch::SUnitNode* nodes = scratch.unitNodes.data();
	std::vector<SScratch::SOpenEntry>& open = scratch.open;
	open.clear();
	int serial = 0;
	const CProvinceTemplate* goalTemplate = goal->GetTemplate();

	stamps[startId] = stamp;
	nodes[startId] = {0, -1};
	int current = startId;
	CProvince* province = start;
	for (;;)
	{
		if (rules.IsGoal(unit, goal, province))
		{
			// The route from the start to here, the start itself left out.
			for (int id = current; nodes[id].parent >= 0; id = nodes[id].parent)
				path.AddHead(id);
			return true;
		}
		const CProvinceTemplate* provinceTemplate = province->GetTemplate();
		const int adjacencies = provinceTemplate ? provinceTemplate->GetAdjacencyCount() : 0;
		if (adjacencies > 0)
			PrefetchNeighbours(map, *provinceTemplate, stamps, stamp, count);
		const int costHere = nodes[current].cost;
		for (int i = 0; i < adjacencies; ++i)
		{
			const SAdjacency& entry = provinceTemplate->GetAdjacency(i);
			const int neighbourId = entry.province;
			if (neighbourId < 0 || neighbourId >= count || stamps[neighbourId] == stamp)
				continue;
			CProvince* neighbour = map.GetProvince(neighbourId);
			if (!neighbour || !rules.CanPass(unit, goal, province, neighbour, entry))
				continue;   // stays unreached: another route may still reach it
			CFixedPoint cost;
			rules.GetMoveCost(cost, *provinceTemplate, i, map, unit);
			if (cost.GetRaw() >= 0)
			{
				const int sum = costHere + cost.GetRaw();
				const CProvinceTemplate* neighbourTemplate = neighbour->GetTemplate();
				const int estimate =
					sum + (neighbourTemplate && goalTemplate ? GetPathDistanceEstimate(map, *neighbourTemplate, *goalTemplate)
					                                         : 0);
				nodes[neighbourId] = {sum, current};
				open.push_back({estimate, serial++, neighbourId});
				std::push_heap(open.begin(), open.end(), ComesAfter);
				// A queued province may be expanded next: its adjacency list is asked for
				// now, so that its neighbours can be asked for at once when it is.
				if (neighbourTemplate && neighbourTemplate->GetAdjacencyCount() > 0)
					__builtin_prefetch(&neighbourTemplate->GetAdjacency(0));
			}
			// Closed the first time a permitted step reaches it, queued or not.
			stamps[neighbourId] = stamp;
		}
		if (open.empty())
			return false;
		// The head of the open list becomes the current province and leaves the list.
		std::pop_heap(open.begin(), open.end(), ComesAfter);
		current = open.back().province;
		open.pop_back();
		province = map.GetProvince(current);
	}
}
}  // namespace

namespace PathFindSearch
{
SScratch& GetScratch()
{
	static SScratch scratch;
	return scratch;
}

void Prepare(const CMap& map, std::vector<uint8_t>& flags)
{
	SScratch& scratch = GetScratch();
	const size_t count = static_cast<size_t>(std::max(map.GetProvinceCount(), 0));
	if (scratch.nodes.size() != count)
	{
		scratch.nodes.assign(count, CProvincePathNode{});
		scratch.open.clear();
		scratch.open.shrink_to_fit();
		scratch.open.reserve(count);
	}
	if (flags.size() != count)
		flags.assign(count, 0);
	else
		std::fill(flags.begin(), flags.end(), static_cast<uint8_t>(0));
}

uint32_t PrepareUnitSearch(const CMap& map)
{
	SScratch& scratch = GetScratch();
	const size_t count = static_cast<size_t>(std::max(map.GetProvinceCount(), 0));
	if (scratch.unitStamps.size() != count)
	{
		scratch.unitStamps.assign(count, 0);
		scratch.unitNodes.assign(count, SScratch::SUnitNode{0, -1});
		scratch.unitStamp = 0;
		scratch.open.clear();
		scratch.open.shrink_to_fit();
		scratch.open.reserve(count);
	}
	if (++scratch.unitStamp == 0)
	{
		// The stamps went round: no stamp of an old search may match a new one.
		std::fill(scratch.unitStamps.begin(), scratch.unitStamps.end(), 0u);
		scratch.unitStamp = 1;
	}
	return scratch.unitStamp;
}

CSearchGuard::CSearchGuard() : m_Entered(!GetScratch().busy)
{
	// The scratch arrays belong to the search that runs: a rule of a search may not start
	// another one.
	assert(m_Entered && "a route search was started inside another route search");
	if (m_Entered)
		GetScratch().busy = true;
}

CSearchGuard::~CSearchGuard()
{
	if (m_Entered)
		GetScratch().busy = false;
}
}  // namespace PathFindSearch

void CProvincePathNode::BuildPath(CList<int>& path) const
{
	for (const CProvincePathNode* node = this; node; node = node->parent)
		path.AddHead(node->province->GetId());
}

int GetPathDistanceEstimate(const CMap& map, const CProvinceTemplate& from, const CProvinceTemplate& goal)
{
	const SPixel a = from.GetCenter();
	const SPixel b = goal.GetCenter();
	const int width = map.GetWidth();
	int dx = b.x - a.x;
	if (dx < -(width / 2))
		dx += width;
	if (dx > width / 2)
		dx -= width;
	const int dy = b.y - a.y;
	const int root = PathFindSearch::FloorSquareRoot(dx * dx + dy * dy);
	// root x 1000 (fixed point) times 1.250.
	return static_cast<int>(static_cast<int64_t>(root) * 1000 * 1250 / 1000);
}

bool CPathFind::FindPath(CUnit* unit, CProvince* start, CProvince* goal, CList<int>& path)
{
	using namespace PathFindSearch;
	if (!unit || !start || !goal)
		return false;
	const CMap* map = CMap::GetInstance();
	if (!map)
		return false;
	CSearchGuard guard;
	if (!guard.Entered())
		return false;
	if (!IsValidEndpoint(unit, start, goal))
		return false;

	const uint32_t stamp = PrepareUnitSearch(*map);
	const int startId = start->GetId();
	if (startId < 0 || startId >= map->GetProvinceCount())
		return false;
	// The finders of this file run without a virtual call per step; others through their
	// own operations. Both run the one search below.
	const std::type_info& kind = typeid(*this);
	if (kind == typeid(CPathFind))
		return SearchUnitRoute(SExactRules<CPathFind>{*this}, *map, unit, start, goal, startId, stamp, path);
	if (kind == typeid(CSafePathFind))
		return SearchUnitRoute(SExactRules<CSafePathFind>{static_cast<CSafePathFind&>(*this)}, *map, unit, start, goal,
		                       startId, stamp, path);
	if (kind == typeid(CVerySafePathFind))
		return SearchUnitRoute(SExactRules<CVerySafePathFind>{static_cast<CVerySafePathFind&>(*this)}, *map, unit, start,
		                       goal, startId, stamp, path);
	if (kind == typeid(CSafeNavalPathFind))
		return SearchUnitRoute(SExactRules<CSafeNavalPathFind>{static_cast<CSafeNavalPathFind&>(*this)}, *map, unit,
		                       start, goal, startId, stamp, path);
	if (kind == typeid(CPlannedPathFind))
		return SearchUnitRoute(SExactRules<CPlannedPathFind>{static_cast<CPlannedPathFind&>(*this)}, *map, unit, start,
		                       goal, startId, stamp, path);
	return SearchUnitRoute(SVirtualRules{*this}, *map, unit, start, goal, startId, stamp, path);
}

bool CPathFind::IsGoal(CUnit*, CProvince* goal, CProvince* province)
{
	return province == goal;
}
