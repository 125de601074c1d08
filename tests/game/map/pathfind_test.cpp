// Route searches: the heap of the country searches, the unit route search with its tie
// and closing rules on small drawn maps, the rules of each finder, and golden routes on
// the sample map of data/.

#include "maptesthelpers.h"

#include "../../common/memorysource.h"
#include "../samplecountries.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "files/reader.h"
#include "map/dynamicheap.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace MapTest;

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

// The unit route search on drawn maps ------------------------------------------------------

namespace
{
// A finder whose rules the test sets: every endpoint valid, steps refused for the listed
// (from, to) pairs and along impassable entries, costs as the entries hold them.
class CTestPathFind : public CPathFind
{
public:
	void GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency, const CMap&, CUnit*) override
	{
		cost = CFixedPoint::FromRaw(from.GetAdjacency(adjacency).cost);
	}
	bool IsValidEndpoint(CUnit*, CProvince*, CProvince*) override { return true; }
	bool CanPass(CUnit*, CProvince*, CProvince* from, CProvince* to, const SAdjacency& adjacency) override
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			return false;
		for (const auto& [a, b] : m_Refused)
			if (from->GetId() == a && to->GetId() == b)
				return false;
		return true;
	}
	bool IsGoal(CUnit* unit, CProvince* goal, CProvince* province) override
	{
		++m_Expanded;
		if (m_OnGoalTest)
			m_OnGoalTest();
		return CPathFind::IsGoal(unit, goal, province);
	}

	std::vector<std::pair<int, int>> m_Refused;
	std::function<void()> m_OnGoalTest;
	int m_Expanded = 0;
};

// The finders need a unit only to pass it on; the test finder never reads it.
CUnit& AnyUnit()
{
	static CUnit unit(0);
	return unit;
}

// Three bands: l (12) and r (18) left and right with s (19) between them at the bottom and
// x (24) above s; g (7) across the top touches l, x and r. l and r lie mirrored about
// the centre column, so they are equally far from g.
const std::vector<std::string> FORK_ROWS = {
	"lllsrrr",
	"lllxrrr",
	"ggggggg",
};

class PathFindFork : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SMapSpec spec;
		spec.rows = FORK_ROWS;
		m_pMap = LoadMap(WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
	}

	CProvince* Province(char c) const { return m_pMap->GetProvince(IdOf(c)); }
	// The entry of from toward to; fails the test when there is none.
	SAdjacency& Entry(char from, char to) const
	{
		CProvinceTemplate* provinceTemplate = m_pMap->GetTemplate(IdOf(from));
		const int index = provinceTemplate->FindAdjacency(IdOf(to));
		EXPECT_GE(index, 0) << from << " borders " << to;
		return provinceTemplate->GetAdjacency(index < 0 ? 0 : index);
	}
	void SetCost(char from, char to, int raw) const { Entry(from, to).cost = raw; }
	void Close(char from, char to) const { Entry(from, to).type = ADJACENCY_IMPASSABLE; }
	// Every entry costs 1.000.
	void FlattenCosts() const
	{
		for (int id = 1; id < m_pMap->GetTemplateCount(); ++id)
			for (SAdjacency& entry : const_cast<std::vector<SAdjacency>&>(m_pMap->GetTemplate(id)->GetAdjacencies()))
				entry.cost = 1000;
	}
	std::vector<int> Ids(const char* letters) const
	{
		std::vector<int> ids;
		for (const char* c = letters; *c; ++c)
			ids.push_back(IdOf(*c));
		return ids;
	}

	CTempFolder m_Folder{"pathfind-fork"};
	std::unique_ptr<CMap> m_pMap;
};

std::vector<int> ToVector(const CList<int>& path)
{
	return std::vector<int>(path.begin(), path.end());
}
}  // namespace

TEST_F(PathFindFork, StartAtTheGoalGivesAnEmptyRoute)
{
	CTestPathFind finder;
	CList<int> path;
	EXPECT_TRUE(finder.FindPath(&AnyUnit(), Province('s'), Province('s'), path));
	EXPECT_TRUE(path.IsEmpty());
	EXPECT_FALSE(finder.FindPath(nullptr, Province('s'), Province('g'), path));
	EXPECT_FALSE(finder.FindPath(&AnyUnit(), nullptr, Province('g'), path));
	EXPECT_FALSE(finder.FindPath(&AnyUnit(), Province('s'), nullptr, path));
	EXPECT_TRUE(path.IsEmpty());
}

