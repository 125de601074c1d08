/*
 * Derives the river source points and the border corner grid from the loaded map and keeps them in
 * one binary file. The constructor tries that file first, IsCurrent before Read, and otherwise
 * runs Build and then Write, so a finished object holds its data either way. Read and Write must
 * agree byte for byte on the layout, and both go through the same little-endian helpers.
 * GetInstance returns the object constructed last, until that one is destroyed.
 */
#include "map/kyvmapcache.h"

#include "defs/directorysettings.h"
#include "log/logstream.h"
#include "map/cachebytes.h"
#include "map/map.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

CKyvMapCache* s_pMapCache = nullptr;

constexpr char HEADER_TEXT[12] = {'M', 'A', 'P', '_', 'C', 'A', 'C', 'H', 'E', 0, 0, 0};
constexpr int32_t HEADER_FIRST = 2;
constexpr int32_t HEADER_SECOND = 3;

}  // namespace

CKyvMapCache* CKyvMapCache::GetInstance()
{
	return s_pMapCache;
}

CKyvMapCache::CKyvMapCache(CMap* map) : m_pMap(map)
{
	// A cell stands for a pixel corner, so a map of 3 x 2 pixels has a grid of 4 x 3 cells. Read
	// checks the file against these sizes, so they are set before it runs.
	m_GridWidth = map->GetWidth() + 1;
	m_GridHeight = map->GetHeight() + 1;
	m_Path = map->GetMapCacheFilePath();
	s_pMapCache = this;
	if (IsCurrent() && Read())
	{
		m_WasRead = true;
		return;
	}
	Build();
	Write();
}

CKyvMapCache::~CKyvMapCache()
{
	if (s_pMapCache == this)
		s_pMapCache = nullptr;
}

bool CKyvMapCache::IsCurrent() const
{
	std::error_code error;
	const fs::file_time_type cacheTime = fs::last_write_time(m_Path.GetStdString(), error);
	if (error)
		return false;
	for (const CString& source : m_pMap->GetMapCacheSources())
	{
		const fs::file_time_type sourceTime = fs::last_write_time(source.GetStdString(), error);
		// Equal times count as current. A source whose time cannot be read makes the cache stale.
		if (error || sourceTime > cacheTime)
			return false;
	}
	return true;
}

bool CKyvMapCache::Read()
{
	// The map's cache envelope: a file damaged or made from other sources is refused.
	std::string bytes;
	if (!m_pMap->ReadCacheFile(m_Path, bytes))
		return false;
	if (bytes.size() < 24 || std::memcmp(bytes.data(), HEADER_TEXT, 12) != 0
	    || ReadInt32(bytes.data() + 12) != HEADER_FIRST || ReadInt32(bytes.data() + 16) != HEADER_SECOND)
		return false;
	const int32_t count = ReadInt32(bytes.data() + 20);
	const size_t gridSize = static_cast<size_t>(m_GridWidth) * static_cast<size_t>(m_GridHeight);
	// The size must fit exactly: two points on a 3 x 2 map need 24 + 16 + 12 = 52 bytes. This
	// keeps the reads below inside the buffer, and a refused file leaves the members untouched.
	if (count < 0 || bytes.size() != 24 + static_cast<size_t>(count) * 8 + gridSize)
		return false;
	m_RiverSources.clear();
	m_RiverSources.reserve(static_cast<size_t>(count));
	for (int32_t i = 0; i < count; ++i)
	{
		const size_t position = 24 + static_cast<size_t>(i) * 8;
		m_RiverSources.emplace_back(ReadInt32(bytes.data() + position), ReadInt32(bytes.data() + position + 4));
	}
	const size_t gridStart = 24 + static_cast<size_t>(count) * 8;
	m_CornerGrid.assign(bytes.begin() + static_cast<std::ptrdiff_t>(gridStart), bytes.end());
	return true;
}

