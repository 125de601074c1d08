// The game state as a save game: a full round trip in text and binary gives the same
// bytes again, Reset brings a played game back to the state of a fresh one, and bad or
// hostile save statements are skipped without harm to the statements around them.

#include "../defstesthelpers.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestatefixture.h"
#include "map/weather.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"

#include <string>

namespace
{
// Writes the whole game state to a string, loads it or hand-written statements back, and compares
// bytes and values. Play puts known values into many parts of the state, so that a part lost on
// the way shows up. The id counters, the game random and the rebel types live outside the state
// object, so tests that touch them set them again themselves. Text given to a load must end with
// the closing brace line, or the load counts as cut short and fails.
std::string Save(const CGameState& state, bool binary)
{
	return Written(binary, [&](CWriter& writer) { writer.WriteTopLevel(state); });
}

// The result of LoadGame is dropped here, so tests that expect a failed load call LoadGame or
// LoadGameFile themselves.
void Load(CCurrentGameState& state, const std::string& bytes, bool binary = false)
{
	CMemorySource source(bytes, binary, "save.txt");
	state.LoadGame(source.Reader());
}

class SaveGameTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		// The counters are global and would run on from test to test. Expected values such as 2
		// for convoys after one id is taken need a fixed start.
		ResetIdCounters();
		// This must come before Reset: set afterwards, the date of the state would differ from the
		// one stamped on the provinces.
		m_pState->SetCurrentDate(CKyvDate("1939.9.1.4"));
		// A new game starts from Reset, which also stamps the provinces with the date.
		m_pState->Reset();
	}

	// The local machine id is what makes this the local player. The same helper serves to remove
	// the player: LocalPlayer(0) takes out one added as LocalPlayer(1), so the settings play no
	// part in the match.
	CHuman LocalPlayer(int sliders)
	{
		CHuman player("me", m_pState->GetLocalMachineId());
		player.SetSetting(CHuman::_PRODUCTION_, 1);
		player.SetSetting(CHuman::_INTELLIGENCE_, 1);
		player.SetAutomationPreset(3);
		player.SetAutomateTrade(true);
		player.SetAutomateSliders(sliders);
		player.SetAutomateTechSliders(2);
		return player;
	}

	// A game in progress: something in every part the save holds.
	void Play()
	{
		m_pState->AddPlayer(LocalPlayer(1));
		m_pState->GetGlobalFlags().SetFlag("treaty_signed");
		m_pState->GetGamePlaySettings().m_Difficulty = 4;
		m_pState->GetGamePlaySettings().m_Arcade = 1;
		// Factions of a known type (one of unknown type is dropped on loading).
		CRebelTypeDataBase& types = CRebelTypeDataBase::GetInstance();
		// Play can run several times in one test and the type database outlives the state, so an
		// existing type is taken again instead of added twice.
		CRebelType* type = types.Find("save_test_rebels") ? types.Find("save_test_rebels") : types.AddType("save_test_rebels");
		for (int id : {7, 9})
		{
			auto* faction = new CRebelFaction(CCountryTag(), nullptr, type);
			faction->SetId(CID(39, id));
			m_pState->AddRebelFaction(faction);
		}
		m_pState->AddFiredEvent(310);
		m_pState->AddFiredEvent(12);
		// The arguments are a province, the country that is asked and the country that asks.
		// GetObjectivesAskedOf goes by the second and GetIndexedEntry by the third, so this one is
		// read back as GetIndexedEntry(1) = {3, {2}}.
		ASSERT_TRUE(m_pState->AddAlliedObjective(3, 2, 1));
		ASSERT_TRUE(m_pState->AddAlliedObjective(5, 1, 2));
		m_pState->GetProvince(2)->SetManpower(CFixedPoint(12));
		m_pState->GetProvince(4)->SetPoints(3);
		auto front = std::make_unique<CWeatherFront>(m_pState->GetProvince(3), CFixedPoint::FromRaw(625), CFixedPoint::FromRaw(-10));
		// The constructor has already put the home province 3 into the list, so the front covers 3
		// and 4 in that order.
		front->GetProvinces().push_back(m_pState->GetProvince(4));
		front->SetSpeed(5);
		m_pState->GetWeatherManager().AddFront(std::move(front));
		// The next rebel id lies above the ids 7 and 9 used by the factions above.
		SetRebelFactionCounter(10);
		SetSubUnitCounter(44);
		NextReferenceId();
		NextTheatreId();
	}
};
} // namespace