TEST_F(PathFindFork, OfEqualEstimatesTheProvinceQueuedLastIsExpandedFirst)
{
	FlattenCosts();
	Close('s', 'x');
	// s's entries toward l and r in either order: the one listed second wins.
	CProvinceTemplate* s = m_pMap->GetTemplate(IdOf('s'));
	for (const bool swap : {false, true})
	{
		if (swap)
			std::swap(Entry('s', 'l'), Entry('s', 'r'));
		const int first = s->GetAdjacency(std::min(s->FindAdjacency(IdOf('l')), s->FindAdjacency(IdOf('r')))).province;
		const int second = first == IdOf('l') ? IdOf('r') : IdOf('l');
		CTestPathFind finder;
		CList<int> path;
		ASSERT_TRUE(finder.FindPath(&AnyUnit(), Province('s'), Province('g'), path)) << "swap " << swap;
		EXPECT_EQ(ToVector(path), (std::vector<int>{second, IdOf('g')})) << "swap " << swap << ", first " << first;
	}
}

TEST_F(PathFindFork, ClosingRulesOfTheUnitSearch)
{
	struct SCase
	{
		const char* name;
		std::function<void(CTestPathFind&)> setUp;
		char goal;
		bool found;
		const char* route;
	};
	const std::vector<SCase> cases = {
		// The dear direct step reaches l first; the cheap route over x comes too late.
		{"the first route to reach a province is kept",
		 [this](CTestPathFind&) { SetCost('s', 'l', 900000); }, 'g', true, "lg"},
		// A negative step closes l without queueing it: the route over x is never taken.
		{"a negative cost closes the province", [this](CTestPathFind&) { SetCost('s', 'l', -1); }, 'l', false, ""},
		// A refused step leaves l open for the route over x.
		{"a refused step leaves the province open",
		 [this](CTestPathFind& finder) { finder.m_Refused.push_back({IdOf('s'), IdOf('l')}); }, 'l', true, "xl"},
		{"no permitted step at all",
		 [this](CTestPathFind& finder) {
			 for (char to : {'l', 'x', 'r'})
				 finder.m_Refused.push_back({IdOf('s'), IdOf(to)});
		 },
		 'g', false, ""},
	};
	for (const SCase& c : cases)
	{
		// Every step costs 1.000; s reaches g over l, or over x and then l.
		FlattenCosts();
		Close('x', 'g');
		Close('x', 'r');
		Close('s', 'r');
		CTestPathFind finder;
		c.setUp(finder);
		CList<int> path;
		if (!c.found)
			path.AddTail(99);   // a failed search leaves the list as it was
		EXPECT_EQ(finder.FindPath(&AnyUnit(), Province('s'), Province(c.goal), path), c.found) << c.name;
		EXPECT_EQ(ToVector(path), c.found ? Ids(c.route) : std::vector<int>{99}) << c.name;
	}
}

TEST_F(PathFindFork, ASearchInsideASearchIsRefused)
{
	CTestPathFind outer;
	bool innerResult = true;
	outer.m_OnGoalTest = [&]() {
		if (outer.m_Expanded != 1)
			return;
		CTestPathFind inner;
		CList<int> innerPath;
		innerResult = inner.FindPath(&AnyUnit(), Province('s'), Province('g'), innerPath);
	};
	CList<int> path;
	EXPECT_DEBUG_DEATH(
		{
			EXPECT_TRUE(outer.FindPath(&AnyUnit(), Province('s'), Province('g'), path));
			EXPECT_FALSE(innerResult);
		},
		"inside another route search");
	// The guard is released: the next search runs.
	CTestPathFind after;
	CList<int> again;
	EXPECT_TRUE(after.FindPath(&AnyUnit(), Province('s'), Province('g'), again));
}

TEST(PathFindScratch, FollowsTheProvinceCountOfTheMap)
{
	// A small map first, then a larger one whose route runs over ids beyond the first
	// map's count.
	CTempFolder small("pathfind-small");
	CTempFolder large("pathfind-large");
	SMapSpec smallSpec;
	smallSpec.rows = {"ab"};
	SMapSpec largeSpec;
	largeSpec.rows = {"a", "X", "Y", "Z", "b"};   // a column: the map wraps east to west
	CList<int> path;
	{
		std::unique_ptr<CMap> map = LoadMap(WriteMapFolder(small, smallSpec));
		ASSERT_TRUE(map && map->IsLoaded());
		CTestPathFind finder;
		ASSERT_TRUE(finder.FindPath(&AnyUnit(), map->GetProvince(1), map->GetProvince(2), path));
		EXPECT_EQ(ToVector(path), (std::vector<int>{2}));
	}
	{
		std::unique_ptr<CMap> map = LoadMap(WriteMapFolder(large, largeSpec));
		ASSERT_TRUE(map && map->IsLoaded());
		CTestPathFind finder;
		CList<int> route;
		ASSERT_TRUE(finder.FindPath(&AnyUnit(), map->GetProvince(1), map->GetProvince(2), route));
		EXPECT_EQ(ToVector(route), (std::vector<int>{IdOf('X'), IdOf('Y'), IdOf('Z'), 2}));
	}
}

