/*
 * Checks CString by running short texts through one operation at a time and comparing the results
 * with literals. The tests share no state, and lists of pieces pass through Texts before they are
 * compared. Accented letters are written as single bytes in hex escapes, since case mapping and
 * hashing work on bytes.
 */
#include "core/string.h"

#include <gtest/gtest.h>

namespace
{
// Turns the pieces into standard strings, so that a whole split can be compared with a braced list
// in one check.
std::vector<std::string> Texts(const std::vector<CString>& pieces)
{
	std::vector<std::string> result;
	for (const CString& piece : pieces)
		result.push_back(piece.GetString());
	return result;
}
} // namespace

TEST(StringSplit, KeepsEmptyPieces)
{
	// Three commas make four pieces, the last one empty because the text ends with a comma.
	EXPECT_EQ(Texts(CString("a,,b,").Split(',')), (std::vector<std::string>{"a", "", "b", ""}));
	// An empty text still gives one empty piece, so a loop over the result runs once.
	EXPECT_EQ(Texts(CString("").Split(',')), (std::vector<std::string>{""}));
	EXPECT_EQ(Texts(CString("abc").Split(',')), (std::vector<std::string>{"abc"}));
}

TEST(StringSplit, OutsideBracketsWithSameOpenerAndCloser)
{
	// With the same opener and closer, the second $ closes what the first opened: the ~ at index 4
	// is inside and only those at 1 and 7 cut.
	EXPECT_EQ(Texts(CString("a~$b~c$~d").SplitOutside('~', "$", "$")),
	          (std::vector<std::string>{"a", "$b~c$", "d"}));
	// Brackets of different kinds nest.
	EXPECT_EQ(CString("(a,(b),c),d").FindOutside(',', 0, "(", ")"), 9);
	// The bracket never closes, so the comma at index 2 stays inside it and is not found.
	EXPECT_EQ(CString("(a,b").FindOutside(',', 0, "(", ")"), -1);
}

TEST(StringTrim, NewlinesTabsAndSpacesButNotCarriageReturns)
{
	EXPECT_EQ(CString(" \t\n").Trim(), "");
	// A carriage return at either end stops the trimming, so the spaces behind it stay too.
	EXPECT_EQ(CString("\r x \r").Trim(), "\r x \r");
	EXPECT_EQ(CString("\n\t x y \n").Trim(), "x y");
	EXPECT_EQ(CString("\n x \t").TrimTabsAndSpaces(), "\n x");
}

TEST(StringSearch, FindAndReverseFind)
{
	CString banana("banana");
	// The start index itself is not searched: there is an 'a' at 3, yet the answer is 1. A start
	// of -1 searches the whole text from its end.
	EXPECT_EQ(banana.ReverseFind('a', 3), 1);
	EXPECT_EQ(banana.ReverseFind('a', -1), 5);
	EXPECT_EQ(banana.ReverseFind('x', -1), -1);
	EXPECT_EQ(banana.FindChar('n', 3), 4);
	EXPECT_EQ(banana.Find("na", 3), 4);
	EXPECT_EQ(banana.Find("na", 100), -1);
	EXPECT_EQ(banana.CountChar('a'), 3);
	EXPECT_TRUE(CString("").IsBlank());
	EXPECT_TRUE(CString("   ").IsBlank());
	// Only spaces count as blank, although Trim also removes tabs.
	EXPECT_FALSE(CString(" \t").IsBlank());
}

TEST(StringMid, CutsAndClamps)
{
	CString letters("abcdef");
	EXPECT_EQ(letters.Mid(2, 100), "cdef");
	EXPECT_EQ(letters.Mid(4, 2), "ef");
	// The second argument acts as an end index, not a count: 1 and 3 take the characters at 1 and
	// 2.
	EXPECT_EQ(letters.Mid(1, 3), "bc");
	EXPECT_EQ(letters.Mid(6, 10), "");
	EXPECT_EQ(letters.Mid(50, 60), ""); // a start past the end must not read outside the text
}

TEST(StringReplace, FirstAllAndChar)
{
	CString text("one two one");
	EXPECT_FALSE(text.Replace("three", "x"));
	EXPECT_EQ(text, "one two one");
	EXPECT_TRUE(text.Replace("one", "1"));
	EXPECT_EQ(text, "1 two one");

	// The first replacement turns "aab" into "ab", a new match that a single pass would leave
	// behind.
	CString rescan("aab");
	rescan.ReplaceAll("ab", "b"); // each search starts again at the beginning
	EXPECT_EQ(rescan, "b");

	CString growing("xax");
	growing.ReplaceAll("a", "aa"); // would never end if it restarted
	EXPECT_EQ(growing, "xaax");
	growing.ReplaceAll("", "z");
	EXPECT_EQ(growing, "xaax");

	CString chars("a.b.c");
	chars.ReplaceChar('.', '/');
	EXPECT_EQ(chars, "a/b/c");
}

