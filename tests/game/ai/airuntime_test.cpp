// The country AI end to end on the sample game of data/: Germany played on this machine,
// every other country the computer's, 72 hours driven as the in-game screen and the
// host's clock drive them.

#include "ai/aiministers.h"
#include "ai/aistrategy.h"
#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "app/reloaddispatch.h"
#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "commands/unitcommands.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "net/session.h"
#include "platform/profile.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
struct SMinisterFunction
{
	const char* m_Name;
	int m_Offset;
};

const SMinisterFunction MINISTER_FUNCTIONS[] = {
    {"IntelligenceMinister_Tick", MINISTER_HOUR_ESPIONAGE}, {"TechMinister_Tick", MINISTER_HOUR_TECHNOLOGY},
    {"ProductionMinister_Tick", MINISTER_HOUR_PRODUCTION},   {"ForeignMinister_Tick", MINISTER_HOUR_FOREIGN},
    {"PoliticsMinister_Tick", MINISTER_HOUR_POLITICS},
};

// AIMinisterCalls[function][tag] of the AI script; 0 when missing.
int ScriptCalls(const char* function, const char* tag)
{
	lua_State* L = GetLuaState(0)->GetState();
	const int top = lua_gettop(L);
	lua_getglobal(L, "AIMinisterCalls");
	int count = 0;
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, function);
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, tag);
			count = static_cast<int>(lua_tointeger(L, -1));
		}
	}
	lua_settop(L, top);
	return count;
}

// A local session and the screen controller that carries the AI's commands to it, in the
// game state for the object's life.
struct SLocalSession
{
	explicit SLocalSession(const char* name) : session(Parameters(name))
	{
		idler.SetSession(&session);
		GetCurrentGameState()->SetIdler(&idler);
	}
	~SLocalSession() { GetCurrentGameState()->SetIdler(nullptr); }
	SLocalSession(const SLocalSession&) = delete;
	SLocalSession& operator=(const SLocalSession&) = delete;
	static CSessionParameters Parameters(const char* name)
	{
		CSessionParameters parameters;
		parameters.m_SessionName = name;
		parameters.m_Mode = SESSION_MODE_LOCAL;
		return parameters;
	}
	CSession session;
	CKyvIdler idler;
};

class AIRuntime : public ::testing::Test
{
protected:
	void SetUp() override { GetLuaState(0)->RunString("AIMinisterCalls = nil AIMinisterNotes = nil"); }
	CTempFolder m_Folder;
};
}  // namespace

