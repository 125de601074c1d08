// The province manager's life: construction and destruction, world creation, the
// per-frame update (visible quads, labels and trees near the ground, the placement of
// the province objects), device loss and reset, province refreshes, picking and the
// terrain queries. The quads and their caches, the drawing passes and the map modes
// are in the files beside this one.
#include "terrain/provincemanager.h"
#include "terrain/beachmanager.h"
#include "terrain/bordermanager.h"
#include "terrain/rivermanager.h"

#include "app/memoryinfo.h"
#include "defs/directorysettings.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "graphics/bitmapfont.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effecthandler.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "log/logstream.h"
#include "map/kyvmapcache.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "terrain/mapmarkerhost.h"
#include "terrain/provincegraphics.h"
#include "platform/clock.h"
#include "platform/posixsysteminterface.h"
#include "platform/profile.h"
#include "platform/systeminterface.h"
#include "graphics/provinceobject.h"
#include "terrain/terrainscreen.h"
#include "terrain/viewstexturemanager.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Shared by every manager in the process, not kept per object. Update sets it to zero on a
// recompute and adds one for each visible quad, so while the camera stands still it keeps the
// count of the last recompute.
int s_QuadsRendered = 0;

// The text is logged before the message box opens, since std::exit ends the process once the box
// returns. Code after a call to this handler does not run.
void ShowFatalAndExit(const CString& text)
{
	LOG_STREAM(LOG_ERROR) << text << "\n";
	ShowMessageBox("ERROR", text);
	std::exit(1);
}

CProvinceManager::TFatalHandler s_FatalHandler = &ShowFatalAndExit;

int KilobytesInUse()
{
	return static_cast<int>(GetProcessMemoryKB());
}

void LogUsedRam()
{
	LOG_STREAM(LOG_MEMORY) << "Used RAM  [" << KilobytesInUse() << " KB]\n";
}

// A step of world creation: its clock reading and memory sample at the start.
struct SStep
{
	// The clock is read in the constructor, so a step has to be built right before the work it
	// measures. The clock is held by reference and must outlive the step.
	explicit SStep(CClock& clock) : m_Clock(clock), m_Start(clock.GetTime()) { GetProcessMemoryCounters(m_Sample); }
	double Seconds() const { return m_Clock.GetTime() - m_Start; }
	int Growth() { return static_cast<int>(m_Sample.GetDeltaKB()); }
	CClock& m_Clock;
	double m_Start;
	CMemorySample m_Sample;
};
} // namespace

// A null handler brings the default back, so s_FatalHandler can be called without a test for null.
void CProvinceManager::SetFatalHandler(TFatalHandler handler)
{
	s_FatalHandler = handler ? handler : &ShowFatalAndExit;
}

// With the default handler this does not return. A handler set through SetFatalHandler may return,
// so a caller has to be able to go on after it.
void CProvinceManager::ReportFatal(const CString& text)
{
	s_FatalHandler(text);
}

int CProvinceManager::GetQuadsRendered()
{
	return s_QuadsRendered;
}

CProvinceManager::CProvinceManager(CKyvGraphics* graphics, CMap* map, const std::array<CObjectGroup*, GROUP_COUNT>& groups)
    : m_pGraphics(graphics), m_pMap(map), m_pOptions(&CSettings::GetInstance().GetMapRenderingOptions())
{
	std::copy(groups.begin(), groups.end(), m_Groups);
	m_TerrainTypeCount = static_cast<int>(map->GetTerrains().size());
	m_TreeTypeCount = static_cast<int>(map->GetTrees().size());
	m_ScratchIndices.reserve(20000);
	m_pGraphics->RegisterLostDeviceInterface(this);
	// Province ids start at 1. The null entry fills place 0, so that a record's index equals its
	// province id; loops over the records therefore start at 1 or test for null.
	m_ProvinceGraphics.push_back(nullptr);
	m_pClock.reset(GetSystemInterface()->CreateClock());
	if (m_pClock)
		m_pClock->Start();
	// The fixed seed gives the same sequence of numbers at each start, so an unchanged map gets
	// the same trees as long as the draws are made in the same order.
	m_Random.Seed(42);
	m_pMapLight = m_pGraphics->CreateLight(MAP_LIGHT);
	// The cast gives null when the font is not a CBitmapFont. UpdateProvinceLabels tests for this
	// before it builds labels.
	m_pLabelFont = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont(LABEL_FONT));
	for (int index = 0; index < 4; ++index)
		m_CountryFonts[index] = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont(COUNTRY_FONTS[index]));
	m_pViewsTextureManager = std::make_unique<CViewsTextureManager>(m_pGraphics, this);
	m_pViewsTextureManager->SetProvinceColors(m_ProvinceGraphics, true);
}

// The manager unregisters from the graphics before it frees its resources, so that a device loss
// cannot call into a half-destroyed object. The offset textures are released through m_Quads and
// so must go before the quads are cleared.
CProvinceManager::~CProvinceManager()
{
	m_pMapCache.reset();
	m_pGraphics->UnregisterLostDeviceInterface(this);
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// A released slot is set to -1, and negative slots are skipped. A second release of the same
	// member does nothing, and a texture that never got a slot needs no special case.
	auto release = [&textures](int& slot) {
		if (slot >= 0)
			textures.ReleaseTexture(slot);
		slot = -1;
	};
	release(m_WaterBorderTexture);
	release(m_WaterDiagonalBorderTexture);
	ClearProvinceGraphics();
	ReleaseQuadOffsetTextures();
	m_TerrainBatch.Release();
	m_TreeTemplate.clear();
	m_TreeContainers.clear();
	m_TreeIndices.reset();
	m_Quads.clear();
	m_WaterBorders.clear();
	m_pClock.reset();
	m_pBorderManager.reset();
	m_pRiverManager.reset();
	m_pBeachManager.reset();
	m_pViewsTextureManager.reset();
	for (int* slot : {&m_BaseTexture, &m_ColorMapTexture, &m_PoliticalColorMapTexture, &m_StripesTexture,
	                  &m_WaterColorMapTexture, &m_TerrainAlphaTexture, &m_NoiseTexture, &m_BlurredWaterTexture,
	                  &m_WaterTexture, &m_SecondNoiseTexture, &m_ThirdNoiseTexture, &m_SeaNormalTexture,
	                  &m_OverlayTileTexture})
		release(*slot);
	for (std::vector<int>* list : {&m_TreeTextures, &m_TextureSheets, &m_BorderTextures})
		for (int& slot : *list)
			release(slot);
	ReleaseDeclarations();
}

// Deletes the records and goes back to the state the constructor left: one null entry at place 0.
// The walk's busy list holds raw pointers to the records, so it is emptied with them. With
// m_InViewKnown false, IsViewCurrent answers no until Update has recomputed the view.
void CProvinceManager::ClearProvinceGraphics()
{
	for (CProvinceGraphics* record : m_ProvinceGraphics)
		delete record;
	m_ProvinceGraphics.clear();
	m_ProvinceGraphics.push_back(nullptr);
	m_RecordWalk.busy.clear();
	m_InViewRecords.clear();
	m_InViewKnown = false;
}

// --- world creation

void CProvinceManager::DrawLoading(const char* key, bool advance)
{
	m_pGraphics->DrawLoadingScreen(CLocalisedText(key).Format(CSettings::GetTextSettings()), true, advance);
}

