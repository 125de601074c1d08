#pragma once
// CProvinceManager: the terrain renderer. It builds the 3D world map once from the map
// files (CreateWorld: province objects and records, the quad grid, labels, trees,
// meshes and offset textures, read from the caches under the map folder's "cache" when
// they are current, built and written there otherwise), keeps its device resources
// across device loss, works out every frame which terrain quads are in view (the map
// wraps east to west) and where each province's object stands relative to the camera,
// streams labels and trees near the ground into fixed pools, colours the provinces by
// the map mode's rule and draws the map.
//
//     CProvinceManager manager(graphics, map, groups);    // the graphical map's groups
//     manager.SetGraphicalMap(owner);
//     manager.CreateWorld(loadingFont);
//     every frame: manager.Update(camera, view, force); ... manager.Render(camera, view);
//
// Coordinates: map pixels, x east and y north (map y = 0 is the bottom row); in 3D the
// map lies in the plane y = 0 with map y along z, pixel centres at whole numbers. The
// camera sits at the origin of that space: quads and objects are translated by their
// offset from the camera's map position, moved by whole map widths across the seam.
//
// Cache files (map folder, "cache/"): "all_quads.bin" (one mesh record per quad with
// land) and its gzip copy "all_quads.bin.gz" (the one read), "quad_index.bin" (count,
// total, largest, then quad index and record size per record), "quad_format.bin" (the
// land and colour vertex layouts), "border_adj.bin" (each province's corner list) and
// "quad_textures/quad_texture_N.dds" (the offset texture of quad N), and the border
// manager's raw "border_bitmap.bin". Each file but the textures and the bitmap is wrapped in the map's cache envelope, whose source digest has the quad
// record's layout number QUAD_RECORD_LAYOUT folded in: a change of the map's sources or
// of the layout makes them all rebuild. A damaged or inconsistent file is reported with
// an Error line and all quad caches are built again.

#include "core/random.h"
#include "core/string.h"
#include "graphics/effect.h"
#include "graphics/graphics.h"
#include "graphics/mathtypes.h"
#include "terrain/mapquad.h"
#include "terrain/provincegraphics.h"
#include "terrain/terrainbatch.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAirOrder;
class CBitmapFont;
class CBeachManager;
class CBorderManager;
class CCameraView;
class CClock;
class CEffect;
class CMapMarkerHost;
class CKyvGraphics;
class CKyvMapCache;
class CLight;
class CMap;
class CMapCamera;
class CMapRenderingOptions;
class CObjectGroup;
class CProvince;
class CProvinceGraphics;
class CProvinceTemplate;
class CRiverManager;
class CTexture;
class CTheatre;
class CUnit;
class CUnknown;
class CViewsTextureManager;
struct SWaveRecord;

class CProvinceManager : public CLostDeviceInterface
{
public:
	static constexpr int QUAD_SIZE = 50;
	static constexpr int GROUP_COUNT = 15;
	static constexpr int LABEL_SLOT_COUNT = 1000;
	static constexpr int LABEL_VERTICES = 300;
	static constexpr int TEXT_VERTEX_SIZE = 20;
	static constexpr int TREE_BUFFER_COUNT = 16;
	static constexpr int TEMPLATE_TREES = 100;
	static constexpr int TREE_VERTICES = 16;
	static constexpr int INDEX_BUCKET_COUNT = 60;
	static constexpr int PLACEMENT_WINDOW = 800;
	// Raised whenever the bytes of a quad record change meaning; folded into the source
	// digest of every terrain cache, so that old caches rebuild.
	static constexpr uint32_t QUAD_RECORD_LAYOUT = 4;
	// The fixed-function format of label and tree vertices: position and one texture set.
	static constexpr uint32_t TEXT_FVF = 0x002 | 0x100;
	// The colour and opacity the country names' letters are drawn with (the texture factor).
	static constexpr uint32_t COUNTRY_NAME_FACTOR = 0xB0FFFFFFu;
	// The labels' font and the country names' fonts (index 0 to 3).
	static constexpr const char* LABEL_FONT = "tahoma_60";
	static constexpr const char* COUNTRY_FONTS[4] = {"neutral_country", "comintern_country", "axis_country",
	                                                  "allies_country"};
	static constexpr const char* MAP_LIGHT = "MapSetLight";

	// The order of the graphical map's groups handed over.
	enum EGroup
	{
		GROUP_G0,
		GROUP_G11,
		GROUP_G10,
		GROUP_G4,
		GROUP_G5,
		GROUP_G6,
		GROUP_G7,
		GROUP_G20,
		GROUP_G14,
		GROUP_G16,
		GROUP_G18,
		GROUP_G17,
		GROUP_G8,
		GROUP_G9,
		GROUP_G15,
	};