TEST_F(AIRuntime, SampleGameSeventyTwoHours)
{
	CCapturedLog log;
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();

	SLocalSession local("AIRuntime");
	CSession& session = local.session;
	state->StartAI();

	// Every computer country got its AI, with all five ministers; the player's AI has
	// none, as nothing of Germany is automated.
	EXPECT_EQ(log.Count(LOG_AI, "Starting AI"), 1);
	std::vector<CKyvAI*> computer;
	for (const std::unique_ptr<CKyvAI>& ai : state->GetAIs())
	{
		const CCountry* country = ai->GetCountry();
		ASSERT_NE(country, nullptr);
		EXPECT_EQ(log.Count(LOG_AI, "AI created for " + std::string(country->GetTag().GetName().GetCharPtr())), 1);
		if (CString(country->GetTag().GetTag()) == "GER")
		{
			EXPECT_FALSE(ai->IsComputerOnly());
			EXPECT_TRUE(ai->GetMinisters().empty());
			continue;
		}
		EXPECT_TRUE(ai->IsComputerOnly());
		EXPECT_EQ(ai->GetMinisters().size(), 5u);
		if (country->Exists())
			computer.push_back(ai.get());
	}
	ASSERT_GE(computer.size(), 2u);

	// The clock as the in-game screen drives it: each frame it may post the next tick,
	// the session carries out what was posted, and the AI queue gets its slice. The
	// tick is held while the queue is not empty.
	std::map<std::string, int> previous;
	int ticks = 0;
	int heldFrames = 0;
	while (ticks < 72)
	{
		const int queued = state->GetAIQueueLength();
		const int hourBefore = state->GetCurrentDate().GetHourCount();
		state->SetGameSpeed(4);
		state->UpdateClock(3600.0f);
		session.Update();
		const bool advanced = state->GetCurrentDate().GetHourCount() != hourBefore;
		if (queued > 0)
		{
			EXPECT_FALSE(advanced) << "a tick was posted while " << queued << " AIs were queued";
			++heldFrames;
		}
		if (advanced)
		{
			++ticks;
			EXPECT_GT(state->GetAIQueueLength(), 0) << "the hour queued the AIs";
		}
		if (!advanced)
		{
			state->RunAIQueue();
			continue;
		}
		// A frame before the queue's slice: the clock has to wait.
		state->UpdateClock(3600.0f);
		session.Update();
		EXPECT_EQ(state->GetCurrentDate().GetHourCount(), hourBefore + 1) << "the clock did not wait for the AIs";
		++heldFrames;
		// The whole queue, frame by frame; then the ministers' calls of the hour that
		// just ran, against their hours.
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
		const int hour = state->GetCurrentDate().GetHourOfDay();
		for (const CKyvAI* ai : computer)
			for (const SMinisterFunction& function : MINISTER_FUNCTIONS)
			{
				const std::string key = std::string(function.m_Name) + ai->GetTag().GetTag();
				const int calls = ScriptCalls(function.m_Name, ai->GetTag().GetTag());
				const int expected = GetMinisterHour(ai->GetTag().GetIndex(), function.m_Offset) == hour;
				// Before its first tick a minister may still miss its first hour.
				if (ticks > 24)
					EXPECT_EQ(calls - previous[key], expected) << key << " at hour " << hour;
				else
					EXPECT_LE(calls - previous[key], expected) << key << " at hour " << hour;
				previous[key] = calls;
			}
	}
	EXPECT_GT(heldFrames, 0);
	EXPECT_EQ(ScriptCalls("TechMinister_Tick", "GER"), 0) << "the player's research is not automated";
	for (const CKyvAI* ai : computer)
		for (const SMinisterFunction& function : MINISTER_FUNCTIONS)
		{
			const int calls = ScriptCalls(function.m_Name, ai->GetTag().GetTag());
			EXPECT_TRUE(calls == 2 || calls == 3) << function.m_Name << " of " << ai->GetTag().GetTag() << ": " << calls;
		}
	EXPECT_EQ(log.Count(LOG_ERROR, "LUA Error"), 0);
	// One reloadable per AI under the AI script's name.
	EXPECT_EQ(GetReloadableCount(CString(CKyvAI::SCRIPT_NAME)), static_cast<int>(state->GetAIs().size()));

	// The sample countries' strategies after three days: personality (1 military,
	// 2 industrialist, 3 diplomat, 4 balanced) from their hard strategies, weighed by
	// the ideologies their governments allow (England's "capital" and the Soviet
	// Union's "balanced" give way to them).
	struct SStrategyRow
	{
		const char* m_Tag;
		int m_Personality;
	};
	for (const SStrategyRow& row : {SStrategyRow{"GER", 1}, SStrategyRow{"ENG", 3}, SStrategyRow{"FRA", 3},
	                                SStrategyRow{"SOV", 1}})
	{
		const CAIStrategy& strategy = CCountryDataBase::GetInstance().FindTag(row.m_Tag).GetCountry()->GetAIStrategy();
		EXPECT_EQ(strategy.GetPersonality(), row.m_Personality) << row.m_Tag;
		// The production mix shares sum to one.
		const int shares = strategy.GetLandShare().GetRaw() + strategy.GetAirShare().GetRaw() + strategy.GetNavalShare().GetRaw();
		EXPECT_NEAR(shares, 1000, 3) << row.m_Tag << " land " << strategy.GetLandShare().GetRaw() << " air "
		                            << strategy.GetAirShare().GetRaw() << " naval " << strategy.GetNavalShare().GetRaw();
	}
	// Every country with land has theatres, their provinces stamped with their ids and
	// their priorities summing to 1.000 (one thousandth of rounding per theatre).
	for (const CKyvAI* ai : computer)
		{
			const CAIStrategy& strategy = ai->GetCountry()->GetAIStrategy();
			EXPECT_FALSE(strategy.GetTheatres().IsEmpty()) << ai->GetTag().GetTag();
			int priorities = 0;
			for (const CTheatre* theatre : strategy.GetTheatres())
			{
				priorities += theatre->GetPriority().GetRaw();
				for (const CProvince* province : theatre->GetProvinces())
					EXPECT_TRUE(province->GetTheatre() == theatre->GetId()) << "an unstamped province";
			}
			EXPECT_NEAR(priorities, 1000, static_cast<int>(strategy.GetTheatres().GetSize())) << ai->GetTag().GetTag();
		}

	// The strategy blocks survive a save and a load byte for byte.
	const std::string first = game.Save((m_Folder.GetPath() / "first.txt").string());
	const std::vector<const char*> blocks = {R"((^|\s)ai_hard_strategy\s*=)", R"((^|\s)ai_event_strategy\s*=)",
	                                         R"((^|\s)ai\s*=)", R"((^|\s)area_theatre\s*=)"};
	for (const char* block : blocks)
		EXPECT_TRUE(std::regex_search(first, std::regex(block))) << block;
	state->SetIdler(nullptr);
	ASSERT_TRUE(game.Load((m_Folder.GetPath() / "first.txt").string()));
	const std::string second = game.Save((m_Folder.GetPath() / "second.txt").string());
	EXPECT_EQ(first.size(), second.size());
	EXPECT_TRUE(first == second) << "save, load and save differ";
}

