/*
 * Reads BMP images, plain or run-length coded, into memory, and saves, edits, copies and compares
 * them. Load checks the header, sizes m_Pixels and calls ReadPixels, which reads the header again,
 * since it takes any destination, and passes on to ReadUncompressed or ReadRle8. In m_Pixels the
 * rows lie top to bottom without file padding, while files usually hold them bottom to top, padded
 * to four bytes. Damage found on the way is logged and kept as text in m_LoadError.
 */
#include "graphics/bitmap.h"

#include "files/file.h"
#include "log/logstream.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
constexpr int PIXELS_PER_METRE = 2834;
constexpr int SLACK = 7;

uint32_t GetLong(const uint8_t* bytes)
{
	// The cast comes before the shift, because a byte promoted to int and shifted by 24 could
	// reach the sign bit.
	return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t GetShort(const uint8_t* bytes)
{
	return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void PutLong(uint8_t* bytes, uint32_t value)
{
	bytes[0] = static_cast<uint8_t>(value);
	bytes[1] = static_cast<uint8_t>(value >> 8);
	bytes[2] = static_cast<uint8_t>(value >> 16);
	bytes[3] = static_cast<uint8_t>(value >> 24);
}

void PutShort(uint8_t* bytes, uint16_t value)
{
	bytes[0] = static_cast<uint8_t>(value);
	bytes[1] = static_cast<uint8_t>(value >> 8);
}

// Bytes per pixel in memory for a depth a file may have; 0 for a depth not read.
int BytesPerPixelOfFile(int bitDepth)
{
	// Depth 1 counts as one byte although eight pixels share it, so GetPixel and SetPixel turn
	// that depth away. Depth 32 gives 0: Load and ReadPixels refuse such files, though the
	// constructor accepts it.
	switch (bitDepth)
	{
	case 1:
	case 8:
		return 1;
	case 16:
		return 2;
	case 24:
		return 3;
	default:
		return 0;
	}
}

// Pixel bytes of one row, without padding.
int64_t RowBytes(int width, int bitDepth)
{
	if (bitDepth == 1)
		return (int64_t(width) + 7) / 8;
	return int64_t(width) * (bitDepth / 8);
}

int64_t PaddedRowBytes(int width, int bitDepth)
{
	// Rounds up to a multiple of four: 5 pixels of 24 bits are 15 bytes, 15 + 3 = 18, and clearing
	// the low two bits gives 16.
	return (RowBytes(width, bitDepth) + 3) & ~int64_t(3);
}

// Moves the read position to offset. Files that cannot seek (memory files) are rewound
// and read forward to it.
bool SeekTo(CFile& stream, uint32_t offset)
{
	if (stream.Seek(offset))
		return true;
	if (!stream.Rewind())
		return false;
	uint8_t scratch[4096];
	while (offset > 0)
	{
		const uint32_t step = std::min<uint32_t>(offset, sizeof(scratch));
		if (!stream.ReadData(scratch, static_cast<int>(step)))
			return false;
		offset -= step;
	}
	return true;
}
}  // namespace

struct CBitmap::SHeader
{
	uint32_t m_DataOffset = 0;
	uint32_t m_InfoSize = 0;
	int m_Width = 0;
	int m_Height = 0;       // always positive
	bool m_TopDown = false; // the file stored a negative height
	int m_BitDepth = 0;
	uint32_t m_Compression = 0;
	uint32_t m_ColoursUsed = 0;
	int64_t m_FileSize = 0; // of the stream, not as announced
};

// The file holds every row the header announces. The last row may lack its padding;
// every other row must be whole.
bool CBitmap::UncompressedDataFits(const SHeader& header)
{
	const int64_t rowBytes = RowBytes(header.m_Width, header.m_BitDepth);
	// A 24-bit image of 5 x 3 pixels needs 16 * 2 + 15 = 47 bytes.
	const int64_t needed = PaddedRowBytes(header.m_Width, header.m_BitDepth) * (int64_t(header.m_Height) - 1) + rowBytes;
	return header.m_FileSize >= int64_t(header.m_DataOffset) && header.m_FileSize - header.m_DataOffset >= needed;
}

// The pixel data starts behind the headers and inside the file.
bool CBitmap::DataOffsetValid(const SHeader& header)
{
	// The upper bound on m_InfoSize is tested before the sum, so the 32-bit addition cannot wrap.
	// ReadPalette relies on this check: it subtracts the end of the headers from m_DataOffset
	// without a test of its own.
	return header.m_InfoSize >= INFO_HEADER_SIZE && header.m_InfoSize <= 4096 &&
	       header.m_DataOffset >= uint32_t(FILE_HEADER_SIZE) + header.m_InfoSize &&
	       int64_t(header.m_DataOffset) < header.m_FileSize;
}

CBitmap::CBitmap() = default;

CBitmap::CBitmap(int width, int height, int bitDepth)
{
	int bytesPerPixel = 0;
	int colourCount = 0;
	switch (bitDepth)
	{
	case 8:
		bytesPerPixel = 1;
		colourCount = 256;
		break;
	case 16:
		bytesPerPixel = 2;
		colourCount = 65536;
		break;
	case 24:
		bytesPerPixel = 3;
		colourCount = 16777216;
		break;
	case 32:
		bytesPerPixel = 4;
		colourCount = 0;
		break;
	default:
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Illegal bitdepth";
		return;
	}
	if (width < 0 || height < 0 || int64_t(width) * bytesPerPixel * height > MAX_PIXEL_BYTES)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Illegal bitmap size " << width << " x " << height;
		return;
	}
	m_Width = width;
	m_Height = height;
	m_BitDepth = bitDepth;
	m_BytesPerPixel = bytesPerPixel;
	m_ColourCount = colourCount;
	m_RowStride = width * bytesPerPixel;
	m_FileRowStride = static_cast<int>(PaddedRowBytes(width, bitDepth));
	// With the SLACK bytes even a 0 x 0 bitmap has a non-empty m_Pixels, so the emptiness tests
	// elsewhere find freed or never made pixels, not a zero size.
	m_Pixels.resize(size_t(m_RowStride) * size_t(height) + SLACK);
}

