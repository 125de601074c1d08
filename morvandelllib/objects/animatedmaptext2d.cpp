/*
 * Draws a text as one screen quad from a texture that a bitmap font fills. SetText, Show,
 * OnResetDevice and a late check in Render lead to RenderText, which fetches the background, has
 * the font fill the texture, stores the resulting sizes and ends in BuildQuad. Render then sends
 * the stored corners through the effect. m_NeedsRendering carries a put-off render over the time
 * the object is hidden, and m_HasQuad tells Render whether the stored corners may be used.
 */
#include "objects/animatedmaptext2d.h"

#include "graphics/bitmapfont.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/texturehandler.h"
#include "objects/animatedmaptexttype.h"

#include <algorithm>

namespace
{
// Must match SVertex: three position floats, then one pair of texture coordinates, 20 bytes in
// all.
constexpr uint32_t QUAD_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
// The order is that of the technique index chosen in Render, not of the state numbers: state 2 is
// "down" at index 2, but state 3 is "over" at index 1.
const char* const STATE_NAMES[4] = {"up", "over", "down", "disable"};
} // namespace

CAnimatedMapText2d::CAnimatedMapText2d(CAnimatedMapTextType* type, CGraphics* graphics, int screenWidth,
                                       int screenHeight)
    : C2dObject(screenWidth, screenHeight), m_pType(type), m_pGraphics(graphics)
{
	if (!m_pGraphics)
		return;
	m_pGraphics->RegisterLostDeviceInterface(this);
	CEffectHandler& effects = m_pGraphics->GetEffectHandler();
	const int typeEffect = m_pType ? m_pType->GetEffectId() : CAnimatedMapTextType::NO_EFFECT;
	const int id = typeEffect != CAnimatedMapTextType::NO_EFFECT
	                   ? typeEffect
	                   : effects.LoadEffect("gfx/FX/buttonstate.fx", "ButtonEffect", m_pGraphics->GetDevice());
	m_pEffect = effects.GetEffect(id);
	const std::pair<int, int> resolution = m_pGraphics->GetResolution();
	m_Projection = CMatrix4x4::OrthoRH(static_cast<float>(resolution.first), static_cast<float>(resolution.second),
	                                   0.0f, 1.0f);
	if (m_pEffect)
	{
		m_TextureParameter = m_pEffect->GetParameterByName(0, "tex0");
		m_MatrixParameter = m_pEffect->GetParameterByName(0, "WorldViewProjectionMatrix");
		for (int i = 0; i < 4; ++i)
			m_Techniques[i] = m_pEffect->GetTechniqueByName(STATE_NAMES[i]);
	}
}

