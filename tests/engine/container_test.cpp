/*
 * Drives the linked list, its node pool, the stack and the array through changes and compares the
 * outcome with plain vectors and counts. CheckedValues does the structural part for lists, so one
 * comparison covers links, ends, count and contents. A recurring subject is the lock: while a list
 * is locked, removals only mark nodes, which stay linked and counted until UnlockAndPurge frees
 * them. The pool keeps freed blocks per thread and beyond the life of a single list, so its tests
 * either fill it first or measure against a count taken beforehand.
 */
#include "core/array.h"
#include "core/list.h"
#include "core/string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// Walks the list both ways and checks that the links, the ends and the count agree;
// answers the values from head to tail, marked nodes included.
template <class T>
std::vector<T> CheckedValues(const CList<T>& list)
{
	std::vector<T> forward;
	const CListNode<T>* previous = nullptr;
	for (const CListNode<T>* node = list.GetHead(); node; node = node->GetNext())
	{
		EXPECT_EQ(node->GetPrev(), previous);
		forward.push_back(node->GetData());
		previous = node;
	}
	// After the loop previous is the last node, or null for an empty list, so this covers both
	// cases. The checks are EXPECT because an ASSERT macro returns without a value and does not
	// compile in a function that answers a vector.
	EXPECT_EQ(list.GetTail(), previous);
	EXPECT_EQ(static_cast<int>(forward.size()), list.GetSize());
	EXPECT_EQ(list.IsEmpty(), forward.empty());
	int backward = 0;
	for (const CListNode<T>* node = list.GetTail(); node; node = node->GetPrev())
		++backward;
	EXPECT_EQ(backward, list.GetSize());
	return forward;
}

// A braced list of numbers gives T by itself, but string literals would give const char*, so lists
// of CString name the type: MakeList<CString>({"x"}).
template <class T>
CList<T> MakeList(std::initializer_list<T> values)
{
	CList<T> list;
	for (const T& value : values)
		list.AddTail(value);
	return list;
}

using Ints = std::vector<int>;

// Counts live instances, to see that lists free what they hold exactly once.
struct SCounted
{
	explicit SCounted(int& live) : m_Live(live) { ++m_Live; }
	~SCounted() { --m_Live; }
	int& m_Live;
};
}

TEST(ContainerList, AddingMakesConsistentLinks)
{
	CList<int> list;
	CList<int>::CNode* only = list.AddTail(1);
	EXPECT_EQ(list.GetHead(), only);
	EXPECT_EQ(list.GetTail(), only);
	EXPECT_EQ(list.GetSize(), 1);

	list.AddTail(3);
	list.AddHead(0);
	// The list is 0, 1, 3 here and only still points at the 1, so 2 lands between. Inserting after
	// the tail must move the tail, and inserting after null must make a new head.
	list.InsertAfter(only, 2);
	list.InsertAfter(list.GetTail(), 4);
	list.InsertAfter(nullptr, -1);
	EXPECT_EQ(CheckedValues(list), (Ints{-1, 0, 1, 2, 3, 4}));
	EXPECT_EQ(list.GetHeadData(), -1);
	EXPECT_EQ(list.GetTailData(), 4);
}

TEST(ContainerList, RemovingFixesEndsAndCount)
{
	const struct
	{
		int removeIndex;
		Ints expected;
	} cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
	for (const auto& c : cases)
	{
		CList<int> list = MakeList({1, 2, 3});
		CList<int>::CNode* node = list.GetHead();
		for (int i = 0; i < c.removeIndex; ++i)
			node = node->GetNext();
		EXPECT_TRUE(list.RemoveNode(node));
		EXPECT_EQ(CheckedValues(list), c.expected);
	}

	CList<int> single = MakeList({7});
	EXPECT_TRUE(single.RemoveNode(single.GetHead()));
	EXPECT_EQ(single.GetHead(), nullptr);
	EXPECT_EQ(single.GetTail(), nullptr);
	EXPECT_EQ(single.GetSize(), 0);

	EXPECT_FALSE(single.RemoveNode(nullptr));
	EXPECT_FALSE(single.RemoveHead());
	EXPECT_FALSE(single.RemoveTail());

	CList<int> ends = MakeList({1, 2, 3});
	EXPECT_TRUE(ends.RemoveHead());
	EXPECT_TRUE(ends.RemoveTail());
	EXPECT_EQ(CheckedValues(ends), (Ints{2}));
}

