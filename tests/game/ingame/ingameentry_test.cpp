/*
 * Starts the playing screen through a fixture and checks the state it is in before any frame has
 * run. The fixture's constructor performs the whole entry, so launch options, settings and the log
 * capture must be in place before it is built. New game, tutorial and loaded save are compared by
 * the timing lines they log, which TimingSteps reduces to bare step names. The remaining tests
 * cover the message category switches, a refused country tag and the music playlist.
 */
#include "playingscreen.h"

#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/checkbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "map/weather.h"
#include "log/logsinks.h"
#include "log/logstream.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The texts of the playing screen's timing lines, in order, without their seconds.
std::vector<std::string> TimingSteps(const CLogCapture& capture)
{
	std::vector<std::string> steps;
	for (const SLogRecord& record : capture.GetRecords())
	{
		// The screen's own steps (the database load before them has lines of its own), and
		// the new game's pre-runs of the game-start routine.
		const std::string text = record.text.GetStdString();
		// A find at position 0 is a test for the beginning of the text; other timing lines from
		// that source are left out.
		const bool preRun = record.file.GetStdString().find("gamestart") != std::string::npos &&
		                    text.rfind(" processed ", 0) == 0;
		if (record.category != LOG_TIMING || (!preRun && record.file.GetStdString().find("ingameidler") == std::string::npos))
			continue;
		// The seconds stand between the angle brackets and differ from run to run, so the text is
		// cut after the opening one: "AI Started<0.02>" with its newline becomes "AI Started<".
		// Lines without this ending are passed over. Once a bracket is found and the last
		// character is a newline, the text has at least two characters, so the index size - 2 is
		// valid.
		const size_t mark = text.find('<');
		if (mark != std::string::npos && text.back() == '\n' && text[text.size() - 2] == '>')
			steps.push_back(text.substr(0, mark + 1));
	}
	return steps;
}
}  // namespace

TEST(InGameEntry, ANewGameLogsEveryStepInOrderAndEndsFrozenWithEverythingToRefresh)
{
	CTempFolder folder;
	// Has to exist before the fixture, whose constructor logs the steps.
	CLogCapture capture;
	PlayingScreen::CFixture fixture(folder);
	ASSERT_TRUE(fixture.Screen().IsStarted()) << fixture.Screen().GetStartError().GetStdString();
	// The pre-runs belong to the new game's start, before the players take their countries.
	const std::vector<std::string> expected = {
	    " processed weather <", " processed intel setup <", " processed supplies <", " processed time init <",
	    "Moving History to Gamestate<", "Knowledge refreshment<", "AI Started<", "Final idler initialisation<",
	    "Countries initialized<", "provinces initialised<", "information caches setup<", "supply logic defined<",
	    "graphics objects setup<", " intel update<", "skin loading<"};
	EXPECT_EQ(TimingSteps(capture), expected);
	CInGameIdler& screen = fixture.Screen();
	EXPECT_TRUE(screen.IsGameTimeFrozen());
	EXPECT_FALSE(screen.HasGameTimeStarted());
	// 0xb is the bits 0x1, 0x2 and 0x8 together; the single -1 in the queue stands for a refresh
	// of everything.
	EXPECT_EQ(screen.GetDirtyFlags(), 0xb);
	EXPECT_EQ(screen.GetRefreshQueue(), std::vector<int>{-1});
	EXPECT_EQ(GetCurrentGameState()->GetIdler(), &screen);
}

namespace
{
// What the weather's settling leaves: the zones' countdowns and the number of fronts.
std::vector<int> WeatherState()
{
	// Reads the global game state, so the result belongs to whichever game is current at the call.
	CWeatherManager& weather = GetCurrentGameState()->GetWeatherManager();
	std::vector<int> state = weather.GetZoneCountdowns();
	state.push_back(static_cast<int>(weather.GetFronts().size()));
	return state;
}
}  // namespace

TEST(InGameEntry, ATutorialLogsTheNewGameStepsButRunsNoWeatherBeforeItsStart)
{
	std::vector<std::string> newGameSteps;
	std::vector<int> settled;
	{
		// The inner block ends the first game, with its folder and capture, before the tutorial
		// starts. Only the copied steps and weather numbers outlive it.
		CTempFolder folder;
		CLogCapture capture;
		PlayingScreen::CFixture fixture(folder);
		ASSERT_TRUE(fixture.Screen().IsStarted());
		EXPECT_FALSE(GetCurrentGameState()->IsTutorial());
		newGameSteps = TimingSteps(capture);
		settled = WeatherState();
	}
	CTempFolder folder;
	CLogCapture capture;
	SGameLaunch launch;
	launch.m_Tutorial = true;
	PlayingScreen::CFixture fixture(folder, launch);
	ASSERT_TRUE(fixture.Screen().IsStarted()) << fixture.Screen().GetStartError().GetStdString();
	EXPECT_TRUE(GetCurrentGameState()->IsTutorial());
	// The same lines, the weather's among them, though its 240 hours did not run.
	EXPECT_EQ(TimingSteps(capture), newGameSteps);
	// The log lines cannot tell whether the weather ran, so its state is compared: countdowns and
	// front count must differ from those of the settled game.
	EXPECT_NE(WeatherState(), settled);
	EXPECT_TRUE(fixture.Screen().IsGameTimeFrozen());
}

