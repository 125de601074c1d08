// Route searches: the heap of the country searches, the unit route search with its tie
// and closing rules on small drawn maps, the rules of each finder, and golden routes on
// the sample map of data/.

#include "../units/unittestkit.h"
#include "maptesthelpers.h"
#include "../units/unitneeds.h"

#include "../../common/memorysource.h"
#include "../modifier_test_helpers.h"
#include "../samplecountries.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "technology/technologydatabase.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "map/dynamicheap.h"
#include "map/pathfind.h"
#include "map/pathfindsearch.h"
#include "map/province.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include "../../common/allocationcounter.h"
#include "../diplomacy/statustesthelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>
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

TEST_F(PathFindFork, AnEntryAddedAfterASearchIsFollowedByTheNextSearch)
{
	// Whatever the search keeps between searches for its own speed, the route comes from
	// the adjacency lists as they are now.
	FlattenCosts();
	CTestPathFind finder;
	CList<int> before;
	ASSERT_TRUE(finder.FindPath(&AnyUnit(), Province('s'), Province('g'), before));
	ASSERT_GT(before.GetSize(), 1);
	SAdjacency across;
	across.province = IdOf('g');
	across.cost = 500;
	m_pMap->GetTemplate(IdOf('s'))->AddAdjacency(across);
	CList<int> after;
	ASSERT_TRUE(finder.FindPath(&AnyUnit(), Province('s'), Province('g'), after));
	EXPECT_EQ(ToVector(after), Ids("g"));
	// And an entry closed since is no longer taken.
	Close('s', 'g');
	CList<int> closed;
	ASSERT_TRUE(finder.FindPath(&AnyUnit(), Province('s'), Province('g'), closed));
	EXPECT_EQ(ToVector(closed), ToVector(before));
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
	StatusTest::Set(Tag(from), Tag(to), flags);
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

// The rules of the unit finders ------------------------------------------------------------

namespace
{
// A unit of the tests: full strength, supplied, one sub-unit. It may stand where its kind
// may (armies on land, fleets at sea and in the listed ports, air units anywhere) except
// in the denied provinces.
class CTestUnit : public CUnit
{
public:
	CTestUnit(const char* keyword, const char* owner) : CUnit(GetKeywordId(keyword))
	{
		SetOwner(Tag(owner));
		// One sub-unit of strength 100, also in the working list the safe finders weigh;
		// the required strength ratio is 0.5 (officer ratio 1, no experience, no leader).
		GetWorkingSubUnits().AddTail(UnitTestKit::AddSubUnit(*this, CFixedPoint(100), CFixedPoint(100)));
	}
	// The one sub-unit's strength and its type's maximum.
	void SetBrigadeStrength(const CFixedPoint& strength, const CFixedPoint& maxStrength)
	{
		CSubUnit* subUnit = GetHeadData();
		subUnit->GetDefinition().SetMaxStrength(maxStrength);
		subUnit->SetStrength(strength);
	}
	// The sub-units go (and leave the working list).
	void RemoveSubUnits()
	{
		GetWorkingSubUnits().RemoveAll();
		while (HasSubUnits())
		{
			CSubUnit* subUnit = GetHeadData();
			RemoveSubUnit(subUnit);
			delete subUnit;
		}
	}
	bool IsProvinceAccessible(const CProvince& province) const override
	{
		const int id = province.GetId();
		if (std::find(m_Denied.begin(), m_Denied.end(), id) != m_Denied.end())
			return false;
		const bool land = province.GetTemplate()->IsLand();
		if (IsArmy())
			return land;
		if (IsNavy())
			return !land || std::find(m_Ports.begin(), m_Ports.end(), id) != m_Ports.end();
		return true;
	}
	std::vector<int> m_Denied;
	std::vector<int> m_Ports;
};

void SetWar(const char* a, const char* b)
{
	SetRelation(a, b, "war = yes");
	SetRelation(b, a, "war = yes");
}

class UnitRulesBay : public CountryPathBay
{
protected:
	SAdjacency& Entry(char from, char to) const
	{
		CProvinceTemplate* provinceTemplate = m_pMap->GetTemplate(IdOf(from));
		const int index = provinceTemplate->FindAdjacency(IdOf(to));
		EXPECT_GE(index, 0) << from << " borders " << to;
		return provinceTemplate->GetAdjacency(index < 0 ? 0 : index);
	}
	// The finder's cost of the step from one province to its neighbour.
	int MoveCost(CPathFind& finder, char from, char to, CUnit& unit) const
	{
		const CProvinceTemplate* provinceTemplate = m_pMap->GetTemplate(IdOf(from));
		CFixedPoint cost;
		finder.GetMoveCost(cost, *provinceTemplate, provinceTemplate->FindAdjacency(IdOf(to)), *m_pMap, &unit);
		return cost.GetRaw();
	}
	bool Pass(CPathFind& finder, CUnit& unit, char goal, char from, char to) const
	{
		return finder.CanPass(&unit, Province(goal), Province(from), Province(to), Entry(from, to));
	}
	void Place(CUnit& unit, char c) const { Province(c)->GetUnits().AddTail(&unit); }
};
}  // namespace

TEST_F(UnitRulesBay, EnemyGroundCostsTwiceWhenSeenOccupiedElseOnePointOne)
{
	struct SCase
	{
		const char* name;
		const char* controller;   // of c
		bool war;
		int intel;                // GER's intel on c
		bool unitInC;
		int entryCost;
		int expected;
	};
	const std::vector<SCase> cases = {
		{"own ground", "GER", false, 0, false, 1000, 1000},
		{"a neutral's ground", "FRA", false, 2, true, 1000, 1000},
		{"enemy ground, unseen and empty", "FRA", true, 0, false, 1000, 1100},
		{"enemy ground, intel 1 and a unit", "FRA", true, 1, true, 1000, 1100},
		{"enemy ground, intel 2 and empty", "FRA", true, 2, false, 1000, 1100},
		{"enemy ground, intel 2 and a unit", "FRA", true, 2, true, 1000, 2000},
		{"enemy ground, truncated", "FRA", true, 0, false, 1001, 1101},
		{"rebel ground, no war", "REB", false, 0, false, 1000, 1100},
	};
	for (const SCase& c : cases)
	{
		SetUp();
		Give('c', 0, c.controller);
		if (c.war)
			SetWar("GER", c.controller);
		Province('c')->SetIntelLevel(Tag("GER").GetIndex(), c.intel);
		CTestUnit army("division", "GER");
		CTestUnit stranger("division", c.controller);
		if (c.unitInC)
			Place(stranger, 'c');
		Entry('a', 'c').cost = c.entryCost;
		CPathFind finder;
		EXPECT_EQ(MoveCost(finder, 'a', 'c', army), c.expected) << c.name;
		Province('c')->GetUnits().RemoveAll();
	}
}

TEST_F(UnitRulesBay, FleetsLeaveAndEnterLandOnlyByThePortSeaZone)
{
	for (char port : {'a', 'b'})
	{
		m_pMap->GetTemplate(IdOf(port))->SetPortSeaZone(IdOf('W'));
		Province(port)->CreatePort(IdOf('W'));
	}
	struct SCase
	{
		const char* name;
		char from;
		char to;
		bool mayUseFrom;   // the fleet may stand in the province it leaves
		bool mayEnterTo;
		bool base;         // CPathFind
		bool planned;      // CPlannedPathFind
	};
	const std::vector<SCase> cases = {
		{"port to its sea zone", 'a', 'W', true, true, true, true},
		{"port it may not use: out at once", 'a', 'W', false, false, true, false},
		{"land to land", 'a', 'c', true, true, false, false},
		{"land without a port", 'c', 'W', true, true, false, false},
		{"sea zone into its port", 'W', 'b', true, true, true, true},
		{"sea zone into a port it may not enter", 'W', 'b', true, false, false, false},
		{"sea zone into land that is not its port", 'W', 'd', true, true, false, false},
	};
	for (const SCase& c : cases)
	{
		CTestUnit fleet("navy", "GER");
		fleet.m_Ports = {IdOf('a'), IdOf('b'), IdOf('c'), IdOf('d')};
		if (!c.mayUseFrom)
			fleet.m_Denied.push_back(IdOf(c.from));
		if (!c.mayEnterTo)
			fleet.m_Denied.push_back(IdOf(c.to));
		CPathFind base;
		CPlannedPathFind planned;
		EXPECT_EQ(Pass(base, fleet, 'b', c.from, c.to), c.base) << c.name;
		EXPECT_EQ(Pass(planned, fleet, 'b', c.from, c.to), c.planned) << c.name;
	}
	// A whole route: out of port a, over W, into port b.
	CTestUnit fleet("navy", "GER");
	fleet.m_Ports = {IdOf('a'), IdOf('b')};
	CPathFind finder;
	CList<int> path;
	ASSERT_TRUE(finder.FindPath(&fleet, Province('a'), Province('b'), path));
	EXPECT_EQ(ToVector(path), Ids("Wb"));
}

TEST_F(UnitRulesBay, ArmiesStepIntoEnemyGroundByStrengthSupplyAndAccess)
{
	struct SCase
	{
		const char* name;
		std::function<void(CTestUnit&)> setUp;
		bool base;
		bool verySafeToGoal;
		bool verySafeThrough;
	};
	const std::vector<SCase> cases = {
		{"fit and supplied", [](CTestUnit&) {}, true, true, false},
		{"below the required strength",
		 [](CTestUnit& unit) { unit.SetBrigadeStrength(CFixedPoint(40), CFixedPoint(100)); }, false, false, false},
		{"no sub-units", [](CTestUnit& unit) { unit.RemoveSubUnits(); }, false, false, false},
		{"out of supplies it uses",
		 [](CTestUnit& unit) {
			 unit.SetSuppliesRatio(CFixedPoint());
			 UnitNeeds::AddNeedingSubUnit(unit, "1", "0");
		 },
		 false, false, false},
		{"out of supplies it does not use", [](CTestUnit& unit) { unit.SetSuppliesRatio(CFixedPoint()); }, true, true, false},
		{"out of fuel it uses",
		 [](CTestUnit& unit) {
			 unit.SetFuelRatio(CFixedPoint());
			 UnitNeeds::AddNeedingSubUnit(unit, "0", "1");
		 },
		 false, false, false},
	};
	for (const SCase& c : cases)
	{
		SetUp();
		Give('c', 0, "FRA");
		SetWar("GER", "FRA");
		CTestUnit army("division", "GER");
		c.setUp(army);
		CPathFind base;
		CVerySafePathFind verySafe;
		EXPECT_EQ(Pass(base, army, 'e', 'a', 'c'), c.base) << c.name;
		EXPECT_EQ(Pass(verySafe, army, 'c', 'a', 'c'), c.verySafeToGoal) << c.name << " (to the goal)";
		EXPECT_EQ(Pass(verySafe, army, 'e', 'a', 'c'), c.verySafeThrough) << c.name << " (passing)";
	}
	// An army in the land of a host that lends it access may not step into a country it
	// is at war with unless the host is at war with that country too.
	SetUp();
	Give('f', 0, "ITA");
	Give('g', 0, "FRA");
	SetRelation("GER", "ITA", "military_access = yes");
	SetWar("GER", "FRA");
	CTestUnit army("division", "GER");
	CPathFind base;
	EXPECT_FALSE(Pass(base, army, 'b', 'f', 'g'));
	SetWar("ITA", "FRA");
	EXPECT_TRUE(Pass(base, army, 'b', 'f', 'g'));
}

TEST_F(UnitRulesBay, SafeFindersAvoidStrongerEnemiesExceptAtTheGoal)
{
	Give('c', 0, "FRA");
	SetWar("GER", "FRA");
	CTestUnit army("division", "GER");
	CTestUnit weak("division", "FRA");
	weak.SetBrigadeStrength(CFixedPoint(60), CFixedPoint(100));
	CTestUnit strong("division", "FRA");
	strong.SetBrigadeStrength(CFixedPoint(60), CFixedPoint(100));
	CSafePathFind safe;
	Place(weak, 'c');
	EXPECT_TRUE(Pass(safe, army, 'e', 'a', 'c')) << "60 against 100";
	Place(strong, 'c');
	EXPECT_FALSE(Pass(safe, army, 'e', 'a', 'c')) << "120 against 100";
	EXPECT_TRUE(Pass(safe, army, 'c', 'a', 'c')) << "the goal is always entered";
	Province('c')->GetUnits().RemoveAll();

	// A rebel unit in land the army's country does not own closes it at once.
	CTestUnit rebel("division", "REB");
	rebel.SetBrigadeStrength(CFixedPoint(1), CFixedPoint(100));
	Place(rebel, 'd');
	Give('d', 0, "ITA");
	SetRelation("GER", "ITA", "military_access = yes");
	EXPECT_FALSE(Pass(safe, army, 'e', 'b', 'd'));
	Give('d', 0, "GER");
	EXPECT_TRUE(Pass(safe, army, 'e', 'b', 'd'));
	Province('d')->GetUnits().RemoveAll();
}

TEST_F(UnitRulesBay, AnEnemyFleetClosesTheSeaCrossingItHolds)
{
	SetWar("GER", "FRA");
	CTestUnit army("division", "GER");
	CTestUnit fleet("navy", "FRA");
	SAdjacency crossing;
	crossing.type = ADJACENCY_SEA;
	crossing.province = IdOf('b');
	crossing.through = IdOf('W');
	EXPECT_FALSE(IsSeaCrossingBlocked(&army, crossing)) << "empty water";
	Place(fleet, 'W');
	EXPECT_TRUE(IsSeaCrossingBlocked(&army, crossing));
	fleet.SetRetreating(true);
	EXPECT_FALSE(IsSeaCrossingBlocked(&army, crossing)) << "retreating";
	fleet.SetRetreating(false);
	fleet.RemoveSubUnits();
	EXPECT_FALSE(IsSeaCrossingBlocked(&army, crossing)) << "no ships";
	UnitTestKit::AddSubUnit(fleet, CFixedPoint(100), CFixedPoint(100));
	crossing.type = ADJACENCY_NORMAL;
	EXPECT_FALSE(IsSeaCrossingBlocked(&army, crossing)) << "not a crossing";
	EXPECT_FALSE(IsSeaCrossingBlocked(nullptr, crossing));
	Province('W')->GetUnits().RemoveAll();
}

TEST_F(PathFindFork, OfEqualEstimatesTheCountrySearchExpandsTheOlderFirst)
{
	UseSampleCountries();
	for (char c : {'l', 's', 'r', 'x', 'g'})
	{
		Province(c)->SetOwner(Tag("GER"));
		Province(c)->SetController(Tag("GER"));
	}
	FlattenCosts();
	Close('s', 'x');
	// s's entries toward l and r in either order: the one listed first wins, where the
	// unit search takes the one listed second.
	CProvinceTemplate* s = m_pMap->GetTemplate(IdOf('s'));
	for (const bool swap : {false, true})
	{
		if (swap)
			std::swap(Entry('s', 'l'), Entry('s', 'r'));
		const int first = s->GetAdjacency(std::min(s->FindAdjacency(IdOf('l')), s->FindAdjacency(IdOf('r')))).province;
		CList<int> path;
		ASSERT_TRUE(FindCountryPath(Tag("GER"), Province('s'), Province('g'), path)) << "swap " << swap;
		EXPECT_EQ(ToVector(path), (std::vector<int>{first, IdOf('g')})) << "swap " << swap;
	}
	// A negative step closes l in the heap search too: the route over x is never taken.
	Close('s', 'r');
	Entry('s', 'x').type = ADJACENCY_NORMAL;
	SetCost('s', 'l', -1);
	CList<int> path;
	EXPECT_FALSE(FindCountryPath(Tag("GER"), Province('s'), Province('l'), path));
	SetCost('s', 'l', 1000);
	EXPECT_TRUE(FindCountryPath(Tag("GER"), Province('s'), Province('l'), path));
	EXPECT_EQ(ToVector(path), Ids("l"));
	UseSampleCountries();
}

// Golden routes on the sample world of data/ -----------------------------------------------

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample map (a copy, so that its caches stay out of data/), owners and controllers
// from the province history, and the relations the country files start with.
class SampleWorldRoutes : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const std::string data = ZORV_DATA;
		if (!fs::exists(data + "/map/default.map"))
			GTEST_SKIP() << "no sample map in " << data;
		UseSampleCountries();
		// The building types, against which the map reads its naval base positions and
		// so its ports.
		ModifierTest::ResetModifierDefinitions();
		CMemorySource buildings(ReadText(data + "/common/buildings.txt"), false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		fs::copy(data + "/map", m_Folder / "map", fs::copy_options::recursive);
		fs::remove_all(m_Folder / "map/cache");
		fs::create_directories(m_Folder / "map/cache");
		m_pMap = LoadMap(m_Folder / "map");
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());

		const std::regex holder(R"(^\s*(owner|controller)\s*=\s*"?([A-Z]{3}))");
		for (const auto& file : fs::recursive_directory_iterator(data + "/history/provinces"))
		{
			if (!file.is_regular_file())
				continue;
			const std::string name = file.path().filename().string();
			CProvince* province = m_pMap->FindProvince(std::atoi(name.c_str()));
			ASSERT_NE(province, nullptr) << name;
			std::istringstream lines(ReadText(file.path()));
			bool owner = false;
			bool controller = false;
			for (std::string line; std::getline(lines, line);)
			{
				std::smatch match;
				if (!std::regex_search(line, match, holder))
					continue;
				if (match[1] == "owner" && !owner)
				{
					province->SetOwner(Tag(match[2].str().c_str()));
					owner = true;
				}
				else if (match[1] == "controller" && !controller)
				{
					province->SetController(Tag(match[2].str().c_str()));
					controller = true;
				}
			}
		}

		const std::regex file(R"re(^([A-Z]{3})\s*=\s*"([^"]+)")re");
		const std::regex relation(R"(^([A-Z]{3})\s*=\s*\{(.*)\}\s*$)");
		std::istringstream list(ReadText(data + "/common/countries.txt"));
		for (std::string line; std::getline(list, line);)
		{
			std::smatch match;
			if (!std::regex_search(line, match, file))
				continue;
			const std::string tag = match[1];
			std::istringstream lines(ReadText(data + "/common/" + match[2].str()));
			for (std::string entry; std::getline(lines, entry);)
			{
				std::smatch found;
				if (std::regex_search(entry, found, relation) && !Tag(found[1].str().c_str()).IsNull())
					SetRelation(tag.c_str(), found[1].str().c_str(), found[2].str());
			}
		}
	}
	void TearDown() override
	{
		m_pMap.reset();
		UseSampleCountries();
		CProvinceBuilding::SetInfrastructureHandler(nullptr);
		CBuildingDataBase::DestroyInstance();
		CTechnologyDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
	}

	CProvince* Province(int id) const { return m_pMap->GetProvince(id); }

	CTempFolder m_Folder{"pathfind-sample"};
	std::unique_ptr<CMap> m_pMap;
};

// Each step of a route crosses an adjacency entry of the province before it.
void ExpectWalkable(const CMap& map, int start, const std::vector<int>& route, const char* name)
{
	int from = start;
	for (int id : route)
	{
		EXPECT_TRUE(map.GetTemplate(from)->IsAdjacentTo(id)) << name << ": " << from << " to " << id;
		from = id;
	}
}
}  // namespace

