// The 3D map of the sample game seen through the map camera on the null device: the
// visible quads and the wrap, picking, device loss and reset, labels and trees, and the
// event icons of the air and naval map modes.
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "terraintesthelpers.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "country/country.h"
#include "units/leader.h"
#include "units/unit.h"
#include "gamestate/currentgamestate.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/nullbackend.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "objects/object3d.h"
#include "markers/graphicalmap.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "graphics/provinceobject.h"
#include "terrain/viewstexturemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

class TerrainView : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Data = SampleGame::CopyData(m_Folder);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Graphics.Make(SCREEN_WIDTH, SCREEN_HEIGHT);
		m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
		m_pCamera = std::make_unique<CMapCamera>(SCREEN_WIDTH, SCREEN_HEIGHT, Map().GetWidth(), Map().GetHeight());
	}
	void TearDown() override
	{
		CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
		options.SetAllowedLayerMask(m_SavedOptions.GetAllowedLayerMask());
		options.SetLayerMask(m_SavedOptions.GetLayerMask());
		options.SetDisplayMode(m_SavedOptions.GetDisplayMode());
		m_pMap.reset();
		CGraphics::SetSleepFunction(nullptr);
		m_Graphics.Release();
		m_pGame.reset();
	}

	CMap& Map() { return m_pGame->GetMap(); }
	CProvinceManager& Manager() { return m_pMap->GetProvinceManager(); }
	// One frame of the map as the front end runs it: the view follows the camera, the
	// map updates, then draws inside a scene.
	void Frame(float x, float y, float zoom)
	{
		m_pCamera->SetZoom(zoom);
		m_pCamera->SetPosition(x, y);
		m_View.CopyCamera(*m_pCamera);
		m_View.UpdateFrustum();
		m_pMap->Update(*m_pCamera, m_View);
		CDevice* device = m_Graphics.Get()->GetDevice();
		device->BeginScene();
		m_pMap->DrawTerrain(*m_pCamera, m_View);
		device->EndScene();
	}
	// The screen point where the view shows a map point; none behind the eye or off screen.
	std::optional<std::pair<float, float>> ScreenPointOf(float mapX, float mapY)
	{
		const std::pair<float, float> position = m_pCamera->GetPosition();
		const CCamera& camera = m_View.GetCamera();
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
		const CVector3 clip =
		    TransformCoord(CVector3{mapX - position.first, 0.0f, mapY - position.second}, viewProjection);
		if (clip.x < -1.0f || clip.x > 1.0f || clip.y < -1.0f || clip.y > 1.0f || clip.z < 0.0f || clip.z > 1.0f)
			return std::nullopt;
		return std::make_pair((clip.x + 1.0f) * 0.5f * SCREEN_WIDTH, (1.0f - clip.y) * 0.5f * SCREEN_HEIGHT);
	}
	// Polls the graphics object through a simulated loss until the device is back.
	void LoseAndResetDevice()
	{
		CGraphics::SetSleepFunction([](int) {});
		m_Graphics.Get()->GetDevice()->SimulateDeviceLoss(1);
		for (int poll = 0; poll < 10 && !m_Graphics.Get()->HandleLostDevice(); ++poll)
		{
		}
		ASSERT_TRUE(m_Graphics.Get()->HandleLostDevice());
	}

	CTempFolder m_Folder{"zorv-terrain-view"};
	std::filesystem::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CGraphicalMap> m_pMap;
	std::unique_ptr<CMapCamera> m_pCamera;
	CCameraView m_View{SCREEN_WIDTH, SCREEN_HEIGHT};
	const CMapRenderingOptions m_SavedOptions = CSettings::GetInstance().GetMapRenderingOptions();
};

// The draws of one frame by kind: the terrain's per quad, the water's, and the labels'
// (the fixed-function text format).
struct SFrameDraws
{
	int terrain = 0;
	int water = 0;
	int borders = 0;
	int waterBorders = 0;
	int labels = 0;
	float mapWidth = 0.0f;
};

SFrameDraws CountDraws(const std::vector<SNullDraw>& draws)
{
	SFrameDraws counted;
	for (const SNullDraw& draw : draws)
	{
		const std::string technique = draw.technique.GetStdString();
		if (technique == "TerrainShader_Border")
			++counted.borders;
		else if (technique == "WaterBorderShader")
		{
			++counted.waterBorders;
			for (const char* texture : {"tex1", "tex3"})
				EXPECT_TRUE(std::any_of(draw.effectTextures.begin(), draw.effectTextures.end(),
				                        [texture](const auto& bound) { return bound.first == texture; }))
				    << texture;
		}
		else if (technique.rfind("TerrainShader", 0) == 0)
		{
			++counted.terrain;
			for (const auto& [name, value] : draw.effectFloats)
				if (name == "MapWidth")
					counted.mapWidth = value;
		}
		else if (technique.rfind("Water", 0) == 0)
			++counted.water;
		else if (technique.empty() && draw.fvf == CProvinceManager::TEXT_FVF)
			++counted.labels;
	}
	return counted;
}

