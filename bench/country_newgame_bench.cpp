// A new game's country setup on the standard large world (10,000 provinces, 150
// countries, made by scripts/make-map.py into a temporary folder at first use and started
// as the headless run starts it): the starting laws and research, then the new-game
// state of every country, starting relations from the AI script toward every other
// country included (budget 2 s).

#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "lua/luainterface.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_NewGameCountrySetup(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	// The relation script of the generated world, or one like the sample game's.
	if (GetLuaState(0)->RunString("if AI_GenerateNonHistoricalRelation == nil then "
	                              "function AI_GenerateNonHistoricalRelation(ai, tag) return 25 end end") != 0)
	{
		state.SkipWithError("the relation script did not load");
		return;
	}
	for (auto _ : state)
		CCountry::SetUpAllForNewGame();
	state.counters["countries"] = static_cast<double>(GetCurrentGameState()->GetCountries().size());
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_NewGameCountrySetup)->Unit(benchmark::kMillisecond)->Iterations(3);