TEST_F(SampleWorldRoutes, GoldenRoutesOfEveryFinder)
{
	// A German army stands in East Prussia, strong enough to turn a cautious Soviet army
	// away: the safe route to Berlin goes round it (through German-held Minsk), the very
	// safe one ends there and keeps out of German-held Minsk.
	CTestUnit guard("division", "GER");
	guard.SetBrigadeStrength(CFixedPoint(300), CFixedPoint(300));
	Province(18)->GetUnits().AddTail(&guard);

	struct SCase
	{
		const char* name;
		std::function<bool(CList<int>&)> search;
		int start;
		std::vector<int> golden;
	};
	CTestUnit germanArmy("division", "GER");
	CTestUnit sovietArmy("division", "SOV");
	CTestUnit italianArmy("division", "ITA");
	CTestUnit britishFleet("navy", "ENG");
	for (int id = 1; id < m_pMap->GetTemplateCount(); ++id)
		if (m_pMap->GetTemplate(id)->HasPortSeaZone())
		{
			// The ports a game opens where the map has a port sea zone.
			Province(id)->CreatePort(m_pMap->GetTemplate(id)->GetPortSeaZone());
			britishFleet.m_Ports.push_back(id);
		}
	const std::vector<SCase> cases = {
		{"CPathFind: a German army from Hamburg to Bordeaux",
		 [&](CList<int>& path) { return CPathFind().FindPath(&germanArmy, Province(13), Province(8), path); }, 13, {15, 6, 8}},
		{"CSafePathFind: a Soviet army from Moscow to Berlin",
		 [&](CList<int>& path) { return CSafePathFind().FindPath(&sovietArmy, Province(25), Province(14), path); }, 25,
		 {27, 17, 14}},
		// Minsk (27) is held by Germany, at war with the Soviet Union: the very safe route
		// goes round it through Leningrad.
		{"CVerySafePathFind: a Soviet army from Moscow to East Prussia",
		 [&](CList<int>& path) { return CVerySafePathFind().FindPath(&sovietArmy, Province(25), Province(18), path); },
		 25, {24, 18}},
		{"CSafeNavalPathFind: a British fleet from London to Rome",
		 [&](CList<int>& path) { return CSafeNavalPathFind().FindPath(&britishFleet, Province(3), Province(21), path); },
		 3, {45, 50, 43, 47, 21}},
		{"CPlannedPathFind: an Italian army from Sicily to Venice",
		 [&](CList<int>& path) { return CPlannedPathFind().FindPath(&italianArmy, Province(23), Province(20), path); },
		 23, {22, 21, 20}},
		{"FindCountryPath: ENG from London to its ally's New York",
		 [&](CList<int>& path) { return FindCountryPath(Tag("ENG"), Province(3), Province(38), path); }, 3, {45, 42, 38}},
		{"FindCountryLandPath: SOV from Leningrad to Crimea",
		 [&](CList<int>& path) { return FindCountryLandPath(Tag("SOV"), Province(24), Province(28), path); }, 24, {27, 26, 28}},
		{"FindConvoyPath: London to New York",
		 [&](CList<int>& path) { return FindConvoyPath(Province(3), Province(38), path); }, 3, {45, 42, 38}},
	};
	for (const SCase& c : cases)
	{
		CList<int> path;
		const bool found = c.search(path);
		const std::vector<int> route = ToVector(path);
		EXPECT_TRUE(found) << c.name;
		EXPECT_EQ(route, c.golden) << c.name;
		ExpectWalkable(*m_pMap, c.start, route, c.name);
	}
	Province(18)->GetUnits().RemoveAll();
}

