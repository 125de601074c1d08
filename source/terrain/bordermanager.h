#pragma once
// CBorderManager: which sides of every cell of the map grid carry a province border, which
// of them are region borders, how diagonal coastlines bend them and how strongly the cell
// is shaded: the border bitmap, four bytes per cell of the (w + 1) x (h + 1) grid.
//
//     byte 0  border code: direction bits 1 (x + 1), 2 (x - 1), 4 (y + 1), 8 (y - 1), plus
//             16 across regions; or a corner code 3, 7, 11, 12, 13, 14, 15, 19
//     byte 1  shade: 64, 255 outside the provinces, lower under fog
//     byte 2  controller borders (direction bits), written by the updates only
//     byte 3  diagonal code (0 .. 6, + 16 across regions; the updates add bit 8)
//
// The bitmap is computed once per map and kept raw in "cache/border_bitmap.bin" (no
// header: exactly W x H x 4 bytes); a file of another size or that cannot be read is computed
// again. The border strip builder reads it through GetBorderCode/GetDiagonalCode; once the
// province meshes exist BuildCornerCache keeps only the cells of the provinces' corner
// lists and their four neighbours, frees the bitmap, and UpdateBorders refreshes those
// cells as control changes and fog lifts. The views texture manager reads them through
// FindProvinceCornerCell (a table of each province's corner entries).

#include "core/string.h"
#include "graphics/graphics.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CKyvMapCache;
class CMap;
class CPrimitivesContainer;
class CProvinceTemplate;
class CViewsTextureManager;

class CBorderManager : public CLostDeviceInterface
{
public:
	using TCell = std::array<uint8_t, 4>;
	static constexpr const char* CACHE_FILE = "border_bitmap.bin";

	// The bitmap is read from cachePath unless recompute is set or its size differs; a
	// computed bitmap is written there (nothing is stored when the file cannot be made).
	// diagonals gives the map's diagonal-coast byte of a pixel (null: none); fogged the
	// per province id fog flags (may be null; read by the fog shading).
	CBorderManager(CGraphics* graphics, CMap* map, const CKyvMapCache* diagonals, int quadWidth, int quadHeight, int quadsAcross, int quadsDown, const CString& cachePath,
	               bool recompute, const std::vector<uint8_t>* fogged);
	~CBorderManager() override;
	CBorderManager(const CBorderManager&) = delete;
	CBorderManager& operator=(const CBorderManager&) = delete;

	void FillBitmap();
	bool WasRead() const { return m_WasRead; }
	int GetGridWidth() const { return m_W; }
	int GetGridHeight() const { return m_H; }
	// Cell (x, y) of the full bitmap (before the corner cache); zero outside the grid.
	TCell GetCell(int x, int y) const;
	// The border (diagonal) code of a cell times 8, kept to 8 bits.
	uint8_t GetBorderCode(int x, int y) const;
	uint8_t GetDiagonalCode(int x, int y) const;
	// The corner code of a cell whose region border (plane B: a side bit plus 16) meets a
	// plain border on a perpendicular side (plane A: a side bit), as the bitmap's last pass
	// merges them: the code the border technique draws with those two sides. 0 for any
	// other pair.
	static uint8_t MergeCorner(uint8_t regionBorder, uint8_t plainBorder);

	// One vertex of the water borders: a corner of a water cell's square relative to the
	// quad's centre, its texture corner (0 or 1) and the cell's border and diagonal codes.
	struct SWaterBorderVertex
	{
		int16_t x;
		int16_t y;
		uint8_t u;
		uint8_t v;
		uint8_t borderCode;
		uint8_t diagonalCode;
	};
	static_assert(sizeof(SWaterBorderVertex) == 8, "the water-border declaration's layout");
	// The water borders of the quad rectangle (left, top, width, height): a textured square
	// per water pixel whose cell carries a border or diagonal code, put into the container
	// (released first; left empty without a square). Before the corner cache only. The
	// scratch arrays start at 60,000 vertices and grow for a larger rectangle; past 65,536
	// vertices the indices are 32-bit.
	void CreateWaterBorders(int left, int top, int width, int height, CPrimitivesContainer& container);
	const std::vector<SWaterBorderVertex>& GetWaterBorderScratch() const { return m_WaterVertices; }

