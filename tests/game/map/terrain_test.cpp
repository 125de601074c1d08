/*
 * Feeds short script texts to the terrain, graphical terrain and tree classes and checks the
 * values that come out, in raw fixed-point units of 1000 to the whole. Wrong input is judged
 * twice, by the value kept and by the error lines caught in a log capture set up before the read.
 * Graphical terrains find their gameplay terrain by name through a small in-memory lookup. The
 * remaining cases are tables for free functions that choose a terrain from counts or a list, or
 * read a climate bitmap.
 */
#include "map/terrain.h"

#include "graphics/bitmap.h"
#include "log/logstream.h"

#include "../../common/logcapture.h"
#include "../defstesthelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Owns the terrains it hands out. They sit behind unique_ptr, so a pointer from Add stays good
// while further names are added, and an unknown name gives nullptr.
class CTestTerrains : public CTerrainLookup
{
public:
	CTerrain* FindTerrain(const CString& name) const override
	{
		auto found = m_Terrains.find(name.GetStdString());
		return found == m_Terrains.end() ? nullptr : found->second.get();
	}
	CTerrain* Add(int index, const char* name)
	{
		// Adding a name a second time destroys the terrain stored under it, so an earlier pointer
		// for that name must no longer be used.
		auto& slot = m_Terrains[name];
		slot = std::make_unique<CTerrain>(index, name);
		return slot.get();
	}

private:
	std::map<std::string, std::unique_ptr<CTerrain>> m_Terrains;
};
}  // namespace

TEST(TerrainTest, ReadsValuesClampsMovementCostAndReplacesAliasedKeys)
{
	CCapturedLog log;
	CTerrain terrain(2, "hills");
	DefsTest::ReadFields(terrain, "color = { 10 20 30 } movement_cost = 0 is_water = no inland_sea = yes\n"
	                              "defender = 0.25 attacker = -0.5 defence = -0.1 temperature = 12.5\n"
	                              "attrition = 0.2 humidity = 0.3 precipitation = 0.4 }");
	EXPECT_EQ(terrain.GetIndex(), 2);
	EXPECT_EQ(terrain.GetKey(), CString("hills"));
	// A cost of 0 is raised to the minimum of 0.01, which is raw 10.
	EXPECT_EQ(terrain.GetMovementCost().GetRaw(), 10);
	EXPECT_EQ(log.Lines(LOG_ERROR),
	          std::vector<std::string>{"WARNING: Terrain with movement_cost < 0.01 hills file: test.txt line: 1"});
	EXPECT_FALSE(terrain.IsWater());
	EXPECT_TRUE(terrain.IsInlandSea());
	EXPECT_EQ(terrain.GetDefence().GetRaw(), -100); // the later "defence" replaced "defender"
	EXPECT_EQ(terrain.GetAttack().GetRaw(), -500);
	EXPECT_EQ(terrain.GetTemperature().GetRaw(), 12500);
	EXPECT_EQ(terrain.GetAttrition().GetRaw(), 200);
	EXPECT_EQ(terrain.GetHumidity().GetRaw(), 300);
	EXPECT_EQ(terrain.GetPrecipitation().GetRaw(), 400);
	EXPECT_FALSE(terrain.GetColor().IsOpaqueWhite());

	CTerrain steep(0, "mountain");
	DefsTest::ReadFields(steep, "movement_cost = 1.5 }");
	EXPECT_EQ(steep.GetMovementCost().GetRaw(), 1500);
	// Without a "color" statement the colour stays opaque white, which is how the first terrain's
	// colour is known to have been read.
	EXPECT_TRUE(steep.GetColor().IsOpaqueWhite());
	// The same capture covers both terrains; a count still at 1 means the valid cost of 1.5 added
	// no line.
	EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
}

TEST(TerrainTest, MovementCostsAboveOneHundredAreBounded)
{
	struct SCase
	{
		const char* text;
		int32_t raw;
		bool reported;
	};
	// The bound is inclusive: 100 passes unreported, while 100.001, one raw step more, is cut to
	// raw 100000 and reported. The last case would be raw 2,000,000,000, close to the 32-bit limit
	// of 2,147,483,647.
	const SCase cases[] = {
		{"1.5", 1500, false},
		{"100", 100000, false},
		{"100.001", 100000, true},
		{"60000", 100000, true},
		{"2000000", 100000, true},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.text);
		// A fresh capture per case keeps one case's report out of the next one's expected lines.
		CCapturedLog log;
		CTerrain terrain(0, "swamp");
		DefsTest::ReadFields(terrain, std::string("\nmovement_cost = ") + test.text + " }");
		EXPECT_EQ(terrain.GetMovementCost().GetRaw(), test.raw);
		const std::vector<std::string> expected =
			test.reported ? std::vector<std::string>{"Terrain swamp has a movement_cost above 100; 100 is used. file: "
			                                         "test.txt line: 2"}
			              : std::vector<std::string>{};
		EXPECT_EQ(log.Lines(LOG_ERROR), expected);
	}
}

