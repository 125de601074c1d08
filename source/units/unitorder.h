#pragma once
// A list of units put back in a saved order: the saved order names each unit by its id's
// type and number, two numbers a unit.

#include "core/list.h"

#include <cstddef>
#include <vector>

class CUnit;

// Each unit the pairs from position first on name, in their order; then the units they
// do not name, in the order they stood. Names of units not in the list are passed over.
void ReorderUnits(CList<CUnit*>& units, const std::vector<int>& idPairs, size_t first = 0);
