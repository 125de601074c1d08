// The technology database: categories and folders of the definition file, the
// technologies folder in its order with a mod's replacements, the fields a technology
// reads, the sub-unit changes that make a technology a component of a sub-unit type,
// the messages for bad input, level years and the research category term.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/currentfolder.h"
#include "../../common/tempfolder.h"
#include "technology/combatevents.h"
#include "defs/directorysettings.h"
#include "defs/settings.h"
#include "text/localisedtext.h"
#include "country/countrytag.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"
#include "map/building.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "technology/subunitdefinitions.h"
#include "triggers/trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TechnologyDataBase : public ::testing::Test
{
protected:
	void SetUp() override
	{
		GetSubUnitDataBase().Clear();
		CTechnologyDataBase::GetInstance().Clear();
	}
	void TearDown() override
	{
		CTechnologyDataBase::DestroyInstance();
		GetSubUnitDataBase().Clear();
	}
	static void LoadDefinitions(const std::string& text)
	{
		CMemorySource source(text, false, "technology.txt");
		CTechnologyDataBase::GetInstance().LoadCategoriesAndFolders(source.Reader());
	}
	static void LoadTypes(const std::string& text)
	{
		CMemorySource source(text, false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
	}
	static int LoadFile(const std::string& text, const char* name = "t.txt")
	{
		CMemorySource source(text, false, name);
		return CTechnologyDataBase::GetInstance().LoadTechnologyFile(source.Reader(), CString(name));
	}
	static std::vector<std::string> TechnologyKeys()
	{
		std::vector<std::string> keys;
		const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
		for (int index = 1; index < database.GetNumberOfTechnologies(); ++index)
			keys.push_back(database.GetTechnologyByIndex(index).GetKey().GetStdString());
		return keys;
	}
	static const CTechnology& Technology(const char* key)
	{
		const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(CString(key));
		EXPECT_NE(technology, nullptr) << key;
		return technology != nullptr ? *technology : CTechnologyDataBase::GetInstance().GetTechnologyByIndex(0);
	}
};
}  // namespace

// Theoretical and practical categories are numbered from 1 after the null category;
// folders likewise after "noFolder"; another top-level key is reported and its whole
// value passed over, nested blocks and all, so that what follows is still read.
TEST_F(TechnologyDataBase, DefinitionFileGivesCategoriesAndFolders)
{
	CCapturedLog log;
	LoadDefinitions("theoretical = { infantry_focus armour_focus }\n"
	                "weather = { rain = { snow } practical = { hail } }\n"
	                "practical = { infantry_practical }\n"
	                "folders = { a b }\n");
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	EXPECT_EQ(database.GetNumberOfCategories(), 4);
	const CTechnologyCategory& null = database.GetCategoryByIndex(0);
	EXPECT_EQ(null.GetKey(), "nocategory");
	EXPECT_FALSE(null.IsValid());
	EXPECT_EQ(database.FindCategory("nocategory"), &null);
	EXPECT_EQ(database.FindCategory("armour_focus")->GetIndex(), 2);
	EXPECT_TRUE(database.FindCategory("armour_focus")->IsValid());
	EXPECT_TRUE(database.FindCategory("armour_focus")->IsTheoretical());
	EXPECT_TRUE(database.FindCategory("armour_focus")->IsShareable());
	EXPECT_FALSE(database.FindCategory("infantry_practical")->IsShareable());
	EXPECT_EQ(database.FindCategory("infantry_practical")->GetIndex(), 3);
	EXPECT_EQ(database.FindCategory("hail"), nullptr);
	EXPECT_EQ(database.FindCategory("rain"), nullptr);
	EXPECT_EQ(database.FindCategoryByKeyword(database.FindCategory("armour_focus")->GetKeywordId()),
	          database.FindCategory("armour_focus"));

	// A "folders" block with a and b: noFolder (0), a (1), b (2).
	EXPECT_EQ(database.GetNumberOfFolders(), 3);
	EXPECT_EQ(database.GetFolderByIndex(0).GetKey(), "noFolder");
	EXPECT_FALSE(database.GetFolderByIndex(0).IsValid());
	EXPECT_EQ(database.FindFolder(CString("a"))->GetIndex(), 1);
	EXPECT_EQ(database.FindFolder(CString("b"))->GetIndex(), 2);
	EXPECT_EQ(database.FindFolder(CString("c")), nullptr);
	EXPECT_EQ(&database.GetFolderByIndex(7), &database.GetFolderByIndex(0));
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown top object <weather> in technology database.\n"}));
}

