// Tokens, the keyword table and the text and binary lexers.

#include "core/fixedpoint.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/token.h"
#include "log/logsinks.h"
#include "log/logstream.h"

#include "../common/keywordtable.h"

#include <gtest/gtest.h>

#include "../common/tempfolder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Checks tokens, the keyword table and the text and binary lexers by turning input into lists of
// id and text pairs and comparing them with expected lists. LexText and LexBinary put the input in
// a memory file and drain a lexer over it; ExpectTokens compares the count, ids and texts. Number
// scans are held against scanf on the same text. The keyword table is shared by the whole process
// and gives out new ids in order, so tests that expect run-time ids use a fixture that starts and
// ends with the built-in table.
struct SExpected
{
	int m_Id;
	std::string m_Text;
};

std::vector<SExpected> Lex(CLexer& lexer)
{
	std::vector<SExpected> tokens;
	while (lexer.ReadToken())
	{
		// Copied as callers copy tokens: a view's text moves as one block, which must
		// lie in memory the view may read (checked by the address sanitizer's runs).
		const CToken copy(lexer.GetToken());
		// The text is taken by its stated length, not up to a zero byte, so a wrong length shows
		// up as a wrong text.
		tokens.push_back({copy.GetId(), std::string(copy.GetText(), static_cast<size_t>(copy.GetLength()))});
	}
	return tokens;
}

// The blob, file and lexer end with this call; the result holds its own strings and can outlive
// them.
std::vector<SExpected> LexText(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	CTextLexer lexer(file);
	return Lex(lexer);
}

// The origin decides what happens to keyword texts the table does not know: local data adds them
// and gives them an id, while a peer's stay strings.
std::vector<SExpected> LexBinary(const std::vector<uint8_t>& bytes, EInputOrigin origin = EInputOrigin::LOCAL_DATA)
{
	CBlob blob(bytes.data(), bytes.size());
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	lexer.SetOrigin(origin);
	return Lex(lexer);
}

// A keyword text record (id 7) of the binary form.
std::vector<uint8_t> KeywordTextRecord(const std::string& text)
{
	// The layout is a two-byte id, a two-byte length and the text, low bytes first. The id's high
	// byte is left at the zero the vector starts with. "owner" becomes 07 00 05 00 and its five
	// letters. The length field holds at most 65535.
	std::vector<uint8_t> record(4 + text.size());
	record[0] = TOKEN_KEYWORD_TEXT;
	record[2] = static_cast<uint8_t>(text.size());
	record[3] = static_cast<uint8_t>(text.size() >> 8);
	std::memcpy(record.data() + 4, text.data(), text.size());
	return record;
}

// The id a bare word gets: its keyword id, or 15 when it is no keyword.
int WordId(const char* word)
{
	// FindKeywordId answers TOKEN_INT for an unknown word, but the text lexer gives such a word
	// TOKEN_STRING. Translating that here lets a test use words like "a" or "value" without
	// depending on whether the table has them.
	const int id = FindKeywordId(word);
	return id == TOKEN_INT ? TOKEN_STRING : id;
}

// The size check stops this helper before it could index past the shorter list. It does not stop
// the calling test, which goes on.
void ExpectTokens(const std::vector<SExpected>& actual, const std::vector<SExpected>& expected)
{
	ASSERT_EQ(actual.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(actual[i].m_Id, expected[i].m_Id) << "token " << i << " '" << actual[i].m_Text << "'";
		EXPECT_EQ(actual[i].m_Text, expected[i].m_Text) << "token " << i;
	}
}

// The default id is the one the text lexer gives to number words, so the scans meet tokens as they
// come from a file.
CToken TextToken(const char* text, int id = TOKEN_INT)
{
	return CToken(id, text);
}
} // namespace

// ---------------------------------------------------------------------------------
// Tokens

TEST(TokenText, SettersCutAt255AndKeepTheId)
{
	const std::string longText(300, 'x');
	CToken token;
	token.Set(42, CString(longText.c_str()));
	EXPECT_EQ(token.GetId(), 42);
	EXPECT_EQ(token.GetLength(), 255);
	EXPECT_EQ(std::string(token.GetText()), std::string(255, 'x'));

	token.SetBool(true);
	EXPECT_EQ(token.GetId(), TOKEN_BOOL);
	EXPECT_STREQ(token.GetText(), "yes");
	// The greatest 32-bit unsigned value: formatting it as a signed number would give "-1".
	token.SetUInt(4294967295u);
	EXPECT_EQ(token.GetId(), TOKEN_UINT);
	EXPECT_STREQ(token.GetText(), "4294967295");
	token.SetString("abc");
	EXPECT_EQ(token.GetId(), TOKEN_STRING);
	EXPECT_EQ(token.GetString(), CString("abc"));
}

TEST(TokenText, NumberSettersMatchPrintf)
{
	char expected[128];
	CToken token;
	// INT_MIN is included because its positive counterpart does not fit an int, so a formatter
	// that just negates the value would go wrong on it.
	for (int value : {0, 1, -1, 42, INT_MAX, INT_MIN})
	{
		token.SetInt(value);
		std::snprintf(expected, sizeof(expected), "%d", value);
		EXPECT_STREQ(token.GetText(), expected);
		EXPECT_EQ(token.GetId(), TOKEN_INT);
	}
	// The smallest value is written as a subtraction because 9223372036854775808 itself does not
	// fit a long long literal.
	for (long long value : {0LL, -1LL, 9223372036854775807LL, -9223372036854775807LL - 1})
	{
		token.SetInt64(value);
		std::snprintf(expected, sizeof(expected), "%lld", value);
		EXPECT_STREQ(token.GetText(), expected);
	}
	// "%f" gives six decimals and no exponent: 1e-7 prints as 0.000000, and -3.4e38 needs 39
	// digits before the point, which the 128-byte buffer holds.
	for (float value : {0.0f, 1.5f, -0.25f, 0.1f, 123456.789f, -3.4e38f, 1e-7f, 2.5e-6f})
	{
		token.SetFloat(value);
		std::snprintf(expected, sizeof(expected), "%f", static_cast<double>(value));
		EXPECT_STREQ(token.GetText(), expected);
		EXPECT_EQ(token.GetId(), TOKEN_FLOAT);
	}
}

TEST(TokenFixedPoint, SetFixedPointFormatsWholeAndThousandths)
{
	// The raw value counts thousandths. For -1 the whole part is 0 and has no sign of its own, so
	// the minus must be written separately to give "-0.001". INT_MIN has a magnitude that does not
	// fit an int32_t.
	const std::pair<int32_t, const char*> cases[] = {
		{-1, "-0.001"}, {-1000, "-1.000"}, {0, "0.000"}, {-1500, "-1.500"}, {-500, "-0.500"},
		{2005, "2.005"}, {INT_MIN, "-2147483.648"}, {INT_MAX, "2147483.647"},
	};
	for (const auto& [raw, text] : cases)
	{
		CToken token;
		token.SetFixedPoint(CFixedPoint::FromRaw(raw));
		EXPECT_STREQ(token.GetText(), text) << raw;
		EXPECT_EQ(token.GetId(), TOKEN_FLOAT);
		EXPECT_EQ(token.GetFixedPoint().GetRaw(), raw) << "reads back " << text;
	}
}

TEST(TokenFixedPoint, GetFixedPointReadsUpToThreeDecimals)
{
	// Digits after the third decimal are cut, not rounded: 1.23456 gives 1234 and 0.0625 gives 62.
	// Reading ends at the first character that does not fit, and a text without a number gives 0.
	const std::pair<const char*, int32_t> cases[] = {
		{"1.23456", 1234}, {"-0.5", -500}, {"7", 7000}, {"1.5", 1500}, {"-0.25", -250}, {"-2.125", -2125},
		{"3", 3000}, {"0.0625", 62}, {".5", 500}, {"-.5", -500}, {"abc", 0}, {"1.5x", 1500},
	};
	for (const auto& [text, raw] : cases)
		EXPECT_EQ(TextToken(text).GetFixedPoint().GetRaw(), raw) << text;
}