CAnimatedMapText2d::~CAnimatedMapText2d()
{
	if (m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
	ReleaseBackground();
	ReleaseTextTexture();
}

void CAnimatedMapText2d::SetState(int state)
{
	m_State = state;
	m_StateName = state == 2 ? "down" : state == 3 ? "over" : state == 4 ? "disable" : "up";
}

void CAnimatedMapText2d::Show()
{
	const bool wasHidden = !IsVisible();
	C2dObject::Show();
	if (wasHidden && m_NeedsRendering)
		RenderText();
}

void CAnimatedMapText2d::Hide()
{
	C2dObject::Hide();
	ReleaseBackground();
	ReleaseTextTexture();
	// The font name, the text and m_BackgroundName stay, so RenderText can build everything again
	// from them.
	m_NeedsRendering = true;
}

void CAnimatedMapText2d::ReleaseBackground()
{
	// The texture goes back by its id; the reset to -1 makes a second call do nothing.
	if (m_BackgroundId >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_BackgroundId);
	m_BackgroundId = -1;
	m_pBackground = nullptr;
}

void CAnimatedMapText2d::ReleaseTextTexture()
{
	SafeRelease(m_pTextTexture);
}

void CAnimatedMapText2d::LoadBackground(const CString& name)
{
	// After a failed load the id is still -1, so the same name is tried again at the next render.
	if (name == m_BackgroundName && m_BackgroundId >= 0)
		return;
	ReleaseBackground();
	// RenderText passes m_BackgroundName itself, so this may assign the name to itself;
	// ReleaseBackground must therefore leave the name alone.
	m_BackgroundName = name;
	if (name.IsEmpty() || !m_pGraphics)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const int id = textures.LoadTexture(name, true);
	if (id < 0)
		return;
	m_BackgroundId = id;
	m_pBackground = textures.GetTexture(id);
	const std::pair<int, int> size = textures.GetTextureSize(id);
	m_BackgroundWidth = size.first;
	m_BackgroundHeight = size.second;
}

void CAnimatedMapText2d::SetText(const CString& fontName, const CString& text, const CString& background,
                                 int layoutWidth, int layoutHeight, int borderX, int borderY, int format,
                                 bool centred)
{
	// 1.
	m_NeedsRendering = true;
	m_FontName = fontName;
	m_Text = text;
	m_LayoutWidth = layoutWidth;
	m_LayoutHeight = layoutHeight;
	m_BorderX = borderX;
	m_BorderY = borderY;
	m_Format = format;
	m_Centred = centred;
	const CString name = background.IsEmpty() && m_pType ? m_pType->GetDefaultBackground() : background;
	if (!IsVisible())
	{
		ReleaseBackground();
		m_BackgroundName = name;
		return;
	}
	// 2.
	LoadBackground(name);
	RenderText();
}

void CAnimatedMapText2d::RenderText()
{
	// Cleared before the early returns, so a missing font is not looked up again at each draw.
	m_NeedsRendering = false;
	if (!m_pGraphics)
		return;
	// 2. The background (kept while its name stays).
	LoadBackground(m_BackgroundName);
	if (m_BackgroundName.IsEmpty())
	{
		m_BackgroundWidth = m_LayoutWidth;
		m_BackgroundHeight = m_LayoutHeight;
	}
	// 3.
	m_FrameCount = std::max(1, m_pType ? m_pType->GetFrameCount() : 1);
	auto* font = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont(m_FontName));
	if (!font)
	{
		// A missing font leaves the text without a texture: it draws nothing.
		ReleaseTextTexture();
		m_TextWidth = m_TextHeight = 0;
		BuildQuad();
		return;
	}
	// 4. One frame: the box of the layout (or of the background); several: a quarter of
	// the background's width each.
	const int frameWidth = m_FrameCount == 1 ? m_LayoutWidth : m_BackgroundWidth / 4;
	const int frameHeight = m_FrameCount == 1 ? m_LayoutHeight : m_BackgroundHeight;
	std::pair<int, int> textureSize{0, 0};
	std::pair<int, int> boxSize{m_BackgroundWidth, m_BackgroundHeight};
	// boxSize goes in as the background's size and, with one frame, is read back as the text's
	// size.
	m_pTextTexture = font->RenderToTexture(m_pTextTexture, textureSize, boxSize, m_Text, m_pBackground, frameWidth,
	                                       frameHeight, {m_BorderX, m_BorderY}, m_Format, m_Centred);
	++m_RenderCount;
	m_Rendered = true;
	if (m_FrameCount == 1)
	{
		m_TextWidth = boxSize.first;
		m_TextHeight = boxSize.second;
		m_TextureWidth = textureSize.first;
		m_TextureHeight = textureSize.second;
	}
	else
	{
		// With 4 frames and a background of 200 x 30 a frame is 50 x 30 and the text 200 x 30; the
		// texture size is rounded up to powers of two, 256 x 32.
		m_TextWidth = m_FrameCount * frameWidth;
		m_TextHeight = frameHeight;
		m_TextureWidth = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(1, m_TextWidth))));
		m_TextureHeight = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(1, m_TextHeight))));
	}
	// 5.
	BuildQuad();
}