TEST_F(SaveGameTest, SaveReadsBackToTheSameBytesInTextAndBinary)
{
	Play();
	// Play is not run again for the second round: the binary save is written from what the text
	// load restored, so a value lost in the first round stays lost.
	for (bool binary : {false, true})
	{
		SCOPED_TRACE(binary ? "binary" : "text");
		const std::string first = Save(*m_pState, binary);
		// Change what the load must restore, so that a load that keeps old values fails.
		m_pState->RemovePlayer(LocalPlayer(0));
		m_pState->AddPlayer(CHuman("me", m_pState->GetLocalMachineId()));
		m_pState->SetCurrentDate(CKyvDate("1950.1.1"));
		SetRebelFactionCounter(1);
		Load(*m_pState, first, binary);
		EXPECT_FALSE(m_Log.Contains("Error:"));
		// Comparing all the bytes also covers saved fields that have no check of their own below.
		EXPECT_EQ(Save(*m_pState, binary), first);
		EXPECT_TRUE(m_pState->IsLoadedFromSave());
	}

	EXPECT_EQ(m_pState->GetCurrentDate(), CKyvDate("1939.9.1.4"));
	const CHuman& local = m_pState->GetLocalPlayer();
	EXPECT_EQ(local.GetSetting(CHuman::_PRODUCTION_), 1);
	// This setting was never switched on, so a list read back one place off would show here.
	EXPECT_EQ(local.GetSetting(CHuman::_DIPLOMACY_), 0);
	EXPECT_EQ(local.GetAutomationPreset(), 3);
	EXPECT_TRUE(local.GetAutomateTrade());
	EXPECT_EQ(local.GetAutomateSliders(), 1);
	EXPECT_EQ(GetRebelFactionCounter(), 10);
	EXPECT_EQ(GetSubUnitCounter(), 44);
	EXPECT_EQ(GetConvoyCounter(), 2);
	EXPECT_EQ(GetTheatreCounter(), 2);
	EXPECT_TRUE(m_pState->GetGlobalFlags().IsFlagSet("treaty_signed"));
	EXPECT_EQ(m_pState->GetGamePlaySettings().m_Difficulty, 4);
	EXPECT_EQ(m_pState->GetGamePlaySettings().m_Arcade, 1);
	ASSERT_EQ(m_pState->GetRebelFactions().size(), 2u);
	EXPECT_EQ(m_pState->GetRebelFactions()[1]->GetId(), CID(39, 9));
	EXPECT_EQ(m_pState->GetFiredEvents(), (std::set<int>{12, 310}));
	EXPECT_EQ(m_pState->GetIndexedEntry(1), (CObjectiveEntry{{3, {2}}}));
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(1), (CObjectiveEntry{{5, {2}}}));
	EXPECT_EQ(m_pState->GetProvince(2)->GetManpower(), CFixedPoint(12));
	EXPECT_EQ(m_pState->GetProvince(4)->GetPoints(), 3);
	const auto& fronts = m_pState->GetWeatherManager().GetFronts();
	ASSERT_EQ(fronts.size(), 1u);
	EXPECT_EQ(fronts[0]->GetHome(), m_pState->GetProvince(3));
	EXPECT_EQ(fronts[0]->GetProvinces(), (std::vector<CProvince*>{m_pState->GetProvince(3), m_pState->GetProvince(4)}));
	EXPECT_EQ(fronts[0]->GetSpeed(), 5);
	EXPECT_NE(Save(*m_pState, false).find("weather"), std::string::npos);
}

