// The reader: statements, value conversion, error records, and that no input breaks
// the block structure (a value block is read or skipped whole, never read as the
// statements of the level around it).

#include "core/fixedpoint.h"
#include "core/id.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/persistent.h"
#include "tokenformat_helpers.h"

#include "../common/keywordtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace TokenFormatTest;

namespace
{
// Knows "size" and "value" (ints), "name" (a string), "data" (a child block); every
// other key goes to the base, which reports it as unexpected.
class CProbe : public CPersistent
{
public:
	int m_Size = -1;
	int m_Value = -1;
	CString m_Name = "unset";
	std::unique_ptr<CProbe> m_pData;
	bool m_Finished = false;

	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_size: reader.ReadInt(m_Size); break;
		case KW_value: reader.ReadInt(m_Value); break;
		case KW_name: reader.ReadString(m_Name); break;
		case KW_data:
			m_pData = std::make_unique<CProbe>();
			reader.ReadObject(*m_pData);
			break;
		default: CPersistent::ReadToken(reader, key);
		}
	}
	void FinishRead() override { m_Finished = true; }
};

std::vector<std::string> ErrorsOf(const CReader& reader)
{
	std::vector<std::string> errors;
	for (const CReaderError& error : reader.GetErrors())
		errors.push_back(error.Format().GetStdString());
	return errors;
}

// Reads one statement and hands it to a value reader.
template <typename Read>
bool ReadValue(const std::string& text, Read read, std::vector<std::string>* errors = nullptr)
{
	CMemorySource source(text, false);
	CReader& reader = source.Reader();
	EXPECT_TRUE(reader.ReadNext());
	const bool converted = read(reader);
	if (errors)
		*errors = ErrorsOf(reader);
	return converted;
}
}  // namespace

TEST(ReaderStatements, KeyEqualsValueWithAndWithoutSpaces)
{
	CMemorySource source("size=5\nname = \"two words\" # note\n", false);
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_size);
	EXPECT_TRUE(reader.GetEquals().Is(TOKEN_EQUALS));
	EXPECT_TRUE(reader.GetValue().Is(TOKEN_INT));
	EXPECT_STREQ(reader.GetValue().GetText(), "5");
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_name);
	EXPECT_STREQ(reader.GetValue().GetText(), "two words");
	EXPECT_FALSE(reader.ReadNext());
	EXPECT_TRUE(reader.IsOk());
}

TEST(ReaderStatements, KeyWithoutEqualsGetsNoValueAndIsMalformed)
{
	// "value" has no "=": it must not see 5, the previous statement's value, and the
	// statements after it read normally.
	CMemorySource source("size = 5\nvalue\nname = abc\n", false);
	CProbe probe;
	probe.ReadBlock(source.Reader());
	EXPECT_EQ(probe.m_Size, 5);
	EXPECT_EQ(probe.m_Value, -1);
	EXPECT_EQ(probe.m_Name, "abc");
	EXPECT_FALSE(probe.m_Finished);
}

TEST(ReaderStatements, MissingValuesNeverSwallowTheClosingBrace)
{
	// Each inner block ends at its own "}" even when a statement before it is cut short,
	// so the outer "value" is read at the outer level.
	for (const char* inner : {"size", "size =", "size = 1 name"})
	{
		SCOPED_TRACE(inner);
		CMemorySource source(std::string("data = { ") + inner + " } value = 7", false);
		CCapturedLog log;
		CProbe probe;
		probe.ReadBlock(source.Reader());
		ASSERT_TRUE(probe.m_pData);
		EXPECT_FALSE(probe.m_pData->m_Finished);
		EXPECT_EQ(probe.m_pData->m_Value, -1);
		EXPECT_EQ(probe.m_Value, 7);
		EXPECT_TRUE(probe.m_Finished);
		EXPECT_EQ(log.Lines().size(), 1u);
	}
}

