/*
 * Drives the start of the program from the command line to a running front end, and checks the
 * log, the Lua globals and the objects each stage leaves. The option parsers and the hardware
 * check are plain tests, while those that build an application use a fixture that moves the
 * process into a scratch folder, since the game opens its files by relative path. Working folder,
 * environment, Lua state, directory settings and text database belong to the whole process, so
 * tests have to reset or restore what they change. Directory settings are created, and a mod
 * loaded, before the application is constructed, because its constructor already runs the start-up
 * script.
 */
#include "startup/startup.h"

#include "core/exception.h"
#include "defs/datafiles.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/datachecksum.h"
#include "gamestate/gamestart.h"
#include "application/kyvapplication.h"
#include "graphics/kyvgraphics.h"
#include "ingame/frontend.h"
#include "gui/kyvgui.h"
#include "gui/textboxtype.h"
#include "messages/messagehandler.h"
#include "net/session.h"
#include "net/version.h"
#include "core/id.h"
#include "log/logsinks.h"
#include "lua/luainterface.h"
#include "platform/posixsysteminterface.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include "../common/tempfolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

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
	// The last argument, 1, replaces a value inherited from the user's session; with 0 the user's
	// own runtime folder would stay in force.
	void Use() const { ::setenv("XDG_RUNTIME_DIR", m_Folder.GetPath().c_str(), 1); }

private:
	CTempFolder m_Folder{"zorv-startup-run"};
};

// A scratch working folder for the test's lifetime.
class CScratchGameFolder
{
public:
	// From here until destruction each relative path in the process resolves inside the scratch
	// folder, both the test's and the game's.
	CScratchGameFolder()
	{
		// Built with the first scratch folder and kept until the process ends, so all tests share
		// one runtime folder.
		static const CTestRuntimeFolder runtime;
		runtime.Use();
		::setenv("SDL_VIDEODRIVER", "dummy", 0);
		// Has to be read before the next line changes it, as the destructor returns to this path.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Folder.GetPath());
	}
	// The body runs before the members are destroyed, so the process has left the folder by the
	// time m_Folder goes. Nested objects unwind in reverse order, each returning to the folder
	// that was current when it was built.
	~CScratchGameFolder() { std::filesystem::current_path(m_Previous); }
	// A copy would change the working folder back a second time, at a moment of its own.
	CScratchGameFolder(const CScratchGameFolder&) = delete;
	CScratchGameFolder& operator=(const CScratchGameFolder&) = delete;

	// Copies a file of the game's data folder to the same place in this folder.
	void CopyFromData(const std::string& relativePath) const
	{
		// ZORV_DATA has to be an absolute path: the working folder is already the scratch one, and
		// a relative path would be looked up there.
		const std::filesystem::path path = m_Folder.GetPath() / relativePath;
		// copy_file does not create folders; folders that already exist are no error here.
		std::filesystem::create_directories(path.parent_path());
		// Overwriting is needed because some files arrive twice: common/defines.lua comes with the
		// whole common folder and again by name, and copy_file would throw on the second.
		std::filesystem::copy_file(std::filesystem::path(ZORV_DATA) / relativePath, path,
		                           std::filesystem::copy_options::overwrite_existing);
	}

	void Write(const std::string& relativePath, const std::string& content) const { m_Folder.WriteFile(relativePath, content); }

	// The definition files of the common folder and the history: the start ends without
	// any of the former.
	void CopyDefinitionFiles() const
	{
		// Without the recursive option only the files directly in each folder would be copied, not
		// those in sub-folders. Existing files are not overwritten but make the copy throw, so
		// this runs once per scratch folder.
		for (const char* folder : {"common", "history"})
			std::filesystem::copy(std::filesystem::path(ZORV_DATA) / folder, m_Folder.GetPath() / folder,
			                      std::filesystem::copy_options::recursive);
	}

