/*
 * Checks CBitmap by saving to and loading from byte blobs, hand-built headers and one disc file,
 * then by pixel access, pasting, copying and comparing. The helpers above the tests form the path:
 * a pattern fills an image, Save turns it into bytes, a test reads or patches those bytes at fixed
 * header offsets, and Load must give the same pixels back or refuse them. Refused input is judged
 * twice, by the false result and by the line captured from the debug log. The message texts are
 * therefore part of what is tested, and changing one in the engine breaks the matching case here.
 */
#include "graphics/bitmap.h"

#include "files/discfile.h"
#include "files/memoryfile.h"
#include "log/logstream.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Fills every pixel byte with a pattern that differs per row and column.
void FillPattern(CBitmap& bitmap)
{
	// Bytes wrap at 256. For a 3 x 2 image of 8 bits the rows are 1, 8, 15 and 32, 39, 46, so
	// swapped rows or columns show up, and none of these equals the 0 of a cleared image. Each row
	// is addressed on its own, so no row stride is assumed.
	for (int y = 0; y < bitmap.GetHeight(); ++y)
		for (int i = 0; i < bitmap.GetWidth() * bitmap.GetBytesPerPixel(); ++i)
			bitmap.GetPixelAddress(0, y)[i] = static_cast<uint8_t>(y * 31 + i * 7 + 1);
}

CBlob SaveToBlob(const CBitmap& bitmap)
{
	CBlob blob;
	CMemoryFile file(&blob, true, CFile::MODE_BINARY);
	bitmap.Save(file);
	return blob;
}

// The blob is not const because the memory file takes a plain pointer to it, even for reading.
bool LoadFromBlob(CBitmap& bitmap, CBlob& blob)
{
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	return bitmap.Load(file);
}

uint32_t ReadLong(const CBlob& blob, size_t at)
{
	// Lowest byte first, whatever the machine's own order. Each byte is widened before its shift,
	// since a byte of 0x80 or more moved up by 24 would not fit a signed int.
	return uint32_t(blob[at]) | uint32_t(blob[at + 1]) << 8 | uint32_t(blob[at + 2]) << 16 | uint32_t(blob[at + 3]) << 24;
}

void WriteLong(CBlob& blob, size_t at, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		blob.GetData()[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A hand-made file header and information header.
CBlob MakeHeader(int width, int height, int bitDepth, uint32_t compression, uint32_t dataOffset)
{
	// 14 bytes of file header and 40 of information header. The file size at offset 2 is not
	// filled in, and tests that load such an image expect success without it.
	CBlob blob(54);
	blob.GetData()[0] = 'B';
	blob.GetData()[1] = 'M';
	WriteLong(blob, 10, dataOffset);
	WriteLong(blob, 14, 40);
	WriteLong(blob, 18, static_cast<uint32_t>(width));
	// A negative height keeps its two's complement form: -2 is stored as 0xFFFFFFFE, which marks
	// rows stored from the top down.
	WriteLong(blob, 22, static_cast<uint32_t>(height));
	blob.GetData()[26] = 1;
	blob.GetData()[28] = static_cast<uint8_t>(bitDepth);
	WriteLong(blob, 30, compression);
	return blob;
}

bool SamePixels(const CBitmap& a, const CBitmap& b)
{
	// Must come before the row comparison, which takes its row count and length from the first
	// image alone.
	if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBitDepth() != b.GetBitDepth())
		return false;
	// Compares only the bytes that hold pixels, so a difference in row padding does not count.
	for (int y = 0; y < a.GetHeight(); ++y)
		if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), size_t(a.GetWidth() * a.GetBytesPerPixel())) != 0)
			return false;
	return true;
}
}  // namespace

