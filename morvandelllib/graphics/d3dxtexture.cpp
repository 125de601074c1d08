/*
 * Decodes DDS and TGA bytes into 32-bit ARGB levels, builds device textures from them and writes
 * surfaces back to disc. Loading runs in one line: the file is read whole, DecodeImage picks a
 * decoder, and CreateFromFile sizes the texture, fills each of its levels and uploads it. SImage
 * is the meeting point, so the texture code does not depend on the file format. Saving goes the
 * other way, from a locked surface through a pixel copy to one of three writers. Failures come
 * back as false or an HRESULT, and file exceptions are caught here.
 */
#include "graphics/d3dxtexture.h"

#include "files/blob.h"
#include "files/discfile.h"
#include "core/exception.h"
#include "files/file.h"
#include "graphics/bitmap.h"
#include "graphics/mathtypes.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
// The four signature bytes plus the 124-byte header; pixel data starts here.
constexpr size_t DDS_DATA_OFFSET = 128;
// Larger sides are refused before a level is sized, which keeps the byte counts computed from a
// DDS header well within 64 bits.
constexpr uint32_t MAX_IMAGE_SIDE = 16384;

// Assembles a little-endian value byte by byte, so the offset needs no alignment. There is no
// bounds check: callers test the size first.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t offset)
{
	return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
	       uint32_t(bytes[offset + 3]) << 24;
}

uint32_t Read16(const std::vector<uint8_t>& bytes, size_t offset)
{
	return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8;
}

// The value of the bits under mask, scaled to 0..255.
uint32_t ExtractChannel(uint32_t pixel, uint32_t mask)
{
	// A missing channel reads as 0. The test must come first, because __builtin_ctz is undefined
	// for zero and the division below would have a zero divisor.
	if (mask == 0)
		return 0;
	const int shift = __builtin_ctz(mask);
	// The largest value the channel can hold. Mask 0x07E0 has shift 5 and maximum 63, so a stored
	// 63 becomes 255 and a stored 31 becomes 125.
	const uint32_t maximum = mask >> shift;
	return ((pixel & mask) >> shift) * 255 / maximum;
}

