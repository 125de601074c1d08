// The losses of the last land, naval and air battles go with the saved game, so that the
// conditions on them read the same after loading.

#include "../../common/memorysource.h"
#include "files/writer.h"
#include "gamestatefixture.h"

TEST_F(GameStateTest, LastBattleLossesSurviveASaveAndAReset)
{
	const std::string none = Written(false, [&](CWriter& writer) { writer.WriteTopLevel(*m_pState); });
	EXPECT_EQ(none.find("last_battle_losses"), std::string::npos);  // nothing before any battle

	m_pState->SetLastBattle(1, 100, 7);
	m_pState->SetLastBattle(2, 0, 50);
	m_pState->SetLastBattle(3, 12, 0);
	const std::string first = Written(false, [&](CWriter& writer) { writer.WriteTopLevel(*m_pState); });
	EXPECT_NE(first.find("last_battle_losses"), std::string::npos);
	m_pState->Reset();
	EXPECT_EQ(m_pState->GetLastBattleWinnerLosses(1), 0);

	CMemorySource source(first, false, "battles.sav");
	ASSERT_TRUE(m_pState->LoadGame(source.Reader()));
	const int expected[3][2] = {{100, 7}, {0, 50}, {12, 0}};
	for (int kind = 1; kind <= 3; ++kind)
	{
		EXPECT_EQ(m_pState->GetLastBattleWinnerLosses(kind), expected[kind - 1][0]) << kind;
		EXPECT_EQ(m_pState->GetLastBattleLoserLosses(kind), expected[kind - 1][1]) << kind;
	}
	EXPECT_EQ(Written(false, [&](CWriter& writer) { writer.WriteTopLevel(*m_pState); }), first);
	m_pState->Reset();
}
