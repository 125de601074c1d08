#pragma once
// The measuring loop of the benchmarks that time one repeated game step: the step runs
// a few times first, so that caches, pools and reserved lists reach their working size,
// then once per iteration, and the heap allocations it makes are reported per step.

#include "../tests/common/allocationcounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

template <class Step>
void MeasureSteps(benchmark::State& state, int warmUps, const char* allocationCounter, Step&& step)
{
	for (int warmUp = 0; warmUp < warmUps; ++warmUp)
		step();
	uint64_t allocations = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		step();
		allocations += GetAllocationCount() - before;
		++steps;
	}
	state.counters[allocationCounter] =
		steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
}
