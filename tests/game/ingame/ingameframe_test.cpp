#include "playingscreen.h"

#include "commands/clockcommands.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "ingame/backendidler.h"
#include "messages/alertmanager.h"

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
