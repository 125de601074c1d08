// Provinces in play on the generated 10,000-province world.
//
// Route search: CPathFind for an army between random land provinces (a fixed list of
// pairs, the same every run). Each search is timed on its own; the counters give the
// median and the 90th percentile in microseconds, and the heap allocations of the
// searches beyond the route list's own nodes (none are allowed after the first search).
// The map is generated once per run with scripts/make-map.py of the source folder into
// a temporary folder; without python3 or the generator the benchmark fails with the
// reason.
//
// Province updates: scripts/make-map.py writes a game folder of 10,000 provinces and 150
// countries (with wars and alliances) into a temporary folder at the first use; each
// benchmark loads it as the headless run does
// (databases, map, history to the start date, the first country as the player, owner
// areas and groups built) and measures
//   - one game hour: the weather manager and every province's hourly update;
//   - one game day: every province's daily update;
//   - one game month: every province's monthly update;
//   - one change of controller of a border province (taken by an enemy where one borders
//     it), with the owner-area, group and supply-source updates it brings (given back and
//     taken again in turns).
// Each prints the heap allocations per step and the random draws per step beside the
// time. A world that cannot be made fails its benchmark with the reason, and so does the
// run.

#include "../tests/common/allocationcounter.h"
#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "events/eventmanager.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int PROVINCES = 10000;
constexpr int PAIRS = 2000;

// The generated world, made and loaded on first use; a null map with the reason when it
// cannot be.
struct SProvinceWorld
{
	std::string error;
	fs::path root;
	std::unique_ptr<CMap> map;

	SProvinceWorld()
	{
		const fs::path generator = fs::path(ZORV_SOURCE_DIR) / "scripts" / "make-map.py";
		if (std::system("python3 --version > /dev/null 2>&1") != 0)
		{
			error = "python3 is missing: the map cannot be generated";
			return;
		}
		if (!fs::exists(generator))
		{
			error = "the map generator " + generator.string() + " is missing";
			return;
		}
		std::string pattern = (fs::temp_directory_path() / "zorv-province-bench-XXXXXX").string();
		if (!::mkdtemp(pattern.data()))
		{
			error = "no temporary folder";
			return;
		}
		root = pattern;
		const std::string out = (root / "map").string();
		const std::string command = "python3 '" + generator.string() + "' --provinces " + std::to_string(PROVINCES) +
		                            " --out '" + out + "' > /dev/null";
		if (std::system(command.c_str()) != 0 || !fs::exists(out + "/default.map"))
		{
			error = "the map generator failed";
			return;
		}
		CLogSink* previous = ExchangeLogSink(new CNullLogSink());
		map.reset(CMap::CreateFromFolder(CString(out.c_str()), nullptr));
		delete ExchangeLogSink(previous);
		if (!map->IsLoaded())
		{
			error = "the generated map does not load";
			map.reset();
		}
	}
	~SProvinceWorld()
	{
		map.reset();
		std::error_code ignored;
		if (!root.empty())
			fs::remove_all(root, ignored);
	}
};

SProvinceWorld& GetProvinceWorld()
{
	static SProvinceWorld world;
	return world;
}

// An army that may stand on every land province (owner areas are not built here).
class CBenchArmy : public CUnit
{
public:
	CBenchArmy() : CUnit(GetKeywordId("division"))
	{
		SetOwner(CCountryDataBase::GetInstance().FindTag("GER"));
		SetStrength(CFixedPoint(100), CFixedPoint(100));
		SetTotalStrength(CFixedPoint(100));
		SetStores(10, 10);
		SetSubUnitCounts(1, 1);
	}
	bool IsProvinceAccessible(const CProvince& province) const override
	{
		return province.GetTemplate() && province.GetTemplate()->IsLand();
	}
};

// Random pairs of land provinces, the same on every run.
std::vector<std::pair<int, int>> MakeLandPairs(const CMap& map)
{
	std::vector<int> land;
	for (int id = 1; id < map.GetTemplateCount(); ++id)
		if (map.GetTemplate(id)->IsLand() && map.GetProvince(id))
			land.push_back(id);
	std::vector<std::pair<int, int>> pairs;
	if (land.empty())
		return pairs;
	uint32_t state = 12345;
	const auto next = [&state]() {
		state = state * 1664525u + 1013904223u;
		return state >> 8;
	};
	for (int i = 0; i < PAIRS; ++i)
	{
		const int a = land[next() % land.size()];
		const int b = land[next() % land.size()];
		pairs.emplace_back(a, b);
	}
	return pairs;
}