TEST(TerrainTest, UnknownKeyIsReportedAndItsBlockSkipped)
{
	CCapturedLog log;
	CTerrain terrain(0, "plains");
	// The unknown block holds keys that are valid for a terrain. If just the word "snow" were
	// skipped, the inner 99 would replace the temperature of 5 and is_water would be set;
	// attrition at the end shows that reading resumes in the right place.
	DefsTest::ReadFields(terrain, "temperature = 5 snow = { temperature = 99 is_water = yes } wind = 3 "
	                              "attrition = 0.5 }");
	EXPECT_EQ(terrain.GetTemperature().GetRaw(), 5000);
	EXPECT_FALSE(terrain.IsWater());
	EXPECT_EQ(terrain.GetAttrition().GetRaw(), 500);
	// The outer parentheses are needed: braces do not stop the preprocessor from splitting macro
	// arguments at the comma.
	EXPECT_EQ(log.Lines(LOG_ERROR),
	          (std::vector<std::string>{"unknown key 'snow' in file test.txt", "unknown key 'wind' in file test.txt"}));
}

TEST(TerrainTest, NameFlagsCountLetterCase)
{
	struct SCase
	{
		const char* m_Name;
		bool m_Plains, m_Mountain, m_Urban, m_Desert, m_Arctic;
	};
	// No fields are read here, so the flags come from the constructor's name alone; "Plains" with
	// a capital matches none of them.
	const SCase cases[] = {{"plains", true, false, false, false, false}, {"Plains", false, false, false, false, false},
	                       {"mountain", false, true, false, false, false}, {"urban", false, false, true, false, false},
	                       {"desert", false, false, false, true, false},   {"arctic", false, false, false, false, true},
	                       {"forest", false, false, false, false, false}};
	for (const SCase& c : cases)
	{
		const CTerrain terrain(0, c.m_Name);
		EXPECT_EQ(terrain.IsPlains(), c.m_Plains) << c.m_Name;
		EXPECT_EQ(terrain.IsMountain(), c.m_Mountain) << c.m_Name;
		EXPECT_EQ(terrain.IsUrban(), c.m_Urban) << c.m_Name;
		EXPECT_EQ(terrain.IsDesert(), c.m_Desert) << c.m_Name;
		EXPECT_EQ(terrain.IsArctic(), c.m_Arctic) << c.m_Name;
	}
}

TEST(TerrainTest, DescriptionListsOnlyNonZeroEffects)
{
	CTerrain terrain(0, "forest");
	DefsTest::ReadFields(terrain, "movement_cost = 1.25 attack = 0 defence = -0.25 attrition = 0 }");
	// Zero attack and attrition leave no line, while a negative defence does, sign included.
	// Values are shown with two decimals.
	EXPECT_EQ(terrain.GetDescription(),
	          CString("TERRAIN_MOVEMENT_COST\xA7Y" "1.25\xA7W\nTERRAIN_DEFENCE\xA7Y-0.25\xA7W\n"));

	CTerrain harsh(1, "arctic");
	DefsTest::ReadFields(harsh, "movement_cost = 2 attack = 0.1 attrition = 1 }");
	EXPECT_EQ(harsh.GetDescription(), CString("TERRAIN_MOVEMENT_COST\xA7Y" "2.00\xA7W\nTERRAIN_ATTACK\xA7Y" "0.10\xA7W\n"
	                                          "TERRAIN_ATTRITION\xA7Y" "1.00\xA7W\n"));
}

TEST(TerrainTest, GraphicalReadsPaletteIndicesObjectsAndPriority)
{
	CTestTerrains terrains;
	CTerrain* plains = terrains.Add(0, "plains");
	CCapturedLog log;

	CTerrainGraphical graphical(4, "grassland", &terrains);
	DefsTest::ReadFields(graphical, "type = plains color = { 3 7 250 } tree = pine priority = 3 tree_density = 40\n"
	                                "objects = { rock = 0.5 hut = 2 } altitude = 1.5 has_texture = no\n"
	                                "glitter = { type = ocean } }");
	EXPECT_EQ(graphical.GetType(), plains);
	EXPECT_EQ(graphical.GetTypeName(), CString("plains"));
	EXPECT_EQ(graphical.GetColors(), (std::vector<int>{3, 7, 250}));
	EXPECT_EQ(graphical.GetTree(), CString("pine"));
	EXPECT_EQ(graphical.GetPriority(), 3);
	// The current priority takes the value read; with no statement it is -1 although the priority
	// itself is 0, as the bare terrain below shows.
	EXPECT_EQ(graphical.GetCurrentPriority(), 3);
	EXPECT_EQ(graphical.GetTreeDensity(), 40);
	ASSERT_EQ(graphical.GetObjects().size(), 2u);
	EXPECT_EQ(graphical.GetObjects()[1].m_Name, CString("hut"));
	EXPECT_FLOAT_EQ(graphical.GetObjects()[0].m_Weight, 0.5f);
	EXPECT_FLOAT_EQ(graphical.GetAltitude(), 1.5f);
	EXPECT_FALSE(graphical.HasTexture());
	EXPECT_EQ(graphical.GetName(), CString("grassland"));
	EXPECT_EQ(log.Lines().size(), 0u); // unknown graphical keys are silent

	// "swamp" was not added to the lookup, so the type resolves to nullptr, a result callers must
	// expect.
	CTerrainGraphical bare(5, "swampy", &terrains);
	DefsTest::ReadFields(bare, "type = swamp color = { } }");
	EXPECT_EQ(bare.GetType(), nullptr);
	EXPECT_TRUE(bare.GetColors().empty());
	EXPECT_EQ(bare.GetPriority(), 0);
	EXPECT_EQ(bare.GetCurrentPriority(), -1);
	EXPECT_EQ(bare.GetTreeDensity(), -1);
	EXPECT_TRUE(bare.HasTexture());
}