TEST(ContainerList, RemoveByValueTakesTheFirstMatchOnly)
{
	CList<int> list = MakeList({5, 6, 5, 7});
	EXPECT_TRUE(list.Remove(5));
	EXPECT_EQ(CheckedValues(list), (Ints{6, 5, 7}));
	EXPECT_FALSE(list.Remove(9));
	EXPECT_EQ(CheckedValues(list), (Ints{6, 5, 7}));
	EXPECT_TRUE(list.Contains(5));
	EXPECT_EQ(list.Find(7), list.GetTail());
	EXPECT_EQ(list.Find(8), nullptr);
}

TEST(ContainerList, LockedRemovalsOnlyMarkUntilThePurge)
{
	CList<int> list = MakeList({1, 2, 3, 4});
	list.Lock();
	EXPECT_TRUE(list.RemoveHead());
	EXPECT_TRUE(list.RemoveTail());
	EXPECT_TRUE(list.Remove(2));
	// CheckedValues walks marked nodes too, so all four values and the full count are still there,
	// although 1, 4 and 2 are marked.
	EXPECT_EQ(CheckedValues(list), (Ints{1, 2, 3, 4}));
	EXPECT_TRUE(list.GetHead()->IsRemoved());
	EXPECT_TRUE(list.GetHead()->GetNext()->IsRemoved());
	EXPECT_FALSE(list.GetHead()->GetNext()->GetNext()->IsRemoved());
	EXPECT_TRUE(list.GetTail()->IsRemoved());
	EXPECT_EQ(list.GetSize(), 4);

	list.UnlockAndPurge();
	EXPECT_FALSE(list.IsLocked());
	EXPECT_EQ(CheckedValues(list), (Ints{3}));
}

// A walker keeping its own copy of a list's order trusts it while the change count stays.
TEST(ContainerList, EveryChangeOfTheListChangesItsCountAndLockingAloneDoesNot)
{
	struct SCase
	{
		const char* m_Name;
		void (*m_Change)(CList<int>&);
		bool m_Changes;
	};
	const SCase cases[] = {
	    {"add at the tail", [](CList<int>& list) { list.AddTail(9); }, true},
	    {"add at the head", [](CList<int>& list) { list.AddHead(9); }, true},
	    {"insert in the middle", [](CList<int>& list) { list.InsertAfter(list.GetHead(), 9); }, true},
	    {"remove", [](CList<int>& list) { list.Remove(2); }, true},
	    {"remove all", [](CList<int>& list) { list.RemoveAll(); }, true},
	    {"mark while locked",
	     [](CList<int>& list) {
		     // The list stays locked, so the count is compared right after marking and before a
		     // purge. Range loops skip marked nodes, so a mark counts as a change even though no
		     // link has moved.
		     list.Lock();
		     list.Remove(2);
	     },
	     true},
	    {"mark all while locked",
	     [](CList<int>& list) {
		     list.Lock();
		     list.RemoveAll();
	     },
	     true},
	    {"move in another list's contents", [](CList<int>& list) { list = MakeList({1, 2, 3}); }, true},
	    {"move the contents out", [](CList<int>& list) { CList<int> taken(std::move(list)); }, true},
	    {"lock and purge with nothing marked",
	     [](CList<int>& list) {
		     list.Lock();
		     list.UnlockAndPurge();
	     },
	     false},
	    {"look up", [](CList<int>& list) { (void)list.Contains(3); }, false},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.m_Name);
		CList<int> list = MakeList({1, 2, 3});
		// Kept in 16 bits and compared only for inequality, so a wrap from 65535 to 0 would still
		// be seen as a change. One case moves in another 1, 2, 3: equal values do not mean an
		// unchanged count.
		const uint16_t before = list.GetLinkChanges();
		test.m_Change(list);
		EXPECT_EQ(list.GetLinkChanges() != before, test.m_Changes);
	}
}

