#pragma once
// The engine's small value types for 3D arithmetic: a 4x4 matrix and three- and
// four-float vectors, laid out as the device layer's math functions expect them
// (sixteen floats, m[row][column]). Points and directions are row vectors multiplied
// on the left (v' = v * M), so a product A * B applies A first and a translation
// lives in the fourth row. Views are left-handed, projections map z to [0, 1].

#include "core/string.h"

#include <cstdint>

struct CVector4
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float w = 0.0f;
};

struct CVector3
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;

	void Assign(const CVector3& other)
	{
		x = other.x;
		y = other.y;
		z = other.z;
	}
	// out = a x b; every input is read before out is written, so out may be a or b.
	static void Cross(CVector3& out, const CVector3& a, const CVector3& b);
	// Rounded to single precision.
	static float Dot(const CVector3& a, const CVector3& b);
};

struct CMatrix4x4
{
	float m[4][4] = {};

	void SetIdentity() { SetDiagonal(1.0f); }
	// Zero everywhere except the diagonal.
	void SetDiagonal(float value);
	// out[j] = row.x * m[0][j] + row.y * m[1][j] + row.z * m[2][j] + row.w * m[3][j].
	static CVector4 TransformRow(const CVector4& row, const CMatrix4x4& matrix);
	// out = a * b; out may be a or b.
	static void Multiply(const CMatrix4x4& a, CMatrix4x4& out, const CMatrix4x4& b);

	static CMatrix4x4 Identity()
	{
		CMatrix4x4 matrix;
		matrix.SetIdentity();
		return matrix;
	}
	// Right-handed orthographic projection of a w x h volume centred on the view axis.
	static CMatrix4x4 OrthoRH(float width, float height, float zNear, float zFar);
	// Left-handed perspective projection, vertical field of view in radians.
	static CMatrix4x4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
	static CMatrix4x4 Translation(float x, float y, float z);

	bool operator==(const CMatrix4x4& other) const;
	bool operator!=(const CMatrix4x4& other) const { return !(*this == other); }
};

// The smallest power of two not below n; 1 for 0 and 1.
uint32_t NextPowerOfTwo(uint32_t n);
// The text after the last "\", or after the last "/" when there is no "\".
CString GetFileNamePart(const CString& path);
