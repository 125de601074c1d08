// The playing screen's whole frame on the standard large world (10,000 provinces,
// bench/generatedgame.h), as the player of its largest country, with the frame's windows
// open: the top bar; the province panel on one of the player's provinces, with 500 building
// constructions in the player's queue; the outliner with every category shown over 2,000
// divisions and 50 land combats of the player (with the test rows of tests/game/panels/);
// over the map at height 300, the menu bar and the minimap, the game paused:
//
//   PlayingFrameNull     on the null back end;
//   PlayingFrameOpenGl   on OpenGL on a hidden window of the display (under xvfb-run, Mesa's
//                        llvmpipe here), the frame's update, draws and present.
//
// The thread's CPU time a frame (budget 2 ms) and the heap allocations a frame after the
// warm-up (target none). With ZORV_MEASURE_CORE set (a core's number), the measured
// thread moves to that core once the graphics run, so that the driver's threads, made with
// the context, stay where they are. On llvmpipe with Mesa's threaded dispatch the driver's
// share of that time is handing the draws to its thread, the interface's streamed vertices
// and the present; bench/README.md has the figures of both back ends.

#include "../tests/game/panels/outlinertestrows.h"
#include "../tests/game/terrain/terraintesthelpers.h"
#include "benchgraphics.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "playingscreenbench.h"
#include "silentlog.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "graphics/kyvgraphics.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "ingame/ingameidler.h"
#include "markers/graphicalmap.h"
#include "panels/outliner.h"
#include "panels/provinceview.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr double FRAME_SECONDS = 0.05;
constexpr int WARM_UP = 50;
constexpr int DIVISIONS = 2000;
constexpr int COMBATS = 50;
constexpr int QUEUED_CONSTRUCTIONS = 500;
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

// Every ".gfx" of the sample interface in name order (the fonts' file too, unless the
// graphics read it already), as the windowed game reads them.
void ReadPictures(CKyvGraphics& graphics, bool withCore)
{
	std::vector<std::string> files;
	for (const auto& entry : fs::directory_iterator("interface"))
		if (entry.path().extension() == ".gfx" && (withCore || entry.path().filename() != "core.gfx"))
			files.push_back(entry.path().string());
	std::sort(files.begin(), files.end());
	for (const std::string& file : files)
		graphics.ReadDefinitionFile(CString(file.c_str()));
}

// Moves the calling thread to the core ZORV_MEASURE_CORE names, if it names one.
void PinToMeasureCore()
{
	const char* core = std::getenv("ZORV_MEASURE_CORE");
	if (core == nullptr || *core == '\0')
		return;
	cpu_set_t cores;
	CPU_ZERO(&cores);
	CPU_SET(std::atoi(core), &cores);
	sched_setaffinity(0, sizeof(cores), &cores);
}

// The frame of the screen on the graphics, measured; the game is loaded, not started.
void MeasurePlayingFrame(benchmark::State& state, CKyvGraphics& graphics, CLoadedGame& game)
{
	CSettings& settings = CSettings::GetInstance();
	CList<int>& categories = settings.GetOutlinerList();
	const CList<int> saved = categories;
	auto gui = std::make_unique<CKyvGui>(&graphics);
	ReadGuiFolder(*gui, "interface");
	SGameLaunch launch;
	launch.m_NoAI = true;
	launch.m_Seed = GENERATED_SEED;
	launch.m_Tag = LargestCountryTag();
	auto screen = std::make_unique<CInGameIdler>(&graphics, gui.get(), nullptr, false, launch);
	CCountry* player = GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetPlayerTag().GetCountry() : nullptr;
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (!screen->IsStarted() || !screen->GetStartError().IsEmpty() || player == nullptr || brigade == nullptr)
	{
		state.SkipWithError("the screen did not start the game, or no brigade type");
		return;
	}
	auto map = std::make_unique<CGraphicalMap>(&graphics);
	auto camera = std::make_unique<CMapCamera>(SCREEN_WIDTH, SCREEN_HEIGHT, game.GetMap().GetWidth(),
	                                           game.GetMap().GetHeight());
	camera->SetZoom(300.0f);
	map->SetDefaultMapMode();
	map->RefreshViewsTextures(true);
	screen->SetMap(map.get(), camera.get());
	screen->SetFixedFrameTime(FRAME_SECONDS);
	screen->Enter();
	// Paused: the frame of the windows, without the game's hours.
	if (!screen->IsPaused())
		screen->TogglePause();

	// The player's armies and their combats, the queue, the selected province.
	const std::vector<CProvince*> land = LandProvincesOf(*player);
	std::vector<CUnit*> armies;
	for (int division = 0; division < DIVISIONS && !land.empty(); ++division)
	{
		CArmy* army = RaiseUnit<CArmy>(*player, *brigade, 2);
		army->SetCommandLevel(CUnit::LEVEL_DIVISION);
		army->RecalculateCombinedDefinition();
		army->SetLocation(land[static_cast<size_t>(division) % land.size()]);
		armies.push_back(army);
	}
	int combats = 0;
	for (int index = 0; index < COMBATS && index < static_cast<int>(std::min(land.size(), armies.size())); ++index)
		if (GetCurrentGameState()->GetCombatManager().CreateCombat(land[static_cast<size_t>(index)], CCombat::LAND,
		                                                           armies[static_cast<size_t>(index)], nullptr) != nullptr)
			++combats;
	const int queued = land.empty() ? 0 : QueueConstructions(*player, land, QUEUED_CONSTRUCTIONS);
	if (!land.empty())
		screen->AddToSelection(land.front());

	// The outliner with rows: the screen's own has no rows yet, so it stays closed and one
	// with the test rows stands in its place.
	if (screen->IsOutLinerShown())
		screen->ToggleOutLiner();
	categories.RemoveAll();
	for (int number : {10, 1, 2, 3, 4, 5, 6, 7, 8, 9})
		categories.AddTail(number);
	{
		OutlinerTest::CTestRows rows(gui.get());
		auto outliner = std::make_unique<COutLiner>(gui.get(), SCREEN_HEIGHT, &rows);
		CProvinceView* panel = screen->GetProvincePanel();
		if (queued < QUEUED_CONSTRUCTIONS || panel == nullptr || combats < COMBATS)
			state.SkipWithError("the queue, the panel or the combats could not be made");
		else
		{
			CInGameIdler* idler = screen.get();
			COutLiner* shown = outliner.get();
			IDeviceBackend& backend = graphics.GetDevice()->GetBackend();
			uint64_t driverDraws = 0;
			PinToMeasureCore();
			const int frames = MeasureFrames(state, WARM_UP, 50, [idler, shown, &backend, &driverDraws] {
				const uint64_t before = backend.GetDriverDrawCount();
				shown->Update();
				idler->Update();
				driverDraws += backend.GetDriverDrawCount() - before;
			});
			state.counters["building_rows"] =
			    static_cast<double>(panel->GetBuildingRows(true).size() + panel->GetBuildingRows(false).size());
			state.counters["outliner_rows"] = shown->GetList() != nullptr ? shown->GetList()->GetItemCount() : 0;
			state.counters["outliner_rebuilds"] = shown->GetRebuildCount();
			state.counters["draw_calls_per_frame"] = static_cast<double>(graphics.GetDevice()->GetLastSceneDraws());
			// The draws the back end handed to the driver (the warm-up's too, so per frame of all).
			state.counters["driver_draws_per_frame"] =
			    frames ? static_cast<double>(driverDraws) / (frames + WARM_UP) : 0.0;
		}
		outliner.reset();
	}
	categories = saved;
	screen->Leave();
	screen.reset();
	map.reset();
	camera.reset();
	gui.reset();
}