// The order of the steps matters. The column and row counts size the beach, border and river
// managers and the quads; the map cache is handed to the border manager; the records made by
// CreateProvinces are sorted into quads by CreateProvinceData; and the labels and trees are then
// stored in those quads. Moving a step ahead of one it reads from leaves it with empty or null
// data.
void CProvinceManager::CreateWorld(CBitmapFont* loadingFont)
{
	(void)loadingFont;
	CClock& clock = *m_pClock;
	m_CachesComplete = true;
	LOG_STREAM(LOG_MEMORY) << "     --------------------======================------------------\n";
	LOG_STREAM(LOG_MEMORY) << "Used RAM before World is created [" << KilobytesInUse() << " KB]\n";
	// The extra column takes the remainder of the division. With quads of 50, a map 5630 wide gets
	// 112 + 1 = 113 columns, the last one 30 pixels wide. A width of 5000 gives 101 columns, and
	// the last starts at 5000 and holds no pixels, so code that walks a quad's pixels must clip to
	// the map.
	m_Columns = m_pMap->GetWidth() / QUAD_SIZE + 1;
	m_Rows = m_pMap->GetHeight() / QUAD_SIZE + 1;
	LOG_STREAM(LOG_MEMORY) << "Used video memory before World is created: " << m_pGraphics->GetVideoMemoryReport()
	                       << "\n";

	LOG_STREAM(LOG_SETUP) << "CKyvMapCache creation.\n";
	SStep cacheStep(clock);
	m_pMapCache = std::make_unique<CKyvMapCache>(m_pMap);
	LOG_STREAM(LOG_TIMING) << "CKyvMapCache creation <" << cacheStep.Seconds() << ">\n";
	const int cacheGrowth = cacheStep.Growth();
	LOG_STREAM(LOG_MEMORY) << "[RAM usage] CKyvMapCache. [" << cacheGrowth << " KB]\n";
	LogUsedRam();

	{
		SStep step(clock);
		LoadEffects();
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] loading .fx [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	{
		SStep step(clock);
		LoadSheetAndBorderTextures();
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] terrain textures. [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	{
		LOG_STREAM(LOG_SETUP) << "Creating beach manager.\n";
		SStep step(clock);
		// The old manager is destroyed before the new one is built, so the two do not hold their
		// resources at the same time when a world is created again. The border and river managers
		// are replaced in the same way.
		m_pBeachManager.reset();
		m_pBeachManager = std::make_unique<CBeachManager>(m_pGraphics, m_pMap, QUAD_SIZE, QUAD_SIZE, m_Columns, m_Rows);
		m_pBeachManager->SetClock(m_pWaveClock);
		LOG_STREAM(LOG_TIMING) << "Finished creating beach manager <" << step.Seconds() << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] Beach manager. [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	{
		LOG_STREAM(LOG_SETUP) << "Creating province collision data.\n";
		SStep step(clock);
		CreateProvinces();
		LOG_STREAM(LOG_SETUP) << "Finished creating province collision data.\n";
		LOG_STREAM(LOG_TIMING) << "Province collision meshes <" << step.Seconds() << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] Province collision meshes [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	DrawLoading("CREATING_BORDERS", false);
	LOG_STREAM(LOG_MEMORY) << "Used video memory before CreateBorders(): " << m_pGraphics->GetVideoMemoryReport() << "\n";
	{
		SStep step(clock);
		m_pBorderManager.reset();
		// The border manager receives the address of m_ProvinceFog, not of its elements. The
		// vector may be resized and refilled with assign, as is done later, but the member itself
		// has to stay in place while the border manager lives.
		m_pBorderManager = std::make_unique<CBorderManager>(m_pGraphics, m_pMap, m_pMapCache.get(), QUAD_SIZE,
		                                                    QUAD_SIZE, m_Columns, m_Rows, GetBorderBitmapPath(),
		                                                    m_pMap->AreCachesOutOfDate(), &m_ProvinceFog);
		m_pBorderManager->SetViewsTextureManager(m_pViewsTextureManager.get());
		LOG_STREAM(LOG_TIMING) << "Creating borders <" << step.Seconds() << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] CreateBorders() [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	CreateProvinceData();
	{
		DrawLoading("CREATING_TEXTS", true);
		LOG_STREAM(LOG_MEMORY) << "Used video memory before CreateProvinceTexts(): "
		                       << m_pGraphics->GetVideoMemoryReport() << "\n";
		SStep step(clock);
		CreateProvinceTexts();
		CreateTextBuffers();
		LOG_STREAM(LOG_TIMING) << "Creating texts <" << step.Seconds() << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] CreateProvinceTexts() [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	// Trees are made only if the layer is on at this moment. m_TreesCreated records that choice,
	// and the device loss, reset and refresh code tests it before touching tree buffers.
	if (m_pOptions->GetEffectiveLayerMask() & CMapRenderingOptions::TREES_LAYER)
	{
		m_TreesCreated = true;
		DrawLoading("CREATING_TREES", false);
		LOG_STREAM(LOG_MEMORY) << "Used video memory before CreateProvinceTrees(): "
		                       << m_pGraphics->GetVideoMemoryReport() << "\n";
		SStep step(clock);
		CreateProvinceTrees();
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] CreateProvinceTrees() [" << step.Growth() << " KB]\n";
		LogUsedRam();
		LOG_STREAM(LOG_TIMING) << "Creating trees <" << step.Seconds() << ">\n";
	}
	{
		DrawLoading("CREATING_RIVERS", false);
		LOG_STREAM(LOG_MEMORY) << "Used video memory before CreateRivers(): " << m_pGraphics->GetVideoMemoryReport()
		                       << "\n";
		SStep step(clock);
		m_pRiverManager.reset();
		m_pRiverManager = std::make_unique<CRiverManager>(this, m_pGraphics, QUAD_SIZE, QUAD_SIZE, m_Columns, m_Rows);
		LOG_STREAM(LOG_TIMING) << "Creating rivers <" << step.Seconds() << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] CreateRivers() [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	{
		DrawLoading("CREATING_THE_WORLD", true);
		LOG_STREAM(LOG_MEMORY) << "Used video memory before CreateMesh(): " << m_pGraphics->GetVideoMemoryReport()
		                       << "\n";
		SStep step(clock);
		CreateMesh();
		LOG_STREAM(LOG_TIMING) << "Creating the world <" << step.Seconds() << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] CreateMesh() [" << step.Growth() << " KB]\n";
		LogUsedRam();
	}
	DrawLoading("MAP_PROPERLY_INIT", false);
	LOG_STREAM(LOG_MEMORY) << "Used video memory after World is created: " << m_pGraphics->GetVideoMemoryReport()
	                       << "\n";
	{
		// Only a creation whose every cache was read or written whole marks the caches as
		// valid: otherwise the next start builds them again.
		const double start = clock.GetTime();
		if (m_CachesComplete)
			m_pMap->WriteTimeFile();
		else
			LOG_STREAM(LOG_ERROR) << "Error: a map cache could not be written; the time file is left unwritten\n";
		LOG_STREAM(LOG_TIMING) << "Writing timefile for map<" << (clock.GetTime() - start) << ">\n";
	}
	{
		const double start = clock.GetTime();
		const int before = KilobytesInUse();
		// This comes after the border manager, the river manager and the mesh have been made,
		// since it throws away cache data that is meant for creation only.
		m_pMapCache->ClearRiverSources();
		const int after = KilobytesInUse();
		LOG_STREAM(LOG_TIMING) << "Cleaning up provincemanager<" << (clock.GetTime() - start) << ">\n";
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] DeleteInitData() [" << (before - after) << " KB]\n";
		// What is left of the cache is its growth at creation less what the cleanup freed: 9000 KB
		// grown and 2500 KB freed logs 6500 KB.
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] KyvMapCache memory usage after cleanup ["
		                       << (cacheGrowth - (before - after)) << " KB]\n";
		LOG_STREAM(LOG_MEMORY) << "Used RAM after World is created [" << after << " KB]\n\n";
	}
	// One entry per record, the null one included, so the fog is indexed by province id like the
	// records. It starts without fog and is filled by RefreshProvinces when flag 2 is given.
	m_ProvinceFog.assign(m_ProvinceGraphics.size(), 0);
	RefreshViewsTextures(true);
}

CString CProvinceManager::ResolveGraphicsFile(const CString& fileName) const
{
	if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		return folders->ResolvePath(FOLDER_GFX, fileName);
	return CString("gfx") + fileName;
}

int CProvinceManager::LoadMapTexture(const CString& fileName)
{
	return m_pGraphics->GetTextureHandler().LoadTexture(m_pMap->GetMapFilePath(fileName), true);
}

// There is one more sheet than there are heights, because N zoom thresholds split the zoom range
// into N + 1 bands. The same holds for the borders. Two sheet heights therefore load three sheets.
void CProvinceManager::LoadSheetAndBorderTextures()
{
	const std::vector<int>& sheetHeights = m_pMap->GetTerrainSheetHeights();
	const std::vector<int>& borderHeights = m_pMap->GetBorderHeights();
	m_TextureSheets.assign(sheetHeights.size() + 1, -1);
	m_BorderTextures.assign(borderHeights.size() + 1, -1);
	// The first file has no number and the second is numbered 2: texturesheet.tga,
	// texturesheet2.tga, texturesheet3.tga.
	for (size_t sheet = 0; sheet < m_TextureSheets.size(); ++sheet)
		m_TextureSheets[sheet] =
		    LoadMapTexture(sheet == 0 ? CString("terrain/texturesheet.tga")
		                              : CString("terrain/texturesheet") + CString(int(sheet + 1)) + ".tga");
	for (size_t border = 0; border < m_BorderTextures.size(); ++border)
		m_BorderTextures[border] =
		    LoadMapTexture(border == 0 ? CString("terrain/borders.tga")
		                               : CString("terrain/borders") + CString(int(border + 1)) + ".tga");
	m_WaterBorderTexture = LoadMapTexture("terrain/water_borders.tga");
	m_WaterDiagonalBorderTexture = LoadMapTexture("terrain/water_diag_borders.tga");
	m_SeaNormalTexture = LoadMapTexture("terrain/sea_normal.dds");
	m_OverlayTileTexture = LoadMapTexture("terrain/map_overlay_tile.dds");
}

void CProvinceManager::LoadTerrainTextures()
{
	m_BaseTexture = LoadMapTexture("terrain/base.dds");
	m_ColorMapTexture = LoadMapTexture("terrain/colormap.dds");
	// The size is read from the loaded texture and kept, so ReloadGraphics has to read it again in
	// case the new file has other dimensions.
	const std::pair<int, int> size = m_pGraphics->GetTextureHandler().GetTextureSize(m_ColorMapTexture);
	m_ColorMapWidth = size.first;
	m_ColorMapHeight = size.second;
	m_PoliticalColorMapTexture = LoadMapTexture("terrain/colormap_political.dds");
	m_StripesTexture = LoadMapTexture("terrain/stripes.dds");
	m_WaterColorMapTexture = LoadMapTexture("terrain/colormap_water.dds");
	m_TerrainAlphaTexture = LoadMapTexture("terrain/terrainalpha.tga");
	m_NoiseTexture = LoadMapTexture("terrain/noise-2d.dds");
	m_BlurredWaterTexture = LoadMapTexture("terrain/water_blur_20_pixels_tilable.dds");
	m_WaterTexture = LoadMapTexture("terrain/water.dds");
	m_SecondNoiseTexture = LoadMapTexture("terrain/test_noise.dds");
	m_ThirdNoiseTexture = LoadMapTexture("terrain/noise_test2.dds");
	// The list follows the order of the map's trees, so a tree type's index is also the index of
	// its texture. It is cleared first so that a second load does not append to the old slots.
	m_TreeTextures.clear();
	for (const CTree* tree : m_pMap->GetTrees())
		m_TreeTextures.push_back(LoadMapTexture(tree->GetTexture()));
}

// The band is clamped to the loaded sheets, so one that is too high gives the last sheet and a
// negative one the first. With no sheets loaded the answer is -1, the value of an empty slot.
int CProvinceManager::GetTextureSheet(int band) const
{
	if (m_TextureSheets.empty())
		return -1;
	return m_TextureSheets[static_cast<size_t>(std::clamp(band, 0, static_cast<int>(m_TextureSheets.size()) - 1))];
}

// The last threshold below the zoom decides, so the thresholds are expected in rising order. With
// {200, 600}, a zoom of 150 or exactly 200 gives band 0, 201 gives band 1 and 700 gives band 2.
int CProvinceManager::GetZoomBand(float zoom, const std::vector<int>& thresholds)
{
	int band = 0;
	for (size_t index = 0; index < thresholds.size(); ++index)
		if (zoom > static_cast<float>(thresholds[index]))
			band = static_cast<int>(index) + 1;
	return band;
}

// Appends one record per id from 1 upwards. The ids match the places in the list only if it holds
// just the leading null entry when this starts.
void CProvinceManager::CreateProvinces()
{
	DrawLoading("CREATING_PROVINCE", false);
	try
	{
		const int count = m_pMap->GetProvinceCount();
		for (int id = 1; id < count; ++id)
		{
			CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(id);
			// The game state's province is preferred; the map's own serves when the game state has
			// none for this id.
			CProvince* province = GetCurrentGameState()->GetProvince(id);
			if (!province)
				province = m_pMap->FindProvince(id);
			CProvinceCollisionObject* object = nullptr;
			if (provinceTemplate)
			{
				int x = 0, y = 0, width = 0, height = 0;
				provinceTemplate->GetBoundingBox(x, y, width, height);
				const SPixel centre = provinceTemplate->GetCenter();
				// A water province gets its object whatever its box, while a land province needs a
				// box with some width. An id without a template gets a record but no object.
				if (!provinceTemplate->IsLand())
					object = new CProvinceWaterObject(nullptr, m_pGraphics, {centre.x, centre.y}, id);
				else if (width > 0)
					object = new CProvinceObject(nullptr, m_pGraphics, {centre.x, centre.y}, m_pMap->GetWidth() + 1, id,
					                             0);
			}
			if (object)
			{
				// The object is shown but inactive until Update finds its quad in view and
				// activates it.
				object->Show();
				object->SetActive(false);
			}
			// Every id keeps its place: a land province without pixels gets a record
			// without a map object, so that the records stay indexed by id.
			AddProvinceGraphics(new CProvinceGraphics(provinceTemplate, province, object));
		}
	}
	catch (...)
	{
		// The failure is logged and then passed on, so world creation stops here instead of going
		// on with a partly filled record list.
		LOG_STREAM(LOG_ERROR) << "Fatal error while creating provinces!\n";
		throw;
	}
}

// The record is put at the end of the list, so callers have to add records in id order. It joins
// the shared walk first, which ties it to the frame count and busy list that UpdateRecords works
// with.
void CProvinceManager::AddProvinceGraphics(CProvinceGraphics* record)
{
	if (const CProvinceTemplate* provinceTemplate = record->GetTemplate())
		record->SetColor1(static_cast<uint32_t>(provinceTemplate->GetColor()));
	record->JoinWalk(&m_RecordWalk);
	m_ProvinceGraphics.push_back(record);
}

void CProvinceManager::CreateProvinceData()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Creating province data\n";
	m_Quads.clear();
	m_Quads.reserve(static_cast<size_t>(m_Columns * m_Rows));
	// Quads are numbered row by row, index = row * m_Columns + column. With 113 columns and quads
	// of 50, index 115 is column 2, row 1, and its centre lies at x 125, z 75. Other methods undo
	// the numbering with the same division, so the two must stay in step.
	for (int index = 0; index < m_Columns * m_Rows; ++index)
	{
		auto quad = std::make_unique<SMapQuad>();
		const int column = index % m_Columns;
		const int row = index / m_Columns;
		quad->world = CMatrix4x4::Translation(static_cast<float>(column * QUAD_SIZE + QUAD_SIZE / 2), 0.0f,
		                                      static_cast<float>(row * QUAD_SIZE + QUAD_SIZE / 2));
		// A starting value only; Update replaces it with the offset from the camera.
		quad->cameraRelative = quad->world;
		quad->treeCount = 0;
		for (CPrimitivesContainer* container : {&quad->landIndices, &quad->landVertices, &quad->borderStrip,
		                                        &quad->coastVertices, &quad->coastIndices})
			container->SetManaged(true);
		m_Quads.push_back(std::move(quad));
	}
	// The lists are gathered apart from the quads and copied in afterwards. A quad that got no
	// provinces keeps its empty list.
	std::vector<std::vector<CProvinceGraphics*>> lists(m_Quads.size());
	AssignProvincesToQuads(lists);
	for (size_t index = 0; index < lists.size(); ++index)
		if (!lists[index].empty())
			m_Quads[index]->provinces = lists[index];
}

// --- per frame

void CProvinceManager::Update(CMapCamera& camera, CCameraView& view, bool force)
{
	CProfileSample sample("CProvinceManager::Update");
	(void)view;
	const std::pair<float, float> position = camera.GetPosition();
	const float x = position.first;
	const float z = position.second;
	const float zoom = camera.GetZoom();
	// The comparison is exact, so the slightest move of the camera counts. The force argument does
	// not enter here: it makes the objects be placed again further down, but does not recompute
	// visibility.
	const bool recompute = x != m_LastX || z != m_LastZ || zoom != m_LastZoom;
	const int mapWidth = m_pMap->GetWidth();
	if (recompute)
	{
		++m_VisibilityRecomputes;
		camera.UpdateFrustum();
		s_QuadsRendered = 0;
		const int halfWidth = camera.GetHorizontalViewRange() / 2;
		// The camera counts as near when it is more than 30 below its highest zoom: with a maximum
		// of 1000, a zoom of 969 is near and 970 is not.
		const bool near = static_cast<float>(camera.GetMaxZoom()) - 30.0f > zoom;
		m_VisibleQuads.clear();
		m_DrawnWithScratch.clear();
		// The stretch of map x in which the land is drawn this frame: a view at least a map
		// wide sees parts of the map twice, and the land stands only in one of them (every
		// quad column is drawn once, at home or a map width to one side).
		const bool wideView = 2 * halfWidth >= mapWidth && mapWidth > 0;
		float landLeft = std::numeric_limits<float>::max();
		// Every flag is cleared before any is set: a quad in view marks the home quads it
		// is drawn with, and a home quad later in the order keeps that mark.
		m_QuadWasVisible.resize(m_Quads.size());
		for (size_t index = 0; index < m_Quads.size(); ++index)
		{
			m_QuadWasVisible[index] = m_Quads[index]->visible;
			m_Quads[index]->visible = 0;
		}
		for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
		{
			SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
			const float centreX = static_cast<float>((index % m_Columns) * QUAD_SIZE + QUAD_SIZE / 2);
			const float centreZ = static_cast<float>((index / m_Columns) * QUAD_SIZE + QUAD_SIZE / 2);
			float dx = centreX - x;
			const float dz = centreZ - z;
			// The quad's edges are taken relative to the camera, in whole units, with x and z as
			// the ground axes. The 25 is half a quad's side.
			const int left = static_cast<int>(centreX - 25.0f - x);
			const int right = static_cast<int>(centreX + 25.0f - x);
			const int nearEdge = static_cast<int>(centreZ - 25.0f - z);
			const int farEdge = static_cast<int>(centreZ + 25.0f - z);
			bool visible = false;
			// Both edges are outside the horizontal range, so the quad may still be in view across
			// the map's seam. On a map 5000 wide with half a range of 400 and the camera at x 100,
			// a quad centred at 4925 has dx 4825. The limit of 4600 is below 4865, so it is
			// visible and moves to dx -175, just west of the camera. The other branch does the
			// same eastwards.
			if ((left < -halfWidth || left > halfWidth) && (right < -halfWidth || right > halfWidth))
			{
				const float limit = static_cast<float>(mapWidth - halfWidth);
				if (limit < dx + 40.0f)
				{
					visible = true;
					dx -= static_cast<float>(mapWidth);
				}
				else if (-limit > dx - 40.0f)
				{
					visible = true;
					dx += static_cast<float>(mapWidth);
				}
			}
			// Quads moved across the seam skip this test and count as visible. The others are
			// tested with a box from 10 below the ground to 50 above it.
			if (!visible)
				visible = camera.TestBox(CVector3{static_cast<float>(left), -10.0f, static_cast<float>(nearEdge)},
				                         CVector3{static_cast<float>(right), 50.0f, static_cast<float>(farEdge)}) !=
				          CCamera::BOX_OUTSIDE;
			if (visible)
			{
				m_VisibleQuads.push_back(index);
				// The home quads this quad is drawn with become visible too, even if their own box
				// fails the test. They are collected in a separate list and join the visible quads
				// after the loop.
				for (int home : quad.drawnWith)
				{
					m_DrawnWithScratch.push_back(home);
					m_Quads[static_cast<size_t>(home)]->visible = 1;
				}
				quad.visible = 1;
			}
			// The bracket is zero, or a map width when the quad was moved across the seam, so this
			// finds the leftmost edge as drawn. On a map 1000 wide with half a range of 600 and
			// the camera at 100, the columns from 750 on move west, so the land runs from -250 to
			// 750. The column that starts past the map's edge is left out.
			if (centreX - 25.0f < static_cast<float>(mapWidth))
				landLeft = std::min(landLeft, centreX - 25.0f + (dx - (centreX - x)));
			// The quad is placed by its offset from the camera, not by its map position, so the
			// view matrices work with the camera at the origin of the ground plane. The inverse is
			// kept beside it and must change with it.
			quad.cameraRelative = CMatrix4x4::Translation(dx, 0.0f, dz);
			InvertMatrix(quad.cameraRelative, quad.inverseCameraRelative);
		}
		// The quads' provinces (their markers) are active while the quad is drawn; a quad
		// gone from view near the ground gives its labels' slots back.
		m_InViewRecords.clear();
		for (size_t index = 0; index < m_Quads.size(); ++index)
		{
			SMapQuad& quad = *m_Quads[index];
			// This waits for the loop above to end, because a quad's flag may still be set by a
			// later quad that is drawn with it.
			for (CProvinceGraphics* record : quad.provinces)
				if (CProvinceCollisionObject* object = record ? record->GetMapObject() : nullptr)
				{
					object->SetActive(quad.visible != 0);
					if (quad.visible != 0 && record->GetTemplate() != nullptr)
						m_InViewRecords.push_back(record->GetTemplate()->GetId());
				}
			// Only a quad that was visible before this recompute and no longer is gives slots
			// back. Clearing both the slot and the label's index keeps the pair in agreement;
			// otherwise another label could take the slot while this one still points to it.
			if (quad.visible != m_QuadWasVisible[index] && near && !quad.visible)
				for (auto& label : quad.labels)
					if (label->slot >= 0)
					{
						m_LabelSlots[static_cast<size_t>(label->slot)] = SLabelSlot{};
						label->slot = -1;
					}
		}
		// In a narrower view the bounds are opened to the whole float range, so they cut nothing
		// off.
		if (wideView && landLeft != std::numeric_limits<float>::max())
		{
			m_LandLeft = landLeft;
			m_LandRight = landLeft + static_cast<float>(mapWidth);
		}
		else
		{
			m_LandLeft = -std::numeric_limits<float>::max();
			m_LandRight = std::numeric_limits<float>::max();
		}
		m_InViewKnown = true;
		// UpdateRecords relies on this list being sorted and free of duplicates: it walks the list
		// as it stands when no record is busy.
		std::sort(m_InViewRecords.begin(), m_InViewRecords.end());
		m_InViewRecords.erase(std::unique(m_InViewRecords.begin(), m_InViewRecords.end()), m_InViewRecords.end());
		// A home quad may be in view itself and may be listed by several quads, so the joined list
		// is sorted and its duplicates removed. Without that a quad would be counted and drawn
		// more than once. The rising order also decides which quads get label slots and tree
		// buffers first.
		m_VisibleQuads.insert(m_VisibleQuads.end(), m_DrawnWithScratch.begin(), m_DrawnWithScratch.end());
		std::sort(m_VisibleQuads.begin(), m_VisibleQuads.end());
		m_VisibleQuads.erase(std::unique(m_VisibleQuads.begin(), m_VisibleQuads.end()), m_VisibleQuads.end());
		const CCamera& viewCamera = view.GetCamera();
		CMatrix4x4 viewProjection;
		// View times projection is the same for all quads, so it is computed once here and each
		// visible quad only multiplies its own matrix in.
		CMatrix4x4::Multiply(viewCamera.GetViewMatrix(), viewProjection, viewCamera.GetProjectionMatrix());
		for (int index : m_VisibleQuads)
		{
			SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
			++s_QuadsRendered;
			CMatrix4x4::Multiply(quad.cameraRelative, quad.worldViewProjection, viewProjection);
		}
	}
	if (m_pBorderManager)
		m_pBorderManager->Update(m_pViewsTextureManager.get());
	m_pViewsTextureManager->UpdateAfterReset();
	// Labels and trees are filled only below a zoom of 100. This has to follow the visibility
	// pass, which has just freed the slots and buffers of quads that left the view.
	if (zoom < 100.0f)
	{
		UpdateTreeBuffers();
		UpdateProvinceLabels();
	}
	// Stored before UpdateRecords runs, because that method reads m_LastZoom to decide whether the
	// map counts as far.
	m_LastX = x;
	m_LastZ = z;
	m_LastZoom = zoom;
	UpdateRecords();
	if (recompute || force)
	{
		if (m_pGraphicalMap)
			m_pGraphicalMap->ClearDrawQueues();
		const CVector3 cameraPosition{x, 0.0f, z};
		for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		{
			CProvinceGraphics* record = m_ProvinceGraphics[id];
			if (!record || !record->GetMapObject())
				continue;
			// A province beyond the end of the fog list counts as clear. The last argument picks
			// the tint: 1 for fogged and -1 for clear.
			const bool fogged = id < m_ProvinceFog.size() && m_ProvinceFog[id] != 0;
			PlaceObjectForCamera(cameraPosition, record->GetMapObject(), mapWidth, PLACEMENT_WINDOW, fogged ? 1 : -1);
		}
	}
}

// Tells whether the lists built by the last recompute still fit this camera. The floats are
// compared exactly, as in Update, so the two agree on what counts as a move.
bool CProvinceManager::IsViewCurrent(const CMapCamera& camera) const
{
	const std::pair<float, float> position = camera.GetPosition();
	return m_InViewKnown && position.first == m_LastX && position.second == m_LastZ && camera.GetZoom() == m_LastZoom;
}

// Runs each record's own update, either for the whole map or for the few that need it. Each pass
// also rebuilds the busy list, which feeds the next frame's pass, so a record stays in it for as
// long as TakesEveryFrame says so.
void CProvinceManager::UpdateRecords()
{
	if (!m_pGraphicalMap)
		return;
	const bool far = m_pOptions->GetCounterDistance() < m_LastZoom;
	++m_RecordWalk.frame;
	// While the map shows weather every record follows its province's weather.
	if (m_pGraphicalMap->GetShowWeather())
	{
		m_RecordWalk.busy.clear();
		for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
			if (CProvinceGraphics* record = m_ProvinceGraphics[id])
			{
				record->Update(*m_pGraphicalMap, far);
				if (record->TakesEveryFrame())
					m_RecordWalk.busy.push_back(record);
			}
		return;
	}
	// Else the records whose map object can be in view, and those that take every frame,
	// in id order (the order the markers are made and drawn in). A record out of view
	// with nothing to do only moves its phase on: it catches up at its next update. One
	// whose province lost its owner keeps its markers, which do not show out of view,
	// until it is in view again, where its update takes them away before the draw.
	m_WalkedRecords.assign(m_InViewRecords.begin(), m_InViewRecords.end());
	for (const CProvinceGraphics* record : m_RecordWalk.busy)
		if (record->GetTemplate() != nullptr)
			m_WalkedRecords.push_back(record->GetTemplate()->GetId());
	// The in-view ids are already sorted and unique, so sorting is needed only when busy records
	// were appended. With ids 3, 8 in view and 5, 8 busy, the walk becomes 3, 5, 8.
	if (!m_RecordWalk.busy.empty())
	{
		std::sort(m_WalkedRecords.begin(), m_WalkedRecords.end());
		m_WalkedRecords.erase(std::unique(m_WalkedRecords.begin(), m_WalkedRecords.end()), m_WalkedRecords.end());
	}
	// The busy list is emptied only after its ids were copied, since the loop below fills it again
	// with the records that still want the next frame.
	m_RecordWalk.busy.clear();
	for (int id : m_WalkedRecords)
		if (id > 0 && static_cast<size_t>(id) < m_ProvinceGraphics.size())
			if (CProvinceGraphics* record = m_ProvinceGraphics[static_cast<size_t>(id)])
			{
				record->Update(*m_pGraphicalMap, far);
				if (record->TakesEveryFrame())
					m_RecordWalk.busy.push_back(record);
			}
}

// --- device loss and reset

void CProvinceManager::OnLostDevice()
{
	// What is released here is what OnResetDevice makes again. The two must be kept as a pair: a
	// buffer added to one belongs in the other as well.
	ReleaseTextBuffers();
	if (m_TreesCreated)
		ReleaseTreeBuffers();
	ReleaseQuadOffsetTextures();
}

// Builds the empty buffers again; their contents follow later, because the label slots and tree
// buffers are marked free and the next frames fill them.
void CProvinceManager::OnResetDevice()
{
	CreateTextBuffers();
	if (m_TreesCreated)
		CreateTreeBuffers();
	for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
		LoadQuadTexture(index);
	// Makes the stored zoom differ from a camera whose zoom is above zero, so the next Update
	// recomputes the view even if the camera has not moved.
	m_LastZoom = 0.0f;
}

void CProvinceManager::ReleaseQuadOffsetTextures()
{
	for (auto& quad : m_Quads)
		SafeRelease(quad->offsetTexture);
	++m_TerrainGeneration;
}

// Labels lose their slots along with their geometry, so that no label counts as built while its
// buffer is gone.
void CProvinceManager::ReleaseTextBuffers()
{
	for (SLabelSlot& slot : m_LabelSlots)
	{
		slot.used = 0;
		slot.label = nullptr;
	}
	for (auto& quad : m_Quads)
		for (auto& label : quad->labels)
		{
			label->geometry->Release();
			label->slot = -1;
		}
}

// The label buffers are set as not managed, unlike the quads' own containers, which is why they
// have to be released on device loss and created again here. Without a device nothing happens.
void CProvinceManager::CreateTextBuffer(SProvinceLabel& label)
{
	if (CDevice* device = m_pGraphics->GetDevice())
	{
		label.geometry->SetManaged(false);
		label.geometry->CreateVertices(*device, LABEL_VERTICES, TEXT_VERTEX_SIZE, TEXT_FVF, true, false);
	}
}

void CProvinceManager::CreateTextBuffers()
{
	for (SLabelSlot& slot : m_LabelSlots)
		slot = SLabelSlot{};
	for (auto& quad : m_Quads)
		for (auto& label : quad->labels)
		{
			CreateTextBuffer(*label);
			label->slot = -1;
		}
}

// --- refreshes

void CProvinceManager::RefreshProvinces(int flags, const std::vector<int>& ids)
{
	// The flags are bits that can be combined: 1 updates controllers and borders, 2 the fog of war
	// and 4 the trees. The ids limit the work to rectangles around the provinces named. An empty
	// list, a leading -1 or more than 100 ids gives one rectangle for the whole map.
	const int width = m_pMap->GetWidth();
	const int height = m_pMap->GetHeight();
	std::vector<std::array<int, 4>>& rectangles = m_RefreshRectangles;
	rectangles.clear();
	const bool wholeMap = !ids.empty() && ids.front() == -1;
	if (!ids.empty() && ids.front() != -1 && ids.size() <= 100)
	{
		for (int id : ids)
		{
			// A -1 further down the list ends it; the ids after it are not looked at.
			if (id == -1)
				break;
			const CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(id);
			if (!provinceTemplate || id <= 0)
				continue;
			int x = 0, y = 0, w = 0, h = 0;
			provinceTemplate->GetBoundingBox(x, y, w, h);
			// The box grows by two pixels on each side and is then held inside the map's outer
			// edge. A box at 10, 20 of 30 by 40 becomes 8, 18 of 34 by 44. The size is kept from
			// going negative after the clamping.
			int left = x - 2, top = y - 2, right = x - 2 + w + 4, bottom = y - 2 + h + 4;
			left = std::max(left, 1);
			top = std::max(top, 1);
			right = std::min(right, width - 1);
			bottom = std::min(bottom, height - 1);
			rectangles.push_back({left, top, std::max(0, right - left), std::max(0, bottom - top)});
		}
	}
	else
		rectangles.push_back({1, 1, width - 2, height - 2});
	if ((flags & 1) && m_pGraphicalMap)
		m_pGraphicalMap->NoteControllersChanged(ids);
	if ((flags & 1) && m_pBorderManager)
	{
		// The rectangles are not needed: the corner cache is walked whole.
		m_pBorderManager->UpdateBorders(flags);
		m_pViewsTextureManager->UpdateBorderTexture();
	}
	if ((flags & 4) && m_TreesCreated)
	{
		// A buffer whose quad meets a rectangle is only marked empty; the call after the loop
		// fills the buffers of visible quads again. Quads out of view get their trees when they
		// next come into view.
		for (STreeBuffer& buffer : m_TreeBuffers)
		{
			if (buffer.quad < 0)
				continue;
			bool overlaps = wholeMap;
			const int qx = (buffer.quad % m_Columns) * QUAD_SIZE;
			const int qy = (buffer.quad / m_Columns) * QUAD_SIZE;
			// Touching counts as meeting: with quads of 50, a rectangle from 8 with width 42
			// reaches 50 and still renews the quad that starts there. At worst this refills one
			// buffer too many.
			for (const auto& [x, y, w, h] : rectangles)
				overlaps = overlaps || (qx <= x + w && x <= qx + QUAD_SIZE - 1 && qy <= y + h && y <= qy + QUAD_SIZE - 1);
			if (overlaps)
				buffer.quad = -1;
		}
		UpdateTreeBuffers();
	}
	if (flags & 2)
	{
		// Leaving here also skips the label step below, which needs the same condition.
		if (m_pMap->GetMapModeCountry().GetIndex() == 0)
			return;
		const int player = GetCurrentGameState()->GetPlayerTag().GetIndex();
		// Filled in place, since the border manager holds the vector's address. A province is
		// fogged when fog of war is on and the player's intelligence level for it is below 2;
		// records without a province stay clear.
		m_ProvinceFog.assign(m_ProvinceGraphics.size(), 0);
		for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
			if (const CProvinceGraphics* record = m_ProvinceGraphics[id]; record && record->GetProvince())
				m_ProvinceFog[id] = CProvince::IsFogOfWarOn() && GetDisplayedIntelLevel(*record->GetProvince(), player) < 2;
	}
	if (m_pMap->GetMapModeCountry().GetIndex() != 0)
		MarkLabelsShown();
}

void CProvinceManager::MarkLabelsShown()
{
	for (auto& quad : m_Quads)
		for (auto& label : quad->labels)
			label->shown = 1;
}

void CProvinceManager::RefreshViewsTextures(bool fogOfWar)
{
	m_pViewsTextureManager->SetProvinceColors(m_ProvinceGraphics, fogOfWar);
}

void CProvinceManager::UpdateFogOfWar()
{
	m_pViewsTextureManager->UpdateFogOfWar();
}

// The clock is kept as well as passed on, because it may be set before CreateWorld has made the
// beach manager, which then receives the stored one. The manager does not own it.
void CProvinceManager::SetWaveClock(CClock* clock)
{
	m_pWaveClock = clock;
	if (m_pBeachManager)
		m_pBeachManager->SetClock(clock);
}

void CProvinceManager::ReloadGraphics()
{
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	for (std::vector<int>* list : {&m_TextureSheets, &m_BorderTextures})
		for (int slot : *list)
			textures.ReloadTexture(slot);
	for (int slot : {m_SecondNoiseTexture, m_ThirdNoiseTexture, m_ColorMapTexture})
		textures.ReloadTexture(slot);
	// Read only after the colour map has been reloaded, so that the stored size belongs to the new
	// texture.
	const std::pair<int, int> size = textures.GetTextureSize(m_ColorMapTexture);
	m_ColorMapWidth = size.first;
	m_ColorMapHeight = size.second;
	for (int slot : {m_BaseTexture, m_ColorMapTexture, m_StripesTexture, m_WaterColorMapTexture, m_TerrainAlphaTexture,
	                 m_NoiseTexture, m_BlurredWaterTexture, m_WaterTexture})
		textures.ReloadTexture(slot);
	CDevice* device = m_pGraphics->GetDevice();
	m_pGraphics->GetEffectHandler().ReloadEffect("TerrainShader", device);
	m_pGraphics->GetEffectHandler().ReloadEffect("WaterShader", device);
	textures.ReloadTexture(m_SeaNormalTexture);
	textures.ReloadTexture(m_PoliticalColorMapTexture);
	if (m_pBeachManager && m_WavesCreated)
		m_pBeachManager->Reload();
	// The handles are taken again only after the terrain and water effects have been reloaded, and
	// those for the borders after their own effect, because reloading may replace the effects they
	// refer to.
	TakeTerrainHandles();
	m_pGraphics->GetEffectHandler().ReloadEffect("Borders", device);
	TakeBordersHandles();
	for (CProvinceGraphics* record : m_ProvinceGraphics)
		if (record)
			record->ReloadGraphics();
	if (m_pRiverManager)
		m_pRiverManager->Reload();
}

// --- objects, picking and heights

CProvinceGraphics* CProvinceManager::GetProvinceObject(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_ProvinceGraphics.size()))
		return nullptr;
	return m_ProvinceGraphics[static_cast<size_t>(index)];
}

// Turns a screen point into a map pixel by casting a ray from the near to the far plane and
// cutting it with the ground. The outputs hold a valid pixel only when the result is true.
bool CProvinceManager::PickMapPixel(float x, float y, CCameraView& view, int& px, int& py) const
{
	if (!m_pCamera)
		return false;
	const CCamera& camera = view.GetCamera();
	// The quads are drawn relative to the camera, so the identity matrix unprojects into that
	// space, and the camera's map position is added further down.
	const CMatrix4x4 world = CMatrix4x4::Identity();
	CVector3 nearPoint, farPoint, ground;
	if (!Unproject(CVector3{x, y, 0.0f}, view.GetViewport(), camera.GetProjectionMatrix(), camera.GetViewMatrix(), world,
	               nearPoint) ||
	    !Unproject(CVector3{x, y, 1.0f}, view.GetViewport(), camera.GetProjectionMatrix(), camera.GetViewMatrix(), world,
	               farPoint))
		return false;
	// Three points at height 0 give the ground plane. Hills and water levels are not taken into
	// account.
	const CVector4 plane = PlaneFromPoints(CVector3{0, 0, 0}, CVector3{1, 0, 0}, CVector3{0, 0, 1});
	if (!PlaneIntersectLine(plane, nearPoint, farPoint, ground))
		return false;
	// A ray that rises from the eye meets the ground behind it: the point is in the sky.
	if ((0.0f - nearPoint.y) / (farPoint.y - nearPoint.y) < 0.0f)
		return false;
	// The pixel whose square holds the point (pixel centres lie on whole numbers).
	const std::pair<float, float> position = m_pCamera->GetPosition();
	// Adding 0.5 before the floor rounds to the nearest centre, for negative values too: 12.4
	// gives 12, 12.5 gives 13 and -0.6 gives -1.
	px = static_cast<int>(std::floor(ground.x + position.first + 0.5f));
	py = static_cast<int>(std::floor(ground.z + position.second + 0.5f));
	const int width = m_pMap->GetWidth();
	// The map wraps from west to east, so x is moved by one map width: on a map 5000 wide, -3
	// becomes 4997. A point further out than that fails the range test below, and so does a y off
	// the map, as there is no wrap that way.
	if (px < 0)
		px += width;
	else if (px >= width)
		px -= width;
	return py >= 0 && py < m_pMap->GetHeight() && px >= 0 && px < width;
}

CProvinceGraphics* CProvinceManager::GetProvinceObjectAt(float x, float y, CCameraView& view)
{
	int px = 0, py = 0;
	if (!PickMapPixel(x, y, view, px, py))
		return nullptr;
	const CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(m_pMap->GetProvinceIdAt(px, py));
	return provinceTemplate ? GetProvinceObject(provinceTemplate->GetId()) : nullptr;
}

// Places an object and its descendants relative to the camera and pushes the shown ones into the
// groups named by their user values. The descendants follow the root's shown state.
void CProvinceManager::PlaceObjectForCamera(const CVector3& camera, CGraphicalObject* object, int mapWidth, int window,
                                            int tint)
{
	CMatrix4x4 draw = object->GetLocalMatrix();
	float dx = draw.m[3][0] - camera.x;
	// The copy of the object across the wrap that lies in the window around the camera;
	// on a map narrower than the window, the copy nearest the camera (a window wider than
	// the map would put every object west of the camera, out of sight).
	const float half = static_cast<float>(std::min(window, mapWidth) / 2);
	if (mapWidth > 0)
	{
		// The object ends up between -half and the map width less half. On a map 5000 wide with a
		// window of 2000, half is 1000, so a dx of 4500 becomes -500. The test for a positive
		// width matters: with a width of zero the second loop would not end.
		while (dx > static_cast<float>(mapWidth) - half)
			dx -= static_cast<float>(mapWidth);
		while (dx < -half)
			dx += static_cast<float>(mapWidth);
	}
	draw.m[3][0] = dx;
	draw.m[3][1] -= camera.y;
	draw.m[3][2] -= camera.z;
	object->SetMatrix(draw);
	const bool shown = object->IsShownAndActive();
	object->SetActive(shown);
	if (shown)
		if (auto* group = static_cast<CObjectGroup*>(object->GetUserValue()))
			group->Push(object);
	// The objects below it, depth first, each in its parent's place; the stack is the
	// manager's own, so that placing the map's objects every frame allocates nothing.
	std::vector<SPlaceEntry>& stack = m_PlaceStack;
	stack.clear();
	for (CGraphicalObject* child = object->GetFirstChild(); child; child = child->GetNext())
		stack.push_back({child, object});
	// The first child has to lie on top of the stack, so that siblings are taken in their list
	// order. The new children are reversed below for the same reason, and only those, to leave the
	// entries already waiting untouched.
	std::reverse(stack.begin(), stack.end());
	while (!stack.empty())
	{
		const SPlaceEntry entry = stack.back();
		stack.pop_back();
		CMatrix4x4 childDraw;
		// The parent has been taken from the stack before its children are pushed, so its matrix
		// is already the one for this frame.
		CMatrix4x4::Multiply(entry.object->GetLocalMatrix(), childDraw, entry.parent->GetMatrix());
		entry.object->SetMatrix(childDraw);
		entry.object->SetActive(shown);
		// The tint doubles as a bit mask. With 1, children whose user index has the lowest bit set
		// turn grey; with -1, those with a nonzero index turn white. A child with index 2 thus
		// keeps its colour under fog and is set to white without it, and index 0 is left alone in
		// both cases.
		if (shown && (entry.object->GetUserIndex() & tint) != 0)
			entry.object->SetColor(tint == 1 ? CColor(0.6f, 0.6f, 0.6f, 1.0f) : CColor(1.0f, 1.0f, 1.0f, 1.0f), true);
		if (shown)
			if (auto* group = static_cast<CObjectGroup*>(entry.object->GetUserValue()))
				group->Push(entry.object);
		const size_t before = stack.size();
		for (CGraphicalObject* child = entry.object->GetFirstChild(); child; child = child->GetNext())
			stack.push_back({child, entry.object});
		std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(before), stack.end());
	}
}

