// Rebuilding modifier totals: every province and every country clears its total and
// adds the modifiers that apply to it, whenever it recomputes. Measured for a world of
// 3,000 provinces with 8 sources each and 150 countries with 20 sources each; the
// "allocs/rebuild" counter must stay 0 once the totals have warmed up.

#include "../tests/common/allocationcounter.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Definition modifiers with a few non-zero values each, like the static modifiers.
std::vector<std::unique_ptr<CModifier>> MakeSources(int count)
{
	std::vector<std::unique_ptr<CModifier>> sources;
	for (int i = 0; i < count; ++i)
	{
		auto source = std::make_unique<CModifier>();
		for (int k = 0; k < 4; ++k)
			source->AddValue(CFixedPoint::FromRaw(100 * (i + k + 1)),
			                 CModifierDefinition::Get((i * 7 + k * 13) % MODIFIER_BUILT_IN_COUNT));
		sources.push_back(std::move(source));
	}
	return sources;
}

// One rebuild of every total: Clear, the sources (the last one scaled, as the dissent
// and neutrality modifiers are), and one single value.
void RebuildTotals(std::vector<CModifier>& totals, const std::vector<std::unique_ptr<CModifier>>& sources)
{
	const CModifierDefinition* single = CModifierDefinition::Get(MODIFIER_LOCAL_IC);
	for (size_t i = 0; i < totals.size(); ++i)
	{
		CModifier& total = totals[i];
		total.Clear();
		for (size_t s = 0; s + 1 < sources.size(); ++s)
			total.Add(*sources[s]);
		total.AddScaled(*sources.back(), CFixedPoint::FromRaw(static_cast<int32_t>(i % 1000)));
		total.AddValue(CFixedPoint(1), single);
	}
}

void BM_ModifierTotalsRebuild(benchmark::State& state, int holders, int sourceCount)
{
	CModifierDefinition::InitDefinitions();
	const auto sources = MakeSources(sourceCount);
	std::vector<CModifier> totals(static_cast<size_t>(holders));
	RebuildTotals(totals, sources);  // warm-up: the component lists reach their size

	const uint64_t before = GetAllocationCount();
	for (auto _ : state)
	{
		RebuildTotals(totals, sources);
		benchmark::DoNotOptimize(totals.front().GetValue(MODIFIER_LOCAL_IC));
		benchmark::ClobberMemory();
	}
	const uint64_t allocations = GetAllocationCount() - before;
	state.counters["allocs/rebuild"] =
		benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
	state.counters["totals"] = holders;
}

void BM_ProvinceTotals(benchmark::State& state)
{
	BM_ModifierTotalsRebuild(state, 3000, 8);
}

void BM_CountryTotals(benchmark::State& state)
{
	BM_ModifierTotalsRebuild(state, 150, 20);
}
}  // namespace

BENCHMARK(BM_ProvinceTotals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountryTotals)->Unit(benchmark::kMicrosecond);