// Widens 5-6-5 colour to eight bits a channel, 0xF800 becoming 0xFF0000. The top byte stays 0 so
// that DecodeBlocks can put the alpha there.
uint32_t Expand565(uint32_t value)
{
	const uint32_t r = (value >> 11) & 31;
	const uint32_t g = (value >> 5) & 63;
	const uint32_t b = value & 31;
	return (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
}

// Blends the three colour bytes separately, so no carry crosses channels; the top byte is dropped.
// The weights must add up to total: 255 and 0 with weights 2 and 1 of 3 give 170.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weightA, uint32_t weightB, uint32_t total)
{
	uint32_t out = 0;
	for (int shift = 0; shift < 24; shift += 8)
		out |= ((((a >> shift) & 0xFF) * weightA + ((b >> shift) & 0xFF) * weightB) / total) << shift;
	return out;
}

// Decodes one level of DXT1, DXT3 or DXT5 blocks into ARGB pixels.
void DecodeBlocks(const uint8_t* data, uint32_t width, uint32_t height, int kind, std::vector<uint32_t>& pixels)
{
	// A DXT1 block is eight bytes of colour; the other kinds put eight bytes of alpha in front of
	// the same colour layout.
	const uint32_t blockBytes = kind == 1 ? 8 : 16;
	// Partial blocks are stored whole, so a level 5 pixels wide takes 2 blocks. The caller must
	// have checked that data holds them all.
	const uint32_t blocksWide = (width + 3) / 4;
	const uint32_t blocksHigh = (height + 3) / 4;
	pixels.assign(size_t(width) * height, 0);
	for (uint32_t by = 0; by < blocksHigh; ++by)
	{
		for (uint32_t bx = 0; bx < blocksWide; ++bx)
		{
			const uint8_t* block = data + (size_t(by) * blocksWide + bx) * blockBytes;
			uint32_t alphas[16];
			const uint8_t* colourBlock = block;
			if (kind == 3)
			{
				// DXT3 stores four bits of alpha per texel, low half of the byte first.
				// Multiplying by 17 stretches 0..15 to exactly 0..255.
				for (int i = 0; i < 16; ++i)
					alphas[i] = ((block[i / 2] >> ((i % 2) * 4)) & 15) * 17;
				colourBlock = block + 8;
			}
			else if (kind == 5)
			{
				// The order of the two DXT5 end points selects the palette. If the first is
				// larger, six values lie between them: 255 and 0 give 218 at index 2. Otherwise
				// four lie between, 0 and 255 giving 51 at index 2, and the last two entries are
				// fixed at 0 and 255.
				uint32_t a[8] = {block[0], block[1]};
				if (a[0] > a[1])
					for (uint32_t i = 2; i < 8; ++i)
						a[i] = ((8 - i) * a[0] + (i - 1) * a[1]) / 7;
				else
				{
					for (uint32_t i = 2; i < 6; ++i)
						a[i] = ((6 - i) * a[0] + (i - 1) * a[1]) / 5;
					a[6] = 0;
					a[7] = 255;
				}
				// Sixteen 3-bit indices fill 48 bits and some straddle a byte boundary, so the six
				// bytes are joined before any index is taken.
				uint64_t bits = 0;
				for (int i = 0; i < 6; ++i)
					bits |= uint64_t(block[2 + i]) << (8 * i);
				for (int i = 0; i < 16; ++i)
					alphas[i] = a[(bits >> (3 * i)) & 7];
				colourBlock = block + 8;
			}
			else
				std::fill(std::begin(alphas), std::end(alphas), 255u);
			const uint32_t c0 = uint32_t(colourBlock[0]) | uint32_t(colourBlock[1]) << 8;
			const uint32_t c1 = uint32_t(colourBlock[2]) | uint32_t(colourBlock[3]) << 8;
			uint32_t colours[4] = {Expand565(c0), Expand565(c1), 0, 0};
			bool transparentBlack = false;
			// Only DXT1 has the three-colour mode, chosen by c0 <= c1: entry 2 is the midpoint and
			// entry 3 is transparent black. DXT3 and DXT5 use four colours whatever the order, as
			// their alpha is stored apart.
			if (c0 > c1 || kind != 1)
			{
				colours[2] = Mix(colours[0], colours[1], 2, 1, 3);
				colours[3] = Mix(colours[0], colours[1], 1, 2, 3);
			}
			else
			{
				colours[2] = Mix(colours[0], colours[1], 1, 1, 2);
				transparentBlack = true;
			}
			const uint32_t indices = uint32_t(colourBlock[4]) | uint32_t(colourBlock[5]) << 8 |
			                         uint32_t(colourBlock[6]) << 16 | uint32_t(colourBlock[7]) << 24;
			for (uint32_t i = 0; i < 16; ++i)
			{
				const uint32_t x = bx * 4 + i % 4;
				const uint32_t y = by * 4 + i / 4;
				// Edge blocks reach past a level whose side is not a multiple of 4. Without this
				// test such texels would land in the next row or beyond the end of pixels.
				if (x >= width || y >= height)
					continue;
				const uint32_t index = (indices >> (2 * i)) & 3;
				uint32_t alpha = alphas[i];
				if (transparentBlack && index == 3)
					alpha = 0;
				pixels[size_t(y) * width + x] = alpha << 24 | colours[index];
			}
		}
	}
}

// Reads the header, then one level after another until the promised count is reached or the bytes
// run out. On false, reason is set, and image.info may already have been overwritten.
bool DecodeDds(const std::vector<uint8_t>& bytes, SImage& image, CString& reason)
{
	// The length test has to precede the header reads, since Read32 does not check its offset.
	if (bytes.size() < DDS_DATA_OFFSET || Read32(bytes, 4) != 124)
	{
		reason = "the DDS header is damaged";
		return false;
	}
	const uint32_t height = Read32(bytes, 12);
	const uint32_t width = Read32(bytes, 16);
	const uint32_t caps2 = Read32(bytes, 112);
	// The depth field counts only when the volume flag is set. A depth or mip count of 0 is taken
	// as 1.
	const uint32_t depth = (caps2 & DDSCAPS2_VOLUME) ? std::max(1u, Read32(bytes, 24)) : 1;
	const uint32_t mipCount = std::max(1u, Read32(bytes, 28));
	const uint32_t pixelFlags = Read32(bytes, 80);
	const uint32_t bitCount = Read32(bytes, 88);
	const uint32_t redMask = Read32(bytes, 92);
	const uint32_t greenMask = Read32(bytes, 96);
	const uint32_t blueMask = Read32(bytes, 100);
	const uint32_t alphaMask = (pixelFlags & DDPF_ALPHAPIXELS) ? Read32(bytes, 104) : 0;
	// A side of 16384 needs 15 levels down to 1, so 16 is ample, and it keeps the shifts by level
	// below 32 bits.
	if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE || depth > MAX_IMAGE_SIDE ||
	    mipCount > 16)
	{
		reason = "the DDS size is out of range";
		return false;
	}
	if (pixelFlags & DDPF_FOURCC)
	{
		const uint32_t fourCc = Read32(bytes, 84);
		// The codes are the ASCII letters DXT1, DXT3 and DXT5 read as little-endian numbers.
		const int kind = fourCc == 0x31545844u ? 1 : fourCc == 0x33545844u ? 3 : fourCc == 0x35545844u ? 5 : 0;
		if (kind == 0 || depth > 1)
		{
			reason = "unsupported compressed DDS format";
			return false;
		}
		image.info = SImageInfo{width, height, 1, mipCount, kind == 1 ? uint32_t(D3DFMT_X8R8G8B8)
		                                                               : uint32_t(D3DFMT_A8R8G8B8),
		                        D3DXIFF_DDS};
		if (kind == 1)
			image.info.format = D3DFMT_A8R8G8B8; // DXT1 may hold transparent texels
		image.levels.clear();
		size_t offset = DDS_DATA_OFFSET;
		for (uint32_t level = 0; level < mipCount; ++level)
		{
			// Each side halves on its own and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1
			// x 1.
			const uint32_t levelWidth = std::max(1u, width >> level);
			const uint32_t levelHeight = std::max(1u, height >> level);
			const size_t size = size_t((levelWidth + 3) / 4) * ((levelHeight + 3) / 4) * (kind == 1 ? 8 : 16);
			// A missing top level is an error, but a file that ends later keeps what was decoded.
			// With ten levels promised and three present, mipLevels becomes 3, so it agrees with
			// levels.size().
			if (offset + size > bytes.size())
			{
				if (level == 0)
				{
					reason = "the DDS file is shorter than its header says";
					return false;
				}
				image.info.mipLevels = level;
				break;
			}
			std::vector<uint32_t> pixels;
			DecodeBlocks(bytes.data() + offset, levelWidth, levelHeight, kind, pixels);
			image.levels.push_back(std::move(pixels));
			offset += size;
		}
		return true;
	}
	if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
	{
		reason = "unsupported DDS bit depth";
		return false;
	}
	const uint32_t bytesPerPixel = bitCount / 8;
	const bool luminance = (pixelFlags & DDPF_LUMINANCE) != 0;
	image.info = SImageInfo{width, height, depth, mipCount, alphaMask ? uint32_t(D3DFMT_A8R8G8B8)
	                                                                  : uint32_t(D3DFMT_X8R8G8B8),
	                        D3DXIFF_DDS};
	image.levels.clear();
	size_t offset = DDS_DATA_OFFSET;
	for (uint32_t level = 0; level < mipCount; ++level)
	{
		const uint32_t levelWidth = std::max(1u, width >> level);
		const uint32_t levelHeight = std::max(1u, height >> level);
		// A volume's depth shrinks along with its sides, so one level holds width x height x depth
		// pixels, slice after slice.
		const uint32_t levelDepth = depth > 1 ? std::max(1u, depth >> level) : 1;
		const size_t count = size_t(levelWidth) * levelHeight * levelDepth;
		if (offset + count * bytesPerPixel > bytes.size())
		{
			if (level == 0)
			{
				reason = "the DDS file is shorter than its header says";
				return false;
			}
			image.info.mipLevels = level;
			break;
		}
		std::vector<uint32_t> pixels(count);
		// The common 32-bit layouts (A8R8G8B8 and X8R8G8B8) are the pixels as they stand.
		if (bytesPerPixel == 4 && !luminance && redMask == 0x00FF0000u && greenMask == 0x0000FF00u &&
		    blueMask == 0x000000FFu && (alphaMask == 0xFF000000u || alphaMask == 0))
		{
			// The copy relies on a little-endian host, where B, G, R, A bytes already form an ARGB
			// value. Without an alpha mask the fourth byte has no meaning and is forced to opaque.
			std::memcpy(pixels.data(), bytes.data() + offset, count * 4);
			if (alphaMask == 0)
				for (uint32_t& pixel : pixels)
					pixel |= 0xFF000000u;
			offset += count * bytesPerPixel;
			image.levels.push_back(std::move(pixels));
			continue;
		}
		for (size_t i = 0; i < count; ++i)
		{
			uint32_t value = 0;
			for (uint32_t b = 0; b < bytesPerPixel; ++b)
				value |= uint32_t(bytes[offset + i * bytesPerPixel + b]) << (8 * b);
			if (luminance)
			{
				// Grey is read through the red mask, or from the low eight bits when that mask is
				// 0, then repeated in the three colour channels.
				const uint32_t grey = ExtractChannel(value, redMask ? redMask : 0xFF);
				pixels[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
				continue;
			}
			// The case without alpha must be handled here: ExtractChannel returns 0 for an empty
			// mask, which would make the pixel fully transparent.
			const uint32_t alpha = alphaMask ? ExtractChannel(value, alphaMask) : 255;
			pixels[i] = alpha << 24 | ExtractChannel(value, redMask) << 16 | ExtractChannel(value, greenMask) << 8 |
			            ExtractChannel(value, blueMask);
		}
		offset += count * bytesPerPixel;
		image.levels.push_back(std::move(pixels));
	}
	return true;
}

// Decodes into a local pixel array first, so image is left untouched when the result is false.
bool DecodeTga(const std::vector<uint8_t>& bytes, SImage& image, CString& reason)
{
	if (bytes.size() < 18)
	{
		reason = "the TGA header is damaged";
		return false;
	}
	const uint32_t idLength = bytes[0];
	const uint32_t colourMapType = bytes[1];
	const uint32_t type = bytes[2];
	const uint32_t colourMapLength = Read16(bytes, 5);
	const uint32_t colourMapBits = bytes[7];
	const uint32_t width = Read16(bytes, 12);
	const uint32_t height = Read16(bytes, 14);
	const uint32_t bits = bytes[16];
	const bool topFirst = (bytes[17] & 0x20) != 0;
	const bool rle = type == 10 || type == 11;
	const bool grey = type == 3 || type == 11;
	if ((type != 2 && type != 3 && type != 10 && type != 11) || width == 0 || height == 0)
	{
		reason = "unsupported TGA image type";
		return false;
	}
	if ((grey && bits != 8) || (!grey && bits != 16 && bits != 24 && bits != 32))
	{
		reason = "unsupported TGA bit depth";
		return false;
	}
	const uint32_t bytesPerPixel = bits / 8;
	// Pixels follow the optional identification bytes and colour map, and the map is skipped
	// unused. An identification of 10 bytes and a map of 256 entries at 24 bits put the first
	// pixel at 18 + 10 + 768 = 796.
	size_t offset = 18 + idLength + (colourMapType ? colourMapLength * ((colourMapBits + 7) / 8) : 0);
	const size_t count = size_t(width) * height;
	std::vector<uint32_t> pixels(count);
	// Reads one stored pixel at a byte offset; the callers below check that bytesPerPixel bytes
	// remain. Colour bytes are stored blue first, and 16-bit pixels hold five bits a channel, with
	// the top bit ignored.
	auto decode = [&](size_t at) -> uint32_t {
		switch (bytesPerPixel)
		{
		case 1:
			return 0xFF000000u | uint32_t(bytes[at]) * 0x010101u;
		case 2:
		{
			const uint32_t value = Read16(bytes, at);
			const uint32_t r = (value >> 10 & 31) * 255 / 31;
			const uint32_t g = (value >> 5 & 31) * 255 / 31;
			const uint32_t b = (value & 31) * 255 / 31;
			return 0xFF000000u | r << 16 | g << 8 | b;
		}
		case 3:
			return 0xFF000000u | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
		default:
			return Read32(bytes, at);
		}
	};
	size_t written = 0;
	// Running out of input leaves this loop with written below count, which the test after it
	// turns into a failure.
	while (written < count)
	{
		if (!rle)
		{
			if (offset + bytesPerPixel > bytes.size())
				break;
			pixels[written++] = decode(offset);
			offset += bytesPerPixel;
			continue;
		}
		if (offset >= bytes.size())
			break;
		const uint32_t header = bytes[offset++];
		// The low seven bits hold the length minus one: 0x83 repeats one pixel 4 times, 0x03 is
		// followed by 4 separate pixels. The clamp stops a packet that runs past the last pixel
		// from writing outside the array.
		const size_t run = std::min<size_t>((header & 0x7F) + 1, count - written);
		if (header & 0x80)
		{
			if (offset + bytesPerPixel > bytes.size())
				break;
			const uint32_t value = decode(offset);
			offset += bytesPerPixel;
			std::fill_n(pixels.begin() + static_cast<long>(written), run, value);
			written += run;
		}
		else
		{
			for (size_t i = 0; i < run; ++i)
			{
				// This leaves the inner loop only. The outer one ends soon after, because each
				// further pass consumes at least the header byte.
				if (offset + bytesPerPixel > bytes.size())
					break;
				pixels[written++] = decode(offset);
				offset += bytesPerPixel;
			}
		}
	}
	if (written < count)
	{
		reason = "the TGA file is shorter than its header says";
		return false;
	}
	if (!topFirst)
	{
		// Rows stored bottom first are swapped in pairs to give the top-first order SImage uses.
		// The middle row of an odd height stays where it is.
		for (uint32_t y = 0; y < height / 2; ++y)
			std::swap_ranges(pixels.begin() + long(y) * width, pixels.begin() + long(y + 1) * width,
			                 pixels.begin() + long(height - 1 - y) * width);
	}
	image.info = SImageInfo{width, height, 1, 1, bits == 32 ? uint32_t(D3DFMT_A8R8G8B8) : uint32_t(D3DFMT_X8R8G8B8),
	                        D3DXIFF_TGA};
	image.levels.clear();
	image.levels.push_back(std::move(pixels));
	return true;
}

// Turns a requested side into a real one: D3DX_DEFAULT pads the file's side to a power of two, the
// other special values and 0 keep it, and an explicit size passes through.
uint32_t ChooseSize(uint32_t requested, uint32_t fromFile)
{
	if (requested == D3DX_DEFAULT)
		return NextPowerOfTwo(fromFile);
	if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE || requested == 0)
		return fromFile;
	return requested;
}

