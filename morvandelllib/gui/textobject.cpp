/*
 * Lays out one text in a box and draws it with a bitmap font, through the device's scissor
 * rectangle when clip borders are set. The setters for text, font, format, box and border end in
 * Layout, which stores the horizontal offset that Render later adds to the world translation.
 * Cutting to the box happens in SetText alone, so with the fit flag the font, box size and border
 * have to be in place before the text.
 */
#include "gui/textobject.h"

#include "graphics/bitmapfont.h"
#include "graphics/device.h"
#include "graphics/graphics.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest border of a text's box: twice it is still a number.
constexpr int MAX_BORDER = 4096;
} // namespace

int ParseTextFormat(const CString& text)
{
	if (text.GetStdString() == "left")
		return TEXT_FORMAT_LEFT;
	if (text.GetStdString() == "right")
		return TEXT_FORMAT_RIGHT;
	if (text.GetStdString() == "centre")
		return TEXT_FORMAT_CENTRE;
	// -1 lies outside the enum, so a caller can tell an unknown word from left, which is 0.
	return -1;
}

CBitmapFont* FindGuiFont(CGraphics* graphics, const CString& name)
{
	if (!graphics || name.IsEmpty())
		return nullptr;
	// A table entry of another kind fails the cast just as a missing one does, and both go on to
	// the bitmap fonts.
	if (auto* font = dynamic_cast<CBitmapFont*>(graphics->GetFont(name)))
		return font;
	return dynamic_cast<CBitmapFont*>(graphics->GetBitmapFont(name));
}

CTextObject::CTextObject(CGraphics* graphics, const CString& fontName, int boxWidth, int boxHeight, int format,
                         bool fit)
    : C2dObject(graphics ? graphics->GetResolution().first : 0, graphics ? graphics->GetResolution().second : 0),
      m_pGraphics(graphics), m_pFont(FindGuiFont(graphics, fontName)),
      m_BoxWidth(boxWidth > 0 ? boxWidth : DEFAULT_BOX_SIZE), m_BoxHeight(boxHeight > 0 ? boxHeight : DEFAULT_BOX_SIZE),
      m_Format(format), m_Fit(fit)
{
	SetSize(static_cast<float>(m_BoxWidth), static_cast<float>(m_BoxHeight));
	Show();
}

CTextObject::~CTextObject() = default;

int CTextObject::MeasureText(const CString& text) const
{
	if (m_pFont)
		return m_pFont->GetTextWidth(text);
	return text.GetLength() * FALLBACK_CHARACTER_WIDTH;
}

void CTextObject::SetText(const CString& text)
{
	if (text.GetStdString() == m_Text.GetStdString())
		return;
	m_Text = text;
	if (m_Fit && !m_Text.IsEmpty())
	{
		// The border counts on both sides: a box of 100 with a border of 4 leaves 92 pixels.
		// Without a font that holds 11 characters of 8 pixels (88), as 12 would need 96. When not
		// even one character fits, the text becomes empty.
		const int room = m_BoxWidth - 2 * m_BorderX;
		int length = m_Text.GetLength();
		while (length > 0 && MeasureText(m_Text.Mid(0, length)) > room)
			--length;
		if (length < m_Text.GetLength())
			m_Text = m_Text.Mid(0, length);
	}
	Layout();
}

void CTextObject::SetFont(const CString& fontName)
{
	m_pFont = FindGuiFont(m_pGraphics, fontName);
	Layout();
}

void CTextObject::SetFormat(int format)
{
	m_Format = format;
	Layout();
}

void CTextObject::SetBoxSize(int width, int height)
{
	m_BoxWidth = width > 0 ? width : DEFAULT_BOX_SIZE;
	m_BoxHeight = height > 0 ? height : DEFAULT_BOX_SIZE;
	SetSize(static_cast<float>(m_BoxWidth), static_cast<float>(m_BoxHeight));
	Layout();
}

