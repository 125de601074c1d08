#pragma once
// CMap: the one world map. It reads "default.map" and the files it names (province
// colours, bitmaps, terrain, trees, continents, regions, adjacencies, positions) into
// the province id bitmap, one CProvinceTemplate and one CMapProvince per province id,
// and the naval distance table, and keeps the expensive results in the map folder's
// "cache" directory while the sources are unchanged. Afterwards it answers province,
// pixel and distance queries; the map wraps horizontally at its width.
//
//     CMap* map = CMap::Create(graphics);          // reads "default.map" and runs the pass
//     int id = map->GetProvinceIdAt(x, y);
//     int d = map->GetDistance(a, b);             // four times the pixel distance
//
// The start-up creates it once (LoadGameMap in gamestate/mapworld.h, for the game and
// for every command that loads the map); a headless start writes the cache time file
// itself after a successful pass (WriteTimeFile), which the renderer does otherwise.
// Every cache file carries the digest of its payload and of the sources it was built
// from, and is rebuilt whenever either does not match (mapcache.cpp).
//
// Map pixel coordinates: x from the left edge; y = 0 is the BOTTOM row of the images
// (the first row a bottom-up BMP file stores) and rows count northward, so the top row
// of the picture is y = height - 1 and the northern half has y >= height / 2. Every
// position of the positions file (unit, city, text and building positions) uses these
// coordinates.

#include "app/reloaddispatch.h"
#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "map/provincetemplate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBitmap;
class CContinent;
class CKyvGraphics;
class CKyvIdler;
class CMapProvince;
struct SProvinceHourly;
class CReader;
class CRegion;
class CTerrain;
class CTerrainGraphical;
class CTree;

// Index of a pair of naval nodes a <= b in the triangular table of n nodes.
inline int64_t NavalTableIndex(int a, int b, int n)
{
	if (a > b)
		std::swap(a, b);
	return static_cast<int64_t>(a) * (n - 1) + b - static_cast<int64_t>(a) * (a - 1) / 2;
}

// n itself for n <= 1, else the largest r with r * r <= n.
int IntegerSquareRoot(int n);

// What the screen conversions need of the camera that shows the map: view and
// projection matrices (column-major, as OpenGL keeps them), the viewport and the map
// origin that the view is centred on.
struct SMapCamera
{
	float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	float viewport[4] = {0, 0, 1, 1};   // x, y, width, height
	float origin[2] = {0, 0};           // map x and z added to the plane intersection
};

class CMap : public CPersistent, public CReloadableInterface
{
public:
	static constexpr int COLOUR_BUCKETS = 512;
	static constexpr int TERRAIN_INDEX_COUNT = 256;
	static constexpr int REGION_BUCKETS = 511;
	// Shows a localised text on the loading screen while the caches are rebuilt; the
	// start-up installs one that draws through the graphics object.
	using TLoadingTextHandler = void (*)(CKyvGraphics* graphics, const char* key);
	static void SetLoadingTextHandler(TLoadingTextHandler handler);

	// Makes the map, reads "default.map" from the map folder of the directory settings
	// and runs the map-logic pass. The graphics object shows the loading text (may be null).
	static CMap* Create(CKyvGraphics* graphics);
	// The same over an explicit map folder (tests, benchmarks, tools).
	static CMap* CreateFromFolder(const CString& folder, CKyvGraphics* graphics);
	// The one map, or null.
	static CMap* GetInstance() { return s_pMap; }
	// A number that changes whenever province centres or the map width may have moved (a
	// template's positions worked out, a map's bitmap read), so that whoever keeps
	// distances between provinces can tell when they must be worked out again.
	static uint64_t GetGeometrySerial();
	static void NoteGeometryChanged();

	~CMap() override;
	CMap(const CMap&) = delete;
	CMap& operator=(const CMap&) = delete;

	// Re-reads "default.map" without running the pass; false on a parse error.
	bool Reload() override;
	// True when the last read of "default.map" had no parse error and the pass ran.
	bool IsLoaded() const { return m_Loaded; }
	// Why the map is not loaded, naming the file that could not be read; empty when
	// it is loaded.
	const CString& GetLoadError() const { return m_LoadError; }

	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;

