#include "graphics/camera.h"

#include <cmath>

namespace
{
CVector3 Subtract(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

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
	const CVector3 zAxis = Normalised(Subtract(target, eye));
	CVector3 xAxis;
	CVector3::Cross(xAxis, up, zAxis);
	xAxis = Normalised(xAxis);
	CVector3 yAxis;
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
			a[r][c] = matrix.m[r][c];
			a[r][c + 4] = r == c ? 1.0 : 0.0;
		}
	for (int column = 0; column < 4; ++column)
	{
		int pivot = column;
		for (int r = column + 1; r < 4; ++r)
			if (std::fabs(a[r][column]) > std::fabs(a[pivot][column]))
				pivot = r;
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
	const float w = result.w == 0.0f ? 1.0f : result.w;
	return CVector3{result.x / w, result.y / w, result.z / w};
}

CVector4 PlaneFromPoints(const CVector3& p1, const CVector3& p2, const CVector3& p3)
{
	CVector3 normal;
	CVector3::Cross(normal, Subtract(p2, p1), Subtract(p3, p1));
	normal = Normalised(normal);
	return CVector4{normal.x, normal.y, normal.z, -CVector3::Dot(normal, p1)};
}

CCamera::CCamera(bool orthographic, float fovOrWidth, float aspectOrHeight, float nearPlane, float farPlane)
    : m_FovOrWidth(fovOrWidth), m_AspectOrHeight(aspectOrHeight), m_Near(nearPlane), m_Far(farPlane),
      m_Orthographic(orthographic), m_OrthoWidth(fovOrWidth), m_OrthoHeight(aspectOrHeight)
{
	BuildProjection();
	UpdateViewMatrix();
}

void CCamera::BuildProjection()
{
	m_Projection = m_Orthographic ? CMatrix4x4::OrthoRH(m_OrthoWidth, m_OrthoHeight, m_Near, m_Far)
	                              : CMatrix4x4::PerspectiveFovLH(m_FovOrWidth, m_AspectOrHeight, m_Near, m_Far);
}

void CCamera::UpdateViewMatrix()
{
	m_View = MakeLookAtLH(m_Eye, m_LookAt, m_Up);
	if (!InvertMatrix(m_View, m_InverseView))
		m_InverseView.SetIdentity();
}

void CCamera::SetViewMatrix(const CMatrix4x4& view)
{
	m_View = view;
	if (!InvertMatrix(m_View, m_InverseView))
		m_InverseView.SetIdentity();
}

void CCamera::SetEye(const CVector3& eye)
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

void CCamera::SetUp(const CVector3& up)
{
	m_Up = up;
	UpdateViewMatrix();
}

void CCamera::SetAspect(float aspect)
{
	m_AspectOrHeight = aspect;
	UpdateViewMatrix();
}

void CCamera::SetProjectionMode(bool orthographic, float width, float height)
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
	UpdateViewMatrix();
	return *this;
}
