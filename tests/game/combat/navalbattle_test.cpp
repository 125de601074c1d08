// The naval battle of the sample game, end to end: England and Germany at war, the Home
// Fleet and the German North Sea squadron both standing in the North Sea. Each fleet looks
// for the other every hour of the game until one finds the other; the battle is then fought
// ship against ship, hour by hour, until a side is beaten or the fleets break off.

#include "landbattle.h"

#include "../../common/tempfolder.h"
#include "../../common/textdifference.h"

#include "combat/combatant.h"
#include "files/keywords.h"
#include "orders/navalmissions.h"
#include "triggers/onaction.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>
#include <string>

using namespace LandBattle;

namespace
{
constexpr int NAVAL_BATTLE_NORTH_SEA = 45;
constexpr const char* HOME_FLEET = "Home Fleet";
constexpr const char* GERMAN_FLEET = "Flottenverband Nordsee";
constexpr int NAVAL_BATTLE_HOURS = 96;

struct SNavalBattleIdlerScope
{
	explicit SNavalBattleIdlerScope(CKyvIdler* idler) { GetCurrentGameState()->SetIdler(idler); }
	~SNavalBattleIdlerScope() { GetCurrentGameState()->SetIdler(nullptr); }
};

CCombat* NorthSeaCombat()
{
	for (CCombat* combat : GetCombatManager()->GetCombats())
		if (combat != nullptr && combat->GetLocation() == NAVAL_BATTLE_NORTH_SEA && combat->GetKind() == CCombat::NAVAL)
			return combat;
	return nullptr;
}

CString NavalBattleValueOf(const CMessageTokens& values, const char* key)
{
	for (const SMessageToken& token : values)
		if (token.m_Key == CString(key))
			return token.m_Value;
	return CString();
}

struct SNavalBattleRun
{
	int m_FirstCombatHour = -1;
	int m_Rounds = 0;
	bool m_Ended = false;
	bool m_PositionsAtLeastOne = true;
	bool m_RoundsRoseByOne = true;
	int m_BattleOver = 0;
	CString m_Ships;
	CString m_TheirShips;
	std::set<std::string> m_EnglishSunk;
	std::set<std::string> m_GermanSunk;
	int m_Won = 0;
	int m_Lost = 0;
	std::string m_Digest;
};

// Starts a new game played by England, makes the war (unless told not to) and puts both
// fleets, fully organised, into the North Sea. The English fleet, or null when anything is
// missing.
void StartTheWar()
{
	const CCountryTag england = CCountryDataBase::GetInstance().FindTag(CString("ENG"));
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag(CString("GER"));
	CWarList::GetInstance().StartWar(germany, england, GetCurrentGameState()->GetCurrentDate(), false);
}

CUnit* SetUpNavalBattle(bool war = true)
{
	if (StartNewGame(CString("ENG"), SampleGame::MACHINE).IsNull())
		return nullptr;
	if (war)
		StartTheWar();
	for (const char* tag : {"ENG", "GER"})
	{
		Country(tag).SetAtWar(true);
		Country(tag).SetMobilized(true);
		// Officers for every ship: full organisation.
		Country(tag).SetOfficers(CFixedPoint(100000));
		Country(tag).GetPool().Add(CGoodsPool::_SUPPLIES_, CFixedPoint(100000));
		Country(tag).GetPool().Add(CGoodsPool::_FUEL_, CFixedPoint(100000));
	}
	CUnit* english = FindUnit("ENG", HOME_FLEET);
	CUnit* german = FindUnit("GER", GERMAN_FLEET);
	if (english == nullptr || german == nullptr)
		return nullptr;
	for (CUnit* fleet : {english, german})
	{
		fleet->SetLocation(&Province(NAVAL_BATTLE_NORTH_SEA));
		for (CSubUnit* ship : *fleet)
			ship->SetOrganisation(ship->GetMaxOrganisation());
	}
	return english;
}

// Every ship of both fleets (strength, organisation, position), the ships sunk so far
// and the random draw count.
std::string FleetsDigest()
{
	std::string text;
	for (const auto& [tag, name] : {std::pair{"ENG", HOME_FLEET}, std::pair{"GER", GERMAN_FLEET}})
	{
		text += std::string(name) + ":";
		if (const CUnit* fleet = FindUnit(tag, name))
			for (const CSubUnit* ship : *fleet)
				text += std::to_string(ship->GetStrength().GetRaw()) + "/" +
				        std::to_string(ship->GetOrganisation().GetRaw()) + "@" +
				        std::to_string(ship->GetCurrentDistance().GetRaw()) + ",";
		text += ";";
	}
	text += " sunk=" + std::to_string(GetCurrentGameState()->GetSunkShips().size());
	text += " combat=" + std::to_string(NorthSeaCombat() != nullptr);
	text += " draws=" + std::to_string(GetGameRandomCount());
	return text;
}

SNavalBattleRun PlayNavalBattle()
{
	SNavalBattleRun run;
	CTempFolder folder("zorv-naval-battle");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	CLogIdler idler;
	SNavalBattleIdlerScope scope(&idler);
	GetOnActionTable().Clear();
	CUnit* english = SetUpNavalBattle();
	if (english == nullptr)
		return run;
	const CCombat* seen = nullptr;
	for (int hour = 0; hour < NAVAL_BATTLE_HOURS && !run.m_Ended; ++hour)
	{
		// Nothing but the game's own hours: both fleets stand still and look for the other.
		PlayHour();
		const CCombat* combat = NorthSeaCombat();
		if (combat != nullptr && seen == nullptr)
		{
			seen = combat;
			run.m_FirstCombatHour = hour;
		}
		if (combat != nullptr)
		{
			++run.m_Rounds;
			run.m_RoundsRoseByOne = run.m_RoundsRoseByOne && combat->GetDuration() == run.m_Rounds;
			for (const CCombatant* side : {&combat->GetAttacker(), &combat->GetDefender()})
			{
				for (const CUnit* fleet : side->GetUnits())
					for (const CSubUnit* ship : *fleet)
						run.m_PositionsAtLeastOne = run.m_PositionsAtLeastOne && ship->GetCurrentDistance() >= CFixedPoint(1);
			}
		}
		// The round that ended the combat removed it.
		if (combat == nullptr && seen != nullptr)
		{
			run.m_Ended = true;
			++run.m_Rounds;
		}
	}
	// Every ship sunk is kept by the game state under its owner.
	for (const auto& ship : GetCurrentGameState()->GetSunkShips())
		(CString(ship->GetOwner().GetTag()) == CString("ENG") ? run.m_EnglishSunk : run.m_GermanSunk)
		    .insert(ship->GetName().GetStdString());
	run.m_BattleOver = idler.CountOf("NAVALBATTLEOVER");
	const CMessageTokens over = idler.ValuesOf("NAVALBATTLEOVER");
	run.m_Ships = NavalBattleValueOf(over, "SHIPS");
	run.m_TheirShips = NavalBattleValueOf(over, "THEIRSHIP");
	run.m_Won = GetOnActionTable().GetFiredCount(CString("on_naval_battle_won"));
	run.m_Lost = GetOnActionTable().GetFiredCount(CString("on_naval_battle_lost"));
	run.m_Digest = FleetsDigest();
	return run;
}

bool Names(const CString& text, const std::set<std::string>& ships)
{
	for (const std::string& ship : ships)
		if (text.GetStdString().find(ship) == std::string::npos)
			return false;
	return true;
}
}  // namespace