namespace
{
// The bay with naval and air bases: the building types are loaded before the map, so
// that its provinces have them.
class NavalCostBay : public UnitRulesBay
{
protected:
	void SetUp() override
	{
		ModifierTest::ResetModifierDefinitions();
		CMemorySource source("infrastructure = { infrastructure = 0.2 }\n"
		                     "naval_base = { naval_capacity = 1.0 onmap = yes port = yes }\n"
		                     "air_base = { air_capacity = 1.0 onmap = yes }\n",
		                     false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(source.Reader());
		UnitRulesBay::SetUp();
	}
	void TearDown() override
	{
		m_pMap.reset();
		UnitRulesBay::TearDown();
		CProvinceBuilding::SetInfrastructureHandler(nullptr);
		CBuildingDataBase::DestroyInstance();
		CTechnologyDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
	}
};
}  // namespace

TEST_F(NavalCostBay, WatersBesideEnemyBasesCostThreeTimesForEachKindOfBase)
{
	CTestUnit fleet("navy", "GER");
	CSafeNavalPathFind naval;
	CPathFind base;
	ASSERT_NE(Province('c')->GetNavalBase(), nullptr);
	ASSERT_NE(Province('d')->GetAirBase(), nullptr);
	Entry('a', 'W').cost = 1000;
	EXPECT_EQ(MoveCost(naval, 'a', 'W', fleet), 1000) << "no base beside the water";
	Province('c')->GetNavalBase()->SetMax(CFixedPoint(1));
	EXPECT_EQ(MoveCost(naval, 'a', 'W', fleet), 1000) << "a base of a country at peace";
	// c and d are FRA's, at war with GER: its naval base in c, its air base in d.
	Give('c', 0, "FRA");
	Give('d', 0, "FRA");
	SetWar("GER", "FRA");
	EXPECT_EQ(MoveCost(naval, 'a', 'W', fleet), 3000) << "an enemy naval base";
	Province('d')->GetAirBase()->SetMax(CFixedPoint(1));
	EXPECT_EQ(MoveCost(naval, 'a', 'W', fleet), 9000) << "an enemy naval base and an enemy air base";
	EXPECT_EQ(MoveCost(base, 'a', 'W', fleet), 1000) << "the plain finder ignores bases";
	EXPECT_EQ(MoveCost(naval, 'W', 'a', fleet), 1000) << "a land neighbour keeps the base cost";
}

// The unit route search against a plain reference ------------------------------------------

namespace
{
// The unit route search as its rules read, kept plain on purpose: flags cleared for
// every search, an ordered open list where of equal estimates the entry queued last
// comes first, the distance estimate worked out with IntegerSquareRoot, and every rule
// asked through the finder's virtual operations. The fast search must agree with it on
// every answer and every route.
bool ReferenceFindPath(CPathFind& finder, CUnit* unit, CProvince* start, CProvince* goal, std::vector<int>& route)
{
	const CMap* map = CMap::GetInstance();
	if (!unit || !start || !goal || !map || !finder.IsValidEndpoint(unit, start, goal))
		return false;
	const int count = map->GetProvinceCount();
	if (start->GetId() < 0 || start->GetId() >= count)
		return false;
	auto estimateOf = [map](const CProvinceTemplate& from, const CProvinceTemplate& to) {
		const int width = map->GetWidth();
		int dx = to.GetCenter().x - from.GetCenter().x;
		if (dx < -(width / 2))
			dx += width;
		if (dx > width / 2)
			dx -= width;
		const int dy = to.GetCenter().y - from.GetCenter().y;
		return IntegerSquareRoot(dx * dx + dy * dy) * 1250;
	};
	std::vector<bool> reached(static_cast<size_t>(count), false);
	std::vector<int> parent(static_cast<size_t>(count), -1);
	std::vector<int> cost(static_cast<size_t>(count), 0);
	std::set<std::tuple<int, int, int>> open;   // estimate, minus the queue order, id
	int serial = 0;
	int current = start->GetId();
	CProvince* province = start;
	reached[static_cast<size_t>(current)] = true;
	for (;;)
	{
		if (finder.IsGoal(unit, goal, province))
		{
			std::vector<int> reversed;
			for (int id = current; parent[static_cast<size_t>(id)] >= 0; id = parent[static_cast<size_t>(id)])
				reversed.push_back(id);
			route.assign(reversed.rbegin(), reversed.rend());
			return true;
		}
		const CProvinceTemplate* from = province->GetTemplate();
		for (int i = 0; from && i < from->GetAdjacencyCount(); ++i)
		{
			const SAdjacency& entry = from->GetAdjacency(i);
			if (entry.province < 0 || entry.province >= count || reached[static_cast<size_t>(entry.province)])
				continue;
			CProvince* neighbour = map->GetProvince(entry.province);
			if (!neighbour || !finder.CanPass(unit, goal, province, neighbour, entry))
				continue;
			CFixedPoint step;
			finder.GetMoveCost(step, *from, i, *map, unit);
			if (step.GetRaw() >= 0)
			{
				const int sum = cost[static_cast<size_t>(current)] + step.GetRaw();
				const int estimate = sum + (neighbour->GetTemplate() && goal->GetTemplate()
				                                ? estimateOf(*neighbour->GetTemplate(), *goal->GetTemplate())
				                                : 0);
				cost[static_cast<size_t>(entry.province)] = sum;
				parent[static_cast<size_t>(entry.province)] = current;
				open.insert({estimate, -serial++, entry.province});
			}
			reached[static_cast<size_t>(entry.province)] = true;
		}
		if (open.empty())
			return false;
		current = std::get<2>(*open.begin());
		open.erase(open.begin());
		province = map->GetProvince(current);
	}
}

// A finder of its own class: the search calls its rules through the virtual operations.
class CCountingPathFind : public CSafePathFind
{
public:
	bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency) override
	{
		++m_Steps;
		return CSafePathFind::CanPass(unit, goal, from, to, adjacency);
	}
	int m_Steps = 0;
};

// Runs every finder for every unit over the searches and compares each answer and route
// with the reference; answers how many routes were found.
int CompareWithReference(const std::vector<CUnit*>& units, const std::vector<std::pair<CProvince*, CProvince*>>& searches)
{
	std::vector<std::pair<const char*, std::unique_ptr<CPathFind>>> finders;
	finders.emplace_back("CPathFind", std::make_unique<CPathFind>());
	finders.emplace_back("CSafePathFind", std::make_unique<CSafePathFind>());
	finders.emplace_back("CVerySafePathFind", std::make_unique<CVerySafePathFind>());
	finders.emplace_back("CSafeNavalPathFind", std::make_unique<CSafeNavalPathFind>());
	finders.emplace_back("CPlannedPathFind", std::make_unique<CPlannedPathFind>());
	finders.emplace_back("a finder of another class", std::make_unique<CCountingPathFind>());
	int found = 0;
	for (auto& [name, finder] : finders)
		for (CUnit* unit : units)
			for (const auto& [start, goal] : searches)
			{
				std::vector<int> expected;
				const bool expectedFound = ReferenceFindPath(*finder, unit, start, goal, expected);
				CList<int> path;
				const bool actualFound = finder->FindPath(unit, start, goal, path);
				EXPECT_EQ(actualFound, expectedFound) << name << " " << start->GetId() << " to " << goal->GetId();
				EXPECT_EQ(ToVector(path), expected) << name << " " << start->GetId() << " to " << goal->GetId();
				found += actualFound;
			}
	EXPECT_GT(static_cast<CCountingPathFind&>(*finders.back().second).m_Steps, 0);
	return found;
}
}  // namespace

