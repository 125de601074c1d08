/*
 * Checks a table that reads and writes fields cut by semicolons and line feeds, over a file on
 * disc or bytes in memory. Two helpers open tables for reading, and the tests then walk them
 * forward, so the order of calls matters: a read starts where the last one stopped, until Rewind
 * or CountLines goes back to the start. Result and output are checked apart, since a false read
 * can still hand over text.
 */
#include "files/csvfile.h"

#include "files/blob.h"
#include "files/discfile.h"
#include "files/memoryfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
const std::string kFolder = std::string(ZORV_FIXTURES) + "/csv/";

std::unique_ptr<CCsvFile> OpenFixture(const char* name)
{
	return std::make_unique<CCsvFile>(new CDiscFile(CString(kFolder + name), CFile::MODE_BINARY, false));
}

// A table over bytes in memory; the blob must outlive the table.
std::unique_ptr<CCsvFile> OpenBytes(CBlob& blob, const std::string& bytes)
{
	blob.Clear();
	blob.Append(bytes.data(), bytes.size());
	return std::make_unique<CCsvFile>(new CMemoryFile(&blob, false, CFile::MODE_BINARY));
}
} // namespace

TEST(CsvFile, ReadsAdjacencyRecordWithLineFeed)
{
	auto table = OpenFixture("adjacency_lf.csv");
	// None of the expected numbers is -1, so a read that stored nothing would show.
	int from = -1, to = -1, through = -1;
	CString word;
	EXPECT_TRUE(table->ReadInt(from));
	EXPECT_TRUE(table->ReadInt(to));
	EXPECT_TRUE(table->ReadField(word));
	EXPECT_TRUE(table->ReadInt(through));
	EXPECT_EQ(from, 1);
	EXPECT_EQ(to, 2);
	EXPECT_EQ(word, "river");
	EXPECT_EQ(through, 0);
	EXPECT_TRUE(table->IsAtRecordStart());
	EXPECT_EQ(table->GetLineNumber(), 2);
	EXPECT_FALSE(table->ReadField(word));
	EXPECT_TRUE(word.IsEmpty());
}

TEST(CsvFile, LastNumberWithoutLineFeedIsFalseButItsTextStays)
{
	auto table = OpenFixture("adjacency_no_lf.csv");
	int value = 0;
	CString word;
	EXPECT_TRUE(table->ReadInt(value));
	EXPECT_TRUE(table->ReadInt(value));
	EXPECT_TRUE(table->ReadField(word));
	value = 42;
	EXPECT_FALSE(table->ReadInt(value));
	EXPECT_EQ(value, 42) << "a false read leaves the number alone";

	// The second pass reads the same last field as text: the answer is again false, but "0"
	// arrives. A caller that drops the text on false loses the last field of such a file.
	ASSERT_TRUE(table->Rewind());
	ASSERT_TRUE(table->SkipFields(3));
	EXPECT_FALSE(table->ReadField(word));
	EXPECT_EQ(word, "0");
}

TEST(CsvFile, EmptyFieldsReadAsEmptyTextAndZero)
{
	auto table = OpenFixture("empty_fields.csv");
	int first = 0, second = -1;
	CString third = "not cleared";
	int fourth = 0;
	EXPECT_TRUE(table->ReadInt(first));
	EXPECT_TRUE(table->ReadInt(second));
	EXPECT_TRUE(table->ReadField(third));
	EXPECT_TRUE(table->ReadInt(fourth));
	EXPECT_EQ(first, 7);
	EXPECT_EQ(second, 0);
	EXPECT_TRUE(third.IsEmpty());
	EXPECT_EQ(fourth, 9);
}

TEST(CsvFile, ByteFFIsAnOrdinaryByte)
{
	auto table = OpenFixture("byte_ff.csv");
	CString word;
	int number = 0;
	EXPECT_TRUE(table->ReadField(word));
	// As a signed char this byte is -1, the usual value of EOF, so a reader that mixed the two up
	// would stop here.
	EXPECT_EQ(word, "caf\xff");
	EXPECT_TRUE(table->ReadInt(number));
	EXPECT_EQ(number, 5);
}