void BM_PlayingFrameNull(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	ProvideSampleInterfaceFiles();
	TerrainTest::CNullGraphics graphics;
	graphics.Make();
	ReadPictures(*graphics.Get(), false);
	MeasurePlayingFrame(state, *graphics.Get(), *game);
	graphics.Release();
}
BENCHMARK(BM_PlayingFrameNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// A click on a map-mode button of the menu bar on the null back end, alternating the
// political and the diplomacy modes: the handler with its recolour of every province and the
// province colour textures written again (CPU time and allocations a switch).
void BM_PlayingScreenMapModeSwitch(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, true))
		return;
	CInGameIdler* idler = screen.screen.get();
	bool diplomacy = false;
	MeasureFrames(state, 4, 10, [idler, &diplomacy] {
		idler->OnMapModeButton(diplomacy ? 2 : 1);
		diplomacy = !diplomacy;
	}, "switch");
	state.counters["provinces"] = static_cast<double>(screen.game->GetMap().GetProvinceCount());
}
BENCHMARK(BM_PlayingScreenMapModeSwitch)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The per-frame interface steps of the playing screen on the null back end, with 20 of
// the player's divisions in one province selected, so that the multi-unit bar is shown and
// its buttons judged every frame: the interface refresh (the session, the updateables, the
// top bar), the open windows and the panels' state (CPU time and allocations a frame).
void BM_PlayingScreenPanelSteps(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, true))
		return;
	CCountry* player = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (player == nullptr || brigade == nullptr)
	{
		state.SkipWithError("no player country, or no brigade type");
		return;
	}
	CInGameIdler* idler = screen.screen.get();
	const std::vector<CProvince*> land = LandProvincesOf(*player);
	for (int division = 0; division < 20 && !land.empty(); ++division)
	{
		CArmy* army = RaiseUnit<CArmy>(*player, *brigade, 2);
		army->SetCommandLevel(CUnit::LEVEL_DIVISION);
		army->RecalculateCombinedDefinition();
		army->SetLocation(land.front());
		idler->AddToSelection(army);
	}
	idler->Update();
	if (idler->GetSelectionCount() < 2 || idler->GetMultiUnitPanel() == nullptr || !idler->GetMultiUnitPanel()->IsShown())
	{
		state.SkipWithError("the multi-unit bar did not show");
		return;
	}
	MeasureFrames(state, WARM_UP, 50, [idler] {
		idler->RefreshInterface();
		idler->UpdateOpenWindows();
		idler->UpdatePanelState();
	});
	state.counters["selected"] = idler->GetSelectionCount();
}
BENCHMARK(BM_PlayingScreenPanelSteps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_PlayingFrameOpenGl(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	ProvideSampleInterfaceFiles();
	WithOpenGlGraphics<CKyvGraphics>(state, [&](CKyvGraphics& graphics) {
		ReadPictures(graphics, true);
		MeasurePlayingFrame(state, graphics, *game);
	});
}
BENCHMARK(BM_PlayingFrameOpenGl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
}  // namespace
