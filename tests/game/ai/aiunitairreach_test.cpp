// The bucketed province centres of the air pass: a query must give every province whose
// centre lies within the radius on both axes (east-west the short way round, so across
// the seam of a wrapping map too), each once; provinces it cannot bucket are left to the
// caller; the id set reads back in ascending order.

#include "aimilitary/aiunitairreach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

using AIUnitAirOps::CAirReachGrid;
using AIUnitAirOps::CProvinceIdSet;

namespace
{
int ShortDx(int a, int b, int width)
{
	const int d = std::abs(a - b);
	return std::min(d, width - d);
}

// A scatter of centres over the map, corners and both edges included; centre 0 of the
// list is id 1.
std::vector<SPixel> Scatter(int width, int height)
{
	std::vector<SPixel> centres = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {width / 2, 0}};
	uint32_t seed = 12345u;
	for (int i = 0; i < 600; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		const int x = static_cast<int>((seed >> 8) % static_cast<uint32_t>(width));
		seed = seed * 1664525u + 1013904223u;
		const int y = static_cast<int>((seed >> 8) % static_cast<uint32_t>(height));
		centres.push_back({x, y});
	}
	return centres;
}
} // namespace

TEST(AIAirReachGrid, AQueryGivesEveryCentreWithinTheRadiusOnceAtTheEdgesAndAcrossTheSeam)
{
	struct Case
	{
		int width;
		int height;
	};
	for (const Case& map : {Case{1000, 400}, Case{97, 61}, Case{5000, 2000}})
	{
		const std::vector<SPixel> centres = Scatter(map.width, map.height);
		const int slots = static_cast<int>(centres.size()) + 1;
		CAirReachGrid grid;
		grid.Build(slots, map.width, [&](int id, SPixel& centre) {
			centre = centres[static_cast<size_t>(id - 1)];
			return true;
		});
		ASSERT_TRUE(grid.IsUsable());
		EXPECT_TRUE(grid.GetUnplaced().empty());
		const std::vector<SPixel> points = {{0, 0},
		                                    {map.width - 1, map.height / 2},
		                                    {1, map.height - 1},
		                                    {map.width / 2, map.height / 2},
		                                    {map.width - 3, 2}};
		for (const SPixel& from : points)
			for (int radius : {0, 1, 5, map.width / 10, map.width / 2 - 1, map.width / 2, map.width, 4 * map.width})
			{
				std::map<int, int> seen;
				grid.ForEachCandidate(from, radius, [&](int id, const SPixel& centre) {
					++seen[id];
					EXPECT_EQ(centre, centres[static_cast<size_t>(id - 1)]);
				});
				for (const auto& [id, count] : seen)
					EXPECT_EQ(count, 1) << "id " << id << " radius " << radius;
				for (int id = 1; id < slots; ++id)
				{
					const SPixel& at = centres[static_cast<size_t>(id - 1)];
					if (ShortDx(at.x, from.x, map.width) <= radius && std::abs(at.y - from.y) <= radius)
					{
						EXPECT_EQ(seen.count(id), 1u) << "id " << id << " at " << at.x << "," << at.y << " from "
						                              << from.x << "," << from.y << " radius " << radius;
					}
				}
			}
		// A negative radius reaches nothing.
		int visits = 0;
		grid.ForEachCandidate(points[0], -1, [&](int, const SPixel&) { ++visits; });
		EXPECT_EQ(visits, 0);
	}
}

TEST(AIAirReachGrid, ProvincesWithoutACentreOnTheMapAreLeftToTheCallerAndHugeMapsAreRefused)
{
	// Id 2 has no centre, id 3 lies beyond the map's width, id 4 west of it.
	const std::vector<SPixel> centres = {{10, 10}, {0, 0}, {100, 5}, {-1, 5}, {99, 50}};
	CAirReachGrid grid;
	grid.Build(6, 100, [&](int id, SPixel& centre) {
		centre = centres[static_cast<size_t>(id - 1)];
		return id != 2;
	});
	ASSERT_TRUE(grid.IsUsable());
	EXPECT_EQ(grid.GetUnplaced(), (std::vector<int>{2, 3, 4}));
	EXPECT_EQ(grid.FindCentre(2), nullptr);
	EXPECT_EQ(grid.FindCentre(3), nullptr);
	EXPECT_EQ(grid.FindCentre(0), nullptr);
	EXPECT_EQ(grid.FindCentre(99), nullptr);
	ASSERT_NE(grid.FindCentre(5), nullptr);
	EXPECT_EQ(*grid.FindCentre(5), (SPixel{99, 50}));
	std::vector<int> all;
	grid.ForEachCandidate({50, 30}, 1000, [&](int id, const SPixel&) { all.push_back(id); });
	std::sort(all.begin(), all.end());
	EXPECT_EQ(all, (std::vector<int>{1, 5}));

	// Squared distances of 16 (dx * dx + dy * dy) beyond an int: the map's own figure
	// would wrap, so the grid is not used.
	CAirReachGrid huge;
	huge.Build(3, 20000, [&](int id, SPixel& centre) {
		centre = id == 1 ? SPixel{0, 0} : SPixel{10000, 10000};
		return true;
	});
	EXPECT_FALSE(huge.IsUsable());
}

TEST(AIAirReachGrid, TheIdSetReadsBackInAscendingOrderAndEmpties)
{
	CProvinceIdSet set;
	set.Reset(200);
	for (int id : {130, 5, 64, 63, 199, 0, 5, 1})
		set.Add(id);
	std::vector<int> order;
	set.Drain([&](int id) { order.push_back(id); });
	EXPECT_EQ(order, (std::vector<int>{0, 1, 5, 63, 64, 130, 199}));
	order.clear();
	set.Drain([&](int id) { order.push_back(id); });
	EXPECT_TRUE(order.empty());
}
