// The front chains on small province graphs given as tables (which provinces touch,
// which are front neighbours, where their centres lie), the joining rules, the line
// smoothing and subdivision, and the strip geometry; and the hierarchy lines' quads,
// colours and wrap.

#include "markers/frontmanager.h"
#include "markers/linehierarchy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace
{
// A province graph: each province's adjacency entries in order, the front neighbours and
// the centres (province p at (10 p, p % 3) unless given).
class CTableMap : public IFrontMap
{
public:
	std::map<int, std::vector<int>> adjacency;
	std::set<int> front;
	std::map<int, SFrontPoint> centres;

	// Both directions.
	void Touch(int a, int b)
	{
		adjacency[a].push_back(b);
		adjacency[b].push_back(a);
	}
	int GetAdjacencyCount(int province) const override
	{
		const auto found = adjacency.find(province);
		return found != adjacency.end() ? static_cast<int>(found->second.size()) : 0;
	}
	int GetAdjacentProvince(int province, int entry) const override
	{
		return adjacency.at(province)[static_cast<size_t>(entry)];
	}
	bool IsAdjacentTo(int province, int other) const override
	{
		const auto found = adjacency.find(province);
		return found != adjacency.end() &&
		       std::find(found->second.begin(), found->second.end(), other) != found->second.end();
	}
	bool IsFrontNeighbour(int province) const override { return front.count(province) != 0; }
	SFrontPoint GetCentre(int province) const override
	{
		const auto found = centres.find(province);
		return found != centres.end() ? found->second
		                              : SFrontPoint{10.0f * static_cast<float>(province),
		                                            static_cast<float>(province % 3)};
	}
};

SFrontChain Chain(std::vector<int32_t> provinces, std::vector<int32_t> starts, std::vector<int32_t> neighbours)
{
	return SFrontChain{std::move(provinces), std::move(starts), std::move(neighbours)};
}

size_t PointCount(const std::vector<SFrontChain>& chains, const IFrontMap& map)
{
	size_t count = 0;
	for (const SFrontChain& chain : chains)
		count += GetFrontChainPoints(chain, map).size();
	return count;
}
} // namespace

TEST(FrontChains, TheEdgeCasesGiveTheirChainsAndPoints)
{
	struct SCase
	{
		const char* name;
		CTableMap map;
		std::vector<int> area;
		std::vector<SFrontChain> chains;
		std::vector<size_t> points;
	};
	std::vector<SCase> cases;
	{
		// Only own land and sea beyond: nothing.
		SCase c{"no front neighbour", {}, {1, 2}, {}, {}};
		c.map.Touch(1, 2);
		c.map.Touch(1, 3);
		cases.push_back(std::move(c));
	}
	{
		// One province, two front neighbours that touch: one chain, two points.
		SCase c{"two touching neighbours", {}, {1}, {Chain({1}, {1, 2}, {10, 11})}, {2}};
		c.map.Touch(1, 10);
		c.map.Touch(1, 11);
		c.map.Touch(10, 11);
		c.map.front = {10, 11};
		cases.push_back(std::move(c));
	}
	{
		// ... that do not touch: two one-point chains that no rule joins.
		SCase c{"two apart", {}, {1}, {Chain({1}, {1, 1}, {10}), Chain({1}, {1, 1}, {11})}, {1, 1}};
		c.map.Touch(1, 10);
		c.map.Touch(1, 11);
		c.map.front = {10, 11};
		cases.push_back(std::move(c));
	}
	{
		// Two area provinces along one enemy province each, the enemies touching: the
		// second province continues from the first's last neighbour.
		SCase c{"a line of two", {}, {1, 2}, {Chain({1, 2}, {1, 1, 2}, {10, 11})}, {3}};
		c.map.Touch(1, 2);
		c.map.Touch(1, 10);
		c.map.Touch(2, 10);
		c.map.Touch(2, 11);
		c.map.Touch(10, 11);
		c.map.front = {10, 11};
		cases.push_back(std::move(c));
	}
	{
		// A province not adjacent to the previous one is skipped, the pass goes on.
		SCase c{"skipped", {}, {1, 5, 2}, {Chain({1, 2}, {1, 1, 2}, {10, 11})}, {3}};
		c.map.Touch(1, 2);
		c.map.Touch(1, 10);
		c.map.Touch(2, 10);
		c.map.Touch(2, 11);
		c.map.Touch(10, 11);
		c.map.Touch(5, 6);
		c.map.front = {10, 11};
		cases.push_back(std::move(c));
	}
	for (SCase& c : cases)
	{
		std::vector<SFrontChain> chains = ComputeFrontChains(c.area, c.map);
		while (MergeFrontChains(chains, c.map))
		{
		}
		EXPECT_EQ(chains, c.chains) << c.name;
		std::vector<size_t> points;
		for (const SFrontChain& chain : chains)
			points.push_back(GetFrontChainPoints(chain, c.map).size());
		EXPECT_EQ(points, c.points) << c.name;
	}
}