	// A vertex declaration that cannot be made ends the program: the handler gets
	// "CreateVertexDeclaration failed!! (" + name + ")" (by default a message box
	// captioned "ERROR", then exit code 1). Tests replace it.
	using TFatalHandler = void (*)(const CString& text);
	static void SetFatalHandler(TFatalHandler handler);
	static void ReportFatal(const CString& text);
	// Makes the declaration of that name fail (tests of the fatal path); empty: none.
	static void SetFailingDeclaration(const CString& name);
	static bool IsFailingDeclaration(const CString& name);

	CProvinceManager(CKyvGraphics* graphics, CMap* map, const std::array<CObjectGroup*, GROUP_COUNT>& groups);
	~CProvinceManager() override;
	CProvinceManager(const CProvinceManager&) = delete;
	CProvinceManager& operator=(const CProvinceManager&) = delete;

	void SetGraphicalMap(CMapMarkerHost* map) { m_pGraphicalMap = map; }
	CMapMarkerHost* GetGraphicalMap() const { return m_pGraphicalMap; }
	// One of the four country-name fonts (0 neutral, 1 comintern, 2 axis, 3 allies); null
	// outside 0 to 3 or when the font is not defined.
	// The device states of text drawn on the map plane (province labels, country names):
	// linear filtering, no lighting, alpha blending, no depth, the font texture modulated
	// by the texture factor on stage 0, stage 1 off.
	static void SetMapTextStates(CDevice& device);
	CBitmapFont* GetCountryFont(int index) const { return index >= 0 && index < 4 ? m_CountryFonts[index] : nullptr; }
	// Deletes every province record; entry 0 (null) stays.
	void ClearProvinceGraphics();

	// World creation ------------------------------------------------------------------
	void CreateWorld(CBitmapFont* loadingFont);
	void CreateProvinces();
	void AddProvinceGraphics(CProvinceGraphics* record);
	void CreateProvinceData();
	void LoadTerrainTextures();
	// A texture of the map folder by the folder rule: the mod's file when it exists there.
	int LoadMapTexture(const CString& fileName);
	void ReloadGraphics();
	// True when every cache of the last CreateWorld was read or written whole (the time
	// file is written only then).
	bool WereCachesComplete() const { return m_CachesComplete; }

	// Per frame ------------------------------------------------------------------------
	void Update(CMapCamera& camera, CCameraView& view, bool force);
	void Render(CMapCamera& camera, CCameraView& view);
	void RenderShadows(CMapCamera& camera, CCameraView& view);
	void OnLostDevice() override;
	void OnResetDevice() override;

	// Refreshes -------------------------------------------------------------------------
	// flags: 1 borders and colours, 2 hidden provinces and labels, 4 trees; ids: the
	// changed provinces (-1 first, or more than 100: the whole map).
	void RefreshProvinces(int flags, const std::vector<int>& ids);
	void RefreshTrees();
	// Writes the province colour textures (and the fog of war when asked).
	void RefreshViewsTextures(bool fogOfWar);
	void UpdateFogOfWar();

	// Quads (terrain quads and caches) --------------------------------------------------
	void AssignProvincesToQuads(std::vector<std::vector<CProvinceGraphics*>>& lists);
	void BuildProvincePixelRecords(int quadIndex, SMapQuad& quad, std::vector<SProvincePixelRecord>& records);
	void AddProvincePixel(SProvincePixelRecord& record, int dx, int dy, int originX, int originY);
	void LoadQuads(const CString& textureFolder, bool formatCorrect);
	// False when a cache file could not be written.
	bool WriteQuads();
	void CreateQuadTexture(int quadIndex, const std::vector<SProvincePixelRecord>& records, int count,
	                       const CString& textureFolder);
	bool CreateTerrainOffsetTexture(const CString& path, int quadIndex, const std::vector<SProvincePixelRecord>& records,
	                                int count);
	void LoadQuadTexture(int quadIndex);
	void ResetQuadIndexBuckets();
	CString GetQuadTexturePath(const CString& folder, int quadIndex) const;
	CString GetQuadTextureFolder() const;
	// "border_bitmap.bin" in the folder the map writes its own caches to (the mod's
	// when a mod has its own map).
	CString GetBorderBitmapPath() const;

