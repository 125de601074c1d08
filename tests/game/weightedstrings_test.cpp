#include "defs/weightedstrings.h"

#include "defstesthelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
CWeightedStringTable Table(const std::string& text)
{
	CWeightedStringTable table;
	DefsTest::ReadFields(table, text);
	return table;
}

CString Picked(const SWeightedString* entry)
{
	return entry ? entry->text : CString("<null>");
}
}  // namespace

TEST(WeightedStrings, ReadingKeepsAbsoluteWeightsAndMarksNegativeOnes)
{
	const CWeightedStringTable table = Table("a = 5 b = -3 c = x");
	ASSERT_EQ(table.GetEntries().size(), 3u);
	EXPECT_EQ(table.GetEntries()[0].text, CString("a"));
	EXPECT_EQ(table.GetEntries()[0].weight, 5);
	EXPECT_FALSE(table.GetEntries()[0].negative);
	EXPECT_EQ(table.GetEntries()[1].weight, 3);
	EXPECT_TRUE(table.GetEntries()[1].negative);
	EXPECT_EQ(table.GetEntries()[2].weight, 0);  // not a number
	EXPECT_EQ(table.GetTotal(), 8);
	EXPECT_EQ(table.GetPositiveTotal(), 5);
}

TEST(WeightedStrings, PickWeightedWalksTheWeights)
{
	const CWeightedStringTable table = Table("first = 3 second = 1 third = -2");
	const char* withNegative[] = {"first", "first", "first", "second", "third", "third", "first"};
	for (int r = 0; r < 7; ++r)
		EXPECT_EQ(Picked(table.PickWeighted(r, true)), CString(withNegative[r])) << r;
	const char* withoutNegative[] = {"first", "first", "first", "second", "first"};
	for (int r = 0; r < 5; ++r)
		EXPECT_EQ(Picked(table.PickWeighted(r, false)), CString(withoutNegative[r])) << r;
	EXPECT_EQ(Picked(table.PickUniform(2)), CString("third"));
	EXPECT_EQ(Picked(table.PickUniform(4)), CString("second"));
}

TEST(WeightedStrings, EmptyOrWeightlessTablesPickNothing)
{
	const CWeightedStringTable empty;
	EXPECT_EQ(empty.PickWeighted(0, true), nullptr);
	EXPECT_EQ(empty.PickWeighted(0, false), nullptr);
	EXPECT_EQ(empty.PickUniform(0), nullptr);

	const CWeightedStringTable onlyNegative = Table("a = -2");
	EXPECT_EQ(onlyNegative.PickWeighted(1, false), nullptr);
	EXPECT_EQ(Picked(onlyNegative.PickWeighted(1, true)), CString("a"));
}

TEST(WeightedStrings, ExtremeWeightsNeitherOverflowNorWrap)
{
	// |INT_MIN| does not fit an int; totals beyond the int range stay exact.
	const CWeightedStringTable table = Table("low = -2147483648 high = 2147483647 more = 2147483647 tiny = 1");
	EXPECT_EQ(table.GetEntries()[0].weight, INT_MAX);
	EXPECT_TRUE(table.GetEntries()[0].negative);
	EXPECT_EQ(table.GetTotal(), 3LL * INT_MAX + 1);
	EXPECT_EQ(table.GetPositiveTotal(), 2LL * INT_MAX + 1);
	EXPECT_EQ(Picked(table.PickWeighted(INT_MAX, false)), CString("more"));
	EXPECT_EQ(Picked(table.PickWeighted(INT_MAX - 1, false)), CString("high"));

	const CWeightedStringTable huge = Table("a = 99999999999999 b = -99999999999999");
	EXPECT_EQ(huge.GetEntries()[0].weight, INT_MAX);
	EXPECT_EQ(huge.GetEntries()[1].weight, INT_MAX);
}

TEST(WeightedStrings, ANegativeUniformDrawStillPicksAnEntry)
{
	const CWeightedStringTable table = Table("a = 1 b = 1 c = 1");
	EXPECT_EQ(Picked(table.PickUniform(-1)), CString("c"));
	EXPECT_EQ(Picked(table.PickUniform(INT_MIN)), CString("b"));  // INT_MIN mod 3 = -2, counted from the end
}

TEST(WeightedStrings, ABlockValueIsSkippedWhole)
{
	const CWeightedStringTable table = Table("a = { b = 4 c = 5 } d = 2");
	ASSERT_EQ(table.GetEntries().size(), 2u);
	EXPECT_EQ(table.GetEntries()[0].text, CString("a"));
	EXPECT_EQ(table.GetEntries()[0].weight, 0);
	EXPECT_EQ(table.GetEntries()[1].text, CString("d"));
	EXPECT_EQ(table.GetTotal(), 2);
}
