// The province save block: what is written when, and a write, read into a fresh map,
// write again that gives the same bytes.

#include "maptesthelpers.h"

#include "../../common/keywordtable.h"

#include "../defstesthelpers.h"
#include "../modifier_test_helpers.h"
#include "../samplecountries.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "history/provincehistory.h"
#include "map/province.h"
#include "../history/historytext.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace MapTest;

namespace
{
SMapSpec ThreeProvinces()
{
	SMapSpec spec;
	spec.rows = {"aabbss", "aabbss", "ccbbss"};
	spec.seaStarts = {IdOf('s')};
	return spec;
}

// Every province block of the map as "<id> = { ... }".
std::string WriteProvinces(const CMap& map)
{
	return WrittenText([&](CWriter& writer) {
		for (int id = 1; id < map.GetMaxProvinces(); ++id)
			writer.WriteNamedObject(CString(id), *map.GetProvince(id));
	});
}

void ReadProvinces(CMap& map, const std::string& text)
{
	CMemorySource source(text, false, "save.txt");
	CReader& reader = source.Reader();
	while (reader.ReadNext())
	{
		CMapProvince* province = map.FindProvince(std::atoi(reader.GetKey().GetText()));
		ASSERT_NE(province, nullptr);
		reader.ReadObject(*province);
	}
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetStdString();
}

class ProvinceSave : public ::testing::Test
{
protected:
	void SetUp() override
	{
		UseSampleCountries();
		CStaticModifierDataBase::GetInstance().Clear();
		CMemorySource source("flooded = { }\nfortified = { }\n", false, "event_modifiers.txt");
		CStaticModifierDataBase::GetInstance().Load(source.Reader());
	}
	void TearDown() override { CStaticModifierDataBase::GetInstance().Clear(); }
};
}  // namespace

TEST_F(ProvinceSave, EmptyProvinceWritesOnlyTheAlwaysKeys)
{
	CTempFolder folder("province-empty");
	auto map = LoadMap(WriteMapFolder(folder, ThreeProvinces()));
	ASSERT_TRUE(map->IsLoaded());
	const std::string text = DefsTest::WrittenFields(*map->GetProvince(1));
	EXPECT_NE(text.find("flags"), std::string::npos);
	EXPECT_NE(text.find("points"), std::string::npos);
	EXPECT_NE(text.find("weather"), std::string::npos);
	for (const char* absent : {"owner", "controller", "core", "capital", "manpower", "history", "pool", "modifier",
	                           "last_convoy_attack", "out_of_supply_days", "nationalism"})
		EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST_F(ProvinceSave, BlocksRoundTripByteForByte)
{
	CTempFolder folder("province-save");
	const std::string path = WriteMapFolder(folder, ThreeProvinces());
	std::string first;
	{
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		CMapProvince& a = *map->GetProvince(IdOf('a'));
		a.SetOwner(countries.FindTag("GER"));
		a.SetController(countries.FindTag("FRA"));
		a.AddCore(countries.FindTag("GER"));
		a.AddCore(countries.FindTag("FRA"));
		a.SetCapital(true);
		a.SetManpower(CFixedPoint::FromRaw(2500));
		a.SetLeadership(CFixedPoint::FromRaw(125));
		a.SetRevoltRisk(CFixedPoint::FromRaw(3000));
		a.SetNationalism(CFixedPoint::FromRaw(-500));
		a.SetPoints(5);
		a.SetOutOfSupplyDays(3);
		a.SetLastConvoyAttack(CKyvDate("1938.5.1.12"));
		// A blockade holds until the next change of control, which a load is not.
		a.SetBlockaded(true);
		a.GetFlags().SetFlag("bridge_blown");
		AddStatement(a.GetHistory(), CKyvDate("1936.1.1"), "owner", "GER");
		AddStatement(a.GetHistory(), CKyvDate("1936.1.1"), "add_core", "GER");
		AddStatement(a.GetHistory(), CKyvDate("1939.9.1"), "controller", "FRA");
		a.GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(12));
		a.GetMaxProducing().Set(CGoodsPool::_METAL_, CFixedPoint::FromRaw(4250));
		a.GetDrawnPool().Set(CGoodsPool::_FUEL_, CFixedPoint(1));
		a.GetWeather().SetTemperature(CFixedPoint::FromRaw(-12500));
		a.GetWeather().SetCloudCoverage(CFixedPoint::FromRaw(750));
	a.GetWeather().SetPressure(CFixedPoint::FromRaw(990000));
		a.AddTimedModifier(new CTimedModifier(CStaticModifierDataBase::GetInstance().GetModifier("flooded"),
		                                      CKyvDate("1940.2.3.4")));
		CMapProvince& b = *map->GetProvince(IdOf('b'));
		b.SetOwner(countries.FindTag("ITA"));
		b.SetController(countries.FindTag("ITA"));
		// A supplied province: no days out of supply, which the block leaves unwritten.
		b.SetOutOfSupplyDays(0);
		first = WriteProvinces(*map);
	}
	EXPECT_NE(first.find("GER"), std::string::npos);
	EXPECT_NE(first.find("flooded"), std::string::npos);
	EXPECT_NE(first.find("1938.5.1.12"), std::string::npos);

	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	ReadProvinces(*map, first);
	const CMapProvince& a = *map->GetProvince(IdOf('a'));
	EXPECT_EQ(std::string(a.GetOwner().GetTag()), "GER");
	EXPECT_EQ(std::string(a.GetController().GetTag()), "FRA");
	EXPECT_EQ(a.GetCores().GetSize(), 2);
	EXPECT_TRUE(a.IsCapital());
	EXPECT_EQ(a.GetManpower().GetRaw(), 2500);
	EXPECT_EQ(a.GetNationalism().GetRaw(), -500);
	EXPECT_EQ(a.GetOutOfSupplyDays(), 3);
	EXPECT_TRUE(a.IsBlockaded());
	EXPECT_FALSE(map->GetProvince(IdOf('b'))->IsBlockaded());
	// Reading the owner and controller is no change of control that counts a day.
	EXPECT_EQ(map->GetProvince(IdOf('b'))->GetOutOfSupplyDays(), 0);
	EXPECT_EQ(WriteProvinces(*map), first);
}