TEST(ContainerList, APurgeAfterALockWithoutRemovalsKeepsEveryNodeAndALaterOneStillPurges)
{
	CList<int> list = MakeList({1, 2, 3});
	// Three lock cycles: the first drops 2, the second marks nothing and must free nothing, the
	// third must still notice its mark and drop 3.
	list.Lock();
	list.Remove(2);
	list.UnlockAndPurge();
	list.Lock();
	list.UnlockAndPurge();
	EXPECT_EQ(CheckedValues(list), (Ints{1, 3}));
	list.Lock();
	list.Remove(3);
	list.UnlockAndPurge();
	EXPECT_EQ(CheckedValues(list), (Ints{1}));
}

TEST(ContainerList, LockedListFindsOnlyUnmarkedNodes)
{
	// Removing a value held twice, twice, during a walk must mark both nodes.
	CList<int> list = MakeList({5, 1, 5});
	list.Lock();
	// The first call marks the head. The second must pass over it and mark the last node, and the
	// third finds no unmarked 5 left.
	EXPECT_TRUE(list.Remove(5));
	EXPECT_TRUE(list.Remove(5));
	EXPECT_FALSE(list.Remove(5));
	EXPECT_FALSE(list.Contains(5));
	list.UnlockAndPurge();
	EXPECT_EQ(CheckedValues(list), (Ints{1}));
}

TEST(ContainerList, RemoveAllDuringAWalkLeavesTheWalkerOnLiveNodes)
{
	CList<int> list = MakeList({1, 2, 3});
	list.Lock();
	Ints walked;
	// A plain walk over GetNext does not skip marked nodes. RemoveAll at the first node only
	// marks, so the node stays linked and the walk still reaches 2 and 3; freeing at once would
	// leave node dangling.
	for (CList<int>::CNode* node = list.GetHead(); node; node = node->GetNext())
	{
		walked.push_back(node->GetData());
		if (node->GetData() == 1)
			list.RemoveAll();
	}
	EXPECT_EQ(walked, (Ints{1, 2, 3}));
	list.UnlockAndPurge();
	EXPECT_EQ(CheckedValues(list), Ints{});

	CList<int> unlocked = MakeList({1, 2});
	unlocked.RemoveAll();
	EXPECT_EQ(CheckedValues(unlocked), Ints{});
}

TEST(ContainerList, ForEachLetsTheCallbackRemoveItsNode)
{
	CList<int> list = MakeList({1, 2, 3, 4, 5});
	Ints seen;
	// The caller takes no lock here, yet ForEach must find the next node after the callback has
	// removed the current one. Removing 1, 3 and 5 covers the head, a middle node and the tail.
	list.ForEach([&](CList<int>::CNode* node) {
		seen.push_back(node->GetData());
		if (node->GetData() % 2)
			list.RemoveNode(node);
	});
	EXPECT_EQ(seen, (Ints{1, 2, 3, 4, 5}));
	EXPECT_EQ(CheckedValues(list), (Ints{2, 4}));

	struct SCollector
	{
		Ints values;
		void Take(CList<int>::CNode* node) { values.push_back(node->GetData()); }
	} collector;
	list.ForEach(&collector, &SCollector::Take);
	EXPECT_EQ(collector.values, (Ints{2, 4}));
}

