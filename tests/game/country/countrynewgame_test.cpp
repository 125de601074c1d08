// A new game's starting state: the stock from the IC, the war exhaustion from the wars
// the history gives, the starting relation the AI script gives (25 when the script fails
// or gives no number), the decisions and ministers of the history, the starting laws, and
// that none of it runs again for a loaded game.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "countrytesthelpers.h"

#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "effects/decision.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/victoryconditionmanager.h"
#include "map/building.h"
#include "map/province.h"
#include "gamestate/currentgamestate.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

using namespace CountryTest;

namespace
{
struct SStockCase
{
	int m_MaxIC;
	bool m_Puppet;
	int m_MonthsOfWar;
	int m_CrudeOil;  // thousandths
	int m_Metal;
	int m_Energy;
	int m_Rare;
};

class NewGameSetup : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		CWarList::GetInstance().Clear();
		GetDecisionDataBase()->Clear();
	}
	void TearDown() override
	{
		CWarList::GetInstance().Clear();
		GetDecisionDataBase()->Clear();
		GetLuaState(0)->RunString("AI_GenerateNonHistoricalRelation = nil");
		CountryFixture::TearDown();
	}
};
}  // namespace

TEST_F(NewGameSetup, StockFollowsTheICTheWarMonthsAndTheOverlord)
{
	const SStockCase cases[] = {
		{40, false, 0, 3600000, 3600000, 7200000, 1800000},  // 90 days at peace
		{40, true, 0, 1000000, 1000000, 2000000, 500000},    // a puppet's stock stops at 1000
		{40, false, 3, 3000000, 3000000, 6000000, 1500000},  // 75 days after 3 months of war
		{40, false, 11, 1600000, 1600000, 3200000, 800000},  // 40 days from 10 months on
		{40, false, 30, 1600000, 1600000, 3200000, 800000},
		{0, false, 0, 0, 0, 0, 0},
	};
	CCountry& country = Country("GER");
	for (const SStockCase& test : cases)
	{
		country.AccessEconomy().SetMaxIC(test.m_MaxIC);
		country.AccessStanding().SetHasOverlord(test.m_Puppet);
		const CGoodsPool stock = country.GetNewGameStock(test.m_MonthsOfWar);
		SCOPED_TRACE("ic " + std::to_string(test.m_MaxIC) + " months " + std::to_string(test.m_MonthsOfWar));
		EXPECT_EQ(stock.Get(CGoodsPool::_CRUDE_OIL_).GetRaw(), test.m_CrudeOil);
		EXPECT_EQ(stock.Get(CGoodsPool::_METAL_).GetRaw(), test.m_Metal);
		EXPECT_EQ(stock.Get(CGoodsPool::_ENERGY_).GetRaw(), test.m_Energy);
		EXPECT_EQ(stock.Get(CGoodsPool::_RARE_MATERIALS_).GetRaw(), test.m_Rare);
	}
}

TEST_F(NewGameSetup, WarExhaustionCountsTheMonthsOfTheEarliestWar)
{
	struct SCase
	{
		const char* m_Start;  // empty: at peace
		int m_Expected;
	};
	const SCase cases[] = {
		{"", 3000},            // at peace, no ended war: today is the reference
		{"1933.7.1", 1500},    // 30 months
		{"1911.1.1", 10000},   // 300 months, capped
		{"1936.1.1", 0},
	};
	m_Environment.m_Date = CKyvDate("1936.1.1");
	CCountry& germany = Country("GER");
	for (const SCase& test : cases)
	{
		CWarList::GetInstance().Clear();
		germany.AccessStanding().SetAtWar(test.m_Start[0] != '\0');
		if (germany.GetStanding().IsAtWar())
			CWarList::GetInstance().StartWar(germany.GetTag(), Country("SOV").GetTag(), CKyvDate(test.m_Start), false);
		germany.InitForNewGame();
		EXPECT_EQ(germany.GetWarExhaustion().GetRaw(), test.m_Expected) << test.m_Start;
	}
}