void BM_PathFindLandPairs(benchmark::State& state)
{
	SProvinceWorld& world = GetProvinceWorld();
	if (!world.map)
	{
		state.SkipWithError(world.error.c_str());
		return;
	}
	const CMap& map = *world.map;
	const std::vector<std::pair<int, int>> pairs = MakeLandPairs(map);
	if (pairs.empty())
	{
		state.SkipWithError("the generated map has no land");
		return;
	}
	CBenchArmy army;
	CPathFind finder;
	CList<int> path;
	// The first search sizes the scratch arrays.
	finder.FindPath(&army, map.GetProvince(pairs[0].first), map.GetProvince(pairs[0].second), path);
	path.RemoveAll();

	std::vector<double> micros;
	micros.reserve(pairs.size());
	uint64_t extraAllocations = 0;
	int found = 0;
	for (auto _ : state)
	{
		micros.clear();
		for (const auto& [start, goal] : pairs)
		{
			const uint64_t before = GetThreadAllocationCount();
			const auto begin = std::chrono::steady_clock::now();
			const bool ok = finder.FindPath(&army, map.GetProvince(start), map.GetProvince(goal), path);
			const auto end = std::chrono::steady_clock::now();
			// The route list makes one node per province of the route and one for the
			// start, which it frees again.
			const uint64_t listNodes = ok ? static_cast<uint64_t>(path.GetSize()) + 1 : 0;
			extraAllocations += GetThreadAllocationCount() - before - listNodes;
			found += ok ? 1 : 0;
			micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
			path.RemoveAll();
		}
	}
	std::sort(micros.begin(), micros.end());
	state.counters["median_us"] = micros[micros.size() / 2];
	state.counters["p90_us"] = micros[micros.size() * 9 / 10];
	state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(pairs.size() * state.iterations());
	state.counters["search_allocations"] = static_cast<double>(extraAllocations);
	state.counters["provinces"] = map.GetProvinceCount();
	if (extraAllocations != 0)
		state.SkipWithError("a route search allocated after the first one");
}

// ---------------------------------------------------------------------------------------
// Province updates and a change of controller on the generated game folder

constexpr int COUNTRIES = 150;
constexpr int SEED = 7;
constexpr int MACHINE = 1;

// The generated game folder, made on first use; empty with the reason when it cannot be.
struct SGeneratedGame
{
	fs::path root;
	fs::path folder;
	std::string error;

	SGeneratedGame()
	{
		const fs::path generator = fs::path(ZORV_SOURCE_DIR) / "scripts" / "make-map.py";
		if (std::system("python3 --version > /dev/null 2>&1") != 0)
		{
			error = "python3 is missing: the world cannot be generated";
			return;
		}
		std::string pattern = (fs::temp_directory_path() / "zorv-province-bench-XXXXXX").string();
		if (!::mkdtemp(pattern.data()))
		{
			error = "no temporary folder";
			return;
		}
		root = pattern;
		const fs::path game = root / "game";
		const std::string command = "python3 '" + generator.string() + "' --provinces " + std::to_string(PROVINCES) +
		                            " --countries " + std::to_string(COUNTRIES) + " --game '" + game.string() +
		                            "' > /dev/null";
		if (std::system(command.c_str()) != 0 || !fs::exists(game / "map" / "default.map"))
		{
			error = "the world generator failed";
			return;
		}
		folder = game;
	}
	~SGeneratedGame()
	{
		std::error_code ignored;
		if (!root.empty())
			fs::remove_all(root, ignored);
	}
};

SGeneratedGame& GetGeneratedGame()
{
	static SGeneratedGame game;
	return game;
}

// Drops the log lines: the benchmarks measure the provinces, not logging.
class CSilentLog
{
public:
	CSilentLog() { m_pPrevious = ExchangeLogSink(new CNullLogSink()); }
	~CSilentLog() { delete ExchangeLogSink(m_pPrevious); }
	CSilentLog(const CSilentLog&) = delete;
	CSilentLog& operator=(const CSilentLog&) = delete;

private:
	CLogSink* m_pPrevious;
};

// The generated game started as the headless run starts it, inside its folder; the
// folder before and the databases are given back when it goes.
class CLoadedGame
{
public:
	explicit CLoadedGame(const fs::path& folder) : m_Previous(fs::current_path())
	{
		fs::current_path(folder);
		InitIdRegistry(0, MACHINE);
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		CDefines::DestroyInstance();
		if (GetLuaState(0)->RunFile("script/autoexec.lua", CString()) != 0)
			return;
		CDefines::GetInstance()->ReadFromLua();
		LoadGameDatabases(nullptr, m_pMap, m_pWorld);
		CEventManager::GetInstance().Load();
		SetGameRandomSeed(SEED);
		SeedGameRandom();
		GetCurrentGameState()->GetAIRandom().Seed(SEED);
		m_Started = !StartNewGame(CString(), MACHINE).IsNull();
	}
	~CLoadedGame()
	{
		ReleaseGameDatabases();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
		GetLuaState(0)->RunString("defines = nil");
		fs::current_path(m_Previous);
	}
	CLoadedGame(const CLoadedGame&) = delete;
	CLoadedGame& operator=(const CLoadedGame&) = delete;

	bool IsStarted() const { return m_Started; }
	CMapWorld& GetWorld() { return *m_pWorld; }
	const CMap& GetMap() const { return *m_pMap; }

private:
	fs::path m_Previous;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	bool m_Started = false;
};

// The game's clock one hour on, as a tick moves it.
void NextHour(CCurrentGameState& state)
{
	state.SetCurrentDate(CKyvDate(state.GetCurrentDate().GetHourCount() + 1));
}