// The country searches ---------------------------------------------------------------------

namespace
{
CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Sets how one country stands toward another, as its file would ("war = yes ...").
void SetRelation(const char* from, const char* to, const std::string& flags)
{
	CMemorySource source(std::string(to) + " = { " + flags + " }\n", false, "relations.txt");
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	CDiplomacyStatus* relation = Tag(from).GetCountry()->GetRelation(Tag(to).GetIndex());
	ASSERT_NE(relation, nullptr);
	reader.ReadObject(*relation);
}

// Land in three rows around a sea zone W (49) in the middle column: a (1) and b (2) face
// each other across W at the top, c (3) and d (4) below them, and the bottom row e f g
// (5, 6, 7) joins the two sides over land. The black edge columns stop the map's
// east-west wrap from joining the sides.
const std::vector<std::string> BAY_ROWS = {
	".eefgg.",
	".ccWdd.",
	".aaWbb.",
};

class CountryPathBay : public ::testing::Test
{
protected:
	void SetUp() override
	{
		UseSampleCountries();
		SMapSpec spec;
		spec.rows = BAY_ROWS;
		spec.seaStarts = {IdOf('W')};
		m_pMap = LoadMap(WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
		for (int id = 1; id < m_pMap->GetTemplateCount(); ++id)
		{
			for (SAdjacency& entry :
			     const_cast<std::vector<SAdjacency>&>(m_pMap->GetTemplate(id)->GetAdjacencies()))
				entry.cost = 1000;
			if (m_pMap->GetTemplate(id)->IsLand())
				Give(0, id, "GER");
		}
	}
	void TearDown() override { UseSampleCountries(); }

	// Owner and controller of the province (by letter, or by id when the letter is 0).
	void Give(char c, int id, const char* tag) const
	{
		CProvince* province = m_pMap->GetProvince(c ? IdOf(c) : id);
		province->SetOwner(Tag(tag));
		province->SetController(Tag(tag));
	}
	CProvince* Province(char c) const { return m_pMap->GetProvince(IdOf(c)); }
	std::vector<int> Ids(const char* letters) const
	{
		std::vector<int> ids;
		for (const char* c = letters; *c; ++c)
			ids.push_back(IdOf(*c));
		return ids;
	}

	CTempFolder m_Folder{"pathfind-bay"};
	std::unique_ptr<CMap> m_pMap;
};
}  // namespace

TEST_F(CountryPathBay, CountryRoutesFollowMovementRights)
{
	struct SCase
	{
		const char* name;
		std::function<void()> setUp;
		bool land;   // FindCountryLandPath, else FindCountryPath
		char start;
		char goal;
		bool found;
		const char* route;
	};
	const std::vector<SCase> cases = {
		{"across the sea", [] {}, false, 'a', 'b', true, "Wb"},
		{"over land only: round the bay", [] {}, true, 'a', 'b', true, "cefgdb"},
		{"a sea zone may end a land route", [] {}, true, 'a', 'W', true, "W"},
		{"a land route never passes a sea zone", [this] { Give('f', 0, "ITA"); }, true, 'a', 'b', false, ""},
		{"a neutral's land is closed, the sea stays open", [this] { Give('f', 0, "ITA"); }, false, 'a', 'b', true,
		 "Wb"},
		{"military access opens the neutral's land",
		 [this] {
			 Give('f', 0, "ITA");
			 SetRelation("GER", "ITA", "military_access = yes");
		 },
		 true, 'a', 'b', true, "cefgdb"},
		{"a goal the country may not enter", [this] { Give('b', 0, "ITA"); }, false, 'a', 'b', false, ""},
		{"at war with the goal's owner no neighbour is admitted",
		 [this] {
			 Give('b', 0, "FRA");
			 SetRelation("GER", "FRA", "war = yes");
		 },
		 false, 'a', 'b', false, ""},
		{"at war with the goal's owner, starting at the goal",
		 [this] {
			 Give('b', 0, "FRA");
			 SetRelation("GER", "FRA", "war = yes");
		 },
		 false, 'b', 'b', true, ""},
		{"over land into the enemy's province",
		 [this] {
			 Give('b', 0, "FRA");
			 SetRelation("GER", "FRA", "war = yes");
		 },
		 true, 'a', 'b', true, "cefgdb"},
	};
	for (const SCase& c : cases)
	{
		SetUp();
		c.setUp();
		CList<int> path;
		const bool found = c.land ? FindCountryLandPath(Tag("GER"), Province(c.start), Province(c.goal), path)
		                          : FindCountryPath(Tag("GER"), Province(c.start), Province(c.goal), path);
		EXPECT_EQ(found, c.found) << c.name;
		EXPECT_EQ(ToVector(path), Ids(c.route)) << c.name;
	}
}
