// Province templates (adjacency lists, positions, costs), terrain and climate choice,
// ports from naval base positions, regions and continents, the selection list and the
// renderer's map cache.

#include "maptesthelpers.h"

#include "../defstesthelpers.h"
#include "../modifier_test_helpers.h"
#include "files/writer.h"
#include "map/building.h"
#include "map/kyvmapcache.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/region.h"
#include "map/selectable.h"
#include "map/terrain.h"
#include "technology/technologydatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace MapTest;
namespace fs = std::filesystem;

namespace
{
// The building types of the map tests, loaded for a test's lifetime.
class CBuildingsScope
{
public:
	CBuildingsScope()
	{
		ModifierTest::ResetModifierDefinitions();
		CMemorySource source("infrastructure = { infrastructure = 0.2 }\n"
		                     "naval_base = { naval_capacity = 1.0 onmap = yes port = yes }\n"
		                     "air_base = { air_capacity = 1.0 onmap = yes }\n",
		                     false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(source.Reader());
	}
	~CBuildingsScope()
	{
		CProvinceBuilding::SetInfrastructureHandler(nullptr);
		CBuildingDataBase::DestroyInstance();
		CTechnologyDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
	}
	CBuildingsScope(const CBuildingsScope&) = delete;
	CBuildingsScope& operator=(const CBuildingsScope&) = delete;

	static const CBuilding& Get(const char* name) { return *CBuildingDataBase::GetInstance().FindBuilding(name); }
};

class CSelectableStub : public CSelectable
{
public:
	explicit CSelectableStub(int type, std::vector<std::string>* events = nullptr, const char* name = "")
		: m_Type(type), m_pEvents(events), m_Name(name)
	{
	}
	int GetSelectableType() const override { return m_Type; }
	bool IsSelectable() const override { return m_Selectable; }
	void OnSelect(CSelectionList&) override { Record("select"); }
	void OnDeselect() override
	{
		Record("deselect");
		if (m_pOnDeselect)
			m_pOnDeselect();
	}
	void OnRightClick(CProvince*, bool) override { Record("click"); }
	CString GetSelectableName() const override { return m_Name; }

