#pragma once
// CBitmap: an in-memory raster image with a reader and writer for uncompressed BMP
// files (a 14-byte "BM" file header, a 40-byte information header, then the pixel
// rows). The map reads its colour-coded province image and its 8-bit index images
// (terrain, rivers, climate) through it, and writes and reads back its 16-bit cache
// image of province ids. No graphics device is needed.
//
// In memory, rows run from the top row down, each rowStride bytes apart, and pixels
// keep the byte order of the file: a 24-bit pixel is blue, green, red; a 16-bit pixel
// is a little-endian 16-bit value; an 8-bit pixel is a palette index. In the file,
// rows are stored bottom-up (or top-down when the height is negative), each padded
// with zero bytes to a multiple of four.
//
// Reading is done with the file's own size in view: a header that announces more
// pixel data than the file holds, a size that does not fit in memory, or RLE8 runs
// that leave the image are reported on "System Debug" and the load fails. Nothing is
// ever read or written outside the file or the pixel buffer. Read failures answer
// false and throw nothing; write failures are reported by the file (CFileException).

#include "core/string.h"

#include <cstdint>
#include <vector>

class CFile;

class CBitmap
{
public:
	// Size of the file header plus the information header; the pixel data of a file
	// written by Save starts here when it has no colour table.
	static constexpr int HEADER_SIZE = 54;
	// Largest width or height accepted from a file, and largest pixel buffer.
	static constexpr int MAX_SIDE = 1 << 16;
	static constexpr int64_t MAX_PIXEL_BYTES = int64_t(1) << 30;

	// An empty image: size 0, no pixels.
	CBitmap();
	// An image of the given size at bit depth 8, 16, 24 or 32, with undefined content.
	// Any other depth logs "Illegal bitdepth" and leaves the image empty.
	CBitmap(int width, int height, int bitDepth);
	// An empty image, then Load(stream).
	explicit CBitmap(CFile& stream);
	virtual ~CBitmap();

	CBitmap(const CBitmap&) = delete;
	CBitmap& operator=(const CBitmap&) = delete;

	// Reads a whole BMP file from the start of the stream (1, 8, 16 or 24 bits,
	// uncompressed or RLE8). False when the file is not a bitmap (no message), uses
	// another depth ("We do not support bit depth at " + depth), or is damaged.
	virtual bool Load(CFile& stream);
	// Writes the image as an uncompressed BMP: pixel data at offset 54, no colour table
	// (unless a palette was set with SetPalette), 2834 pixels per metre. Depths 8, 16,
	// 24 and 32.
	virtual void Save(CFile& stream) const;
	// Reads the headers and pixel rows from the start of the stream into a buffer of the
	// caller, rows destinationStride bytes apart (-1: this image's row stride, or the
	// file's when this image has none). The caller's buffer must hold height rows of
	// that stride; at most one stride of bytes is stored per row.
	virtual bool ReadPixels(CFile& stream, uint8_t* destination, int destinationStride = -1);
	// Why the last Load or ReadPixels failed ("the size is out of range", ...); empty
	// after one that succeeded.
	const CString& GetLoadError() const { return m_LoadError; }
	// Frees the pixels and loads the image again from the stream.
	virtual bool Reload(CFile& stream);

	// Sets every byte of the pixel buffer to 0.
	void Clear();
	void FreePixels();

	// Red in bits 11-15, green in 5-10, blue in 0-4, each from its component's top bits;
	// a component of 256 or more counts as 255 (and one below 0 as 0).
	static uint16_t PackRgb565(int red, int green, int blue);

	// Copies the whole source into this image with its top-left corner at column x,
	// row y, clipped to this image. 8 and 24 bits, equal depths.
	void Paste(const CBitmap& source, int x, int y);
	// Fills this image from its top-left corner with the source's pixels starting at
	// column x, row y, as far as both images reach. 8 and 24 bits, equal depths.
	void CopyFrom(const CBitmap& source, int x, int y);
	// Copies the source rectangle [firstRow, endRow) x [firstColumn, endColumn),
	// clipped to the source, to this image's top-left corner, clipped to this image.
	// 8, 24 and 32 bits, equal depths.
	void CopyRect(const CBitmap& source, int firstRow, int firstColumn, int endRow, int endColumn);
	// Compares this image byte by byte with the source region starting at column x,
	// row y, over the area both cover. False as soon as more than limit bytes differ;
	// at the end true when fewer than limit bytes differ (so limit 0 is always false).
	bool Compare(const CBitmap& source, int x, int y, int limit) const;

	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }
	int GetBytesPerPixel() const { return m_BytesPerPixel; }
	int GetBitDepth() const { return m_BitDepth; }
	int GetColourCount() const { return m_ColourCount; }
	int GetRowStride() const { return m_RowStride; }
	int GetFileRowStride() const { return m_FileRowStride; }
	bool HasPixels() const { return !m_Pixels.empty(); }
	uint8_t* GetPixels() { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
	const uint8_t* GetPixels() const { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }

	// The address of pixel (x, y); no bounds check.
	uint8_t* GetPixelAddress(int x, int y) { return m_Pixels.data() + x * m_BytesPerPixel + y * m_RowStride; }
	const uint8_t* GetPixelAddress(int x, int y) const
	{
		return m_Pixels.data() + x * m_BytesPerPixel + y * m_RowStride;
	}

	// True when (x, y) lies inside the image and the image has pixels.
	bool IsInside(int x, int y) const
	{
		return x >= 0 && y >= 0 && x < m_Width && y < m_Height && !m_Pixels.empty();
	}
	// The value of pixel (x, y), checked: the index of an 8-bit pixel, the 16-bit value,
	// 0xRRGGBB for 24 bits, 0xAARRGGBB for 32 bits; 0 outside the image (and for 1-bit
	// images, which hold packed bits).
	uint32_t GetPixel(int x, int y) const;
	// Sets pixel (x, y) from a value of the same form; ignored outside the image.
	void SetPixel(int x, int y, uint32_t value);

	// The colour table read with an image of 8 bits or fewer (0xRRGGBB per entry), or
	// set for Save; empty for other images.
	const std::vector<uint32_t>& GetPalette() const { return m_Palette; }
	// At most 256 entries are kept; Save writes them only for 8-bit images.
	void SetPalette(const std::vector<uint32_t>& palette);

private:
	struct SHeader;
	bool ReadHeader(CFile& stream, SHeader& header, bool logBadSignature);
	bool ReadUncompressed(CFile& stream, const SHeader& header, uint8_t* destination, int stride);
	bool ReadRle8(CFile& stream, const SHeader& header, uint8_t* destination, int stride);
	void ReadPalette(CFile& stream, const SHeader& header);
	static bool UncompressedDataFits(const SHeader& header);
	static bool DataOffsetValid(const SHeader& header);
	void ReportDamage(const CFile& stream, const char* reason) const;
	// False (after logging) when the two images' depths do not allow a copy or compare.
	bool CheckCopyDepth(const CBitmap& source, bool allow32) const;
	// Copies a w x h block from source (sx, sy) to this image (dx, dy), clipped to both.
	void CopyArea(const CBitmap& source, int sx, int sy, int dx, int dy, int w, int h);

	int m_Width = 0;
	int m_Height = 0;
	int m_BytesPerPixel = 0;
	int m_BitDepth = 0;
	int m_ColourCount = 0;
	mutable CString m_LoadError;
	int m_RowStride = 0;
	int m_FileRowStride = 0;
	std::vector<uint8_t> m_Pixels;   // rows top to bottom, plus a few bytes of slack
	std::vector<uint32_t> m_Palette; // 0xRRGGBB
};