	// The data files that the application's initialisation opens.
	void CopyGameDataFiles() const
	{
		// Goes first because it throws on files already present, whereas CopyFromData below
		// overwrites them.
		CopyDefinitionFiles();
		for (const char* file : {"common/defines.lua", "common/graphicalculturetype.txt", "common/bookmarks.txt",
		                         "interface/messagetypes.txt", "interface/messages.gfx", "interface/popups.gui",
		                         "interface/colors.txt"})
			CopyFromData(file);
		// Each name is expanded to a picture path, so "busy" becomes gfx/cursors/busy.bmp.
		for (const char* cursor : {"normal", "busy", "cant_move", "dragselect", "selected", "no_move", "friendly_move",
		                           "attack_move", "embark", "exploration", "deploy_valid", "deploy_not_valid",
		                           "objective"})
			CopyFromData(std::string("gfx/cursors/") + cursor + ".bmp");
		// The start ends without its map: the building types and the map's files.
		for (const char* file : {"common/buildings.txt", "map/default.map", "map/definition.csv", "map/provinces.bmp",
		                         "map/terrain.bmp", "map/rivers.bmp", "map/climate.bmp", "map/terrain.txt",
		                         "map/tree.txt", "map/continent.txt", "map/region.txt", "map/adjacencies.csv",
		                         "map/positions.txt"})
			CopyFromData(file);
		// A default script that only loads the defines. A test that needs more writes its own over
		// it after this call.
		Write("script/autoexec.lua", "dofile(\"common/defines.lua\")\n");
	}

private:
	CTempFolder m_Folder{"zorv-startup"};
	std::filesystem::path m_Previous;
};

// Gives -1 when the global is missing or not a number, so a script should not use -1 as its own
// result. A string that reads as a number counts as one, by the rules of lua_isnumber.
long ReadLuaInteger(const char* name)
{
	CLuaState* lua = GetLuaState(0);
	lua->PushGlobal(name);
	const long value = lua_isnumber(lua->GetState(), -1) ? static_cast<long>(lua_tointeger(lua->GetState(), -1)) : -1;
	// Takes off the one value PushGlobal put on, number or not, so the shared state's stack stays
	// level.
	lua_pop(lua->GetState(), 1);
	return value;
}

// Googletest builds a new fixture for each test, so folder, system interface and settings start
// fresh. Creating the directory settings is left to the test, which may first have to write a mod
// for them to load.
class KyvApplicationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_Settings.GetGraphicsSettings().SetFullScreen(false);
		// The Lua state outlives a single test. Clearing the global means a later reading other
		// than -1 comes from a script run in this test.
		GetLuaState(0)->RunString("zorv_autoexec_ran = nil");
	}
	// Runs after the test body has ended, when an application that was local to it is already
	// destroyed.
	void TearDown() override { CDirectorySettings::DestroyInstance(); }

	// Declared first, so the scratch folder is entered before the other members are built and left
	// after they are gone.
	CScratchGameFolder m_Folder;
	CPosixSystemInterface m_System;
	CSettings m_Settings;
};
// A command line "zorv ARGUMENTS..." as main receives it.
class CCommandLine
{
public:
	// Takes the arguments without the program name and keeps its own writable copies, since argv
	// is an array of non-const char pointers.
	explicit CCommandLine(const std::vector<std::string>& arguments) : m_Texts(arguments)
	{
		// The name goes in before any pointer is taken: an insertion moves the strings, and a
		// short string may hold its text inside the object. For the same reason m_Texts must not
		// change after the loop below.
		m_Texts.insert(m_Texts.begin(), "zorv");
		for (std::string& text : m_Texts)
			m_Values.push_back(text.data());
	}
	// Counts the program name too, as argc does: {"-frames", "3"} gives 3.
	int Count() const { return static_cast<int>(m_Values.size()); }
	char** Values() { return m_Values.data(); }

private:
	std::vector<std::string> m_Texts;
	std::vector<char*> m_Values;
};
} // namespace

// The option may stand anywhere in the line but needs a blank after it. Blanks around the name are
// trimmed and those inside stay, so "-mod    testmod  \t" gives "testmod" and "-mod my mod" gives
// "my mod".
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

// Arguments are joined with single blanks and no quotes, so "my mod" as one argument looks the
// same as two. The mod option copes with this because it takes the whole rest of the line.
TEST(Startup, CommandLineJoinsTheArgumentsAfterTheProgram)
{
	char program[] = "zorv", frames[] = "-frames", three[] = "3", mod[] = "-mod", name[] = "my mod";
	char* argv[] = {program, frames, three, mod, name};
	EXPECT_EQ(JoinCommandLine(5, argv), "-frames 3 -mod my mod");
	EXPECT_EQ(JoinCommandLine(1, argv), "");
	EXPECT_EQ(ReadModOption(JoinCommandLine(5, argv)), "my mod");
}

