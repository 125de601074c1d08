// The border bitmap of a drawn map (its cells, its cache file read on a second start and
// recomputed when damaged), the border strips and corners of the province meshes, and
// the corner cache after a change of control.
#include "terrainfixturemap.h"

#include "defs/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/nullbackend.h"
#include "graphics/primitivescontainer.h"
#include "log/logstream.h"
#include "terrain/bordermanager.h"
#include "terrain/provincemanager.h"
#include "terrain/viewstexturemanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;
using TerrainTest::CFixtureMap;

constexpr int WIDTH = 14;
constexpr int HEIGHT = 10;
constexpr int W = WIDTH + 1;
constexpr int H = HEIGHT + 1;

// a (1) and b (2) of one region, c (3) and the sea d (4) of another, the sea e (5) of
// none, and a patch without province at x 2..3, y 8..9:
//
//     x  0 1 2 3 4 | 5 6 7 8 | 9 10 | 11 12 13
//     y < 5   a    |    b    |  d   |    e
//     y >= 5  a    |    c    |  d   |    e
MapTest::SMapSpec BorderMap()
{
	MapTest::SMapSpec spec = TerrainTest::DrawnMap(WIDTH, HEIGHT, [](int x, int y) {
		if (x >= 2 && x <= 3 && y >= 8)
			return '0';
		if (x < 5)
			return 'a';
		if (x < 9)
			return y < 5 ? 'b' : 'c';
		return x < 11 ? 'd' : 'e';
	});
	spec.seaStarts = {4, 5};
	spec.regions = "north_region = { 1 2 }\nsouth_region = { 3 4 }\n";
	return spec;
}

std::string ReadBytes(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using TWaterVertex = CBorderManager::SWaterBorderVertex;

std::vector<TWaterVertex> UploadedWaterVertices(const CPrimitivesContainer& container)
{
	std::vector<TWaterVertex> vertices(static_cast<size_t>(container.GetVertexCount()));
	if (!vertices.empty())
		std::memcpy(vertices.data(), container.GetVertexBuffer()->GetData(), vertices.size() * sizeof(TWaterVertex));
	return vertices;
}

bool operator==(const TWaterVertex& a, const TWaterVertex& b)
{
	return std::memcmp(&a, &b, sizeof(TWaterVertex)) == 0;
}

fs::path BitmapPath(CProvinceManager& manager)
{
	return fs::path(manager.GetBorderBitmapPath().GetStdString());
}

// Byte k of cell (x, y) of the stored bitmap.
int CellByte(const std::string& bytes, int x, int y, int k)
{
	return static_cast<uint8_t>(bytes[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k)]);
}
} // namespace