TEST(FrontChains, ATwiceListedNeighbourCountsTwiceAndAPassEndsWhereTheLastNeighbourIsNotBordered)
{
	CTableMap map;
	// Province 1 lists enemy 10 twice; 2 touches 1 but not 10, so the first pass ends at
	// 2 and its front (11) comes with a later pass.
	map.adjacency[1] = {10, 10, 2};
	map.adjacency[10] = {1};
	map.adjacency[2] = {1, 11};
	map.adjacency[11] = {2};
	map.front = {10, 11};
	const std::vector<SFrontChain> chains = ComputeFrontChains({1, 2}, map);
	ASSERT_EQ(chains.size(), 3u);
	// Pass 1 takes the first entry of 10 and ends at 2; pass 2 the second entry of 10 (it
	// cannot continue from 10 to 10, a province does not touch itself); pass 3 province 2.
	EXPECT_EQ(chains[0], Chain({1}, {1, 1}, {10}));
	EXPECT_EQ(chains[1], Chain({1}, {1, 1}, {10}));
	EXPECT_EQ(chains[2], Chain({2}, {1, 1}, {11}));
}

TEST(FrontChains, ReversingTwiceRestoresAndJoiningLosesAndRepeatsNoPoint)
{
	const SFrontChain chain = Chain({1, 2, 3}, {1, 2, 3, 4}, {10, 11, 12, 13});
	SFrontChain reversed = chain;
	reversed.Reverse();
	EXPECT_EQ(reversed.provinces, (std::vector<int32_t>{3, 2, 1}));
	EXPECT_EQ(reversed.starts, (std::vector<int32_t>{1, 2, 3, 4}));
	EXPECT_EQ(reversed.neighbours, (std::vector<int32_t>{13, 12, 11, 10}));
	CTableMap map;
	std::vector<SFrontPoint> forward = GetFrontChainPoints(chain, map);
	std::vector<SFrontPoint> backward = GetFrontChainPoints(reversed, map);
	std::reverse(backward.begin(), backward.end());
	EXPECT_EQ(forward, backward);
	reversed.Reverse();
	EXPECT_EQ(reversed, chain);

	// Rule 1: A ends in province 2, B starts there, their end neighbours touch.
	map.Touch(11, 12);
	std::vector<SFrontChain> rule1 = {Chain({1, 2}, {1, 2, 2}, {10, 11}), Chain({2, 3}, {1, 2, 2}, {12, 13})};
	const size_t before1 = PointCount(rule1, map);
	EXPECT_TRUE(MergeFrontChains(rule1, map));
	ASSERT_EQ(rule1.size(), 1u);
	EXPECT_EQ(rule1[0].provinces, (std::vector<int32_t>{1, 2, 3}));
	EXPECT_EQ(PointCount(rule1, map), before1);
	EXPECT_FALSE(MergeFrontChains(rule1, map));

	// Rule 5: A's last province touches B's first, both end in neighbour 11.
	CTableMap map5;
	map5.Touch(2, 3);
	std::vector<SFrontChain> rule5 = {Chain({1, 2}, {1, 2, 2}, {10, 11}), Chain({3}, {1, 2}, {11, 12})};
	EXPECT_TRUE(MergeFrontChains(rule5, map5));
	ASSERT_EQ(rule5.size(), 1u);
	EXPECT_EQ(rule5[0].neighbours, (std::vector<int32_t>{10, 11, 12}));
	EXPECT_EQ(rule5[0].provinces, (std::vector<int32_t>{1, 2, 3}));
	// 11 serves both 2 and 3: A's three points and B's two, as apart.
	EXPECT_EQ(GetFrontChainPoints(rule5[0], map5).size(), 5u);
}

TEST(FrontLines, SmoothingMovesOnlyTheMiddleOfFiveAndSubdividingDoublesTheInnerPoints)
{
	std::vector<SFrontPoint> five = {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 0}};
	const std::vector<SFrontPoint> original = five;
	SmoothFrontLine(five);
	for (size_t i : {0u, 1u, 3u, 4u})
		EXPECT_EQ(five[i], original[i]) << i;
	EXPECT_NE(five[2], original[2]);
	EXPECT_LT(five[2].y, original[2].y);
	std::vector<SFrontPoint> four = {{0, 0}, {10, 0}, {20, 10}, {30, 0}};
	const std::vector<SFrontPoint> four0 = four;
	SmoothFrontLine(four);
	EXPECT_EQ(four, four0);

	std::vector<SFrontPoint> three = {{0, 0}, {8, 0}, {8, 8}};
	SubdivideFrontLine(three);
	EXPECT_EQ(three, (std::vector<SFrontPoint>{{0, 0}, {6, 0}, {8, 2}, {8, 8}}));
	std::vector<SFrontPoint> two = {{0, 0}, {5, 0}};
	SubdivideFrontLine(two);
	EXPECT_EQ(two.size(), 2u);

	std::vector<SFrontPoint> repeated = {{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 1}};
	DropRepeatedFrontPoints(repeated);
	EXPECT_EQ(repeated, (std::vector<SFrontPoint>{{0, 0}, {5, 0}, {5, 1}}));
}

