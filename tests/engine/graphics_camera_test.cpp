// The vector, quaternion and matrix helpers, and the camera's matrices: every rebuild
// keeps the inverse view the inverse of the view, projections are rebuilt from the
// stored values, and every camera view (the first loading screen's too) holds such a
// camera.

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/mathtypes.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr float PI = 3.14159265358979f;

CMatrix4x4 QuarterStepMatrix(float base)
{
	CMatrix4x4 matrix;
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			matrix.m[row][column] = base + static_cast<float>(row * 4 + column) * 0.25f;
	return matrix;
}

// The rotation by the angle about the unit axis, in the row-vector layout (v' = v M):
// the transpose of the column-vector rotation matrix.
CMatrix4x4 RotationAbout(CVector3 axis, float angle)
{
	const float length = axis.Length();
	axis.Scale(1.0f / length);
	const double c = std::cos(static_cast<double>(angle));
	const double s = std::sin(static_cast<double>(angle));
	const double u[3] = {axis.x, axis.y, axis.z};
	const double cross[3][3] = {{0, -u[2], u[1]}, {u[2], 0, -u[0]}, {-u[1], u[0], 0}};
	CMatrix4x4 matrix = CMatrix4x4::Identity();
	for (int r = 0; r < 3; ++r)
		for (int k = 0; k < 3; ++k)
		{
			const double column = (r == k ? c : 0.0) + s * cross[r][k] + (1.0 - c) * u[r] * u[k];
			matrix.m[k][r] = static_cast<float>(column);
		}
	return matrix;
}

// v turned by the unit quaternion q: v + 2 w (q x v) + 2 q x (q x v).
CVector3 Rotate(const CQuaternion& q, const CVector3& v)
{
	const CVector3 axis{q.x, q.y, q.z};
	CVector3 first;
	CVector3::Cross(first, axis, v);
	CVector3 second;
	CVector3::Cross(second, axis, first);
	return v + (2.0f * q.w) * first + 2.0f * second;
}

CVector3 TransformDirection(const CVector3& v, const CMatrix4x4& matrix)
{
	const CVector4 row = CMatrix4x4::TransformRow(CVector4{v.x, v.y, v.z, 0.0f}, matrix);
	return CVector3{row.x, row.y, row.z};
}

