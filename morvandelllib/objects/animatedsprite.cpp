/*
 * Draws a 2D sprite through a sprite type that other sprites may use too. The sprite keeps its own
 * orientation, alpha, state and border offsets and hands them to the type, so the type's settings
 * are those of whichever sprite wrote last. The texture belongs to the sprite's side: the
 * constructor loads it, a lost device gives it back, and the reset loads it again.
 */
#include "objects/animatedsprite.h"

#include "graphics/texturehandler.h"
#include "objects/spritetype.h"

#include <cmath>

CAnimatedSprite::CAnimatedSprite(uint16_t screenWidth, uint16_t screenHeight, const CString& textureFile,
                                 CSpriteType* spriteType, CGraphics* graphics)
    : C2dVisibleObject(screenWidth, screenHeight), m_pSpriteType(spriteType), m_pGraphics(graphics),
      m_TextureFile(textureFile)
{
	if (m_pGraphics)
		m_pGraphics->RegisterLostDeviceInterface(this);
	SetType(spriteType);
	SetStateName(CString("up"));
	LoadTexture();
}

CAnimatedSprite::~CAnimatedSprite()
{
	// Once the graphics object is no longer the current instance, its texture handler and its list
	// of listeners must not be touched, and the whole clean-up is skipped. The type is released
	// only if HoldSpriteType took a reference.
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
	{
		if (m_HoldsType && m_pSpriteType)
			m_pSpriteType->Release();
		m_pGraphics->UnregisterLostDeviceInterface(this);
		if (m_TextureId >= 0)
			m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureId);
	}
}

void CAnimatedSprite::HoldSpriteType()
{
	// The flag limits the sprite to one reference, however often this is called, which matches the
	// single Release in the destructor.
	if (m_HoldsType || !m_pSpriteType)
		return;
	m_pSpriteType->AddRef();
	m_HoldsType = true;
}

void CAnimatedSprite::LoadTexture()
{
	if (!m_pGraphics || m_TextureFile.IsEmpty())
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	m_TextureId = textures.LoadTexture(m_TextureFile, true);
	m_pTexture = m_TextureId >= 0 ? textures.GetTexture(m_TextureId) : nullptr;
}

void CAnimatedSprite::OnLostDevice()
{
	if (m_pGraphics && m_TextureId >= 0)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureId);
	// With the id at -1, neither a second loss nor the destructor releases the texture again.
	m_TextureId = -1;
	m_pTexture = nullptr;
}

void CAnimatedSprite::OnResetDevice()
{
	// Only the null pointer is tested, so a texture that could not be loaded earlier gets another
	// try here.
	if (!m_pTexture)
		LoadTexture();
}

CString CAnimatedSprite::GetClickSound() const
{
	return m_pSpriteType ? m_pSpriteType->GetClickSound() : CString();
}

void CAnimatedSprite::SetTransparencyCheck(bool check)
{
	if (m_pSpriteType)
		m_pSpriteType->SetTransparencyCheck(check);
}

void CAnimatedSprite::UpdateStateName()
{
	static const CString names[] = {CString("up"), CString("down"), CString("over"), CString("disable")};
	const int state = m_State;
	// States 2 to 4 sit one place lower in the table: state 3 takes names[2], "over".
	const CString& name = state >= 2 && state <= 4 ? names[state - 1] : names[0];
	if (!(GetStateName() == name))
		SetStateName(name);
}

void CAnimatedSprite::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	if (!m_pSpriteType)
		return;
	UpdateBeforeRender();
	m_pSpriteType->SetOrientation(m_Orientation);
	m_pSpriteType->SetAlpha(m_Alpha);
	m_pSpriteType->SetColor(GetColor());
	CMatrix4x4 matrix = world;
	matrix.m[3][3] = GetScale();
	m_pSpriteType->DrawFrame(graphics, device, matrix, value, m_State, m_pTexture, GetId());
	m_pSpriteType->SetAlpha(1.0f);
}

void CAnimatedSprite::Show()
{
	// The picture's size may have changed with its texture: place it again (an object the
	// 2D pass places by its pixel offset needs nothing).
	if (!IsVisible() && !IsPlacedByPass())
	{
		const std::pair<int, int> position{static_cast<int>(GetPositionX()), static_cast<int>(GetPositionY())};
		C2dObject::SetPosition(&position);
	}
	CGraphicalObject::Show();
}

std::pair<int16_t, int16_t> CAnimatedSprite::GetSize() const
{
	if (!m_pSpriteType)
		return {0, 0};
	const std::pair<int, int> size = m_pSpriteType->GetTextureSize();
	const float scale = GetScale();
	const int frames = m_pSpriteType->GetFrameCount() > 0 ? m_pSpriteType->GetFrameCount() : 1;
	// The frames share the texture's width, not its height: a 256 x 64 texture with 4 frames at
	// scale 0.5 gives 32 x 32. Fractions are cut off.
	return {static_cast<int16_t>(static_cast<int>(scale * static_cast<float>(size.first) / static_cast<float>(frames))),
	        static_cast<int16_t>(static_cast<int>(scale * static_cast<float>(size.second)))};
}

void CAnimatedSprite::SetBorderStart(int x, int y)
{
	m_BorderStart[0] = static_cast<int16_t>(x);
	m_BorderStart[1] = static_cast<int16_t>(y);
	if (m_pSpriteType)
		m_pSpriteType->SetBorderStart(x, y);
}

void CAnimatedSprite::SetBorderEnd(int x, int y)
{
	m_BorderEnd[0] = static_cast<int16_t>(x);
	m_BorderEnd[1] = static_cast<int16_t>(y);
	if (m_pSpriteType)
		m_pSpriteType->SetBorderEnd(x, y);
}

void CAnimatedSprite::ReapplySpriteSettings()
{
	if (!m_pSpriteType)
		return;
	// Another sprite of the same type may have written its own values since this one last did.
	m_pSpriteType->SetOrientation(m_Orientation);
	m_pSpriteType->SetBorderStart(m_BorderStart[0], m_BorderStart[1]);
	m_pSpriteType->SetBorderEnd(m_BorderEnd[0], m_BorderEnd[1]);
}

void CAnimatedSprite::SkipTypeDraw()
{
	if (m_pSpriteType)
		m_pSpriteType->SetSkipFlag();
}

C2dObjectType* CAnimatedSprite::GetSpriteType() const
{
	return m_pSpriteType;
}
