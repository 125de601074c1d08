#pragma once
// The figures the alignment's position (politics/alignment.cpp) and its drift
// (country/countryalignment.cpp) both work with: the alignment defines, and the squared
// distance between two points of the political map.

#include "core/fixedpoint.h"
#include "defs/defines.h"
#include "politics/alignment.h"

namespace AlignmentValues
{
// An alignment define; none before the defines are read.
inline CFixedPoint Define(CDefines::EAlignment key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetAlignmentValue(key) : CFixedPoint();
}

// The squared distance between two points, each product a fixed-point product.
inline CFixedPoint SquaredDistance(const CAlignment::SPoint& a, CFixedPoint x, CFixedPoint y)
{
	const CFixedPoint dx = x - a.x;
	const CFixedPoint dy = y - a.y;
	return dx * dx + dy * dy;
}
}  // namespace AlignmentValues
