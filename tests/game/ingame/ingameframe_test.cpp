#include "playingscreen.h"

#include "commands/clockcommands.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "ingame/alertmanager.h"
#include "ingame/backendidler.h"
#include "platform/clock.h"
#include "statistics/statisticsledger.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class InGameFrame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
	}
	void TearDown() override { m_pFixture.reset(); }

	PlayingScreen::CFixture& Fixture() { return *m_pFixture; }
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	int CountPosted(int type) const
	{
		const std::vector<int>& posted = m_pFixture->Screen().m_Posted;
		return static_cast<int>(std::count(posted.begin(), posted.end(), type));
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(InGameFrame, TheFirstFrameCountsNoTimeAndFrozenTimeMovesNoHours)
{
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetFrameSeconds(), 0.0);
	Fixture().RunFrames(1);
	EXPECT_NEAR(Screen().GetFrameSeconds(), PlayingScreen::CFixture::FRAME_SECONDS, 1e-9);

	// Frozen after the entry: a long run of frames keeps the date.
	const int start = Fixture().GameHours();
	Fixture().RunFrames(400);
	EXPECT_EQ(Fixture().GameHours(), start);
	EXPECT_EQ(GetCurrentGameState()->GetClockTime(), 0.0f);

	// Unfrozen, only the frames after count: none of the frozen time is added.
	Screen().TogglePause();
	EXPECT_FALSE(Screen().IsGameTimeFrozen());
	EXPECT_TRUE(Screen().HasGameTimeStarted());
	Fixture().RunFrames(1);
	EXPECT_FLOAT_EQ(GetCurrentGameState()->GetClockTime(), static_cast<float>(PlayingScreen::CFixture::FRAME_SECONDS));
}

TEST_F(InGameFrame, ThePauseKeysToggleTimeAndTheHoursPassWhileItRuns)
{
	const int start = Fixture().GameHours();
	Fixture().Key(VKEY_PAUSE);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsGameTimeFrozen());
	// At the slowest speed an hour takes five seconds: 100 frames of 0.05 s, and the tick
	// runs in the frame after it is posted.
	Fixture().RunFrames(2 * 100 + 2);
	EXPECT_GE(Fixture().GameHours(), start + 2);
	// The space bar (a typed character) pauses again: the date stands.
	Fixture().Key(' ', true);
	Fixture().RunFrames(2);
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
	const int paused = Fixture().GameHours();
	Fixture().RunFrames(300);
	EXPECT_EQ(Fixture().GameHours(), paused);
}

namespace
{
// A counter that moves 15 ms each time it is read, so that every computer player's update
// seems to take 15 ms.
class CFifteenMillisecondSource : public CClockTimeSource
{
public:
	bool GetFrequency(int64_t& ticksPerSecond) override
	{
		ticksPerSecond = 1000;
		return true;
	}
	bool GetCount(int64_t& ticks) override
	{
		ticks = m_Count;
		m_Count += 15;
		return true;
	}

private:
	int64_t m_Count = 0;
};

// Runs frames until the date moves (the frame that carries out the hourly tick).
void RunUntilTheHourPasses(PlayingScreen::CFixture& fixture)
{
	const int start = fixture.GameHours();
	for (int frame = 0; frame < 1000 && fixture.GameHours() == start; ++frame)
		fixture.RunFrames(1);
	ASSERT_NE(fixture.GameHours(), start);
}
}  // namespace

TEST_F(InGameFrame, TheComputerPlayersRunInASliceOfTwentyMillisecondsAndTheTickWaitsForThem)
{
	// On a fixed frame time every queued player runs in the frame of the tick.
	Screen().TogglePause();
	RunUntilTheHourPasses(Fixture());
	EXPECT_EQ(GetCurrentGameState()->GetAIQueueLength(), 0);

	// Updates of 15 ms each: the second passes the slice, two run in a frame.
	CFifteenMillisecondSource source;
	Screen().SetAISliceTimeSource(&source);
	RunUntilTheHourPasses(Fixture());
	int queued = GetCurrentGameState()->GetAIQueueLength();
	ASSERT_GE(queued, 3);
	const int hour = Fixture().GameHours();
	while (queued > 0)
	{
		Fixture().RunFrames(1);
		EXPECT_EQ(GetCurrentGameState()->GetAIQueueLength(), std::max(queued - 2, 0));
		queued = GetCurrentGameState()->GetAIQueueLength();
		// No hour passes while players wait.
		if (queued > 0)
		{
			EXPECT_EQ(Fixture().GameHours(), hour);
		}
	}
	// With the queue empty none runs and the clock goes on.
	Fixture().RunFrames(1);
	EXPECT_EQ(GetCurrentGameState()->GetAIQueueLength(), 0);
}

TEST_F(InGameFrame, TheSingleUnitPanelAndTheBrowserStayOnlyBesideExactlyOneOpenUnitPanel)
{
	std::vector<CUnit*> units;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		if (unit->GetSelectableType() == SELECTABLE_ARMY && units.size() < 2)
			units.push_back(unit);
	ASSERT_EQ(units.size(), 2u);
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	COOBBrowser& browser = Screen().GetOOBBrowser();
	const auto open = [&] {
		panel.SetUnit(units[0]);
		panel.Show();
		browser.Show();
	};
	// One open unit panel keeps both.
	Screen().AddToSelection(units[0]);
	open();
	Fixture().RunFrames(2);
	EXPECT_TRUE(panel.IsShown());
	EXPECT_EQ(panel.GetUnit(), units[0]);
	EXPECT_TRUE(browser.IsShown());
	// Two, and none, close both.
	for (const size_t count : {size_t(2), size_t(0)})
	{
		Screen().ClearSelection();
		for (size_t index = 0; index < count; ++index)
			Screen().AddToSelection(units[index]);
		open();
		Fixture().RunFrames(1);
		EXPECT_FALSE(panel.IsShown()) << count;
		EXPECT_EQ(panel.GetUnit(), nullptr) << count;
		EXPECT_FALSE(browser.IsShown()) << count;
	}
}

