#pragma once
// CAnimatedSprite: a 2D object named "animated" that a sprite type draws with a texture
// of the sprite's own (loaded by file name through the texture handler), its own
// rotation (quarter turns), alpha and border offsets. Its state follows the button
// states: 0 or 1 "up", 2 "down", 3 "over", 4 "disable" (any other "up"), so that the
// type's effect picks the matching technique. After a device loss its texture is
// released and loaded again at the reset. The sprite type's alpha is set back to 1
// after each draw, so that the next object of the type draws as it should.

#include "graphics/graphics.h"
#include "objects/object2d.h"

class CSpriteType;
class CTexture;

class CAnimatedSprite : public C2dVisibleObject, public CLostDeviceInterface
{
public:
	CAnimatedSprite(uint16_t screenWidth, uint16_t screenHeight, const CString& textureFile, CSpriteType* spriteType,
	                CGraphics* graphics);
	~CAnimatedSprite() override;
	CAnimatedSprite(const CAnimatedSprite&) = delete;
	CAnimatedSprite& operator=(const CAnimatedSprite&) = delete;

	CString GetClickSound() const override;
	void SetAlpha(float alpha) override { m_Alpha = alpha; }
	float GetAlpha() const { return m_Alpha; }
	void SetTransparencyCheck(bool check) override;
	void UpdateStateName() override;
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// Placed again at its stored position when it comes back into view.
	void Show() override;
	void SetFloatValue(float value) override { m_FloatValue = value; }
	float GetFloatValue(int) const override { return m_FloatValue; }
	void SetState(int state) override { m_State = static_cast<int16_t>(state); }
	int GetState() const override { return m_State; }
	// The rotation in quarter turns.
	void SetDepthValue(float orientation) override { m_Orientation = orientation; }
	float GetOrientation() const { return m_Orientation; }
	// The sprite type's frame size at the object's scale.
	std::pair<int16_t, int16_t> GetSize() const override;
	void SetBorderStart(int x, int y) override;
	void SetBorderEnd(int x, int y) override;
	void ReapplySpriteSettings() override;
	void SkipTypeDraw() override;
	C2dObjectType* GetSpriteType() const override;

	// The sprite type stays loaded (its frame size known) until the sprite goes.
	void HoldSpriteType();

	CString GetAnimationName() const { return m_Name; }
	CTexture* GetTexture() const { return m_pTexture; }
	const CString& GetTextureFile() const { return m_TextureFile; }

	void OnLostDevice() override;
	void OnResetDevice() override;

private:
	void LoadTexture();

	bool m_HoldsType = false;
	float m_Orientation = 0.0f;
	CSpriteType* m_pSpriteType;
	float m_FloatValue = 0.0f;
	int16_t m_State = 0;
	CString m_Name{"animated"};
	int16_t m_BorderStart[2] = {0, 0};
	int16_t m_BorderEnd[2] = {0, 0};
	float m_Alpha = 1.0f;
	CGraphics* m_pGraphics;
	CString m_TextureFile;
	int m_TextureId = -1;
	CTexture* m_pTexture = nullptr;
};
