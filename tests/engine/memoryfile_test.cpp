// Memory files and the bzip2 compression of whole buffers.

#include "core/exception.h"
#include "files/discfile.h"
#include "files/memoryfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../common/memorysource.h"

namespace
{
// Reads a fixture whole in binary mode. A failed read is recorded without stopping the test, so
// callers that depend on the contents check the size themselves.
CBlob LoadFixture(const char* name)
{
	CDiscFile file(CString(ZORV_FIXTURES "/files/") + name, CFile::MODE_BINARY, false);
	CBlob blob;
	EXPECT_TRUE(file.ReadAll(blob));
	return blob;
}

TEST(MemoryFile, WideReadingStartsBehindAByteOrderMarkOnly)
{
	CBlob marked = LoadFixture("wide_marked.bin");   // FF FE 41 00
	ASSERT_EQ(marked.GetSize(), 4u);
	CMemoryFile wide(&marked, false, CFile::MODE_WIDE);
	// Opening already skipped the two mark bytes.
	EXPECT_EQ(wide.GetPosition(), 2);
	EXPECT_TRUE(wide.IsWide());
	EXPECT_EQ(wide.ReadChar(), 'A');
	EXPECT_EQ(wide.ReadChar(), CFile::END);

	CBlob plain = LoadFixture("wide_plain.bin");     // 41 00 42 00
	ASSERT_EQ(plain.GetSize(), 4u);
	CMemoryFile text(&plain, false, CFile::MODE_WIDE);
	EXPECT_EQ(text.GetPosition(), 0);
	// Without the mark the wide mode is dropped and each byte is a character, so the zero after
	// 'A' is returned as 0 and is not taken for the end.
	EXPECT_FALSE(text.IsWide());
	EXPECT_EQ(text.ReadChar(), 'A');
	EXPECT_EQ(text.ReadChar(), 0);
	EXPECT_EQ(text.ReadChar(), 'B');
}

TEST(MemoryFile, WideWritingMarksLittleEndianAndMapsTheCodePage)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_WIDE);
		// The mark is written on opening, before any text.
		EXPECT_EQ(file.GetPosition(), 2);
		file.WriteString("A\x80\xA7");
		// Two bytes for the mark and two for each of three characters make 8.
		EXPECT_EQ(file.GetPosition(), 8);
	}
	// Byte 0x80 becomes U+20AC, stored as AC 20, while 0xA7 keeps its value. The literal is split
	// after \xFE because the 'A' would be read as another hex digit, and the length is given
	// because of the zeros inside.
	EXPECT_EQ(BytesOf(blob), std::string("\xFF\xFE" "A\0\xAC\x20\xA7\0", 8));

	CMemoryFile back(&blob, false, CFile::MODE_WIDE);
	CString text;
	ASSERT_TRUE(back.ReadText(text));
	EXPECT_EQ(text, CString("A\x80\xA7"));
}

TEST(MemoryFile, WideFileWithoutABufferCannotBeOpened)
{
	for (const bool writing : {false, true})
	{
		try
		{
			CMemoryFile file(nullptr, writing, CFile::MODE_WIDE);
			// Reached just when the constructor did not throw.
			ADD_FAILURE() << "no exception";
		}
		catch (const CFileException& error)
		{
			EXPECT_EQ(error.GetDescription(), "Could not open file Memfile");
		}
	}
}

TEST(MemoryFile, PlainFileWithoutABufferReadsNothingAndRefusesWrites)
{
	// Unlike the wide mode, a binary file can be constructed without a buffer; the failure shows
	// later, in its state and its calls.
	CMemoryFile file(nullptr, true, CFile::MODE_BINARY);
	EXPECT_FALSE(file.IsOk());
	EXPECT_EQ(file.ReadChar(), CFile::END);
	EXPECT_EQ(file.GetSize(), 0);
	CBlob target;
	EXPECT_FALSE(file.ReadAll(target));
	EXPECT_THROW(file.WriteByte(1), CFileException);
	EXPECT_THROW(file.WriteLong(1), CFileException);
	EXPECT_THROW(file.WriteData("x", 1), CFileException);
	EXPECT_THROW(file.WriteString("x"), CFileException);
}

