// Owner areas: built from the controllers at the start of a game, then kept right by
// each change of controller (merge, split, delete), with the links between areas always
// the same as a fresh build would count.

#include "areatesthelpers.h"
#include "../../common/memorysource.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/areasearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace AreaTest;

namespace
{
struct SChangeCase
{
	const char* name;
	const char* before;     // controllers of provinces 1..5
	int province;           // the province that changes hands
	char taker;             // its new controller
	const char* partition;  // areas after the change
	int gerAreas;           // GER's owner areas after the change
	int fraAreas;
};

const SChangeCase CHANGE_CASES[] = {
	{"merge: the province joins two areas of the taker", "GGFGG", 3, 'G', "AAAAA", 1, 0},
	{"split: losing the only link cuts an area in two", "GGGGG", 3, 'F', "AABCC", 2, 1},
	{"delete: losing the last member deletes the area", "FFGFF", 3, 'F', "AAAAA", 0, 1},
	{"grow: the province joins the one area beside it", "GGGFF", 4, 'G', "AAAAB", 1, 1},
	{"split at the end: the rest stays one area", "GGGGG", 5, 'F', "AAAAB", 1, 1},
	{"no controller: the province leaves every area", "GGGGG", 2, '.', "A.BBB", 2, 0},
};
} // namespace

TEST(OwnerArea, ChangesOfControllerMergeSplitAndDeleteAsAFreshBuildWould)
{
	for (const SChangeCase& c : CHANGE_CASES)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(5, Chain(1, 5));
		world.Control(c.before);
		CAreaWorld::Build();

		world.Province(c.province).SetController(TagOf(c.taker), CKyvDate(), false, true, true);
		EXPECT_EQ(world.Partition(), c.partition);
		EXPECT_EQ(CountryOf('G').GetOwnerAreas().GetSize(), c.gerAreas);
		EXPECT_EQ(CountryOf('F').GetOwnerAreas().GetSize(), c.fraAreas);
		const std::string links = world.Links();
		CAreaWorld::Build();
		EXPECT_EQ(world.Partition(), c.partition) << "a fresh build";
		EXPECT_EQ(world.Links(), links) << "a fresh build counts the same links";
	}
}

TEST(OwnerArea, AMergeKeepsTheLargerAreaAndOnATieTheOneReachedFirst)
{
	// 3 joins {1,2} (reached first through its adjacencies) and {4,5,6}: the larger wins.
	{
		CAreaWorld world(6, Chain(1, 6));
		world.Control("GGFGGG");
		CAreaWorld::Build();
		COwnerArea* larger = world.Province(4).GetOwnerArea();
		world.Province(3).SetController(TagOf('G'), CKyvDate(), false, true, true);
		EXPECT_EQ(world.Province(1).GetOwnerArea(), larger);
		EXPECT_EQ(world.Province(3).GetOwnerArea(), larger);
		EXPECT_EQ(larger->GetProvinceCount(), 6);
	}
	// Equal counts: the area of province 2, first in 3's adjacency order, survives.
	{
		CAreaWorld world(5, Chain(1, 5));
		world.Control("GGFGG");
		CAreaWorld::Build();
		COwnerArea* first = world.Province(2).GetOwnerArea();
		world.Province(3).SetController(TagOf('G'), CKyvDate(), false, true, true);
		EXPECT_EQ(world.Province(5).GetOwnerArea(), first);
		ASSERT_EQ(CountryOf('G').GetOwnerAreas().GetSize(), 1);
		EXPECT_EQ(CountryOf('G').GetOwnerAreas().GetHeadData(), first);
	}
}

TEST(OwnerArea, SplittingKeepsTheOldAreaForThePartOfTheFirstMember)
{
	CAreaWorld world(5, Chain(1, 5));
	world.Control("GGGGG");
	CAreaWorld::Build();
	COwnerArea* old = world.Province(1).GetOwnerArea();
	world.Province(3).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(world.Province(1).GetOwnerArea(), old);
	EXPECT_EQ(old->GetProvinceCount(), 2);
	EXPECT_NE(world.Province(4).GetOwnerArea(), old);
	EXPECT_TRUE(CountryOf('G').GetOwnerAreas().Contains(world.Province(4).GetOwnerArea()));
}