bool CKyvMapCache::Write() const
{
	std::string bytes(HEADER_TEXT, 12);
	AppendInt32(bytes, HEADER_FIRST);
	AppendInt32(bytes, HEADER_SECOND);
	AppendInt32(bytes, static_cast<int32_t>(m_RiverSources.size()));
	for (const auto& [x, y] : m_RiverSources)
	{
		AppendInt32(bytes, x);
		AppendInt32(bytes, y);
	}
	bytes.append(reinterpret_cast<const char*>(m_CornerGrid.data()), m_CornerGrid.size());
	return m_pMap->WriteCacheFile(m_Path, bytes);
}

uint8_t CKyvMapCache::GetCell(int x, int y) const
{
	if (x < 0 || y < 0 || x >= m_GridWidth || y >= m_GridHeight || m_CornerGrid.empty())
		return 0;
	return m_CornerGrid[static_cast<size_t>(y) * static_cast<size_t>(m_GridWidth) + static_cast<size_t>(x)];
}

void CKyvMapCache::Build()
{
	const CMap& map = *m_pMap;
	const int width = map.GetWidth();
	const int height = map.GetHeight();
	m_RiverSources.clear();
	if (map.GetRiverBitmap())
		for (int y = 0; y < height; ++y)
			for (int x = 0; x < width; ++x)
				if (map.GetRiverPixel({x, y}) == 0)
					m_RiverSources.emplace_back(x, y);
	m_CornerGrid.assign(static_cast<size_t>(m_GridWidth) * static_cast<size_t>(m_GridHeight), 0);
	auto P = [&map](int x, int y) { return map.GetProvinceIdAt(x, y); };
	auto S = [&map](int id) { return map.IsSea(id); };
	auto setLow = [this](int x, int y, uint8_t mark) { Cell(x, y) = static_cast<uint8_t>((Cell(x, y) & 0xF0) | mark); };

	// Starting at 1 and ending at size - 2 keeps the neighbours one step away in each direction on
	// the map.
	for (int y = 1; y <= height - 2; ++y)
		for (int x = 1; x <= width - 2; ++x)
		{
			const int C = P(x, y), L = P(x - 1, y), UL = P(x - 1, y - 1), U = P(x, y - 1), UR = P(x + 1, y - 1),
			          R = P(x + 1, y);
			if (U <= 0)
				continue;
			if (C != L && L == UL && L == U && S(U) == S(C))
			{
				setLow(x, y, CORNER_UPPER_LEFT);
				Cell(x - 1, y) |= LEFT_OF_MARK;
			}
			// When a pixel passes both tests, setLow replaces the upper left mark with this one,
			// while the neighbour bits of both stay.
			if (C != U && U == UR && U == R && S(U) == S(C))
			{
				setLow(x, y, CORNER_UPPER_RIGHT);
				Cell(x + 1, y) |= RIGHT_OF_MARK;
			}
		}
	// A second pass, because the lower corners give way to finished upper marks: 0x0A is
	// CORNER_UPPER_LEFT (2) plus CORNER_UPPER_RIGHT (8), tested in the cell below and the one
	// beside.
	for (int y = 1; y <= height - 2; ++y)
		for (int x = 1; x <= width - 2; ++x)
		{
			const int C = P(x, y);
			if (C <= 0 || S(C))
				continue;
			const int L = P(x - 1, y), U = P(x, y - 1), R = P(x + 1, y), DL = P(x - 1, y + 1), D = P(x, y + 1),
			          DR = P(x + 1, y + 1);
			if ((Cell(x, y) & 0x0F) == 0 && C != L && L == DL && L == D && L > 0 && !S(L) && C == U && C == R
			    && (Cell(x, y + 1) & 0x0A) == 0 && (Cell(x - 1, y) & 0x0A) == 0)
			{
				setLow(x, y, CORNER_LOWER_LEFT);
				Cell(x - 1, y) |= LEFT_OF_MARK;
			}
			if ((Cell(x, y) & 0x0F) == 0 && C != R && R == DR && R == D && R > 0 && !S(R) && C == U && C == L
			    && (Cell(x, y + 1) & 0x0A) == 0 && (Cell(x + 1, y) & 0x0A) == 0)
			{
				setLow(x, y, CORNER_LOWER_RIGHT);
				Cell(x + 1, y) |= RIGHT_OF_MARK;
			}
		}
}