TEST(ReaderStatements, ReadNextInBlockStopsAtItsOwnBraceOrTheEnd)
{
	// The statements of an entered block, each read whole (a nested block skipped by
	// SkipBlock), then the reading goes on after the block's "}"; an input that ends
	// inside the block ends the loop.
	struct SCase
	{
		const char* text;
		std::vector<std::string> keys;
		bool after;  // "value" follows the block
	};
	const SCase cases[] = {
		{"list = { a = 1 b = { c = 2 } d = x } value = 7", {"a", "b", "d"}, true},
		{"list = { } value = 7", {}, true},
		{"list = { a = 1 b = 2", {"a", "b"}, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.text);
		CMemorySource source(c.text, false);
		CReader& reader = source.Reader();
		ASSERT_TRUE(reader.ReadNext());
		ASSERT_TRUE(reader.EnterBlock());
		std::vector<std::string> keys;
		while (reader.ReadNextInBlock())
		{
			keys.push_back(reader.GetKey().GetString().GetStdString());
			reader.SkipBlock();
		}
		EXPECT_EQ(keys, c.keys);
		const bool more = reader.ReadNext();
		EXPECT_EQ(more, c.after);
		if (more)
		{
			EXPECT_EQ(reader.GetKey().GetString().GetStdString(), "value");
		}
	}
}

TEST(ReaderStatements, UnknownBlocksAreSkippedToTheirOwnBrace)
{
	const char* const cases[] = {
		"provinces = { 1 2 3 } size = 2",
		"provinces = { a = { b = { } } c = 1 } size = 2",
		"{ size = 9 } size = 2",            // a block without a key
		"provinces = { { size = 9 } } size = 2",
	};
	for (const char* text : cases)
	{
		SCOPED_TRACE(text);
		CMemorySource source(text, false);
		CCapturedLog log;
		CProbe probe;
		probe.ReadBlock(source.Reader());
		EXPECT_EQ(probe.m_Size, 2);
		ASSERT_EQ(log.Lines().size(), 1u);
		EXPECT_NE(log.Lines()[0].m_Text.find("Unexpected token: "), std::string::npos);
	}
}

TEST(ReaderStatements, BlockGivenToAScalarKeyIsSkippedWhole)
{
	CMemorySource source("size = { value = 3 } value = 4", false);
	CCapturedLog log;
	CProbe probe;
	probe.ReadBlock(source.Reader());
	EXPECT_EQ(probe.m_Size, -1);
	EXPECT_EQ(probe.m_Value, 4);
	ASSERT_EQ(log.Lines().size(), 1u);
	EXPECT_EQ(log.Lines()[0].m_Text, "Error: \"Malformed token: {, near line: 1\n\" in file: \"test.txt\".\n");
}

TEST(ReaderStatements, ScalarGivenToABlockKeyReadsNothing)
{
	CMemorySource source("data = 5 size = 1 }  value = 2", false);
	CCapturedLog log;
	CProbe probe;
	probe.ReadBlock(source.Reader());
	EXPECT_FALSE(probe.m_pData && probe.m_pData->m_Finished);
	EXPECT_EQ(probe.m_Size, 1);       // read by the probe, not by a child
	EXPECT_EQ(probe.m_Value, -1);     // after the probe's "}"
}

TEST(ReaderStatements, DeepNestingIsCutOffInsteadOfExhaustingTheStack)
{
	std::string text;
	for (int i = 0; i < 100000; ++i)
		text += "data={";
	text += std::string(100000, '}');
	text += " value = 3";
	CMemorySource source(text, false);
	CCapturedLog log;
	CProbe probe;
	probe.ReadBlock(source.Reader());
	EXPECT_EQ(probe.m_Value, 3);
	int depth = 0;
	for (const CProbe* p = &probe; p->m_pData; p = p->m_pData.get())
		++depth;
	// The child whose block is too deep is made but never reads anything.
	EXPECT_EQ(depth, CReader::MAX_NESTING + 1);
}

