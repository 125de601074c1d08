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

// 1 / (2n + 1) for n = 0 .. 12: the atanh series of the logarithm.
constexpr double ODD_INVERSES[13] = {1.0 / 1,  1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                                     1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23, 1.0 / 25};

constexpr double Factorial(int n)
{
	return n <= 1 ? 1.0 : n * Factorial(n - 1);
}

// 1 / n! for n = 0 .. 17: the Taylor series of the exponential.
constexpr double INVERSE_FACTORIALS[18] = {
	1.0 / Factorial(0),  1.0 / Factorial(1),  1.0 / Factorial(2),  1.0 / Factorial(3),  1.0 / Factorial(4),
	1.0 / Factorial(5),  1.0 / Factorial(6),  1.0 / Factorial(7),  1.0 / Factorial(8),  1.0 / Factorial(9),
	1.0 / Factorial(10), 1.0 / Factorial(11), 1.0 / Factorial(12), 1.0 / Factorial(13), 1.0 / Factorial(14),
	1.0 / Factorial(15), 1.0 / Factorial(16), 1.0 / Factorial(17)};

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
	// Nine terms: the remainder is below 2e-15 of the result.
	double series = ODD_INVERSES[8];
	for (int n = 7; n >= 0; --n)
		series = ODD_INVERSES[n] + s2 * series;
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
	// Taylor series to r^13 / 13!: the remainder is below 2e-16.
	double sum = INVERSE_FACTORIALS[13];
	for (int n = 12; n >= 0; --n)
		sum = INVERSE_FACTORIALS[n] + sum * r;
	return static_cast<float>(sum * PowerOfTwo(k));
}