// Stricter than GetFixedPoint, which reads ".5" as 500: here a digit must come before the point.
// Failure is reported and leaves the target as it was, shown by the 77 put in before each bad
// text.
TEST(TokenFixedPoint, ParseFixedPointNeedsALeadingInteger)
{
	CFixedPoint value = CFixedPoint::FromRaw(77);
	EXPECT_TRUE(TextToken("2.5").ParseFixedPoint(value));
	EXPECT_EQ(value.GetRaw(), 2500);
	// The whole part of "-0.05" is 0, so the sign has to be taken from the text and applied to the
	// fraction, giving -50.
	EXPECT_TRUE(TextToken("-0.05").ParseFixedPoint(value));
	EXPECT_EQ(value.GetRaw(), -50);
	for (const char* bad : {".5", "abc", "", "-"})
	{
		value = CFixedPoint::FromRaw(77);
		EXPECT_FALSE(TextToken(bad).ParseFixedPoint(value)) << bad;
		EXPECT_EQ(value.GetRaw(), 77) << bad;
	}
}

TEST(TokenFixedPoint, GetFixedPoint64FromDecimalOrRawText)
{
	// The raw value is the number times 32768: 1.5 gives 49152 and 100000.25 gives 3276808192.
	// 0.00003 comes to 0.98 and is rounded up to 1.
	const std::pair<const char*, int64_t> decimals[] = {
		{"1.5", 49152}, {"-0.5", -16384}, {"-1.5", -49152}, {"2", 65536}, {"0.00003", 1}, {"100000.25", 3276808192LL},
		// The fraction ends at the first non-digit: an exponent never scales it past one.
		{"0.5e20", 16384}, {"-2.25x9", -73728},
	};
	for (const auto& [text, raw] : decimals)
	{
		CFixedPoint64 value;
		EXPECT_TRUE(TextToken(text).GetFixedPoint64(value));
		EXPECT_EQ(value.GetRaw(), raw) << text;
	}
	// A fraction text far beyond 61 characters is cut, not overrun.
	CFixedPoint64 value;
	// 200 fraction digits. The part that is kept is still about 0.5556, and times 32768 that is
	// 18204, added to 32768 for the leading 1.
	EXPECT_TRUE(TextToken(("1." + std::string(200, '5')).c_str()).GetFixedPoint64(value));
	EXPECT_EQ(value.GetRaw(), 32768 + 18204);
	// Id 399 carries the raw value itself.
	EXPECT_TRUE(TextToken("-9223372036854775807", TOKEN_FIXEDPOINT64).GetFixedPoint64(value));
	EXPECT_EQ(value.GetRaw(), -9223372036854775807LL);

	CToken token;
	// The setter writes the raw value as text, so 1.5 appears as "49152". The id tells a reader
	// not to scale it again.
	token.SetFixedPoint64(CFixedPoint64::FromRaw(49152));
	EXPECT_EQ(token.GetId(), TOKEN_FIXEDPOINT64);
	EXPECT_STREQ(token.GetText(), "49152");
}

TEST(TokenScan, GetBoolIgnoresCaseAndRejectsOtherTexts)
{
	for (const char* yes : {"yes", "YES", "Yes"})
	{
		// Starts at the opposite of the expected answer, so a call that reports success without
		// storing anything would be noticed.
		bool value = false;
		EXPECT_TRUE(TextToken(yes).GetBool(value));
		EXPECT_TRUE(value);
	}
	bool value = true;
	EXPECT_TRUE(TextToken("No").GetBool(value));
	EXPECT_FALSE(value);
	// Numbers, "true", and longer or shorter forms are refused. The target starts as true and must
	// stay so.
	for (const char* other : {"1", "0", "yess", "n", "", "true"})
	{
		value = true;
		EXPECT_FALSE(TextToken(other).GetBool(value)) << other;
		EXPECT_TRUE(value) << "left alone for " << other;
	}
}

// The scans must answer exactly what the scanf conversions they stand for answer.
TEST(TokenScan, IntegerScansMatchScanf)
{
	const char* inputs[] = {
		"0", "12", "-12", "+7", "010", "0x10", "0X1f", "-0x10", "08", "1.5", "5a", "abc", "", "-", "+",
		"  42", "2147483647", "2147483648", "4294967295", "4294967296", "-2147483649",
		"99999999999999999999", "-99999999999999999999", "9223372036854775808", "-1",
	};
	for (const char* input : inputs)
	{
		const CToken token = TextToken(input);

		// Both variables start at the same value, so when neither side converts, the comparison
		// also proves that the token's scan left its target untouched.
		int expectedInt = -777, actualInt = -777;
		// "%i" takes the base from the prefix: "010" is 8, "0x10" is 16, and "08" stops after the
		// 0 because 8 is no octal digit.
		const bool scannedInt = std::sscanf(input, "%i", &expectedInt) == 1;
		EXPECT_EQ(token.ScanInt(actualInt), scannedInt) << input;
		EXPECT_EQ(actualInt, expectedInt) << "%i " << input;

		unsigned expectedUnsigned = 777, actualUnsigned = 777;
		const bool scannedUnsigned = std::sscanf(input, "%u", &expectedUnsigned) == 1;
		EXPECT_EQ(token.ScanUInt(actualUnsigned), scannedUnsigned) << input;
		EXPECT_EQ(actualUnsigned, expectedUnsigned) << "%u " << input;

		unsigned expectedHex = 777, actualHex = 777;
		const bool scannedHex = std::sscanf(input, "%x", &expectedHex) == 1;
		EXPECT_EQ(token.ScanHex(actualHex), scannedHex) << input;
		EXPECT_EQ(actualHex, expectedHex) << "%x " << input;

		long long expected64 = 777, actual64 = 777;
		const bool scanned64 = std::sscanf(input, "%lld", &expected64) == 1;
		// int64_t need not be the same type as the long long that sscanf fills, so the result is
		// taken in its own type and copied over for the comparison.
		int64_t value64 = 777;
		EXPECT_EQ(token.ScanInt64(value64), scanned64) << input;
		actual64 = value64;
		EXPECT_EQ(actual64, expected64) << "%lld " << input;

		// GetInt reads base ten whatever the prefix: "010" is 10 and "0x10" is 0, where ScanInt
		// gives 8 and 16.
		EXPECT_EQ(token.GetInt(), static_cast<int>(std::strtol(input, nullptr, 10))) << "GetInt " << input;
	}
}

TEST(TokenScan, FloatScanMatchesScanf)
{
	const char* inputs[] = {"0", "1.5", "-0.25", ".5", "-.5", "+3", "1e3", "2.5E-2", "1.5x", "abc", "", "-",
	                        "1e50", "-1e50", "1e-50", "3.4028235e38", "inf", "-INF", "0x1p3", "  7.25",
	                        // Hexadecimal and infinity prefixes: "%f" reads "0x" or "infin" and then
	                        // has nothing to convert.
	                        "0x", "-0x", "+0x", "0X", "  0x", "0xZ", "0xG1", "0xp1", "0x-1", "0x.", "-0x.",
	                        "0x.8", "0x.z", "0x1", "0xe", "0x1p", "0x1.8p1", "-0x1p3", "0x1P-2", "infi",
	                        "infin", "-infin", "infinit", "infinx", "infinity", "INFINITY", "infinityx", "infx",
	                        "1e", "1e+", "1ex", "5.e", "na", "in", "."};
	for (const char* input : inputs)
	{
		float expected = -7.0f, actual = -7.0f;
		const bool scanned = std::sscanf(input, "%f", &expected) == 1;
		EXPECT_EQ(TextToken(input).ScanFloat(actual), scanned) << input;
		EXPECT_EQ(actual, expected) << input;
	}
	// NaN compares unequal to everything, itself included, so it cannot go through the loop's
	// EXPECT_EQ.
	float nan = 0.0f;
	EXPECT_TRUE(TextToken("nan").ScanFloat(nan));
	EXPECT_TRUE(std::isnan(nan));
}

