#pragma once
// CDynamicHeap<T>: the binary min-heap of the route searches (the country searches over
// provinces, the owner-area search). It holds pointers to elements it does not own and
// orders them by the element's GetHeapKey() (any type with operator<).
//
//     CDynamicHeap<CProvincePathNode> open;
//     open.Push(&node);
//     while (CProvincePathNode* next = open.Pop()) { ... }
//
// The heap is a complete binary tree numbered in level order from 1 (the root); position
// n has its children at 2n and 2n + 1, and a new element goes in at the position after
// the last. The tree is kept in one array indexed by position, so pushing allocates only
// when the heap grows beyond every size it had before.
//
// Ties: an element moves up past its parent only when its key is strictly smaller, and
// a sifted element moves down only past a strictly smaller child (the left child when the
// two children are equal). An element pushed earlier therefore stays above one pushed
// later with the same key, while the last leaf that a pop takes to the root stays there
// over equal children. The searches rely on these fixed rules to pick the same route on
// every machine.

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class CDynamicHeap
{
public:
	CDynamicHeap() { m_Slots.resize(1, nullptr); }
	~CDynamicHeap() = default;
	CDynamicHeap(const CDynamicHeap&) = delete;
	CDynamicHeap& operator=(const CDynamicHeap&) = delete;

	// The element with the smallest key, null when empty.
	T* Top() const { return m_Count > 0 ? m_Slots[1] : nullptr; }
	unsigned GetCount() const { return m_Count; }
	bool IsEmpty() const { return m_Count == 0; }
	// The largest power of two not above the count (the width of the deepest full
	// level); 0 when empty.
	unsigned GetLevelWidth() const
	{
		unsigned width = 0;
		for (unsigned w = 1; w != 0 && w <= m_Count; w <<= 1)
			width = w;
		return width;
	}

	void Push(T* element)
	{
		++m_Count;
		if (m_Slots.size() <= m_Count)
			m_Slots.push_back(element);
		else
			m_Slots[m_Count] = element;
		// Up while strictly smaller than the parent.
		size_t position = m_Count;
		while (position > 1)
		{
			const size_t parent = position / 2;
			if (!(m_Slots[position]->GetHeapKey() < m_Slots[parent]->GetHeapKey()))
				break;
			std::swap(m_Slots[position], m_Slots[parent]);
			position = parent;
		}
	}

	// Takes the element with the smallest key out; null when empty.
	T* Pop()
	{
		if (m_Count == 0)
			return nullptr;
		T* result = m_Slots[1];
		T* last = m_Slots[m_Count];
		m_Slots[m_Count] = nullptr;
		--m_Count;
		if (m_Count == 0)
			return result;
		// The last leaf sifts down from the root.
		size_t position = 1;
		for (;;)
		{
			const size_t left = position * 2;
			if (left > m_Count)
				break;
			size_t child = left;
			if (left + 1 <= m_Count && m_Slots[left + 1]->GetHeapKey() < m_Slots[left]->GetHeapKey())
				child = left + 1;
			if (!(m_Slots[child]->GetHeapKey() < last->GetHeapKey()))
				break;
			m_Slots[position] = m_Slots[child];
			position = child;
		}
		m_Slots[position] = last;
		return result;
	}

	// Pops until empty; the elements are not deleted.
	void Clear()
	{
		for (size_t position = 1; position <= m_Count; ++position)
			m_Slots[position] = nullptr;
		m_Count = 0;
	}

	// Calls the function on every element, in pre-order: a node, then its left subtree,
	// then its right subtree.
	template <class Function>
	void ForEach(Function&& function) const
	{
		Visit(1, function);
	}

private:
	template <class Function>
	void Visit(size_t position, Function& function) const
	{
		if (position > m_Count)
			return;
		function(m_Slots[position]);
		Visit(position * 2, function);
		Visit(position * 2 + 1, function);
	}

	std::vector<T*> m_Slots;   // by position; slot 0 unused
	unsigned m_Count = 0;
};