TEST_F(NewGameSetup, MonthsAreCalendarMonths)
{
	EXPECT_EQ(CCountry::MonthsBetween(CKyvDate("1936.1.31"), CKyvDate("1936.2.1")), 1);
	EXPECT_EQ(CCountry::MonthsBetween(CKyvDate("1935.12.1"), CKyvDate("1936.1.31")), 1);
	EXPECT_EQ(CCountry::MonthsBetween(CKyvDate("1936.1.1"), CKyvDate("1936.1.31")), 0);
	EXPECT_EQ(CCountry::MonthsBetween(CKyvDate("1933.7.1"), CKyvDate("1936.1.1")), 30);
}

TEST_F(NewGameSetup, StartingRelationComesFromTheScriptOrIs25)
{
	struct SCase
	{
		const char* m_Script;
		int m_Expected;
		bool m_Reported;
	};
	const SCase cases[] = {
		{"function AI_GenerateNonHistoricalRelation(ai, tag) if tag == 'SOV' then return -120 end return 350 end", -120, false},
		{"function AI_GenerateNonHistoricalRelation(ai, tag) return 42.9 end", 42, false},
		{"function AI_GenerateNonHistoricalRelation(ai, tag) error('no relation for ' .. tag) end", 25, true},
		{"function AI_GenerateNonHistoricalRelation(ai, tag) return 'friendly' end", 25, true},
		{"function AI_GenerateNonHistoricalRelation(ai, tag) return nil end", 25, true},
		{"AI_GenerateNonHistoricalRelation = nil", 25, true},
	};
	for (const SCase& test : cases)
	{
		ASSERT_EQ(GetLuaState(0)->RunString(test.m_Script), 0) << test.m_Script;
		CCapturedLog log;
		EXPECT_EQ(Country("GER").GenerateStartingRelation(Country("SOV").GetTag()), test.m_Expected) << test.m_Script;
		EXPECT_EQ(log.Has(LOG_KERNEL_RELEASE, "LUA Error: "), test.m_Reported) << test.m_Script;
	}
	// The error text is the script's own message.
	ASSERT_EQ(GetLuaState(0)->RunString(cases[2].m_Script), 0);
	CCapturedLog log;
	Country("GER").GenerateStartingRelation(Country("SOV").GetTag());
	EXPECT_TRUE(log.Has(LOG_KERNEL_RELEASE, "no relation for SOV")) << "the message reaches the log";
	// The stack is left as it was.
	EXPECT_EQ(lua_gettop(GetLuaState(0)->GetState()), 0);
}

TEST_F(NewGameSetup, HistoryDecisionsRunAndUnknownOnesAreLogged)
{
	// A name of both kinds runs the political one; the diplomatic one is found too.
	CMemorySource source("rearmament = { effect = { set_country_flag = rearmed } }\n"
	                     "rearmament = { effect = { set_country_flag = wrong_kind } }\n"
	                     "pact_of_steel = { effect = { set_country_flag = pact } }\n");
	CReader& reader = source.Reader();
	for (CDecisionDataBase* decisions = GetDecisionDataBase(); reader.ReadNext();)
	{
		const CString name = reader.GetKey().GetString();
		const bool political = name == "rearmament" && decisions->FindPolitical(name) == nullptr;
		reader.ReadObject(political ? *decisions->AddPolitical(name) : *decisions->AddDiplomatic(name));
	}
	CCountry& germany = Country("GER");
	germany.AddDecision("rearmament");
	germany.AddDecision("no_such_decision");
	germany.AddDecision("pact_of_steel");
	CCapturedLog log;
	germany.InitForNewGame();
	EXPECT_TRUE(germany.GetFlags().IsFlagSet("rearmed"));
	EXPECT_FALSE(germany.GetFlags().IsFlagSet("wrong_kind"));
	EXPECT_TRUE(germany.GetFlags().IsFlagSet("pact"));
	EXPECT_FALSE(Country("FRA").GetFlags().IsFlagSet("pact")) << "run in the country's own scope";
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"GER has unknown decision 'no_such_decision'\n"});
}