	// Meshes ------------------------------------------------------------------------------
	void CreateMesh();
	// Has the border manager build quad i's water borders into its container.
	void CreateQuadWaterBorders(int quadIndex);
	const CPrimitivesContainer* GetWaterBorders(int quadIndex) const
	{
		return quadIndex >= 0 && static_cast<size_t>(quadIndex) < m_WaterBorders.size()
		           ? m_WaterBorders[static_cast<size_t>(quadIndex)].get()
		           : nullptr;
	}
	// False (with an Error line) when a quad's land mesh does not fit 16-bit indices.
	bool BuildQuadMeshes(int quadIndex, SMapQuad& quad, bool buildBuffers, const CString& textureFolder);
	bool QuadDefinitionFileCorrect();
	bool WriteQuadDefinition();
	bool ReadBorderAdjacency();
	bool WriteBorderAdjacency();
	// Appends the quad's record; its size in bytes.
	size_t WriteQuadRecord(int quadIndex, std::string& out);
	// False (nothing kept) when the record's sizes do not fit its bytes.
	bool ReadQuadRecord(int quadIndex, const uint8_t* record, size_t size);
	// The parts of one quad record, pointing into its bytes: the land vertices, and per
	// province entry its land indices and the first index (one more start holds the total).
	struct SQuadRecordView
	{
		const uint8_t* landVertices = nullptr;
		int32_t landBytes = 0;
		std::vector<const uint8_t*> slices;
		std::vector<int32_t> sliceBytes;
		std::vector<int32_t> starts;
		// The border strip's sizes as drawn; its bytes raw, or its pieces (borderPieces set).
		const uint8_t* borderIndices = nullptr;
		int32_t borderIndexBytes = 0;
		const uint8_t* borderVertices = nullptr;
		int32_t borderVertexBytes = 0;
		const uint8_t* borderPieces = nullptr;
		int32_t borderPieceCount = 0;
		const uint8_t* coastVertices = nullptr;
		int32_t coastVertexBytes = 0;
		const uint8_t* coastIndices = nullptr;
		int32_t coastIndexBytes = 0;
		const uint8_t* waves = nullptr;
		int32_t waveCount = 0;
	};
	// Checks a record of the quad with that many province entries against its bytes: every
	// size within the bytes left and a multiple of its unit, every index naming a vertex of
	// the record, nothing after the last section. False on any difference.
	static bool ParseQuadRecord(int quadIndex, size_t provinceCount, const uint8_t* record, size_t size,
	                            SQuadRecordView& view);
	// Checks the payload of quad_index.bin for a grid of quadCount quads: the count within
	// the grid, ascending quad indexes inside it, every size above 0 and within the largest,
	// the sizes adding up to the total. False on any difference.
	static bool ParseQuadIndex(const std::string& payload, size_t quadCount,
	                           std::vector<std::pair<int32_t, int32_t>>& entries, int32_t& largest, int32_t& total);
	// The quad_format.bin payload (68 bytes).
	static std::string MakeQuadFormatPayload();
	// The built land vertices of the last BuildQuadMeshes: 12 bytes each (x, y floats, id
	// mod 256 and id div 256 as 16-bit values).
	struct SLandVertex
	{
		float x;
		float y;
		uint16_t low;
		uint16_t high;
	};

	// A border strip vertex as built: the pixel corner relative to the quad centre, the
	// border slot's texel (column, row) in the border data texture, the colour (border
	// code x 8, id high byte, id low byte, diagonal code x 8) and the corner flags u, v.
	struct SBorderVertex
	{
		float x;
		float y;
		uint16_t slotLow;
		uint16_t slotHigh;
		uint8_t colour[4];
		float u;
		float v;
	};
	// Adds the border strip and the bucket indices of one province entry of the quad
	// being built; runningVertex advances by 4 per pixel entry over the whole quad. The
	// strip's indices are 32-bit until welded: a quad of large provinces can pass 65,536
	// vertices before the welding merges them.
	void AddPixelStrips(const SProvincePixelRecord& record, int centreX, int centreY,
	                    std::vector<uint32_t>& borderIndices, std::vector<SBorderVertex>& borderVertices,
	                    int& runningVertex);
	// Drops vertices without border or diagonal code, merges equal ones and removes the
	// triangles left degenerate.
	static void WeldBorderVertices(std::vector<SBorderVertex>& vertices, std::vector<uint32_t>& indices);
	// The drawn and cached form of a border vertex (12 bytes): x' and y' carry the corner flags as
	// a shift of -1000 or +1000.
	static void PackBorderVertex(const SBorderVertex& vertex, uint8_t* out);

