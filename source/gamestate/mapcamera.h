#pragma once
// CMapCamera: the camera that looks at the 3D world map. It keeps the map point in the
// middle of the view (position), the camera's height above the map (zoom), the zoom
// limits and the tilt: it looks straight down from the counter distance up and tilts
// towards the horizon as it comes closer, fully at the tilt zoom.
//
// The camera itself stays at the origin of the map's camera-relative space: its eye is
// (0, zoom, 0), its look-at point the tilt's offset, its up +z (north, as map y grows).
// The terrain renderer draws everything relative to the position, so that the map can
// wrap east to west without large coordinates. Every frame the screen that shows the
// map hands it the frame's input (Update): the arrow keys and the mouse at a screen edge
// scroll, the wheel zooms, each unless locked.

#include "core/list.h"
#include "graphics/camera.h"

#include <utility>

class CCameraView;
class CInputEvent;
class CKeyboard;
class CMouse;

class CMapCamera : public CCamera
{
public:
	static constexpr float FIELD_OF_VIEW = 0.785f;
	static constexpr float NEAR_PLANE = 8.0f;
	static constexpr float FAR_PLANE = 1200.0f;

	// Perspective over the screen's aspect (width / height; 4:3 when either is 0); the
	// map's size sets the bounds of the view centre. On a map whose height the view
	// looking straight down from the maximum zoom overtops, the wheel and ZoomOut stop
	// at FillZoom of the map's height instead, and the camera starts no farther.
	CMapCamera(int screenWidth, int screenHeight, int mapWidth, int mapHeight);

	// The height from which a view looking straight down shows exactly this many map
	// pixels from top to bottom, truncated (0 for no height).
	static int FillZoom(int mapHeight);

	// The mouse within this many pixels of a screen edge scrolls towards it.
	static constexpr int EDGE_PIXELS = 6;

	// The frame's input: for every unhandled event of the list, each arrow key held or
	// screen edge under the mouse moves the view by the scroll step d = min(1,
	// "scroll_speed" / 100 x frameFactor) x 10 x zoom / 40 and takes the event; the
	// mouse at an edge moves it by 10 d once more. A wheel step asked for since the
	// last update zooms by 20 x zoom / 60 x 0.8 x "zoom_speed" / 100 within the limits.
	// Nothing scrolls while scrolling is locked, nothing zooms while zoom is locked.
	// The position wraps around the map's width. Keyboard and mouse may be null.
	void Update(CKeyboard* keyboard, CMouse* mouse, int mapWidth, CList<CInputEvent>& events, float frameFactor);
	// A wheel step for the next update, unless zoom is locked.
	void RequestWheelZoom();
	bool IsWheelZoomPending() const { return m_WheelZoomPending; }
	// Clearing the lock also asks for a wheel step.
	void SetZoomLocked(bool locked);
	bool IsZoomLocked() const { return m_ZoomLocked; }
	void SetScrollLocked(bool locked) { m_ScrollLocked = locked; }
	bool IsScrollLocked() const { return m_ScrollLocked; }
	// Half the height closer (not below the minimum), 1.5 times farther (not above the
	// farthest zoom).
	void ZoomIn();
	void ZoomOut();

	// Zoom = z (not clamped), then the tilt for it.
	void SetZoom(float zoom);
	float GetZoom() const { return m_Zoom; }
	std::pair<float, float> GetPosition() const { return {m_PositionX, m_PositionY}; }
	void SetPosition(float x, float y);
	// Puts the map point under the tilted view's centre: position (x, y - look-at z + 10).
	// Looking straight down, the position's y (y + 10) is kept where the view shows no
	// space above or below the map (the map's middle when the view is as high as the map).
	void CenterOn(float x, float y);
	int GetMinZoom() const { return m_MinZoom; }
	int GetMaxZoom() const { return m_MaxZoom; }
	// The maximum zoom, or on a low map the height that fills the view with it (not
	// below the minimum).
	int GetFarthestZoom() const;
	void SetMinZoom(int zoom) { m_MinZoom = zoom; }
	void SetMaxZoom(int zoom) { m_MaxZoom = zoom; }
	// Ignored unless above 0.
	void SetTiltZoom(float zoom);
	float GetTiltZoom() const { return m_TiltZoom; }
	// The tilt of the zoom: look-at offset (0, 20 t - 8, 30 t) with t = (counter distance
	// - zoom) / (counter distance - tilt zoom) in [0, 1] (t = 0 when the tilt zoom is not
	// below the counter distance), or (0, -8, 0) with "alwaysCounters"; the minimum zoom
	// becomes the tilt zoom. Hands the offsets to the camera.
	void UpdateTilt();

	// The width and height in map pixels of the area around the view centre that the
	// terrain renderer considers: zoom / (maximum - minimum) x 1230 + 70 and x 820 + 80.
	int GetHorizontalViewRange() const;
	int GetVerticalViewRange() const;
	// A screen point of the view on the map: position + zoom x (s - half) / size per axis,
	// truncated.
	std::pair<int, int> ScreenToMap(float x, float y, const CCameraView& view) const;
	CCamera& GetCamera() { return *this; }
	const CCamera& GetCamera() const { return *this; }
	const CVector3& GetLookAtOffset() const { return m_LookAtOffset; }
	float GetAspectRatio() const { return m_AspectRatio; }

private:
	void ApplyOffsets();

	CVector3 m_EyeOffset{0.0f, 330.0f, 0.0f};
	CVector3 m_LookAtOffset{0.0f, -8.0f, 30.0f};
	bool m_AlwaysCounters = false;
	float m_LeftBound = 0.0f;
	float m_RightBound = 0.0f;
	float m_BottomBound = 0.0f;
	float m_TopBound = 0.0f;
	int m_MapHeight = 0;
	int m_FillZoom = 0;
	int m_EdgeLeft = 0;
	int m_EdgeTop = 0;
	int m_EdgeRight = 0;
	int m_EdgeBottom = 0;
	bool m_WheelZoomPending = false;
	bool m_ZoomLocked = false;
	bool m_ScrollLocked = false;
	float m_PositionX = 400.0f;
	float m_PositionY = 200.0f;
	float m_Zoom = 330.0f;
	int m_MinZoom = 50;
	int m_MaxZoom = 1000;
	float m_AspectRatio = 4.0f / 3.0f;
	float m_TiltZoom = 40.0f;
};