// 0 stands for no usable count, whether the option is absent, lacks its value or has a bad one.
// "3x" must not be read as 3, and 9999999999 does not fit a 32-bit int, whose limit is 2147483647.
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
		CCommandLine line(c.arguments);
		EXPECT_EQ(ReadFramesOption(line.Count(), line.Values()), c.frames)
		    << ::testing::PrintToString(c.arguments);
	}
}

// The message is compared word for word, so rewording one in the program means changing the table.
// Number ranges are tried at their edges: 0 days passes and -1 fails, 1000000 is one above the
// highest day count, and port 65536 is one above the last.
TEST(Startup, TheWindowedProgramRefusesOptionsItDoesNotKnow)
{
	const struct
	{
		std::vector<std::string> arguments;
		const char* error; // empty: accepted
	} cases[] = {
	    {{}, ""},
	    {{"-frames", "200", "--screenshot", "shot.bmp", "--renderer", "gl"}, ""},
	    // Everything after -mod is the mod's name, whatever it looks like.
	    {{"-frames", "3", "-mod", "my", "--mod"}, ""},
	    {{"--bogus", "3", "-frames", "5"}, "unknown option '--bogus'"},
	    {{"-frames", "5", "frames"}, "unknown option 'frames'"},
	    {{"--frames", "5"}, "unknown option '--frames'"},
	    {{"-frames"}, "the option -frames needs a value"},
	    {{"--screenshot", ""}, "the option --screenshot needs a value"},
	    {{"-frames", "0"}, "bad frame count '0': give a whole number above 0"},
	    {{"-frames", "3x"}, "bad frame count '3x': give a whole number above 0"},
	    {{"--renderer", "vulkan"}, "--renderer takes gl or null"},
	    // A run of so many days, saved at its end, as the headless run takes them.
	    {{"--play", "GER", "--days", "30", "--save", "out.eug"}, ""},
	    {{"--play", "GER", "--days", "0"}, ""},
	    {{"--play", "GER", "--days", "-1"}, "bad day count '-1': give a whole number of days from 0 to 999999"},
	    {{"--play", "GER", "--days", "1000000"}, "bad day count '1000000': give a whole number of days from 0 to 999999"},
	    // Without --play the days and the save are the game's the main menu starts.
	    {{"--days", "30", "--save", "out.eug"}, ""},
	    {{"--play", "GER", "--save", "/no/such/folder/out.eug"},
	     "cannot write the save '/no/such/folder/out.eug': No such file or directory"},
	    // A hosted or joined game of the country.
	    {{"--play", "GER", "--host", "47000"}, ""},
	    {{"--play", "ITA", "--join", "47000"}, ""},
	    {{"--host", "47000"}, "--host and --join need --play TAG"},
	    {{"--play", "GER", "--host", "1", "--join", "2"}, "--host and --join cannot go together"},
	    {{"--play", "GER", "--host", "0"}, "bad port '0' for --host: give 1 to 65535"},
	    {{"--play", "GER", "--join", "65536"}, "bad port '65536' for --join: give 1 to 65535"},
	    {{"--play", "GER", "--join", "4x"}, "bad port '4x' for --join: give 1 to 65535"},
	};
	for (const auto& c : cases)
	{
		CCommandLine line(c.arguments);
		// A new string for each case, so an accepted command line has to leave it empty and no
		// message carries over from the case before.
		CString error;
		// One column of the table gives both expectations: an empty text means the function
		// returns true, any other text means false.
		EXPECT_EQ(CheckWindowedOptions(line.Count(), line.Values(), error), *c.error == '\0')
		    << ::testing::PrintToString(c.arguments);
		EXPECT_EQ(error, c.error) << ::testing::PrintToString(c.arguments);
	}
}

