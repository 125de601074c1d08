// The writer: the exact text and binary forms, and that whatever it writes reads back
// to the same value (long and quoted strings, 64-bit fixed point, floats, run-time
// keywords, text keys).

#include "core/fixedpoint.h"
#include "core/id.h"
#include "files/discfile.h"
#include "files/keywords.h"
#include "files/persistent.h"
#include "tokenformat_helpers.h"

#include "../common/keywordtable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using namespace TokenFormatTest;

namespace
{
class CEmpty : public CPersistent
{
};

class CChild : public CPersistent
{
public:
	void Write(CWriter& writer) const override { writer.WriteString(KW_name, "abc"); }
};

class CParent : public CPersistent
{
public:
	void Write(CWriter& writer) const override
	{
		writer.WriteInt(KW_size, 5);
		writer.WriteKeyedObject(KW_data, m_Child);
	}
	CChild m_Child;
};

// Reads one statement of a stream and hands it to a value reader.
template <typename Read>
void ReadBack(const std::string& bytes, bool binary, Read read)
{
	CMemorySource source(bytes, binary);
	CReader& reader = source.Reader();
	// In a helper a failed ASSERT only leaves the helper: read is then not called, and the test
	// goes on after ReadBack.
	ASSERT_TRUE(reader.ReadNext());
	read(reader);
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
}
}  // namespace

TEST(WriterText, TopLevelBlocksAndIndentation)
{
	// WriteTopLevel opens no brace but closes one: the first closing brace ends data, the second
	// the top level itself. Lines get one tab fewer than the levels they lie in, with the top
	// level counted, so size has none and name has one.
	EXPECT_EQ(WrittenText([](CWriter& w) { w.WriteTopLevel(CParent()); }),
	          "size=5\ndata=\n{\n\tname=\"abc\"\n}\n}\n");
	EXPECT_EQ(WrittenText([](CWriter& w) { w.WriteKeyedObject(KW_data, CEmpty()); }), "data=\n{\n}\n");
	// A block begun without a key still starts with a line end, hence the empty lines. Two blocks
	// deep, value has one tab.
	EXPECT_EQ(WrittenText([](CWriter& w) {
		          w.BeginBlock();
		          w.BeginBlock();
		          w.WriteBool(KW_value, true);
		          w.EndBlock();
		          w.EndBlock();
	          }),
	          "\n{\n\n{\n\tvalue=yes\n}\n}\n");
}

TEST(WriterText, ValueForms)
{
	struct SCase
	{
		std::function<void(CWriter&)> m_Write;
		const char* m_Text;
	};
	// A CFixedPoint counts thousandths, so raw 2005 is 2.005 and raw -500 is -0.500, where the
	// sign must survive a whole part of zero. A CFixedPoint64 counts 1/32768, so raw 49152 / 32768
	// = 1.5, written with five decimals. A quote inside a string is doubled: a"b becomes "a""b".
	const SCase cases[] = {
		{[](CWriter& w) { w.WriteInt(KW_size, -12); }, "size=-12\n"},
		{[](CWriter& w) { w.WriteUInt(KW_size, 4294967295u); }, "size=4294967295\n"},
		{[](CWriter& w) { w.WriteBool(KW_size, false); }, "size=no\n"},
		{[](CWriter& w) { w.WriteFloat(KW_size, 0.25f); }, "size=0.250000\n"},
		{[](CWriter& w) { w.WriteFixedPoint(KW_size, CFixedPoint::FromRaw(-500)); }, "size=-0.500\n"},
		{[](CWriter& w) { w.WriteFixedPoint(KW_size, CFixedPoint::FromRaw(2005)); }, "size=2.005\n"},
		{[](CWriter& w) { w.WriteFixedPoint64(KW_size, CFixedPoint64::FromRaw(49152)); }, "size=1.50000\n"},
		{[](CWriter& w) { w.WriteFixedPoint64(KW_size, CFixedPoint64::FromRaw(-16384)); }, "size=-0.50000\n"},
		{[](CWriter& w) { w.WriteKeyword(KW_size, KW_value); }, "size=value\n"},
		{[](CWriter& w) { w.WriteString(KW_name, "a\"b"); }, "name=\"a\"\"b\"\n"},
		{[](CWriter& w) { w.WriteStringPair("k", "v w"); }, "\"k\"=\"v w\"\n"},
		{[](CWriter& w) { w.WriteNamedFixedPoint("GER", CFixedPoint::FromRaw(1500)); }, "GER=1.500\n"},
		{[](CWriter& w) { w.WriteNamedFixedPoint("two words", CFixedPoint::FromRaw(1)); }, "\"two words\"=0.001\n"},
		{[](CWriter& w) { w.WriteNamedKeyword("", KW_value); }, "\"\"=value\n"},
		// A name that is a keyword is quoted so it reads back as a name; numbers stay bare.
		{[](CWriter& w) { w.WriteNamedFixedPoint("Size", CFixedPoint::FromRaw(1)); }, "\"Size\"=0.001\n"},
		{[](CWriter& w) { w.WriteNamedFixedPoint("123", CFixedPoint::FromRaw(1)); }, "123=0.001\n"},
		{[](CWriter& w) { w.WriteIntPoint(KW_pos, 1, -2); }, "pos=\n{\nx=1\ny=-2\n}\n\n"},
		{[](CWriter& w) { w.WriteId(KW_target, CID(4713, 7)); }, "target=\n{\nid=7\ntype=4713\n}\n"},
		{[](CWriter& w) { w.WriteTokenRepeated(TOKEN_NEWLINE, 2); }, "\n\n"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Text);
		EXPECT_EQ(WrittenText(c.m_Write), c.m_Text);
	}
}

