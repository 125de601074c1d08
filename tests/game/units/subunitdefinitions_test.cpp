// Sub-unit types: reading the units folder in its order, the flags and statistics of a
// block, the statistics text, the arithmetic units use to combine types, the upgrade
// lists and the lookups of the database.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "country/countrysetup.h"
#include "defs/directorysettings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/terrain.h"
#include "technology/subunitdefinitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The global database, emptied before and after each test.
class SubUnitDefinitions : public ::testing::Test
{
protected:
	void SetUp() override { Types().Clear(); }
	void TearDown() override { Types().Clear(); }
	static CSubUnitDataBase& Types() { return GetSubUnitDataBase(); }

	// Reads one units file from memory into the global database.
	static void LoadText(const std::string& text, const char* name = "units.txt")
	{
		CMemorySource source(text, false, name);
		Types().LoadFile(source.Reader(), CString(name));
	}
	static const CSubUnitDefinition& Type(const char* key)
	{
		const CSubUnitDefinition* type = Types().FindByKey(CString(key));
		EXPECT_NE(type, nullptr) << key;
		return type != nullptr ? *type : GetNullSubUnitDefinition();
	}
	static std::vector<std::string> KeysInIndexOrder()
	{
		std::vector<std::string> keys;
		for (int index = 1; index < Types().GetCount(); ++index)
			keys.push_back(Types().GetDefinitionByIndex(index).GetKey().GetStdString());
		return keys;
	}
};

CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}
}  // namespace

// Three blocks in one file are numbered one after the other, and the numbering runs on
// into the next file; the base files come before the mod's, and a mod file replaces the
// base file of the same lower-cased name.
TEST_F(SubUnitDefinitions, FolderFilesAreReadInTheirOrderAndModFilesReplaceBaseFiles)
{
	CTempFolder folder("zorv-units");
	folder.WriteFile("base/b_ships.txt", "destroyer = { type = naval }\nsubmarine = { type = naval }\n");
	folder.WriteFile("base/Infantry.txt", "infantry_brigade = { type = land }\n");
	folder.WriteFile("base/A_air.txt", "interceptor = { type = air }\ncag = { type = air }\ntactical_bomber = { type = air }\n");
	folder.WriteFile("base/notes.doc", "ignored = { }\n");
	folder.WriteFile("mod/infantry.txt", "marine_brigade = { type = land }\n");
	folder.WriteFile("mod/0_first.txt", "militia_brigade = { type = land }\n");

	struct SCase
	{
		int mode;
		std::vector<std::string> keys;
	};
	const SCase cases[] = {
		{FOLDER_MODE_GAME, {"interceptor", "cag", "tactical_bomber", "destroyer", "submarine", "infantry_brigade"}},
		{FOLDER_MODE_REPLACE, {"militia_brigade", "marine_brigade"}},
		{FOLDER_MODE_EXTEND,
		 {"interceptor", "cag", "tactical_bomber", "destroyer", "submarine", "militia_brigade", "marine_brigade"}},
	};
	for (const SCase& test : cases)
	{
		CCapturedLog log;
		Types().LoadFolders(CString(folder / "base"), CString(folder / "mod"), test.mode, nullptr);
		EXPECT_EQ(KeysInIndexOrder(), test.keys) << test.mode;
		for (int index = 0; index < Types().GetCount(); ++index)
			EXPECT_EQ(Types().GetDefinitionByIndex(index).GetIndex(), index);
		if (test.mode == FOLDER_MODE_GAME)
		{
			EXPECT_EQ(log.Lines(LOG_SETUP),
			          (std::vector<std::string>{"UNITS loaded " + folder / "base/A_air.txt" + "' #3\n",
			                                    "UNITS loaded " + folder / "base/b_ships.txt" + "' #2\n",
			                                    "UNITS loaded " + folder / "base/Infantry.txt" + "' #1\n"}));
		}
	}
	// The well-known types point at what was loaded; the others stay the null type.
	EXPECT_EQ(&Types().GetWellKnown(CSubUnitDataBase::MARINE_BRIGADE), &Type("marine_brigade"));
	EXPECT_FALSE(Types().GetWellKnown(CSubUnitDataBase::INFANTRY_BRIGADE).IsValid());
}

