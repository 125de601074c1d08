// The enemy bases and allied objectives of the country AI in the sample game, where
// Germany is at war with the Soviet Union.
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int MOSCOW = 25;
constexpr int PERM = 32;

class AITargetsGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		ASSERT_TRUE(Country("GER").IsEnemy(Country("SOV").GetTag()));
	}
	void TearDown() override { m_pGame.reset(); }

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
};

TEST_F(AITargetsGame, AnEnemyCapitalScoresOnlyWithoutAnArmyInIt)
{
	CKyvAI ai(Country("GER").GetTag());
	CProvince* moscow = CProvince::FindById(MOSCOW);
	ASSERT_EQ(Country("SOV").GetActingCapitalLocation(), moscow);
	CUnit* guard = nullptr;
	for (CUnit* unit : moscow->GetUnits())
		if (unit->IsArmy() && unit->HasSubUnits())
			guard = unit;
	ASSERT_NE(guard, nullptr) << "the Soviet division stands in Moscow";

	EXPECT_EQ(ai.ScoreBaseProvince(*moscow), 0.0f);
	ai.ScoreEnemyBases();
	EXPECT_TRUE(ai.GetEnemyBases().empty()) << "no small Soviet area, and the capital is held";

	// The division leaves: Moscow is scored by its air base (level 2) and as its own
	// supply source.
	guard->SetLocation(CProvince::FindById(PERM));
	const float expected = 20.0f + (moscow->IsOwnSupplySource() ? 1000.0f : 0.0f);
	EXPECT_FLOAT_EQ(ai.ScoreBaseProvince(*moscow), expected);
	ai.ScoreEnemyBases();
	ASSERT_EQ(ai.GetEnemyBases().size(), 1u);
	EXPECT_EQ(ai.GetEnemyBases()[0].m_Province, MOSCOW);
	EXPECT_EQ(ai.GetEnemyBases()[0].m_Score, static_cast<int>(expected));
}

TEST_F(AITargetsGame, AlliedObjectivesAreWhatTheWarPartnersMarked)
{
	constexpr int BERLIN = 14;
	CCountry& germany = Country("GER");
	CCountry& soviets = Country("SOV");
	CCountry& italy = Country("ITA");
	CCurrentGameState* state = GetCurrentGameState();
	// Germany marks Moscow for Italy, Italy marks Berlin for the Soviets.
	ASSERT_TRUE(state->AddAlliedObjective(MOSCOW, italy.GetTag().GetIndex(), germany.GetTag().GetIndex()));
	ASSERT_TRUE(state->AddAlliedObjective(BERLIN, soviets.GetTag().GetIndex(), italy.GetTag().GetIndex()));
	const COwnerArea* berlinArea = CProvince::FindById(BERLIN)->GetOwnerArea();
	CKyvAI ai(soviets.GetTag());
	ai.CollectAlliedObjectives();
	EXPECT_TRUE(ai.GetAlliedObjectives().empty()) << "Italy does not fight at the Soviets' side";

	// Italy joins the war against Germany.
	ASSERT_FALSE(CWarList::GetInstance().GetActiveWars().empty());
	CWar* war = CWarList::GetInstance().GetActiveWars().front();
	war->AddDefender(italy.GetTag(), false, false);
	soviets.Recalculate();
	italy.Recalculate();
	ai.CollectAlliedObjectives();
	EXPECT_EQ(ai.GetAlliedObjectives(), (std::vector<int>{BERLIN}));
	EXPECT_TRUE(ai.IsAlliedObjectiveArea(berlinArea));
	EXPECT_FALSE(ai.IsAlliedObjectiveArea(CProvince::FindById(MOSCOW)->GetOwnerArea()));

	// Germany's own marks are not its partners': it has none at war.
	CKyvAI german(germany.GetTag());
	german.CollectAlliedObjectives();
	EXPECT_TRUE(german.GetAlliedObjectives().empty());
}
}  // namespace