// Copies (filter none: top-left, the rest black) or scales (nearest) a source level
// of w x h x d into a destination of dw x dh x dd.
void FillLevel(const std::vector<uint32_t>& source, uint32_t w, uint32_t h, uint32_t d, std::vector<uint32_t>& out,
               uint32_t dw, uint32_t dh, uint32_t dd, bool scale)
{
	// The caller must size out to dw x dh x dd, since it is indexed without a check. Scaling 8
	// pixels to 4 reads columns 0, 2, 4 and 6; the 64-bit products keep the multiplication from
	// overflowing.
	for (uint32_t z = 0; z < dd; ++z)
	{
		for (uint32_t y = 0; y < dh; ++y)
		{
			for (uint32_t x = 0; x < dw; ++x)
			{
				uint32_t sx = x;
				uint32_t sy = y;
				uint32_t sz = z;
				if (scale)
				{
					sx = uint32_t(uint64_t(x) * w / dw);
					sy = uint32_t(uint64_t(y) * h / dh);
					sz = uint32_t(uint64_t(z) * d / dd);
				}
				const size_t target = (size_t(z) * dh + y) * dw + x;
				// When copying without scaling, a smaller destination crops the source. Pixels
				// outside the source become 0, so their alpha is 0 too.
				out[target] = (sx < w && sy < h && sz < d) ? source[(size_t(sz) * h + sy) * w + sx] : 0;
			}
		}
	}
}

