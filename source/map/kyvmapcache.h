#pragma once
// CKyvMapCache: data the renderer derives from the map and keeps in "/cache/map.bin":
// the river source points (every pixel whose river value is 0) and the border corner
// grid, one byte per pixel corner. The cache checks its own age against the map's
// source files; a missing, old, damaged or foreign file is rebuilt and written again.
//
// File: in the map's cache envelope (digests of the payload and of the map's sources,
// see CMap::ReadCacheFile), a 20-byte header ("MAP_CACHE", padded to 12 bytes, int32
// 2, int32 3), int32 count, count points of two int32, then (width + 1) x (height + 1)
// grid bytes.

#include "core/string.h"

#include <cstdint>
#include <utility>
#include <vector>

class CMap;

class CKyvMapCache
{
public:
	// Corner marks in the low four bits of a cell, and the neighbour bits.
	static constexpr uint8_t CORNER_LOWER_RIGHT = 1;
	static constexpr uint8_t CORNER_UPPER_LEFT = 2;
	static constexpr uint8_t CORNER_LOWER_LEFT = 4;
	static constexpr uint8_t CORNER_UPPER_RIGHT = 8;
	static constexpr uint8_t RIGHT_OF_MARK = 0x10;
	static constexpr uint8_t LEFT_OF_MARK = 0x20;

	// Reads the cache when it is current and whole, else builds and writes it.
	explicit CKyvMapCache(CMap* map);
	~CKyvMapCache();
	CKyvMapCache(const CKyvMapCache&) = delete;
	CKyvMapCache& operator=(const CKyvMapCache&) = delete;

	static CKyvMapCache* GetInstance();

	bool IsCurrent() const;
	bool Read();
	bool Write() const;
	void Build();
	void ClearRiverSources() { std::vector<std::pair<int, int>>().swap(m_RiverSources); }

	// True when the last construction read the file instead of building it.
	bool WasRead() const { return m_WasRead; }
	const CString& GetPath() const { return m_Path; }
	const std::vector<std::pair<int, int>>& GetRiverSources() const { return m_RiverSources; }
	int GetGridWidth() const { return m_GridWidth; }
	int GetGridHeight() const { return m_GridHeight; }
	// 0 outside the grid.
	uint8_t GetCell(int x, int y) const;

private:
	uint8_t& Cell(int x, int y) { return m_CornerGrid[static_cast<size_t>(y) * static_cast<size_t>(m_GridWidth) + static_cast<size_t>(x)]; }

	CMap* m_pMap;
	std::vector<uint8_t> m_CornerGrid;
	std::vector<std::pair<int, int>> m_RiverSources;
	int m_GridWidth = 0;
	int m_GridHeight = 0;
	CString m_Path;
	bool m_WasRead = false;
};
