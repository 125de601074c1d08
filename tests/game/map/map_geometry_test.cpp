// Distances on the wrapping map, the integer square root, the naval table and the
// pixel queries at the map's edges.

#include "maptesthelpers.h"

#include <gtest/gtest.h>

using namespace MapTest;

TEST(MapGeometry, IntegerSquareRoot)
{
	const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3},
	                                     {15, 3}, {16, 4}, {6400, 80}, {-5, -5}, {2147395600, 46340}};
	for (const auto& [n, root] : cases)
		EXPECT_EQ(IntegerSquareRoot(n), root) << n;
}

TEST(MapGeometry, NavalTableIndexCoversTheTriangleOnce)
{
	const int n = 7;
	std::vector<int> seen(static_cast<size_t>(n + n * (n - 1) / 2), 0);
	for (int a = 0; a < n; ++a)
		for (int b = a; b < n; ++b)
		{
			ASSERT_EQ(NavalTableIndex(a, b, n), NavalTableIndex(b, a, n));
			++seen[static_cast<size_t>(NavalTableIndex(a, b, n))];
		}
	for (int count : seen)
		EXPECT_EQ(count, 1);
}

namespace
{
// Two single-pixel provinces at x = 10 and x = width - 10 of row 1 of a 100-pixel wide
// map, sea around them.
SMapSpec WrapRow()
{
	SMapSpec spec;
	std::string row(100, 's');
	row[10] = 'a';
	row[90] = 'b';
	spec.rows = {std::string(100, 's'), row, std::string(100, 't')};
	spec.seaStarts = {IdOf('s'), IdOf('t')};
	return spec;
}
}  // namespace

TEST(MapGeometry, DistancesGoTheShortWayRoundAndEdgesAnswerNoProvince)
{
	CTempFolder folder("map-geometry");
	const std::string path = WriteMapFolder(folder, WrapRow());
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	const int a = IdOf('a'), b = IdOf('b'), s = IdOf('s'), t = IdOf('t');
	EXPECT_EQ(map->GetTemplate(a)->GetCenter(), (SPixel{10, 1}));
	EXPECT_EQ(map->GetTemplate(b)->GetCenter(), (SPixel{90, 1}));
	EXPECT_EQ(map->GetSquaredDistance(a, b), 6400);
	EXPECT_EQ(map->GetDistance(a, b), 80);
	EXPECT_EQ(map->GetDistance(b, a), 80);
	EXPECT_EQ(map->GetSquaredDistance(SPixel{12, 4}, a), 16 * (4 + 9));

	const struct
	{
		int x, y, id;
	} pixels[] = {{-1, 0, 0}, {100, 0, 0}, {0, 3, 0}, {0, -1, 0}, {10, 1, a}, {0, 2, t}, {0, 0, s}};
	for (const auto& pixel : pixels)
		EXPECT_EQ(map->GetProvinceIdAt(pixel.x, pixel.y), pixel.id) << pixel.x << "," << pixel.y;
	EXPECT_FALSE(map->IsSea(-1));
	EXPECT_FALSE(map->IsSea(1000));
	EXPECT_TRUE(map->IsSea(s));
	EXPECT_FLOAT_EQ(map->GetWaterLevelAt(SPixel{50, 0}), 0.0f);
	EXPECT_FLOAT_EQ(map->GetWaterLevelAt(SPixel{10, 1}), 0.02f);
	EXPECT_FLOAT_EQ(map->GetWaterLevelAt(SPixel{-4, 0}), 0.02f);

	// Naval distances: a node to itself is 0; the two seas are neighbours; an inland
	// province without a port gives 0; unknown ids give 0.
	EXPECT_EQ(map->GetNavalDistance(s, s).GetRaw(), 0);
	const int seaDistance = map->GetDistance(s, t);
	EXPECT_GT(seaDistance, 0);
	EXPECT_EQ(map->GetNavalDistance(s, t).GetRaw(), seaDistance * 1000);
	EXPECT_EQ(map->GetNavalDistance(a, t).GetRaw(), 0);
	EXPECT_EQ(map->GetNavalDistance(-3, t).GetRaw(), 0);
}

TEST(MapGeometry, ScreenToMapIntersectsTheGroundPlane)
{
	CTempFolder folder("map-screen");
	auto map = LoadMap(WriteMapFolder(folder, WrapRow()));
	ASSERT_TRUE(map->IsLoaded());
	// No camera: (0, 0).
	EXPECT_EQ(map->ScreenToMapPixel(10.0f, 10.0f), (SPixel{0, 0}));

	// A camera looking along the world's y axis with an orthographic projection: screen
	// pixel (sx, sy) of a 100 x 100 viewport lies over map (sx - 50, sy - 50) plus the
	// origin.
	SMapCamera camera;
	const float view[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, -10, 1};
	const float projection[16] = {0.02f, 0, 0, 0, 0, -0.02f, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 1};
	std::copy(view, view + 16, camera.view);
	std::copy(projection, projection + 16, camera.projection);
	camera.viewport[2] = 100.0f;
	camera.viewport[3] = 100.0f;
	camera.origin[0] = 50.0f;
	camera.origin[1] = 1.0f;
	map->SetCamera(&camera);
	const SPixel pixel = map->ScreenToMapPixel(60.5f, 50.5f);
	EXPECT_EQ(pixel.x, 60);
	EXPECT_EQ(pixel.y, 1);
	float point[3] = {9, 9, 9};
	map->ScreenToMapPoint(5.0f, 50.5f, point);
	EXPECT_NEAR(point[0], 5.0f, 1e-3f);
	EXPECT_EQ(point[1], 0.0f);
	EXPECT_NEAR(point[2], 1.5f, 1e-3f);
	// Beyond the left edge wraps round to the right (x -9.5 truncates to -9 first).
	camera.origin[0] = 0.0f;
	EXPECT_EQ(map->ScreenToMapPixel(40.5f, 50.5f).x, 91);
	map->SetCamera(nullptr);
}

TEST(MapGeometry, NavalDistancesBeyondTheTableRangeAreClampedAndReported)
{
	CTempFolder folder("map-wide");
	SMapSpec spec;
	// 25 sea stripes of 800 pixels round a 20,000-pixel ring: the far side lies 12
	// steps of 3,200 units away, beyond the 16-bit table.
	std::string row;
	for (int stripe = 0; stripe < 25; ++stripe)
		row += std::string(800, static_cast<char>('a' + stripe));
	spec.rows.assign(3, row);
	for (int id = 1; id <= 25; ++id)
		spec.seaStarts.push_back(id);
	CCapturedLog log;
	auto map = LoadMap(WriteMapFolder(folder, spec));
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_EQ(map->GetNavalNodeCount(), 25);
	EXPECT_EQ(map->GetNavalDistance(1, 2).GetRaw(), 3200 * 1000);
	EXPECT_EQ(map->GetNavalDistance(1, 25).GetRaw(), 3200 * 1000);
	EXPECT_EQ(map->GetNavalDistance(1, 13).GetRaw(), 32767 * 1000);
	EXPECT_EQ(map->GetNavalDistance(1, 11).GetRaw(), 32000 * 1000);
	EXPECT_EQ(log.Count(LOG_ERROR, "were clamped"), 1);
}