TEST(ReaderErrors, FormatsKindTokenAndLine)
{
	std::string text;
	for (int line = 1; line < 12; ++line)
		text += "size = 1\n";
	text += "provinces = { 1 2 }\n";
	CMemorySource source(text, false, "map.txt");
	CReader& reader = source.Reader();
	CProbe probe;
	while (reader.ReadNext())
		probe.ReadToken(reader, reader.GetKey().GetId());
	EXPECT_EQ(ErrorsOf(reader), std::vector<std::string>{"Unexpected token: provinces, near line: 12"});
	EXPECT_EQ(reader.GetErrorText(), "Unexpected token: provinces, near line: 12\n");

	std::vector<std::string> errors;
	int value = 0;
	ReadValue("\n\nsize = x\n", [&](CReader& r) { return r.ReadInt(value); }, &errors);
	EXPECT_EQ(errors, std::vector<std::string>{"Malformed token: x, near line: 3"});
}

TEST(ReaderErrors, LocationAndClearing)
{
	CMemorySource source("size = 1\nsize = 2\n", false, "common/defines.txt");
	CReader& reader = source.Reader();
	reader.ReadNext();
	reader.ReadNext();
	EXPECT_EQ(reader.GetLocation(), " file: common/defines.txt line: 2");
	reader.ReportMalformed();
	EXPECT_FALSE(reader.IsOk());
	reader.ClearErrors();
	EXPECT_TRUE(reader.IsOk());
	EXPECT_EQ(reader.GetErrorText(), "");
}

TEST(ReaderValues, IntConversions)
{
	struct SCase
	{
		const char* m_Text;
		bool m_Converted;
		int m_Value;
	};
	const SCase cases[] = {
		{"1.5", true, 1}, {"-7", true, -7}, {"0x10", true, 16}, {"010", true, 8},
		{"abc", false, 99}, {"yes", false, 99},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Text);
		int value = 99;
		std::vector<std::string> errors;
		EXPECT_EQ(ReadValue(std::string("size = ") + c.m_Text, [&](CReader& r) { return r.ReadInt(value); }, &errors),
		          c.m_Converted);
		EXPECT_EQ(value, c.m_Value);
		EXPECT_EQ(errors.size(), c.m_Converted ? 0u : 1u);
	}
}

TEST(ReaderValues, StringsBoolsAndSmallerInts)
{
	CString text = "old";
	EXPECT_TRUE(ReadValue("name = GER", [&](CReader& r) { return r.ReadString(text); }));
	EXPECT_EQ(text, "GER");

	std::vector<std::string> errors;
	EXPECT_FALSE(ReadValue("name = \"two\nlines\"", [&](CReader& r) { return r.ReadString(text); }, &errors));
	EXPECT_EQ(text, "Unreadable String");
	EXPECT_EQ(errors.size(), 1u);
	EXPECT_TRUE(ReadValue("name = \"two\nlines\"", [&](CReader& r) { return r.ReadString(text, true); }));
	EXPECT_EQ(text, "two\nlines");

	// The keywords "yes" and "no" and the same words in other cases; a value that is
	// none of them, a block or missing leaves the flag as it was.
	const struct
	{
		const char* text;
		bool read;
		bool flag;
	} bools[] = {
		{"size = yes", true, true}, {"size = no", true, false}, {"size = YES", true, true}, {"size = No", true, false},
		{"size = 1", false, true}, {"size = { yes }", false, true}, {"size = }", false, true}, {"size", false, true},
	};
	for (const auto& row : bools)
	{
		SCOPED_TRACE(row.text);
		for (const bool before : {false, true})
		{
			bool flag = before;
			EXPECT_EQ(ReadValue(row.text, [&](CReader& r) { return r.ReadBool(flag); }), row.read);
			EXPECT_EQ(flag, row.read ? row.flag : before);
		}
	}
	// After a statement with "yes", a statement without a value and the end of the input
	// have no value: nothing is left of the "yes".
	CMemorySource stale("a = yes\nb\nc = yes\n", false);
	CReader& reader = stale.Reader();
	bool flag = false;
	ASSERT_TRUE(reader.ReadNext());
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_FALSE(reader.ReadBool(flag));
	ASSERT_TRUE(reader.ReadNext());
	ASSERT_FALSE(reader.ReadNext());
	EXPECT_FALSE(reader.ReadBool(flag));
	EXPECT_FALSE(flag);

	uint16_t shortValue = 7;
	EXPECT_TRUE(ReadValue("size = 65537", [&](CReader& r) { return r.ReadUShort(shortValue); }));
	EXPECT_EQ(shortValue, 1);
	EXPECT_FALSE(ReadValue("size = x", [&](CReader& r) { return r.ReadUShort(shortValue); }));
	EXPECT_EQ(shortValue, 0);

	unsigned hex = 0;
	EXPECT_TRUE(ReadValue("size = ff", [&](CReader& r) { return r.ReadHex(hex); }));
	EXPECT_EQ(hex, 255u);
	char digit = 0;
	EXPECT_TRUE(ReadValue("size = 7x", [&](CReader& r) { return r.ReadDigit(digit); }));
	EXPECT_EQ(digit, 7);
}