	// Coasts ------------------------------------------------------------------------------
	// The water of the map by pixel (terrain of a water type), read by the coast step:
	// none outside the map.
	struct SWaterGrid
	{
		const uint8_t* cells;
		int width;
		int height;
		bool operator()(int x, int y) const;
	};
	// One coast piece of a land pixel: its pixel, its type (1 to 11 along an edge, 12 to
	// 15 at a water tip), the province and the source offset whose pixel's province colours
	// it; once the strip is built, the vertices and positions that join it to the pieces
	// beside it (quad-relative, as the strip's vertices).
	struct SCoastPiece
	{
		int x = 0;
		int y = 0;
		int type = 0;
		int provinceId = 0;
		std::pair<int, int> sourceOffset{0, 0};
		int unused[2] = {-1, -1};
		uint32_t firstOuter = 0;
		uint32_t lastOuter = 0;
		uint32_t anchor = 0;
		std::pair<float, float> firstOuterPosition{};
		std::pair<float, float> lastOuterPosition{};
		std::pair<float, float> anchorPosition{};
		std::pair<float, float> bendPosition{};
	};
	// The coast pieces of a quad being built, with the vertices and indices its strip takes.
	struct SCoastPieceList
	{
		std::vector<SCoastPiece> pieces;
		int vertexCount = 0;
		int indexCount = 0;
	};
	// A coast strip vertex (ProvinceColorVertexDecl): x, y from the quad centre in map
	// pixels, and the colour bytes 0, id / 256, id % 256, 0 (the province's texel).
	struct SCoastVertex
	{
		float x;
		float y;
		uint8_t colour[4];
	};
	// The most wave records or coast pieces one pixel gives (12 of each at most).
	static constexpr int MAX_PIXEL_ITEMS = 16;
	// The wave records (their pixel, type and vectors) and the coast piece types of the
	// land pixel (x, y) over a water grid; each returns how many it wrote.
	static int FindWaveRecords(const SWaterGrid& water, int x, int y, SWaveRecord* out);
	static int FindCoastPieces(const SWaterGrid& water, int x, int y, int* types);
	// The coast of one land pixel of the quad being built: its wave records go to the
	// beach manager under the quad, its pieces to the list. Pixels of the map's outermost
	// rows and columns give nothing. True when the pixel gave anything.
	bool AddCoastPixel(SCoastPieceList& list, int x, int y, int provinceId, int quadIndex,
	                   std::pair<int, int> sourceOffset);
	int AddWaveRecords(SCoastPieceList& list, int x, int y, int quadIndex);
	// Builds the quad's coast strip from its pieces (nothing for none).
	void BuildCoastStrip(int quadIndex, SCoastPieceList& list);
	// The outward offset of a coast point, in [0, 0.5]: a fractal sum of the gradient noise.
	static float CoastNoiseOffset(float x, float y);
	CBeachManager* GetBeachManager() const { return m_pBeachManager.get(); }
	// The clock the waves move by (not owned; null: the engine clock), kept across world
	// creations.
	void SetWaveClock(CClock* clock);
	bool AreWavesCreated() const { return m_WavesCreated; }

	// Labels and trees ------------------------------------------------------------------
	void CreateProvinceTexts();
	void UpdateProvinceLabels();
	void SetProvinceLabelText(int provinceId, const CString& text);
	void CreateProvinceTrees();
	void PlaceQuadTrees(int quadIndex);
	void UpdateTreeBuffers();

	// Drawing passes ----------------------------------------------------------------------
	void DrawTerrain();
	void DrawBeaches();
	void DrawWater();
	void DrawProvinceBorders();
	void DrawWaterBorders();
	void DrawTrees();
	void DrawProvinceTexts();
	void DrawProvinceTriangles(int provinceIndex);
	void DrawTerrainForSharedEffect();

