/*
 * Pins down how a map point converts to whole coordinates and to a 3D position, and how it
 * survives being read from and written to definition fields.
 */
#include "defs/mappoint.h"

#include "defstesthelpers.h"
#include "log/logsinks.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(MapPoint, IntCoordinatesTruncateTowardZero)
{
	std::pair<int, int> point;
	CMapPoint(2.9f, -3.7f).GetIntCoordinates(point);
	EXPECT_EQ(point, std::make_pair(2, -3));

	// Far outside the int range (or NaN) is clamped, never converted undefined.
	CMapPoint(1e20f, -1e20f).GetIntCoordinates(point);
	EXPECT_EQ(point, std::make_pair(INT_MAX, INT_MIN));
	// point.first still holds INT_MAX from the call before, so 0 shows that NaN is written as 0.
	CMapPoint(std::numeric_limits<float>::quiet_NaN(), 0.0f).GetIntCoordinates(point);
	EXPECT_EQ(point.first, 0);
}

TEST(MapPoint, ConstructionAssignmentAnd3D)
{
	CMapPoint point(std::make_pair(10, 20));
	EXPECT_EQ(point, CMapPoint(10.0f, 20.0f));
	float position[3];
	point.To3D(position);
	EXPECT_EQ(position[0], 10.0f);
	// Compared exactly: the height is the float nearest 0.52, and the pair's second value lands in
	// index 2.
	EXPECT_EQ(position[1], 0.519999980926513671875f);
	EXPECT_EQ(position[2], 20.0f);

	point = std::make_pair(-4, 7);
	EXPECT_EQ(point, CMapPoint(-4.0f, 7.0f));
	EXPECT_FALSE(point == CMapPoint(-4.0f, 7.5f));
}

TEST(MapPoint, ReadsItsKeysAndReportsOthers)
{
	CMapPoint point(1.0f, 2.0f);
	DefsTest::ReadFields(point, "y = 5.5");
	EXPECT_EQ(point, CMapPoint(1.0f, 5.5f));  // x unchanged

	CLogCapture log;
	// y was 5.5, so reading 4 proves the whole z block is skipped and parsing resumes after it.
	DefsTest::ReadFields(point, "x = 3 z = { a = 1 } y = 4");
	EXPECT_EQ(point, CMapPoint(3.0f, 4.0f));
	EXPECT_TRUE(log.Contains("Unexpected token: z"));
}

TEST(MapPoint, TextAndBinaryRoundTrips)
{
	// Both values are exact in binary and within six decimals, so even the text form compares
	// equal.
	const CMapPoint point(123.25f, -0.5f);
	CMapPoint text;
	DefsTest::ReadFields(text, DefsTest::WrittenFields(point));
	EXPECT_EQ(text, point);

	CMapPoint binary;
	DefsTest::ReadFields(binary, DefsTest::WrittenFields(point, true), true);
	EXPECT_EQ(binary, point);

	// The text form keeps what "%f" keeps: six decimals.
	CMapPoint rounded;
	// One third is written as 0.333333, about 3.3e-7 off, hence the tolerance.
	DefsTest::ReadFields(rounded, DefsTest::WrittenFields(CMapPoint(1.0f / 3.0f, 2.0f)));
	EXPECT_NEAR(rounded.GetX(), 1.0f / 3.0f, 1e-6f);
}
