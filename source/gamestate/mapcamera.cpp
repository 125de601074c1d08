#include "gamestate/mapcamera.h"

#include "defs/settings.h"
#include "graphics/cameraview.h"

#include <algorithm>

namespace
{
float AspectOf(int width, int height)
{
	return width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 4.0f / 3.0f;
}
} // namespace

CMapCamera::CMapCamera(int screenWidth, int screenHeight, int mapWidth, int mapHeight)
    : CCamera(false, FIELD_OF_VIEW, AspectOf(screenWidth, screenHeight), NEAR_PLANE, FAR_PLANE),
      m_AspectRatio(AspectOf(screenWidth, screenHeight))
{
	m_AlwaysCounters = CSettings::GetInstance().GetMapRenderingOptions().GetAlwaysCounters();
	SetUpVector(CVector3{0.0f, 0.0f, 1.0f});
	UpdateTilt();
	m_RightBound = static_cast<float>(mapWidth);
	m_TopBound = static_cast<float>(mapHeight - 80);
	UpdateFrustum();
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
	const float mapX = m_PositionX + m_Zoom * (x - static_cast<float>(width / 2)) / static_cast<float>(width);
	const float mapY = m_PositionY + m_Zoom * (y - static_cast<float>(height / 2)) / static_cast<float>(height);
	return {static_cast<int>(mapX), static_cast<int>(mapY)};
}