TEST(BorderManager, TheBitmapMarksBordersRegionsCornersAndEmptyAreasAndIsReadOnTheNextStart)
{
	CFixtureMap fixture(BorderMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	ASSERT_NE(manager.GetBorderManager(), nullptr);
	EXPECT_FALSE(manager.GetBorderManager()->WasRead());
	EXPECT_EQ(fixture.Log().Count(LOG_TIMING, "    CBorderManager::FillBitmap() <"), 1);
	const fs::path path = BitmapPath(manager);
	const std::string bytes = ReadBytes(path);
	ASSERT_EQ(bytes.size(), static_cast<size_t>(W * H * 4));

	struct SCell
	{
		const char* what;
		int x, y;
		int code;
		int shade;
	};
	const SCell cells[] = {
	    {"a toward b, one region", 4, 2, 1, 64},
	    {"b toward a", 5, 2, 2, 64},
	    {"a toward c, across regions", 4, 6, 17, 64},
	    {"c toward a", 5, 6, 18, 64},
	    {"b toward c below", 6, 4, 20, 64},
	    {"c toward b above", 6, 5, 24, 64},
	    {"left and below meet: a corner", 5, 4, 11, 64},
	    {"land beside sea: no border", 8, 2, 0, 64},
	    {"sea toward sea of another region: no region flag", 10, 2, 1, 64},
	    {"the other sea", 11, 2, 2, 64},
	    {"inside a", 2, 3, 0, 64},
	    {"column 0", 0, 3, 1, 64},
	    {"an empty area", 2, 8, 0, 255},
	    {"the empty area's edge column follows", 1, 8, 0, 255},
	    {"the top row", 4, 0, 0, 0},
	};
	for (const SCell& cell : cells)
	{
		EXPECT_EQ(CellByte(bytes, cell.x, cell.y, 0), cell.code) << cell.what;
		EXPECT_EQ(CellByte(bytes, cell.x, cell.y, 1), cell.shade) << cell.what;
		EXPECT_EQ(CellByte(bytes, cell.x, cell.y, 2), 0) << cell.what;
	}
	for (int y = 1; y <= H - 2; ++y)
		EXPECT_EQ(CellByte(bytes, 0, y, 0), 1) << y;

	// A second start reads the file: the line again, the bytes untouched.
	const auto written = fs::last_write_time(path);
	fixture.Restart();
	EXPECT_TRUE(fixture.Manager().GetBorderManager()->WasRead());
	EXPECT_EQ(fixture.Log().Count(LOG_TIMING, "    CBorderManager::FillBitmap() <"), 1);
	EXPECT_EQ(ReadBytes(path), bytes);
	EXPECT_EQ(fs::last_write_time(path), written);

	// A short file is computed again and written whole; so is a longer one, which was
	// written for another map.
	fs::resize_file(path, bytes.size() - 1);
	fixture.Restart();
	EXPECT_FALSE(fixture.Manager().GetBorderManager()->WasRead());
	EXPECT_EQ(ReadBytes(path), bytes);
	fs::resize_file(path, bytes.size() + 4 * W);
	fixture.Restart();
	EXPECT_FALSE(fixture.Manager().GetBorderManager()->WasRead());
	EXPECT_EQ(ReadBytes(path), bytes);
	EXPECT_EQ(fixture.Log().Count(LOG_TIMING, "    CBorderManager::FillBitmap() <"), 1);
}

// A region border meeting a plain one on a perpendicular side becomes the corner code that
// draws both sides and names the region border's side as the one across regions; a
// region border beside a parallel plain one stays as it is. The region's side of each
// corner code, as the corners between three provinces are made.
TEST(BorderManager, ARegionBorderMeetingAPlainOneBecomesTheCornerOfBothSides)
{
	const std::pair<uint8_t, uint8_t> regionSides[] = {{3, 1}, {7, 4},  {11, 4}, {12, 2},
	                                                   {13, 8}, {14, 1}, {15, 2}, {19, 8}};
	auto regionSideOf = [&regionSides](uint8_t code) {
		for (const auto& [corner, side] : regionSides)
			if (corner == code)
				return side;
		return uint8_t{0};
	};
	for (const uint8_t region : {17, 18, 20, 24})
		for (const uint8_t plain : {1, 2, 4, 8})
		{
			const uint8_t side = region & 15;
			const bool perpendicular = ((side | plain) & 3) != 0 && ((side | plain) & 12) != 0;
			const uint8_t corner = CBorderManager::MergeCorner(region, plain);
			SCOPED_TRACE("region border " + std::to_string(region) + ", plain border " + std::to_string(plain));
			if (!perpendicular)
			{
				EXPECT_EQ(corner, 0);
				continue;
			}
			EXPECT_EQ(TerrainTest::DrawnSides(corner), side | plain) << "corner " << int(corner);
			EXPECT_EQ(regionSideOf(corner), side) << "corner " << int(corner);
		}
	EXPECT_EQ(CBorderManager::MergeCorner(0, 2), 0);
	EXPECT_EQ(CBorderManager::MergeCorner(24, 3), 0);
}

TEST(BorderManager, CornersAreListedOnceAndTheStripsCarryTheBitmapsCodes)
{
	CFixtureMap fixture(BorderMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	const auto& corners = manager.GetCornerLists();
	// Where b meets a and c, and c meets a and b.
	EXPECT_EQ(corners[2], (std::vector<std::pair<int, int>>{{5, 4}}));
	EXPECT_EQ(corners[3], (std::vector<std::pair<int, int>>{{5, 5}}));
	EXPECT_TRUE(corners[1].empty());
	const SMapQuad& quad = manager.GetQuad(0);
	ASSERT_TRUE(quad.borderStrip.HasIndices());
	// Read back from the cache: 12-byte vertices, every triangle on distinct vertices that
	// carry a border or diagonal code.
	ASSERT_EQ(quad.borderStrip.GetVertexSize(), 12);
	const uint8_t* vertices = quad.borderStrip.GetVertexBuffer()->GetData();
	const auto* indices = reinterpret_cast<const uint16_t*>(quad.borderStrip.GetIndexBuffer()->GetData());
	const size_t indexCount = quad.borderStrip.GetIndexBuffer()->GetSize() / 2;
	ASSERT_EQ(indexCount % 3, 0u);
	std::set<int> codes;
	for (size_t at = 0; at < indexCount; ++at)
	{
		ASSERT_LT(indices[at], quad.borderStrip.GetVertexCount());
		const uint8_t* vertex = vertices + static_cast<size_t>(indices[at]) * 12;
		EXPECT_TRUE(vertex[8] != 0 || vertex[11] != 0);
		codes.insert(vertex[8] / 8);
		if (at % 3 == 2)
		{
			EXPECT_NE(indices[at - 2], indices[at - 1]);
			EXPECT_NE(indices[at - 1], indices[at]);
			EXPECT_NE(indices[at - 2], indices[at]);
		}
	}
	for (int code : {1, 2, 11, 17, 18, 20, 24})
		EXPECT_TRUE(codes.count(code)) << code;
	// The warm start reads the same strips.
	std::string cold(reinterpret_cast<const char*>(vertices),
	                 static_cast<size_t>(quad.borderStrip.GetVertexCount()) * 12);
	fixture.Restart();
	const SMapQuad& warm = fixture.Manager().GetQuad(0);
	ASSERT_TRUE(warm.borderStrip.HasIndices());
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(warm.borderStrip.GetVertexBuffer()->GetData()),
	                      static_cast<size_t>(warm.borderStrip.GetVertexCount()) * 12),
	          cold);
}

