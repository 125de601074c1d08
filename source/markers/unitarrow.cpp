/*
 * Turns a path of points into a flat textured ribbon and draws it. The constructor thins the path
 * and builds the mesh at once: edge points sampled on the spline, then the progress coordinates,
 * then the ground heights, then the copy into the container's buffers. RenderSecondary leads to
 * Render, which checks the effect and the camera view before DrawOnce draws each copy. The
 * progress is read at draw time, so changing it needs no rebuild.
 */
#include "markers/unitarrow.h"

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/spline.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "map/map.h"
#include "markers/graphicalmap.h"
#include "objects/arrowtype.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A zero vector comes back unchanged instead of being divided by zero.
CVector3 Normalised(const CVector3& v)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	return length > 0.0f ? CVector3{v.x / length, v.y / length, v.z / length} : v;
}

float SquaredDistance(const CVector3& a, const CVector3& b)
{
	const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
	return dx * dx + dy * dy + dz * dz;
}

// A box test with strict limits: offsets of 0.09 on all three axes still count as near, though the
// points are about 0.156 apart.
bool Near(const CVector3& a, const CVector3& b)
{
	return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f && std::fabs(a.z - b.z) < 0.1f;
}
}  // namespace

CUnitArrow::CUnitArrow(CArrowType* type, CGraphics* graphics, CObjectGroup* renderList, CGraphicalMap* map,
                       const std::list<CVector3>& path, bool raised)
    : C3dVisibleObject(type), m_pType(type), m_pGraphics(graphics), m_pRenderList(renderList), m_pMap(map)
{
	SetUserValue(renderList);
	// Of a run of near-equal points only the last stays; the ends always stay.
	for (auto point = path.begin(); point != path.end(); ++point)
	{
		// Each point is compared with its successor, not with the last one kept, so a chain of
		// small steps collapses to its final point even if the whole chain is longer than 0.1.
		const auto next = std::next(point);
		if (point != path.begin() && next != path.end() && Near(*point, *next))
			continue;
		m_Points.push_back(*point);
	}
	BuildMesh(raised);
}

// Defined here because the header only forward-declares CPrimitivesContainer, and the unique_ptr
// needs the complete type to delete it.
CUnitArrow::~CUnitArrow() = default;

void CUnitArrow::BuildMesh(bool raised)
{
	// 1.
	m_pRibbon = std::make_unique<CPrimitivesContainer>(true, 1);
	m_Vertices.clear();
	m_Indices.clear();
	const int n = static_cast<int>(m_Points.size());
	// The spline needs a neighbour on both sides of a segment, so the first and last points only
	// shape the curve and the ribbon runs from the second point towards the last but one. With
	// fewer than four points the container stays empty but exists, because DrawOnce dereferences
	// it unchecked.
	if (n < 4)
		return;
	// 2.
	const CVector3& end = m_Points[static_cast<size_t>(n - 2)];
	int lastVertex[2] = {-1, -1};
	CVector3 previousSide{};
	const float step = 1.0f / STEPS_PER_SEGMENT;
	bool full = false;
	for (int s = 1; s <= n - 3 && !full; ++s)
	{
		const CVector3& p0 = m_Points[static_cast<size_t>(s - 1)];
		const CVector3& p1 = m_Points[static_cast<size_t>(s)];
		const CVector3& p2 = m_Points[static_cast<size_t>(s + 1)];
		const CVector3& p3 = m_Points[static_cast<size_t>(s + 2)];
		for (int i = 0; i < STEPS_PER_SEGMENT; ++i)
		{
			// Both sides may need a vertex: stop before the 16-bit indices run out.
			if (static_cast<int>(m_Vertices.size()) + 2 > MAX_VERTICES)
			{
				full = true;
				break;
			}
			const float t = static_cast<float>(i) * step;
			const CVector3 sample = CatmullRom(p0, p1, p2, p3, t);
			const CVector3 ahead = CatmullRom(p0, p1, p2, p3, t + step);
			// The side is the direction of travel turned a quarter in the x-z plane; height plays
			// no part. From the second segment on it is averaged with the raw side of the sample
			// before, which softens the bend where segments meet.
			const CVector3 side = Normalised(CVector3{-(ahead.z - sample.z), 0.0f, ahead.x - sample.x});
			CVector3 used = side;
			if (s > 1)
				used = Normalised(CVector3{(side.x + previousSide.x) * 0.5f, 0.0f, (side.z + previousSide.z) * 0.5f});
			previousSide = side;
			const CVector3 edges[2] = {
			    CVector3{sample.x + HALF_WIDTH * used.x, sample.y, sample.z + HALF_WIDTH * used.z},
			    CVector3{sample.x - HALF_WIDTH * used.x, sample.y, sample.z - HALF_WIDTH * used.z}};
			float head = 0.5f;
			const int sampleNumber = STEPS_PER_SEGMENT * s + i;
			// Only the last 119 samples, just under six segments, can belong to the head, so a
			// path that passes close to its end earlier on gets no head there. Within them,
			// distance 4 gives 0.5, distance 1 gives 0.875 and distance 0 gives 1.
			if (sampleNumber > STEPS_PER_SEGMENT * (n - 2) - 120)
			{
				const float distance = std::sqrt(SquaredDistance(sample, end));
				if (distance <= HEAD_LENGTH)
					head = 0.5f + 0.5f * std::clamp(1.0f - distance / HEAD_LENGTH, 0.0f, 1.0f);
			}
			for (int edge = 0; edge < 2; ++edge)
			{
				const CVector3& point = edges[edge];
				int& last = lastVertex[edge];
				// An edge point that has hardly moved, as on the inside of a tight bend, reuses
				// that edge's last vertex. Its index is still added, so there are two indices per
				// sample. The test includes y, which is still the spline's height at this stage.
				if (last < 0 || SquaredDistance(point, CVector3{m_Vertices[static_cast<size_t>(last)].x,
				                                                 m_Vertices[static_cast<size_t>(last)].y,
				                                                 m_Vertices[static_cast<size_t>(last)].z}) >= 0.001f)
				{
					m_Vertices.push_back(SUnitArrowVertex{point.x, point.y, point.z, 0.0f, 0.0f, head,
					                                      edge == 0 ? 0.0f : 0.5f});
					last = static_cast<int>(m_Vertices.size()) - 1;
				}
				m_Indices.push_back(static_cast<uint16_t>(last));
			}
		}
	}
	// 3.
	if (m_Vertices.empty())
		return;
	// Half the index count is the number of samples. With four points and no reused vertices that
	// is 20 samples and 40 vertices, so the last pair gets 19 / 20 = 0.95.
	const float half = static_cast<float>(m_Indices.size()) / 2.0f;
	for (uint16_t index : m_Indices)
		m_Vertices[index].u1 = std::floor(static_cast<float>(index) / 2.0f) / half;
	// 4. The heights come last: the ground under each edge point, lifted.
	const float lift = raised ? RAISED_LIFT : LIFT;
	// This replaces the path's own heights; without a map the ground counts as 0.
	for (SUnitArrowVertex& vertex : m_Vertices)
		vertex.y = (m_pMap ? m_pMap->GetWaterLevelAtPoint(vertex.x + 1.0f, vertex.z + 0.5f) : 0.0f) + lift;
	CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
	// Without a device the vertex and index lists are still complete, but no buffers are created.
	if (!device)
		return;
	// The format must match SUnitArrowVertex: a position and two texture coordinate pairs, 12 + 8
	// + 8 = 28 bytes.
	m_pRibbon->CreateVertices(*device, static_cast<int>(m_Vertices.size()), sizeof(SUnitArrowVertex),
	                          D3DFVF_XYZ | (2u << D3DFVF_TEXCOUNT_SHIFT), false, false);
	if (void* data = m_pRibbon->LockVertices())
	{
		std::memcpy(data, m_Vertices.data(), m_Vertices.size() * sizeof(SUnitArrowVertex));
		m_pRibbon->UnlockVertices();
	}
	// 5.
	m_pRibbon->CreateIndices(*device, static_cast<int>(m_Indices.size()), true);
	if (void* data = m_pRibbon->LockIndices())
	{
		std::memcpy(data, m_Indices.data(), m_Indices.size() * sizeof(uint16_t));
		m_pRibbon->UnlockIndices();
	}
}