// The flag set here makes UpdateProvinceLabels show the next label it builds at full strength,
// without the fade.
void CProvinceManager::UpdateProvinceObjectPositions(int provinceIndex, float x, float y, float rotation, float scale)
{
	m_ShowAtOnce = true;
	for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
		for (auto& label : m_Quads[static_cast<size_t>(index)]->labels)
		{
			if (static_cast<int>(label->provinceId) != provinceIndex)
				continue;
			// Every label of the province moves, built or not; a built one gives its slot
			// back, so that the streaming builds it again at its new place.
			if (label->slot >= 0)
				m_LabelSlots[static_cast<size_t>(label->slot)] = SLabelSlot{};
			label->slot = -1;
			// Label positions are kept relative to the centre of their quad, so the same map point
			// gives another offset in each quad that carries the label. With quads of 50, x 130 in
			// column 2 is stored as 5.
			label->position[0] = x - static_cast<float>((index % m_Columns) * QUAD_SIZE + QUAD_SIZE / 2);
			label->position[1] = GetTerrainHeight(x, y);
			label->position[2] = y - static_cast<float>((index / m_Columns) * QUAD_SIZE + QUAD_SIZE / 2);
			label->rotation = rotation;
			label->scale = scale;
		}
}

float CProvinceManager::GetTerrainHeight(float x, float y) const
{
	return m_pMap->GetWaterLevelAt(x, y);
}