TEST(BorderManager, WeldingMergesEqualVerticesAndDropsThoseWithoutCodes)
{
	using TVertex = CProvinceManager::SBorderVertex;
	// Two squares side by side sharing an edge, and one square without any code.
	auto square = [](float x, uint8_t code, std::vector<TVertex>& vertices, std::vector<uint32_t>& indices) {
		const uint32_t b = static_cast<uint32_t>(vertices.size());
		for (uint32_t index : {b, b + 1, b + 2, b + 2, b + 3, b})
			indices.push_back(index);
		vertices.push_back({x - 0.5f, -0.5f, 1, 0, {code, 0, 1, 0}, 0.0f, 1.0f});
		vertices.push_back({x - 0.5f, 0.5f, 1, 0, {code, 0, 1, 0}, 0.0f, 0.0f});
		vertices.push_back({x + 0.5f, 0.5f, 1, 0, {code, 0, 1, 0}, 1.0f, 0.0f});
		vertices.push_back({x + 0.5f, -0.5f, 1, 0, {code, 0, 1, 0}, 1.0f, 1.0f});
	};
	std::vector<TVertex> vertices;
	std::vector<uint32_t> indices;
	square(0.0f, 8, vertices, indices);
	square(0.0f, 8, vertices, indices); // the same square again: merged whole
	square(5.0f, 0, vertices, indices); // no code: dropped
	CProvinceManager::WeldBorderVertices(vertices, indices);
	EXPECT_EQ(vertices.size(), 4u);
	EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0}));
	// The packed form keeps the corner flags in the sign of the shifted position.
	uint8_t packed[12];
	CProvinceManager::PackBorderVertex(vertices[2], packed);
	int16_t x = 0, y = 0;
	std::memcpy(&x, packed, 2);
	std::memcpy(&y, packed + 2, 2);
	EXPECT_EQ(x, 1000);
	EXPECT_EQ(y, -1000);
}

