// Area groups: which bordering areas join an access or an allied group, the hub an allied
// group chooses, and the lists the countries keep of their groups.

#include "areatesthelpers.h"
#include "../../common/allocationcounter.h"
#include "../../common/memorysource.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/areasearch.h"

#include <gtest/gtest.h>

#include <string>

using namespace AreaTest;

namespace
{
// The founders of the groups each province's area belongs to, as letters by group
// identity in order of first appearance ('.' for none).
template <class TGroupOf>
std::string Groups(CAreaWorld& world, TGroupOf groupOf)
{
	std::vector<const void*> seen;
	std::string text;
	for (int id = 1; id <= world.GetCount(); ++id)
	{
		const COwnerArea* area = world.Province(id).GetOwnerArea();
		const void* group = area->IsValid() ? groupOf(area) : nullptr;
		if (!group)
		{
			text += '.';
			continue;
		}
		size_t index = 0;
		while (index < seen.size() && seen[index] != group)
			++index;
		if (index == seen.size())
			seen.push_back(group);
		text += static_cast<char>('a' + index);
	}
	return text;
}

std::string AccessGroups(CAreaWorld& world)
{
	return Groups(world, [](const COwnerArea* area) -> const void* { return area->GetAccessGroup(); });
}

std::string AlliedGroups(CAreaWorld& world)
{
	return Groups(world, [](const COwnerArea* area) -> const void* { return area->GetAlliedGroup(); });
}

struct SAdmissionCase
{
	const char* name;
	const char* controllers;   // chain 1-2-3-4
	void (*relations)();
	const char* access;
	const char* allied;
};

const SAdmissionCase ADMISSION_CASES[] = {
	{"strangers stay apart", "GGFF", [] {}, "aabb", "aabb"},
	{"a vassal is allied: one group of each kind", "GGII", [] { CAreaWorld::MakeVassal('I', 'G'); }, "aaaa",
	 "aaaa"},
	// Fighting a war together is friendly, not allied: the friend's area joins the
	// allied group only because it has no naval base and is not its capital area.
	{"a war partner without a naval base joins both", "GGFF", [] { CAreaWorld::Relate('G', 'F', "war_together"); },
	 "aaaa", "aaaa"},
	{"an enemy never joins", "GGFF", [] { CAreaWorld::Relate('G', 'F', "war"); }, "aabb", "aabb"},
	// GER and ITA are friends only through FRA's area between them, which is unfriendly.
	{"a friend reachable only through a stranger forms its own group", "GFFI",
	 [] { CAreaWorld::MakeVassal('I', 'G'); }, "abbc", "abbc"},
};
} // namespace

TEST(AreaGroup, AdmissionFollowsFriendshipAndAlliance)
{
	for (const SAdmissionCase& c : ADMISSION_CASES)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
		c.relations();
		world.Control(c.controllers);
		CAreaWorld::Build();
		EXPECT_EQ(AccessGroups(world), c.access);
		EXPECT_EQ(AlliedGroups(world), c.allied);
	}
}

TEST(AreaGroup, AFriendsCapitalAreaStaysOutOfTheAlliedGroup)
{
	CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	CAreaWorld::Relate('G', 'F', "war_together");
	world.Control("GGFF");
	CountryOf('F').SetActingCapital(3);
	CAreaWorld::Build();
	EXPECT_EQ(AccessGroups(world), "aaaa");
	EXPECT_EQ(AlliedGroups(world), "aabb");
}

