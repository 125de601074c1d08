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

	void Set(float newX, float newY, float newZ)
	{
		x = newX;
		y = newY;
		z = newZ;
	}
	void Assign(const CVector3& other)
	{
		x = other.x;
		y = other.y;
		z = other.z;
	}
	// x x + y y + z z, rounded to single precision.
	float LengthSquared() const { return static_cast<float>(x * x + y * y + z * z); }
	// The square root of LengthSquared, rounded to single precision.
	float Length() const;
	// Multiplies the three elements by s.
	CVector3& Scale(float s)
	{
		x *= s;
		y *= s;
		z *= s;
		return *this;
	}
	// out = a x b; every input is read before out is written, so out may be a or b.
	static void Cross(CVector3& out, const CVector3& a, const CVector3& b);
	// Rounded to single precision.
	static float Dot(const CVector3& a, const CVector3& b);
};

// (s x, s y, s z).
inline CVector3 operator*(float s, const CVector3& v)
{
	return CVector3{s * v.x, s * v.y, s * v.z};
}
// (s x, s y, s z), each product taken in double precision and rounded to float.
inline CVector3 operator*(const CVector3& v, double s)
{
	return CVector3{static_cast<float>(v.x * s), static_cast<float>(v.y * s), static_cast<float>(v.z * s)};
}
inline CVector3 operator+(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline CVector3 operator-(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}
// Element by element, exactly (no tolerance).
inline bool operator==(const CVector3& a, const CVector3& b)
{
	return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const CVector3& a, const CVector3& b)
{
	return !(a == b);
}

// A rotation as a unit quaternion; w is the scalar part.
struct CQuaternion
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float w = 1.0f;

	// (0, 0, 0, 1): no rotation.
	void SetIdentity()
	{
		x = 0.0f;
		y = 0.0f;
		z = 0.0f;
		w = 1.0f;
	}
	void Assign(const CQuaternion& other) { *this = other; }
};

// The plane a x + b y + c z + d = 0.
struct CPlane
{
	float a = 0.0f;
	float b = 0.0f;
	float c = 0.0f;
	float d = 0.0f;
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

// M := M x N over the affine part: rows 0 to 2 of M (its rotation and scale) and the
// translation in the first three elements of row 3 are transformed by N's rotation
// rows, and N's translation is added to the translation. M's fourth column keeps its
// values and N's fourth column is not read.
void MultiplyAffine(CMatrix4x4& m, const CMatrix4x4& n);
// The quaternion of the rotation in m[0..2][0..2] (the rest of the matrix is not
// read): it turns row vectors as the matrix does, up to the sign of all four elements.
// Every step is taken in single precision. Returns out.
CQuaternion& QuaternionFromMatrix(CQuaternion& out, const CMatrix4x4& matrix);
// Divides a, b, c and d by the length of (a, b, c). A plane without a normal (a, b and
// c all 0) stays as it is instead of turning into infinities.
void NormalizePlane(CPlane& plane);
// The square root, rounded to single precision.
float SquareRoot(float value);
// max(value, low), then min with high, compared as unsigned: with low above high the
// answer is high.
uint32_t ClampUnsigned(uint32_t value, uint32_t low, uint32_t high);

// The smallest power of two not below n; 1 for 0 and 1.
uint32_t NextPowerOfTwo(uint32_t n);
// The text after the last "\", or after the last "/" when there is no "\".
CString GetFileNamePart(const CString& path);