void ExpectIdentity(const CMatrix4x4& matrix, const std::string& when)
{
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(matrix.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << when << " [" << r << "][" << c << "]";
}

void ExpectViewTimesInverseIsIdentity(const CCamera& camera, const std::string& when)
{
	CMatrix4x4 product;
	CMatrix4x4::Multiply(camera.GetViewMatrix(), product, camera.GetInverseViewMatrix());
	ExpectIdentity(product, when);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Helpers

TEST(GfxMathHelpers, MultiplyAffineIsTheFullProductOverTheAffinePartAndKeepsTheFourthColumn)
{
	CMatrix4x4 m = QuarterStepMatrix(1.0f);
	const CMatrix4x4 before = m;
	MultiplyAffine(m, CMatrix4x4::Identity());
	EXPECT_EQ(m, before);

	// N's fourth column is never read; M's survives whatever N is.
	CMatrix4x4 n = QuarterStepMatrix(-2.0f);
	for (int r = 0; r < 4; ++r)
		n.m[r][3] = 1000.0f + static_cast<float>(r);
	MultiplyAffine(m, n);
	CMatrix4x4 affineM = before;
	CMatrix4x4 affineN = n;
	for (int r = 0; r < 4; ++r)
	{
		affineM.m[r][3] = r == 3 ? 1.0f : 0.0f;
		affineN.m[r][3] = r == 3 ? 1.0f : 0.0f;
	}
	CMatrix4x4 full;
	CMatrix4x4::Multiply(affineM, full, affineN);
	for (int r = 0; r < 4; ++r)
	{
		for (int c = 0; c < 3; ++c)
			EXPECT_FLOAT_EQ(m.m[r][c], full.m[r][c]) << r << "," << c;
		EXPECT_EQ(m.m[r][3], before.m[r][3]) << r;
	}
}

TEST(GfxMathHelpers, TheQuaternionOfTheIdentityAndOfAHalfTurnAboutXAreExact)
{
	CQuaternion q{9.0f, 9.0f, 9.0f, 9.0f};
	EXPECT_EQ(&QuaternionFromMatrix(q, CMatrix4x4::Identity()), &q);
	EXPECT_EQ(q.x, 0.0f);
	EXPECT_EQ(q.y, 0.0f);
	EXPECT_EQ(q.z, 0.0f);
	EXPECT_EQ(q.w, 1.0f);

	CMatrix4x4 halfTurn = CMatrix4x4::Identity();
	halfTurn.m[1][1] = -1.0f;
	halfTurn.m[2][2] = -1.0f;
	QuaternionFromMatrix(q, halfTurn);
	EXPECT_EQ(q.x, 1.0f);
	EXPECT_EQ(q.y, 0.0f);
	EXPECT_EQ(q.z, 0.0f);
	EXPECT_EQ(q.w, 0.0f);
}

TEST(GfxMathHelpers, TheQuaternionTurnsVectorsAsItsMatrixDoesInEveryBranch)
{
	// Small and large turns (the trace branch), and half turns about x, y, z and
	// diagonals (each largest-diagonal branch, ties included). Just short of a half turn
	// the trace branch still runs on a trace near 0, where single precision loses
	// digits: those cases are held to 1e-3.
	const struct
	{
		CVector3 axis;
		float angle;
		float tolerance;
	} cases[] = {{{0, 0, 1}, 0.3f, 2e-5f},         {{1, 2, 3}, 2.0f, 2e-5f},        {{1, 0, 0}, PI, 2e-5f},
	             {{0, 1, 0}, PI, 2e-5f},           {{0, 0, 1}, PI, 2e-5f},          {{1, 1, 0}, PI, 2e-5f},
	             {{0, 1, 1}, PI, 2e-5f},           {{1, 1, 1}, PI, 2e-5f},          {{0, 0.3f, -1}, 3.14159f, 2e-5f},
	             {{-2, 1, 0.5f}, 3.1f, 1e-3f},     {{0.2f, -1, 0.3f}, 3.13f, 1e-3f}};
	const CVector3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.7f, 2.0f}};
	for (const auto& test : cases)
	{
		const CMatrix4x4 matrix = RotationAbout(test.axis, test.angle);
		CQuaternion q;
		QuaternionFromMatrix(q, matrix);
		const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
		EXPECT_NEAR(norm, 1.0f, test.tolerance) << test.angle;
		for (const CVector3& probe : probes)
		{
			const CVector3 expected = TransformDirection(probe, matrix);
			const CVector3 turned = Rotate(q, probe);
			const std::string label = std::to_string(test.axis.x) + " " + std::to_string(test.axis.y) + " " +
			                          std::to_string(test.axis.z) + " by " + std::to_string(test.angle);
			EXPECT_NEAR(turned.x, expected.x, test.tolerance) << label;
			EXPECT_NEAR(turned.y, expected.y, test.tolerance) << label;
			EXPECT_NEAR(turned.z, expected.z, test.tolerance) << label;
		}
	}
}

