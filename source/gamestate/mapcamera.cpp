/*
 * Turns scroll and zoom input into the position, height and tilt of the map camera. Update changes
 * the position and the zoom, then rebuilds the eye offset; UpdateTilt derives the look-at offset
 * from the zoom, and ApplyOffsets passes both to the base camera. A change of zoom therefore has
 * to set the eye offset before UpdateTilt runs, or the base camera receives the old height. The
 * position is not part of these offsets and reaches other code through its getter.
 */
#include "gamestate/mapcamera.h"

#include "defs/settings.h"
#include "graphics/cameraview.h"
#include "platform/input.h"

#include <algorithm>
#include <cmath>

namespace
{
float AspectOf(int width, int height)
{
	// The casts come before the division, so 1280 x 720 gives 1.78 and not the integer 1.
	return width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 4.0f / 3.0f;
}
} // namespace

CMapCamera::CMapCamera(int screenWidth, int screenHeight, int mapWidth, int mapHeight)
    : CCamera(false, FIELD_OF_VIEW, AspectOf(screenWidth, screenHeight), NEAR_PLANE, FAR_PLANE),
      m_AspectRatio(AspectOf(screenWidth, screenHeight))
{
	// Read before UpdateTilt, which chooses its branch by this flag.
	m_AlwaysCounters = CSettings::GetInstance().GetMapRenderingOptions().GetAlwaysCounters();
	SetUpVector(CVector3{0.0f, 0.0f, 1.0f});
	UpdateTilt();
	m_RightBound = static_cast<float>(mapWidth);
	// The view centre stays 80 map pixels short of the top, which the tilted view still
	// overlooks; on a map lower than twice that the bound is the map's middle instead, so
	// that it never falls below the bottom bound and the camera centred at the farthest
	// zoom can still scroll north.
	m_TopBound = std::max(static_cast<float>(mapHeight - 80), static_cast<float>(mapHeight) / 2.0f);
	m_MapHeight = mapHeight;
	m_EdgeRight = screenWidth;
	m_EdgeBottom = screenHeight;
	// A map lower than the view at the farthest zoom would show a band with empty space
	// above and below it: the farthest (and so the starting) zoom is where the map's
	// height just fills the view.
	// The view range and shadow formulas keep the maximum zoom's scale.
	m_FillZoom = FillZoom(mapHeight);
	// The starting zoom of 330 is lowered only on low maps: a height of 240 gives a fill zoom of
	// 289, so the camera starts at 289.
	if (m_FillZoom > 0 && m_Zoom > static_cast<float>(GetFarthestZoom()))
		SetZoom(static_cast<float>(GetFarthestZoom()));
	UpdateFrustum();
}

int CMapCamera::GetFarthestZoom() const
{
	// The minimum is applied last and wins when the fill zoom is smaller, so the farthest zoom
	// never falls below the minimum.
	return m_FillZoom > 0 ? std::max(std::min(m_FillZoom, m_MaxZoom), m_MinZoom) : m_MaxZoom;
}

int CMapCamera::FillZoom(int mapHeight)
{
	if (mapHeight <= 0)
		return 0;
	// Half the view's height is zoom x tan(half the angle), solved here for the zoom: a map height
	// of 600 gives 600 / 0.828 = 724. Truncating keeps the view from overtopping the map.
	return static_cast<int>(static_cast<float>(mapHeight) / (2.0f * std::tan(FIELD_OF_VIEW / 2.0f)));
}

void CMapCamera::ApplyOffsets()
{
	SetLookAt(m_LookAtOffset);
	SetEyePosition(m_EyeOffset);
}

void CMapCamera::UpdateTilt()
{
	if (m_AlwaysCounters)
		m_LookAtOffset = CVector3{0.0f, -8.0f, 0.0f};
	else
	{
		const float distance = CSettings::GetInstance().GetMapRenderingOptions().GetCounterDistance();
		float t = 0.0f;
		// Keeps the divisor above 0. With a counter distance of 200, a tilt zoom of 40 and a zoom
		// of 120, t is 0.5 and the look-at offset (0, 2, 15).
		if (m_TiltZoom < distance)
			t = std::clamp((distance - m_Zoom) / (distance - m_TiltZoom), 0.0f, 1.0f);
		m_LookAtOffset = CVector3{0.0f, 20.0f * t - 8.0f, 30.0f * t};
		m_MinZoom = static_cast<int>(m_TiltZoom);
	}
	ApplyOffsets();
}