	// Map modes and their markers ------------------------------------------------------------
	void ColorTerrainMode();
	void ColorPoliticalMode();
	void ColorWeatherMode();
	void ColorIntelMode();
	void ColorRevoltRiskMode();
	void ColorDiplomacyMode();
	void ColorRegionMode();
	void ColorPointsMode();
	void ColorStrengthMode();
	void ColorTerrainTypeMode();
	void ColorIndustryMode();
	void ColorInfrastructureMode();
	void ColorSupplyMode();
	void ColorTheatreMode();
	// The theatre rule while the selected unit's theatre is edited: the provinces of the
	// screen's edit list show in that theatre's colour, not in their own theatre's.
	void ColorTheatreEditMode();
	void ColorAirMissionMode();
	void ColorNavalMissionMode();
	// The targets of the air order being set up for the unit (the air orders panel): the
	// provinces it may take lighter by side, those it holds in cyan (red when out of reach).
	void ColorAirOrderTargets(const CUnit& unit, const CAirOrder& order);
	void ColorHighlightMode();
	void ColorFrontEndPoliticalMode();
	// Hide (show) every record's supply depot marker.
	void HideSupplyDepotMarkers();
	void ShowSupplyDepotMarkers();
	// The capital, building and depot markers of every record whose province has a
	// controller, for the map's viewer.
	void UpdateCapitalAndDepotMarkers();
	// Every record's markers from its province: capital, buildings, depot, and the
	// resource markers of what it can produce (the playing screen's entry).
	void RefreshAllProvinceMarkers();
	// The air (naval) icons and large base markers of every record from the recent
	// combats and the provinces' bases, as the viewer sees them; the hide routines take
	// them all away.
	void ShowAirEventMarkers();
	void ShowNavalEventMarkers();
	void HideAirEventMarkers();
	void HideNavalEventMarkers();

	// Objects on the terrain, picking, heights --------------------------------------------
	// Null for an index outside the records.
	CProvinceGraphics* GetProvinceObject(int index) const;
	CProvinceGraphics* GetProvinceObjectAt(float x, float y, CCameraView& view);
	// The map pixel under the screen point (px wrapped once); false above the horizon or
	// outside the map's rows.
	bool PickMapPixel(float x, float y, CCameraView& view, int& px, int& py) const;
	void PlaceObjectForCamera(const CVector3& camera, CGraphicalObject* object, int mapWidth, int window, int tint);
	void UpdateProvinceObjectPositions(int provinceIndex, float x, float y, float rotation, float scale);
	float GetTerrainHeight(float x, float y) const;
	float GetBeachHeight(int x, int y) const;
	void SetQuadTextureRect(SMapQuad& quad);
	SMapQuad* FindVisibleQuadOfProvince(int provinceId);
	// One dilation step of the offset textures: byte k of each of the eight neighbours of
	// (x, y) that passes its bound and still holds 0xff takes the value.
	static void FillUnsetNeighbours(uint8_t* buffer, int x, int y, int width, int height, uint8_t value, int k);
	void ReleaseQuadOffsetTextures();
	void ReleaseTreeBuffers();
	void CreateTreeBuffers();
	void ReleaseTextBuffers();
	void CreateTextBuffers();