TEST_F(KyvApplicationTest, ConstructionRunsTheStartupScriptAndInitReadsTheDefines)
{
	// Comes before the script is written below, because it writes an autoexec.lua of its own that
	// would replace this one.
	m_Folder.CopyGameDataFiles();
	// The script finds the game's classes in place: they are registered before it runs.
	m_Folder.Write("script/autoexec.lua",
	               "dofile(\"common/defines.lua\")\nzorv_autoexec_ran = CFixedPoint(42.0004):GetTruncated()\n");
	CDirectorySettings::Create();
	CKyvApplication application(&m_System, &m_Settings);
	// 42.0004 truncates to 42. Had the script stopped at CFixedPoint, the global would still be
	// nil and this would read -1.
	EXPECT_EQ(ReadLuaInteger("zorv_autoexec_ran"), 42);
	EXPECT_STREQ(SDL_GetWindowTitle(application.GetWindow()), "Zorv");
	EXPECT_EQ(application.GetDataVersion().GetName(), "Zorv v2.03b");
	EXPECT_EQ(application.GetDataVersion().GetMinValue(), 1010);
	EXPECT_NE(application.GetClock(), nullptr);
	// The constructor registers the defines as reloadable; DestructionForgetsTheDefines checks
	// that the entry goes again.
	EXPECT_EQ(GetReloadableCount("defines"), 1);

	// Init reads the table the script built, goes through its steps in order and queues
	// the front end, which becomes current after the first frame.
	CLogCapture log;
	// The capture begins after construction, so the steps searched for below come from the
	// initialisation alone.
	application.AppInit();
	EXPECT_FALSE(CDefines::GetInstance()->GetLandCombatCategory().IsEmpty());
	const CString text = log.GetAllText();
	// Find gives -1 for a text that is absent, so starting at -1 lets the first step stand at
	// position 0 and still makes a missing one fail.
	int previous = -1;
	// Each search starts at the top of the log and takes the first match, so the texts must be
	// distinct. The endings "..." and "<" are what tell the two "Initialise Graphics" lines apart.
	for (const char* step : {"Initialise Defines", "App Init", "Cursors Defines", "Used RAM before sound&music [",
	                         "Sound...", "Initiliasing Music & Sound<", "Initialise Graphics...", "Graphics Done",
	                         "Loading .gfx files <", "Initialise Graphics<", "Loaded GUI Definition File: ",
	                         "Loading GUI <", "****> databases was total of <", "Loading Events <",
	                         "Loading Soundeffects <", "Loading Flags <", "history execute <", "Idler Initialised <"})
	{
		const int position = text.Find(step);
		EXPECT_GT(position, previous) << step;
		previous = position;
	}
	// The cursor pictures are readable (the dummy video driver makes no cursors of them).
	for (const char* file : CKyvApplication::CURSOR_FILES)
	{
		// The entries are joined straight to "gfx", so they bring their own leading slash. The
		// last four characters, the extension, are exchanged for that of the bitmaps copied into
		// the scratch folder.
		std::string path = std::string("gfx") + file;
		path.replace(path.size() - 4, 4, ".bmp");
		SDL_Surface* picture = SDL_LoadBMP(path.c_str());
		EXPECT_NE(picture, nullptr) << path;
		// SDL_FreeSurface accepts a null pointer, so a picture that failed to load is reported
		// above and the loop goes on.
		SDL_FreeSurface(picture);
	}
	// The start date of the defines, and the sample data read on the way.
	EXPECT_EQ(GetCurrentGameState()->GetCurrentDate(), CDefines::GetInstance()->GetStartDate());
	EXPECT_NE(GetMessageHandler()->FindMessageType("WARDECLARED"), nullptr);
	// ASSERT rather than EXPECT where the pointer is used next: a null must end the test before it
	// is dereferenced. The dynamic_cast results below are treated alike, as a type of another
	// class also gives null.
	ASSERT_NE(application.GetGui(), nullptr);
	auto* popup = dynamic_cast<CKyvDialogGuiType*>(application.GetGui()->FindType("DefaultPopup"));
	ASSERT_NE(popup, nullptr);
	EXPECT_EQ(popup->GetWidth(), 400);
	auto* line = dynamic_cast<CTextGadgetType*>(popup->FindChildType("Line6"));
	ASSERT_NE(line, nullptr);
	EXPECT_EQ(line->GetMaxHeight(), 18);
	auto* distance = dynamic_cast<CPositionType*>(application.GetGui()->FindType("popup_textline_dist"));
	ASSERT_NE(distance, nullptr);
	EXPECT_EQ(std::make_pair(distance->GetX(), distance->GetY()), std::make_pair(12, 6));
	ASSERT_NE(application.GetGraphics(), nullptr);
	EXPECT_NE(application.GetGraphics()->FindObjectType("MessageMapText"), nullptr);
	// The database load's four texts in their order, and the map's "CALC_PATHS" while it
	// builds its caches.
	const std::vector<CString>& texts = application.GetGraphics()->GetLoadingTexts();
	// Each search goes on from the previous match, which enforces the order. Once a key is not
	// found the iterator stays at the end, so the keys after it are reported as well.
	auto shown = texts.begin();
	for (const char* key : {"LOADING_DATABASES", "INIT_MAP_LOGIC", "LOADING_DATABASES2", "LOADING_HISTORY"})
	{
		shown = std::find(shown, texts.end(), CString(key));
		EXPECT_NE(shown, texts.end()) << key;
	}
	// Searched from the beginning, since its place among the four texts above is not part of the
	// check.
	EXPECT_NE(std::find(texts.begin(), texts.end(), CString("CALC_PATHS")), texts.end());
	ASSERT_TRUE(application.RunFrame());
	EXPECT_NE(dynamic_cast<CFrontEnd*>(application.GetCurrentIdler()), nullptr);
	EXPECT_FALSE(GetMessageHandler()->ArePopupsEnabled());
	// The program's own version, kept apart from the data version checked above.
	EXPECT_EQ(application.GetVersion().GetName(), "zorv 1.0");
}