TEST(NavalBattle, TheFleetsMeetFightShipAgainstShipAndTheBattleOverNamesTheSunkShips)
{
	const SNavalBattleRun run = PlayNavalBattle();
	ASSERT_GE(run.m_FirstCombatHour, 0) << "the fleets never met";
	EXPECT_TRUE(run.m_RoundsRoseByOne);
	EXPECT_TRUE(run.m_PositionsAtLeastOne);
	ASSERT_TRUE(run.m_Ended) << "still fighting after " << run.m_Rounds << " rounds";
	// No fleet breaks off before the third round, nor is a side broken before the fourth.
	EXPECT_GE(run.m_Rounds, 3);
	EXPECT_FALSE(run.m_EnglishSunk.empty() && run.m_GermanSunk.empty()) << "no ship went down";
	if (run.m_BattleOver > 0)
	{
		// The local player's (England's) losses, then the enemy's.
		EXPECT_EQ(run.m_BattleOver, 1);
		EXPECT_TRUE(Names(run.m_Ships, run.m_EnglishSunk)) << run.m_Ships.GetCharPtr();
		EXPECT_TRUE(Names(run.m_TheirShips, run.m_GermanSunk)) << run.m_TheirShips.GetCharPtr();
		EXPECT_EQ(run.m_Won, 1);
		EXPECT_EQ(run.m_Lost, 1);
	}
	else
	{
		// Broken off: nobody won.
		EXPECT_EQ(run.m_Won, 0);
		EXPECT_EQ(run.m_Lost, 0);
	}
}