// Long land trips with safe set go by strategic redeployment: at war from 50 times the
// unit's speed (200 map units at speed 4), at peace from 150 times (600); a held move
// only records the target.
TEST_F(AIRuntime, UnitOrdersRedeployByDistanceAndWar)
{
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	CUnit* army = nullptr;
	for (CUnit* unit : germany.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->GetLocationProvince() != nullptr && !unit->IsInCombat() &&
		    unit->GetCombinedDefinition() != nullptr && unit->GetCombinedDefinition()->GetMaximumSpeed().GetRaw() > 0)
		{
			army = unit;
			break;
		}
	ASSERT_NE(army, nullptr);
	const CProvince& location = *army->GetLocationProvince();
	const int speed = army->GetCombinedDefinition()->GetMaximumSpeed().GetRaw() / 1000;
	ASSERT_GT(speed, 0);
	// A land province between the two thresholds and one short of the first.
	int between = 0;
	int near = 0;
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = state->GetProvince(id);
		if (province == nullptr || id == location.GetId() || location.GetTemplate()->IsAdjacentTo(id) ||
		    !army->CanEnterProvince(province))
			continue;
		const int distance = location.GetDistanceToId(id);
		if (between == 0 && distance >= speed * 50 && distance < speed * 150)
			between = id;
		if (near == 0 && distance < speed * 50)
			near = id;
	}
	CKyvAI ai(germany.GetTag());
	const bool wasAtWar = germany.IsAtWar();
	if (between != 0)
	{
		germany.SetAtWar(true);
		EXPECT_TRUE(ai.ShouldRedeployStrategically(army, between));
		germany.SetAtWar(false);
		EXPECT_FALSE(ai.ShouldRedeployStrategically(army, between));
	}
	if (near != 0)
	{
		germany.SetAtWar(true);
		EXPECT_FALSE(ai.ShouldRedeployStrategically(army, near));
	}
	EXPECT_TRUE(between != 0 || near != 0) << "the sample map gives no province to try";
	EXPECT_FALSE(ai.ShouldRedeployStrategically(army, location.GetId())) << "no trip at all";
	germany.SetAtWar(wasAtWar);

	// A held move posts nothing and records the target; the hourly refresh puts the
	// unit's path end back, also when the refresh before it found every target matched.
	auto pathEnd = [](const CUnit& unit) { return unit.GetPath().IsEmpty() ? 0 : unit.GetPath().GetTailData(); };
	ai.UpdateUnitTargets();
	const int target = between != 0 ? between : near;
	ai.MoveUnit(army, target, CKyvAI::MOVE_HOLD | CKyvAI::MOVE_SAFE, nullptr);
	EXPECT_EQ(army->GetAITargetProvince(), target);
	EXPECT_EQ(ai.GetUnitDestination(army), state->GetProvince(target));
	ai.UpdateUnitTargets();
	EXPECT_EQ(army->GetAITargetProvince(), pathEnd(*army));
	// A new path, its end reached, and a unit that joins the country with a target of
	// its own: each is matched at the next refresh.
	CList<int> path;
	path.AddTail(location.GetTemplate()->GetAdjacencies().front().province);
	army->AddMovement(path, true);
	ai.UpdateUnitTargets();
	EXPECT_EQ(army->GetAITargetProvince(), path.GetTailData());
	army->Stop();
	ai.UpdateUnitTargets();
	EXPECT_EQ(army->GetAITargetProvince(), 0);
	CCountry& france = *CCountryDataBase::GetInstance().FindTag("FRA").GetCountry();
	CUnit* joining = nullptr;
	for (CUnit* unit : france.GetUnits())
		if (unit != nullptr && unit->GetPath().IsEmpty())
			joining = unit;
	ASSERT_NE(joining, nullptr);
	france.GetUnits().Remove(joining);
	joining->SetAITargetProvince(target);
	germany.AddUnit(joining);
	ai.UpdateUnitTargets();
	EXPECT_EQ(joining->GetAITargetProvince(), 0);
}

