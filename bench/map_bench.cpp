// Loading a generated 10,000-province map: cold (no caches, everything computed and
// the caches written) and warm (every cache current). The map is generated once per
// run with scripts/make-map.py of the source folder into a temporary folder; without
// python3 or the generator the benchmarks fail with the reason, and so does the run.
// Each prints the peak resident memory of the process as a counter.
//
// Unit route searches on the standard large world (generatedgame.h): one army of three
// brigades per country searches from its country's first land province to three others
// of its list (the 7th, the middle one, the last), with each finder a unit uses. Printed
// per search, with the allocations per search and the mean route length.

#include "../tests/common/allocationcounter.h"
#include "country/country.h"
#include "generatedgame.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "silentlog.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include "generatedunits.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int PROVINCES = 10000;

// The generated map folder, made on first use; empty with the reason when it cannot be.
struct SGeneratedMap
{
	std::string folder;
	std::string error;
	fs::path root;

	SGeneratedMap()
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
		std::string pattern = (fs::temp_directory_path() / "zorv-map-bench-XXXXXX").string();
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
		folder = out;
	}
	~SGeneratedMap()
	{
		std::error_code ignored;
		if (!root.empty())
			fs::remove_all(root, ignored);
	}
};

SGeneratedMap& GetGeneratedMap()
{
	static SGeneratedMap map;
	return map;
}


double PeakResidentKB()
{
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	return static_cast<double>(usage.ru_maxrss);
}

void LoadMap(benchmark::State& state, bool warm)
{
	SGeneratedMap& generated = GetGeneratedMap();
	if (generated.folder.empty())
	{
		state.SkipWithError(generated.error.c_str());
		return;
	}
	CSilentLog silent;
	const fs::path cache = fs::path(generated.folder) / "cache";
	if (warm)
	{
		std::unique_ptr<CMap> map(CMap::CreateFromFolder(CString(generated.folder), nullptr));
		if (!map->IsLoaded() || !map->WriteTimeFile())
		{
			state.SkipWithError("the generated map does not load");
			return;
		}
	}
	int provinces = 0;
	for (auto _ : state)
	{
		if (!warm)
		{
			state.PauseTiming();
			std::error_code ignored;
			fs::remove_all(cache, ignored);
			state.ResumeTiming();
		}
		std::unique_ptr<CMap> map(CMap::CreateFromFolder(CString(generated.folder), nullptr));
		provinces = map->GetProvinceCount();
		benchmark::DoNotOptimize(provinces);
	}
	state.counters["provinces"] = provinces;
	state.counters["peak_rss_kb"] = PeakResidentKB();
}

void BM_MapLoadCold(benchmark::State& state)
{
	LoadMap(state, false);
}

void BM_MapLoadWarm(benchmark::State& state)
{
	LoadMap(state, true);
}
// One search of the table: the army, where it stands and where it goes.
struct SRouteSearch
{
	CUnit* unit = nullptr;
	CProvince* start = nullptr;
	CProvince* goal = nullptr;
};

// Raises an army per country and lists its searches; empty when there is no brigade type.
std::vector<SRouteSearch> MakeRouteSearches()
{
	std::vector<SRouteSearch> searches;
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (brigade == nullptr)
		return searches;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
	{
		if (country == nullptr || country->GetTag().IsRebel())
			continue;
		const std::vector<CProvince*> land = LandProvincesOf(*country);
		if (land.size() < 2)
			continue;
		auto* army = new CArmy();
		army->AssignNewId();
		country->AddUnit(army);
		for (int at = 0; at < 3; ++at)
		{
			std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*brigade);
			subUnit->SetDefinition(*brigade);
			subUnit->AssignNewId();
			army->AddSubUnit(subUnit.release());
		}
		army->SetLocation(land[0]);
		for (size_t goal : {size_t(7) % land.size(), land.size() / 2, land.size() - 1})
			if (goal != 0)
				searches.push_back({army, land[0], land[goal]});
	}
	return searches;
}

