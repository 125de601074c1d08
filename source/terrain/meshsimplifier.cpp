/*
 * Works out, once per mesh, the sequence of edge collapses that thins it, then replays that
 * sequence forwards or backwards. The constructor gives each vertex a cost and a target, keeps the
 * vertices in a cost order, and moves the first onto its target until the order is empty, logging
 * which triangles each step removed or changed. The working copy is then set back to the source,
 * and CollapseNext and SplitPrevious step through the log by editing triangles alone. The cost
 * order and the working mesh share the vertices' costs, so a changed cost counts only once the
 * vertex is inserted again.
 */
#include "terrain/meshsimplifier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <utility>

namespace
{
// Two positions coincide when they differ by less than 0.001 on each axis.
bool Coincide(const CVector3& a, const CVector3& b)
{
	return std::fabs(a.x - b.x) < 0.001f && std::fabs(a.y - b.y) < 0.001f && std::fabs(a.z - b.z) < 0.001f;
}

// quadric += weight * p p^T.
void AddOuterProduct(double* quadric, const double (&p)[4], double weight)
{
	// With p a plane (normal, d), the summed matrix Q gives the weighted squared distance of a
	// point x as x^T Q x. For the plane (0, 1, 0, -2) and the point (5, 3, 1, 1) the product p.x
	// is 1, so weight 1 yields 1.
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			quadric[row * 4 + column] += weight * p[row] * p[column];
}

void ReplaceCorner(SSimplifierTriangle& triangle, int32_t from, int32_t to)
{
	for (int32_t& corner : triangle.corners)
		if (corner == from)
			corner = to;
}

// The largest finite float, as the double that vertices that must stay cost.
constexpr double NEVER = static_cast<double>(FLT_MAX);
} // namespace

// Holds one slot per vertex, sized here, and keeps a pointer to the mesh: the mesh must outlive
// the order and must not gain vertices meanwhile.
CSimplifierCostOrder::CSimplifierCostOrder(const CSimplifierMesh& mesh)
    : m_mesh(&mesh), m_entries(mesh.GetVertices().size())
{
}

void CSimplifierCostOrder::Insert(int32_t vertex)
{
	// The key is a copy of the cost, so the old entry has to go first; otherwise the vertex would
	// stand in the order twice.
	Remove(vertex);
	// An insertion goes behind every entry of equal cost.
	m_entries[static_cast<size_t>(vertex)] =
	    m_order.emplace(m_mesh->GetVertices()[static_cast<size_t>(vertex)].cost, vertex);
}

void CSimplifierCostOrder::Remove(int32_t vertex)
{
	auto& entry = m_entries[static_cast<size_t>(vertex)];
	if (entry)
	{
		m_order.erase(*entry);
		entry.reset();
	}
}

CProgressiveMesh::CProgressiveMesh(const CSimplifierMesh& source, const std::vector<uint16_t>& lockedVertices,
                                   int costKind, std::ostream* costOrderDump)
    : m_source(&source), m_working(source), m_kind(costKind), m_locked(lockedVertices)
{
	// The quadrics must exist before the first ComputeCost, which reads those of the vertex and of
	// its neighbours.
	if (m_kind == QUADRIC_WEIGHTED)
		ComputeQuadrics(true);
	else if (m_kind == QUADRIC)
		ComputeQuadrics(false);

	auto& vertices = m_working.GetVertices();
	CSimplifierCostOrder order(m_working);
	for (size_t i = 0; i < vertices.size(); ++i)
	{
		ComputeCost(static_cast<int32_t>(i));
		order.Insert(static_cast<int32_t>(i));
	}
	if (costOrderDump != nullptr)
		DumpCostOrder(order, *costOrderDump);

	// A pass without a usable target just takes the vertex off the order and leaves its triangles
	// alone. Collapse can put such a vertex back when one of its neighbours moves.
	while (!order.IsEmpty())
	{
		const int32_t from = order.GetFirst();
		SSimplifierVertex& vertex = vertices[static_cast<size_t>(from)];
		int32_t to = vertex.target;
		// The target may have gone since the cost was worked out: look again, twice at most.
		bool accepted = false;
		// ComputeCost keeps the old target when no neighbour qualifies, so a removed target can
		// come up again; the limit on attempts is what ends the loop then.
		for (int attempt = 0;; ++attempt)
		{
			if (to < 0 || !vertex.active)
				break;
			if (vertices[static_cast<size_t>(to)].active)
			{
				accepted = true;
				break;
			}
			if (attempt == 2)
				break;
			ComputeCost(from);
			to = vertex.target;
		}
		// Cleared before Collapse, so that costs which test a neighbour's active flag no longer
		// pick this vertex.
		vertex.active = false;
		order.Remove(from);
		if (accepted)
			Collapse(from, to, order);
	}

	// Back to full detail for the user.
	m_working = source;
	// The replay tracks detail through these flags, so all start set whatever the source held.
	for (SSimplifierTriangle& triangle : m_working.GetTriangles())
		triangle.active = true;
	m_position = 0;
}

