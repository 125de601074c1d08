// The map camera's frame: scrolling by keys and screen edges, the wheel, the locks, the
// wrap around the map and the switch to counters seen from above.
#include "gamestate/mapcamera.h"

#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int MAP_WIDTH = 400;
constexpr int MAP_HEIGHT = 300;
// High enough that the view from the farthest zoom stays on the map.
constexpr int TALL_MAP_HEIGHT = 1200;

class CHeldKeys : public CNullKeyboard
{
public:
	bool IsKeyDown(int code) override { return m_Held.count(code) != 0; }
	std::set<int> m_Held;
};

class CPlacedMouse : public CNullMouse
{
public:
	SScreenPoint GetPosition() override { return m_At; }
	int GetWheelDelta() override { return m_Wheel; }
	SScreenPoint m_At{512, 384};
	int m_Wheel = 0;
};

class MapCamera : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Saved = Settings().GetScrollSpeed();
		m_SavedZoom = Settings().GetZoomSpeed();
		Settings().SetScrollSpeed(100.0f);
		Settings().SetZoomSpeed(100.0f);
		Options().SetAlwaysCounters(false);
	}
	void TearDown() override
	{
		Settings().SetScrollSpeed(m_Saved);
		Settings().SetZoomSpeed(m_SavedZoom);
		Options().SetAlwaysCounters(false);
	}
	static CSettings& Settings() { return CSettings::GetInstance(); }
	static CMapRenderingOptions& Options() { return Settings().GetMapRenderingOptions(); }
	// One frame with the given number of events (a frame factor of 1: d = zoom / 4).
	void Frame(CMapCamera& camera, int events = 1)
	{
		CList<CInputEvent> list;
		for (int i = 0; i < events; ++i)
			list.AddTail(CInputEvent(CKeyEvent()));
		camera.Update(&m_Keys, &m_Mouse, MAP_WIDTH, list, 1.0f);
	}

	CHeldKeys m_Keys;
	CPlacedMouse m_Mouse;
	float m_Saved = 0.0f;
	float m_SavedZoom = 0.0f;
};
}  // namespace

TEST_F(MapCamera, KeysAndEdgesScrollByTheStepAndTheEdgeTenTimesOnce)
{
	CMapCamera camera(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, MAP_HEIGHT);
	camera.SetZoom(40.0f);  // d = 10
	camera.SetPosition(200.0f, 100.0f);
	m_Keys.m_Held = {VKEY_DOWN};
	Frame(camera, 2);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 80.0f);
	// The key held and the mouse resting at the same edge: d per event, then 10 d.
	m_Keys.m_Held = {VKEY_RIGHT};
	m_Mouse.m_At = SScreenPoint{SCREEN_WIDTH - 2, 384};
	Frame(camera, 1);
	EXPECT_FLOAT_EQ(camera.GetPosition().first, 200.0f + 10.0f + 100.0f);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 80.0f);
	// Locked, nothing scrolls.
	camera.SetScrollLocked(true);
	Frame(camera, 3);
	EXPECT_FLOAT_EQ(camera.GetPosition().first, 310.0f);
}

TEST_F(MapCamera, ScrollingEastWrapsAndNorthAndSouthStopAtTheBounds)
{
	CMapCamera camera(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, MAP_HEIGHT);
	camera.SetZoom(40.0f);
	camera.SetPosition(395.5f, 215.0f);
	m_Keys.m_Held = {VKEY_RIGHT};
	Frame(camera);
	EXPECT_FLOAT_EQ(camera.GetPosition().first, 5.5f);
	// The top bound is the map's height less 80: 220.
	m_Keys.m_Held = {VKEY_UP};
	Frame(camera);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 215.0f);
	camera.SetPosition(100.0f, 5.0f);
	m_Keys.m_Held = {VKEY_DOWN};
	Frame(camera);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 5.0f);
}

TEST_F(MapCamera, OnAMapLowerThanTheMarginsTheTopBoundIsTheMiddle)
{
	// 96 rows less 80 would put the top bound at 16: north of the map's middle, where the
	// farthest zoom centres the camera, Up would never scroll.
	CMapCamera camera(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, 96);
	camera.CenterOn(20.0f, 40.0f);
	EXPECT_NEAR(camera.GetPosition().second, 48.0f, 0.5f);
	camera.SetZoom(40.0f);  // d = 10
	camera.SetPosition(20.0f, 30.0f);
	m_Keys.m_Held = {VKEY_UP};
	Frame(camera);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 40.0f);
	Frame(camera);  // 50 would pass the middle
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 40.0f);
	m_Keys.m_Held = {VKEY_DOWN};
	for (int i = 0; i < 5; ++i)
		Frame(camera);
	EXPECT_FLOAT_EQ(camera.GetPosition().second, 10.0f);
}

TEST_F(MapCamera, TheWheelZoomsWithinTheLimitsUnlessLocked)
{
	CMapCamera camera(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, TALL_MAP_HEIGHT);
	EXPECT_EQ(camera.GetMinZoom(), 40);  // the tilt sets it
	// Forward: 20 steps of zoom / 60 x 0.8 closer.
	camera.SetZoom(300.0f);
	m_Mouse.m_Wheel = 1;
	camera.RequestWheelZoom();
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 300.0f - 20.0f * 300.0f / 60.0f * 0.8f);
	EXPECT_FALSE(camera.IsWheelZoomPending());
	camera.SetZoom(45.0f);
	camera.RequestWheelZoom();
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 40.0f);
	m_Mouse.m_Wheel = -1;
	camera.SetZoom(990.0f);
	camera.RequestWheelZoom();
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 1000.0f);
	// Locked: the request is dropped; unlocking asks for one step.
	camera.SetZoom(500.0f);
	camera.SetZoomLocked(true);
	camera.RequestWheelZoom();
	EXPECT_FALSE(camera.IsWheelZoomPending());
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 500.0f);
	camera.SetZoomLocked(false);
	EXPECT_TRUE(camera.IsWheelZoomPending());
	// SetZoom itself is not clamped.
	camera.SetZoom(5000.0f);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 5000.0f);
}