	// State ---------------------------------------------------------------------------------
	CMap* GetMap() const { return m_pMap; }
	CKyvGraphics* GetGraphics() const { return m_pGraphics; }
	const std::vector<CProvinceGraphics*>& GetProvinceGraphics() const { return m_ProvinceGraphics; }
	int GetQuadColumns() const { return m_Columns; }
	int GetQuadRows() const { return m_Rows; }
	int GetQuadCount() const { return static_cast<int>(m_Quads.size()); }
	SMapQuad& GetQuad(int index) { return *m_Quads[static_cast<size_t>(index)]; }
	const std::vector<int>& GetVisibleQuads() const { return m_VisibleQuads; }
	CViewsTextureManager* GetViewsTextureManager() const { return m_pViewsTextureManager.get(); }
	CKyvMapCache* GetMapCache() const { return m_pMapCache.get(); }
	// Null before world creation.
	CBorderManager* GetBorderManager() const { return m_pBorderManager.get(); }
	CRiverManager* GetRiverManager() const { return m_pRiverManager.get(); }
	const SLabelSlot& GetLabelSlot(int index) const { return m_LabelSlots[static_cast<size_t>(index)]; }
	int GetUsedLabelSlotCount() const;
	bool AreTreesCreated() const { return m_TreesCreated; }
	int GetLargestTreeCount() const { return m_LargestTreeCount; }
	const STreeBuffer& GetTreeBuffer(int index) const { return m_TreeBuffers[static_cast<size_t>(index)]; }
	CPrimitivesContainer& GetTreeContainer(int index) { return *m_TreeContainers[static_cast<size_t>(index)]; }
	const std::vector<uint8_t>& GetTreeTemplate() const { return m_TreeTemplate; }
	// How often the visible quads were worked out (tests: a still camera recomputes nothing).
	int GetVisibilityRecomputeCount() const { return m_VisibilityRecomputes; }
	// The ids of the provinces whose records lie in the quads in view, in id order, as the
	// view was last worked out; whether that view is the camera's now (the next update
	// keeps it).
	const std::vector<int>& GetInViewRecords() const { return m_InViewRecords; }
	bool IsViewCurrent(const CMapCamera& camera) const;
	const std::vector<std::vector<std::pair<int, int>>>& GetCornerLists() const { return m_CornerLists; }
	CLight* GetMapLight() const { return m_pMapLight; }
	bool GetShowAtOnce() const { return m_ShowAtOnce; }
	// Every label built from now on shows at full opacity at once instead of fading in
	// over its first frames: a fixed camera's frames then do not depend on the clock.
	void SetNoLabelFade(bool noFade) { m_NoLabelFade = noFade; }
	// Quads drawn in the current frame (the in-game statistics line).
	static int GetQuadsRendered();
	int GetTerrainEffectId() const { return m_TerrainEffect; }
	int GetWaterEffectId() const { return m_WaterEffect; }
	int GetBordersEffectId() const { return m_BordersEffect; }
	int GetTextureSheet(int band) const;
	// The zoom band of a zoom over ascending thresholds: how many lie below the zoom.
	static int GetZoomBand(float zoom, const std::vector<int>& thresholds);

private:
	struct STerrainHandles
	{
		D3DXHANDLE tex[4] = {};
		D3DXHANDLE worldViewProjection = 0;
		D3DXHANDLE world = 0;
		D3DXHANDLE view = 0;
		D3DXHANDLE projection = 0;
		D3DXHANDLE lightDirection = 0;
		D3DXHANDLE colorMapHeight = 0;
		D3DXHANDLE colorMapWidth = 0;
		D3DXHANDLE colorMapTextureHeight = 0;
		D3DXHANDLE colorMapTextureWidth = 0;
		D3DXHANDLE mapWidth = 0;
		D3DXHANDLE mapHeight = 0;
		D3DXHANDLE borderWidth = 0;
		D3DXHANDLE borderHeight = 0;
		// The per-quad values and the pass textures, taken once: the quad loops set them
		// for every visible quad, a name lookup each would cost more than the setting.
		D3DXHANDLE absoluteWorld = 0;
		D3DXHANDLE indexOffset[2] = {};
		D3DXHANDLE indexSize[2] = {};
		D3DXHANDLE passTex[4] = {}; // tex4 .. tex7
		D3DXHANDLE alpha = 0;
		D3DXHANDLE techniques[9] = {};
		// The land pass's per-draw arrays (one entry a quad of the draw).
		D3DXHANDLE quadWorldViewProjection = 0;
		D3DXHANDLE quadPlace = 0;
		D3DXHANDLE quadIndex = 0;
	};
	enum ETerrainTechnique
	{
		TECHNIQUE_GRAPHICAL,
		TECHNIQUE_GENERAL,
		TECHNIQUE_GENERAL_LOW,
		TECHNIQUE_BORDER,
		TECHNIQUE_BEACH_GRAPHICAL,
		TECHNIQUE_BEACH_GENERAL,
		TECHNIQUE_BEACH_GENERAL_LOW,
		TECHNIQUE_PTI,
		TECHNIQUE_TREE,
	};
	struct SWaterHandles
	{
		D3DXHANDLE techniques[6] = {};
	};

	void TakeTerrainHandles();
	void TakeBordersHandles();
	void LoadEffects();
	void LoadSheetAndBorderTextures();
	void CreateVertexDeclarations();
	CUnknown* MakeDeclaration(const char* name, const struct SVertexElement* elements);
	void ReleaseDeclarations();
	void SetCommonTerrainParameters(CEffect& effect, bool sizesOnly);
	void SetQuadParameters(CEffect& effect, const SMapQuad& quad);
	void SetOffsetTexture(CEffect& effect, const SMapQuad& quad);
	// The land pass's draws: the batches of the quads in view (made again when they or
	// the generation changed), each with its quads' values.
	void DrawTerrainBatches(CEffect& effect, CDevice& device);
	void DrawLoading(const char* key, bool advance);
	CString ResolveGraphicsFile(const CString& fileName) const;
	CString GetCachePath(const CString& name) const;
	bool ReadTerrainCache(const CString& path, std::string& payload) const;
	bool WriteTerrainCache(const CString& path, const std::string& payload) const;
	// Reads quad_index.bin and checks it; false (logged) when it is damaged.
	bool ReadQuadIndex(const CString& path, std::vector<std::pair<int32_t, int32_t>>& entries, int32_t& largest,
	                   int32_t& total);
	// Reads the gzip file whole; false when it cannot be opened, is damaged or holds
	// more than limit bytes.
	bool ReadGzipFile(const CString& path, std::string& bytes, size_t limit) const;
	// Reads every record the index names into its quad; false (logged) on any damage.
	bool LoadQuadRecords(const CString& quadFile, const CString& indexFile);
	// Every province's pixels in row order, from the id bitmap (for a build).
	void EnsureProvincePixels();
	// The water grid of the map (for a build).
	void EnsureWaterPixels();
	SWaterGrid GetWaterGrid() const;
	// The strip of the quad's pieces into the built coast vertices and indices.
	void BuildCoastGeometry(SCoastPieceList& list, int centreX, int centreY);
	// Empties every quad's meshes (a damaged cache's records are dropped).
	void ClearQuadMeshes();
	void TriangulatePixelRuns(const CProvinceTemplate& provinceTemplate, int centreX, int centreY,
	                          std::vector<std::pair<int, int>>& points, std::vector<uint16_t>& ids,
	                          std::vector<uint32_t>& indices);
	uint8_t GetDiagonalFlags(int x, int y) const;
	int GetTerrainPriorityAt(int x, int y, bool& water, bool& exists) const;
	int GetTreeLevel(int paletteIndex) const;
	void CreateTextBuffer(SProvinceLabel& label);
	void MarkLabelsShown();
	bool IsProvinceVisible(const CProvince* province, int viewerIndex) const;
	// The theatre rules: every province grey, then each of the viewer's theatres in the
	// colour of the region of its number (with the areas its units reach, when asked).
	void PaintTheatres(const CTheatre* edited, const std::vector<int>* editList, bool withAreas);