CBitmap::CBitmap(CFile& stream)
{
	Load(stream);
}

CBitmap::~CBitmap() = default;

void CBitmap::ReportDamage(const CFile& stream, const char* reason) const
{
	m_LoadError = reason;
	LOG_STREAM(LOG_SYSTEM_DEBUG) << "Damaged bitmap file " << stream.GetName() << ": " << reason;
}

// Reads both headers from the start of the stream. A missing "BM" signature fails, with
// the corrupt-header message when asked for; a short header fails as damage.
bool CBitmap::ReadHeader(CFile& stream, SHeader& header, bool logBadSignature)
{
	uint8_t bytes[FILE_HEADER_SIZE + INFO_HEADER_SIZE];
	stream.Rewind();
	if (!stream.ReadData(bytes, FILE_HEADER_SIZE) || bytes[0] != 'B' || bytes[1] != 'M')
	{
		m_LoadError = "the file is no BMP image";
		if (logBadSignature)
			LOG_STREAM(LOG_SYSTEM_DEBUG) << "Attempting to load an illegal bitmap-type with a corrupt header.";
		stream.Rewind();
		return false;
	}
	if (!stream.ReadData(bytes + FILE_HEADER_SIZE, INFO_HEADER_SIZE))
	{
		ReportDamage(stream, "the header is short");
		stream.Rewind();
		return false;
	}
	header.m_DataOffset = GetLong(bytes + 10);
	header.m_InfoSize = GetLong(bytes + 14);
	const int32_t width = static_cast<int32_t>(GetLong(bytes + 18));
	const int32_t height = static_cast<int32_t>(GetLong(bytes + 22));
	header.m_BitDepth = GetShort(bytes + 28);
	header.m_Compression = GetLong(bytes + 30);
	header.m_ColoursUsed = GetLong(bytes + 46);
	header.m_Width = width;
	header.m_TopDown = height < 0;
	// Negating INT32_MIN would overflow, so it becomes INT32_MAX, which keeps the height positive;
	// -20 becomes 20 with m_TopDown set.
	header.m_Height = height == INT32_MIN ? INT32_MAX : (height < 0 ? -height : height);
	header.m_FileSize = stream.GetSize();
	return true;
}