void CTextObject::SetBorder(int x, int y)
{
	// Kept within what a box can hold, so that twice a border is still a number.
	m_BorderX = std::clamp(x, -MAX_BORDER, MAX_BORDER);
	m_BorderY = std::clamp(y, -MAX_BORDER, MAX_BORDER);
	Layout();
}

void CTextObject::Layout()
{
	const int width = MeasureText(m_Text);
	// With a box of 200, a border of 4 and a text of 60 pixels the offset is 136 for right, 70 for
	// centre and 4 for left. A format outside the enum, such as -1, is laid out as left.
	switch (m_Format)
	{
	case TEXT_FORMAT_RIGHT: m_TextOffset = m_BoxWidth - m_BorderX - width; break;
	case TEXT_FORMAT_CENTRE: m_TextOffset = (m_BoxWidth - width) / 2; break;
	default: m_TextOffset = m_BorderX; break;
	}
}

std::pair<int16_t, int16_t> CTextObject::GetSize() const
{
	const int width = std::max(m_BoxWidth, MeasureText(m_Text));
	return {static_cast<int16_t>(width), static_cast<int16_t>(m_BoxHeight)};
}

void CTextObject::SetBorderStart(int x, int y)
{
	m_ClipStart = {std::max(0, x), std::max(0, y)};
}

void CTextObject::SetBorderEnd(int x, int y)
{
	m_ClipEnd = {std::max(0, x), std::max(0, y)};
}

void CTextObject::Render(CGraphics&, CDevice& device, const CMatrix4x4& world, float)
{
	if (!m_pFont || m_Text.IsEmpty())
		return;
	// Placed by pixel: the world translation is the corner's screen pixel.
	const int lineHeight = m_pFont->GetTextHeight(m_Text);
	// Centres the line between the vertical borders: 12 pixels in a box of 16 without border start
	// at 2. A line too tall for that space starts at the border, not above it.
	const int top = m_BorderY + std::max(0, (m_BoxHeight - 2 * m_BorderY - lineHeight) / 2);
	const float x = world.m[3][0] + static_cast<float>(m_TextOffset);
	const float y = world.m[3][1] + static_cast<float>(top);
	if (m_ClipStart == std::pair<int, int>{0, 0} && m_ClipEnd == std::pair<int, int>{0, 0})
	{
		m_pFont->DrawText(m_Text, x, y, m_Color, m_Kept);
		return;
	}
	// The part of the box the borders leave, within the scissor rectangle already set.
	const int left = static_cast<int>(std::lround(world.m[3][0]));
	const int upper = static_cast<int>(std::lround(world.m[3][1]));
	SRect rect{left + m_ClipStart.first, upper + m_ClipStart.second, left + GetSize().first - m_ClipEnd.first,
	           upper + m_BoxHeight - m_ClipEnd.second};
	uint32_t scissorTest = 0;
	device.GetRenderState(D3DRS_SCISSORTESTENABLE, &scissorTest);
	SRect previous;
	device.GetScissorRect(previous);
	// An enclosing clip stays in force: the new rectangle may only narrow the one already active.
	if (scissorTest != 0)
		rect = SRect{std::max(rect.left, previous.left), std::max(rect.top, previous.top),
		             std::min(rect.right, previous.right), std::min(rect.bottom, previous.bottom)};
	// The device is still unchanged here, so this return has no state to restore.
	if (rect.right <= rect.left || rect.bottom <= rect.top)
		return;
	device.SetScissorRect(rect);
	device.SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
	m_pFont->DrawText(m_Text, x, y, m_Color, m_Kept);
	// Puts back the caller's scissor state, since later objects draw with the same device.
	device.SetRenderState(D3DRS_SCISSORTESTENABLE, scissorTest);
	device.SetScissorRect(previous);
}

int CTextObject::HitTest2d(float x, float y) const
{
	return m_SeeThrough ? 0 : C2dObject::HitTest2d(x, y);
}