TEST(CsvFile, CountsLineFeedsOnlyAndRewinds)
{
	auto table = OpenFixture("three_records.csv");
	EXPECT_EQ(table->CountLines(), 2);
	// The count leaves the file at its start: the header is read next.
	CString field;
	EXPECT_TRUE(table->ReadField(field));
	EXPECT_EQ(field, "from");
}

TEST(CsvFile, CarriageReturnStaysAtTheEndOfTheLastField)
{
	auto table = OpenFixture("three_records.csv");
	ASSERT_TRUE(table->SkipLines(1));
	CString field;
	ASSERT_TRUE(table->SkipFields(3));
	EXPECT_TRUE(table->ReadField(field));
	EXPECT_EQ(field, "0\r");
	EXPECT_EQ(table->GetLineNumber(), 3);
	EXPECT_FALSE(table->SkipLines(1)) << "the last record has no line feed";
	EXPECT_FALSE(table->SkipFields(1));
}

TEST(CsvFile, ShortDoubleAndFloatReadTheLeadingNumber)
{
	CBlob blob;
	// 70000 does not fit 16 bits and wraps to 70000 - 65536 = 4464. Letters after a number are
	// passed over up to the separator, so the next read starts at its own field.
	auto table = OpenBytes(blob, "70000;2.5x;-0.25;12abc;\n");
	int16_t small = 0;
	double wide = 0;
	float narrow = 0;
	int number = 0;
	EXPECT_TRUE(table->ReadShort(small));
	EXPECT_TRUE(table->ReadDouble(wide));
	EXPECT_TRUE(table->ReadFloat(narrow));
	EXPECT_TRUE(table->ReadInt(number));
	EXPECT_EQ(small, static_cast<int16_t>(70000));
	EXPECT_DOUBLE_EQ(wide, 2.5);
	EXPECT_FLOAT_EQ(narrow, -0.25f);
	EXPECT_EQ(number, 12);
}

TEST(CsvFile, BufferReadCutsALongFieldAndKeepsTheNextOne)
{
	struct SCase
	{
		const char* bytes;
		int size;
		const char* first;
		const char* second;
	};
	// The size counts the terminating zero: size 4 keeps "abc", drops "defgh" and leaves "xyz" for
	// the next read. Size 1 stores no characters but still uses up the field. At the end of the
	// bytes this form answers true with an empty text, unlike the CString form.
	const SCase cases[] = {
		{"abcdefgh;xyz\n", 4, "abc", "xy"},
		{"abc;xy\n", 4, "abc", "xy"},
		{"abcdefgh\nxy", 1, "", "xy"},
		{"ab", 8, "ab", ""},
	};
	for (const SCase& test : cases)
	{
		CBlob blob;
		auto table = OpenBytes(blob, test.bytes);
		char buffer[8];
		// With this fill, a short text compares equal only if the read wrote its own terminating
		// zero.
		std::memset(buffer, '#', sizeof buffer);
		EXPECT_TRUE(table->ReadField(buffer, test.size)) << test.bytes;
		EXPECT_STREQ(buffer, test.first) << test.bytes;
		EXPECT_TRUE(table->ReadField(buffer, 3)) << test.bytes;
		EXPECT_STREQ(buffer, test.second) << test.bytes;
	}
}

TEST(CsvFile, WritesRecordsThatReadBack)
{
	CBlob blob;
	{
		CCsvFile table(new CMemoryFile(&blob, true, CFile::MODE_BINARY));
		EXPECT_TRUE(table.WriteInt(-12));
		EXPECT_TRUE(table.WriteSeparator());
		EXPECT_TRUE(table.WriteText("sea"));
		EXPECT_TRUE(table.WriteLineEnd());
	}
	// The length is given, so the blob needs no terminating zero and a surplus byte would fail the
	// comparison.
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()), "-12;sea\n");
}

TEST(CsvFile, FailedWritesAnswerFalse)
{
	// A memory file without a buffer throws on every write; the table catches it.
	CCsvFile table(new CMemoryFile(nullptr, true, CFile::MODE_BINARY));
	EXPECT_FALSE(table.WriteText("x"));
	EXPECT_FALSE(table.WriteInt(3));
	EXPECT_FALSE(table.WriteSeparator());
	EXPECT_FALSE(table.WriteLineEnd());
}
