#include "gamestate/startup.h"

#include "core/exception.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/settings.h"
#include "gamestate/kyvapplication.h"
#include "log/logsinks.h"
#include "lua/luainterface.h"
#include "platform/posixsysteminterface.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include "../common/tempfolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The single-instance lock of this test process lives in a runtime folder of its own,
// never in the user's, so that a running game and the tests never meet.
class CTestRuntimeFolder
{
public:
	void Use() const { ::setenv("XDG_RUNTIME_DIR", m_Folder.GetPath().c_str(), 1); }

private:
	CTempFolder m_Folder{"zorv-startup-run"};
};

// A scratch working folder for the test's lifetime.
class CScratchGameFolder
{
public:
	CScratchGameFolder()
	{
		static const CTestRuntimeFolder runtime;
		runtime.Use();
		::setenv("SDL_VIDEODRIVER", "dummy", 0);
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Folder.GetPath());
	}
	~CScratchGameFolder() { std::filesystem::current_path(m_Previous); }
	CScratchGameFolder(const CScratchGameFolder&) = delete;
	CScratchGameFolder& operator=(const CScratchGameFolder&) = delete;

	// Copies a file of the game's data folder to the same place in this folder.
	void CopyFromData(const std::string& relativePath) const
	{
		const std::filesystem::path path = m_Folder.GetPath() / relativePath;
		std::filesystem::create_directories(path.parent_path());
		std::filesystem::copy_file(std::filesystem::path(ZORV_DATA) / relativePath, path);
	}

	void Write(const std::string& relativePath, const std::string& content) const { m_Folder.WriteFile(relativePath, content); }

private:
	CTempFolder m_Folder{"zorv-startup"};
	std::filesystem::path m_Previous;
};

long ReadLuaInteger(const char* name)
{
	CLuaState* lua = GetLuaState(0);
	lua->PushGlobal(name);
	const long value = lua_isnumber(lua->GetState(), -1) ? static_cast<long>(lua_tointeger(lua->GetState(), -1)) : -1;
	lua_pop(lua->GetState(), 1);
	return value;
}

class KyvApplicationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_Settings.GetGraphicsSettings().SetFullScreen(false);
		GetLuaState(0)->RunString("zorv_autoexec_ran = nil");
	}
	void TearDown() override { CDirectorySettings::DestroyInstance(); }

	CScratchGameFolder m_Folder;
	CPosixSystemInterface m_System;
	CSettings m_Settings;
};
} // namespace

TEST(Startup, ModOptionIsTheRestOfTheCommandLine)
{
	const struct
	{
		const char* commandLine;
		const char* mod;
	} cases[] = {
	    {"", ""},
	    {"-frames 3", ""},
	    {"-mod testmod", "testmod"},
	    {"-frames 3 -mod testmod", "testmod"},
	    {"-mod    testmod  \t", "testmod"},
	    {"-mod", ""},         // no blank after the option: no mod
	    {"-modtest x", ""},
	    {"-mod my mod", "my mod"},
	    {"-mod testmod -frames 3", "testmod -frames 3"},  // what follows the name joins it
	};
	for (const auto& c : cases)
		EXPECT_EQ(ReadModOption(c.commandLine), c.mod) << c.commandLine;
}

TEST(Startup, CommandLineJoinsTheArgumentsAfterTheProgram)
{
	char program[] = "zorv", frames[] = "-frames", three[] = "3", mod[] = "-mod", name[] = "my mod";
	char* argv[] = {program, frames, three, mod, name};
	EXPECT_EQ(JoinCommandLine(5, argv), "-frames 3 -mod my mod");
	EXPECT_EQ(JoinCommandLine(1, argv), "");
	EXPECT_EQ(ReadModOption(JoinCommandLine(5, argv)), "my mod");
}

TEST(Startup, FramesOptionTakesOnlyAWholeNumberAboveZero)
{
	const struct
	{
		std::vector<std::string> arguments;
		int frames;
	} cases[] = {
	    {{}, 0},
	    {{"-frames", "3"}, 3},
	    {{"-mod", "x", "-frames", "12"}, 12},
	    {{"-frames"}, 0},
	    {{"-frames", "0"}, 0},
	    {{"-frames", "-1"}, 0},
	    {{"-frames", "3x"}, 0},
	    {{"-frames", "9999999999"}, 0},
	};
	for (const auto& c : cases)
	{
		std::vector<std::string> texts = c.arguments;
		std::vector<char*> argv;
		std::string program = "zorv";
		argv.push_back(program.data());
		for (std::string& text : texts)
			argv.push_back(text.data());
		EXPECT_EQ(ReadFramesOption(static_cast<int>(argv.size()), argv.data()), c.frames)
		    << ::testing::PrintToString(c.arguments);
	}
}

