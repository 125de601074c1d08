// The technology database as far as units use it: categories and folders of the
// definition file, the technologies folder in its order, the per-type change records
// that make a technology a component of a sub-unit type, and the level years.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "defs/directorysettings.h"
#include "log/logstream.h"
#include "technology/technologydatabase.h"
#include "technology/technologylist.h"
#include "technology/technologystatus.h"
#include "units/subunitdefinitions.h"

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
		CTechnologyDataBase::GetInstance().Clear();
		CTechnologyDataBase::DestroyInstance();
		GetSubUnitDataBase().Clear();
	}
	static void LoadDefinitions(const std::string& text)
	{
		CMemorySource source(text, false, "technology.txt");
		CTechnologyDataBase::GetInstance().LoadPhase1(source.Reader());
	}
	static void LoadTypes(const std::string& text)
	{
		CMemorySource source(text, false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
	}
	static std::vector<std::string> TechnologyKeys()
	{
		std::vector<std::string> keys;
		const CTechnologyList& technologies = CTechnologyList::GetInstance();
		for (int index = 1; index < technologies.GetCount(); ++index)
			keys.push_back(technologies.Get(index).GetKey().GetStdString());
		return keys;
	}
	static const CTechnologyEntry& Technology(const char* key)
	{
		const CTechnologyEntry* technology = CTechnologyDataBase::GetInstance().FindTechnology(CString(key));
		EXPECT_NE(technology, nullptr) << key;
		return technology != nullptr ? *technology : CTechnologyList::GetInstance().Get(0);
	}
};
}  // namespace

// Theoretical and practical categories are numbered from 1 after the null category;
// folders likewise after "noFolder"; another top-level key is reported and passed over.
TEST_F(TechnologyDataBase, DefinitionFileGivesCategoriesAndFolders)
{
	CCapturedLog log;
	LoadDefinitions("theoretical = { infantry_focus armour_focus }\n"
	                "weather = { rain snow }\n"
	                "practical = { infantry_practical }\n"
	                "folders = { a b }\n");
	const CTechnologyCategoryList& categories = CTechnologyCategoryList::GetInstance();
	EXPECT_EQ(categories.GetNumberOfCategories(), 4);
	EXPECT_EQ(categories.GetCategoryByIndex(0).GetKey(), "nocategory");
	EXPECT_EQ(categories.Find("armour_focus")->GetIndex(), 2);
	EXPECT_TRUE(categories.Find("armour_focus")->IsTheoretical());
	EXPECT_TRUE(categories.Find("armour_focus")->IsShareable());
	EXPECT_FALSE(categories.Find("infantry_practical")->IsShareable());
	EXPECT_EQ(categories.Find("rain"), nullptr);
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	EXPECT_EQ(database.GetNumberOfFolders(), 3);
	EXPECT_EQ(database.GetFolderByIndex(0).GetKey(), "noFolder");
	EXPECT_FALSE(database.GetFolderByIndex(0).IsValid());
	EXPECT_EQ(database.FindFolder(CString("b"))->GetIndex(), 2);
	EXPECT_EQ(database.FindFolder(CString("c")), nullptr);
	EXPECT_NE(database.FindCategory(CString("infantry_practical")), nullptr);
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown top object <weather> in technology database.\n"}));
}

// Files are read in the order of their lower-cased names, game files before mod files,
// and a mod file replaces the game file of the same name; the numbering runs on across
// files and "id" must repeat it.
TEST_F(TechnologyDataBase, FolderFilesAreReadInOrderAndIdsAreChecked)
{
	CTempFolder folder("zorv-technologies");
	folder.WriteFile("game/b.txt", "second = { id = 2 }\n");
	folder.WriteFile("game/A.txt", "first = { id = 1 }\n");
	folder.WriteFile("game/infantry.txt", "replaced = { id = 3 }\n");
	folder.WriteFile("mod/Infantry.txt", "modded = { id = 3 }\nwrong = { id = 9 }\n");
	CCapturedLog log;
	CTechnologyDataBase::GetInstance().LoadPhase2Folders(CString(folder / "game"), CString(folder / "mod"), FOLDER_MODE_EXTEND);
	EXPECT_EQ(TechnologyKeys(), (std::vector<std::string>{"first", "second", "modded", "wrong"}));
	const std::vector<std::string> errors = log.Lines(LOG_ERROR);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].rfind("Mismatch in technology id's ", 0), 0u) << errors[0];
	EXPECT_EQ(log.Lines(LOG_SETUP).back(), "TECHNOLOGIES loaded " + folder / "mod/Infantry.txt" + "' #2\n");
	EXPECT_FALSE(CTechnologyList::GetInstance().Get(0).IsValid());
}