// A convoy without a route looks for one every day, and a search that found none is not
// run again while nothing it depends on changed: the waters changing must end that.
TEST_F(SampleWorldRoutes, AConvoyRouteNotFoundIsFoundOnceTheWatersAreOpenAgain)
{
	// London's waters made land, New York cannot be reached by sea.
	std::vector<CProvinceTemplate*> waters;
	for (const SAdjacency& entry : m_pMap->GetTemplate(3)->GetAdjacencies())
		if (CProvinceTemplate* neighbour = m_pMap->GetTemplate(entry.province); !neighbour->IsLand())
			waters.push_back(neighbour);
	ASSERT_FALSE(waters.empty());
	for (CProvinceTemplate* water : waters)
		water->SetLand(true);
	for (int search = 0; search < 2; ++search)
	{
		CList<int> none;
		EXPECT_FALSE(FindConvoyPath(Province(3), Province(38), none)) << "search " << search;
		EXPECT_TRUE(none.IsEmpty());
	}
	for (CProvinceTemplate* water : waters)
		water->SetLand(false);
	CList<int> path;
	ASSERT_TRUE(FindConvoyPath(Province(3), Province(38), path));
	EXPECT_EQ(ToVector(path), (std::vector<int>{45, 42, 38}));
}

TEST_F(SampleWorldRoutes, EverySearchAgreesWithThePlainReference)
{
	// The same world as the golden routes: a strong German army in East Prussia, a Soviet
	// army, an Italian army, a British fleet with the ports, a German air group.
	CTestUnit guard("division", "GER");
	guard.SetBrigadeStrength(CFixedPoint(300), CFixedPoint(300));
	Province(18)->GetUnits().AddTail(&guard);
	CTestUnit sovietArmy("division", "SOV");
	CTestUnit italianArmy("division", "ITA");
	CTestUnit britishFleet("navy", "ENG");
	CTestUnit germanAir("air", "GER");
	for (int id = 1; id < m_pMap->GetTemplateCount(); ++id)
		if (m_pMap->GetTemplate(id)->HasPortSeaZone())
		{
			Province(id)->CreatePort(m_pMap->GetTemplate(id)->GetPortSeaZone());
			britishFleet.m_Ports.push_back(id);
		}
	std::vector<std::pair<CProvince*, CProvince*>> searches;
	for (int start = 1; start < m_pMap->GetProvinceCount(); ++start)
		for (int goal = 1; goal < m_pMap->GetProvinceCount(); ++goal)
			searches.emplace_back(Province(start), Province(goal));
	const int found = CompareWithReference({&guard, &sovietArmy, &italianArmy, &britishFleet, &germanAir}, searches);
	EXPECT_GT(found, 0);
	Province(18)->GetUnits().RemoveAll();
}