TEST(AreaGroup, CountriesListTheirGroupsOnceAndForgetThemOnClear)
{
	CAreaWorld world(5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
	CAreaWorld::MakeVassal('I', 'G');
	world.Control("GIGFF");
	CAreaWorld::Build();
	ASSERT_EQ(GetAccessAreaGroups().GetSize(), 2);
	const CAccessAreaGroup* first = GetAccessAreaGroups().GetHeadData();
	EXPECT_EQ(first->GetAreas().GetSize(), 3);
	EXPECT_EQ(first->GetProvinceCount(), 3);
	EXPECT_EQ(CountryOf('G').GetIdSet().GetSize(), 1);
	EXPECT_TRUE(CountryOf('G').GetIdSet().Contains(first->GetSerial()));
	EXPECT_TRUE(CountryOf('I').GetIdSet().Contains(first->GetSerial()));
	EXPECT_EQ(CountryOf('G').GetAlliedAreaGroups().GetSize(), 1);
	EXPECT_EQ(CountryOf('I').GetAlliedAreaGroups().GetHeadData(), CountryOf('G').GetAlliedAreaGroups().GetHeadData());

	ClearAlliedAreaGroups();
	ClearAccessAreaGroups();
	EXPECT_TRUE(CountryOf('G').GetIdSet().IsEmpty());
	EXPECT_TRUE(CountryOf('I').GetAlliedAreaGroups().IsEmpty());
	EXPECT_EQ(world.Province(1).GetOwnerArea()->GetAccessGroup(), nullptr);
	EXPECT_EQ(world.Province(1).GetOwnerArea()->GetAlliedGroup(), nullptr);
	EXPECT_TRUE(GetAccessAreaGroups().IsEmpty());
}

TEST(AreaGroup, AnAreaDestroyedBetweenRebuildsLeavesItsGroups)
{
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GFF");
	CAreaWorld::Build();
	ASSERT_EQ(GetAccessAreaGroups().GetSize(), 2);
	// GER loses its only province without a rebuild: its area and its lone groups go.
	world.Province(1).SetController(TagOf('F'), CKyvDate(), false, false, true);
	EXPECT_EQ(GetAccessAreaGroups().GetSize(), 1);
	EXPECT_EQ(GetAlliedAreaGroups().GetSize(), 1);
	EXPECT_TRUE(CountryOf('G').GetIdSet().IsEmpty());
	EXPECT_TRUE(CountryOf('G').GetAlliedAreaGroups().IsEmpty());
}

// A change of control rebuilds every group: the rebuild takes back the group objects the
// last one let go, each as a new group (next serial, no hub kept), and once it has done
// so the rebuild allocates nothing.
TEST(AreaGroup, ARebuildReusesTheGroupsItLetGoAsNewOnes)
{
	CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
	world.Control("GGFFGG");
	CAreaWorld::Build();
	ASSERT_EQ(GetAccessAreaGroups().GetSize(), 3);
	const int lastSerial = GetAccessAreaGroups().GetTailData()->GetSerial();
	const std::string access = AccessGroups(world);
	const std::string allied = AlliedGroups(world);
	std::vector<int> hubs;
	for (const CAlliedAreaGroup* group : GetAlliedAreaGroups())
		hubs.push_back(group->GetHubProvince());

	// France takes the middle and gives it back: the groups come out as they were.
	world.Province(3).SetController(TagOf('G'), CKyvDate(), false, true, true);
	EXPECT_EQ(AccessGroups(world), "aaabcc");
	world.Province(3).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(AccessGroups(world), access);
	EXPECT_EQ(AlliedGroups(world), allied);
	std::vector<int> hubsAgain;
	for (const CAlliedAreaGroup* group : GetAlliedAreaGroups())
		hubsAgain.push_back(group->GetHubProvince());
	EXPECT_EQ(hubsAgain, hubs);
	int serial = lastSerial;
	for (const CAccessAreaGroup* group : GetAccessAreaGroups())
	{
		EXPECT_GT(group->GetSerial(), serial);
		serial = group->GetSerial();
		EXPECT_EQ(CAccessAreaGroup::FindBySerial(group->GetSerial()), group);
	}
	EXPECT_EQ(CountryOf('G').GetIdSet().GetSize(), 2);
	EXPECT_FALSE(CountryOf('G').GetIdSet().Contains(lastSerial));

#if MORVANDELL_LIST_POOL
	// The areas themselves change with control (not counted here); the rebuild of the
	// groups over them allocates nothing.
	const uint64_t before = GetThreadAllocationCount();
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
	EXPECT_EQ(AccessGroups(world), access);
#endif
}

TEST(AreaGroup, TheHubIsTheBestScoredProvinceAndFeedsEveryProvince)
{
	// GER holds 1 to 3, its vassal ITA 4 and 5: two areas in one allied group. Without
	// nearby provinces a province scores its infrastructure; GER's capital, province 2,
	// scores 1002000 more, or only 2000 when GER is itself a subject.
	struct SHubCase
	{
		const char* name;
		bool subject;
		int capital;
		int hub;
	};
	const SHubCase cases[] = {
		{"an independent capital wins", false, 2, 2},
		{"a subject's capital wins by 2000", true, 2, 2},
		{"without a capital the best infrastructure wins", false, 0, 4},
	};
	for (const SHubCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
		CAreaWorld::MakeVassal('I', 'G');
		if (c.subject)
			CAreaWorld::MakeVassal('G', 'U');
		world.Province(4).SetMaxInfrastructure(CFixedPoint::FromRaw(2500));
		world.Province(6).SetMaxInfrastructure(CFixedPoint::FromRaw(50));
		world.Control("GGGIIG");
		CountryOf('G').SetCapital(c.capital);
		CountryOf('G').SetActingCapital(c.capital);
		for (int id = 1; id <= 6; ++id)
			world.Province(id).SetSupplySource(99);
		CAreaWorld::Build();
		ASSERT_EQ(GetAlliedAreaGroups().GetSize(), 1);
		EXPECT_EQ(GetAlliedAreaGroups().GetHeadData()->GetHubProvince(), c.hub);
		for (int id = 1; id <= 5; ++id)
			EXPECT_EQ(world.Province(id).GetSupplySourceId(), c.hub) << id;
		EXPECT_EQ(world.Province(6).GetSupplySourceId(), 99) << "outside every area";
	}
}

// A rebuild takes a group's last hub again only where the group reads as it did then:
// after each change below the hub is the one a choice from nothing gives.
TEST(AreaGroup, ARebuildChoosesTheHubAFreshChoiceWouldAfterEachChange)
{
	// GER's vassal ITA holds 1 and 2, GER 3 to 5: one allied group. FRA holds 6.
	CAreaWorld world(6, Chain(1, 6));
	CAreaWorld::MakeVassal('I', 'G');
	world.Control("IIGGGF");
	CountryOf('G').SetCapital(0);
	CountryOf('G').SetActingCapital(0);
	world.Province(2).SetMaxInfrastructure(CFixedPoint(2));
	CAreaWorld::Build();
	const auto rebuild = [] {
		RebuildAccessAreaGroups();
		RebuildAlliedAreaGroups();
	};
	struct SStep
	{
		const char* name;
		void (*change)(CAreaWorld&);
		int hub;
	};
	const SStep steps[] = {
		{"the best infrastructure", [](CAreaWorld&) {}, 2},
		{"another member's infrastructure rises", [](CAreaWorld& w) { w.Province(4).SetMaxInfrastructure(CFixedPoint(5)); }, 4},
		{"GER's capital moves to 5",
		 [](CAreaWorld&) {
			 CountryOf('G').SetCapital(5);
			 CountryOf('G').SetActingCapital(5);
		 },
		 5},
		{"FRA takes the capital",
		 [](CAreaWorld& w) { w.Province(5).SetController(TagOf('F'), CKyvDate(), false, true, true); }, 4},
		{"GER takes it back",
		 [](CAreaWorld& w) { w.Province(5).SetController(TagOf('G'), CKyvDate(), false, true, true); }, 5},
		{"GER becomes a subject: its capital gains 2000 only", [](CAreaWorld&) { CAreaWorld::MakeVassal('G', 'U'); },
		 4},
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.name);
		step.change(world);
		rebuild();
		const CAlliedAreaGroup* group = world.Province(1).GetOwnerArea()->GetAlliedGroup();
		ASSERT_NE(group, nullptr);
		EXPECT_EQ(group->GetHubProvince(), step.hub);
		for (int id = 1; id <= 4; ++id)
			EXPECT_EQ(world.Province(id).GetSupplySourceId(), step.hub) << id;
		ForgetHubChoices();
		rebuild();
		EXPECT_EQ(world.Province(1).GetOwnerArea()->GetAlliedGroup()->GetHubProvince(), step.hub) << "chosen afresh";
	}
}