TEST_F(TerrainView, AStillCameraRecomputesNothingAndTheWestEdgeSeesTheEastQuadsShifted)
{
	CProvinceManager& manager = Manager();
	const int width = Map().GetWidth();
	Frame(0.0f, 48.0f, 100.0f);
	const int recomputes = manager.GetVisibilityRecomputeCount();
	ASSERT_GE(recomputes, 1);
	Frame(0.0f, 48.0f, 100.0f);
	EXPECT_EQ(manager.GetVisibilityRecomputeCount(), recomputes);
	// The eastern column stands a map width to the west of its own place.
	const int columns = manager.GetQuadColumns();
	for (int row = 0; row < manager.GetQuadRows(); ++row)
	{
		const SMapQuad& east = manager.GetQuad(row * columns + columns - 1);
		EXPECT_TRUE(east.visible) << row;
		const float centre = static_cast<float>((columns - 1) * CProvinceManager::QUAD_SIZE + CProvinceManager::QUAD_SIZE / 2);
		EXPECT_FLOAT_EQ(east.cameraRelative.m[3][0], centre - static_cast<float>(width)) << row;
		// Its western neighbour of the first column keeps its own place.
		const SMapQuad& west = manager.GetQuad(row * columns);
		EXPECT_FLOAT_EQ(west.cameraRelative.m[3][0], static_cast<float>(CProvinceManager::QUAD_SIZE / 2)) << row;
	}
	// And the reverse at the eastern edge.
	Frame(static_cast<float>(width - 1), 48.0f, 100.0f);
	EXPECT_EQ(manager.GetVisibilityRecomputeCount(), recomputes + 1);
	const SMapQuad& west = manager.GetQuad(0);
	EXPECT_TRUE(west.visible);
	EXPECT_FLOAT_EQ(west.cameraRelative.m[3][0], static_cast<float>(CProvinceManager::QUAD_SIZE / 2 + 1));
	// A change of zoom alone recomputes once.
	Frame(static_cast<float>(width - 1), 48.0f, 90.0f);
	EXPECT_EQ(manager.GetVisibilityRecomputeCount(), recomputes + 2);
	Frame(static_cast<float>(width - 1), 48.0f, 90.0f);
	EXPECT_EQ(manager.GetVisibilityRecomputeCount(), recomputes + 2);
}

TEST_F(TerrainView, TheFrameDrawsEachLandQuadTheWaterThriceAndLabelsOnlyBelowAZoomOf100)
{
	CProvinceManager& manager = Manager();
	Map().SetMapModeCountry(CCountryDataBase::GetInstance().FindTag("GER"));
	m_pMap->SetDefaultMapMode();
	manager.RefreshProvinces(2, {-1});
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	options.SetDisplayMode(2);
	options.SetLayerMask(CMapRenderingOptions::ALL_LAYERS);
	options.SetAllowedLayerMask(CMapRenderingOptions::ALL_LAYERS);
	m_Graphics.Backend().EnableDrawLog(true);
	// The land quads in view, as the visibility pass found them.
	auto landInView = [&] {
		int quads = 0;
		for (int index : manager.GetVisibleQuads())
			quads += manager.GetQuad(index).landVertices.GetVertexCount() > 0 ? 1 : 0;
		return quads;
	};
	struct SCase
	{
		float zoom;
		uint32_t mask;
		bool water;
		bool labels;
	};
	for (const SCase& entry : {SCase{90.0f, CMapRenderingOptions::ALL_LAYERS, true, true},
	                           SCase{100.0f, CMapRenderingOptions::ALL_LAYERS, true, false},
	                           SCase{90.0f, 0u, false, false}})
	{
		options.SetAllowedLayerMask(entry.mask);
		// The labels built by the first frame fade in from nothing: the second, a little
		// later, draws them.
		Frame(96.0f, 48.0f, entry.zoom);
		std::this_thread::sleep_for(std::chrono::milliseconds(30));
		m_Graphics.Backend().ClearDrawLog();
		Frame(96.0f, 48.0f, entry.zoom);
		const SFrameDraws draws = CountDraws(m_Graphics.Backend().GetDrawLog());
		ASSERT_GT(landInView(), 0) << entry.zoom;
		// The land quads in view share draws, up to a batch's quads each.
		EXPECT_EQ(draws.terrain, (landInView() + CTerrainBatch::QUADS_PER_DRAW - 1) / CTerrainBatch::QUADS_PER_DRAW)
		    << entry.zoom << " " << entry.mask;
		EXPECT_EQ(draws.mapWidth, static_cast<float>(Map().GetWidth())) << entry.zoom;
		EXPECT_EQ(draws.water, entry.water ? 3 : 0) << entry.zoom << " " << entry.mask;
		EXPECT_EQ(draws.labels > 0, entry.labels) << entry.zoom << " " << entry.mask;
		// The border strips of the quads in view, under the border layer.
		int bordered = 0;
		for (int index : manager.GetVisibleQuads())
			bordered += manager.GetQuad(index).borderStrip.HasIndices() ? 1 : 0;
		ASSERT_GT(bordered, 0) << entry.zoom;
		EXPECT_EQ(draws.borders, entry.mask ? bordered : 0) << entry.zoom << " " << entry.mask;
		// The water borders of the quads in view, under the water border layer.
		int waterBordered = 0;
		for (int index : manager.GetVisibleQuads())
			waterBordered += manager.GetWaterBorders(index)->GetVertexCount() > 0 ? 1 : 0;
		ASSERT_GT(waterBordered, 0) << entry.zoom;
		EXPECT_EQ(draws.waterBorders, entry.mask ? waterBordered : 0) << entry.zoom << " " << entry.mask;
	}
}