bool CBitmap::Load(CFile& stream)
{
	// The size and stride are zeroed first, so a file refused by the checks here leaves an image
	// of 0 x 0; m_Pixels and the palette keep their old content until the checks are passed.
	m_LoadError = CString();
	m_Width = 0;
	m_Height = 0;
	m_RowStride = 0;
	SHeader header;
	if (!ReadHeader(stream, header, false))
		return false;
	stream.Rewind();
	const int bytesPerPixel = BytesPerPixelOfFile(header.m_BitDepth);
	if (bytesPerPixel == 0)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "We do not support bit depth at " << header.m_BitDepth;
		m_LoadError = "the bit depth " + CString(static_cast<int>(header.m_BitDepth)) + " is not supported";
		return false;
	}
	if (header.m_Width <= 0 || header.m_Height <= 0 || header.m_Width > MAX_SIDE || header.m_Height > MAX_SIDE)
	{
		ReportDamage(stream, "the size is out of range");
		return false;
	}
	if (!DataOffsetValid(header))
	{
		ReportDamage(stream, "the pixel data offset is out of range");
		return false;
	}
	// Tested before the buffer is made, so a short file announcing a large size costs no memory.
	// The length of run-length data does not follow from the header; ReadRle8 finds its end while
	// reading.
	if (header.m_Compression == 0 && !UncompressedDataFits(header))
	{
		ReportDamage(stream, "the pixel data is short");
		return false;
	}
	m_RowStride = static_cast<int>(RowBytes(header.m_Width, header.m_BitDepth));
	// Reserves more than the rows fill: 5 x 3 pixels of 24 bits give (15 + 7) * 3 + 7 = 73 bytes,
	// of which the rows take 45. The zero filling below matters for run-length images, which may
	// skip pixels.
	const int64_t bytes = (int64_t(m_RowStride) + SLACK) * header.m_Height + SLACK;
	if (bytes > MAX_PIXEL_BYTES)
	{
		ReportDamage(stream, "the image is too large");
		m_RowStride = 0;
		return false;
	}
	m_Palette.clear();
	m_Pixels.assign(size_t(bytes), 0);
	return ReadPixels(stream, m_Pixels.data(), -1);
}

bool CBitmap::ReadPixels(CFile& stream, uint8_t* destination, int destinationStride)
{
	m_LoadError = CString();
	SHeader header;
	if (!ReadHeader(stream, header, true))
		return false;
	if (header.m_Compression != 0 && header.m_Compression != 1)
	{
		ReportDamage(stream, "the compression is not supported");
		return false;
	}
	const int bytesPerPixel = BytesPerPixelOfFile(header.m_BitDepth);
	if (bytesPerPixel == 0)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "We do not support bit depth at " << header.m_BitDepth;
		m_LoadError = "the bit depth " + CString(static_cast<int>(header.m_BitDepth)) + " is not supported";
		return false;
	}
	m_BytesPerPixel = bytesPerPixel;
	m_BitDepth = header.m_BitDepth;
	if (header.m_Width <= 0 || header.m_Height <= 0 || header.m_Width > MAX_SIDE || header.m_Height > MAX_SIDE)
	{
		ReportDamage(stream, "the size is out of range");
		return false;
	}
	m_Width = header.m_Width;
	m_Height = header.m_Height;
	m_FileRowStride = static_cast<int>(PaddedRowBytes(m_Width, m_BitDepth));
	// With -1 the rows are spaced by m_RowStride, which Load sets beforehand to the unpadded
	// width, or by the padded file stride when it is 0. Another value becomes the stride of this
	// bitmap too.
	if (destinationStride == -1)
		destinationStride = m_RowStride > 0 ? m_RowStride : m_FileRowStride;
	else
		m_RowStride = destinationStride;
	m_ColourCount = static_cast<int>(std::min<uint32_t>(header.m_ColoursUsed, INT32_MAX));
	// The size, depth and colour count are already set here, so a call without a destination fails
	// with an empty m_LoadError but still tells what the file holds.
	if (!destination || destinationStride <= 0)
		return false;

	const bool rle = header.m_Compression == 1;
	if (rle && (m_BitDepth != 8 || header.m_TopDown))
	{
		ReportDamage(stream, "run-length coding needs a bottom-up 8-bit image");
		return false;
	}
	if (!DataOffsetValid(header))
	{
		ReportDamage(stream, "the pixel data offset is out of range");
		return false;
	}
	// A palette that cannot be read is no failure: ReadPalette leaves it empty and the pixels are
	// still read.
	if (m_BitDepth <= 8)
		ReadPalette(stream, header);
	else
		m_Palette.clear();
	if (!SeekTo(stream, header.m_DataOffset))
	{
		ReportDamage(stream, "the pixel data cannot be reached");
		return false;
	}
	return rle ? ReadRle8(stream, header, destination, destinationStride)
	           : ReadUncompressed(stream, header, destination, destinationStride);
}

