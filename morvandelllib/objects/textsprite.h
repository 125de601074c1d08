#pragma once
// CTextSpriteType ("textSpriteType" in a ".gfx" file) and CTextSprite, the 2D object
// that shows a text with a bitmap font:
//
//   textSpriteType = {
//       name = "GFX_label"
//       textureFile = "gfx/interface/label.tga"   # taken when the type is "norefcount"
//       noOfFrames = 1  defaultAnimationTime = 1.0
//       effectFile = "gfx/FX/buttonstate.fx"       # shared by all text sprites as "ButtonEffect"
//       clicksound = "click"
//   }
//
// CGraphics::CreateTextSprite makes a type of this kind for a name it does not know,
// with the text box (120, 200). The object draws its text in that box with the font
// named by its formatted text, in the object's colour.

#include "core/string.h"
#include "objects/object2d.h"
#include "objects/objecttype.h"

#include <cstdint>
#include <utility>

class CGraphics;

class CTextSpriteType : public C2dObjectType
{
public:
	// The name all text sprite types share their effect under.
	static constexpr const char* SHARED_EFFECT_NAME = "ButtonEffect";
	// The text box of the types made by CGraphics::CreateTextSprite.
	static constexpr int CREATED_BOX_WIDTH = 120;
	static constexpr int CREATED_BOX_HEIGHT = 200;

	explicit CTextSpriteType(CGraphics* graphics);
	CTextSpriteType(const CString& name, CGraphics* graphics, int first, int second);
	~CTextSpriteType() override;

	const char* GetKindName() const override { return "textSpriteType"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	int GetFrameCount() const override { return static_cast<int>(m_FrameCount); }

	const CString& GetTextureFile() const { return m_TextureFile; }
	int GetTextureId() const { return m_TextureId; }
	float GetDefaultAnimationTime() const { return m_DefaultAnimationTime; }
	std::pair<int, int> GetBox() const { return m_Box; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	int GetEffectId() const { return m_EffectId; }
	const CString& GetClickSound() const { return m_ClickSound; }
	CGraphics* GetGraphics() const { return m_pGraphics; }

private:
	void ReleaseTexture();

	CString m_TextureFile;
	int m_TextureId = -1;
	unsigned m_FrameCount = 1;
	CGraphics* m_pGraphics;
	float m_DefaultAnimationTime = 1.0f;
	std::pair<int, int> m_Box{0, 0};
	CString m_EffectFile;
	int m_EffectId = 0;
	CString m_ClickSound;
};

class CTextSprite : public C2dObject
{
public:
	CTextSprite(CTextSpriteType* type, int screenWidth, int screenHeight);
	~CTextSprite() override;

	CTextSpriteType* GetType() const { return m_pType; }
	void SetTextColor(uint32_t argb) { m_Color = argb; }
	uint32_t GetTextColor() const { return m_Color; }
	// Draws the text with the named font in the type's box at the object's screen pixel.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

private:
	CTextSpriteType* m_pType;
	uint32_t m_Color = 0xFFFFFFFFu;
};
