/*
 * Draws a connected line from points gathered one at a time. AddPoint fills the array up to
 * m_PointCount, and Render hands just that part to the line drawer with the packed colour. The
 * constructor registers the object for lost-device calls, which the destructor ends.
 */
#include "objects/polyline.h"

#include <algorithm>

CPolylineObject::CPolylineObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics* graphics)
    : C2dVisibleObject(screenWidth, screenHeight), m_pGraphics(graphics),
      m_Line(graphics ? graphics->GetDevice() : nullptr),
      m_Size{static_cast<int16_t>(screenWidth), static_cast<int16_t>(screenHeight)}
{
	m_Points.resize(RESERVED_POINTS);
	if (m_pGraphics)
		m_pGraphics->RegisterLostDeviceInterface(this);
	m_Line.SetWidth(m_LineWidth);
}

CPolylineObject::~CPolylineObject()
{
	// Compares with the current instance first, so a graphics that is already gone is not called
	// through the old pointer.
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
}

void CPolylineObject::AddPoint(int x, int y)
{
	// A full array doubles, 500 to 1000, which leaves references from GetPoint dangling.
	if (m_PointCount >= static_cast<int>(m_Points.size()))
		m_Points.resize(m_Points.size() * 2);
	m_Points[static_cast<size_t>(m_PointCount++)] = {static_cast<float>(x), static_cast<float>(y)};
}

void CPolylineObject::SetLineWidth(float width)
{
	m_LineWidth = width;
	m_Line.SetWidth(width);
}

void CPolylineObject::SetLineColor(float red, float green, float blue, float alpha, bool flag)
{
	m_LineColor = CColor(red, green, blue, alpha);
	m_ColorFlag = flag;
}

uint32_t CPolylineObject::GetArgb() const
{
	// Clamped so that no channel spills into its neighbour, then rounded: 0.5 gives 128.
	auto channel = [](float value) {
		return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
	};
	return channel(m_LineColor.GetAlpha()) << 24 | channel(m_LineColor.GetRed()) << 16 |
	       channel(m_LineColor.GetGreen()) << 8 | channel(m_LineColor.GetBlue());
}

void CPolylineObject::Render(CGraphics&, CDevice&, const CMatrix4x4&, float)
{
	if (m_PointCount == 0)
		return;
	m_Line.Begin();
	m_Line.Draw(m_Points.data(), m_PointCount, GetArgb());
	m_Line.End();
}