TEST(BitmapTest, SaveAndLoadRoundTripEveryDepthWithPadding)
{
	struct SCase
	{
		// Bytes per row in the file, rounded up to a multiple of 4: 3 pixels of 24 bits take 9
		// bytes, stored as 12.
		int m_Width, m_Height, m_Depth, m_FileRowStride;
	};
	// Widths chosen so that rows need 0, 1, 2 and 3 bytes of padding.
	const SCase cases[] = {{4, 3, 8, 4}, {5, 2, 8, 8}, {3, 4, 16, 8}, {2, 2, 16, 4}, {3, 3, 24, 12}, {1, 5, 24, 4}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_Width) + "x" + std::to_string(c.m_Height) + "@" + std::to_string(c.m_Depth));
		CBitmap original(c.m_Width, c.m_Height, c.m_Depth);
		FillPattern(original);
		CBlob blob = SaveToBlob(original);

		// Stops the test on a mismatch, because the checks below index into the blob. For 5 x 2 at
		// 8 bits the size is 54 + 8 * 2 = 70.
		ASSERT_EQ(blob.GetSize(), size_t(54 + c.m_FileRowStride * c.m_Height));
		EXPECT_EQ(ReadLong(blob, 2), blob.GetSize());
		EXPECT_EQ(ReadLong(blob, 10), 54u);
		EXPECT_EQ(ReadLong(blob, 38), 2834u);
		// The first row in the file is the bottom row of the image, then zero padding.
		EXPECT_EQ(0, std::memcmp(blob.GetData() + 54, original.GetPixelAddress(0, c.m_Height - 1),
		                         size_t(c.m_Width * original.GetBytesPerPixel())));
		for (int i = c.m_Width * original.GetBytesPerPixel(); i < c.m_FileRowStride; ++i)
			EXPECT_EQ(blob[54 + i], 0);

		CBitmap loaded;
		ASSERT_TRUE(LoadFromBlob(loaded, blob));
		EXPECT_TRUE(SamePixels(original, loaded));
		EXPECT_EQ(loaded.GetFileRowStride(), c.m_FileRowStride);
		EXPECT_EQ(loaded.GetColourCount(), 0);
		EXPECT_TRUE(loaded.GetPalette().empty());
	}
}

TEST(BitmapTest, DiscFileRoundTripOfALargeSixteenBitImage)
{
	CTempFolder folder("bitmap");
	CBitmap original(1027, 301, 16);
	for (int y = 0; y < original.GetHeight(); ++y)
		for (int x = 0; x < original.GetWidth(); ++x)
			original.SetPixel(x, y, uint32_t((x * 131 + y * 7) & 0xFFFF));
	{
		// The inner block destroys the writer before the same path is opened for reading.
		CDiscFile out(CString((folder / "ids.bmp").c_str()), CFile::MODE_BINARY, true);
		original.Save(out);
	}
	CDiscFile in(CString((folder / "ids.bmp").c_str()), CFile::MODE_BINARY, false);
	CBitmap loaded(in);
	EXPECT_TRUE(SamePixels(original, loaded));
	// The last pixel, whose value has wrapped: 134406 + 2100 = 136506, less 65536 * 2, is 5434.
	EXPECT_EQ(loaded.GetPixel(1026, 300), uint32_t((1026 * 131 + 300 * 7) & 0xFFFF));
}

TEST(BitmapTest, PaletteIsReadAndWrittenForEightBitImages)
{
	CBitmap original(3, 2, 8);
	FillPattern(original);
	original.SetPalette({0x102030, 0xFF0000, 0x00FF00});
	CBlob blob = SaveToBlob(original);
	// Three palette entries of 4 bytes stand between the headers and the pixels, so the pixel data
	// starts at 66 instead of 54.
	EXPECT_EQ(ReadLong(blob, 10), 54u + 3 * 4);
	EXPECT_EQ(ReadLong(blob, 46), 3u);
	// Blue, green, red, reserved.
	EXPECT_EQ(blob[54], 0x30);
	EXPECT_EQ(blob[55], 0x20);
	EXPECT_EQ(blob[56], 0x10);

	CBitmap loaded;
	ASSERT_TRUE(LoadFromBlob(loaded, blob));
	EXPECT_EQ(loaded.GetPalette(), original.GetPalette());
	EXPECT_EQ(loaded.GetColourCount(), 3);
	EXPECT_TRUE(SamePixels(original, loaded));
}

TEST(BitmapTest, NegativeHeightStoresRowsTopDown)
{
	CBlob blob = MakeHeader(2, -2, 24, 0, 54);
	// Two 24-bit pixels take 6 bytes, so each row ends in two bytes of padding.
	const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
	blob.Append(rows, sizeof(rows));
	CBitmap bitmap;
	ASSERT_TRUE(LoadFromBlob(bitmap, blob));
	EXPECT_EQ(bitmap.GetHeight(), 2);
	// Blue comes first in the file, so the bytes 1, 2, 3 read as 0x030201. Had the rows been taken
	// bottom up, this pixel would be 0x090807.
	EXPECT_EQ(bitmap.GetPixel(0, 0), 0x030201u);
	EXPECT_EQ(bitmap.GetPixel(1, 1), 0x0C0B0Au);
}