// Ground below 0.3 is lifted to 0.35: a height of 0.2 gives 0.35, while 0.3 and above come back
// unchanged.
float CProvinceManager::GetBeachHeight(int x, int y) const
{
	const float height = m_pMap->GetWaterLevelAt(SPixel{x, y});
	return height < 0.3f ? 0.35f : height;
}

// The texture covers the quad's box with a margin of two pixels on each side. A box at 50, 100 of
// 50 by 50 gives the origin 48, 98 and a size of 54 by 54.
void CProvinceManager::SetQuadTextureRect(SMapQuad& quad)
{
	quad.textureOrigin[0] = quad.box[0] - 2;
	quad.textureOrigin[1] = quad.box[1] - 2;
	quad.textureSize[0] = quad.box[2] + 4;
	quad.textureSize[1] = quad.box[3] + 4;
}

// The visible quads are sorted, so a province that lies in several of them gives the one with the
// lowest index. The pointer is valid until the quads are made again; null means that no visible
// quad lists the province.
SMapQuad* CProvinceManager::FindVisibleQuadOfProvince(int provinceId)
{
	for (int index : m_VisibleQuads)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		for (const CProvinceGraphics* record : quad.provinces)
			if (record && record->GetTemplate() && record->GetTemplate()->GetId() == provinceId)
				return &quad;
	}
	return nullptr;
}

