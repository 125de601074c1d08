#pragma once
// The leading integer of a text as atoi reads it (blanks, a sign, decimal digits; 0 when
// there are none; "12.5" gives 12), but saturated at the ends of the int range where
// atoi's overflow is undefined and in practice wraps: "4294967301" must not read as 5.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

inline int32_t LeadingInt32(const char* text)
{
	const long long value = std::strtoll(text, nullptr, 10);
	return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
