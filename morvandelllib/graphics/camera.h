#pragma once
// CCamera: the eye of a 3D view, a 3D object that every camera view owns. It holds eye,
// look-at point and up (the view matrix is built left-handed from them, looking from
// the eye at the look-at point), a second copy of eye and look-at that the camera's
// moves start from, and the projection values: a perspective camera has a vertical
// field of view, an aspect, a near and a far plane; an orthographic camera a width and
// a height (right-handed, as the 2D passes' projection) between the same near and far
// planes. After every change of eye, look-at or up the view matrix is rebuilt and the
// inverse view is its inverse. Default: eye (5, 0, 5), look-at the origin, up (0, 1, 0).
//
// Also the small 3D helpers the cameras need: look-at, inverse, point transform and
// a plane through three points.

#include "graphics/dxtypes.h"
#include "graphics/mathtypes.h"
#include "objects/object3d.h"

// D3DXMatrixLookAtLH.
CMatrix4x4 MakeLookAtLH(const CVector3& eye, const CVector3& target, const CVector3& up);
// The inverse of a matrix; false (out unchanged) when it is singular.
bool InvertMatrix(const CMatrix4x4& matrix, CMatrix4x4& out);
// The point (w = 1) times the matrix, divided by the resulting w.
CVector3 TransformCoord(const CVector3& point, const CMatrix4x4& matrix);
// The plane a x + b y + c z + d = 0 through three points, its normal
// (p2 - p1) x (p3 - p1) normalised.
CVector4 PlaneFromPoints(const CVector3& p1, const CVector3& p2, const CVector3& p3);
// D3DXVec3Unproject: the screen point (x, y in pixels, z the depth between the
// viewport's minimum and maximum) taken back through the viewport and the inverse of
// world x view x projection; false (out unchanged) when that product is singular or the
// viewport is empty.
bool Unproject(const CVector3& screen, const SViewport& viewport, const CMatrix4x4& projection,
               const CMatrix4x4& view, const CMatrix4x4& world, CVector3& out);
// D3DXPlaneIntersectLine: where the line through p1 and p2 meets the plane (a, b, c, d);
// false (out unchanged) when the line is parallel to the plane.
bool PlaneIntersectLine(const CVector4& plane, const CVector3& p1, const CVector3& p2, CVector3& out);

class CCamera : public C3dObject
{
public:
	CCamera(bool orthographic, float fovOrWidth, float aspectOrHeight, float nearPlane, float farPlane);

	const CMatrix4x4& GetViewMatrix() const { return m_View; }
	const CMatrix4x4& GetInverseViewMatrix() const { return m_InverseView; }
	const CMatrix4x4& GetProjectionMatrix() const { return m_Projection; }
	// Perspective: the projection from the stored field of view, aspect, near and far
	// (width and height are not used). Orthographic: a width x height volume between
	// the stored near and far planes; width and height are kept for the later rebuilds
	// in orthographic mode, and the four stored values do not change, so that a switch
	// back to perspective finds them as they were.
	void SetProjectionType(bool orthographic, float width, float height);
	// Eye and base eye become the point; the view is rebuilt.
	void SetEyePosition(const CVector3& eye);
	// Look-at and base look-at become the point; the view is rebuilt.
	void SetLookAt(const CVector3& target);
	void SetUpVector(const CVector3& up);
	// Stores the aspect and rebuilds the view from the unchanged eye, look-at and up;
	// the projection keeps the old aspect until its next rebuild.
	void SetAspect(float aspect);
	// Each stores its value and rebuilds the projection.
	void SetFov(float fov);
	void SetNearPlane(float nearPlane);
	void SetFarPlane(float farPlane);
	// View = look-at (eye, look-at, up), inverse view = its inverse.
	void UpdateViewMatrix();
	// View = the matrix, inverse view = its inverse; eye, look-at and up stay.
	void SetViewMatrix(const CMatrix4x4& view);
	// Takes over the other camera's points, projection values and matrices (the inverse
	// view is computed anew from the view that the other camera's points give).
	CCamera& CopyFrom(const CCamera& other);

	// Moves, from the base points ------------------------------------------------------
	// Eye = base eye + offset, look-at = base look-at + offset; the view is rebuilt.
	void Move(const CVector3& offset);
	// The same move.
	void SetPosition3d(const CVector3& position) override { Move(position); }
	// Eye = base look-at - (base look-at - base eye) x factor (1: the base eye, 0: the
	// base look-at); the look-at stays; the view is rebuilt.
	void Zoom(float factor);
	// Look-at = eye + the offset base look-at - base eye turned by the yaw and the pitch
	// (radians; the offset taken as a column against the rows of the yaw-pitch-roll
	// rotation); the view is rebuilt.
	void Look(float yaw, float pitch);

	// The view volume -------------------------------------------------------------------
	enum EFrustumPlane
	{
		PLANE_LEFT,
		PLANE_RIGHT,
		PLANE_TOP,
		PLANE_BOTTOM,
		PLANE_NEAR,
		PLANE_FAR,
		PLANE_COUNT
	};
	enum EBoxTest
	{
		BOX_INSIDE = 0,
		BOX_OUTSIDE = 1,
		BOX_CROSSING = 2
	};
	// The six planes of view x projection (left, right, top, bottom, near, far),
	// normalised, their normals pointing out of the volume.
	void UpdateFrustum();
	const CVector4& GetFrustumPlane(int plane) const { return m_FrustumPlanes[plane]; }
	// A box given by its minimum and maximum corners against the planes of the last
	// UpdateFrustum: inside, outside (wholly beyond one plane) or crossing.
	int TestBox(const CVector3& minimum, const CVector3& maximum) const;

	const CVector3& GetEye() const { return m_Eye; }
	const CVector3& GetLookAt() const { return m_LookAt; }
	const CVector3& GetUp() const { return m_Up; }
	const CVector3& GetBaseEye() const { return m_BaseEye; }
	const CVector3& GetBaseLookAt() const { return m_BaseLookAt; }
	float GetFov() const { return m_FovOrWidth; }
	float GetAspect() const { return m_AspectOrHeight; }
	float GetNearPlane() const { return m_Near; }
	float GetFarPlane() const { return m_Far; }
	bool IsOrthographic() const { return m_Orthographic; }

private:
	void BuildProjection();

	CVector3 m_Eye{5.0f, 0.0f, 5.0f};
	CVector3 m_LookAt{0.0f, 0.0f, 0.0f};
	CVector3 m_Up{0.0f, 1.0f, 0.0f};
	// Where the move, zoom and turn of the camera start from.
	CVector3 m_BaseEye{5.0f, 0.0f, 5.0f};
	CVector3 m_BaseLookAt{0.0f, 0.0f, 0.0f};
	// Perspective: field of view in y (radians) and aspect; a camera made orthographic
	// keeps its width and height here.
	float m_FovOrWidth;
	float m_AspectOrHeight;
	float m_Near;
	float m_Far;
	bool m_Orthographic;
	// The size of the orthographic volume, used whenever the projection is rebuilt in
	// orthographic mode.
	float m_OrthoWidth;
	float m_OrthoHeight;
	CMatrix4x4 m_Projection;
	CMatrix4x4 m_View;
	CMatrix4x4 m_InverseView;
	CVector4 m_FrustumPlanes[PLANE_COUNT];
};