TEST(ContainerList, RangeForSkipsMarkedNodesAndMayRemoveTheCurrentOne)
{
	CList<int> list = MakeList({1, 2, 3, 4});
	list.Lock();
	list.Remove(2);
	Ints seen;
	for (int value : list)
		seen.push_back(value);
	EXPECT_EQ(seen, (Ints{1, 3, 4}));
	list.UnlockAndPurge();

	seen.clear();
	for (int& value : list)
	{
		// Read before the removal, because value refers into the node and must not be used
		// afterwards. The values are distinct, so Remove finds the current node and not another
		// one.
		seen.push_back(value);
		list.Remove(value);  // frees the node the loop is on
	}
	EXPECT_EQ(seen, (Ints{1, 3, 4}));
	EXPECT_TRUE(list.IsEmpty());

	const CList<int> constant = MakeList({8, 9});
	int sum = 0;
	for (const int& value : constant)
		sum += value;
	EXPECT_EQ(sum, 17);
}

TEST(ContainerList, CopiesShareNoNodeAndDropMarkedValues)
{
	CList<CString> source;
	source.AddTail("a");
	source.AddTail("b");
	source.AddTail("c");

	CList<CString> copy(source);
	// The loop below tests only s, so the equal size is what keeps c from running past the end.
	ASSERT_EQ(copy.GetSize(), 3);
	for (auto* s = source.GetHead(), *c = copy.GetHead(); s; s = s->GetNext(), c = c->GetNext())
	{
		EXPECT_NE(s, c);
		EXPECT_EQ(s->GetData(), c->GetData());
	}
	copy.GetHead()->GetData() = "changed";
	EXPECT_EQ(source.GetHeadData(), "a");

	source.Lock();
	source.Remove("b");
	CList<CString> duringWalk(source);
	EXPECT_EQ(CheckedValues(duringWalk), (std::vector<CString>{"a", "c"}));
	source.UnlockAndPurge();

	CList<CString> assigned = MakeList<CString>({"x"});
	assigned = source;
	EXPECT_EQ(CheckedValues(assigned), (std::vector<CString>{"a", "c"}));
	assigned = assigned;
	EXPECT_EQ(CheckedValues(assigned), (std::vector<CString>{"a", "c"}));

	CList<CString> moved(std::move(assigned));
	EXPECT_EQ(CheckedValues(moved), (std::vector<CString>{"a", "c"}));
	EXPECT_EQ(CheckedValues(assigned), std::vector<CString>{});
}

TEST(ContainerList, EndsOfAnEmptyListAreReportedNotRead)
{
	CList<int> list;
	EXPECT_THROW(list.GetHeadData(), CIndexException);
	EXPECT_THROW(list.GetTailData(), CIndexException);
	const CList<int>& constant = list;
	EXPECT_THROW(constant.GetHeadData(), CIndexException);
	EXPECT_THROW(constant.GetTailData(), CIndexException);

	list.AddTail(3);
	list.RemoveHead();
	EXPECT_THROW(list.GetTailData(), CIndexException);
}

TEST(ContainerList, RemoveAndDeleteAllFreesEveryValueOnce)
{
	int live = 0;
	CList<SCounted*> list;
	for (int i = 0; i < 3; ++i)
		list.AddTail(new SCounted(live));
	list.Lock();
	// The pointer is saved first because the purge frees the node but not what it points to. So
	// live stays 3, drops to 2 at the delete, and RemoveAndDeleteAll accounts for the other two.
	SCounted* marked = list.GetHeadData();
	list.RemoveHead();  // marked: the walk's owner still owns the value
	list.UnlockAndPurge();
	EXPECT_EQ(live, 3);
	delete marked;

	list.RemoveAndDeleteAll();
	EXPECT_EQ(live, 0);
	EXPECT_TRUE(list.IsEmpty());
}

TEST(ContainerList, AppendListCopiesValuesInOrder)
{
	CList<int> list = MakeList({1});
	const CList<int> more = MakeList({2, 3});
	list.AppendList(more);
	EXPECT_EQ(CheckedValues(list), (Ints{1, 2, 3}));
	EXPECT_EQ(CheckedValues(more), (Ints{2, 3}));
}

