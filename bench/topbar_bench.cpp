// The playing screen's top bar on the standard large world (10,000 provinces,
// bench/generatedgame.h), played as its largest country, on the null back end:
//
//   TopBarUpdate   CTopBar::Update alone, every frame's refresh of its figures (shown or
//                  not, formatted anew each frame; the date and the flag only when they
//                  change), 1,000 calls an iteration after a warm-up: the time per call
//                  (target 50 us) and the heap allocations per call (target 0).
//   TopBarFrame    the whole frame of the screen with the top bar shown (the update and
//                  the drawing of the map, the menu bar, the minimap and the top bar):
//                  compare the 2 ms of a frame in the time budget.

#include "benchgraphics.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "playingscreenbench.h"

#include "../tests/game/terrain/terraintesthelpers.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "gui/kyvgui.h"
#include "ingame/ingameidler.h"
#include "markers/graphicalmap.h"
#include "panels/topbar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int WARM_UP = 50;

void BM_TopBarUpdate(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CTopBar* bar = screen.screen->GetTopBar();
	MeasureFrames(state, WARM_UP, 1000, [bar] { bar->Update(); }, "update");
}
BENCHMARK(BM_TopBarUpdate)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_TopBarFrame(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, true))
		return;
	CInGameIdler* idler = screen.screen.get();
	MeasureFrames(state, WARM_UP, 100, [idler] { idler->Update(); });
}
BENCHMARK(BM_TopBarFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
}  // namespace
