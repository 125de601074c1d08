// The countries' routines on the standard large world (10,000 provinces, 150 countries,
// generated once per run): one game hour of every country's hourly step (budget 0.25 ms),
// one game day of every country's daily step (budget 5 ms beyond the economy steps that
// country_economy_bench measures alone), and one game month of every country's monthly
// step with the relation drift over every pair (budget 30 ms). The heap allocations per
// step are printed beside the time; the days on which a rebel faction rises (a lasting
// object, which allocates) are counted apart.

#include "stepmeasure.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapworld.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
// Runs the step of every country through the world's hooks, as the game state does. The
// daily step raises rebel factions now and then: those steps are reported apart.
void RunCountrySteps(benchmark::State& state, const std::function<void(CMapWorld&, int)>& step, int firstCountry,
                     bool risings = false)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		CLoadedGame& game = *started;
		CMapWorld& hooks = game.GetWorld();
		const int countries = hooks.GetCountrySlotCount();
		auto all = [&]() {
			for (int country = firstCountry; country < countries; ++country)
				step(hooks, country);
		};
		if (risings)
			MeasureStepsApart(state, 2, "allocs/step", "rebel faction", all,
			                  [] { return GetCurrentGameState()->GetRebelFactions().size(); });
		else
			MeasureSteps(state, 2, "allocs/step", all);
		state.counters["countries"] = static_cast<double>(countries - 1);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_CountryRoutinesHourly(benchmark::State& state)
{
	RunCountrySteps(state, [](CMapWorld& world, int country) { world.CountryHourlyUpdate(country); }, 0);
}

void BM_CountryRoutinesDaily(benchmark::State& state)
{
	RunCountrySteps(state, [](CMapWorld& world, int country) { world.CountryDailyUpdate(country); }, 0, true);
}

void BM_CountryRoutinesMonthly(benchmark::State& state)
{
	RunCountrySteps(state, [](CMapWorld& world, int country) { world.CountryMonthlyUpdate(country); }, 1);
}
}  // namespace

BENCHMARK(BM_CountryRoutinesHourly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountryRoutinesDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountryRoutinesMonthly)->Unit(benchmark::kMillisecond);