TEST(Blob, AppendsCopiesAndMovesKeepEveryByte)
{
	// Many small appends, as a writer makes them, across several growths.
	CBlob blob;
	std::string expected;
	for (int i = 0; i < 300; ++i)
	{
		const std::string piece = std::to_string(i) + ",";
		blob.Append(piece.data(), piece.size());
		expected += piece;
	}
	EXPECT_EQ(BytesOf(blob), expected);

	// Pieces of every length from 1 to 40 bytes into room already there: each length
	// takes its own way of copying, and every byte of each piece must land in order.
	CBlob lengths;
	// The lengths 1 to 40 add up to 820 bytes, so this room lasts and no append has to grow the
	// buffer.
	lengths.Reserve(1000);
	std::string lengthsExpected;
	for (size_t length = 1; length <= 40; ++length)
	{
		std::string piece;
		for (size_t i = 0; i < length; ++i)
			piece += static_cast<char>('A' + (length + i) % 26);
		lengths.Append(piece.data(), piece.size());
		lengthsExpected += piece;
		ASSERT_EQ(BytesOf(lengths), lengthsExpected) << length;
	}

	// A blob appended to itself, with and without room to spare.
	CBlob tight = BlobOf("abc");
	// The source bytes lie in the very buffer that may be replaced while growing, so they must
	// survive until copied.
	tight.Append(tight);
	EXPECT_EQ(BytesOf(tight), "abcabc");
	CBlob roomy = BlobOf("xy");
	roomy.Reserve(100);
	roomy.Append(roomy);
	// The blob holds "xyxy" here; two bytes from offset 1 are "yx", which gives "xyxyyx".
	roomy.Append(roomy.GetData() + 1, 2);
	EXPECT_EQ(BytesOf(roomy), "xyxyyx");

	// Copies are their own; a move leaves the source empty and usable.
	CBlob copy = blob;
	copy.AppendByte('!');
	EXPECT_EQ(BytesOf(blob), expected);
	EXPECT_EQ(BytesOf(copy), expected + "!");
	// Assigning a blob to itself must not free or empty its bytes.
	copy = copy;
	EXPECT_EQ(copy.GetSize(), expected.size() + 1);
	CBlob moved = std::move(copy);
	EXPECT_TRUE(copy.IsEmpty());
	copy.Append("z", 1);
	EXPECT_EQ(BytesOf(copy), "z");
	moved = std::move(copy);
	EXPECT_EQ(BytesOf(moved), "z");
	EXPECT_TRUE(moved == BlobOf("z"));
	EXPECT_FALSE(moved == BlobOf("y"));
	EXPECT_TRUE(CBlob() == CBlob());

	// A range copied into its own blob, and bytes that a shrink gave up come back zero.
	blob.CopyRange(3, 7, blob);
	// The end of the range is exclusive: 3 to 7 takes four bytes of "0,1,2,3,", namely ",2,3".
	EXPECT_EQ(BytesOf(blob), expected.substr(3, 4));
	blob.Resize(1);
	// Growing back over the old bytes must show zeros, not the "2," that stood there.
	blob.Resize(3);
	EXPECT_EQ(BytesOf(blob), expected.substr(3, 1) + std::string(2, '\0'));
	EXPECT_EQ(BytesOf(CBlob(2)), std::string(2, '\0'));
	blob.Clear();
	EXPECT_TRUE(blob.IsEmpty());
}

TEST(MemoryFile, WritingAppendsAndCountsThePosition)
{
	CBlob blob = BlobOf("old");
	CMemoryFile file(&blob, true, CFile::MODE_BINARY);
	EXPECT_TRUE(file.IsBinary());
	file.WriteLong(0x01020304);
	file.WriteByte(0xFF);
	file.WriteData("ab", 2);
	file.WriteString("cd");
	// The position counts what this file wrote, 4 + 1 + 2 + 2 = 9, while the size includes the
	// three bytes of "old".
	EXPECT_EQ(file.GetPosition(), 9);
	EXPECT_EQ(file.GetSize(), 12);
	// The long is stored with its low byte first.
	EXPECT_EQ(BytesOf(blob), std::string("old\x04\x03\x02\x01\xFF" "abcd"));
	// No disc file stands behind the buffer, so seeking to a place and flushing answer false and
	// there is no handle.
	EXPECT_FALSE(file.Seek(0));
	EXPECT_FALSE(file.Flush());
	EXPECT_EQ(file.GetHandle(), nullptr);
}

TEST(MemoryFile, ReadsNeverPassTheEndOfTheBuffer)
{
	CBlob blob = BlobOf("abc");
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	char bytes[4] = {};
	// A read that asks for more than is left takes nothing and leaves the position alone, instead
	// of giving a part.
	EXPECT_FALSE(file.ReadData(bytes, 4));
	EXPECT_EQ(file.GetPosition(), 0);
	ASSERT_TRUE(file.ReadData(bytes, 2));
	EXPECT_FALSE(file.ReadData(bytes, 2));
	EXPECT_EQ(file.ReadChar(), 'c');
	// Standing exactly at the end is still fine; it takes a read past it to change the state.
	EXPECT_TRUE(file.IsOk());
	EXPECT_EQ(file.ReadChar(), CFile::END);
	EXPECT_FALSE(file.IsOk());
	// Further reads keep answering the end without moving further.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(file.ReadChar(), CFile::END);
	// The first read past the end moved from 3 to 4, and the later ones stayed there.
	EXPECT_EQ(file.GetPosition(), 4);
	// Once past the end even a read of no bytes fails, until Rewind.
	EXPECT_FALSE(file.ReadData(bytes, 0));

	ASSERT_TRUE(file.Rewind());
	EXPECT_TRUE(file.IsOk());
	EXPECT_EQ(file.ReadChar(), 'a');
}