// Files are read in the order of their lower-cased names, game files before mod files;
// a mod file replaces the game's file of the same name whatever the case of either,
// and is opened under its own name; the numbering runs on across files and "id" must
// repeat it.
TEST_F(TechnologyDataBase, FolderFilesAreReadInOrderAndModFilesReplaceGameFiles)
{
	CTempFolder folder("zorv-technologies");
	folder.WriteFile("game/b.txt", "second = { id = 2 }\n");
	folder.WriteFile("game/A.txt", "first = { id = 1 }\n");
	folder.WriteFile("game/INFANTRY.txt", "replaced = { id = 3 }\n");
	folder.WriteFile("game/notes.doc", "ignored = { id = 3 }\n");
	folder.WriteFile("mod/Infantry.txt", "modded = { id = 3 }\nwrong = { id = 9 }\n");
	CCapturedLog log;
	CTechnologyDataBase::GetInstance().LoadTechnologies(CString(folder / "game"), CString(folder / "mod"), FOLDER_MODE_EXTEND);
	EXPECT_EQ(TechnologyKeys(), (std::vector<std::string>{"first", "second", "modded", "wrong"}));
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	EXPECT_EQ(database.GetNumberOfTechnologies(), 5);
	for (int index = 0; index < database.GetNumberOfTechnologies(); ++index)
		EXPECT_EQ(database.GetTechnologyByIndex(index).GetIndex(), index);
	EXPECT_EQ(database.FindTechnology("replaced"), nullptr);
	EXPECT_EQ(log.Count(LOG_ERROR, "Mismatch in technology id's "), 1);
	EXPECT_EQ(log.Lines(LOG_SETUP),
	          (std::vector<std::string>{"TECHNOLOGIES loaded " + folder / "game/A.txt" + "' #1\n",
	                                    "TECHNOLOGIES loaded " + folder / "game/b.txt" + "' #1\n",
	                                    "TECHNOLOGIES loaded " + folder / "mod/Infantry.txt" + "' #2\n"}));
	const CTechnology& null = database.GetTechnologyByIndex(0);
	EXPECT_EQ(null.GetKey(), "notech");
	EXPECT_FALSE(null.IsValid());
	EXPECT_EQ(database.FindTechnology("notech"), &null);

	// The modes that read one folder only.
	CTechnologyDataBase::GetInstance().LoadTechnologies(CString(folder / "game"), CString(folder / "mod"), FOLDER_MODE_REPLACE);
	EXPECT_EQ(TechnologyKeys(), (std::vector<std::string>{"modded", "wrong"}));
	CTechnologyDataBase::GetInstance().LoadTechnologies(CString(folder / "game"), CString(folder / "mod"), FOLDER_MODE_GAME);
	EXPECT_EQ(TechnologyKeys(), (std::vector<std::string>{"first", "second", "replaced"}));
	// A missing folder: the null technology only, without a word.
	log.Clear();
	CTechnologyDataBase::GetInstance().LoadTechnologies(CString(folder / "none"), CString(), FOLDER_MODE_GAME);
	EXPECT_EQ(database.GetNumberOfTechnologies(), 1);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

// Two technologies of one key get two indices; the key finds the later one.
TEST_F(TechnologyDataBase, TheLaterOfTwoTechnologiesOfOneKeyIsFound)
{
	EXPECT_EQ(LoadFile("twin = { id = 1 difficulty = 1 }\nother = { id = 2 }\ntwin = { id = 3 difficulty = 2 }\n"), 3);
	EXPECT_EQ(Technology("twin").GetIndex(), 3);
	EXPECT_EQ(Technology("twin").GetDifficulty(), 2);
	EXPECT_EQ(CTechnologyDataBase::GetInstance().GetTechnologyByIndex(1).GetDifficulty(), 1);
}

// A block keyed by a sub-unit type is a change of that type and makes the technology one
// of the type's components, in reading order; the other keys fill the technology's own
// fields, and what is left goes to its statistics.
TEST_F(TechnologyDataBase, TheKeysOfATechnologyFillItsFields)
{
	LoadDefinitions("theoretical = { armour_focus }\npractical = { armour_practical }\nfolders = { armour_folder }\n");
	LoadTypes("infantry_brigade = { type = land }\narmor_brigade = { type = land }\n");
	{
		CMemorySource buildings("radar_station = { cost = 0.3 }\n", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
	}
	CCapturedLog log;
	LoadFile("tank_engines = { id = 1 folder = armour_folder on_completion = armour_focus difficulty = 4\n"
	         "  start_year = 1936 first_offset = 1938 additional_offset = 2 allow = { always = yes not = { always = no } }\n"
	         "  research_bonus_from = { armour_focus = 0.5 armour_practical = 0.25 }\n"
	         "  armor_brigade = { maximum_speed = 0.5 } build_cost_ic_modifier = { -0.1 }\n"
	         "  build_time_modifier = { 0.1 0.2 0.3 0.4 } ic_modifier = 0.05 }\n"
	         "armour_plating = { id = 2 change = no can_upgrade = no activate_unit = infantry_brigade\n"
	         "  activate_building = radar_station\n"
	         "  armor_brigade = { toughness = 0.5 } infantry_brigade = { toughness = 0.1 } }\n"
	         "quiet = { id = 3 activate_unit = no_such_type activate_building = no_such_building }\n");
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>());

	const CTechnology& engines = Technology("tank_engines");
	const CTechnology& plating = Technology("armour_plating");
	const CTechnology& quiet = Technology("quiet");
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	EXPECT_EQ(&engines.GetFolder(), database.FindFolder("armour_folder"));
	EXPECT_EQ(&engines.GetOnCompletion(), database.FindCategory("armour_focus"));
	EXPECT_FALSE(plating.GetOnCompletion().IsValid());
	EXPECT_FALSE(plating.GetFolder().IsValid());
	EXPECT_EQ(engines.GetDifficulty(), 4);
	EXPECT_EQ(engines.GetAllow().GetSize(), 2);
	EXPECT_TRUE(plating.GetAllow().IsEmpty());
	ASSERT_EQ(engines.GetResearchBonus().size(), 2u);
	EXPECT_EQ(engines.GetResearchBonus()[1]._pCategory, database.FindCategory("armour_practical"));
	EXPECT_EQ(engines.GetResearchBonus()[1]._vWeight, CFixedPoint::FromRaw(250));
	EXPECT_TRUE(engines.IsChange());
	EXPECT_TRUE(engines.CanUpgrade());
	EXPECT_FALSE(plating.IsChange());
	EXPECT_FALSE(plating.CanUpgrade());
	EXPECT_EQ(&plating.GetEnableUnit(), GetSubUnitDataBase().FindByKey(CString("infantry_brigade")));
	EXPECT_EQ(&plating.GetEnableBuilding(), CBuildingDataBase::GetInstance().FindBuilding("radar_station"));
	EXPECT_EQ(CBuildingDataBase::GetInstance().FindBuilding("radar_station")->GetEnablingTechnology(), &plating);
	EXPECT_FALSE(quiet.GetEnableUnit().IsValid());
	EXPECT_FALSE(quiet.GetEnableBuilding().IsValid());
	EXPECT_EQ(engines.GetIcModifier(), CFixedPoint::FromRaw(50));
	// The modifier lists start at type index 0; values beyond the types are dropped.
	EXPECT_EQ(engines.GetBuildCostICModifier(0), CFixedPoint::FromRaw(-100));
	EXPECT_EQ(engines.GetBuildCostICModifier(1), CFixedPoint());
	EXPECT_EQ(engines.GetBuildTimeModifier(1), CFixedPoint::FromRaw(200));
	ASSERT_EQ(GetSubUnitDataBase().GetCount(), 3);  // the null type and the two read
	EXPECT_EQ(engines.GetBuildTimeModifier(2), CFixedPoint::FromRaw(300));
	EXPECT_EQ(engines.GetBuildTimeModifier(3), CFixedPoint());

	const CSubUnitDefinition& armour = *GetSubUnitDataBase().FindByKey(CString("armor_brigade"));
	ASSERT_EQ(engines.GetSubUnitChanges().size(), 1u);
	EXPECT_EQ(engines.GetSubUnitChanges()[0]->GetKey(), "armor_brigade");
	EXPECT_EQ(engines.GetSubUnitChanges()[0]->GetIndex(), armour.GetIndex());
	EXPECT_EQ(engines.GetSubUnitChanges()[0]->GetMaximumSpeed(), CFixedPoint::FromRaw(500));
	EXPECT_EQ(armour.GetComponents(), (std::vector<const CTechnology*>{&engines, &plating}));
	EXPECT_TRUE(plating.AffectsSubUnit(armour.GetIndex()));
	EXPECT_FALSE(engines.AffectsSubUnit(armour.GetIndex() - 1));
	// A cleared database leaves no type pointing at its technologies.
	CTechnologyDataBase::GetInstance().Clear();
	EXPECT_EQ(CBuildingDataBase::GetInstance().FindBuilding("radar_station")->GetEnablingTechnology(), nullptr);
	EXPECT_TRUE(GetSubUnitDataBase().FindByKey(CString("armor_brigade"))->GetComponents().empty());
	CBuildingDataBase::DestroyInstance();
}

// The databases a technology points into can be read again on their own (a test, a tool
// that reads the buildings without the technologies): each side forgets the other's old
// objects, so that nothing reads freed memory, and a country's research still adds up.
TEST_F(TechnologyDataBase, ReloadingTheBuildingsOrTheUnitTypesLeavesNoTechnologyPointingAtTheOldOnes)
{
	LoadDefinitions("theoretical = { industry_focus }\n");
	LoadTypes("infantry_brigade = { type = land }\n");
	{
		CMemorySource buildings("radar_station = { on_completion = industry_focus }\n", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
	}
	CBuildingDataBase::GetInstance().ResolveCompletionCategories();
	LoadFile("radar = { id = 1 activate_unit = infantry_brigade activate_building = radar_station }\n");
	ASSERT_TRUE(Technology("radar").GetEnableBuilding().IsValid());
	ASSERT_TRUE(Technology("radar").GetEnableUnit().IsValid());

	{
		CMemorySource buildings("radar_station = { }\n", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
	}
	EXPECT_FALSE(Technology("radar").GetEnableBuilding().IsValid());
	EXPECT_TRUE(Technology("radar").GetEnableUnit().IsValid());
	GetSubUnitDataBase().Clear();
	EXPECT_FALSE(Technology("radar").GetEnableUnit().IsValid());
	// No technology enables the new type, so no country waits for one.
	CTechnologyStatus status;
	status.SetLevel(1, 1);
	status.Recalculate();
	EXPECT_TRUE(status.IsBuildingAvailable(CBuildingDataBase::GetInstance().FindBuilding("radar_station")->GetIndex()));

	// The other way: the technology database cleared, a building type forgets its category.
	{
		CMemorySource buildings("radar_station = { on_completion = industry_focus }\n", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
	}
	CBuildingDataBase::GetInstance().ResolveCompletionCategories();
	const CBuilding* station = CBuildingDataBase::GetInstance().FindBuilding("radar_station");
	ASSERT_TRUE(station->GetOnCompletionCategory()->IsValid());
	CTechnologyDataBase::GetInstance().Clear();
	EXPECT_FALSE(station->GetOnCompletionCategory()->IsValid());
	CBuildingDataBase::DestroyInstance();
}

// Unknown categories and folders are reported with the file and the line, and the field
// keeps its value; an unknown key is reported and its whole value passed over, so that
// the technology's later keys are still its own and the next technology follows.
TEST_F(TechnologyDataBase, BadReferencesAndUnknownKeysAreReported)
{
	LoadDefinitions("theoretical = { armour_focus }\n");
	CCapturedLog log;
	LoadFile("t = { id = 1\n on_completion = none_such\n folder = nowhere\n"
	         " research_bonus_from = { armour_focus = 0.5 missing = 1 }\n"
	         " weird = { ic_modifier = 5 difficulty = 9 }\n difficulty = 3 }\n"
	         "u = { id = 2 }\n");
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unkown on_completion 'none_such' in t.txt:2\n",
	                                                           "Unkown folder 'nowhere' in t.txt:3\n",
	                                                           "Unkown research_bonus_from 'missing' in t.txt:4\n",
	                                                           "Unkown token 'weird' in t.txt:5\n"}));
	const CTechnology& t = Technology("t");
	EXPECT_FALSE(t.GetOnCompletion().IsValid());
	EXPECT_FALSE(t.GetFolder().IsValid());
	EXPECT_EQ(t.GetResearchBonus().size(), 1u);
	EXPECT_EQ(t.GetIcModifier(), CFixedPoint());
	EXPECT_EQ(t.GetDifficulty(), 3);
	EXPECT_EQ(Technology("u").GetIndex(), 2);
}

// Level years: start_year up to level 1, first_offset at 2, then additional_offset more
// per level; without additional_offset one level only. Country levels default to 0.
TEST_F(TechnologyDataBase, LevelYearsAndCountryLevels)
{
	CTechnology engines(CString("tank_engines"), 1);
	engines.SetYears(1936, 1938, 2);
	const struct
	{
		int level;
		int year;
	} cases[] = {{0, 1936}, {1, 1936}, {2, 1938}, {3, 1940}, {4, 1942}};
	for (const auto& test : cases)
		EXPECT_EQ(engines.GetYearOfLevel(test.level), test.year) << test.level;
	EXPECT_FALSE(engines.IsOneLevelOnly());
	engines.SetYears(1937, 0, 0);
	EXPECT_TRUE(engines.IsOneLevelOnly());

	// Years and the difficulty out of their ranges are reported and clamped: a level's year
	// is a product that never overflows.
	CCapturedLog log;
	CTechnology damaged(CString("damaged"), 2);
	CMemorySource source("start_year = -5\nfirst_offset = 2147483647\nadditional_offset = 2147483647\n"
	                     "difficulty = -1",
	                     false, "technologies/armour.txt");
	source.Reader().ReadStatements(damaged);
	EXPECT_EQ(damaged.GetYearOfLevel(1), 0);
	EXPECT_EQ(damaged.GetYearOfLevel(2), 9999);
	EXPECT_EQ(damaged.GetYearOfLevel(1000), 9999 + 998 * 100);
	EXPECT_EQ(damaged.GetDifficulty(), 0);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "out of range"), 4) << log.GetAllText();
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: out of range: additional_offset = 2147483647 (0 to 100), clamped, "
	                                          "file: technologies/armour.txt line: 3"),
	          1)
	    << log.GetAllText();

	CTechnologyStatus status;
	EXPECT_EQ(status.GetLevel(3), 0);
	status.SetLevel(3, 2);
	status.SetLevel(-1, 5);
	EXPECT_EQ(status.GetLevel(3), 2);
	EXPECT_EQ(status.GetLevel(-1), 0);
	EXPECT_EQ(status.GetLevel(40), 0);
	status.AccessStatistics().SetStatistic(TECH_IC_MODIFIER, CFixedPoint(1));
	EXPECT_EQ(status.GetStatistics().GetIcModifier(), CFixedPoint(1));
	status.Reset();
	EXPECT_EQ(status.GetLevel(3), 0);
	EXPECT_EQ(status.GetStatistics().GetIcModifier(), CFixedPoint());
}

