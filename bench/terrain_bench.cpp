// The 3D map of the standard large world (10,000 provinces, bench/generatedgame.h) on the
// null back end: world creation without caches and with them (wall time, the process's
// peak memory, each timed step of the creation in ms, the rivers built, which no cache
// holds, and the coast strips and waves the quad records hold), a frame with a still camera
// (the province manager's update over every province record and the draw submission,
// the rivers' included; no heap allocation once warm), one camera
// recompute across the wrap seam, and one map-mode switch with its views texture refresh.
// Budget: a still frame well within the 2 ms of a frame. On OpenGL (a hidden window under
// xvfb-run) the same still frame at three heights reports its draw calls and state changes.

#include "../tests/game/terrain/terraintesthelpers.h"
#include "../tests/common/allocationcounter.h"
#include "benchgraphics.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "silentlog.h"

#include "log/logstream.h"

#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "terrain/beachmanager.h"
#include "terrain/bordermanager.h"
#include "terrain/provincemanager.h"
#include "terrain/provincegraphics.h"
#include "terrain/rivermanager.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

double PeakResidentKB()
{
	struct rusage usage = {};
	getrusage(RUSAGE_SELF, &usage);
	return static_cast<double>(usage.ru_maxrss);
}

// The caches the map build writes, so that the next build starts cold.
void RemoveTerrainCaches()
{
	std::error_code ignored;
	for (const char* name : {"all_quads.bin", "all_quads.bin.gz", "quad_index.bin", "quad_format.bin", "border_adj.bin",
	                         "border_bitmap.bin"})
		fs::remove(fs::path("map") / "cache" / name, ignored);
	fs::remove_all(fs::path("map") / "cache" / "quad_textures", ignored);
}

// The generated world has no pictures of its own: the sample data's effects, terrain
// textures and fonts go into its folder (the working folder once the game started), so
// that the passes draw what they draw on data/.
void ProvideSampleGraphics()
{
	const fs::path data = fs::path(ZORV_SOURCE_DIR) / "data";
	std::error_code ignored;
	for (const char* folder : {"gfx", "map/terrain"})
		fs::copy(data / folder, fs::path(folder), fs::copy_options::recursive | fs::copy_options::skip_existing,
		         ignored);
}

// What the coasts of the built world hold: the strips' vertices and the waves.
void CountCoasts(CProvinceManager& manager, benchmark::State& state)
{
	double vertices = 0.0, waves = 0.0;
	for (int index = 0; index < manager.GetQuadCount(); ++index)
	{
		vertices += manager.GetQuad(index).coastVertices.GetVertexCount();
		if (const CBeachManager* beaches = manager.GetBeachManager())
			waves += static_cast<double>(beaches->GetWaves(index).size());
	}
	state.counters["coast_vertices"] = vertices;
	state.counters["waves"] = waves;
}

// While it lives, keeps the times of the timed steps logged ("Creating rivers <0.01>"
// and the like); every other line goes nowhere.
class CStepTimes
{
public:
	CStepTimes() : m_pSink(new CSink()) { m_pPrevious = ExchangeLogSink(m_pSink); }
	~CStepTimes() { delete ExchangeLogSink(m_pPrevious); }
	CStepTimes(const CStepTimes&) = delete;
	CStepTimes& operator=(const CStepTimes&) = delete;

	void Clear() { m_pSink->steps.clear(); }
	// The steps logged since the last Clear, in milliseconds, as counters.
	void Report(benchmark::State& state) const
	{
		for (const auto& [step, seconds] : m_pSink->steps)
			state.counters[step] = seconds * 1000.0;
	}

private:
	struct CSink : CLogSink
	{
		void Write(uint32_t, const CString&, int32_t, const CString& text) override
		{
			const std::string line = text.GetStdString();
			const size_t open = line.rfind('<');
			const size_t close = line.rfind('>');
			const size_t first = line.find_first_not_of(' ');
			if (open == std::string::npos || close == std::string::npos || close < open || first >= open)
				return;
			size_t last = open;
			while (last > first && line[last - 1] == ' ')
				--last;
			steps[line.substr(first, last - first)] = std::atof(line.substr(open + 1, close - open - 1).c_str());
		}
		bool IsWanted(uint32_t category) const override { return category == LOG_TIMING; }
		std::map<std::string, double> steps;
	};
	CSink* m_pSink;
	CLogSink* m_pPrevious;
};