// A block keyed by a sub-unit type is a change record of that type and makes the
// technology one of the type's components, in reading order; the other keys fill the
// technology's own fields.
TEST_F(TechnologyDataBase, ChangeRecordsMakeTechnologiesComponentsOfTheirTypes)
{
	LoadDefinitions("theoretical = { armour_focus }\nfolders = { armour_folder }\n");
	LoadTypes("infantry_brigade = { type = land }\narmor_brigade = { type = land }\n");
	CTempFolder folder("zorv-technologies");
	folder.WriteFile("game/armour.txt",
	                 "tank_engines = { id = 1 folder = armour_folder on_completion = armour_focus difficulty = 4\n"
	                 "  start_year = 1936 first_offset = 1938 additional_offset = 2 allow = { a = 1 b = 2 }\n"
	                 "  armor_brigade = { maximum_speed = 0.5 } build_cost_ic_modifier = { -0.1 }\n"
	                 "  energy_to_oil = 0.1 }\n"
	                 "armour_plating = { id = 2 change = no can_upgrade = no activate_unit = infantry_brigade\n"
	                 "  armor_brigade = { toughness = 0.5 } infantry_brigade = { toughness = 0.1 } }\n");
	CCapturedLog log;
	CTechnologyDataBase::GetInstance().LoadPhase2Folders(CString(folder / "game"), CString(), FOLDER_MODE_GAME);
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>());

	const CTechnologyEntry& engines = Technology("tank_engines");
	const CTechnologyEntry& plating = Technology("armour_plating");
	EXPECT_EQ(engines.GetFolder(), 1);
	EXPECT_EQ(engines.GetCategory(), CTechnologyCategoryList::GetInstance().Find("armour_focus")->GetIndex());
	EXPECT_EQ(engines.GetDifficulty(), 4);
	EXPECT_EQ(engines.GetAllowConditionCount(), 2);
	EXPECT_TRUE(engines.IsChange());
	EXPECT_TRUE(engines.CanUpgrade());
	EXPECT_FALSE(plating.IsChange());
	EXPECT_FALSE(plating.CanUpgrade());
	EXPECT_EQ(plating.GetEnabledUnit(), GetSubUnitDataBase().FindByKey(CString("infantry_brigade"))->GetIndex());
	// The modifier list starts at type index 0.
	EXPECT_EQ(engines.GetBuildCostICModifier(0), CFixedPoint::FromRaw(-100));
	EXPECT_EQ(engines.GetBuildCostICModifier(1), CFixedPoint());

	const CSubUnitDefinition& armour = *GetSubUnitDataBase().FindByKey(CString("armor_brigade"));
	ASSERT_EQ(engines.GetSubUnitChanges().size(), 1u);
	EXPECT_EQ(engines.GetSubUnitChanges()[0]->GetKey(), "armor_brigade");
	EXPECT_EQ(engines.GetSubUnitChanges()[0]->GetIndex(), armour.GetIndex());
	EXPECT_EQ(engines.GetSubUnitChanges()[0]->GetMaximumSpeed(), CFixedPoint::FromRaw(500));
	EXPECT_EQ(armour.GetComponents(), (std::vector<const CTechnologyEntry*>{&engines, &plating}));
	EXPECT_TRUE(plating.AffectsSubUnit(armour.GetIndex()));
	EXPECT_FALSE(engines.AffectsSubUnit(armour.GetIndex() - 1));
}

// Unknown categories and folders are reported with the file and the line.
TEST_F(TechnologyDataBase, UnknownReferencesAreReported)
{
	LoadDefinitions("theoretical = { armour_focus }\n");
	CMemorySource source("t = { id = 1\n on_completion = none_such\n folder = nowhere\n"
	                     " research_bonus_from = { armour_focus = 0.5 missing = 1 } }\n",
	                     false, "t.txt");
	CCapturedLog log;
	CTechnologyList::GetInstance().LoadFile(source.Reader(), CString("t.txt"));
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unkown on_completion 'none_such' in t.txt:2\n",
	                                                           "Unkown folder 'nowhere' in t.txt:3\n",
	                                                           "Unkown research_bonus_from 'missing' in t.txt:4\n"}));
	EXPECT_EQ(Technology("t").GetCategory(), 0);
}

// Level years: start_year up to level 1, first_offset at 2, then additional_offset more
// per level; without additional_offset one level only. Country levels default to 0.
TEST_F(TechnologyDataBase, LevelYearsAndCountryLevels)
{
	CTechnologyEntry engines(CString("tank_engines"), 1);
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

	CTechnologyStatus status;
	EXPECT_EQ(status.GetLevel(3), 0);
	status.SetLevel(3, 2);
	status.SetLevel(-1, 5);
	EXPECT_EQ(status.GetLevel(3), 2);
	EXPECT_EQ(status.GetLevel(-1), 0);
	EXPECT_EQ(status.GetLevel(40), 0);
	status.Reset();
	EXPECT_EQ(status.GetLevel(3), 0);
}