	CKyvGraphics* m_pGraphics;
	CMap* m_pMap;
	CMapMarkerHost* m_pGraphicalMap = nullptr;
	CObjectGroup* m_Groups[GROUP_COUNT] = {};
	CMapRenderingOptions* m_pOptions;
	std::unique_ptr<CViewsTextureManager> m_pViewsTextureManager;
	std::unique_ptr<CKyvMapCache> m_pMapCache;
	std::unique_ptr<CBorderManager> m_pBorderManager;
	std::unique_ptr<CRiverManager> m_pRiverManager;
	std::unique_ptr<CBeachManager> m_pBeachManager;
	std::vector<CProvinceGraphics*> m_ProvinceGraphics;
	// The frame's walk of the records: the ids of the provinces of the quads in view (set
	// when the view is worked out again, in id order), and the ids walked this frame
	// (those, and the records that take every frame). The others only move their phase on,
	// which they catch up on when next walked.
	SProvinceRecordWalk m_RecordWalk;
	std::vector<int> m_InViewRecords;
	bool m_InViewKnown = false;
	std::vector<int> m_WalkedRecords;
	// Walks the records of the frame.
	void UpdateRecords();
	// PlaceObjectForCamera's walk of an object's children, kept between calls.
	struct SPlaceEntry
	{
		CGraphicalObject* object;
		const CGraphicalObject* parent;
	};
	std::vector<SPlaceEntry> m_PlaceStack;
	int m_Columns = 0;
	int m_Rows = 0;
	std::vector<std::unique_ptr<SMapQuad>> m_Quads;
	// Per quad, the water borders (managed buffers, built once with the meshes).
	std::vector<std::unique_ptr<CPrimitivesContainer>> m_WaterBorders;
	std::vector<int> m_VisibleQuads;
	std::vector<int> m_DrawnWithScratch;
	// Each quad's visible flag of the frame before, while the flags are worked out anew.
	std::vector<uint8_t> m_QuadWasVisible;
	int m_TerrainTypeCount = 0;
	int m_TreeTypeCount = 0;
	bool m_CachesComplete = true;
	// While the quad records are built again: their offset textures are written anew too,
	// whether or not the map's time file found the caches current (a record rebuilt for
	// its sources' digest would otherwise keep the textures of the map before).
	bool m_RebuildingQuads = false;