TEST(AreaGroup, ALoneAreaWithoutABaseGetsNoHub)
{
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GGG");
	for (int id = 1; id <= 3; ++id)
		world.Province(id).SetSupplySource(7);
	CAreaWorld::Build();
	ASSERT_EQ(GetAlliedAreaGroups().GetSize(), 1);
	EXPECT_EQ(GetAlliedAreaGroups().GetHeadData()->GetHubProvince(), 0);
	EXPECT_EQ(world.Province(2).GetSupplySourceId(), 7);
}

namespace
{
std::string WrittenAreaSupply()
{
	return WrittenText([](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("area_supply"), CAreaSupplyBlock()); });
}

// A load of the block over areas and groups built again from the controllers, with the
// provinces' sources as a load leaves them before the groups are built (none).
void LoadAreaSupply(CAreaWorld& world, const std::string& text)
{
	ForgetSavedAreaSupply();
	CMemorySource source(text, false, "save.eug");
	CReader& reader = source.Reader();
	CAreaSupplyBlock block;
	while (reader.ReadNext())
		reader.ReadObject(block);
	ASSERT_TRUE(reader.IsOk()) << reader.GetErrorText().GetStdString();
	ClearAlliedAreaGroups();
	ClearAccessAreaGroups();
	ClearOwnerAreas();
	for (int id = 1; id <= world.GetCount(); ++id)
		world.Province(id).SetSupplySource(0);
	BuildOwnerAreas();
	ApplySavedAreaBaseFlags();
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
	ApplySavedAlliedGroups();
}
}  // namespace