// Every quad's border strip of the sample map, as the cache gives it back: each index names
// one of the strip's vertices, each vertex is the corner of a pixel of a province homed in
// the quad, each triangle lies within one pixel square, and the quads that hold the most
// border pixels (the large eastern provinces) carry theirs.
// The land pass draws the quads in view from copies made when the view's quads change: a
// quad that comes into view is drawn, and a quad whose mesh is read again is drawn anew.
TEST_F(TerrainView, TheLandPassDrawsAQuadComingIntoViewAndAQuadMeshReadAgain)
{
	CProvinceManager& manager = Manager();
	m_Graphics.Backend().EnableDrawLog(true);
	// The land quads in view in their order, and the terrain draws of a frame.
	auto landInView = [&] {
		std::vector<int> quads;
		for (int index : manager.GetVisibleQuads())
			if (manager.GetQuad(index).landVertices.GetVertexCount() > 0)
				quads.push_back(index);
		return quads;
	};
	auto terrainDraws = [&](float x) {
		m_Graphics.Backend().ClearDrawLog();
		Frame(x, 48.0f, 25.0f);
		std::vector<SNullDraw> terrain;
		for (const SNullDraw& draw : m_Graphics.Backend().GetDrawLog())
			if (draw.technique.GetStdString().rfind("TerrainShader_", 0) == 0 && draw.technique != "TerrainShader_Border")
				terrain.push_back(draw);
		return terrain;
	};
	const float width = static_cast<float>(Map().GetWidth());
	std::vector<int> before;
	for (const float x : {40.0f, std::fmod(40.0f + 110.0f, width)})
	{
		const std::vector<SNullDraw> draws = terrainDraws(x);
		const std::vector<int> quads = landInView();
		ASSERT_FALSE(quads.empty()) << x;
		EXPECT_NE(quads, before) << "the second place shows other quads";
		before = quads;
		uint64_t expected = 0;
		for (int index : quads)
			expected += static_cast<uint64_t>(manager.GetQuad(index).landIndices.GetPrimitiveCount());
		uint64_t drawn = 0;
		for (const SNullDraw& draw : draws)
			drawn += draw.primitiveCount;
		EXPECT_EQ(drawn, expected) << x;
		EXPECT_EQ(static_cast<int>(draws.size()),
		          (static_cast<int>(quads.size()) + CTerrainBatch::QUADS_PER_DRAW - 1) / CTerrainBatch::QUADS_PER_DRAW);
	}
	// The first land quad's first vertex moved one pixel east, read back into the quad.
	const int first = before.front();
	std::string record;
	manager.WriteQuadRecord(first, record);
	ASSERT_GT(record.size(), 12u);
	int16_t x = 0;
	std::memcpy(&x, record.data() + 8, 2);
	const std::vector<SNullDraw> unchanged = terrainDraws(std::fmod(40.0f + 110.0f, width));
	ASSERT_FALSE(unchanged.empty());
	ASSERT_GE(unchanged.front().vertices.size(), static_cast<size_t>(CTerrainBatch::VERTEX_SIZE));
	int16_t drawnX = 0;
	std::memcpy(&drawnX, unchanged.front().vertices.data(), 2);
	EXPECT_EQ(drawnX, x);
	const auto moved = static_cast<int16_t>(x + 1);
	std::memcpy(record.data() + 8, &moved, 2);
	ASSERT_TRUE(manager.ReadQuadRecord(first, reinterpret_cast<const uint8_t*>(record.data()), record.size()));
	const std::vector<SNullDraw> changed = terrainDraws(std::fmod(40.0f + 110.0f, width));
	ASSERT_FALSE(changed.empty());
	std::memcpy(&drawnX, changed.front().vertices.data(), 2);
	EXPECT_EQ(drawnX, moved);
}