// Spreads a value from one pixel to its eight neighbours, in byte k of four-byte pixels. The byte
// 0xFF marks a neighbour as unset, so one that already has a value keeps it and the first caller
// wins.
void CProvinceManager::FillUnsetNeighbours(uint8_t* buffer, int x, int y, int width, int height, uint8_t value, int k)
{
	const bool down = y + 1 < height;
	const bool up = y > 1;
	const bool right = x + 1 < width;
	const bool left = x > 1;
	auto fill = [&](bool allowed, int nx, int ny) {
		if (!allowed)
			return;
		// With a width of 10, the neighbour below pixel 3, 2 in byte 1 lies at (3 * 10 + 3) * 4 +
		// 1 = 133.
		uint8_t& byte = buffer[(static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)) * 4 +
		                       static_cast<size_t>(k)];
		if (byte == 0xFF)
			byte = value;
	};
	fill(down, x, y + 1);
	fill(up, x, y - 1);
	fill(right, x + 1, y);
	fill(left, x - 1, y);
	fill(right && down, x + 1, y + 1);
	fill(right && up, x + 1, y - 1);
	fill(left && down, x - 1, y + 1);
	fill(left && up, x - 1, y - 1);
}

int CProvinceManager::GetUsedLabelSlotCount() const
{
	int used = 0;
	for (const SLabelSlot& slot : m_LabelSlots)
		used += slot.used ? 1 : 0;
	return used;
}