TEST(BorderManager, AChangeOfControlMarksTheCornerCellsOnBothSidesAndTheBorderTexture)
{
	CFixtureMap fixture(BorderMap());
	fixture.InstallProvinces();
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	CBorderManager& borders = *manager.GetBorderManager();
	ASSERT_TRUE(borders.IsCornerCacheBuilt());
	ASSERT_NE(borders.FindCornerCell(5, 4), nullptr);
	ASSERT_NE(borders.FindCornerCell(5, 5), nullptr);
	EXPECT_EQ((*borders.FindCornerCell(5, 4))[0], 11);
	EXPECT_EQ(borders.FindCornerCell(9, 9), nullptr);

	const CCountryTag north("NOR", 1), south("SOU", 2);
	for (int id : {1, 2})
		fixture.Map().FindProvince(id)->SetController(north);
	fixture.Map().FindProvince(3)->SetController(south);
	manager.RefreshProvinces(1, {3});
	// b's corner borders c below; c's corner borders a on its left and b above.
	EXPECT_EQ((*borders.FindCornerCell(5, 4))[2], 4);
	EXPECT_EQ((*borders.FindCornerCell(5, 5))[2], 2 | 8);
	// The border texture: c's corner texel carries the controller borders (red) and its
	// border code (alpha).
	const CProvinceTemplate* c = fixture.Map().FindTemplate(3);
	const size_t slot = 14 * 3 + c->GetAdjacencies().size();
	const uint32_t texel =
	    manager.GetViewsTextureManager()->GetBorderTexture()->GetLevelPixels(0)[slot];
	EXPECT_EQ((texel >> 16) & 0xFF, static_cast<uint32_t>((2 | 8) * 8));
	EXPECT_EQ(texel >> 24, static_cast<uint32_t>((*borders.FindCornerCell(5, 5))[0] * 8 % 256));

	// All under one controller: the marks go.
	fixture.Map().FindProvince(3)->SetController(north);
	manager.RefreshProvinces(1, {3});
	EXPECT_EQ((*borders.FindCornerCell(5, 4))[2], 0);
	EXPECT_EQ((*borders.FindCornerCell(5, 5))[2], 0);
}

TEST(BorderManager, AMapWhoseQuadCacheCannotBeWrittenDrawsTheBuiltStrips)
{
	// The cached strips of a map whose cache is written, to compare with.
	std::string cached;
	{
		CFixtureMap fixture(BorderMap());
		fixture.Build();
		const SMapQuad& quad = fixture.Manager().GetQuad(0);
		ASSERT_TRUE(quad.borderStrip.HasIndices());
		cached.assign(reinterpret_cast<const char*>(quad.borderStrip.GetVertexBuffer()->GetData()),
		              static_cast<size_t>(quad.borderStrip.GetVertexCount()) * 12);
	}
	// Folders in place of the quad cache's files: the cache cannot be written (even as root).
	CFixtureMap fixture(BorderMap());
	const fs::path folder = fs::path(fixture.Map().GetMapCacheFilePath().GetStdString()).parent_path();
	for (const char* name : {"all_quads.bin", "all_quads.bin.gz"})
		fs::create_directories(folder / name / "blocked");
	fixture.Build();
	EXPECT_GE(fixture.Log().Count(LOG_ERROR, "Quad file not created at: "), 1);
	const SMapQuad& quad = fixture.Manager().GetQuad(0);
	ASSERT_TRUE(quad.borderStrip.HasIndices());
	ASSERT_EQ(quad.borderStrip.GetVertexSize(), 12);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(quad.borderStrip.GetVertexBuffer()->GetData()),
	                      static_cast<size_t>(quad.borderStrip.GetVertexCount()) * 12),
	          cached);
}