TEST(OwnerArea, LinksCountAdjacencyEntriesOnBothSides)
{
	// Province 4 (FRA) touches 1, 2 and 3 (GER): links 3 both ways.
	CAreaWorld world(4, {{1, 2}, {2, 3}, {4, 1}, {4, 2}, {4, 3}});
	world.Control("GGGF");
	CAreaWorld::Build();
	COwnerArea* german = world.Province(1).GetOwnerArea();
	COwnerArea* french = world.Province(4).GetOwnerArea();
	EXPECT_EQ(german->GetLinks(french), 3);
	EXPECT_EQ(french->GetLinks(german), 3);
	// Losing 3 to FRA: GER keeps {1,2}, FRA {3,4} touching through 1-4, 2-4, 2-3.
	world.Province(3).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(world.Province(3).GetOwnerArea(), french);
	EXPECT_EQ(german->GetLinks(french), 3);
	EXPECT_EQ(french->GetLinks(german), 3);
	// GER loses everything: its areas are gone and FRA's area has no neighbours left.
	world.Province(1).SetController(TagOf('F'), CKyvDate(), false, true, true);
	world.Province(2).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(world.Partition(), "AAAA");
	EXPECT_TRUE(CountryOf('G').GetOwnerAreas().IsEmpty());
	EXPECT_TRUE(world.Province(1).GetOwnerArea()->GetNeighbours().IsEmpty());
}

TEST(OwnerArea, InfrastructureOfExactlyATenthNeverJoins)
{
	CAreaWorld world(5, Chain(1, 5));
	world.Province(3).SetMaxInfrastructure(CFixedPoint::FromRaw(100));
	world.Province(5).SetMaxInfrastructure(CFixedPoint::FromRaw(101));
	world.Control("GGGGG");
	CAreaWorld::Build();
	EXPECT_EQ(world.Partition(), "AA.BB");
	// Changing hands does not bring it in either.
	world.Province(3).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(world.Partition(), "AA.BB");
	EXPECT_EQ(CountryOf('F').GetOwnerAreas().GetSize(), 0);
}

TEST(OwnerArea, TheNullAreaIsSharedAndInvalid)
{
	EXPECT_EQ(GetNullOwnerArea(), GetNullOwnerArea());
	EXPECT_FALSE(GetNullOwnerArea()->IsValid());
	CAreaWorld world(2, Chain(1, 2));
	EXPECT_EQ(world.Province(1).GetOwnerArea(), GetNullOwnerArea());
	EXPECT_TRUE(world.Province(1).GetOwnerArea()->LacksNavalBase());
}

// A process that ends by exit() in the middle of a game (as Xlib ends it when the display
// goes away) runs the static destructors while areas still live: the null area, made
// before the list of live areas, must not reach that list after it is gone. The child runs
// this test alone from the start, so the null area is made first, as in the game.
TEST(OwnerAreaDeathTest, AnExitWhileAreasLiveEndsCleanly)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    CAreaWorld world(3, Chain(1, 3));
		    world.Control("GGF");
		    BuildOwnerAreas();
		    std::exit(0);
	    },
	    ::testing::ExitedWithCode(0), "");
}

TEST(OwnerArea, ALongAreaIsFloodedWithoutDeepCalls)
{
	// An area of thousands of provinces in a line: a recursive flood would go as deep.
	constexpr int COUNT = 5000;
	CAreaWorld world(COUNT, Chain(1, COUNT));
	world.Control(std::string(COUNT, 'G'));
	BuildOwnerAreas();
	EXPECT_EQ(world.Province(1).GetOwnerArea()->GetProvinceCount(), COUNT);
	// Cutting the middle splits it in two, again without recursion.
	world.Province(COUNT / 2).SetController(TagOf('F'), CKyvDate(), false, false, true);
	EXPECT_EQ(CountryOf('G').GetOwnerAreas().GetSize(), 2);
	EXPECT_EQ(world.Province(1).GetOwnerArea()->GetProvinceCount(), COUNT / 2 - 1);
}