// Short plain decimals take a quicker conversion than the rest: every one must give the
// bits scanf gives (the sign of zero too), and so must the forms just outside it.
TEST(TokenScan, ShortDecimalsGiveScanfsBits)
{
	// The bits are compared because -0.0 and 0.0 are equal as floats. A failed ASSERT leaves this
	// lambda only, so the remaining inputs are still checked.
	const auto check = [](const std::string& input) {
		float expected = -7.0f, actual = -7.0f;
		const bool scanned = std::sscanf(input.c_str(), "%f", &expected) == 1;
		ASSERT_EQ(TextToken(input.c_str()).ScanFloat(actual), scanned) << input;
		uint32_t expectedBits = 0, actualBits = 0;
		std::memcpy(&expectedBits, &expected, sizeof expected);
		std::memcpy(&actualBits, &actual, sizeof actual);
		EXPECT_EQ(actualBits, expectedBits) << input;
	};
	// 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it and its neighbours
	// in length show whether the quick path rounds as scanf does.
	for (const char* input : {"-0", "-0.0", "0.0", "10.0", "844.0", "0.1", "0.7", "-0.3", "9999999", "9.999999",
	                          "99999999", "0.00000001", "1234.567", "16777217", "1677721.7", "0000001.5",
	                          "1.2.3", "5.", "-5.", "1.5e", "1.5e2", "2E1", "7x", "0x10", "0X1", "12abc", "3-4",
	                          "+-5", "-+5", "++5", " -2.5", "1,5"})
		check(input);
	// Random decimals of one to nine digits, the point anywhere in them.
	uint32_t seed = 12345;
	const auto next = [&seed] {
		// The arithmetic wraps at 32 bits. The start value is fixed, so every run tests the same
		// texts, and the lowest eight bits are dropped because they repeat soonest in a generator
		// of this kind.
		seed = seed * 1664525u + 1013904223u;
		return seed >> 8;
	};
	for (int i = 0; i < 20000; ++i)
	{
		std::string text = next() % 3 == 0 ? "-" : "";
		const int digits = 1 + static_cast<int>(next() % 9);
		// Ranges from 0 to the number of digits. Both ends give a text without a point: at 0 the
		// condition below refuses it, and at the full count the loop has ended. With three digits
		// and a point at 1 the text has the form d.dd.
		const int point = static_cast<int>(next() % static_cast<uint32_t>(digits + 1));
		for (int d = 0; d < digits; ++d)
		{
			if (d == point && d > 0)
				text += '.';
			text += static_cast<char>('0' + next() % 10);
		}
		check(text);
	}
}

TEST(TokenScan, UShortKeepsTheLowBitsAndDigitNeedsADigit)
{
	// 65537 is 65536 + 1, so the low sixteen bits are 1.
	uint16_t value = 5;
	EXPECT_TRUE(TextToken("65537").ScanUShort(value));
	EXPECT_EQ(value, 1);
	// Unlike ScanDigit below, a failed ScanUShort does write to its target: the old 1 becomes 0.
	EXPECT_FALSE(TextToken("x").ScanUShort(value));
	EXPECT_EQ(value, 0);

	char digit = 9;
	// The answer is the digit's value, 7, not its character code, and the letters after it do not
	// matter.
	EXPECT_TRUE(TextToken("7abc").ScanDigit(digit));
	EXPECT_EQ(digit, 7);
	EXPECT_FALSE(TextToken("a").ScanDigit(digit));
	EXPECT_EQ(digit, 7);
}

// ---------------------------------------------------------------------------------
// Keyword table

// Ids that code, saves and other machines rely on.
static_assert(KW_id == 11 && KW_idtype == 21 && KW_machineid == 22 && KW_filelist == 23);
// Checked while compiling, so an entry inserted into or dropped from the list that shifts these
// ids stops the build before any test runs.
static_assert(KW_x == 31 && KW_y == 32 && KW_type == 217 && KW_long_float == 399);
static_assert(KW_yes == 461 && KW_no == 462 && KW_args == 1877 && KW_starttransfer == 344);
static_assert(KW_owner == 451 && KW_controller == 452 && KW_capital == 464 && KW_declarewar == 718);
static_assert(KW_trade_action == 1695 && KW_peace_action == 1774 && KW_requestlogin == 210 && KW_sendgame == 305);

TEST(KeywordTable, PinnedIdsHaveTheirTexts)
{
	const std::pair<int, const char*> pinned[] = {
		{11, "id"}, {21, "idtype"}, {22, "machineid"}, {23, "filelist"}, {26, "name"}, {31, "x"}, {32, "y"},
		{54, "ministers"}, {55, "saved_templates"}, {78, "shared_technologies"}, {104, "start"}, {201, "port"},
		{204, "status"}, {205, "address"}, {207, "standardchatmessage"}, {210, "requestlogin"},
		{211, "loginresponce"}, {212, "password"}, {213, "loginclient"}, {214, "loginresult"}, {215, "logout"},
		{216, "channel"}, {217, "type"}, {218, "channellistreply"}, {219, "request"}, {220, "handler"},
		{221, "channellist"}, {222, "joinchannel"}, {224, "user"}, {225, "message"}, {226, "chattext"},
		{227, "distributechat"}, {231, "game"}, {232, "verifieduser"}, {233, "verifiedpass"},
		{234, "channeluserlist"}, {235, "userslist"}, {236, "chatuserschange"}, {238, "gamelist"},
		{239, "announce"}, {240, "creator"}, {241, "removegame"}, {242, "joingame"}, {243, "identity"},
		{244, "announcedone"}, {245, "launch"}, {246, "gamelaunched"}, {247, "ingamelogin"}, {248, "keepalive"},
		{249, "updategame"}, {250, "loggedin"}, {251, "alluserlist"}, {252, "finduser"},
		{253, "finduserresponce"}, {254, "banuser"}, {255, "notconnected"}, {256, "motd"},
		{257, "updategamestatus"}, {258, "winner"}, {260, "win"}, {261, "loss"}, {262, "draw"}, {263, "finish"},
		{264, "started"}, {265, "score"}, {266, "rank"}, {267, "ladder"}, {268, "datetime"},
		{281, "requeststartown"}, {282, "startown"}, {283, "changeowner"}, {284, "newowner"},
		{301, "systemmessage"}, {302, "personalmessage"}, {303, "requestusersgames"}, {304, "requestgame"},
		{305, "sendgame"}, {338, "countrychat"}, {344, "starttransfer"}, {345, "sendchunk"},
		{346, "chunkreceived"}, {397, "none"}, {399, "long_float"}, {451, "owner"}, {452, "controller"},
		{454, "conquercommand"}, {461, "yes"}, {462, "no"}, {464, "capital"}, {620, "alliance"},
		{621, "guarantee"}, {624, "vassal"}, {637, "casus_belli"}, {718, "declarewar"}, {720, "allianceaction"},
		{725, "guaranteeaction"}, {727, "milaccess"}, {728, "offermilaccess"}, {738, "callaction"},
		{895, "invasion"}, {898, "transport"}, {911, "warning"}, {981, "doautosave"}, {1147, "influence"},
		{1175, "limited_war"}, {1682, "nap"}, {1685, "influence_leaders"}, {1686, "align"}, {1687, "embargo"},
		{1688, "embargo_action"}, {1689, "faction_action"}, {1695, "trade_action"}, {1706, "join_fleet"},
		{1759, "send_expedition"}, {1761, "licence_technology"}, {1771, "debtaction_action"},
		{1774, "peace_action"}, {1816, "choosevictoryconditions"}, {1826, "share_technology"}, {1877, "args"},
	};
	// Both directions are checked, since a text could be stored under the right id and still not
	// be found by the lookup.
	for (const auto& [id, text] : pinned)
	{
		EXPECT_EQ(GetKeywordText(id), CString(text)) << id;
		EXPECT_EQ(FindKeywordId(text), id) << text;
	}
}

TEST(KeywordTable, BuiltInListIsCompleteAndUnambiguous)
{
	// An entry's index is not its id minus 11: the last has index 1857 but id 1877, because the
	// ids between "id" and "idtype" are not keywords.
	ASSERT_EQ(GetBuiltInKeywordCount(), 1858);
	EXPECT_EQ(GetBuiltInKeyword(0)->m_Id, 11);
	EXPECT_STREQ(GetBuiltInKeyword(0)->m_Text, "id");
	EXPECT_EQ(GetBuiltInKeyword(1857)->m_Id, 1877);
	std::set<std::string> seen;
	for (int i = 0; i < GetBuiltInKeywordCount(); ++i)
	{
		const SKeyword* keyword = GetBuiltInKeyword(i);
		std::string lower = keyword->m_Text;
		// The lambda takes an unsigned char because std::tolower is undefined for negative values,
		// which a plain char can hold.
		std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		// Compared in lower case because lookups ignore case: two entries that differ in case
		// alone would be one word, and one of their ids could never be found.
		EXPECT_TRUE(seen.insert(lower).second) << "duplicate keyword " << lower;
		EXPECT_EQ(LookupKeyword(keyword->m_Text, std::strlen(keyword->m_Text)), keyword->m_Id) << keyword->m_Text;
		// A keyword that looked like a number would never be met: the lexer makes
		// number words id 12 before it asks the table.
		EXPECT_FALSE((lower[0] >= '0' && lower[0] <= '9') || lower[0] == '-') << lower;
	}
}