TEST(BorderManager, WaterBordersAreSquaresOnTheSeaCellsThatCarryABorderAndAreDrawnInTheirPass)
{
	CFixtureMap fixture(BorderMap());
	CGraphicalMap& map = fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	// One quad; the seas d and e meet between x = 10 and 11 on the rows 2 to 8 (row 9 and
	// the columns 0 and 1 lie outside the squares' range; land beside sea has no code).
	const CPrimitivesContainer* borders = manager.GetWaterBorders(0);
	ASSERT_NE(borders, nullptr);
	EXPECT_EQ(manager.GetWaterBorders(1), nullptr);
	ASSERT_EQ(borders->GetVertexCount(), 14 * 4);
	EXPECT_EQ(borders->GetVertexSize(), 8);
	EXPECT_TRUE(borders->IsManaged());
	EXPECT_TRUE(borders->HasShortIndices());
	EXPECT_EQ(borders->GetPrimitiveCount(), 14 * 2);
	const std::vector<TWaterVertex> vertices = UploadedWaterVertices(*borders);
	// Column by column, top to bottom; the quad's centre is (25, 25): pixel (10, 2) gives
	// the square from (-16, -24) to (-15, -23) with d's border toward x + 1.
	EXPECT_TRUE(vertices[0] == (TWaterVertex{-16, -24, 0, 1, 1, 0}));
	EXPECT_TRUE(vertices[1] == (TWaterVertex{-16, -23, 0, 0, 1, 0}));
	EXPECT_TRUE(vertices[2] == (TWaterVertex{-15, -23, 1, 0, 1, 0}));
	EXPECT_TRUE(vertices[3] == (TWaterVertex{-15, -24, 1, 1, 1, 0}));
	EXPECT_TRUE(vertices[6 * 4 + 2] == (TWaterVertex{-15, -17, 1, 0, 1, 0})); // (10, 8)
	EXPECT_TRUE(vertices[7 * 4] == (TWaterVertex{-15, -24, 0, 1, 2, 0}));     // e at (11, 2)
	std::vector<uint16_t> indices(6);
	std::memcpy(indices.data(), borders->GetIndexBuffer()->GetData(), 12);
	EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));

	// The pass: one draw of the quad's water borders with the water-border layout, and
	// none with the layer off (the fixture's map folder has no textures: the sample map's
	// frame binds them).
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const CMapRenderingOptions saved = options;
	options.SetAllowedLayerMask(CMapRenderingOptions::ALL_LAYERS);
	CMapCamera camera(1024, 768, WIDTH, HEIGHT);
	CCameraView view(1024, 768);
	camera.SetPosition(7.0f, 5.0f);
	view.CopyCamera(camera);
	view.UpdateFrustum();
	fixture.Graphics().Backend().EnableDrawLog(true);
	auto drawn = [&](uint32_t layers) {
		options.SetLayerMask(layers);
		map.Update(camera, view);
		fixture.Graphics().Backend().ClearDrawLog();
		CDevice* device = fixture.Graphics().Get()->GetDevice();
		device->BeginScene();
		map.DrawTerrain(camera, view);
		device->EndScene();
		std::vector<SNullDraw> draws;
		for (const SNullDraw& draw : fixture.Graphics().Backend().GetDrawLog())
			if (draw.technique == "WaterBorderShader")
				draws.push_back(draw);
		return draws;
	};
	const std::vector<SNullDraw> draws = drawn(CMapRenderingOptions::ALL_LAYERS);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].stride, 8u);
	EXPECT_EQ(draws[0].primitiveCount, 28u);
	EXPECT_EQ(draws[0].vertices.size(), 14u * 4 * 8);
	EXPECT_TRUE(drawn(CMapRenderingOptions::ALL_LAYERS & ~0x200u).empty());
	options = saved;
}