// The AI's line for each command it posts carries the date of the hour it was posted in,
// also for two hours with the same hour of the day.
TEST_F(AIRuntime, EachPostedCommandIsLoggedWithTheDateOfItsHour)
{
	CCapturedLog log;
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();
	const SLocalSession local("AIPosts");
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	ASSERT_FALSE(germany.GetUnits().IsEmpty());
	const CUnit* unit = germany.GetUnits().GetHeadData();
	CKyvAI ai(germany.GetTag());
	const CKyvDate start = state->GetCurrentDate();
	log.Clear();

	const std::vector<std::string> dates = {"1936.1.1.0", "1936.1.1.0", "1936.1.1.1", "1937.6.2.1", "1936.1.1.0"};
	for (const std::string& date : dates)
	{
		state->SetCurrentDate(CKyvDate(date.c_str()));
		ai.PostCommand(std::make_unique<CCancelMovementCommand>(unit));
	}
	std::vector<std::string> posted;
	for (const std::string& line : log.Lines(LOG_AI))
		if (line.find(" posts ") != std::string::npos)
			posted.push_back(line.substr(0, line.find(" GER posts ")));
	EXPECT_EQ(posted, dates);
	state->SetCurrentDate(start);
}

namespace
{
// How often the named profile sample ran, anywhere in the profile tree.
uint64_t SampleRuns(const CProfileEntry& entry, const char* name)
{
	uint64_t runs = entry.name == CString(name) ? entry.count : 0;
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		runs += SampleRuns(*child, name);
	return runs;
}
}  // namespace