TEST(ReaderValues, FixedPointFollowsTheFormOfTheStream)
{
	CFixedPoint value;
	EXPECT_TRUE(ReadValue("size = 0.05", [&](CReader& r) { return r.ReadFixedPoint(value); }));
	EXPECT_EQ(value.GetRaw(), 50);
	EXPECT_TRUE(ReadValue("size = -1.5", [&](CReader& r) { return r.ReadFixedPoint(value); }));
	EXPECT_EQ(value.GetRaw(), -1500);

	// Binary: the integer token is the raw thousandths.
	CMemorySource binary(Id(KW_size) + Id(TOKEN_EQUALS) + Id(TOKEN_INT) + Int32(50), true);
	ASSERT_TRUE(binary.Reader().ReadNext());
	EXPECT_TRUE(binary.Reader().ReadFixedPoint(value));
	EXPECT_EQ(value.GetRaw(), 50);

	CFixedPoint64 big;
	EXPECT_TRUE(ReadValue("size = -1.5", [&](CReader& r) { return r.ReadFixedPoint64(big); }));
	EXPECT_EQ(big.GetRaw(), -49152);
}

// The reader converts the common number forms itself and leaves the rest to the
// token's general conversions: both must give the same answer for every text.
TEST(ReaderValues, NumbersMatchTheGeneralConversions)
{
	std::vector<std::string> texts = {
		"0", "-0", "0.5", "-0.5", "-0.05", "00.5", "05", "010", "1.", "1.2345", "12.3", "-12.345", "999999999.999",
		"-999999999.999", "1234567890", "123456789", "-123456789", "-", "", ".5", "-.5", "1.5x", "1x", "1e3",
		"0x10", "+1", "1.1.1936", "1..5", "1.-5", " 1.5", "2147483.647", "4294967.295", "65537", "-1",
	};
	// Random texts over the characters a number may hold and a few it may not.
	std::mt19937 random(39);
	const char alphabet[] = "0123456789.-+xe ";
	for (int i = 0; i < 20000; ++i)
	{
		std::string text;
		const int length = 1 + static_cast<int>(random() % 14);
		for (int c = 0; c < length; ++c)
			text += alphabet[random() % (sizeof(alphabet) - 1)];
		texts.push_back(text);
	}
	// Number-shaped texts of every length around the 8 characters read as one word, with
	// the point and the sign anywhere.
	const char numberAlphabet[] = "01234567890123456789.-";
	for (int i = 0; i < 20000; ++i)
	{
		std::string text;
		const int length = 1 + static_cast<int>(random() % 11);
		for (int c = 0; c < length; ++c)
			text += numberAlphabet[random() % (sizeof(numberAlphabet) - 1)];
		texts.push_back(text);
	}
	// Quoted, so that the lexer hands the text over exactly as it stands, and for texts
	// that read as one word also bare, with digits and a point right behind the word in
	// the buffer (which must not count).
	const auto statement = [](const std::string& text) { return "size = \"" + text + "\""; };
	const auto bare = [](const std::string& text) { return "size = " + text + " 98765.4321987654"; };
	for (const std::string& text : texts)
	{
		SCOPED_TRACE(text);
		if (!text.empty() && text.find_first_not_of("0123456789.-") == std::string::npos)
		{
			const CToken token(TOKEN_INT, text.c_str());
			CFixedPoint expectedFixed = CFixedPoint::FromRaw(-77);
			CFixedPoint fixed = CFixedPoint::FromRaw(-77);
			ASSERT_EQ(ReadValue(bare(text), [&](CReader& r) { return r.ReadFixedPoint(fixed); }),
			          token.ParseFixedPoint(expectedFixed));
			ASSERT_EQ(fixed.GetRaw(), expectedFixed.GetRaw());
			int expectedInt = -77;
			int integer = -77;
			ASSERT_EQ(ReadValue(bare(text), [&](CReader& r) { return r.ReadInt(integer); }), token.ScanInt(expectedInt));
			ASSERT_EQ(integer, expectedInt);
		}
		const CToken token(TOKEN_STRING, text.c_str());

		CFixedPoint expectedFixed = CFixedPoint::FromRaw(-77);
		CFixedPoint fixed = CFixedPoint::FromRaw(-77);
		ASSERT_EQ(ReadValue(statement(text), [&](CReader& r) { return r.ReadFixedPoint(fixed); }),
		          token.ParseFixedPoint(expectedFixed));
		ASSERT_EQ(fixed.GetRaw(), expectedFixed.GetRaw());

		int expectedInt = -77;
		int integer = -77;
		ASSERT_EQ(ReadValue(statement(text), [&](CReader& r) { return r.ReadInt(integer); }), token.ScanInt(expectedInt));
		ASSERT_EQ(integer, expectedInt);

		unsigned expectedUnsigned = 77;
		unsigned unsignedValue = 77;
		ASSERT_EQ(ReadValue(statement(text), [&](CReader& r) { return r.ReadUInt(unsignedValue); }),
		          token.ScanUInt(expectedUnsigned));
		ASSERT_EQ(unsignedValue, expectedUnsigned);

		uint16_t expectedShort = 77;
		uint16_t shortValue = 77;
		ASSERT_EQ(ReadValue(statement(text), [&](CReader& r) { return r.ReadUShort(shortValue); }),
		          token.ScanUShort(expectedShort));
		ASSERT_EQ(shortValue, expectedShort);
	}
}

