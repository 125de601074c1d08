/*
 * Pins the arithmetic of the 32-bit CFixedPoint, which counts thousandths, and of CFixedPoint64,
 * which counts 1/32768 parts. Tables feed raw integers in through FromRaw and compare raw integers
 * out, so rounding direction, wrapping and the results for zero divisors are checked to the last
 * unit. The series functions (logarithm, exponential, power, sine) are mostly held to tolerances
 * against the C library, with exact raw values where the result is fixed. The two types round
 * differently, so an expectation for one does not carry over to the other.
 */
#include "core/fixedpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// As raw counts of thousandths these limits stand for -2147483.648 and 2147483.647.
constexpr int32_t MIN32 = std::numeric_limits<int32_t>::min();
constexpr int32_t MAX32 = std::numeric_limits<int32_t>::max();

// Takes the count of thousandths unscaled: Raw(1500) is 1.5, while CFixedPoint(1500) is 1500 and
// holds raw 1500000.
CFixedPoint Raw(int32_t raw)
{
	return CFixedPoint::FromRaw(raw);
}
}  // namespace

// Halves go up, not away from zero: 0.0005 is half a thousandth and gives 1, while -0.0005 gives
// 0. Floats beyond the range stop at the limits instead of wrapping, and NaN becomes 0.
TEST(FixedPoint, FromFloatRoundsHalfUpToThousandths)
{
	const struct
	{
		float value;
		int32_t raw;
	} cases[] = {
		{0.1f, 100}, {-0.1f, -100}, {0.0004f, 0}, {0.0005f, 1}, {-0.0005f, 0},
		{123.456f, 123456}, {2.5f, 2500}, {-2.5f, -2500}, {0.0f, 0},
		{1e10f, MAX32}, {-1e10f, MIN32}, {std::numeric_limits<float>::quiet_NaN(), 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(CFixedPoint(c.value).GetRaw(), c.raw) << c.value;
	// A double goes through single precision first.
	EXPECT_EQ(CFixedPoint(0.1).GetRaw(), 100);
}

TEST(FixedPoint, FromIntScalesAndWrapsIn32Bits)
{
	EXPECT_EQ(CFixedPoint(3).GetRaw(), 3000);
	EXPECT_EQ(CFixedPoint(-7).GetRaw(), -7000);
	EXPECT_EQ(CFixedPoint(static_cast<short>(-2)).GetRaw(), -2000);
	// 3000000 * 1000 does not fit in 32 bits and wraps to raw -1294967296; unlike the float
	// conversion, the int conversion does not saturate.
	EXPECT_EQ(CFixedPoint(3000000).GetRaw(), static_cast<int32_t>(3000000000u));
}

TEST(FixedPoint, ConversionsOut)
{
	EXPECT_EQ(CFixedPoint(1.5f).Get(), 1.5f);
	// Truncation goes toward zero, so -1.5 gives -1 where a floor would give -2.
	EXPECT_EQ(Raw(-1500).GetTruncated(), -1);
	EXPECT_EQ(Raw(1999).GetTruncated(), 1);
	const struct
	{
		int32_t raw;
		int rounded;
	} rounding[] = {{2500, 2}, {3500, 4}, {-2500, -2}, {-3500, -4}, {2501, 3}, {-1499, -1}};
	for (const auto& c : rounding)
		EXPECT_EQ(Raw(c.raw).GetRounded(), c.rounded) << c.raw;

	EXPECT_EQ(Raw(2000).GetWholePart().GetRaw(), 2000);
	EXPECT_EQ(Raw(-1500).GetWholePart().GetRaw(), -1000);
	EXPECT_EQ(Raw(2000).GetWholePartPlusOne().GetRaw(), 3000);
	// The whole part is cut toward zero and then 1 is added, so -1.5 gives -1 + 1 = 0. It is no
	// ceiling: an exact 2 still moves on to 3.
	EXPECT_EQ(Raw(-1500).GetWholePartPlusOne().GetRaw(), 0);
}

// The quotient is a * 1000 / b, cut toward zero: 1000 * 1000 / 3000 = 333. The product needs 64
// bits, since 2147484 * 1000 already exceeds MAX32. Only the result is cut to 32 bits, so MAX32 /
// 1 ends as raw -1000 and MIN32 / -1000 wraps back to MIN32. A zero divisor gives raw -1 whatever
// the dividend.
TEST(FixedPoint, Division)
{
	const struct
	{
		int32_t a, b, quotient;
	} cases[] = {
		{3000, 2000, 1500},       {1000, 3000, 333},         {-1000, 3000, -333},
		{5000, 0, -1},            {0, 0, -1},                {2147484, 2000, 1073742},
		{-2147484, 2000, -1073742}, {MAX32, 1, static_cast<int32_t>(int64_t{MAX32} * 1000)},
		{MIN32, -1000, MIN32},    {1, 3000, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ((Raw(c.a) / Raw(c.b)).GetRaw(), c.quotient) << c.a << " / " << c.b;
	// An int divisor is first made a fixed-point value: n = 0 also gives -0.001.
	EXPECT_EQ((Raw(5000) / 0).GetRaw(), -1);
	EXPECT_EQ((Raw(5000) / 2).GetRaw(), 2500);
	EXPECT_EQ((10 / Raw(4000)).GetRaw(), 2500);
}

// The product is a * b / 1000: -1 * 500 / 1000 gives 0, where a floor or a right shift would give
// -1. 2000000 * 2000000 / 1000 = 4000000000 wraps to raw -294967296.
TEST(FixedPoint, MultiplicationTruncatesTowardZeroAndWraps)
{
	const struct
	{
		int32_t a, b, product;
	} cases[] = {
		{1, 1, 0}, {-1, 500, 0}, {1500, 2000, 3000}, {-1500, 2000, -3000}, {-1500, -1500, 2250},
		{2000000, 2000000, static_cast<int32_t>(4000000000u)},  // 2000 x 2000 wraps
	};
	for (const auto& c : cases)
		EXPECT_EQ((Raw(c.a) * Raw(c.b)).GetRaw(), c.product) << c.a << " * " << c.b;
	EXPECT_EQ((Raw(1500) * 3).GetRaw(), 4500);
	EXPECT_EQ((3 * Raw(1500)).GetRaw(), 4500);
	EXPECT_EQ((Raw(1500) * 0.5f).GetRaw(), 750);
}

TEST(FixedPoint, SumsDifferencesAndNegationWrap)
{
	EXPECT_EQ((Raw(MAX32) + Raw(1)).GetRaw(), MIN32);
	EXPECT_EQ((Raw(MIN32) - Raw(1)).GetRaw(), MAX32);
	// MIN32 has no positive counterpart in 32 bits, so both negation and Abs give it back
	// unchanged; a caller cannot count on Abs being non-negative.
	EXPECT_EQ((-Raw(MIN32)).GetRaw(), MIN32);
	EXPECT_EQ(Raw(MIN32).Abs().GetRaw(), MIN32);
	EXPECT_EQ(Abs(Raw(-250)).GetRaw(), 250);
	// The running value is 1, 3, 2.5, 5 and finally 1.
	CFixedPoint x = 1;
	x += 2;
	x -= 0.5f;
	x *= 2;
	x /= 5;
	EXPECT_EQ(x.GetRaw(), 1000);
}

TEST(FixedPoint, RemainderTakesTheDividendsSign)
{
	EXPECT_EQ((Raw(5500) % Raw(2000)).GetRaw(), 1500);
	EXPECT_EQ((Raw(-5500) % Raw(2000)).GetRaw(), -1500);
	// A zero divisor gives 0 here, not the raw -1 of division.
	EXPECT_EQ((Raw(5500) % Raw(0)).GetRaw(), 0);
	// The plain 32-bit MIN32 % -1 overflows in C++ and can trap on some processors, so this pair
	// needs a defined result of its own.
	EXPECT_EQ((Raw(MIN32) % Raw(-1)).GetRaw(), 0);
}

TEST(FixedPoint, ComparisonsWithNumbersOfOtherKinds)
{
	// The plain number counts as whole units, not as a raw value: this compares 1.5 with 1.
	EXPECT_TRUE(Raw(1500) > 1);
	EXPECT_TRUE(2 > Raw(1500));
	EXPECT_TRUE(Raw(1500) == 1.5f);
	EXPECT_TRUE(Raw(-1) < 0);
	EXPECT_FALSE(Raw(1000) != 1);
}

TEST(FixedPoint, FloatCompoundFormsComputeInSinglePrecision)
{
	// The left side stays a float. The operands and results here are exact in binary, so plain
	// equality is enough.
	float x = 1.5f;
	x += Raw(250);
	EXPECT_EQ(x, 1.75f);
	x -= Raw(750);
	EXPECT_EQ(x, 1.0f);
	x *= Raw(3000);
	EXPECT_EQ(x, 3.0f);
	x /= Raw(1500);
	EXPECT_EQ(x, 2.0f);
}

TEST(FixedPoint, ToAndFromFixedPoint64)
{
	const struct
	{
		int32_t raw;
		// Widening is raw * 32768 / 1000, cut toward zero: 1 gives 32.768 and so 32, and -1 gives
		// -32.
		int64_t raw64;
	} toWide[] = {{1000, 32768}, {1, 32}, {-1, -32}, {-1500, -49152}, {MIN32, int64_t{MIN32} * 32768 / 1000}};
	for (const auto& c : toWide)
		EXPECT_EQ(CFixedPoint64(Raw(c.raw)).GetRaw(), c.raw64) << c.raw;

	// Back to thousandths rounds toward minus infinity.
	const struct
	{
		int64_t raw64;
		int32_t raw;
	} toNarrow[] = {{32768, 1000}, {1, 0}, {-1, -1}, {-49152, -1500}, {16384, 500}, {-16383, -500}};
	for (const auto& c : toNarrow)
		EXPECT_EQ(CFixedPoint(CFixedPoint64::FromRaw(c.raw64)).GetRaw(), c.raw) << c.raw64;
}

// 1/65536 is half a raw unit and moves out to 1 or -1, whereas CFixedPoint sends its negative half
// to 0. A quarter unit vanishes, and values out of range stop at the limits.
TEST(FixedPoint64, FromDoubleRoundsHalvesAwayFromZero)
{
	const struct
	{
		double value;
		int64_t raw;
	} cases[] = {
		{0.5, 16384}, {1.0 / 65536, 1}, {-1.0 / 65536, -1}, {0.25 / 32768, 0}, {-0.25 / 32768, 0},
		{-1.5, -49152}, {1e30, std::numeric_limits<int64_t>::max()}, {-1e30, std::numeric_limits<int64_t>::min()},
	};
	for (const auto& c : cases)
		EXPECT_EQ(CFixedPoint64(c.value).GetRaw(), c.raw) << c.value;
	EXPECT_EQ(CFixedPoint64(0.5f).GetRaw(), 16384);
	EXPECT_EQ(CFixedPoint64(-3).GetRaw(), -3 * 32768);
}

TEST(FixedPoint64, WholePartsRoundTowardMinusInfinity)
{
	// GetRounded also rounds down: -0.5 gives -1 and 1.75 gives 1. CFixedPoint rounds to nearest
	// and truncates toward zero, so swapping the types changes whole numbers.
	EXPECT_EQ(CFixedPoint64::FromRaw(-16384).GetRounded(), -1);
	EXPECT_EQ(CFixedPoint64::FromRaw(-16384).GetTruncated(), -1);
	EXPECT_EQ(CFixedPoint64(1.75).GetRounded(), 1);
	EXPECT_EQ(CFixedPoint64(-1.5).GetTruncated(), -2);
	EXPECT_EQ(CFixedPoint64::FromRaw(int64_t{1} << 55).GetTruncated(), int64_t{1} << 40);  // not cut to 32 bits
	EXPECT_EQ(CFixedPoint64(0.75).Get(), 0.75f);
}

TEST(FixedPoint64, Arithmetic)
{
	const CFixedPoint64 a(1.5), b(2);
	EXPECT_EQ((a + b).GetRaw(), 3 * 32768 + 16384);
	EXPECT_EQ((a - b).GetRaw(), -16384);
	EXPECT_EQ((a * b).GetRaw(), 3 * 32768);
	EXPECT_EQ((a * -b).GetRaw(), -3 * 32768);
	EXPECT_EQ((CFixedPoint64(3) / b).GetRaw(), 49152);
	EXPECT_EQ((CFixedPoint64(-3) / b).GetRaw(), -49152);
	// Raw 5 over raw -1 is the ratio -5, which comes back scaled by 32768.
	EXPECT_EQ((CFixedPoint64::FromRaw(5) / CFixedPoint64::FromRaw(-1)).GetRaw(), -5 * 32768);
	EXPECT_EQ((a / CFixedPoint64()).GetRaw(), -1);  // division by zero: as CFixedPoint, raw -1
	const CFixedPoint64 max = CFixedPoint64::FromRaw(std::numeric_limits<int64_t>::max());
	EXPECT_EQ((max + CFixedPoint64::FromRaw(1)).GetRaw(), std::numeric_limits<int64_t>::min());
	EXPECT_TRUE(a < b);
	EXPECT_TRUE(CFixedPoint64(2) == b);
}

// The root of 2 is 1.5 and that of 16 is 4.1, so a more exact root would fail here. Zero and
// negative values give 0.
TEST(FixedPointFunctions, SqrtIsTheCoarseNewtonRoot)
{
	// The Newton step and its stopping rule are fixed: callers rely on these exact values.
	const struct
	{
		int32_t raw, root;
	} cases[] = {
		{0, 0}, {-1000, 0}, {MIN32, 0}, {4000, 2000}, {2000, 1500}, {9000, 3010},
		{15000, 3954}, {16000, 4100}, {100000, 10031}, {1, 1},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Raw(c.raw).Sqrt().GetRaw(), c.root) << c.raw;
	EXPECT_EQ(Sqrt(Raw(4000)).GetRaw(), 2000);
}

TEST(FixedPointFunctions, SqrtStaysARootWhereThirtyTwoBitProductsWouldWrap)
{
	// The root of raw 10000000 (10000) is raw 100000, whose square of 10^10 is far beyond 32 bits.
	// The 10% margin leaves room for the coarse stopping rule.
	for (int32_t raw : {10000000, 123456789, 1000000000, MAX32})
	{
		const double value = raw / 1000.0;
		const double root = Raw(raw).Sqrt().Get();
		EXPECT_NEAR(root, std::sqrt(value), std::sqrt(value) * 0.1) << value;
	}
}

TEST(FixedPointFunctions, LogarithmsAndExponential)
{
	EXPECT_EQ(Raw(1000).Ln().GetRaw(), 0);
	EXPECT_EQ(CFixedPoint(0).Exp().GetRaw(), 1000);
	for (float x : {0.5f, 1.5f, 2.718f, 10.0f, 1000.0f, 2000000.0f})
		EXPECT_NEAR(CFixedPoint(x).Ln().Get(), std::log(x), 0.01) << x;
	// Near 0 the series of x = a - 1 converges slowly and truncation costs more.
	EXPECT_NEAR(CFixedPoint(0.05f).Ln().Get(), std::log(0.05), 0.06);
	// The fixed 0.003 matters for small results: exp(-3) is about 0.05, and 1% of that is less
	// than one thousandth.
	for (float x : {-3.0f, -1.0f, 0.5f, 1.0f, 2.0f, 5.0f})
		EXPECT_NEAR(CFixedPoint(x).Exp().Get(), std::exp(x), std::exp(x) * 0.01 + 0.003) << x;
	for (float x : {0.5f, 10.0f, 100.0f, 12345.0f})
		EXPECT_NEAR(CFixedPoint(x).Log10().Get(), std::log10(x), 0.01) << x;
	EXPECT_EQ(Ln(Raw(1000)), Raw(1000).Ln());
	EXPECT_EQ(Exp(Raw(0)).GetRaw(), 1000);
}

TEST(FixedPointFunctions, OutOfDomainArgumentsEndWithAFixedResult)
{
	EXPECT_EQ(CFixedPoint(0).Ln().GetRaw(), MIN32);
	EXPECT_EQ(CFixedPoint(-1).Ln().GetRaw(), MIN32);
	// Log10 hands on the same MIN32 as Ln, not a value scaled from it.
	EXPECT_EQ(CFixedPoint(0).Log10().GetRaw(), MIN32);
	// Huge exponents overflow: the series must still end, the same way every time.
	EXPECT_EQ(Raw(MAX32).Exp(), Raw(MAX32).Exp());
	EXPECT_EQ(Raw(MIN32).Exp(), Raw(MIN32).Exp());
	EXPECT_EQ(Raw(MAX32).Sqrt(), Raw(MAX32).Sqrt());
}

// With a whole exponent the sign of a negative base follows parity: the cube of -2 is negative,
// the square positive. A zero base gives 0, 1 or MAX32 for a positive, zero or negative exponent.
TEST(FixedPointFunctions, Pow)
{
	const CFixedPoint minusTwo = -2;
	EXPECT_LT(minusTwo.Pow(3), 0);
	EXPECT_NEAR(minusTwo.Pow(3).Get(), -8.0, 0.1);
	EXPECT_GT(minusTwo.Pow(2), 0);
	EXPECT_NEAR(Pow(minusTwo, 2).Get(), 4.0, 0.05);
	EXPECT_NEAR(Pow(CFixedPoint(2), CFixedPoint(0.5f)).Get(), std::sqrt(2.0), 0.01);
	EXPECT_NEAR(Pow(minusTwo, CFixedPoint(0.5f)).Get(), std::sqrt(2.0), 0.01);  // |base| for a fractional exponent
	EXPECT_EQ(Pow(CFixedPoint(0), 2).GetRaw(), 0);
	EXPECT_EQ(Pow(CFixedPoint(0), 0).GetRaw(), 1000);
	EXPECT_EQ(Pow(CFixedPoint(0), -1).GetRaw(), MAX32);
}

TEST(FixedPointFunctions, Trigonometry)
{
	EXPECT_EQ(CFixedPoint(0).Sin().GetRaw(), 0);
	// Three terms of the series: within half a percent over the reduced range.
	for (float x : {0.1f, 0.5236f, 1.0f, 1.5708f, 2.5f, 3.6652f, -0.5236f, -1.5708f, 5.0f, 100.0f, -100.0f})
	{
		// The margin is absolute, and angles such as 100 and -100 only meet it if they are first
		// brought into the range of the series.
		EXPECT_NEAR(CFixedPoint(x).Sin().Get(), std::sin(x), 0.006) << x;
		EXPECT_NEAR(CFixedPoint(x).Cos().Get(), std::cos(x), 0.006) << x;
	}
	EXPECT_NEAR(CFixedPoint(0.7854f).Tan().Get(), 1.0, 0.01);
	EXPECT_NEAR(CFixedPoint(-0.7854f).Tan().Get(), -1.0, 0.01);
	// A cosine that comes out as 0 makes the tangent -0.001, by the division rule.
	EXPECT_EQ(CFixedPoint(1.570f).Cos().GetRaw(), 0);
	EXPECT_EQ(CFixedPoint(1.570f).Tan().GetRaw(), -1);
	EXPECT_EQ(Sin(Raw(1000)), Raw(1000).Sin());
	EXPECT_EQ(Cos(Raw(1000)), Raw(1000).Cos());
	EXPECT_EQ(Tan(Raw(1000)), Raw(1000).Tan());
}
