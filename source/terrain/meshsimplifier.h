#pragma once
// The mesh simplifier: reduces a triangle mesh by collapsing one vertex onto a neighbour at
// a time. The whole sequence of collapses is worked out once, cheapest first under one of
// four cost kinds, and recorded; the user then steps through the levels of detail:
//
//     CProgressiveMesh progressive(mesh, {}, CProgressiveMesh::SHORTEST_EDGE);
//     while (progressive.CollapseNext()) ...           // coarser
//     while (progressive.SplitPrevious()) ...          // back to full detail
//     progressive.GetWorkingMesh().GetTriangles()      // corners and active flags
//
// Under the shortest-edge kind, vertices on the outline of their group (the mesh's own
// outline, or next to a vertex of another group) and the locked vertices are never removed,
// so a mesh of several provinces thins out inside each province while its borders stay.
// Nothing computes triangle normals or plane offsets (they stay zero), so the Melax kind gives
// every candidate that shares an active triangle one curvature and the quadric kinds rank all
// candidates equal; among equal costs the lowest neighbour index wins.

#include "terrain/simplifiermesh.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <vector>

// One recorded collapse: vertex from onto vertex to.
struct SEdgeCollapse
{
	int32_t from = -1;
	int32_t to = -1;
	// The triangles the collapse makes inactive.
	std::set<int32_t> removed;
	// The triangles in which from becomes to and which stay active.
	std::set<int32_t> changed;
};

// The vertices of a mesh ordered by their cost, cheapest first; a vertex inserted behind
// every entry of equal cost. A vertex has at most one entry, which is found directly.
class CSimplifierCostOrder
{
public:
	explicit CSimplifierCostOrder(const CSimplifierMesh& mesh);

	// Inserts the vertex at its current cost, first removing any entry it has.
	void Insert(int32_t vertex);
	void Remove(int32_t vertex);
	bool HasEntry(int32_t vertex) const { return m_entries[static_cast<size_t>(vertex)].has_value(); }
	bool IsEmpty() const { return m_order.empty(); }
	int32_t GetFirst() const { return m_order.begin()->second; }
	// The mesh whose vertices are ordered and the order itself (cost, vertex).
	const CSimplifierMesh& GetMesh() const { return *m_mesh; }
	const std::multimap<double, int32_t>& GetEntries() const { return m_order; }

private:
	const CSimplifierMesh* m_mesh;
	std::multimap<double, int32_t> m_order;
	std::vector<std::optional<std::multimap<double, int32_t>::iterator>> m_entries;
};

class CProgressiveMesh
{
public:
	enum ECostKind
	{
		SHORTEST_EDGE = 0,
		MELAX = 1,
		QUADRIC = 2,
		QUADRIC_WEIGHTED = 3,
	};

	// Works out every collapse of the source mesh, which must outlive this object, and leaves
	// the working mesh at full detail. A kind outside 0 to 3 computes no costs and records no
	// collapse. When costOrderDump is given, the cost order as it stands before the first
	// collapse is dumped to it.
	CProgressiveMesh(const CSimplifierMesh& source, const std::vector<uint16_t>& lockedVertices, int costKind,
	                 std::ostream* costOrderDump = nullptr);

	// Applies the next collapse to the working mesh; false, changing nothing, when all are
	// applied. Only triangles change: the removed ones turn inactive, and in the changed ones
	// from becomes to.
	bool CollapseNext();
	// Undoes the last applied collapse; false at full detail.
	bool SplitPrevious();

	const CSimplifierMesh& GetWorkingMesh() const { return m_working; }
	const CSimplifierMesh& GetSourceMesh() const { return *m_source; }
	const std::vector<SEdgeCollapse>& GetCollapses() const { return m_collapses; }
	// The number of collapses applied (0 at full detail).
	size_t GetPosition() const { return m_position; }
	int GetCostKind() const { return m_kind; }

	// "Shortest Edge", "Melax", "Quadric", "Quadric Weighted by Triangle Area"; "Error" for
	// any other kind.
	static const char* GetCostKindName(int kind);
	// "+++ Dumping set of vertices +++", a line per entry from the cheapest, and the closing
	// line; each line ends with a line feed and a flush.
	static void DumpCostOrder(const CSimplifierCostOrder& order, std::ostream& out);
	static void DumpCostOrder(const CSimplifierCostOrder& order);

private:
	void ComputeQuadrics(bool weighted);
	void ComputeCost(int32_t vertex);
	void ComputeShortestEdgeCost(SSimplifierVertex& vertex);
	void ComputeMelaxCost(SSimplifierVertex& vertex);
	void ComputeQuadricCost(SSimplifierVertex& vertex);
	bool IsLocked(int32_t vertex) const;
	// Moves vertex from onto vertex to in the working mesh and records it.
	void Collapse(int32_t from, int32_t to, CSimplifierCostOrder& order);

	const CSimplifierMesh* m_source;
	CSimplifierMesh m_working;
	int m_kind;
	std::vector<SEdgeCollapse> m_collapses;
	size_t m_position = 0;
	std::vector<uint16_t> m_locked;
};