void CUnitArrow::RenderSecondary(CGraphics& graphics, bool)
{
	if (CDevice* device = graphics.GetDevice())
		Render(graphics, *device, GetMatrix(), 0.0f);
}

// The matrix and value passed in are ignored; the object's own matrix is used.
void CUnitArrow::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	CEffect* effect = m_pType ? graphics.GetEffectHandler().GetEffect(m_pType->GetEffectId()) : nullptr;
	CCameraView* view = graphics.GetCurrentCameraView();
	if (!effect || !view)
		return;
	effect->SetTechnique(effect->GetTechniqueByName("tec0"));
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	// Once where it stands, once one map width away across the seam (without a map
	// nothing wraps).
	CMatrix4x4 world = GetMatrix();
	DrawOnce(*effect, graphics, device, world, passes);
	const CMap* map = CMap::GetInstance();
	const float width = m_pMap ? static_cast<float>(m_pMap->GetMapWidth())
	                           : map ? static_cast<float>(map->GetWidth()) : 0.0f;
	if (width > 0.0f)
	{
		// The copy goes to the opposite side: with a width of 1000, an x of 300 becomes -700, and
		// an x of -300 becomes 700.
		world.m[3][0] += world.m[3][0] > 0.0f ? -width : width;
		DrawOnce(*effect, graphics, device, world, passes);
	}
	effect->End();
}

// Must run between the effect's Begin and End, with a current camera view and a type set, as
// Render ensures.
void CUnitArrow::DrawOnce(CEffect& effect, CGraphics& graphics, CDevice& device, const CMatrix4x4& world,
                          uint32_t passes)
{
	const CCamera& camera = graphics.GetCurrentCameraView()->GetCamera();
	CMatrix4x4 worldView;
	// The result is the middle argument: world times view, then times projection.
	CMatrix4x4::Multiply(world, worldView, camera.GetViewMatrix());
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(worldView, worldViewProjection, camera.GetProjectionMatrix());
	// Parameters by name on every draw.
	effect.SetMatrix(effect.GetParameterByName(0, "WorldViewProjectionMatrix"), worldViewProjection);
	effect.SetFloat(effect.GetParameterByName(0, "CurrentProgress"), m_CurrentProgress);
	effect.SetTexture(effect.GetParameterByName(0, "tex0"),
	                  graphics.GetTextureHandler().FindTexture(m_pType->GetBodyTextureName()));
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect.BeginPass(pass);
		effect.CommitChanges();
		m_pRibbon->Draw(device);
		effect.EndPass();
	}
}
