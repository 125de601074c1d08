/*
 * Turns an eye, a look-at point, an up vector and projection values into the matrices and clipping
 * planes used to view a scene, with the vector and matrix helpers that needs. The camera keeps
 * live points, which the view is built from, beside base points, which the relative moves start
 * from. Changes to the points rebuild the view and its inverse at once. The frustum planes are
 * refreshed only by UpdateFrustum, so call it after view or projection changes and before TestBox.
 */
#include "graphics/camera.h"

#include <cmath>

namespace
{
CVector3 Subtract(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// A zero vector comes back unchanged, which avoids dividing by zero; callers then carry on with a
// zero axis or normal.
CVector3 Normalised(const CVector3& v)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	if (length == 0.0f)
		return v;
	return CVector3{v.x / length, v.y / length, v.z / length};
}
} // namespace

CMatrix4x4 MakeLookAtLH(const CVector3& eye, const CVector3& target, const CVector3& up)
{
	// If eye and target coincide this axis is zero, and so are the two crossed from it. The view
	// is then singular and InvertMatrix rejects it.
	const CVector3 zAxis = Normalised(Subtract(target, eye));
	CVector3 xAxis;
	CVector3::Cross(xAxis, up, zAxis);
	xAxis = Normalised(xAxis);
	CVector3 yAxis;
	// Needs no normalising: the cross product of two perpendicular unit vectors already has length
	// 1.
	CVector3::Cross(yAxis, zAxis, xAxis);
	CMatrix4x4 view;
	view.m[0][0] = xAxis.x;
	view.m[1][0] = xAxis.y;
	view.m[2][0] = xAxis.z;
	view.m[0][1] = yAxis.x;
	view.m[1][1] = yAxis.y;
	view.m[2][1] = yAxis.z;
	view.m[0][2] = zAxis.x;
	view.m[1][2] = zAxis.y;
	view.m[2][2] = zAxis.z;
	// The last row moves the eye to the origin of view space. With eye (5, 0, 5) looking at the
	// origin, zAxis is about (-0.707, 0, -0.707), so m[3][2] is about 7.07, the depth at which the
	// look-at point lands.
	view.m[3][0] = -CVector3::Dot(xAxis, eye);
	view.m[3][1] = -CVector3::Dot(yAxis, eye);
	view.m[3][2] = -CVector3::Dot(zAxis, eye);
	view.m[3][3] = 1.0f;
	return view;
}

bool InvertMatrix(const CMatrix4x4& matrix, CMatrix4x4& out)
{
	// Gauss-Jordan elimination with partial pivoting, in double precision.
	double a[4][8];
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
		{
			// The left half holds the matrix and the right half the identity. Row steps that
			// reduce the left to the identity turn the right into the inverse.
			a[r][c] = matrix.m[r][c];
			a[r][c + 4] = r == c ? 1.0 : 0.0;
		}
	for (int column = 0; column < 4; ++column)
	{
		int pivot = column;
		for (int r = column + 1; r < 4; ++r)
			if (std::fabs(a[r][column]) > std::fabs(a[pivot][column]))
				pivot = r;
		// Only an exactly zero pivot counts as singular; a nearly singular matrix still yields an
		// inverse, with large values.
		if (a[pivot][column] == 0.0)
			return false;
		if (pivot != column)
			for (int c = 0; c < 8; ++c)
				std::swap(a[pivot][c], a[column][c]);
		const double scale = 1.0 / a[column][column];
		for (int c = 0; c < 8; ++c)
			a[column][c] *= scale;
		for (int r = 0; r < 4; ++r)
		{
			if (r == column || a[r][column] == 0.0)
				continue;
			// Saved first because the loop below overwrites a[r][column] while later columns still
			// need it.
			const double factor = a[r][column];
			for (int c = 0; c < 8; ++c)
				a[r][c] -= factor * a[column][c];
		}
	}
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			out.m[r][c] = static_cast<float>(a[r][c + 4]);
	return true;
}

