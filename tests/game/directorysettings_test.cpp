// Data folders and mods: the ".mod" description, the folder modes, path resolution and
// the failures that must leave the game on its own folders.

#include "defs/directorysettings.h"
#include "log/logsinks.h"
#include "platform/posixsysteminterface.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Entry i is compared with GetFolder(i) and GetModFolder(i), so the order here must follow the
// numbers of the FOLDER_ constants. A list shorter than DATA_FOLDER_COUNT would still compile and
// leave null entries at its end.
const char* const FOLDERS[DATA_FOLDER_COUNT] = {
	"common", "events", "gfx", "history", "interface", "localisation", "map",
	"sound", "decisions", "missions", "units", "technologies", "script",
};

// Runs a test with a fresh temporary folder as the working folder, so relative paths such as
// "mod/big.mod" are written and looked up there and not in the real data.
class DirectorySettings : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		// Read before the change below, because TearDown has no other way to find the way back.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Folder.GetPath());
		m_pSettings = CDirectorySettings::Create();
	}
	// Members are destroyed after TearDown, so the process has left the temporary folder by the
	// time m_Folder goes. The system interface is cleared because it points at m_System, which
	// goes with the fixture.
	void TearDown() override
	{
		CDirectorySettings::DestroyInstance();
		std::filesystem::current_path(m_Previous);
		SetSystemInterface(nullptr);
	}

	// Writes a file relative to the working folder.
	static void Write(const std::string& path, const std::string& content = "x")
	{
		const std::filesystem::path file(path);
		// "evil.mod" has no parent path and needs no folder; "mod/big.mod" gives "mod", which is
		// created first.
		if (file.has_parent_path())
			std::filesystem::create_directories(file.parent_path());
		// Binary mode keeps "\n" as one byte. The stream is a temporary, so the file is flushed
		// and closed at the end of this statement, before a test loads it.
		std::ofstream(path, std::ios::binary) << content;
	}

	// Holds after a LoadMod that failed: the mod folders then name the game's own folders. Before
	// a first load they are empty strings, as StartsWithTheGameFoldersAndNoMod checks, so this
	// helper would fail there.
	void ExpectGameFoldersOnly() const
	{
		for (int i = 0; i < DATA_FOLDER_COUNT; ++i)
		{
			EXPECT_EQ(m_pSettings->GetFolderMode(i), FOLDER_MODE_GAME) << FOLDERS[i];
			EXPECT_EQ(m_pSettings->GetModFolder(i), FOLDERS[i]) << FOLDERS[i];
		}
	}

	CPosixSystemInterface m_System;
	CDirectorySettings* m_pSettings = nullptr;
	std::filesystem::path m_Previous;
	CTempFolder m_Folder{"zorv_mods"};
};

TEST_F(DirectorySettings, StartsWithTheGameFoldersAndNoMod)
{
	EXPECT_EQ(CDirectorySettings::GetInstance(), m_pSettings);
	for (int i = 0; i < DATA_FOLDER_COUNT; ++i)
	{
		EXPECT_EQ(m_pSettings->GetFolder(i), FOLDERS[i]);
		EXPECT_EQ(m_pSettings->GetFolderMode(i), FOLDER_MODE_GAME);
		EXPECT_TRUE(m_pSettings->GetModFolder(i).IsEmpty());
	}
	// The name brings its own leading slash; folder and name are joined without adding one.
	EXPECT_EQ(m_pSettings->ResolvePath(FOLDER_COMMON, "/defines.lua"), "common/defines.lua");
	EXPECT_FALSE(HasCommonExtension());
	EXPECT_FALSE(HasUserExtension());
	EXPECT_TRUE(GetModDirectory().IsEmpty());

	// The free functions must also answer with no instance: no extension and an empty folder,
	// instead of reaching through a null pointer.
	CDirectorySettings::DestroyInstance();
	EXPECT_EQ(CDirectorySettings::GetInstance(), nullptr);
	EXPECT_FALSE(HasCommonExtension());
	EXPECT_TRUE(GetCommonModDirectory().IsEmpty());
	// Made again so that m_pSettings does not dangle and TearDown finds an instance to destroy.
	m_pSettings = CDirectorySettings::Create();
}