TEST_F(NewGameSetup, DecisionListKeepsRepeatsAndRemovesTheFirstMatch)
{
	CCountry& country = Country("ITA");
	country.AddDecision("a");
	country.AddDecision("b");
	country.AddDecision("a");
	country.RemoveDecision("A");  // exact names only
	country.RemoveDecision("missing");
	EXPECT_EQ(country.GetDecisionNames().GetSize(), 3);
	country.RemoveDecision("a");
	ASSERT_EQ(country.GetDecisionNames().GetSize(), 2);
	EXPECT_EQ(country.GetDecisionNames().GetHeadData(), CString("b"));
	EXPECT_EQ(country.GetDecisionNames().GetTailData(), CString("a"));
}

TEST_F(NewGameSetup, MinistersInOfficeAtTheStartBecomeAppointable)
{
	m_Environment.m_Date = CKyvDate("1936.1.1");
	CCountry& germany = Country("GER");
	const int all = germany.GetHistoricalMinisters().GetSize();
	ASSERT_GT(all, 0);
	germany.GetPolitics().GetPossibleMinisters().RemoveAll();
	germany.InitForNewGame();
	// The fixture's ministers all began before 1936 and have no end date.
	EXPECT_EQ(germany.GetPossibleMinisters().GetSize(), all);
	m_Environment.m_Date = CKyvDate("1800.1.1");
	germany.GetPolitics().GetPossibleMinisters().RemoveAll();
	germany.InitForNewGame();
	EXPECT_EQ(germany.GetPossibleMinisters().GetSize(), 0);
	EXPECT_EQ(germany.GetLastElection(), CKyvDate("1800.1.1"));
}

TEST_F(NewGameSetup, ResearchPointsFollowTheYearsAndTheCoreLeadership)
{
	// January of the start year: elapsed 2.000 - 0.083; without core provinces nothing.
	m_Environment.m_Date = CDefines::GetInstance()->GetStartDate();
	m_Environment.m_Date.SetMonth(0);
	EXPECT_EQ(Country("GER").GetStartingResearchPoints().GetRaw(), 0);
}

// The starting research buys the cheapest levels first: levels of years before the
// current one at their cost, a level due this year at twice its cost (paid at its
// cost), nothing of the theory folder, of a year to come or that the country may not
// research; the last purchase may take the points below 0.
TEST_F(NewGameSetup, StartingResearchBuysTheCheapestLevelsFirst)
{
	CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	technologies.Clear();
	{
		CMemorySource source("theoretical = { science }\nfolders = { land_folder theory_folder }\n", false, "technology.txt");
		technologies.LoadCategoriesAndFolders(source.Reader());
	}
	{
		// cheap: 1.250 points a level, levels due 1934, 1935, 1936, 1937; dear: one level
		// of 1.875 points due 1935; the rest are never bought in 1936.
		CMemorySource source(
		    "cheap = { id = 1 folder = land_folder start_year = 1934 first_offset = 1935 additional_offset = 1 }\n"
		    "dear = { id = 2 folder = land_folder difficulty = 5 start_year = 1935 }\n"
		    "theory = { id = 3 folder = theory_folder start_year = 1930 first_offset = 1931 additional_offset = 1 }\n"
		    "later = { id = 4 folder = land_folder start_year = 1936 first_offset = 1937 additional_offset = 1 }\n"
		    "forbidden = { id = 5 folder = land_folder start_year = 1930 allow = { always = no } }\n",
		    false, "t.txt");
		ASSERT_EQ(technologies.LoadTechnologyFile(source.Reader(), CString("t.txt")), 5);
	}
	struct SCase
	{
		int m_Points;  // thousandths
		int m_Cheap;
		int m_Dear;
	};
	const SCase cases[] = {
		{0, 0, 0},
		{1, 1, 0},     // one thousandth buys a whole level
		{2000, 2, 0},  // 0.750 left after the first level buys the second
		{2500, 2, 0},  // exactly spent
		// Two levels of cheap (2.500), then dear (1.875) before cheap's third at double
		// cost, then cheap's third at its single cost: -0.625 left.
		{5000, 3, 1},
		{100000, 3, 1},  // nothing else can be bought
	};
	m_Environment.m_Date = CKyvDate("1936.6.1");
	CCountry& germany = Country("GER");
	CTechnologyStatus& status = germany.GetTechnologyStatus();
	for (const SCase& test : cases)
	{
		status.ClearResearch();
		germany.SpendStartingResearch(CFixedPoint::FromRaw(test.m_Points));
		SCOPED_TRACE(test.m_Points);
		EXPECT_EQ(status.GetLevel(*technologies.FindTechnology("cheap")), test.m_Cheap);
		EXPECT_EQ(status.GetLevel(*technologies.FindTechnology("dear")), test.m_Dear);
		for (const char* never : {"theory", "later", "forbidden"})
			EXPECT_EQ(status.GetLevel(*technologies.FindTechnology(never)), 0) << never;
	}
	// A level the history gave counts: the next one is bought.
	status.ClearResearch();
	status.SetLevel(technologies.FindTechnology("cheap")->GetIndex(), 2);
	germany.SpendStartingResearch(CFixedPoint::FromRaw(1));
	EXPECT_EQ(status.GetLevel(*technologies.FindTechnology("dear")), 1);
	EXPECT_EQ(status.GetLevel(*technologies.FindTechnology("cheap")), 2);
	status.ClearResearch();
	CTechnologyDataBase::DestroyInstance();
}