// --- labels

void CProvinceManager::CreateProvinceTexts()
{
	// Makes one label for each record listed in a quad, without any vertices yet. The quads must
	// have their provinces by now, and CreateTextBuffers has to follow to give the labels their
	// buffers.
	for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		const float centreX = static_cast<float>((index % m_Columns) * QUAD_SIZE + QUAD_SIZE / 2);
		const float centreZ = static_cast<float>((index / m_Columns) * QUAD_SIZE + QUAD_SIZE / 2);
		for (const CProvinceGraphics* record : quad.provinces)
		{
			auto label = std::make_unique<SProvinceLabel>();
			const CProvinceTemplate* provinceTemplate = record ? record->GetTemplate() : nullptr;
			if (provinceTemplate)
			{
				label->text = provinceTemplate->GetName();
				label->provinceId = static_cast<uint32_t>(provinceTemplate->GetId());
				label->sea = provinceTemplate->IsLand() ? 0 : 1;
				const CMapPoint& text = provinceTemplate->GetTextPosition();
				// The offset from the quad's centre is stored, because the label is drawn with its
				// quad's matrix. The fixed height keeps the text a little above the ground level
				// of 0.
				label->position[0] = text.GetX() - centreX;
				label->position[1] = 0.52f;
				label->position[2] = text.GetY() - centreZ;
				label->rotation = provinceTemplate->GetTextRotation();
				label->scale = provinceTemplate->GetTextScale();
			}
			label->shown = 1;
			label->slot = -1;
			quad.labels.push_back(std::move(label));
		}
	}
}