TEST(OwnerArea, AProvinceIsEncircledWhenNoNeighbouringAreaIsHeldByAFriend)
{
	struct SCase
	{
		const char* name;
		const char* controllers;   // provinces 1..6: a chain 1-5, and 6 alone
		void (*relate)();
		int province;
		char viewer;
		bool encircled;
	};
	const SCase cases[] = {
	    {"only enemies around the area", "GFFFGF", nullptr, 3, 'F', true},
	    {"the neighbours are the viewer's own", "GFFFGF", nullptr, 3, 'G', false},
	    {"a neutral neighbour is no friend", "GFFFEF", nullptr, 3, 'F', true},
	    {"an allied neighbour", "GFFFEF", [] { CAreaWorld::Relate('F', 'E', "alliance"); }, 3, 'F', false},
	    {"a war partner next door", "GFFFEF", [] { CAreaWorld::Relate('F', 'E', "war_together"); }, 3, 'F', false},
	    {"a puppet next door", "GFFFEF", [] { CAreaWorld::MakeVassal('E', 'F'); }, 3, 'F', false},
	    {"an area bordering no area is an island", "FFFFFF", nullptr, 3, 'F', false},
	    {"a single province without neighbours", "GFFFGF", nullptr, 6, 'F', false},
	    {"a province without controller is in no area", "G.FFGF", nullptr, 2, 'F', false},
	    {"provinces in no area do not help", "G.FFGF", nullptr, 3, 'F', true},
	    {"the empty tag is never encircled", "GFFFGF", nullptr, 3, '.', false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(6, Chain(1, 5));
		world.Control(c.controllers);
		if (c.relate != nullptr)
			c.relate();
		CAreaWorld::Build();
		EXPECT_EQ(world.Province(c.province).IsEncircledFor(TagOf(c.viewer)), c.encircled);
	}
}

namespace
{
// The areas in the order of their serial numbers, each as its controller's letter, its
// members in order and, after ">", the first members of its neighbours in order; then
// each country's list by the first members of its areas.
std::string Shapes()
{
	std::vector<const COwnerArea*> areas;
	for (char letter : std::string("GF"))
		for (const COwnerArea* area : CountryOf(letter).GetOwnerAreas())
			areas.push_back(area);
	std::stable_sort(areas.begin(), areas.end(),
	                 [](const COwnerArea* a, const COwnerArea* b) { return a->GetSerial() < b->GetSerial(); });
	std::string text;
	for (const COwnerArea* area : areas)
	{
		text += std::string(area->GetControllerTag().GetTag());
		for (const CProvince* province : area->GetProvinces())
			text += " " + std::to_string(province->GetId());
		text += " >";
		for (const SAreaNeighbour* entry : area->GetNeighbours())
			text += " " + std::to_string(entry->area->GetProvinces().GetHeadData()->GetId());
		text += "; ";
	}
	for (char letter : std::string("GF"))
	{
		text += std::string(1, letter) + ":";
		for (const COwnerArea* area : CountryOf(letter).GetOwnerAreas())
			text += " " + std::to_string(area->GetProvinces().GetHeadData()->GetId());
		text += " ";
	}
	return text;
}

std::string WrittenAreas()
{
	return WrittenText([](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("owner_areas"), COwnerAreasBlock()); });
}

void ReadAreas(const std::string& text)
{
	ForgetSavedOwnerAreaOrder();
	CMemorySource source(text, false, "save.eug");
	CReader& reader = source.Reader();
	COwnerAreasBlock block;
	while (reader.ReadNext())
		reader.ReadObject(block);
	ASSERT_TRUE(reader.IsOk()) << reader.GetErrorText().GetStdString();
}
}  // namespace

TEST(OwnerArea, ALoadPutsTheAreasInTheOrderTheRunningGameLeftThem)
{
	// 1-2-3-4-5-6-7, GER holding 1 to 4, FRA 5 to 7. FRA takes 2: GER's area keeps 1 and
	// its cut-off part 3-4 becomes a new area, after FRA's; FRA's 2 is an area of its own.
	// Then FRA takes 4, which joins the area of 5 at its end.
	CAreaWorld world(7, Chain(1, 7));
	world.Control("GGGGFFF");
	CAreaWorld::Build();
	EXPECT_FALSE(COwnerAreasBlock::DiffersFromRebuild()) << "as built";
	world.Province(2).SetController(TagOf('F'), CKyvDate(), false, true, true);
	world.Province(4).SetController(TagOf('F'), CKyvDate(), false, true, true);
	const std::string played = Shapes();
	EXPECT_EQ(played, "GER 1 > 2; FRA 5 6 7 4 > 3; GER 3 > 2 5; FRA 2 > 1 3; G: 1 3 F: 5 2 ");
	ASSERT_TRUE(COwnerAreasBlock::DiffersFromRebuild());
	const std::string saved = WrittenAreas();

	// Built again from the controllers, the areas hold the same members in another order.
	ClearOwnerAreas();
	BuildOwnerAreas();
	const std::string rebuilt = Shapes();
	const std::string rebuiltLinks = world.Links();
	EXPECT_EQ(rebuilt, "GER 1 > 2; GER 3 > 2 5; FRA 5 4 6 7 > 3; FRA 2 > 1 3; G: 1 3 F: 5 2 ");
	EXPECT_FALSE(COwnerAreasBlock::DiffersFromRebuild());

	// A load: the block read, the areas built, then put in the saved order, which the
	// next save writes again as it was.
	ReadAreas(saved);
	ClearOwnerAreas();
	BuildOwnerAreas();
	ApplySavedOwnerAreaOrder();
	EXPECT_EQ(Shapes(), played);
	EXPECT_EQ(world.Links(), rebuiltLinks) << "the links a build counts";
	EXPECT_EQ(WrittenAreas(), saved);

	// The order is used once: a later build without a block is a plain build.
	ClearOwnerAreas();
	BuildOwnerAreas();
	ApplySavedOwnerAreaOrder();
	EXPECT_EQ(Shapes(), rebuilt);

	// A save whose controllers were edited since: its areas are not the areas built, which
	// stay as built.
	ReadAreas(saved);
	world.Province(1).SetController(TagOf('F'), CKyvDate(), false, true, true);
	ClearOwnerAreas();
	BuildOwnerAreas();
	const std::string edited = Shapes();
	ApplySavedOwnerAreaOrder();
	EXPECT_EQ(Shapes(), edited);
}
