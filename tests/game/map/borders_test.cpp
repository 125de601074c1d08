// Area borders and fronts: the land and coast borders of owner areas, kept after each
// change of controller, the fronts cut from them for a country, and the save form of a
// border with its province ids checked when read.

#include "../../common/logcapture.h"
#include "areatesthelpers.h"
#include "map/areaborder.h"
#include "map/region.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace AreaTest;

namespace
{
// "1 2 3" for a border; borders of a list separated by " | ".
std::string Ids(const CList<CProvince*>& provinces)
{
	std::string text;
	for (const CProvince* province : provinces)
		text += (text.empty() ? "" : " ") + std::to_string(province->GetId());
	return text;
}

template <class TList>
std::string Borders(const TList& borders)
{
	std::string text;
	for (const CAreaBorder* border : borders)
		text += (text.empty() ? "" : " | ") + Ids(*border);
	return text;
}

// Fronts as "ids[*]>TAG" (the star for a front that faces an enemy).
std::string Fronts(const CList<CAreaBorder*>& fronts)
{
	std::string text;
	for (const CAreaBorder* front : fronts)
		text += (text.empty() ? "" : " | ") + Ids(*front) + (front->IsFront() ? "*" : "") + ">" +
		        front->GetLocalEnemy().GetTag();
	return text;
}

std::string CollectFor(CProvince& province, char viewpoint)
{
	CList<CAreaBorder*> fronts;
	province.GetOwnerArea()->CollectFronts(fronts, TagOf(viewpoint).GetIndex());
	const std::string text = Fronts(fronts);
	fronts.RemoveAndDeleteAll();
	return text;
}
} // namespace

TEST(AreaBorders, LandBordersHoldTheMembersNextToOtherControllersInGrowthOrder)
{
	struct SCase
	{
		const char* name;
		const char* control;
		int member;          // a province of the area looked at
		const char* borders; // its land borders
	};
	const SCase cases[] = {
		{"no foreign neighbour, no land border", "GGGGG", 1, ""},
		{"one end next to another country", "GGGFF", 1, "3"},
		{"the other side has its own border", "GGGFF", 5, "4"},
		{"a country between two others", "FGGGF", 3, "2 | 4"},
		{"unowned land counts as another controller", "GG.GG", 1, "2"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(5, Chain(1, 5));
		world.Province(3).SetMaxInfrastructure(CFixedPoint(1));
		world.Control(c.control);
		CAreaWorld::Build();
		EXPECT_EQ(Borders(world.Province(c.member).GetOwnerArea()->GetLandBorders()), c.borders);
		EXPECT_EQ(world.Province(c.member).GetOwnerArea()->GetCoastBorders().GetSize(), 0) << "an inland area";
	}
}

TEST(AreaBorders, ABorderGrowsDepthFirstThroughNeighbouringBorderProvinces)
{
	// GER 1..4 around a FRA province 5 touching 2, 3 and 4; province 1 sits inside.
	// Growth from 2 takes 3 (2's first border neighbour), then 4 from 3.
	CAreaWorld world(5, {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {2, 5}, {3, 5}, {4, 5}});
	world.Control("GGGGF");
	CAreaWorld::Build();
	const COwnerArea* area = world.Province(1).GetOwnerArea();
	EXPECT_EQ(Borders(area->GetLandBorders()), "2 3 4");
	EXPECT_EQ(area->FindLandBorder(&world.Province(4)), area->GetLandBorders().GetHeadData());
	EXPECT_EQ(area->FindLandBorder(&world.Province(1)), nullptr);
}

TEST(AreaBorders, CoastBordersJoinNeighboursWhoseSeaZonesShareARegion)
{
	struct SCase
	{
		const char* name;
		int regionOf6;   // 0: no region, else the region the sea zone 6 is in
		int regionOf7;
		const char* coasts;
	};
	const SCase cases[] = {
		{"both seas without a region", 0, 0, "1 2"},
		{"both seas in one region", 1, 1, "1 2"},
		{"seas in different regions", 1, 2, "1 | 2"},
		{"one sea without a region", 0, 1, "1 | 2"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Land 1-2-3 (GER), 4-5 (FRA) beside it; 6 and 7 are sea zones.
		CAreaWorld world(7, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 6}, {2, 7}});
		world.Province(6).GetTemplate()->SetLand(false);
		world.Province(7).GetTemplate()->SetLand(false);
		world.Province(1).GetTemplate()->SetPortSeaZone(6);
		world.Province(2).GetTemplate()->SetPortSeaZone(7);
		CRegion north(CString("north"));
		CRegion south(CString("south"));
		CRegion* regions[] = {nullptr, &north, &south};
		if (c.regionOf6)
			world.Province(6).AddRegion(regions[c.regionOf6]);
		if (c.regionOf7)
			world.Province(7).AddRegion(regions[c.regionOf7]);
		world.Control("GGGFF");
		CAreaWorld::Build();
		EXPECT_EQ(Borders(world.Province(1).GetOwnerArea()->GetCoastBorders()), c.coasts);
		EXPECT_EQ(Borders(world.Province(1).GetOwnerArea()->GetLandBorders()), "3");
	}
}