TEST(BorderManager, AQuadWithoutWaterBorderCellsStaysEmptyAndALargeRectangleGrowsTheScratchArrays)
{
	// Land only: the container is empty and nothing is drawn.
	{
		CFixtureMap fixture(TerrainTest::DrawnMap(12, 8, [](int x, int) { return x < 6 ? 'a' : 'b'; }));
		fixture.Build();
		const CPrimitivesContainer* borders = fixture.Manager().GetWaterBorders(0);
		ASSERT_NE(borders, nullptr);
		EXPECT_EQ(borders->GetVertexCount(), 0);
		EXPECT_EQ(borders->GetVertexBuffer(), nullptr);
	}
	// Columns of two seas side by side, two pixels wide: every cell of the 200 x 200 map
	// from 2 to 198 carries a border, 197 x 197 squares, far more than the
	// 60,000 vertices the scratch array starts with and more than 16-bit indices reach.
	constexpr int SIZE = 200;
	MapTest::SMapSpec spec = TerrainTest::DrawnMap(SIZE, SIZE, [](int x, int) { return (x / 2) % 2 ? 'd' : 'e'; });
	spec.seaStarts = {4, 5};
	CFixtureMap fixture(spec);
	const fs::path cache = fs::temp_directory_path() / "zorv-water-borders-bitmap.bin";
	CBorderManager borders(fixture.Graphics().Get(), &fixture.Map(), nullptr, 50, 50, 5, 5, CString(cache.string().c_str()),
	                       true, nullptr);
	CPrimitivesContainer container(true, 0);
	borders.CreateWaterBorders(0, 0, SIZE, SIZE, container);
	constexpr int squares = (SIZE - 3) * (SIZE - 3);
	ASSERT_EQ(container.GetVertexCount(), squares * 4);
	EXPECT_FALSE(container.HasShortIndices());
	EXPECT_EQ(container.GetPrimitiveCount(), squares * 2);
	std::vector<uint32_t> last(6);
	std::memcpy(last.data(),
	            static_cast<const uint8_t*>(container.GetIndexBuffer()->GetData()) + (squares - 1) * 6 * sizeof(uint32_t),
	            6 * sizeof(uint32_t));
	const uint32_t k = (squares - 1) * 4;
	EXPECT_EQ(last, (std::vector<uint32_t>{k, k + 1, k + 2, k + 2, k + 3, k}));
	// The last square is pixel (198, 198) around the centre (100, 100).
	const std::vector<TWaterVertex> vertices = UploadedWaterVertices(container);
	EXPECT_EQ(vertices.back().x, 98);
	EXPECT_EQ(vertices.back().y, 97);
	// A rectangle beyond the map holds nothing.
	borders.CreateWaterBorders(SIZE, 0, 50, 50, container);
	EXPECT_EQ(container.GetVertexCount(), 0);
	fs::remove(cache);
}

