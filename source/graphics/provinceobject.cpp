/*
 * Stands each province's object in the 3D world, tells whether it is in sight and finds where a
 * ray meets it. A pick asks IsActive of its view first and then HitTest, which takes the ray into
 * the land object's own space and walks the triangles of its collision mesh. Water objects hold no
 * mesh and hand their drawing to their type. That type keeps one quad for all its objects, so Load
 * must have built it before a draw, and Unload frees it.
 */
#include "graphics/provinceobject.h"

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/graphics.h"
#include "graphics/mesh.h"

#include <cmath>
#include <cstring>

CProvinceCollisionObject::CProvinceCollisionObject(C3dObjectType* type, CGraphics* graphics,
                                                   std::pair<int, int> mapPosition, int provinceIndex)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_MapX(mapPosition.first), m_MapY(mapPosition.second),
      m_ProvinceIndex(provinceIndex)
{
}

CProvinceCollisionObject::~CProvinceCollisionObject() = default;

void CProvinceCollisionObject::DrawCollisionGeometry()
{
}

CProvinceObject::CProvinceObject(C3dObjectType* type, CGraphics* graphics, std::pair<int, int> mapPosition, int,
                                 int provinceIndex, int)
    : CProvinceCollisionObject(type, graphics, mapPosition, provinceIndex)
{
	// The map's second coordinate runs along z, since y is the height: map (120, 45) stands at
	// (120, 0, 45).
	SetPosition3d(CVector3{static_cast<float>(m_MapX), 0.0f, static_cast<float>(m_MapY)});
}

CProvinceObject::~CProvinceObject()
{
	SafeRelease(m_pCollisionMesh);
}

void CProvinceObject::SetCollisionMesh(CMesh* mesh)
{
	// The object owns one reference. The old mesh goes before the new one is stored, so handing in
	// the mesh already held needs a further reference to give away.
	SafeRelease(m_pCollisionMesh);
	m_pCollisionMesh = mesh;
}

void CProvinceObject::SetBoundingSphere(const CVector3& centre, float radius)
{
	m_SphereCentre = centre;
	m_SphereRadius = radius;
}

// Only the sphere's centre goes through the object's matrix; the radius is compared as given, so a
// scale in the matrix does not widen it. Without a view the province counts as active.
bool CProvinceObject::IsActive(const CCameraView* view) const
{
	// The view's planes face into its frustum: a sphere wholly behind one is outside. A
	// query only: the active flag is the map's (its quads in sight), which draws the
	// province's markers, and a pick in another view must not change it.
	return !view || view->IsSphereVisible(TransformCoord(m_SphereCentre, GetMatrix()), m_SphereRadius);
}

namespace
{
// The distance along the ray to the triangle, or -1 (both sides count).
float IntersectTriangle(const CVector3& origin, const CVector3& direction, const CVector3& a, const CVector3& b,
                        const CVector3& c)
{
	// The hit is a plus a share of each edge, and lies inside when neither share is negative and
	// their sum is at most 1. With a (0, 0, 0), b (1, 0, 0), c (0, 1, 0) and a ray from (0.25,
	// 0.25, -2) along (0, 0, 1), the determinant is -1, both shares are 0.25 and the distance is
	// 2.
	const CVector3 edge1 = b - a;
	const CVector3 edge2 = c - a;
	CVector3 p;
	CVector3::Cross(p, direction, edge2);
	const float determinant = CVector3::Dot(edge1, p);
	// Near zero the ray runs parallel to the triangle or the triangle has no area, and the
	// division below would blow up.
	if (std::fabs(determinant) < 1e-12f)
		return -1.0f;
	const float inverse = 1.0f / determinant;
	const CVector3 t = origin - a;
	const float u = CVector3::Dot(t, p) * inverse;
	if (u < 0.0f || u > 1.0f)
		return -1.0f;
	CVector3 q;
	CVector3::Cross(q, t, edge1);
	const float v = CVector3::Dot(direction, q) * inverse;
	if (v < 0.0f || u + v > 1.0f)
		return -1.0f;
	const float distance = CVector3::Dot(edge2, q) * inverse;
	return distance >= 0.0f ? distance : -1.0f;
}
} // namespace

