// The sine and arcsine tables: exact points, wrapping of degrees and clamping of
// indexes and values.

#include "core/trigtables.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TrigTables, SineOfWholeDegreesWrapsAndCosineFollows)
{
	// The tables are built before the first lookup.
	BuildTrigTables();
	struct SCase
	{
		int degrees;
		float sine;
	};
	// 449 is 360 + 89, whose sine of 0.99985 is within the tolerance of 1; -90 must land on 270,
	// though % in C++ keeps the minus sign.
	const SCase cases[] = {{0, 0.0f}, {30, 0.5f}, {90, 1.0f}, {180, 0.0f}, {270, -1.0f}, {360, 0.0f},
	                       {449, 1.0f}, {450, 1.0f}, {-90, -1.0f}, {720 + 30, 0.5f}};
	for (const SCase& c : cases)
		EXPECT_NEAR(GetSinOfDegrees(c.degrees), c.sine, 1e-3f) << c.degrees;
	EXPECT_NEAR(GetCosOfDegrees(0), 1.0f, 1e-6f);
	EXPECT_NEAR(GetCosOfDegrees(60), 0.5f, 1e-3f);
	EXPECT_NEAR(GetCosOfDegrees(359), std::cos(359 * 3.14159265 / 180), 1e-5f);
	EXPECT_NEAR(GetCosOfDegrees(-90), 0.0f, 1e-6f);
}

TEST(TrigTables, ArcSineCoversMinusOneToAlmostOneAndClamps)
{
	const float halfPi = 1.5707963f;
	// Index i stands for i / 512 - 1, so 768 gives 0.5 and 1023 gives 511/512; the value 1 has no
	// entry of its own.
	EXPECT_NEAR(GetArcSinOfIndex(0), -halfPi, 1e-6f);
	EXPECT_NEAR(GetArcSinOfIndex(512), 0.0f, 1e-6f);
	EXPECT_NEAR(GetArcSinOfIndex(768), std::asin(0.5f), 1e-6f);
	EXPECT_NEAR(GetArcSinOfIndex(1023), std::asin(511.0f / 512.0f), 1e-6f);
	EXPECT_EQ(GetArcSinOfIndex(-5), GetArcSinOfIndex(0));
	EXPECT_EQ(GetArcSinOfIndex(5000), GetArcSinOfIndex(1023));
	EXPECT_NEAR(GetArcSin(0.5f), std::asin(0.5f), 1e-6f);
	EXPECT_EQ(GetArcSin(2.0f), GetArcSinOfIndex(1023));
	// NaN compares false with both bounds, so it needs its own check: it must end at the first
	// entry.
	EXPECT_EQ(GetArcSin(std::nanf("")), GetArcSinOfIndex(0));
}
