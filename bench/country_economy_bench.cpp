// The countries' daily economy on the standard large world: scripts/make-map.py writes a
// game folder of 10,000 provinces and 150 countries into a temporary folder at the first
// use; the benchmark loads it as the headless run does and measures one game day of every
// country's daily economy steps (IC, the day's resources, a subject's surplus, refining,
// convoy ships and manpower) with the routines the daily update runs around them, with the
// day's trade and usage pools emptied first as the game state's daily update empties them
// (budget: 5 ms for the operations plus 5 ms for the routines), and the operations alone
// (budget 5 ms). The heap allocations per day are printed beside the times.

#include "stepmeasure.h"
#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int PROVINCES = 10000;
constexpr int COUNTRIES = 150;
constexpr int SEED = 7;
constexpr int MACHINE = 1;


// One game day of every country's economy, through the world's country hooks in index
// order, as the game state's daily update runs them.
void BM_CountryEconomyDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		CLoadedGame& game = *started;
		CMapWorld& hooks = game.GetWorld();
		const int countries = hooks.GetCountrySlotCount();
		auto day = [&]() {
			for (int country = 0; country < countries; ++country)
			{
				hooks.ClearDailyPools(country);
				hooks.ClearDistributionPools(country);
			}
			for (int country = 0; country < countries; ++country)
				hooks.CountryDailyUpdate(country);
		};
		MeasureSteps(state, 3, "allocs/day", day);
		state.counters["countries"] = static_cast<double>(countries - 1);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

// The country operations alone, without the routines that the daily update runs around
// them (missions, trade, convoys, elections, triggered modifiers): the recalculation,
// available manpower, IC, the day's resources with debts and a subject's surplus,
// refining, the convoy ships and the balance tracker, for every country. The budget of
// these operations is 5 ms a day.
void BM_CountryOperationsDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		CLoadedGame& game = *started;
		CMapWorld& hooks = game.GetWorld();
		const int countries = hooks.GetCountrySlotCount();
		CCountryDataBase& database = CCountryDataBase::GetInstance();
		auto day = [&]() {
			for (int country = 0; country < countries; ++country)
			{
				hooks.ClearDailyPools(country);
				hooks.ClearDistributionPools(country);
			}
			for (int index = 0; index < countries; ++index)
				if (CCountry* country = database.GetCountry(index))
				{
					country->Recalculate();
					country->UpdateAvailableManpower();
					country->CalculateIC(true);
					country->CollectDailyResources();
					country->RefineCrudeOil();
					country->DistributeConvoyShips();
					country->TrackDailyBalances();
				}
		};
		MeasureSteps(state, 3, "allocs/day", day);
		state.counters["countries"] = static_cast<double>(countries - 1);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_CountryEconomyDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountryOperationsDaily)->Unit(benchmark::kMillisecond);