void CMapCamera::SetZoom(float zoom)
{
	m_Zoom = zoom;
	m_EyeOffset = CVector3{0.0f, zoom, 0.0f};
	UpdateTilt();
}

void CMapCamera::SetPosition(float x, float y)
{
	m_PositionX = x;
	m_PositionY = y;
}

void CMapCamera::CenterOn(float x, float y)
{
	// The view looking straight down stays on the map from top to bottom where it can.
	if (m_MapHeight > 0 && m_LookAtOffset.z == 0.0f)
	{
		// At zoom 330 half the view is about 136.6 map pixels, so on a map 600 high a y of 50 is
		// centred at 136.6 and not at 60. The test for a view as high as the map comes first
		// because std::clamp needs its lower limit not above its upper one.
		const float half = m_Zoom * std::tan(FIELD_OF_VIEW / 2.0f);
		const float height = static_cast<float>(m_MapHeight);
		const float centre = 2.0f * half >= height ? height / 2.0f : std::clamp(y + 10.0f, half, height - half);
		SetPosition(x, centre);
		return;
	}
	SetPosition(x, y - m_LookAtOffset.z + 10.0f);
}

void CMapCamera::SetTiltZoom(float zoom)
{
	if (zoom > 0.0f)
		m_TiltZoom = zoom;
}

int CMapCamera::GetHorizontalViewRange() const
{
	const int span = m_MaxZoom - m_MinZoom;
	// The fallback is the formula's value for a zoom equal to the span: 1230 + 70. With limits 40
	// and 1000, zoom 330 gives 492.
	return span > 0 ? static_cast<int>(m_Zoom / static_cast<float>(span) * 1230.0f + 70.0f) : 1300;
}

int CMapCamera::GetVerticalViewRange() const
{
	const int span = m_MaxZoom - m_MinZoom;
	return span > 0 ? static_cast<int>(m_Zoom / static_cast<float>(span) * 820.0f + 80.0f) : 900;
}

std::pair<int, int> CMapCamera::ScreenToMap(float x, float y, const CCameraView& view) const
{
	const int width = std::max(1, view.GetViewportWidth());
	const int height = std::max(1, view.GetViewportHeight());
	// The middle of the viewport gives the position itself, and the full width spans as many map
	// pixels as the zoom: at position 400 and zoom 330, x = 750 of 1000 gives 482.
	const float mapX = m_PositionX + m_Zoom * (x - static_cast<float>(width / 2)) / static_cast<float>(width);
	const float mapY = m_PositionY + m_Zoom * (y - static_cast<float>(height / 2)) / static_cast<float>(height);
	return {static_cast<int>(mapX), static_cast<int>(mapY)};
}

void CMapCamera::RequestWheelZoom()
{
	// A flag and not a counter: several requests before the next Update make one step.
	if (!m_ZoomLocked)
		m_WheelZoomPending = true;
}

void CMapCamera::SetZoomLocked(bool locked)
{
	m_ZoomLocked = locked;
	if (!locked)
		m_WheelZoomPending = true;
}

void CMapCamera::ZoomIn()
{
	// Repeated calls from 330 give 165, 82.5, 41.25 and then the minimum, 40 by default.
	m_Zoom = std::max(m_Zoom - m_Zoom / 2.0f, static_cast<float>(m_MinZoom));
	m_EyeOffset = CVector3{0.0f, m_Zoom, 0.0f};
	if (!m_ZoomLocked)
		UpdateTilt();
	// Needed while zoom is locked: UpdateTilt, which otherwise hands over the new eye, is skipped
	// then.
	ApplyOffsets();
}

void CMapCamera::ZoomOut()
{
	m_Zoom = std::min(m_Zoom + m_Zoom / 2.0f, static_cast<float>(GetFarthestZoom()));
	m_EyeOffset = CVector3{0.0f, m_Zoom, 0.0f};
	if (!m_ZoomLocked)
		UpdateTilt();
	ApplyOffsets();
}

