/*
 * Checks conversion between integers and Roman numerals both ways, with a numeral set that stops
 * at L: 90 is LXL and 100 is LL.
 */
#include "defs/romannumerals.h"

#include <gtest/gtest.h>

TEST(RomanNumerals, IntToRoman)
{
	const struct
	{
		int value;
		const char* numeral;
	} cases[] = {{1, "I"},     {3, "III"},     {4, "IV"},  {5, "V"},   {8, "VIII"}, {9, "IX"},  {14, "XIV"},
	             {19, "XIX"},  {40, "XL"},     {44, "XLIV"}, {49, "XLIX"}, {50, "L"}, {89, "LXXXIX"},
	             {90, "LXL"},  {100, "LL"},    {0, ""},    {-5, ""}};
	for (const auto& entry : cases)
		EXPECT_EQ(IntToRoman(entry.value), CString(entry.numeral)) << entry.value;
}

TEST(RomanNumerals, RomanToIntReadsTheLeadingNumeral)
{
	// Reading stops at the first character that is no numeral, so "XIVa" gives 14, while text that
	// starts with none, such as "iv", gives 0.
	const struct
	{
		const char* text;
		int value;
	} cases[] = {{"IV", 4}, {"XIV", 14}, {"LXL", 90}, {"XIVa", 14}, {"iv", 0}, {"", 0}, {"LXXXIX", 89}, {"XL", 40},
	             {"a", 0},  {"IX", 9},   {"LL", 100}};
	for (const auto& entry : cases)
		EXPECT_EQ(RomanToInt(entry.text), entry.value) << entry.text;
}

TEST(RomanNumerals, RoundTripOverTheLevelRange)
{
	for (int n = 1; n <= 150; ++n)
	{
		const CString numeral = IntToRoman(n);
		EXPECT_TRUE(IsRomanNumeral(numeral)) << n;
		EXPECT_EQ(RomanToInt(numeral), n) << numeral;
	}
}

TEST(RomanNumerals, IsRomanNumeral)
{
	EXPECT_TRUE(IsRomanNumeral("XIV"));
	// The empty text counts as a numeral, which matches what IntToRoman returns for 0 and below.
	EXPECT_TRUE(IsRomanNumeral(""));
	EXPECT_FALSE(IsRomanNumeral("X1"));
	EXPECT_FALSE(IsRomanNumeral("xiv"));
	EXPECT_FALSE(IsRomanNumeral("C"));
}