// A technology level of the history takes effect from the first hour of a new game: its
// statistics and the building it activates.
TEST(NewGameOnSampleData, HistoryTechnologyLevelsTakeEffectAtTheStart)
{
	CTempFolder folder;
	const std::filesystem::path data = SampleGame::CopyData(folder);
	{
		// Without its order of battle, whose read works the sums out as a save's does.
		const std::filesystem::path path = data / "history" / "countries" / "GER.txt";
		std::ifstream in(path);
		std::string text;
		for (std::string line; std::getline(in, line);)
			if (line.rfind("oob", 0) != 0)
				text += line + "\n";
		in.close();
		std::ofstream(path) << text << "1935.6.1 = { steel_refining = 1 }\n";
	}
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	const CTechnology* steel = CTechnologyDataBase::GetInstance().FindTechnology("steel_refining");
	ASSERT_NE(steel, nullptr);
	const int radar = steel->GetEnableBuilding().GetIndex();
	CCountry* germany = CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	CCountry* france = CCountryDataBase::GetInstance().FindTag("FRA").GetCountry();
	ASSERT_NE(germany, nullptr);
	ASSERT_NE(france, nullptr);
	EXPECT_EQ(germany->GetTechnologyLevel(steel), 1);
	EXPECT_EQ(germany->GetTechnologyStatus().GetIcModifier(), CFixedPoint::FromRaw(50));
	EXPECT_TRUE(germany->GetTechnologyStatus().IsBuildingAvailable(radar));
	EXPECT_EQ(france->GetTechnologyStatus().GetIcModifier(), CFixedPoint());
	EXPECT_FALSE(france->GetTechnologyStatus().IsBuildingAvailable(radar));
}

// The sample game of data/: a new game sets every country up, a loaded one keeps what
// its save holds.
TEST(NewGameOnSampleData, SetUpRunsForANewGameAndNeverForALoadedOne)
{
	CTempFolder folder;
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string save = (folder.GetPath() / "newgame.eug").string();
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(game.IsLoaded());
		ASSERT_TRUE(game.StartNew());
		CCountry* england = CCountryDataBase::GetInstance().FindTag("ENG").GetCountry();
		ASSERT_NE(england, nullptr);
		const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
		EXPECT_EQ(england->GetLastElection(), start);
		EXPECT_EQ(england->GetDiplomaticInfluence(), CFixedPoint(england->GetMaximumIC() / 5));
		EXPECT_FALSE(england->GetPossibleMinisters().IsEmpty());
		game.PlayDays(2);
		// Values a second setup would overwrite.
		england->SetWarExhaustion(CFixedPoint::FromRaw(7777));
		england->AccessDiplomacy().SetInfluence(CFixedPoint::FromRaw(4321));
		game.Save(save);
	}
	{
		SampleGame::CSampleGame game(data);
		ASSERT_TRUE(game.Load(save));
		const CCountry* england = CCountryDataBase::GetInstance().FindTag("ENG").GetCountry();
		EXPECT_EQ(england->GetWarExhaustion().GetRaw(), 7777);
		EXPECT_EQ(england->GetDiplomaticInfluence().GetRaw(), 4321);
	}
}

