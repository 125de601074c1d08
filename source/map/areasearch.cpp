#include "map/areasearch.h"

#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"

#include <cassert>
#include <vector>

namespace
{
// One area reached by the search: the summed cost of the areas entered from the start,
// and the index of the node it was reached from (-1 next to the start).
struct SAreaNode
{
	COwnerArea* area;
	float cost;
	int parent;
	int order;   // push order: ties on cost go to the node pushed first
};

// The open set: a binary heap of node indexes on cost, then push order.
class CAreaHeap
{
public:
	bool IsEmpty() const { return m_Nodes.empty(); }
	void Clear() { m_Nodes.clear(); }
	void Push(size_t node, const std::vector<SAreaNode>& nodes)
	{
		m_Nodes.push_back(node);
		size_t at = m_Nodes.size() - 1;
		while (at > 0)
		{
			const size_t parent = (at - 1) / 2;
			if (!Before(nodes[m_Nodes[at]], nodes[m_Nodes[parent]]))
				break;
			std::swap(m_Nodes[at], m_Nodes[parent]);
			at = parent;
		}
	}
	size_t Pop(const std::vector<SAreaNode>& nodes)
	{
		const size_t top = m_Nodes.front();
		m_Nodes.front() = m_Nodes.back();
		m_Nodes.pop_back();
		size_t at = 0;
		for (;;)
		{
			const size_t left = at * 2 + 1;
			const size_t right = left + 1;
			size_t best = at;
			if (left < m_Nodes.size() && Before(nodes[m_Nodes[left]], nodes[m_Nodes[best]]))
				best = left;
			if (right < m_Nodes.size() && Before(nodes[m_Nodes[right]], nodes[m_Nodes[best]]))
				best = right;
			if (best == at)
				break;
			std::swap(m_Nodes[at], m_Nodes[best]);
			at = best;
		}
		return top;
	}

private:
	static bool Before(const SAreaNode& a, const SAreaNode& b)
	{
		return a.cost < b.cost || (a.cost == b.cost && a.order < b.order);
	}
	std::vector<size_t> m_Nodes;
};

// The first member of the area; null for an empty area.
const CProvince* FirstMember(const COwnerArea& area)
{
	for (const CProvince* province : area.GetProvinces())
		return province;
	return nullptr;
}

bool CanEnter(const CCountryTag& tag, const CProvince& province)
{
	const CCountry* country = tag.GetCountry();
	return country && country->CanMoveInto(&province);
}

bool IsOpen(float cost)
{
	return cost >= 0.0f;   // false for a negative cost and for not-a-number
}
} // namespace

float CAreaCostCallback::GetCost(const COwnerArea&) const
{
	return 1.0f;
}

float CAccessAreaCostCallback::GetCost(const COwnerArea& area) const
{
	const CProvince* first = FirstMember(area);
	if (!first)
		return -1.0f;
	return CanEnter(m_Tag, *first) ? 1.0f : -1.0f;
}

float CSafeAreaCostCallback::GetCost(const COwnerArea& area) const
{
	const CProvince* first = FirstMember(area);
	const CCountry* country = m_Tag.GetCountry();
	if (!first || (country && country->IsEnemy(area.GetControllerTag())))
		return -1.0f;
	return CanEnter(m_Tag, *first) ? 1.0f : -1.0f;
}

float CMilAccessAreaCostCallback::GetCost(const COwnerArea& area) const
{
	const CProvince* first = FirstMember(area);
	if (!first || first->GetOwner().IsNull())
		return -1.0f;
	if (CanEnter(m_Tag, *first))
		return 1.0f;
	return first->GetOwner().GetIndex() == m_Tag.GetIndex() ? 0.0f : 2.0f;
}

bool FindAreaPath(COwnerArea* start, COwnerArea* goal, const CAreaCostCallback& callback, CList<COwnerArea*>& path)
{
	if (start == goal)
		return true;
	if (!start || !goal)
		return false;

	// The working lists live between searches so that a search allocates nothing once
	// they have grown. An area given a node is closed by stamping it with this search's
	// number, which answers in one step what a walk of a closed list would.
	static std::vector<SAreaNode> nodes;
	static CAreaHeap open;
	static unsigned searchNumber = 0;
	[[maybe_unused]] static bool searching = false;
	assert(!searching && "an area search started inside another");
	searching = true;
	nodes.clear();
	open.Clear();
	const unsigned stamp = ++searchNumber;

	const auto push = [&](COwnerArea* area, float cost, int parent) {
		nodes.push_back(SAreaNode{area, cost, parent, static_cast<int>(nodes.size())});
		open.Push(nodes.size() - 1, nodes);
		area->SetSearchStamp(stamp);
	};

	start->SetSearchStamp(stamp);
	for (const SAreaNeighbour* entry : start->GetNeighbours())
	{
		if (!entry->area)
			continue;
		const float cost = callback.GetCost(*entry->area);
		if (!IsOpen(cost))
			continue;
		push(entry->area, cost, -1);
	}

	bool found = false;
	while (!open.IsEmpty())
	{
		const size_t index = open.Pop(nodes);
		const SAreaNode node = nodes[index];
		if (node.area == goal)
		{
			for (int at = static_cast<int>(index); at >= 0; at = nodes[static_cast<size_t>(at)].parent)
				path.AddHead(nodes[static_cast<size_t>(at)].area);
			found = true;
			break;
		}
		for (const SAreaNeighbour* entry : node.area->GetNeighbours())
		{
			COwnerArea* area = entry->area;
			if (!area || area->GetSearchStamp() == stamp)
				continue;
			float cost = callback.GetCost(*area);
			if (area == goal)
				cost = 0.0f;
			else if (!IsOpen(cost))
				continue;
			push(area, static_cast<float>(node.cost + cost), static_cast<int>(index));
		}
	}
	searching = false;
	return found;
}