	// Paths and caches ------------------------------------------------------------------
	using TDigest = std::array<uint8_t, 16>;
	CString GetMapFilePath(const CString& file) const;
	// True when "cache/time" is missing, older than a source file, or was written for
	// other sources than the digest of the current ones.
	bool IsCacheOutOfDate() const;
	// The digest of every map source file and of the building types the caches depend
	// on; each cache file carries the digest it was built from.
	TDigest ComputeSourceDigest() const;
	// The digest a cache file carries of its payload.
	static TDigest ComputeContentDigest(const void* data, size_t size);
	// A cache file's payload after its header, size, payload digest and source digest
	// (that of the last pass) are checked; false (logged as a file exception) on any
	// difference. The renderer's cache uses the same envelope.
	bool ReadCacheFile(const CString& path, std::string& payload) const { return ReadCacheFile(path, payload, 0); }
	// Writes the header and the payload; false (logged) when it cannot.
	bool WriteCacheFile(const CString& path, const std::string& payload) const
	{
		return WriteCacheFile(path, payload, 0);
	}
	// The same for caches whose own layout number (not 0) is folded into the source
	// digest: a file of another layout reads as built from other sources.
	bool ReadCacheFile(const CString& path, std::string& payload, uint32_t layout) const;
	bool WriteCacheFile(const CString& path, const std::string& payload, uint32_t layout) const;
	// The checks of ReadCacheFile over bytes already read (a file decompressed whole);
	// path names the file in the reports.
	bool ParseCacheBytes(const CString& path, std::string bytes, std::string& payload, uint32_t layout) const;
	bool AreCachesOutOfDate() const { return m_CachesOutOfDate; }
	// Creates or truncates "cache/time" holding the int32 17 and the source digest of
	// the last pass; false when it cannot.
	bool WriteTimeFile() const;
	void FreeBitmaps();
	// The path of the renderer's "/cache/map.bin" and the sources it is judged against.
	CString GetMapCacheFilePath() const;
	std::vector<CString> GetMapCacheSources() const;
	// Writes the positions block of every template to the positions file.
	bool SavePositions() const;