// Shared by the 2D and volume entry points. The file is read and decoded before the device is
// asked for anything, so a bad file creates no texture. Once the arguments are accepted, *texture
// stays null unless the call succeeds.
HRESULT CreateFromFile(CDevice* device, const CString& file, uint32_t width, uint32_t height, uint32_t depth,
                       bool volume, uint32_t mipLevels, uint32_t usage, uint32_t format, EPool pool, uint32_t filter,
                       SImageInfo* info, CTexture** texture)
{
	if (!device || !texture)
		return D3DERR_INVALIDCALL;
	*texture = nullptr;
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(file, bytes))
		return D3DERR_NOTFOUND;
	SImage image;
	CString reason;
	if (!DecodeImage(bytes, image, reason))
		return D3DXERR_INVALIDDATA;
	const uint32_t textureWidth = ChooseSize(width, image.info.width);
	const uint32_t textureHeight = ChooseSize(height, image.info.height);
	const uint32_t textureDepth = volume ? ChooseSize(depth, image.info.depth) : 0;
	// The level count can come from the file or the caller. D3DX_DEFAULT becomes 0, which by
	// Direct3D convention asks for the full chain.
	uint32_t levels = mipLevels;
	if (levels == D3DX_FROM_FILE)
		levels = image.info.mipLevels;
	else if (levels == D3DX_DEFAULT)
		levels = 0;
	// The file's own format (D3DX_FROM_FILE says so as well).
	if (format == D3DFMT_UNKNOWN || format == D3DX_FROM_FILE)
		format = image.info.format;
	CTexture* created = nullptr;
	HRESULT result = volume ? device->CreateVolumeTexture(textureWidth, textureHeight, textureDepth, levels, usage,
	                                                      format, pool, &created)
	                        : device->CreateTexture(textureWidth, textureHeight, levels, usage, format, pool, &created);
	if (Failed(result))
		return result;
	// Any filter other than D3DX_FILTER_NONE, D3DX_DEFAULT included, scales by nearest pixel.
	const bool scale = filter != D3DX_FILTER_NONE;
	// Level 0 has to be filled first, as levels the file lacks are made from it. A 300 x 200
	// picture padded into 512 x 256 covers about 150 x 100 of the 256 x 128 level below.
	for (uint32_t level = 0; level < created->GetLevelCount(); ++level)
	{
		const uint32_t dw = created->GetLevelWidth(level);
		const uint32_t dh = created->GetLevelHeight(level);
		const uint32_t dd = volume ? std::max(1u, textureDepth >> level) : 1;
		std::vector<uint32_t>& out = created->GetLevelPixels(level);
		if (level < image.levels.size())
		{
			// A level the file holds: without a filter it keeps its size in the texture's
			// top-left corner (a picture padded to a power of two keeps its texels where
			// the callers' texture coordinates look for them); a filter scales it to fit.
			const uint32_t sw = std::max(1u, image.info.width >> level);
			const uint32_t sh = std::max(1u, image.info.height >> level);
			const uint32_t sd = volume ? std::max(1u, image.info.depth >> level) : 1;
			FillLevel(image.levels[level], sw, sh, sd, out, dw, dh, dd, scale);
		}
		else
		{
			// A level the file does not hold: the texture's own top level scaled down,
			// padding and all, so that every level shows the picture at one place.
			const std::vector<uint32_t>& top = created->GetLevelPixels(0);
			FillLevel(top, created->GetLevelWidth(0), created->GetLevelHeight(0), volume ? textureDepth : 1, out, dw,
			          dh, dd, true);
		}
		device->GetBackend().UploadTexture(*created, level);
	}
	// Reports the file's own dimensions, format and level count, which can differ from those of
	// the texture.
	if (info)
		*info = image.info;
	*texture = created;
	return D3D_OK;
}
} // namespace

