#pragma once
// The flag atlas: every country's flag in one texture, so that whatever shows a flag on
// the map or in a text binds the same texture and picks the country's cell by texture
// coordinates. The cell of the country with index i (i >= 1) is cell i - 1, row by row.
//
// The atlas is made at start-up from "<TAG>.tga" in the graphics folder's "flags"
// folder and cached there as "flagfiles.tga" (the picture) and "flagfiles.txt" (the
// list of flag files that went into it: "PowerOf2" and the names, blank-separated, in
// country order, no final line break). A later start loads the cached picture unless
// the list or a flag file changed since. The atlas is composed on the CPU: each flag is
// decoded and scaled nearest-neighbour into its cell of an opaque white picture.

#include "core/string.h"
#include "graphics/flagatlas.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCountryDataBase;
class CKyvGraphics;
class CTexture;

// Where the flags and the cached files are. A mod that replaces the graphics folder
// (mode 1) names its folder as base; a mod that extends it (mode 2) names its folder as
// mod, whose flag files win where they exist. The cached files lie in cache.
struct SFlagFolders
{
	CString base;
	CString mod;
	CString cache;
};

class CFlagTextureMap : public CFlagAtlas
{
public:
	static constexpr const char* LIST_FILE = "flagfiles.txt";
	static constexpr const char* ATLAS_FILE = "flagfiles.tga";

	// The cells and the atlas of a database of countryCount countries (the null
	// country counted): rows and columns are powers of two.
	struct SGrid
	{
		int rows = 1;
		int columns = 1;
		int width = 1;
		int height = 1;
	};

	CFlagTextureMap(int tileWidth, int tileHeight) : m_TileWidth(tileWidth), m_TileHeight(tileHeight) {}
	~CFlagTextureMap() override;
	CFlagTextureMap(const CFlagTextureMap&) = delete;
	CFlagTextureMap& operator=(const CFlagTextureMap&) = delete;

	// Makes or loads the atlas and fills the cell table. With graphics, shows
	// "PROC_FLAGS" (making) or "LOAD_FLAGS" (loading) on the loading screen and uploads
	// the atlas with its mip levels; without (a tool or a test), composes and writes the
	// files only. Answers whether the atlas was made anew.
	bool Load(const SFlagFolders& folders, const CCountryDataBase& countries, CKyvGraphics* graphics);
	// Whether the cached files must be made again: one is missing or unreadable, the
	// list does not begin with "PowerOf2" or differs from the current one (in order), or
	// a flag file is newer than the list (an equal time is up to date). A country
	// without a flag file keeps its white cell and needs no new atlas.
	bool IsOutOfDate(const SFlagFolders& folders, const CCountryDataBase& countries) const;

	CTexture* GetTexture() const override { return m_pAtlas; }
	// (columns, rows).
	std::pair<int, int> GetGridSize() const override { return {m_Grid.columns, m_Grid.rows}; }
	const SGrid& GetGrid() const { return m_Grid; }
	// The (u, v) of the top-left corner of the country's cell; index 0 (the empty tag)
	// counts as 1, an index beyond the table answers the first cell. The opposite corner
	// is (1 / columns, 1 / rows) further.
	std::pair<float, float> GetCellOrigin(int countryIndex) const override;
	// The composed atlas pixels (ARGB, rows top first) of the last build; empty when
	// the atlas came from the cache.
	const std::vector<uint32_t>& GetPixels() const { return m_Pixels; }

	SGrid ComputeGrid(int countryCount) const;
	static int NextPowerOfTwo(int value);
	// "<TAG>.tga" for every country whose tag begins with a letter, in index order.
	static std::vector<CString> BuildNameList(const CCountryDataBase& countries);
	// The list file's text for those names.
	static CString ListText(const std::vector<CString>& names);
	// The flag file of a name, as the folders say.
	static CString FlagPath(const SFlagFolders& folders, const CString& name);

private:
	void Compose(const SFlagFolders& folders, const CCountryDataBase& countries, const std::vector<CString>& names);
	void FillCellTable(const CCountryDataBase& countries, const std::vector<int>& flagged, bool report);

	int m_TileWidth;
	int m_TileHeight;
	SGrid m_Grid;
	std::vector<std::vector<std::pair<float, float>>> m_Cells;
	std::vector<uint32_t> m_Pixels;
	CTexture* m_pAtlas = nullptr;
};
