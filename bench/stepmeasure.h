#pragma once
// The measuring loop of the benchmarks that time one repeated game step: the step runs
// a few times first, so that caches, pools and reserved lists reach their working size,
// then once per iteration, and the heap allocations it makes are reported per step.
// A step that may create lasting game objects (a rebel faction rising) reports the
// steps that created some apart, since making such an object allocates by nature.

#include "../tests/common/allocationcounter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

// As MeasureSteps, for a step that may create lasting game objects: count() answers how
// many there are. The allocation counter covers the steps that created none; the steps
// that did are reported as "<name> made/step" (objects created per step) and
// "allocs/<name> made" (their steps' allocations per object created).
template <class Step, class Count>
void MeasureStepsApart(benchmark::State& state, int warmUps, const char* allocationCounter, const char* name,
                       Step&& step, Count&& count)
{
	for (int warmUp = 0; warmUp < warmUps; ++warmUp)
		step();
	uint64_t allocations = 0;
	uint64_t makingAllocations = 0;
	int64_t steps = 0;
	int64_t plainSteps = 0;
	int64_t made = 0;
	for (auto _ : state)
	{
		const size_t objects = count();
		const uint64_t before = GetAllocationCount();
		step();
		const uint64_t used = GetAllocationCount() - before;
		const size_t after = count();
		++steps;
		if (after > objects)
		{
			made += static_cast<int64_t>(after - objects);
			makingAllocations += used;
			continue;
		}
		allocations += used;
		++plainSteps;
	}
	state.counters[allocationCounter] =
		plainSteps ? static_cast<double>(allocations) / static_cast<double>(plainSteps) : 0.0;
	state.counters[std::string(name) + " made/step"] =
		steps ? static_cast<double>(made) / static_cast<double>(steps) : 0.0;
	state.counters[std::string("allocs/") + name + " made"] =
		made ? static_cast<double>(makingAllocations) / static_cast<double>(made) : 0.0;
}
