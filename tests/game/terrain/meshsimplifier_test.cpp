// The mesh simplifier: the first collapse and the cost order under each cost kind on a
// small tetrahedron, ties going to the lower index, the outline and locked vertices that the
// shortest-edge kind keeps (an open grid, and a grid of two groups whose border stays put),
// a triangle flattened by a collapse, and collapsing then splitting back to every level.

#include "simplifiertesthelpers.h"
#include "terrain/meshsimplifier.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Vertex 0's shortest edge leads to vertex 3, while its lowest neighbour is vertex 1.
CSimplifierMesh Tetrahedron()
{
	CSimplifierMesh mesh;
	mesh.AddVertex({0.0f, 0.0f, 0.0f});
	mesh.AddVertex({3.0f, 0.0f, 0.0f});
	mesh.AddVertex({0.0f, 2.0f, 0.0f});
	mesh.AddVertex({0.0f, 0.0f, 1.0f});
	mesh.AddTriangle(0, 1, 2);
	mesh.AddTriangle(0, 1, 3);
	mesh.AddTriangle(0, 2, 3);
	mesh.AddTriangle(1, 2, 3);
	return mesh;
}

// A flat grid of columns x rows points, row by row, two triangles a cell; the vertices of
// columns below firstOfGroupOne are group 0, the others group 1.
CSimplifierMesh Grid(int columns, int rows, int firstOfGroupOne)
{
	CSimplifierMesh mesh;
	for (int y = 0; y < rows; ++y)
		for (int x = 0; x < columns; ++x)
			mesh.AddVertex({static_cast<float>(x), static_cast<float>(y), 0.0f}, x < firstOfGroupOne ? 0 : 1);
	for (int y = 0; y + 1 < rows; ++y)
		for (int x = 0; x + 1 < columns; ++x)
		{
			const int32_t corner = y * columns + x;
			mesh.AddTriangle(corner, corner + 1, corner + columns + 1);
			mesh.AddTriangle(corner, corner + columns + 1, corner + columns);
		}
	return mesh;
}


struct STriangleState
{
	int32_t corners[3];
	bool active;
	bool operator==(const STriangleState& other) const
	{
		return corners[0] == other.corners[0] && corners[1] == other.corners[1] && corners[2] == other.corners[2] &&
		       active == other.active;
	}
};

std::vector<STriangleState> TriangleStates(const CSimplifierMesh& mesh)
{
	std::vector<STriangleState> states;
	for (const SSimplifierTriangle& triangle : mesh.GetTriangles())
		states.push_back({{triangle.corners[0], triangle.corners[1], triangle.corners[2]}, triangle.active});
	return states;
}
} // namespace

TEST(MeshSimplifier, CostKindNames)
{
	EXPECT_STREQ(CProgressiveMesh::GetCostKindName(0), "Shortest Edge");
	EXPECT_STREQ(CProgressiveMesh::GetCostKindName(1), "Melax");
	EXPECT_STREQ(CProgressiveMesh::GetCostKindName(2), "Quadric");
	EXPECT_STREQ(CProgressiveMesh::GetCostKindName(3), "Quadric Weighted by Triangle Area");
	EXPECT_STREQ(CProgressiveMesh::GetCostKindName(4), "Error");
	EXPECT_STREQ(CProgressiveMesh::GetCostKindName(-1), "Error");
}

