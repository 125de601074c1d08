// Route searches: the heap of the country searches, the unit route search with its tie
// and closing rules on small drawn maps, the rules of each finder, and golden routes on
// the sample map of data/.

#include "map/dynamicheap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An element of the heap tests: a key and the order it was pushed in.
struct SHeapItem
{
	int key = 0;
	int serial = 0;
	int GetHeapKey() const { return key; }
};

std::vector<int> PopSerials(CDynamicHeap<SHeapItem>& heap)
{
	std::vector<int> serials;
	while (SHeapItem* item = heap.Pop())
		serials.push_back(item->serial);
	return serials;
}
}  // namespace

TEST(DynamicHeap, PopsTheSmallestKeyFirstAndMovesOnlyPastStrictlySmallerKeys)
{
	struct SCase
	{
		const char* name;
		std::vector<int> keys;       // pushed in this order; the serial is the index
		std::vector<int> popOrder;   // serials
	};
	const std::vector<SCase> cases = {
		{"ascending", {1, 2, 3, 4}, {0, 1, 2, 3}},
		{"descending", {4, 3, 2, 1}, {3, 2, 1, 0}},
		// Pushing never reorders equals; each pop takes the last leaf to the root, where
		// it stays: after the first, equal keys leave from the newest.
		{"all equal", {5, 5, 5, 5, 5}, {0, 4, 3, 2, 1}},
		{"equal keys after a smaller one", {1, 7, 7, 7}, {0, 3, 2, 1}},
		// Pushing: the 3 pushed last climbs over the 9 but not over the older 3 above it.
		{"a newer equal stops below an older", {3, 9, 3, 3}, {0, 3, 2, 1}},
		// Popping: the last leaf taken to the root stays there over an equal child.
		{"the sifted leaf stays over an equal child", {3, 3, 9, 3}, {0, 3, 1, 2}},
		// Equal keys in different subtrees leave in tree order: the second 2 was swapped
		// up into the left subtree and leaves before the first 2 in the right one.
		{"mixed", {8, 2, 6, 2, 9, 1, 6}, {5, 3, 1, 6, 2, 0, 4}},
	};
	for (const SCase& c : cases)
	{
		std::vector<SHeapItem> items;
		for (size_t i = 0; i < c.keys.size(); ++i)
			items.push_back({c.keys[i], static_cast<int>(i)});
		CDynamicHeap<SHeapItem> heap;
		for (SHeapItem& item : items)
			heap.Push(&item);
		EXPECT_EQ(heap.GetCount(), c.keys.size()) << c.name;
		EXPECT_EQ(PopSerials(heap), c.popOrder) << c.name;
		EXPECT_TRUE(heap.IsEmpty()) << c.name;
	}
}

TEST(DynamicHeap, SiftsDownToTheLeftChildOfEqualChildren)
{
	// Root 0, children 1 and 2 with equal keys; popping moves the last leaf (key 9) to
	// the root, which then sinks below the left child: the left child comes out next.
	std::vector<SHeapItem> items = {{0, 0}, {4, 1}, {4, 2}, {9, 3}};
	CDynamicHeap<SHeapItem> heap;
	for (SHeapItem& item : items)
		heap.Push(&item);
	EXPECT_EQ(heap.Pop()->serial, 0);
	EXPECT_EQ(heap.Top()->serial, 1);
	std::vector<int> preOrder;
	heap.ForEach([&preOrder](SHeapItem* item) { preOrder.push_back(item->serial); });
	EXPECT_EQ(preOrder, (std::vector<int>{1, 3, 2}));
}

TEST(DynamicHeap, CountsLevelWidthAndEmptiesWithoutDeleting)
{
	std::vector<SHeapItem> items(7);
	CDynamicHeap<SHeapItem> heap;
	EXPECT_EQ(heap.Top(), nullptr);
	EXPECT_EQ(heap.Pop(), nullptr);
	EXPECT_EQ(heap.GetLevelWidth(), 0u);
	const unsigned widths[] = {1, 2, 2, 4, 4, 4, 4};
	for (size_t i = 0; i < items.size(); ++i)
	{
		items[i] = {static_cast<int>(10 - i), static_cast<int>(i)};
		heap.Push(&items[i]);
		EXPECT_EQ(heap.GetLevelWidth(), widths[i]) << "after push " << i;
	}
	EXPECT_EQ(heap.Top()->serial, 6);
	int visited = 0;
	heap.ForEach([&visited](SHeapItem*) { ++visited; });
	EXPECT_EQ(visited, 7);
	heap.Clear();
	EXPECT_TRUE(heap.IsEmpty());
	EXPECT_EQ(heap.Top(), nullptr);
	// The elements are the caller's and untouched; the heap is usable again.
	EXPECT_EQ(items[3].key, 7);
	heap.Push(&items[3]);
	EXPECT_EQ(heap.Pop(), &items[3]);
}