// A missing folder leaves the null type alone.
TEST_F(SubUnitDefinitions, MissingFolderLeavesOnlyTheNullType)
{
	Types().LoadFolders(CString("/no/such/folder"), CString(), FOLDER_MODE_EXTEND, nullptr);
	EXPECT_EQ(Types().GetCount(), 1);
	EXPECT_FALSE(Types().GetDefinitionByIndex(0).IsValid());
	EXPECT_FALSE(Types().GetWellKnown(CSubUnitDataBase::DESTROYER).IsValid());
}

// The flags: "yes" sets, other values leave; is_buildable takes any value; "type" adds
// its kind to those already set.
TEST_F(SubUnitDefinitions, FlagsFollowTheirValues)
{
	LoadText("a = { is_buildable = no is_sub = no active = yes type = naval type = air }\n"
	         "b = { is_sub = yes capital = yes transport = yes is_cag = yes is_rocket = yes is_bomber = yes\n"
	         "      can_paradrop = yes can_be_pride = yes active = no type = land }\n"
	         "c = { type = sea }\n");
	const CSubUnitDefinition& a = Type("a");
	EXPECT_FALSE(a.IsBuildable());
	EXPECT_FALSE(a.IsSub());
	EXPECT_FALSE(a.IsInactive());
	EXPECT_TRUE(a.IsNaval());
	EXPECT_TRUE(a.IsAir());
	EXPECT_FALSE(a.IsLand());
	const CSubUnitDefinition& b = Type("b");
	EXPECT_TRUE(b.IsBuildable());
	for (bool flag : {b.IsSub(), b.IsCapital(), b.IsTransport(), b.IsCag(), b.IsRocket(), b.IsBomber(), b.CanParadrop(),
	                  b.CanBePride(), b.IsInactive(), b.IsLand()})
		EXPECT_TRUE(flag);
	const CSubUnitDefinition& c = Type("c");
	EXPECT_FALSE(c.IsLand() || c.IsNaval() || c.IsAir());
	EXPECT_EQ(c.GetSprite(), "Infantry");
}

// Every statistic keyword lands in its own statistic; distance is kept x 100.
TEST_F(SubUnitDefinitions, StatisticsAreReadUnderTheirKeywords)
{
	LoadText("t = { completion_size = 1.5 combat_width = 1 max_strength = 3 default_organisation = 30\n"
	         "      default_morale = 0.3 build_cost_ic = 2.5 build_cost_manpower = 1.2 build_time = 90\n"
	         "      maximum_speed = 4 transport_weight = 10 supply_consumption = 0.8 fuel_consumption = 0.1\n"
	         "      officers = 100 defensiveness = 5 toughness = 3 softness = 0.9 air_defence = 1.5\n"
	         "      suppression = 0.2 soft_attack = 2.5 hard_attack = 0.5 air_attack = 0.25\n"
	         "      transport_capability = 40 range = 800 distance = 0.5 surface_detection = 1\n"
	         "      air_detection = 2 sub_detection = 3 visibility = 4 sea_defence = 5 convoy_attack = 6\n"
	         "      sea_attack = 7 sub_attack = 8 shore_bombardment = 9 surface_defence = 10 hull = 11\n"
	         "      strategic_attack = 12 radio_strength = 13 positioning = 14 carrier_size = 15\n"
	         "      priority = 7 sprite = Tank }\n");
	const CSubUnitDefinition& t = Type("t");
	const struct
	{
		CFixedPoint value;
		int raw;
	} cases[] = {
		{t.GetCompletionSize(), 1500}, {t.GetCombatWidth(), 1000}, {t.GetMaxStrength(), 3000},
		{t.GetDefaultOrganisation(), 30000}, {t.GetDefaultMorale(), 300}, {t.GetBuildCostIC(), 2500},
		{t.GetBuildCostManpower(), 1200}, {t.GetBuildTime(), 90000}, {t.GetMaximumSpeed(), 4000},
		{t.GetTransportWeight(), 10000}, {t.GetSupplyConsumption(), 800}, {t.GetFuelConsumption(), 100},
		{t.GetOfficers(), 100000}, {t.GetDefensiveness(), 5000}, {t.GetToughness(), 3000}, {t.GetSoftness(), 900},
		{t.GetAirDefence(), 1500}, {t.GetSuppression(), 200}, {t.GetSoftAttack(), 2500}, {t.GetHardAttack(), 500},
		{t.GetAirAttack(), 250}, {t.GetTransportCapability(), 40000}, {t.GetRange(), 800000},
		{t.GetDistance(), 50000}, {t.GetSurfaceDetection(), 1000}, {t.GetAirDetection(), 2000},
		{t.GetSubDetection(), 3000}, {t.GetVisibility(), 4000}, {t.GetSeaDefence(), 5000},
		{t.GetConvoyAttack(), 6000}, {t.GetSeaAttack(), 7000}, {t.GetSubAttack(), 8000},
		{t.GetShoreBombardment(), 9000}, {t.GetSurfaceDefence(), 10000}, {t.GetHull(), 11000},
		{t.GetStrategicAttack(), 12000}, {t.GetRadioStrength(), 13000}, {t.GetPositioning(), 14000},
		{t.GetCarrierSize(), 15000},
	};
	int line = 0;
	for (const auto& test : cases)
		EXPECT_EQ(test.value.GetRaw(), test.raw) << "case " << line++;
	EXPECT_EQ(t.GetPriority(), 7);
	EXPECT_EQ(t.GetSprite(), "Tank");
	EXPECT_TRUE(t.IsCarrier());
	EXPECT_EQ(t.GetDefaultStrength(), t.GetMaxStrength());
	EXPECT_EQ(t.GetBuildCostMP(), t.GetBuildCostManpower());
	EXPECT_EQ(t.GetDefensivness(), t.GetDefensiveness());
	EXPECT_EQ(t.GetSpeedText(), "4");
}