CVector3 TransformCoord(const CVector3& point, const CMatrix4x4& matrix)
{
	const CVector4 result = CMatrix4x4::TransformRow(CVector4{point.x, point.y, point.z, 1.0f}, matrix);
	// With w = 0 the coordinates are returned undivided.
	const float w = result.w == 0.0f ? 1.0f : result.w;
	return CVector3{result.x / w, result.y / w, result.z / w};
}

CVector4 PlaneFromPoints(const CVector3& p1, const CVector3& p2, const CVector3& p3)
{
	CVector3 normal;
	CVector3::Cross(normal, Subtract(p2, p1), Subtract(p3, p1));
	normal = Normalised(normal);
	// This w makes p1 satisfy the plane equation. Points on one line give a zero normal and so a
	// zero plane.
	return CVector4{normal.x, normal.y, normal.z, -CVector3::Dot(normal, p1)};
}

bool Unproject(const CVector3& screen, const SViewport& viewport, const CMatrix4x4& projection,
               const CMatrix4x4& view, const CMatrix4x4& world, CVector3& out)
{
	if (viewport.width == 0 || viewport.height == 0 || viewport.maxZ == viewport.minZ)
		return false;
	CMatrix4x4 product;
	CMatrix4x4::Multiply(world, product, view);
	// The product is both operand and destination here, so Multiply must cope with that.
	CMatrix4x4::Multiply(product, product, projection);
	CMatrix4x4 inverse;
	if (!InvertMatrix(product, inverse))
		return false;
	// Maps pixels to -1..1 with y flipped, since screen y grows downwards, and depth to 0..1. In
	// an 800 x 600 viewport at (0, 0), pixel (600, 150) becomes (0.5, 0.5).
	const CVector3 clip{(screen.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f,
	                    1.0f - (screen.y - float(viewport.y)) * 2.0f / float(viewport.height),
	                    (screen.z - viewport.minZ) / (viewport.maxZ - viewport.minZ)};
	out = TransformCoord(clip, inverse);
	return true;
}

bool PlaneIntersectLine(const CVector4& plane, const CVector3& p1, const CVector3& p2, CVector3& out)
{
	const CVector3 direction = Subtract(p2, p1);
	const CVector3 normal{plane.x, plane.y, plane.z};
	const float denominator = CVector3::Dot(normal, direction);
	if (denominator == 0.0f)
		return false;
	// t is not limited to 0..1, so the hit may lie beyond either point. For plane (0, 1, 0, -2)
	// and a line from y = 0 to y = 4, t = 2 / 4 = 0.5 and the hit is at y = 2.
	const float t = -(CVector3::Dot(normal, p1) + plane.w) / denominator;
	out = CVector3{p1.x + t * direction.x, p1.y + t * direction.y, p1.z + t * direction.z};
	return true;
}

CCamera::CCamera(bool orthographic, float fovOrWidth, float aspectOrHeight, float nearPlane, float farPlane)
    : m_FovOrWidth(fovOrWidth), m_AspectOrHeight(aspectOrHeight), m_Near(nearPlane), m_Far(farPlane),
      m_Orthographic(orthographic), m_OrthoWidth(fovOrWidth), m_OrthoHeight(aspectOrHeight)
{
	BuildProjection();
	// A zero offset copies the base points to the live ones and builds the view, which
	// UpdateFrustum needs along with the projection.
	Move(CVector3{0.0f, 0.0f, 0.0f});
	UpdateFrustum();
}

void CCamera::BuildProjection()
{
	m_Projection = m_Orthographic ? CMatrix4x4::OrthoRH(m_OrthoWidth, m_OrthoHeight, m_Near, m_Far)
	                              : CMatrix4x4::PerspectiveFovLH(m_FovOrWidth, m_AspectOrHeight, m_Near, m_Far);
}

void CCamera::UpdateViewMatrix()
{
	m_View = MakeLookAtLH(m_Eye, m_LookAt, m_Up);
	// A view without an inverse gets the identity, so no inverse of an earlier view lingers.
	if (!InvertMatrix(m_View, m_InverseView))
		m_InverseView.SetIdentity();
}

void CCamera::SetViewMatrix(const CMatrix4x4& view)
{
	// Lasts only until something rebuilds the view from the points, such as Move or SetUpVector.
	m_View = view;
	if (!InvertMatrix(m_View, m_InverseView))
		m_InverseView.SetIdentity();
}

void CCamera::SetEyePosition(const CVector3& eye)
{
	m_Eye = eye;
	m_BaseEye = eye;
	UpdateViewMatrix();
}

void CCamera::SetLookAt(const CVector3& target)
{
	m_LookAt = target;
	m_BaseLookAt = target;
	UpdateViewMatrix();
}

void CCamera::SetUpVector(const CVector3& up)
{
	m_Up = up;
	UpdateViewMatrix();
}

void CCamera::SetAspect(float aspect)
{
	m_AspectOrHeight = aspect;
	UpdateViewMatrix();
}

void CCamera::SetProjectionType(bool orthographic, float width, float height)
{
	m_Orthographic = orthographic;
	if (orthographic)
	{
		m_OrthoWidth = width;
		m_OrthoHeight = height;
	}
	BuildProjection();
}

void CCamera::SetFov(float fov)
{
	// In orthographic mode the projection uses the separate width and height, so this value shows
	// only after a switch to perspective.
	m_FovOrWidth = fov;
	BuildProjection();
}

void CCamera::SetNearPlane(float nearPlane)
{
	m_Near = nearPlane;
	BuildProjection();
}

void CCamera::SetFarPlane(float farPlane)
{
	m_Far = farPlane;
	BuildProjection();
}

CCamera& CCamera::CopyFrom(const CCamera& other)
{
	m_Eye = other.m_Eye;
	m_LookAt = other.m_LookAt;
	m_Up = other.m_Up;
	m_BaseEye = other.m_BaseEye;
	m_BaseLookAt = other.m_BaseLookAt;
	m_FovOrWidth = other.m_FovOrWidth;
	m_AspectOrHeight = other.m_AspectOrHeight;
	m_Near = other.m_Near;
	m_Far = other.m_Far;
	m_Orthographic = other.m_Orthographic;
	m_OrthoWidth = other.m_OrthoWidth;
	m_OrthoHeight = other.m_OrthoHeight;
	m_Projection = other.m_Projection;
	m_View = other.m_View;
	SetLocalMatrix(other.GetLocalMatrix());
	SetMatrix(other.GetMatrix());
	// Replaces the view copied above with one built from the copied points. The frustum planes are
	// not copied.
	UpdateViewMatrix();
	return *this;
}

void CCamera::Move(const CVector3& offset)
{
	// Offsets do not add up: from base eye (5, 0, 5), Move by (1, 0, 0) twice leaves the eye at
	// (6, 0, 5). Earlier Zoom and Look results are dropped.
	m_Eye = CVector3{m_BaseEye.x + offset.x, m_BaseEye.y + offset.y, m_BaseEye.z + offset.z};
	m_LookAt = CVector3{m_BaseLookAt.x + offset.x, m_BaseLookAt.y + offset.y, m_BaseLookAt.z + offset.z};
	UpdateViewMatrix();
}

void CCamera::Zoom(float factor)
{
	// Factors are also relative to the base, not to the last zoom. With base eye (5, 0, 5), base
	// look-at at the origin and factor 0.5, the eye becomes (2.5, 0, 2.5).
	m_Eye = CVector3{m_BaseLookAt.x - (m_BaseLookAt.x - m_BaseEye.x) * factor,
	                 m_BaseLookAt.y - (m_BaseLookAt.y - m_BaseEye.y) * factor,
	                 m_BaseLookAt.z - (m_BaseLookAt.z - m_BaseEye.z) * factor};
	UpdateViewMatrix();
}

void CCamera::Look(float yaw, float pitch)
{
	// The yaw-pitch-roll rotation without roll: the pitch about x, then the yaw about y.
	CMatrix4x4 rotation;
	CMatrix4x4::Multiply(C3dObject::RotationX(pitch), rotation, C3dObject::RotationY(yaw));
	// Taken from the base points, so the angles are absolute and repeated calls do not accumulate.
	// The live eye is the centre of the turn, which keeps an earlier Move.
	const CVector3 offset = Subtract(m_BaseLookAt, m_BaseEye);
	float turned[3];
	for (int i = 0; i < 3; ++i)
		turned[i] = rotation.m[i][0] * offset.x + rotation.m[i][1] * offset.y + rotation.m[i][2] * offset.z +
		            rotation.m[i][3];
	m_LookAt = CVector3{m_Eye.x + turned[0], m_Eye.y + turned[1], m_Eye.z + turned[2]};
	UpdateViewMatrix();
}

void CCamera::UpdateFrustum()
{
	// 1.
	CMatrix4x4 m;
	// Points are row vectors, so each clip coordinate is the point's dot product with one column
	// of this product. Sums and differences of columns therefore give the planes.
	CMatrix4x4::Multiply(m_View, m, m_Projection);
	auto column = [&](int i) { return CVector4{m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]}; };
	const CVector4 c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
	auto add = [](const CVector4& a, const CVector4& b, float sign) {
		return CVector4{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w};
	};
	// 2.
	m_FrustumPlanes[PLANE_LEFT] = add(c4, c1, 1.0f);
	m_FrustumPlanes[PLANE_RIGHT] = add(c4, c1, -1.0f);
	m_FrustumPlanes[PLANE_TOP] = add(c4, c2, -1.0f);
	m_FrustumPlanes[PLANE_BOTTOM] = add(c4, c2, 1.0f);
	// Clip depth runs from 0 to w, so z >= 0 alone bounds the near side, whereas x and y are
	// bounded by -w.
	m_FrustumPlanes[PLANE_NEAR] = c3;
	m_FrustumPlanes[PLANE_FAR] = add(c4, c3, -1.0f);
	// 3.-4.
	for (CVector4& plane : m_FrustumPlanes)
	{
		const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
		// The negative scale flips the normals outwards, so a positive distance means outside, as
		// TestBox expects. A zero-length normal is only flipped, not divided.
		const float scale = length > 0.0f ? -1.0f / length : -1.0f;
		plane = CVector4{plane.x * scale, plane.y * scale, plane.z * scale, plane.w * scale};
	}
}

