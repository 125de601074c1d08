#pragma once
// The rules a military planner ranks air bases by, apart from the game objects: the mean
// distance from a base to a use's targets, and the ascending ranked list of bases.

#include "core/list.h"

#include <cstdint>
#include <vector>

class CProvinceFloat;

namespace AirBaseRules
{
// No targets and no plan objectives: every base is this far.
constexpr float NO_TARGETS = 10000.0f;
// The mean of the distances; the sum counts twice when the base is itself a target. An
// empty list answers NO_TARGETS.
float MeanDistance(const std::vector<int>& distances, bool baseIsTarget);
// The same from the sum and the count of the distances.
float MeanDistance(int64_t sum, int count, bool baseIsTarget);
// Default list: three quarters of the mean distance to the invasion targets (when there
// are any) and a quarter of the mean to the other targets.
float BlendWithInvasions(float targetsMean, bool hasInvasionTargets, float invasionMean);
// Puts the entry behind the last entry whose value is not above its own (first when
// there is none); the list owns it.
void InsertAscending(CList<CProvinceFloat*>& list, CProvinceFloat* entry);
} // namespace AirBaseRules