// Unknown keywords and categories are reported with the file and the line; the rest of
// the block is still read. Without a map no terrain name can be told from a mistake, so
// blocks under unknown keywords are passed over quietly.
TEST_F(SubUnitDefinitions, UnknownKeywordsAndCategoriesAreReported)
{
	CCapturedLog log;
	LoadText("t = {\n"
	         "  on_completion = no_such_category\n"
	         "  plains = { attack = 1 }\n"
	         "  wing_span = 12\n"
	         "  hull = 2\n"
	         "}\n",
	         "ships.txt");
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown on_completion 'no_such_category' in ships.txt:2\n",
	                                                           "Unknown keyword 'wing_span' in ships.txt:4\n"}));
	EXPECT_EQ(Type("t").GetHull(), CFixedPoint(2));
	EXPECT_EQ(Type("t").GetOnCompletion(), 0);
	EXPECT_EQ(Type("t").GetTerrainAdjusterCount(), 0);
}

// Statistics out of their range (below 0, beyond 100000; a technology's change may be
// below 0), a priority beyond 1000 and an adjuster's change beyond -1 to 10 are each
// reported with the file and the line, and clamped: no sum of a division's values
// overflows (a distance of 1e9 wrapped when it was turned into hundreds).
TEST_F(SubUnitDefinitions, ValuesOutOfRangeAreReportedAndClamped)
{
	CCapturedLog log;
	LoadText("t = {\n"
	         "  build_time = -1\n"
	         "  max_strength = 2147483647\n"
	         "  distance = 1000000000\n"
	         "  priority = -2147483648\n"
	         "  night = { attack = -2147483648 defence = 0.2 }\n"
	         "  soft_attack = 3\n"
	         "}\n",
	         "infantry.txt");
	const CSubUnitDefinition& t = Type("t");
	EXPECT_EQ(t.GetBuildTime().GetRaw(), 0);
	EXPECT_EQ(t.GetMaxStrength().GetRaw(), 100000000);
	EXPECT_EQ(t.GetDistance().GetRaw(), 100000000);
	EXPECT_EQ(t.GetPriority(), 0);
	EXPECT_EQ(t.GetNightAdjuster().GetAttack().GetRaw(), -1000);
	EXPECT_EQ(t.GetNightAdjuster().GetDefence().GetRaw(), 200);
	EXPECT_EQ(t.GetSoftAttack().GetRaw(), 3000);
	const std::vector<std::string> reports = {
	    "Error: out of range: build_time = -1 (0 to 100000), clamped, file: infantry.txt line: 2\n",
	    "Error: out of range: max_strength = 2147483647 (0 to 100000), clamped, file: infantry.txt line: 3\n",
	    "Error: out of range: distance = 1000000000 (0 to 1000), clamped, file: infantry.txt line: 4\n",
	    "Error: out of range: priority = -2147483648 (0 to 1000), clamped, file: infantry.txt line: 5\n",
	    "Error: out of range: attack = -2147483648 (-1 to 10), clamped, file: infantry.txt line: 6\n"};
	EXPECT_EQ(log.Lines(LOG_MORVANDELL_ERROR), reports);

	// A technology's change of the type reads below 0, within the bound.
	CSubUnitDefinition change(CString("t"), 1);
	change.SetChange(true);
	CMemorySource source("visibility = -0.5 build_time = -2147483648", false, "naval.txt");
	source.Reader().ReadStatements(change);
	EXPECT_EQ(change.GetVisibility().GetRaw(), -500);
	EXPECT_EQ(change.GetBuildTime().GetRaw(), -100000000);
}

