#include "map/areasearch.h"

#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"

#include <memory>
#include <vector>

namespace
{
// One area reached by the search: the summed cost of the areas entered from the start,
// and the node it was reached from (null next to the start).
struct SAreaNode
{
	COwnerArea* area;
	float cost;
	const SAreaNode* parent;
	int order;   // push order: ties on cost go to the node pushed first
};

// The open set: a binary heap on cost, then push order.
class CAreaHeap
{
public:
	bool IsEmpty() const { return m_Nodes.empty(); }
	void Push(const SAreaNode* node)
	{
		m_Nodes.push_back(node);
		size_t at = m_Nodes.size() - 1;
		while (at > 0)
		{
			const size_t parent = (at - 1) / 2;
			if (!Before(m_Nodes[at], m_Nodes[parent]))
				break;
			std::swap(m_Nodes[at], m_Nodes[parent]);
			at = parent;
		}
	}
	const SAreaNode* Pop()
	{
		const SAreaNode* top = m_Nodes.front();
		m_Nodes.front() = m_Nodes.back();
		m_Nodes.pop_back();
		size_t at = 0;
		for (;;)
		{
			const size_t left = at * 2 + 1;
			const size_t right = left + 1;
			size_t best = at;
			if (left < m_Nodes.size() && Before(m_Nodes[left], m_Nodes[best]))
				best = left;
			if (right < m_Nodes.size() && Before(m_Nodes[right], m_Nodes[best]))
				best = right;
			if (best == at)
				break;
			std::swap(m_Nodes[at], m_Nodes[best]);
			at = best;
		}
		return top;
	}

private:
	static bool Before(const SAreaNode* a, const SAreaNode* b)
	{
		return a->cost < b->cost || (a->cost == b->cost && a->order < b->order);
	}
	std::vector<const SAreaNode*> m_Nodes;
};

// The first member of the area; null for an empty area.
const CProvince* FirstMember(const COwnerArea& area)
{
	for (const CProvince* province : area.GetProvinces())
		return province;
	return nullptr;
}

// Adds the node's area and then each parent's at the head of the path.
void BuildPath(const SAreaNode* node, CList<COwnerArea*>& path)
{
	for (; node; node = node->parent)
		path.AddHead(node->area);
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

	// The closed set holds the start and every area given a node; the nodes live until
	// the search ends.
	std::vector<const COwnerArea*> closed;
	std::vector<std::unique_ptr<SAreaNode>> nodes;
	CAreaHeap open;
	const auto isClosed = [&closed](const COwnerArea* area) {
		for (const COwnerArea* known : closed)
			if (known == area)
				return true;
		return false;
	};
	const auto push = [&](COwnerArea* area, float cost, const SAreaNode* parent) {
		nodes.push_back(std::make_unique<SAreaNode>(SAreaNode{area, cost, parent, static_cast<int>(nodes.size())}));
		open.Push(nodes.back().get());
		closed.push_back(area);
	};

	closed.push_back(start);
	for (const SAreaNeighbour* entry : start->GetNeighbours())
	{
		if (!entry->area)
			continue;
		const float cost = callback.GetCost(*entry->area);
		if (!IsOpen(cost))
			continue;
		push(entry->area, cost, nullptr);
	}

	while (!open.IsEmpty())
	{
		const SAreaNode* node = open.Pop();
		if (node->area == goal)
		{
			BuildPath(node, path);
			return true;
		}
		for (const SAreaNeighbour* entry : node->area->GetNeighbours())
		{
			COwnerArea* area = entry->area;
			if (!area || isClosed(area))
				continue;
			float cost = callback.GetCost(*area);
			if (area == goal)
				cost = 0.0f;
			else if (!IsOpen(cost))
				continue;
			push(area, static_cast<float>(node->cost + cost), node);
		}
	}
	return false;
}