TEST(GfxMathHelpers, TheClampComparesUnsignedAndAnswersHighWhenLowIsAboveIt)
{
	const struct
	{
		uint32_t value, low, high, expected;
	} cases[] = {{5, 1, 10, 5},
	             {0, 1, 10, 1},
	             {20, 1, 10, 10},
	             {5, 10, 1, 1},
	             {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
	             {0x80000000u, 1, 0x7FFFFFFFu, 0x7FFFFFFFu},
	             {0x80000000u, 0x90000000u, 0xFFFFFFFFu, 0x90000000u}};
	for (const auto& test : cases)
		EXPECT_EQ(ClampUnsigned(test.value, test.low, test.high), test.expected)
		    << test.value << " " << test.low << " " << test.high;
}

TEST(GfxMathHelpers, VectorPlaneAndRootHelpers)
{
	CVector3 v;
	v.Set(3.0f, 4.0f, 12.0f);
	EXPECT_EQ(v.LengthSquared(), 169.0f);
	EXPECT_EQ(v.Length(), 13.0f);
	EXPECT_EQ(&v.Scale(2.0f), &v);
	EXPECT_EQ(v, (CVector3{6.0f, 8.0f, 24.0f}));
	EXPECT_EQ(0.5f * v, (CVector3{3.0f, 4.0f, 12.0f}));
	EXPECT_EQ(v * 0.25, (CVector3{1.5f, 2.0f, 6.0f}));
	EXPECT_EQ((v + CVector3{1, 1, 1}), (CVector3{7.0f, 9.0f, 25.0f}));
	EXPECT_EQ((v - CVector3{1, 1, 1}), (CVector3{5.0f, 7.0f, 23.0f}));
	// Exact equality: the last bit counts.
	EXPECT_NE((CVector3{1.0f, 2.0f, std::nextafter(3.0f, 4.0f)}), (CVector3{1.0f, 2.0f, 3.0f}));
	EXPECT_EQ((CVector3{1.0f, -0.0f, 3.0f}), (CVector3{1.0f, 0.0f, 3.0f}));
	CVector3 copy;
	copy.Assign(v);
	EXPECT_EQ(copy, v);

	CQuaternion q{1, 2, 3, 4};
	CQuaternion other;
	other.Assign(q);
	EXPECT_EQ(other.z, 3.0f);
	q.SetIdentity();
	EXPECT_EQ(q.x + q.y + q.z, 0.0f);
	EXPECT_EQ(q.w, 1.0f);

	EXPECT_EQ(SquareRoot(2.0f), static_cast<float>(std::sqrt(2.0)));

	CPlane plane{3.0f, 0.0f, 4.0f, 10.0f};
	NormalizePlane(plane);
	EXPECT_FLOAT_EQ(plane.a, 0.6f);
	EXPECT_EQ(plane.b, 0.0f);
	EXPECT_FLOAT_EQ(plane.c, 0.8f);
	EXPECT_FLOAT_EQ(plane.d, 2.0f);
	// A plane without a normal stays as it is rather than turning into NaNs.
	CPlane flat{0.0f, 0.0f, 0.0f, 5.0f};
	NormalizePlane(flat);
	EXPECT_EQ(flat.d, 5.0f);
}

// ---------------------------------------------------------------------------------------
// The camera

TEST(GfxCamera, ViewTimesInverseViewIsTheIdentityAfterEveryRebuild)
{
	CCamera camera(false, 0.7853982f, 4.0f / 3.0f, 0.1f, 1000.0f);
	ExpectViewTimesInverseIsIdentity(camera, "constructed");
	camera.SetEyePosition(CVector3{12.0f, 30.0f, -45.0f});
	ExpectViewTimesInverseIsIdentity(camera, "SetEye");
	camera.SetLookAt(CVector3{3.0f, 0.0f, 7.0f});
	ExpectViewTimesInverseIsIdentity(camera, "SetLookAt");
	camera.SetUpVector(CVector3{0.2f, 1.0f, 0.1f});
	ExpectViewTimesInverseIsIdentity(camera, "SetUp");
	camera.SetAspect(16.0f / 9.0f);
	ExpectViewTimesInverseIsIdentity(camera, "SetAspect");
	camera.UpdateViewMatrix();
	ExpectViewTimesInverseIsIdentity(camera, "UpdateViewMatrix");
	CMatrix4x4 turned = RotationAbout(CVector3{1, 2, 3}, 0.8f);
	turned.m[3][0] = 5.0f;
	turned.m[3][2] = -9.0f;
	camera.SetViewMatrix(turned);
	EXPECT_EQ(camera.GetViewMatrix(), turned);
	ExpectViewTimesInverseIsIdentity(camera, "SetViewMatrix");
	CCamera copy(true, 800.0f, 600.0f, -40.0f, 40.0f);
	copy.CopyFrom(camera);
	ExpectViewTimesInverseIsIdentity(copy, "CopyFrom");
}

TEST(GfxCamera, EyeAndLookAtMoveTheirBasePointsAndRebuildTheLookAtView)
{
	CCamera camera(false, 0.7853982f, 1.0f, 0.1f, 1000.0f);
	// The defaults the move operations start from.
	EXPECT_EQ(camera.GetBaseEye(), (CVector3{5.0f, 0.0f, 5.0f}));
	EXPECT_EQ(camera.GetBaseLookAt(), (CVector3{0.0f, 0.0f, 0.0f}));
	const CVector3 eye{-4.0f, 25.0f, 8.0f};
	camera.SetEyePosition(eye);
	EXPECT_EQ(camera.GetViewMatrix(), MakeLookAtLH(eye, CVector3{0, 0, 0}, CVector3{0, 1, 0}));
	EXPECT_EQ(camera.GetEye(), eye);
	EXPECT_EQ(camera.GetBaseEye(), eye);
	const CVector3 target{1.0f, 2.0f, 3.0f};
	camera.SetLookAt(target);
	EXPECT_EQ(camera.GetBaseLookAt(), target);
	EXPECT_EQ(camera.GetViewMatrix(), MakeLookAtLH(eye, target, CVector3{0, 1, 0}));
	// A view set whole leaves the points alone.
	camera.SetViewMatrix(CMatrix4x4::Translation(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(camera.GetEye(), eye);
	EXPECT_EQ(camera.GetLookAt(), target);
	camera.UpdateViewMatrix();
	EXPECT_EQ(camera.GetViewMatrix(), MakeLookAtLH(eye, target, CVector3{0, 1, 0}));
}

TEST(GfxCamera, TheProjectionIsRebuiltFromTheStoredValues)
{
	const float fov = 0.7853982f;
	CCamera camera(false, fov, 1.0f, 0.5f, 500.0f);
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::PerspectiveFovLH(fov, 1.0f, 0.5f, 500.0f));
	// The aspect alone waits for the next projection rebuild.
	const CMatrix4x4 before = camera.GetProjectionMatrix();
	camera.SetAspect(2.0f);
	EXPECT_EQ(camera.GetProjectionMatrix(), before);
	EXPECT_EQ(camera.GetAspect(), 2.0f);
	camera.SetFov(1.0f);
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::PerspectiveFovLH(1.0f, 2.0f, 0.5f, 500.0f));
	camera.SetFarPlane(800.0f);
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::PerspectiveFovLH(1.0f, 2.0f, 0.5f, 800.0f));

	// Orthographic: the volume's size from the arguments, near and far the stored ones;
	// later rebuilds keep that size.
	camera.SetProjectionType(true, 800.0f, 600.0f);
	EXPECT_TRUE(camera.IsOrthographic());
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::OrthoRH(800.0f, 600.0f, 0.5f, 800.0f));
	camera.SetNearPlane(1.0f);
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::OrthoRH(800.0f, 600.0f, 1.0f, 800.0f));
	camera.SetFov(0.5f);
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::OrthoRH(800.0f, 600.0f, 1.0f, 800.0f));
	// Back to perspective with the stored field of view and aspect; the size arguments
	// are not used.
	camera.SetProjectionType(false, 3.0f, 4.0f);
	EXPECT_EQ(camera.GetProjectionMatrix(), CMatrix4x4::PerspectiveFovLH(0.5f, 2.0f, 1.0f, 800.0f));

	// A camera made orthographic keeps its width and height for its rebuilds.
	CCamera flat(true, 1024.0f, 768.0f, 0.0f, 100.0f);
	EXPECT_EQ(flat.GetProjectionMatrix(), CMatrix4x4::OrthoRH(1024.0f, 768.0f, 0.0f, 100.0f));
	flat.SetFarPlane(50.0f);
	EXPECT_EQ(flat.GetProjectionMatrix(), CMatrix4x4::OrthoRH(1024.0f, 768.0f, 0.0f, 50.0f));
}