// The statistics text: nothing for 0, the colour by the good direction, signs on demand,
// the column's decimals cut, and the unit text.
TEST_F(SubUnitDefinitions, StatisticsTextShowsEachStatisticThatIsNotZero)
{
	CSubUnitDefinition type(CString("t"), 1);
	EXPECT_EQ(type.GetTooltipText(CString(), false), "");
	type.SetBuildCostIC(CFixedPoint(3));
	EXPECT_EQ(type.GetTooltipText(CString(), false), "BUILD_COST_IC \xA7R" "3.00\xA7W IC \n");
	CSubUnitDefinition change(CString("change"), 0);
	change.SetSoftness(Raw(-50));
	change.SetSoftAttack(Raw(1259));
	EXPECT_EQ(change.GetTooltipText(CString("- "), true),
	          "- SOFTNESS \xA7G-0.05\xA7W  \n- SOFT_ATTACK \xA7G+1.25\xA7W  \n");
	CSubUnitDefinition scout(CString("scout"), 2);
	scout.SetDistance(CFixedPoint(50));
	scout.SetDefaultMorale(Raw(300));
	EXPECT_EQ(scout.GetTooltipText(CString(), false), "DEFAULT_MORALE \xA7G" "30.0\xA7W % \nDISTANCE \xA7G" "50.0\xA7W KM \n");
	scout.AccessNightAdjuster().SetAttack(Raw(-200));
	EXPECT_EQ(scout.GetTooltipText(CString(), false),
	          "DEFAULT_MORALE \xA7G" "30.0\xA7W % \nDISTANCE \xA7G" "50.0\xA7W KM \nNIGHT_ADJUSTER: UA_ATTACK \xA7R-20.0%\xA7W\n");
}

// Add sums (priority too, completion size not), keeps the sprite of the higher priority
// and clamps the costs; Scale leaves completion size and priority; DivideAverages only
// the averaged values; CopyFrom takes everything.
TEST_F(SubUnitDefinitions, ArithmeticCombinesTypes)
{
	CSubUnitDefinition sum(CString("sum"), 0);
	CSubUnitDefinition infantry(CString("infantry"), 1);
	infantry.SetSoftAttack(CFixedPoint(2));
	infantry.SetDefaultOrganisation(CFixedPoint(30));
	infantry.SetCompletionSize(CFixedPoint(5));
	infantry.SetPriority(2);
	infantry.SetSprite(CString("Infantry"));
	infantry.AccessRiverAdjuster().SetAttack(Raw(-300));
	CSubUnitDefinition tank(CString("tank"), 2);
	tank.SetSoftAttack(CFixedPoint(4));
	tank.SetDefaultOrganisation(CFixedPoint(20));
	tank.SetBuildTime(CFixedPoint(100));
	tank.SetPriority(5);
	tank.SetSprite(CString("Armor"));

	sum.Add(infantry);
	EXPECT_EQ(sum.GetPriority(), 2);
	EXPECT_EQ(sum.GetSprite(), "Infantry");   // 2 is not above the sum 2
	EXPECT_EQ(sum.GetBuildCostIC(), Raw(100));
	EXPECT_EQ(sum.GetBuildCostManpower(), Raw(100));
	EXPECT_EQ(sum.GetBuildTime(), CFixedPoint(1));
	sum.SetPriority(-10);
	sum.Add(tank);
	EXPECT_EQ(sum.GetPriority(), 5);
	EXPECT_EQ(sum.GetSprite(), "Armor");
	EXPECT_EQ(sum.GetSoftAttack(), CFixedPoint(6));
	EXPECT_EQ(sum.GetCompletionSize(), CFixedPoint());
	EXPECT_EQ(sum.GetBuildTime(), CFixedPoint(101));

	sum.DivideAverages(CFixedPoint(2));
	EXPECT_EQ(sum.GetDefaultOrganisation(), CFixedPoint(25));
	EXPECT_EQ(sum.GetSoftAttack(), CFixedPoint(6));
	EXPECT_EQ(sum.GetRiverAdjuster().GetAttack(), Raw(-150));

	infantry.Scale(Raw(500));
	EXPECT_EQ(infantry.GetSoftAttack(), CFixedPoint(1));
	EXPECT_EQ(infantry.GetCompletionSize(), CFixedPoint(5));
	EXPECT_EQ(infantry.GetPriority(), 2);
	EXPECT_EQ(infantry.GetRiverAdjuster().GetAttack(), Raw(-150));

	CSubUnitDefinition copy(CString("copy"), 9);
	copy.CopyFrom(tank);
	EXPECT_EQ(copy.GetKey(), "tank");
	EXPECT_EQ(copy.GetIndex(), 2);
	EXPECT_EQ(copy.GetSoftAttack(), CFixedPoint(4));
	EXPECT_EQ(copy.GetSprite(), "Armor");
}