TEST(TerrainTest, TreeDensityDefaultsToOne)
{
	CTree plain("birch");
	// The "leaves" block is no obstacle to reading the tree, and the missing tree_density leaves
	// 1.
	DefsTest::ReadFields(plain, "texture = \"birch.dds\" leaves = { green = 1 } }");
	EXPECT_EQ(plain.GetTexture(), CString("birch.dds"));
	EXPECT_FLOAT_EQ(plain.GetDensity(), 1.0f);

	CTree sparse("pine");
	DefsTest::ReadFields(sparse, "tree_density = 0.5 }");
	EXPECT_FLOAT_EQ(sparse.GetDensity(), 0.5f);
}

TEST(TerrainTest, MostCountedTerrainPrefersTheLowerIndexOnATie)
{
	struct SCase
	{
		std::vector<int> m_Counts;
		int m_Expected;
	};
	// Empty and all-zero counts both give -1, so the result must be checked before it is used as
	// an index. In {3, 5, 5} the tie at 5 goes to index 1.
	const SCase cases[] = {{{}, -1}, {{0, 0, 0}, -1}, {{3, 5, 5}, 1}, {{2, 0, 2}, 0}, {{0, 0, 1}, 2}, {{4, 9, 1}, 1}};
	for (const SCase& c : cases)
		EXPECT_EQ(ChooseMostCountedTerrain(c.m_Counts), c.m_Expected) << ::testing::PrintToString(c.m_Counts);
}

TEST(TerrainTest, DefaultLandTerrainSkipsWater)
{
	CTerrain ocean(0, "ocean");
	DefsTest::ReadFields(ocean, "is_water = yes }");
	CTerrain lake(1, "lake");
	DefsTest::ReadFields(lake, "is_water = yes }");
	CTerrain plains(2, "plains");
	// The first terrain in list order that is not water wins. A list of water alone falls back to
	// its first entry, and an empty list gives nullptr.
	EXPECT_EQ(GetDefaultLandTerrain({&ocean, &lake, &plains}), &plains);
	EXPECT_EQ(GetDefaultLandTerrain({&ocean, &lake}), &ocean);
	EXPECT_EQ(GetDefaultLandTerrain({}), nullptr);
}

TEST(TerrainTest, BaseTemperatureFollowsTheClimateValue)
{
	CTerrain terrain(0, "plains");
	DefsTest::ReadFields(terrain, "temperature = 10 }");
	struct SCase
	{
		int m_Climate;
		int32_t m_Raw;
	};
	// Climate 100 is neutral and each step away from it moves the temperature by 0.15: 120 gives
	// 10 + 20 * 0.15 = 13, and 0 gives 10 - 15 = -5.
	const SCase cases[] = {{100, 10000}, {120, 13000}, {0, -5000}, {255, 33250}, {99, 9850}};
	for (const SCase& c : cases)
		EXPECT_EQ(terrain.GetBaseTemperature(c.m_Climate).GetRaw(), c.m_Raw) << c.m_Climate;
}

TEST(TerrainTest, ClimateValueOutsideTheBitmapIsZero)
{
	// Every pixel gets its own value, 100 + x + 10 * y, so a mix-up of the axes would show; (3, 2)
	// holds 123.
	CBitmap climate(4, 3, 8);
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 4; ++x)
			climate.SetPixel(x, y, uint32_t(100 + x + 10 * y));
	struct SCase
	{
		int m_X, m_Y, m_Expected;
	};
	// No pixel is 0, so the zeros can't come from the bitmap: clamping (4, 0) to the edge would
	// give 103, and (0, 3) would give 120.
	const SCase cases[] = {{0, 0, 100}, {3, 2, 123}, {-1, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, -1, 0}};
	for (const SCase& c : cases)
		EXPECT_EQ(GetClimateValueAt(&climate, c.m_X, c.m_Y), c.m_Expected) << c.m_X << "," << c.m_Y;
	EXPECT_EQ(GetClimateValueAt(nullptr, 0, 0), 0);
}