TEST_F(DirectorySettings, MissingDescriptionIsReportedAndChangesNothing)
{
	CLogCapture log;
	EXPECT_FALSE(m_pSettings->LoadMod("nomod"));
	// The kernel line is expected although the load fails. Comparing the whole text also shows
	// that nothing else was logged there.
	EXPECT_EQ(log.GetAllText(LOG_KERNEL_RELEASE), "Loading mod nomod");
	EXPECT_EQ(log.GetAllText(LOG_MORVANDELL_ERROR), "Modfile mod/nomod.mod couldn't be opened.");
	EXPECT_TRUE(m_pSettings->GetModName().IsEmpty());
	ExpectGameFoldersOnly();
}

TEST_F(DirectorySettings, ReadsModesAndBuildsModFolders)
{
	// Folder names compare after lower-casing; the last statement for a folder decides;
	// other keys are skipped silently, block values and all.
	Write("mod/big.mod",
		"name = \"Big Mod\"\n"
		"replace = GFX\n"
		"extend = common\n"
		"replace = common\n"
		"picture = \"big.dds\"\n"
		"dependencies = { \"a\" \"b\" replace = history }\n"
		"extend = \"Script\"\n");
	CLogCapture log;
	ASSERT_TRUE(m_pSettings->LoadMod("big"));
	EXPECT_TRUE(log.GetAllText(LOG_MORVANDELL_ERROR).IsEmpty());

	EXPECT_EQ(m_pSettings->GetModName(), "big");
	EXPECT_EQ(m_pSettings->GetModTitle(), "Big Mod");
	// The description says "GFX"; it matches "gfx", and the mod folder is built from the
	// lower-case name.
	EXPECT_EQ(m_pSettings->GetFolderMode(FOLDER_GFX), FOLDER_MODE_REPLACE);
	EXPECT_EQ(m_pSettings->GetModFolder(FOLDER_GFX), "mod/big/gfx");
	// "extend = common" comes first and "replace = common" later, so replace stands.
	EXPECT_EQ(m_pSettings->GetFolderMode(FOLDER_COMMON), FOLDER_MODE_REPLACE);
	EXPECT_EQ(m_pSettings->GetFolderMode(FOLDER_SCRIPT), FOLDER_MODE_EXTEND);
	EXPECT_EQ(m_pSettings->GetModFolder(FOLDER_SCRIPT), "mod/big/script");
	// Untouched folders, including the one named inside the skipped block.
	EXPECT_EQ(m_pSettings->GetFolderMode(FOLDER_HISTORY), FOLDER_MODE_GAME);
	EXPECT_EQ(m_pSettings->GetModFolder(FOLDER_HISTORY), "history");

	// This is the mod's script folder, not the mod's root "mod/big".
	EXPECT_EQ(GetModDirectory(), "mod/big/script");
	EXPECT_EQ(GetCommonModDirectory(), "mod/big/common");
	// Common is on replace here, so this answers true for a replaced folder as well as for an
	// extended one.
	EXPECT_TRUE(HasCommonExtension());
	EXPECT_TRUE(HasUserExtension());
}

TEST_F(DirectorySettings, ResolvesPathsByMode)
{
	Write("mod/m.mod", "replace = gfx\nextend = common\n");
	Write("common/only_game.txt");
	Write("common/both.txt");
	Write("mod/m/common/both.txt");
	ASSERT_TRUE(m_pSettings->LoadMod("m"));

	// In extend mode the mod's file is taken if it exists, otherwise the game's: only_game.txt is
	// missing under mod/m/common, both.txt is in both places.
	EXPECT_EQ(m_pSettings->ResolvePath(FOLDER_COMMON, "/only_game.txt"), "common/only_game.txt");
	EXPECT_EQ(m_pSettings->ResolvePath(FOLDER_COMMON, "/both.txt"), "mod/m/common/both.txt");
	// No such file was written. In replace mode the mod's path comes back without a fallback to
	// "gfx".
	EXPECT_EQ(m_pSettings->ResolvePath(FOLDER_GFX, "/FX/mapwidget.fx"), "mod/m/gfx/FX/mapwidget.fx");
	EXPECT_EQ(m_pSettings->ResolvePath(FOLDER_MAP, "/default.map"), "map/default.map");
	EXPECT_FALSE(HasUserExtension());

	EXPECT_EQ(SelectExistingPath("mod/m/common", "common", "/both.txt"), "mod/m/common/both.txt");
	// With the file in neither folder the second one, the game's, is the answer.
	EXPECT_EQ(SelectExistingPath("mod/m/common", "common", "/none.txt"), "common/none.txt");
}

