// Fuzz target: a PLY mesh file as anyone could hand the simplifier's tools. The reader must
// refuse what does not fit and never read outside what it was given; a mesh it accepts must
// hold together (corners inside the vertex array, neighbour sets that name real vertices and
// triangles and never the vertex itself). A small accepted mesh is then simplified under the
// cost kind the first byte picks, collapsed to the end and split back, which must give the
// triangles as read.

#include "terrain/meshsimplifier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
void Check(bool condition)
{
	if (!condition)
		std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const int kind = data[0] % 5;
	std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
	CSimplifierMesh mesh;
	if (!mesh.LoadPly(in))
		return 0;

	const auto& vertices = mesh.GetVertices();
	const auto& triangles = mesh.GetTriangles();
	Check(vertices.size() == static_cast<size_t>(mesh.GetAnnouncedVertexCount()));
	Check(triangles.size() == static_cast<size_t>(mesh.GetAnnouncedTriangleCount()));
	for (const SSimplifierTriangle& triangle : triangles)
		for (const int32_t corner : triangle.corners)
			Check(corner >= 0 && static_cast<size_t>(corner) < vertices.size());
	for (const SSimplifierVertex& vertex : vertices)
	{
		for (const int32_t n : vertex.vertexNeighbours)
			Check(n != vertex.index && n >= 0 && static_cast<size_t>(n) < vertices.size());
		for (const int32_t t : vertex.triangleNeighbours)
			Check(t >= 0 && static_cast<size_t>(t) < triangles.size() &&
			      triangles[static_cast<size_t>(t)].HasCorner(vertex.index));
	}

	CSimplifierMesh normalised(mesh);
	normalised.Normalize();

	if (vertices.size() > 200 || triangles.size() > 400)
		return 0;
	CProgressiveMesh progressive(mesh, {0}, kind);
	while (progressive.CollapseNext())
	{
	}
	while (progressive.SplitPrevious())
	{
	}
	const auto& restored = progressive.GetWorkingMesh().GetTriangles();
	Check(restored.size() == triangles.size());
	for (size_t t = 0; t < triangles.size(); ++t)
	{
		Check(restored[t].active);
		for (int c = 0; c < 3; ++c)
			Check(restored[t].corners[c] == triangles[t].corners[c]);
	}
	return 0;
}