TEST(KeywordTable, LookupIgnoresCaseOfLetters)
{
	for (const char* text : {"ID", "Id", "id", "iD"})
		EXPECT_EQ(FindKeywordId(text), 11) << text;
	EXPECT_EQ(FindKeywordId("LONG_FLOAT"), 399);
	// TOKEN_INT is the "no such keyword" answer here. "idx" and "i" show that a match needs the
	// whole word, not a prefix or a part.
	EXPECT_EQ(FindKeywordId("idx"), TOKEN_INT);
	EXPECT_EQ(FindKeywordId("i"), TOKEN_INT);
	EXPECT_EQ(FindKeywordId(""), TOKEN_INT);
}

TEST(KeywordTable, FixedTextsOfPunctuationAndValueIds)
{
	// Ids outside the table, such as -5, the next free id and 1 << 30, give an empty text, so a
	// caller may ask for any number.
	const std::pair<int, const char*> texts[] = {
		{0, ""}, {1, "="}, {2, "\""}, {3, "{"}, {4, "}"}, {5, "("}, {6, ")"}, {7, ""}, {8, ","}, {9, "#"},
		{10, ""}, {12, ""}, {15, ""}, {16, "\n"}, {17, "\t"}, {18, " "}, {19, ""}, {20, ""}, {399, "long_float"},
		{-5, ""}, {GetNextFreeKeywordId(), ""}, {1 << 30, ""},
	};
	for (const auto& [id, text] : texts)
		EXPECT_EQ(GetKeywordText(id), CString(text)) << id;
}

// Tests that add run-time keywords start and end with the built-in table.
class KeywordRunTime : public RunTimeKeywordTest
{
};
class LexerBinaryRunTime : public RunTimeKeywordTest
{
};

TEST_F(KeywordRunTime, NewTextsGetIdsFrom1878InOrder)
{
	// The last built-in id is 1877, so run-time words start right behind it.
	EXPECT_EQ(GetNextFreeKeywordId(), 1878);

	EXPECT_EQ(GetOrAddKeywordId("suseptibility_GER"), 1878);
	EXPECT_EQ(GetKeywordId("zorv_second_unknown"), 1879);
	EXPECT_EQ(GetOrAddKeywordId("SUSEPTIBILITY_ger"), 1878) << "same text in another case";
	// The spelling that was added first is the one kept; asking again in other letters returns the
	// id but does not change the text.
	EXPECT_EQ(GetKeywordText(1878), CString("suseptibility_GER"));
	EXPECT_EQ(GetKeywordText(1879), CString("zorv_second_unknown"));
	EXPECT_EQ(GetNextFreeKeywordId(), 1880);
	EXPECT_EQ(GetOrAddKeywordId("owner"), 451) << "built-in texts are never added";

	// Find-only lookups leave the table alone.
	EXPECT_EQ(FindKeywordId("zorv_never_added"), TOKEN_INT);
	EXPECT_EQ(GetNextFreeKeywordId(), 1880);
	// An empty text gets 0, which is no keyword's id, and uses up none.
	EXPECT_EQ(GetOrAddKeywordId(""), 0);
	EXPECT_EQ(GetNextFreeKeywordId(), 1880);

	const uint32_t changes = GetKeywordTableChanges();
	ResetRunTimeKeywords();
	EXPECT_NE(GetKeywordTableChanges(), changes) << "a reset that drops keywords is a change";
	EXPECT_EQ(FindKeywordId("suseptibility_GER"), TOKEN_INT);
	EXPECT_EQ(GetKeywordText(1878), CString(""));
	// Before the reset this word had 1879. Ids follow the order of adding, so a run-time id means
	// nothing after a reset and must not be stored across one.
	EXPECT_EQ(GetOrAddKeywordId("zorv_second_unknown"), 1878);

	// With no run-time keyword left, a reset changes nothing (and makes no new map).
	ResetRunTimeKeywords();
	// The change counter lets a holder of table data notice that it is out of date, so a reset
	// with nothing to drop must leave it alone.
	const uint32_t unchanged = GetKeywordTableChanges();
	ResetRunTimeKeywords();
	EXPECT_EQ(GetKeywordTableChanges(), unchanged);
	EXPECT_EQ(GetNextFreeKeywordId(), 1878);
	EXPECT_EQ(GetOrAddKeywordId("zorv_second_unknown"), 1878);
}

TEST_F(KeywordRunTime, ShortTextsKeepTheTablesIdsAcrossAdditionsAndResets)
{
	// Short texts are answered from a cache of texts asked for last; what it answers
	// must be what the table holds, also after the run-time keywords were reset.
	EXPECT_EQ(GetOrAddKeywordId("zv_short"), 1878);
	EXPECT_EQ(GetOrAddKeywordId("zv_short"), 1878);
	EXPECT_EQ(GetOrAddKeywordId(CString("ZV_Short")), 1878) << "same text in another case";
	EXPECT_EQ(GetOrAddKeywordId("owner"), 451);
	// This text is sixteen bytes long, and a second short text with its own id beside the first.
	EXPECT_EQ(GetOrAddKeywordId("exactly16bytes_x"), 1879);
	EXPECT_EQ(GetNextFreeKeywordId(), 1880);

	ResetRunTimeKeywords();
	// The new word takes 1878, the id "zv_short" had before the reset. A cached answer that
	// outlived the reset would give two texts the same id, which the next check would catch.
	EXPECT_EQ(GetOrAddKeywordId("zv_other"), 1878);
	EXPECT_EQ(GetOrAddKeywordId("zv_short"), 1879) << "a reset forgets the id the text had";
	EXPECT_EQ(GetOrAddKeywordId("exactly16bytes_x"), 1880);
	EXPECT_EQ(GetKeywordText(1879), CString("zv_short"));
	EXPECT_EQ(FindKeywordId("zv_short"), 1879);
}

TEST_F(KeywordRunTime, LongTextsAreCutTo255)
{
	const std::string longText(300, 'k');
	const int id = GetOrAddKeywordId(CString(longText.c_str()));
	EXPECT_EQ(id, 1878);
	EXPECT_EQ(GetKeywordText(id).GetLength(), 255);
	// The 300-byte text was cut before it was stored, so asking with exactly its first 255 bytes
	// finds the same entry and adds none.
	EXPECT_EQ(GetOrAddKeywordId(CString(std::string(255, 'k').c_str())), id);
}

TEST_F(KeywordRunTime, ManyAdditionsGrowTheTableWithoutLosingEntries)
{
	for (int i = 0; i < 5000; ++i)
		ASSERT_EQ(GetOrAddKeywordId(CString(("zorv_grow_" + std::to_string(i)).c_str())), 1878 + i);
	// A second pass, after the last addition, shows that words added early are still found under
	// their ids and with their texts once the table has grown.
	for (int i = 0; i < 5000; ++i)
	{
		const std::string text = "zorv_grow_" + std::to_string(i);
		ASSERT_EQ(FindKeywordId(CString(text.c_str())), 1878 + i);
		ASSERT_EQ(GetKeywordText(1878 + i), CString(text.c_str()));
	}
	EXPECT_EQ(FindKeywordId("owner"), 451);
}

TEST_F(KeywordRunTime, TextLexerFindsAddedTextsOfEveryLengthInAnyCase)
{
	// The text lexer hashes and compares words in 8-byte pieces straight from its
	// window; what it finds must be what the table added, at every length around a
	// piece's end, in another case, with other bytes right behind the word, and cut.
	std::string text;
	std::vector<int> ids;
	// Lengths 1 to 40 cover each remainder of eight several times over, so the end of a word falls
	// at every place within a piece.
	for (size_t length = 1; length <= 40; ++length)
	{
		std::string added;
		for (size_t i = 0; i < length; ++i)
			added += static_cast<char>((i % 2 == 0 ? 'a' : 'Q') + static_cast<char>(i % 7));
		added[0] = 'z';
		ids.push_back(GetOrAddKeywordId(CString(added.c_str())));
		// Makes sure that the word is new. A built-in word would test the wrong part of the table.
		ASSERT_GE(ids.back(), FIRST_RUN_TIME_KEYWORD_ID) << added;
		std::string other = added;
		// Swaps the case of each letter by the distance of 32 between the two alphabets, so "zRc"
		// is looked for as "ZrC".
		for (char& c : other)
			c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
		// The delimiter changes with the length, so the byte right behind a word is not the same
		// each time and must not enter its hash.
		text += other + (length % 3 == 0 ? "=" : length % 3 == 1 ? "(" : ",");
		// The same word one byte longer is another text.
		text += other + "x ";
	}
	// 300 bytes: the table and the lexer must both cut at 255 for the two forms to meet.
	const std::string longWord = "z" + std::string(299, 'k');
	ids.push_back(GetOrAddKeywordId(CString(longWord.c_str())));
	text += "Z" + std::string(299, 'K');
	const std::vector<SExpected> tokens = LexText(text);
	// Each length gives three tokens: the word, its delimiter and the word with x behind it. The
	// long word comes last.
	ASSERT_EQ(tokens.size(), 40 * 3 + 1);
	for (size_t i = 0; i < 40; ++i)
	{
		EXPECT_EQ(tokens[i * 3].m_Id, ids[i]) << tokens[i * 3].m_Text;
		EXPECT_EQ(tokens[i * 3 + 2].m_Id, TOKEN_STRING) << tokens[i * 3 + 2].m_Text;
	}
	EXPECT_EQ(tokens.back().m_Id, ids.back());
	EXPECT_EQ(tokens.back().m_Text.size(), 255u);
}

