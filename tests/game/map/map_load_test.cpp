// Loading a map folder: the pass, its messages, adjacency building, ports and the
// caches.

#include "maptesthelpers.h"

#include "files/blob.h"
#include "files/memoryfile.h"
#include "map/port.h"
#include "map/province.h"
#include "map/region.h"
#include "map/terrain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace MapTest;
namespace fs = std::filesystem;

namespace
{
// A small world: land a, b, c, d, island i, sea s and t, lake l; e and g touch only at
// a corner; w on the right edge touches a across the horizontal wrap.
SMapSpec SmallWorld()
{
	// Ids follow the alphabet, a being 1 and w 23, so the numbers in the lists below can be read
	// back as letters of the rows. A dot is a pixel of no province.
	SMapSpec spec;
	spec.rows = {
		"aaabbbsssssw",
		"aaabbbsssssw",
		"aacccdssissw",
		"e..ccdssssst",
		".g.lldtttttt",
	};
	// The lake is listed among the sea starts too; its continent entry is what sets it apart from
	// the open seas. Province 23 is left out of the continents and the regions name 999 and -4,
	// for the tests of those messages.
	spec.seaStarts = {IdOf('s'), IdOf('t'), IdOf('l')};
	spec.continents = "europe = { 1 2 3 4 5 7 9 }\nlake = { 12 }\n";
	spec.regions = "mediterranean_region = { 19 20 }\nbaltic_sea_region = { 19 999 -4 }\n";
	return spec;
}

// Binary mode keeps the bytes as they are, since cache files are compared and patched by offset. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both files must exist. The gap of five seconds is wide enough to survive file systems that store
// times coarsely.
void MakeNewer(const std::string& path, const std::string& than)
{
	fs::last_write_time(path, fs::last_write_time(than) + std::chrono::seconds(5));
}

// The size of a cache file's header: magic, version, reserved, payload size, source
// digest (at 24), payload digest (at 40).
constexpr size_t CACHE_HEADER = 56;

// The cache file with its payload size and payload digest made to fit its payload.
std::string Resealed(std::string bytes)
{
	// The input must hold at least a whole header, or the subtraction wraps round. The source
	// digest at 24 is left alone, so the result still counts as built from the same sources.
	const uint64_t size = bytes.size() - CACHE_HEADER;
	// The size goes in with its low byte first: 300 becomes 0x2C, 0x01 and six zeros.
	for (int i = 0; i < 8; ++i)
		bytes[16 + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
	const CMap::TDigest digest = CMap::ComputeContentDigest(bytes.data() + CACHE_HEADER, size);
	std::copy(digest.begin(), digest.end(), bytes.begin() + 40);
	return bytes;
}

// Sorted, so that a test can list the neighbours without knowing the order in which the scan found
// them.
std::vector<int> Neighbours(const CMap& map, int id)
{
	std::vector<int> result;
	for (const SAdjacency& adjacency : map.GetTemplate(id)->GetAdjacencies())
		result.push_back(adjacency.province);
	std::sort(result.begin(), result.end());
	return result;
}
}  // namespace

TEST(MapLoad, BuildsTemplatesProvincesAndEdgeAdjacencies)
{
	CTempFolder folder("map-load");
	const std::string path = WriteMapFolder(folder, SmallWorld());
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	// The highest letter used is w, id 23, and ids count from 0, which makes 24. Ids without a
	// pixel, such as 6, have a template and a province all the same.
	EXPECT_EQ(map->GetMaxProvinces(), 24);
	EXPECT_EQ(map->GetTemplateCount(), 24);
	EXPECT_EQ(map->GetProvinceCount(), 24);
	EXPECT_EQ(map->GetWidth(), 12);
	EXPECT_EQ(map->GetHeight(), 5);

	const int a = IdOf('a'), b = IdOf('b'), c = IdOf('c'), e = IdOf('e'), g = IdOf('g'), s = IdOf('s'),
	          w = IdOf('w'), i = IdOf('i'), l = IdOf('l');
	EXPECT_EQ(map->GetProvinceIdAt(0, 0), a);
	EXPECT_EQ(map->GetProvinceIdAt(11, 0), w);
	EXPECT_EQ(map->GetProvinceIdAt(1, 4), g);
	// Corner-only touch gives no adjacency; the wrap edge does.
	EXPECT_FALSE(map->GetTemplate(e)->IsAdjacentTo(g));
	EXPECT_FALSE(map->GetTemplate(g)->IsAdjacentTo(e));
	EXPECT_TRUE(map->GetTemplate(a)->IsAdjacentTo(w));
	EXPECT_TRUE(map->GetTemplate(w)->IsAdjacentTo(a));
	// Below b lie c in two columns and d in the third, so one side can bring in more than one
	// neighbour.
	EXPECT_EQ(Neighbours(*map, b), (std::vector<int>{a, c, IdOf('d'), s}));
	// Both sides of every adjacency exist.
	for (int id = 1; id < map->GetMaxProvinces(); ++id)
		for (const SAdjacency& adjacency : map->GetTemplate(id)->GetAdjacencies())
			EXPECT_TRUE(map->GetTemplate(adjacency.province)->IsAdjacentTo(id)) << id << " " << adjacency.province;

	// Flags: land, sea, lake, island, coastal.
	EXPECT_FALSE(map->GetTemplate(s)->IsLand());
	// Lake and open sea both come from the sea starts, and the continent file decides between
	// them.
	EXPECT_TRUE(map->GetTemplate(l)->IsLake());
	EXPECT_FALSE(map->GetTemplate(s)->IsLake());
	EXPECT_TRUE(map->GetTemplate(i)->IsIsland());
	EXPECT_TRUE(map->GetTemplate(b)->IsCoastal());
	// The edges of a meet b, c, e and, across the wrap, w, which are all land.
	EXPECT_FALSE(map->GetTemplate(a)->IsCoastal());
	EXPECT_TRUE(map->GetTemplate(s)->IsCoastalSea());
	// Naval nodes: the two open seas, not the lake.
	EXPECT_EQ(map->GetNavalNodeCount(), 2);
	// -1 marks a province without a row in the naval distance table. The lake is no node although
	// it is water.
	EXPECT_EQ(map->GetTemplate(l)->GetNavalIndex(), -1);

	// Each id gets one "Adjacencies for " line; every land province has its continent.
	EXPECT_EQ(log.Count(LOG_SETUP, "Adjacencies for "), 24);
	// Id 0 gets a line as well. Province 7 is a single pixel with dots on its open sides, and the
	// pixels of no province do not count as neighbours.
	EXPECT_TRUE(log.Has(LOG_SETUP, "Adjacencies for 0 ==> NONE"));
	EXPECT_TRUE(log.Has(LOG_SETUP, "Adjacencies for 7 ==> NONE"));
	// e was met by a's scan first, then found t across the wrap.
	EXPECT_TRUE(log.Has(LOG_SETUP, "Adjacencies for 5 ==> 1 20 "));
	// Province w is land and stands in no continent list, so it is reported, while a sea zone
	// without a continent is not.
	EXPECT_TRUE(log.Has(LOG_ERROR, "Continent unassigned for #" + std::to_string(w)));
	EXPECT_FALSE(log.Has(LOG_ERROR, "Continent unassigned for #" + std::to_string(s)));
	for (const char* ending : {"> seconds to generate colorspace.", "> seconds to load mapfiles.",
	                           "> seconds to generate provinces.", "> seconds to generate bounding boxes.",
	                           "> seconds to calculate paths.", "> seconds to fix naval distances.",
	                           "> in total to init map-logics."})
		EXPECT_EQ(log.Count(LOG_TIMING, ending), 1) << ending;

	// Regions keep only ids of the map; the passage pointers are found.
	ASSERT_NE(map->FindRegion("baltic_sea_region"), nullptr);
	// Of 19, 999 and -4 only the first is a province of this map.
	EXPECT_EQ(map->FindRegion("baltic_sea_region")->GetSize(), 1);
	EXPECT_EQ(map->GetMediterraneanRegion(), map->FindRegion("mediterranean_region"));
	EXPECT_EQ(map->FindProvince(s)->GetRegions().GetSize(), 2);
	// Each map finds its own passage regions, and another map's end leaves them.
	{
		// The second map lives and ends while the first is still in use, so a passage pointer
		// shared between maps would be overwritten or cleared here and caught by the two checks
		// after the block.
		CTempFolder otherFolder("map-load-other");
		SMapSpec other = SmallWorld();
		other.regions = "black_sea_region = { 19 }\n";
		auto second = LoadMap(WriteMapFolder(otherFolder, other));
		ASSERT_TRUE(second->IsLoaded());
		EXPECT_EQ(second->GetMediterraneanRegion(), nullptr);
		EXPECT_EQ(second->GetBlackSeaRegion(), second->FindRegion("black_sea_region"));
		EXPECT_NE(second->GetBlackSeaRegion(), nullptr);
	}
	EXPECT_EQ(map->GetMediterraneanRegion(), map->FindRegion("mediterranean_region"));
	EXPECT_EQ(map->GetBalticSeaRegion(), map->FindRegion("baltic_sea_region"));
	// After the graphical map is built only the province id bitmap stays.
	map->FreeBitmaps();
	EXPECT_EQ(map->GetRiverBitmap(), nullptr);
	EXPECT_EQ(map->GetTerrainBitmap(), nullptr);
	EXPECT_TRUE(map->GetTemplate(a)->GetPixels().empty());
	EXPECT_EQ(map->GetProvinceIdAt(0, 0), a);
	// The bitmap and templates go with the map, and the global instance must not be left pointing
	// at it.
	map.reset();
	EXPECT_EQ(CMap::GetInstance(), nullptr);
}

TEST(MapLoad, AdjacencyFileRowsChangeTypesAddPairsAndRejectBadIds)
{
	CTempFolder folder("map-adjacency");
	SMapSpec spec = SmallWorld();
	const int a = IdOf('a'), b = IdOf('b'), d = IdOf('d'), i = IdOf('i'), s = IdOf('s');
	// Two rows end in CRLF and two in LF. The first row changes a pair that the scan has found,
	// the second adds a pair whose pixels do not touch, and the last two each hold one id beyond
	// the map, once as a neighbour and once as the province passed through.
	spec.adjacencies = "from;to;type;through;comment\r\n" +
	                   std::to_string(a) + ";" + std::to_string(b) + ";river;0;existing pair\r\n" +
	                   std::to_string(d) + ";" + std::to_string(i) + ";sea;" + std::to_string(s) + ";strait\r\n" +
	                   std::to_string(a) + ";999;sea;0;out of range\n" +
	                   std::to_string(a) + ";" + std::to_string(b) + ";sea;70000;bad through\n";
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	const CProvinceTemplate& ta = *map->GetTemplate(a);
	const CProvinceTemplate& tb = *map->GetTemplate(b);
	// The existing pair changed on both sides, one entry each ("river" over the CRLF).
	EXPECT_EQ(ta.GetAdjacency(ta.FindAdjacency(b)).type, ADJACENCY_RIVER);
	EXPECT_EQ(tb.GetAdjacency(tb.FindAdjacency(a)).type, ADJACENCY_RIVER);
	EXPECT_EQ(std::count_if(ta.GetAdjacencies().begin(), ta.GetAdjacencies().end(),
	                        [&](const SAdjacency& x) { return x.province == b; }),
	          1);
	// The new crossing pair, through the sea, which becomes a crossing zone.
	ASSERT_TRUE(map->GetTemplate(d)->IsAdjacentTo(i));
	// Read from the side of i although the row names d first, as a row has to set up both
	// directions.
	const SAdjacency& crossing = map->GetTemplate(i)->GetAdjacency(map->GetTemplate(i)->FindAdjacency(d));
	EXPECT_EQ(crossing.type, ADJACENCY_SEA);
	EXPECT_EQ(crossing.through, s);
	EXPECT_TRUE(map->GetTemplate(s)->IsCrossingZone());
	// Ids outside the map are reported and the rows dropped, without touching a template.
	EXPECT_EQ(log.Count(LOG_ERROR, "names a province outside"), 2);
	// A question about an id beyond the map is answered with false.
	EXPECT_FALSE(ta.IsAdjacentTo(999));
}

TEST(MapLoad, DefinitionsHeaderDuplicatesAndBadColours)
{
	CTempFolder folder("map-definitions");
	SMapSpec spec;
	spec.rows = {"abc"};
	int r = 0, g = 0, bl = 0;
	// The colour of province 3 is asked from the helper that colours the image, so that its proper
	// row fits the pixel drawn for c.
	ColourOf(3, r, g, bl);
	// Id 3 is first defined with a colour outside 0 .. 255, then properly; id 2 twice,
	// the later colour wins; the header line reads as id 0.
	spec.definitions = "province;red;green;blue\n1;1;10;77\n2;9;9;9\n2;2;10;77\n3;300;0;0\n3;" + std::to_string(r) +
	                   ";" + std::to_string(g) + ";" + std::to_string(bl) + "\n";
	// Room for ids 0 to 5, so 4 and 5 exist without a definition.
	spec.maxProvinces = 6;
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_EQ(map->GetProvinceColour(0), 0);
	// Red, green and blue are packed from the high byte down: 65536 + 2560 + 77 is 68173.
	EXPECT_EQ(map->GetProvinceColour(1), 1 * 65536 + 10 * 256 + 77);
	EXPECT_EQ(map->GetProvinceColour(2), 2 * 65536 + 10 * 256 + 77);
	// The image is matched through the definitions, so this pixel is found as 2 just if the second
	// row for id 2 replaced the first.
	EXPECT_EQ(map->GetProvinceIdAt(1, 0), 2);
	EXPECT_EQ(map->GetProvinceIdAt(2, 0), 3);
	EXPECT_EQ(log.Count(LOG_ERROR, "has a colour outside 0 .. 255"), 1);
	// Provinces 4 and 5 have no definition and keep their "PROV" names.
	EXPECT_EQ(log.Count(LOG_ERROR, " lacks a name."), 5);
	// Ids 1 to 5 are counted and id 0 is not. They are all land because this map has no sea
	// starts.
	EXPECT_TRUE(log.Has(LOG_ERROR, "There is a total of 5 provinces lacking names. ( land = 5 naval = 0 )"));
}

TEST(MapLoad, ProvinceOfMoreThanTenThousandPixelsLogsOnce)
{
	CTempFolder folder("map-large");
	SMapSpec spec;
	// 102 x 99 = 10,098 pixels of a, more than the 10,001 kept; b beside it.
	spec.rows.assign(99, std::string(102, 'a') + "b");
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_EQ(log.Count(LOG_ERROR, "To large province "), 1);
	EXPECT_TRUE(log.Has(LOG_ERROR, "To large province 1"));
	int x = 0, y = 0, width = 0, height = 0;
	map->GetTemplate(1)->GetBoundingBox(x, y, width, height);
	EXPECT_EQ(width, 102);
	// The box covers the whole rectangle. Taken row by row, 98 rows of 102 make 9,996 pixels, so
	// the 10,001 that are kept still reach into the last row.
	EXPECT_EQ(height, 99);
	// The neighbour is found across the wrap from the stored pixels (column 0).
	EXPECT_TRUE(map->GetTemplate(1)->IsAdjacentTo(2));
}

TEST(MapLoad, PositionsSetTemplatePositionsAndReportOutsideUnits)
{
	CTempFolder folder("map-ports");
	SMapSpec spec = SmallWorld();
	const int b = IdOf('b'), c = IdOf('c'), d = IdOf('d'), l = IdOf('l'), s = IdOf('s');
	// The rows mix a unit placed in another province, positions with fractions, the ids 0 and 999
	// that name no province to place, an unknown key with a block and an empty entry. The city of
	// d comes behind the unknown block, so it is read just if that block is skipped properly.
	spec.positions = std::to_string(b) + " = { unit = { x = 0 y = 0 } }\n" + std::to_string(c) +
	                 " = { text_position = { x = 3.5 y = 2.0 } }\n" + std::to_string(s) +
	                 " = { text_position = { x = 0.0 y = 0.0 } }\n0 = { unit = { x = 1 y = 1 } }\n"
	                 "999 = { unit = { x = 1 y = 1 } }\n" +
	                 std::to_string(d) + " = { unknown_key = { a = b } city = { x = 5.0 y = 2.0 } }\n" +
	                 std::to_string(l) + " = { }\n";
	const std::string path = WriteMapFolder(folder, spec);
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_TRUE(log.Has(LOG_ERROR, "Unit position outside province for #" + std::to_string(b)));
	EXPECT_TRUE(log.Has(LOG_ERROR, "Unit position outside province for seazone #" + std::to_string(s)));
	// For a sea zone the text position serves as the unit position too, which is why the message
	// speaks of a unit. A place inside the map but in another province is reported and still kept.
	EXPECT_EQ(map->GetTemplate(s)->GetUnitPosition(), (SPixel{0, 0}));
	EXPECT_EQ(map->GetTemplate(c)->GetTextPosition(), CMapPoint(3.5f, 2.0f));
	EXPECT_EQ(map->GetTemplate(d)->GetCityPosition(), CMapPoint(5.0f, 2.0f));
}

TEST(MapLoad, DefaultMapProblemsAreReportedAndNothingCrashes)
{
	CTempFolder folder("map-broken");
	SMapSpec spec = SmallWorld();
	spec.extraMapKeys = "colour_of_the_sky = blue\nborder_heights = { 1 2 3 }\n";
	const std::string path = WriteMapFolder(folder, spec);
	{
		CCapturedLog log;
		auto map = LoadMap(path);
		EXPECT_TRUE(map->IsLoaded());
		// An unknown key is reported and the load goes on.
		EXPECT_TRUE(log.Has(LOG_ERROR, "Unknown field 'colour_of_the_sky' in mapfile"));
		// A backslash in the relative path is turned into a slash, so the paths compare equal
		// whichever was written.
		EXPECT_EQ(map->GetMapFilePath("cache\\time").GetStdString(), path + "/cache/time");
		// A reload reads the lists afresh instead of appending to them.
		EXPECT_TRUE(map->Reload());
		EXPECT_EQ(map->GetBorderHeights(), (std::vector<int>{1, 2, 3}));
		EXPECT_EQ(map->GetSeaStarts().size(), 3u);
		EXPECT_EQ(map->GetProvinceCount(), 24);
		EXPECT_TRUE(map->IsSea(IdOf('s')));
		// A reload of a broken file answers false and leaves the map as it was.
		const std::string dump = map->GetCanonicalDump().GetStdString();
		const std::string original = ReadFile(path + "/default.map");
		// The added line cannot be parsed, and it stands at the end, so everything before it has
		// been read by the time the error appears.
		std::ofstream(path + "/default.map", std::ios::app) << "tree = { = }\n";
		EXPECT_FALSE(map->Reload());
		EXPECT_EQ(map->GetCanonicalDump().GetStdString(), dump);
		// The file is put back because the next block loads the same folder, where the removed
		// region file must be the one thing wrong.
		std::ofstream(path + "/default.map", std::ios::binary | std::ios::trunc) << original;
	}
	{
		// A missing source file: reported, the map stays unloaded.
		fs::remove(path + "/region.txt");
		CCapturedLog log;
		auto map = LoadMap(path);
		EXPECT_FALSE(map->IsLoaded());
		EXPECT_TRUE(log.Has(LOG_ERROR, "File exception:\n"));
	}
	{
		CCapturedLog log;
		// A map that failed to load must still answer: id 0 for a pixel and null for a template.
		auto map = LoadMap(folder / "nowhere");
		EXPECT_FALSE(map->IsLoaded());
		EXPECT_EQ(map->GetProvinceIdAt(0, 0), 0);
		EXPECT_EQ(map->FindTemplate(0), nullptr);
	}
}

TEST(MapLoad, BrokenMapFilesLeaveTheMapUnloaded)
{
	// A case spoils the map in one of two ways: by changing the specification before the folder is
	// written, or by damaging a file afterwards. Either function may be empty, hence the tests
	// before the calls.
	struct SCase
	{
		const char* name;
		std::function<void(SMapSpec&)> change;
		std::function<void(const std::string&)> damage;
		const char* message;
		std::string loadError;   // DIR stands for the map folder
	};
	// Each with what GetLoadError says: the reason and the file, for the start-up to show.
	auto remove = [](const char* file) {
		// The inner function copies the pointer to the file name, which is a string literal and so
		// outlives the table.
		return [file](const std::string& path) { fs::remove(path + "/" + file); };
	};
	// The cases stop the load at different files, from the map file and the province image to the
	// terrain definitions, so a half-built map is tried at several stages.
	const SCase cases[] = {
		{"no provinces", [](SMapSpec& spec) { spec.extraMapKeys = "max_provinces = 0\n"; }, nullptr, "max_provinces must lie in",
		 "(DIR/default.map)"},
		{"parse error", [](SMapSpec& spec) { spec.extraMapKeys = "tree = { = }\n"; }, nullptr, "Error: ",
		 "Error reading datafile: DIR/default.map"},
		{"province image of the wrong depth", nullptr,
		 [](const std::string& path) { WriteIndexImage(path + "/provinces.bmp", 4, 4, [](int, int) { return 1; }); },
		 "Illegal bitdepth", "Illegal bitdepth 8 in DIR/provinces.bmp, 24 expected."},
		{"province image that is no image", nullptr,
		 [](const std::string& path) { std::ofstream(path + "/provinces.bmp") << "BM"; }, "File exception:\n",
		 "Error reading datafile: DIR/provinces.bmp"},
		{"no map file", nullptr, remove("default.map"), "File exception:\n", "Could not open file: DIR/default.map"},
		{"no province image", nullptr, remove("provinces.bmp"), "File exception:\n", "Could not open file: DIR/provinces.bmp"},
		{"no terrain image", nullptr, remove("terrain.bmp"), "File exception:\n", "Could not open file: DIR/terrain.bmp"},
		{"river image that is no image", nullptr,
		 [](const std::string& path) { std::ofstream(path + "/rivers.bmp") << "BM"; }, "File exception:\n",
		 "Error reading datafile: DIR/rivers.bmp"},
		{"no definitions", nullptr, remove("definition.csv"), "File exception:\n", "Could not open file: DIR/definition.csv"},
		{"no adjacency file", nullptr, remove("adjacencies.csv"), "File exception:\n",
		 "Could not open file: DIR/adjacencies.csv"},
		{"no terrain definitions", nullptr, remove("terrain.txt"), "File exception:\n", "DIR/terrain.txt"},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		CTempFolder folder("map-files");
		SMapSpec spec = SmallWorld();
		if (test.change)
			test.change(spec);
		const std::string path = WriteMapFolder(folder, spec);
		if (test.damage)
			test.damage(path);
		CCapturedLog log;
		auto map = LoadMap(path);
		EXPECT_FALSE(map->IsLoaded());
		// Either error category is accepted, as the cases share one check whichever part of the
		// loader makes the report.
		EXPECT_TRUE(log.Has(LOG_ERROR, test.message) || log.Has(LOG_MORVANDELL_ERROR, test.message));
		EXPECT_EQ(map->GetProvinceIdAt(0, 0), 0);
		std::string expected = test.loadError;
		// Each loadError must hold the placeholder: without it find gives npos and replace throws.
		expected.replace(expected.find("DIR"), 3, path);
		// A part of the text is looked for, since some cases give no more than the file and the
		// load error may say more around it.
		EXPECT_NE(map->GetLoadError().GetStdString().find(expected), std::string::npos) << map->GetLoadError();
	}
}

TEST(MapLoad, CachedLoadGivesTheSameMapWithoutTheScan)
{
	CTempFolder folder("map-cache");
	SMapSpec spec = SmallWorld();
	// The first row makes a crossing from 4 to 9 through the sea 19 and the second changes the
	// pair that touches, so that the caches must carry both kinds of change.
	spec.adjacencies = "from;to;type;through\n4;9;sea;19\n1;2;river;0\n-1;-1;;-1\n";
	const std::string path = WriteMapFolder(folder, spec);
	std::string coldDump;
	{
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		// There is no time file yet, so this load builds everything from the sources.
		EXPECT_TRUE(map->AreCachesOutOfDate());
		coldDump = map->GetCanonicalDump().GetStdString();
		// Loading writes the caches but does not mark them as current. That is this separate call,
		// and without it the next load would build everything again.
		ASSERT_TRUE(map->WriteTimeFile());
		// The dump ends with the naval table, every pair of nodes once, in the table's order.
		const size_t naval = coldDump.rfind("\nnaval");
		ASSERT_NE(naval, std::string::npos);
		std::string expected = "\nnaval";
		const int nodes = map->GetNavalNodeCount();
		ASSERT_GT(nodes, 1);
		// The inner loop starts at a, so a pair is taken once: two nodes give the three values
		// 0-0, 0-1 and 1-1.
		for (int a = 0; a < nodes; ++a)
			for (int b = a; b < nodes; ++b)
				expected += " " + std::to_string(map->GetNavalTableValue(a, b));
		EXPECT_EQ(coldDump.substr(naval), expected + "\n");
		// A province's line and its adjacencies' lines give its values as decimals.
		const CProvinceTemplate& sea = *map->GetTemplate(4);
		// Province 4 has neighbours by touch as well as the crossing added above, so the lines
		// below cover adjacencies from both sources.
		ASSERT_GT(sea.GetAdjacencyCount(), 0);
		std::string lines = "\n4 '" + sea.GetName().GetStdString() + "'";
		EXPECT_NE(coldDump.find(lines), std::string::npos) << lines;
		lines = " center " + std::to_string(sea.GetCenter().x) + "," + std::to_string(sea.GetCenter().y) + " box ";
		EXPECT_NE(coldDump.find(lines), std::string::npos) << lines;
		for (const SAdjacency& adjacency : sea.GetAdjacencies())
		{
			lines = "\n  adj type " + std::to_string(adjacency.type) + " province " + std::to_string(adjacency.province) +
			        " through " + std::to_string(adjacency.through) + " cost " + std::to_string(adjacency.cost) +
			        " angle " + std::to_string(adjacency.angle) + "\n";
			EXPECT_NE(coldDump.find(lines), std::string::npos) << lines;
		}
	}
	for (const char* file : {"cache/adjacencies.bin", "cache/climate.bin", "cache/navaldist.bin", "cache/provincecache.bin"})
		EXPECT_TRUE(fs::exists(path + "/" + file)) << file;
	{
		CCapturedLog log;
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		EXPECT_FALSE(map->AreCachesOutOfDate());
		EXPECT_EQ(map->GetCanonicalDump().GetStdString(), coldDump);
		// The scan writes these lines, so their absence shows that the adjacencies came from the
		// cache.
		EXPECT_FALSE(log.Has(LOG_SETUP, "Adjacencies for "));
		// The crossing flag comes back with the cached adjacencies.
		EXPECT_TRUE(map->GetTemplate(19)->IsCrossingZone());
	}
	// A source file newer than the time file rebuilds everything.
	MakeNewer(path + "/default.map", path + "/cache/time");
	{
		CCapturedLog log;
		auto map = LoadMap(path);
		EXPECT_TRUE(map->AreCachesOutOfDate());
		EXPECT_TRUE(log.Has(LOG_SETUP, "Adjacencies for "));
		// The rebuild must end in the same map, as the file changed its date and not its content.
		EXPECT_EQ(map->GetCanonicalDump().GetStdString(), coldDump);
		ASSERT_TRUE(map->WriteTimeFile());
	}
	// default.map was dated ahead of the clock: the new time file must be newer still.
	MakeNewer(path + "/cache/time", path + "/default.map");
	{
		auto map = LoadMap(path);
		// With the time file newer than default.map again, the caches count as current.
		EXPECT_FALSE(map->AreCachesOutOfDate());
	}
	// The continent file is a source of the caches as well (lakes are no naval nodes).
	MakeNewer(path + "/continent.txt", path + "/cache/time");
	{
		auto map = LoadMap(path);
		// The continent file decides which water is a lake, and with that the size of the naval
		// table.
		EXPECT_TRUE(map->AreCachesOutOfDate());
	}
}

TEST(MapLoad, EditedSourcesRebuildTheCachesWhateverTheirTimes)
{
	// Each edit keeps the file's old modification time, so only the digest of the
	// sources can tell; the map from the caches must equal a load without them.
	struct SCase
	{
		const char* name;
		std::function<void(const std::string&)> edit;
	};
	// The edits reach different caches: climate, river crossings, the set of naval nodes, the
	// regions and the adjacency rows. The images keep the map's size of 12 by 5, so the load
	// itself still succeeds.
	const SCase cases[] = {
		{"blank climate image", [](const std::string& path) { WriteIndexImage(path + "/climate.bmp", 12, 5, [](int, int) { return 140; }); }},
		{"blank river image", [](const std::string& path) { WriteIndexImage(path + "/rivers.bmp", 12, 5, [](int, int) { return 0; }); }},
		{"lake taken off its continent", [](const std::string& path) { std::ofstream(path + "/continent.txt") << "europe = { 1 2 3 4 5 7 9 }\n"; }},
		{"region file", [](const std::string& path) { std::ofstream(path + "/region.txt") << "black_sea_region = { 20 }\n"; }},
		{"adjacency file", [](const std::string& path) { std::ofstream(path + "/adjacencies.csv") << "from;to;type;through\n1;2;river;0\n-1;-1;;-1\n"; }},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		CTempFolder folder("map-edited");
		const std::string path = WriteMapFolder(folder, SmallWorld());
		{
			auto map = LoadMap(path);
			ASSERT_TRUE(map->IsLoaded());
			ASSERT_TRUE(map->WriteTimeFile());
		}
		// The function is called on the spot, and before the edit, to take the old times. It lists
		// regular files directly in the map folder, so the cache folder is left out.
		const auto sourceTimes = [&] {
			std::vector<std::pair<std::string, fs::file_time_type>> times;
			for (const auto& entry : fs::directory_iterator(path))
				if (entry.is_regular_file())
					times.emplace_back(entry.path().string(), entry.last_write_time());
			return times;
		}();
		test.edit(path);
		// Putting the times back makes the edited file look older than the time file, so a check
		// by date alone would accept the caches.
		for (const auto& [file, time] : sourceTimes)
			fs::last_write_time(file, time);
		std::string cachedDump;
		{
			CCapturedLog log;
			auto map = LoadMap(path);
			ASSERT_TRUE(map->IsLoaded());
			EXPECT_TRUE(map->AreCachesOutOfDate());
			EXPECT_TRUE(log.Has(LOG_SETUP, "Adjacencies for "));
			cachedDump = map->GetCanonicalDump().GetStdString();
		}
		// With the caches gone the second load depends on the sources alone, which makes its dump
		// the measure for the first.
		fs::remove_all(path + "/cache");
		auto fresh = LoadMap(path);
		EXPECT_EQ(fresh->GetCanonicalDump().GetStdString(), cachedDump);
	}
}

TEST(MapLoad, DamagedCachesAreReportedAndRebuilt)
{
	CTempFolder folder("map-damaged");
	const std::string path = WriteMapFolder(folder, SmallWorld());
	std::string coldDump;
	{
		auto map = LoadMap(path);
		coldDump = map->GetCanonicalDump().GetStdString();
		// Marks the caches as current, so that the loads below try to read them instead of
		// building everything from the sources.
		map->WriteTimeFile();
	}
	// Payload offsets count from the end of the header; "resealed" files carry the
	// digest of their damaged payload, so that the checks of the values are reached.
	const std::string adjacencies = ReadFile(path + "/cache/adjacencies.bin");
	std::string outOfRange = adjacencies;
	outOfRange[CACHE_HEADER + 14] = static_cast<char>(0x7F);   // first record's neighbour id far beyond the map
	std::string badCount = adjacencies;
	// The payload begins with a four-byte count, low byte first; setting its top byte sets the
	// sign.
	badCount[CACHE_HEADER + 3] = static_cast<char>(0xFF);      // a negative count
	// The first record's cost: a value that could well be right, and is not.
	std::string otherCost = adjacencies;
	// Flipping a bit changes the byte whatever it held, where a fixed value might happen to equal
	// it. The lowest bit moves the value by one, so a check of ranges would let it pass and the
	// payload digest has to find it.
	otherCost[CACHE_HEADER + 4 + 12] = static_cast<char>(otherCost[CACHE_HEADER + 4 + 12] ^ 0x01);
	std::string otherSources = adjacencies;
	// Byte 24 is the first of the source digest, so the payload stays intact and just its origin
	// no longer matches.
	otherSources[24] = static_cast<char>(otherSources[24] ^ 0x01);
	const std::string naval = ReadFile(path + "/cache/navaldist.bin");
	std::string otherDistance = naval;
	otherDistance[CACHE_HEADER + 2] = static_cast<char>(otherDistance[CACHE_HEADER + 2] ^ 0x01);
	const std::string climate = ReadFile(path + "/cache/climate.bin");
	std::string otherClimate = climate;
	otherClimate[CACHE_HEADER + 4] = static_cast<char>(otherClimate[CACHE_HEADER + 4] ^ 0x01);
	struct SCase
	{
		const char* name;
		const char* file;
		std::string bytes;
	};
	// Some kinds of damage come twice. As they are, they are stopped by the size or the digest in
	// the header; resealed, they get past those and must be stopped by the checks of the values
	// themselves.
	const SCase cases[] = {
		{"short adjacency cache", "cache/adjacencies.bin", adjacencies.substr(0, adjacencies.size() - 7)},
		{"adjacency cache with an id out of range", "cache/adjacencies.bin", outOfRange},
		{"adjacency cache with an id out of range, resealed", "cache/adjacencies.bin", Resealed(outOfRange)},
		{"adjacency cache with a negative count, resealed", "cache/adjacencies.bin", Resealed(badCount)},
		{"adjacency cache with bytes behind its end", "cache/adjacencies.bin", adjacencies + "xyz"},
		{"adjacency cache with bytes behind its end, resealed", "cache/adjacencies.bin", Resealed(adjacencies + "xyz")},
		{"adjacency cache with one cost changed", "cache/adjacencies.bin", otherCost},
		{"adjacency cache built from other sources", "cache/adjacencies.bin", otherSources},
		{"adjacency cache of an older form", "cache/adjacencies.bin", adjacencies.substr(CACHE_HEADER)},
		{"naval cache with one distance changed", "cache/navaldist.bin", otherDistance},
		{"short naval cache", "cache/navaldist.bin", "\x01"},
		{"climate cache with one value changed", "cache/climate.bin", otherClimate},
		{"short climate cache", "cache/climate.bin", "\x01\x02\x03"},
		{"empty province id cache", "cache/provincecache.bin", ""},
		{"province id cache that is no bitmap", "cache/provincecache.bin", "BMnonsense"},
		{"province id cache that is no bitmap, resealed", "cache/provincecache.bin",
		 Resealed(ReadFile(path + "/cache/provincecache.bin").substr(0, CACHE_HEADER) + "BMnonsense")},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		const std::string original = ReadFile(path + "/" + test.file);
		// The stream is a temporary and closes at the end of the statement, so the file has its
		// final time when the next line reads it.
		std::ofstream(path + "/" + test.file, std::ios::binary) << test.bytes;
		// Keeps the time file newer than the damaged cache. Otherwise the date could send the load
		// to the sources and the damage would not be looked at.
		MakeNewer(path + "/cache/time", path + "/" + test.file);
		CCapturedLog log;
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		// One bad file does not make the caches as a whole out of date; the load reports it and
		// replaces it.
		EXPECT_FALSE(map->AreCachesOutOfDate());
		EXPECT_TRUE(log.Has(LOG_ERROR, "File exception:\n"));
		EXPECT_EQ(map->GetCanonicalDump().GetStdString(), coldDump);
		// The rebuilt cache is the one a fresh load writes.
		EXPECT_EQ(ReadFile(path + "/" + test.file), original);
	}
}

TEST(MapLoad, ProvinceIdCacheWithIdsBeyondTheMapIsRebuilt)
{
	CTempFolder folder("map-idcache");
	const std::string path = WriteMapFolder(folder, SmallWorld());
	std::string coldDump;
	{
		auto map = LoadMap(path);
		coldDump = map->GetCanonicalDump().GetStdString();
		map->WriteTimeFile();
	}
	{
		const std::string cache = ReadFile(path + "/cache/provincecache.bin");
		// The bitmap proper starts behind the header, so the header is cut off before it is
		// loaded.
		CBlob blob(cache.data() + CACHE_HEADER, cache.size() - CACHE_HEADER);
		CBitmap bitmap;
		{
			CMemoryFile file(&blob, false, CFile::MODE_BINARY);
			ASSERT_TRUE(bitmap.Load(file));
		}
		// The highest id of this map is 23. The file stays a valid bitmap of the right size, so
		// just a check of the ids themselves can find the pixel.
		bitmap.SetPixel(3, 3, 60000);
		CBlob changed;
		{
			CMemoryFile file(&changed, true, CFile::MODE_BINARY);
			bitmap.Save(file);
		}
		// The old header keeps the source digest valid, and resealing makes size and payload
		// digest fit the changed bitmap.
		std::ofstream(path + "/cache/provincecache.bin", std::ios::binary)
			<< Resealed(cache.substr(0, CACHE_HEADER)
		                + std::string(reinterpret_cast<const char*>(changed.GetData()), changed.GetSize()));
	}
	MakeNewer(path + "/cache/time", path + "/cache/provincecache.bin");
	CCapturedLog log;
	auto map = LoadMap(path);
	EXPECT_TRUE(log.Has(LOG_ERROR, "File exception:\n"));
	// Had the pixel been taken over, the id would index far beyond the 24 templates; the equal
	// dump shows the ids were made afresh from the province image.
	EXPECT_EQ(map->GetCanonicalDump().GetStdString(), coldDump);
}

TEST(MapLoad, UnwritableCacheFolderStillLoads)
{
	CTempFolder folder("map-readonly");
	const std::string path = WriteMapFolder(folder, SmallWorld());
	fs::remove_all(path + "/cache");
	// A file where the cache folder should be: nothing can be written below it.
	std::ofstream(path + "/cache") << "not a folder";
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	// The failure to write a cache is reported but does not end the load, as the map in memory is
	// complete without it.
	EXPECT_TRUE(log.Has(LOG_ERROR, "File exception:\n"));
	// The time file lies in the same folder, and its failure is told by the result.
	EXPECT_FALSE(map->WriteTimeFile());
	EXPECT_TRUE(map->GetTemplate(1)->IsAdjacentTo(2));
}

TEST(MapLoad, MissingCacheFolderIsCreated)
{
	CTempFolder folder("map-nocache");
	const std::string path = WriteMapFolder(folder, SmallWorld());
	fs::remove_all(path + "/cache");
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	// The load creates the folder itself, before any call for the time file.
	EXPECT_TRUE(fs::exists(path + "/cache/adjacencies.bin"));
	EXPECT_TRUE(map->WriteTimeFile());
}

TEST(MapLoad, DataErrorsNameTheFileAndTheLine)
{
	struct SCase
	{
		const char* name;
		std::function<void(SMapSpec&)> change;
		std::string file;
		std::string message;   // the line up to " file: "
		int line;
	};
	const SCase cases[] = {
		{"adjacency naming no province",
		 [](SMapSpec& spec) { spec.adjacencies = "from;to;type;through\n1;2;river;0\n4;999;sea;0\n-1;-1;;-1\n"; },
		 "adjacencies.csv", "Adjacency 4;999;sea;0 names a province outside 1 .. 23; row ignored.", 3},
		{"definition with a colour beyond 255",
		 [](SMapSpec& spec) {
			 spec.definitions = "province;red;green;blue;x\n";
			 // The id is used as the red value too, which keeps the colours distinct; province 2
			 // alone gets 300.
			 for (int id = 1; id < 24; ++id)
				 spec.definitions += std::to_string(id) + ";" + std::to_string(id == 2 ? 300 : id) + ";10;77;x\n";
		 },
		 "definition.csv", "Province #2 has a colour outside 0 .. 255 (300;10;77); ignored.", 3},
		{"unit position at the int limits",
		 [](SMapSpec& spec) { spec.positions = "1 = { unit = { x = 2147483647 y = -2147483648 } }\n"; },
		 "positions.txt", "Position outside the map for #1 PROV1: unit (2147483647, -2147483648); the centre is used.", 1},
		{"text position off the map",
		 [](SMapSpec& spec) { spec.positions = "\n19 = {\ntext_position = { x = -2147483648 y = 2 }\n}\n"; },
		 "positions.txt", "Position outside the map for #19 PROV19: text_position (", 3},
		{"city off the map",
		 [](SMapSpec& spec) { spec.positions = "2 = { city = { x = 4 y = 5 } }\n"; },
		 "positions.txt", "Position outside the map for #2 PROV2: city (4, 5); the centre is used.", 1},
		{"unit position in another province",
		 [](SMapSpec& spec) { spec.positions = "\n\n2 = { unit = { x = 0 y = 0 } }\n"; },
		 "positions.txt", "Unit position outside province for #2 PROV2", 3},
		{"terrain graphical without colours",
		 [](SMapSpec& spec) { spec.terrainDefinition += "empty_gfx = { type = plains }\n"; },
		 "terrain.txt", "Terrain <empty_gfx> has no colors assigned to it.", 10},
		{"terrain palette index claimed twice",
		 [](SMapSpec& spec) { spec.terrainDefinition += "\nhill_gfx = { type = mountain color = { 2 } }\n"; },
		 "terrain.txt", "Terrain <hill_gfx> attempts to use index (2), which is already used.", 11},
		{"region naming no province", nullptr, "region.txt",
		 "Province #999 of region baltic_sea_region does not exist; ignored.", 2},
		{"sea start naming no province", [](SMapSpec& spec) { spec.extraMapKeys = "sea_starts = { 77 }\n"; },
		 "default.map", "Province #77 of sea_starts does not exist; ignored.", 14},
		{"high pressure zone naming no province",
		 [](SMapSpec& spec) { spec.extraMapKeys = "\nhigh_pressure_zones = { 5 500 }\n"; },
		 "default.map", "Province #500 of high_pressure_zones does not exist; ignored.", 15},
		{"low pressure zone naming no province",
		 [](SMapSpec& spec) { spec.extraMapKeys = "low_pressure_zones = { 5 = 1 600 = 2 }\n"; },
		 "default.map", "Province #600 of low_pressure_zones does not exist; ignored.", 14},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		CTempFolder folder("map-errors");
		SMapSpec spec = SmallWorld();
		if (test.change)
			test.change(spec);
		const std::string path = WriteMapFolder(folder, spec);
		CCapturedLog log;
		auto map = LoadMap(path);
		// These are errors in the data, not in the files: the bad entry is dropped or replaced and
		// the map still loads.
		ASSERT_TRUE(map->IsLoaded());
		const std::string ending = " file: " + path + "/" + test.file + " line: " + std::to_string(test.line);
		bool found = false;
		// A line counts when it begins with the message. The text between message and ending is
		// left open, so a case may give just the start of a long message.
		for (const auto& [category, text] : log.Lines())
			if (category == LOG_ERROR && text.rfind(test.message, 0) == 0)
			{
				found = true;
				// The smaller of the two lengths is taken because the subtraction would wrap round
				// for a text shorter than the ending.
				EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ending.size())), ending) << text;
			}
		// Without this a message that was not logged at all would pass, the comparison above not
		// having run.
		EXPECT_TRUE(found) << test.message;
	}
}

