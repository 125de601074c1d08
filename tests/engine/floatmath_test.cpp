// The engine's own logarithm and exponential: the same bits on every machine, pinned
// here to the correctly rounded single-precision values.

#include "core/floatmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Comparing bit patterns tells 0.0 from -0.0, which == on floats does not.
uint32_t Bits(float value)
{
	return std::bit_cast<uint32_t>(value);
}
}  // namespace

// The results for 0.5 and 2 differ in the sign bit alone, and the logarithm of 1 must be positive
// zero.
TEST(FloatMath, LogarithmGivesKnownBits)
{
	struct SCase
	{
		float x;
		uint32_t bits;
	};
	const SCase cases[] = {
		{0.5f, 0xbf317218}, {1.0f, 0x00000000}, {2.0f, 0x3f317218}, {10.0f, 0x40135d8e},
		{1e-30f, 0xc28a27b5}, {3e38f, 0x42b13196}, {0.333f, 0xbf8cc01d},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Bits(FloatLn(test.x)), test.bits) << test.x;
}

// The result for -100 is a denormal, 27 times the smallest float, so flushing small results to
// zero would fail here.
TEST(FloatMath, ExponentialGivesKnownBits)
{
	struct SCase
	{
		float x;
		uint32_t bits;
	};
	const SCase cases[] = {
		{0.0f, 0x3f800000}, {1.0f, 0x402df854},        {-1.0f, 0x3ebc5ab2}, {0.5f, 0x3fd3094c},
		{-0.02310491f, 0x3f7a2728}, {10.0f, 0x46ac14ee}, {88.0f, 0x7ef882b7}, {-100.0f, 0x0000001b},
		{-0.6931472f, 0x3f000000},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Bits(FloatExp(test.x)), test.bits) << test.x;
}

TEST(FloatMath, EdgesOfTheDomains)
{
	EXPECT_TRUE(std::isnan(FloatLn(-1.0f)));
	EXPECT_TRUE(std::isnan(FloatLn(std::numeric_limits<float>::quiet_NaN())));
	EXPECT_EQ(FloatLn(0.0f), -std::numeric_limits<float>::infinity());
	EXPECT_EQ(FloatLn(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
	// The smallest denormal is 2^-149, whose logarithm is about -103.3; treating it as zero would
	// give minus infinity.
	EXPECT_GT(FloatLn(std::numeric_limits<float>::denorm_min()), -104.0f);
	EXPECT_EQ(FloatExp(100.0f), std::numeric_limits<float>::infinity());
	EXPECT_EQ(FloatExp(-200.0f), 0.0f);
	EXPECT_TRUE(std::isnan(FloatExp(std::numeric_limits<float>::quiet_NaN())));
}

// Against the C library over a sweep: within one unit in the last place.
TEST(FloatMath, SweepStaysWithinOneUlpOfTheLibrary)
{
	for (float x = 0.001f; x < 1000.0f; x *= 1.37f)
	{
		const float mine = FloatLn(x);
		const float library = static_cast<float>(std::log(static_cast<double>(x)));
		// Neighbouring floats of one sign have consecutive bit patterns, so the difference counts
		// units in the last place. The 64-bit casts keep the unsigned subtraction from wrapping.
		EXPECT_LE(std::abs(static_cast<int64_t>(Bits(mine)) - static_cast<int64_t>(Bits(library))), 1) << x;
	}
	// Between -80 and 80 the results stay normal and finite, clear of denormals and infinity.
	for (float x = -80.0f; x < 80.0f; x += 0.731f)
	{
		const float mine = FloatExp(x);
		const float library = static_cast<float>(std::exp(static_cast<double>(x)));
		EXPECT_LE(std::abs(static_cast<int64_t>(Bits(mine)) - static_cast<int64_t>(Bits(library))), 1) << x;
	}
}
