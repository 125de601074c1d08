#include "graphics/mathtypes.h"

#include <cmath>
#include <cstring>

void CVector3::Cross(CVector3& out, const CVector3& a, const CVector3& b)
{
	const float x = a.y * b.z - a.z * b.y;
	const float y = a.z * b.x - a.x * b.z;
	const float z = a.x * b.y - a.y * b.x;
	out.x = x;
	out.y = y;
	out.z = z;
}

float CVector3::Dot(const CVector3& a, const CVector3& b)
{
	return static_cast<float>(a.x * b.x + a.y * b.y + a.z * b.z);
}

void CMatrix4x4::SetDiagonal(float value)
{
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			m[row][column] = row == column ? value : 0.0f;
}

CVector4 CMatrix4x4::TransformRow(const CVector4& row, const CMatrix4x4& matrix)
{
	float out[4];
	for (int j = 0; j < 4; ++j)
		out[j] = row.x * matrix.m[0][j] + row.y * matrix.m[1][j] + row.z * matrix.m[2][j] + row.w * matrix.m[3][j];
	return CVector4{out[0], out[1], out[2], out[3]};
}

void CMatrix4x4::Multiply(const CMatrix4x4& a, CMatrix4x4& out, const CMatrix4x4& b)
{
	CVector4 rows[4];
	for (int i = 0; i < 4; ++i)
		rows[i] = TransformRow(CVector4{a.m[i][0], a.m[i][1], a.m[i][2], a.m[i][3]}, b);
	for (int i = 0; i < 4; ++i)
	{
		out.m[i][0] = rows[i].x;
		out.m[i][1] = rows[i].y;
		out.m[i][2] = rows[i].z;
		out.m[i][3] = rows[i].w;
	}
}

CMatrix4x4 CMatrix4x4::OrthoRH(float width, float height, float zNear, float zFar)
{
	CMatrix4x4 matrix;
	matrix.m[0][0] = 2.0f / width;
	matrix.m[1][1] = 2.0f / height;
	matrix.m[2][2] = 1.0f / (zNear - zFar);
	matrix.m[3][2] = zNear / (zNear - zFar);
	matrix.m[3][3] = 1.0f;
	return matrix;
}

CMatrix4x4 CMatrix4x4::PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
	CMatrix4x4 matrix;
	const float yScale = 1.0f / std::tan(fovY / 2.0f);
	matrix.m[0][0] = yScale / aspect;
	matrix.m[1][1] = yScale;
	matrix.m[2][2] = zFar / (zFar - zNear);
	matrix.m[2][3] = 1.0f;
	matrix.m[3][2] = -zNear * zFar / (zFar - zNear);
	return matrix;
}

CMatrix4x4 CMatrix4x4::Translation(float x, float y, float z)
{
	CMatrix4x4 matrix = Identity();
	matrix.m[3][0] = x;
	matrix.m[3][1] = y;
	matrix.m[3][2] = z;
	return matrix;
}

bool CMatrix4x4::operator==(const CMatrix4x4& other) const
{
	return std::memcmp(m, other.m, sizeof(m)) == 0;
}

uint32_t NextPowerOfTwo(uint32_t n)
{
	uint32_t power = 1;
	while (power < n && power != 0x80000000u)
		power <<= 1;
	return power < n ? n : power;
}

CString GetFileNamePart(const CString& path)
{
	int position = path.ReverseFind('\\');
	if (position < 0)
		position = path.ReverseFind('/');
	if (position < 0)
		return path;
	return path.Mid(position + 1, path.GetLength());
}
