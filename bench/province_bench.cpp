// Provinces in play on the generated 10,000-province world.
//
// Route search: CPathFind for an army between random land provinces (a fixed list of
// pairs, the same every run). Each search is timed on its own; the counters give the
// median and the 90th percentile in microseconds, and the heap allocations of the
// searches beyond the route list's own nodes (none are allowed after the first search).
// The map is generated once per run with scripts/make-map.py of the source folder into
// a temporary folder; without python3 or the generator the benchmark fails with the
// reason.

#include "../tests/common/allocationcounter.h"

#include "country/countrytag.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"
#include "files/keywords.h"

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
}  // namespace

BENCHMARK(BM_PathFindLandPairs)->Unit(benchmark::kMillisecond)->Iterations(3);
