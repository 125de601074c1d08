/*
 * Does the arithmetic behind the matrix, vector, quaternion and plane types, plus a few small
 * integer and path helpers. Multiply sends each row of its left operand through TransformRow, so
 * both share one row-vector convention, and the projections and Translation place their elements
 * to suit it. MultiplyAffine works in place on three columns instead. Length, NormalizePlane and
 * QuaternionFromMatrix take their roots through SquareRoot. Nothing here keeps state between
 * calls.
 */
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

float CVector3::Length() const
{
	return SquareRoot(LengthSquared());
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
	// The view looks down negative z: with zNear 1 and zFar 101 both z terms are -0.01, so z = -1
	// maps to 0 and z = -101 to 1. Equal distances would divide by zero.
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
	// Copies the view depth into w for the later divide, while m[3][3] stays 0. With zNear 1 and
	// zFar 101, depth 101 gives z = 102.01 - 1.01 = 101 and w = 101, hence 1; depth 1 gives 0.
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
	// Compares bits, not values: 0.0 and -0.0 differ here, though CVector3's operator== calls them
	// equal.
	return std::memcmp(m, other.m, sizeof(m)) == 0;
}

void MultiplyAffine(CMatrix4x4& m, const CMatrix4x4& n)
{
	// Each row is read whole before it is written.
	for (int r = 0; r < 3; ++r)
	{
		const float a = m.m[r][0];
		const float b = m.m[r][1];
		const float c = m.m[r][2];
		for (int j = 0; j < 3; ++j)
			m.m[r][j] = a * n.m[0][j] + b * n.m[1][j] + c * n.m[2][j];
	}
	const float tx = m.m[3][0];
	const float ty = m.m[3][1];
	const float tz = m.m[3][2];
	for (int j = 0; j < 3; ++j)
		m.m[3][j] = tx * n.m[0][j] + ty * n.m[1][j] + tz * n.m[2][j] + n.m[3][j];
}

CQuaternion& QuaternionFromMatrix(CQuaternion& out, const CMatrix4x4& matrix)
{
	const float(&m)[4][4] = matrix.m;
	out.SetIdentity();
	// The single-precision value nearest to 0.00001.
	constexpr float THRESHOLD = 0.00001f;
	// For a pure rotation this is four times w squared. The identity gives t = 4, s = 0.25 and w =
	// 1.
	const float t = m[0][0] + m[1][1] + m[2][2] + 1.0f;
	if (t > THRESHOLD)
	{
		const float s = 0.5f / SquareRoot(t);
		out.w = 0.25f / s;
		out.x = (m[1][2] - m[2][1]) * s;
		out.y = (m[2][0] - m[0][2]) * s;
		out.z = (m[0][1] - m[1][0]) * s;
		return out;
	}
	// Near a half turn the trace says nothing: the largest diagonal element leads.
	if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
	{
		// Here s is four times x, so the divisor stays well away from zero. A half turn about x
		// has the diagonal (1, -1, -1), giving s = 4, x = 1 and the rest 0.
		const float s = 2.0f * SquareRoot(1.0f + m[0][0] - m[1][1] - m[2][2]);
		const float inverse = 1.0f / s;
		out.x = s / 4.0f;
		out.y = (m[0][1] + m[1][0]) * inverse;
		out.z = (m[0][2] + m[2][0]) * inverse;
		out.w = (m[1][2] - m[2][1]) * inverse;
	}
	else if (m[1][1] > m[2][2])
	{
		const float s = 2.0f * SquareRoot(1.0f + m[1][1] - m[0][0] - m[2][2]);
		const float inverse = 1.0f / s;
		out.x = (m[0][1] + m[1][0]) * inverse;
		out.y = s / 4.0f;
		out.z = (m[1][2] + m[2][1]) * inverse;
		out.w = (m[2][0] - m[0][2]) * inverse;
	}
	else
	{
		const float s = 2.0f * SquareRoot(1.0f + m[2][2] - m[0][0] - m[1][1]);
		const float inverse = 1.0f / s;
		out.x = (m[0][2] + m[2][0]) * inverse;
		out.y = (m[1][2] + m[2][1]) * inverse;
		out.z = s / 4.0f;
		out.w = (m[0][1] - m[1][0]) * inverse;
	}
	return out;
}

void NormalizePlane(CPlane& plane)
{
	const float length = SquareRoot(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
	if (length == 0.0f)
		return;
	plane.a /= length;
	plane.b /= length;
	plane.c /= length;
	plane.d /= length;
}

float SquareRoot(float value)
{
	return std::sqrt(value);
}

uint32_t ClampUnsigned(uint32_t value, uint32_t low, uint32_t high)
{
	const uint32_t raised = value > low ? value : low;
	return raised < high ? raised : high;
}

uint32_t NextPowerOfTwo(uint32_t n)
{
	uint32_t power = 1;
	// The second test stops at the top bit, since another shift would give 0 and the loop would
	// never end. A larger n comes back unchanged; 1000 gives 1024.
	while (power < n && power != 0x80000000u)
		power <<= 1;
	return power < n ? n : power;
}

CString GetFileNamePart(const CString& path)
{
	int position = path.ReverseFind('\\');
	// A slash counts only when no backslash exists, so a\b/c yields b/c.
	if (position < 0)
		position = path.ReverseFind('/');
	if (position < 0)
		return path;
	return path.Mid(position + 1, path.GetLength());
}