	// Keeps the cells of the corner lists (one per province id) and their neighbours and
	// frees the bitmap. Called once.
	void BuildCornerCache(const std::vector<std::vector<std::pair<int, int>>>& cornerLists);
	bool IsCornerCacheBuilt() const { return m_CornerCacheBuilt; }
	const TCell* FindCornerCell(int x, int y) const;
	// The cell of corner number `corner` (at x, y) of province id's corner list, looked up
	// in the table built with the cache; a corner listed after that is searched.
	const TCell* FindProvinceCornerCell(int id, size_t corner, int x, int y) const;
	size_t GetCornerCacheSize() const { return m_Columns.size(); }
	// Bit 0: controller borders; bit 1: fog shading. Walks the whole corner cache.
	void UpdateBorders(int flags);
	// Per frame: finishes the border texture rewrite after a device reset.
	void Update(CViewsTextureManager* views);
	void OnLostDevice() override;
	void OnResetDevice() override;
	void SetViewsTextureManager(CViewsTextureManager* views) { m_pViews = views; }

private:
	const CProvinceTemplate* TemplateAt(int x, int y) const;
	// The id of TemplateAt's province, 0 for none.
	int TemplateId(int x, int y) const;
	const void* RegionOf(const CProvinceTemplate* provinceTemplate) const;
	bool IsFogged(const CProvinceTemplate* provinceTemplate) const;
	int ControllerOf(const CProvinceTemplate* provinceTemplate) const;
	uint8_t Diagonal(int x, int y) const;
	size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_W) + static_cast<size_t>(x); }
	bool ReadCache();
	void WriteCache() const;

	CGraphics* m_pGraphics;
	CMap* m_pMap;
	const CKyvMapCache* m_pDiagonals;
	const std::vector<uint8_t>* m_pFogged;
	CViewsTextureManager* m_pViews = nullptr;
	int m_QuadWidth;
	int m_QuadHeight;
	int m_QuadsAcross;
	int m_QuadsDown;
	int m_W = 0;
	int m_H = 0;
	CString m_CachePath;
	bool m_WasRead = false;
	std::vector<TCell> m_Bitmap;
	std::vector<uint8_t> m_PlaneA;
	std::vector<uint8_t> m_PlaneB;
	// The corner cache: sparse rows of entries sorted by x.
	std::vector<int32_t> m_RowStarts;
	std::vector<int16_t> m_Columns;
	std::vector<uint8_t> m_CornerFlags;
	std::vector<TCell> m_Values;
	// Per entry: the entry above and below (index offsets, -1 - index for none); only
	// meaningful for flagged entries.
	std::vector<int32_t> m_Up;
	std::vector<int32_t> m_Down;
	std::vector<int32_t> m_Rows; // the row of each entry
	// What the refresh reads of the map, fixed once the cache is built: per entry the
	// province at its cell (0 for none) and the cell's diagonal code; the entries that
	// the refresh updates (flagged, inside the map's inner cells) with their four sides'
	// entries (right, left, below, above; -1 where the side is not read); per province id
	// whether it is land.
	std::vector<int32_t> m_EntryIds;
	std::vector<uint8_t> m_EntryDiagonals;
	std::vector<int32_t> m_Updated;
	std::vector<std::array<int32_t, 4>> m_UpdatedSides;
	std::vector<uint8_t> m_LandIds;
	// Per province id, where its corners' entries start in m_CornerEntries (one more
	// start ends the last); an entry is -1 for a corner without a cell.
	std::vector<int32_t> m_CornerStarts;
	std::vector<int32_t> m_CornerEntries;
	// Per province id, the controller's index, gathered once per refresh (kept between
	// refreshes: none allocates).
	std::vector<int32_t> m_Controllers;
	// The scratch arrays of the water borders, reused for every quad.
	std::vector<SWaterBorderVertex> m_WaterVertices;
	std::vector<uint16_t> m_WaterIndices;
	std::vector<uint32_t> m_WaterWideIndices;
	bool m_CornerCacheBuilt = false;
	bool m_Refresh = false;
	int m_Countdown = 0;
};