	// Provinces and pixels ---------------------------------------------------------------
	int GetMaxProvinces() const { return m_MaxProvinces; }
	int GetTemplateCount() const { return static_cast<int>(m_Templates.size()); }
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }
	// 0 outside the bitmap.
	int GetProvinceIdAt(int x, int y) const;
	// The caller passes an id below GetMaxProvinces.
	CProvinceTemplate* GetTemplate(int id) const { return m_Templates[static_cast<size_t>(id)].get(); }
	// Null for an id outside 0 .. max - 1 (negative ones wrap to large sizes).
	CProvinceTemplate* FindTemplate(int id) const
	{
		return static_cast<size_t>(id) < m_Templates.size() ? m_Templates[static_cast<size_t>(id)].get() : nullptr;
	}
	CProvinceTemplate* GetTemplateAt(const SPixel& pixel) const;
	CMapProvince* GetProvince(int id) const { return m_Provinces[static_cast<size_t>(id)].get(); }
	CMapProvince* FindProvince(int id) const
	{
		return static_cast<size_t>(id) < m_Provinces.size() ? m_Provinces[static_cast<size_t>(id)].get() : nullptr;
	}
	int GetProvinceCount() const { return static_cast<int>(m_Provinces.size()); }
	// The hourly state of the provinces by id (null before the map logic made them).
	SProvinceHourly* GetHourlyTable() const { return m_pHourly.get(); }
	// Copies every template's share into the hourly table again.
	void RefreshHourlyTable();
	// One province's hourly update from the table, the province record read only where
	// it has more to do than its weather; nothing for an id outside 1 .. count - 1 or a
	// province without a template.
	void ProvinceHourlyUpdate(int id) const;
	// The hour of every province in id order, as ProvinceHourlyUpdate for each id from 0 to
	// the province count - 1 gives it.
	void ProvincesHourlyUpdate() const;
	// The victory points' part of that hour alone: every controller's faction and the
	// faction list's total gain the points of the hour (ProvincesHourlyUpdate does it first).
	void AddProvincePointsOfHour() const;
	bool IsSea(int id) const;
	bool IsValidProvinceId(int id) const { return id >= 0 && id < m_MaxProvinces; }
	// 0 outside the bitmap (or without it).
	uint8_t GetRiverPixel(const SPixel& pixel) const;
	uint8_t GetClimatePixel(const SPixel& pixel) const;
	uint8_t GetTerrainIndexAt(int x, int y) const;
	int GetProvinceColour(int id) const;
	int GetTerrainIndexCount() const { return TERRAIN_INDEX_COUNT; }
	CBitmap* GetProvinceBitmap() const { return m_pProvinceBitmap.get(); }
	CBitmap* GetTerrainBitmap() const { return m_pTerrainBitmap.get(); }
	CBitmap* GetRiverBitmap() const { return m_pRiverBitmap.get(); }

	// Terrain, trees, continents, regions --------------------------------------------------
	CTerrain* FindTerrain(const CString& name) const;
	CTerrainGraphical* FindTerrainGraphical(const CString& name) const;
	std::vector<CTerrainGraphical*> GetTerrainGraphicals() const;
	CTerrainGraphical* GetTerrainGraphicalByIndex(int index) const;
	int GetTreeIndexByTerrainIndex(int index) const;
	const std::vector<CTerrain*>& GetTerrains() const { return m_Terrains; }
	std::vector<CTree*> GetTrees() const { return m_Trees; }
	int GetTreeIndex(const CString& name) const;
	bool IsWaterAt(int x, int y) const;
	std::vector<CContinent*> GetContinents() const { return m_Continents; }
	CContinent* FindContinent(const CString& name) const;
	const std::vector<CRegion*>& GetRegions() const { return m_Regions; }
	CRegion* FindRegion(const CString& name) const;
	// The passage regions, found once the pass has read the regions (null when the
	// region file has none of that name).
	CRegion* GetMediterraneanRegion() const { return m_pMediterraneanRegion; }
	CRegion* GetBlackSeaRegion() const { return m_pBlackSeaRegion; }
	CRegion* GetBalticSeaRegion() const { return m_pBalticSeaRegion; }

	// Values for the renderer and the weather -----------------------------------------------
	float GetBorderCutoff() const { return m_BorderCutoff; }
	int GetTreeValue() const { return m_Tree; }
	int GetTerrainValue() const { return m_TerrainValue; }
	const std::vector<int>& GetBorderHeights() const { return m_BorderHeights; }
	const std::vector<int>& GetTerrainSheetHeights() const { return m_TerrainSheetHeights; }
	const std::vector<int>& GetSeaStarts() const { return m_SeaStarts; }
	const std::vector<int>& GetHighPressureZones() const { return m_HighPressureZones; }
	const std::vector<std::pair<int, int>>& GetLowPressureZones() const { return m_LowPressureZones; }
	void SetMapMode(int mode) { m_MapMode = mode; }
	int GetMapMode() const { return m_MapMode; }
	void SetMapModeCountry(const CCountryTag& tag) { m_MapModeCountry = tag; }
	CCountryTag GetMapModeCountry() const { return m_MapModeCountry; }
	void SetIdler(CKyvIdler* idler);
	CKyvIdler* GetIdler() const { return m_pIdler; }

	// Geometry and distances ------------------------------------------------------------
	int GetSquaredDistance(int a, int b) const;
	int GetSquaredDistance(const SPixel& pixel, int id) const;
	int GetDistance(int a, int b) const;
	// The centres table above, made anew when it is out of date; null while some id has
	// no template.
	const SPixel* GetCentres() const;
	// Squared distance of two pixels, times 16, x the short way round.
	int GetSquaredPixelDistance(const SPixel& a, const SPixel& b) const
	{
		int dx = a.x - b.x;
		if (dx < 0)
			dx = -dx;
		if (dx > m_Width / 2)
			dx = m_Width - dx;
		const int dy = a.y - b.y;
		return static_cast<int>(static_cast<uint32_t>(dx * dx + dy * dy) * 16u);
	}
	CFixedPoint GetNavalDistance(int a, int b) const;
	int GetNavalNodeCount() const { return m_NavalNodeCount; }
	// The raw table value of two nodes; 0 outside the table.
	int GetNavalTableValue(int a, int b) const;
	float GetWaterLevelAt(const SPixel& pixel) const;
	float GetWaterLevelAt(float x, float y) const;
	// The camera the screen conversions use; null gives (0, 0).
	void SetCamera(const SMapCamera* camera) { m_pCamera = camera; }
	SPixel ScreenToMapPixel(float x, float y) const;
	void ScreenToMapPoint(float x, float y, float out[3]) const;

	// The map-logic steps, open to tests that drive a pass in pieces -------------------------
	void ReadProvinceDefinitions();
	void LoadProvinceBitmap();
	void LoadRiverBitmap();
	void LoadTerrainBitmap();
	void LoadClimateBitmap();
	void ReadTrees();
	void ReadTerrainDefinitions();
	void ReadContinents();
	void AssignContinents();
	void ReadRegions();
	void AssignRegions();
	void ReadAdjacencyFile();
	void ReadPositions();
	void CalculateBoundingBoxes(bool gatherPixels);
	void CalculateAdjacencies();
	void ChooseTerrains();
	void InitClimate();
	bool ReadAdjacencyCache();
	bool WriteAdjacencyCache() const;
	bool ReadNavalDistanceCache();
	bool WriteNavalDistanceCache() const;
	bool ReadClimateCache();
	bool WriteClimateCache() const;
	void CalculateNavalDistances();
	// Every derived value of every province in id order, one text for comparisons.
	CString GetCanonicalDump() const;
	// The same text handed to the sink in order, in pieces of about pieceSize bytes (a line
	// or a run of naval values more at most), where the whole of it is not needed at once
	// (a digest, a print).
	using TDumpSink = std::function<void(const char* data, size_t size)>;
	void WriteCanonicalDump(const TDumpSink& sink, size_t pieceSize = 64 * 1024) const;
	// The climate value of each province id (sampled or read from the cache).
	const std::vector<int32_t>& GetClimateValues() const { return m_ClimateValues; }