// A newline is looked for within the text only: not in the bytes behind it.
TEST(ReaderValues, NewlinesAreFoundAtEveryPlaceOfTheText)
{
	for (const int length : {1, 15, 16, 17, 31, 32, 33, 64, 200})
	{
		for (const int at : {0, length / 2, length - 1})
		{
			SCOPED_TRACE(std::to_string(length) + " newline at " + std::to_string(at));
			std::string text(static_cast<size_t>(length), 'a');
			text[static_cast<size_t>(at)] = '\n';
			CString target;
			EXPECT_FALSE(ReadValue("name = \"" + text + "\"", [&](CReader& r) { return r.ReadString(target); }));
			EXPECT_EQ(target, "Unreadable String");
		}
		SCOPED_TRACE(length);
		const std::string text(static_cast<size_t>(length), 'b');
		for (const std::string& source : {"name = \"" + text + "\"\n\n\n", "name = " + text + "\n\n\n"})
		{
			CString target;
			EXPECT_TRUE(ReadValue(source, [&](CReader& r) { return r.ReadString(target); }));
			EXPECT_EQ(target.GetStdString(), text);
		}
	}
}

TEST(ReaderBlocks, IdBlocks)
{
	struct SCase
	{
		const char* m_Text;
		CID m_Expected;
		size_t m_Errors;
	};
	const SCase cases[] = {
		{"{ id = 7 type = 4712 }", CID(4712, 7), 0},
		{"{ type = 3 id = 9 }", CID(3, 9), 0},
		{"{ idtype = 3 id = 9 }", CID(3, 9), 0},
		{"{ machineid = 2 id = 9 }", CID(0, 9), 0},
		{"{ id = 9 }", CID(0, 9), 0},
		{"{ }", CID(0, 0), 0},
		{"{ id = 1 type = 2 id = 3 }", CID(2, 1), 1},    // a third statement is skipped
		{"{ name = x id = 4 }", CID(0, 4), 1},
		{"{ id = { 5 } type = 6 }", CID(6, 0), 1},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Text);
		CMemorySource source(std::string("target = ") + c.m_Text + " size = 1", false);
		CReader& reader = source.Reader();
		ASSERT_TRUE(reader.ReadNext());
		CID id(77, 77);
		reader.ReadId(id);
		EXPECT_EQ(id, c.m_Expected);
		EXPECT_EQ(reader.GetErrors().size(), c.m_Errors);
		// The block is consumed to its end and no further.
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_EQ(reader.GetKey().GetId(), KW_size);
	}
	CMemorySource scalar("target = 5 size = 1", false);
	ASSERT_TRUE(scalar.Reader().ReadNext());
	CID id(1, 2);
	EXPECT_FALSE(scalar.Reader().ReadId(id));
	EXPECT_EQ(id, CID(1, 2));
}

