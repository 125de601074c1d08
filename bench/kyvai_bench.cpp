// The country AI on the standard large world (10,000 provinces, 150 countries; see
// generatedgame.h), every country the computer's: the AIs made as the game start makes
// them (StartAI), the script interface registered and the start-up script run again as
// the start runs them, and the hours driven as the headless run drives them (the tick
// posted through the session, then the AI queue worked off).
//
// One step is one game day (24 hours) after a warm-up day. The AI's work is read from
// the profile tree: every CKyvAI::Update (with the ministers' script ticks of
// data/script/ai_country.lua), plus the strategy and theatre work the countries' hourly
// and daily updates do (CAIStrategy::Recalculate, CalcTheatres, UpdateTheatreWeights)
// outside an AI update. The step's time is that work per game hour (manual time); the
// counters give the longest single Update, the time per Recalculate and the heap
// allocations per day while the AI queue is worked off and for the whole day.

#include "../tests/common/allocationcounter.h"
#include "ai/kyvai.h"
#include "commands/clockcommands.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "ingame/kyvidler.h"
#include "lua/luainterface.h"
#include "net/session.h"
#include "platform/profile.h"
#include "scripting/luabinding.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr const char* UPDATE_SAMPLE = "CKyvAI::Update";
constexpr const char* RECALCULATE_SAMPLE = "CAIStrategy::Recalculate()";
constexpr const char* STRATEGY_SAMPLES[] = {RECALCULATE_SAMPLE, "CAIStrategy::CalcTheatres()",
                                            "CAIStrategy::UpdateTheatreWeights()"};

// Totals of the profile tree, in profile ticks.
struct SAITotals
{
	uint64_t m_UpdateTicks = 0;
	uint64_t m_Updates = 0;
	uint64_t m_StrategyTicks = 0;
	uint64_t m_RecalculateTicks = 0;
	uint64_t m_Recalculations = 0;
	uint64_t m_LongestUpdate = 0;
};

bool IsStrategySample(const CProfileEntry& entry)
{
	for (const char* name : STRATEGY_SAMPLES)
		if (std::strcmp(entry.name.GetCharPtr(), name) == 0)
			return true;
	return false;
}

// An update counts whole (the strategy work inside it included); strategy work counts
// at its outermost sample, so that the weights inside a theatre rebuild count once.
void AddTotals(const CProfileEntry& entry, bool insideAI, SAITotals& totals)
{
	if (std::strcmp(entry.name.GetCharPtr(), RECALCULATE_SAMPLE) == 0)
	{
		totals.m_RecalculateTicks += entry.total;
		totals.m_Recalculations += entry.count;
	}
	if (!insideAI && std::strcmp(entry.name.GetCharPtr(), UPDATE_SAMPLE) == 0)
	{
		totals.m_UpdateTicks += entry.total;
		totals.m_Updates += entry.count;
		totals.m_LongestUpdate = std::max(totals.m_LongestUpdate, entry.maximum);
		insideAI = true;
	}
	else if (!insideAI && IsStrategySample(entry))
	{
		totals.m_StrategyTicks += entry.total;
		insideAI = true;
	}
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		AddTotals(*child, insideAI, totals);
}

SAITotals ReadTotals()
{
	SAITotals totals;
	AddTotals(GetProfileRoot(), false, totals);
	return totals;
}

// The longest updates are forgotten, so that the next read gives the longest since.
void ForgetLongestUpdates(CProfileEntry& entry)
{
	if (std::strcmp(entry.name.GetCharPtr(), UPDATE_SAMPLE) == 0)
		entry.maximum = 0;
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		ForgetLongestUpdates(*child);
}

// The ministers' script ticks so far: the sum of the AI script's AIMinisterCalls
// (function, then tag) over every script state.
int64_t CountScriptTicks()
{
	int64_t calls = 0;
	for (int index = 0; index < GetLuaStateCount(); ++index)
	{
		CLuaState* lua = GetLuaState(index);
		lua_State* L = lua != nullptr ? lua->GetState() : nullptr;
		if (L == nullptr)
			continue;
		const int top = lua_gettop(L);
		lua_getglobal(L, "AIMinisterCalls");
		if (lua_istable(L, -1))
		{
			lua_pushnil(L);
			while (lua_next(L, -2) != 0)
			{
				if (lua_istable(L, -1))
				{
					lua_pushnil(L);
					while (lua_next(L, -2) != 0)
					{
						calls += static_cast<int64_t>(lua_tointeger(L, -1));
						lua_pop(L, 1);
					}
				}
				lua_pop(L, 1);
			}
		}
		lua_settop(L, top);
	}
	return calls;
}