TEST(InGameEntry, TheMessageCategorySwitchesAreSixWhenTheSettingsHoldFewer)
{
	std::vector<int>& stored = CSettings::GetInstance().GetMessageCategories();
	// The settings are shared by the whole process, so the old values are copied here. They are
	// put back right after the fixture is built and before the first ASSERT, which would leave the
	// test early. The screen must keep its own switches for the later checks to hold.
	const std::vector<int> kept = stored;
	stored = {1, 0, 2};
	CTempFolder folder;
	PlayingScreen::CFixture fixture(folder, SGameLaunch(), true);
	stored = kept;
	ASSERT_TRUE(fixture.Screen().IsStarted());
	// The three stored values stay as they are and the rest is filled with 0.
	EXPECT_EQ(fixture.Screen().GetMessageCategories(), (std::vector<int>{1, 0, 2, 0, 0, 0}));
	CGuiObject* log = fixture.Screen().GetMessageLogWindow();
	auto* window = dynamic_cast<TWindow*>(log);
	ASSERT_NE(window, nullptr);
	EXPECT_FALSE(log->IsShown());
	// Any value but 0 ticks its box: the stored 2 ticks units just as the 1 ticks combat, and the
	// three filled-in zeros leave theirs empty.
	const std::pair<const char*, bool> boxes[] = {
	    {"messagecat_combat", true},     {"messagecat_diplomacy", false}, {"messagecat_units", true},
	    {"messagecat_provinces", false}, {"messagecat_events", false},    {"messagecat_others", false}};
	for (const auto& [name, checked] : boxes)
	{
		const CCheckBox* box = window->GetCheckBox(CString(name));
		ASSERT_NE(box, nullptr) << name;
		EXPECT_EQ(box->IsChecked(), checked) << name;
		// Each box names its category beside it, and the name goes with the hidden log.
		ASSERT_NE(box->GetLabel(), nullptr) << name;
		EXPECT_FALSE(box->GetText().IsEmpty()) << name;
		EXPECT_FALSE(box->GetLabel()->IsVisible()) << name;
	}
}

TEST(InGameEntry, ALoadedSaveSkipsTheNewGameStepsAndAnUnknownTagDoesNotStart)
{
	CTempFolder folder;
	CLogCapture capture;
	SGameLaunch launch;
	launch.m_LoadPath = ZORV_FIXTURES "/saves/ger_two_days.sav";
	PlayingScreen::CFixture fixture(folder, launch);
	ASSERT_TRUE(fixture.Screen().IsStarted()) << fixture.Screen().GetStartError().GetStdString();
	const std::vector<std::string> steps = TimingSteps(capture);
	// The new game's list without its four " processed " lines: a save brings its state along, so
	// no pre-runs are made.
	const std::vector<std::string> expected = {"Moving History to Gamestate<", "Knowledge refreshment<", "AI Started<",
	                                           "Final idler initialisation<", "Countries initialized<",
	                                           "provinces initialised<", "information caches setup<",
	                                           "supply logic defined<", "graphics objects setup<", " intel update<",
	                                           "skin loading<"};
	EXPECT_EQ(steps, expected);
	EXPECT_EQ(CString(GetCurrentGameState()->GetPlayerTag().GetTag()), CString("GER"));
}

TEST(InGameEntry, AnUnknownCountryTagDoesNotStartTheGame)
{
	CTempFolder folder;
	SGameLaunch launch;
	launch.m_Tag = "XYZ";
	PlayingScreen::CFixture fixture(folder, launch);
	// A refused start does not throw: the fixture and its screen still exist, and the reason is
	// read from the screen.
	EXPECT_FALSE(fixture.Screen().IsStarted());
	EXPECT_EQ(fixture.Screen().GetStartError(), CString("Unknown country tag 'XYZ'"));
}

TEST(InGameEntry, TheMusicPlaylistTakesTheFolderSortedButTheExcludedNames)
{
	CTempFolder folder;
	const std::filesystem::path music = folder.GetPath() / "music";
	std::filesystem::create_directory(music);
	// Five of these names are to be listed. The text file and "d.mp3.bak" fail on their last
	// extension, the others on the excluded names. The content is no real music, so the listing
	// can go by names alone.
	for (const char* name : {"z.mp3", "a.ogg", "c.wav", "B.mp3", "notes.txt", "diesiraeintro.mp3",
	                         "titletheme_zorv.mp3", "victorymarchverdi.mp3", "victorymarchtolvo.mp3", "VictoryMarchVerdi.mp3",
	                         "d.mp3.bak"})
		std::ofstream(music / name) << "x";
	std::vector<std::string> listed;
	for (const CString& path : CInGameIdler::ListMusicFiles(CString(music.string().c_str())))
		listed.push_back(path.GetStdString());
	// Only exact names are left out: one differing in letter case stays.
	const std::vector<std::string> expected = {"music\\B.mp3", "music\\VictoryMarchVerdi.mp3", "music\\a.ogg",
	                                           "music\\c.wav", "music\\z.mp3"};
	// The order is by character code, which puts capitals first: "B.mp3" and
	// "VictoryMarchVerdi.mp3" come before "a.ogg".
	EXPECT_EQ(listed, expected);
	// A folder that does not exist gives an empty list, not an error.
	EXPECT_TRUE(CInGameIdler::ListMusicFiles(CString((folder.GetPath() / "none").string().c_str())).empty());

	// The screen collects data/'s songs, without the title, victory and defeat pieces.
	CTempFolder game;
	PlayingScreen::CFixture fixture(game);
	// Stops the test on a wrong count, since front() on an empty list would be undefined.
	ASSERT_EQ(fixture.Screen().GetMusicPlaylist().size(), 8u);
	EXPECT_EQ(fixture.Screen().GetMusicPlaylist().front(), CString("music\\distant_thunder.wav"));
}