TEST(MapLoad, PositionsOffTheMapTakeTheCentreAndCostsStayInRange)
{
	CTempFolder folder("map-limits");
	SMapSpec spec = SmallWorld();
	// The values lie beyond the int limits of a pixel sum, one pixel left of the map, and at 1e30,
	// which no int can hold, so a position must be checked before it is converted.
	spec.positions = "1 = { unit = { x = 2147483647 y = -2147483648 } city = { x = -1 y = 0 }\n"
	                 "building_position = { naval_base = { x = 1e30 y = 2 } } }\n"
	                 "19 = { text_position = { x = 2147483647 y = -2147483648 } }\n";
	const std::string path = WriteMapFolder(folder, spec);
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	const CProvinceTemplate& a = *map->GetTemplate(1);
	EXPECT_EQ(a.GetUnitPosition(), a.GetCenter());
	EXPECT_EQ(a.GetCityPosition(), CMapPoint(static_cast<float>(a.GetCenter().x), static_cast<float>(a.GetCenter().y)));
	const CProvinceTemplate& s = *map->GetTemplate(19);
	// The entry gives the sea zone a text position, and it is the unit position that falls back to
	// the centre.
	EXPECT_EQ(s.GetUnitPosition(), s.GetCenter());
	// Positions set past the reader, at the int limits: the walk ends and every cost
	// stays a sum of the terrain's costs.
	CProvinceTemplate& b = *map->GetTemplate(2);
	// The setter takes the values as they are, without the reader's check. Provinces 2 and 3 are
	// neighbours and get opposite corners of the int range, so the plain difference of their
	// coordinates does not fit in an int.
	b.SetUnitPosition(INT_MAX, INT_MIN);
	map->GetTemplate(3)->SetUnitPosition(INT_MIN, INT_MAX);
	// The costs were worked out during the load from the old positions, so they must be calculated
	// again for the new ones to matter.
	b.CalculateAdjacencyCosts();
	map->GetTemplate(3)->CalculateAdjacencyCosts();
	for (int id : {2, 3})
		for (const SAdjacency& adjacency : map->GetTemplate(id)->GetAdjacencies())
		{
			// A negative cost or angle would be the sign of a sum or difference that wrapped
			// round.
			EXPECT_GE(adjacency.cost, 0);
			EXPECT_GE(adjacency.angle, 0);
			EXPECT_LE(adjacency.angle, 1000);
		}
}