TEST(BitmapTest, DamagedFilesFailWithoutReadingPastTheData)
{
	CBitmap good(5, 4, 24);
	FillPattern(good);
	const CBlob valid = SaveToBlob(good);

	struct SCase
	{
		const char* m_Name;
		CBlob m_Bytes;
		const char* m_Message; // expected on "System Debug"; null when none
	};
	// The valid file has 4 rows of 16 bytes after its headers, 118 bytes in all. Cutting 20 leaves
	// whole headers and 44 of the 64 pixel bytes, while cutting to 30 ends inside the headers.
	auto truncated = [&](size_t size) {
		CBlob copy;
		valid.CopyRange(0, size, copy);
		return copy;
	};
	auto patched = [&](size_t at, uint32_t value) {
		CBlob copy = valid;
		WriteLong(copy, at, value);
		return copy;
	};
	CBlob notBitmap = valid;
	notBitmap.GetData()[0] = 'X';
	// All 16 pixel bytes are present, so the depth is the only reason to refuse the file.
	CBlob deep = MakeHeader(2, 2, 32, 0, 54);
	deep.Append(std::vector<uint8_t>(16, 0).data(), 16);
	// Claims 200,000,000 pixel bytes but carries 64.
	CBlob huge = MakeHeader(20000, 10000, 8, 0, 54);
	huge.Append(std::vector<uint8_t>(64, 0).data(), 64);
	// 60000 * 60000 is 3,600,000,000, more than a signed 32-bit int can hold. The data is
	// run-length coded, so its short length alone does not show that the size is wrong.
	CBlob tooLarge = MakeHeader(60000, 60000, 8, 1, 54);
	tooLarge.Append(std::vector<uint8_t>(4, 0).data(), 4);

	// The patched offsets are header fields: 10 is the start of the pixel data, 18 the width and
	// 30 the compression. 0xFFFFFFF0 is -16 when read as a signed width.
	const std::vector<SCase> cases = {
	    {"empty", CBlob(), nullptr},
	    {"not a bitmap", notBitmap, nullptr},
	    {"short header", truncated(30), "the header is short"},
	    {"32 bits", deep, "We do not support bit depth at 32"},
	    {"pixel data cut", truncated(valid.GetSize() - 20), "the pixel data is short"},
	    {"width zero", patched(18, 0), "the size is out of range"},
	    {"width negative", patched(18, 0xFFFFFFF0u), "the size is out of range"},
	    {"huge size, tiny file", huge, "the pixel data is short"},
	    {"offset past the end", patched(10, 100000), "the pixel data offset is out of range"},
	    {"offset inside the header", patched(10, 20), "the pixel data offset is out of range"},
	    {"too large", tooLarge, "the image is too large"},
	    {"unknown compression", patched(30, 3), "the compression is not supported"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Name);
		CCapturedLog log;
		// The case is const and loading needs a blob it may change, so each case loads a copy.
		CBlob bytes = c.m_Bytes;
		CBitmap bitmap;
		EXPECT_FALSE(LoadFromBlob(bitmap, bytes));
		if (c.m_Message)
			EXPECT_TRUE(log.Has(LOG_SYSTEM_DEBUG, c.m_Message));
		else
			EXPECT_TRUE(log.Lines().empty());
	}
}

TEST(BitmapTest, ReadPixelsReportsACorruptHeaderThatLoadPassesSilently)
{
	CBlob bytes = MakeHeader(1, 1, 8, 0, 54);
	bytes.GetData()[1] = 'A';
	CMemoryFile file(&bytes, false, CFile::MODE_BINARY);
	CCapturedLog log;
	uint8_t target[8] = {};
	CBitmap bitmap;
	// The same kind of damage as the "not a bitmap" case, where Load returns false and logs
	// nothing. ReadPixels must log it.
	EXPECT_FALSE(bitmap.ReadPixels(file, target, 4));
	EXPECT_TRUE(log.Has(LOG_SYSTEM_DEBUG, "Attempting to load an illegal bitmap-type with a corrupt header."));
}