TEST_F(TerrainView, EveryBorderTriangleOfTheSampleMapLiesOnAPixelOfItsQuadsProvinces)
{
	CProvinceManager& manager = Manager();
	constexpr int SIZE = CProvinceManager::QUAD_SIZE;
	int stripped = 0;
	size_t mostTriangles = 0;
	for (int index = 0; index < manager.GetQuadCount(); ++index)
	{
		SMapQuad& quad = manager.GetQuad(index);
		if (!quad.borderStrip.HasIndices())
			continue;
		++stripped;
		ASSERT_EQ(quad.borderStrip.GetVertexSize(), 12) << index;
		const int centreX = (index % manager.GetQuadColumns()) * SIZE + SIZE / 2;
		const int centreY = (index / manager.GetQuadColumns()) * SIZE + SIZE / 2;
		std::set<int> home;
		for (const CProvinceGraphics* province : quad.provinces)
			home.insert(province->GetTemplate()->GetId());
		const int vertexCount = quad.borderStrip.GetVertexCount();
		const uint8_t* vertices = quad.borderStrip.GetVertexBuffer()->GetData();
		// The map pixel a vertex is a corner of, and the corner's position (doubled, to stay
		// whole): u = 1 on the pixel's edge at x + 0.5, v = 1 on its edge at y - 0.5.
		struct SCorner
		{
			int pixelX, pixelY, x2, y2;
		};
		auto corner = [&](int vertex) {
			int16_t packed[2];
			std::memcpy(packed, vertices + static_cast<size_t>(vertex) * 12, sizeof(packed));
			const bool u = packed[0] > 0, v = packed[1] > 0;
			const int x = packed[0] - (u ? 1000 : -1000) + centreX;
			const int y = packed[1] - (v ? 1000 : -1000) + centreY;
			return SCorner{u ? x : x + 1, v ? y + 1 : y, 2 * x + 1, 2 * y + 1};
		};
		for (int vertex = 0; vertex < vertexCount; ++vertex)
		{
			const SCorner at = corner(vertex);
			ASSERT_TRUE(at.pixelX >= 0 && at.pixelX < Map().GetWidth() && at.pixelY >= 0 &&
			            at.pixelY < Map().GetHeight())
			    << "quad " << index << " vertex " << vertex << " at " << at.pixelX << "," << at.pixelY;
			EXPECT_TRUE(home.count(Map().GetProvinceIdAt(at.pixelX, at.pixelY)))
			    << "quad " << index << " vertex " << vertex << " at " << at.pixelX << "," << at.pixelY;
		}
		const auto* indices = reinterpret_cast<const uint16_t*>(quad.borderStrip.GetIndexBuffer()->GetData());
		const size_t indexCount = quad.borderStrip.GetIndexBuffer()->GetSize() / 2;
		ASSERT_EQ(indexCount % 3, 0u) << index;
		mostTriangles = std::max(mostTriangles, indexCount / 3);
		for (size_t at = 0; at < indexCount; at += 3)
		{
			int lowX = INT32_MAX, highX = INT32_MIN, lowY = INT32_MAX, highY = INT32_MIN;
			for (size_t k = at; k < at + 3; ++k)
			{
				ASSERT_LT(indices[k], vertexCount) << "quad " << index << " index " << k;
				const SCorner c = corner(indices[k]);
				lowX = std::min(lowX, c.x2);
				highX = std::max(highX, c.x2);
				lowY = std::min(lowY, c.y2);
				highY = std::max(highY, c.y2);
			}
			EXPECT_TRUE(highX - lowX <= 2 && highY - lowY <= 2)
			    << "quad " << index << " triangle " << at / 3 << " spans " << (highX - lowX) / 2.0 << " x "
			    << (highY - lowY) / 2.0 << " pixels";
		}
	}
	EXPECT_GT(stripped, 1);
	// The largest provinces' quads: more than a few hundred border pixels.
	EXPECT_GT(mostTriangles, 400u);
}

TEST_F(TerrainView, TheScreenPointOfAMapPointPicksItsProvinceAndPicksWrapWest)
{
	Frame(96.0f, 48.0f, 100.0f);
	int checked = 0;
	for (const std::pair<int, int>& point : {std::pair{96, 48}, std::pair{80, 40}, std::pair{110, 60},
	                                         std::pair{70, 55}, std::pair{120, 35}})
	{
		const auto screen = ScreenPointOf(static_cast<float>(point.first), static_cast<float>(point.second));
		ASSERT_TRUE(screen) << point.first << "," << point.second;
		int px = -5, py = -5;
		ASSERT_TRUE(Manager().PickMapPixel(screen->first, screen->second, m_View, px, py));
		EXPECT_EQ(std::make_pair(px, py), point);
		const CProvinceGraphics* record = m_pMap->PickProvince(screen->first, screen->second, m_View);
		const int id = Map().GetProvinceIdAt(point.first, point.second);
		ASSERT_NE(record, nullptr) << id;
		EXPECT_EQ(record->GetTemplate()->GetId(), id);
		++checked;
	}
	EXPECT_EQ(checked, 5);
	// North is up the screen: a point further north lies nearer the top.
	const auto south = ScreenPointOf(96.0f, 40.0f);
	const auto north = ScreenPointOf(96.0f, 56.0f);
	ASSERT_TRUE(south && north);
	EXPECT_LT(north->second, south->second);
	// West of the first column is the last one.
	Frame(0.0f, 48.0f, 100.0f);
	const auto west = ScreenPointOf(-1.0f, 48.0f);
	ASSERT_TRUE(west);
	int px = 0, py = 0;
	ASSERT_TRUE(Manager().PickMapPixel(west->first, west->second, m_View, px, py));
	EXPECT_EQ(px, Map().GetWidth() - 1);
	EXPECT_EQ(py, 48);
	// North of the map's last row nothing is picked.
	Frame(96.0f, 90.0f, 100.0f);
	const auto beyond = ScreenPointOf(96.0f, static_cast<float>(Map().GetHeight() + 2));
	ASSERT_TRUE(beyond);
	EXPECT_FALSE(Manager().PickMapPixel(beyond->first, beyond->second, m_View, px, py));
	EXPECT_EQ(m_pMap->PickProvince(beyond->first, beyond->second, m_View), nullptr);
}