TEST_F(SaveGameTest, ResetBringsAPlayedGameBackToAFreshOne)
{
	const std::string fresh = Save(*m_pState, false);
	Play();
	m_pState->SetGameSpeed(3);
	m_pState->UpdateClock(0.25f);
	// The seed is one too high while the draw count agrees, and that alone must raise the
	// out-of-sync flag.
	m_pState->ExecuteTick(m_pState->GetTickSeed() + 1, m_pState->GetTickDrawCount());  // out of sync
	ASSERT_TRUE(m_pState->IsOutOfSyncShown());
	m_pState->SetSupplyDistancesDirty();
	m_pState->QueueUnitDeletion(CID(4713, 5));

	// Reset works from the date as it stands, so the date of SetUp has to be back before it for
	// the bytes to match.
	m_pState->SetCurrentDate(CKyvDate("1939.9.1.4"));
	m_pState->Reset();
	// The counters are part of the save and Play moved them, the rebel one to 10 and the unit one
	// to 44. Left there, they would break the comparison with the fresh save.
	ResetIdCounters();
	m_pState->RemovePlayer(LocalPlayer(0));
	// The gameplay settings belong to the game setup and outlive the reset.
	EXPECT_EQ(m_pState->GetGamePlaySettings().m_Difficulty, 4);
	m_pState->GetGamePlaySettings() = CGamePlaySettings();
	// The game random is the session's, seeded when a game starts: Reset leaves it.
	SetGameRandomSeed(1234);
	// Seeding again also starts the draw count over. The save holds both seed and count, so both
	// have to equal those of the fresh save.
	SeedGameRandom();
	EXPECT_EQ(Save(*m_pState, false), fresh);
	EXPECT_EQ(m_pState->GetGameSpeed(), 0);
	EXPECT_EQ(m_pState->GetClockTime(), 0.0f);
	EXPECT_FALSE(m_pState->IsOutOfSyncShown());
	EXPECT_FALSE(m_pState->AreSupplyDistancesDirty());
	EXPECT_EQ(m_pState->GetAIQueueLength(), 0);
	EXPECT_EQ(m_pState->GetTickSeed(), 0);
	EXPECT_TRUE(m_pState->GetIndexedEntry(2).empty());
	EXPECT_TRUE(m_pState->GetObjectivesAskedOf(1).empty());
	EXPECT_EQ(m_pState->GetProvince(2)->GetManpower(), CFixedPoint());
}