TEST(StringCase, CodePageMapping)
{
	// \x8A and \x9A lie 0x10 apart, the other pairs 0x20, so one fixed offset cannot map them all.
	// \xD7 is no letter and must survive both ways.
	CString text("Hello \xC4\xD6\xDC \x8A \xD7");
	text.ToLower();
	EXPECT_EQ(text, "hello \xE4\xF6\xFC \x9A \xD7");
	text.ToUpper();
	EXPECT_EQ(text, "HELLO \xC4\xD6\xDC \x8A \xD7");

	CString words("the \xE9t\xE9 war");
	words.CapitalizeWords(); // plain letters only
	EXPECT_EQ(words, "The \xE9t\xE9 War");
	CString first("\xC9mile");
	first.LowerFirst();
	EXPECT_EQ(first, "\xE9mile");
	EXPECT_EQ(CString("GER").CompareNoCase("ger"), 0);
	EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
	// The same equality of two views, with the code page's accented letters.
	struct SCase
	{
		std::string_view first;
		std::string_view second;
		bool equal;
	};
	// \xD7 and \xF7 lie 0x20 apart like a letter pair but must not match. The last entry gives its
	// length, or the view would end at the null.
	const SCase cases[] = {{"Draws", "dRAWS", true},          {"\xC9t\xC9", "\xE9t\xE9", true},
	                       {"\x8A", "\x9A", true},           {"\xD7", "\xF7", false},
	                       {"draw", "draws", false},         {"", "", true},
	                       {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true}};
	for (const SCase& entry : cases)
	{
		EXPECT_EQ(CString::EqualsNoCase(entry.first, entry.second), entry.equal) << entry.first;
		EXPECT_EQ(CString::EqualsNoCase(entry.first, entry.second),
		          CString(entry.first).CompareNoCase(CString(entry.second)) == 0)
		    << entry.first;
	}
}

TEST(StringConvert, NumbersAndHash)
{
	EXPECT_EQ(CString("-42abc").ToInt(), -42);
	EXPECT_EQ(CString("abc").ToInt(), 0);
	EXPECT_DOUBLE_EQ(CString("2.5x").ToDouble(), 2.5);
	EXPECT_EQ(CString("").GetHash(), 0u);
	// The byte is added, then the sum multiplied by 61: (0 + 65) * 61 = 3965.
	EXPECT_EQ(CString("A").GetHash(), 3965u);
	// Bytes above 127 count as negative: (0 + -1) * 61 wraps.
	EXPECT_EQ(CString("\xFF").GetHash(), static_cast<unsigned int>(-61));
}

TEST(StringColour, StripsCodes)
{
	EXPECT_EQ(CString("\xA7Ggreen\xA7W plain").StripColourCodes(), "green plain");
	EXPECT_EQ(CString("end\xA7").StripColourCodes(), "end");
}

TEST(StringWide, Conversions)
{
	EXPECT_EQ(CString(L"AB\x01E9"), "AB\xE9"); // low byte of each character
	EXPECT_EQ(CString(L"plain", 5), "plain");
}

TEST(StringAssign, EveryLengthOverEveryHeldLengthAndFromItself)
{
	// Texts no longer than the one held are copied over it in place; longer ones, and
	// texts that overlap the one held, must come out the same.
	std::string source;
	// The letters repeat only after 50, so a copy from a wrong offset shows up as a different
	// text.
	for (int i = 0; i < 80; ++i)
		source += static_cast<char>('A' + i % 50);
	for (int held = 0; held <= 40; ++held)
	{
		for (int length = 0; length <= 40; ++length)
		{
			CString text(source.c_str() + 20, held);
			text.Assign(source.c_str() + 1, length);
			ASSERT_EQ(text.GetString(), source.substr(1, static_cast<size_t>(length))) << held << " " << length;
			// A shorter text copied in place must end with its own null, or the old tail would
			// show.
			ASSERT_EQ(text.GetCharPtr()[length], '\0') << held << " " << length;
			// A part of the text itself, from each place it may start.
			for (int from = 0; from + length <= held; ++from)
			{
				CString self(source.c_str() + 20, held);
				self.Assign(self.GetCharPtr() + from, length);
				ASSERT_EQ(self.GetString(), source.substr(static_cast<size_t>(20 + from), static_cast<size_t>(length)))
					<< held << " " << length << " from " << from;
			}
		}
	}
	CString text("kept");
	// A null pointer or a negative length empties the text, whatever the other argument says.
	text.Assign(nullptr, 3);
	EXPECT_TRUE(text.IsEmpty());
	text = "kept";
	text.Assign("abc", -1);
	EXPECT_TRUE(text.IsEmpty());
}