void CBitmap::ReadPalette(CFile& stream, const SHeader& header)
{
	m_Palette.clear();
	const uint32_t tableStart = FILE_HEADER_SIZE + header.m_InfoSize;
	uint32_t count = header.m_ColoursUsed != 0 ? header.m_ColoursUsed : (1u << header.m_BitDepth);
	// The count is limited to the room before the pixel data and to the 256 entries of the buffer:
	// an 8-bit file with a 40-byte information header, no count given and data at byte 118 has
	// (118 - 54) / 4 = 16 colours.
	count = std::min({count, (header.m_DataOffset - tableStart) / 4, 256u});
	if (count == 0 || !SeekTo(stream, tableStart))
		return;
	uint8_t table[256 * 4];
	if (!stream.ReadData(table, static_cast<int>(count * 4)))
		return;
	m_Palette.reserve(count);
	// An entry is stored as blue, green, red and an unused byte: 0x10 0x20 0x30 becomes 0x302010.
	for (uint32_t i = 0; i < count; ++i)
		m_Palette.push_back(uint32_t(table[i * 4 + 2]) << 16 | uint32_t(table[i * 4 + 1]) << 8 | table[i * 4]);
}

bool CBitmap::ReadUncompressed(CFile& stream, const SHeader& header, uint8_t* destination, int stride)
{
	const int64_t rowBytes = RowBytes(m_Width, m_BitDepth);
	if (!UncompressedDataFits(header))
	{
		ReportDamage(stream, "the pixel data is short");
		return false;
	}
	std::vector<uint8_t> row(static_cast<size_t>(m_FileRowStride));
	// A stride narrower than the row cuts the row off at the right rather than writing into the
	// next one.
	const size_t stored = size_t(std::min<int64_t>(rowBytes, stride));
	for (int i = 0; i < m_Height; ++i)
	{
		// UncompressedDataFits allows the last row to lack its padding, so asking for it here
		// would fail on such files.
		const int wanted = i + 1 < m_Height ? m_FileRowStride : static_cast<int>(rowBytes);
		if (!stream.ReadData(row.data(), wanted))
		{
			ReportDamage(stream, "the pixel data is short");
			return false;
		}
		// In a bottom-up file of 3 rows, file row 0 goes to memory row 2.
		const int memoryRow = header.m_TopDown ? i : m_Height - 1 - i;
		std::memcpy(destination + int64_t(memoryRow) * stride, row.data(), stored);
	}
	return true;
}

bool CBitmap::ReadRle8(CFile& stream, const SHeader&, uint8_t* destination, int stride)
{
	const int width = std::min(m_Width, stride);
	int row = m_Height - 1;
	int column = 0;
	uint8_t pair[2];
	uint8_t run[256];
	// Writes n bytes at the current position when they fit on the row.
	auto fits = [&](int n) { return row >= 0 && column >= 0 && column + n <= width; };
	// Data comes in pairs of count and value; a count of 0 makes the second byte a command. Only
	// the end command gives success, so data that stops without it fails even when the image is
	// full.
	while (stream.ReadData(pair, 2))
	{
		if (pair[0] > 0)
		{
			// The position is checked only when pixels are to be written: after the end of the top
			// row, row is -1, which is accepted unless pixels follow.
			if (!fits(pair[0]))
			{
				ReportDamage(stream, "a run leaves the image");
				return false;
			}
			std::memset(destination + int64_t(row) * stride + column, pair[1], pair[0]);
			column += pair[0];
			continue;
		}
		switch (pair[1])
		{
		case 0:
			--row;
			column = 0;
			break;
		case 1:
			return true;
		case 2:
		{
			uint8_t delta[2];
			if (!stream.ReadData(delta, 2))
			{
				ReportDamage(stream, "the run data is short");
				return false;
			}
			// Rows lie top to bottom in memory, so moving up the image lowers row.
			column += delta[0];
			row -= delta[1];
			break;
		}
		default:
		{
			const int n = pair[1];
			// Literal bytes are padded to an even count: 5 pixels take 6 bytes, and the largest
			// count, 255, takes 256, just the size of run.
			const int padded = n + (n & 1);
			if (!stream.ReadData(run, padded))
			{
				ReportDamage(stream, "the run data is short");
				return false;
			}
			if (!fits(n))
			{
				ReportDamage(stream, "a run leaves the image");
				return false;
			}
			std::memcpy(destination + int64_t(row) * stride + column, run, size_t(n));
			column += n;
			break;
		}
		}
	}
	ReportDamage(stream, "the run data has no end mark");
	return false;
}

bool CBitmap::Reload(CFile& stream)
{
	FreePixels();
	return Load(stream);
}