// Each pass starts from a complete set of files and takes away one, so the exception can be tied
// to that file by the path in its message.
TEST_F(KyvApplicationTest, DataFilesThatInitOpensByNameMustExist)
{
	for (const char* missing : {"common/graphicalculturetype.txt", "common/bookmarks.txt", "common/static_modifiers.txt",
	                            "common/event_modifiers.txt", "common/triggered_modifiers.txt", "common/buildings.txt",
	                            "common/governments.txt", "common/technology.txt", "common/minister_types.txt",
	                            "common/unit_upgrades.txt", "common/countries.txt", "interface/messagetypes.txt",
	                            "common/rebel_types.txt", "common/combat_events.txt", "common/faction_aims.txt"})
	{
		// Nested in the fixture's folder and current until the end of the pass, so nothing removed
		// in one pass is missing in the next.
		CScratchGameFolder folder;
		folder.CopyGameDataFiles();
		// The relative path reaches the scratch copy, not the game's data folder.
		std::filesystem::remove(missing);
		CDirectorySettings::Create();
		CKyvApplication application(&m_System, &m_Settings);
		// Construction stays outside the try block: a missing data file may stop only the
		// initialisation. The failure arrives as one of two exception types, depending on whether
		// the database load was reading the file.
		try
		{
			application.AppInit();
			ADD_FAILURE() << "Init went on without " << missing;
		}
		catch (const CFileException& exception)
		{
			EXPECT_NE(exception.GetMessage().Find(CString("Could not open file: ") + missing), -1)
			    << exception.GetMessage();
		}
		catch (const CDatabaseLoadFailed& exception)
		{
			// The database load has shown the file exception and ends the start.
			EXPECT_NE(exception.GetMessage().Find(CString("Could not open file: ") + missing), -1)
			    << exception.GetMessage();
		}
		// The application lives until the closing brace, so unlike in the other tests its
		// destructor runs after this call.
		CDirectorySettings::DestroyInstance();
	}
}