void CMapCamera::Update(CKeyboard* keyboard, CMouse* mouse, int mapWidth, CList<CInputEvent>& events,
                        float frameFactor)
{
	const CSettings& settings = CSettings::GetInstance();
	// Replaces a value given to SetMinZoom every frame; UpdateTilt does so only without
	// "alwaysCounters".
	m_MinZoom = static_cast<int>(m_TiltZoom);
	const float zoomStep = m_Zoom / 60.0f * 0.8f * (settings.GetZoomSpeed() / 100.0f);
	// The cap limits a step to a quarter of the zoom, however long the frame: at zoom 330 that is
	// 82.5 map pixels.
	const float d = std::min(1.0f, settings.GetScrollSpeed() / 100.0f * frameFactor) * 10.0f * m_Zoom / 40.0f;
	bool zoomChanged = false;
	bool moved = false;
	const bool alwaysCounters = settings.GetMapRenderingOptions().GetAlwaysCounters();
	if (alwaysCounters != m_AlwaysCounters)
	{
		m_AlwaysCounters = alwaysCounters;
		ZoomOut();
		zoomChanged = true;
	}

	if (!m_ScrollLocked)
	{
		SScreenPoint at{-1000000, -1000000};
		if (mouse != nullptr)
			at = mouse->GetPosition();
		const bool mouseUp = mouse != nullptr && at.y < m_EdgeTop + EDGE_PIXELS;
		const bool mouseDown = mouse != nullptr && at.y > m_EdgeBottom - EDGE_PIXELS;
		const bool mouseLeft = mouse != nullptr && at.x < m_EdgeLeft + EDGE_PIXELS;
		const bool mouseRight = mouse != nullptr && at.x > m_EdgeRight - EDGE_PIXELS;
		const auto held = [keyboard](int code) { return keyboard != nullptr && keyboard->IsKeyDown(code); };
		// The events only pace the scrolling; the directions come from the devices' present state.
		// Without an unhandled event a held arrow key moves nothing.
		for (CInputEvent& event : events)
		{
			if (event.IsHandled())
				continue;
			// North is up the screen: map y grows upwards.
			bool took = false;
			if (held(VKEY_UP) || mouseUp)
			{
				if (m_PositionY + d < m_TopBound)
					m_PositionY += d;
				// Set even when the bound stops the move, so the event is taken at the map's edge
				// too.
				took = true;
			}
			if (held(VKEY_DOWN) || mouseDown)
			{
				if (m_PositionY - d > m_BottomBound)
					m_PositionY -= d;
				took = true;
			}
			if (held(VKEY_LEFT) || mouseLeft)
			{
				// The tests for x let the view step past the west and east bounds; the wrap below
				// brings it back onto the map.
				if (m_PositionX + d > m_LeftBound)
					m_PositionX -= d;
				took = true;
			}
			if (held(VKEY_RIGHT) || mouseRight)
			{
				if (m_PositionX - d < m_RightBound)
					m_PositionX += d;
				took = true;
			}
			if (took)
			{
				event.SetHandled();
				moved = true;
			}
		}
		// The mouse resting at an edge scrolls fast, once a frame.
		if (mouseUp && m_PositionY + d < m_TopBound)
			m_PositionY += 10.0f * d, moved = true;
		if (mouseDown && m_PositionY - d > m_BottomBound)
			m_PositionY -= 10.0f * d, moved = true;
		if (mouseLeft && m_PositionX + d > m_LeftBound)
			m_PositionX -= 10.0f * d, moved = true;
		if (mouseRight && m_PositionX - d < m_RightBound)
			m_PositionX += 10.0f * d, moved = true;
	}

	if (m_WheelZoomPending)
	{
		const int wheel = mouse != nullptr ? mouse->GetWheelDelta() : 0;
		if (!m_ZoomLocked && wheel != 0)
		{
			if (wheel > 0)
				m_Zoom = std::max(m_Zoom - 20.0f * zoomStep, static_cast<float>(m_MinZoom));
			else
				m_Zoom = std::min(m_Zoom + 20.0f * zoomStep, static_cast<float>(GetFarthestZoom()));
			zoomChanged = true;
		}
		// Cleared even when the wheel did not turn, so a request lasts for one update only.
		m_WheelZoomPending = false;
	}

	if (moved && mapWidth > 0)
	{
		// The remainder needs whole numbers, so the fraction is set aside and added back: on a map
		// 1000 wide, -12.25 becomes 988 - 0.25 = 987.75.
		const float whole = std::trunc(m_PositionX);
		int wrapped = static_cast<int>(whole) % mapWidth;
		if (wrapped < 0)
			wrapped += mapWidth;
		m_PositionX = (m_PositionX - whole) + static_cast<float>(wrapped);
	}
	if (zoomChanged)
	{
		m_EyeOffset = CVector3{0.0f, m_Zoom, 0.0f};
		UpdateTilt();
	}
}
