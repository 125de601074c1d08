#include "objects/object2d.h"

int C2dObject::HitTest2d(float x, float y) const
{
	const CMatrix4x4& world = GetMatrix();
	const float left = world.m[3][0];
	const float top = world.m[3][1];
	return x >= left && x <= left + m_Width && y >= top && y <= top + m_Height ? 1 : 0;
}

void C2dObject::SetFormattedText(CGraphics&, const CString& text, const CString& font, const CString&, int, int, int,
                                 int, int, int)
{
	m_Text = text;
	m_Font = font;
}

CChartObject::CChartObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics*)
{
	SetSize(screenWidth, screenHeight);
}

CLineObject::CLineObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics*)
{
	SetSize(screenWidth, screenHeight);
}
