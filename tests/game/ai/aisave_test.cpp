// The computer players' state in a save: what a country AI keeps from hour to hour is
// written, read back and put into a fresh AI of the same country, which then saves the
// same; what names things the game lacks, or does not fit the AI, is left out.

#include "ai/aiministers.h"
#include "ai/aisave.h"
#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "../../common/memorysource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string WriteState(const CKyvAI& ai)
{
	CComputerPlayersState players;
	auto state = std::make_unique<CKyvAIState>();
	ai.SaveState(*state);
	players.m_Countries.push_back(std::move(state));
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("computer_players"), players); });
}

// The "computer_players = { ... }" statement of the text.
void ReadPlayers(const std::string& text, CComputerPlayersState& players)
{
	CMemorySource source(text, false, "save.txt");
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	reader.ReadObject(players);
}
}  // namespace

TEST(AISave, AFreshAIGoesOnFromTheSavedState)
{
	CKyvAI ai(CCountryTag("TWE", 20));
	ASSERT_EQ(ai.GetMinisters().size(), 5u);
	for (size_t index = 0; index < ai.GetMinisters().size(); ++index)
		ai.GetMinisters()[index]->SetTickCountdown(static_cast<int>(index) + 7);
	ai.SetLeadersAssigned(true);
	ai.SetStancesSettled(true);
	ai.GetTechMinister()->SetScriptFlags(false, true);
	const std::string text = WriteState(ai);
	EXPECT_NE(text.find("tag=\"TWE\""), std::string::npos) << text;

	CComputerPlayersState players;
	ReadPlayers("computer_players = { seed = \"3\" draws = \"12345678901\" }\n", players);
	EXPECT_TRUE(players.m_HasRandom);
	EXPECT_EQ(players.m_Seed, 3);
	EXPECT_EQ(players.m_Draws, 12345678901u);
	ReadPlayers(text, players);
	EXPECT_EQ(players.Take(CCountryTag("GER", 3)), nullptr);
	std::unique_ptr<CKyvAIState> state = players.Take(CCountryTag("TWE", 20));
	ASSERT_NE(state, nullptr);
	EXPECT_TRUE(players.m_Countries.empty()) << "taken out of the list";

	CKyvAI restored(CCountryTag("TWE", 20));
	EXPECT_FALSE(restored.IsRestored());
	restored.RestoreState(*state);
	EXPECT_TRUE(restored.IsRestored());
	for (size_t index = 0; index < restored.GetMinisters().size(); ++index)
		EXPECT_EQ(restored.GetMinisters()[index]->GetTickCountdown(), static_cast<int>(index) + 7);
	EXPECT_TRUE(restored.AreLeadersAssigned());
	EXPECT_TRUE(restored.AreStancesSettled());
	EXPECT_FALSE(restored.GetTechMinister()->GetFirstScriptFlag());
	EXPECT_EQ(WriteState(restored), text);
}

TEST(AISave, WhatTheGameOrTheAILacksIsLeftOut)
{
	// Provinces that do not exist, and countdowns for another set of ministers.
	CComputerPlayersState players;
	ReadPlayers("computer_players = { country = { tag = \"TWE\" allied_objectives = { 999999 }\n"
	            "  airborne_targets = { 999998 } enemy_base = { province = 999997 score = 40 }\n"
	            "  minister_countdowns = { 9 9 } }\n"
	            "  country = { first_pass = yes } }\n",
	            players);
	ASSERT_EQ(players.m_Countries.size(), 1u) << "a state without a tag is dropped";
	CKyvAI ai(CCountryTag("TWE", 20));
	std::vector<int> countdowns;
	for (const CAIAgent* minister : ai.GetMinisters())
		countdowns.push_back(minister->GetTickCountdown());
	ai.RestoreState(*players.m_Countries.front());
	EXPECT_TRUE(ai.GetAlliedObjectives().empty());
	EXPECT_TRUE(ai.GetAirborneTargets().empty());
	EXPECT_TRUE(ai.GetEnemyBases().empty());
	for (size_t index = 0; index < ai.GetMinisters().size(); ++index)
		EXPECT_EQ(ai.GetMinisters()[index]->GetTickCountdown(), countdowns[index]);
}
