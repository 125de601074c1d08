// Naval combat on the standard large world (10,000 provinces, 150 countries, generated
// once per run): 20 naval combats of 30 ships a side (three fleets of ten destroyers, whose
// hulls are made thick here so that none sinks between two repairs),
// each between two countries at war in a sea zone, fought by the combat manager:
//   - one game hour of CCombatManager::HourlyUpdate (the naval share of the combat
//     manager's 1 ms budget; no allocation after the warm-up).
// Between the measured hours the ships get their strength and organisation back and no
// fleet breaks off, so that every combat is still being fought in the next hour. The
// random draws and the heap allocations per hour are printed beside the time.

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
#include "map/provincetemplate.h"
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

constexpr int NAVAL_BATTLES = 20;

bool StartCombats(std::vector<CUnit*>& fleets)
{
	std::vector<SBattle> battles;
	if (!RaiseNavalBattles(NAVAL_BATTLES, battles, fleets))
		return false;
	for (const SBattle& battle : battles)
		if (!MakeCombat(battle))
			return false;
	return GetCurrentGameState()->GetCombatManager().GetCombats().GetSize() == NAVAL_BATTLES;
}

void BM_NavalCombatHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<CUnit*> fleets;
		if (!StartCombats(fleets))
		{
			state.SkipWithError("the world has no sea zone and two countries to fight in it");
			GetCurrentGameState()->SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
		CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
		CKyvIdler* idler = GetCurrentGameState()->GetIdler();
		// Warm-up: the combats start and fight a day, so that every list has its size.
		for (int hour = 0; hour < 24; ++hour)
		{
			RefreshFleets(fleets);
			manager.HourlyUpdate(idler);
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			RefreshFleets(fleets);
			state.ResumeTiming();
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			manager.HourlyUpdate(idler);
			draws += GetGameRandomCount() - drawsBefore;
			allocations += GetAllocationCount() - before;
			++hours;
		}
		int ships = 0;
		for (const CUnit* fleet : fleets)
			ships += fleet->GetSubUnitCount();
		state.counters["combats"] = manager.GetCombats().GetSize();
		state.counters["ships"] = ships;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		manager.Clear();
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_NavalCombatHourly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