// A memory file of a class of its own: the writer writes into it through the file's
// interface, piece by piece, where it writes a plain memory file's lines in place.
class CPieceByPieceFile : public CMemoryFile
{
public:
	using CMemoryFile::CMemoryFile;
};

TEST(WriterText, LinesWrittenInPlaceMatchThePieceByPieceWay)
{
	const int runTime = GetOrAddKeywordId("writer_test_run_time_key");
	const std::string longText(300, '"');
	// One sequence of calls runs against both writers, so their outputs can be compared byte for
	// byte.
	const auto write = [&](CWriter& w) {
		// INT_MIN has no positive counterpart in an int, so negating it to write its digits would
		// overflow.
		w.WriteInt(KW_size, INT_MIN);
		w.WriteUInt(KW_size, 0);
		w.WriteBool(KW_value, false);
		w.WriteBool(KW_value, true);
		w.WriteFixedPoint(KW_size, CFixedPoint::FromRaw(INT_MIN));
		w.WriteString(KW_name, "");
		w.WriteString(KW_name, CString(longText.c_str()));
		w.WriteInt(runTime, 3);
		w.WriteString(runTime, "x");
		// Deeper than one copy of the tabs, and back up to the top.
		for (int depth = 0; depth < 20; ++depth)
		{
			w.WriteKey(depth % 2 == 0 ? KW_data : runTime);
			w.BeginBlock();
			// Runs from -7.000 at depth 0 to 12.019 at depth 19 (19 * 1001 - 7000 = 12019),
			// passing -0.994 at depth 6 and 0.007 at depth 7, where the sign and the leading zeros
			// are easiest to lose.
			w.WriteFixedPoint(KW_size, CFixedPoint::FromRaw(depth * 1001 - 7000));
			w.WriteIndent();
			w.WriteToken(TOKEN_NEWLINE);
		}
		for (int depth = 0; depth < 20; ++depth)
			w.EndBlock();
		w.WriteTopLevel(CParent());
		// The twenty blocks are ended and WriteTopLevel ends its own, so this call has no block to
		// match. Both ways must still give the same output.
		w.EndBlock();
	};
	CBlob pieces;
	{
		CPieceByPieceFile file(&pieces, true, CFile::MODE_TEXT);
		CWriter writer(&file, false);
		write(writer);
	}
	const std::string inPlace = WrittenText(write);
	EXPECT_EQ(inPlace, BytesOf(pieces));
	// Equal outputs could both be wrong, so one deep line is checked by itself: twenty open blocks
	// give nineteen tabs.
	EXPECT_NE(inPlace.find("\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tsize=12.019\n"), std::string::npos);
}

TEST(WriterText, EveryBuiltInKeywordIsWrittenAsItsOwnWord)
{
	for (int i = 0; i < GetBuiltInKeywordCount(); ++i)
	{
		const SKeyword* keyword = GetBuiltInKeyword(i);
		const std::string text = keyword->m_Text;
		// Each keyword serves as key and as value, with id and text from the same table entry, so
		// a word that came out quoted or under another's id would fail.
		ASSERT_EQ(WrittenText([&](CWriter& w) { w.WriteKeyword(keyword->m_Id, keyword->m_Id); }), text + "=" + text + "\n");
	}
}