TEST(MeshSimplifier, EachCostKindsOrderAndFirstCollapseOnATetrahedron)
{
	struct SCase
	{
		int kind;
		std::vector<std::string> order;
		int32_t from, to;
		std::set<int32_t> removed, changed;
	};
	// The shortest edge and Melax (curvature 0.5 with no normals) agree on the order; the
	// quadric kinds cost 0 everywhere and take the lowest neighbour.
	const SCase cases[] = {
	    {0,
	     {"\tvertex 0 in set: 0 cost: 1 min edge vert: 3", "\tvertex 1 in set: 3 cost: 1 min edge vert: 0",
	      "\tvertex 2 in set: 2 cost: 2 min edge vert: 0", "\tvertex 3 in set: 1 cost: 3 min edge vert: 0"},
	     0,
	     3,
	     {1, 2},
	     {0}},
	    {1,
	     {"\tvertex 0 in set: 0 cost: 0.5 min edge vert: 3", "\tvertex 1 in set: 3 cost: 0.5 min edge vert: 0",
	      "\tvertex 2 in set: 2 cost: 1 min edge vert: 0", "\tvertex 3 in set: 1 cost: 1.5 min edge vert: 0"},
	     0,
	     3,
	     {1, 2},
	     {0}},
	    {2,
	     {"\tvertex 0 in set: 0 cost: 0 min edge vert: 1", "\tvertex 1 in set: 1 cost: 0 min edge vert: 0",
	      "\tvertex 2 in set: 2 cost: 0 min edge vert: 0", "\tvertex 3 in set: 3 cost: 0 min edge vert: 0"},
	     0,
	     1,
	     {0, 1},
	     {2}},
	    {3,
	     {"\tvertex 0 in set: 0 cost: 0 min edge vert: 1", "\tvertex 1 in set: 1 cost: 0 min edge vert: 0",
	      "\tvertex 2 in set: 2 cost: 0 min edge vert: 0", "\tvertex 3 in set: 3 cost: 0 min edge vert: 0"},
	     0,
	     1,
	     {0, 1},
	     {2}},
	};
	const CSimplifierMesh mesh = Tetrahedron();
	for (const SCase& c : cases)
	{
		std::ostringstream dump;
		const CProgressiveMesh progressive(mesh, {}, c.kind, &dump);
		std::vector<std::string> expected = {"+++ Dumping set of vertices +++"};
		expected.insert(expected.end(), c.order.begin(), c.order.end());
		expected.push_back("+++ End of dumping set of vertices +++ ");
		EXPECT_EQ(SplitDumpLines(dump.str()), expected) << c.kind;
		ASSERT_FALSE(progressive.GetCollapses().empty()) << c.kind;
		const SEdgeCollapse& first = progressive.GetCollapses()[0];
		EXPECT_EQ(first.from, c.from) << c.kind;
		EXPECT_EQ(first.to, c.to) << c.kind;
		EXPECT_EQ(first.removed, c.removed) << c.kind;
		EXPECT_EQ(first.changed, c.changed) << c.kind;
		// The working mesh is back at full detail.
		EXPECT_EQ(progressive.GetPosition(), 0u);
		EXPECT_EQ(progressive.GetWorkingMesh().GetTriangles()[0].corners[0], 0);
	}

	// A kind outside 0 to 3 computes nothing and records nothing.
	std::ostringstream dump;
	CProgressiveMesh none(mesh, {}, 4, &dump);
	EXPECT_EQ(SplitDumpLines(dump.str())[1], "\tvertex 0 in set: 0 cost: 0 min edge vert: -1");
	EXPECT_TRUE(none.GetCollapses().empty());
	EXPECT_FALSE(none.CollapseNext());
}

TEST(MeshSimplifier, EqualCostsKeepTheirOrderAndTheLowerNeighbourWins)
{
	// Every vertex of the cube has edges of length 2: the cost order keeps the vertices in
	// index order, and vertex 0 goes onto vertex 1, the lowest of its neighbours at 2.
	const CSimplifierMesh cube(SIMPLIFIER_PLY_FOLDER + "cube.ply");
	ASSERT_EQ(cube.GetVertices().size(), 8u);
	std::ostringstream dump;
	const CProgressiveMesh progressive(cube, {}, CProgressiveMesh::SHORTEST_EDGE, &dump);
	const std::vector<std::string> lines = SplitDumpLines(dump.str());
	ASSERT_EQ(lines.size(), 10u);
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(lines[static_cast<size_t>(i + 1)].substr(0, lines[static_cast<size_t>(i + 1)].find(" min")),
		          "\tvertex " + std::to_string(i) + " in set: " + std::to_string(i) + " cost: 2");
	EXPECT_EQ(lines[1], "\tvertex 0 in set: 0 cost: 2 min edge vert: 1");
	ASSERT_FALSE(progressive.GetCollapses().empty());
	EXPECT_EQ(progressive.GetCollapses()[0].from, 0);
	EXPECT_EQ(progressive.GetCollapses()[0].to, 1);
}

TEST(MeshSimplifier, ShortestEdgeKeepsTheOutlineAndTheLockedVertices)
{
	const CSimplifierMesh grid(SIMPLIFIER_PLY_FOLDER + "grid.ply");
	ASSERT_EQ(grid.GetVertices().size(), 9u);
	const CProgressiveMesh open(grid, {}, CProgressiveMesh::SHORTEST_EDGE);
	ASSERT_EQ(open.GetCollapses().size(), 1u);
	EXPECT_EQ(open.GetCollapses()[0].from, 4);
	EXPECT_EQ(open.GetCollapses()[0].to, 1);
	EXPECT_EQ(open.GetCollapses()[0].removed, (std::set<int32_t>{0, 3}));
	EXPECT_EQ(open.GetCollapses()[0].changed, (std::set<int32_t>{1, 4, 6, 7}));

	const CProgressiveMesh locked(grid, {4}, CProgressiveMesh::SHORTEST_EDGE);
	EXPECT_TRUE(locked.GetCollapses().empty());
}

