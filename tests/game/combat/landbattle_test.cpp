// The land battle of the sample game, end to end: the German division crosses the Rhine
// into French-held Alsace, a land combat is fought hour by hour until one side breaks,
// the loser retreats, and the province changes hands once no enemy army stays.

#include "landbattle.h"

#include "triggers/onaction.h"

#include "../../common/logcapture.h"
#include "../../common/textdifference.h"

#include <gtest/gtest.h>

using namespace LandBattle;

namespace
{
struct SLandBattleIdlerScope
{
	explicit SLandBattleIdlerScope(CKyvIdler* idler) { GetCurrentGameState()->SetIdler(idler); }
	~SLandBattleIdlerScope() { GetCurrentGameState()->SetIdler(nullptr); }
};

bool HasValue(const CMessageTokens& values, const char* key)
{
	return std::any_of(values.begin(), values.end(), [key](const SMessageToken& token) { return token.m_Key == CString(key); });
}

// What one run of the battle showed.
struct SLandBattleRun
{
	int m_FirstCombatHour = -1;
	int m_EndHour = -1;
	int m_CombatsSeen = 0;
	bool m_DurationRoseByOne = true;
	int m_AttackThem = 0;
	int m_AttackUs = 0;
	int m_BattleOver = 0;
	bool m_BattleOverHasLosses = false;
	int m_ProvinceLost = 0;
	int m_Won = 0;
	int m_Lost = 0;
	int m_GermanBattles = 0;
	int m_FrenchBattles = 0;
	bool m_DefenderRetreating = false;
	bool m_HistoryEntry = false;
	std::string m_Controller;
	int m_AttackerLocation = 0;
	std::string m_Strengths;
};

constexpr int HOURS = 72;

SLandBattleRun PlayBattle(const char* localTag)
{
	SLandBattleRun run;
	CTempFolder folder("zorv-land-battle");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	SampleGame::CSampleGame game(data);
	CLogIdler idler;
	SLandBattleIdlerScope scope(&idler);
	GetOnActionTable().Clear();
	if (!SetUpBattle(localTag))
		return run;
	const int germanBefore = Country("GER").GetBattlesFought(CCombat::LAND);
	const int frenchBefore = Country("FRA").GetBattlesFought(CCombat::LAND);
	const CCombat* seen = nullptr;
	int lastDuration = 0;
	for (int hour = 0; hour < HOURS; ++hour)
	{
		PlayHour();
		const CCombat* combat = AlsaceCombat();
		if (combat != nullptr && combat != seen)
		{
			seen = combat;
			++run.m_CombatsSeen;
			run.m_FirstCombatHour = hour;
			lastDuration = 0;
			// The combat is in the province's list as well as the manager's.
			EXPECT_TRUE(Province(ALSACE).GetCombats().Contains(const_cast<CCombat*>(combat)));
		}
		if (combat != nullptr)
		{
			run.m_DurationRoseByOne = run.m_DurationRoseByOne && combat->GetDuration() == lastDuration + 1;
			lastDuration = combat->GetDuration();
		}
		if (combat == nullptr && seen != nullptr && run.m_EndHour < 0)
		{
			run.m_EndHour = hour;
			const CUnit* defender = FindUnit("FRA", DEFENDER_NAME);
			run.m_DefenderRetreating = defender == nullptr || defender->IsRetreating();
			for (const CCombatHistoryEntry& entry : GetCombatManager()->GetHistory().GetEntries())
				run.m_HistoryEntry = run.m_HistoryEntry || (entry.GetKind() == CCombat::LAND &&
				                                            CString(entry.GetAttacker().GetTag()) == CString("GER") &&
				                                            CString(entry.GetDefender().GetTag()) == CString("FRA") &&
				                                            entry.GetProvince() == ALSACE);
		}
	}
	run.m_AttackThem = idler.CountOf("ATTACKTHEM");
	run.m_AttackUs = idler.CountOf("ATTACKUS");
	run.m_BattleOver = idler.CountOf("LANDBATTLEOVER");
	const CMessageTokens over = idler.ValuesOf("LANDBATTLEOVER");
	run.m_BattleOverHasLosses = HasValue(over, "USLOSS") && HasValue(over, "THEIRLOST");
	// Of Alsace: the sample's rebels take French provinces of their own at the same time.
	run.m_ProvinceLost = idler.CountOf("PROVINCELOST", ALSACE);
	run.m_Won = GetOnActionTable().GetFiredCount(CString("on_battle_won"));
	run.m_Lost = GetOnActionTable().GetFiredCount(CString("on_battle_lost"));
	run.m_GermanBattles = Country("GER").GetBattlesFought(CCombat::LAND) - germanBefore;
	run.m_FrenchBattles = Country("FRA").GetBattlesFought(CCombat::LAND) - frenchBefore;
	run.m_Controller = Province(ALSACE).GetController().GetTag();
	const CUnit* attacker = FindUnit("GER", ATTACKER_NAME);
	run.m_AttackerLocation = attacker != nullptr ? attacker->GetLocation() : 0;
	run.m_Strengths = Strengths();
	return run;
}
}  // namespace

