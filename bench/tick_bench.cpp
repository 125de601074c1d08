// The hourly tick over a game month (720 ticks, so 30 daily and at least one monthly
// update) on worlds built in code: a small one the size of the sample map and a large
// one of 10,000 provinces. Each province is linked to its grid neighbours, controlled by
// one of the countries, and needs supplies, so the daily distribution has work to do.
// Reports ticks per second and the heap allocations per tick once warmed up (none: the
// tick's "Daily tick on " line goes to a sink that wants nothing here, and its stream
// formats nothing).
//
// The same month also runs on loaded worlds, set up as the start-up does it without a
// window: the countries of data/common, a map, the CMapWorld over both and the history
// executed up to the start date. One world is the sample (data/map, data/history of the
// source folder), the other a 10,000-province map with its history that
// scripts/make-map.py generates into a temporary folder at the first run; a world that
// cannot be made fails its benchmark with the reason, and so does the run.

#include "../tests/common/allocationcounter.h"
#include "core/random.h"
#include "country/countrysetup.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gameworld.h"
#include "gamestate/mapworld.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "supply/supplynetwork.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CBenchWorld : public CGameWorld
{
public:
	CBenchWorld(int provinces, int countries) : m_Adjacency(static_cast<size_t>(provinces + 1)), m_Countries(countries)
	{
		const int width = 100;
		for (int id = 1; id <= provinces; ++id)
		{
			const int column = (id - 1) % width;
			if (column + 1 < width && id + 1 <= provinces)
				Link(id, id + 1);
			if (id + width <= provinces)
				Link(id, id + width);
		}
		for (int id = 0; id <= provinces; ++id)
			m_Provinces.push_back(std::make_unique<CProvince>(id, CString("P")));
		m_Values.resize(static_cast<size_t>(provinces + 1));
	}

	void Install(CCurrentGameState& state)
	{
		std::vector<CProvince*> provinces;
		for (const auto& province : m_Provinces)
			provinces.push_back(province.get());
		state.SetCountries(std::vector<CCountry*>(static_cast<size_t>(m_Countries + 1), nullptr));
		state.SetProvinces(provinces);
		state.SetWorld(this);
		for (int id = 1; id < GetProvinceSlotCount(); ++id)
		{
			m_Provinces[static_cast<size_t>(id)]->SetSupplySource(GetCapital(GetController(id)));
			m_Provinces[static_cast<size_t>(id)]->GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(id % 7));
		}
		state.SetSupplyDistancesDirty();
	}

	int GetProvinceSlotCount() const override { return static_cast<int>(m_Adjacency.size()); }
	int GetCountrySlotCount() const override { return m_Countries + 1; }
	void ProvinceHourlyUpdate(int province) override
	{
		if (province > 0)
			m_Values[static_cast<size_t>(province)] += GetRandomInteger(province, 0) & 3;
	}
	int GetController(int province) const override
	{
		return province == 0 ? 0 : 1 + (province - 1) * m_Countries / (GetProvinceSlotCount() - 1);
	}
	int GetCapital(int country) const override
	{
		if (country <= 0)
			return 0;
		return 1 + (country - 1) * (GetProvinceSlotCount() - 1) / m_Countries;
	}
	std::span<const int> GetAdjacencies(int province) const override
	{
		return m_Adjacency[static_cast<size_t>(province)];
	}
	CFixedPoint GetSupplyThroughput(int) const override { return CFixedPoint(20); }
	void GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const override
	{
		supplies = CFixedPoint::FromRaw(province % 3 * 700);
		fuel = CFixedPoint::FromRaw(province % 5 * 300);
	}
	CFixedPoint GetSupplyConsumption(int province) const override { return CFixedPoint::FromRaw(province % 4 * 100); }

private:
	void Link(int a, int b)
	{
		m_Adjacency[static_cast<size_t>(a)].push_back(b);
		m_Adjacency[static_cast<size_t>(b)].push_back(a);
	}

	std::vector<std::vector<int>> m_Adjacency;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
	std::vector<int> m_Values;
	int m_Countries;
};

constexpr int TICKS_PER_MONTH = 30 * 24;

void BM_HourlyTickMonth(benchmark::State& state)
{
	const int provinces = static_cast<int>(state.range(0));
	const int countries = static_cast<int>(state.range(1));
	DestroyCurrentGameState();
	CCurrentGameState* game = GetCurrentGameState();
	CBenchWorld world(provinces, countries);
	world.Install(*game);
	SetGameRandomSeed(42);
	SeedGameRandom();
	game->StoreRandomState();
	game->SetCurrentDate(CKyvDate("1936.1.1.0"));
	// Warm-up: one day, so that every work list has its size.
	for (int tick = 0; tick < 24; ++tick)
		game->ExecuteTick(game->GetTickSeed(), game->GetTickDrawCount());

	uint64_t allocations = 0;
	int64_t ticks = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		for (int tick = 0; tick < TICKS_PER_MONTH; ++tick)
			game->ExecuteTick(game->GetTickSeed(), game->GetTickDrawCount());
		allocations += GetAllocationCount() - before;
		ticks += TICKS_PER_MONTH;
	}
	state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
	state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
	DestroyCurrentGameState();
}
namespace fs = std::filesystem;

