#pragma once
// Counts the heap allocations this thread makes through operator new, so that a test
// can state that a hot path allocates nothing once warmed up. heapcounter.cpp replaces
// the global operator new of the game test executable; other threads' allocations are
// not counted, so work in the background cannot disturb a count.

#include <cstdint>

// Allocations made by the calling thread since it started.
uint64_t GetThreadAllocationCount();
