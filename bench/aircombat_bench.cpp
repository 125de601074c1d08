// Air combat on the standard large world (10,000 provinces, 150 countries, generated once
// per run): 50 air combats of 6 interceptor wings a side (two air groups of three), each
// between two countries at war over one of their provinces, fought by the combat manager:
//   - one game hour of CCombatManager::HourlyUpdate (the air share of the combat manager's
//     1 ms budget; no allocation after the warm-up).
// An air combat ends after its fourth round: when the combats have ended they are made
// again and fight their first round outside the timing (the start report is posted then),
// so every timed hour is a second to fourth round. Between the hours the wings get their
// strength and organisation back. The random draws and the heap allocations per hour are
// printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/random.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "generatedcombats.h"
#include "map/province.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace GeneratedCombats;

constexpr int AIR_BATTLES = 50;
using SAirBattle = SBattle;

bool RaiseBattles(std::vector<SAirBattle>& battles, std::vector<CUnit*>& groups)
{
	return RaiseAirBattles(AIR_BATTLES, battles, groups);
}

// Every battle that has ended is made again and fights its first round.
bool Restart(std::vector<SAirBattle>& battles, std::vector<CUnit*>& groups, CKyvIdler* idler)
{
	CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
	if (manager.GetCombats().GetSize() == AIR_BATTLES)
		return true;
	manager.Clear();
	RestoreSubUnits(groups);
	for (const SAirBattle& battle : battles)
		if (!MakeCombat(battle))
			return false;
	manager.HourlyUpdate(idler);
	return manager.GetCombats().GetSize() == AIR_BATTLES;
}

void BM_AirCombatHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<SAirBattle> battles;
		std::vector<CUnit*> groups;
		CKyvIdler* idler = GetCurrentGameState()->GetIdler();
		if (!RaiseBattles(battles, groups) || !Restart(battles, groups, idler))
		{
			state.SkipWithError("the world has no two countries to fight over");
			GetCurrentGameState()->SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
		CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
		// Warm-up: a few lives of the combats, so that every list has its size.
		for (int hour = 0; hour < 24; ++hour)
		{
			RestoreSubUnits(groups);
			manager.HourlyUpdate(idler);
			Restart(battles, groups, idler);
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			Restart(battles, groups, idler);
			RestoreSubUnits(groups);
			state.ResumeTiming();
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			manager.HourlyUpdate(idler);
			draws += GetGameRandomCount() - drawsBefore;
			allocations += GetAllocationCount() - before;
			++hours;
		}
		int wings = 0;
		for (const CUnit* group : groups)
			wings += group->GetSubUnitCount();
		state.counters["combats"] = AIR_BATTLES;
		state.counters["wings"] = wings;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		manager.Clear();
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_AirCombatHourly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