TEST_F(TerrainView, ADeviceResetRefillsTheColoursOnTheFifthUpdateAndRebuildsLabelsAndTextures)
{
	CProvinceManager& manager = Manager();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	Map().SetMapModeCountry(germany);
	m_pMap->SetDefaultMapMode();
	manager.RefreshProvinces(2, {-1});
	manager.RefreshViewsTextures(false);
	// A German province: its colour at its texel of Texture1.
	int own = 0;
	for (const CProvinceGraphics* record : manager.GetProvinceGraphics())
		if (record && record->GetProvince() && record->GetProvince()->GetOwner() == germany)
			own = record->GetTemplate()->GetId();
	ASSERT_GT(own, 0);
	auto texel = [&]() {
		const CTexture* texture = manager.GetViewsTextureManager()->GetTexture1();
		return texture ? texture->GetLevelPixels(0)[static_cast<size_t>(own)] : 0u;
	};
	const uint32_t colour = texel();
	ASSERT_NE(colour, 0u);
	// Near the ground over the province: its labels take slots and fade in from 0.
	const SPixel centre = Map().FindTemplate(own)->GetCenter();
	Frame(static_cast<float>(centre.x), static_cast<float>(centre.y), 50.0f);
	const int labels = manager.GetUsedLabelSlotCount();
	ASSERT_GT(labels, 0);
	// Every shown label of the quads in view holds a slot, and no other.
	int shown = 0;
	for (int index : manager.GetVisibleQuads())
		for (const auto& label : manager.GetQuad(index).labels)
			shown += label->shown && !label->text.IsEmpty() ? 1 : 0;
	EXPECT_EQ(labels, shown);
	for (int slot = 0; slot < CProvinceManager::LABEL_SLOT_COUNT; ++slot)
	{
		if (manager.GetLabelSlot(slot).used)
		{
			EXPECT_EQ(manager.GetLabelSlot(slot).alpha, 0) << slot;
		}
	}
	const int recomputes = manager.GetVisibilityRecomputeCount();

	LoseAndResetDevice();
	EXPECT_EQ(manager.GetUsedLabelSlotCount(), 0);
	for (int index = 0; index < manager.GetQuadCount(); ++index)
	{
		if (manager.GetQuad(index).landVertices.GetVertexCount() > 0)
		{
			EXPECT_NE(manager.GetQuad(index).offsetTexture, nullptr) << index;
		}
	}
	// The new textures are empty until the fifth update after the reset.
	for (int update = 1; update <= 4; ++update)
	{
		Frame(static_cast<float>(centre.x), static_cast<float>(centre.y), 50.0f);
		EXPECT_NE(texel(), colour) << update;
	}
	Frame(static_cast<float>(centre.x), static_cast<float>(centre.y), 50.0f);
	EXPECT_EQ(texel(), colour);
	// The first update after the reset recomputed the view although the camera kept still,
	// and built the labels in view again.
	EXPECT_EQ(manager.GetVisibilityRecomputeCount(), recomputes + 1);
	EXPECT_EQ(manager.GetUsedLabelSlotCount(), labels);
}

TEST_F(TerrainView, TheSameMapGivesTheSameTreesOnEveryBuild)
{
	CProvinceManager& manager = Manager();
	ASSERT_TRUE(manager.AreTreesCreated());
	int wooded = -1;
	for (int index = 0; index < manager.GetQuadCount() && wooded < 0; ++index)
		if (manager.GetQuad(index).treeCount > 0)
			wooded = index;
	ASSERT_GE(wooded, 0);
	const float x = static_cast<float>((wooded % manager.GetQuadColumns()) * CProvinceManager::QUAD_SIZE + 25);
	const float y = static_cast<float>((wooded / manager.GetQuadColumns()) * CProvinceManager::QUAD_SIZE + 25);
	// The bytes of every tree buffer in use, with the quad it holds.
	auto trees = [&](CProvinceManager& from) {
		std::string bytes;
		for (int buffer = 0; buffer < CProvinceManager::TREE_BUFFER_COUNT; ++buffer)
		{
			const STreeBuffer& record = from.GetTreeBuffer(buffer);
			if (record.quad < 0)
				continue;
			bytes += std::to_string(record.quad) + ":";
			if (const CBuffer* vertices = from.GetTreeContainer(buffer).GetVertexBuffer())
				bytes.append(reinterpret_cast<const char*>(vertices->GetData()), vertices->GetSize());
		}
		return bytes;
	};
	Frame(x, y, 50.0f);
	const std::string first = trees(manager);
	ASSERT_NE(first.find(std::to_string(wooded) + ":"), std::string::npos);
	// The template holds 100 trees, each turned its own way: a buffer of more trees starts
	// over, tree 100 standing as tree 0 does (its corners the same about its first one).
	constexpr int TREE_FLOATS = CProvinceManager::TREE_VERTICES * 5;
	auto shape = [](const float* tree) {
		std::vector<float> corners;
		for (int corner = 0; corner < CProvinceManager::TREE_VERTICES; ++corner)
			for (int axis = 0; axis < 3; ++axis)
				corners.push_back(tree[corner * 5 + axis] - tree[axis]);
		return corners;
	};
	auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
		for (size_t index = 0; index < a.size(); ++index)
			if (std::fabs(a[index] - b[index]) > 1e-4f)
				return false;
		return true;
	};
	const auto* pattern = reinterpret_cast<const float*>(manager.GetTreeTemplate().data());
	int checked = 0;
	for (int buffer = 0; buffer < CProvinceManager::TREE_BUFFER_COUNT; ++buffer)
	{
		const STreeBuffer& record = manager.GetTreeBuffer(buffer);
		int vertices = 0;
		for (int count : record.vertexCounts)
			vertices += count;
		if (record.quad < 0 || vertices <= CProvinceManager::TEMPLATE_TREES * CProvinceManager::TREE_VERTICES)
			continue;
		const auto* placed = reinterpret_cast<const float*>(manager.GetTreeContainer(buffer).GetVertexBuffer()->GetData());
		EXPECT_TRUE(near(shape(placed + 100 * TREE_FLOATS), shape(placed))) << record.quad;
		EXPECT_TRUE(near(shape(placed), shape(pattern))) << record.quad;
		EXPECT_FALSE(near(shape(placed + TREE_FLOATS), shape(placed))) << record.quad;
		++checked;
	}
	EXPECT_GT(checked, 0);
	m_pMap.reset();
	m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
	Frame(x, y, 50.0f);
	EXPECT_EQ(trees(Manager()), first);
}

