// The playing screen's camera driven by the player's input on the null device: the mouse
// resting at a screen edge scrolls that way every frame, east past the map's edge the view
// wraps to its west, and north it stops short of the top.
#include "playingscreen.h"

#include "gamestate/mapcamera.h"
#include "map/map.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

TEST(CameraInput, TheScreenEdgesScrollAndEastWrapsAroundTheMap)
{
	CTempFolder folder;
	PlayingScreen::CFixture fixture(folder, PlayingScreen::LaunchWithoutAI("GER"), false, true);
	ASSERT_TRUE(fixture.Screen().IsStarted());
	CMapCamera& camera = *fixture.Screen().GetCamera();
	const int width = CMap::GetInstance()->GetWidth();
	camera.SetZoom(120.0f);
	const float y = 30.0f;

	// The mouse at the right edge: a step east every frame (the screen sees the mouse's
	// move in the frame after it), and past the map's width the view comes back in from
	// the west.
	camera.SetPosition(static_cast<float>(width) - 1.0f, y);
	fixture.Mouse().MoveTo(PlayingScreen::CFixture::SCREEN_WIDTH - 2, PlayingScreen::CFixture::SCREEN_HEIGHT / 2);
	fixture.RunFrames(2);
	const float x = camera.GetPosition().first;
	EXPECT_GE(x, 0.0f);
	EXPECT_LT(x, static_cast<float>(width) / 2.0f);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, y);
	fixture.RunFrames(1);
	EXPECT_GT(camera.GetPosition().first, x);

	// The left edge goes back west.
	fixture.Mouse().MoveTo(1, PlayingScreen::CFixture::SCREEN_HEIGHT / 2);
	fixture.RunFrames(2);
	const float west = camera.GetPosition().first;
	fixture.RunFrames(1);
	EXPECT_LT(camera.GetPosition().first, west);

	// The top edge goes north (map y grows), and stops short of the map's top.
	camera.SetPosition(100.0f, 10.0f);
	fixture.Mouse().MoveTo(PlayingScreen::CFixture::SCREEN_WIDTH / 2, 1);
	fixture.RunFrames(2);
	EXPECT_GT(camera.GetPosition().second, 10.0f);
	fixture.RunFrames(200);
	EXPECT_LT(camera.GetPosition().second, static_cast<float>(CMap::GetInstance()->GetHeight()));

	// In the middle of the screen the view stays.
	fixture.Mouse().MoveTo(PlayingScreen::CFixture::SCREEN_WIDTH / 2, PlayingScreen::CFixture::SCREEN_HEIGHT / 2);
	fixture.RunFrames(2);
	const std::pair<float, float> resting = camera.GetPosition();
	fixture.RunFrames(2);
	EXPECT_EQ(camera.GetPosition(), resting);
}
