#pragma once
// The Catmull-Rom spline: the point between p1 (t = 0) and p2 (t = 1) on the curve that p0
// and p3 guide. Map arrows and the country names' letters follow it.

#include "graphics/mathtypes.h"

inline CVector3 CatmullRom(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& p3, float t)
{
	const float t2 = t * t;
	const float t3 = t2 * t;
	auto axis = [&](float a, float b, float c, float d) {
		return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
		               (3.0f * b - a - 3.0f * c + d) * t3);
	};
	return CVector3{axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}