TEST(MemoryFile, ReadAllIntoItsOwnBufferKeepsTheRest)
{
	CBlob blob = BlobOf("xyz");
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	file.ReadChar();
	// Target and source are one blob, so the unread rest must be taken before the old contents are
	// replaced.
	ASSERT_TRUE(file.ReadAll(blob));
	EXPECT_EQ(BytesOf(blob), "yz");
}

TEST(MemoryFile, CompressedBuffersRoundTrip)
{
	std::string data;
	// A fixed start value makes the pseudo-random bytes the same on each run; the multiplication
	// wraps at 32 bits by design of unsigned arithmetic.
	uint32_t state = 12345;
	for (int i = 0; i < 300000; ++i)
	{
		state = state * 1103515245u + 12345u;
		// Every third byte is pseudo-random and the others come from a repeating 15-character
		// text, so the data mixes parts that compress well and badly.
		data += (i % 3 == 0) ? static_cast<char>(state >> 24) : "province = { }\n"[i % 15];
	}
	const CBlob source = BlobOf(data);

	CBlob packed = BlobOf("head");
	ASSERT_TRUE(CMemoryFile::Compress(source, packed));
	EXPECT_EQ(BytesOf(packed).substr(0, 7), "headBZh");   // appended, a plain bzip2 stream
	CBlob stream;
	// Drops the four bytes of "head" so that the range starts at the stream.
	packed.CopyRange(4, packed.GetSize(), stream);

	CBlob unpacked = BlobOf("lead");
	ASSERT_TRUE(CMemoryFile::Decompress(stream, unpacked));
	EXPECT_EQ(BytesOf(unpacked), "lead" + data);
}

TEST(MemoryFile, EmptyBufferCompressesToAStreamOfNothing)
{
	CBlob packed;
	ASSERT_TRUE(CMemoryFile::Compress(CBlob(), packed));
	// Even no data produces a stream with a header and an end.
	EXPECT_GT(packed.GetSize(), 0u);
	CBlob unpacked;
	ASSERT_TRUE(CMemoryFile::Decompress(packed, unpacked));
	EXPECT_EQ(unpacked.GetSize(), 0u);
}

TEST(MemoryFile, CompressionCanUseOneBufferAsSourceAndTarget)
{
	CBlob blob = BlobOf("same buffer");
	// The stream is appended behind the 11 bytes of the source text, which is why the copy below
	// starts at 11.
	ASSERT_TRUE(CMemoryFile::Compress(blob, blob));
	CBlob stream;
	blob.CopyRange(11, blob.GetSize(), stream);
	// Here too the result lands behind the compressed bytes, so the text is found in the last 11.
	ASSERT_TRUE(CMemoryFile::Decompress(stream, stream));
	CBlob text;
	stream.CopyRange(stream.GetSize() - 11, stream.GetSize(), text);
	EXPECT_EQ(BytesOf(text), "same buffer");
}

TEST(MemoryFile, BadStreamsAnswerFalseAndLeaveTheTargetAlone)
{
	CBlob good;
	ASSERT_TRUE(CMemoryFile::Compress(BlobOf(std::string(5000, 'q') + "tail"), good));
	const std::string bytes = BytesOf(good);

	std::string corrupt = bytes;
	// Flips four bits in the middle of the stream, leaving its length and header intact.
	corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
	std::string badHeader = bytes;
	badHeader[3] = '0';   // block size digit out of range

	struct SCase
	{
		const char* name;
		std::string bytes;
	};
	const SCase cases[] = {
		{"empty", ""},
		{"not bzip2", "this is plain text, not a compressed stream"},
		{"cut off", bytes.substr(0, bytes.size() - 5)},
		{"only the header", bytes.substr(0, 4)},
		{"corrupt", corrupt},
		{"bad header", badHeader},
	};
	for (const SCase& c : cases)
	{
		// The old contents show whether a failed run left partial output behind.
		CBlob target = BlobOf("keep");
		EXPECT_FALSE(CMemoryFile::Decompress(BlobOf(c.bytes), target)) << c.name;
		EXPECT_EQ(BytesOf(target), "keep") << c.name;
	}
}

TEST(MemoryFile, DecompressionStopsAtTheWorkAreaSize)
{
	// bzip2 streams of 50,000,000 and 50,000,001 zero bytes.
	CBlob unpacked;
	ASSERT_TRUE(CMemoryFile::Decompress(LoadFixture("zeros_50000000.bz2"), unpacked));
	// Output of exactly the limit is accepted; the stream below holds one byte more and is refused
	// as a whole.
	EXPECT_EQ(unpacked.GetSize(), CMemoryFile::WORK_AREA_SIZE);

	CBlob target = BlobOf("keep");
	EXPECT_FALSE(CMemoryFile::Decompress(LoadFixture("zeros_50000001.bz2"), target));
	EXPECT_EQ(BytesOf(target), "keep");
}
} // namespace