// Streams labels into a fixed number of slots: it moves the fades on, then builds visible labels
// that have no slot until the slots run out. A label that is already built costs no more than the
// test of its slot.
void CProvinceManager::UpdateProvinceLabels()
{
	const float now = m_pClock ? static_cast<float>(m_pClock->GetTime()) : 0.0f;
	// The strength follows from the time since the label was built, at 170 per second: 0.5 seconds
	// gives 85, and 255 is reached after 1.5 seconds. Frames that were skipped do not slow the
	// fade down.
	for (SLabelSlot& slot : m_LabelSlots)
		if (slot.used && slot.alpha < 255)
			slot.alpha = std::min(255, static_cast<int>((now - slot.startTime) * 170.0f));
	if (!m_pLabelFont)
		return;
	// The search for a free slot goes on from where the last one ended. Slots are only taken
	// during this loop, so those passed over stay taken and need no second look.
	int nextFree = 0;
	for (int index : m_VisibleQuads)
		for (auto& label : m_Quads[static_cast<size_t>(index)]->labels)
		{
			if (label->slot >= 0 || !label->shown)
				continue;
			while (nextFree < LABEL_SLOT_COUNT && m_LabelSlots[static_cast<size_t>(nextFree)].used)
				++nextFree;
			if (nextFree == LABEL_SLOT_COUNT)
				return;
			SLabelSlot& slot = m_LabelSlots[static_cast<size_t>(nextFree)];
			slot.used = 1;
			slot.alpha = m_ShowAtOnce || m_NoLabelFade ? 255 : 0;
			// Used up by the first label built after it was set; the ones after it fade in again
			// unless fading is turned off.
			m_ShowAtOnce = false;
			slot.startTime = now;
			slot.label = label.get();
			label->slot = nextFree;
			const float r = label->rotation;
			// The two axes of the text on the ground, at right angles to each other. With no
			// rotation the letters run along x and the line direction is z.
			const CVector3 advance{std::cos(r), 0.0f, std::sin(r)};
			const CVector3 line{-std::sin(r), 0.0f, std::cos(r)};
			void* vertices = label->geometry->LockVertices();
			if (!vertices)
				continue;
			// The buffer has a fixed size and may hold a longer text from before, so it is
			// cleared. Vertices the new text does not reach then collapse to a single point and
			// draw nothing.
			std::memset(vertices, 0, LABEL_VERTICES * TEXT_VERTEX_SIZE);
			CString text = label->text;
			// A text of more than 50 bytes is cut to its first 49; one of exactly 50 stays whole.
			// Only the copy is cut, and the label keeps its full text.
			if (text.GetLength() > 50)
				text = CString(text.GetStdString().substr(0, 49));
			CBitmapFont::DrawText3dEx(*m_pLabelFont, vertices, LABEL_VERTICES, text,
			                          CVector3{label->position[0], label->position[1], label->position[2]}, line, advance,
			                          label->scale * 0.5f, 320);
			label->geometry->UnlockVertices();
		}
}

void CProvinceManager::SetProvinceLabelText(int provinceId, const CString& text)
{
	for (auto& quad : m_Quads)
		for (auto& label : quad->labels)
			if (static_cast<int>(label->provinceId) == provinceId)
			{
				label->text = text;
				// The built label gives its slot back, so that the next frame builds it
				// with the new name.
				if (label->slot >= 0)
					m_LabelSlots[static_cast<size_t>(label->slot)] = SLabelSlot{};
				label->slot = -1;
				return;
			}
}

// --- trees

int CProvinceManager::GetTreeLevel(int paletteIndex) const
{
	// Gives a density from 0, no trees, to 4, the fullest. A density set on the terrain wins,
	// capped at 4; otherwise the place of the palette index in the terrain's colour list decides.
	const CTerrainGraphical* graphical = m_pMap->GetTerrainGraphicalByIndex(paletteIndex);
	if (!graphical)
		return 0;
	if (graphical->GetTreeDensity() >= 0)
		return std::min(graphical->GetTreeDensity(), 4);
	const std::vector<int>& colors = graphical->GetColors();
	if (colors.empty())
		return 4;
	const auto found = std::find(colors.begin(), colors.end(), paletteIndex);
	// With the colours 10, 11, 12, index 10 gives level 4 and 12 gives level 2. An index missing
	// from the list counts as one place after the end, here level 1. From the fifth place on the
	// result is 0.
	const int position = found == colors.end() ? static_cast<int>(colors.size()) : static_cast<int>(found - colors.begin());
	return std::max(0, 4 - position);
}

// Works in two passes over the quad's pixels. The first decides which pixels carry a tree and
// counts them, the second stores positions grouped by tree type and province. The random draws are
// made in the first pass alone.
void CProvinceManager::PlaceQuadTrees(int quadIndex)
{
	SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	const int left = (quadIndex % m_Columns) * QUAD_SIZE;
	const int bottom = (quadIndex / m_Columns) * QUAD_SIZE;
	// The last column and row may reach past the map, so the size is clipped. It is zero when the
	// quad starts right at the edge, and then the loops do not run.
	const int width = std::min(QUAD_SIZE, m_pMap->GetWidth() - left);
	const int height = std::min(QUAD_SIZE, m_pMap->GetHeight() - bottom);
	const float centreX = static_cast<float>(left + QUAD_SIZE / 2);
	const float centreZ = static_cast<float>(bottom + QUAD_SIZE / 2);
	const std::vector<CTree*> trees = m_pMap->GetTrees();
	// Maps a province id to its place in this quad's treeProvinces, or -1 while the province has
	// no tree here. Places are handed out in the order the provinces are first met.
	std::vector<int> localOf(m_ProvinceGraphics.size(), -1);
	std::vector<std::vector<int>> counts(static_cast<size_t>(m_TreeTypeCount));
	std::vector<int8_t> treeType(static_cast<size_t>(std::max(0, width * height)), -1);
	quad.treeProvinces.clear();
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const int px = left + x;
			const int py = bottom + y;
			const int id = m_pMap->GetProvinceIdAt(px, py);
			if (id == 0 || id >= static_cast<int>(localOf.size()))
				continue;
			const int palette = m_pMap->GetTerrainIndexAt(px, py);
			const int type = m_pMap->GetTreeIndexByTerrainIndex(palette);
			if (type < 0 || type >= m_TreeTypeCount || GetTreeLevel(palette) <= 0)
				continue;
			// One number is drawn for each pixel that could carry a tree, and the pixel is kept if
			// the number does not exceed the type's density. Drawing for other pixels, or in
			// another order, would move every later tree and turn the template's trees
			// differently.
			if (m_Random.GetNumber() > trees[static_cast<size_t>(type)]->GetDensity())
				continue;
			if (localOf[static_cast<size_t>(id)] < 0)
			{
				localOf[static_cast<size_t>(id)] = static_cast<int>(quad.treeProvinces.size());
				quad.treeProvinces.push_back(id);
				// Every type's list grows by one, not just the current type's, so that a
				// province's place is valid in all of them.
				for (auto& list : counts)
					list.push_back(0);
			}
			++counts[static_cast<size_t>(type)][static_cast<size_t>(localOf[static_cast<size_t>(id)])];
			treeType[static_cast<size_t>(y * width + x)] = static_cast<int8_t>(type);
		}
	const size_t provinces = quad.treeProvinces.size();
	quad.treePositions.assign(static_cast<size_t>(m_TreeTypeCount), std::vector<std::vector<float>>(provinces));
	quad.treeRows.assign(static_cast<size_t>(m_TreeTypeCount), std::vector<std::vector<int32_t>>(provinces));
	quad.treeCount = 0;
	for (int type = 0; type < m_TreeTypeCount; ++type)
		for (size_t local = 0; local < provinces; ++local)
		{
			const int count = counts[static_cast<size_t>(type)][local];
			quad.treePositions[static_cast<size_t>(type)][local].reserve(static_cast<size_t>(count) * 3);
			quad.treeRows[static_cast<size_t>(type)][local].reserve(static_cast<size_t>(count));
			quad.treeCount += count;
		}
	// The chosen type was stored per pixel, so this pass repeats the choice without drawing again.
	// A stored type also means that the province already has its place in localOf.
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const int type = treeType[static_cast<size_t>(y * width + x)];
			if (type < 0)
				continue;
			const int px = left + x;
			const int py = bottom + y;
			const size_t local = static_cast<size_t>(localOf[static_cast<size_t>(m_pMap->GetProvinceIdAt(px, py))]);
			std::vector<float>& positions = quad.treePositions[static_cast<size_t>(type)][local];
			positions.push_back(static_cast<float>(px) - centreX);
			positions.push_back(m_pMap->GetWaterLevelAt(SPixel{px, py}));
			positions.push_back(static_cast<float>(py) - centreZ);
			// The row runs from 0 for the densest level, 4, to 3 for level 1. Level 0 cannot occur
			// here because the first pass left such pixels out. UpdateTreeBuffers turns the row
			// into a texture offset.
			quad.treeRows[static_cast<size_t>(type)][local].push_back(4 - GetTreeLevel(m_pMap->GetTerrainIndexAt(px, py)));
		}
	// The largest count sizes the shared buffers, so that any quad fits into any of them.
	m_LargestTreeCount = std::max(m_LargestTreeCount, quad.treeCount);
}

