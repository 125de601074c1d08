// The 3D map of small maps drawn in the tests: the province meshes of two provinces side
// by side and of a diagonal cut, a province reaching over three quads, and the bounds
// of the views textures and of a quad's land mesh.
#include "terrainfixturemap.h"
#include "../../common/allocationcounter.h"

#include "map/map.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "terrain/provincegraphics.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "map/province.h"
#include "map/weather.h"
#include "terrain/provincemanager.h"
#include "graphics/provinceobject.h"
#include "terrain/viewstexturemanager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <map>
#include <string>

namespace
{
using TerrainTest::CFixtureMap;
using TerrainTest::DrawnMap;

// Two land provinces filling one quad, split straight down or along a staircase; the
// staircase is cut along its diagonal, half a pixel of each step going to each side.
// Either way the two meshes cover the quad's pixels exactly, each with its own id, and a
// second start reads the same meshes back from the caches.
TEST(TerrainFixture, TwoProvincesAndADiagonalCutGiveEachProvinceItsOwnPixels)
{
	struct SCase
	{
		const char* what;
		std::function<char(int, int)> pixel;
		bool cut;
	};
	constexpr int SIZE = 40;
	const SCase cases[] = {
	    {"straight", [](int x, int) { return x < 17 ? 'a' : 'b'; }, false},
	    {"staircase", [](int x, int y) { return x < y ? 'a' : 'b'; }, true},
	};
	for (const SCase& entry : cases)
	{
		CFixtureMap fixture(DrawnMap(SIZE, SIZE, entry.pixel));
		fixture.Build();
		CProvinceManager& manager = fixture.Manager();
		ASSERT_EQ(manager.GetQuadCount(), 1) << entry.what;
		const SMapQuad& quad = manager.GetQuad(0);
		ASSERT_EQ(quad.provinces.size(), 2u) << entry.what;
		int pixels[3] = {};
		for (int y = 0; y < SIZE; ++y)
			for (int x = 0; x < SIZE; ++x)
				++pixels[fixture.Map().GetProvinceIdAt(x, y)];
		ASSERT_EQ(pixels[0], 0) << entry.what;
		const auto meshes = TerrainTest::ProvinceMeshes(quad);
		ASSERT_EQ(meshes.size(), 2u) << entry.what;
		double total = 0.0;
		for (const auto& [id, mesh] : meshes)
		{
			EXPECT_GT(mesh.triangles, 0) << entry.what << " " << id;
			EXPECT_TRUE(mesh.idsRight) << entry.what << " " << id;
			EXPECT_EQ(manager.GetProvinceObject(id)->GetTemplate()->GetId(), id) << entry.what;
			total += mesh.area;
			if (!entry.cut)
			{
				EXPECT_DOUBLE_EQ(mesh.area, pixels[id]) << entry.what << " " << id;
			}
			else
			{
				// Cut steps move half pixels: the area is off its pixel count by a half.
				EXPECT_NE(mesh.area, pixels[id]) << entry.what << " " << id;
				EXPECT_DOUBLE_EQ(mesh.area * 2.0, std::round(mesh.area * 2.0)) << entry.what << " " << id;
			}
		}
		EXPECT_DOUBLE_EQ(total, SIZE * SIZE) << entry.what;
		const std::string cold = TerrainTest::MeshHash(manager);
		fixture.Restart();
		EXPECT_FALSE(fixture.Log().Has(LOG_KERNEL_RELEASE, "REcreating quads")) << entry.what;
		EXPECT_EQ(TerrainTest::MeshHash(fixture.Manager()), cold) << entry.what;
	}
}

// A province reaching over three quads of a row belongs to the quad of its centre, which
// holds its whole mesh and the box of its offset texture; the quads on either side draw
// that quad with them, so that the province shows wherever any part of it is in view.
TEST(TerrainFixture, AProvinceOverThreeQuadsIsDrawnWithEachOfThem)
{
	// 'a' from x = 0 to 149 (quads 0 to 2, centre in quad 1), 'b' in the fourth column.
	CFixtureMap fixture(DrawnMap(170, 40, [](int x, int) { return x < 150 ? 'a' : 'b'; }));
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	ASSERT_EQ(manager.GetQuadColumns(), 4);
	ASSERT_EQ(manager.GetQuadRows(), 1);
	const SMapQuad& home = manager.GetQuad(1);
	const auto meshes = TerrainTest::ProvinceMeshes(home);
	ASSERT_EQ(meshes.count(1), 1u);
	EXPECT_DOUBLE_EQ(meshes.at(1).area, 150.0 * 40.0);
	EXPECT_TRUE(meshes.at(1).idsRight);
	EXPECT_EQ(std::vector<int>(home.box, home.box + 4), (std::vector<int>{0, 0, 150, 40}));
	for (int side : {0, 2})
	{
		const std::vector<int32_t>& with = manager.GetQuad(side).drawnWith;
		EXPECT_EQ(std::count(with.begin(), with.end(), 1), 1) << side;
		EXPECT_TRUE(TerrainTest::ProvinceMeshes(manager.GetQuad(side)).empty()) << side;
	}
	EXPECT_TRUE(manager.GetQuad(3).drawnWith.empty());
	// Near the ground over the western end: the home quad is drawn with the western one.
	CMapCamera camera(1024, 768, fixture.Map().GetWidth(), fixture.Map().GetHeight());
	CCameraView view(1024, 768);
	camera.SetZoom(static_cast<float>(camera.GetMinZoom()));
	camera.SetPosition(10.0f, 20.0f);
	view.CopyCamera(camera);
	view.UpdateFrustum();
	manager.Update(camera, view, false);
	const std::vector<int>& visible = manager.GetVisibleQuads();
	EXPECT_NE(std::find(visible.begin(), visible.end(), 0), visible.end());
	EXPECT_NE(std::find(visible.begin(), visible.end(), 1), visible.end());
	// The home quad keeps the mark of the quad it is drawn with, although it comes later
	// in the order: its province's object is active, so its markers stand with its land.
	EXPECT_TRUE(manager.GetQuad(1).visible);
	ASSERT_NE(manager.GetProvinceObject(1)->GetMapObject(), nullptr);
	EXPECT_TRUE(manager.GetProvinceObject(1)->GetMapObject()->IsShownAndActive());
}

// The border texture gives each province 14 texels from texel 14 x id: a province with
// more neighbours than that keeps its first 14 and spills nothing into the next block;
// ids whose block would run past the texture's end (18,724 and above) get none, and
// that is logged once.
TEST(TerrainFixture, TheBorderTextureKeepsEachBlockToItsTexelsAndSkipsIdsBeyondIt)
{
	// 'a' a row across the middle with 15 provinces of 4 pixels above it and 15 below.
	CFixtureMap fixture(DrawnMap(60, 9, [](int x, int y) {
		if (y == 4)
			return 'a';
		const int slot = x / 4 + (y > 4 ? 15 : 0);
		return static_cast<char>(slot < 25 ? 'b' + slot : 'A' + slot - 25);
	}));
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	const CProvinceTemplate* crowded = fixture.Map().FindTemplate(1);
	ASSERT_EQ(crowded->GetAdjacencies().size(), 30u);
	const int neighbour = 2;
	const size_t neighbours = fixture.Map().FindTemplate(neighbour)->GetAdjacencies().size();
	ASSERT_LT(neighbours, 14u);
	CViewsTextureManager& textures = *manager.GetViewsTextureManager();
	constexpr int BLOCK = CViewsTextureManager::BORDER_BLOCK;
	// The texels of a block that hold a neighbour's border (no game: every neighbour's
	// controller differs), and whether the rest are clear but for the province's corner
	// cells (blue 0) right after them.
	auto block = [&](int id) {
		const std::vector<uint32_t>& texels = textures.GetBorderTexture()->GetLevelPixels(0);
		const auto& lists = manager.GetCornerLists();
		const size_t corners = static_cast<size_t>(id) < lists.size() ? lists[static_cast<size_t>(id)].size() : 0;
		int borders = 0;
		bool clearAfter = true;
		for (int texel = 0; texel < BLOCK; ++texel)
		{
			const uint32_t value = texels[static_cast<size_t>(BLOCK * id + texel)];
			if (value == 0x400000FFu && texel == borders)
				++borders;
			else if (static_cast<size_t>(texel - borders) < corners)
				clearAfter = clearAfter && (value & 0xFFu) == 0;
			else
				clearAfter = clearAfter && value == 0;
		}
		return std::make_pair(borders, clearAfter);
	};
	textures.UpdateBorderTexture();
	EXPECT_EQ(block(1), std::make_pair(BLOCK, true));
	EXPECT_EQ(block(neighbour), std::make_pair(static_cast<int>(neighbours), true));

	// The crowded province again at the last id that fits, whose block ends 8 texels
	// before the texture does (30 entries would run 8 texels past its end), and at the first
	// that does not.
	constexpr int LAST = CViewsTextureManager::BORDER_TEXTURE_SIZE * CViewsTextureManager::BORDER_TEXTURE_SIZE / BLOCK - 1;
	ASSERT_EQ(LAST, 18723);
	std::vector<CProvinceGraphics*> records(LAST + 10, nullptr);
	records[1] = manager.GetProvinceObject(1);
	records[LAST] = manager.GetProvinceObject(1);
	records[LAST + 1] = manager.GetProvinceObject(1);
	const CCapturedLog log;
	textures.SetProvinceColors(records, false);
	textures.UpdateBorderTexture();
	textures.UpdateBorderTexture();
	EXPECT_EQ(block(1), std::make_pair(BLOCK, true));
	EXPECT_EQ(block(LAST), std::make_pair(BLOCK, true));
	const std::vector<uint32_t>& texels = textures.GetBorderTexture()->GetLevelPixels(0);
	EXPECT_TRUE(std::all_of(texels.begin() + BLOCK * (LAST + 1), texels.end(), [](uint32_t value) { return value == 0; }));
	EXPECT_EQ(log.Count(LOG_ERROR, "the border texture holds no block for province 18724 and above"), 1);
	textures.SetProvinceColors(manager.GetProvinceGraphics(), false);
}

// A quad whose land needs more vertices than 16-bit indices reach gets no mesh, with an
// Error; the other quads are built.
TEST(TerrainFixture, AQuadOfMoreThan65535LandVerticesFailsAlone)
{
	// 'a': 130 x 128 pixels standing apart (four corners each, 66,560 in all) around the
	// centre quad; 'b' a strip along the eastern edge, in a quad of its own.
	constexpr int WIDTH = 264, HEIGHT = 260;
	CFixtureMap fixture(DrawnMap(WIDTH, HEIGHT, [](int x, int y) {
		if (x >= WIDTH - 2)
			return 'b';
		return x >= 2 && y >= 2 && y < 258 && x % 2 == 0 && y % 2 == 0 ? 'a' : '.';
	}));
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	const int columns = manager.GetQuadColumns();
	const int crowded = 2 * columns + 2;
	const int strip = 2 * columns + 5;
	ASSERT_EQ(manager.GetQuad(crowded).provinces.size(), 1u);
	EXPECT_TRUE(fixture.Log().Has(LOG_ERROR, "Error: the land of quad " + std::to_string(crowded) + " has 66560 vertices"));
	EXPECT_EQ(manager.GetQuad(crowded).landVertices.GetVertexCount(), 0);
	const auto meshes = TerrainTest::ProvinceMeshes(manager.GetQuad(strip));
	ASSERT_EQ(meshes.count(2), 1u);
	EXPECT_DOUBLE_EQ(meshes.at(2).area, 2.0 * HEIGHT);
}

// A failure while the provinces' objects are made (here the heap refusing one) is logged
// and passed on: the map is not made, and no half-made map stays the current one.
TEST(TerrainFixture, AFailureWhileCreatingProvincesIsLoggedAndPassedOn)
{
	CFixtureMap fixture(DrawnMap(40, 20, [](int x, int) { return x < 20 ? 'a' : 'b'; }));
	FailNextAllocationOfSize(sizeof(CProvinceObject));
	EXPECT_THROW(fixture.Build(), std::bad_alloc);
	FailNextAllocationOfSize(0);
	EXPECT_TRUE(fixture.Log().Has(LOG_ERROR, "Fatal error while creating provinces!"));
	EXPECT_EQ(CGraphicalMap::GetCurrent(), nullptr);
	// The next attempt builds it.
	const CGraphicalMap& map = fixture.Build();
	EXPECT_EQ(CGraphicalMap::GetCurrent(), &map);
}

// A refresh of the trees for several provinces gives back the tree buffers of every quad
// that one of their boxes reaches, and only those: the next fill takes the provinces'
// new state (here the snow of the weather map mode, which moves the atlas column).
TEST(TerrainFixture, ARefreshOfSeveralProvincesRefillsTheTreesOfEachOfTheirQuads)
{
	// 'a' to 'd' a block inside each of four quads, 'e' around them; woods everywhere.
	MapTest::SMapSpec spec = DrawnMap(200, 40, [](int x, int y) {
		return y >= 10 && y < 30 && x % 50 >= 10 && x % 50 < 40 ? static_cast<char>('a' + x / 50) : 'e';
	});
	spec.trees = "pine = { texture = \"terrain/pine.dds\" tree_density = 0.5 }\n";
	const std::string plains = "plains_gfx = { type = plains color = { 1 } }";
	spec.terrainDefinition.replace(spec.terrainDefinition.find(plains), plains.size(),
	                               "plains_gfx = { type = plains color = { 1 } tree = pine }");
	CFixtureMap fixture(spec);
	fixture.InstallProvinces();
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	ASSERT_TRUE(manager.AreTreesCreated());
	CMapCamera camera(1024, 768, fixture.Map().GetWidth(), fixture.Map().GetHeight());
	CCameraView view(1024, 768);
	camera.SetZoom(90.0f);
	camera.SetPosition(100.0f, 20.0f);
	view.CopyCamera(camera);
	view.UpdateFrustum();
	manager.Update(camera, view, false);
	// Per quad: whether its buffer's trees take the snow column (u from 0.5 on).
	auto snowy = [&] {
		std::map<int, bool> quads;
		for (int buffer = 0; buffer < CProvinceManager::TREE_BUFFER_COUNT; ++buffer)
		{
			const STreeBuffer& record = manager.GetTreeBuffer(buffer);
			int vertices = 0;
			for (int count : record.vertexCounts)
				vertices += count;
			if (record.quad < 0 || vertices == 0)
				continue;
			const auto* tree = reinterpret_cast<const float*>(manager.GetTreeContainer(buffer).GetVertexBuffer()->GetData());
			float lowest = 1.0f;
			for (int corner = 0; corner < CProvinceManager::TREE_VERTICES; ++corner)
				lowest = std::min(lowest, tree[corner * 5 + 3]);
			quads[record.quad] = lowest >= 0.5f;
		}
		return quads;
	};
	const std::map<int, bool> before = snowy();
	for (int quad = 0; quad < 4; ++quad)
		ASSERT_EQ(before.count(quad), 1u) << quad;
	for (const auto& [quad, snow] : before)
		EXPECT_FALSE(snow) << quad;
	fixture.Map().SetMapMode(11);
	for (int id = 1; id < fixture.Map().GetProvinceCount(); ++id)
		fixture.Map().FindProvince(id)->GetWeather().SetTemperature(CFixedPoint(-10));
	manager.RefreshProvinces(4, {1, 3});
	const std::map<int, bool> after = snowy();
	EXPECT_EQ(after, (std::map<int, bool>{{0, true}, {1, false}, {2, true}, {3, false}}));
}
} // namespace
