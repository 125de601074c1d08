// The combat manager's hour with every kind of war at sea and in the air, on the standard
// large world (10,000 provinces, 150 countries, generated once per run):
//   - BM_CombatHourWithBombings: one game hour of CCombatManager::HourlyUpdate with 20 naval
//     combats of 30 ships a side, 50 air combats of 6 wings a side and 50 bombings (25
//     ground bombings of 3 heavy bombers, 25 land bombings of 3 tactical bombers against a
//     division of 3 brigades): the whole of the manager's 1 ms budget, with no allocation
//     after the warm-up (the bombing target lists are fixed arrays).
//     Air combats and bombings end after their fourth round: when they have ended, every
//     combat is made again and fights its first round outside the timing, so every timed
//     hour is a second to fourth round. Between the hours every unit gets its strength and
//     organisation back. The random draws and the heap allocations per hour are printed.
//   - BM_WillEngageDraws: the detection of CCombatManager::WillEngage between the 20 pairs
//     of fleets when none is in combat (a draw per pair of ships until one sees the other):
//     the draws it makes per hour are printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "combat/combatmanager.h"
#include "core/random.h"
#include "gamestate/currentgamestate.h"
#include "generatedcombats.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace GeneratedCombats;

constexpr int NAVAL_COMBATS = 20;
constexpr int AIR_COMBATS = 50;
constexpr int BOMBINGS = 50;
constexpr int ALL = NAVAL_COMBATS + AIR_COMBATS + BOMBINGS;

struct SWar
{
	std::vector<SBattle> battles;
	std::vector<CUnit*> units;
};

bool Raise(SWar& war)
{
	return RaiseNavalBattles(NAVAL_COMBATS, war.battles, war.units) &&
	       RaiseAirBattles(AIR_COMBATS, war.battles, war.units) && RaiseBombings(BOMBINGS, war.battles, war.units);
}

// Every combat made again once one has ended, and its first round fought.
bool Restart(SWar& war, CKyvIdler* idler)
{
	CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
	if (manager.GetCombats().GetSize() == ALL)
		return true;
	manager.Clear();
	RefreshFleets(war.units);
	for (const SBattle& battle : war.battles)
		if (!MakeCombat(battle))
			return false;
	manager.HourlyUpdate(idler);
	return manager.GetCombats().GetSize() == ALL;
}

void Finish()
{
	GetCurrentGameState()->GetCombatManager().Clear();
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_CombatHourWithBombings(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		SWar war;
		CKyvIdler* idler = GetCurrentGameState()->GetIdler();
		if (!Raise(war) || !Restart(war, idler))
		{
			state.SkipWithError("the world has no countries and seas to fight over");
			Finish();
			return;
		}
		CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
		// Warm-up: a few lives of the combats, so that every list has its size.
		for (int hour = 0; hour < 24; ++hour)
		{
			RefreshFleets(war.units);
			manager.HourlyUpdate(idler);
			Restart(war, idler);
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			Restart(war, idler);
			RefreshFleets(war.units);
			state.ResumeTiming();
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			manager.HourlyUpdate(idler);
			draws += GetGameRandomCount() - drawsBefore;
			allocations += GetAllocationCount() - before;
			++hours;
		}
		state.counters["combats"] = ALL;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
	}
	Finish();
}

void BM_WillEngageDraws(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<SBattle> battles;
		std::vector<CUnit*> fleets;
		if (!RaiseNavalBattles(NAVAL_COMBATS, battles, fleets))
		{
			state.SkipWithError("the world has no sea zone and two countries to fight in it");
			Finish();
			return;
		}
		int64_t draws = 0;
		int64_t hours = 0;
		int engaged = 0;
		for (auto _ : state)
		{
			const int64_t before = GetGameRandomCount();
			for (const SBattle& battle : battles)
				engaged += CCombatManager::WillEngage(*battle.attackers.front(), *battle.defenders.front()) ? 1 : 0;
			draws += GetGameRandomCount() - before;
			++hours;
		}
		benchmark::DoNotOptimize(engaged);
		state.counters["pairs"] = NAVAL_COMBATS;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
	}
	Finish();
}
}  // namespace

BENCHMARK(BM_CombatHourWithBombings)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_WillEngageDraws)->Unit(benchmark::kMicrosecond)->Iterations(2000);
