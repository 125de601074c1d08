#pragma once
// Counts the heap allocations of the benchmark executable, so that a benchmark can
// report how many allocations one iteration makes (hot paths aim for none after their
// warm-up). allocationcounter.cpp replaces the global operator new for the whole
// executable; a relaxed atomic increment is all it adds.

#include <cstdint>

// Allocations made through operator new since the program started.
uint64_t GetAllocationCount();