void CProgressiveMesh::Collapse(int32_t from, int32_t to, CSimplifierCostOrder& order)
{
	auto& vertices = m_working.GetVertices();
	auto& triangles = m_working.GetTriangles();
	SSimplifierVertex& source = vertices[static_cast<size_t>(from)];
	SSimplifierVertex& target = vertices[static_cast<size_t>(to)];
	const bool quadric = m_kind == QUADRIC || m_kind == QUADRIC_WEIGHTED;
	if (quadric)
	{
		// The target takes over the planes gathered by the vertex it absorbs, so later costs still
		// measure the distance to surfaces already collapsed.
		for (int i = 0; i < 16; ++i)
			target.quadric[i] += source.quadric[i];
		if (m_kind == QUADRIC_WEIGHTED)
			target.area += source.area;
	}

	SEdgeCollapse record;
	record.from = from;
	record.to = to;
	std::set<int32_t> touched;
	const std::set<int32_t> fromTriangles = source.triangleNeighbours;
	for (const int32_t t : fromTriangles)
	{
		SSimplifierTriangle& triangle = triangles[static_cast<size_t>(t)];
		if (!triangle.active)
			continue;
		bool removed = false;
		// A triangle with both ends on the edge degenerates: (4, 7, 9) with 7 moved to 4 becomes
		// (4, 4, 9).
		if (triangle.HasCorner(from) && triangle.HasCorner(to))
		{
			ReplaceCorner(triangle, from, to);
			removed = true;
		}
		else
		{
			ReplaceCorner(triangle, from, to);
			target.triangleNeighbours.insert(t);
			// A triangle flattened by the move goes as well.
			removed = triangle.GetArea() < 1e-6f;
		}
		if (removed)
		{
			triangle.active = false;
			record.removed.insert(t);
		}
		else
			record.changed.insert(t);
		// Gathered after the replacement, so the set holds the target and the surrounding corners
		// but not the vertex that went.
		touched.insert(triangle.corners, triangle.corners + 3);
		if (removed)
			for (const int32_t corner : triangle.corners)
				vertices[static_cast<size_t>(corner)].triangleNeighbours.erase(t);
	}

	std::set<int32_t> recompute;
	for (const int32_t u : touched)
	{
		order.Remove(u);
		SSimplifierVertex& vertex = vertices[static_cast<size_t>(u)];
		if (u == to)
		{
			for (const int32_t other : touched)
				if (other != u)
					vertex.vertexNeighbours.insert(other);
		}
		else
			vertex.vertexNeighbours.insert(to);
		vertex.vertexNeighbours.erase(from);
		// Quadric costs wait for the second loop, when the neighbour sets and active flags of all
		// touched vertices are settled. The other kinds are computed here, before the insertion
		// that copies the cost.
		if (!quadric)
			ComputeCost(u);
		const bool inUse = std::any_of(vertex.triangleNeighbours.begin(), vertex.triangleNeighbours.end(),
		                               [&](int32_t t) { return triangles[static_cast<size_t>(t)].active; });
		// A vertex left without an active triangle stays off the order; one taken off earlier for
		// want of a target becomes active again here.
		if (inUse)
		{
			order.Insert(u);
			vertex.active = true;
			if (quadric)
				recompute.insert(u);
		}
		else
			vertex.active = false;
	}
	for (const int32_t u : recompute)
	{
		ComputeCost(u);
		order.Insert(u);
	}
	m_collapses.push_back(std::move(record));
}

