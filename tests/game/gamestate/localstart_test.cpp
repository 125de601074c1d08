// The start of a new game on this machine, the routine of the headless run and of the
// playing screen: its first hours run before any player has a country (so that every
// machine of one game, each with another country of its own, starts from the same game:
// the two-machine runs compare their saves), and the player takes the country after.

#include "samplegame.h"

#include "ai/aistrategy.h"
#include "country/country.h"

#include <gtest/gtest.h>

TEST(LocalGameStart, ThePreRunsComeBeforeThePlayerTakesTheCountry)
{
	CTempFolder folder;
	const std::filesystem::path data = SampleGame::CopyData(folder);
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	CCurrentGameState* state = GetCurrentGameState();

	// The history and the starting state alone draw less than the pre-runs' hours.
	SeedGame(SampleGame::SEED);
	ASSERT_TRUE(game.StartNew());
	const int64_t withoutPreRuns = GetGameRandomCount();

	SeedGame(SampleGame::SEED);
	CString error;
	const CCountryTag player = StartLocalGame("FRA", CString(), SampleGame::MACHINE, error);
	ASSERT_EQ(CString(player.GetTag()), CString("FRA")) << error.GetStdString();
	EXPECT_EQ(state->GetPlayerTag(), player);
	EXPECT_FALSE(state->IsAIControlled(player.GetIndex()));
	ASSERT_EQ(state->GetPlayers().size(), 1u);
	EXPECT_EQ(state->GetPlayers()[0].GetTag(), player);
	EXPECT_TRUE(state->IsInGame());
	EXPECT_GT(GetGameRandomCount(), withoutPreRuns);
	// The first tick is checked against the draws the pre-runs made; the date stands.
	EXPECT_EQ(state->GetTickDrawCount(), GetGameRandomCount());
	EXPECT_EQ(state->GetCurrentDate(), CDefines::GetInstance()->GetStartDate());
	// They ran while every country was the computer's: its monthly strategy was worked out
	// for the player's country too (under a player it is not).
	EXPECT_EQ(player.GetCountry()->GetAIStrategy().GetLastEvaluation(), state->GetCurrentDate());
}