// The mod's B.gfx takes the place of the game's b.gfx, while a and c stay. Paths come back in
// lower case, the game's files before the mod's and each group in name order; skip.gui is left out
// for its extension.
TEST_F(KyvApplicationTest, ModFilesReplaceGameFilesOfTheSameNameWhateverTheCase)
{
	m_Folder.Write("interface/b.gfx", "");
	m_Folder.Write("interface/A.gfx", "");
	m_Folder.Write("interface/c.GFX", "");
	m_Folder.Write("interface/skip.gui", "");
	m_Folder.Write("mod/look/interface/B.gfx", "");
	m_Folder.Write("mod/look/interface/d.gfx", "");
	// "extend" keeps the game's files beside the mod's. With "replace", as other tests use it, the
	// game's folder drops out.
	m_Folder.Write("mod/look.mod", "name = \"Look\"\nextend = interface\n");
	CDirectorySettings::Create()->LoadMod("look");
	const std::vector<CString> files = CKyvApplication::CollectDataFiles(FOLDER_INTERFACE, ".gfx");
	EXPECT_EQ(files, (std::vector<CString>{"interface/a.gfx", "interface/c.gfx", "mod/look/interface/b.gfx",
	                                       "mod/look/interface/d.gfx"}));

	// Creating the settings anew drops the mod, so the game's own b.gfx is listed again.
	CDirectorySettings::Create();
	EXPECT_EQ(CKyvApplication::CollectDataFiles(FOLDER_INTERFACE, ".gfx"),
	          (std::vector<CString>{"interface/a.gfx", "interface/b.gfx", "interface/c.gfx"}));
}

TEST_F(KyvApplicationTest, TheDataChecksumWeighsTheFilesThatDecideTheGame)
{
	// One file of each group the checksum takes, with the history's provinces in a
	// sub-folder (walked), and files it leaves out.
	const std::vector<std::string> weighed = {
	    "common/a.txt", "common/countries/GER.txt", "events/e.txt", "missions/m.txt", "units/u.txt",
	    "units/models/x.txt", "script/s.lua", "script/country/c.lua", "technologies/t.txt", "decisions/d.txt",
	    "history/countries/h.txt", "history/diplomacy/d.txt", "history/provinces/west/1 - Paris.txt",
	    "history/wars/w.txt", "history/leaders/l.txt", "history/units/u.txt", "map/default.map", "map/cache/time",
	    "map/cache/adjacencies.bin"};
	// Left out for different reasons: localisation and interface do not count, notes.md has the
	// wrong extension, events is not walked into sub-folders, and navaldist.bin does not count
	// although adjacencies.bin beside it does.
	const std::vector<std::string> ignored = {"localisation/t.csv", "interface/a.gfx", "common/notes.md",
	                                          "map/cache/navaldist.bin", "events/sub/e.txt"};
	for (const std::string& file : weighed)
		m_Folder.Write(file, "x = 1\n");
	for (const std::string& file : ignored)
		m_Folder.Write(file, "x = 1\n");
	// Starts from a new version object each time, so sums do not pile up. The settings are fetched
	// at the call, so the same lambda follows the mod loaded further down.
	auto checksum = [] {
		CVersion version("v");
		AddGameDataChecksums(version, CDirectorySettings::GetInstance());
		return version.GetData();
	};
	CDirectorySettings::Create();
	const int base = checksum();
	EXPECT_EQ(checksum(), base);
	for (const std::string& file : weighed)
	{
		m_Folder.Write(file, "x = 2\n");
		EXPECT_NE(checksum(), base) << file;
		// Puts the old content back, so the next file is the only one that differs from the base.
		m_Folder.Write(file, "x = 1\n");
	}
	for (const std::string& file : ignored)
	{
		m_Folder.Write(file, "x = 2\n");
		EXPECT_EQ(checksum(), base) << file;
	}
	// Confirms that everything was restored. A file left changed would let the inequality checks
	// above pass for the wrong reason.
	EXPECT_EQ(checksum(), base);

	// A mod that replaces the events: the game's events no longer count, the mod's do.
	m_Folder.Write("mod/m.mod", "name = \"M\"\nreplace = events\n");
	m_Folder.Write("mod/m/events/e.txt", "x = 1\n");
	// Without the mod the sums below would be those of the game's own events, so the test stops
	// here if it does not load.
	ASSERT_TRUE(CDirectorySettings::Create()->LoadMod("m"));
	const int modded = checksum();
	m_Folder.Write("events/e.txt", "x = 3\n");
	EXPECT_EQ(checksum(), modded);
	m_Folder.Write("mod/m/events/e.txt", "x = 3\n");
	EXPECT_NE(checksum(), modded);
}