// A game state made before the defines are read (as a test or a tool may make it) takes
// the victory numbers of the defines read with the databases: its first game chooses the
// factions' conditions and is not won on its first day by factions that need none.
TEST(NewGameOnSampleData, AGameStateMadeBeforeTheDefinesTakesTheirVictoryNumbers)
{
	CTempFolder folder;
	const std::filesystem::path data = SampleGame::CopyData(folder);
	DestroyCurrentGameState();
	CDefines::DestroyInstance();
	GetCurrentGameState();
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	const CVictoryConditionManager& victory = GetCurrentGameState()->GetVictoryConditionManager();
	const auto number = [](CDefines::ECountry key) { return CDefines::GetInstance()->GetCountryValue(key).GetRaw() / 1000; };
	EXPECT_EQ(victory.GetNumberToChoose(), number(CDefines::NUMBER_OF_VICTORY_CONDITIONS));
	EXPECT_EQ(victory.GetNumberToWin(), number(CDefines::VICTORY_CONDITIONS_TO_WIN));
	ASSERT_GT(victory.GetNumberToWin(), 0);
	ASSERT_FALSE(victory.GetFactions().empty());
	for (const CFaction* faction : victory.GetFactions())
		EXPECT_EQ(victory.GetChosenList(*faction).size(), static_cast<size_t>(2 * victory.GetNumberToChoose()));
	game.PlayDays(2);
	EXPECT_FALSE(victory.IsWon());
}

// The sample history's ministers with dates: one whose service ended before the start is
// never appointable, one who enters politics a month into the game becomes appointable
// on his start day and not before.
TEST(NewGameOnSampleData, MinistersFollowTheirStartAndEndDates)
{
	CTempFolder folder;
	const std::filesystem::path data = SampleGame::CopyData(folder);
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	const CCountry* france = CCountryDataBase::GetInstance().FindTag("FRA").GetCountry();
	ASSERT_NE(france, nullptr);
	const CMinister* ended = CMinister::Find(3008);
	const CMinister* later = CMinister::Find(3009);
	ASSERT_NE(ended, nullptr);
	ASSERT_NE(later, nullptr);
	EXPECT_EQ(ended->GetDeathDate(), CKyvDate("1935.6.1"));
	EXPECT_EQ(later->GetStartDate(), CKyvDate("1936.2.1"));
	EXPECT_TRUE(france->GetPossibleMinisters().Contains(const_cast<CMinister*>(CMinister::Find(3001))));
	EXPECT_FALSE(france->GetPossibleMinisters().Contains(const_cast<CMinister*>(ended)));
	EXPECT_FALSE(france->GetPossibleMinisters().Contains(const_cast<CMinister*>(later)));
	// Thirty days on it is 1936.1.31, whose daily step has run: a day early.
	game.PlayDays(30);
	EXPECT_FALSE(france->GetPossibleMinisters().Contains(const_cast<CMinister*>(later)))
	    << GetCurrentGameState()->GetCurrentDate().ToString().GetStdString();
	game.PlayDays(1);
	EXPECT_TRUE(france->GetPossibleMinisters().Contains(const_cast<CMinister*>(later)))
	    << GetCurrentGameState()->GetCurrentDate().ToString().GetStdString();
	game.PlayDays(30);
	EXPECT_FALSE(france->GetPossibleMinisters().Contains(const_cast<CMinister*>(ended)));
	int count = 0;
	for (const CMinister* minister : france->GetPossibleMinisters())
		count += minister == later ? 1 : 0;
	EXPECT_EQ(count, 1) << "a minister is appointable once";
}