// The icons of the air (18) and naval (19) modes come from the recent combats as the
// viewer stands to them, hang over their provinces in group 15 and are drawn with it;
// leaving the mode takes them away.
TEST_F(TerrainView, TheAirAndNavalModesShowTheIconsOfTheRecentCombatsOnTheViewersSide)
{
	CGraphics& graphics = *m_Graphics.Get();
	graphics.ReadDefinitionFile("interface/mapicons.gfx");
	graphics.LoadTypes(LOAD_TYPE_INGAME);
	CCurrentGameState* state = GetCurrentGameState();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	Map().SetMapModeCountry(germany);
	// A German province with an air base, a province of a country not friendly to Germany.
	int own = 0;
	int foreign = 0;
	for (int id = 1; id < Map().GetProvinceCount(); ++id)
	{
		CProvince* province = state->GetProvince(id);
		if (!province || !Map().GetTemplate(id)->IsLand())
			continue;
		if (!own && province->GetOwner() == germany && province->GetController() == germany && province->GetAirBase())
			own = id;
		else if (!foreign && province->GetOwner().GetIndex() > 0 && province->GetOwner() != germany &&
		         !germany.GetCountry()->IsFriendlyTo(province->GetOwner()))
			foreign = id;
	}
	ASSERT_TRUE(own && foreign);
	const int sea = 45;
	ASSERT_TRUE(Map().IsSea(sea));
	const CCountryTag other = state->GetProvince(foreign)->GetOwner();
	// An air base of level 6: its marker at 1 + 0.2 x 5.
	CProvinceBuilding* airBase = state->GetProvince(own)->GetAirBase();
	airBase->SetMax(CFixedPoint(6));
	airBase->SetCurrent(CFixedPoint(6));
	ASSERT_EQ(airBase->GetCurrent().GetRaw(), 6000);

	CCombatManager& combats = state->GetCombatManager();
	combats.GetHistory().Clear();
	auto fought = [&](int kind, const CCountryTag& attacker, const CCountryTag& defender, int province, bool convoy) {
		std::unique_ptr<CCombat> combat(CCombat::CreateOfKind(kind));
		combat->SetConvoy(convoy);
		combat->CreateCombatants();
		combat->SetLocation(province);
		combat->GetAttacker().AddCountry(attacker);
		combat->GetDefender().AddCountry(defender);
		combats.AddHistoryEntry(*combat);
	};
	fought(CCombat::LAND_BOMBING, other, germany, own, false);   // bombed us
	fought(CCombat::AIR, other, germany, own, false);            // an air battle
	fought(CCombat::GROUND_BOMBING, germany, other, foreign, false); // bombed them
	fought(CCombat::LAND, germany, other, foreign, false);       // not an air event
	fought(CCombat::NAVAL, germany, other, sea, true);           // their convoy sunk
	fought(CCombat::NAVAL, other, germany, sea, true);           // our convoy raided
	fought(CCombat::NAVAL, other, germany, sea, false);          // a raider fought off

	CProvinceManager& manager = Manager();
	CProvinceGraphics& home = *manager.GetProvinceObject(own);
	CProvinceGraphics& away = *manager.GetProvinceObject(foreign);
	CProvinceGraphics& water = *manager.GetProvinceObject(sea);
	using E = CProvinceGraphics;
	auto shown = [](const CProvinceGraphics& record, std::initializer_list<E::EEventIcon> icons) {
		std::string names;
		for (E::EEventIcon icon : icons)
			if (record.GetEventIcon(icon))
				names += std::string(names.empty() ? "" : " ") + E::GetEventIconName(icon);
		return names;
	};
	const std::initializer_list<E::EEventIcon> air = {E::AIR_BATTLE_ICON, E::AIR_BOMBED_US_ICON,
	                                                   E::AIR_BOMBED_THEM_ICON, E::LARGE_AIR_BASE};
	const std::initializer_list<E::EEventIcon> naval = {E::NAVAL_CONVOY_RAIDED_ICON, E::NAVAL_CONVOY_SUNK_ICON,
	                                                     E::NAVAL_RAIDER_DEFENDED_ICON, E::NAVAL_RAIDER_ATTACKED_ICON};

	ASSERT_TRUE(m_pMap->SetMapModeByIndex(CGraphicalMap::AIR_MAP_MODE));
	EXPECT_EQ(shown(home, air), "air_battle_icon air_bombed_us_icon large_air_base");
	EXPECT_EQ(shown(away, air), "air_bombed_them_icon");
	EXPECT_EQ(shown(water, naval), "");
	// Over the province at its fixed offset, raised onto it; the base marker at its scale.
	auto* bombed = dynamic_cast<C3dObject*>(home.GetEventIcon(E::AIR_BOMBED_US_ICON));
	ASSERT_NE(bombed, nullptr);
	EXPECT_EQ(bombed->GetParent(), static_cast<CGraphicalObject*>(home.GetMapObject()));
	const CMatrix4x4& local = bombed->GetLocalMatrix();
	EXPECT_FLOAT_EQ(local.m[3][0], 0.0f);
	EXPECT_FLOAT_EQ(local.m[3][1], 4.0f);
	EXPECT_FLOAT_EQ(local.m[3][2], 3.0f);
	EXPECT_FLOAT_EQ(home.GetEventIcon(E::LARGE_AIR_BASE)->GetScale(), 2.0f);

	// Drawn with group 15 in the terrain pass, one camera-facing square each (the types'
	// effect technique): every icon over a province in view, the level-6 air base marker
	// among them at scale 2.
	const CProvinceTemplate& place = *Map().GetTemplate(own);
	m_Graphics.Backend().EnableDrawLog(true);
	struct SSquares
	{
		int drawn = 0;
		int inView = 0;
		int atScale2 = 0;
	};
	auto squares = [&] {
		m_Graphics.Backend().ClearDrawLog();
		Frame(place.GetCityPosition().GetX(), place.GetCityPosition().GetY(), 90.0f);
		SSquares counted;
		for (const SNullDraw& draw : m_Graphics.Backend().GetDrawLog())
			if (draw.technique == "standard")
			{
				++counted.drawn;
				for (const auto& [name, value] : draw.effectFloats)
					counted.atScale2 += name == "vScale" && value == 2.0f ? 1 : 0;
			}
		for (const CGraphicalObject* icon : m_pMap->GetGroup(15).GetChildren())
			counted.inView += icon->IsShownAndActive() ? 1 : 0;
		return counted;
	};
	const SSquares airMode = squares();
	EXPECT_TRUE(bombed->IsShownAndActive());
	// Drawn where its province lies as seen from the camera over it (on this map, narrower
	// than the placement window, the copy of the province nearest the camera).
	const float seenX = static_cast<float>(home.GetMapObject()->GetMapPosition().first) - place.GetCityPosition().GetX();
	EXPECT_NEAR(bombed->GetMatrix().m[3][0], seenX, 0.001f);
	EXPECT_LT(std::abs(seenX), 20.0f);
	EXPECT_EQ(airMode.drawn, airMode.inView);
	EXPECT_EQ(airMode.atScale2, 1);

	// The naval mode: the air icons go, the naval ones come; the land combat showed nowhere.
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(CGraphicalMap::NAVAL_MAP_MODE));
	EXPECT_EQ(shown(home, air), "");
	EXPECT_EQ(shown(away, air), "");
	EXPECT_EQ(shown(water, naval), "naval_convoy_raided_icon naval_convoy_sunk_icon naval_raider_defended_icon");
	const SSquares navalMode = squares();
	EXPECT_EQ(navalMode.drawn, navalMode.inView);
	EXPECT_EQ(navalMode.atScale2, 0);
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(1));
	EXPECT_EQ(shown(water, naval), "");
	EXPECT_TRUE(m_pMap->GetGroup(15).GetChildren().empty());
	EXPECT_EQ(squares().drawn, 0);

	// A second positive count keeps the icon's first object; 0 and below take it away.
	home.SetAirBattleIcon(2, *m_pMap);
	CGraphicalObject* first = home.GetEventIcon(E::AIR_BATTLE_ICON);
	ASSERT_NE(first, nullptr);
	home.SetAirBattleIcon(5, *m_pMap);
	EXPECT_EQ(home.GetEventIcon(E::AIR_BATTLE_ICON), first);
	home.SetAirBattleIcon(-1, *m_pMap);
	EXPECT_EQ(home.GetEventIcon(E::AIR_BATTLE_ICON), nullptr);
	home.SetAirBaseMarker(1, *m_pMap);
	EXPECT_FLOAT_EQ(home.GetEventIcon(E::LARGE_AIR_BASE)->GetScale(), 1.0f);
	home.SetAirBaseMarker(0, *m_pMap);
	EXPECT_EQ(home.GetEventIcon(E::LARGE_AIR_BASE), nullptr);
	EXPECT_TRUE(m_pMap->GetGroup(15).GetChildren().empty());
	// The map goes with icons shown: the records go first, then the group with the icons.
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(CGraphicalMap::AIR_MAP_MODE));
	EXPECT_NE(home.GetEventIcon(E::AIR_BOMBED_US_ICON), nullptr);
	m_pMap.reset();
}
} // namespace