TEST(NavalBattle, TwoRunsFightTheSameBattle)
{
	const SNavalBattleRun first = PlayNavalBattle();
	const SNavalBattleRun second = PlayNavalBattle();
	ASSERT_GE(first.m_FirstCombatHour, 0);
	EXPECT_EQ(first.m_FirstCombatHour, second.m_FirstCombatHour);
	EXPECT_EQ(first.m_Rounds, second.m_Rounds);
	EXPECT_EQ(first.m_EnglishSunk, second.m_EnglishSunk);
	EXPECT_EQ(first.m_GermanSunk, second.m_GermanSunk);
	EXPECT_EQ(first.m_Digest, second.m_Digest);
}

TEST(NavalBattle, ASaveMidBattleHoldsTheCombatLoadsAndSavesTheSameAndFightsOnTheSame)
{
	CTempFolder folder("zorv-naval-battle-save");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string firstPath = (folder.GetPath() / "mid.sav").string();
	const std::string secondPath = (folder.GetPath() / "again.sav").string();
	std::string first;
	std::string onFromFirst;
	{
		SampleGame::CSampleGame game(data);
		CUnit* english = SetUpNavalBattle();
		ASSERT_NE(english, nullptr);
		const CCombat* combat = nullptr;
		for (int hour = 0; hour < NAVAL_BATTLE_HOURS && (combat == nullptr || combat->GetDuration() < 2); ++hour)
		{
			PlayHour();
			combat = NorthSeaCombat();
		}
		ASSERT_NE(combat, nullptr);
		ASSERT_EQ(combat->GetDuration(), 2);
		first = game.Save(firstPath);
		for (int hour = 0; hour < 6; ++hour)
			PlayHour();
		onFromFirst = FleetsDigest();
	}
	EXPECT_NE(first.find("naval_combat"), std::string::npos);
	EXPECT_NE(first.find("positioning"), std::string::npos);
	EXPECT_NE(first.find("current_distance"), std::string::npos);
	std::string onFromSecond;
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(game.Load(firstPath));
		const CCombat* combat = NorthSeaCombat();
		ASSERT_NE(combat, nullptr);
		EXPECT_TRUE(combat->IsStarted());
		EXPECT_EQ(combat->GetDuration(), 2);
		const CUnit* english = FindUnit("ENG", HOME_FLEET);
		ASSERT_NE(english, nullptr);
		EXPECT_TRUE(english->IsInCombatAt(&Province(NAVAL_BATTLE_NORTH_SEA)));
		const std::string second = game.Save(secondPath);
		EXPECT_EQ(FirstDifference(first, second), "");
		for (int hour = 0; hour < 6; ++hour)
			PlayHour();
		onFromSecond = FleetsDigest();
	}
	EXPECT_EQ(onFromSecond, onFromFirst);
}