// One game day as the headless run plays it; adds the allocations made while the AI
// queue was worked off.
void RunDay(CSession& session, CCurrentGameState& current, uint64_t& queueAllocations)
{
	for (int hour = 0; hour < 24; ++hour)
	{
		session.PostCommand(std::make_unique<CHourlyTickCommand>(current.GetTickSeed(), current.GetTickDrawCount()));
		session.Update();
		const uint64_t before = GetAllocationCount();
		while (current.GetAIQueueLength() > 0)
			current.RunAIQueue();
		queueAllocations += GetAllocationCount() - before;
	}
}

void BM_CountryAIGameHours(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	// In every script state the script interface first, then the start-up script (which
	// loads the AI script), as the start of a game runs them.
	// The script's own tick counts start afresh.
	for (int index = 0; index < GetLuaStateCount(); ++index)
	{
		GetLuaState(index)->RunString("AIMinisterCalls = nil AIMinisterNotes = nil");
		RegisterScriptInterface(index);
		if (GetLuaState(index)->RunFile("script/autoexec.lua", CString()) != 0)
		{
			state.SkipWithError("the start-up script failed");
			current.SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
	}
	{
		CSessionParameters parameters;
		parameters.m_SessionName = "KyvAIBench";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		CSession session(parameters);
		CKyvIdler idler;
		idler.SetSession(&session);
		current.SetIdler(&idler);
		// No player: every country is the computer's.
		current.ClearControllers();
		current.StartAI();
		int computer = 0;
		for (const std::unique_ptr<CKyvAI>& ai : current.GetAIs())
			computer += ai->IsComputerOnly() ? 1 : 0;

		// The profile tree outlives a repetition: the longest updates count from here.
		ForgetLongestUpdates(GetProfileRoot());
		uint64_t queueAllocations = 0;
		const uint64_t warmStart = GetAllocationCount();
		RunDay(session, current, queueAllocations);
		const uint64_t warmAllocations = GetAllocationCount() - warmStart;
		const SAITotals warm = ReadTotals();
		ForgetLongestUpdates(GetProfileRoot());
		const int64_t warmTicks = CountScriptTicks();
		SAITotals last = warm;
		queueAllocations = 0;
		uint64_t dayAllocations = 0;
		int64_t days = 0;
		const double frequency = static_cast<double>(GetProfileFrequency());
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			RunDay(session, current, queueAllocations);
			dayAllocations += GetAllocationCount() - before;
			const SAITotals now = ReadTotals();
			const uint64_t ticks =
			    (now.m_UpdateTicks - last.m_UpdateTicks) + (now.m_StrategyTicks - last.m_StrategyTicks);
			state.SetIterationTime(static_cast<double>(ticks) / frequency / 24.0);
			last = now;
			++days;
		}
		const SAITotals end = ReadTotals();
		const int64_t scriptTicks = CountScriptTicks() - warmTicks;
		const double hours = static_cast<double>(days) * 24.0;
		const double perDay = days ? 1.0 / static_cast<double>(days) : 0.0;
		const uint64_t recalculations = end.m_Recalculations - warm.m_Recalculations;
		state.counters["AIs"] = computer;
		state.counters["days"] = static_cast<double>(days);
		state.counters["updates/hour"] = hours > 0 ? static_cast<double>(end.m_Updates - warm.m_Updates) / hours : 0.0;
		state.counters["update_ms/hour"] =
		    hours > 0 ? static_cast<double>(end.m_UpdateTicks - warm.m_UpdateTicks) * 1000.0 / frequency / hours : 0.0;
		state.counters["strategy_ms/hour"] =
		    hours > 0 ? static_cast<double>(end.m_StrategyTicks - warm.m_StrategyTicks) * 1000.0 / frequency / hours : 0.0;
		state.counters["longest_update_ms"] = static_cast<double>(end.m_LongestUpdate) * 1000.0 / frequency;
		state.counters["warmup_longest_update_ms"] = static_cast<double>(warm.m_LongestUpdate) * 1000.0 / frequency;
		state.counters["recalcs/day"] = static_cast<double>(recalculations) * perDay;
		state.counters["ms/recalc"] =
		    recalculations ? static_cast<double>(end.m_RecalculateTicks - warm.m_RecalculateTicks) * 1000.0 / frequency /
		                         static_cast<double>(recalculations)
		                   : 0.0;
		state.counters["script_ticks/day"] = static_cast<double>(scriptTicks) * perDay;
		state.counters["queue_allocs/day"] = static_cast<double>(queueAllocations) * perDay;
		state.counters["allocs/day"] = static_cast<double>(dayAllocations) * perDay;
		state.counters["warmup_allocs"] = static_cast<double>(warmAllocations);
		current.SetIdler(nullptr);
	}
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_CountryAIGameHours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(365);
}  // namespace