// Runs the step (one game hour, day or month of province work) after a warm-up of a few
// steps, counting allocations and random draws per step.
template <class TStep>
void RunSteps(benchmark::State& state, int warmUp, TStep&& step)
{
	SGeneratedGame& generated = GetGeneratedGame();
	if (generated.folder.empty())
	{
		state.SkipWithError(generated.error.c_str());
		return;
	}
	CSilentLog silent;
	DestroyCurrentGameState();
	CLoadedGame game(generated.folder);
	if (!game.IsStarted())
	{
		state.SkipWithError("the generated world did not start");
		return;
	}
	CCurrentGameState& current = *GetCurrentGameState();
	for (int i = 0; i < warmUp; ++i)
		step(game, current);
	uint64_t allocations = 0;
	int64_t draws = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		const int64_t drawsBefore = GetGameRandomCount();
		step(game, current);
		allocations += GetAllocationCount() - before;
		draws += GetGameRandomCount() - drawsBefore;
		++steps;
	}
	state.counters["provinces"] = static_cast<double>(game.GetMap().GetProvinceCount() - 1);
	state.counters["allocs/step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
	state.counters["draws/step"] = steps ? static_cast<double>(draws) / static_cast<double>(steps) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

// One game hour: the weather fronts and zones, then every province's hourly update in id
// order, the hour and month of the clock moved on as a tick moves them.
void BM_ProvincesHourly(benchmark::State& state)
{
	RunSteps(state, 48, [](CLoadedGame& game, CCurrentGameState& current) {
		NextHour(current);
		game.GetWorld().WeatherHourlyUpdate();
		CProvince::SetCurrentTime(current.GetCurrentDate().GetHourOfDay(), current.GetCurrentDate().GetMonthOfYear());
		const int provinces = game.GetWorld().GetProvinceSlotCount();
		for (int province = 0; province < provinces; ++province)
			game.GetWorld().ProvinceHourlyUpdate(province);
	});
}

// One game day: every province's daily update in id order.
void BM_ProvincesDaily(benchmark::State& state)
{
	RunSteps(state, 2, [](CLoadedGame& game, CCurrentGameState& current) {
		for (int hour = 0; hour < 24; ++hour)
			NextHour(current);
		const int provinces = game.GetWorld().GetProvinceSlotCount();
		for (int province = 0; province < provinces; ++province)
			game.GetWorld().ProvinceDailyUpdate(province);
	});
}

// One game month: every province's monthly update in id order.
void BM_ProvincesMonthly(benchmark::State& state)
{
	RunSteps(state, 1, [](CLoadedGame& game, CCurrentGameState&) {
		const int provinces = game.GetWorld().GetProvinceSlotCount();
		for (int province = 1; province < provinces; ++province)
			game.GetWorld().ProvinceMonthlyUpdate(province);
	});
}

// A land province whose neighbour on land is held by another country: the first one in
// id order whose neighbour is an enemy (a capture, with its losses), else the first one
// of all. Answers 0 when the world has none.
int FindBorderProvince(const CCurrentGameState& state, CCountryTag& neighbour)
{
	for (const bool enemiesOnly : {true, false})
		for (int id = 1; id < state.GetProvinceSlotCount(); ++id)
		{
			const CProvince* province = state.GetProvince(id);
			if (!province || province->GetController().IsNull() || !province->IsBorderProvince())
				continue;
			for (int other : state.GetWorld()->GetAdjacencies(id))
			{
				const CProvince* next = state.GetProvince(other);
				if (!next || !next->GetTemplate() || !next->GetTemplate()->IsLand() || next->GetController().IsNull() ||
				    next->GetController().GetIndex() == province->GetController().GetIndex())
					continue;
				const CCountry* taker = next->GetController().GetCountry();
				if (enemiesOnly && !(taker && taker->IsEnemy(province->GetController())))
					continue;
				neighbour = next->GetController();
				return id;
			}
		}
	return 0;
}

// One change of controller: a border province passes to its neighbour (an enemy where the
// world has a war on a border) and back in turns, each change with the owner areas, the
// groups and the supply source brought up to date.
void BM_ControllerChange(benchmark::State& state)
{
	int province = 0;
	CCountryTag owner;
	CCountryTag neighbour;
	RunSteps(state, 4, [&](CLoadedGame&, CCurrentGameState& current) {
		if (province == 0)
		{
			province = FindBorderProvince(current, neighbour);
			if (province == 0)
				return;
			owner = current.GetProvince(province)->GetController();
		}
		CProvince& target = *current.GetProvince(province);
		const CCountryTag next = target.GetController() == owner ? neighbour : owner;
		target.SetController(next, current.GetCurrentDate(), true, true, false);
	});
	state.counters["province"] = province;
	if (province == 0)
		state.SkipWithError("the generated world has no border between two countries");
}
}  // namespace

BENCHMARK(BM_PathFindLandPairs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProvincesHourly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvincesDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvincesMonthly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerChange)->Unit(benchmark::kMicrosecond);