TEST_F(InGameFrame, ALedgerCloseRequestDeletesTheLedgerNextFrameAndResumesTheGameItPaused)
{
	// Without a ledger the request only goes: the time stays frozen.
	ASSERT_TRUE(Screen().IsGameTimeFrozen());
	Screen().RequestLedgerClose(3);
	EXPECT_TRUE(Screen().IsLedgerCloseRequested());
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsLedgerCloseRequested());
	EXPECT_TRUE(Screen().IsGameTimeFrozen());

	// Opened on a running game it pauses it, on the last page; a second open request
	// closes it in the next frame, which resumes the game.
	Screen().TogglePause();
	ASSERT_FALSE(Screen().IsGameTimeFrozen());
	Screen().OpenLedger(-1);
	ASSERT_TRUE(Screen().IsLedgerOpen());
	EXPECT_EQ(Screen().GetLedger()->GetPage(), 3);
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
	Fixture().RunFrames(1);
	EXPECT_TRUE(Screen().IsLedgerOpen());
	Screen().OpenLedger(5);
	EXPECT_TRUE(Screen().IsLedgerOpen());
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsLedgerOpen());
	EXPECT_FALSE(Screen().IsGameTimeFrozen());
	// The page the ledger showed is the last one, not the one the request named.
	EXPECT_EQ(Screen().GetLastLedgerPage(), 3);

	// Opened on a paused game it leaves the game paused when it goes.
	Screen().TogglePause();
	Screen().OpenLedger(-1);
	EXPECT_EQ(Screen().GetLedger()->GetPage(), 3);
	Screen().RequestLedgerClose(2);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsLedgerOpen());
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
	EXPECT_EQ(Screen().GetLastLedgerPage(), 2);
}

TEST_F(InGameFrame, SpeedKeysPostTheSpeedCommandsWithinTheSpeeds)
{
	// "-" at the slowest speed posts nothing.
	Fixture().Key('-', true);
	Fixture().RunFrames(2);
	EXPECT_EQ(CountPosted(CDecreaseGameSpeedCommand::GetTypeId()), 0);
	for (int press = 0; press < CCurrentGameState::SPEED_COUNT + 2; ++press)
	{
		Fixture().Key('+', true);
		Fixture().RunFrames(2);
	}
	EXPECT_EQ(GetCurrentGameState()->GetGameSpeed(), CCurrentGameState::SPEED_COUNT - 1);
	EXPECT_EQ(CountPosted(CIncreaseGameSpeedCommand::GetTypeId()), CCurrentGameState::SPEED_COUNT - 1);
	Fixture().Key('-', true);
	Fixture().RunFrames(2);
	EXPECT_EQ(GetCurrentGameState()->GetGameSpeed(), CCurrentGameState::SPEED_COUNT - 2);
}

TEST_F(InGameFrame, AfterADeviceResetTenFramesCountNoTimeAndDropInput)
{
	Fixture().RunFrames(2);
	Screen().OnLostDevice();
	// While the device is lost: no time, no input.
	Fixture().Key(VKEY_PAUSE);
	Fixture().RunFrames(3);
	EXPECT_EQ(Screen().GetFrameSeconds(), 0.0);
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
	Screen().OnResetDevice();
	for (int frame = 1; frame <= CInGameIdler::RESET_FRAMES; ++frame)
	{
		Fixture().Key(VKEY_PAUSE);
		Fixture().RunFrames(1);
		EXPECT_EQ(Screen().GetFrameSeconds(), 0.0) << "frame " << frame;
		EXPECT_TRUE(Screen().IsGameTimeFrozen()) << "frame " << frame;
	}
	// The eleventh frame is a normal one.
	Fixture().Key(VKEY_PAUSE);
	Fixture().RunFrames(1);
	EXPECT_NEAR(Screen().GetFrameSeconds(), PlayingScreen::CFixture::FRAME_SECONDS, 1e-9);
	EXPECT_FALSE(Screen().IsGameTimeFrozen());
}

TEST_F(InGameFrame, ALocalCountryWithoutProvincesGoesToTheObserverScreenOnceAndQuitEndsTheGame)
{
	Fixture().RunFrames(2);
	EXPECT_FALSE(Screen().HasLeftGame());
	EXPECT_EQ(Screen().GetObserverScreen(), nullptr);
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_NE(country, nullptr);
	const CList<int> owned = country->GetOwnedProvinces();
	country->GetOwnedProvinces().RemoveAll();
	Fixture().RunFrames(1);
	EXPECT_TRUE(Screen().IsLostRequested());
	EXPECT_TRUE(Screen().HasLeftGame());
	CBackEndIdler* observer = Screen().GetObserverScreen();
	ASSERT_NE(observer, nullptr);
	EXPECT_EQ(Screen().GetAlertManager(), nullptr);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetObserverScreen(), observer);  // once
	country->GetOwnedProvinces() = owned;
}

TEST_F(InGameFrame, TheQuitRequestLeavesTheGameAndAnOwnedProvinceKeepsIt)
{
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().HasLeftGame());
	Screen().RequestQuit();
	Fixture().RunFrames(1);
	EXPECT_TRUE(Screen().HasLeftGame());
	EXPECT_FALSE(Screen().IsLostRequested());
	EXPECT_EQ(Screen().GetObserverScreen(), nullptr);
}