// The table has a limit, so that no input can use up the ids.
TEST_F(KeywordRunTime, TableStopsGrowingAtItsLimit)
{
	int added = 0;
	for (int i = 0; i < 70000; ++i)
	{
		// 0 says that the table is full. The loop's 70000 is above the limit, so it ends here.
		if (GetOrAddKeywordId(CString(("zorv_fill_" + std::to_string(i)).c_str())) == 0)
			break;
		++added;
	}
	// The ids from 1878 to 65535 make 63658 words. Staying below 65536 keeps each id within the
	// two bytes it has in a binary record.
	EXPECT_EQ(added, 65536 - 1878);
	EXPECT_EQ(GetNextFreeKeywordId(), 65536);
	EXPECT_EQ(GetOrAddKeywordId("zorv_fill_0"), 1878) << "known texts still answer";
	// A keyword record from local data needs an id for its new text. With none left, the lexer
	// ends the stream instead of giving a token without an id.
	ExpectTokens(LexBinary({0x07, 0x00, 0x03, 0x00, 'n', 'e', 'w'}), {});
	ResetRunTimeKeywords();
	EXPECT_EQ(GetOrAddKeywordId("zorv_after_reset"), 1878);
}

// Threads adding the same new texts at once must agree on one id per text, and ids
// must stay dense.
TEST_F(KeywordRunTime, ConcurrentAdditionsAgree)
{
	constexpr int THREADS = 8;
	constexpr int TEXTS = 400;
	std::vector<std::vector<int>> ids(THREADS, std::vector<int>(TEXTS));
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; ++t)
	{
		threads.emplace_back([t, &ids] {
			for (int i = 0; i < TEXTS; ++i)
			{
				// Each thread walks every text, in its own order (steps prime to TEXTS).
				constexpr int STEPS[THREADS] = {1, 3, 7, 11, 13, 17, 19, 23};
				// A step that shares no factor with 400 visits every text once before repeating,
				// so all threads add the same set in different orders and meet often on the same
				// new word.
				const int text = (i * STEPS[t] + t * 13) % TEXTS;
				// Each thread writes to its own row of the result, so the vectors need no lock and
				// any clash lies in the table itself.
				ids[t][text] = GetOrAddKeywordId(CString(("zorv_race_" + std::to_string(text)).c_str()));
				// A built-in word is looked up while other threads add, to show that readers are
				// not disturbed by the growing table.
				EXPECT_EQ(LookupKeyword("owner", 5), 451);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();

	std::set<int> distinct;
	for (int i = 0; i < TEXTS; ++i)
	{
		for (int t = 1; t < THREADS; ++t)
			EXPECT_EQ(ids[t][i], ids[0][i]) << "text " << i;
		distinct.insert(ids[0][i]);
	}
	// 400 different ids with 1878 as the least and 2277 as the greatest leave no gap: no id was
	// lost when two threads raced for one text.
	EXPECT_EQ(distinct.size(), static_cast<size_t>(TEXTS));
	EXPECT_EQ(*distinct.begin(), 1878);
	EXPECT_EQ(*distinct.rbegin(), 1878 + TEXTS - 1);
}

// ---------------------------------------------------------------------------------
// Text lexer

TEST(LexerText, StatementWithoutSpaces)
{
	ExpectTokens(LexText("a=1"), {{WordId("a"), "a"}, {TOKEN_EQUALS, "="}, {TOKEN_INT, "1"}});
}

TEST(LexerText, QuotedStringAndTrailingComment)
{
	ExpectTokens(LexText("x = \"two words\" # note\n"), {{KW_x, "x"}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, "two words"}});
}

TEST(LexerText, NumberWordsAreId12)
{
	// A leading digit or minus decides at once whatever follows, so "5a", "1..2" and "-abc" are
	// number words. A leading point depends on the rest: ".5" is a number word, ".5b" below is
	// not.
	for (const char* number : {"-5", "3.14", "1936.1.1", ".5", "5a", "-", "0x1F", "1..2", "-abc"})
	{
		SCOPED_TRACE(number);
		ExpectTokens(LexText(number), {{TOKEN_INT, number}});
	}
	// Not numbers: a word starting with another character that is no keyword.
	ExpectTokens(LexText("a5 .5b GER"), {{TOKEN_STRING, "a5"}, {TOKEN_STRING, ".5b"}, {TOKEN_STRING, "GER"}});
}

TEST(LexerText, CommentsAndDelimiters)
{
	// Each of the three comment signs hides the rest of its line, and the newline ends the
	// comment, so the b on the last line is read.
	ExpectTokens(LexText("; all of it\n! this too\n#and this\nb"), {{WordId("b"), "b"}});
	ExpectTokens(LexText("value}"), {{WordId("value"), "value"}, {TOKEN_CLOSE_BRACE, "}"}});
	ExpectTokens(LexText("k={(a,b)}"), {{WordId("k"), "k"}, {TOKEN_EQUALS, "="}, {TOKEN_OPEN_BRACE, "{"},
	                                    {TOKEN_OPEN_PAREN, "("}, {WordId("a"), "a"}, {TOKEN_COMMA, ","},
	                                    {WordId("b"), "b"}, {TOKEN_CLOSE_PAREN, ")"}, {TOKEN_CLOSE_BRACE, "}"}});
	// "!" and ";" end a word like any delimiter and begin a comment.
	ExpectTokens(LexText("abc!def\nghi;jkl\nx\"q\""), {{WordId("abc"), "abc"}, {WordId("ghi"), "ghi"}, {KW_x, "x"}, {TOKEN_STRING, "q"}});
	// Input of white space or a comment alone gives no token, and a comment that the input ends
	// inside is no error.
	ExpectTokens(LexText("   \t\r\n  "), {});
	ExpectTokens(LexText("# only a comment without newline"), {});
}

TEST(LexerText, KeywordsIgnoreCaseButKeepTheirText)
{
	// The id comes from the table but the text stays as written in the input, so a caller can
	// write it back unchanged.
	ExpectTokens(LexText("ID Id id OWNER"), {{11, "ID"}, {11, "Id"}, {11, "id"}, {KW_owner, "OWNER"}});
	// Bytes above 127 are word characters, never white space.
	ExpectTokens(LexText("caf\xE9 \xA7Gx"), {{TOKEN_STRING, "caf\xE9"}, {TOKEN_STRING, "\xA7Gx"}});
}

TEST(LexerText, DoubledQuotesStandForOneQuote)
{
	ExpectTokens(LexText("\"say \"\"hi\"\"\""), {{TOKEN_STRING, "say \"hi\""}});
	// Two quotes stand for one quote only inside a string. Here the first opens and the second
	// closes, since a blank follows, and the text is empty.
	ExpectTokens(LexText("a=\"\" b"), {{WordId("a"), "a"}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, ""}, {WordId("b"), "b"}});
	// The outer pair opens and closes the string and the inner pair stands for one quote.
	ExpectTokens(LexText("\"\"\"\""), {{TOKEN_STRING, "\""}});
	// A backslash is an ordinary character, so paths need no doubling.
	ExpectTokens(LexText("\"c:\\path\\file.txt\""), {{TOKEN_STRING, "c:\\path\\file.txt"}});
	// A string the input ends inside keeps what it has.
	ExpectTokens(LexText("\"unterminated"), {{TOKEN_STRING, "unterminated"}});
}

TEST(LexerText, OverlongTextsAreCutAndTheRestConsumed)
{
	const std::string word(300, 'w');
	const std::string quoted(400, 'q');
	ExpectTokens(LexText(word + " = \"" + quoted + "\" next"),
	             {{TOKEN_STRING, std::string(255, 'w')}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, std::string(255, 'q')}, {WordId("next"), "next"}});
	const std::string digits(260, '7');
	// 260 digits are cut to 255. The other five must be skipped, or they would come out as a
	// second number before the brace.
	ExpectTokens(LexText(digits + "}"), {{TOKEN_INT, std::string(255, '7')}, {TOKEN_CLOSE_BRACE, "}"}});
}