TEST(AreaGroup, ALoadGoesOnWithTheFlagsHubsAndSourcesTheRunningGameHeld)
{
	// GER holds 1 to 3 with its capital at 2, its vassal ITA 4 and 5: one allied group,
	// whose hub is the capital. GER then loses its capital without a rebuild: the group
	// keeps its hub, where a build would choose the best infrastructure, 4. Province 6
	// has no area and keeps the source of its last day; GER's area holds a base flag that
	// its members no longer give.
	CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
	CAreaWorld::MakeVassal('I', 'G');
	world.Province(4).SetMaxInfrastructure(CFixedPoint::FromRaw(2500));
	world.Province(6).SetMaxInfrastructure(CFixedPoint::FromRaw(50));
	world.Control("GGGIIG");
	CountryOf('G').SetCapital(2);
	CountryOf('G').SetActingCapital(2);
	CAreaWorld::Build();
	EXPECT_FALSE(CAreaSupplyBlock::IsNeeded()) << "as built";

	CountryOf('G').SetCapital(0);
	world.Province(6).SetSupplySource(2);
	COwnerArea& german = *world.Province(1).GetOwnerArea();
	german.SetBaseFlags(true, true);
	ASSERT_TRUE(CAreaSupplyBlock::IsNeeded());
	const std::string saved = WrittenAreaSupply();

	// Without the block a load chooses the hub again and forgets the rest.
	LoadAreaSupply(world, "");
	ASSERT_EQ(GetAlliedAreaGroups().GetSize(), 1);
	EXPECT_EQ(GetAlliedAreaGroups().GetHeadData()->GetHubProvince(), 4);
	EXPECT_FALSE(world.Province(1).GetOwnerArea()->IsBaseArea());
	EXPECT_EQ(world.Province(6).GetSupplySourceId(), 0);

	LoadAreaSupply(world, saved);
	ASSERT_EQ(GetAlliedAreaGroups().GetSize(), 1);
	const CAlliedAreaGroup& group = *GetAlliedAreaGroups().GetHeadData();
	EXPECT_EQ(group.GetHubProvince(), 2);
	ASSERT_EQ(group.GetAreas().GetSize(), 2);
	EXPECT_EQ(group.GetAreas().GetHeadData(), world.Province(1).GetOwnerArea());
	EXPECT_EQ(world.Province(4).GetOwnerArea()->GetAlliedGroup(), &group);
	ASSERT_EQ(CountryOf('I').GetAlliedAreaGroups().GetSize(), 1);
	EXPECT_EQ(CountryOf('I').GetAlliedAreaGroups().GetHeadData(), &group);
	for (int id = 1; id <= 5; ++id)
		EXPECT_EQ(world.Province(id).GetSupplySourceId(), 2) << id;
	EXPECT_EQ(world.Province(6).GetSupplySourceId(), 2);
	EXPECT_TRUE(world.Province(1).GetOwnerArea()->IsBaseArea());
	EXPECT_TRUE(world.Province(1).GetOwnerArea()->LacksNavalBase());
	EXPECT_EQ(WrittenAreaSupply(), saved) << "saved again as it was";

	// A group naming an area that is not one built (a save edited since) leaves the
	// groups as built.
	LoadAreaSupply(world, "area_supply=\n{\n\tallied_group=\n\t{\n2 1 3 \t}\n}\n");
	EXPECT_EQ(GetAlliedAreaGroups().GetHeadData()->GetHubProvince(), 4);
}

