#pragma once
// The working parts the route searches of pathfind.cpp share: the scratch arrays and the
// heap search that the three country searches run with their own admission and cost
// rules. Not for use outside the route searches.

#include "core/list.h"
#include "map/dynamicheap.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace PathFindSearch
{
// The scratch of every search, sized by the map's province count.
struct SScratch
{
	std::vector<uint8_t> reached;          // FindPath and the two country searches
	std::vector<uint8_t> convoyReached;    // FindConvoyPath's own flags
	std::vector<CProvincePathNode> nodes;  // one node per province id
	// FindPath's open list: a binary heap ordered by estimate, and of equal estimates
	// the entry queued last first (the order of a list kept sorted by inserting each
	// entry before the first one whose estimate is not smaller). Reserved for one entry
	// per province, so it never grows during a search.
	struct SOpenEntry
	{
		int estimate;
		int serial;   // queue order
		int province;
	};
	std::vector<SOpenEntry> open;
	// FindPath's reached provinces: a province is reached in the running search when its
	// stamp equals the search's stamp, so a new search starts by taking the next stamp
	// instead of clearing the array.
	std::vector<uint32_t> unitStamps;
	uint32_t unitStamp = 0;
	// FindPath's node of each reached province: the summed cost from the start and the
	// id of the province it was reached from (-1 at the start).
	struct SUnitNode
	{
		int cost;
		int parent;
	};
	std::vector<SUnitNode> unitNodes;
	CDynamicHeap<CProvincePathNode> heap;
	bool busy = false;
};

SScratch& GetScratch();

// Sizes the arrays to the province count (kept while the count stays) and clears the
// given flags.
void Prepare(const CMap& map, std::vector<uint8_t>& flags);
// The largest r with r * r <= n (n itself for n <= 1), as IntegerSquareRoot answers it,
// from the hardware square root: the double's root is within one of the answer for
// every int, and the two corrections make it exact on every machine.
inline int FloorSquareRoot(int n)
{
	if (n <= 1)
		return n;
	int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
	while (root * root > n)
		--root;
	while ((root + 1) * (root + 1) <= n)
		++root;
	return static_cast<int>(root);
}
// Sizes FindPath's arrays to the province count and answers the stamp of a new search.
uint32_t PrepareUnitSearch(const CMap& map);

// Marks a search as running for its lifetime; Entered() is false for a search started
// inside another.
class CSearchGuard
{
public:
	CSearchGuard();
	~CSearchGuard();
	CSearchGuard(const CSearchGuard&) = delete;
	CSearchGuard& operator=(const CSearchGuard&) = delete;
	bool Entered() const { return m_Entered; }

private:
	bool m_Entered;
};

// Ends a search that reached the goal: the start's id, which BuildPath put at the head,
// is taken off again.
inline void FinishPath(CList<int>& path)
{
	path.RemoveHead();
}

// The heap search of the country and convoy searches. admit(expanded, neighbour) decides
// whether the neighbour may be entered from the province being expanded; cost(expanded,
// entry cost) gives the price of the step. Both see only provinces of the map.
template <class Admit, class Cost>
bool RunHeapSearch(const CMap& map, CProvince* start, CProvince* goal, std::vector<uint8_t>& reached, CList<int>& path,
                   Admit&& admit, Cost&& cost)
{
	SScratch& scratch = GetScratch();
	const int count = static_cast<int>(reached.size());
	CDynamicHeap<CProvincePathNode>& heap = scratch.heap;
	heap.Clear();
	const int startId = start->GetId();
	if (startId < 0 || startId >= count)
		return false;
	reached[static_cast<size_t>(startId)] = 1;
	CProvincePathNode& first = scratch.nodes[static_cast<size_t>(startId)];
	first = CProvincePathNode{start, 0, 0, nullptr};
	heap.Push(&first);
	const CProvinceTemplate* goalTemplate = goal->GetTemplate();
	bool found = false;
	while (CProvincePathNode* node = heap.Pop())
	{
		CProvince* province = node->province;
		if (province == goal)
		{
			node->BuildPath(path);
			found = true;
			break;
		}
		const CProvinceTemplate* provinceTemplate = province->GetTemplate();
		if (!provinceTemplate)
			continue;
		const int adjacencies = provinceTemplate->GetAdjacencyCount();
		for (int i = 0; i < adjacencies; ++i)
		{
			const SAdjacency& entry = provinceTemplate->GetAdjacency(i);
			if (entry.type == ADJACENCY_IMPASSABLE || entry.province < 0 || entry.province >= count)
				continue;
			const size_t id = static_cast<size_t>(entry.province);
			if (reached[id])
				continue;
			CProvince* neighbour = map.GetProvince(entry.province);
			if (!neighbour || !admit(*province, *neighbour))
				continue;
			const int step = cost(*province, entry.cost);
			if (step >= 0)
			{
				const int sum = node->cost + step;
				const CProvinceTemplate* neighbourTemplate = neighbour->GetTemplate();
				const int estimate = sum + (neighbourTemplate && goalTemplate
				                                ? GetPathDistanceEstimate(map, *neighbourTemplate, *goalTemplate)
				                                : 0);
				CProvincePathNode& made = scratch.nodes[id];
				made = CProvincePathNode{neighbour, estimate, sum, node};
				heap.Push(&made);
			}
			reached[id] = 1;
		}
	}
	heap.Clear();
	if (!found)
		return false;
	FinishPath(path);
	return true;
}
}  // namespace PathFindSearch