TEST(LexerText, LineNumbersFollowTheFile)
{
	CBlob blob;
	const std::string text = "a\n\nb = \"one\ntwo\nthree\"\n# comment\nc\nd";
	blob.Append(text.data(), text.size());
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	CTextLexer lexer(file);
	const std::pair<const char*, int> expected[] = {{"a", 1}, {"b", 3}, {"=", 3}, {"one\ntwo\nthree", 5}, {"c", 7}, {"d", 8}};
	for (const auto& [token, line] : expected)
	{
		ASSERT_TRUE(lexer.ReadToken());
		EXPECT_STREQ(lexer.GetToken().GetText(), token);
		EXPECT_EQ(lexer.GetLineNumber(), line) << token;
	}
	EXPECT_FALSE(lexer.ReadToken());
	EXPECT_EQ(lexer.GetLineNumber(), 8);
}

TEST(LexerText, PeekKeepsTheTokenForTheNextRead)
{
	CBlob blob;
	blob.Append("a b", 3);
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	CTextLexer lexer(file);
	lexer.Peek();
	lexer.Peek();  // a second peek sees the same token
	EXPECT_STREQ(lexer.GetToken().GetText(), "a");
	ASSERT_TRUE(lexer.ReadToken());
	EXPECT_STREQ(lexer.GetToken().GetText(), "a");
	ASSERT_TRUE(lexer.ReadToken());
	EXPECT_STREQ(lexer.GetToken().GetText(), "b");
	// At the end of the input a peek leaves an end-of-file token to look at, while ReadToken
	// answers false, and goes on doing so when asked again.
	lexer.Peek();
	EXPECT_EQ(lexer.GetToken().GetId(), TOKEN_END_OF_FILE);
	EXPECT_FALSE(lexer.ReadToken());
	EXPECT_FALSE(lexer.ReadToken());
}

TEST(LexerText, FixtureWithEveryTokenKind)
{
	CTextLexer lexer(CString(ZORV_FIXTURES "/tokens/alltokens.txt"));
	std::vector<std::pair<SExpected, int>> tokens;
	// The line number is noted with each token because it moves on with the next read.
	while (lexer.ReadToken())
		tokens.push_back({{lexer.GetToken().GetId(), lexer.GetToken().GetText()}, lexer.GetLineNumber()});

	const std::vector<std::pair<SExpected, int>> expected = {
		{{KW_name, "name"}, 4}, {{TOKEN_EQUALS, "="}, 4}, {{TOKEN_STRING, "Two words"}, 4},
		{{WordId("desc"), "desc"}, 5}, {{TOKEN_EQUALS, "="}, 5}, {{TOKEN_STRING, "first line\nsecond line"}, 6},
		{{WordId("date"), "date"}, 7}, {{TOKEN_EQUALS, "="}, 7}, {{TOKEN_INT, "1936.1.1"}, 7},
		{{WordId("numbers"), "numbers"}, 8}, {{TOKEN_EQUALS, "="}, 8}, {{TOKEN_OPEN_BRACE, "{"}, 8},
		{{TOKEN_INT, "-5"}, 8}, {{TOKEN_INT, "3.14"}, 8}, {{TOKEN_INT, ".5"}, 8}, {{TOKEN_INT, "5a"}, 8},
		{{TOKEN_CLOSE_BRACE, "}"}, 8},
		{{WordId("block"), "block"}, 9}, {{TOKEN_EQUALS, "="}, 9}, {{TOKEN_OPEN_BRACE, "{"}, 9},
		{{WordId("value"), "value"}, 9}, {{TOKEN_CLOSE_BRACE, "}"}, 9},
		{{KW_id, "ID"}, 10}, {{TOKEN_EQUALS, "="}, 10}, {{TOKEN_INT, "7"}, 10},
		{{WordId("quote"), "quote"}, 11}, {{TOKEN_EQUALS, "="}, 11}, {{TOKEN_STRING, "say \"hi\""}, 11},
		{{WordId("list"), "list"}, 12}, {{TOKEN_EQUALS, "="}, 12}, {{TOKEN_OPEN_PAREN, "("}, 12},
		{{TOKEN_INT, "1"}, 12}, {{TOKEN_COMMA, ","}, 12}, {{TOKEN_INT, "2"}, 12}, {{TOKEN_CLOSE_PAREN, ")"}, 12},
		{{KW_owner, "owner"}, 13}, {{TOKEN_EQUALS, "="}, 13}, {{TOKEN_STRING, "GER"}, 13},
		{{WordId("last"), "last"}, 14},
	};
	ASSERT_EQ(tokens.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(tokens[i].first.m_Id, expected[i].first.m_Id) << i << " " << tokens[i].first.m_Text;
		EXPECT_EQ(tokens[i].first.m_Text, expected[i].first.m_Text) << i;
		EXPECT_EQ(tokens[i].second, expected[i].second) << i << " " << tokens[i].first.m_Text;
	}
}

// A wide file is read character by character in chunks; the tokens and lines must be
// those of the same text read at once, with words and strings across chunk borders.
// A block or quoted string still open at the end of a file swallowed the rest of it:
// one Error line names the file and the line where it began; closed ones give none.
TEST(LexerText, BlocksAndStringsOpenAtTheEndAreReported)
{
	struct SCase
	{
		const char* m_Text;
		std::vector<std::string> m_Errors;
	};
	const SCase cases[] = {
		{"a = { b = 1\nc = 2\n", {"\"Block opened near line: 1 is not closed at the end of the file\""}},
		{"x = 1\n{\nname = { a = 1 }\nother = { }\n", {"\"Block opened near line: 2 is not closed at the end of the file\""}},
		{"a = {\n b = { c = { } \n", {"\"Block opened near line: 1 is not closed at the end of the file\""}},
		{"a = 1\nb = \"open text\nmore = 2\n", {"\"Quoted string opened near line: 2 is not closed at the end of the file\""}},
		{"a = {\nb = \"open\n} \n", {"\"Quoted string opened near line: 2 is not closed at the end of the file\"",
		                              "\"Block opened near line: 1 is not closed at the end of the file\""}},
		{"a = { b = { } }\nc = \"two\nlines\"", {}},
		{"a = \"x\"\n# { \" in a comment\n", {}},
		{"a = 1 }\n}\n", {}},
	};
	CTempFolder folder("zorv-lexer");
	int index = 0;
	for (const SCase& entry : cases)
	{
		const std::string name = folder / ("case" + std::to_string(index++) + ".txt");
		// The stream is a temporary, so the file is flushed and closed at the end of this
		// statement, before the lexer opens it. Binary mode keeps the newlines as written.
		std::ofstream(name, std::ios::binary) << entry.m_Text;
		CLogCapture capture;
		{
			// The inner block ends the lexer before the records are read, so an error logged by
			// its destructor would be counted too.
			CTextLexer lexer{CString(name.c_str())};
			while (lexer.ReadToken())
			{
			}
			EXPECT_FALSE(lexer.ReadToken()) << "reported once";
		}
		std::vector<std::string> errors;
		// Other log lines may be captured as well; the error category alone is compared.
		for (const SLogRecord& record : capture.GetRecords())
			if (record.category == LOG_MORVANDELL_ERROR)
				errors.push_back(record.text.GetStdString());
		ASSERT_EQ(errors.size(), entry.m_Errors.size()) << entry.m_Text;
		for (size_t i = 0; i < errors.size(); ++i)
			EXPECT_EQ(errors[i], "Error: " + entry.m_Errors[i] + " in file: \"" + name + "\".\n") << entry.m_Text;
	}
}