namespace
{
std::vector<std::string> s_FatalTexts;
void RecordFatal(const CString& text)
{
	s_FatalTexts.push_back(text.GetStdString());
}

// The labels of a province, over every quad.
std::vector<SProvinceLabel*> LabelsOf(CProvinceManager& manager, int id)
{
	std::vector<SProvinceLabel*> labels;
	for (int index = 0; index < manager.GetQuadCount(); ++index)
		for (auto& label : manager.GetQuad(index).labels)
			if (static_cast<int>(label->provinceId) == id)
				labels.push_back(label.get());
	return labels;
}
} // namespace

// A province renamed in the game shows its new name: its built label gives its slot back
// and the next frame builds it with the new text; a label moved by the placement tool
// moves whether it holds a slot or not.
TEST_F(TerrainView, ARenamedOrMovedLabelIsBuiltAgainAndIdsOutsideTheMapFindNothing)
{
	CProvinceManager& manager = Manager();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	Map().SetMapModeCountry(germany);
	m_pMap->SetDefaultMapMode();
	manager.RefreshProvinces(2, {-1});
	int own = 0;
	for (const CProvinceGraphics* record : manager.GetProvinceGraphics())
		if (record && record->GetProvince() && record->GetProvince()->GetOwner() == germany &&
		    !LabelsOf(manager, record->GetTemplate()->GetId()).empty())
			own = record->GetTemplate()->GetId();
	ASSERT_GT(own, 0);
	SProvinceLabel* label = LabelsOf(manager, own).front();

	// Far from the ground no label holds a slot; the placement tool's edit still moves it.
	ASSERT_EQ(label->slot, -1);
	const SPixel centre = Map().FindTemplate(own)->GetCenter();
	manager.UpdateProvinceObjectPositions(own, static_cast<float>(centre.x), static_cast<float>(centre.y), 0.5f, 1.5f);
	EXPECT_FLOAT_EQ(label->rotation, 0.5f);
	EXPECT_FLOAT_EQ(label->scale, 1.5f);

	Frame(static_cast<float>(centre.x), static_cast<float>(centre.y), 50.0f);
	ASSERT_GE(label->slot, 0);
	const int slot = label->slot;
	const int used = manager.GetUsedLabelSlotCount();
	GetCurrentGameState()->GetProvince(own)->SetName(CString("Neuland"));
	EXPECT_EQ(label->text.GetStdString(), "Neuland");
	EXPECT_EQ(label->slot, -1);
	EXPECT_FALSE(manager.GetLabelSlot(slot).used);
	EXPECT_EQ(manager.GetUsedLabelSlotCount(), used - 1);
	Frame(static_cast<float>(centre.x), static_cast<float>(centre.y), 50.0f);
	ASSERT_GE(label->slot, 0);
	EXPECT_EQ(manager.GetLabelSlot(label->slot).label, label);
	EXPECT_EQ(manager.GetUsedLabelSlotCount(), used);

	// Ids the map does not have: no record, and a refresh of them changes nothing.
	EXPECT_EQ(manager.GetProvinceObject(-1), nullptr);
	EXPECT_EQ(manager.GetProvinceObject(Map().GetProvinceCount()), nullptr);
	EXPECT_NE(manager.GetProvinceObject(own), nullptr);
	manager.RefreshProvinces(4, {-7, Map().GetProvinceCount() + 100});
	EXPECT_EQ(manager.GetUsedLabelSlotCount(), used);

	// The map in use is the current one until it goes; a rename then reaches no label.
	EXPECT_EQ(CGraphicalMap::GetCurrent(), m_pMap.get());
	m_pMap.reset();
	EXPECT_EQ(CGraphicalMap::GetCurrent(), nullptr);
	GetCurrentGameState()->GetProvince(own)->SetName(CString("Altland"));
}