TEST(LandBattle, TheDivisionAttacksWinsOnceAndTakesTheProvinceSeenFromEitherSide)
{
	const SLandBattleRun german = PlayBattle("GER");
	ASSERT_GE(german.m_FirstCombatHour, 0) << "no combat in Alsace";
	EXPECT_EQ(german.m_CombatsSeen, 1);
	// One round per hour.
	EXPECT_TRUE(german.m_DurationRoseByOne);
	ASSERT_GT(german.m_EndHour, german.m_FirstCombatHour) << "the battle did not end within " << HOURS << " hours";
	EXPECT_TRUE(german.m_DefenderRetreating);
	EXPECT_TRUE(german.m_HistoryEntry);
	// The attacker's player is told of the attack and of the end, once each.
	EXPECT_EQ(german.m_AttackThem, 1);
	EXPECT_EQ(german.m_AttackUs, 0);
	EXPECT_EQ(german.m_BattleOver, 1);
	EXPECT_TRUE(german.m_BattleOverHasLosses);
	// Each side's country fires its on-action once and counts the battle.
	EXPECT_EQ(german.m_Won, 1);
	EXPECT_EQ(german.m_Lost, 1);
	EXPECT_EQ(german.m_GermanBattles, 1);
	EXPECT_EQ(german.m_FrenchBattles, 1);
	// No enemy army is left: the division walks in and Alsace changes hands.
	EXPECT_EQ(german.m_Controller, "GER");
	EXPECT_EQ(german.m_AttackerLocation, ALSACE);
	EXPECT_EQ(german.m_ProvinceLost, 0);

	// The same battle from the defender's chair: the same game, other messages.
	const SLandBattleRun french = PlayBattle("FRA");
	EXPECT_EQ(french.m_AttackThem, 0);
	EXPECT_EQ(french.m_AttackUs, 1);
	EXPECT_EQ(french.m_BattleOver, 1);
	EXPECT_EQ(french.m_ProvinceLost, 1);
	EXPECT_EQ(french.m_Controller, "GER");
	// Messages change nothing: the two runs fought the same hours and left the same
	// strengths. (Their draw counts may differ: a country a person plays rolls for
	// revolts at other odds than a computer's, so the chair changes the other rolls.)
	const auto withoutDraws = [](const std::string& strengths) { return strengths.substr(0, strengths.rfind("draws=")); };
	EXPECT_EQ(french.m_FirstCombatHour, german.m_FirstCombatHour);
	EXPECT_EQ(french.m_EndHour, german.m_EndHour);
	EXPECT_EQ(withoutDraws(french.m_Strengths), withoutDraws(german.m_Strengths));
}