	// Effects and textures (texture handler slots, -1 none).
	int m_BordersEffect = 0;
	int m_TerrainEffect = 0;
	int m_WaterEffect = 0;
	STerrainHandles m_TerrainHandles;
	// The land pass's batches of the quads in view, made again when the quads in view or
	// the generation change; the generation counts the changes of any quad's land mesh or
	// offset texture.
	CTerrainBatch m_TerrainBatch;
	uint32_t m_TerrainGeneration = 1;
	std::array<CMatrix4x4, CTerrainBatch::QUADS_PER_DRAW> m_BatchMatrices{};
	std::array<CVector4, CTerrainBatch::QUADS_PER_DRAW> m_BatchPlaces{};
	std::array<CVector4, CTerrainBatch::QUADS_PER_DRAW> m_BatchIndexBoxes{};
	D3DXHANDLE m_BordersWorldViewProjection = 0;
	D3DXHANDLE m_WaterBorderTechnique = 0;
	SWaterHandles m_WaterHandles;
	std::vector<int> m_TextureSheets;
	std::vector<int> m_BorderTextures;
	int m_WaterBorderTexture = -1;
	int m_WaterDiagonalBorderTexture = -1;
	int m_SeaNormalTexture = -1;
	int m_OverlayTileTexture = -1;
	int m_BaseTexture = -1;
	int m_ColorMapTexture = -1;
	int m_ColorMapWidth = 0;
	int m_ColorMapHeight = 0;
	int m_PoliticalColorMapTexture = -1;
	int m_StripesTexture = -1;
	int m_WaterColorMapTexture = -1;
	int m_TerrainAlphaTexture = -1;
	int m_NoiseTexture = -1;
	int m_BlurredWaterTexture = -1;
	int m_WaterTexture = -1;
	int m_SecondNoiseTexture = -1;
	int m_ThirdNoiseTexture = -1;
	std::vector<int> m_TreeTextures;

	// Vertex declarations: province water, land, colour, border, water border, far water,
	// and the land batch's (the land vertex and its slot in its draw).
	enum EDeclaration
	{
		DECL_PROVINCE_WATER,
		DECL_PROVINCE,
		DECL_PROVINCE_COLOR,
		DECL_BORDER,
		DECL_WATER_BORDER,
		DECL_WATER_FAR,
		DECL_PROVINCE_BATCH,
		DECL_COUNT
	};
	CUnknown* m_Declarations[DECL_COUNT] = {};

	// The frame's camera (set by Render, read by the passes).
	CMapCamera* m_pCamera = nullptr;
	CCameraView* m_pCameraView = nullptr;
	// Per province id: shown under the fog of war (the tint of its markers). Kept here,
	// not in the game's records, which the simulation reads.
	std::vector<uint8_t> m_ProvinceFog;
	// RefreshProvinces' map rectangles (x, y, width, height), kept between calls so that a
	// refresh allocates nothing.
	std::vector<std::array<int, 4>> m_RefreshRectangles;

	SLabelSlot m_LabelSlots[LABEL_SLOT_COUNT];
	bool m_ShowAtOnce = false;
	bool m_NoLabelFade = false;
	CBitmapFont* m_pLabelFont = nullptr;
	CBitmapFont* m_CountryFonts[4] = {};

	bool m_TreesCreated = false;
	int m_LargestTreeCount = 0;
	std::vector<STreeBuffer> m_TreeBuffers;
	std::vector<std::unique_ptr<CPrimitivesContainer>> m_TreeContainers;
	std::unique_ptr<CPrimitivesContainer> m_TreeIndices;
	std::vector<uint8_t> m_TreeTemplate;
	std::vector<int> m_FreeTreeBuffers;

	CLight* m_pMapLight = nullptr;
	CSimpleRandom m_Random;
	std::unique_ptr<CClock> m_pClock;
	float m_LastX = 0.0f;
	float m_LastZ = 0.0f;
	float m_LastZoom = 0.0f;
	// The map x from which and up to which the land is drawn (Update): a view narrower
	// than the map sees each place once, and the stretch is unbounded.
	float m_LandLeft = -std::numeric_limits<float>::max();
	float m_LandRight = std::numeric_limits<float>::max();
	int m_VisibilityRecomputes = 0;

	// Mesh building: the corner lists per province, the index buckets, and the built
	// land vertices of the current quad.
	std::vector<std::vector<std::pair<int, int>>> m_CornerLists;
	std::vector<std::vector<uint16_t>> m_IndexBuckets;
	std::vector<int> m_BucketCounts;
	std::vector<int> m_BucketOwners;
	std::vector<uint16_t> m_ScratchIndices;
	std::vector<SLandVertex> m_BuiltLandVertices;
	std::vector<SBorderVertex> m_BuiltBorderVertices;
	std::vector<uint32_t> m_BuiltBorderIndices;
	std::vector<uint16_t> m_BuiltLandIndices;
	std::vector<std::vector<std::pair<int, int>>> m_ProvincePixels;
	// The coast build: the water grid, the built strip, and the pieces' bends by cell.
	std::vector<uint8_t> m_WaterPixels;
	std::vector<SCoastVertex> m_BuiltCoastVertices;
	std::vector<uint32_t> m_BuiltCoastIndices;
	std::vector<std::pair<int64_t, uint32_t>> m_CoastBendCells;
	bool m_WavesCreated = false;
	CClock* m_pWaveClock = nullptr;
};