TEST_F(KyvApplicationTest, ConstructionRunsTheStartupScriptAndInitReadsTheDefines)
{
	m_Folder.CopyFromData("common/defines.lua");
	m_Folder.Write("script/autoexec.lua", "dofile(\"common/defines.lua\")\nzorv_autoexec_ran = 42\n");
	CDirectorySettings::Create();
	CKyvApplication application(&m_System, &m_Settings);
	EXPECT_EQ(ReadLuaInteger("zorv_autoexec_ran"), 42);
	EXPECT_STREQ(SDL_GetWindowTitle(application.GetWindow()), "Zorv");
	EXPECT_EQ(application.GetDataVersion().GetName(), "Zorv v2.03b");
	EXPECT_EQ(application.GetDataVersion().GetMinValue(), 1010);
	EXPECT_NE(application.GetClock(), nullptr);
	EXPECT_EQ(GetReloadableCount("defines"), 1);

	// Init reads the table the script built and queues the first screen, which becomes
	// current after the first frame.
	CLogCapture log;
	application.Init();
	EXPECT_FALSE(CDefines::GetInstance()->GetLandCombatCategory().IsEmpty());
	EXPECT_LT(log.GetAllText().Find("Initialise Defines"), log.GetAllText().Find("App Init"));
	ASSERT_TRUE(application.RunFrame());
	EXPECT_NE(dynamic_cast<CStartIdler*>(application.GetCurrentIdler()), nullptr);
	EXPECT_EQ(application.GetVersion().GetName(), "zorv 1.0");
}

TEST_F(KyvApplicationTest, InitWithoutTheDefinesTableStopsWithAClearMessage)
{
	m_Folder.Write("script/autoexec.lua", "defines = nil\n");
	CDirectorySettings::Create();
	CKyvApplication application(&m_System, &m_Settings);
	try
	{
		application.Init();
		FAIL() << "Init went on without defines";
	}
	catch (const CDefinesException& exception)
	{
		EXPECT_FALSE(exception.GetDescription().IsEmpty());
	}
}

TEST_F(KyvApplicationTest, DestructionForgetsTheDefines)
{
	CDirectorySettings::Create();
	{
		CKyvApplication application(&m_System, &m_Settings);
		EXPECT_EQ(GetReloadableCount("defines"), 1);
	}
	EXPECT_EQ(GetReloadableCount("defines"), 0);
}

TEST_F(KyvApplicationTest, StartupScriptComesFromTheModWhenItReplacesTheScripts)
{
	m_Folder.Write("script/autoexec.lua", "zorv_autoexec_ran = 1\n");
	m_Folder.Write("mod/scripted/script/autoexec.lua", "zorv_autoexec_ran = 2\n");
	m_Folder.Write("mod/scripted.mod", "name = \"Scripted\"\nreplace = script\n");
	CDirectorySettings::Create()->LoadMod("scripted");
	EXPECT_EQ(CKyvApplication::GetStartupScriptPath(), "mod/scripted/script/autoexec.lua");
	CKyvApplication application(&m_System, &m_Settings);
	EXPECT_EQ(ReadLuaInteger("zorv_autoexec_ran"), 2);
}

TEST_F(KyvApplicationTest, AMissingStartupScriptIsReportedAndTheStartGoesOn)
{
	CDirectorySettings::Create();
	CLogCapture log;
	CKyvApplication application(&m_System, &m_Settings);
	EXPECT_TRUE(log.Contains("Start-up script script/autoexec.lua not found")) << log.GetAllText();
	EXPECT_EQ(ReadLuaInteger("zorv_autoexec_ran"), -1);
	EXPECT_NE(application.GetWindow(), nullptr);
}

namespace
{
CString ReadDataFile(const char* relativePath)
{
	std::ifstream file(std::filesystem::path(ZORV_DATA) / relativePath, std::ios::binary);
	return CString(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

CString Localise(const char* key, int count, SGrammar settings)
{
	CLocalisedText text(key);
	if (count >= 0)
		text.AddIntArgument("COUNT", count);
	return text.Format(settings);
}
} // namespace

// The game's own texts load without a warning and format in every language they have.
TEST(CoreLocalisation, LoadsCleanlyAndFormats)
{
	const CString csv = ReadDataFile("localisation/core.csv");
	ASSERT_FALSE(csv.IsEmpty());
	const struct
	{
		int language;
		std::vector<std::pair<const char*, int>> keys;
		std::vector<const char*> texts;
	} cases[] = {
	    {LANGUAGE_ENGLISH,
	     {{"YES", -1}, {"May", -1}, {"Sun", -1}, {"DAYS_LEFT", 1}, {"DAYS_LEFT", 3}},
	     {"Yes", "May", "Sun", "1 day left", "3 days left"}},
	    {2, {{"NO", -1}, {"February", -1}, {"DAYS_LEFT", 2}}, {"Non", "f\xE9vrier", "encore 2 jours"}},
	    {3, {{"NONE", -1}, {"Dec", -1}, {"DAYS_LEFT", 1}}, {"Keine", "Dez.", "noch 1 Tag"}},
	};
	for (const auto& c : cases)
	{
		CLogCapture log;
		CreateTextDatabase(csv, c.language);
		EXPECT_FALSE(log.Contains("Duplicate text-key")) << log.GetAllText();
		EXPECT_FALSE(log.Contains("TEXT ERROR")) << log.GetAllText();
		SGrammar settings;
		settings.Language = c.language;
		for (size_t i = 0; i < c.keys.size(); ++i)
			EXPECT_EQ(Localise(c.keys[i].first, c.keys[i].second, settings), c.texts[i])
			    << c.language << " " << c.keys[i].first;
	}
	for (const char* key : {"January", "Jan", "Monday", "Mon", "DIVISION", "WELCOME_PLAYER", "DATE_LINE"})
		EXPECT_TRUE(GetTextDatabase().HasKey(key)) << key;
	SetTextDatabase(new CTextDatabase());
}