TEST(AreaBorders, AChangeOfControllerRebuildsTheBordersAroundIt)
{
	CAreaWorld world(6, Chain(1, 6));
	world.Control("GGGFFF");
	CAreaWorld::Build();
	world.Province(4).SetController(TagOf('G'), CKyvDate(), false, true, true);
	EXPECT_EQ(Borders(world.Province(1).GetOwnerArea()->GetLandBorders()), "4");
	EXPECT_EQ(Borders(world.Province(6).GetOwnerArea()->GetLandBorders()), "5");

	// A split: both pieces of GER get their borders.
	world.Province(2).SetController(TagOf('F'), CKyvDate(), false, true, true);
	EXPECT_EQ(Borders(world.Province(1).GetOwnerArea()->GetLandBorders()), "1");
	EXPECT_EQ(Borders(world.Province(3).GetOwnerArea()->GetLandBorders()), "3 4");
	EXPECT_EQ(Borders(world.Province(2).GetOwnerArea()->GetLandBorders()), "2");
	EXPECT_EQ(Borders(world.Province(5).GetOwnerArea()->GetLandBorders()), "5");
}

TEST(AreaFronts, TheLocalEnemyIsTheLastNeighbourUnlessAnEnemyStopsTheScan)
{
	// GER 1-2-3; province 3 touches ITA 4, FRA 5 and ENG 6 in that order.
	struct SCase
	{
		const char* name;
		bool warWithFrance;
		const char* fronts;
	};
	const SCase cases[] = {
		{"at peace the scan runs to the last neighbour", false, "3>ENG"},
		{"an enemy stops the scan and makes a front", true, "3*>FRA"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}});
		world.Control("GGGIFE");
		if (c.warWithFrance)
			CAreaWorld::Relate('G', 'F', "war");
		CAreaWorld::Build();
		EXPECT_EQ(CollectFor(world.Province(1), 'G'), c.fronts);
	}
}

TEST(AreaFronts, FrontsFacingTheSameAreaComeOutAsOne)
{
	// GER 1-2-3-4 in a chain; FRA 5-6-7 in a chain touching 1 (through 5) and 4 (through 7).
	CAreaWorld world(7, {{1, 2}, {2, 3}, {3, 4}, {5, 6}, {6, 7}, {1, 5}, {4, 7}});
	world.Control("GGGGFFF");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	EXPECT_EQ(Borders(world.Province(1).GetOwnerArea()->GetLandBorders()), "1 | 4");
	// Folded into the last of the two in list order.
	EXPECT_EQ(CollectFor(world.Province(1), 'G'), "4 1*>FRA");

	// Without a war neither is a front, and both stay apart.
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('F').GetIndex()), "war = no");
	StatusTest::Replace(*CountryOf('F').GetRelation(TagOf('G').GetIndex()), "war = no");
	EXPECT_EQ(CollectFor(world.Province(1), 'G'), "1>FRA | 4>FRA");
}

TEST(AreaFronts, ATieForTheFacingAreaGoesToTheFirstToReachTheTopCount)
{
	// GER 1-2; province 2 touches an ITA area and a FRA area once each; GER is at war
	// with both. The front faces the area met first in the adjacency order.
	struct SCase
	{
		const char* name;
		std::vector<std::pair<int, int>> links;
		char facing;
	};
	const SCase cases[] = {
		{"ITA first", {{1, 2}, {2, 3}, {2, 4}}, 'I'},
		{"FRA first", {{1, 2}, {2, 4}, {2, 3}}, 'F'},
		{"FRA touched twice wins", {{1, 2}, {2, 3}, {2, 4}, {1, 4}}, 'F'},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(4, c.links);
		world.Control("GGIF");
		CAreaWorld::Relate('G', 'I', "war");
		CAreaWorld::Relate('G', 'F', "war");
		CAreaWorld::Build();
		CList<CAreaBorder*> fronts;
		world.Province(1).GetOwnerArea()->CollectFronts(fronts, TagOf('G').GetIndex());
		ASSERT_FALSE(fronts.IsEmpty());
		const CAreaBorder* last = fronts.GetTailData();
		ASSERT_NE(last->GetFacingArea(), nullptr);
		EXPECT_EQ(last->GetFacingArea()->GetControllerTag().GetIndex(), TagOf(c.facing).GetIndex());
		fronts.RemoveAndDeleteAll();
	}
}

TEST(AreaBorders, TheSaveFormRoundTripsAndDropsIdsThatNameNoProvince)
{
	CAreaWorld world(4, Chain(1, 4));
	CAreaBorder border;
	border.AddTail(&world.Province(2));
	border.AddTail(&world.Province(3));
	border.SetFront(true);
	border.SetLocalEnemy(TagOf('F'));
	const std::string written = DefsTest::WrittenFields(border);
	EXPECT_NE(written.find("local_enemy"), std::string::npos);

	CAreaBorder back;
	DefsTest::ReadFields(back, written);
	EXPECT_EQ(Ids(back), "2 3");
	EXPECT_TRUE(back.IsFront());
	EXPECT_FALSE(back.IsSea());
	EXPECT_EQ(back.GetLocalEnemy().GetIndex(), TagOf('F').GetIndex());

	// An empty border writes no province list and no enemy.
	CAreaBorder empty(true);
	const std::string emptyText = DefsTest::WrittenFields(empty);
	EXPECT_EQ(emptyText.find("provinces"), std::string::npos);
	EXPECT_EQ(emptyText.find("local_enemy"), std::string::npos);

	CCapturedLog log;
	CAreaBorder bad;
	DefsTest::ReadFields(bad, "provinces = { 1 99 -3 4 } sea = yes");
	EXPECT_EQ(Ids(bad), "1 4");
	EXPECT_TRUE(bad.IsSea());
	EXPECT_EQ(log.Count(LOG_ERROR, "names no province"), 2);
}
