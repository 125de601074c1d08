/*
 * Turns elapsed time into the size, opacity and placement of a text drawn in the 3D world.
 * SetFloatValue and Advance change the progress, and both go through UpdateSize, so the stored
 * size stays in step with it. The placement getters work from that size at the moment of drawing,
 * and Render reads them together with the current camera. The object is registered with the
 * graphics for lost devices from construction to destruction.
 */
#include "gui/animatedmaptext.h"

#include "graphics/bitmapfont.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "objects/animatedmaptexttype.h"

CAnimatedMapText::CAnimatedMapText(CAnimatedMapTextType* type, CGraphics* graphics, int value,
                                   const CTextBlock& textBlock, float maximum, float initialSize, bool fixedPlacement)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_Value(value), m_TextBlock(textBlock),
      m_Speed(type ? type->GetSpeed() : CAnimatedMapTextType::DEFAULT_SPEED), m_Maximum(maximum),
      m_pMapTextType(type), m_FixedPlacement(fixedPlacement)
{
	SetType(type);
	if (m_pGraphics)
		m_pGraphics->RegisterLostDeviceInterface(this);
	// Without a speed or a maximum the text does not grow: it starts at 0.
	const float rate = m_Maximum * m_Speed;
	// The inverse of UpdateSize: speed 0.5 and maximum 4 give a rate of 2, so an initial size of 1
	// starts at progress 0.5.
	SetFloatValue(rate != 0.0f ? initialSize / rate : 0.0f);
}

CAnimatedMapText::~CAnimatedMapText()
{
	if (m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
}

void CAnimatedMapText::UpdateSize()
{
	m_Size = m_Progress * m_Speed * m_Maximum;
	// Finishing needs a size past the maximum; one exactly equal to it is fully clear but not yet
	// finished.
	if (m_Size > m_Maximum)
	{
		SetFinished(true);
		m_Size = m_Maximum;
	}
}

void CAnimatedMapText::SetFloatValue(float progress)
{
	m_Progress = progress;
	UpdateSize();
}

void CAnimatedMapText::Advance(float time)
{
	m_Progress += time;
	UpdateSize();
}

void CAnimatedMapText::SetMapText(const CString& text)
{
	const CTextBlock& block = m_TextBlock;
	m_TextBlock = CTextBlock(block.GetFont(), block.GetX(), block.GetY(), block.GetWidth(), block.GetHeight(), text,
	                         block.GetColorValue(), block.GetFormat());
}

float CAnimatedMapText::GetAlpha() const
{
	// A maximum of 0 (or less) has no last quarter to fade in.
	if (m_FixedPlacement || m_Maximum <= 0.0f)
		return 1.0f;
	const float quarter = 0.25f * m_Maximum;
	// With maximum 4 the quarter is 1: size 3 is still opaque, 3.5 gives 0.5 and 4 gives 0.
	if (m_Size > m_Maximum - quarter)
		return (m_Maximum - m_Size) / quarter;
	return 1.0f;
}

CVector3 CAnimatedMapText::GetTextPosition() const
{
	if (m_FixedPlacement && m_pMapTextType)
		return m_pMapTextType->GetPosition();
	return CVector3{0.0f, 3.0f * m_Size, 0.0f};
}

float CAnimatedMapText::GetTextScale() const
{
	if (m_FixedPlacement && m_pMapTextType)
		return m_pMapTextType->GetScale();
	// Alpha drives the scale too: with maximum 4 the text stays at 2 while opaque and swells to 4
	// as it fades.
	return m_Maximum - 0.5f * m_Maximum * GetAlpha();
}

int CAnimatedMapText::GetTextFormat() const
{
	return m_FixedPlacement ? m_TextBlock.GetFormat() : 2;
}

void CAnimatedMapText::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	// 1. The text block's font.
	CBitmapFont* font = dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(m_TextBlock.GetFont()));
	if (!font)
		font = dynamic_cast<CBitmapFont*>(graphics.GetFont(m_TextBlock.GetFont()));
	if (!font)
		font = dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(FONT_NAME));
	// 4. The camera of the view being drawn.
	const CCameraView* view = graphics.GetCurrentCameraView();
	if (!font || !view)
		return;
	// The view matrix holds the camera's axes in its columns, so the first two give world
	// directions that turn the text towards the viewer.
	const CMatrix4x4& viewMatrix = view->GetCamera().GetViewMatrix();
	CVector3 right{viewMatrix.m[0][0], viewMatrix.m[1][0], viewMatrix.m[2][0]};
	CVector3 up{viewMatrix.m[0][1], viewMatrix.m[1][1], viewMatrix.m[2][1]};
	if (const float length = right.Length(); length > 0.0f)
		right.Scale(1.0f / length);
	if (const float length = up.Length(); length > 0.0f)
		up.Scale(1.0f / length);
	// 2.-3., 5.-7.
	device.SetTransform(D3DTS_WORLD, world);
	// In the text block's colour; the font's own colour comes back afterwards.
	font->PushColor(m_TextBlock.GetColor());
	font->DrawText3d(m_TextBlock.GetText(), GetTextFormat(), 320, GetTextPosition(), up, right, GetTextScale(),
	                 GetAlpha(), 0, 15);
	font->PopColor();
}