// The screen's one-off runs: a game loaded from a save keeps its saved theatres (marked
// for their rebuild as the save says) and, alone, runs every AI once (with a second
// machine that run waits for the first running frame); the first running frame of a
// multiplayer game runs every AI once per game, the next game's too.
TEST_F(AIRuntime, TheOneOffRunsOfALoadedAndOfAMultiplayerGame)
{
	CCapturedLog log;
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();
	CKyvIdler idler;
	state->SetIdler(&idler);
	state->StartAI();
	const uint64_t ais = state->GetAIs().size();
	ASSERT_GE(ais, 2u);
	auto setOutdated = [&] {
		for (CCountry* country : state->GetCountries())
			if (country != nullptr)
				country->GetAIStrategy().SetTheatresOutdated(true);
	};
	auto anyOutdated = [&] {
		for (CCountry* country : state->GetCountries())
			if (country != nullptr && country->GetAIStrategy().AreTheatresOutdated())
				return true;
		return false;
	};

	ResetProfile();
	setOutdated();
	state->PrepareAIForLoadedGame(true);
	EXPECT_TRUE(anyOutdated()) << "with two machines the theatres are rebuilt alike at the first hour";
	EXPECT_EQ(SampleRuns(GetProfileRoot(), "CKyvAI::Update"), 0u) << "a multiplayer game waits for its first frame";

	setOutdated();
	state->PrepareAIForLoadedGame(false);
	EXPECT_TRUE(anyOutdated()) << "the theatres stand as the save left them, marked for their rebuild";
	EXPECT_EQ(SampleRuns(GetProfileRoot(), "CKyvAI::Update"), ais);

	state->RunAIOnFirstMultiplayerFrame();
	EXPECT_EQ(SampleRuns(GetProfileRoot(), "CKyvAI::Update"), 2 * ais);
	state->RunAIOnFirstMultiplayerFrame();
	EXPECT_EQ(SampleRuns(GetProfileRoot(), "CKyvAI::Update"), 2 * ais) << "once per game";

	// The next game of the program has its own first frame.
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	state = GetCurrentGameState();
	state->SetIdler(&idler);
	state->StartAI();
	ResetProfile();
	state->RunAIOnFirstMultiplayerFrame();
	EXPECT_EQ(SampleRuns(GetProfileRoot(), "CKyvAI::Update"), state->GetAIs().size());
	state->SetIdler(nullptr);
	ResetProfile();
}

// A guest who takes a country the host's computer plays stops that computer player in the
// hour the command runs: its ministers call the scripts no more, while another computer
// country's go on; given back to the computer, it plays again.
TEST_F(AIRuntime, AComputerCountryAGuestTakesIsNoLongerPlayedByTheHost)
{
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();
	SLocalSession local("AIRuntimeGuest");
	state->StartAI();
	state->AddPlayer(CHuman("Guest", 2));
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	auto calls = [](const char* tag) {
		int sum = 0;
		for (const SMinisterFunction& function : MINISTER_FUNCTIONS)
			sum += ScriptCalls(function.m_Name, tag);
		return sum;
	};
	auto runDay = [&] {
		for (int hour = 0; hour < 24; ++hour)
		{
			state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
			while (state->GetAIQueueLength() > 0)
				state->RunAIQueue();
			local.session.Update();
		}
	};
	runDay();
	runDay();
	ASSERT_GT(calls("FRA"), 0);
	ASSERT_GT(calls("ITA"), 0);

	auto take = std::make_unique<CSetCountryControllerCommand>(france, CCountryTag(), 2);
	take->SetSenderMachine(1);
	local.session.PostCommand(std::move(take));
	local.session.Update();
	ASSERT_EQ(state->GetController(france.GetIndex()), 2);
	const int french = calls("FRA");
	const int italian = calls("ITA");
	runDay();
	EXPECT_EQ(calls("FRA"), french) << "the host's computer no longer plays France";
	EXPECT_GT(calls("ITA"), italian);

	local.session.PostCommand(std::make_unique<CStartAICommand>(france));
	local.session.Update();
	ASSERT_TRUE(state->IsAIControlled(france.GetIndex()));
	runDay();
	EXPECT_GT(calls("FRA"), french) << "the computer plays France again";
}