TEST(FrontLines, ATwoPointLineIsAQuadSixUnitsWideWithUAlongIt)
{
	std::vector<SFrontVertex> vertices;
	std::vector<uint16_t> indices;
	CFrontManager::BuildStripGeometry({{0, 0}, {10, 0}}, vertices, indices);
	ASSERT_EQ(vertices.size(), 4u);
	EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
	// The left-hand side (the normal (-dy, dx)) is +y here.
	EXPECT_FLOAT_EQ(vertices[0].y, 3.0f);
	EXPECT_FLOAT_EQ(vertices[1].y, -3.0f);
	EXPECT_FLOAT_EQ(vertices[0].v, 0.0f);
	EXPECT_FLOAT_EQ(vertices[1].v, 1.0f);
	EXPECT_FLOAT_EQ(vertices[0].u, 0.0f);
	EXPECT_FLOAT_EQ(vertices[3].u, 10.0f);
	EXPECT_FLOAT_EQ(vertices[3].x, 10.0f);
	// A bend: the inner vertex bisects the two segments' normals, every value finite.
	CFrontManager::BuildStripGeometry({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, vertices, indices);
	ASSERT_EQ(vertices.size(), 8u);
	EXPECT_EQ(indices.size(), 18u);
	EXPECT_NEAR(vertices[2].x, 10.0f - 3.0f * std::sqrt(0.5f), 1e-4f);
	EXPECT_NEAR(vertices[2].y, 3.0f * std::sqrt(0.5f), 1e-4f);
	for (const SFrontVertex& vertex : vertices)
		EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.u));
	EXPECT_FLOAT_EQ(vertices[7].u, 30.0f);
}

TEST(HierarchyLines, QuadsHaveTheirHalfWidthWrapAcrossTheSeamAndSkipAPointLine)
{
	std::vector<SHierarchyVertex> vertices;
	std::vector<uint16_t> indices;
	const float width = 200.0f;
	// A corps (half width 0.6) from x = 10 to its army at x = W - 10: built to x = -10.
	CLineHierarchy::AddHierarchyLineQuad(vertices, indices, 10.0f, 50.0f, width - 10.0f, 50.0f, width, 0.6f,
	                                     CLineHierarchy::GetLineColour(1, false), false);
	ASSERT_EQ(vertices.size(), 4u);
	EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
	EXPECT_FLOAT_EQ(vertices[0].x, 10.0f);
	EXPECT_FLOAT_EQ(vertices[2].x, -10.0f);
	EXPECT_NEAR(std::fabs(vertices[0].y - vertices[1].y), 1.2f, 1e-5f);
	EXPECT_FLOAT_EQ(vertices[2].v, 20.0f / 1.2f * 0.2f);
	EXPECT_FLOAT_EQ(vertices[0].animated, 1.0f);
	EXPECT_EQ(vertices[0].colour, 0xff1432c8u);
	// The other way round the start moves.
	CLineHierarchy::AddHierarchyLineQuad(vertices, indices, width - 10.0f, 50.0f, 10.0f, 50.0f, width, 0.6f,
	                                     CLineHierarchy::GetLineColour(0, true), true);
	ASSERT_EQ(vertices.size(), 8u);
	EXPECT_FLOAT_EQ(vertices[4].x, -10.0f);
	EXPECT_FLOAT_EQ(vertices[6].x, 10.0f);
	EXPECT_EQ(indices[6], 4u);
	// Out of range: red and still, even for the root.
	EXPECT_EQ(vertices[4].colour, 0xff800000u);
	EXPECT_FLOAT_EQ(vertices[4].animated, 0.0f);
	// A unit and its parent on one point: no quad (no division by zero).
	CLineHierarchy::AddHierarchyLineQuad(vertices, indices, 30.0f, 30.0f, 30.0f, 30.0f, width, 0.6f, 0, false);
	EXPECT_EQ(vertices.size(), 8u);

	struct SColour
	{
		int depth;
		bool outOfRange;
		uint32_t colour;
	};
	for (const SColour& c : {SColour{0, false, 0xff007800}, SColour{1, false, 0xff1432c8},
	                         SColour{2, false, 0xff6464d2}, SColour{3, false, 0xffc8c8c8},
	                         SColour{7, false, 0xffc8c8c8}, SColour{2, true, 0xff800000}})
		EXPECT_EQ(CLineHierarchy::GetLineColour(c.depth, c.outOfRange), c.colour) << c.depth;
}