TEST(LandBattle, TheSameBattleTwiceFromOneSeedDrawsAndEndsTheSame)
{
	const SLandBattleRun first = PlayBattle("GER");
	const SLandBattleRun second = PlayBattle("GER");
	ASSERT_GT(first.m_EndHour, 0);
	EXPECT_EQ(first.m_EndHour, second.m_EndHour);
	EXPECT_EQ(first.m_Strengths, second.m_Strengths);
}

TEST(LandBattle, ASaveMidBattleHoldsTheCombatLoadsAndSavesTheSameAndPlaysOnTheSame)
{
	CTempFolder folder("zorv-land-battle-save");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string firstPath = (folder.GetPath() / "mid.sav").string();
	const std::string secondPath = (folder.GetPath() / "again.sav").string();
	std::string first;
	std::string onFromFirst;
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(SetUpBattle("GER"));
		for (int hour = 0; hour < 12; ++hour)
			PlayHour();
		const CCombat* combat = AlsaceCombat();
		ASSERT_NE(combat, nullptr);
		ASSERT_EQ(combat->GetDuration(), 12);
		first = game.Save(firstPath);
		for (int hour = 0; hour < 24; ++hour)
			PlayHour();
		onFromFirst = Strengths() + " " + Province(ALSACE).GetController().GetTag();
	}
	EXPECT_NE(first.find("land_combat"), std::string::npos);
	EXPECT_NE(first.find("front"), std::string::npos);
	std::string onFromSecond;
	{
		SampleGame::CSampleGame game(data);
		CCapturedLog loading;
		ASSERT_TRUE(game.Load(firstPath));
		// The sides' sizes, a bare list of values, read back without a malformed value.
		EXPECT_FALSE(loading.Has(LOG_MORVANDELL_ERROR, "Malformed"));
		const CCombat* combat = AlsaceCombat();
		ASSERT_NE(combat, nullptr);
		EXPECT_TRUE(combat->IsStarted());
		EXPECT_EQ(combat->GetAttacker().GetUnits().GetSize(), 1);
		EXPECT_EQ(combat->GetDefender().GetUnits().GetSize(), 1);
		// The units know their combat again.
		const CUnit* attacker = FindUnit("GER", ATTACKER_NAME);
		ASSERT_NE(attacker, nullptr);
		EXPECT_TRUE(attacker->IsInCombatAt(&Province(ALSACE)));
		const std::string second = game.Save(secondPath);
		EXPECT_EQ(FirstDifference(first, second), "");
		for (int hour = 0; hour < 24; ++hour)
			PlayHour();
		onFromSecond = Strengths() + " " + Province(ALSACE).GetController().GetTag();
	}
	EXPECT_EQ(onFromSecond, onFromFirst);
}

// With the random trace on, the loser's retreat says where it goes. Nothing turns the
// random log off again, so the "RandomLog" suites run in a process of their own.
TEST(RandomLogLandBattle, TheLosersRetreatWritesItsMovementLine)
{
	CTempFolder folder("zorv-land-battle-trace");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(SetUpBattle("GER"));
	CCapturedLog log;
	EnableRandomLog();
	const CUnit* defender = FindUnit("FRA", DEFENDER_NAME);
	ASSERT_NE(defender, nullptr);
	const std::string expected = "Add movement from combat for " + std::to_string(defender->GetId().id) + " " +
	                             std::to_string(defender->GetId().type) + " (" + DEFENDER_NAME + ") towards ";
	bool ended = false;
	for (int hour = 0; hour < 72 && !ended; ++hour)
	{
		const bool fighting = AlsaceCombat() != nullptr;
		PlayHour();
		ended = fighting && AlsaceCombat() == nullptr;
	}
	ASSERT_TRUE(ended);
	int lines = 0;
	for (const std::string& line : log.Lines(LOG_RANDOM))
		lines += line.rfind(expected, 0) == 0 ? 1 : 0;
	EXPECT_EQ(lines, 1);
	// The attacker's advance after the battle is the unit's own movement, not a retreat.
	EXPECT_EQ(log.Count(LOG_RANDOM, "Add movement from combat for "), 1);
}
