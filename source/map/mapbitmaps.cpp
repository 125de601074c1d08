// The map's bitmaps: the province colour image turned into the 16-bit province id
// bitmap (cached as "cache/provincecache.bin"), and the 8-bit terrain, river and
// climate images.
//
// Map pixel (x, y) counts rows northward: y = 0 is the bottom row of the image, the
// first row a bottom-up BMP file stores. CBitmap keeps rows top-down in memory, so map
// row y is memory row height - 1 - y.

#include "map/map.h"

#include "core/exception.h"
#include "files/blob.h"
#include "files/discfile.h"
#include "files/memoryfile.h"
#include "graphics/bitmap.h"
#include "log/logstream.h"

#include <filesystem>
#include <system_error>

int CMap::MemoryRow(const CBitmap& bitmap, int y)
{
	return bitmap.GetHeight() - 1 - y;
}

namespace
{
void LogFileException(const CString& message)
{
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "File exception:\n" << message;
}
}  // namespace

std::unique_ptr<CBitmap> CMap::LoadBitmapFile(const CString& path, int bitsPerPixel) const
{
	// The map cannot be built without its images: each failure names the file.
	CDiscFile file(path, CFile::MODE_BINARY, false);
	auto bitmap = std::make_unique<CBitmap>();
	if (!bitmap->Load(file))
		throw CFileException(__LINE__, __FILE__, "Error reading datafile: " + path);
	if (bitsPerPixel != 0 && bitmap->GetBitDepth() != bitsPerPixel)
		throw CFileException(__LINE__, __FILE__,
		                     "Illegal bitdepth " + CString(bitmap->GetBitDepth()) + " in " + path + ", " +
		                         CString(bitsPerPixel) + " expected.");
	return bitmap;
}

uint8_t CMap::ReadByteAt(const CBitmap* bitmap, int x, int y)
{
	if (!bitmap || !bitmap->IsInside(x, y) || bitmap->GetBitDepth() != 8)
		return 0;
	return *bitmap->GetPixelAddress(x, MemoryRow(*bitmap, y));
}

int CMap::GetProvinceIdAt(int x, int y) const
{
	if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
		return 0;
	return m_ProvinceIds[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

uint8_t CMap::GetRiverPixel(const SPixel& pixel) const
{
	return ReadByteAt(m_pRiverBitmap.get(), pixel.x, pixel.y);
}

uint8_t CMap::GetClimatePixel(const SPixel& pixel) const
{
	return ReadByteAt(m_pClimateBitmap.get(), pixel.x, pixel.y);
}

uint8_t CMap::GetTerrainIndexAt(int x, int y) const
{
	return ReadByteAt(m_pTerrainBitmap.get(), x, y);
}

void CMap::LoadRiverBitmap()
{
	m_pRiverBitmap = LoadBitmapFile(m_RiversFile, 8);
}

void CMap::LoadTerrainBitmap()
{
	m_pTerrainBitmap = LoadBitmapFile(m_TerrainFile, 8);
}

void CMap::LoadClimateBitmap()
{
	m_pClimateBitmap = LoadBitmapFile(m_ClimateFile, 8);
}

bool CMap::IsProvinceBitmapValid(const CBitmap& bitmap) const
{
	if (bitmap.GetBitDepth() != 16 || !bitmap.HasPixels())
		return false;
	for (int row = 0; row < bitmap.GetHeight(); ++row)
	{
		const uint8_t* pixel = bitmap.GetPixelAddress(0, row);
		for (int x = 0; x < bitmap.GetWidth(); ++x, pixel += 2)
			if (static_cast<int>(pixel[0] | pixel[1] << 8) >= m_MaxProvinces)
				return false;
	}
	return true;
}

void CMap::BuildProvinceBitmapCache()
{
	std::unique_ptr<CBitmap> colours = LoadBitmapFile(m_ProvincesFile, 24);
	auto ids = std::make_unique<CBitmap>(colours->GetWidth(), colours->GetHeight(), 16);
	// A province's pixels come in runs along a row: the id of the colour met last is
	// taken again without a search of its bucket.
	int lastColour = -1;
	int lastId = 0;
	for (int row = 0; row < colours->GetHeight(); ++row)
	{
		const uint8_t* source = colours->GetPixelAddress(0, row);
		uint8_t* target = ids->GetPixelAddress(0, row);
		for (int x = 0; x < colours->GetWidth(); ++x, source += 3, target += 2)
		{
			const int b0 = source[0];
			const int b1 = source[1];
			const int b2 = source[2];
			const int colour = b2 * 65536 + b1 * 256 + b0;
			if (colour != lastColour)
			{
				lastColour = colour;
				lastId = 0;
				if (!((b0 == 0 && b1 == 0 && b2 == 0) || (b0 == 255 && b1 == 255 && b2 == 255)))
					for (int candidate : m_ColourBuckets[static_cast<size_t>((b0 + b1 + b2) % COLOUR_BUCKETS)])
						if (m_ProvinceColours[static_cast<size_t>(candidate)] == colour)
						{
							lastId = candidate;
							break;
						}
			}
			target[0] = static_cast<uint8_t>(lastId & 0xFF);
			target[1] = static_cast<uint8_t>(lastId >> 8);
		}
	}
	m_pProvinceBitmap = std::move(ids);
	// A failed write is logged; the id bitmap in memory is complete and only the next
	// start pays again.
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_BINARY);
		m_pProvinceBitmap->Save(file);
	}
	WriteCacheFile(m_ProvinceCachePath, std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()));
}

void CMap::LoadProvinceBitmap()
{
	m_pProvinceBitmap.reset();
	std::error_code error;
	const bool cacheExists = std::filesystem::exists(m_ProvinceCachePath.GetStdString(), error);
	if (!m_CachesOutOfDate && cacheExists)
	{
		std::string payload;
		if (ReadCacheFile(m_ProvinceCachePath, payload))
		{
			try
			{
				CBlob blob(payload.data(), payload.size());
				CMemoryFile file(&blob, false, CFile::MODE_BINARY);
				auto bitmap = std::make_unique<CBitmap>();
				if (bitmap->Load(file) && IsProvinceBitmapValid(*bitmap))
					m_pProvinceBitmap = std::move(bitmap);
				else
					LogFileException("Error reading datafile: " + m_ProvinceCachePath);
			}
			catch (const CException& exception)
			{
				LogFileException(exception.GetDescription());
			}
		}
	}
	if (!m_pProvinceBitmap)
		BuildProvinceBitmapCache();

	m_Width = m_pProvinceBitmap->GetWidth();
	NoteGeometryChanged();
	m_Height = m_pProvinceBitmap->GetHeight();
	m_ProvinceIds.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
	for (int y = 0; y < m_Height; ++y)
	{
		const uint8_t* pixel = m_pProvinceBitmap->GetPixelAddress(0, MemoryRow(*m_pProvinceBitmap, y));
		uint16_t* target = m_ProvinceIds.data() + static_cast<size_t>(y) * static_cast<size_t>(m_Width);
		for (int x = 0; x < m_Width; ++x, pixel += 2)
			target[x] = static_cast<uint16_t>(pixel[0] | pixel[1] << 8);
	}
}