// Upgrades close over chains; unknown keys are skipped; a file that does not start with
// the upgrades block gives none.
TEST_F(SubUnitDefinitions, UpgradeListsAreClosedOverChains)
{
	const char* types = "a = { type = land }\nb = { type = land }\nc = { type = land }\n";
	struct SCase
	{
		const char* upgrades;
		std::vector<int> fromA;
		std::vector<int> fromB;
	};
	const SCase cases[] = {
		{"unit_upgrades = { upgrade = { base = a target = b } upgrade = { base = b target = c }\n"
		 "  upgrade = { base = a target = nothing } upgrade = { target = c } something = 1 }\n",
		 {2, 3}, {3}},
		{"unit_upgrades = { upgrade = { base = b target = c } upgrade = { base = a target = b } }\n", {2, 3}, {3}},
		{"other = 1\nunit_upgrades = { upgrade = { base = a target = b } }\n", {}, {}},
	};
	for (const SCase& test : cases)
	{
		Types().Clear();
		LoadText(types);
		CMemorySource upgrades(test.upgrades, false, "unit_upgrades.txt");
		Types().LoadUpgrades(upgrades.Reader());
		Types().CloseUpgrades();
		EXPECT_EQ(Types().GetUpgradeTargets(1), test.fromA) << test.upgrades;
		EXPECT_EQ(Types().GetUpgradeTargets(2), test.fromB) << test.upgrades;
		EXPECT_TRUE(Types().GetUpgradeTargets(3).empty());
	}
	EXPECT_TRUE(Types().GetUpgradeTargets(99).empty());
}

// Keys are found through their bucket; a key loaded twice answers the later type, and a
// well-known entry points at the later one too. Indices outside answer the null type.
TEST_F(SubUnitDefinitions, LookupsByKeyAndIndex)
{
	EXPECT_EQ(CSubUnitDataBase::GetBucket(CString("")), 0u);
	EXPECT_EQ(CSubUnitDataBase::GetBucket(CString("a")), (97u * 61u) % 511u);
	EXPECT_EQ(CSubUnitDataBase::GetBucket(CString("ab")), ((97u * 61u + 98u) * 61u) % 511u);
	// A byte above 127 counts as negative.
	EXPECT_EQ(CSubUnitDataBase::GetBucket(CString("\xE9")), static_cast<unsigned>(uint32_t(-23) * 61u % 511u));

	LoadText("destroyer = { hull = 1 }\ncarrier = { }\ndestroyer = { hull = 2 }\n");
	EXPECT_EQ(Types().GetCount(), 4);
	EXPECT_EQ(Type("destroyer").GetIndex(), 3);
	EXPECT_EQ(Type("destroyer").GetHull(), CFixedPoint(2));
	EXPECT_EQ(&Types().GetWellKnown(CSubUnitDataBase::DESTROYER), &Type("destroyer"));
	EXPECT_EQ(Types().FindByKey(CString("Destroyer")), nullptr);
	EXPECT_EQ(Types().FindByKey(CString("destroye")), nullptr);
	EXPECT_FALSE(Types().GetDefinitionByIndex(4).IsValid());
	EXPECT_FALSE(Types().GetDefinitionByIndex(-1).IsValid());
	EXPECT_EQ(Types().GetDefinitionByIndex(1).GetKey(), "destroyer");
}

