#pragma once
// Groups the calling thread's heap allocations by call stack while it records, so that a
// benchmark can say where a step's allocations come from. Set the environment variable
// ZORV_BENCH_ALLOCATION_SITES to N to have a benchmark that uses it print the N largest
// groups on stderr when it ends: each group's count and bytes, then its frames as
// "binary(+offset)" lines (addr2line -f -C -e build/bench/benchmarks OFFSET names them).
// The table is fixed: recording allocates nothing itself, and stacks beyond its room
// are counted apart.

#include "../tests/common/allocationcounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

class CAllocationSites
{
public:
	// The frames kept of each stack, after the counter's own.
	static constexpr int DEPTH = 14;

	// The number of groups to print, from ZORV_BENCH_ALLOCATION_SITES (0: do not record).
	static int RequestedGroups()
	{
		const char* text = std::getenv("ZORV_BENCH_ALLOCATION_SITES");
		return text == nullptr ? 0 : std::max(0, std::atoi(text));
	}

	static void Start()
	{
		// The unwinder loads what it needs at its first use; do that before recording.
		void* warm[4];
		backtrace(warm, 4);
		// Each recording starts empty (a run of several benchmarks records each alone).
		for (SStack& stack : Table())
			stack = SStack{};
		Overflow() = 0;
		SetThreadAllocationHook(&Record);
	}

	static void Stop() { SetThreadAllocationHook(nullptr); }

	static void Print(int groups)
	{
		std::vector<const SStack*> order;
		uint64_t total = 0;
		for (const SStack& stack : Table())
			if (stack.count != 0)
			{
				order.push_back(&stack);
				total += stack.count;
			}
		std::sort(order.begin(), order.end(),
		          [](const SStack* a, const SStack* b) { return a->count > b->count; });
		std::fprintf(stderr, "allocation sites: %llu allocations recorded in %zu stacks, %llu beyond the table\n",
		             static_cast<unsigned long long>(total), order.size(),
		             static_cast<unsigned long long>(Overflow()));
		for (size_t group = 0; group < order.size() && group < static_cast<size_t>(groups); ++group)
		{
			const SStack& stack = *order[group];
			std::fprintf(stderr, "#%zu: %llu allocations, %llu bytes\n", group + 1,
			             static_cast<unsigned long long>(stack.count), static_cast<unsigned long long>(stack.bytes));
			std::fflush(stderr);
			backtrace_symbols_fd(stack.frames.data(), stack.depth, STDERR_FILENO);
		}
	}

private:
	struct SStack
	{
		std::array<void*, DEPTH> frames{};
		int depth = 0;
		uint64_t count = 0;
		uint64_t bytes = 0;
	};
	static constexpr size_t TABLE_SIZE = 1 << 14;
	// The hook, the counter's count and allocate functions and operator new.
	static constexpr int SKIPPED = 4;

	static std::vector<SStack>& Table()
	{
		static std::vector<SStack> table(TABLE_SIZE);
		return table;
	}

	static uint64_t& Overflow()
	{
		static uint64_t overflow = 0;
		return overflow;
	}

	static void Record(std::size_t size)
	{
		void* frames[DEPTH + SKIPPED];
		const int got = backtrace(frames, DEPTH + SKIPPED);
		const int depth = std::max(0, got - SKIPPED);
		uint64_t hash = 1469598103934665603ull;
		for (int at = 0; at < depth; ++at)
			hash = (hash ^ reinterpret_cast<uintptr_t>(frames[SKIPPED + at])) * 1099511628211ull;
		std::vector<SStack>& table = Table();
		for (size_t probe = 0; probe < 64; ++probe)
		{
			SStack& stack = table[(hash + probe) & (TABLE_SIZE - 1)];
			if (stack.count == 0)
			{
				std::memcpy(stack.frames.data(), frames + SKIPPED, sizeof(void*) * static_cast<size_t>(depth));
				stack.depth = depth;
			}
			else if (stack.depth != depth ||
			         std::memcmp(stack.frames.data(), frames + SKIPPED, sizeof(void*) * static_cast<size_t>(depth)) != 0)
				continue;
			++stack.count;
			stack.bytes += size;
			return;
		}
		++Overflow();
	}
};