void CAnimatedMapText2d::BuildQuad()
{
	m_HasQuad = false;
	// RenderText keeps m_FrameCount at 1 or more, so the division holds here, in GetSize and in
	// HitTest2d.
	const int w = m_TextWidth / m_FrameCount;
	const int h = m_TextHeight;
	// 1.
	if (w - m_Right <= 0 || h - m_Top <= 0 || w - m_Left <= 0 || m_TextureWidth <= 0 || m_TextureHeight <= 0)
		return;
	// 2.-3.
	const float tw = static_cast<float>(m_TextureWidth);
	const float th = static_cast<float>(m_TextureHeight);
	// The step is the width between the insets shared out over the frames: text 200, texture 256,
	// left and right 4, 4 frames give (196/256 - 4/256) / 4 = 0.1875.
	m_FrameStep = ((static_cast<float>(m_TextWidth - m_Right)) / tw - static_cast<float>(m_Left) / tw) /
	              static_cast<float>(m_FrameCount);
	const float u0 = static_cast<float>(m_Left) / tw;
	const float u1 = u0 + m_FrameStep;
	const float left = static_cast<float>(m_Left);
	const float right = static_cast<float>(w - m_Right - 1);
	const float bottom = static_cast<float>(m_Bottom);
	// y grows upwards and v downwards: with height 30, insets 2 and texture height 32 the corners
	// lie at y 2 and 27, with v 0.875 and 0.0625.
	const float top = static_cast<float>(h - m_Top - 1);
	const float vTop = static_cast<float>(m_Top) / th;
	const float vBottom = static_cast<float>(h - m_Bottom) / th;
	// 4. Strip order: first, second, fourth, third corner.
	m_Quad = {SVertex{left, bottom, 1.0f, u0, vBottom}, SVertex{left, top, 1.0f, u0, vTop},
	          SVertex{right, bottom, 1.0f, u1, vBottom}, SVertex{right, top, 1.0f, u1, vTop}};
	m_HasQuad = true;
}

void CAnimatedMapText2d::SetFrame(int frame)
{
	m_Frame = frame;
	BuildQuad();
}

void CAnimatedMapText2d::SetBordersRightBottom(int right, int bottom)
{
	m_Right = right;
	m_Bottom = bottom;
	BuildQuad();
}

void CAnimatedMapText2d::SetBordersLeftTop(int left, int top)
{
	m_Left = left;
	m_Top = top;
	BuildQuad();
}

void CAnimatedMapText2d::Render(CGraphics&, CDevice& device, const CMatrix4x4& world, float)
{
	if (!m_pTextTexture && m_NeedsRendering && IsVisible())
		RenderText();
	if (!m_pTextTexture)
	{
		// Without a texture the layout box stands in, so GetSize and HitTest2d still answer;
		// nothing is drawn.
		m_TextWidth = m_LayoutWidth;
		m_TextHeight = m_LayoutHeight;
		BuildQuad();
		return;
	}
	if (!m_HasQuad || !m_pEffect)
		return;
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(world, worldViewProjection, m_Projection);
	const int technique = m_State == 3 ? 1 : m_State == 2 ? 2 : m_State == 4 ? 3 : 0;
	if (m_Techniques[technique])
		m_pEffect->SetTechnique(m_Techniques[technique]);
	m_pEffect->SetMatrix(m_MatrixParameter, worldViewProjection);
	m_pEffect->SetTexture(m_TextureParameter, m_pTextTexture);
	m_pEffect->SetFloat(m_pEffect->GetParameterByName(0, "vXOffset"), static_cast<float>(m_FrameIndex) * m_FrameStep);
	m_pEffect->SetVector(m_pEffect->GetParameterByName(0, "Color"), CVector4{1.0f, 1.0f, 1.0f, 1.0f});
	uint32_t passes = 0;
	m_pEffect->Begin(&passes, 0);
	m_pEffect->BeginPass(0);
	m_pEffect->CommitChanges();
	// Set after BeginPass so that the pass's own states do not undo it, and turned off again for
	// whatever is drawn next.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetFVF(QUAD_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_Quad.data(), sizeof(SVertex));
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	m_pEffect->EndPass();
	m_pEffect->End();
}

int CAnimatedMapText2d::HitTest2d(float x, float y) const
{
	const int w = m_TextWidth / m_FrameCount;
	const std::pair<float, float> corner = GetCenter();
	const float dx = x - corner.first;
	const float dy = y - corner.second;
	// The whole frame counts, insets included; a point exactly on an edge is outside.
	return dx > 0.0f && dx < static_cast<float>(w) && dy > 0.0f && dy < static_cast<float>(m_TextHeight) ? 1 : 0;
}

std::pair<int16_t, int16_t> CAnimatedMapText2d::GetSize() const
{
	return {static_cast<int16_t>(m_TextWidth / m_FrameCount), static_cast<int16_t>(m_TextHeight)};
}

void CAnimatedMapText2d::OnLostDevice()
{
	// m_NeedsRendering is not raised here: the text is rendered again by OnResetDevice, not by a
	// draw that comes before it.
	ReleaseTextTexture();
	m_HasQuad = false;
}

void CAnimatedMapText2d::OnResetDevice()
{
	// A hidden text waits for Show, as Hide has left m_NeedsRendering set.
	if (m_Rendered && IsVisible())
		RenderText();
	BuildQuad();
}