TEST(LexerText, WideFileReadsLikeThePlainText)
{
	std::string text;
	// Each round gives five tokens: key, equals sign, string, number and brace, and a comment that
	// gives none. The growing numbers change the line lengths, so chunk borders fall in different
	// places.
	for (int i = 0; text.size() < 70000; ++i)
		text += "key" + std::to_string(i) + " = \"str\"\"ing " + std::to_string(i) + "\"\n\t" + std::to_string(i * 7) + ".5 } # c\n";
	CBlob wide;
	{
		// The writer's block ends before the blob is read, so whatever it still holds when closing
		// has been written.
		CMemoryFile writer(&wide, true, CFile::MODE_WIDE);
		writer.WriteString(CString(text.c_str()));
	}
	CBlob plain(text.data(), text.size());
	CMemoryFile wideFile(&wide, false, CFile::MODE_WIDE);
	CMemoryFile plainFile(&plain, false, CFile::MODE_TEXT);
	CTextLexer wideLexer(wideFile);
	CTextLexer plainLexer(plainFile);
	size_t count = 0;
	for (;;)
	{
		const bool more = plainLexer.ReadToken();
		// Both lexers advance together and the first difference stops the test, because after it
		// each later token would differ as well.
		ASSERT_EQ(wideLexer.ReadToken(), more) << "token " << count;
		if (!more)
			break;
		ASSERT_EQ(wideLexer.GetToken().GetId(), plainLexer.GetToken().GetId()) << count;
		ASSERT_STREQ(wideLexer.GetToken().GetText(), plainLexer.GetToken().GetText()) << count;
		ASSERT_EQ(wideLexer.GetLineNumber(), plainLexer.GetLineNumber()) << count;
		++count;
	}
	// Guards the loop itself: two lexers that both stopped early would agree with each other.
	EXPECT_GT(count, 8000u);
}

// ---------------------------------------------------------------------------------
// Binary lexer