// The Home Fleet on patrol in the North Sea meets the German squadron there before the
// war: the patrol shadows it (the track flag set, one "PATROLTRACK" each time it is newly
// shadowed); once the war breaks out the battle follows.
TEST(NavalBattle, AFleetOnPatrolShadowsTheEnemyReportsItAndFightsIt)
{
	CTempFolder folder("zorv-naval-patrol");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	CLogIdler idler;
	SNavalBattleIdlerScope scope(&idler);
	GetOnActionTable().Clear();
	CUnit* english = SetUpNavalBattle(false);
	ASSERT_NE(english, nullptr);
	CUnit* german = FindUnit("GER", GERMAN_FLEET);
	ASSERT_NE(german, nullptr);
	ASSERT_NE(english->GetUnitBase(), nullptr) << "a patrol needs its base";
	SOrderSettings settings;
	settings.m_Stance = COrder::STANCE_AGGRESSIVE;
	settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
	settings.m_EndDate = settings.m_StartDate;
	COrder* order = CreateCommandedOrder(english, GetOrAddKeywordId("patrol"), NAVAL_BATTLE_NORTH_SEA, settings);
	ASSERT_NE(dynamic_cast<CPatrolOrder*>(order), nullptr);
	ASSERT_TRUE(order->IsTargetValid());
	english->SetOrder(order);

	int newlyShadowed = 0;
	int tracksBeforeBattle = -1;
	const CCombat* seen = nullptr;
	int rounds = 0;
	bool ended = false;
	bool wasTracked = german->IsTracked();
	for (int hour = 0; hour < 10 * NAVAL_BATTLE_HOURS && !ended; ++hour)
	{
		PlayHour();
		// The patrol's shadowing shows in the German fleet's track flag between hours, and
		// England sees the North Sea in full from the hour it begins.
		if (german->IsTracked() && !wasTracked)
		{
			++newlyShadowed;
			EXPECT_EQ(Province(NAVAL_BATTLE_NORTH_SEA).GetIntelLevel(Country("ENG").GetTag().GetIndex()), 9) << hour;
		}
		wasTracked = german->IsTracked();
		if (hour == 23)
		{
			tracksBeforeBattle = idler.CountOf("PATROLTRACK");
			EXPECT_EQ(NorthSeaCombat(), nullptr) << "no battle before the war";
			StartTheWar();
		}
		const CCombat* combat = NorthSeaCombat();
		if (combat != nullptr && seen == nullptr)
			seen = combat;
		if (combat != nullptr)
			++rounds;
		if (combat == nullptr && seen != nullptr)
		{
			ended = true;
			++rounds;
		}
	}
	ASSERT_NE(seen, nullptr) << "the fleets never met";
	EXPECT_GE(newlyShadowed, 1);
	EXPECT_EQ(idler.CountOf("PATROLTRACK"), newlyShadowed) << "one report each time the fleet is newly shadowed";
	EXPECT_GE(tracksBeforeBattle, 1) << "shadowed and reported in the day before the war";
	const CMessageTokens track = idler.ValuesOf("PATROLTRACK");
	EXPECT_EQ(NavalBattleValueOf(track, "OUR_FLEET"), CString(HOME_FLEET));
	EXPECT_EQ(NavalBattleValueOf(track, "OTHERS"), CString(GERMAN_FLEET));
	EXPECT_EQ(NavalBattleValueOf(track, "OTHER"), CString("GER"));
	ASSERT_TRUE(ended) << "still fighting after " << rounds << " rounds";
	EXPECT_GE(rounds, 3) << "no fleet breaks off before the third round";
	std::set<std::string> englishSunk;
	std::set<std::string> germanSunk;
	for (const auto& ship : GetCurrentGameState()->GetSunkShips())
		(CString(ship->GetOwner().GetTag()) == CString("ENG") ? englishSunk : germanSunk)
		    .insert(ship->GetName().GetStdString());
	if (idler.CountOf("NAVALBATTLEOVER") > 0)
	{
		const CMessageTokens over = idler.ValuesOf("NAVALBATTLEOVER");
		EXPECT_TRUE(Names(NavalBattleValueOf(over, "SHIPS"), englishSunk));
		EXPECT_TRUE(Names(NavalBattleValueOf(over, "THEIRSHIP"), germanSunk));
	}
}