// m_position counts the collapses applied, 0 being full detail. False means that none is left.
bool CProgressiveMesh::CollapseNext()
{
	if (m_position >= m_collapses.size())
		return false;
	const SEdgeCollapse& collapse = m_collapses[m_position++];
	auto& triangles = m_working.GetTriangles();
	// Removed triangles are only switched off and keep their corners, so a split can bring them
	// back unchanged.
	for (const int32_t t : collapse.removed)
		triangles[static_cast<size_t>(t)].active = false;
	for (const int32_t t : collapse.changed)
		ReplaceCorner(triangles[static_cast<size_t>(t)], collapse.from, collapse.to);
	return true;
}

// Undoes collapses strictly last first, because their corners chain: after 7 to 4 and then 4 to 2,
// the 2 must become 4 before the 4 can become 7.
bool CProgressiveMesh::SplitPrevious()
{
	if (m_position == 0)
		return false;
	const SEdgeCollapse& collapse = m_collapses[--m_position];
	auto& triangles = m_working.GetTriangles();
	for (const int32_t t : collapse.removed)
		triangles[static_cast<size_t>(t)].active = true;
	// The reverse replacement is unambiguous: a changed triangle did not hold the target before
	// the collapse, or it would be among the removed ones.
	for (const int32_t t : collapse.changed)
		ReplaceCorner(triangles[static_cast<size_t>(t)], collapse.to, collapse.from);
	return true;
}

const char* CProgressiveMesh::GetCostKindName(int kind)
{
	switch (kind)
	{
	case SHORTEST_EDGE:
		return "Shortest Edge";
	case MELAX:
		return "Melax";
	case QUADRIC:
		return "Quadric";
	case QUADRIC_WEIGHTED:
		return "Quadric Weighted by Triangle Area";
	default:
		return "Error";
	}
}

void CProgressiveMesh::DumpCostOrder(const CSimplifierCostOrder& order)
{
	DumpCostOrder(order, std::cout);
}

// Prints in cost order, so the number after "vertex" is the place in the order and the one after
// "in set:" the vertex's own index.
void CProgressiveMesh::DumpCostOrder(const CSimplifierCostOrder& order, std::ostream& out)
{
	const auto& vertices = order.GetMesh().GetVertices();
	out << "+++ Dumping set of vertices +++" << std::endl;
	int i = 0;
	for (const auto& entry : order.GetEntries())
	{
		const SSimplifierVertex& vertex = vertices[static_cast<size_t>(entry.second)];
		out << "\tvertex " << i++ << " in set: " << vertex.index << " cost: " << vertex.cost
		    << " min edge vert: " << vertex.target << std::endl;
	}
	out << "+++ End of dumping set of vertices +++ " << std::endl;
}

bool CProgressiveMesh::IsLocked(int32_t vertex) const
{
	return std::find(m_locked.begin(), m_locked.end(), vertex) != m_locked.end();
}

// Writes cost and target into the vertex, or leaves both as they were when no neighbour qualifies.
// The order is not touched: the caller inserts the vertex again.
void CProgressiveMesh::ComputeCost(int32_t vertex)
{
	SSimplifierVertex& v = m_working.GetVertices()[static_cast<size_t>(vertex)];
	switch (m_kind)
	{
	case SHORTEST_EDGE:
		ComputeShortestEdgeCost(v);
		break;
	case MELAX:
		ComputeMelaxCost(v);
		break;
	case QUADRIC:
	case QUADRIC_WEIGHTED:
		ComputeQuadricCost(v);
		break;
	default:
		break;
	}
}

