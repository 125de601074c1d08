// One game day of espionage on the standard large world (10,000 provinces, 150
// countries): every country's spies run their missions in every other country and sweep
// for foreign spies at home, with every presence at level 1 or more and a mix of
// missions (counter-espionage, intelligence, party, modifier and threat missions).
// Budget 3 ms; the heap allocations per day are printed beside the time, and the game
// random's draws per day as "draws/day".

#include "stepmeasure.h"
#include "core/random.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "politics/spypresence.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_SpyDay(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountry*>& countries = GetCurrentGameState()->GetCountries();
		const int missions[] = {SPYMISSION_COUNTER_ESPIONAGE, SPYMISSION_MILITARY, SPYMISSION_TECH,
		                        SPYMISSION_BOOST_OUR_PARTY, SPYMISSION_DISRUPT_PRODUCTION, SPYMISSION_INCREASE_THREAT,
		                        SPYMISSION_NONE};
		int spied = 0;
		for (CCountry* country : countries)
		{
			if (country == nullptr)
				continue;
			for (CSpyPresence* presence : country->GetSpyPresences())
			{
				// Level 1 to 5; at most one level a day is caught, and the sweeps stay busy.
				presence->SetLevel(CFixedPoint(1 + spied % 5));
				if (presence->GetHost().GetIndex() != country->GetTag().GetIndex())
					presence->SetMission(missions[spied % 7]);
				++spied;
			}
		}
		auto day = [&]() {
			for (CCountry* country : countries)
				if (country != nullptr)
					country->UpdateSpyPresences();
		};
		const int64_t drawsBefore = GetGameRandomCount();
		MeasureSteps(state, 2, "allocs/day", day);
		state.counters["draws/day"] =
		    static_cast<double>(GetGameRandomCount() - drawsBefore) / static_cast<double>(state.iterations() + 2);
		state.counters["presences"] = static_cast<double>(spied);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_SpyDay)->Unit(benchmark::kMillisecond);