// A vertex layout the device refuses is fatal, named by its own name.
TEST_F(TerrainView, ARefusedVertexLayoutIsReportedUnderItsOwnName)
{
	m_pMap.reset();
	s_FatalTexts.clear();
	CProvinceManager::SetFatalHandler(&RecordFatal);
	CProvinceManager::SetFailingDeclaration(CString("ProvinceColorVertexDecl"));
	m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
	CProvinceManager::SetFailingDeclaration(CString());
	CProvinceManager::SetFatalHandler(nullptr);
	ASSERT_FALSE(s_FatalTexts.empty());
	EXPECT_EQ(s_FatalTexts.front(), "CreateVertexDeclaration failed!! (ProvinceColorVertexDecl)");
}

// Switching the unit names makes the map's next update refresh the text shown with each
// unit's counter: "???" for a unit the player sees at intel 4 or less, else the unit's
// name with the names shown and its leader's name (none without a leader) without them.
TEST_F(TerrainView, SwitchingTheUnitNamesRefreshesEveryUnitsCounterText)
{
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	std::vector<CUnit*> units;
	for (CUnit* unit : germany.GetCountry()->GetUnits())
		if (unit)
			units.push_back(unit);
	ASSERT_GE(units.size(), 2u);
	// The seen unit one with a leader where the country has one.
	std::stable_partition(units.begin(), units.end(), [](const CUnit* unit) { return unit->GetLeader() != nullptr; });
	CUnit& seen = *units[0];
	CUnit& hidden = *units[1];
	hidden.SetIntelLevel(4);
	seen.SetIntelLevel(5);
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const bool names = options.GetShowUnitNames();
	options.SetShowUnitNames(!names);
	options.SetShowUnitNames(true);
	ASSERT_TRUE(options.GetUnitNamesChanged());
	Frame(96.0f, 48.0f, 100.0f);
	EXPECT_FALSE(options.GetUnitNamesChanged());
	EXPECT_EQ(hidden.GetCounterLabel().GetStdString(), "???");
	EXPECT_EQ(seen.GetCounterLabel().GetStdString(), seen.GetName().GetStdString());
	ASSERT_FALSE(seen.GetName().IsEmpty());
	options.SetShowUnitNames(false);
	Frame(96.0f, 48.0f, 100.0f);
	EXPECT_EQ(hidden.GetCounterLabel().GetStdString(), "???");
	EXPECT_EQ(seen.GetCounterLabel().GetStdString(),
	          seen.GetLeader() ? seen.GetLeader()->GetName().GetStdString() : std::string());
	options.SetShowUnitNames(names);
	options.SetUnitNamesChanged(false);
}
