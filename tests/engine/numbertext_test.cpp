/*
 * Checks the text that the number constructors of CString produce for int, both fixed-point types,
 * float, double, char and unsigned short. Each test builds a CString from a value, copies it out
 * through Text and compares it with the exact characters expected. The 32-bit fixed-point cases go
 * in through Raw as whole thousandths, so no float conversion can blur an expectation. The tests
 * share no state and can run in any order.
 */
#include "core/fixedpoint.h"
#include "core/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
// The raw unit is a thousandth: Raw(1500) is 1.5.
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// Returns a copy, because the CString passed in is mostly a temporary that is gone once the
// expression ends.
std::string Text(const CString& text)
{
	return text.GetString();
}
}  // namespace

TEST(NumberText, Int)
{
	EXPECT_EQ(Text(CString(0)), "0");
	EXPECT_EQ(Text(CString(-42)), "-42");
	EXPECT_EQ(Text(CString(1000000)), "1000000");  // no grouping
	// INT_MIN has no positive counterpart in an int, so a conversion that negates first would
	// overflow here.
	EXPECT_EQ(Text(CString(INT_MIN)), "-2147483648");
}

TEST(NumberText, FixedPointDropsTrailingZeros)
{
	const struct
	{
		// In thousandths. For 1050 the fraction is 050; only its last zero is dropped, which gives
		// 1.05 and not 1.5.
		int raw;
		const char* text;
	} cases[] = {
		{2000, "2"},     {1500, "1.5"},   {-250, "-0.25"}, {0, "0"},         {1050, "1.05"},
		{1005, "1.005"}, {-1, "-0.001"},  {100, "0.1"},    {-12000, "-12"}, {INT_MAX, "2147483.647"},
		{INT_MIN, "-2147483.648"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Text(CString(Raw(c.raw))), c.text) << c.raw;
}

TEST(NumberText, FixedPointWithDecimalsCutsAndNeverRounds)
{
	const struct
	{
		// In thousandths. 1999 with 2 decimals is cut to 1.99, and -500 with 0 decimals keeps its
		// sign as "-0". A count above 3 acts as 3, one below 0 as 0.
		int raw;
		int decimals;
		const char* text;
	} cases[] = {
		{-500, 0, "-0"},      {12345, 2, "12.34"}, {1999, 2, "1.99"},   {1999, 0, "1"},
		{1500, 3, "1.500"},   {1500, 5, "1.500"},  {1500, -1, "1"},     {-1250, 1, "-1.2"},
		{0, 3, "0.000"},      {0, 0, "0"},         {-1, 3, "-0.001"},   {INT_MIN, 3, "-2147483.648"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Text(CString(Raw(c.raw), c.decimals)), c.text) << c.raw << " with " << c.decimals;
}

TEST(NumberText, FixedPoint64)
{
	EXPECT_EQ(Text(CString(CFixedPoint64(1.5))), "1.500");
	EXPECT_EQ(Text(CString(CFixedPoint64(-0.5))), "-0.500");
	EXPECT_EQ(Text(CString(CFixedPoint64(1000000))), "1000000.000");  // beyond what 32 bits hold
	// 10923 / 32768 = 0.333343505859375
	const CFixedPoint64 third = CFixedPoint64::FromRaw(10923);
	EXPECT_EQ(Text(CString(third, 6)), "0.333344");
	EXPECT_EQ(Text(CString(third, 2)), "0.33");
	EXPECT_EQ(Text(CString(CFixedPoint64(2.5), 0)), "2");  // printf rounds half to even
	EXPECT_EQ(Text(CString(third, 9)), "0.333344");        // above 6 acts as 6
	EXPECT_EQ(Text(CString(third, -3)), "0");              // below 0 acts as 0
}

TEST(NumberText, Float)
{
	EXPECT_EQ(Text(CString(1.0f)), "1.000");
	// -0.0625 is exact in binary and lies halfway between -0.062 and -0.063; the tie goes to the
	// even digit.
	EXPECT_EQ(Text(CString(-0.0625f)), "-0.062");
	EXPECT_EQ(Text(CString(0.5f, 2)), "0.50");
	EXPECT_EQ(Text(CString(7.25f, 0)), "7");
	EXPECT_EQ(Text(CString(7.75f, 0)), "8");
	EXPECT_EQ(Text(CString(0.1f, 6)), "0.100000");
	// A seventh decimal is not written: the count for a float stops at 6.
	EXPECT_EQ(Text(CString(0.1f, 7)), "0.100000");
	EXPECT_EQ(Text(CString(1e20f, 1)), "100000002004087734272.0");  // longer than the first buffer
}

TEST(NumberText, DoubleWithAnyNumberOfDecimals)
{
	EXPECT_EQ(Text(CString(3.14159, 3)), "3.142");
	EXPECT_EQ(Text(CString(2.5, 0)), "2");
	EXPECT_EQ(Text(CString(1.0, 10)), "1.0000000000");
	EXPECT_EQ(Text(CString(1.0, -2)), "1");
	const std::string many = Text(CString(0.5, 100));
	// "0." and 100 decimals make 102 characters.
	EXPECT_EQ(many.size(), 102u);
	EXPECT_EQ(many.substr(0, 4), "0.50");
	// An absurd count is bounded by the decimals a double can have.
	EXPECT_EQ(Text(CString(0.5, INT_MAX)).size(), 1076u);
}

TEST(NumberText, CharAndUnsignedShort)
{
	EXPECT_EQ(Text(CString('x')), "x");
	EXPECT_EQ(Text(CString('\xA7')), "\xA7");
	// The length is checked because a zero character read as a C string would look empty.
	EXPECT_EQ(CString('\0').GetLength(), 1);
	EXPECT_EQ(Text(CString(static_cast<unsigned short>(65535))), "65535");
	EXPECT_EQ(Text(CString(static_cast<unsigned short>(0))), "0");
}