void WorldCreation(benchmark::State& state, bool cold)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
	if (!game)
		return;
	ProvideSampleGraphics();
	CStepTimes steps;
	TerrainTest::CNullGraphics graphics;
	graphics.Make();
	// The first build writes the caches that a warm one reads.
	std::unique_ptr<CGraphicalMap> map = std::make_unique<CGraphicalMap>(graphics.Get());
	map.reset();
	// A map loaded before its caches existed counts them out of date for its whole life:
	// the warm creation loads the world again, as the next start of the game would.
	if (!cold && game->GetMap().AreCachesOutOfDate())
	{
		graphics.Release();
		game.reset();
		game = StartGeneratedGame(state);
		if (!game)
			return;
		graphics.Make();
	}
	for (auto _ : state)
	{
		state.PauseTiming();
		if (cold)
			RemoveTerrainCaches();
		steps.Clear();
		state.ResumeTiming();
		map = std::make_unique<CGraphicalMap>(graphics.Get());
		benchmark::DoNotOptimize(map.get());
		state.PauseTiming();
		const CRiverManager* rivers = map->GetProvinceManager().GetRiverManager();
		state.counters["rivers"] = rivers ? static_cast<double>(rivers->GetRiverCount()) : 0.0;
		CountCoasts(map->GetProvinceManager(), state);
		map.reset();
		state.ResumeTiming();
	}
	state.counters["peak_rss_kb"] = PeakResidentKB();
	steps.Report(state);
	graphics.Release();
}

