// The computed strategy's theatres on the standard large world (10,000 provinces, 150
// countries, made by scripts/make-map.py and started as the headless run starts it), for
// the country with the most provinces:
//   - a forced full rebuild (CalcTheatres(true): fronts, placement of every province,
//     merging, matching with the old theatres, weights);
//   - the daily full weighting (UpdateTheatreWeights(true));
//   - the hourly upkeep that reassigns provinces (UpdateTheatres(true)).
// The counters give the country's provinces, its theatres and fronts, and the heap
// allocations per call.

#include "../tests/common/allocationcounter.h"
#include "ai/aistrategy.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/theatre.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
CCountry* LargestCountry(const CCurrentGameState& current)
{
	CCountry* largest = nullptr;
	for (CCountry* country : current.GetCountries())
		if (country != nullptr && !country->GetTag().IsNull() && !country->GetTag().IsRebel() &&
		    (largest == nullptr || country->GetNumberOfControlledProvinces() > largest->GetNumberOfControlledProvinces()))
			largest = country;
	return largest;
}

template <class TStep>
void RunTheatreSteps(benchmark::State& state, TStep&& step)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	CCountry* country = LargestCountry(current);
	if (country == nullptr)
	{
		state.SkipWithError("no country with provinces");
		return;
	}
	CAIStrategy& strategy = country->GetAIStrategy();
	step(strategy);
	uint64_t allocations = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		step(strategy);
		allocations += GetAllocationCount() - before;
		++steps;
	}
	int fronts = 0;
	for (const CTheatre* theatre : strategy.GetTheatres())
		fronts += theatre->GetFronts().GetSize();
	state.counters["provinces"] = country->GetNumberOfControlledProvinces();
	state.counters["theatres"] = strategy.GetTheatres().GetSize();
	state.counters["fronts"] = fronts;
	state.counters["allocs/call"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_CalcTheatres(benchmark::State& state)
{
	RunTheatreSteps(state, [](CAIStrategy& strategy) { strategy.CalcTheatres(true); });
}
BENCHMARK(BM_CalcTheatres)->Unit(benchmark::kMillisecond);

void BM_UpdateTheatreWeights(benchmark::State& state)
{
	RunTheatreSteps(state, [](CAIStrategy& strategy) { strategy.UpdateTheatreWeights(true); });
}
BENCHMARK(BM_UpdateTheatreWeights)->Unit(benchmark::kMicrosecond);

void BM_UpdateTheatres(benchmark::State& state)
{
	RunTheatreSteps(state, [](CAIStrategy& strategy) { strategy.UpdateTheatres(true); });
}
BENCHMARK(BM_UpdateTheatres)->Unit(benchmark::kMicrosecond);
}  // namespace
