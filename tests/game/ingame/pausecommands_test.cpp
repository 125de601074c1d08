// The playing screen's pause requests and speed keys on the sample game of data/: what a
// request of the command stream does to the screen's game time, whoever froze it, and
// who may change the speed.
#include "playingscreen.h"

#include "commands/clockcommands.h"
#include "gamestate/currentgamestate.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PauseCommands : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI());
		ASSERT_TRUE(Screen().IsStarted());
		m_pFixture->RunFrames(1);
	}
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(PauseCommands, ARequestIsJudgedByWhetherTimeStandsStillNow)
{
	enum EAction
	{
		KEY,      // the pause key of a game alone
		REQUEST,  // a request of the command stream
	};
	struct SStep
	{
		EAction action;
		bool forced;
		const char* name;
		int countdown;  // the host's, -1: this machine's
		bool frozen;
	};
	// Entered, time stands still. A's request starts it and a second one freezes it again
	// with A's 30 seconds; B cannot resume within them (by the host's countdown 12), A
	// can, anyone after them (0). A forced pause is not lifted by plain requests, only by
	// a forced one. The key resumes what a request froze, and a request after that freezes
	// again rather than being taken for a resume.
	const SStep steps[] = {
	    {REQUEST, false, "A", -1, false}, {REQUEST, false, "A", -1, true},  {REQUEST, false, "B", 12, true},
	    {REQUEST, false, "A", 11, false}, {REQUEST, false, "A", -1, true},  {REQUEST, false, "B", 0, false},
	    {REQUEST, true, "B", -1, true},   {REQUEST, false, "B", 0, true},   {REQUEST, false, "A", 0, true},
	    {REQUEST, true, "A", -1, false},  {REQUEST, false, "A", -1, true},  {KEY, false, "", -1, false},
	    {REQUEST, false, "A", -1, true},  {KEY, false, "", -1, false},      {KEY, false, "", -1, true},
	    {REQUEST, false, "A", 0, false},
	};
	ASSERT_TRUE(Screen().IsGameTimeFrozen());
	int index = 0;
	for (const SStep& step : steps)
	{
		if (step.action == KEY)
			Screen().TogglePause();
		else
			Screen().SetPauseText(step.forced, CString(step.name), step.countdown);
		EXPECT_EQ(Screen().IsGameTimeFrozen(), step.frozen) << "step " << index;
		++index;
	}
}

TEST_F(PauseCommands, TheSpeedKeysPostTheSpeedCommandsWithAClick)
{
	int click = -1;
	PlayingScreen::CRecordingSound* sound = PlayingScreen::CRecordingSound::Install(click);
	// A game alone, and a network game's host (the session of this screen is the authority).
	for (const bool multiplayer : {false, true})
	{
		Screen().SetMultiplayer(multiplayer);
		ASSERT_TRUE(Screen().MayChangeSpeed());
		Screen().m_Posted.clear();
		sound->plays.clear();
		const int speed = GetCurrentGameState()->GetGameSpeed();
		Screen().IncreaseSpeed();
		m_pFixture->RunFrames(1);
		EXPECT_EQ(GetCurrentGameState()->GetGameSpeed(), speed + 1);
		Screen().DecreaseSpeed();
		m_pFixture->RunFrames(1);
		EXPECT_EQ(GetCurrentGameState()->GetGameSpeed(), speed);
		EXPECT_EQ(Screen().m_Posted,
		          (std::vector<int>{CIncreaseGameSpeedCommand().GetType(), CDecreaseGameSpeedCommand().GetType()}));
		EXPECT_EQ(sound->plays, (std::vector<int>{click, click}));
	}
	Screen().SetMultiplayer(false);
	ReleaseSound();
}

namespace
{
class IdlerServices : public PauseCommands
{
};
}  // namespace

TEST_F(IdlerServices, ProvincesOpenByIdAndMarkedIdsAreKept)
{
	// Without the windows no panel shows, but an open ledger still gives way.
	Screen().OpenLedger(-1);
	ASSERT_TRUE(Screen().IsLedgerOpen());
	Screen().SelectProvinceByIndex(0);
	Screen().SelectProvince(nullptr);
	EXPECT_FALSE(Screen().IsLedgerCloseRequested());
	Screen().SelectProvinceByIndex(13);
	EXPECT_TRUE(Screen().IsLedgerCloseRequested());
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Screen().IsLedgerOpen());

	EXPECT_FALSE(Screen().HasMarkedId(7));
	Screen().MarkId(7);
	Screen().MarkId(7);
	Screen().MarkId(9);
	EXPECT_TRUE(Screen().HasMarkedId(7));
	Screen().UnmarkId(7);
	EXPECT_TRUE(Screen().HasMarkedId(7)) << "the first of two marks goes";
	Screen().UnmarkId(7);
	EXPECT_FALSE(Screen().HasMarkedId(7));
	EXPECT_TRUE(Screen().HasMarkedId(9));
}