const fs::path SOURCE_ROOT = fs::path(ZORV_SOURCE_DIR);

// A temporary folder with a copy of the sample's map (loading writes caches beside the
// map files) and, made on first use, a generated 10,000-province map with its history.
struct SWorldFolders
{
	fs::path root;
	std::string sampleError;
	std::string generatedError;

	SWorldFolders()
	{
		std::string pattern = (fs::temp_directory_path() / "zorv-tick-bench-XXXXXX").string();
		if (!::mkdtemp(pattern.data()))
			return;
		root = pattern;
		std::error_code error;
		fs::copy(SOURCE_ROOT / "data" / "map", root / "sample-map", fs::copy_options::recursive, error);
		if (error)
			sampleError = "the sample map " + (SOURCE_ROOT / "data" / "map").string() + " cannot be copied: " + error.message();
		if (std::system("python3 --version > /dev/null 2>&1") != 0)
		{
			generatedError = "python3 is missing: the generated world cannot be made";
			return;
		}
		const std::string command = "python3 '" + (SOURCE_ROOT / "scripts" / "make-map.py").string() +
		                            "' --provinces 10000 --out '" + (root / "large" / "map").string() +
		                            "' --history '" + (root / "large" / "history").string() + "' > /dev/null";
		if (std::system(command.c_str()) != 0)
			generatedError = "the map generator failed";
	}
	~SWorldFolders()
	{
		std::error_code ignored;
		if (!root.empty())
			fs::remove_all(root, ignored);
	}
};

SWorldFolders& GetWorldFolders()
{
	static SWorldFolders folders;
	return folders;
}


// A month of hourly ticks on a map and history loaded from disc.
void RunLoadedMonth(benchmark::State& state, const fs::path& mapFolder, const fs::path& historyFolder)
{
	std::unique_ptr<CMap> map;
	std::unique_ptr<CMapWorld> world;
	{
		CSilentLog silent;
		LoadCountryData(CString((SOURCE_ROOT / "data" / "common").string().c_str()));
		map.reset(CMap::CreateFromFolder(CString(mapFolder.string().c_str()), nullptr));
		if (!map || map->GetProvinceCount() < 2)
		{
			state.SkipWithError("the map did not load");
			return;
		}
		world = std::make_unique<CMapWorld>(*map);
		DestroyCurrentGameState();
		CCurrentGameState* game = GetCurrentGameState();
		game->SetCountries(CMapWorld::GetCountries());
		game->SetProvinces(world->GetProvinces());
		game->SetWorld(world.get());
		game->SetCurrentDate(CKyvDate("1936.1.1.0"));
		std::vector<CProvince*> provinces;
		for (int id = 0; id < map->GetProvinceCount(); ++id)
			provinces.push_back(map->GetProvince(id));
		CHistoryManager& history = CHistoryManager::GetInstance();
		history.Load(provinces, {CString(historyFolder.string().c_str()), CString(), FOLDER_MODE_GAME});
		history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
		history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), game->GetCurrentDate());
		for (int id = 1; id < world->GetProvinceSlotCount(); ++id)
			game->GetProvince(id)->SetSupplySource(world->GetCapital(world->GetController(id)));
		game->SetSupplyDistancesDirty();
		SetGameRandomSeed(42);
		SeedGameRandom();
		game->StoreRandomState();
	}
	CCurrentGameState* game = GetCurrentGameState();
	{
		CSilentLog silent;
		for (int tick = 0; tick < 24; ++tick)
			game->ExecuteTick(game->GetTickSeed(), game->GetTickDrawCount());
	}
	int64_t ticks = 0;
	for (auto _ : state)
	{
		for (int tick = 0; tick < TICKS_PER_MONTH; ++tick)
			game->ExecuteTick(game->GetTickSeed(), game->GetTickDrawCount());
		ticks += TICKS_PER_MONTH;
	}
	state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
	state.counters["provinces"] = static_cast<double>(map->GetProvinceCount() - 1);
	game->SetWorld(nullptr);
	DestroyCurrentGameState();
	CHistoryManager::GetInstance().Clear();
}

void BM_HourlyTickMonthSampleWorld(benchmark::State& state)
{
	SWorldFolders& folders = GetWorldFolders();
	if (folders.root.empty() || !folders.sampleError.empty())
	{
		state.SkipWithError(folders.root.empty() ? "no temporary folder" : folders.sampleError.c_str());
		return;
	}
	RunLoadedMonth(state, folders.root / "sample-map", SOURCE_ROOT / "data" / "history");
}

void BM_HourlyTickMonthGeneratedWorld(benchmark::State& state)
{
	SWorldFolders& folders = GetWorldFolders();
	if (folders.root.empty() || !folders.generatedError.empty())
	{
		state.SkipWithError(folders.root.empty() ? "no temporary folder" : folders.generatedError.c_str());
		return;
	}
	RunLoadedMonth(state, folders.root / "large" / "map", folders.root / "large" / "history");
}
} // namespace

BENCHMARK(BM_HourlyTickMonth)->Args({200, 10})->Args({10000, 60})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HourlyTickMonthSampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HourlyTickMonthGeneratedWorld)->Unit(benchmark::kMillisecond);