// A category's research term: the ability less 5, its fixed-point root above 1, a tenth
// of that; the ability is held to 0 .. 20.
TEST(TechnologyCategoryTerm, AbilitiesGiveTheirTerms)
{
	const struct
	{
		int ability;
		int term;  // thousandths
	} cases[] = {{0, -500}, {5, 0}, {6, 100}, {7, 150}, {14, 301}, {20, 395}, {30, 395}, {-3, -500}};
	for (const auto& test : cases)
		EXPECT_EQ(CTechnologyStatus::GetCategoryTerm(CFixedPoint(test.ability)), CFixedPoint::FromRaw(test.term))
		    << test.ability;
}

// The start-up's way: the technologies folder of the directory settings. A mod that
// extends the folder (mode 2) with its own copy of a file replaces the game's file of
// that name whatever the case of either, and its files come after the game's.
TEST_F(TechnologyDataBase, AModExtendingTheFolderReplacesTheGamesFileOfThatName)
{
	CTempFolder folder("zorv-technology-mod");
	folder.WriteFile("technologies/a.txt", "first = { id = 1 }\n");
	folder.WriteFile("technologies/infantry.txt", "game_infantry = { id = 2 }\n");
	folder.WriteFile("technologies/z.txt", "last_of_the_game = { id = 2 }\n");
	folder.WriteFile("mod/look/technologies/INFANTRY.TXT", "mod_infantry = { id = 3 }\n");
	folder.WriteFile("mod/look.mod", "name = \"Look\"\nextend = technologies\n");
	CCurrentFolder current(folder.GetPath().string());
	// The mod description is found through the platform's file system; the interface
	// lives on for the tests that follow.
	static CPosixSystemInterface system;
	SetSystemInterface(&system);
	ASSERT_TRUE(CDirectorySettings::Create()->LoadMod("look"));
	ASSERT_EQ(CDirectorySettings::GetInstance()->GetFolderMode(FOLDER_TECHNOLOGIES), FOLDER_MODE_EXTEND);
	CCapturedLog log;
	CTechnologyDataBase::GetInstance().LoadTechnologies();
	EXPECT_EQ(TechnologyKeys(), (std::vector<std::string>{"first", "last_of_the_game", "mod_infantry"}));
	EXPECT_EQ(log.Count(LOG_ERROR, "Mismatch in technology id's "), 0);
	EXPECT_EQ(log.Count(LOG_SETUP, "INFANTRY.TXT' #1"), 1);

	CDirectorySettings::Create();
	CTechnologyDataBase::GetInstance().LoadTechnologies();
	EXPECT_EQ(TechnologyKeys(), (std::vector<std::string>{"first", "game_infantry", "last_of_the_game"}));
	CDirectorySettings::DestroyInstance();
}

// Whether a country may research a technology is its allow condition, in a scope of the
// country; without a condition it may.
TEST_F(TechnologyDataBase, TheAllowConditionDecidesResearch)
{
	LoadFile("open = { id = 1 }\nshut = { id = 2 allow = { always = no } }\nonce = { id = 3 allow = { always = yes } }\n");
	const CCountryTag nobody;
	EXPECT_TRUE(Technology("open").CanResearch(nobody));
	EXPECT_FALSE(Technology("shut").CanResearch(nobody));
	EXPECT_TRUE(Technology("once").CanResearch(nobody));
	EXPECT_TRUE(Technology("open").GetResearchTooltip(nobody).IsEmpty());
	EXPECT_FALSE(Technology("shut").GetResearchTooltip(nobody).IsEmpty());
	// Without texts of its own, a level's description is the technology's.
	EXPECT_EQ(Technology("open").GetDescription(nobody, 2), CLocalisedText(CString("open_desc")).Format(CSettings::GetTextSettings()));
}
