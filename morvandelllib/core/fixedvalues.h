#pragma once
// The fixed-point values that the simulation's formulas use again and again, named once.
// A file takes those it needs into its own scope (using FixedValues::ONE;).

#include "core/fixedpoint.h"

namespace FixedValues
{
inline constexpr CFixedPoint ZERO = CFixedPoint::FromRaw(0);
inline constexpr CFixedPoint ONE = CFixedPoint::FromRaw(1000);
inline constexpr CFixedPoint HALF = CFixedPoint::FromRaw(500);
inline constexpr CFixedPoint QUARTER = CFixedPoint::FromRaw(250);
inline constexpr CFixedPoint TENTH = CFixedPoint::FromRaw(100);
inline constexpr CFixedPoint HUNDREDTH = CFixedPoint::FromRaw(10);
inline constexpr CFixedPoint HUNDRED = CFixedPoint::FromRaw(100000);
}  // namespace FixedValues
