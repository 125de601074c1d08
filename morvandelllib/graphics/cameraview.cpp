/*
 * Ties a camera to a viewport rectangle, keeps six world-space frustum planes for culling spheres,
 * and turns screen points into pick rays. The planes are a cache: the constructors and
 * SetProjection refresh them, while camera changes made elsewhere show in IsSphereVisible only
 * after another UpdateFrustum. Picking reads the projection straight from the camera and so needs
 * no refresh.
 */
#include "graphics/cameraview.h"

namespace
{
constexpr float DEFAULT_FOV = 0.7853982f;
constexpr float DEFAULT_ASPECT = 1.0f;
constexpr float DEFAULT_NEAR = 0.1f;
constexpr float DEFAULT_FAR = 1000.0f;
} // namespace

CCameraView::CCameraView() : m_Camera(false, DEFAULT_FOV, DEFAULT_ASPECT, DEFAULT_NEAR, DEFAULT_FAR)
{
	UpdateFrustum();
}

CCameraView::CCameraView(uint32_t width, uint32_t height)
    : m_Viewport{0, 0, width, height, 0.0f, 1.0f},
      m_Camera(false, DEFAULT_FOV, DEFAULT_ASPECT, DEFAULT_NEAR, DEFAULT_FAR)
{
	UpdateFrustum();
}

CCameraView::CCameraView(std::pair<uint16_t, uint16_t> position, std::pair<uint16_t, uint16_t> size,
                         const CVector3& eye, const CVector3& lookAt, const CVector3& up, bool orthographic,
                         float fovOrWidth, float aspectOrHeight, float nearPlane, float farPlane, bool pickable)
    : m_Viewport{position.first, position.second, size.first, size.second, 0.0f, 1.0f}, m_Pickable(pickable),
      m_Camera(orthographic, fovOrWidth, aspectOrHeight, nearPlane, farPlane), m_Orthographic(orthographic)
{
	m_Camera.SetLookAt(lookAt);
	m_Camera.SetEyePosition(eye);
	m_Camera.SetUpVector(up);
	// Must stay last: the planes are derived from the look-at, eye and up vectors set just above.
	UpdateFrustum();
}

void CCameraView::SetProjection(bool orthographic, float width, float height)
{
	m_Orthographic = orthographic;
	m_Camera.SetProjectionType(orthographic, width, height);
	UpdateFrustum();
}

void CCameraView::UpdateFrustum()
{
	CMatrix4x4 viewProjection;
	// View comes before projection, so the inverse takes clip-space corners straight back to world
	// space.
	CMatrix4x4::Multiply(m_Camera.GetViewMatrix(), viewProjection, m_Camera.GetProjectionMatrix());
	CMatrix4x4 inverse;
	// A view-projection with no inverse falls back to identity, which leaves the planes around the
	// clip box itself.
	if (!InvertMatrix(viewProjection, inverse))
		inverse.SetIdentity();
	// Clip-space corners with depth 0 at the near plane and 1 at the far. The index is a bit code:
	// bit 0 is right, bit 1 top, bit 2 far, so corner 6 is left, top, far.
	static const float CORNERS[8][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
	                                    {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
	CVector3 corner[8];
	for (int i = 0; i < 8; ++i)
		corner[i] = TransformCoord(CVector3{CORNERS[i][0], CORNERS[i][1], CORNERS[i][2]}, inverse);
	// With this winding every normal points into the frustum.
	m_FrustumPlanes[0] = PlaneFromPoints(corner[0], corner[1], corner[2]); // near
	m_FrustumPlanes[1] = PlaneFromPoints(corner[6], corner[7], corner[5]); // far
	m_FrustumPlanes[2] = PlaneFromPoints(corner[2], corner[6], corner[4]); // left
	m_FrustumPlanes[3] = PlaneFromPoints(corner[7], corner[3], corner[5]); // right
	m_FrustumPlanes[4] = PlaneFromPoints(corner[2], corner[3], corner[6]); // top
	m_FrustumPlanes[5] = PlaneFromPoints(corner[1], corner[0], corner[4]); // bottom
}

bool CCameraView::IsSphereVisible(const CVector3& centre, float radius) const
{
	for (const CVector4& plane : m_FrustumPlanes)
	{
		const float d = plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w;
		// The comparison takes plane normals of unit length. With radius 5, a distance of -5 still
		// passes and -5.1 rejects. A sphere outside near a frustum corner can pass all six tests,
		// so true means "possibly visible".
		if (d < -radius)
			return false;
	}
	return true;
}

CVector3 CCameraView::ScreenToPlane(uint16_t x, uint16_t y) const
{
	const float width = static_cast<float>(m_Viewport.width);
	const float height = static_cast<float>(m_Viewport.height);
	return CVector3{x / width * 4.0f - 2.0f, -(y / height * 3.0f - 1.5f), 0.0f};
}

bool CCameraView::ContainsPoint(float x, float y) const
{
	const float left = static_cast<float>(m_Viewport.x);
	const float top = static_cast<float>(m_Viewport.y);
	return x >= left && x <= left + static_cast<float>(m_Viewport.width) && y >= top &&
	       y <= top + static_cast<float>(m_Viewport.height);
}

CVector3 CCameraView::GetPickRay(float x, float y) const
{
	const CMatrix4x4& projection = m_Camera.GetProjectionMatrix();
	const float width = static_cast<float>(m_Viewport.width);
	const float height = static_cast<float>(m_Viewport.height);
	// The point relative to the view's own corner.
	const float localX = x - static_cast<float>(m_Viewport.x);
	const float localY = y - static_cast<float>(m_Viewport.y);
	// Maps the point to -1..1 and divides by the projection scale; y is negated because screen
	// rows run downwards. The centre gives (0, 0, 1); the right edge with a scale of 2 gives x =
	// 0.5. The result is not normalised.
	return CVector3{(2.0f * localX / width - 1.0f) / projection.m[0][0],
	                -((2.0f * localY / height - 1.0f) / projection.m[1][1]), 1.0f};
}
