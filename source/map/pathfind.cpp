// The unit route search (CPathFind::FindPath), the distance estimate and the scratch the
// searches share. The rules of the finders and the country searches are in
// pathfindrules.cpp.

#include "map/pathfind.h"

#include "map/pathfindsearch.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Whether entry a comes after entry b in the open list: a larger estimate, or the same
// estimate queued earlier.
bool ComesAfter(const PathFindSearch::SScratch::SOpenEntry& a, const PathFindSearch::SScratch::SOpenEntry& b)
{
	return a.estimate != b.estimate ? a.estimate > b.estimate : a.serial < b.serial;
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
	const int root = IntegerSquareRoot(dx * dx + dy * dy);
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

	SScratch& scratch = GetScratch();
	Prepare(*map, scratch.reached);
	const int count = static_cast<int>(scratch.reached.size());
	const int startId = start->GetId();
	if (startId < 0 || startId >= count)
		return false;
	std::vector<uint8_t>& reached = scratch.reached;
	std::vector<CProvincePathNode>& nodes = scratch.nodes;
	std::vector<SScratch::SOpenEntry>& open = scratch.open;
	open.clear();
	int serial = 0;
	const CProvinceTemplate* goalTemplate = goal->GetTemplate();

	reached[static_cast<size_t>(startId)] = 1;
	nodes[static_cast<size_t>(startId)] = CProvincePathNode{start, 0, 0, nullptr};
	int current = startId;
	bool found = false;
	for (;;)
	{
		CProvincePathNode& node = nodes[static_cast<size_t>(current)];
		if (IsGoal(unit, goal, node.province))
		{
			node.BuildPath(path);
			found = true;
			break;
		}
		const CProvinceTemplate* nodeTemplate = node.province->GetTemplate();
		const int adjacencies = nodeTemplate ? nodeTemplate->GetAdjacencyCount() : 0;
		for (int i = 0; i < adjacencies; ++i)
		{
			const SAdjacency& entry = nodeTemplate->GetAdjacency(i);
			const int neighbourId = entry.province;
			if (neighbourId < 0 || neighbourId >= count || reached[static_cast<size_t>(neighbourId)])
				continue;
			CProvince* neighbour = map->GetProvince(neighbourId);
			if (!neighbour || !CanPass(unit, goal, node.province, neighbour, entry))
				continue;   // stays unreached: another route may still reach it
			CFixedPoint cost;
			GetMoveCost(cost, *nodeTemplate, i, *map, unit);
			if (cost.GetRaw() >= 0)
			{
				CProvincePathNode& made = nodes[static_cast<size_t>(neighbourId)];
				const CProvinceTemplate* neighbourTemplate = neighbour->GetTemplate();
				made.province = neighbour;
				made.parent = &node;
				made.cost = node.cost + cost.GetRaw();
				made.estimate = made.cost + (neighbourTemplate && goalTemplate
				                                 ? GetPathDistanceEstimate(*map, *neighbourTemplate, *goalTemplate)
				                                 : 0);
				open.push_back({made.estimate, serial++, neighbourId});
				std::push_heap(open.begin(), open.end(), ComesAfter);
			}
			// Closed the first time a permitted step reaches it, queued or not.
			reached[static_cast<size_t>(neighbourId)] = 1;
		}
		if (open.empty())
			break;
		// The head of the open list becomes the current province and leaves the list.
		std::pop_heap(open.begin(), open.end(), ComesAfter);
		current = open.back().province;
		open.pop_back();
	}
	if (!found)
		return false;
	FinishPath(path);
	return true;
}

bool CPathFind::IsGoal(CUnit*, CProvince* goal, CProvince* province)
{
	return province == goal;
}