TEST_F(KyvApplicationTest, SessionsAndTheLobbyLogin)
{
	CDirectorySettings::Create();
	CKyvApplication application(&m_System, &m_Settings);
	ASSERT_NE(application.GetSession(), nullptr);
	EXPECT_EQ(application.GetSession()->GetName(), "InitialSession");
	EXPECT_TRUE(application.GetSession()->IsAuthority());

	CSessionParameters parameters;
	parameters.m_SessionName = "Replacement";
	// Allocated with new and not deleted here: SetSession does away with the session it replaces,
	// so it must not be given a local object.
	auto* replacement = new CSession(parameters);
	application.SetSession(replacement);
	EXPECT_EQ(application.GetSession(), replacement);
	EXPECT_EQ(FindNamedSession("InitialSession"), nullptr);  // the old one is gone
	application.UpdateSessions();  // no lobby session: only the game session

	// A local object, unlike the game session: the application only refers to the lobby session
	// and the test keeps it.
	CSession lobby(parameters);
	EXPECT_EQ(application.SetLobbySession(&lobby), &lobby);
	application.SetLobbyUserName("player");
	application.SetLobbyToken("token-123");
	application.ClearLobbyLogin();
	EXPECT_TRUE(application.GetLobbyToken().IsEmpty());
	EXPECT_TRUE(application.GetLobbyUserName().IsEmpty());
	// The lobby session is declared after the application and so destroyed before it. Resetting
	// the pointer keeps the application from holding a dead session in its destructor.
	application.SetLobbySession(nullptr);

	const int data = application.GetDataVersion().GetData();
	application.IncrementDataChecksum();
	EXPECT_EQ(application.GetDataVersion().GetData(), data + 1);
}

// Little memory only warns, while a low shader version stops the start. 49 warns and 50 does not;
// 0x1FF, one below 0x200, is refused. The fourth case fails both checks and must give both
// messages, and the null hardware passes without any.
TEST(Startup, HardwareChecksWarnOrStop)
{
	struct SCase
	{
		SGraphicsHardware m_Hardware;
		bool m_Starts;
		bool m_MemoryWarning;
		bool m_ShaderError;
	};
	const SCase cases[] = {
	    {{49, 0x200}, true, true, false},
	    {{50, 0x200}, true, false, false},
	    {{134, 0x1FF}, false, false, true},
	    {{20, 0x100}, false, true, true},
	    {NULL_GRAPHICS_HARDWARE, true, false, false},
	};
	::setenv("SDL_VIDEODRIVER", "dummy", 0);
	for (const SCase& entry : cases)
	{
		CLogCapture log;
		::testing::internal::CaptureStderr();
		EXPECT_EQ(CheckGraphicsHardware(entry.m_Hardware), entry.m_Starts);
		// Also ends the capture, which has to happen before the next case begins one, as
		// googletest allows a single stderr capture at a time.
		const std::string shown = ::testing::internal::GetCapturedStderr();
		// The log line quotes the measured amount, such as "you have 49.", while the text on
		// stderr is worded differently. Both are compared with the flag, so a message that should
		// not appear fails as well.
		const std::string memoryLine =
		    "ERROR, 128MB of video memory is required, you have " + std::to_string(entry.m_Hardware.m_VideoMemoryMB) + ".";
		EXPECT_EQ(log.Contains(memoryLine.c_str()), entry.m_MemoryWarning);
		EXPECT_EQ(shown.find("Warning: 128MB of video memory is required") != std::string::npos, entry.m_MemoryWarning);
		EXPECT_EQ(log.Contains("ERROR, this game require PixelShader 2.0 or higher to run."), entry.m_ShaderError);
		EXPECT_EQ(shown.find("Error: This game require PixelShader 2.0 or higher to run.") != std::string::npos,
		          entry.m_ShaderError);
	}
	SetGraphicsHardwareOverride(&cases[0].m_Hardware);
	EXPECT_EQ(QueryGraphicsHardware().m_VideoMemoryMB, 49);
	// The override was given a pointer into the local table, so it has to be lifted before the
	// function returns.
	SetGraphicsHardwareOverride(nullptr);
}

