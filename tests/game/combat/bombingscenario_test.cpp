// The strategic bombing of the sample game, end to end: Germany and England at war, a German
// heavy bomber based in Berlin on a strategic bombing mission against London's industry. The
// bomber flies out, the combat manager opens a ground bombing over London, the bombing is
// fought for at most four rounds and reported to both sides, the industry loses levels, the
// bomber flies home and the mission ends after its end date. The bombing save fixture was
// written from it (DISABLED_WriteTheFixture).

#include "landbattle.h"

#include "../../common/tempfolder.h"

#include "combat/bombing.h"
#include "orders/airmissions.h"
#include "politics/strategicwarfare.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace LandBattle;

namespace
{
// These ids must agree with the text below: GERMAN_BOMBERS writes 14 by hand for both its location
// and its base, so moving the bombers means changing the number in three places.
constexpr int BERLIN = 14;
constexpr int LONDON = 3;
// SetUpBombing and the hourly loop find the unit by this name, so it must stay equal to the name
// in GERMAN_BOMBERS.
constexpr const char* BOMBERS = "Kampfgeschwader 2";
constexpr int INDUSTRY = 4;

// Registers the idler with the game state and sets nullptr on leaving; an idler registered earlier
// does not come back. Declare it after the idler it is given, so that it unregisters first.
struct SIdlerScope
{
	explicit SIdlerScope(CKyvIdler* idler) { GetCurrentGameState()->SetIdler(idler); }
	~SIdlerScope() { GetCurrentGameState()->SetIdler(nullptr); }
};

// The combat texts of data/ while the scope lasts, so that the report's lines are made as
// the game makes them.
struct SCombatTexts
{
	// Binary mode keeps the bytes of the csv as they are on disk, line ends included.
	SCombatTexts()
	{
		std::ifstream file(std::string(ZORV_DATA) + "/localisation/combat.csv", std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		CreateTextDatabase(CString(text.c_str()), LANGUAGE_ENGLISH);
	}
	// Puts a fresh database in place, not the one that was there before the scope.
	~SCombatTexts() { SetTextDatabase(new CTextDatabase()); }
};

// The text begins inside a block: its last brace has no partner here and closes the country block
// that ReadBlock reads.
const char* const GERMAN_BOMBERS = R"(
air = {
	name = "Kampfgeschwader 2"
	location = 14
	base = 14
	wing = { type = strategic_bomber name = "I./KG 2" }
	wing = { type = strategic_bomber name = "II./KG 2" }
}
}
)";

// Returns the first value under the key, or an empty string when the key is missing. Two missing
// keys therefore compare equal, so DAMAGE_SHORT against DAMAGE means something only beside the
// check that DAMAGE names the loss.
CString ValueOf(const CMessageTokens& values, const char* key)
{
	for (const SMessageToken& token : values)
		if (token.m_Key == CString(key))
			return token.m_Value;
	return CString();
}

// Follows the looked-up pointers without a check, so call it only after SetUpBombing has
// succeeded, which includes finding the industry type and setting its level.
CFixedPoint IndustryLevel()
{
	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"));
	return Province(LONDON).GetBuilding(*industry)->GetCurrent();
}

CCombat* LondonBombing()
{
	return Province(LONDON).GetBombing();
}

// A new game played by the local country: the war, London's industry, the German bombers at
// full organisation in Berlin, and their mission against London for three days.
CUnit* SetUpBombing(const char* local)
{
	// Needs a living CSampleGame. A null result tells the caller that the game, the building type
	// or the air unit could not be set up.
	if (StartNewGame(CString(local), SampleGame::MACHINE).IsNull())
		return nullptr;
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag(CString("GER"));
	const CCountryTag england = CCountryDataBase::GetInstance().FindTag(CString("ENG"));
	CWarList::GetInstance().StartWar(germany, england, GetCurrentGameState()->GetCurrentDate(), false);
	GetCurrentGameState()->GetGamePlaySettings().m_Arcade = 1;
	// Both sides get the same large stocks, so a shortage of officers, supplies or fuel does not
	// decide the outcome.
	for (const char* tag : {"GER", "ENG"})
	{
		Country(tag).SetAtWar(true);
		Country(tag).SetMobilized(true);
		Country(tag).SetOfficers(CFixedPoint(100000));
		Country(tag).GetPool().Add(CGoodsPool::_SUPPLIES_, CFixedPoint(100000));
		Country(tag).GetPool().Add(CGoodsPool::_FUEL_, CFixedPoint(100000));
	}
	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"));
	if (industry == nullptr)
		return nullptr;
	Province(LONDON).SetBuildingLevel(*industry, CFixedPoint(INDUSTRY), true);
	CMemorySource bombers(GERMAN_BOMBERS);
	Country("GER").ReadBlock(bombers.Reader());
	CUnit* air = FindUnit("GER", BOMBERS);
	// Two wings are what the text block lists; another count means that the block was not read in
	// full.
	if (air == nullptr || air->GetSubUnitCount() != 2)
		return nullptr;
	for (CSubUnit* wing : *air)
	{
		wing->SetOrganisation(wing->GetMaxOrganisation());
		wing->SetHighest(wing->GetStrength());
	}
	// The order is completed with target, time and end date before the unit receives it.
	CAirOrder* order = CreateAirMission(EAirMission::STRATEGIC_BOMB, air, &Province(LONDON));
	order->AddTargetProvince(&Province(LONDON));
	order->SetTime(CAirOrder::TIME_ANY);
	// The end is 72 hours from now. PlayBombing plays 120 hours, which leaves 48 for the mission
	// to end after that date.
	const CKyvDate end(static_cast<int32_t>(GetCurrentGameState()->GetCurrentDate().GetHourCount() + 72));
	order->SetEndDate(end);
	air->SetOrder(order);
	return air;
}