TEST(GfxCamera, ACopyGivesIdenticalMatricesAndTakesTheWorldMatrix)
{
	CCamera source(false, 0.9f, 1.5f, 2.0f, 300.0f);
	source.SetLookAt(CVector3{1.0f, 2.0f, 3.0f});
	source.SetEyePosition(CVector3{-20.0f, 40.0f, 10.0f});
	source.SetUpVector(CVector3{0.0f, 0.0f, 1.0f});
	source.SetProjectionType(true, 640.0f, 480.0f);
	source.SetMatrix(CMatrix4x4::Translation(7.0f, 8.0f, 9.0f));
	source.SetLocalMatrix(CMatrix4x4::Translation(1.0f, 1.0f, 1.0f));

	CCamera copy(false, 0.7853982f, 1.0f, 0.1f, 1000.0f);
	EXPECT_EQ(&copy.CopyFrom(source), &copy);
	EXPECT_EQ(copy.GetProjectionMatrix(), source.GetProjectionMatrix());
	EXPECT_EQ(copy.GetViewMatrix(), source.GetViewMatrix());
	EXPECT_EQ(copy.GetInverseViewMatrix(), source.GetInverseViewMatrix());
	EXPECT_EQ(copy.GetMatrix(), source.GetMatrix());
	EXPECT_EQ(copy.GetLocalMatrix(), source.GetLocalMatrix());
	EXPECT_EQ(copy.GetBaseEye(), source.GetBaseEye());
	EXPECT_EQ(copy.GetBaseLookAt(), source.GetBaseLookAt());
	EXPECT_EQ(copy.GetUp(), source.GetUp());
	EXPECT_TRUE(copy.IsOrthographic());
	// The copy's later rebuilds use the copied values, orthographic size included.
	copy.SetNearPlane(3.0f);
	source.SetNearPlane(3.0f);
	EXPECT_EQ(copy.GetProjectionMatrix(), source.GetProjectionMatrix());
}