TEST(WriterBinary, RecordForms)
{
	const std::string key = Id(KW_size) + Id(TOKEN_EQUALS);
	struct SCase
	{
		const char* m_Name;
		std::function<void(CWriter&)> m_Write;
		std::string m_Bytes;
	};
	// The first case spells its bytes out: two for the token, two for the length 3, low byte
	// first, then the letters. The literal is split because \x00abc would be read as one hex
	// number, and the length 7 is given because the text holds zero bytes. A CFixedPoint travels
	// as its raw int, and a top level object again has just its closing brace.
	const SCase cases[] = {
		{"string token", [](CWriter& w) { CToken t; t.SetText("abc"); w.PutToken(t); },
		 std::string("\x0F\x00\x03\x00" "abc", 7)},
		{"fixed point", [](CWriter& w) { w.WriteFixedPoint(KW_size, CFixedPoint::FromRaw(-500)); },
		 key + Id(TOKEN_INT) + Int32(static_cast<uint32_t>(-500))},
		{"fixed point 64 keeps 64 bits", [](CWriter& w) { w.WriteFixedPoint64(KW_size, CFixedPoint64::FromRaw(0x123456789AB)); },
		 key + Id(TOKEN_FIXEDPOINT64) + Int64(0x123456789AB)},
		{"bool", [](CWriter& w) { w.WriteBool(KW_size, true); }, key + Id(TOKEN_BOOL) + std::string(1, '\x01')},
		{"unsigned", [](CWriter& w) { w.WriteUInt(KW_size, 7); }, key + Id(TOKEN_UINT) + Int32(7)},
		{"named key", [](CWriter& w) { w.WriteNamedObject("GER", CEmpty()); },
		 Counted(TOKEN_STRING, "GER") + Id(TOKEN_EQUALS) + Id(TOKEN_OPEN_BRACE) + Id(TOKEN_CLOSE_BRACE)},
		{"top level", [](CWriter& w) { w.WriteTopLevel(CChild()); },
		 Id(KW_name) + Id(TOKEN_EQUALS) + Counted(TOKEN_STRING, "abc") + Id(TOKEN_CLOSE_BRACE)},
		{"long_float by its text", [](CWriter& w) { w.WriteKeyword(KW_size, KW_long_float); },
		 key + Counted(TOKEN_KEYWORD_TEXT, "long_float")},
		{"white space", [](CWriter& w) { w.WriteToken(TOKEN_NEWLINE); w.WriteIndent(); }, ""},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Name);
		EXPECT_EQ(WrittenBinary(c.m_Write), c.m_Bytes);
	}
}

TEST(WriterBinary, FloatsKeepTheirBitPattern)
{
	const float value = 1.2345678f;
	const std::string bytes = WrittenBinary([&](CWriter& w) { w.WriteFloat(KW_size, value); });
	uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof(bits));
	// The record holds the float's own 32 bits, where the text form would cut 1.2345678 to six
	// decimals.
	EXPECT_EQ(bytes, Id(KW_size) + Id(TOKEN_EQUALS) + Id(TOKEN_FLOAT) + Int32(bits));
	// The binary lexer shows floats with three decimals.
	ReadBack(bytes, true, [](CReader& r) {
		float read = 0;
		EXPECT_TRUE(r.ReadFloat(read));
		EXPECT_FLOAT_EQ(read, 1.235f);
	});
}

class WriterRunTimeKeywords : public RunTimeKeywordTest
{
};

