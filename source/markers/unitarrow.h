#pragma once
// CUnitArrow: the arrow along a path on the 3D map (a unit's march, or a plan's path): a
// ribbon 4 map units wide on a Catmull-Rom curve through the path's points, lying just
// over the ground, whose second texture coordinate rises towards 1 near the end (the
// head of the texture) and whose first runs from 0 to just under 1 along it, so that
// the effect shows the share travelled ("CurrentProgress"). The ribbon is built once,
// from the path given; a new path is a new arrow. The arrow is drawn twice, once more
// one map width away, so that it shows across the seam of the wrapping world.
//
//     std::list<CVector3> path = {...};  // x and z map pixels, y a height
//     auto* arrow = new CUnitArrow(type, graphics, &map.GetGroup(6), &map, path, false);
//     map.GetGroup(6).AddObject(arrow); map.AttachToProvince(id, arrow, false); arrow->Show();
//     arrow->m_CurrentProgress = 0.5f;

#include "objects/object3d.h"

#include <list>
#include <memory>
#include <vector>

class CArrowType;
class CEffect;
class CGraphicalMap;
class CObjectGroup;
class CPrimitivesContainer;

// The ribbon's vertex: position, then (progress, unused), then (head, side).
struct SUnitArrowVertex
{
	float x, y, z;
	float u1, v1;
	float u2, v2;
};
static_assert(sizeof(SUnitArrowVertex) == 28, "the arrow vertex is 28 bytes");

class CUnitArrow : public C3dVisibleObject
{
public:
	static constexpr int STEPS_PER_SEGMENT = 20;
	static constexpr float HALF_WIDTH = 2.0f;
	static constexpr float HEAD_LENGTH = 4.0f;
	static constexpr float RAISED_LIFT = 0.62f;
	static constexpr float LIFT = 0.05f;
	// 16-bit indices address at most this many vertices; a longer path is cut there.
	static constexpr int MAX_VERTICES = 65535;

	// Filters the path (of a run of points within 0.1 on every axis only the last
	// stays; the first and the last point always stay) and builds the ribbon. The
	// render list (the group the creator adds the arrow to) becomes the user value.
	CUnitArrow(CArrowType* type, CGraphics* graphics, CObjectGroup* renderList, CGraphicalMap* map,
	           const std::list<CVector3>& path, bool raised);
	~CUnitArrow() override;
	CUnitArrow(const CUnitArrow&) = delete;
	CUnitArrow& operator=(const CUnitArrow&) = delete;

	// The ribbon with the type's effect ("tec0"), at the world matrix and one map width
	// away; the effect's passes run even for an empty ribbon.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics& graphics, bool pass) override;
	void UpdateBeforeRender() override {}
	// Visible, whatever the active flag.
	bool IsShownAndActive() const override { return IsVisible(); }
	// An arrow keeps no state.
	void SetState(int) override {}
	int GetState() const override { return 0; }
	void AddToState(int amount) { SetState(GetState() + (amount & 0xFFFF)); }

	const std::vector<CVector3>& GetPoints() const { return m_Points; }
	const CPrimitivesContainer* GetRibbon() const { return m_pRibbon.get(); }
	// The ribbon as built, heights included (what the vertex buffer holds).
	const std::vector<SUnitArrowVertex>& GetVertices() const { return m_Vertices; }
	const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
	CObjectGroup* GetRenderList() const { return m_pRenderList; }

	// Written by the creator: the share of the path travelled.
	float m_CurrentProgress = 0.0f;

private:
	void BuildMesh(bool raised);
	void DrawOnce(CEffect& effect, CGraphics& graphics, CDevice& device, const CMatrix4x4& world, uint32_t passes);

	CArrowType* m_pType;
	CGraphics* m_pGraphics;
	CObjectGroup* m_pRenderList;
	CGraphicalMap* m_pMap;
	std::unique_ptr<CPrimitivesContainer> m_pRibbon;
	std::vector<CVector3> m_Points;
	std::vector<SUnitArrowVertex> m_Vertices;
	std::vector<uint16_t> m_Indices;
};
