// One game day of espionage on the standard large world (10,000 provinces, 150
// countries): every country's spies run their missions in every other country and sweep
// for foreign spies at home. Before each timed day every presence is put back at a level
// from 1 to 5 (outside the timing), so that every day has every presence at level 1 or
// more. Budget 3 ms; the heap allocations and the game random's draws per day are printed
// beside the time.
//
// BM_SpyDay: the home sweep of every country (about 150 x 149 candidates, two draws for
// the few caught), abroad a mix of intelligence, party and modifier missions and spies
// without a mission. BM_SpyDayWithThreat: one presence in seven on the threat mission
// instead, whose cost is the country's threat spreading over every country.
// BM_SpyDayCounterAbroad: one presence in seven sweeping abroad instead, each sweep
// drawing for every candidate (about 3,300 sweeps and 500,000 draws a day).

#include "stepmeasure.h"
#include "core/random.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "politics/spypresence.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void RunSpyDays(benchmark::State& state, int firstMission, int seventhMission)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountry*>& countries = GetCurrentGameState()->GetCountries();
		const int missions[] = {firstMission, SPYMISSION_MILITARY, SPYMISSION_TECH, SPYMISSION_BOOST_OUR_PARTY,
		                        SPYMISSION_DISRUPT_PRODUCTION, SPYMISSION_POLITICAL, seventhMission};
		std::vector<CSpyPresence*> presences;
		for (CCountry* country : countries)
			if (country != nullptr)
				for (CSpyPresence* presence : country->GetSpyPresences())
				{
					if (presence->GetHost().GetIndex() != country->GetTag().GetIndex())
						presence->SetMission(missions[presences.size() % 7]);
					presences.push_back(presence);
				}
		auto refill = [&]() {
			for (size_t i = 0; i < presences.size(); ++i)
				presences[i]->SetLevel(CFixedPoint(static_cast<int>(1 + i % 5)));
		};
		auto day = [&]() {
			for (CCountry* country : countries)
				if (country != nullptr)
					country->UpdateSpyPresences();
		};
		for (int warmUp = 0; warmUp < 2; ++warmUp)
		{
			refill();
			day();
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t days = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			refill();
			const int64_t drawsBefore = GetGameRandomCount();
			const uint64_t before = GetAllocationCount();
			state.ResumeTiming();
			day();
			state.PauseTiming();
			allocations += GetAllocationCount() - before;
			draws += GetGameRandomCount() - drawsBefore;
			++days;
			state.ResumeTiming();
		}
		state.counters["allocs/day"] = days > 0 ? static_cast<double>(allocations) / static_cast<double>(days) : 0.0;
		state.counters["draws/day"] = days > 0 ? static_cast<double>(draws) / static_cast<double>(days) : 0.0;
		state.counters["presences"] = static_cast<double>(presences.size());
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_SpyDay(benchmark::State& state)
{
	RunSpyDays(state, SPYMISSION_NONE, SPYMISSION_LOWER_NATIONAL_UNITY);
}

void BM_SpyDayWithThreat(benchmark::State& state)
{
	RunSpyDays(state, SPYMISSION_NONE, SPYMISSION_INCREASE_THREAT);
}

void BM_SpyDayCounterAbroad(benchmark::State& state)
{
	RunSpyDays(state, SPYMISSION_COUNTER_ESPIONAGE, SPYMISSION_LOWER_NATIONAL_UNITY);
}
}  // namespace

BENCHMARK(BM_SpyDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpyDayWithThreat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpyDayCounterAbroad)->Unit(benchmark::kMillisecond);