TEST_F(WriterRunTimeKeywords, TravelByText)
{
	const int sent = GetKeywordId("suseptibility_GER");
	ASSERT_GE(sent, FIRST_RUN_TIME_KEYWORD_ID);
	const std::string bytes = WrittenBinary([&](CWriter& w) { w.WriteKeyword(sent, sent); });
	EXPECT_EQ(bytes, Counted(TOKEN_KEYWORD_TEXT, "suseptibility_GER") + Id(TOKEN_EQUALS) +
	                     Counted(TOKEN_KEYWORD_TEXT, "suseptibility_GER"));

	// Another machine met other keywords first: the text maps to its own id.
	ResetRunTimeKeywords();
	// Takes an id first after the reset, so that the keyword below gets another one than before;
	// without this, local could equal sent and the test would prove nothing.
	GetKeywordId("some_other_keyword");
	const int local = GetKeywordId("suseptibility_GER");
	ASSERT_NE(local, sent);
	ReadBack(bytes, true, [&](CReader& r) {
		EXPECT_EQ(r.GetKey().GetId(), local);
		EXPECT_EQ(r.GetValue().GetId(), local);
	});

	// A keyword text from another machine need not be a word: in a text file it is
	// quoted, so the statement still reads as one key and one value.
	const int odd = GetKeywordId("two \"words\"");
	// The three quotes at the end of each word are a doubled quote from the text and then the
	// closing one.
	EXPECT_EQ(WrittenText([&](CWriter& w) { w.WriteKeyword(odd, odd); }), "\"two \"\"words\"\"\"=\"two \"\"words\"\"\"\n");
}

TEST(WriterFile, DiscFilesInTextWideAndBinaryForm)
{
	// No step of this test makes the folder, so opening the file for writing has to.
	const std::string folder = ::testing::TempDir() + "writer_test/sub";
	struct SCase
	{
		const char* m_Name;
		bool m_Wide;
		bool m_Binary;
	};
	for (const SCase& c : {SCase{"text.txt", false, false}, SCase{"wide.txt", true, false}, SCase{"binary.bin", false, true}})
	{
		SCOPED_TRACE(c.m_Name);
		const CString name(folder + "/" + c.m_Name);
		{
			// The writer's scope ends before the file is opened for reading, so that everything
			// has been written out.
			CWriter writer(name, c.m_Wide, c.m_Binary);
			EXPECT_EQ(writer.IsBinary(), c.m_Binary);
			// Two of the bytes are above 0x7F and must come back as the same single bytes even
			// from the wide file. The escapes end at Y and n, as neither is a hex digit.
			writer.WriteString(KW_name, "\xA7Ygr\xFCn");
			writer.WriteInt(KW_size, 42);
		}
		std::unique_ptr<CLexer> lexer;
		if (c.m_Binary)
			lexer = std::make_unique<CBinaryLexer>(std::make_unique<CDiscFile>(name, CFile::MODE_BINARY, false));
		else
			lexer = std::make_unique<CTextLexer>(name, c.m_Wide ? CFile::MODE_WIDE : CFile::MODE_TEXT);
		CReader reader(std::move(lexer), name);
		CString text;
		int size = 0;
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadString(text));
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadInt(size));
		EXPECT_EQ(text, "\xA7Ygr\xFCn");
		EXPECT_EQ(size, 42);
		EXPECT_FALSE(reader.ReadNext());
	}
}

TEST(WriterRoundTrip, ValuesReadBackTheSameInBothForms)
{
	// One raw step is 1/32768, about 0.0000305, which is wider than the 0.00001 of the text's last
	// decimal, so neighbouring values get different texts and can be read back exactly. 65536 *
	// 32768 is already 2^31, too large for a signed 32-bit number, and INT64_MIN has no positive
	// counterpart.
	const CFixedPoint64 bigValues[] = {
		CFixedPoint64::FromRaw(0), CFixedPoint64::FromRaw(-1), CFixedPoint64::FromRaw(1),
		CFixedPoint64::FromRaw(32767), CFixedPoint64::FromRaw(int64_t{65536} * 32768 + 12345),
		CFixedPoint64::FromRaw(-(int64_t{1} << 52) - 3), CFixedPoint64::FromRaw(INT64_MAX),
		CFixedPoint64::FromRaw(INT64_MIN),
	};
	for (bool binary : {false, true})
	{
		for (CFixedPoint64 value : bigValues)
		{
			SCOPED_TRACE(value.GetRaw());
			const std::string bytes = Written(binary, [&](CWriter& w) { w.WriteFixedPoint64(KW_size, value); });
			ReadBack(bytes, binary, [&](CReader& r) {
				CFixedPoint64 read;
				EXPECT_TRUE(r.ReadFixedPoint64(read));
				EXPECT_EQ(read.GetRaw(), value.GetRaw());
			});
		}
		for (int32_t raw : {0, 1, -1, -999, 123456, INT32_MIN, INT32_MAX})
		{
			SCOPED_TRACE(raw);
			const std::string bytes =
				Written(binary, [&](CWriter& w) { w.WriteFixedPoint(KW_size, CFixedPoint::FromRaw(raw)); });
			ReadBack(bytes, binary, [&](CReader& r) {
				CFixedPoint read;
				EXPECT_TRUE(r.ReadFixedPoint(read));
				EXPECT_EQ(read.GetRaw(), raw);
			});
		}
		const std::string points = Written(binary, [](CWriter& w) {
			w.WriteFloatPoint(KW_pos, 1.5f, -2.25f);
			w.WriteFixedPointPoint(KW_position, CFixedPoint::FromRaw(1500), CFixedPoint::FromRaw(-7));
		});
		CMemorySource source(points, binary);
		CReader& reader = source.Reader();
		float fx = 0, fy = 0;
		CFixedPoint px, py;
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadFloatPoint(fx, fy));
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadFixedPointPoint(px, py));
		EXPECT_FLOAT_EQ(fx, 1.5f);
		EXPECT_FLOAT_EQ(fy, -2.25f);
		EXPECT_EQ(px.GetRaw(), 1500);
		EXPECT_EQ(py.GetRaw(), -7);
		EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
	}
}