// Both an exception from the file class and a failed ReadAll end as false, with bytes left as they
// were.
bool ReadWholeFile(const CString& name, std::vector<uint8_t>& bytes)
{
	try
	{
		CDiscFile file(name, CFile::MODE_BINARY, false);
		CBlob blob;
		if (!file.ReadAll(blob))
			return false;
		bytes.assign(blob.GetData(), blob.GetData() + blob.GetSize());
		return true;
	}
	catch (const CFileException&)
	{
		return false;
	}
}

bool DecodeImage(const std::vector<uint8_t>& bytes, SImage& image, CString& reason)
{
	// The length is tested before the four bytes are compared. TGA has no leading signature, so
	// all other input goes to its decoder, which judges it by the header fields.
	if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0)
		return DecodeDds(bytes, image, reason);
	return DecodeTga(bytes, image, reason);
}

HRESULT D3DXCreateTextureFromFileEx(CDevice* device, const CString& file, uint32_t width, uint32_t height,
                                    uint32_t mipLevels, uint32_t usage, uint32_t format, EPool pool, uint32_t filter,
                                    uint32_t, D3DCOLOR, SImageInfo* info, CTexture** texture)
{
	// The mip filter and colour key are not used. The depth of 0 is ignored because volume is
	// false.
	return CreateFromFile(device, file, width, height, 0, false, mipLevels, usage, format, pool, filter, info,
	                      texture);
}