void CProgressiveMesh::ComputeShortestEdgeCost(SSimplifierVertex& v)
{
	const auto& vertices = m_working.GetVertices();
	float best = FLT_MAX;
	for (const int32_t n : v.vertexNeighbours)
	{
		const SSimplifierVertex& neighbour = vertices[static_cast<size_t>(n)];
		// Collapses stay within a group, and a neighbour at the same position is passed over,
		// since its zero length would otherwise win.
		if (!neighbour.active || neighbour.group != v.group || Coincide(v.position, neighbour.position))
			continue;
		const float length = (v.position - neighbour.position).Length();
		if (length < best)
		{
			best = length;
			v.cost = length;
			v.target = n;
		}
	}
	// Locked and outline vertices sort last and are never removed.
	if (IsLocked(v.index) || v.IsOnBoundary(m_working))
	{
		v.target = -1;
		v.cost = NEVER;
	}
}

// The cost is edge length times a bend factor: for each active triangle of the vertex the smallest
// (1 - dot) / 2 against the triangles on the edge, and of these the largest. Flat surroundings
// give 0; a triangle at right angles to both sides gives 0.5, so an edge of length 4 costs 2.
void CProgressiveMesh::ComputeMelaxCost(SSimplifierVertex& v)
{
	const auto& vertices = m_working.GetVertices();
	const auto& triangles = m_working.GetTriangles();
	float best = 1000000.0f;
	std::vector<int32_t> sides;
	// Filled on first need, so the outline test runs at most once per call.
	std::optional<bool> boundary;
	for (const int32_t n : v.vertexNeighbours)
	{
		if (n == v.index)
			continue;
		// The active triangles on the edge to n.
		sides.clear();
		for (const int32_t t : v.triangleNeighbours)
			if (triangles[static_cast<size_t>(t)].active && triangles[static_cast<size_t>(t)].HasCorner(n))
				sides.push_back(t);
		float curvature = -2.0f;
		bool found = false;
		// Pulling an outline vertex inwards over an edge with two or more triangles costs the full
		// length; an edge along the outline is judged by its bend.
		if (sides.size() > 1 && (boundary ? *boundary : *(boundary = v.IsOnBoundary(m_working))))
		{
			curvature = 1.0f;
			found = true;
		}
		else
		{
			for (const int32_t t : v.triangleNeighbours)
			{
				const SSimplifierTriangle& triangle = triangles[static_cast<size_t>(t)];
				if (!triangle.active)
					continue;
				float least = 1.0f;
				bool foundHere = false;
				for (const int32_t s : sides)
				{
					const float h =
					    (1.0f - CVector3::Dot(triangle.normal, triangles[static_cast<size_t>(s)].normal)) * 0.5f;
					if (h < least)
					{
						least = h;
						foundHere = true;
					}
				}
				if (foundHere && least > curvature)
				{
					curvature = least;
					found = true;
				}
			}
		}
		// A neighbour sharing no active triangle has no sides and ends here, which also rules out
		// vertices already collapsed.
		if (!found)
			continue;
		const float cost = (v.position - vertices[static_cast<size_t>(n)].position).Length() * curvature;
		if (cost < best)
		{
			best = cost;
			v.cost = cost;
			v.target = n;
		}
	}
}

