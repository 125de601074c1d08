// The selected unit's map lines, without a map:
//
//   HierarchyFrame   the hierarchy lines' per-frame check of a 500-army hierarchy (a
//                    theatre, 4 armies, 5 corps each, 24 divisions a corps) against its
//                    snapshot, nothing having changed: ns per frame and heap allocations
//                    per frame (target: none).
//   HierarchyRebuild one rebuild of the same hierarchy (its army moved): us per rebuild.
//   FrontChains      the front chains of an operations area of 500 provinces in a band
//                    two provinces deep along an enemy band (each front province touching
//                    two enemy provinces): chains, joins and points, us per computation (it
//                    runs when a unit is selected, not every frame).

#include "../tests/common/allocationcounter.h"
#include "framemeasure.h"

#include "markers/frontmanager.h"
#include "markers/linehierarchy.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
struct SHierarchy
{
	std::vector<std::unique_ptr<CArmy>> units;
	CArmy* root = nullptr;

	SHierarchy()
	{
		auto make = [this](int level, CArmy* parent, int location) {
			units.push_back(std::make_unique<CArmy>());
			CArmy* unit = units.back().get();
			unit->SetCommandLevel(level);
			unit->SetLocation(location);
			if (parent != nullptr)
				unit->SetParent(parent);
			return unit;
		};
		root = make(CUnit::LEVEL_THEATRE, nullptr, 1);
		int location = 2;
		for (int a = 0; a < 4; ++a)
		{
			CArmy* army = make(CUnit::LEVEL_ARMY, root, location++);
			for (int c = 0; c < 5; ++c)
			{
				CArmy* corps = make(CUnit::LEVEL_CORPS, army, location++);
				for (int d = 0; d < 24; ++d)
					make(CUnit::LEVEL_DIVISION, corps, location++);
			}
		}
	}
	~SHierarchy()
	{
		for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
			(*unit)->SetParent(nullptr);
	}
};

// Area provinces 0..499 (two rows), enemy provinces 1000..1249 along the first row.
class CBandMap : public IFrontMap
{
public:
	CBandMap()
	{
		m_Adjacency.resize(1250);
		auto touch = [this](int a, int b) {
			m_Adjacency[static_cast<size_t>(a)].push_back(b);
			m_Adjacency[static_cast<size_t>(b)].push_back(a);
		};
		for (int i = 0; i < 250; ++i)
		{
			if (i + 1 < 250)
			{
				touch(i, i + 1);
				touch(250 + i, 250 + i + 1);
				touch(1000 + i, 1000 + i + 1);
			}
			touch(i, 250 + i);
			touch(i, 1000 + i);
			if (i + 1 < 250)
				touch(i, 1000 + i + 1);
		}
	}
	int GetAdjacencyCount(int province) const override
	{
		return static_cast<int>(m_Adjacency[static_cast<size_t>(province)].size());
	}
	int GetAdjacentProvince(int province, int entry) const override
	{
		return m_Adjacency[static_cast<size_t>(province)][static_cast<size_t>(entry)];
	}
	bool IsAdjacentTo(int province, int other) const override
	{
		for (int next : m_Adjacency[static_cast<size_t>(province)])
			if (next == other)
				return true;
		return false;
	}
	bool IsFrontNeighbour(int province) const override { return province >= 1000; }
	SFrontPoint GetCentre(int province) const override
	{
		const int column = province >= 1000 ? province - 1000 : province % 250;
		const int row = province >= 1000 ? -1 : province / 250;
		return SFrontPoint{static_cast<float>(column * 10), static_cast<float>(row * 10)};
	}

private:
	std::vector<std::vector<int>> m_Adjacency;
};

void BM_HierarchyFrame(benchmark::State& state)
{
	SHierarchy hierarchy;
	CLineHierarchy lines;
	lines.Update(hierarchy.root);
	constexpr int FRAMES = 10000;
	uint64_t allocations = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetThreadAllocationCount();
		const double start = ThreadCpuSeconds();
		for (int frame = 0; frame < FRAMES; ++frame)
			lines.Update(hierarchy.root);
		state.SetIterationTime(ThreadCpuSeconds() - start);
		allocations += GetThreadAllocationCount() - before;
	}
	const double frames = static_cast<double>(state.iterations()) * FRAMES;
	state.counters["units"] = static_cast<double>(hierarchy.units.size());
	state.counters["ns_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
	state.counters["rebuilds"] = lines.GetRebuildCount();
}
BENCHMARK(BM_HierarchyFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HierarchyRebuild(benchmark::State& state)
{
	SHierarchy hierarchy;
	CLineHierarchy lines;
	int location = 5000;
	for (auto _ : state)
	{
		hierarchy.units[1]->SetLocation(location++);
		lines.Update(hierarchy.root);
	}
	state.counters["rebuilds"] = lines.GetRebuildCount();
}
BENCHMARK(BM_HierarchyRebuild)->Unit(benchmark::kMicrosecond);

void BM_FrontChains(benchmark::State& state)
{
	const CBandMap map;
	std::vector<int> area;
	for (int i = 0; i < 500; ++i)
		area.push_back(i);
	size_t points = 0;
	size_t chains = 0;
	for (auto _ : state)
	{
		const std::vector<std::vector<SFrontPoint>> lines = ComputeFrontLines(area, map);
		chains = lines.size();
		points = 0;
		for (const std::vector<SFrontPoint>& line : lines)
			points += line.size();
		benchmark::DoNotOptimize(points);
	}
	state.counters["chains"] = static_cast<double>(chains);
	state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FrontChains)->Unit(benchmark::kMicrosecond);
} // namespace