TEST_F(ProvinceSave, ReadingToleratesUnknownTagsModifiersAndKeys)
{
	CTempFolder folder("province-read");
	auto map = LoadMap(WriteMapFolder(folder, ThreeProvinces()));
	ASSERT_TRUE(map->IsLoaded());
	CMapProvince& province = *map->GetProvince(1);
	CCapturedLog log;
	DefsTest::ReadFields(province, "owner = \"QQQ\" controller = \"GER\" capital = no modifier = { modifier = "
	                               "\"no_such_modifier\" date = \"1940.1.1.0\" } name = \"Renamed\" "
	                               "last_convoy_attack = \"1.1.1.0\"");
	// The unknown owner reads as none; the controller of an unowned province out of play
	// owns it as well.
	EXPECT_EQ(std::string(province.GetOwner().GetTag()), "GER");
	EXPECT_EQ(std::string(province.GetController().GetTag()), "GER");
	EXPECT_FALSE(province.IsCapital());
	EXPECT_TRUE(province.GetTimedModifiers().IsEmpty());
	EXPECT_EQ(province.GetSelectableName().GetStdString(), "Renamed");
	EXPECT_EQ(map->GetTemplate(1)->GetName().GetStdString(), "Renamed");
	// The name belongs to the game: a province reset for the next game in the process has
	// the map's own name again, and writes none.
	const CString mapName = map->GetTemplate(2)->GetName();
	CMapProvince& other = *map->GetProvince(2);
	other.SetName("Renamed too");
	other.Reset();
	EXPECT_EQ(other.GetSelectableName(), mapName);
	EXPECT_EQ(DefsTest::WrittenFields(other).find("name"), std::string::npos);
	// A year-1 convoy attack date is not written.
	EXPECT_EQ(DefsTest::WrittenFields(province).find("last_convoy_attack"), std::string::npos);

	// Intelligence: one byte per country, 0 under fog of war, 0 for an index beyond it.
	EXPECT_EQ(province.GetIntelLevel(1), 0);
	EXPECT_EQ(province.GetIntelLevel(CCountryDataBase::GetInstance().GetCount() + 3), 0);
	CProvince::SetFogOfWar(false);
	province.ResetIntel();
	EXPECT_EQ(province.GetIntelLevel(1), 9);
	CProvince::SetFogOfWar(true);
}

// An edited save's numbers: points held within the whole numbers history gives (the AI
// weighs them twentyfold), days out of supply never below none.
TEST_F(ProvinceSave, PointsAndDaysOutOfSupplyOfAnEditedSaveStayWithinTheirNumbers)
{
	CTempFolder folder("province-edges");
	auto map = LoadMap(WriteMapFolder(folder, ThreeProvinces()));
	ASSERT_TRUE(map->IsLoaded());
	CMapProvince& province = *map->GetProvince(1);
	const struct
	{
		const char* fields;
		int points;
		int days;
	} cases[] = {
	    {"points = 7 out_of_supply_days = 60", 7, 60},
	    {"points = -12 out_of_supply_days = 0", -12, 0},
	    {"points = 2147483647 out_of_supply_days = 2147483647", 2147483, 2147483647},
	    {"points = -2147483648 out_of_supply_days = -5", -2147483, 0},
	};
	for (const auto& entry : cases)
	{
		SCOPED_TRACE(entry.fields);
		DefsTest::ReadFields(province, entry.fields);
		EXPECT_EQ(province.GetPoints(), entry.points);
		EXPECT_EQ(province.GetOutOfSupplyDays(), entry.days);
	}
}

