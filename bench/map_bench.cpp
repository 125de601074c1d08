// Loading a generated 10,000-province map: cold (no caches, everything computed and
// the caches written) and warm (every cache current). The map is generated once per
// run with scripts/make-map.py of the source folder into a temporary folder; without
// python3 or the generator the benchmarks fail with the reason, and so does the run.
// Each prints the peak resident memory of the process as a counter.

#include "log/logstream.h"
#include "map/map.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
}  // namespace

BENCHMARK(BM_MapLoadCold)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MapLoadWarm)->Unit(benchmark::kMillisecond)->Iterations(3);
