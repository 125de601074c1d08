// The simplifier's mesh: reading ASCII PLY files (the header's keywords in any case, extra
// vertex properties, the files that must fail and how), the neighbour sets a face builds,
// normalisation into the cube from -1 to 1, the text dump line by line, and copies that
// point their triangles at themselves.

#include "simplifiertesthelpers.h"
#include "terrain/simplifiermesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Feeds CSimplifierMesh by three routes (fixture files, PLY text held in strings, and vertices and
// triangles added in code) and reads the result back through its vertex and triangle lists, its
// announced counts and its dump. The tests share no mesh, so they can run in any order. HEADER
// announces three vertices and one face, and a body appended to it has to match that to load. The
// exact float comparisons rely on inputs whose results a float holds exactly.
const char* const HEADER = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                           "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";

// Goes through the stream overload of LoadPly, so a case needs no file on disk, and hands its
// result back unchanged.
bool LoadText(CSimplifierMesh& mesh, const std::string& text)
{
	std::istringstream in(text);
	return mesh.LoadPly(in);
}

} // namespace

TEST(SimplifierMesh, ReadsTheFixtureFilesWithTheirCountsAndNeighbours)
{
	// The constructor returns no success flag, so the sizes are asserted before anything is
	// indexed.
	const CSimplifierMesh cube(SIMPLIFIER_PLY_FOLDER + "cube.ply");
	ASSERT_EQ(cube.GetVertices().size(), 8u);
	ASSERT_EQ(cube.GetTriangles().size(), 12u);
	EXPECT_EQ(cube.GetAnnouncedVertexCount(), 8);
	EXPECT_EQ(cube.GetAnnouncedTriangleCount(), 12);
	// A closed mesh of one group: every vertex of the cube has its neighbours and no outline.
	for (const SSimplifierVertex& vertex : cube.GetVertices())
	{
		EXPECT_TRUE(vertex.active);
		EXPECT_FALSE(vertex.IsOnBoundary(cube)) << vertex.index;
	}
	// Around a vertex inside a closed surface there are as many neighbours as triangles, here six
	// of each; vertex 6 is the one corner that shares no edge with vertex 0.
	EXPECT_EQ(cube.GetVertices()[0].vertexNeighbours, (std::set<int32_t>{1, 2, 3, 4, 5, 7}));
	EXPECT_EQ(cube.GetVertices()[0].triangleNeighbours, (std::set<int32_t>{0, 1, 4, 5, 8, 9}));

	// Capital keywords and four further properties a vertex.
	const CSimplifierMesh grid(SIMPLIFIER_PLY_FOLDER + "grid.ply");
	ASSERT_EQ(grid.GetVertices().size(), 9u);
	ASSERT_EQ(grid.GetTriangles().size(), 8u);
	const SSimplifierVertex& five = grid.GetVertices()[5];
	// Vertices run row by row, three to a row: 5 = 1 * 3 + 2 gives x = 2, y = 1.
	EXPECT_EQ(five.position, (CVector3{2.0f, 1.0f, 0.0f}));
	EXPECT_EQ(five.index, 5);
	EXPECT_EQ(grid.GetTriangles()[7].index, 7);
	EXPECT_EQ(grid.GetTriangles()[7].owner, &grid);
	// Only the middle of an open grid lies inside its outline.
	for (const SSimplifierVertex& vertex : grid.GetVertices())
		EXPECT_EQ(vertex.IsOnBoundary(grid), vertex.index != 4) << vertex.index;
}

TEST(SimplifierMesh, FilesThatCannotBeReadLeaveTheConstructedMeshEmpty)
{
	for (const char* name : {"bad_corner.ply", "no_final_newline.ply", "missing.ply"})
	{
		// A failed read shows only in the mesh being empty, and the announced counts have to go
		// back to 0 with the lists.
		const CSimplifierMesh mesh(SIMPLIFIER_PLY_FOLDER + name);
		EXPECT_TRUE(mesh.GetVertices().empty()) << name;
		EXPECT_TRUE(mesh.GetTriangles().empty()) << name;
		EXPECT_EQ(mesh.GetAnnouncedVertexCount(), 0) << name;
		EXPECT_EQ(mesh.GetAnnouncedTriangleCount(), 0) << name;
	}
	// LoadPly itself keeps what it read before the bad face.
	CSimplifierMesh partial;
	// Unlike the constructor, a failed LoadPly leaves a mesh that is not empty: one of the two
	// announced faces is there. A caller has to go by the returned value, not by the sizes.
	EXPECT_FALSE(partial.LoadPly(SIMPLIFIER_PLY_FOLDER + "bad_corner.ply"));
	EXPECT_EQ(partial.GetVertices().size(), 4u);
	EXPECT_EQ(partial.GetTriangles().size(), 1u);
	EXPECT_EQ(partial.GetAnnouncedTriangleCount(), 2);
}

