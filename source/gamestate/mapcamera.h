#pragma once
// CMapCamera: the camera that looks at the 3D world map. It keeps the map point in the
// middle of the view (position), the camera's height above the map (zoom), the zoom
// limits and the tilt: it looks straight down from the counter distance up and tilts
// towards the horizon as it comes closer, fully at the tilt zoom.
//
// The camera itself stays at the origin of the map's camera-relative space: its eye is
// (0, zoom, 0), its look-at point the tilt's offset, its up +z (north, as map y grows).
// The terrain renderer draws everything relative to the position, so that the map can
// wrap east to west without large coordinates. The per-frame input (scrolling at the
// screen's edges, the wheel) comes with the playing screen.

#include "graphics/camera.h"

#include <utility>

class CCameraView;

class CMapCamera : public CCamera
{
public:
	static constexpr float FIELD_OF_VIEW = 0.785f;
	static constexpr float NEAR_PLANE = 8.0f;
	static constexpr float FAR_PLANE = 1200.0f;

	// Perspective over the screen's aspect (width / height; 4:3 when either is 0); the
	// map's size sets the bounds of the view centre.
	CMapCamera(int screenWidth, int screenHeight, int mapWidth, int mapHeight);

	// Zoom = z (not clamped), then the tilt for it.
	void SetZoom(float zoom);
	float GetZoom() const { return m_Zoom; }
	std::pair<float, float> GetPosition() const { return {m_PositionX, m_PositionY}; }
	void SetPosition(float x, float y);
	// Puts the map point under the tilted view's centre: position (x, y - look-at z + 10).
	void CenterOn(float x, float y);
	int GetMinZoom() const { return m_MinZoom; }
	int GetMaxZoom() const { return m_MaxZoom; }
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
	float m_PositionX = 400.0f;
	float m_PositionY = 200.0f;
	float m_Zoom = 330.0f;
	int m_MinZoom = 50;
	int m_MaxZoom = 1000;
	float m_AspectRatio = 4.0f / 3.0f;
	float m_TiltZoom = 40.0f;
};