TEST(BorderManager, AProvinceOfTenCornersLogsTheEighthToTenthAndNumbersThemSeven)
{
	// a (1) above a row of teeth: every odd x of row 3 is a's, between stripes of b (2)
	// and c (3) two pixels wide below; each tooth has b or c below it and the other stripe
	// on its right: a corner, at x = 1, 3, ..., 19.
	CFixtureMap fixture(TerrainTest::DrawnMap(21, 8, [](int x, int y) {
		if (y < 3 || (y == 3 && x % 2 == 1))
			return 'a';
		return (x / 2) % 2 ? 'c' : 'b';
	}));
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	std::vector<std::pair<int, int>> expected;
	for (int x = 1; x <= 19; x += 2)
		expected.emplace_back(x, 3);
	EXPECT_EQ(manager.GetCornerLists()[1], expected);
	EXPECT_EQ(fixture.Log().Count(LOG_ERROR, "To many corners in province 1"), 3);
	EXPECT_EQ(fixture.Log().Count(LOG_ERROR, "To many corners in province "), 3);

	// a's corner slots follow its neighbour entries: the first seven corners take one
	// each, the eighth to tenth share the last.
	const int first = 14 * 1 + static_cast<int>(fixture.Map().FindTemplate(1)->GetAdjacencies().size());
	const SMapQuad& quad = manager.GetQuad(0);
	ASSERT_TRUE(quad.borderStrip.HasIndices());
	const uint8_t* vertices = quad.borderStrip.GetVertexBuffer()->GetData();
	std::set<int> cornerSlots;
	for (int index = 0; index < quad.borderStrip.GetVertexCount(); ++index)
	{
		const uint8_t* vertex = vertices + static_cast<size_t>(index) * 12;
		uint16_t low = 0, high = 0;
		std::memcpy(&low, vertex + 4, 2);
		std::memcpy(&high, vertex + 6, 2);
		// a's block of the border texture: texels 14 to 27.
		const int slot = low + 512 * high;
		if (slot >= first && slot < 28)
			cornerSlots.insert(slot - first);
	}
	EXPECT_EQ(cornerSlots, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(BorderManager, AStaircaseBetweenTwoProvincesCarriesDiagonalCodesAndNoBorderCode)
{
	// a (1) where x < y, b (2) elsewhere: every a pixel on the stairs, (y - 1, y), is a
	// diagonal corner of the map (upper right), so its cell takes diagonal code 1 in place
	// of its right and upper borders; the b cell right of it, (y, y), borders it only
	// through the diagonal (code 3 from its left neighbour) and the a cell left of it,
	// (y - 2, y), code 5 from the one above it. No cell on the stairs keeps a border code.
	constexpr int SIZE = 40;
	CFixtureMap fixture(TerrainTest::DrawnMap(SIZE, SIZE, [](int x, int y) { return x < y ? 'a' : 'b'; }));
	fixture.Build();
	const std::string bytes = ReadBytes(BitmapPath(fixture.Manager()));
	ASSERT_EQ(bytes.size(), static_cast<size_t>((SIZE + 1) * (SIZE + 1) * 4));
	auto cell = [&bytes](int x, int y, int k) {
		return static_cast<uint8_t>(bytes[(static_cast<size_t>(y) * (SIZE + 1) + static_cast<size_t>(x)) * 4 +
		                                  static_cast<size_t>(k)]);
	};
	for (int y = 4; y <= SIZE - 4; ++y)
	{
		struct SCell
		{
			int x;
			int diagonal;
		};
		for (const SCell& expected : {SCell{y - 1, 1}, SCell{y, 3}, SCell{y - 2, 5}, SCell{y + 1, 0}, SCell{y - 3, 0}})
		{
			EXPECT_EQ(cell(expected.x, y, 0), 0) << expected.x << "," << y;
			EXPECT_EQ(cell(expected.x, y, 3), expected.diagonal) << expected.x << "," << y;
			EXPECT_EQ(cell(expected.x, y, 1), 64) << expected.x << "," << y;
		}
	}
	// The border strips carry the diagonal codes (times 8) of the stairs' cells.
	const SMapQuad& quad = fixture.Manager().GetQuad(0);
	ASSERT_TRUE(quad.borderStrip.HasIndices());
	std::set<int> diagonals;
	const uint8_t* vertices = quad.borderStrip.GetVertexBuffer()->GetData();
	for (int index = 0; index < quad.borderStrip.GetVertexCount(); ++index)
		diagonals.insert(vertices[static_cast<size_t>(index) * 12 + 11]);
	EXPECT_TRUE(diagonals.count(8)) << "code 1";
	EXPECT_TRUE(diagonals.count(24)) << "code 3";
}