private:
	// The one map (GetInstance).
	static inline CMap* s_pMap = nullptr;
	explicit CMap(CKyvGraphics* graphics, const CString& folder);
	static CMap* CreateInFolder(const CString& folder, CKyvGraphics* graphics);
	// Reads "default.map" into the map; false on a parse error or a missing file.
	bool ReadMapFile();
	// The map-logic pass; source files that cannot be read raise file exceptions.
	void RunMapLogic();
	// Frees terrains, graphicals and trees.
	void DestroyTerrainContent();
	void ClearListMembers();
	// Reads a block of province ids of "default.map", remembering where each was read.
	void ReadIdList(CReader& reader, const char* key, std::vector<int>& target);
	// An Error line, with file and line, for each listed id that names no province.
	void CheckListedIds() const;
	void ReadBuildingPositions(CReader& reader, CProvinceTemplate& provinceTemplate);
	void ReadBuildingNudges(CReader& reader, CProvinceTemplate& provinceTemplate);
	void ReadPositionBlock(CReader& reader, CProvinceTemplate& provinceTemplate);
	// Whether a position lies on a pixel of the map (false for NaN).
	bool IsInsideMap(float x, float y) const;
	void CheckNamesAndContinents() const;
	void DestroyContent();
	// Loads a bitmap file; throws CFileException naming the file when it cannot be read
	// or has another depth.
	std::unique_ptr<CBitmap> LoadBitmapFile(const CString& path, int bitsPerPixel) const;
	// Checks the loaded id bitmap: right depth and every id below max_provinces.
	bool IsProvinceBitmapValid(const CBitmap& bitmap) const;
	void BuildProvinceBitmapCache();
	// The byte of an 8-bit bitmap at map pixel (x, y); 0 outside it or without it.
	static uint8_t ReadByteAt(const CBitmap* bitmap, int x, int y);
	// The row in memory of map row y: bitmaps keep their rows bottom up.
	static int MemoryRow(const CBitmap& bitmap, int y);

	CKyvGraphics* m_pGraphics = nullptr;
	CString m_Folder;          // explicit map folder; empty: the directory settings decide
	CString m_DefaultMapPath;
	CString m_TimeFilePath;
	CString m_NavalCachePath;
	CString m_ClimateCachePath;
	CString m_ProvinceCachePath;

	TDigest m_SourceDigest{};
	bool m_CachesOutOfDate = false;
	bool m_Loaded = false;
	std::vector<int> m_BorderHeights;
	std::vector<int> m_TerrainSheetHeights;
	std::array<std::vector<int>, COLOUR_BUCKETS> m_ColourBuckets;
	float m_BorderCutoff = 500.0f;
	CString m_AdjacenciesFile;
	CString m_PositionsFile;
	CString m_ProvincesFile;
	CString m_TerrainFile;
	CString m_RiversFile;
	std::unique_ptr<CBitmap> m_pProvinceBitmap;
	std::vector<uint16_t> m_ProvinceIds;   // the id bitmap by map pixel, row y = 0 first
	std::unique_ptr<CBitmap> m_pTerrainBitmap;
	std::unique_ptr<CBitmap> m_pRiverBitmap;
	CString m_ClimateFile;
	std::unique_ptr<CBitmap> m_pClimateBitmap;
	CString m_DefinitionsFile;
	CString m_TerrainDefinitionFile;
	CString m_ContinentFile;
	CString m_RegionFile;
	std::vector<int> m_ProvinceColours;
	CString m_TreeDefinitionFile;
	std::vector<CTree*> m_Trees;
	std::vector<int> m_HighPressureZones;
	std::vector<std::pair<int, int>> m_LowPressureZones;
	std::vector<int> m_SeaStarts;
	std::vector<uint8_t> m_SeaFlags;
	int m_MaxProvinces = 0;
	// Declared before the provinces, which refer to it, so that it goes after them.
	std::unique_ptr<SProvinceHourly> m_pHourly;
	std::vector<std::unique_ptr<CMapProvince>> m_Provinces;
	std::vector<CTerrain*> m_Terrains;
	std::array<CTerrainGraphical*, TERRAIN_INDEX_COUNT> m_TerrainGraphicalByIndex{};
	std::array<int, TERRAIN_INDEX_COUNT> m_TreeIndexByTerrainIndex{};
	std::vector<CTerrainGraphical*> m_TerrainGraphicals;
	std::vector<CContinent*> m_Continents;
	std::vector<CRegion*> m_Regions;
	std::array<std::vector<CRegion*>, REGION_BUCKETS> m_RegionIndex;
	std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
	// The templates' centres by id, side by side, for the distance queries: the AI asks
	// for hundreds of thousands of distances a day, and reading two entries of one
	// compact table instead of two template records spares a cache miss or two each.
	// Made again whenever the geometry serial moves on or the template count changes;
	// m_CentresComplete is false while some id has no template (the table is not used).
	mutable std::vector<SPixel> m_Centres;
	mutable uint64_t m_CentresSerial = 0;
	mutable bool m_CentresComplete = false;
	CKyvIdler* m_pIdler = nullptr;
	const SMapCamera* m_pCamera = nullptr;
	int m_NavalNodeCount = 0;
	std::vector<int16_t> m_NavalDistances;
	int m_Width = 0;
	int m_Height = 0;
	int m_TerrainValue = 0;
	int m_Tree = 400;
	bool m_Reloading = false;
	bool m_ReloadRead = false;   // the reload's read ended without errors
	CCountryTag m_MapModeCountry;
	int m_MapMode = 0;
	std::vector<int32_t> m_ClimateValues;
	CString m_LoadError;
	// The province ids of the lists of "default.map", with their key and line.
	struct SListedId
	{
		const char* key;
		int id;
		int line;
	};
	std::vector<SListedId> m_ListedIds;
	CRegion* m_pMediterraneanRegion = nullptr;
	CRegion* m_pBlackSeaRegion = nullptr;
	CRegion* m_pBalticSeaRegion = nullptr;
};