namespace
{
// A generated map of about 600 provinces (scripts/make-map.py), its land shared by five
// countries in bands east to west with every ninth province held by another, GER at war
// with SOV and FRA, ITA giving GER military access, and armies and fleets standing about.
class GeneratedWorldRoutes : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const std::string generator = std::string(ZORV_DATA) + "/../scripts/make-map.py";
		if (std::system("python3 --version > /dev/null 2>&1") != 0 || !fs::exists(generator))
			GTEST_SKIP() << "no python3 or no map generator";
		const std::string command = "python3 \"" + generator + "\" --provinces 600 --seed 5 --out \"" +
		                            (m_Folder / "map") + "\" > /dev/null 2>&1";
		ASSERT_EQ(std::system(command.c_str()), 0);
		UseSampleCountries();
		m_pMap = LoadMap(m_Folder / "map");
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
		// The searching units, and the strong enemies standing about.
		for (const auto& [keyword, tag] : std::vector<std::pair<const char*, const char*>>{
			     {"division", "GER"}, {"division", "SOV"}, {"division", "ITA"}, {"navy", "GER"}, {"air", "ENG"}})
			m_Units.push_back(std::make_unique<CTestUnit>(keyword, tag));
		m_pStrongSoviet = std::make_unique<CTestUnit>("division", "SOV");
		m_pStrongFrench = std::make_unique<CTestUnit>("division", "FRA");
		m_pSovietFleet = std::make_unique<CTestUnit>("navy", "SOV");
		for (CTestUnit* strong : {m_pStrongSoviet.get(), m_pStrongFrench.get(), m_pSovietFleet.get()})
			strong->SetBrigadeStrength(CFixedPoint(500), CFixedPoint(500));
		const char* const bands[] = {"FRA", "ITA", "GER", "SOV", "ENG"};
		for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
		{
			const CProvinceTemplate* provinceTemplate = m_pMap->GetTemplate(id);
			if (!provinceTemplate || !provinceTemplate->IsLand())
				continue;
			const int band = provinceTemplate->GetCenter().x * 5 / std::max(m_pMap->GetWidth(), 1);
			CProvince* province = m_pMap->GetProvince(id);
			province->SetOwner(Tag(bands[std::clamp(band, 0, 4)]));
			province->SetController(Tag(bands[id % 9 == 0 ? (band + 1) % 5 : std::clamp(band, 0, 4)]));
			if (provinceTemplate->HasPortSeaZone())
			{
				province->CreatePort(provinceTemplate->GetPortSeaZone());
				m_Units[3]->m_Ports.push_back(id);
			}
		}
		SetWar("GER", "SOV");
		SetWar("GER", "FRA");
		SetRelation("GER", "ITA", "military_access = yes");
		// Strong Soviet and French armies in every seventh land province, Soviet fleets in
		// every fifth sea zone.
		for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
		{
			const CProvinceTemplate* provinceTemplate = m_pMap->GetTemplate(id);
			if (!provinceTemplate)
				continue;
			if (provinceTemplate->IsLand() && id % 7 == 0)
				m_pMap->GetProvince(id)->GetUnits().AddTail(id % 2 ? m_pStrongSoviet.get() : m_pStrongFrench.get());
			else if (!provinceTemplate->IsLand() && id % 5 == 0)
				m_pMap->GetProvince(id)->GetUnits().AddTail(m_pSovietFleet.get());
		}
	}
	void TearDown() override
	{
		if (m_pMap)
			for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
				m_pMap->GetProvince(id)->GetUnits().RemoveAll();
		m_pMap.reset();
		UseSampleCountries();
	}

	CTempFolder m_Folder{"pathfind-generated"};
	std::unique_ptr<CMap> m_pMap;
	std::vector<std::unique_ptr<CTestUnit>> m_Units;   // GER, SOV and ITA armies, a GER fleet, an ENG air group
	std::unique_ptr<CTestUnit> m_pStrongSoviet;
	std::unique_ptr<CTestUnit> m_pStrongFrench;
	std::unique_ptr<CTestUnit> m_pSovietFleet;
};
}  // namespace