void BM_TerrainWorldCreationCold(benchmark::State& state)
{
	WorldCreation(state, true);
}
void BM_TerrainWorldCreationWarm(benchmark::State& state)
{
	WorldCreation(state, false);
}
BENCHMARK(BM_TerrainWorldCreationCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TerrainWorldCreationWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

// The generated world's map built once, seen by the map camera, on the null back end or
// on the game graphics object handed in (which reads the interface's definitions here,
// in the world's folder).
struct SMapFrame
{
	explicit SMapFrame(benchmark::State& state, CKyvGraphics* given = nullptr) : game(StartGeneratedGame(state))
	{
		if (!game)
			return;
		ProvideSampleGraphics();
		if (given)
		{
			graphics = given;
			if (fs::exists("interface/core.gfx"))
				graphics->ReadDefinitionFile("interface/core.gfx");
		}
		else
		{
			nullGraphics.Make();
			graphics = nullGraphics.Get();
		}
		map = std::make_unique<CGraphicalMap>(graphics);
		camera = std::make_unique<CMapCamera>(1024, 768, game->GetMap().GetWidth(), game->GetMap().GetHeight());
		map->SetCamera(camera.get());
		map->SetCameraView(&view);
		map->SetDefaultMapMode();
		map->RefreshViewsTextures(true);
	}
	~SMapFrame()
	{
		map.reset();
		if (graphics == nullGraphics.Get())
			nullGraphics.Release();
	}
	void Frame(float x, float y, float zoom)
	{
		camera->SetZoom(zoom);
		camera->SetPosition(x, y);
		view.CopyCamera(*camera);
		view.UpdateFrustum();
		map->Update(*camera, view);
		CDevice* device = graphics->GetDevice();
		device->BeginScene();
		map->DrawTerrain(*camera, view);
		map->DrawMarkers(*camera, view);
		device->EndScene();
	}

	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game;
	TerrainTest::CNullGraphics nullGraphics;
	CKyvGraphics* graphics = nullptr;
	std::unique_ptr<CGraphicalMap> map;
	std::unique_ptr<CMapCamera> camera;
	CCameraView view{1024, 768};
};

void BM_TerrainStillFrame(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	const float x = static_cast<float>(frame.game->GetMap().GetWidth() / 2);
	const float y = static_cast<float>(frame.game->GetMap().GetHeight() / 2);
	const float zoom = static_cast<float>(state.range(0));
	for (int warm = 0; warm < 10; ++warm)
		frame.Frame(x, y, zoom);
	const uint64_t before = GetThreadAllocationCount();
	int64_t frames = 0;
	for (auto _ : state)
	{
		frame.Frame(x, y, zoom);
		++frames;
	}
	state.counters["allocations_per_frame"] =
	    static_cast<double>(GetThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(frames, 1));
	state.counters["visible_quads"] = static_cast<double>(frame.map->GetProvinceManager().GetVisibleQuads().size());
}
BENCHMARK(BM_TerrainStillFrame)->Arg(60)->Arg(300)->Arg(900)->Unit(benchmark::kMicrosecond);

// A change of control's border refresh: the corner cache's controller borders and the
// border data texture rewritten (RefreshProvinces with flag 1, as a conquest posts it).
// Target: at most 2 ms, no allocation.
void BM_TerrainBorderRefresh(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	CProvinceManager& manager = frame.map->GetProvinceManager();
	const std::vector<int> changed{1, 2, 3};
	manager.RefreshProvinces(1, changed);
	const uint64_t before = GetThreadAllocationCount();
	int64_t refreshes = 0;
	for (auto _ : state)
	{
		manager.RefreshProvinces(1, changed);
		++refreshes;
	}
	state.counters["allocations_per_refresh"] =
	    static_cast<double>(GetThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(refreshes, 1));
	state.counters["corner_cells"] = manager.GetBorderManager()
	                                     ? static_cast<double>(manager.GetBorderManager()->GetCornerCacheSize())
	                                     : 0.0;
}
BENCHMARK(BM_TerrainBorderRefresh)->Unit(benchmark::kMicrosecond);

// One game hour of a war that changes 50 controllers: the 50 border provinces change
// hands in the hour's tick (each to a land neighbour of another controller and back at
// the next hour), and the frame after it refreshes the map once with the hour's refresh
// queue, as the playing screen does: the country names' note, UpdateBorders over the
// corner cache and the border texture rewritten. Timed: the refresh alone (the change of
// control is the simulation's, measured with it) on the thread's CPU clock. Target: at
// most 2 ms, no allocation.
void BM_TerrainBorderRefreshFiftyControllers(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	CCurrentGameState& game = *GetCurrentGameState();
	constexpr size_t CHANGES = 50;
	std::vector<int> ids;
	std::vector<std::pair<CCountryTag, CCountryTag>> sides;
	for (int id = 1; id < game.GetProvinceSlotCount() && ids.size() < CHANGES; ++id)
	{
		const CProvince* province = game.GetProvince(id);
		if (!province || province->GetController().IsNull() || !province->IsBorderProvince())
			continue;
		for (int other : game.GetWorld()->GetAdjacencies(id))
		{
			const CProvince* next = game.GetProvince(other);
			if (next && next->GetTemplate() && next->GetTemplate()->IsLand() && !next->GetController().IsNull() &&
			    next->GetController().GetIndex() != province->GetController().GetIndex())
			{
				ids.push_back(id);
				sides.emplace_back(province->GetController(), next->GetController());
				break;
			}
		}
	}
	if (ids.size() < CHANGES)
	{
		state.SkipWithError("the generated world has fewer than 50 border provinces");
		return;
	}
	CProvinceManager& manager = frame.map->GetProvinceManager();
	bool taken = false;
	auto changeHands = [&] {
		taken = !taken;
		for (size_t at = 0; at < ids.size(); ++at)
			game.GetProvince(ids[at])->SetController(taken ? sides[at].second : sides[at].first,
			                                          game.GetCurrentDate(), false, false, true);
	};
	changeHands();
	manager.RefreshProvinces(1, ids);
	uint64_t allocations = 0;
	int64_t hours = 0;
	for (auto _ : state)
	{
		changeHands();
		const uint64_t before = GetThreadAllocationCount();
		const double start = ThreadCpuSeconds();
		manager.RefreshProvinces(1, ids);
		state.SetIterationTime(ThreadCpuSeconds() - start);
		allocations += GetThreadAllocationCount() - before;
		++hours;
	}
	state.counters["controllers_changed"] = static_cast<double>(ids.size());
	state.counters["allocations_per_hour"] =
	    static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(hours, 1));
}
BENCHMARK(BM_TerrainBorderRefreshFiftyControllers)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TerrainCameraAcrossTheSeam(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	const float width = static_cast<float>(frame.game->GetMap().GetWidth());
	const float y = static_cast<float>(frame.game->GetMap().GetHeight() / 2);
	bool east = false;
	for (auto _ : state)
	{
		// Each frame the camera stands on the other side of the seam: one recompute.
		frame.Frame(east ? width - 5.0f : 5.0f, y, 300.0f);
		east = !east;
	}
}
BENCHMARK(BM_TerrainCameraAcrossTheSeam)->Unit(benchmark::kMicrosecond);

