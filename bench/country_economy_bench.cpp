// The countries' daily economy on the standard large world: scripts/make-map.py writes a
// game folder of 10,000 provinces and 150 countries into a temporary folder at the first
// use; the benchmark loads it as the headless run does and measures one game day of every
// country's daily economy steps (IC, the day's resources, a subject's surplus, refining,
// convoy ships and manpower), with the day's trade and usage pools emptied first as the
// game state's daily update empties them. The budget is 5 ms a day for all countries;
// the heap allocations per day are printed beside the time.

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
}  // namespace

BENCHMARK(BM_CountryEconomyDaily)->Unit(benchmark::kMillisecond);