TEST_F(GeneratedWorldRoutes, EverySearchAgreesWithThePlainReference)
{
	std::vector<CUnit*> units;
	for (auto& unit : m_Units)
		units.push_back(unit.get());
	// Pairs drawn with a fixed seed, land and sea alike.
	std::mt19937 random(17);
	std::uniform_int_distribution<int> pick(1, m_pMap->GetProvinceCount() - 1);
	std::vector<std::pair<CProvince*, CProvince*>> searches;
	for (int n = 0; n < 60; ++n)
		searches.emplace_back(m_pMap->GetProvince(pick(random)), m_pMap->GetProvince(pick(random)));
	const int found = CompareWithReference(units, searches);
	EXPECT_GT(found, static_cast<int>(searches.size()));
}

TEST_F(GeneratedWorldRoutes, AWarmedSearchAndTheUnitsCopyOfItsRouteAllocateNothing)
{
	if (!CListNodePool<sizeof(CListNode<int>)>::ENABLED)
		GTEST_SKIP() << "list nodes are not pooled in this build";
	CUnit& army = *m_Units[0];
	std::mt19937 random(23);
	std::uniform_int_distribution<int> pick(1, m_pMap->GetProvinceCount() - 1);
	std::vector<std::pair<CProvince*, CProvince*>> searches;
	for (int n = 0; n < 40; ++n)
		searches.emplace_back(m_pMap->GetProvince(pick(random)), m_pMap->GetProvince(pick(random)));
	CPathFind finder;
	CList<int> path;
	auto run = [&]() {
		int steps = 0;
		for (const auto& [start, goal] : searches)
		{
			path.RemoveAll();
			if (finder.FindPath(&army, start, goal, path))
			{
				army.AddMovement(path, true);
				steps += army.GetPath().GetSize();
			}
		}
		army.GetPath().RemoveAll();
		return steps;
	};
	const int steps = run();
	ASSERT_GT(steps, 0);
	const uint64_t before = GetThreadAllocationCount();
	EXPECT_EQ(run(), steps);
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
}

TEST(PathDistanceEstimate, TheFastRootAgreesWithTheIntegerRoot)
{
	// Every value up to 2^20, then around every square beyond it up to the largest int.
	for (int n = -3; n < (1 << 20); ++n)
		ASSERT_EQ(PathFindSearch::FloorSquareRoot(n), IntegerSquareRoot(n)) << n;
	for (int64_t root = 1 << 10; root * root <= INT32_MAX; root += 7)
		for (int64_t delta : {-1, 0, 1})
		{
			const int n = static_cast<int>(root * root + delta);
			ASSERT_EQ(PathFindSearch::FloorSquareRoot(n), IntegerSquareRoot(n)) << n;
		}
	ASSERT_EQ(PathFindSearch::FloorSquareRoot(INT32_MAX), IntegerSquareRoot(INT32_MAX));
}