TEST(ReaderBlocks, VectorsAndPointsStayInsideTheirBlock)
{
	struct SCase
	{
		const char* m_Text;
		bool m_Ok;
	};
	const SCase vectors[] = {
		{"{ 1 2.5 -3 }", true},
		{"{ 1 2 }", false},           // too short
		{"{ 1 2 3 4 }", false},       // too long: the rest is skipped
		{"{ 1 { 2 } 3 4 }", false},   // a nested block is dropped
		{"{ 1 a 3 }", false},
	};
	for (const SCase& c : vectors)
	{
		SCOPED_TRACE(c.m_Text);
		CMemorySource source(std::string("position = ") + c.m_Text + " size = 1", false);
		CReader& reader = source.Reader();
		ASSERT_TRUE(reader.ReadNext());
		float values[3] = {0, 0, 0};
		EXPECT_EQ(reader.ReadVector3(values), c.m_Ok);
		if (c.m_Ok)
		{
			EXPECT_FLOAT_EQ(values[1], 2.5f);
			EXPECT_FLOAT_EQ(values[2], -3.0f);
		}
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_EQ(reader.GetKey().GetId(), KW_size);
	}

	const SCase points[] = {
		{"{ x = 3 y = -4 }", true},
		{"{ y = 3 x = -4 }", false},
		{"{ x = 3 }", false},
		{"{ x = 3 y = 4 z = 5 }", false},
		{"{ x = { 1 } y = 4 }", false},
	};
	for (const SCase& c : points)
	{
		SCOPED_TRACE(c.m_Text);
		CMemorySource source(std::string("pos = ") + c.m_Text + " size = 1", false);
		CReader& reader = source.Reader();
		ASSERT_TRUE(reader.ReadNext());
		int x = 0, y = 0;
		EXPECT_EQ(reader.ReadIntPoint(x, y), c.m_Ok);
		if (c.m_Ok)
		{
			EXPECT_EQ(x, 3);
			EXPECT_EQ(y, -4);
		}
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_EQ(reader.GetKey().GetId(), KW_size);
	}
}

TEST(ReaderBlocks, ConcatenatedStrings)
{
	CMemorySource source("text = { \"ab\" \"c d\" e } size = 1", false);
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	CString text;
	EXPECT_TRUE(reader.ReadConcatenatedStrings(text));
	EXPECT_EQ(text, "abc de");
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_size);

	CMemorySource newline("text = { \"a\" \"b\nc\" } ", false);
	ASSERT_TRUE(newline.Reader().ReadNext());
	EXPECT_FALSE(newline.Reader().ReadConcatenatedStrings(text));
	EXPECT_EQ(text, "aUnreadable String");
}