TEST(GfxCamera, ACameraViewSetsItsCameraAndFollowsAProjectionChange)
{
	// An orthographic view of 800 x 600 between the planes 50 and -50 (the right-handed
	// volume that the left-handed view sees in front of the eye).
	CCameraView view({0, 0}, {800, 600}, CVector3{0, 0, -20}, CVector3{0, 0, 0}, CVector3{0, 1, 0}, true, 800.0f,
	                 600.0f, 50.0f, -50.0f, true);
	EXPECT_EQ(view.GetCamera().GetBaseEye(), (CVector3{0, 0, -20}));
	EXPECT_EQ(view.GetCamera().GetBaseLookAt(), (CVector3{0, 0, 0}));
	ExpectViewTimesInverseIsIdentity(view.GetCamera(), "view");
	EXPECT_TRUE(view.IsSphereVisible(CVector3{30, 0, 0}, 1.0f));
	// A narrower volume: the frustum follows at once.
	view.SetProjection(true, 10.0f, 10.0f);
	EXPECT_TRUE(view.IsOrthographic());
	EXPECT_TRUE(view.GetCamera().IsOrthographic());
	EXPECT_EQ(view.GetCamera().GetProjectionMatrix(), CMatrix4x4::OrthoRH(10.0f, 10.0f, 50.0f, -50.0f));
	EXPECT_FALSE(view.IsSphereVisible(CVector3{30, 0, 0}, 1.0f));
	EXPECT_TRUE(view.IsSphereVisible(CVector3{0, 0, 0}, 1.0f));
	// A camera copied in waits for UpdateFrustum.
	CCamera other(true, 800.0f, 600.0f, 50.0f, -50.0f);
	other.SetEyePosition(CVector3{0, 0, -20});
	view.CopyCamera(other);
	EXPECT_EQ(view.GetCamera().GetViewMatrix(), other.GetViewMatrix());
	EXPECT_EQ(view.GetCamera().GetProjectionMatrix(), other.GetProjectionMatrix());
	EXPECT_FALSE(view.IsSphereVisible(CVector3{30, 0, 0}, 1.0f));
	view.UpdateFrustum();
	EXPECT_TRUE(view.IsSphereVisible(CVector3{30, 0, 0}, 1.0f));
}

class GfxCameraViews : public CNullGraphicsTest
{
};

TEST_F(GfxCameraViews, TheFirstLoadingScreensViewRunsOnTheCamera)
{
	MakeGraphics(MakeProfile());
	{
		CCurrentFolder folder(ZORV_DATA);
		m_pGraphics->ShowFirstLoadingScreen("gfx/loadingscreens/firstloadingscreen.gfx", 100, 64, 12, 0xFF30C050u);
	}
	ASSERT_FALSE(m_pGraphics->GetCameraViews().empty());
	for (CCameraView* view : m_pGraphics->GetCameraViews())
	{
		const CCamera& camera = view->GetCamera();
		EXPECT_EQ(camera.GetBaseEye(), camera.GetEye());
		EXPECT_EQ(camera.GetBaseLookAt(), camera.GetLookAt());
		EXPECT_EQ(camera.GetViewMatrix(), MakeLookAtLH(camera.GetEye(), camera.GetLookAt(), camera.GetUp()));
		ExpectViewTimesInverseIsIdentity(camera, "view");
	}
	// The loading screen looks from (0, 0, -3.6) at the origin.
	EXPECT_EQ(m_pGraphics->GetCameraViews().back()->GetCamera().GetEye(), (CVector3{0.0f, 0.0f, -3.6f}));
}
