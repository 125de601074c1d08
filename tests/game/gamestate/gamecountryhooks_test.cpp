// The countries' hooks into the game state: they answer from the current game state while
// there is one, and as no game when there is none (without making one).

#include "country/countryhooks.h"
#include "gamestate/currentgamestate.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GameCountryHooks, AnswerFromTheCurrentGameStateAndAsNoGameWithoutOne)
{
	DestroyCurrentGameState();
	CCountryGameHooks& hooks = GetCountryGameHooks();
	SCountryPlayerAutomation automation;
	automation.m_AutomateSliders = 5;
	EXPECT_FALSE(hooks.HasGame());
	EXPECT_TRUE(hooks.GetDate() == CKyvDate());
	EXPECT_FALSE(hooks.IsInGame());
	EXPECT_TRUE(hooks.GetCountries().empty());
	EXPECT_TRUE(hooks.GetPlayerTag().IsNull());
	EXPECT_FALSE(hooks.GetPlayerAutomation(automation));
	EXPECT_EQ(automation.m_AutomateSliders, 5);
	EXPECT_EQ(hooks.NextReferenceId(), 0);
	// Asking made no game state.
	EXPECT_EQ(CCurrentGameState::GetInstance(), nullptr);

	CCurrentGameState* state = GetCurrentGameState();
	const CKyvDate date("1938.5.1.0");
	state->SetCurrentDate(date);
	state->SetInGame(true);
	state->SetCountries(std::vector<CCountry*>(3, nullptr));
	const CCountryTag tag("GER", 2);
	state->SetPlayerTag(tag);
	// The local player is this machine's (machine 1 without a session).
	CHuman player("Tester", 1);
	player.SetTag(tag);
	player.SetAutomateTrade(true);
	player.SetSetting(CHuman::_PRODUCTION_, 1);
	player.SetAutomateSliders(2);
	state->AddPlayer(player);

	EXPECT_TRUE(hooks.HasGame());
	EXPECT_TRUE(hooks.GetDate() == date);
	EXPECT_TRUE(hooks.IsInGame());
	EXPECT_EQ(&hooks.GetCountries(), &state->GetCountries());
	EXPECT_EQ(hooks.GetPlayerTag().GetIndex(), 2);
	ASSERT_TRUE(hooks.GetPlayerAutomation(automation));
	EXPECT_EQ(automation.m_Tag.GetIndex(), 2);
	EXPECT_TRUE(automation.m_AutomateTrade);
	EXPECT_EQ(automation.m_DiplomacySetting, 0);
	EXPECT_EQ(automation.m_ProductionSetting, 1);
	EXPECT_EQ(automation.m_AutomateSliders, 2);
	// The game's convoy counter, which grows by one an id.
	const int first = hooks.NextReferenceId();
	EXPECT_EQ(hooks.NextReferenceId(), first + 1);
	EXPECT_EQ(state->NextReferenceId().id, first + 2);

	state->SetInGame(false);
	EXPECT_FALSE(hooks.IsInGame());
	EXPECT_TRUE(hooks.HasGame());
	DestroyCurrentGameState();
	EXPECT_FALSE(hooks.HasGame());
	EXPECT_TRUE(hooks.GetCountries().empty());
}
