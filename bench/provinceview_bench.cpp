// The province panel of the playing screen on the standard large world (bench/generatedgame.h),
// as the player of its largest country, on the null back end:
//
//   ProvinceViewFrame   the panel's per-frame refresh (every building row's button and pips,
//                       the allied flags, the weather icons and the temperature) for one of
//                       the player's provinces, with 500 building constructions in the
//                       player's production queue; the CPU time a frame (target 0.2 ms) and
//                       the heap allocations a frame after a warm-up (target none).

#include "../tests/common/allocationcounter.h"
#include "../tests/game/terrain/terraintesthelpers.h"
#include "benchgraphics.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "playingscreenbench.h"
#include "silentlog.h"

#include "country/country.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "gui/kyvgui.h"
#include "ingame/ingameidler.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "panels/provinceview.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int PROVINCE_VIEW_QUEUED_CONSTRUCTIONS = 500;

void ReadSampleInterface(CKyvGui& gui, CKyvGraphics& graphics)
{
	const fs::path interface = fs::path(ZORV_SOURCE_DIR) / "data" / "interface";
	// The pictures of the playing screen's windows and of the panel.
	for (const char* file : {"frontend.gfx", "messages.gfx", "ingame.gfx", "provinceview.gfx"})
		graphics.ReadDefinitionFile(CString((interface / file).string().c_str()));
	ReadGuiFolder(gui, interface);
}

void BM_ProvinceViewFrame(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	TerrainTest::CNullGraphics graphics;
	graphics.Make();
	{
		auto gui = std::make_unique<CKyvGui>(graphics.Get());
		ReadSampleInterface(*gui, *graphics.Get());
		SGameLaunch launch;
		launch.m_NoAI = true;
		launch.m_Seed = GENERATED_SEED;
		auto screen = std::make_unique<CInGameIdler>(graphics.Get(), gui.get(), nullptr, false, launch);
		CCountry* player = GetCurrentGameState()->GetPlayerTag().GetCountry();
		if (!screen->IsStarted() || player == nullptr)
		{
			state.SkipWithError("the screen did not start the game");
			screen.reset();
			gui.reset();
			graphics.Release();
			return;
		}
		screen->SetFixedFrameTime(0.05);
		screen->Enter();
		const std::vector<CProvince*> land = LandProvincesOf(*player);
		const int queued = land.empty() ? 0 : QueueConstructions(*player, land, PROVINCE_VIEW_QUEUED_CONSTRUCTIONS);
		CProvinceView* panel = screen->GetProvincePanel();
		bool ready = panel != nullptr && !land.empty() && queued >= PROVINCE_VIEW_QUEUED_CONSTRUCTIONS;
		if (!ready)
		{
			static std::string reason;
			reason = "no panel, or the queue could not be filled: " + std::to_string(land.size()) +
			         " provinces, " + std::to_string(queued) + " constructions";
			state.SkipWithError(reason.c_str());
		}
		else
		{
			screen->AddToSelection(land.front());
			screen->Update();
			state.counters["building_rows"] =
			    static_cast<double>(panel->GetBuildingRows(true).size() + panel->GetBuildingRows(false).size());
			state.counters["queued_constructions"] = static_cast<double>(player->GetConstructionsConst().GetSize());
			MeasureFrames(state, 20, 200, [panel] { panel->UpdateDynamic(); });
		}
		screen->Leave();
		screen.reset();
		gui.reset();
	}
	graphics.Release();
}
BENCHMARK(BM_ProvinceViewFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
}  // namespace
