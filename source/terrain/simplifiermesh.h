#pragma once
// The triangle mesh of the mesh simplifier (CProgressiveMesh, meshsimplifier.h): a vertex
// array and a triangle array with adjacency, each vertex knowing the vertices it shares a
// triangle with and the triangles it is a corner of. A mesh is built in code (AddVertex,
// AddTriangle) or read from a PLY file in its ASCII form; it can be centred and scaled into
// the cube from -1 to 1 and dumped as text:
//
//     CSimplifierMesh mesh("meshes/hill.ply");     // empty when the file cannot be read
//     mesh.Normalize();
//     mesh.Dump();                                  // to std::cout, a flush per line
//
// The simplifier stands by itself: nothing in the game calls it; it serves tools.

#include "graphics/mathtypes.h"

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

class CSimplifierMesh;

struct SSimplifierVertex
{
	// Vertices of different groups are never merged; a vertex with a neighbour of another
	// group lies on its group's border (a mesh of several provinces gives each province its
	// own group).
	int32_t group = 0;
	CVector3 position;
	// The vertices that share a triangle with this one (never itself), ascending.
	std::set<int32_t> vertexNeighbours;
	// The triangles this vertex is a corner of, ascending.
	std::set<int32_t> triangleNeighbours;
	bool active = false;
	// The cost of collapsing this vertex onto its target; target is -1 when it has none.
	double cost = 0.0;
	int32_t target = -1;
	// The vertex's own index in its mesh's vertex array (-1 until set).
	int32_t index = -1;
	// A 4x4 matrix, row-major, and the area of the triangles around the vertex: the
	// quadric cost kinds' sums.
	double quadric[16] = {};
	double area = 0.0;

	// An inactive slot at the origin.
	SSimplifierVertex() = default;
	// An active vertex at the position.
	explicit SSimplifierVertex(const CVector3& at, int32_t ofGroup = 0) : group(ofGroup), position(at), active(true) {}

	// Whether the vertex lies on its group's outline: it has a neighbour of another group,
	// or an edge to a neighbour that only one triangle (active or not) holds.
	bool IsOnBoundary(const CSimplifierMesh& mesh) const;
};

struct SSimplifierTriangle
{
	int32_t corners[3] = {-1, -1, -1};
	// Nothing computes the plane (normal . p + d = 0): it stays zero, and the cost kinds
	// that read it use it as it stands.
	CVector3 normal;
	float d = 0.0f;
	bool active = true;
	// The mesh that holds the triangle, through which it reaches its corners' positions.
	const CSimplifierMesh* owner = nullptr;
	// The triangle's own index in its mesh's triangle array (-1 until set).
	int32_t index = -1;

	bool HasCorner(int32_t vertex) const
	{
		return corners[0] == vertex || corners[1] == vertex || corners[2] == vertex;
	}
	// Half the length of (p1 - p2) x (p3 - p2), in floats.
	float GetArea() const;
};

class CSimplifierMesh
{
public:
	CSimplifierMesh() = default;
	// Reads the PLY file; a file that cannot be read leaves the mesh empty with counts 0.
	explicit CSimplifierMesh(const std::string& fileName);
	// Copies and moves point the triangles at their new mesh.
	CSimplifierMesh(const CSimplifierMesh& other);
	CSimplifierMesh(CSimplifierMesh&& other) noexcept;
	CSimplifierMesh& operator=(const CSimplifierMesh& other);
	CSimplifierMesh& operator=(CSimplifierMesh&& other) noexcept;
	~CSimplifierMesh() = default;

	// Reads an ASCII PLY triangle mesh, replacing what the mesh held. True when the header,
	// every vertex line and every face line were read. It fails without a message when the
	// file cannot be opened; when it ends before "ply", a count or "end_header", or inside a
	// vertex or face line (so the last face line must end with a line feed); when a count,
	// coordinate or corner is not a number; when a face has other than 3 corners; and when a
	// corner names a vertex that is not in the file. What was read before a failure stays.
	bool LoadPly(const std::string& fileName);
	bool LoadPly(std::istream& in);

	// Appends an active vertex with its index set; returns the index.
	int32_t AddVertex(const CVector3& position, int32_t group = 0);
	// Appends an active triangle with its index set and links it into both neighbour sets
	// of its corners, as a face read from a file is; the corners must be vertices of the
	// mesh. Returns the index.
	int32_t AddTriangle(int32_t first, int32_t second, int32_t third);

	// The smallest and largest x, y and z; with no vertices the largest finite float and its
	// negative on every axis.
	void GetBoundingBox(CVector3& minimum, CVector3& maximum) const;
	// Moves the centre of the bounding box to the origin and scales uniformly so that the
	// largest extent becomes 2. A mesh of no extent (one vertex, or all at one point) stays
	// as it is, as does an empty mesh.
	void Normalize();

	// "*** Mesh Dump ***", the announced counts, a line per vertex and per triangle, and the
	// closing line; each line ends with a line feed and a flush.
	void Dump() const;
	void Dump(std::ostream& out) const;
	static void WriteVertex(std::ostream& out, const SSimplifierVertex& vertex);
	static void WriteTriangle(std::ostream& out, const SSimplifierTriangle& triangle);

	std::vector<SSimplifierVertex>& GetVertices() { return m_vertices; }
	const std::vector<SSimplifierVertex>& GetVertices() const { return m_vertices; }
	std::vector<SSimplifierTriangle>& GetTriangles() { return m_triangles; }
	const std::vector<SSimplifierTriangle>& GetTriangles() const { return m_triangles; }
	// The counts a PLY header announced; 0 for a mesh built in code.
	int32_t GetAnnouncedVertexCount() const { return m_announcedVertices; }
	int32_t GetAnnouncedTriangleCount() const { return m_announcedTriangles; }

private:
	void PointTrianglesHere();
	void Clear();

	std::vector<SSimplifierVertex> m_vertices;
	std::vector<SSimplifierTriangle> m_triangles;
	int32_t m_announcedVertices = 0;
	int32_t m_announcedTriangles = 0;
};
