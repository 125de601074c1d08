#pragma once
// CCamera: the eye of a 3D view. It holds eye, target and up (the view matrix is
// built left-handed from them, looking from the eye at the target) and the projection
// values: a perspective camera has a vertical field of view, an aspect, a near and a
// far plane; an orthographic camera a width and a height instead of the first two
// (right-handed, as the 2D passes' projection). Default: eye (5, 0, 5), target the
// origin, up (0, 1, 0).
//
// Also the small 3D helpers the cameras need: look-at, inverse, point transform and
// a plane through three points.

#include "graphics/mathtypes.h"
#include "objects/objecttype.h"

// D3DXMatrixLookAtLH.
CMatrix4x4 MakeLookAtLH(const CVector3& eye, const CVector3& target, const CVector3& up);
// The inverse of a matrix; false (out unchanged) when it is singular.
bool InvertMatrix(const CMatrix4x4& matrix, CMatrix4x4& out);
// The point (w = 1) times the matrix, divided by the resulting w.
CVector3 TransformCoord(const CVector3& point, const CMatrix4x4& matrix);
// The plane a x + b y + c z + d = 0 through three points, its normal
// (p2 - p1) x (p3 - p1) normalised.
CVector4 PlaneFromPoints(const CVector3& p1, const CVector3& p2, const CVector3& p3);

class CCamera : public CGraphicalObject
{
public:
	CCamera(bool orthographic, float fovOrWidth, float aspectOrHeight, float nearPlane, float farPlane);

	void SetEye(const CVector3& eye);
	void SetLookAt(const CVector3& target);
	void SetUp(const CVector3& up);
	// Orthographic with the given width and height, or perspective with the stored
	// field of view and aspect.
	void SetProjectionMode(bool orthographic, float width, float height);
	void SetNearPlane(float nearPlane);
	void SetFarPlane(float farPlane);
	void CopyFrom(const CCamera& other);

	const CVector3& GetEye() const { return m_Eye; }
	const CVector3& GetLookAt() const { return m_Target; }
	const CVector3& GetUp() const { return m_Up; }
	bool IsOrthographic() const { return m_Orthographic; }
	const CMatrix4x4& GetViewMatrix() const { return m_View; }
	const CMatrix4x4& GetInverseViewMatrix() const { return m_InverseView; }
	const CMatrix4x4& GetProjectionMatrix() const { return m_Projection; }

private:
	void BuildView();
	void BuildProjection();

	bool m_Orthographic;
	float m_FovOrWidth;
	float m_AspectOrHeight;
	float m_Near;
	float m_Far;
	CVector3 m_Eye{5.0f, 0.0f, 5.0f};
	CVector3 m_Target{0.0f, 0.0f, 0.0f};
	CVector3 m_Up{0.0f, 1.0f, 0.0f};
	CMatrix4x4 m_View;
	CMatrix4x4 m_InverseView;
	CMatrix4x4 m_Projection;
};
