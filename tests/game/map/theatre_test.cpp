// Theatres: fronts added in chain order, fronts rebuilt from the areas, the areas in
// serial order, the headquarters choice, distances, the save form with its ids checked,
// and the theatres of the countries kept after a change of controller.

#include "../../common/logcapture.h"
#include "../gamestate/samplegame.h"
#include "areatesthelpers.h"
#include "map/areaborder.h"
#include "map/theatre.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace AreaTest;

namespace
{
std::string Ids(const CList<CProvince*>& provinces)
{
	std::string text;
	for (const CProvince* province : provinces)
		text += (text.empty() ? "" : " ") + std::to_string(province->GetId());
	return text;
}

std::string FrontIds(const CTheatre& theatre)
{
	std::string text;
	for (const CAreaBorder* front : theatre.GetFronts())
		text += (text.empty() ? "" : " | ") + Ids(*front) + (front->IsFront() ? "*" : "");
	return text;
}

// GER 1-2-3-4-5 in a chain, FRA 6 beside 5, at war, every province with infrastructure;
// a theatre of GER's five provinces with its areas, its fronts not cut yet.
struct SWarChain
{
	CAreaWorld world{6, Chain(1, 6)};
	CTheatre theatre{TagOf('G')};
	explicit SWarChain(int theatreNumber)
	{
		world.Control("GGGGGF");
		CAreaWorld::Relate('G', 'F', "war");
		CAreaWorld::Build();
		CModifierDefinition::InitDefinitions();
		for (int id = 1; id <= 6; ++id)
			world.Province(id).GetLocalModifier().AddValue(CFixedPoint(1), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
		theatre.SetId(CID(45, theatreNumber));
		for (int id : {1, 2, 3, 4, 5})
			theatre.AddProvince(&world.Province(id));
		theatre.RebuildAreas();
	}
};
} // namespace

TEST(Theatre, AFrontAddedWithReorderingFollowsTheChainFromOneEnd)
{
	CAreaWorld world(6, Chain(1, 6));
	world.Control("GGGGGG");
	CAreaWorld::Build();
	CTheatre theatre(TagOf('G'));
	theatre.SetId(CID(45, 900));
	CAreaBorder* border = new CAreaBorder();
	for (int id : {3, 5, 1, 4, 2})
		border->AddTail(&world.Province(id));
	theatre.AddFront(border, true);
	EXPECT_EQ(FrontIds(theatre), "5 4 3 2 1") << "from the end met first with one link";
	EXPECT_EQ(Ids(theatre.GetAllProvinces()), "5 4 3 2 1");
	EXPECT_EQ(world.Province(4).GetTheatre(), theatre.GetId());

	// Without reordering the order stays as given.
	CAreaBorder* other = new CAreaBorder();
	other->AddTail(&world.Province(6));
	theatre.AddFront(other, false);
	EXPECT_EQ(FrontIds(theatre), "5 4 3 2 1 | 6");
}

TEST(Theatre, RebuildingCutsTheFrontsOfItsAreasAndMarksTheTheatreHot)
{
	// GER 1-2-3, FRA 4-5; the theatre holds GER's provinces.
	CAreaWorld world(5, Chain(1, 5));
	world.Control("GGGFF");
	CAreaWorld::Build();
	CTheatre theatre(TagOf('G'));
	theatre.SetId(CID(45, 901));
	for (int id : {1, 2, 3})
		theatre.AddProvince(&world.Province(id));
	theatre.RebuildAreas();
	ASSERT_EQ(theatre.GetAreas().GetSize(), 1);
	theatre.RebuildFronts();
	EXPECT_EQ(FrontIds(theatre), "3");
	EXPECT_FALSE(theatre.IsHot());

	CAreaWorld::Relate('G', 'F', "war");
	theatre.RebuildFronts();
	EXPECT_EQ(FrontIds(theatre), "3*");
	EXPECT_TRUE(theatre.IsHot());
	EXPECT_EQ(Ids(theatre.GetAllProvinces()), "1 2 3");
	const CList<CCountryTag> enemies = theatre.GetFrontEnemies();
	ASSERT_EQ(enemies.GetSize(), 1);
	EXPECT_EQ(enemies.GetHeadData().GetIndex(), TagOf('F').GetIndex());
}

TEST(Theatre, AreasComeInTheOrderOfTheirSerialNumbers)
{
	// Two GER areas split by FRA; the theatre meets the later area's province first.
	CAreaWorld world(5, Chain(1, 5));
	world.Control("GGFGG");
	CAreaWorld::Build();
	CTheatre theatre(TagOf('G'));
	theatre.SetId(CID(45, 902));
	for (int id : {5, 4, 1, 2})
		theatre.AddProvince(&world.Province(id));
	theatre.RebuildAreas();
	ASSERT_EQ(theatre.GetAreas().GetSize(), 2);
	EXPECT_LT(theatre.GetAreas().GetHeadData()->GetSerial(), theatre.GetAreas().GetTailData()->GetSerial());
	EXPECT_EQ(CTheatre::GetLargestArea(theatre.GetAreas()), theatre.GetAreas().GetHeadData());
	EXPECT_FALSE(CTheatre::GetLargestArea(CList<COwnerArea*>())->IsValid());
}

TEST(Theatre, TheHeadquartersAvoidsFrontsAndPrefersTheCapital)
{
	SWarChain chain(903);
	CAreaWorld& world = chain.world;
	CTheatre& theatre = chain.theatre;
	theatre.RebuildFronts();
	ASSERT_EQ(FrontIds(theatre), "5*");
	// Without coordinates every distance is 0, so every score starts at 150: 4 is next to
	// the front (600), 5 is the front and a border (30000); 1 comes first among the rest.
	EXPECT_EQ(theatre.FindHQLocation(), &world.Province(1));
	CountryOf('G').AccessTerritory().SetCapital(3);
	EXPECT_EQ(theatre.FindHQLocation(), &world.Province(3)) << "the capital scores a third";
	CountryOf('G').AccessTerritory().SetCapital(0);

	// An enemy army next door rules a province out; a fleet without troops does not.
	CUnit fleet(GetOrAddKeywordId("navy"));
	fleet.SetOwner(TagOf('F'));
	world.Province(2).GetUnits().AddTail(&fleet);
	EXPECT_EQ(theatre.FindHQLocation(), &world.Province(1)) << "an empty fleet";
	CUnit army(GetOrAddKeywordId("division"));
	army.SetOwner(TagOf('F'));
	world.Province(2).GetUnits().AddTail(&army);
	EXPECT_EQ(theatre.FindHQLocation(), &world.Province(2)) << "1 and 3 stand next to the army";
	world.Province(2).GetUnits().RemoveAll();
	EXPECT_EQ(theatre.GetFrontDistance(world.Province(1)), 0);
	CTheatre empty(TagOf('G'));
	EXPECT_EQ(empty.GetFrontDistance(world.Province(1)), 1000000);
	EXPECT_EQ(empty.FindHQLocation(), nullptr);
}

TEST(Theatre, FrontMembershipAndTheHeadquartersFollowEveryChangeOfTheFronts)
{
	// GER's capital is 3. The theatre keeps its front provinces as a set made again after
	// each change of its lists: a set left from an earlier step answers the wrong front
	// and the wrong headquarters.
	SWarChain chain(905);
	CAreaWorld& world = chain.world;
	CTheatre& theatre = chain.theatre;
	CountryOf('G').AccessTerritory().SetCapital(3);
	auto frontMembers = [&](const CTheatre& of) {
		std::string text;
		for (int id = 1; id <= 6; ++id)
			if (of.IsFrontProvince(&world.Province(id)))
				text += (text.empty() ? "" : " ") + std::to_string(id);
		return text;
	};
	auto hq = [&](const CTheatre& of) {
		const CProvince* at = of.FindHQLocation();
		return at != nullptr ? at->GetId() : 0;
	};
	// Scores with every distance 0 start at 150: next to a front x4, a border province x2,
	// the capital a third, on a front x100.
	struct SStep
	{
		const char* what;
		std::function<void()> change;
		const char* fronts;
		int hq;
	};
	CAreaBorder* middle = nullptr;
	const SStep steps[] = {
	    {"the fronts cut from the areas", [&] { theatre.RebuildFronts(); }, "5", 3},
	    {"a front added", [&] {
		     middle = new CAreaBorder();
		     middle->AddTail(&world.Province(3));
		     theatre.AddFront(middle, false);
	     }, "3 5", 1},
	    {"a province leaves", [&] { theatre.RemoveProvince(&world.Province(1)); }, "3 5", 2},
	    {"a front removed", [&] {
		     theatre.RemoveFront(middle);
		     delete middle;
	     }, "5", 2},
	    {"a province forgotten", [&] { theatre.ForgetProvince(&world.Province(5)); }, "", 2},
	    {"the fronts cut again", [&] {
		     theatre.AddProvince(&world.Province(1));
		     theatre.RebuildFronts();
	     }, "5", 2},
	};
	for (const SStep& step : steps)
	{
		step.change();
		EXPECT_EQ(frontMembers(theatre), step.fronts) << step.what;
		EXPECT_EQ(hq(theatre), step.hq) << step.what;
	}
	// A copy carries the fronts and answers from its own set.
	CTheatre copy(theatre);
	EXPECT_EQ(frontMembers(copy), "5");
	CountryOf('G').AccessTerritory().SetCapital(0);
}

TEST(Theatre, TheSaveFormRoundTripsAndChecksItsIds)
{
	CAreaWorld world(5, Chain(1, 5));
	world.Control("GGGFF");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	CTheatre theatre(TagOf('G'));
	theatre.SetId(CID(45, 904));
	for (int id : {1, 2, 3})
		theatre.AddProvince(&world.Province(id));
	theatre.RebuildAreas();
	theatre.RebuildFronts();
	const std::string written = DefsTest::WrittenFields(theatre);
	EXPECT_EQ(written.find("key"), std::string::npos) << "no key provinces, no key statement";

	CTheatre back;
	DefsTest::ReadFields(back, written);
	EXPECT_EQ(back.GetId(), CID(45, 904));
	EXPECT_EQ(back.GetCountry().GetIndex(), TagOf('G').GetIndex());
	EXPECT_TRUE(back.IsHot());
	EXPECT_EQ(FrontIds(back), "3*");
	EXPECT_EQ(Ids(back.GetProvinces()), "1 2 3");
	EXPECT_TRUE(back.GetKeyProvinces().IsEmpty());
	EXPECT_EQ(DefsTest::WrittenFields(back), written);

	CCapturedLog log;
	CTheatre bad;
	DefsTest::ReadFields(bad, "provinces = { 2 0 77 } key = { 99 3 } country = \"XYZ\" hot = no");
	EXPECT_EQ(Ids(bad.GetProvinces()), "2");
	EXPECT_EQ(Ids(bad.GetKeyProvinces()), "3");
	EXPECT_TRUE(bad.GetCountry().IsNull());
	EXPECT_STREQ(bad.GetCountry().GetTag(), "---");
	EXPECT_EQ(log.Count(LOG_ERROR, "names no province"), 3);

	// A second "provinces" or "key" statement replaces the first one's list.
	CTheatre twice;
	DefsTest::ReadFields(twice, "provinces = { 1 2 } key = { 1 } provinces = { 3 } key = { 2 }");
	EXPECT_EQ(Ids(twice.GetProvinces()), "3");
	EXPECT_EQ(Ids(twice.GetKeyProvinces()), "2");
}

TEST(Theatre, DistancesBetweenTheatresUseTheNearestProvinces)
{
	CAreaWorld world(4, Chain(1, 4));
	world.Control("GGFF");
	CAreaWorld::Build();
	CTheatre a(TagOf('G'));
	CTheatre b(TagOf('F'));
	a.AddProvince(&world.Province(1));
	b.AddProvince(&world.Province(1));
	EXPECT_EQ(a.GetDistanceTo(b), 0) << "the closest provinces coincide";
	CTheatre none(TagOf('F'));
	EXPECT_EQ(a.GetDistanceTo(none), 10000) << "the square root of the starting 100,000,000";
}

TEST(Theatre, CountriesGetTheatresThatFollowAChangeOfController)
{
	CAreaWorld world(6, Chain(1, 6));
	world.Control("GGGFFF");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	CountryOf('G').SetUpTheatres();
	CountryOf('F').SetUpTheatres();
	ASSERT_EQ(CountryOf('G').GetTheatres().GetSize(), 1);
	const CTheatre& ger = *CountryOf('G').GetTheatres().GetHeadData();
	const CTheatre& fra = *CountryOf('F').GetTheatres().GetHeadData();
	EXPECT_EQ(FrontIds(ger), "3*");
	EXPECT_EQ(FrontIds(fra), "4*");

	// GER takes 4: both theatres cut their fronts again at the new line.
	world.Province(4).SetController(TagOf('G'), CKyvDate(), false, true, true);
	EXPECT_EQ(FrontIds(ger), "4*");
	EXPECT_EQ(FrontIds(fra), "5*");

	// Areas that go away leave the theatres: a whole area taken leaves none behind.
	world.Province(5).SetController(TagOf('G'), CKyvDate(), false, true, true);
	world.Province(6).SetController(TagOf('G'), CKyvDate(), false, true, true);
	for (const COwnerArea* area : fra.GetAreas())
		EXPECT_TRUE(area->IsValid());
	CountryOf('G').GetTheatres().RemoveAndDeleteAll();
	CountryOf('F').GetTheatres().RemoveAndDeleteAll();
}

namespace
{
// Every country's theatres: tag, provinces and fronts, one line each.
std::string DescribeTheatres()
{
	std::string text;
	for (const CCountry* country : GetCurrentGameState()->GetCountries())
		if (country)
			for (const CTheatre* theatre : country->GetTheatres())
				text += std::string(theatre->GetCountry().GetTag()) + " [" + Ids(theatre->GetProvinces()) + "] " +
				        FrontIds(*theatre) + (theatre->IsHot() ? " hot" : "") + "\n";
	return text;
}
} // namespace

TEST(Theatre, TheSampleGameGivesCountriesTheatresThatASaveKeeps)
{
	CTempFolder folder("zorv-theatres");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string path = (folder.GetPath() / "theatres.eug").string();
	std::string described;
	std::string saved;
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(game.IsLoaded());
		ASSERT_TRUE(game.StartNew());
		// The sample history leaves the provinces without infrastructure enough for owner
		// areas; they are built here as if every land province had 0.500.
		for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
			if (CProvince* province = GetCurrentGameState()->GetProvince(id);
			    province && province->GetTemplate() && province->GetTemplate()->IsLand())
				province->SetMaxInfrastructure(CFixedPoint::FromRaw(500));
		CAreaWorld::Build();
		for (CCountry* country : GetCurrentGameState()->GetCountries())
			if (country)
				country->SetUpTheatres();
		described = DescribeTheatres();
		EXPECT_NE(described.find("GER ["), std::string::npos) << described;
		EXPECT_NE(described.find(" hot"), std::string::npos) << "the sample wars make fronts: " << described;
		saved = game.Save(path);
		EXPECT_NE(saved.find("area_theatre"), std::string::npos);
	}
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(game.Load(path));
		EXPECT_EQ(DescribeTheatres(), described);
		EXPECT_EQ(game.Save(path), saved) << "save, load, save: the same bytes";
	}
}
