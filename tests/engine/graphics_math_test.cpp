/*
 * Checks the matrix and vector arithmetic with small whole numbers worked out by hand, then the
 * power-of-two and file name helpers. Vectors are rows and multiply from the left, so in a product
 * the left matrix acts first. Several cases write the result into an operand.
 */
#include "graphics/mathtypes.h"

#include <gtest/gtest.h>

namespace
{
CMatrix4x4 WholeStepMatrix(float base)
{
	CMatrix4x4 matrix;
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			matrix.m[row][column] = base + static_cast<float>(row * 4 + column);
	return matrix;
}
} // namespace

TEST(GfxMath, MultiplyIntoEitherOperandGivesTheSameProduct)
{
	const CMatrix4x4 a = WholeStepMatrix(1.0f);
	const CMatrix4x4 b = WholeStepMatrix(-3.0f);
	CMatrix4x4 separate;
	// The product goes into the middle argument. The two calls after it pass an operand there as
	// well, so Multiply must not overwrite values it still has to read.
	CMatrix4x4::Multiply(a, separate, b);
	CMatrix4x4 intoA = a;
	CMatrix4x4::Multiply(intoA, intoA, b);
	CMatrix4x4 intoB = b;
	CMatrix4x4::Multiply(a, intoB, intoB);
	EXPECT_EQ(intoA, separate);
	EXPECT_EQ(intoB, separate);
	// Row 0 of a times column 0 of b: 1*-3 + 2*1 + 3*5 + 4*9.
	EXPECT_FLOAT_EQ(separate.m[0][0], 50.0f);
}

TEST(GfxMath, RowVectorsApplyTheLeftMatrixFirst)
{
	// The row (0, 0, 0, 1) picks out the last row of the matrix: 12, 13, 14, 15.
	const CVector4 row = CMatrix4x4::TransformRow(CVector4{0, 0, 0, 1}, WholeStepMatrix(0.0f));
	EXPECT_EQ(row.x, 12.0f);
	EXPECT_EQ(row.w, 15.0f);
	CMatrix4x4 scaleThenMove;
	CMatrix4x4 scale;
	scale.SetDiagonal(2.0f);
	CMatrix4x4::Multiply(scale, scaleThenMove, CMatrix4x4::Translation(1.0f, 0.0f, 0.0f));
	const CVector4 moved = CMatrix4x4::TransformRow(CVector4{1, 1, 1, 1}, scaleThenMove);
	// The diagonal 2 scales w as well: (2, 2, 2, 2) then +2 * (1, 0, 0) from row 4.
	EXPECT_EQ(moved.x, 4.0f);
	EXPECT_EQ(moved.y, 2.0f);
	EXPECT_EQ(moved.w, 2.0f);
}

TEST(GfxMath, CrossDotAndTheSmallHelpers)
{
	CVector3 out;
	CVector3::Cross(out, CVector3{1, 0, 0}, CVector3{0, 1, 0});
	EXPECT_EQ(out.z, 1.0f);
	CVector3 a{1, 2, 3};
	// The result overwrites the first operand: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
	// Storing x too early would spoil y and z.
	CVector3::Cross(a, a, CVector3{4, 5, 6});
	EXPECT_EQ(a.x, -3.0f);
	EXPECT_EQ(a.y, 6.0f);
	EXPECT_EQ(a.z, -3.0f);
	EXPECT_EQ(CVector3::Dot(CVector3{1, 2, 3}, CVector3{4, 5, 6}), 32.0f);

	// Exact powers stay as they are, and 0 gives 1.
	const std::pair<uint32_t, uint32_t> powers[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {4096, 4096}};
	for (const auto& [n, expected] : powers)
		EXPECT_EQ(NextPowerOfTwo(n), expected) << n;
	EXPECT_EQ(GetFileNamePart("gfx\\interface/a\\b.tga"), CString("b.tga"));
	EXPECT_EQ(GetFileNamePart("gfx/interface/c.dds"), CString("c.dds"));
	EXPECT_EQ(GetFileNamePart("plain"), CString("plain"));
}