void CProvinceManager::CreateProvinceTrees()
{
	// All quads are placed before a buffer is made, because the buffer size depends on the fullest
	// quad.
	for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
		PlaceQuadTrees(index);
	if (m_LargestTreeCount == 0)
		return;
	m_TreeContainers.clear();
	m_TreeBuffers.clear();
	for (int index = 0; index < TREE_BUFFER_COUNT; ++index)
	{
		m_TreeContainers.push_back(std::make_unique<CPrimitivesContainer>(false, 0));
		STreeBuffer buffer;
		buffer.firstVertices.assign(static_cast<size_t>(m_TreeTypeCount), 0);
		buffer.vertexCounts.assign(static_cast<size_t>(m_TreeTypeCount), 0);
		m_TreeBuffers.push_back(buffer);
	}
	CreateTreeBuffers();
	// One index list for every buffer: four slices of two triangles per tree.
	const int indexCount = m_LargestTreeCount * 24;
	m_TreeIndices = std::make_unique<CPrimitivesContainer>(true, 0);
	// The limit is 98304 indices, which is 4096 trees. These have 4096 * 16 = 65536 vertices,
	// numbered up to 65535, the most a 16-bit index can reach. With more trees the index container
	// stays unfilled.
	if (CDevice* device = m_pGraphics->GetDevice(); device && indexCount <= 6 * 65536 / 4)
	{
		m_TreeIndices->CreateIndices(*device, indexCount, true);
		if (auto* indices = static_cast<uint16_t*>(m_TreeIndices->LockIndices()))
		{
			for (int tree = 0; tree < m_LargestTreeCount; ++tree)
				for (int slice = 0; slice < 4; ++slice)
				{
					// A tree has 16 vertices and 24 indices. Tree 2, slice 1 starts at vertex 36
					// and writes 36, 37, 38, 38, 39, 36 from index 54 on.
					const auto c = static_cast<uint16_t>(tree * 16 + slice * 4);
					uint16_t* out = indices + tree * 24 + slice * 6;
					out[0] = c;
					out[1] = static_cast<uint16_t>(c + 1);
					out[2] = static_cast<uint16_t>(c + 2);
					out[3] = static_cast<uint16_t>(c + 2);
					out[4] = static_cast<uint16_t>(c + 3);
					out[5] = c;
				}
			m_TreeIndices->UnlockIndices();
		}
	}
	// The template: 100 trees, each turned by its own angle (one draw each, in order).
	m_TreeTemplate.assign(static_cast<size_t>(TEMPLATE_TREES * TREE_VERTICES * TEXT_VERTEX_SIZE), 0);
	auto* out = reinterpret_cast<float*>(m_TreeTemplate.data());
	static const float HEIGHTS[4] = {0.5f, 0.375f, 0.225f, 0.05f};
	static const float COLUMNS[4][2] = {{0.375f, 0.5f}, {0.25f, 0.375f}, {0.125f, 0.25f}, {0.0f, 0.125f}};
	for (int tree = 0; tree < TEMPLATE_TREES; ++tree)
	{
		const float angle = 2.0f * 3.14159265f * m_Random.GetNumber();
		const float c = std::cos(angle);
		const float s = std::sin(angle);
		for (int slice = 0; slice < 4; ++slice)
		{
			const float h = HEIGHTS[slice];
			const float u0 = COLUMNS[slice][0];
			const float u1 = COLUMNS[slice][1];
			// Each slice is a flat square at one height, its corners 1.2 from the trunk, so a tree
			// is four layers stacked above each other. The slices use the left half of the texture
			// and its top quarter; the other parts are reached by offsets added in
			// UpdateTreeBuffers.
			const float vertices[4][5] = {{1.2f * s, h, -1.2f * c, u1, 0.0f},
			                              {-1.2f * c, h, -1.2f * s, u0, 0.0f},
			                              {-1.2f * s, h, 1.2f * c, u0, 0.25f},
			                              {1.2f * c, h, 1.2f * s, u1, 0.25f}};
			std::memcpy(out, vertices, sizeof(vertices));
			// Four corners of five floats, position and texture coordinates, make 20 floats per
			// slice.
			out += 20;
		}
	}
}

// The buffers are also marked as holding no quad, so that the visible quads are filled in again
// once the buffers are back.
void CProvinceManager::ReleaseTreeBuffers()
{
	for (size_t index = 0; index < m_TreeContainers.size(); ++index)
	{
		m_TreeContainers[index]->Release();
		m_TreeBuffers[index].quad = -1;
	}
}

// Used both at world creation and after a device reset. New buffers have no contents, hence the
// quad of -1. Each one has room for the fullest quad, so m_LargestTreeCount must be final by now.
void CProvinceManager::CreateTreeBuffers()
{
	CDevice* device = m_pGraphics->GetDevice();
	for (size_t index = 0; index < m_TreeContainers.size(); ++index)
	{
		if (device)
			m_TreeContainers[index]->CreateVertices(*device, m_LargestTreeCount * TREE_VERTICES, TEXT_VERTEX_SIZE, TEXT_FVF,
			                                        true, false);
		m_TreeBuffers[index].quad = -1;
	}
}

// Gives visible quads that have no tree buffer one of the free ones and fills it. Buffers already
// assigned to a visible quad are not touched, so a still camera costs only the search.
void CProvinceManager::UpdateTreeBuffers()
{
	if (!m_TreesCreated || m_LargestTreeCount == 0 || m_TreeBuffers.empty())
		return;
	m_FreeTreeBuffers.clear();
	for (int index = 0; index < TREE_BUFFER_COUNT; ++index)
		if (m_TreeBuffers[static_cast<size_t>(index)].quad < 0)
			m_FreeTreeBuffers.push_back(index);
	// Buffers whose quad is out of view come after the empty ones and are taken only when those
	// run out. A quad that comes back before its buffer was taken finds its trees still there.
	for (int index = 0; index < TREE_BUFFER_COUNT; ++index)
	{
		const int quad = m_TreeBuffers[static_cast<size_t>(index)].quad;
		if (quad >= 0 && !m_Quads[static_cast<size_t>(quad)]->visible)
			m_FreeTreeBuffers.push_back(index);
	}
	if (m_FreeTreeBuffers.empty())
		return;
	size_t nextFree = 0;
	const bool snowMode = m_pMap->GetMapMode() == 11;
	const CCurrentGameState* state = GetCurrentGameState();
	for (int quadIndex : m_VisibleQuads)
	{
		if (nextFree == m_FreeTreeBuffers.size())
			break;
		bool assigned = false;
		// Without this test a visible quad would take another buffer at each call.
		for (const STreeBuffer& buffer : m_TreeBuffers)
			assigned = assigned || buffer.quad == quadIndex;
		if (assigned)
			continue;
		const int bufferIndex = m_FreeTreeBuffers[nextFree++];
		STreeBuffer& buffer = m_TreeBuffers[static_cast<size_t>(bufferIndex)];
		buffer.quad = quadIndex;
		const SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
		int total = 0;
		for (int type = 0; type < m_TreeTypeCount; ++type)
		{
			int trees = 0;
			for (const std::vector<int32_t>& rows : quad.treeRows[static_cast<size_t>(type)])
				trees += static_cast<int>(rows.size());
			// The vertices lie type by type, so each type can be drawn as one range. Types with 3
			// and 5 trees get first vertex 0 with 48 vertices, then 48 with 80. The loops that
			// fill the buffer must go through types and provinces in this same order.
			buffer.firstVertices[static_cast<size_t>(type)] = total;
			buffer.vertexCounts[static_cast<size_t>(type)] = trees * TREE_VERTICES;
			total += trees * TREE_VERTICES;
		}
		CPrimitivesContainer& container = *m_TreeContainers[static_cast<size_t>(bufferIndex)];
		auto* vertices = static_cast<float*>(container.LockVertices());
		if (!vertices)
			continue;
		const size_t vertexBytes = static_cast<size_t>(TEXT_VERTEX_SIZE);
		std::memset(vertices, 0, static_cast<size_t>(m_LargestTreeCount * TREE_VERTICES) * vertexBytes);
		// Whole template blocks, then the rest from the template's start: tree t of the
		// buffer takes template tree t mod 100.
		const size_t blockBytes = m_TreeTemplate.size();
		size_t written = 0;
		const size_t wanted = static_cast<size_t>(total) * vertexBytes;
		while (written < wanted)
		{
			const size_t piece = std::min(blockBytes, wanted - written);
			std::memcpy(reinterpret_cast<uint8_t*>(vertices) + written, m_TreeTemplate.data(), piece);
			written += piece;
		}
		float* vertex = vertices;
		for (int type = 0; type < m_TreeTypeCount; ++type)
			for (size_t local = 0; local < quad.treeProvinces.size(); ++local)
			{
				// In the snow mode, trees of a province whose raw temperature is below -5000 take
				// their picture from the right half of the texture, 0.5 further on. The choice is
				// baked into the vertices, so a change of mode or weather shows only after the
				// buffer is filled again.
				float baseU = 0.0f;
				if (snowMode)
					if (const CProvince* province = state->GetProvince(quad.treeProvinces[local]))
						if (province->GetWeather().GetTemperature().GetRaw() < -5000)
							baseU = 0.5f;
				const std::vector<float>& positions = quad.treePositions[static_cast<size_t>(type)][local];
				const std::vector<int32_t>& rows = quad.treeRows[static_cast<size_t>(type)][local];
				for (size_t tree = 0; tree < rows.size(); ++tree)
					for (int corner = 0; corner < TREE_VERTICES; ++corner, vertex += 5)
					{
						// The template holds a tree around the origin, so the tree's place is
						// added to what was copied. The copy has to come first, or these sums
						// would start from zeros.
						vertex[0] += positions[tree * 3];
						vertex[1] += positions[tree * 3 + 1];
						vertex[2] += positions[tree * 3 + 2];
						vertex[3] += baseU;
						// Each row is a quarter of the texture's height: row 0 for the densest
						// level keeps the template's coordinates, and row 3 starts at 0.75.
						vertex[4] += 0.25f * static_cast<float>(rows[tree]);
					}
			}
		container.UnlockVertices();
	}
}

// Marks every buffer as empty, so that UpdateTreeBuffers fills those of the visible quads anew
// instead of finding them assigned.
void CProvinceManager::RefreshTrees()
{
	for (STreeBuffer& buffer : m_TreeBuffers)
		buffer.quad = -1;
	UpdateTreeBuffers();
}
