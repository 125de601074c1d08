// What players wait on at every start: the game started on data/ as the headless run
// starts it (every definition database, the map, the events, then the new game with its
// history), and the same on the standard large world (10,000 provinces, 150 countries,
// made by scripts/make-map.py at first use), whose map and 8,000-odd history files are
// read through the text lexer and the reader. Each start runs in the folder it loads;
// data/ is started from a copy, since loading writes caches beside the map files. The
// first start of each also writes those caches; the iterations after it read them.

#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Starts the game in folder once per iteration; what the start leaves is given back
// outside the timing.
void RunStarts(benchmark::State& state, const fs::path& folder)
{
	for (auto _ : state)
	{
		DestroyCurrentGameState();
		auto game = std::make_unique<CLoadedGame>(folder);
		state.PauseTiming();
		const bool started = game->IsStarted();
		game.reset();
		DestroyCurrentGameState();
		state.ResumeTiming();
		if (!started)
		{
			state.SkipWithError("the game did not start");
			return;
		}
	}
}

void BM_GameStartData(benchmark::State& state)
{
	CSilentLog silent;
	SGeneratedGame& generated = GetGeneratedGame();
	if (generated.root.empty())
	{
		state.SkipWithError(generated.error.c_str());
		return;
	}
	const fs::path copy = generated.CopyOfSampleData("start-data");
	if (copy.empty())
	{
		state.SkipWithError("data/ cannot be copied");
		return;
	}
	RunStarts(state, copy);
}

void BM_GeneratedWorldStart(benchmark::State& state)
{
	CSilentLog silent;
	SGeneratedGame& generated = GetGeneratedGame();
	if (generated.folder.empty())
	{
		state.SkipWithError(generated.error.c_str());
		return;
	}
	RunStarts(state, generated.folder);
}
}  // namespace

BENCHMARK(BM_GameStartData)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GeneratedWorldStart)->Unit(benchmark::kMillisecond)->Iterations(3);