TEST_F(SaveGameTest, BadStatementsAreSkippedAndTheRestIsRead)
{
	struct SCase
	{
		const char* m_Name;
		// Each text ends with a plain statement, such as convoy = 9, whose value is checked last:
		// it proves that reading went on after the bad ones.
		const char* m_Text;
		std::function<void(CCurrentGameState&)> m_Check;
	};
	const SCase cases[] = {
		{"province numbers outside the map and unknown tags", "0 = { points = 5 } 99 = { points = 5 } 3 = { points = 6 } ZZZ = { a = { b = 1 } } C1X = { } convoy = 9",
		 [](CCurrentGameState& state) {
			 EXPECT_EQ(state.GetProvince(3)->GetPoints(), 6);
			 EXPECT_EQ(GetConvoyCounter(), 9);
		 }},
		{"objectives with indexes outside the game",
		 "allied_objectives = { 1 1 2  99 1 2  2 0 1  3 1 9  4 2 2  -1 1 2  5 2 1 } theatre = 4",
		 [](CCurrentGameState& state) {
			 // Only 1 1 2 and 5 2 1 survive. 99 and -1 are no provinces, 0 and 9 are no countries,
			 // and in 4 2 2 a country asks itself. In the text the asking country comes before the
			 // asked one, the reverse of AddAlliedObjective's arguments.
			 EXPECT_EQ(state.GetIndexedEntry(1), (CObjectiveEntry{{1, {2}}}));
			 EXPECT_EQ(state.GetObjectivesAskedOf(2), (CObjectiveEntry{{1, {1}}}));
			 EXPECT_EQ(state.GetIndexedEntry(2), (CObjectiveEntry{{5, {1}}}));
			 EXPECT_EQ(state.GetObjectivesAskedOf(1), (CObjectiveEntry{{5, {2}}}));
			 EXPECT_TRUE(state.GetIndexedEntry(99).empty());
			 EXPECT_EQ(GetTheatreCounter(), 4);
		 }},
		{"an ai list keeps 0 and 1 only and takes the sixth value as preset",
		 "ai = { 1 2 0 0 0 3 0 9 9 } automate_sliders = 5",
		 [](CCurrentGameState& state) {
			 const CHuman& local = state.GetLocalPlayer();
			 EXPECT_EQ(local.GetSetting(0), 1);
			 EXPECT_EQ(local.GetSetting(1), 1);  // unchanged: 2 is no setting
			 EXPECT_EQ(local.GetAutomationPreset(), 3);
			 EXPECT_EQ(local.GetAutomateSliders(), 5);
		 }},
		{"gameplay options with one value and unknown blocks inside",
		 "gameplaysettings = { setgameplayoptions = { 0 } } mystery = { deep = { deeper = { x = 1 } } } rebel = 12",
		 [](CCurrentGameState& state) {
			 // The loop below sets 2 and 1 before each load, so the 0 here was read and the 1 was
			 // left alone.
			 EXPECT_EQ(state.GetGamePlaySettings().m_Difficulty, 0);
			 EXPECT_EQ(state.GetGamePlaySettings().m_Arcade, 1);  // no second value: kept
			 EXPECT_EQ(GetRebelFactionCounter(), 12);
		 }},
		{"fired events with bad ids", "fired_events = { id = { id = -5 type = 0 } id = { id = 4 type = 7 } id = { id = 8 type = 0 } } unit = 3",
		 [](CCurrentGameState& state) {
			 // Id -5 is negative and id 4 carries a type other than 0, which leaves 8.
			 EXPECT_EQ(state.GetFiredEvents(), (std::set<int>{8}));
			 EXPECT_EQ(GetSubUnitCounter(), 3);
		 }},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		// The cases share one game state, so the player and settings that the checks rely on are
		// put back before each load.
		m_pState->RemovePlayer(LocalPlayer(0));
		CHuman local("me", m_pState->GetLocalMachineId());
		local.SetSetting(1, 1);
		m_pState->AddPlayer(local);
		m_pState->GetGamePlaySettings().m_Difficulty = 2;
		m_pState->GetGamePlaySettings().m_Arcade = 1;
		// A whole save ends with the "}" line of its top level.
		Load(*m_pState, std::string(entry.m_Text) + "\n}\n");
		entry.m_Check(*m_pState);
	}
}

TEST_F(SaveGameTest, KeepAutomationAndMultiplayerSavesLeaveThePlayerAlone)
{
	m_pState->AddPlayer(LocalPlayer(1));
	m_pState->SetKeepAutomation(true);
	// The convoy counter in the same text must still be read: keeping the automation skips the
	// player's statements, not the rest of the save.
	Load(*m_pState, "ai = { 0 0 0 0 0 0 0 } automate_trade = no automate_sliders = 0 convoy = 6\n}\n");
	EXPECT_EQ(m_pState->GetLocalPlayer().GetSetting(CHuman::_PRODUCTION_), 1);
	EXPECT_EQ(m_pState->GetLocalPlayer().GetAutomationPreset(), 3);
	EXPECT_TRUE(m_pState->GetLocalPlayer().GetAutomateTrade());
	EXPECT_EQ(m_pState->GetLocalPlayer().GetAutomateSliders(), 1);
	EXPECT_EQ(GetConvoyCounter(), 6);
	// Switched off again so that the missing statements below are due to multiplayer alone.
	m_pState->SetKeepAutomation(false);

	m_Idler.SetMultiplayer(true);
	const std::string save = Save(*m_pState, false);
	EXPECT_EQ(save.find("automate_"), std::string::npos);
	EXPECT_EQ(save.find("ai="), std::string::npos);
	EXPECT_EQ(save.find("ai ="), std::string::npos);
}

