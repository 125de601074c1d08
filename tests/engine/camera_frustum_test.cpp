// The camera's construction, moves, zoom and look-around, and its frustum planes with
// the box test.

#include "graphics/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectNear(const CVector3& actual, const CVector3& expected, const char* what)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
	EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
	EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(MapObjectTypesCamera, TheProjectionConstructorLooksFromTheBaseEyeWithItsOwnHandedness)
{
	const CCamera perspective(false, 0.8f, 1.25f, 0.5f, 400.0f);
	EXPECT_EQ(perspective.GetProjectionMatrix(), CMatrix4x4::PerspectiveFovLH(0.8f, 1.25f, 0.5f, 400.0f));
	ExpectNear(perspective.GetEye(), {5, 0, 5}, "eye");
	ExpectNear(perspective.GetLookAt(), {0, 0, 0}, "look-at");
	EXPECT_EQ(perspective.GetViewMatrix(), MakeLookAtLH({5, 0, 5}, {0, 0, 0}, {0, 1, 0}));
	// The orthographic projection keeps the constructor's near and far.
	const CCamera orthographic(true, 800.0f, 600.0f, 2.0f, 90.0f);
	EXPECT_EQ(orthographic.GetProjectionMatrix(), CMatrix4x4::OrthoRH(800.0f, 600.0f, 2.0f, 90.0f));
	EXPECT_EQ(orthographic.GetViewMatrix(), perspective.GetViewMatrix());
}

TEST(MapObjectTypesCamera, MoveZoomAndLookStartFromTheBasePoints)
{
	CCamera camera(false, 0.8f, 1.0f, 0.5f, 400.0f);
	camera.Zoom(0.5f);
	ExpectNear(camera.GetEye(), {2.5f, 0, 2.5f}, "zoom 0.5");
	ExpectNear(camera.GetLookAt(), {0, 0, 0}, "zoom keeps the look-at");
	camera.Zoom(0.0f);
	ExpectNear(camera.GetEye(), {0, 0, 0}, "zoom 0");
	camera.Zoom(1.0f);
	ExpectNear(camera.GetEye(), {5, 0, 5}, "zoom 1");
	// Moves do not add up: each starts from the base points.
	camera.Move({1, 2, 3});
	camera.Move({1, 2, 3});
	ExpectNear(camera.GetEye(), {6, 2, 8}, "move eye");
	ExpectNear(camera.GetLookAt(), {1, 2, 3}, "move look-at");
	EXPECT_EQ(camera.GetViewMatrix(), MakeLookAtLH({6, 2, 8}, {1, 2, 3}, {0, 1, 0}));
	camera.SetPosition3d({0, 0, 0});
	ExpectNear(camera.GetEye(), {5, 0, 5}, "set position");

	struct SCase
	{
		float yaw, pitch;
		CVector3 lookAt;
	};
	// The offset (-5, 0, -5) against the rows of the rotation: a quarter yaw turns it to
	// (5, 0, -5); a quarter pitch takes its z into -y.
	const float quarter = 1.5707964f;
	for (const SCase& c : {SCase{0, 0, {0, 0, 0}}, SCase{quarter, 0, {10, 0, 0}}, SCase{0, quarter, {0, -5, 5}}})
	{
		camera.Look(c.yaw, c.pitch);
		ExpectNear(camera.GetEye(), {5, 0, 5}, "look keeps the eye");
		ExpectNear(camera.GetLookAt(), c.lookAt, "look");
	}
}

TEST(MapObjectTypesCamera, TheBoxTestTellsInsideOutsideAndCrossing)
{
	CCamera camera(false, 0.7853982f, 1.0f, 1.0f, 100.0f);
	camera.SetEyePosition({0, 0, -10});
	camera.SetLookAt({0, 0, 0});
	camera.UpdateFrustum();
	// Every normal points out: the middle of the view lies behind all six planes.
	for (int i = 0; i < CCamera::PLANE_COUNT; ++i)
	{
		const CVector4& plane = camera.GetFrustumPlane(i);
		EXPECT_NEAR(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z, 1.0f, 1e-5f) << i;
		EXPECT_LT(plane.w, 0.0f) << i;
	}
	EXPECT_NEAR(camera.GetFrustumPlane(CCamera::PLANE_NEAR).z, -1.0f, 1e-5f);
	EXPECT_NEAR(camera.GetFrustumPlane(CCamera::PLANE_FAR).z, 1.0f, 1e-5f);
	EXPECT_LT(camera.GetFrustumPlane(CCamera::PLANE_LEFT).x, 0.0f);
	EXPECT_GT(camera.GetFrustumPlane(CCamera::PLANE_RIGHT).x, 0.0f);
	EXPECT_GT(camera.GetFrustumPlane(CCamera::PLANE_TOP).y, 0.0f);
	EXPECT_LT(camera.GetFrustumPlane(CCamera::PLANE_BOTTOM).y, 0.0f);

	struct SCase
	{
		CVector3 minimum, maximum;
		int result;
	};
	const SCase cases[] = {
	    {{-1, -1, -1}, {1, 1, 1}, CCamera::BOX_INSIDE},
	    // Through the near plane at z = -9.
	    {{-0.1f, -0.1f, -9.5f}, {0.1f, 0.1f, -8.5f}, CCamera::BOX_CROSSING},
	    // Behind the far plane at z = 90.
	    {{-1, -1, 95}, {1, 1, 99}, CCamera::BOX_OUTSIDE},
	    // Behind the eye, and far to the side.
	    {{-1, -1, -20}, {1, 1, -15}, CCamera::BOX_OUTSIDE},
	    {{50, -1, -1}, {60, 1, 1}, CCamera::BOX_OUTSIDE},
	    // Across the right side.
	    {{0, -1, -1}, {60, 1, 1}, CCamera::BOX_CROSSING},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(camera.TestBox(c.minimum, c.maximum), c.result) << c.minimum.x << " " << c.minimum.z;
}
} // namespace
