// The monthly party update of every country on the standard large world (10,000
// provinces, 150 countries, generated once per run): each party's popularity drifts
// toward its organisation, then both tables are normalised to percent and their
// month's source sums cleared. Budget 1 ms for all countries; the heap allocations per
// step are printed beside the time (none are expected: the tables are sized once).

#include "stepmeasure.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_PartyUpdateMonthly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		MeasureSteps(state, 2, "allocs/step", [&]() {
			for (int index = 1; index < countries.GetCount(); ++index)
				if (CCountry* country = countries.GetCountry(index))
					country->UpdatePartyPopularity();
		});
		state.counters["countries"] = static_cast<double>(countries.GetCount() - 1);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_PartyUpdateMonthly)->Unit(benchmark::kMillisecond);