namespace
{
using IntNodePool = CListNodePool<sizeof(CListNode<int>)>;

std::vector<const void*> NodeAddresses(const CList<int>& list)
{
	std::vector<const void*> addresses;
	for (const CListNode<int>* node = list.GetHead(); node; node = node->GetNext())
		addresses.push_back(node);
	// The order in which the pool hands blocks out is not part of the check, so the addresses are
	// sorted and compared as a set.
	std::sort(addresses.begin(), addresses.end());
	return addresses;
}

// Copying it throws once its flag is set.
struct SFragile
{
	SFragile() = default;
	SFragile(const SFragile& other) : m_bThrow(other.m_bThrow)
	{
		if (m_bThrow)
			throw std::runtime_error("copy refused");
	}
	bool m_bThrow = false;
	int m_Padding[3] = {};
};
}  // namespace

TEST(ContainerListPool, AListFreedAndRegrownReusesItsNodes)
{
	if (!IntNodePool::ENABLED)
		GTEST_SKIP() << "the node pool is off in this build";
	// Room in the pool whatever ran before, and the values to append later.
	CList<int> holder;
	for (int i = 0; i < 200; ++i)
		holder.AddTail(i);
	CList<int> source;
	for (int i = 0; i < 97; ++i)
		source.AddTail(i);
	CList<int> list;
	for (int i = 0; i < 100; ++i)
		list.AddTail(i);
	const std::vector<const void*> first = NodeAddresses(list);
	const int32_t keptBefore = IntNodePool::GetKeptCount();
	// Freed by every way a list frees: one node, a locked walk's purge, all the rest.
	list.RemoveHead();
	list.Lock();
	list.RemoveTail();
	list.UnlockAndPurge();
	list.RemoveAll();
	EXPECT_EQ(IntNodePool::GetKeptCount(), keptBefore + 100);
	// Regrown through every way a list grows: the same blocks come back.
	list.AddTail(1);
	list.AddHead(0);
	list.InsertAfter(list.GetHead(), 5);
	// Three nodes so far plus the 97 of source make 100, exactly the number freed, so the pool
	// must be back at its earlier count.
	list.AppendList(source);
	EXPECT_EQ(list.GetSize(), 100);
	EXPECT_EQ(NodeAddresses(list), first);
	EXPECT_EQ(IntNodePool::GetKeptCount(), keptBefore);
}

TEST(ContainerListPool, KeepsAtMostItsShareAndLetsTheRestGo)
{
	if (!IntNodePool::ENABLED)
		GTEST_SKIP() << "the node pool is off in this build";
	{
		CList<int> list;
		for (int i = 0; i < IntNodePool::MAX_NODES + 50; ++i)
			list.AddTail(i);
	}
	EXPECT_EQ(IntNodePool::GetKeptCount(), IntNodePool::MAX_NODES);
	// Lists of another value type of the same node size draw on the same blocks.
	static_assert(sizeof(CListNode<float>) == sizeof(CListNode<int>));
	CList<float> floats;
	floats.AddTail(1.5f);
	EXPECT_EQ(IntNodePool::GetKeptCount(), IntNodePool::MAX_NODES - 1);
	EXPECT_EQ(floats.GetHeadData(), 1.5f);
}

TEST(ContainerListPool, AFailedCopyLeavesTheListAndThePoolAsTheyWere)
{
	using FragilePool = CListNodePool<sizeof(CListNode<SFragile>)>;
	CList<SFragile> list;
	list.AddTail(SFragile());
	list.AddTail(SFragile());
	list.RemoveTail();   // one block kept, where the pool is on
	// Comparing the count only with itself lets the test run with the pool off as well. A failed
	// add that took the kept block must put it back, and must leave no half-linked node.
	const int32_t kept = FragilePool::GetKeptCount();
	SFragile fragile;
	fragile.m_bThrow = true;
	EXPECT_THROW(list.AddTail(fragile), std::runtime_error);
	EXPECT_THROW(list.AddHead(fragile), std::runtime_error);
	EXPECT_EQ(list.GetSize(), 1);
	EXPECT_EQ(list.GetHead(), list.GetTail());
	EXPECT_EQ(list.GetHead()->GetNext(), nullptr);
	EXPECT_EQ(FragilePool::GetKeptCount(), kept);
}