TEST(MeshSimplifier, TwoGroupsThinOutInsideWhileTheirBorderStays)
{
	// Columns 0 to 3 are one province, 4 to 6 another; (1, 2) is locked.
	const int columns = 7;
	const CSimplifierMesh grid = Grid(columns, 5, 4);
	const uint16_t lockedVertex = 2 * columns + 1;
	const CProgressiveMesh progressive(grid, {lockedVertex}, CProgressiveMesh::SHORTEST_EDGE);
	const auto& vertices = grid.GetVertices();
	std::set<int32_t> removed;
	for (const SEdgeCollapse& collapse : progressive.GetCollapses())
	{
		const SSimplifierVertex& from = vertices[static_cast<size_t>(collapse.from)];
		EXPECT_FALSE(from.IsOnBoundary(grid)) << collapse.from;
		EXPECT_NE(collapse.from, lockedVertex);
		EXPECT_EQ(from.group, vertices[static_cast<size_t>(collapse.to)].group) << collapse.from;
		EXPECT_TRUE(removed.insert(collapse.from).second) << collapse.from;
	}
	// Every vertex inside its province goes: columns 1 and 2 of the first (but the locked
	// one), column 5 of the second, rows 1 to 3; columns 3 and 4 hold the border.
	std::set<int32_t> inside;
	for (int y = 1; y <= 3; ++y)
		for (int x : {1, 2, 5})
			if (y * columns + x != lockedVertex)
				inside.insert(y * columns + x);
	EXPECT_EQ(removed, inside);
}

TEST(MeshSimplifier, ATriangleFlattenedByTheMoveIsRemoved)
{
	// Vertex 0 moves onto vertex 3, which lies on the line from vertex 1 to vertex 2: the
	// triangle (0, 1, 2) goes although 3 is none of its corners.
	CSimplifierMesh mesh;
	mesh.AddVertex({2.0f, 0.5f, 0.0f});
	mesh.AddVertex({0.0f, 0.0f, 0.0f});
	mesh.AddVertex({4.0f, 0.0f, 0.0f});
	mesh.AddVertex({2.0f, 0.0f, 0.0f});
	mesh.AddVertex({3.0f, 0.5f, 0.0f});
	mesh.AddTriangle(0, 1, 2);
	mesh.AddTriangle(0, 3, 4);
	CProgressiveMesh progressive(mesh, {}, CProgressiveMesh::MELAX);
	ASSERT_FALSE(progressive.GetCollapses().empty());
	const SEdgeCollapse& first = progressive.GetCollapses()[0];
	EXPECT_EQ(first.from, 0);
	EXPECT_EQ(first.to, 3);
	EXPECT_EQ(first.removed, (std::set<int32_t>{0, 1}));
	EXPECT_TRUE(first.changed.empty());
	ASSERT_TRUE(progressive.CollapseNext());
	for (const SSimplifierTriangle& triangle : progressive.GetWorkingMesh().GetTriangles())
		EXPECT_FALSE(triangle.active);
}

TEST(MeshSimplifier, CollapsingThenSplittingRestoresEveryLevel)
{
	const CSimplifierMesh cube(SIMPLIFIER_PLY_FOLDER + "cube.ply");
	const CSimplifierMesh grid = Grid(6, 5, 3);
	for (const CSimplifierMesh* mesh : {&cube, &grid})
		for (int kind = 0; kind < 4; ++kind)
		{
			CProgressiveMesh progressive(*mesh, {}, kind);
			const size_t count = progressive.GetCollapses().size();
			ASSERT_GT(count, 0u) << kind;
			EXPECT_FALSE(progressive.SplitPrevious());
			std::vector<std::vector<STriangleState>> levels = {TriangleStates(progressive.GetWorkingMesh())};
			EXPECT_EQ(levels[0], TriangleStates(*mesh));
			while (progressive.CollapseNext())
				levels.push_back(TriangleStates(progressive.GetWorkingMesh()));
			ASSERT_EQ(levels.size(), count + 1) << kind;
			EXPECT_EQ(progressive.GetPosition(), count);
			// Each collapse took at least one triangle away or changed one.
			for (size_t level = 1; level < levels.size(); ++level)
				EXPECT_FALSE(levels[level] == levels[level - 1]) << kind << " " << level;
			for (size_t level = count; level > 0; --level)
			{
				ASSERT_TRUE(progressive.SplitPrevious());
				EXPECT_EQ(TriangleStates(progressive.GetWorkingMesh()), levels[level - 1]) << kind << " " << level;
			}
			EXPECT_FALSE(progressive.SplitPrevious());
			EXPECT_EQ(progressive.GetPosition(), 0u);
		}
}