// Picks two opposite corners per plane by the signs of its normal: nearCorner has the smallest
// signed distance, farCorner the largest. Each minimum coordinate must not exceed its maximum. For
// plane (1, 0, 0, -10) and a box from x = 8 to 12, the distances are -2 and 2, so it crosses.
int CCamera::TestBox(const CVector3& minimum, const CVector3& maximum) const
{
	bool crossing = false;
	for (const CVector4& plane : m_FrustumPlanes)
	{
		// 1.
		const CVector3 nearCorner{plane.x >= 0.0f ? minimum.x : maximum.x, plane.y >= 0.0f ? minimum.y : maximum.y,
		                          plane.z >= 0.0f ? minimum.z : maximum.z};
		const CVector3 farCorner{plane.x >= 0.0f ? maximum.x : minimum.x, plane.y >= 0.0f ? maximum.y : minimum.y,
		                         plane.z >= 0.0f ? maximum.z : minimum.z};
		// 2.
		if (plane.x * nearCorner.x + plane.y * nearCorner.y + plane.z * nearCorner.z + plane.w > 0.0f)
			return BOX_OUTSIDE;
		// 3.
		if (plane.x * farCorner.x + plane.y * farCorner.y + plane.z * farCorner.z + plane.w >= 0.0f)
			crossing = true;
	}
	// Decided only after all planes, since a later one may still put the box outside. A box beyond
	// a corner of the volume, but not wholly beyond any single plane, also counts as crossing.
	return crossing ? BOX_CROSSING : BOX_INSIDE;
}