TEST_F(SaveGameTest, AMissingSaveFileIsReportedNotThrown)
{
	EXPECT_FALSE(m_pState->LoadGameFile("/nonexistent/folder/save.eug"));
	EXPECT_TRUE(m_Log.Contains("Failed to load save file File exception: "));
}

TEST_F(SaveGameTest, TakingTheProvincesRunsTheirLoadHookAndSizesTheObjectiveTables)
{
	EXPECT_FALSE(m_pState->AddAlliedObjective(1, 2, 3));  // country 3 is outside 3 slots
	EXPECT_FALSE(m_pState->AddAlliedObjective(1, 2, 2));  // a country asks itself
	EXPECT_TRUE(m_pState->AddAlliedObjective(PROVINCES - 1, 2, 1));
	EXPECT_FALSE(m_pState->AddAlliedObjective(PROVINCES, 2, 1));

	// Counts the calls of the load hook, so the test can tell which calls on the state run it.
	class CCountingProvince : public CProvince
	{
	public:
		using CProvince::CProvince;
		void FinishRead() override { ++m_Loads; }
		int m_Loads = 0;
	};
	std::vector<std::unique_ptr<CCountingProvince>> owned;
	// Slot 0 stays null because the list is indexed by province id and ids start at 1. The list
	// holds plain pointers, and owned keeps the provinces alive.
	std::vector<CProvince*> provinces{nullptr};
	for (int id = 1; id < 4; ++id)
	{
		owned.push_back(std::make_unique<CCountingProvince>(id, CString("Counted")));
		provinces.push_back(owned.back().get());
	}
	m_pState->SetProvinces(provinces);
	// The objective accepted above stood in this entry, so taking a new province list has to empty
	// the tables as well as size them.
	EXPECT_TRUE(m_pState->GetIndexedEntry(1).empty());
	m_pState->OnProvincesLoaded();
	// SetProvinces runs the hook once and OnProvincesLoaded a second time.
	for (const auto& province : owned)
		EXPECT_EQ(province->m_Loads, 2);
	// The counting provinces die with owned at the end of this test, so the state is given the
	// world's provinces again before TearDown can touch them.
	m_World.Install(*m_pState);
}

TEST_F(SaveGameTest, TheSaveCarriesTheRandomStateAndALoadGoesOnWithTheSameNumbers)
{
	SetGameRandomSeed(77);
	SeedGameRandom();
	for (int draw = 0; draw < 5; ++draw)
		GetRandomInteger(0, 0);
	const std::string save = Save(*m_pState, false);
	EXPECT_NE(save.find("seed=77"), std::string::npos);
	EXPECT_NE(save.find("draws=\"5\""), std::string::npos);
	// Drawn after the save was written, so it is the sixth number, the one a loaded game must draw
	// next.
	const int next = GetRandomInteger(0, 0);

	// Another machine, its generator elsewhere, loads the save: same count, same next draw.
	SetGameRandomSeed(3);
	SeedGameRandom();
	GetRandomInteger(0, 0);
	Load(*m_pState, save);
	EXPECT_EQ(GetGameRandomSeed(), 77);
	// The count is checked before the next draw, which would raise it to 6.
	EXPECT_EQ(GetGameRandomCount(), 5);
	EXPECT_EQ(GetRandomInteger(0, 0), next);
}

