// The computer player's strategy on the standard large world (10,000 provinces, 150
// countries, made by scripts/make-map.py at first use and started as the headless run
// starts it):
//   - CAIStrategy::Recalculate of every country once (personality, production mix, goal
//     scoring with military access), the time per whole round and per country, with the
//     heap allocations per round.

#include "../tests/common/allocationcounter.h"
#include "ai/aistrategy.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
void RecalculateAll(CCurrentGameState& current, const CKyvDate& today)
{
	for (CCountry* country : current.GetCountries())
		if (country != nullptr)
			country->GetAIStrategy().Recalculate(today);
}

void BM_StrategyRecalculateAllCountries(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	const CKyvDate today = CCountry::GetToday();
	RecalculateAll(current, today);
	int countries = 0;
	for (CCountry* country : current.GetCountries())
		if (country != nullptr && country->GetAIStrategy().IsInitialized())
			++countries;
	uint64_t allocations = 0;
	int64_t rounds = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		RecalculateAll(current, today);
		allocations += GetAllocationCount() - before;
		++rounds;
	}
	state.counters["countries"] = countries;
	state.counters["ms/country"] = benchmark::Counter(static_cast<double>(rounds) * countries / 1000.0,
	                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["allocs/round"] = rounds ? static_cast<double>(allocations) / static_cast<double>(rounds) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_StrategyRecalculateAllCountries)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
