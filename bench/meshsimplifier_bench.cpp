// The mesh simplifier on a mesh of 100,352 triangles: a grid of 225 x 225 points with
// uneven heights, in two groups of columns (two provinces whose border must stay).
//
//   MeshSimplifierBuild/KIND  the whole collapse sequence worked out once under the cost
//                             kind (0 shortest edge, 1 Melax, 2 quadric, 3 area-weighted
//                             quadric), from the copy of the source to the working mesh
//                             back at full detail.
//   MeshSimplifierSteps       every recorded collapse applied, then every one split back
//                             (shortest edge): what changing the level of detail costs.
//
// The figures are printed, no target: tools run it, nothing in the game does.

#include "terrain/meshsimplifier.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
CSimplifierMesh MakeGrid()
{
	constexpr int SIDE = 225;
	CSimplifierMesh mesh;
	for (int y = 0; y < SIDE; ++y)
		for (int x = 0; x < SIDE; ++x)
			mesh.AddVertex({static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * 7 + y * 13) % 5) * 0.1f},
			               x < SIDE / 2 ? 0 : 1);
	for (int y = 0; y + 1 < SIDE; ++y)
		for (int x = 0; x + 1 < SIDE; ++x)
		{
			const int corner = y * SIDE + x;
			mesh.AddTriangle(corner, corner + 1, corner + SIDE + 1);
			mesh.AddTriangle(corner, corner + SIDE + 1, corner + SIDE);
		}
	return mesh;
}

void BM_MeshSimplifierBuild(benchmark::State& state)
{
	const CSimplifierMesh mesh = MakeGrid();
	const int kind = static_cast<int>(state.range(0));
	size_t collapses = 0;
	for (auto _ : state)
	{
		CProgressiveMesh progressive(mesh, {}, kind);
		collapses = progressive.GetCollapses().size();
		benchmark::DoNotOptimize(collapses);
	}
	state.SetLabel(std::string(CProgressiveMesh::GetCostKindName(kind)) + ", " +
	               std::to_string(mesh.GetTriangles().size()) + " triangles, " + std::to_string(collapses) +
	               " collapses");
}
BENCHMARK(BM_MeshSimplifierBuild)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MeshSimplifierSteps(benchmark::State& state)
{
	const CSimplifierMesh mesh = MakeGrid();
	CProgressiveMesh progressive(mesh, {}, CProgressiveMesh::SHORTEST_EDGE);
	for (auto _ : state)
	{
		while (progressive.CollapseNext())
		{
		}
		while (progressive.SplitPrevious())
		{
		}
	}
	state.SetLabel(std::to_string(progressive.GetCollapses().size()) + " collapses each way");
}
BENCHMARK(BM_MeshSimplifierSteps)->Unit(benchmark::kMillisecond);
} // namespace