TEST(WriterRoundTrip, StringsNeverLoseTheirEnd)
{
	const std::string longText(300, 'x');
	// Quotes at the start, at the end and alone, a line end, and characters that mean something
	// outside a string: each could end the text early if it were not escaped or read as part of
	// it.
	const std::string strings[] = {
		"", "plain", "a\"b", "\"", "\"\"quoted\"\"", "two\nlines", "semi;colon # not a comment",
		longText, std::string(200, '"'), std::string("\xA7Ygreen\xA7W"),
	};
	for (bool binary : {false, true})
	{
		for (const std::string& text : strings)
		{
			SCOPED_TRACE(text.substr(0, 20));
			const std::string bytes = Written(binary, [&](CWriter& w) {
				w.WriteString(KW_name, CString(text));
				// The statement after the string is the real check: if the string's end were lost,
				// size=3 would be swallowed or misread.
				w.WriteInt(KW_size, 3);
			});
			CMemorySource source(bytes, binary);
			CReader& reader = source.Reader();
			ASSERT_TRUE(reader.ReadNext());
			CString read;
			// 300 letters come back as the first 255. 200 quotes come back whole, since the limit
			// applies to the text and not to its doubled form of 400.
			EXPECT_TRUE(reader.ReadString(read, true));
			// Texts keep at most the token's 255 characters; nothing after is lost.
			EXPECT_EQ(read.GetStdString(), text.substr(0, CToken::MAX_TEXT_LENGTH));
			ASSERT_TRUE(reader.ReadNext());
			int size = 0;
			EXPECT_TRUE(reader.ReadInt(size));
			EXPECT_EQ(size, 3);
		}
	}
}

TEST(WriterRoundTrip, LongStringsAndTextKeys)
{
	std::string text;
	for (int i = 0; i < 60; ++i)
		text += "word \"" + std::to_string(i) + "\" ";
	// More than two chunks, so the text has to be split at least twice. It is 590 characters long:
	// ten words of 9 and fifty of 10.
	ASSERT_GT(text.size(), 2u * CWriter::LONG_STRING_CHUNK);
	for (bool binary : {false, true})
	{
		const std::string bytes = Written(binary, [&](CWriter& w) {
			w.WriteLongString(KW_text, CString(text));
			w.WriteNamedFixedPoint("two words", CFixedPoint::FromRaw(2500));
			w.WriteLongString(KW_text, CString());
		});
		CMemorySource source(bytes, binary);
		CReader& reader = source.Reader();
		ASSERT_TRUE(reader.ReadNext());
		CString read;
		EXPECT_TRUE(reader.ReadConcatenatedStrings(read));
		EXPECT_EQ(read.GetStdString(), text);
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.GetKey().Is(TOKEN_STRING));
		EXPECT_STREQ(reader.GetKey().GetText(), "two words");
		// The number 2.500 was left unread, so ReadNext has to step over it to reach the next key.
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadConcatenatedStrings(read));
		// An empty long string must still write a value that can be read. As read held the long
		// text until now, the empty result also shows that it is cleared.
		EXPECT_EQ(read, "");
		EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
	}
}