// Holds plain copies of what the tests check, because the game is gone when PlayBombing returns.
// The defaults describe a run in which nothing happened; a first hour of -1 means that no bombing
// was seen.
struct SRun
{
	int m_FirstBombingHour = -1;
	int m_Rounds = 0;
	int m_Kind = 0;
	bool m_ControllerDefends = false;
	CFixedPoint m_IndustryBefore;
	CFixedPoint m_IndustryAfter;
	int m_BombEndThem = 0;
	int m_BombEndUs = 0;
	CMessageTokens m_Report;
	bool m_HomeAgain = false;
	bool m_MissionEnded = false;
	int m_BombingImpacts = 0;
	// Comparing the number of random draws shows that two runs took different paths even where
	// their visible results agree.
	int64_t m_Draws = 0;
	std::string m_IndustryName;
};

// Plays the scenario in a game of its own and samples it after each hour. The locals go in reverse
// order: texts, idler registration, idler, game, then the folder that holds the game's data.
SRun PlayBombing(const char* local)
{
	SRun run;
	CTempFolder folder("zorv-bombing");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	CLogIdler idler;
	SIdlerScope scope(&idler);
	SCombatTexts texts;
	CUnit* air = SetUpBombing(local);
	if (air == nullptr)
		return run;
	run.m_IndustryBefore = IndustryLevel();
	run.m_IndustryName = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"))->GetName().GetStdString();
	// Only compared with nullptr after the hour it was set, since the combat may be gone later.
	const CCombat* seen = nullptr;
	for (int hour = 0; hour < 24 * 5; ++hour)
	{
		PlayHour();
		const CCombat* bombing = LondonBombing();
		if (bombing != nullptr && seen == nullptr)
		{
			seen = bombing;
			run.m_FirstBombingHour = hour;
			run.m_Kind = bombing->GetCombatKind();
			run.m_ControllerDefends = bombing->IsDefender(Province(LONDON).GetController());
		}
		// Overwritten while the bombing stands, so the last duration seen remains after it is
		// removed.
		if (bombing != nullptr)
			run.m_Rounds = bombing->GetDuration();
		// Looked up afresh, because the unit may have been destroyed during the hour.
		air = FindUnit("GER", BOMBERS);
		if (air == nullptr)
			break;
		// Waits for a bombing first, then takes the location in the first hour without a real
		// order, not at the end of the run.
		if (seen != nullptr && !run.m_MissionEnded && !air->GetOrder()->IsReal())
		{
			run.m_MissionEnded = true;
			run.m_HomeAgain = air->GetLocation() == BERLIN;
		}
	}
	run.m_IndustryAfter = IndustryLevel();
	run.m_BombEndThem = idler.CountOf("BOMBENDTHEM");
	run.m_BombEndUs = idler.CountOf("BOMBENDUS");
	// The local country gets one of the two messages: the attacker the first, the victim the
	// second.
	run.m_Report = idler.ValuesOf(run.m_BombEndThem > 0 ? "BOMBENDTHEM" : "BOMBENDUS");
	run.m_BombingImpacts = static_cast<int>(Country("ENG").GetStrategicWarfare().GetBombingIncidents().GetSize());
	run.m_Draws = GetGameRandomCount();
	return run;
}
}  // namespace