// The AI category and the substitute a type counts as.
TEST_F(SubUnitDefinitions, AICategoryAndSubstituteFollowTheirOrderOfTests)
{
	LoadText("militia_brigade = { type = land radio_strength = 2 combat_width = 1 softness = 1 }\n"
	         "police_brigade = { type = land combat_width = 1 softness = 1 }\n"
	         "infantry_brigade = { type = land combat_width = 1 softness = 1 maximum_speed = 4 }\n"
	         "armor_brigade = { type = land combat_width = 1 softness = 0.2 }\n"
	         "artillery = { type = land combat_width = 0 softness = 1 }\n"
	         "cavalry = { type = land combat_width = 1 softness = 1 maximum_speed = 8 }\n"
	         "hq_brigade = { type = land combat_width = 1 softness = 0.1 }\n"
	         "paratroops = { type = land combat_width = 1 softness = 1 can_paradrop = yes }\n"
	         "destroyer = { type = naval }\n"
	         "battleship = { type = naval capital = yes }\n"
	         "battlecruiser = { type = naval capital = yes }\n"
	         "carrier = { type = naval capital = yes carrier_size = 2 }\n"
	         "heavy_cruiser = { type = naval capital = yes }\n"
	         "light_cruiser = { type = naval }\n"
	         "transport_ship = { type = naval transport = yes }\n"
	         "interceptor = { type = air }\n");
	const struct
	{
		const char* key;
		int category;
		const char* substitute;
	} cases[] = {
		{"militia_brigade", 0, "infantry_brigade"}, {"police_brigade", 5, "infantry_brigade"},
		{"infantry_brigade", 2, "infantry_brigade"}, {"armor_brigade", 3, "armor_brigade"},
		{"artillery", 1, "artillery"}, {"cavalry", 4, "infantry_brigade"},
		{"hq_brigade", 3, "hq_brigade"}, {"paratroops", 2, "paratroops"},
		{"battlecruiser", 3, "battleship"}, {"carrier", 3, "carrier"},
		{"heavy_cruiser", 3, "heavy_cruiser"}, {"light_cruiser", 3, "destroyer"},
		{"transport_ship", 3, "transport_ship"}, {"interceptor", 3, "interceptor"},
	};
	for (const auto& test : cases)
	{
		const CSubUnitDefinition& type = Type(test.key);
		EXPECT_EQ(type.GetAICategory(), test.category) << test.key;
		EXPECT_EQ(Types().GetDefinitionByIndex(Types().GetSubstituteIndex(type.GetIndex())).GetKey(), test.substitute)
			<< test.key;
	}
}

// One combat value per kind.
TEST_F(SubUnitDefinitions, CombatValueByKind)
{
	LoadText("land = { type = land soft_attack = 2 hard_attack = 1 defensiveness = 6 toughness = 4 softness = 0.5 }\n"
	         "air = { type = air air_attack = 3 air_defence = 1 }\n"
	         "sea = { type = naval sea_attack = 2 sea_defence = 1.5 hull = 2 }\n");
	EXPECT_EQ(Type("land").GetCombatValue(), Raw(6000));   // (2 + 1 + 10 / 10) x 1.5
	EXPECT_EQ(Type("air").GetCombatValue(), Raw(4500));
	EXPECT_EQ(Type("sea").GetCombatValue(), CFixedPoint(8));
}