TEST_F(SaveGameTest, ASaveCutShortLeavesAnEmptyGameAndSaysSo)
{
	Play();
	const std::string whole = Save(*m_pState, false);
	// The first cut falls in the middle of the statements. The second takes just three characters
	// off the end, enough to lose the closing brace line.
	for (size_t cut : {whole.size() / 3, whole.size() - 3})
	{
		SCOPED_TRACE(cut);
		// A failed load empties the game, so it has to be filled again before each cut, or the
		// second round would find everything empty without proving anything.
		Play();
		CMemorySource source(whole.substr(0, cut), false, "cut.sav");
		EXPECT_FALSE(m_pState->LoadGame(source.Reader()));
		EXPECT_TRUE(m_Log.Contains("Failed to load save file cut.sav: the save ends before its last line"));
		EXPECT_FALSE(m_pState->IsLoadedFromSave());
		EXPECT_TRUE(m_pState->GetRebelFactions().empty());
		EXPECT_TRUE(m_pState->GetFiredEvents().empty());
		EXPECT_TRUE(m_pState->GetObjectivesAskedOf(1).empty());
		EXPECT_EQ(GetRebelFactionCounter(), 1);
		EXPECT_EQ(m_pState->GetProvince(2)->GetManpower(), CFixedPoint());
	}
	// After two failed loads the same state must still take a whole save.
	CMemorySource source(whole, false, "whole.sav");
	EXPECT_TRUE(m_pState->LoadGame(source.Reader()));
	EXPECT_TRUE(m_pState->IsLoadedFromSave());
}

TEST_F(SaveGameTest, CountersOutsideTheirRangeAreReportedAndSkipped)
{
	struct SCase
	{
		const char* m_Text;
		int m_Rebel;
		const char* m_Error;
	};
	// The first case leaves the counter at 12, yet the bad values after it give 1: a load starts
	// from the first id, not from the value before. 2147483647 is the largest 32-bit int and is
	// refused although it fits, as no id could follow it.
	const SCase cases[] = {
		{"rebel = 12", 12, nullptr},
		{"rebel = 0", 1, "Bad rebel counter '0' in counters.sav:1: kept at 1"},
		{"rebel = -4", 1, "Bad rebel counter '-4'"},
		{"rebel = 99999999999", 1, "Bad rebel counter '99999999999'"},
		{"rebel = 2147483647", 1, "Bad rebel counter '2147483647'"},
		{"rebel = twelve", 1, "Bad rebel counter 'twelve'"},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Text);
		CMemorySource source(std::string(entry.m_Text) + "\n}\n", false, "counters.sav");
		EXPECT_TRUE(m_pState->LoadGame(source.Reader()));
		EXPECT_EQ(GetRebelFactionCounter(), entry.m_Rebel);
		if (entry.m_Error)
		{
			EXPECT_TRUE(m_Log.Contains(entry.m_Error));
		}
	}
	for (const char* name : {"convoy", "theatre", "unit", "leader"})
	{
		SCOPED_TRACE(name);
		CMemorySource source(std::string(name) + " = -1\n}\n", false, "counters.sav");
		// A bad counter is reported but does not fail the load.
		EXPECT_TRUE(m_pState->LoadGame(source.Reader()));
		EXPECT_TRUE(m_Log.Contains(CString("Bad ") + name + " counter '-1'"));
	}
}

TEST_F(SaveGameTest, TheSaveFixturesLoadWithTheirErrorLines)
{
	struct SCase
	{
		const char* m_File;
		bool m_Loads;
		const char* m_Error;
		size_t m_Objectives;
	};
	const SCase cases[] = {
		{"good.sav", true, nullptr, 1},
		{"truncated.sav", false, "the save ends before its last line", 0},
		{"allied_objective_out_of_range.sav", true, "Skipped allied objective 99 1 2", 1},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_File);
		const std::string path = std::string(ZORV_FIXTURES) + "/saves/" + entry.m_File;
		EXPECT_EQ(m_pState->LoadGameFile(CString(path.c_str())), entry.m_Loads);
		if (entry.m_Error)
		{
			EXPECT_TRUE(m_Log.Contains(entry.m_Error));
		}
		// The state is shared by the rounds, so a count of 1 in the last one also shows that
		// objectives from the first file are not added up.
		EXPECT_EQ(m_pState->GetObjectivesAskedOf(2).size(), entry.m_Objectives);
		EXPECT_EQ(m_pState->IsLoadedFromSave(), entry.m_Loads);
	}
	// Eleven numbers are three triples and two left over. The log is kept over the loop, so the
	// line may come from whichever file was loaded.
	EXPECT_TRUE(m_Log.Contains("allied_objectives holds 11 numbers, not whole triples"));
}