void CProgressiveMesh::ComputeQuadricCost(SSimplifierVertex& v)
{
	const auto& vertices = m_working.GetVertices();
	const bool boundary = v.IsOnBoundary(m_working);
	double best = NEVER;
	for (const int32_t n : v.vertexNeighbours)
	{
		const SSimplifierVertex& neighbour = vertices[static_cast<size_t>(n)];
		if (!neighbour.active || (Coincide(v.position, neighbour.position) && neighbour.group == v.group))
			continue;
		// The error is measured at the neighbour's position, where the vertex would land; the
		// fourth component 1 brings in the plane's d.
		const double p[4] = {neighbour.position.x, neighbour.position.y, neighbour.position.z, 1.0};
		double cost = 0.0;
		for (int row = 0; row < 4; ++row)
			for (int column = 0; column < 4; ++column)
				cost += p[row] * (v.quadric[row * 4 + column] + neighbour.quadric[row * 4 + column]) * p[column];
		if (m_kind == QUADRIC_WEIGHTED)
		{
			const double area = v.area + neighbour.area;
			// Turns the area-weighted sum into a mean: areas 2 and 6 at squared distances 1 and 0
			// give 2 / 8 = 0.25. A zero total area is left undivided.
			if (area != 0.0)
				cost /= area;
		}
		// NEVER is not below the starting best, so an outline vertex is given no new target.
		if (boundary)
			cost = NEVER;
		if (cost < best)
		{
			best = cost;
			v.cost = cost;
			v.target = n;
		}
	}
}

void CProgressiveMesh::ComputeQuadrics(bool weighted)
{
	auto& vertices = m_working.GetVertices();
	const auto& triangles = m_working.GetTriangles();
	// The mesh's outline edges (smaller index, larger index) with the one triangle on each.
	std::map<std::pair<int32_t, int32_t>, int32_t> outline;
	// Outline edges are only collected here and their planes added afterwards: each vertex's
	// quadric is zeroed at its turn, which would wipe a plane added earlier from the other end.
	for (SSimplifierVertex& v : vertices)
	{
		std::fill(std::begin(v.quadric), std::end(v.quadric), 0.0);
		for (const int32_t t : v.triangleNeighbours)
		{
			const SSimplifierTriangle& triangle = triangles[static_cast<size_t>(t)];
			if (!triangle.active)
				continue;
			double weight = 1.0;
			if (weighted)
			{
				weight = triangle.GetArea();
				v.area += weight;
			}
			const double p[4] = {triangle.normal.x, triangle.normal.y, triangle.normal.z, triangle.d};
			AddOuterProduct(v.quadric, p, weight);
		}
		for (const int32_t n : v.vertexNeighbours)
		{
			int count = 0;
			int32_t only = -1;
			for (const int32_t t : vertices[static_cast<size_t>(n)].triangleNeighbours)
				if (triangles[static_cast<size_t>(t)].HasCorner(v.index))
				{
					++count;
					only = t;
				}
			// Both ends find the edge, but the ordered key lets it in once: 9 to 4 and 4 to 9 are
			// both (4, 9).
			if (count == 1)
				outline.emplace(std::make_pair(std::min(v.index, n), std::max(v.index, n)), only);
		}
	}
	// Each outline edge holds its vertices to the plane through the edge upright on its triangle.
	for (const auto& [edge, t] : outline)
	{
		SSimplifierVertex& a = vertices[static_cast<size_t>(edge.first)];
		SSimplifierVertex& b = vertices[static_cast<size_t>(edge.second)];
		CVector3 m;
		CVector3::Cross(m, a.position - b.position, triangles[static_cast<size_t>(t)].normal);
		const float length = m.Length();
		// A zero cross product stays zero, avoiding the division, and its plane then adds nothing.
		if (length != 0.0f)
			m.Scale(1.0f / length);
		// The plane holds the whole edge, m being perpendicular to it. With m = (0, 0, 1) and a at
		// z = 3, d is -3, and a point at z = 5 costs 1000 x 4 = 4000.
		const double q[4] = {m.x, m.y, m.z, -static_cast<double>(CVector3::Dot(m, a.position))};
		AddOuterProduct(a.quadric, q, 1000.0);
		AddOuterProduct(b.quadric, q, 1000.0);
	}
}