TEST(BombingScenario, TheBomberStrikesLondonsIndustryInAGroundBombingReportsItAndFliesHome)
{
	const SRun run = PlayBombing("GER");
	// Stops here if nothing was bombed; the later checks would only compare defaults.
	ASSERT_GE(run.m_FirstBombingHour, 0) << "no bombing was started over London";
	EXPECT_EQ(run.m_Kind, CCombat::GROUND_BOMBING);
	EXPECT_TRUE(run.m_ControllerDefends) << "the report must reach the country that holds London";
	EXPECT_GE(run.m_Rounds, 1);
	EXPECT_LE(run.m_Rounds, CBombing::MAX_ROUNDS);
	EXPECT_LT(run.m_IndustryAfter, run.m_IndustryBefore);
	EXPECT_GE(run.m_BombEndThem, 1);
	EXPECT_EQ(run.m_BombEndUs, 0);
	const std::string damage = ValueOf(run.m_Report, "DAMAGE").GetStdString();
	EXPECT_NE(damage.find(run.m_IndustryName + " lost "), std::string::npos) << damage;
	EXPECT_EQ(ValueOf(run.m_Report, "DAMAGE_SHORT"), ValueOf(run.m_Report, "DAMAGE"));
	EXPECT_EQ(ValueOf(run.m_Report, "ATTACKER"), CString("GER"));
	EXPECT_GE(run.m_BombingImpacts, 1) << "a strategic bombing hurts the victim's national unity";
	EXPECT_TRUE(run.m_MissionEnded) << "the mission must end after its end date";
	EXPECT_TRUE(run.m_HomeAgain) << "the bombers must be home when the mission ends";
}

TEST(BombingScenario, TheVictimIsToldAndTwoRunsBombTheSame)
{
	const SRun victim = PlayBombing("ENG");
	ASSERT_GE(victim.m_FirstBombingHour, 0);
	EXPECT_GE(victim.m_BombEndUs, 1);
	EXPECT_EQ(victim.m_BombEndThem, 0);
	const std::string damage = ValueOf(victim.m_Report, "DAMAGE").GetStdString();
	EXPECT_NE(damage.find(victim.m_IndustryName + " lost "), std::string::npos) << damage;
	// The second run builds a new folder and a new game, so state left by the first would show as
	// a difference.
	const SRun again = PlayBombing("ENG");
	EXPECT_EQ(victim.m_FirstBombingHour, again.m_FirstBombingHour);
	EXPECT_EQ(victim.m_Rounds, again.m_Rounds);
	EXPECT_EQ(victim.m_IndustryAfter, again.m_IndustryAfter);
	EXPECT_EQ(victim.m_Draws, again.m_Draws);
}

TEST(BombingScenario, ASaveMidBombingHoldsTheBombingLoadsAndSavesTheSame)
{
	CTempFolder folder("zorv-bombing-save");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string firstPath = (folder.GetPath() / "mid.sav").string();
	const std::string secondPath = (folder.GetPath() / "again.sav").string();
	// Declared outside the blocks, because the first game must be gone before the second loads the
	// save.
	std::string first;
	{
		SampleGame::CSampleGame game(data);
		ASSERT_NE(SetUpBombing("GER"), nullptr);
		// The null test comes first and guards GetDuration. The loop stops as soon as the duration
		// reaches 2, the value expected again after loading.
		for (int hour = 0; hour < 48 && (LondonBombing() == nullptr || LondonBombing()->GetDuration() < 2); ++hour)
			PlayHour();
		ASSERT_NE(LondonBombing(), nullptr);
		first = game.Save(firstPath);
	}
	EXPECT_NE(first.find("ground_bombing"), std::string::npos);
	EXPECT_NE(first.find("current_producing"), std::string::npos);
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(game.Load(firstPath));
		const CCombat* bombing = LondonBombing();
		ASSERT_NE(bombing, nullptr);
		EXPECT_EQ(bombing->GetCombatKind(), CCombat::GROUND_BOMBING);
		EXPECT_EQ(bombing->GetDuration(), 2);
		EXPECT_TRUE(bombing->IsDefender(Province(LONDON).GetController()));
		const CUnit* air = FindUnit("GER", BOMBERS);
		ASSERT_NE(air, nullptr);
		// The link from unit to combat must lead to the same object that the province holds.
		EXPECT_EQ(air->GetBombing(), bombing);
		// The whole text is compared, so a value lost or reordered in loading fails here.
		EXPECT_EQ(game.Save(secondPath), first);
	}
}

// Writes tests/fixtures/saves/bombing.sav: the scenario saved at its start. Run it with
// --gtest_also_run_disabled_tests and ZORV_BOMBING_FIXTURE set to the file to write.
TEST(BombingScenario, DISABLED_WriteTheFixture)
{
	// Without the variable the test stops before it makes a folder or a game.
	const char* target = std::getenv("ZORV_BOMBING_FIXTURE");
	ASSERT_NE(target, nullptr);
	CTempFolder folder("zorv-bombing-fixture");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_NE(SetUpBombing("GER"), nullptr);
	game.Save(target);
}