// The manpower, idle transports ("convoys"), escorts, neutrality, national unity and
// party popularity a country file gives are what every new game starts with, a second
// one in the same process too; without them a new game starts from the manpower ceiling,
// half the maximum IC in transports and a neutrality of 50. No province of a new game
// counts a convoy attack, whatever date the game before it ended on.
TEST(NewGameOnSampleData, TheCountryFilesManpowerTransportsAndEscortsStand)
{
	CTempFolder folder;
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::filesystem::path countries = data / "common" / "countries";
	// France without a manpower or a neutrality line; the United States with ships and no
	// manpower at all.
	const auto rewrite = [](const std::filesystem::path& path, const std::string& extra) {
		std::ifstream in(path);
		std::string text;
		const bool france = path.filename() == "france.txt";
		for (std::string line; std::getline(in, line);)
			if (line.rfind("manpower", 0) != 0 && !(france && line.rfind("neutrality", 0) == 0))
				text += line + "\n";
		in.close();
		std::ofstream(path) << text << extra;
	};
	rewrite(countries / "france.txt", "");
	rewrite(countries / "usa.txt", "manpower = 0.000\nconvoys = 7\nescorts = 3\n");
	// The histories' own neutrality of 1936 would come after the country files': without it
	// the country files' neutrality stands.
	for (const char* tag : {"GER", "FRA", "USA"})
	{
		const std::filesystem::path path = data / "history" / "countries" / (std::string(tag) + ".txt");
		std::ifstream in(path);
		std::string text;
		for (std::string line; std::getline(in, line);)
			if (line.rfind("neutrality", 0) != 0)
				text += line + "\n";
		in.close();
		std::ofstream(path) << text;
	}
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	struct SCase
	{
		const char* m_Tag;
		int m_Manpower;  // thousandths; -1: the ceiling
		int m_Transports;  // idle and in convoys; -1: half the maximum IC
		int m_Escorts;
		int m_Neutrality;
	};
	const SCase cases[] = {
		{"GER", 500000, -1, 0, 40},
		{"FRA", -1, -1, 0, 50},
		{"USA", 0, 7, 3, 60},
	};
	std::map<std::string, int> largest;  // the largest party's popularity in the first game
	for (int round = 0; round < 2; ++round)
	{
		ASSERT_TRUE(game.StartNew());
		const CCurrentGameState* state = GetCurrentGameState();
		for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
		{
			if (const CProvince* province = state->GetProvince(id))
			{
				EXPECT_EQ(province->GetLastConvoyAttack(), CKyvDate()) << "province " << id << " game " << round + 1;
			}
		}
		for (const SCase& test : cases)
		{
			SCOPED_TRACE(std::string(test.m_Tag) + " game " + std::to_string(round + 1));
			CCountry* country = CCountryDataBase::GetInstance().FindTag(test.m_Tag).GetCountry();
			ASSERT_NE(country, nullptr);
			const int manpower = test.m_Manpower >= 0 ? test.m_Manpower : country->GetManpowerGain().GetRaw();
			EXPECT_EQ(country->GetManpower().GetRaw(), manpower);
			const int transports = test.m_Transports >= 0 ? test.m_Transports : country->GetMaximumIC() / 2;
			EXPECT_EQ(country->GetIdleTransports() + country->GetAssignedTransports(), transports);
			EXPECT_EQ(country->GetIdleEscorts() + country->GetAssignedEscorts(), test.m_Escorts);
			EXPECT_EQ(country->GetNeutrality(), CFixedPoint(test.m_Neutrality));
			EXPECT_EQ(country->GetNationalUnity(), CFixedPoint(70));
			const CIdeologyData& popularity = country->AccessIdeologyPopularity();
			ASSERT_NE(popularity.GetLargest(), nullptr);
			if (round == 0)
				largest[test.m_Tag] = popularity.GetValue(*popularity.GetLargest()).GetRaw();
			EXPECT_EQ(popularity.GetValue(*popularity.GetLargest()).GetRaw(), largest[test.m_Tag]);
		}
		// What the days change is not what the next game starts with.
		game.PlayDays(1);
		CCountry* usa = CCountryDataBase::GetInstance().FindTag("USA").GetCountry();
		usa->AddTransports(5);
		usa->AddEscorts(5);
		usa->SetNationalUnity(CFixedPoint(50));
		usa->AddNeutrality(CFixedPoint(-25), false);
		CIdeologyData& popularity = usa->AccessIdeologyPopularity();
		popularity.SetValue(*popularity.GetLargest(), CFixedPoint(1), CIdeologyData::COLUMN_HISTORY);
	}
}