TEST_F(MapCamera, SwitchingToCountersZoomsOutOnceAndStopsTheTilt)
{
	CMapCamera camera(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, TALL_MAP_HEIGHT);
	camera.SetZoom(60.0f);
	EXPECT_GT(camera.GetLookAtOffset().z, 0.0f);
	Options().SetAlwaysCounters(true);
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 90.0f);
	EXPECT_FLOAT_EQ(camera.GetLookAtOffset().z, 0.0f);
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 90.0f);
	// Capped at the maximum.
	camera.SetZoom(900.0f);
	Options().SetAlwaysCounters(false);
	Frame(camera, 0);
	EXPECT_FLOAT_EQ(camera.GetZoom(), 1000.0f);
}

TEST_F(MapCamera, OnAMapLowerThanTheViewTheFarthestZoomShowsTheMapFromTopToBottom)
{
	// 300 map pixels fill the view looking straight down from 362 (0.785 radians across).
	EXPECT_EQ(CMapCamera::FillZoom(MAP_HEIGHT), 362);
	EXPECT_EQ(CMapCamera::FillZoom(0), 0);
	CMapCamera small(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, 96);
	const int fill = CMapCamera::FillZoom(96);
	EXPECT_EQ(small.GetFarthestZoom(), fill);
	EXPECT_EQ(small.GetMaxZoom(), 1000);  // the view ranges keep their scale
	EXPECT_FLOAT_EQ(small.GetZoom(), static_cast<float>(fill));  // the start is no farther
	m_Mouse.m_Wheel = -1;
	small.RequestWheelZoom();
	Frame(small, 0);
	EXPECT_FLOAT_EQ(small.GetZoom(), static_cast<float>(fill));
	// Centring keeps the view on the map: at the farthest zoom only its middle will do,
	// nearer any point whose view stays on it, a point near an edge is moved inwards.
	small.CenterOn(20.0f, 5.0f);
	EXPECT_NEAR(small.GetPosition().second, 48.0f, 0.5f);
	small.SetZoom(100.0f);  // at the counter distance, still straight down: 41 map pixels each way
	ASSERT_FLOAT_EQ(small.GetLookAtOffset().z, 0.0f);
	const float half = 100.0f * std::tan(CMapCamera::FIELD_OF_VIEW / 2.0f);
	small.CenterOn(20.0f, 40.0f);
	EXPECT_FLOAT_EQ(small.GetPosition().second, 50.0f);
	small.CenterOn(20.0f, 90.0f);
	EXPECT_FLOAT_EQ(small.GetPosition().second, 96.0f - half);
	small.CenterOn(20.0f, -20.0f);
	EXPECT_FLOAT_EQ(small.GetPosition().second, half);
	// Tilted, the centring is the tilt's own.
	small.SetZoom(60.0f);
	small.CenterOn(20.0f, 40.0f);
	EXPECT_FLOAT_EQ(small.GetPosition().second, 50.0f - small.GetLookAtOffset().z);
	// A map higher than that view keeps the farthest zoom and the start.
	CMapCamera tall(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, TALL_MAP_HEIGHT);
	EXPECT_EQ(tall.GetFarthestZoom(), 1000);
	EXPECT_FLOAT_EQ(tall.GetZoom(), 330.0f);
}

// Seen from above with the counters always shown the view never tilts, and the minimum
// zoom is the constructor's 50 until the first frame sets it to the tilt zoom; with the
// tilt the constructor's own tilt sets it at once, and at the tilt zoom the view is fully
// tilted.
TEST_F(MapCamera, TheMinimumZoomAndTheTiltWithAndWithoutCounters)
{
	struct SCase
	{
		bool counters;
		int minBefore;
		float lookAtY;
		float lookAtZ;
	};
	for (const SCase& c : {SCase{true, 50, -8.0f, 0.0f}, SCase{false, 40, 12.0f, 30.0f}})
	{
		Options().SetAlwaysCounters(c.counters);
		CMapCamera camera(SCREEN_WIDTH, SCREEN_HEIGHT, MAP_WIDTH, TALL_MAP_HEIGHT);
		EXPECT_EQ(camera.GetMinZoom(), c.minBefore) << c.counters;
		Frame(camera, 0);
		EXPECT_EQ(camera.GetMinZoom(), 40) << c.counters;
		camera.SetZoom(40.0f);
		EXPECT_FLOAT_EQ(camera.GetLookAtOffset().y, c.lookAtY) << c.counters;
		EXPECT_FLOAT_EQ(camera.GetLookAtOffset().z, c.lookAtZ) << c.counters;
		// Looking straight down from the counter distance up.
		camera.SetZoom(Options().GetCounterDistance());
		EXPECT_FLOAT_EQ(camera.GetLookAtOffset().z, 0.0f) << c.counters;
	}
}