void BM_TerrainMapModeSwitch(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	bool diplomacy = false;
	for (auto _ : state)
	{
		frame.map->SetMapModeByIndex(diplomacy ? 2 : 1);
		frame.map->RefreshViewsTextures(false);
		diplomacy = !diplomacy;
	}
}
BENCHMARK(BM_TerrainMapModeSwitch)->Unit(benchmark::kMicrosecond);
// The markers' share of the province manager's update: every province record's update
// (map texts, the weather step on 14 frames of 15, the capital, building, depot and base
// checks of a fifteenth of the provinces) in the weather map mode, with the sample's
// marker types, and the counter stacking of five units in each province; no heap
// allocation once warm.
void BM_ProvinceMarkersUpdate(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	const fs::path types = fs::path(ZORV_SOURCE_DIR) / "data" / "interface" / "provincemarkers.gfx";
	frame.graphics->ReadDefinitionFile(CString(types.string().c_str()));
	frame.map->SetMapModeByIndex(11);
	frame.map->RefreshCapitalsAndDepots();
	const std::vector<CProvinceGraphics*>& records = frame.map->GetProvinceManager().GetProvinceGraphics();
	// Each province also stacks five counters (two moving, one at its base), the top one
	// turning with the record's phase, as a full stack of a busy map would.
	CProvinceGraphics::SStackedCounter stack[5];
	stack[1].moving = true;
	stack[2].atBase = true;
	stack[3].moving = true;
	auto update = [&] {
		for (CProvinceGraphics* record : records)
			if (record)
			{
				record->Update(*frame.map, false);
				CProvinceGraphics::StackCounters(stack, 5, record->GetPhase() % 5, 2);
			}
		benchmark::DoNotOptimize(stack);
	};
	for (int warm = 0; warm < 2 * CProvinceGraphics::CHECK_CYCLE; ++warm)
		update();
	const uint64_t before = GetThreadAllocationCount();
	int64_t frames = 0;
	for (auto _ : state)
	{
		update();
		++frames;
	}
	state.counters["allocations_per_frame"] =
	    static_cast<double>(GetThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(frames, 1));
	int markers = 0;
	for (int group : {CProvinceGraphics::MARKER_GROUP, CProvinceGraphics::WEATHER_GROUP})
		markers += static_cast<int>(frame.map->GetGroup(group).GetChildren().size());
	state.counters["records"] = static_cast<double>(records.size() - 1);
	state.counters["markers"] = static_cast<double>(markers);
}
BENCHMARK(BM_ProvinceMarkersUpdate)->Unit(benchmark::kMicrosecond);

// The still frame on OpenGL at the three heights: CPU time of the update, the draw
// submission and the present, with the draw calls and device state changes of the frame.
void BM_TerrainStillFrameOpenGl(benchmark::State& state)
{
	WithOpenGlGraphics<CKyvGraphics>(state, [&](CKyvGraphics& graphics) {
		SMapFrame frame(state, &graphics);
		if (!frame.map)
			return;
		const float x = static_cast<float>(frame.game->GetMap().GetWidth() / 2);
		const float y = static_cast<float>(frame.game->GetMap().GetHeight() / 2);
		const float zoom = static_cast<float>(state.range(0));
		CDevice* device = graphics.GetDevice();
		MeasureFrames(state, 10, 20, [&] {
			frame.Frame(x, y, zoom);
			device->Present();
		});
		// Both counts belong to the last scene: the device starts them afresh at each scene.
		state.counters["draw_calls_per_frame"] = static_cast<double>(device->GetLastSceneDraws());
		state.counters["state_changes_per_frame"] = static_cast<double>(device->GetStateChangeCount());
		state.counters["visible_quads"] =
		    static_cast<double>(frame.map->GetProvinceManager().GetVisibleQuads().size());
	});
}
BENCHMARK(BM_TerrainStillFrameOpenGl)
    ->Arg(60)
    ->Arg(300)
    ->Arg(900)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// The layout of the largest country's name (the country owning most provinces): the walk
// over its land, the pixel sample, the two lines and the bending, as a change of control
// asks of it.
void BM_CountryNameLayoutLargest(benchmark::State& state)
{
	SMapFrame frame(state);
	if (!frame.map)
		return;
	const CCurrentGameState* game = CCurrentGameState::GetInstance();
	int largest = 0, provinces = 0;
	for (int index = 1; index < game->GetCountryCount(); ++index)
		if (const CCountry* country = game->GetCountries()[static_cast<size_t>(index)];
		    country && country->GetNumberOfOwnedProvinces() > provinces)
		{
			provinces = country->GetNumberOfOwnedProvinces();
			largest = index;
		}
	CCountryNames& names = frame.map->GetCountryNames();
	names.LayOutCountryName(largest);
	for (auto _ : state)
		names.LayOutCountryName(largest);
	state.counters["provinces"] = static_cast<double>(provinces);
	state.counters["vertices"] =
	    static_cast<double>(names.GetEntries()[static_cast<size_t>(largest)].vertices.size());
}
BENCHMARK(BM_CountryNameLayoutLargest)->Unit(benchmark::kMillisecond);
} // namespace