TEST(ContainerListPool, EachThreadKeepsItsOwnBlocks)
{
	if (!IntNodePool::ENABLED)
		GTEST_SKIP() << "the node pool is off in this build";
	CList<int> fromWorker;
	const int32_t keptHere = IntNodePool::GetKeptCount();
	int32_t keptThereAfterFreeing = -1;
	std::thread worker([&]() {
		CList<int> scratch;
		for (int i = 0; i < 10; ++i)
			scratch.AddTail(i);
		scratch.RemoveAll();
		keptThereAfterFreeing = IntNodePool::GetKeptCount();
		// Nodes made here and handed over are freed on the main thread.
		for (int i = 0; i < 10; ++i)
			fromWorker.AddTail(i);
	});
	worker.join();
	// A new thread starts with no blocks kept, so its ten freed nodes give exactly 10, and the
	// main thread's count is untouched. Reading the worker's results needs no lock because join
	// comes first.
	EXPECT_EQ(keptThereAfterFreeing, 10);
	EXPECT_EQ(IntNodePool::GetKeptCount(), keptHere);
	fromWorker.RemoveAll();
	// Nodes join the pool of the thread that frees them, not the one that made them. If this
	// thread's pool is already full, the count stays at MAX_NODES.
	EXPECT_EQ(IntNodePool::GetKeptCount(), std::min(keptHere + 10, IntNodePool::MAX_NODES));
}

TEST(ContainerStack, PopsInReverseOrderOfPushes)
{
	CStack<int> stack;
	stack.Push(1);
	stack.Push(2);
	stack.Push(3);
	EXPECT_EQ(stack.Top(), 3);
	EXPECT_EQ(stack.Pop(), 3);
	EXPECT_EQ(stack.Pop(), 2);
	// A push between pops goes on top of the 1 still held, so 4 comes out before it.
	stack.Push(4);
	EXPECT_EQ(stack.Pop(), 4);
	EXPECT_EQ(stack.Pop(), 1);
	EXPECT_TRUE(stack.IsEmpty());
	EXPECT_THROW(stack.Pop(), CIndexException);
}

TEST(ContainerArray, GetAtAndSetAtWorkInsideTheArray)
{
	CArray<int> array;
	array.push_back(10);
	array.push_back(20);
	array.push_back(30);
	EXPECT_EQ(array.GetSize(), 3);
	EXPECT_EQ(array.GetAt(0), 10);
	EXPECT_EQ(array.GetAt(2), 30);
	EXPECT_EQ(array.SetAt(1, 25), 25);
	EXPECT_EQ(array.GetAt(1), 25);
	array.GetAt(0) = 11;
	EXPECT_EQ(array[0], 11);

	CArray<CString> texts(2, CString("x"));
	texts.SetAt(1, "y");
	EXPECT_EQ(texts.GetAt(1), "y");
}

TEST(ContainerArray, IndicesOutsideTheArrayThrowAndChangeNothing)
{
	CArray<int> array(3, 7);
	// 3 is the first index past the end and -1 the last before the start; the two limits catch a
	// check that does arithmetic on the index and overflows.
	for (int index : {-1, 3, 4, INT_MIN, INT_MAX})
	{
		EXPECT_THROW(array.GetAt(index), CIndexException) << index;
		EXPECT_THROW(array.SetAt(index, 1), CIndexException) << index;
		EXPECT_FALSE(array.IsValidIndex(index));
	}
	EXPECT_EQ(array, (CArray<int>(3, 7)));

	CArray<int> empty;
	// Caught by hand because EXPECT_THROW checks the type but not the text. FAIL reports the case
	// where nothing is thrown.
	try
	{
		empty.GetAt(0);
		FAIL() << "no exception";
	}
	catch (const CIndexException& error)
	{
		EXPECT_EQ(error.GetDescription(), "Index 0 is out of range (size 0)");
	}
}