float CProvinceObject::HitTest(float, float, const CMatrix4x4& view, const CVector3& direction, CVector3*, bool)
{
	// Shown is enough: the caller asked the view's frustum test (IsActive) first.
	if (!IsVisible() || !m_pCollisionMesh)
		return -1.0f;
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(GetMatrix(), worldView, view);
	CMatrix4x4 inverse;
	// A matrix without an inverse, such as one with a zero scale, counts as no hit.
	if (!InvertMatrix(worldView, inverse))
		return -1.0f;
	// The inverse's last row is the view's origin in the mesh's space. The direction is turned
	// without that translation and not normalised again, so distances stay in units of the
	// view-space ray and can be compared between objects of different scale.
	const CVector3 origin{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
	const CVector3 ray{direction.x * inverse.m[0][0] + direction.y * inverse.m[1][0] + direction.z * inverse.m[2][0],
	                   direction.x * inverse.m[0][1] + direction.y * inverse.m[1][1] + direction.z * inverse.m[2][1],
	                   direction.x * inverse.m[0][2] + direction.y * inverse.m[1][2] + direction.z * inverse.m[2][2]};
	float nearest = -1.0f;
	const uint32_t* indices = m_pCollisionMesh->GetIndices();
	for (uint32_t face = 0; face < m_pCollisionMesh->GetNumFaces(); ++face)
	{
		const float distance = IntersectTriangle(origin, ray, m_pCollisionMesh->GetPosition(indices[face * 3]),
		                                         m_pCollisionMesh->GetPosition(indices[face * 3 + 1]),
		                                         m_pCollisionMesh->GetPosition(indices[face * 3 + 2]));
		// A negative nearest means no hit so far: distances 7, -1 and 4 leave 7, 7 and then 4.
		if (distance >= 0.0f && (nearest < 0.0f || distance < nearest))
			nearest = distance;
	}
	return nearest;
}

void CProvinceObject::DrawCollisionGeometry()
{
	if (m_pCollisionMesh)
		m_pCollisionMesh->DrawSubset(0);
}

CProvinceWaterObject::CProvinceWaterObject(C3dObjectType* type, CGraphics* graphics, std::pair<int, int> mapPosition,
                                           int provinceIndex)
    : CProvinceCollisionObject(type, graphics, mapPosition, provinceIndex)
{
	SetPosition3d(CVector3{static_cast<float>(m_MapX), 0.3f, static_cast<float>(m_MapY)});
}

CProvinceWaterObject::~CProvinceWaterObject() = default;

bool CProvinceWaterObject::IsActive(const CCameraView*) const
{
	return IsShownAndActive();
}

void CProvinceWaterObject::DrawCollisionGeometry()
{
	// The water type ignores the identity matrix given here; its quad lands where the device's
	// current world transform puts it.
	if (C3dObjectType* type = Get3dType(); type && m_pGraphics && m_pGraphics->GetDevice())
		type->Draw(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f, 0, 0);
}

CProvinceObject* CProvinceType::CreateProvinceObject(std::pair<int, int> mapPosition, int unused, int provinceIndex,
                                                     int unusedToo)
{
	return new CProvinceObject(this, m_pGraphics, mapPosition, unused, provinceIndex, unusedToo);
}

CProvinceWaterObject* CProvinceWaterType::CreateWaterObject(std::pair<int, int> mapPosition, int provinceIndex)
{
	return new CProvinceWaterObject(this, m_pGraphics, mapPosition, provinceIndex);
}

void CProvinceWaterType::Load(CGraphics& graphics)
{
	CDevice* device = graphics.GetDevice();
	if (!device)
		return;
	m_WaterQuad.SetManaged(true);
	m_WaterQuad.CreateVertices(*device, 4, 12, D3DFVF_XYZ, false, false);
	m_WaterQuad.CreateIndices(*device, 6, true);
	static const float VERTICES[12] = {-10.0f, 0.52f, -10.0f, -10.0f, 0.52f, 10.0f,
	                                   10.0f,  0.52f, 10.0f,  10.0f,  0.52f, -10.0f};
	// The two triangles share the diagonal from corner 0 to corner 2. The values are 16-bit, so
	// the copy below moves 12 bytes.
	static const uint16_t INDICES[6] = {0, 1, 2, 2, 3, 0};
	if (void* vertices = m_WaterQuad.LockVertices())
	{
		std::memcpy(vertices, VERTICES, sizeof(VERTICES));
		m_WaterQuad.UnlockVertices();
	}
	if (void* indices = m_WaterQuad.LockIndices())
	{
		std::memcpy(indices, INDICES, sizeof(INDICES));
		m_WaterQuad.UnlockIndices();
	}
}

void CProvinceWaterType::Unload(CGraphics&)
{
	m_WaterQuad.Release();
}

void CProvinceWaterType::Draw(CGraphics&, CDevice& device, const CMatrix4x4&, float, int16_t, int)
{
	m_WaterQuad.Draw(device);
}