TEST(ReaderBlocks, EnteredBlocksBelongToTheCaller)
{
	CMemorySource source("list = { 1 2 } size = { 3 } value = 4", false);
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	ASSERT_TRUE(reader.EnterBlock());
	int sum = 0;
	while (!reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
	{
		reader.GetLexer().ReadToken();
		sum += reader.GetLexer().GetToken().GetInt();
	}
	reader.GetLexer().ReadToken();
	reader.SkipBlock();   // nothing left to skip: "size" is not touched
	EXPECT_EQ(sum, 3);
	EXPECT_FALSE(reader.EnterBlock());   // entered once only
	EXPECT_EQ(reader.GetErrors().size(), 1u);
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_size);
	reader.SkipBlock();
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_value);
	EXPECT_FALSE(reader.EnterBlock());   // a scalar
}

TEST(ReaderBlocks, TopLevelTokensPassOverNestedBlocks)
{
	CMemorySource source("list = { a \"b c\" { x { y } } 7 } value = 4 open = { d e", false);
	CReader& reader = source.Reader();
	std::vector<CToken> tokens(3);
	ASSERT_TRUE(reader.ReadNext());
	ASSERT_TRUE(reader.ReadTopLevelTokens(tokens));
	ASSERT_EQ(tokens.size(), 3u);
	EXPECT_EQ(tokens[0].GetString().GetStdString(), "a");
	EXPECT_EQ(tokens[1].GetString().GetStdString(), "b c");
	EXPECT_EQ(tokens[2].GetInt(), 7);
	// The statement after the list is read next; a scalar is no list.
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_value);
	EXPECT_FALSE(reader.ReadTopLevelTokens(tokens));
	EXPECT_TRUE(tokens.empty());
	// The end of the input ends an open list.
	ASSERT_TRUE(reader.ReadNext());
	ASSERT_TRUE(reader.ReadTopLevelTokens(tokens));
	EXPECT_EQ(tokens.size(), 2u);
	EXPECT_FALSE(reader.ReadNext());
}

TEST(ReaderBlocks, EndOfInputInsideABlockEndsIt)
{
	CMemorySource source("position = { 1 2", false);
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	float values[3] = {0, 0, 0};
	EXPECT_FALSE(reader.ReadVector3(values));
	EXPECT_FALSE(reader.ReadNext());
}

TEST(ReaderFactory, CreatesTheObjectForTheKey)
{
	class CProbeFactory : public CFactory
	{
	public:
		CPersistent* Create(CReader& reader, int key) override
		{
			if (key == KW_data)
				return new CProbe;
			return CFactory::Create(reader, key);
		}
	};
	CProbeFactory factory;
	CMemorySource source("list = { size = 1 } data = { size = 2 }", false);
	CReader& reader = source.Reader();
	EXPECT_EQ(reader.ReadFactoryObject(factory), nullptr);
	EXPECT_EQ(ErrorsOf(reader), std::vector<std::string>{"Unexpected token: list, near line: 1"});
	reader.ClearErrors();
	std::unique_ptr<CPersistent> object(reader.ReadFactoryObject(factory));
	ASSERT_TRUE(object);
	EXPECT_EQ(static_cast<CProbe&>(*object).m_Size, 2);
	EXPECT_EQ(reader.ReadFactoryObject(factory), nullptr);
}

// Keys added at run time: the object learns their ids only when it first compares,
// after the lexer has read the word, so only IsKey (id or text) sees the first one.
class ReaderRunTimeKeys : public RunTimeKeywordTest
{
};

TEST_F(ReaderRunTimeKeys, IsKeyMatchesRunTimeKeywordsOnFirstSight)
{
	class CLateKeys : public CPersistent
	{
	public:
		std::vector<int> m_Seen;
		void ReadToken(CReader& reader, int key) override
		{
			int value = 0;
			if (reader.IsKey(key, "reader_test_first_sight_alpha") || reader.IsKey(key, "reader_test_first_sight_beta"))
			{
				reader.ReadInt(value);
				m_Seen.push_back(value);
			}
			else
				CPersistent::ReadToken(reader, key);
		}
	};
	CMemorySource source("reader_test_first_sight_alpha = 1 READER_TEST_FIRST_SIGHT_BETA = 2 size = 3", false);
	CLateKeys object;
	object.ReadBlock(source.Reader());
	EXPECT_EQ(object.m_Seen, (std::vector<int>{1, 2}));
}