TEST_F(KyvApplicationTest, InitWithoutTheDefinesTableStopsWithAClearMessage)
{
	// The table is set to nil explicitly because the Lua state is shared, and an earlier test may
	// have left its defines there.
	m_Folder.Write("script/autoexec.lua", "defines = nil\n");
	CDirectorySettings::Create();
	// Outside the try block, so construction has to succeed without the table; only the
	// initialisation may refuse it.
	CKyvApplication application(&m_System, &m_Settings);
	try
	{
		application.AppInit();
		FAIL() << "Init went on without defines";
	}
	catch (const CDefinesException& exception)
	{
		EXPECT_FALSE(exception.GetDescription().IsEmpty());
	}
}

// No data file or script is written, so the entry comes from construction alone. The inner block
// makes the destructor run before the second count.
TEST_F(KyvApplicationTest, DestructionForgetsTheDefines)
{
	CDirectorySettings::Create();
	{
		CKyvApplication application(&m_System, &m_Settings);
		EXPECT_EQ(GetReloadableCount("defines"), 1);
	}
	EXPECT_EQ(GetReloadableCount("defines"), 0);
}

// Each script sets a different number, so 2 shows that the mod's script ran and that the game's
// did not run after it.
TEST_F(KyvApplicationTest, StartupScriptComesFromTheModWhenItReplacesTheScripts)
{
	m_Folder.Write("script/autoexec.lua", "zorv_autoexec_ran = 1\n");
	m_Folder.Write("mod/scripted/script/autoexec.lua", "zorv_autoexec_ran = 2\n");
	m_Folder.Write("mod/scripted.mod", "name = \"Scripted\"\nreplace = script\n");
	CDirectorySettings::Create()->LoadMod("scripted");
	EXPECT_EQ(GetStartupScriptPath(), "mod/scripted/script/autoexec.lua");
	CKyvApplication application(&m_System, &m_Settings);
	EXPECT_EQ(ReadLuaInteger("zorv_autoexec_ran"), 2);
}

TEST_F(KyvApplicationTest, AMissingStartupScriptIsReportedAndTheStartGoesOn)
{
	CDirectorySettings::Create();
	// Set up before the application, because the message is logged by its constructor.
	CLogCapture log;
	CKyvApplication application(&m_System, &m_Settings);
	EXPECT_TRUE(log.Contains("Start-up script script/autoexec.lua not found")) << log.GetAllText();
	// The fixture cleared the global and no script has set it since, hence -1.
	EXPECT_EQ(ReadLuaInteger("zorv_autoexec_ran"), -1);
	EXPECT_NE(application.GetWindow(), nullptr);
}

namespace
{
// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that.
CString ReadDataFile(const char* relativePath)
{
	std::ifstream file(std::filesystem::path(ZORV_DATA) / relativePath, std::ios::binary);
	// Stream buffer iterators pass each byte on unchanged; formatted reading would skip the blanks
	// and line ends.
	return CString(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

// A negative count means that the text takes no COUNT argument, while 0 would be passed on as a
// real count.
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
		// Runs parallel to keys: the text at index i is expected for the key at index i, so both
		// lists need the same length. DAYS_LEFT with 1 and with 3 checks singular and plural. \xE9
		// is a single Latin-1 byte, so the database text is expected in that encoding and not in
		// UTF-8.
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
		// Replaces the global database with one for this language. The log capture is already
		// running, so warnings from the load are seen.
		CreateTextDatabase(csv, c.language);
		EXPECT_FALSE(log.Contains("Duplicate text-key")) << log.GetAllText();
		EXPECT_FALSE(log.Contains("TEXT ERROR")) << log.GetAllText();
		SGrammar settings;
		// Has to name the language the database was just built for.
		settings.Language = c.language;
		for (size_t i = 0; i < c.keys.size(); ++i)
			EXPECT_EQ(Localise(c.keys[i].first, c.keys[i].second, settings), c.texts[i])
			    << c.language << " " << c.keys[i].first;
	}
	// Looks only for the presence of the keys, in the database the last case left behind.
	for (const char* key : {"January", "Jan", "Monday", "Mon", "DIVISION", "WELCOME_PLAYER", "DATE_LINE"})
		EXPECT_TRUE(GetTextDatabase().HasKey(key)) << key;
	// Leaves an empty database for the tests that follow in this process, so it comes after the
	// last lookup.
	SetTextDatabase(new CTextDatabase());
}