void CBitmap::Save(CFile& stream) const
{
	if (m_BitDepth != 8 && m_BitDepth != 16 && m_BitDepth != 24 && m_BitDepth != 32)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Unsupported depth.";
		return;
	}
	const bool withPalette = m_BitDepth == 8 && !m_Palette.empty();
	const uint32_t paletteBytes = withPalette ? uint32_t(m_Palette.size()) * 4 : 0;
	const uint32_t dataOffset = HEADER_SIZE + paletteBytes;
	const int rowBytes = m_Width * m_BytesPerPixel;
	const int fileRowStride = static_cast<int>(PaddedRowBytes(m_Width, m_BitDepth));

	// Fields not set below stay 0, among them the compression, so an image read from run-length
	// data is saved uncompressed. The positive height announces rows from bottom to top, the order
	// in which the last loop writes them.
	uint8_t header[HEADER_SIZE] = {};
	header[0] = 'B';
	header[1] = 'M';
	PutLong(header + 2, dataOffset + uint32_t(fileRowStride) * uint32_t(m_Height));
	PutLong(header + 10, dataOffset);
	PutLong(header + 14, INFO_HEADER_SIZE);
	PutLong(header + 18, uint32_t(m_Width));
	PutLong(header + 22, uint32_t(m_Height));
	PutShort(header + 26, 1);
	PutShort(header + 28, static_cast<uint16_t>(m_BitDepth));
	PutLong(header + 38, PIXELS_PER_METRE);
	PutLong(header + 42, PIXELS_PER_METRE);
	PutLong(header + 46, withPalette ? uint32_t(m_Palette.size()) : 0);
	stream.WriteData(header, HEADER_SIZE);

	if (withPalette)
	{
		std::vector<uint8_t> table(paletteBytes, 0);
		for (size_t i = 0; i < m_Palette.size(); ++i)
		{
			table[i * 4] = static_cast<uint8_t>(m_Palette[i]);
			table[i * 4 + 1] = static_cast<uint8_t>(m_Palette[i] >> 8);
			table[i * 4 + 2] = static_cast<uint8_t>(m_Palette[i] >> 16);
		}
		stream.WriteData(table.data(), static_cast<int>(paletteBytes));
	}

	if (m_Pixels.empty() || fileRowStride == 0)
		return;
	std::vector<uint8_t> row(static_cast<size_t>(fileRowStride), 0);
	for (int y = m_Height - 1; y >= 0; --y)
	{
		std::memcpy(row.data(), m_Pixels.data() + int64_t(y) * m_RowStride, size_t(rowBytes));
		stream.WriteData(row.data(), fileRowStride);
	}
}

void CBitmap::Clear()
{
	std::fill(m_Pixels.begin(), m_Pixels.end(), uint8_t(0));
}

void CBitmap::FreePixels()
{
	// Size, stride and depth stay as they were, so a bitmap can have a size and no pixels;
	// CheckCopyDepth tests for that.
	m_Pixels.clear();
	m_Pixels.shrink_to_fit();
}

uint16_t CBitmap::PackRgb565(int red, int green, int blue)
{
	red = std::clamp(red, 0, 255);
	green = std::clamp(green, 0, 255);
	blue = std::clamp(blue, 0, 255);
	// Keeps the top 5, 6 and 5 bits: 255, 128, 0 gives 31 << 11 | 32 << 5 | 0 = 0xFC00. Without
	// the clamping a value above 255 would spill into the neighbouring field.
	return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

uint32_t CBitmap::GetPixel(int x, int y) const
{
	if (!IsInside(x, y) || m_BitDepth == 1)
		return 0;
	const uint8_t* p = GetPixelAddress(x, y);
	switch (m_BytesPerPixel)
	{
	case 1:
		return p[0];
	case 2:
		return GetShort(p);
	case 3:
		return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
	default:
		return GetLong(p);
	}
}

void CBitmap::SetPixel(int x, int y, uint32_t value)
{
	if (!IsInside(x, y) || m_BitDepth == 1)
		return;
	uint8_t* p = GetPixelAddress(x, y);
	switch (m_BytesPerPixel)
	{
	case 1:
		p[0] = static_cast<uint8_t>(value);
		break;
	case 2:
		PutShort(p, static_cast<uint16_t>(value));
		break;
	case 3:
		p[0] = static_cast<uint8_t>(value);
		p[1] = static_cast<uint8_t>(value >> 8);
		p[2] = static_cast<uint8_t>(value >> 16);
		break;
	default:
		PutLong(p, value);
		break;
	}
}

void CBitmap::SetPalette(const std::vector<uint32_t>& palette)
{
	m_Palette.assign(palette.begin(), palette.begin() + std::min<ptrdiff_t>(ptrdiff_t(palette.size()), 256));
	for (uint32_t& colour : m_Palette)
		colour &= 0xFFFFFF;
}

bool CBitmap::CheckCopyDepth(const CBitmap& source, bool allow32) const
{
	// Copying and comparing work on raw bytes without conversion, so both depths must be equal. 32
	// bits pass only for CopyRect. Missing pixels give false without a log entry.
	if (source.m_BitDepth != m_BitDepth)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Not compatible bitdepths.";
		return false;
	}
	if (m_BitDepth != 8 && m_BitDepth != 24 && !(allow32 && m_BitDepth == 32))
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Unsupported depth.";
		return false;
	}
	return !m_Pixels.empty() && !source.m_Pixels.empty();
}