TEST_F(ReaderRunTimeKeys, IsKeyByIdOrByText)
{
	// Each statement's key against the texts, in this order; the late words are no
	// keywords when the lexer meets them and become keywords at their first comparison.
	const std::vector<std::string> texts = {"size", "SIZE", "value", "sizes", "", "reader_test_is_key_late",
	                                        "READER_TEST_IS_KEY_LATE", "reader_test_is_key_late_and_longer",
	                                        "\xC9t\xE9", "is_key_sixteen16", "is_key_seventeen1"};
	struct SCase
	{
		const char* m_Key;
		std::string m_Expected;   // one mark a text: 1 when IsKey is true
	};
	const SCase cases[] = {
		{"size", "11000000000"},
		{"Size", "11000000000"},
		{"value", "00100000000"},
		{"reader_test_is_key_late", "00000110000"},
		{"Reader_Test_Is_Key_Late_And_Longer", "00000001000"},
		{"\xE9T\xC9", "00000000100"},
		{"12", "00000000000"},
		{"IS_KEY_SIXTEEN16", "00000000010"},
		{"is_key_seventeen1", "00000000001"},
	};
	std::string text;
	for (const SCase& entry : cases)
		text += std::string(entry.m_Key) + " = 1\n";
	class CKeys : public CPersistent
	{
	public:
		explicit CKeys(const std::vector<std::string>& texts) : m_Texts(texts) {}
		void ReadToken(CReader& reader, int key) override
		{
			std::string marks;
			for (const std::string& text : m_Texts)
				marks += reader.IsKey(key, text.c_str()) ? '1' : '0';
			m_Marks.push_back(marks);
		}
		const std::vector<std::string>& m_Texts;
		std::vector<std::string> m_Marks;
	};
	for (int round = 0; round < 2; ++round)   // the second with every late word known
	{
		CMemorySource source(text.c_str(), false);
		CKeys keys(texts);
		keys.ReadBlock(source.Reader());
		ASSERT_EQ(keys.m_Marks.size(), std::size(cases));
		for (size_t i = 0; i < std::size(cases); ++i)
			EXPECT_EQ(keys.m_Marks[i], cases[i].m_Expected) << cases[i].m_Key << ", round " << round;
	}
}

// One look-up for many built-in keywords: the keyword it answers is the one IsKey finds
// among the built-in texts, for keys by id, by text in any case, quoted, numbers, the
// 64-bit keyword and run-time words.
TEST_F(ReaderRunTimeKeys, BuiltInKeyIsTheKeywordIsKeyFinds)
{
	const char* const builtIn[] = {"size", "value", "owner", "id", "manpower"};
	const char* const keys[] = {"size", "SIZE", "\"size\"", "\"Owner\"", "id", "\"ID\"", "long_float",
	                            "\"long_float\"", "12", "\"12\"", "reader_test_built_in_late", "\"\"",
	                            "\"manpower \"", "VALUE"};
	std::string text;
	for (const char* key : keys)
		text += std::string(key) + " = 1\n";
	class CKeys : public CPersistent
	{
	public:
		explicit CKeys(const char* const (&texts)[5]) : m_Texts(texts) {}
		void ReadToken(CReader& reader, int key) override
		{
			const int builtInKey = GetBuiltInKey(reader, key);
			std::string found;
			for (const char* text : m_Texts)
			{
				EXPECT_EQ(reader.IsKey(key, text), builtInKey != 0 && builtInKey == GetOrAddKeywordId(text))
					<< reader.GetKey().GetString().GetCharPtr() << " against " << text;
				if (reader.IsKey(key, text))
					found = text;
			}
			m_Found.push_back(found);
			reader.SkipBlock();
		}
		const char* const (&m_Texts)[5];
		std::vector<std::string> m_Found;
	};
	CMemorySource source(text.c_str(), false);
	CKeys object(builtIn);
	object.ReadBlock(source.Reader());
	EXPECT_EQ(object.m_Found,
	          (std::vector<std::string>{"size", "size", "size", "owner", "id", "id", "", "", "", "", "", "", "", "value"}));
}