// The sample types: every key the rules look up, each with an adjuster for every terrain
// of the sample map and for the four conditions, read without an error; the upgrade
// chain of the sample closes.
TEST_F(SubUnitDefinitions, SampleTypesCoverTheRulesKeysAndEveryTerrain)
{
	LoadCountryData(CString(ZORV_DATA) + "/common");
	CTempFolder folder("zorv-units-map");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::unique_ptr<CMap> map(CMap::CreateFromFolder((folder / "map").c_str(), nullptr));
	ASSERT_GT(map->GetTerrains().size(), 5u);

	CCapturedLog log;
	const CString upgradesPath = CString(ZORV_DATA) + "/common/unit_upgrades.txt";
	CReader upgrades(std::make_unique<CTextLexer>(upgradesPath), upgradesPath);
	Types().LoadFolders(CString(ZORV_DATA) + "/units", CString(), FOLDER_MODE_GAME, &upgrades);
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>());

	const CSubUnitDataBase::EWellKnown sampleKeys[] = {
		CSubUnitDataBase::INFANTRY_BRIGADE, CSubUnitDataBase::ARMOR_BRIGADE, CSubUnitDataBase::HQ_BRIGADE,
		CSubUnitDataBase::MILITIA_BRIGADE, CSubUnitDataBase::GARRISON_BRIGADE, CSubUnitDataBase::POLICE_BRIGADE,
		CSubUnitDataBase::BERGSJAEGER_BRIGADE, CSubUnitDataBase::MARINE_BRIGADE, CSubUnitDataBase::PARATROOPER_BRIGADE,
		CSubUnitDataBase::DESTROYER, CSubUnitDataBase::TRANSPORT_SHIP, CSubUnitDataBase::BATTLESHIP,
		CSubUnitDataBase::CARRIER, CSubUnitDataBase::SUBMARINE, CSubUnitDataBase::INTERCEPTOR, CSubUnitDataBase::CAG,
		CSubUnitDataBase::TACTICAL_BOMBER, CSubUnitDataBase::TRANSPORT_PLANE, CSubUnitDataBase::STRATEGIC_BOMBER,
		CSubUnitDataBase::CAS, CSubUnitDataBase::MULTI_ROLE, CSubUnitDataBase::NAVAL_BOMBER,
		CSubUnitDataBase::MOTORIZED_BRIGADE, CSubUnitDataBase::MECHANIZED_BRIGADE, CSubUnitDataBase::LIGHT_ARMOR_BRIGADE,
		CSubUnitDataBase::HEAVY_ARMOR_BRIGADE, CSubUnitDataBase::CAVALRY_BRIGADE, CSubUnitDataBase::ANTI_TANK_BRIGADE};
	// Sample types that no rule names by key.
	const char* const otherKeys[] = {"rocket"};
	EXPECT_EQ(Types().GetCount(), 1 + static_cast<int>(std::size(sampleKeys) + std::size(otherKeys)));
	for (const char* key : otherKeys)
		EXPECT_NE(Types().FindByKey(CString(key)), nullptr) << key;
	const CSubUnitDefinition* rocket = Types().FindByKey(CString("rocket"));
	EXPECT_TRUE(rocket != nullptr && rocket->IsRocket() && rocket->IsAir());
	for (CSubUnitDataBase::EWellKnown which : sampleKeys)
	{
		const CSubUnitDefinition& type = Types().GetWellKnown(which);
		ASSERT_TRUE(type.IsValid()) << CSubUnitDataBase::GetWellKnownKey(which);
		EXPECT_EQ(type.GetKey(), CSubUnitDataBase::GetWellKnownKey(which));
		EXPECT_TRUE(type.IsLand() || type.IsNaval() || type.IsAir()) << type.GetKey().GetStdString();
		EXPECT_GT(type.GetMaxStrength(), CFixedPoint()) << type.GetKey().GetStdString();
		for (const CTerrain* terrain : map->GetTerrains())
			EXPECT_FALSE(type.GetTerrainAdjuster(terrain->GetIndex()).IsZero())
				<< type.GetKey().GetStdString() << " " << terrain->GetKey().GetStdString();
		for (const CUnitAdjuster* condition : {&type.GetNightAdjuster(), &type.GetFortAdjuster(),
		                                       &type.GetRiverAdjuster(), &type.GetAmphibiousAdjuster()})
			EXPECT_FALSE(condition->IsZero()) << type.GetKey().GetStdString();
	}
	EXPECT_TRUE(Type("paratrooper_brigade").CanParadrop());
	EXPECT_TRUE(Type("transport_ship").IsTransport());
	EXPECT_TRUE(Type("battleship").IsCapital());
	EXPECT_TRUE(Type("carrier").IsCarrier());
	EXPECT_TRUE(Type("submarine").IsSub());
	EXPECT_TRUE(Type("cag").IsCag());
	const std::vector<int> policeUpgrades{Type("garrison_brigade").GetIndex(), Type("militia_brigade").GetIndex(),
	                                      Type("infantry_brigade").GetIndex()};
	EXPECT_EQ(Types().GetUpgradeTargets(Type("police_brigade").GetIndex()), policeUpgrades);
}