TEST_F(DirectorySettings, FailedDescriptionLeavesNoPartOfTheMod)
{
	// Both descriptions start with a good "extend = localisation", so the failure comes when one
	// folder may already have changed mode; the checks below want that undone too.
	const struct
	{
		const char* name;
		const char* description;
		const char* error;
	} cases[] = {
		// An unknown folder among good ones.
		{"unknown", "name = \"U\"\nextend = localisation\nreplace = Sounds\n",
			"Error in modfile. Token \"sounds\" is not recognised."},
		// A description the reader cannot read: a block where a folder name belongs.
		{"malformed", "extend = localisation\nreplace = { gfx }\n", "Error: "},
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.name);
		Write(std::string("mod/") + test.name + ".mod", test.description);
		// A capture for this case alone, so that an error from the case before cannot satisfy the
		// search.
		CLogCapture log;
		EXPECT_FALSE(m_pSettings->LoadMod(test.name));
		// Find gives the position of the text, or -1 if it is absent, so a match at position 0
		// counts as found.
		EXPECT_NE(log.GetAllText(LOG_MORVANDELL_ERROR).Find(test.error), -1) << log.GetAllText();
		EXPECT_TRUE(m_pSettings->GetModName().IsEmpty());
		EXPECT_TRUE(m_pSettings->GetModTitle().IsEmpty());
		ExpectGameFoldersOnly();
		EXPECT_FALSE(HasCommonExtension());
	}
}

TEST_F(DirectorySettings, RefusesModNamesThatLeaveTheModFolder)
{
	// A valid description outside "mod/" that an unchecked name would reach.
	Write("evil.mod", "replace = common\n");
	// The description exists, so "sub/inner" has to be refused for its name and not for a missing
	// file.
	Write("mod/sub/inner.mod", "replace = common\n");
	for (const char* name : {"../evil", "sub/inner", "sub\\inner", "..", "", "a..b"})
	{
		CLogCapture log;
		EXPECT_FALSE(m_pSettings->LoadMod(name)) << name;
		EXPECT_NE(log.GetAllText(LOG_MORVANDELL_ERROR).Find("Invalid mod name"), -1) << name;
		ExpectGameFoldersOnly();
	}
	// Single dots, spaces and hyphens are allowed; two dots in a row are refused even inside a
	// name, as with "a..b" above.
	EXPECT_TRUE(CDirectorySettings::IsValidModName("my mod-2.0"));
}

TEST_F(DirectorySettings, LoadsTheSampleMods)
{
	// SetUp saved the starting folder in m_Previous, so this second change of folder is undone by
	// TearDown as well.
	std::filesystem::current_path(ZORV_DATA);
	{
		CLogCapture log;
		ASSERT_TRUE(m_pSettings->LoadMod("testmod"));
		EXPECT_EQ(m_pSettings->GetModTitle(), "Test Mod");
		EXPECT_EQ(m_pSettings->GetFolderMode(FOLDER_LOCALISATION), FOLDER_MODE_EXTEND);
		EXPECT_EQ(m_pSettings->GetModFolder(FOLDER_LOCALISATION), "mod/testmod/localisation");
		EXPECT_EQ(m_pSettings->ResolvePath(FOLDER_LOCALISATION, "/testmod.csv"), "mod/testmod/localisation/testmod.csv");

		const CList<CString> files = m_System.ListFiles(m_pSettings->GetModFolder(FOLDER_LOCALISATION), ".csv", false);
		// Has to be an ASSERT: the next line reads the head of the list, which an empty list does
		// not have.
		ASSERT_EQ(files.GetSize(), 1);
		EXPECT_EQ(files.GetHeadData(), "testmod.csv");
		EXPECT_TRUE(log.GetAllText(LOG_MORVANDELL_ERROR).IsEmpty());
	}
	{
		CLogCapture log;
		// Loaded over testmod, which had put localisation on extend. A failed load therefore drops
		// the earlier mod's modes too and does not keep them.
		EXPECT_FALSE(m_pSettings->LoadMod("brokenmod"));
		EXPECT_NE(log.GetAllText(LOG_MORVANDELL_ERROR).Find("Token \"sounds\" is not recognised."), -1);
		EXPECT_EQ(m_pSettings->GetFolderMode(FOLDER_LOCALISATION), FOLDER_MODE_GAME);
	}
}
} // namespace
