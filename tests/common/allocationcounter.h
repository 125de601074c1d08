#pragma once
// Counts heap allocations, so that a benchmark can report how many allocations one
// iteration makes and a test can state that a hot path allocates nothing once warmed
// up. allocationcounter.cpp replaces the global operator new of the executable it is
// built into (the benchmarks and the game tests); it adds a relaxed atomic increment
// and a thread-local one.

#include <cstddef>
#include <cstdint>

// Allocations made through operator new since the program started, by every thread.
uint64_t GetAllocationCount();
// Allocations made by the calling thread since it started: work that other threads do
// in the background cannot disturb such a count.
uint64_t GetThreadAllocationCount();
// Makes the calling thread's next allocation of exactly that many bytes throw
// std::bad_alloc, as an exhausted heap would (0: none); the failure disarms it. Tests of
// what a step does when an allocation inside it fails.
void FailNextAllocationOfSize(std::size_t size);
// A function called on each allocation the calling thread makes through operator new
// (null: none), with the size asked; what the hook allocates itself is counted but not
// handed to it again. Benchmarks group a step's allocations by call site with it.
using AllocationHook = void (*)(std::size_t size);
void SetThreadAllocationHook(AllocationHook hook);