TEST(BitmapTest, Rle8RunsDeltasAndLiteralsAndBrokenRuns)
{
	// 4 x 3 image. Bottom row: run of 3 x 0x11, end of line. Middle row: delta 1 right
	// 1 up (to the top row, column 1), literal 0x21 0x22 0x23 and its pad byte, end.
	const uint8_t runs[] = {3, 0x11, 0, 0, 0, 2, 1, 1, 0, 3, 0x21, 0x22, 0x23, 0, 0, 1};
	CBlob bytes = MakeHeader(4, 3, 8, 1, 54);
	bytes.Append(runs, sizeof(runs));
	CMemoryFile file(&bytes, false, CFile::MODE_BINARY);
	// The filler shows which bytes the decoder leaves alone: skipped pixels must keep 0xAA rather
	// than become 0.
	std::vector<uint8_t> target(12, 0xAA);
	CBitmap bitmap;
	ASSERT_TRUE(bitmap.ReadPixels(file, target.data(), 4));
	const std::vector<uint8_t> expected = {0xAA, 0x21, 0x22, 0x23,  // top row
	                                       0xAA, 0xAA, 0xAA, 0xAA,  // skipped by the delta
	                                       0x11, 0x11, 0x11, 0xAA}; // bottom row
	EXPECT_EQ(target, expected);

	// An odd literal is padded to 16 bits; the pad byte is not pixel data.
	const uint8_t odd[] = {0, 3, 1, 2, 3, 0xEE, 1, 9, 0, 1};
	CBlob oddBytes = MakeHeader(4, 1, 8, 1, 54);
	oddBytes.Append(odd, sizeof(odd));
	CBitmap oddBitmap;
	ASSERT_TRUE(LoadFromBlob(oddBitmap, oddBytes));
	// Columns 0 to 2 come from the literal and column 3 from the run of one 9. If the pad byte
	// were not skipped, 0xEE would be taken as a run length of 238.
	EXPECT_EQ(oddBitmap.GetPixel(2, 0), 3u);
	EXPECT_EQ(oddBitmap.GetPixel(3, 0), 9u);

	struct SCase
	{
		const char* m_Name;
		std::vector<uint8_t> m_Runs;
		const char* m_Message;
	};
	// The first four end with a proper end mark, so only the position can fail. On this 4 x 3
	// image, a literal of 4 fills the row and the next one starts past it, and three ends of line
	// lead to row 3 when the top row is 2.
	const std::vector<SCase> broken = {
	    {"run past the row", {5, 1, 0, 1}, "a run leaves the image"},
	    {"literal past the row", {0, 4, 1, 2, 3, 4, 0, 3, 1, 2, 3, 0, 0, 1}, "a run leaves the image"},
	    {"delta above the top", {0, 2, 0, 5, 1, 1, 0, 1}, "a run leaves the image"},
	    {"end of line above the top", {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, "a run leaves the image"},
	    {"no end mark", {2, 1}, "the run data has no end mark"},
	    {"literal cut short", {0, 4, 1, 2}, "the run data is short"},
	};
	for (const SCase& c : broken)
	{
		SCOPED_TRACE(c.m_Name);
		CBlob data = MakeHeader(4, 3, 8, 1, 54);
		data.Append(c.m_Runs.data(), c.m_Runs.size());
		CCapturedLog log;
		CBitmap image;
		EXPECT_FALSE(LoadFromBlob(image, data));
		EXPECT_TRUE(log.Has(LOG_SYSTEM_DEBUG, c.m_Message));
	}
}

TEST(BitmapTest, OneBitRowsKeepEveryPackedByte)
{
	// 9 pixels need two bytes per row; both must be kept.
	CBlob bytes = MakeHeader(9, 2, 1, 0, 54);
	const uint8_t rows[] = {0x80, 0x80, 0, 0, 0xFF, 0x00, 0, 0};
	bytes.Append(rows, sizeof(rows));
	CBitmap bitmap;
	ASSERT_TRUE(LoadFromBlob(bitmap, bytes));
	// In memory the row is the 2 packed bytes, without the padding to 4 that the file has.
	EXPECT_EQ(bitmap.GetRowStride(), 2);
	EXPECT_EQ(bitmap.GetPixelAddress(0, 1)[1], 0x80); // bottom row, second byte
	EXPECT_EQ(bitmap.GetPixelAddress(0, 0)[0], 0xFF);
}

TEST(BitmapTest, ConstructorDepths)
{
	// The capture must exist before the bitmap, because the message comes from the constructor.
	CCapturedLog log;
	CBitmap wrong(4, 4, 12);
	EXPECT_FALSE(wrong.HasPixels());
	EXPECT_TRUE(log.Has(LOG_SYSTEM_DEBUG, "Illegal bitdepth"));

	CBitmap deep(3, 2, 32);
	EXPECT_EQ(deep.GetBytesPerPixel(), 4);
	EXPECT_EQ(deep.GetColourCount(), 0);
	EXPECT_EQ(deep.GetRowStride(), 12);
	deep.Clear();
	deep.SetPixel(2, 1, 0x80112233u);
	CBlob blob = SaveToBlob(deep);
	EXPECT_EQ(blob.GetSize(), 54u + 24u);
	// Offset 8 is column 2 at 4 bytes per pixel in the first stored row, which is y = 1. The top
	// byte 0x80 must survive as well.
	EXPECT_EQ(ReadLong(blob, 54 + 8), 0x80112233u); // bottom row first
}

TEST(BitmapTest, PackRgb565)
{
	struct SCase
	{
		int m_R, m_G, m_B;
		uint16_t m_Expected;
	};
	// Channels are limited to 0..255, then cut to 5, 6 and 5 bits. 300 counts as 255, giving 31 <<
	// 11 = 63488, and -5 counts as 0. Green 4 is the smallest that shows, as is blue 8, so 3 and 7
	// vanish.
	const SCase cases[] = {{255, 255, 255, 65535}, {300, 0, 0, 63488}, {0, 0, 0, 0},
	                       {0, 4, 0, 1 << 5},     {0, 0, 8, 1},        {-5, 3, 7, 0}};
	for (const SCase& c : cases)
		EXPECT_EQ(CBitmap::PackRgb565(c.m_R, c.m_G, c.m_B), c.m_Expected) << c.m_R << "," << c.m_G << "," << c.m_B;
}

TEST(BitmapTest, PasteCopyAndCompareClipToBothImages)
{
	CBitmap big(6, 5, 8);
	big.Clear();
	CBitmap small(3, 2, 8);
	FillPattern(small);

	big.Paste(small, 4, 4); // only the top-left 2 x 1 fits
	EXPECT_EQ(big.GetPixel(4, 4), small.GetPixel(0, 0));
	EXPECT_EQ(big.GetPixel(5, 4), small.GetPixel(1, 0));
	EXPECT_EQ(big.GetPixel(3, 4), 0u);
	big.Paste(small, -2, -1); // only source column 2 of row 1 fits, at (0, 0)
	EXPECT_EQ(big.GetPixel(0, 0), small.GetPixel(2, 1));
	EXPECT_EQ(big.GetPixel(1, 0), 0u);

	CBitmap part(2, 2, 8);
	part.Clear();
	// The row comes before the column here. Only rows 3 and 4 and columns 4 and 5 exist in the 6 x
	// 5 source, so the oversized limits are cut to 2 x 2, and row 1 of the part is row 4 of the
	// source.
	part.CopyRect(big, 3, 4, 10, 10); // rows 3.. and columns 4.. of big
	EXPECT_EQ(part.GetPixel(0, 1), big.GetPixel(4, 4));
	EXPECT_EQ(part.GetPixel(1, 1), big.GetPixel(5, 4));

	CBitmap window(2, 2, 8);
	window.CopyFrom(big, 4, 3);
	EXPECT_TRUE(window.Compare(big, 4, 3, 1));
	EXPECT_FALSE(window.Compare(big, 4, 3, 0)); // limit 0 is never met
	// The difference must stay below the limit, not reach it: a difference of 1 fails at limit 1
	// and passes at 2.
	window.SetPixel(0, 0, window.GetPixel(0, 0) + 1);
	EXPECT_FALSE(window.Compare(big, 4, 3, 1));
	EXPECT_TRUE(window.Compare(big, 4, 3, 2));

	CCapturedLog log;
	CBitmap colour(2, 2, 24);
	colour.Clear();
	// Images of different depths are not converted: the paste is reported in the log.
	colour.Paste(small, 0, 0);
	EXPECT_TRUE(log.Has(LOG_SYSTEM_DEBUG, "Not compatible bitdepths."));
	CBitmap ids(2, 2, 16), otherIds(2, 2, 16);
	EXPECT_FALSE(ids.Compare(otherIds, 0, 0, 5));
	EXPECT_TRUE(log.Has(LOG_SYSTEM_DEBUG, "Unsupported depth."));
}

TEST(BitmapTest, CheckedPixelAccessOutsideTheImage)
{
	CBitmap bitmap(2, 2, 24);
	bitmap.Clear();
	bitmap.SetPixel(-1, 0, 0xFFFFFF);
	// One past the end of the row, where an unchecked write could land in the next row. The loop
	// below therefore looks at every pixel.
	bitmap.SetPixel(2, 0, 0xFFFFFF);
	bitmap.SetPixel(0, 2, 0xFFFFFF);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 2; ++x)
			EXPECT_EQ(bitmap.GetPixel(x, y), 0u);
	EXPECT_EQ(bitmap.GetPixel(-1, -1), 0u);
	EXPECT_EQ(bitmap.GetPixel(0, 5), 0u);
}
