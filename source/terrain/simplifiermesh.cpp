/*
 * Builds an indexed triangle mesh with adjacency sets, from text tokens or from calls, and
 * measures, rescales and prints it. Both ways of filling it go through AddVertex and AddTriangle,
 * which set each element's own index and keep the neighbour sets in step with the corners.
 * Vertices must exist before the triangles that name them, so the reader takes the vertex lines
 * first. Each triangle holds a pointer to its mesh to reach its corners' positions, so copies and
 * moves must set it anew.
 */
#include "terrain/simplifiermesh.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <utility>

namespace
{
// Header tokens are compared in lower case and by their beginning only.
bool BeginsWith(std::string token, const char* keyword)
{
	// The parameter is unsigned char because std::tolower is undefined for negative values, which
	// a plain char above 127 may have.
	std::transform(token.begin(), token.end(), token.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	// A token shorter than the keyword does not match: "elem" fails against "element", while
	// "elements" passes.
	return token.compare(0, std::char_traits<char>::length(keyword), keyword) == 0;
}

// The whole token as a decimal integer.
bool ParseInteger(const std::string& token, int64_t& value)
{
	const char* begin = token.data();
	const char* end = begin + token.size();
	// std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
	if (begin != end && *begin == '+')
		++begin;
	const auto parsed = std::from_chars(begin, end, value);
	// The pointer test rejects trailing characters: "3.0" stops at the dot and fails. A number too
	// large for int64_t fails through the error code.
	return parsed.ec == std::errc() && parsed.ptr == end;
}

// The whole token as a finite decimal floating-point number. A coordinate that is not a
// number, or is infinite, fails the file: the simplifier's ordered costs cannot hold NaN.
bool ParseCoordinate(const std::string& token, float& value)
{
	const char* begin = token.data();
	const char* end = begin + token.size();
	if (begin != end && *begin == '+')
		++begin;
	const auto parsed = std::from_chars(begin, end, value, std::chars_format::general);
	// The general format also accepts "inf" and "nan" as spelled numbers, so parsing alone would
	// let them through.
	return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

// Reads up to a token beginning with "element", then up to one beginning with the keyword,
// then the count that follows it.
bool ReadElementCount(std::istream& in, const char* keyword, int32_t& count)
{
	std::string token;
	bool element = false;
	while (in >> token)
	{
		// Once an element token has been seen the flag stays set, so other tokens may stand
		// between it and the keyword. In "element vertex 8" the first token sets the flag, the
		// second matches and 8 becomes the count.
		if (BeginsWith(token, "element"))
			element = true;
		else if (element && BeginsWith(token, keyword))
		{
			int64_t value = 0;
			if (!(in >> token) || !ParseInteger(token, value) || value < 0 ||
			    value > std::numeric_limits<int32_t>::max())
				return false;
			// The stream now stands just behind the count. The next search goes on from there, so
			// the vertex element has to come before the face element.
			count = static_cast<int32_t>(value);
			return true;
		}
	}
	return false;
}

// Consumes the matching token too; false means that the stream ended first.
bool SkipTo(std::istream& in, const char* keyword)
{
	std::string token;
	while (in >> token)
		if (BeginsWith(token, keyword))
			return true;
	return false;
}

void SkipLine(std::istream& in)
{
	// The largest streamsize means no limit, so extra values on a vertex or face line are dropped
	// whatever their length.
	in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

void WritePoint(std::ostream& out, const CVector3& point)
{
	out << "<" << point.x << ", " << point.y << ", " << point.z << ">";
}
} // namespace

// Counts, for each edge to a neighbour, the neighbour's triangles that also hold this vertex: two
// for an edge inside a closed surface, one at an open rim. In a lone triangle every edge counts
// one, so all three vertices are on the boundary. A vertex without neighbours is not. The vertex's
// index must be its place in the given mesh.
bool SSimplifierVertex::IsOnBoundary(const CSimplifierMesh& mesh) const
{
	const auto& vertices = mesh.GetVertices();
	const auto& triangles = mesh.GetTriangles();
	for (const int32_t n : vertexNeighbours)
	{
		const SSimplifierVertex& neighbour = vertices[static_cast<size_t>(n)];
		if (neighbour.group != group)
			return true;
		int count = 0;
		for (const int32_t t : neighbour.triangleNeighbours)
			if (triangles[static_cast<size_t>(t)].HasCorner(index))
				++count;
		if (count == 1)
			return true;
	}
	return false;
}

// Both edges start at the second corner. With legs of 3 and 4 meeting there at a right angle the
// cross product has length 12 and the area is 6; corners on one line give 0. The owner must be set
// and the corners valid.
float SSimplifierTriangle::GetArea() const
{
	const auto& vertices = owner->GetVertices();
	const CVector3& p1 = vertices[static_cast<size_t>(corners[0])].position;
	const CVector3& p2 = vertices[static_cast<size_t>(corners[1])].position;
	const CVector3& p3 = vertices[static_cast<size_t>(corners[2])].position;
	CVector3 cross;
	CVector3::Cross(cross, p1 - p2, p3 - p2);
	return cross.Length() * 0.5f;
}

CSimplifierMesh::CSimplifierMesh(const std::string& fileName)
{
	// LoadPly keeps what it read before a failure, so the constructor clears it to leave no
	// partial mesh.
	if (!LoadPly(fileName))
		Clear();
}

CSimplifierMesh::CSimplifierMesh(const CSimplifierMesh& other)
    : m_vertices(other.m_vertices), m_triangles(other.m_triangles), m_announcedVertices(other.m_announcedVertices),
      m_announcedTriangles(other.m_announcedTriangles)
{
	// The copied triangles still carry the address of the other mesh and would read its vertices,
	// or a destroyed object.
	PointTrianglesHere();
}

CSimplifierMesh::CSimplifierMesh(CSimplifierMesh&& other) noexcept
    : m_vertices(std::move(other.m_vertices)), m_triangles(std::move(other.m_triangles)),
      m_announcedVertices(other.m_announcedVertices), m_announcedTriangles(other.m_announcedTriangles)
{
	// Moving the vector hands over the triangles unchanged, so their owner is still the moved-from
	// mesh, whose vertices are now here.
	PointTrianglesHere();
}

CSimplifierMesh& CSimplifierMesh::operator=(const CSimplifierMesh& other)
{
	if (this != &other)
	{
		m_vertices = other.m_vertices;
		m_triangles = other.m_triangles;
		m_announcedVertices = other.m_announcedVertices;
		m_announcedTriangles = other.m_announcedTriangles;
		PointTrianglesHere();
	}
	return *this;
}

CSimplifierMesh& CSimplifierMesh::operator=(CSimplifierMesh&& other) noexcept
{
	// Moving a vector onto itself may leave it empty, so self-assignment is skipped.
	if (this != &other)
	{
		m_vertices = std::move(other.m_vertices);
		m_triangles = std::move(other.m_triangles);
		m_announcedVertices = other.m_announcedVertices;
		m_announcedTriangles = other.m_announcedTriangles;
		PointTrianglesHere();
	}
	return *this;
}

// Keeps the rule that each stored triangle's owner is the mesh holding it; AddTriangle does the
// same for a new one.
void CSimplifierMesh::PointTrianglesHere()
{
	for (SSimplifierTriangle& triangle : m_triangles)
		triangle.owner = this;
}

void CSimplifierMesh::Clear()
{
	m_vertices.clear();
	m_triangles.clear();
	m_announcedVertices = 0;
	m_announcedTriangles = 0;
}

bool CSimplifierMesh::LoadPly(const std::string& fileName)
{
	std::ifstream in(fileName);
	if (!in)
		return false;
	return LoadPly(in);
}

bool CSimplifierMesh::LoadPly(std::istream& in)
{
	Clear();
	// The order of the calls is the order the header must have, as each one reads on from where
	// the last stopped.
	if (!SkipTo(in, "ply") || !ReadElementCount(in, "vertex", m_announcedVertices) ||
	    !ReadElementCount(in, "face", m_announcedTriangles) || !SkipTo(in, "end_header"))
		return false;

	std::string token;
	for (int32_t i = 0; i < m_announcedVertices; ++i)
	{
		CVector3 position;
		float* coordinates[3] = {&position.x, &position.y, &position.z};
		for (float* coordinate : coordinates)
			if (!(in >> token) || !ParseCoordinate(token, *coordinate))
				return false;
		AddVertex(position);
		// The end-of-file state is set here when the stream stops right behind the last
		// coordinate, with nothing ending the token. The vertex has been added by then.
		if (in.eof())
			return false;
		SkipLine(in);
	}

	// All vertices are in place by now, so a corner can be checked against the final count: with 8
	// vertices, 0 to 7 pass.
	const int64_t vertexCount = static_cast<int64_t>(m_vertices.size());
	for (int32_t i = 0; i < m_announcedTriangles; ++i)
	{
		int64_t cornerCount = 0;
		if (!(in >> token) || !ParseInteger(token, cornerCount) || cornerCount != 3)
			return false;
		int32_t corners[3] = {};
		for (int32_t& corner : corners)
		{
			int64_t value = 0;
			if (!(in >> token) || !ParseInteger(token, value) || value < 0 || value >= vertexCount)
				return false;
			corner = static_cast<int32_t>(value);
		}
		AddTriangle(corners[0], corners[1], corners[2]);
		if (in.eof())
			return false;
		SkipLine(in);
	}
	return true;
}

int32_t CSimplifierMesh::AddVertex(const CVector3& position, int32_t group)
{
	// Appending may move the array, so references to vertices taken before this call must not be
	// used after it.
	SSimplifierVertex& vertex = m_vertices.emplace_back(position, group);
	vertex.index = static_cast<int32_t>(m_vertices.size() - 1);
	return vertex.index;
}

// The corners are used as array positions without a check here; LoadPly tests them before it
// calls.
int32_t CSimplifierMesh::AddTriangle(int32_t first, int32_t second, int32_t third)
{
	SSimplifierTriangle& triangle = m_triangles.emplace_back();
	triangle.corners[0] = first;
	triangle.corners[1] = second;
	triangle.corners[2] = third;
	triangle.owner = this;
	triangle.index = static_cast<int32_t>(m_triangles.size() - 1);
	for (int c = 0; c < 3; ++c)
	{
		SSimplifierVertex& corner = m_vertices[static_cast<size_t>(triangle.corners[c])];
		corner.triangleNeighbours.insert(triangle.index);
		// Vertex numbers are compared, not corner places, so a repeated corner never becomes its
		// own neighbour: corners 4, 4, 7 link only 4 with 7.
		for (int other = 0; other < 3; ++other)
			if (triangle.corners[other] != triangle.corners[c])
				corner.vertexNeighbours.insert(triangle.corners[other]);
	}
	return triangle.index;
}

void CSimplifierMesh::GetBoundingBox(CVector3& minimum, CVector3& maximum) const
{
	// Starting with the box inside out lets the first vertex set both ends. The lower start is
	// -FLT_MAX because FLT_MIN is a small positive number. Inactive vertices count as well.
	minimum = CVector3{FLT_MAX, FLT_MAX, FLT_MAX};
	maximum = CVector3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
	for (const SSimplifierVertex& vertex : m_vertices)
	{
		const CVector3& p = vertex.position;
		minimum = CVector3{std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
		maximum = CVector3{std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
	}
}

void CSimplifierMesh::Normalize()
{
	if (m_vertices.empty())
		return;
	CVector3 minimum, maximum;
	GetBoundingBox(minimum, maximum);
	// In doubles, so that the extent and centre of coordinates near the float range's ends
	// stay finite.
	const double extent[3] = {static_cast<double>(maximum.x) - minimum.x, static_cast<double>(maximum.y) - minimum.y,
	                          static_cast<double>(maximum.z) - minimum.z};
	const double largest = std::max({extent[0], extent[1], extent[2]});
	// A mesh of no extent has no scale that brings it to 2: it stays where it is.
	if (!(largest > 0.0))
		return;
	const double centre[3] = {(static_cast<double>(minimum.x) + maximum.x) * 0.5,
	                          (static_cast<double>(minimum.y) + maximum.y) * 0.5,
	                          (static_cast<double>(minimum.z) + maximum.z) * 0.5};
	// One factor for all axes keeps the proportions. For a box from 0 to 10, 0 to 4 and 0 to 2 it
	// is 0.2 and the centre is (5, 2, 1), so the corner (10, 4, 2) goes to (1, 0.4, 0.2).
	const double factor = static_cast<float>(2.0 / largest);
	for (SSimplifierVertex& vertex : m_vertices)
	{
		CVector3& p = vertex.position;
		p = CVector3{static_cast<float>((p.x - centre[0]) * factor), static_cast<float>((p.y - centre[1]) * factor),
		             static_cast<float>((p.z - centre[2]) * factor)};
	}
}

void CSimplifierMesh::Dump() const
{
	Dump(std::cout);
}

void CSimplifierMesh::Dump(std::ostream& out) const
{
	out << "*** Mesh Dump ***" << std::endl;
	// These are the header's counts, while the loops below run over what is stored; for a mesh
	// built in code they print 0 above a filled list.
	out << "# of vertices: " << m_announcedVertices << std::endl;
	out << "# of triangles: " << m_announcedTriangles << std::endl;
	for (size_t i = 0; i < m_vertices.size(); ++i)
	{
		out << "\tVertex " << i << ": ";
		WriteVertex(out, m_vertices[i]);
		out << std::endl;
	}
	out << std::endl;
	for (size_t i = 0; i < m_triangles.size(); ++i)
	{
		out << "\tTriangle " << i << ": ";
		WriteTriangle(out, m_triangles[i]);
		out << std::endl;
	}
	out << "*** End of Mesh Dump ***" << std::endl;
	out << std::endl;
}

void CSimplifierMesh::WriteVertex(std::ostream& out, const SSimplifierVertex& vertex)
{
	out << " Index: " << vertex.index << " ";
	WritePoint(out, vertex.position);
	out << " Vert Neighbors:";
	for (const int32_t n : vertex.vertexNeighbours)
		out << " " << n;
	out << " Tri Neighbors:";
	for (const int32_t t : vertex.triangleNeighbours)
		out << " " << t;
	// The flag is written as 1 or 0 by hand, so the text does not depend on the stream's boolalpha
	// setting.
	out << " Is Active: " << (vertex.active ? 1 : 0) << " Cost: " << vertex.cost << " Min Vert: " << vertex.target;
}

void CSimplifierMesh::WriteTriangle(std::ostream& out, const SSimplifierTriangle& triangle)
{
	out << "vert1: " << triangle.corners[0] << " vert2: " << triangle.corners[1] << " vert3: " << triangle.corners[2]
	    << " Normal: ";
	WritePoint(out, triangle.normal);
	out << " Active? " << (triangle.active ? 1 : 0) << " Index: " << triangle.index;
}