TEST(SimplifierMesh, LoadFailsOnCutOrMalformedText)
{
	// A std::string, because two character pointers cannot be joined with + in the table below.
	const std::string header = HEADER;
	struct SCase
	{
		const char* what;
		std::string text;
		bool loads;
	};
	// A row that loads must keep one face and its second vertex at (1, 0, 0), since the loop
	// checks both. The long coordinate is "1." and 1,498 zeros, 1,500 characters that still mean
	// 1. The last row differs from the first only in its missing line feed, and that alone makes
	// it fail.
	const SCase cases[] = {
	    {"whole", header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", true},
	    {"rest of lines skipped", header + "0 0 0 9 9\n1 0 0 x\n0 1 0\n3 0 1 2 255 0 0\n", true},
	    {"junk before ply", "# made by hand\n" + header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", true},
	    {"a word of 1,500 characters", std::string(1500, 'x') + "\n" + header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", true},
	    {"a coordinate of 1,500 characters",
	     header + "0 0 0\n1." + std::string(1498, '0') + " 0 0\n0 1 0\n3 0 1 2\n", true},
	    {"empty", "", false},
	    {"no ply", "element vertex 3\nelement face 1\nend_header\n", false},
	    {"cut in the vertex count", "ply\nformat ascii 1.0\nelement vertex", false},
	    {"no face count", "ply\nelement vertex 3\nend_header\n", false},
	    {"no end_header", "ply\nelement vertex 3\nelement face 1\n", false},
	    {"count not a number", "ply\nelement vertex three\nelement face 1\nend_header\n", false},
	    {"negative count", "ply\nelement vertex -3\nelement face 1\nend_header\n", false},
	    {"cut in the vertices", header + "0 0 0\n1 0 0\n", false},
	    {"cut inside a vertex line", header + "0 0 0\n1 0 0\n0 1", false},
	    {"coordinate not a number", header + "0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n", false},
	    {"coordinate not finite", header + "0 0 0\n1 inf 0\n0 1 0\n3 0 1 2\n", false},
	    {"four corners", header + "0 0 0\n1 0 0\n0 1 0\n4 0 1 2 0\n", false},
	    {"two corners", header + "0 0 0\n1 0 0\n0 1 0\n2 0 1\n", false},
	    {"corner beyond the vertices", header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", false},
	    {"negative corner", header + "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n", false},
	    {"cut inside the face", header + "0 0 0\n1 0 0\n0 1 0\n3 0 1\n", false},
	    {"last face without line feed", header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2", false},
	};
	for (const SCase& c : cases)
	{
		// A new mesh for each case, because a failed load can leave vertices and faces behind.
		CSimplifierMesh mesh;
		EXPECT_EQ(LoadText(mesh, c.text), c.loads) << c.what;
		if (c.loads)
		{
			ASSERT_EQ(mesh.GetTriangles().size(), 1u) << c.what;
			EXPECT_EQ(mesh.GetVertices()[1].position, (CVector3{1.0f, 0.0f, 0.0f})) << c.what;
		}
	}
}

TEST(SimplifierMesh, AFaceWithARepeatedCornerMakesNoVertexItsOwnNeighbour)
{
	CSimplifierMesh mesh;
	// The corners are 0, 0 and 1: the repeat does not make the load fail. Vertex 0 lists the
	// triangle once although it holds two of its corners, and vertex 2, in no face, gets no
	// neighbours.
	ASSERT_TRUE(LoadText(mesh, std::string(HEADER) + "0 0 0\n1 0 0\n0 1 0\n3 0 0 1\n"));
	EXPECT_EQ(mesh.GetVertices()[0].vertexNeighbours, (std::set<int32_t>{1}));
	EXPECT_EQ(mesh.GetVertices()[1].vertexNeighbours, (std::set<int32_t>{0}));
	EXPECT_EQ(mesh.GetVertices()[0].triangleNeighbours, (std::set<int32_t>{0}));
	EXPECT_TRUE(mesh.GetVertices()[2].vertexNeighbours.empty());
}

TEST(SimplifierMesh, NormaliseCentresAndScalesTheLargestExtentToTwo)
{
	CSimplifierMesh box;
	// The extents are 4, 8 and 2 around the centre (4, 8, 7), so the one scale for all axes is 2 /
	// 8 = 0.25. The first vertex lies (-2, -4, -1) from the centre and ends at (-0.5, -1, -0.25).
	box.AddVertex({2.0f, 4.0f, 6.0f});
	box.AddVertex({6.0f, 12.0f, 8.0f});
	box.AddVertex({4.0f, 8.0f, 7.0f});
	box.Normalize();
	EXPECT_EQ(box.GetVertices()[0].position, (CVector3{-0.5f, -1.0f, -0.25f}));
	EXPECT_EQ(box.GetVertices()[1].position, (CVector3{0.5f, 1.0f, 0.25f}));
	EXPECT_EQ(box.GetVertices()[2].position, (CVector3{0.0f, 0.0f, 0.0f}));
	CVector3 minimum, maximum;
	box.GetBoundingBox(minimum, maximum);
	EXPECT_EQ(minimum, (CVector3{-0.5f, -1.0f, -0.25f}));
	EXPECT_EQ(maximum, (CVector3{0.5f, 1.0f, 0.25f}));

	// No extent to scale: one vertex, or every vertex at one point, stays where it is.
	CSimplifierMesh point;
	// With an extent of 0, dividing by it would give positions that are not numbers; the mesh is
	// not even moved to the origin.
	point.AddVertex({3.0f, -2.0f, 5.0f});
	point.AddVertex({3.0f, -2.0f, 5.0f});
	point.Normalize();
	for (const SSimplifierVertex& vertex : point.GetVertices())
		EXPECT_EQ(vertex.position, (CVector3{3.0f, -2.0f, 5.0f}));

	CSimplifierMesh empty;
	empty.Normalize();
	// The two vectors still hold the box from above, so this also shows that an empty mesh
	// overwrites them. The result is inverted, minimum above maximum, which a caller can test for.
	empty.GetBoundingBox(minimum, maximum);
	EXPECT_EQ(minimum, (CVector3{FLT_MAX, FLT_MAX, FLT_MAX}));
	EXPECT_EQ(maximum, (CVector3{-FLT_MAX, -FLT_MAX, -FLT_MAX}));
}

TEST(SimplifierMesh, DumpWritesTheCountsAVertexLineAndATriangleLine)
{
	CSimplifierMesh mesh;
	// Neither a format line nor property lines are needed to load. The two faces share the edge
	// from 0 to 2, so 1 and 3 are not neighbours.
	ASSERT_TRUE(LoadText(mesh, "ply\nelement vertex 4\nelement face 2\nend_header\n"
	                           "0 0 0\n1 0 0\n1 1 0\n0 1 0.5\n3 0 1 2\n3 0 2 3\n"));
	std::ostringstream out;
	mesh.Dump(out);
	// Normals, costs and minimum vertices show their starting values, as loading alone does not
	// work them out. The empty last entry means that the dump ends in two line feeds, since
	// SplitDumpLines adds no entry for a single one.
	const std::vector<std::string> expected = {
	    "*** Mesh Dump ***",
	    "# of vertices: 4",
	    "# of triangles: 2",
	    "\tVertex 0:  Index: 0 <0, 0, 0> Vert Neighbors: 1 2 3 Tri Neighbors: 0 1 Is Active: 1 Cost: 0 Min Vert: -1",
	    "\tVertex 1:  Index: 1 <1, 0, 0> Vert Neighbors: 0 2 Tri Neighbors: 0 Is Active: 1 Cost: 0 Min Vert: -1",
	    "\tVertex 2:  Index: 2 <1, 1, 0> Vert Neighbors: 0 1 3 Tri Neighbors: 0 1 Is Active: 1 Cost: 0 Min Vert: -1",
	    "\tVertex 3:  Index: 3 <0, 1, 0.5> Vert Neighbors: 0 2 Tri Neighbors: 1 Is Active: 1 Cost: 0 Min Vert: -1",
	    "",
	    "\tTriangle 0: vert1: 0 vert2: 1 vert3: 2 Normal: <0, 0, 0> Active? 1 Index: 0",
	    "\tTriangle 1: vert1: 0 vert2: 2 vert3: 3 Normal: <0, 0, 0> Active? 1 Index: 1",
	    "*** End of Mesh Dump ***",
	    "",
	};
	EXPECT_EQ(SplitDumpLines(out.str()), expected);

	// A mesh built in code announced nothing.
	CSimplifierMesh built;
	// The second argument does not show in the dump: the index printed is the vertex's place in
	// the list, 0.
	built.AddVertex({0.125f, 1e7f, -3.0f}, 4);
	std::ostringstream builtOut;
	built.Dump(builtOut);
	const std::vector<std::string> builtLines = SplitDumpLines(builtOut.str());
	ASSERT_EQ(builtLines.size(), 7u);
	// The count line prints what a header announced, not the size of the list, hence 0 above a
	// vertex line.
	EXPECT_EQ(builtLines[1], "# of vertices: 0");
	EXPECT_EQ(builtLines[3], "\tVertex 0:  Index: 0 <0.125, 1e+07, -3> Vert Neighbors: Tri Neighbors: Is Active: 1 "
	                         "Cost: 0 Min Vert: -1");
}

TEST(SimplifierMesh, TheCubesAndTheGridsDumpsAreTheOnesWrittenOutByHand)
{
	for (const char* name : {"cube", "grid"})
	{
		const CSimplifierMesh mesh(SIMPLIFIER_PLY_FOLDER + name + ".ply");
		std::ostringstream out;
		mesh.Dump(out);
		std::ifstream file(SIMPLIFIER_PLY_FOLDER + name + ".dump.txt");
		ASSERT_TRUE(file) << name;
		std::ostringstream expected;
		expected << file.rdbuf();
		// Compared line by line, so a difference shows as a line, and a final line feed present in
		// only one of the two does not matter.
		EXPECT_EQ(SplitDumpLines(out.str()), SplitDumpLines(expected.str())) << name;
	}
	CSimplifierMesh grid(SIMPLIFIER_PLY_FOLDER + "grid.ply");

	// Normalised, the grid spans -1 to 1 in x and y and stays flat.
	grid.Normalize();
	// The scale comes from the largest extent, so the flat z axis, with an extent of 0, does no
	// harm.
	EXPECT_EQ(grid.GetVertices()[0].position, (CVector3{-1.0f, -1.0f, 0.0f}));
	EXPECT_EQ(grid.GetVertices()[4].position, (CVector3{0.0f, 0.0f, 0.0f}));
	EXPECT_EQ(grid.GetVertices()[8].position, (CVector3{1.0f, 1.0f, 0.0f}));
}

TEST(SimplifierMesh, ACopyOutlivesItsSourceAndItsTrianglesReachItsOwnVertices)
{
	// Held by pointer so that the source can be destroyed before its copies are checked.
	auto source = std::make_unique<CSimplifierMesh>();
	source->AddVertex({0.0f, 0.0f, 0.0f});
	source->AddVertex({4.0f, 0.0f, 0.0f});
	source->AddVertex({0.0f, 3.0f, 0.0f});
	source->AddTriangle(0, 1, 2);
	CSimplifierMesh copy(*source);
	CSimplifierMesh assigned;
	assigned = *source;
	// From here a triangle still pointing at the source would read freed memory.
	source.reset();
	EXPECT_EQ(copy.GetTriangles()[0].owner, &copy);
	// A right angle with legs of 4 and 3: 4 * 3 / 2 = 6.
	EXPECT_FLOAT_EQ(copy.GetTriangles()[0].GetArea(), 6.0f);
	EXPECT_EQ(assigned.GetTriangles()[0].owner, &assigned);
	CSimplifierMesh moved(std::move(copy));
	// A move has to set the owners anew as well, because the mesh now lives at another address.
	EXPECT_EQ(moved.GetTriangles()[0].owner, &moved);
	EXPECT_FLOAT_EQ(moved.GetTriangles()[0].GetArea(), 6.0f);
}