TEST(AreaGroup, ALoadedGroupWithoutAHubLeavesItsProvincesWithoutASource)
{
	// The running group has no hub and its provinces no source, where a build would make
	// the capital the hub and every province's source: the load's build must not leave
	// its sources behind under the saved group.
	CAreaWorld world(5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
	CAreaWorld::MakeVassal('I', 'G');
	world.Control("GGGII");
	CountryOf('G').SetCapital(2);
	CountryOf('G').SetActingCapital(2);
	CAreaWorld::Build();
	ASSERT_EQ(GetAlliedAreaGroups().GetHeadData()->GetHubProvince(), 2);
	GetAlliedAreaGroups().GetHeadData()->SetHub(0);
	for (int id = 1; id <= 5; ++id)
		world.Province(id).SetSupplySource(0);
	ASSERT_TRUE(CAreaSupplyBlock::IsNeeded());
	const std::string saved = WrittenAreaSupply();

	LoadAreaSupply(world, saved);
	ASSERT_EQ(GetAlliedAreaGroups().GetSize(), 1);
	EXPECT_EQ(GetAlliedAreaGroups().GetHeadData()->GetHubProvince(), 0);
	for (int id = 1; id <= 5; ++id)
		EXPECT_EQ(world.Province(id).GetSupplySourceId(), 0) << id;
	EXPECT_EQ(WrittenAreaSupply(), saved) << "saved again as it was";
}

TEST(AreaSearch, CostsDecideTheRouteAndTheGoalIsFreeOnceReached)
{
	// Areas: GER {1}, FRA {2}, ITA {3}, ENG {4}, GER {5}; 1-2-5 and 1-3-4-5.
	CAreaWorld world(5, {{1, 2}, {2, 5}, {1, 3}, {3, 4}, {4, 5}});
	world.Control("GFIEG");
	CAreaWorld::Build();
	COwnerArea* start = world.Province(1).GetOwnerArea();
	COwnerArea* goal = world.Province(5).GetOwnerArea();
	ASSERT_NE(start, goal);

	CList<COwnerArea*> path;
	EXPECT_TRUE(FindAreaPath(start, start, CAreaCostCallback(), path));
	EXPECT_TRUE(path.IsEmpty()) << "start equal to goal leaves the path alone";

	EXPECT_TRUE(FindAreaPath(start, goal, CAreaCostCallback(), path));
	ASSERT_EQ(path.GetSize(), 2);
	EXPECT_EQ(path.GetHeadData(), world.Province(2).GetOwnerArea());
	EXPECT_EQ(path.GetTailData(), goal);

	// GER may not enter FRA's, ITA's or ENG's land: nothing but the goal is open.
	path.RemoveAll();
	EXPECT_FALSE(FindAreaPath(start, goal, CAccessAreaCostCallback(TagOf('G')), path));
	// With ITA a vassal and ENG a war partner, the route goes 3, 4, then the goal.
	CAreaWorld::MakeVassal('I', 'G');
	CAreaWorld::Relate('G', 'E', "war_together");
	path.RemoveAll();
	EXPECT_TRUE(FindAreaPath(start, goal, CAccessAreaCostCallback(TagOf('G')), path));
	ASSERT_EQ(path.GetSize(), 3);
	EXPECT_EQ(path.GetHeadData(), world.Province(3).GetOwnerArea());
	EXPECT_EQ(path.GetTailData(), goal);
	// The safe callback closes the areas of enemies even where units may go.
	CAreaWorld::Relate('G', 'F', "war");
	path.RemoveAll();
	EXPECT_TRUE(FindAreaPath(start, goal, CSafeAreaCostCallback(TagOf('G')), path));
	EXPECT_EQ(path.GetSize(), 3);
	path.RemoveAll();
	EXPECT_TRUE(FindAreaPath(start, goal, CAccessAreaCostCallback(TagOf('G')), path));
	EXPECT_EQ(path.GetSize(), 2) << "at war, FRA's area may be entered";
}

TEST(AreaSearch, MilitaryAccessCostsOneForOpenZeroForOwnAndTwoForOthers)
{
	// 2 and 3 both border 1 only.
	CAreaWorld world(3, {{1, 2}, {1, 3}});
	world.Control("GFG");
	CAreaWorld::Build();
	const CMilAccessAreaCostCallback cost(TagOf('G'));
	EXPECT_EQ(cost.GetCost(*world.Province(1).GetOwnerArea()), 1.0f);
	EXPECT_EQ(cost.GetCost(*world.Province(2).GetOwnerArea()), 2.0f);
	// GER's own province held by FRA, an area of its own: a country may always enter the
	// land it owns, so the area is open (0 is left for an owned area closed by a passage).
	world.Province(3).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(cost.GetCost(*world.Province(3).GetOwnerArea()), 1.0f);
	// An area whose first member has no owner is closed.
	world.Province(2).SetOwner(CCountryTag(), CKyvDate(), false, true);
	EXPECT_EQ(cost.GetCost(*world.Province(2).GetOwnerArea()), -1.0f);
}