HRESULT D3DXCreateVolumeTextureFromFileEx(CDevice* device, const CString& file, uint32_t width, uint32_t height,
                                          uint32_t depth, uint32_t mipLevels, uint32_t usage, uint32_t format,
                                          EPool pool, uint32_t filter, uint32_t, D3DCOLOR, SImageInfo* info,
                                          CTexture** texture)
{
	return CreateFromFile(device, file, width, height, depth, true, mipLevels, usage, format, pool, filter, info,
	                      texture);
}

HRESULT D3DXSaveSurfaceToFile(const CString& file, uint32_t format, CSurface* surface, const void*, const SRect* rect)
{
	// A rectangle is refused rather than ignored, so a caller cannot take a whole-surface file for
	// a partial one.
	if (!surface || rect || (format != D3DXIFF_BMP && format != D3DXIFF_TGA && format != D3DXIFF_DDS))
		return D3DERR_INVALIDCALL;
	SLockedRect locked;
	if (Failed(surface->LockRect(locked, nullptr, D3DLOCK_READONLY)))
		return D3DERR_INVALIDCALL;
	const uint32_t width = surface->GetDesc().width;
	const uint32_t height = surface->GetDesc().height;
	// Copies width x height values in one run, which requires 32-bit pixels in rows without
	// padding. Thanks to the copy, the surface is unlocked before any file work that might throw.
	const std::vector<uint32_t> pixels(static_cast<const uint32_t*>(locked.bits),
	                                   static_cast<const uint32_t*>(locked.bits) + size_t(width) * height);
	surface->UnlockRect();
	try
	{
		CDiscFile out(file, CFile::MODE_BINARY, true);
		if (format == D3DXIFF_BMP)
		{
			// BMP output has no alpha, so the top byte of each pixel is masked off.
			CBitmap bitmap(static_cast<int>(width), static_cast<int>(height), 24);
			for (uint32_t y = 0; y < height; ++y)
				for (uint32_t x = 0; x < width; ++x)
					bitmap.SetPixel(int(x), int(y), pixels[size_t(y) * width + x] & 0xFFFFFFu);
			bitmap.Save(out);
		}
		else if (format == D3DXIFF_DDS)
		{
			// One uncompressed A8R8G8B8 level, rows top first.
			uint8_t header[DDS_DATA_OFFSET] = {};
			// Writes a header field in little-endian order, the counterpart of Read32.
			auto put = [&header](size_t offset, uint32_t value) {
				for (int i = 0; i < 4; ++i)
					header[offset + size_t(i)] = uint8_t(value >> (8 * i));
			};
			std::memcpy(header, "DDS ", 4);
			// The fields sit at the offsets DecodeDds reads, and the four masks match its
			// direct-copy case, so a saved file can be loaded again unchanged.
			put(4, 124);
			put(8, 0x100F); // caps, height, width, pitch, pixel format
			put(12, height);
			put(16, width);
			put(20, width * 4);
			put(28, 1);
			put(76, 32);
			put(80, 0x40 | DDPF_ALPHAPIXELS); // RGB with alpha
			put(88, 32);
			put(92, 0x00FF0000u);
			put(96, 0x0000FF00u);
			put(100, 0x000000FFu);
			put(104, 0xFF000000u);
			put(108, 0x1000); // a texture
			out.WriteData(header, DDS_DATA_OFFSET);
			// Pixels are split into bytes by shifting, giving B, G, R, A order on any host.
			std::vector<uint8_t> body(pixels.size() * 4);
			for (size_t i = 0; i < pixels.size(); ++i)
				for (int b = 0; b < 4; ++b)
					body[i * 4 + size_t(b)] = uint8_t(pixels[i] >> (8 * b));
			out.WriteData(body.data(), static_cast<int>(body.size()));
		}
		else
		{
			uint8_t header[18] = {};
			// Type 2 is uncompressed true colour. Width and height follow as 16-bit little-endian
			// fields.
			header[2] = 2;
			header[12] = uint8_t(width);
			header[13] = uint8_t(width >> 8);
			header[14] = uint8_t(height);
			header[15] = uint8_t(height >> 8);
			header[16] = 32;
			header[17] = 0x28; // top row first, 8 alpha bits
			out.WriteData(header, 18);
			// The pixels go out as they lie in memory, which is TGA's B, G, R, A order on a
			// little-endian host.
			out.WriteData(pixels.data(), static_cast<int>(pixels.size() * 4));
		}
		// Flushing before the status test brings out errors from buffered writes, so D3D_OK is not
		// returned for data still waiting in the buffer.
		if (!out.Flush() || !out.IsOk())
			return E_FAIL;
	}
	catch (const CFileException&)
	{
		return E_FAIL;
	}
	return D3D_OK;
}

HRESULT D3DXSaveTextureToFile(const CString& file, uint32_t format, CTexture* texture, const void* palette)
{
	// A volume level is a stack of slices, which the single-surface writer cannot take.
	if (!texture || texture->IsVolume())
		return D3DERR_INVALIDCALL;
	CSurface* surface = nullptr;
	if (Failed(texture->GetSurfaceLevel(0, &surface)))
		return D3DERR_INVALIDCALL;
	const HRESULT result = D3DXSaveSurfaceToFile(file, format, surface, palette, nullptr);
	// GetSurfaceLevel hands over a reference, so it is released whether or not the save succeeded.
	SafeRelease(surface);
	return result;
}
