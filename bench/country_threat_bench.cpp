// Threat on the standard large world (10,000 provinces, 150 countries, made by
// scripts/make-map.py into a temporary folder at first use and started as the headless
// run starts it):
//   - one flood of threat from the first country's acting capital over the province
//     graph (budget 2 ms), with the heap allocations per flood (none once the first has
//     sized its working lists);
//   - the starting spread of a new game: every country spreads from its acting capital
//     (budget 0.3 s).

#include "../tests/common/allocationcounter.h"
#include "commands/clockcommands.h"
#include "country/country.h"
#include "core/id.h"
#include "core/random.h"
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

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int COUNTRY_THREAT_PROVINCES = 10000;
constexpr int CCountryThreatOUNTRIES = 150;
constexpr int SCountryThreatEED = 7;
constexpr int COUNTRY_THREAT_MACHINE = 1;


// Runs the step on the started world after one warm-up step, counting allocations.
template <class TStep>
void RunThreatSteps(benchmark::State& state, TStep&& step)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	step(current);
	uint64_t allocations = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		step(current);
		allocations += GetAllocationCount() - before;
		++steps;
	}
	state.counters["allocs/step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

// The first country with an acting capital province.
CCountry* FirstCountryWithCapital(const CCurrentGameState& current)
{
	for (CCountry* country : current.GetCountries())
		if (country != nullptr && country->GetActingCapitalLocation() != nullptr)
			return country;
	return nullptr;
}

// One declaration of war's threat: a flood from the acting capital.
void BM_SpreadThreatFrom(benchmark::State& state)
{
	RunThreatSteps(state, [&state](CCurrentGameState& current) {
		CCountry* country = FirstCountryWithCapital(current);
		if (country == nullptr)
		{
			state.SkipWithError("no country has a capital");
			return;
		}
		country->SpreadThreatFrom(CFixedPoint(20), CFixedPoint(1), country->GetActingCapitalLocation());
	});
}

// The starting spread of a new game: every country spreads 10 from its acting capital.
void BM_StartingThreatSpread(benchmark::State& state)
{
	RunThreatSteps(state, [](CCurrentGameState& current) {
		for (CCountry* country : current.GetCountries())
			if (country != nullptr)
				country->SetStartingThreat(CFixedPoint(10));
		CCountry::SpreadAllStartingThreats();
	});
}
}  // namespace

BENCHMARK(BM_SpreadThreatFrom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartingThreatSpread)->Unit(benchmark::kMillisecond)->Iterations(3);