void CBitmap::CopyArea(const CBitmap& source, int sx, int sy, int dx, int dy, int w, int h)
{
	// Clip the start of the block on both sides, then its end on both sides.
	if (sx < 0) { dx -= sx; w += sx; sx = 0; }
	// With sy = -2, dy = 0 and h = 10 the block becomes sy = 0, dy = 2 and h = 8: both corners
	// move together, so the pixels kept still land where they would have without clipping.
	if (sy < 0) { dy -= sy; h += sy; sy = 0; }
	if (dx < 0) { sx -= dx; w += dx; dx = 0; }
	if (dy < 0) { sy -= dy; h += dy; dy = 0; }
	w = std::min({w, source.m_Width - sx, m_Width - dx});
	h = std::min({h, source.m_Height - sy, m_Height - dy});
	if (w <= 0 || h <= 0)
		return;
	for (int row = 0; row < h; ++row)
		std::memmove(GetPixelAddress(dx, dy + row), source.GetPixelAddress(sx, sy + row), size_t(w) * m_BytesPerPixel);
}

void CBitmap::Paste(const CBitmap& source, int x, int y)
{
	if (CheckCopyDepth(source, false))
		CopyArea(source, 0, 0, x, y, source.m_Width, source.m_Height);
}

void CBitmap::CopyFrom(const CBitmap& source, int x, int y)
{
	// The position is in source and the block lands at the top left; with x = -2 it lands at
	// column 2 and the first two columns here stay untouched.
	if (CheckCopyDepth(source, false))
		CopyArea(source, x, y, 0, 0, source.m_Width, source.m_Height);
}

void CBitmap::CopyRect(const CBitmap& source, int firstRow, int firstColumn, int endRow, int endColumn)
{
	if (!CheckCopyDepth(source, true))
		return;
	// Starts are clamped, not shifted: from row -2 the copy puts source row 0 at target row 0,
	// unlike CopyFrom. The ends are exclusive, so rows 2 to 5 are three rows.
	firstRow = std::max(firstRow, 0);
	firstColumn = std::max(firstColumn, 0);
	endRow = std::min(endRow, source.m_Height);
	endColumn = std::min(endColumn, source.m_Width);
	CopyArea(source, firstColumn, firstRow, 0, 0, endColumn - firstColumn, endRow - firstRow);
}

bool CBitmap::Compare(const CBitmap& source, int x, int y, int limit) const
{
	if (!CheckCopyDepth(source, false))
		return false;
	int sx = x, sy = y, dx = 0, dy = 0;
	int w = source.m_Width, h = source.m_Height;
	if (sx < 0) { dx -= sx; w += sx; sx = 0; }
	if (sy < 0) { dy -= sy; h += sy; sy = 0; }
	w = std::min({w, source.m_Width - sx, m_Width - dx});
	h = std::min({h, source.m_Height - sy, m_Height - dy});
	int differing = 0;
	for (int row = 0; row < h && w > 0; ++row)
	{
		const uint8_t* mine = GetPixelAddress(dx, dy + row);
		const uint8_t* theirs = source.GetPixelAddress(sx, sy + row);
		for (int i = 0; i < w * m_BytesPerPixel; ++i)
		{
			// Counts bytes, not pixels: one 24-bit pixel can add up to 3.
			if (mine[i] != theirs[i] && ++differing > limit)
				return false;
		}
	}
	// True only below the limit: a limit of 1 accepts nothing but an exact match. Areas that do
	// not overlap count 0 differences.
	return differing < limit;
}