TEST(LexerBinary, RecordsOfEveryValueKind)
{
	// A string record has a two-byte id, a two-byte length and the bytes, with no closing zero.
	// All numbers are stored low byte first.
	ExpectTokens(LexBinary({0x0F, 0x00, 0x03, 0x00, 'a', 'b', 'c'}), {{TOKEN_STRING, "abc"}});
	// Id 0x14 marks an unsigned value. It becomes an ordinary number token, and the text carries
	// the full range instead of -1.
	ExpectTokens(LexBinary({0x14, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), {{TOKEN_INT, "4294967295"}});
	ExpectTokens(LexBinary({0x0E, 0x00, 0x01, 0x0E, 0x00, 0x00}), {{TOKEN_BOOL, "yes"}, {TOKEN_BOOL, "no"}});
	ExpectTokens(LexBinary({0x0C, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}), {{TOKEN_INT, "-2"}});
	// The bytes form 0x3FC00000, the float 1.5. The text has three decimals, not the six that
	// SetFloat writes.
	ExpectTokens(LexBinary({0x0D, 0x00, 0x00, 0x00, 0xC0, 0x3F}), {{TOKEN_FLOAT, "1.500"}});
	// 0x018F is id 399. Eight value bytes follow, low first, so a 1 in the fifth byte stands for
	// 2^32.
	ExpectTokens(LexBinary({0x8F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}), {{TOKEN_FIXEDPOINT64, "4294967296"}});
	ExpectTokens(LexBinary({0x8F, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), {{TOKEN_FIXEDPOINT64, "-1"}});
	ExpectTokens(LexBinary({0x0F, 0x00, 0x00, 0x00}), {{TOKEN_STRING, ""}});
}

TEST(LexerBinary, KeywordsAndPunctuationAreBareIds)
{
	// owner = { id }
	ExpectTokens(LexBinary({0xC3, 0x01, 0x01, 0x00, 0x03, 0x00, 0x0B, 0x00, 0x04, 0x00}),
	             {{KW_owner, "owner"}, {TOKEN_EQUALS, "="}, {TOKEN_OPEN_BRACE, "{"}, {KW_id, "id"}, {TOKEN_CLOSE_BRACE, "}"}});
	// 0x0755 is 1877, the last built-in keyword and so the greatest id that may stand bare.
	ExpectTokens(LexBinary({0x55, 0x07}), {{KW_args, "args"}});
}

TEST_F(LexerBinaryRunTime, KeywordTextRecordsMapToThisMachinesIds)
{
	GetOrAddKeywordId("zorv_local_first");  // this machine's 1878 means something else
	// The first text is new and gets 1879, as 1878 is taken. The other two are built in: their ids
	// come from the table, while the text keeps the sender's spelling, as in "Long_Float".
	const std::vector<uint8_t> stream = {
		0x07, 0x00, 0x0E, 0x00, 'z', 'o', 'r', 'v', '_', 'f', 'r', 'o', 'm', '_', 'p', 'e', 'e', 'r',
		0x07, 0x00, 0x0A, 0x00, 'L', 'o', 'n', 'g', '_', 'F', 'l', 'o', 'a', 't',
		0x07, 0x00, 0x05, 0x00, 'o', 'w', 'n', 'e', 'r',
	};
	ExpectTokens(LexBinary(stream), {{1879, "zorv_from_peer"}, {KW_long_float, "Long_Float"}, {KW_owner, "owner"}});
	EXPECT_EQ(GetKeywordText(1879), CString("zorv_from_peer"));
	// Read again: the text is known now and keeps its id.
	ExpectTokens(LexBinary(stream), {{1879, "zorv_from_peer"}, {KW_long_float, "Long_Float"}, {KW_owner, "owner"}});
}

// Keyword texts from another machine are looked up and never added to the table.
using LexerPeerKeywords = KeywordRunTime;

TEST_F(LexerPeerKeywords, UnknownTextsStayStringsAndKnownOnesKeepTheirIds)
{
	const int local = GetOrAddKeywordId("zorv_local_word");
	std::vector<uint8_t> stream;
	// An unknown text appears twice, with a word known from run time and a built-in one between,
	// so the lexer must decide anew for each record.
	for (const char* text : {"zorv_from_peer", "ZORV_LOCAL_WORD", "owner", "zorv_from_peer"})
	{
		const std::vector<uint8_t> record = KeywordTextRecord(text);
		stream.insert(stream.end(), record.begin(), record.end());
	}
	stream.insert(stream.end(), {0x01, 0x00});  // "=" goes on as usual
	const int before = GetNextFreeKeywordId();
	ExpectTokens(LexBinary(stream, EInputOrigin::PEER), {{TOKEN_STRING, "zorv_from_peer"},
	                                                      {local, "ZORV_LOCAL_WORD"},
	                                                      {KW_owner, "owner"},
	                                                      {TOKEN_STRING, "zorv_from_peer"},
	                                                      {TOKEN_EQUALS, "="}});
	EXPECT_EQ(GetNextFreeKeywordId(), before);
	// LookupKeyword answers 0 for a missing text, where FindKeywordId answers TOKEN_INT.
	EXPECT_EQ(LookupKeyword("zorv_from_peer", 14), 0);

	// The same bytes as local data (a save read back) add the new text.
	ExpectTokens(LexBinary(stream), {{before, "zorv_from_peer"},
	                                 {local, "ZORV_LOCAL_WORD"},
	                                 {KW_owner, "owner"},
	                                 {before, "zorv_from_peer"},
	                                 {TOKEN_EQUALS, "="}});
	// The new text stands in the stream twice but uses one id.
	EXPECT_EQ(GetNextFreeKeywordId(), before + 1);
}

TEST_F(LexerPeerKeywords, AFloodOfNewTextsLeavesTheTableAsItWas)
{
	std::vector<uint8_t> stream;
	// 100000 texts are more than the 63658 free ids, so adding them would fill the table and leave
	// no id for the game's own words.
	for (int i = 0; i < 100000; ++i)
	{
		const std::vector<uint8_t> record = KeywordTextRecord("peer_text_" + std::to_string(i));
		stream.insert(stream.end(), record.begin(), record.end());
	}
	const int before = GetNextFreeKeywordId();
	const std::vector<SExpected> tokens = LexBinary(stream, EInputOrigin::PEER);
	ASSERT_EQ(tokens.size(), 100000u);
	EXPECT_EQ(tokens.back().m_Id, TOKEN_STRING);
	EXPECT_EQ(tokens.back().m_Text, "peer_text_99999");
	EXPECT_EQ(GetNextFreeKeywordId(), before);
	// The game's own words still get their ids and texts.
	const int own = GetOrAddKeywordId("zorv_own_word");
	EXPECT_EQ(own, before);
	EXPECT_EQ(GetKeywordText(own), CString("zorv_own_word"));
	EXPECT_EQ(LookupKeyword("owner", 5), KW_owner);
}

TEST(LexerBinary, StreamsThatCannotBeReadEndTheTokens)
{
	// Each stream holds one good record and then one that is cut short or unusable;
	// the lexer answers the first and then false, reading nothing past the data.
	const std::vector<uint8_t> bad[] = {
		{0x0C},                                   // half an id
		{0x0C, 0x00, 0x01, 0x02, 0x03},           // int short by one byte
		{0x0D, 0x00, 0x01},                       // float
		{0x0E, 0x00},                             // bool
		{0x0F, 0x00, 0x05},                       // half a length
		{0x0F, 0x00, 0x05, 0x00, 'a', 'b'},       // string shorter than its length
		{0x0F, 0x00, 0x2C, 0x01, 'a', 'b'},       // long string shorter than its length
		{0x14, 0x00, 0xFF},                       // unsigned
		{0x8F, 0x01, 0, 0, 0, 0, 0, 0, 0},        // 64-bit value short by one byte
		{0x07, 0x00, 0x00, 0x00},                 // empty keyword text
		{0x07, 0x00, 0x09, 0x00, 'o', 'w'},       // keyword text cut short
		{0x56, 0x07},                             // bare run-time id 1878
		{0xFF, 0xFF},                             // bare id 65535
	};
	for (const std::vector<uint8_t>& tail : bad)
	{
		// The good record is an id and four bytes, 0x2A = 42. Its token must still be there after
		// the failed read, which shows that the lexer sets the token once a record is complete.
		std::vector<uint8_t> stream = {0x0C, 0x00, 0x2A, 0x00, 0x00, 0x00};  // 42
		stream.insert(stream.end(), tail.begin(), tail.end());
		CBlob blob(stream.data(), stream.size());
		CMemoryFile file(&blob, false, CFile::MODE_BINARY);
		CBinaryLexer lexer(file);
		ASSERT_TRUE(lexer.ReadToken());
		EXPECT_STREQ(lexer.GetToken().GetText(), "42");
		EXPECT_FALSE(lexer.ReadToken()) << "tail of " << tail.size() << " bytes";
		EXPECT_EQ(lexer.GetToken().GetId(), TOKEN_INT) << "the token is left as it was";
		EXPECT_STREQ(lexer.GetToken().GetText(), "42");
	}
}

// A file that is no memory file, over the same bytes: the binary lexer reads it by
// ReadData, where it reads a memory file's buffer in place.
class CNotAMemoryFile : public CFile
{
public:
	// The base gets an empty name and the same binary mode, and the calls below go on to the
	// memory file inside. Being a member, it is not seen by the lexer as a memory file.
	explicit CNotAMemoryFile(CBlob* blob) : CFile(CString(), MODE_BINARY, false), m_Memory(blob, false, MODE_BINARY) {}
	int ReadChar() override { return m_Memory.ReadChar(); }
	bool ReadAll(CBlob& target) override { return m_Memory.ReadAll(target); }
	bool ReadData(void* destination, int n) override { return m_Memory.ReadData(destination, n); }
	void WriteString(const CString& text) override { m_Memory.WriteString(text); }
	void WriteLong(int32_t value) override { m_Memory.WriteLong(value); }
	void WriteByte(uint8_t value) override { m_Memory.WriteByte(value); }
	void WriteData(const void* source, int n) override { m_Memory.WriteData(source, n); }
	bool IsOk() override { return m_Memory.IsOk(); }
	int64_t GetSize() override { return m_Memory.GetSize(); }

private:
	CMemoryFile m_Memory;
};

TEST(LexerBinary, MemoryAndOtherFilesGiveTheSameTokensWhereverTheStreamIsCut)
{
	std::vector<uint8_t> stream = {
		0xC3, 0x01, 0x01, 0x00, 0x03, 0x00,              // owner = {
		0x0C, 0x00, 0x2A, 0x00, 0x00, 0x00,              // 42
		0x0D, 0x00, 0x00, 0x00, 0xC0, 0x3F,              // 1.500
		0x0E, 0x00, 0x01,                                // yes
		0x14, 0x00, 0x07, 0x00, 0x00, 0x00,              // 7
		0x8F, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
		0x07, 0x00, 0x05, 0x00, 'O', 'w', 'n', 'e', 'r', // owner by its text, as sent
		0x0F, 0x00, 0x00, 0x00,                          // ""
		0x0F, 0x00, 0x2C, 0x01,                          // 300 bytes, 255 kept
	};
	for (int i = 0; i < 300; ++i)
		stream.push_back(static_cast<uint8_t>('a' + i % 26));
	stream.insert(stream.end(), {0x0F, 0x00, 0x02, 0x00, 'h', 'i', 0x04, 0x00});  // "hi" }

	struct SRead
	{
		std::vector<SExpected> m_Tokens;
		SExpected m_Last;  // the current token once the reads answer false
	};
	// Lex runs first and drains the file. The lexer's current token is then the one left behind by
	// the read that answered false.
	auto read = [](CFile& file) {
		CBinaryLexer lexer(file);
		SRead result{Lex(lexer), {}};
		result.m_Last = {lexer.GetToken().GetId(), lexer.GetToken().GetText()};
		return result;
	};
	std::string longText;
	for (int i = 0; i < 255; ++i)
		longText += static_cast<char>('a' + i % 26);
	const std::vector<SExpected> all = {
		{KW_owner, "owner"}, {TOKEN_EQUALS, "="}, {TOKEN_OPEN_BRACE, "{"}, {TOKEN_INT, "42"}, {TOKEN_FLOAT, "1.500"},
		{TOKEN_BOOL, "yes"}, {TOKEN_INT, "7"}, {TOKEN_FIXEDPOINT64, "5"}, {KW_owner, "Owner"}, {TOKEN_STRING, ""},
		{TOKEN_STRING, longText}, {TOKEN_STRING, "hi"}, {TOKEN_CLOSE_BRACE, "}"},
	};
	// Each length from nothing to the whole stream is tried, so the data ends once at every byte
	// of every record and also exactly between records.
	for (size_t cut = 0; cut <= stream.size(); ++cut)
	{
		CBlob bytes(stream.data(), cut);
		CMemoryFile memory(&bytes, false, CFile::MODE_BINARY);
		CNotAMemoryFile other(&bytes);
		const SRead inPlace = read(memory);
		const SRead copied = read(other);
		ExpectTokens(copied.m_Tokens, inPlace.m_Tokens);
		// The last record is a bare two-byte id, so even one missing byte loses a token and every
		// shorter cut gives fewer than the full 13.
		if (cut == stream.size())
			ExpectTokens(inPlace.m_Tokens, all);
		else
			EXPECT_LT(inPlace.m_Tokens.size(), all.size()) << "cut at " << cut;
		// The read that found the stream cut leaves the token it had.
		const SExpected last = inPlace.m_Tokens.empty() ? SExpected{TOKEN_NONE, ""} : inPlace.m_Tokens.back();
		for (const SRead* each : {&inPlace, &copied})
		{
			EXPECT_EQ(each->m_Last.m_Id, last.m_Id) << "cut at " << cut;
			EXPECT_EQ(each->m_Last.m_Text, last.m_Text) << "cut at " << cut;
		}
	}
}

TEST(LexerBinary, LongStringKeepsItsStartAndTheStreamGoesOn)
{
	// 0x012C is 300. The token keeps 255 bytes, and the other 45 must be skipped for the next id
	// to be read from the right place.
	std::vector<uint8_t> stream = {0x0F, 0x00, 0x2C, 0x01};  // 300 bytes
	for (int i = 0; i < 300; ++i)
		stream.push_back(static_cast<uint8_t>('a' + i % 26));
	stream.insert(stream.end(), {0x04, 0x00});
	const std::vector<SExpected> tokens = LexBinary(stream);
	ASSERT_EQ(tokens.size(), 2u);
	EXPECT_EQ(tokens[0].m_Id, TOKEN_STRING);
	ASSERT_EQ(tokens[0].m_Text.size(), 255u);
	// Byte 250 is letter 250 % 26 = 16, a q, so the kept text ends in "qrstu": it is the start of
	// the string, not its end.
	EXPECT_EQ(tokens[0].m_Text.substr(250), "qrstu");
	EXPECT_EQ(tokens[1].m_Id, TOKEN_CLOSE_BRACE);
}

TEST(LexerBinary, PeekAndEnd)
{
	const uint8_t bytes[] = {0x03, 0x00};
	CBlob blob(bytes, sizeof(bytes));
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	EXPECT_TRUE(lexer.IsBinary());
	lexer.Peek();
	EXPECT_EQ(lexer.GetToken().GetId(), TOKEN_OPEN_BRACE);
	// Takes the record already read by the peek. If it read a new one, the two-byte stream would
	// be at its end and the answer false.
	EXPECT_TRUE(lexer.ReadToken());
	lexer.Peek();
	EXPECT_EQ(lexer.GetToken().GetId(), TOKEN_END_OF_FILE);
	EXPECT_FALSE(lexer.ReadToken());
}
