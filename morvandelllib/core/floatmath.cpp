#include "core/floatmath.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// ln 2 split in two, so that k * ln 2 for |k| < 2^20 is formed without rounding error
// in the high part: the high part has its low 32 bits of mantissa zero.
constexpr double LN2_HIGH = 6.93147180369123816490e-01;
constexpr double LN2_LOW = 1.90821492927058770002e-10;
constexpr double INVERSE_LN2 = 1.44269504088896338700e+00;
constexpr double SQRT2 = 1.41421356237309514547e+00;

double Bits(uint64_t bits)
{
	double value;
	std::memcpy(&value, &bits, sizeof value);
	return value;
}

uint64_t BitsOf(double value)
{
	uint64_t bits;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}

// 2^k for the range the exponential needs, built from bits.
double PowerOfTwo(int k)
{
	if (k < -1022)
		return Bits(uint64_t{1} << (k + 1074));  // subnormal, exact
	return Bits(static_cast<uint64_t>(k + 1023) << 52);
}
}  // namespace

float FloatLn(float x)
{
	if (x != x)
		return x;
	if (x < 0.0f)
		return std::numeric_limits<float>::quiet_NaN();
	if (x == 0.0f)
		return -std::numeric_limits<float>::infinity();
	if (x == std::numeric_limits<float>::infinity())
		return x;

	// x = m * 2^e with m in [1, 2); the float's value is exact in a double.
	const uint64_t bits = BitsOf(static_cast<double>(x));
	int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
	double m = Bits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
	// m in [sqrt(2)/2, sqrt(2)) keeps the series argument small.
	if (m > SQRT2)
	{
		m *= 0.5;
		++exponent;
	}
	// ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), s = (m - 1) / (m + 1), |s| < 0.1716.
	const double s = (m - 1.0) / (m + 1.0);
	const double s2 = s * s;
	double series = 1.0 / 25.0;
	for (int n = 23; n >= 1; n -= 2)
		series = 1.0 / n + s2 * series;
	const double lnM = 2.0 * s * series;
	const double k = static_cast<double>(exponent);
	return static_cast<float>(k * LN2_HIGH + (k * LN2_LOW + lnM));
}

float FloatExp(float x)
{
	if (x != x)
		return x;
	if (x > 89.0f)
		return std::numeric_limits<float>::infinity();
	if (x < -104.0f)
		return 0.0f;

	// x = k ln 2 + r, |r| <= ln 2 / 2; e^x = 2^k e^r.
	const double value = static_cast<double>(x);
	const double scaled = value * INVERSE_LN2;
	const int k = static_cast<int>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
	const double r = (value - k * LN2_HIGH) - k * LN2_LOW;
	// Taylor series to r^17 / 17!: the remainder is below 1e-19.
	double sum = 1.0;
	for (int n = 17; n >= 1; --n)
		sum = 1.0 + sum * r / n;
	return static_cast<float>(sum * PowerOfTwo(k));
}
