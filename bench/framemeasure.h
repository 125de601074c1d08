#pragma once
// The measuring loop of the frame benchmarks: frame() runs a few times first, so that
// caches, pools and reserved lists reach their working size, then `perIteration` times in
// each benchmark iteration on the thread's CPU clock. Each iteration's manual time is its
// CPU time per frame; the CPU time and the heap allocations per frame are reported as
// "cpu_ms_per_<unit>" and "allocations_per_<unit>"; ZORV_BENCH_ALLOCATION_SITES=N prints the
// measured frames' allocations grouped by call stack (bench/allocationsites.h).

#include "../tests/common/allocationcounter.h"
#include "allocationsites.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>

inline double ThreadCpuSeconds()
{
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Answers the number of measured frames.
template <class Frame>
int MeasureFrames(benchmark::State& state, int warmUps, int perIteration, Frame&& frame, const char* unit = "frame")
{
	for (int i = 0; i < warmUps; ++i)
		frame();
	// The measured frames' allocations by call site, when asked for.
	const int siteGroups = CAllocationSites::RequestedGroups();
	if (siteGroups > 0)
		CAllocationSites::Start();
	double seconds = 0.0;
	uint64_t allocations = 0;
	int frames = 0;
	for (auto _ : state)
	{
		const uint64_t allocationsBefore = GetThreadAllocationCount();
		const double start = ThreadCpuSeconds();
		for (int i = 0; i < perIteration; ++i)
			frame();
		const double spent = ThreadCpuSeconds() - start;
		allocations += GetThreadAllocationCount() - allocationsBefore;
		seconds += spent;
		frames += perIteration;
		state.SetIterationTime(spent / perIteration);
	}
	if (siteGroups > 0)
	{
		CAllocationSites::Stop();
		CAllocationSites::Print(siteGroups);
	}
	state.counters[std::string("cpu_ms_per_") + unit] = frames ? seconds * 1000.0 / frames : 0.0;
	state.counters[std::string("allocations_per_") + unit] = frames ? static_cast<double>(allocations) / frames : 0.0;
	return frames;
}