	bool m_Selectable = true;
	std::function<void()> m_pOnDeselect;

private:
	void Record(const char* what)
	{
		if (m_pEvents)
			m_pEvents->push_back(std::string(m_Name) + ":" + what);
	}
	int m_Type;
	std::vector<std::string>* m_pEvents;
	const char* m_Name;
};
}  // namespace

TEST(ProvinceTemplate, AdjacencyListKeepsOneEntryPerNeighbour)
{
	CProvinceTemplate provinceTemplate(5, 0);
	provinceTemplate.AddAdjacency({ADJACENCY_NORMAL, 7, 0, 1500, 250});
	provinceTemplate.AddAdjacency({ADJACENCY_SEA, 7, 3, 0, 0});
	provinceTemplate.AddAdjacency({ADJACENCY_RIVER, 9, 0, 0, 0});
	ASSERT_EQ(provinceTemplate.GetAdjacencyCount(), 2);
	EXPECT_EQ(provinceTemplate.FindAdjacency(9), 1);
	EXPECT_EQ(provinceTemplate.FindAdjacency(8), -1);
	// A type change keeps the computed cost and angle.
	provinceTemplate.SetAdjacencyType(0, ADJACENCY_IMPASSABLE, 4);
	const SAdjacency& changed = provinceTemplate.GetAdjacency(0);
	EXPECT_EQ(changed.type, ADJACENCY_IMPASSABLE);
	EXPECT_EQ(changed.through, 4);
	EXPECT_EQ(changed.cost, 1500);
	EXPECT_EQ(changed.angle, 250);

	const std::pair<const char*, EAdjacencyType> words[] = {{"river", ADJACENCY_RIVER}, {"sea", ADJACENCY_SEA},
	                                                        {"impassable", ADJACENCY_IMPASSABLE}, {"River", ADJACENCY_NORMAL},
	                                                        {"seas", ADJACENCY_NORMAL}, {"", ADJACENCY_NORMAL}};
	for (const auto& [word, type] : words)
		EXPECT_EQ(GetAdjacencyTypeFromWord(word), type) << word;
}

TEST(ProvinceTemplate, InitPositionsFromTheBoundingBox)
{
	struct
	{
		int x, y, width, height;
		SPixel center;
		int sizeClass;
	} const cases[] = {
		{0, 0, 1, 1, {1, 1}, 1},        // a centre on the map's edge moves to (1, 1)
		{10, 20, 9, 20, {14, 30}, 1},   // width + height 29
		{10, 20, 30, 29, {25, 34}, 2},  // 59
		{0, 0, 40, 40, {20, 20}, 3},    // 80
		{4, 0, 60, 40, {34, 20}, 4},    // 100
	};
	for (const auto& test : cases)
	{
		CProvinceTemplate provinceTemplate(3, 0);
		provinceTemplate.SetBoundingBox(test.x, test.y, test.width, test.height);
		provinceTemplate.InitPositions();
		EXPECT_EQ(provinceTemplate.GetCenter(), test.center) << test.x << "," << test.y;
		EXPECT_EQ(provinceTemplate.GetSizeClass(), test.sizeClass) << test.x << "," << test.y;
		EXPECT_EQ(provinceTemplate.GetUnitPosition(), test.center);
		EXPECT_EQ(provinceTemplate.GetTextPosition(),
		          CMapPoint(static_cast<float>(test.center.x), static_cast<float>(test.center.y) - 2.0f));
	}
}

TEST(ProvinceTemplate, PositionsBlockWritesOnlyWhatDiffersFromTheDefaults)
{
	CBuildingsScope buildings;
	CProvinceTemplate provinceTemplate(12, 0);
	provinceTemplate.SetName("Bergen");
	provinceTemplate.SetBoundingBox(10, 10, 4, 4);
	provinceTemplate.InitPositions();
	const std::string defaults = Written(false, [&](CWriter& writer) { provinceTemplate.WriteBlock(writer); });
	EXPECT_NE(defaults.find("#Bergen\n12 = "), std::string::npos);
	EXPECT_NE(defaults.find("building_position"), std::string::npos);
	EXPECT_NE(defaults.find("building_nudge"), std::string::npos);
	for (const char* absent : {"unit", "text_position", "city", "naval_base", "text_scale"})
		EXPECT_EQ(defaults.find(absent), std::string::npos) << absent;

	provinceTemplate.SetBuildingPosition(CBuildingsScope::Get("naval_base"), CMapPoint(13.26f, 9.0f));
	provinceTemplate.SetBuildingNudge(CBuildingsScope::Get("air_base"), 0.5f);
	provinceTemplate.SetTextScale(2.0f);
	const std::string changed = Written(false, [&](CWriter& writer) { provinceTemplate.WriteBlock(writer); });
	EXPECT_NE(changed.find("naval_base"), std::string::npos);
	EXPECT_NE(changed.find("13.3"), std::string::npos);
	EXPECT_NE(changed.find("air_base"), std::string::npos);
	EXPECT_NE(changed.find("text_scale"), std::string::npos);
	// The written position was rounded to one decimal and kept.
	EXPECT_FLOAT_EQ(provinceTemplate.GetBuildingPosition(CBuildingsScope::Get("naval_base")).GetX(), 13.3f);
}

TEST(ProvinceTemplate, AdjacencyCostsWalkTerrainRiversAndTheWrap)
{
	CTempFolder folder("template-costs");
	SMapSpec spec;
	// a on the left edge, b on the right edge: their walk goes across the wrap; the walk
	// from c to a starts on a river pixel.
	spec.rows = {
		"aaaa........bbbb",
		"aaaa........bbbb",
		"cccc............",
	};
	spec.terrain = [](int x, int) { return x == 15 ? 2 : 1; };
	spec.rivers = [](int x, int y) { return x == 2 && y == 2 ? 10 : 255; };
	const std::string path = WriteMapFolder(folder, spec);
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	const CProvinceTemplate& a = *map->GetTemplate(1);
	const SAdjacency& toB = a.GetAdjacency(a.FindAdjacency(2));
	// Unit positions: a (2, 1), b (14, 1); the short way runs west from x = 2 to 14 by
	// 0, 15: pixels 2, 1, 0, 15 counted (plains, plains, plains, mountain).
	EXPECT_EQ(a.GetUnitPosition(), (SPixel{2, 1}));
	EXPECT_EQ(map->GetTemplate(2)->GetUnitPosition(), (SPixel{14, 1}));
	EXPECT_EQ(toB.cost, 1000 * 3 + 2000);
	EXPECT_EQ(toB.type, ADJACENCY_NORMAL);
	// Due west is a whole turn, due east half of one.
	EXPECT_EQ(toB.angle, 1000);
	const SAdjacency& fromB = map->GetTemplate(2)->GetAdjacency(map->GetTemplate(2)->FindAdjacency(1));
	EXPECT_EQ(fromB.angle, 500);
	// The start pixel counts, the end pixel does not: a's walk to c visits (2, 1) only,
	// c's walk to a visits the river pixel (2, 2).
	const SAdjacency& toC = a.GetAdjacency(a.FindAdjacency(3));
	EXPECT_EQ(toC.type, ADJACENCY_NORMAL);
	EXPECT_EQ(toC.cost, 1000);
	const CProvinceTemplate& c = *map->GetTemplate(3);
	EXPECT_EQ(c.GetAdjacency(c.FindAdjacency(1)).type, ADJACENCY_RIVER);
}

TEST(MapTerrain, ChoiceCountsTheWindowAndFallsBackToLand)
{
	CTempFolder folder("map-terrain");
	SMapSpec spec;
	// a: more mountain than plains in its window; b: a tie of plains and mountain (the
	// lower index wins); c: its unit position on a sea-coloured pixel and every pixel
	// sea-coloured, so the first land terrain; d: an unclaimed palette index everywhere.
	spec.rows = {
		"aaaabbbbccccddddss",
		"aaaabbbbccccddddss",
	};
	spec.seaStarts = {IdOf('s')};
	spec.terrain = [&spec](int x, int y) {
		const int id = spec.IdAt(x, y);
		if (id == 1)
			return x < 1 ? 1 : 2;
		if (id == 2)
			return x < 6 ? 1 : 2;
		if (id == 3 || id == IdOf('s'))
			return 3;
		return 77;
	};
	spec.climate = [](int x, int) { return x < 8 ? 120 : 100; };
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	auto key = [&](int id) { return map->GetTemplate(id)->GetTerrain()->GetKey().GetStdString(); };
	EXPECT_EQ(key(1), "mountain");
	EXPECT_EQ(key(2), "plains");
	EXPECT_EQ(key(3), "plains");
	EXPECT_EQ(key(4), "plains");
	EXPECT_EQ(key(IdOf('s')), "ocean");
	EXPECT_TRUE(log.Has(LOG_ERROR, "Province #4 has no terrain"));
	// Climate 120 adds 3.0 to the terrain's temperature; 100 leaves it.
	EXPECT_EQ(map->GetTemplate(2)->GetBaseTemperature(), 10000 + 3000);
	EXPECT_EQ(map->GetTemplate(4)->GetBaseTemperature(), 10000);
	EXPECT_EQ(map->GetClimateValues()[2], 120);
	EXPECT_TRUE(map->IsWaterAt(16, 0));
	EXPECT_FALSE(map->IsWaterAt(0, 0));
	EXPECT_FALSE(map->IsWaterAt(-5, 0));
}

TEST(MapTerrain, PaletteClaimsAndTreesAreReported)
{
	CTempFolder folder("map-palette");
	SMapSpec spec;
	spec.rows = {"ab"};
	spec.terrainDefinition += "alpine = { type = mountain color = { 2 300 -1 } tree = pine }\n"
	                          "barren = { type = nothing }\n";
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_TRUE(log.Has(LOG_ERROR, "Terrain <alpine> attempts to use index (2), which is already used."));
	EXPECT_EQ(log.Count(LOG_ERROR, "which lies outside 0 .. 255"), 2);
	EXPECT_TRUE(log.Has(LOG_ERROR, "Terrain <barren> has no colors assigned to it."));
	EXPECT_TRUE(log.Has(LOG_SETUP, "Tree #0 name = pine with texture pine.dds added."));
	EXPECT_TRUE(log.Has(LOG_SETUP, "Terrain #3 name = alpine with 3 colors assigned."));
	// The later claim wins, with its tree.
	EXPECT_EQ(map->GetTerrainGraphicalByIndex(2), map->FindTerrainGraphical("alpine"));
	EXPECT_EQ(map->GetTreeIndexByTerrainIndex(2), 0);
	EXPECT_EQ(map->GetTreeIndexByTerrainIndex(1), -1);
	EXPECT_EQ(map->FindTerrainGraphical("mountain_gfx"), nullptr);
	EXPECT_EQ(map->GetTerrainGraphicals().size(), 3u);
	EXPECT_EQ(map->GetTerrainGraphicalByIndex(300), nullptr);
}

TEST(MapPorts, NavalBasePositionsMakePortsOnOpenSeaOnly)
{
	CBuildingsScope buildings;
	CTempFolder folder("map-ports");
	SMapSpec spec;
	// a faces the sea s; b's naval base lies on the lake l, c's on land; d names two.
	spec.rows = {
		"aaaasssss",
		"bbblldddd",
		"ccccddddd",
	};
	spec.seaStarts = {IdOf('s'), IdOf('l')};
	spec.continents = "europe = { 1 2 3 4 }\nlake = { 12 }\n";
	spec.positions = "1 = { building_position = { naval_base = { x = 5.5 y = 0.5 } air_base = { x = 1.0 y = 0.0 } } }\n"
	                 "2 = { building_position = { naval_base = { x = 3.0 y = 1.0 } } }\n"
	                 "3 = { building_position = { naval_base = { x = 1.0 y = 2.0 } } }\n"
	                 "4 = { building_position = { naval_base = { x = 8.0 y = 0.0 } naval_base = { x = 7.0 y = 0.0 } }"
	                 " building_nudge = { air_base = 1.5 unknown = 2 } }\n";
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	const int s = IdOf('s');
	ASSERT_NE(map->GetProvince(1)->GetPort(), nullptr);
	EXPECT_EQ(map->GetProvince(1)->GetPort()->GetSeaZone(), s);
	EXPECT_EQ(map->GetTemplate(1)->GetPortSeaZone(), s);
	EXPECT_EQ(map->GetProvince(2)->GetPort(), nullptr);
	EXPECT_EQ(map->GetProvince(3)->GetPort(), nullptr);
	ASSERT_NE(map->GetProvince(4)->GetPort(), nullptr);
	EXPECT_TRUE(log.Has(LOG_ERROR, "Province #4 has a second naval base position; the first is kept."));
	EXPECT_FLOAT_EQ(map->GetTemplate(4)->GetBuildingNudge(CBuildingsScope::Get("air_base")), 1.5f);
	// Ports are numbered first, in file order, then the open seas; the lake is no node.
	EXPECT_EQ(map->GetTemplate(1)->GetNavalIndex(), 0);
	EXPECT_EQ(map->GetTemplate(4)->GetNavalIndex(), 1);
	EXPECT_EQ(map->GetTemplate(s)->GetNavalIndex(), 2);
	EXPECT_EQ(map->GetTemplate(IdOf('l'))->GetNavalIndex(), -1);
	EXPECT_EQ(map->GetNavalNodeCount(), 3);
	// Distances between the ports run over the sea; a port to itself is 0.
	EXPECT_EQ(map->GetNavalDistance(1, 1).GetRaw(), 0);
	EXPECT_GT(map->GetNavalDistance(1, 4).GetRaw(), 0);
	EXPECT_EQ(map->GetNavalDistance(2, 4).GetRaw(), 0);
	// Every province has one building per type.
	EXPECT_EQ(map->GetProvince(1)->GetBuildingCount(), CBuildingDataBase::GetInstance().GetCount());
	EXPECT_EQ(map->GetProvince(1)->GetNavalBase()->GetBuilding(), &CBuildingsScope::Get("naval_base"));

	// The placement tool's save writes positions that load into the same map.
	const std::string dump = map->GetCanonicalDump().GetStdString();
	ASSERT_TRUE(map->SavePositions());
	map.reset();
	map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_EQ(map->GetCanonicalDump().GetStdString(), dump);
}

TEST(MapPorts, ProvinceBuildingsRoundTripAndScaleInfrastructure)
{
	CBuildingsScope buildings;
	CTempFolder folder("map-buildings");
	SMapSpec spec;
	spec.rows = {"aab"};
	auto map = LoadMap(WriteMapFolder(folder, spec));
	ASSERT_TRUE(map->IsLoaded());
	CMapProvince& province = *map->GetProvince(1);
	province.GetBuilding(CBuildingsScope::Get("infrastructure"))->ChangeMax(CFixedPoint(1));
	province.GetBuilding(CBuildingsScope::Get("naval_base"))->ChangeMax(CFixedPoint(2));
	// A completed level and a level read from a save give the same maximum: max x 0.2.
	EXPECT_EQ(province.GetMaxInfrastructure().GetRaw(), 200);
	const std::string text = DefsTest::WrittenFields(province);
	EXPECT_NE(text.find("infrastructure"), std::string::npos);
	EXPECT_EQ(text.find("air_base"), std::string::npos);
	CMapProvince& other = *map->GetProvince(2);
	DefsTest::ReadFields(other, text);
	EXPECT_EQ(other.GetMaxInfrastructure().GetRaw(), 200);
	EXPECT_EQ(other.GetNavalBase()->GetMax().GetRaw(), 2000);
	EXPECT_EQ(DefsTest::WrittenFields(other), text);
	other.Reset();
	EXPECT_EQ(other.GetNavalBase()->GetMax().GetRaw(), 0);
}

TEST(MapRegions, ContinentsRegionsAndNames)
{
	CTempFolder folder("map-regions");
	SMapSpec spec;
	spec.rows = {"abc"};
	spec.continents = "europe = { 1 2 }\nasia = { 2 3 }\nLake = { }\n";
	spec.regions = "north_region = { 1 3 }\nempty_region = { }\nnorth_region = { 2 }\n";
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	ModifierTest::CTextDatabaseScope texts("PROV1;Alba\nREGION_NAME;Near $NAME$\n");
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_EQ(log.Count(LOG_ERROR, "Province #2 assigned to multiple continents."), 1);
	EXPECT_TRUE(log.Has(LOG_SETUP, "Continent #0 name = europe with 2province assigned."));
	EXPECT_EQ(map->GetProvince(2)->GetContinent(), map->FindContinent("europe"));
	EXPECT_EQ(map->GetProvince(3)->GetContinent(), map->FindContinent("asia"));
	EXPECT_TRUE(map->FindContinent("Lake")->IsRealContinent());
	EXPECT_EQ(map->FindContinent("lake"), nullptr);
	// The later region of a tag is found first; both stay in the list.
	EXPECT_EQ(map->GetRegions().size(), 3u);
	EXPECT_EQ(map->FindRegion("north_region")->GetHeadData(), 2);
	EXPECT_EQ(map->FindRegion("empty_region")->GetName().GetStdString(), "empty_region");
	EXPECT_EQ(map->GetRegions()[0]->GetName().GetStdString(), "Near Alba");
	EXPECT_EQ(map->FindRegion("nowhere"), nullptr);
	// A region writes its ids as it reads them.
	const std::string written = DefsTest::WrittenFields(*map->GetRegions()[0]);
	EXPECT_EQ(written, " 1 3 ");
}

TEST(SelectionList, AddsOneTypeAndClearsEveryMemberOnce)
{
	std::vector<std::string> events;
	CSelectionList list;
	CSelectableStub army1(SELECTABLE_ARMY, &events, "army1");
	CSelectableStub army2(SELECTABLE_ARMY, &events, "army2");
	CSelectableStub navy(SELECTABLE_NAVY, &events, "navy");
	EXPECT_TRUE(list.CanAdd(&army1));
	list.Add(&army1);
	EXPECT_FALSE(list.CanAdd(&army1));
	EXPECT_FALSE(list.CanAdd(&navy));
	EXPECT_TRUE(list.CanAdd(&army2));
	list.Add(&army2);
	// A member that selects another object while being deselected.
	army1.m_pOnDeselect = [&] { list.Add(&navy); };
	list.Clear();
	EXPECT_EQ(events, (std::vector<std::string>{"army1:select", "army2:select", "army1:deselect", "navy:select",
	                                            "army2:deselect"}));
	EXPECT_FALSE(army1.IsSelected());
	ASSERT_EQ(list.GetSize(), 1);
	EXPECT_EQ(list.GetHeadData(), &navy);

	// A destroyed member takes the current selection with it, without a call into itself.
	CSelectionList::SetCurrent(&list);
	{
		CSelectableStub doomed(SELECTABLE_NAVY, &events, "doomed");
		list.Add(&doomed);
		events.clear();
	}
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(events, (std::vector<std::string>{"navy:deselect"}));
	CSelectionList::SetCurrent(nullptr);
}

TEST(KyvMapCache, BuildsCornerMarksAndChecksItsOwnAge)
{
	CTempFolder folder("map-kyvcache");
	SMapSpec spec;
	// The b pixel at (2, 2) has a at its left, upper left and upper side ("upper" is
	// y - 1): corner mark 2, and its left neighbour gets 0x20.
	spec.rows = {
		"aaaaa",
		"aaaaa",
		"aabba",
		"aaaaa",
		"aaaaa",
	};
	spec.rivers = [](int x, int y) { return x == 1 && y == 3 ? 0 : 255; };
	const std::string path = WriteMapFolder(folder, spec);
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	{
		CKyvMapCache cache(map.get());
		EXPECT_FALSE(cache.WasRead());
		EXPECT_EQ(CKyvMapCache::GetInstance(), &cache);
		EXPECT_EQ(cache.GetCell(2, 2) & 0x0F, CKyvMapCache::CORNER_UPPER_LEFT);
		EXPECT_EQ(cache.GetCell(1, 2) & CKyvMapCache::LEFT_OF_MARK, CKyvMapCache::LEFT_OF_MARK);
		EXPECT_EQ(cache.GetRiverSources(), (std::vector<std::pair<int, int>>{{1, 3}}));
		EXPECT_TRUE(fs::exists(path + "/cache/map.bin"));
	}
	EXPECT_EQ(CKyvMapCache::GetInstance(), nullptr);
	{
		CKyvMapCache cache(map.get());
		EXPECT_TRUE(cache.WasRead());
		EXPECT_EQ(cache.GetCell(2, 2) & 0x0F, CKyvMapCache::CORNER_UPPER_LEFT);
	}
	// A newer continent file, a foreign header version and a short file: rebuilt.
	fs::last_write_time(path + "/continent.txt", fs::last_write_time(path + "/cache/map.bin") + std::chrono::seconds(5));
	EXPECT_FALSE(CKyvMapCache(map.get()).WasRead());
	fs::last_write_time(path + "/cache/map.bin", fs::last_write_time(path + "/continent.txt") + std::chrono::seconds(5));
	std::string bytes;
	{
		std::ifstream in(path + "/cache/map.bin", std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// The header's version 4 instead of 3, a grid cell that could be right, a short file.
	std::string otherVersion = bytes;
	otherVersion[56 + 16] = 4;
	std::string otherCell = bytes;
	otherCell[bytes.size() - 1] = static_cast<char>(otherCell[bytes.size() - 1] ^ 0x01);
	for (const std::string& damaged : {otherVersion, otherCell, bytes.substr(0, bytes.size() - 3)})
	{
		std::ofstream(path + "/cache/map.bin", std::ios::binary) << damaged;
		fs::last_write_time(path + "/cache/map.bin", fs::last_write_time(path + "/continent.txt") + std::chrono::seconds(5));
		CKyvMapCache cache(map.get());
		EXPECT_FALSE(cache.WasRead());
		EXPECT_EQ(cache.GetCell(2, 2) & 0x0F, CKyvMapCache::CORNER_UPPER_LEFT);
		std::ifstream in(path + "/cache/map.bin", std::ios::binary);
		EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
	}
}