TEST(Province, ANeighbourAddedBetweenResetsJoinsTheNearbyList)
{
	CTempFolder folder("province-nearby");
	SMapSpec spec;
	// Rows across the whole width (the map wraps east to west): e lies three steps from
	// c (c, b, d, e), so it is not near c until c gets e as a neighbour.
	spec.rows = {"aaaa", "cccc", "bbbb", "dddd", "eeee"};
	auto map = LoadMap(WriteMapFolder(folder, spec));
	ASSERT_TRUE(map->IsLoaded());
	CMapProvince& c = *map->GetProvince(IdOf('c'));
	auto nearbyIds = [&c] {
		std::vector<int> ids;
		for (const CProvince* province : c.GetNearbyProvinces())
			ids.push_back(province->GetId());
		std::sort(ids.begin(), ids.end());
		return ids;
	};
	c.Reset();
	EXPECT_EQ(nearbyIds(), (std::vector<int>{IdOf('a'), IdOf('b'), IdOf('c'), IdOf('d')}));
	SAdjacency toE;
	toE.type = ADJACENCY_NORMAL;
	toE.province = IdOf('e');
	map->FindTemplate(IdOf('c'))->AddAdjacency(toE);
	c.Reset();
	EXPECT_EQ(nearbyIds(), (std::vector<int>{IdOf('a'), IdOf('b'), IdOf('c'), IdOf('d'), IdOf('e')}));
}

TEST(Province, ResetAndNeighbourhood)
{
	CTempFolder folder("province-reset");
	auto map = LoadMap(WriteMapFolder(folder, ThreeProvinces()));
	ASSERT_TRUE(map->IsLoaded());
	CMapProvince& c = *map->GetProvince(IdOf('c'));
	c.SetOwner(CCountryDataBase::GetInstance().FindTag("GER"));
	c.SetPoints(4);
	c.CreatePort(IdOf('s'));
	c.CreatePort(IdOf('s'));
	c.Reset();
	EXPECT_TRUE(c.GetOwner().IsNull());
	EXPECT_EQ(c.GetPoints(), 0);
	// c touches a and b; their neighbours join: a, b, c itself and the sea beside b,
	// each once, in the order first met (each neighbour, then the neighbour's own).
	std::vector<int> nearby;
	for (const CProvince* province : c.GetNearbyProvinces())
		nearby.push_back(province->GetId());
	std::vector<int> firstMet;
	auto meet = [&firstMet](int id) {
		if (std::find(firstMet.begin(), firstMet.end(), id) == firstMet.end())
			firstMet.push_back(id);
	};
	for (const SAdjacency& adjacency : map->FindTemplate(IdOf('c'))->GetAdjacencies())
	{
		meet(adjacency.province);
		for (const SAdjacency& further : map->FindTemplate(adjacency.province)->GetAdjacencies())
			meet(further.province);
	}
	EXPECT_EQ(nearby, firstMet);
	std::sort(nearby.begin(), nearby.end());
	EXPECT_EQ(nearby, (std::vector<int>{IdOf('a'), IdOf('b'), IdOf('c'), IdOf('s')}));
	// A second reset makes the same list, not one with every province twice.
	c.Reset();
	EXPECT_EQ(c.GetNearbyProvinces().size(), 4u);

	// A province without a map keeps its own name.
	CProvince loose(17, "Danzig");
	EXPECT_EQ(loose.GetId(), 17);
	EXPECT_EQ(loose.GetSelectableName().GetStdString(), "Danzig");
}

// A save read by a process that has written nothing yet, whose keyword table lacks the
// words the writing process added: every statement is still read, and the blocks write
// again to the same bytes.
TEST_F(ProvinceSave, ReadsBackWhereTheSaveWordsAreNoKeywordsYet)
{
	CTempFolder folder("province-fresh");
	auto map = LoadMap(WriteMapFolder(folder, ThreeProvinces()));
	ASSERT_TRUE(map->IsLoaded());
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	CMapProvince& a = *map->GetProvince(IdOf('a'));
	a.SetOwner(countries.FindTag("GER"));
	a.AddCore(countries.FindTag("GER"));
	a.AddCore(countries.FindTag("FRA"));
	a.GetWeather().SetTemperature(CFixedPoint::FromRaw(-12500));
	a.GetWeather().SetCloudCoverage(CFixedPoint::FromRaw(750));
	a.GetWeather().SetPressure(CFixedPoint::FromRaw(990000));
	const std::string first = WriteProvinces(*map);
	map->GetProvince(IdOf('a'))->Reset();

	const CRunTimeKeywordSnapshot before;
	ResetRunTimeKeywords();
	for (const char* word : {"core", "pressure"})
		EXPECT_EQ(FindKeywordId(word), TOKEN_INT) << word << " is still a keyword";
	CCapturedLog log;
	ReadProvinces(*map, first);
	before.Restore();

	EXPECT_EQ(a.GetCores().GetSize(), 2);
	EXPECT_EQ(a.GetWeather().GetCloudCoverage().GetRaw(), 750);
	EXPECT_EQ(a.GetWeather().GetPressure().GetRaw(), 990000);
	EXPECT_EQ(WriteProvinces(*map), first);
	for (const CCapturedLog::SLine& line : log.Lines())
		EXPECT_EQ(line.m_Text.find("Unexpected token"), std::string::npos) << line.m_Text;
}