template <class TFinder>
void SearchRoutes(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		const std::vector<SRouteSearch> searches = MakeRouteSearches();
		if (searches.empty())
		{
			state.SkipWithError("no \"infantry_brigade\" type to raise armies of");
			return;
		}
		CList<int> path;
		TFinder finder;
		// Warm-up: every scratch array and the list pool have their size.
		for (const SRouteSearch& search : searches)
		{
			path.RemoveAll();
			finder.FindPath(search.unit, search.start, search.goal, path);
		}
		int64_t found = 0;
		int64_t steps = 0;
		uint64_t allocations = 0;
		int64_t rounds = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			for (const SRouteSearch& search : searches)
			{
				path.RemoveAll();
				if (finder.FindPath(search.unit, search.start, search.goal, path))
				{
					++found;
					steps += path.GetSize();
				}
			}
			allocations += GetAllocationCount() - before;
			++rounds;
		}
		const double count = static_cast<double>(searches.size()) * static_cast<double>(rounds);
		state.SetItemsProcessed(static_cast<int64_t>(count));
		state.counters["searches"] = static_cast<double>(searches.size());
		state.counters["us/search"] =
			benchmark::Counter(static_cast<double>(searches.size()), benchmark::Counter::kIsIterationInvariantRate |
			                                                                    benchmark::Counter::kInvert);
		state.counters["allocs/search"] = count > 0 ? static_cast<double>(allocations) / count : 0.0;
		state.counters["found"] = count > 0 ? static_cast<double>(found) / count : 0.0;
		state.counters["mean steps"] = found > 0 ? static_cast<double>(steps) / static_cast<double>(found) : 0.0;
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

// A day of the late game's trade convoys that find no way: 1,024 searches from a port to
// a province inland, each of which floods the sea around the port before it fails, as
// the daily convoy step asks them again every day. The first round fills the table of
// failed searches; the rounds measured find them there, while it has room for them all.
void BM_ConvoyPathNoWay(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		const CMap* map = CMap::GetInstance();
		std::vector<CProvince*> ports;
		std::vector<CProvince*> inland;
		for (int id = 1; map != nullptr && id < map->GetProvinceCount(); ++id)
		{
			CProvince* province = map->GetProvince(id);
			const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
			if (shape == nullptr || !shape->IsLand())
				continue;
			if (province->HasPort())
				ports.push_back(province);
			else if (!shape->IsCoastal())
				inland.push_back(province);
		}
		if (ports.empty() || inland.empty())
		{
			state.SkipWithError("no port or no inland province");
			return;
		}
		constexpr size_t SEARCHES = 1024;
		std::vector<std::pair<CProvince*, CProvince*>> searches;
		for (size_t at = 0; at < SEARCHES; ++at)
			searches.emplace_back(ports[at % ports.size()], inland[(at * 7919) % inland.size()]);
		CList<int> path;
		int64_t found = 0;
		for (const auto& [start, goal] : searches)
		{
			path.RemoveAll();
			found += FindConvoyPath(start, goal, path) ? 1 : 0;
		}
		uint64_t allocations = 0;
		int64_t rounds = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			for (const auto& [start, goal] : searches)
			{
				path.RemoveAll();
				found += FindConvoyPath(start, goal, path) ? 1 : 0;
			}
			allocations += GetAllocationCount() - before;
			++rounds;
		}
		const double count = static_cast<double>(searches.size()) * static_cast<double>(rounds + 1);
		state.counters["searches"] = static_cast<double>(searches.size());
		state.counters["found"] = static_cast<double>(found) / count;
		state.counters["allocs/day"] = rounds > 0 ? static_cast<double>(allocations) / static_cast<double>(rounds) : 0.0;
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_PathFindUnit(benchmark::State& state)
{
	SearchRoutes<CPathFind>(state);
}

void BM_PathFindUnitVerySafe(benchmark::State& state)
{
	SearchRoutes<CVerySafePathFind>(state);
}
}  // namespace

BENCHMARK(BM_ConvoyPathNoWay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathFindUnit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathFindUnitVerySafe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLoadCold)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MapLoadWarm)->Unit(benchmark::kMillisecond)->Iterations(3);
