#pragma once
// CAnimatedMapText2d: a text drawn by a bitmap font into a texture of its own, over an
// optional background texture, and shown as one screen quad with the button-state
// effect. Like a button it has the drawing states "up", "over", "down" and "disable",
// which pick the effect's technique.
//
// A hidden text holds no textures: hiding releases them, and showing renders the text
// again (once). A lost device takes the text texture and the quad; a reset makes them
// again. The quad leaves out the insets (borders) of the rendered text; a text no
// wider or higher than its insets has no quad and draws nothing.
//
// Its type supplies the default background, the frame count and the effect; without
// an effect of the type's, the shared "ButtonEffect" of "gfx/FX/buttonstate.fx" is used.

#include "graphics/graphics.h"
#include "objects/object2d.h"

#include <array>

class CAnimatedMapTextType;
class CBitmapFont;
class CTexture;

class CAnimatedMapText2d : public C2dObject, public CLostDeviceInterface
{
public:
	struct SVertex
	{
		float x, y, z;
		float u, v;
	};

	CAnimatedMapText2d(CAnimatedMapTextType* type, CGraphics* graphics, int screenWidth = 0, int screenHeight = 0);
	~CAnimatedMapText2d() override;

	// States 2 "down", 3 "over", 4 "disable", any other "up".
	void SetState(int state) override;
	int GetState() const override { return m_State; }
	const CString& GetStateName() const { return m_StateName; }
	void Show() override;
	// Hides the text and lets go of its textures; it is rendered again when shown.
	void Hide() override;
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// Strictly inside the quad's rectangle (one frame wide) at the object's corner.
	int HitTest2d(float x, float y) const override;
	// One frame's width and the text's height.
	std::pair<int16_t, int16_t> GetSize() const override;

	// Stores the values and renders the text (the type's background when background
	// is empty); a hidden text is rendered when it is next shown.
	void SetText(const CString& fontName, const CString& text, const CString& background, int layoutWidth,
	             int layoutHeight, int borderX, int borderY, int format, bool centred);
	void SetFrame(int frame);
	void SetBordersRightBottom(int right, int bottom);
	void SetBordersLeftTop(int left, int top);

	void OnLostDevice() override;
	void OnResetDevice() override;

	CTexture* GetTextTexture() const { return m_pTextTexture; }
	CTexture* GetBackgroundTexture() const { return m_pBackground; }
	std::pair<int, int> GetTextSize() const { return {m_TextWidth, m_TextHeight}; }
	std::pair<int, int> GetTextureSize() const { return {m_TextureWidth, m_TextureHeight}; }
	bool HasQuad() const { return m_HasQuad; }
	const std::array<SVertex, 4>& GetQuad() const { return m_Quad; }
	// How often the text was rendered into its texture.
	int GetRenderCount() const { return m_RenderCount; }

private:
	void RenderText();
	void LoadBackground(const CString& name);
	void ReleaseBackground();
	void ReleaseTextTexture();
	void BuildQuad();

	CAnimatedMapTextType* m_pType;
	CGraphics* m_pGraphics;
	CString m_StateName = "up";
	int m_State = 0;
	CString m_FontName;
	CString m_Text;
	CString m_BackgroundName;
	int m_LayoutWidth = 0;
	int m_LayoutHeight = 0;
	int m_BorderX = 0;
	int m_BorderY = 0;
	int m_Format = 0;
	bool m_Centred = false;
	int m_BackgroundId = -1;
	CTexture* m_pBackground = nullptr;
	int m_BackgroundWidth = 0;
	int m_BackgroundHeight = 0;
	CTexture* m_pTextTexture = nullptr;
	int m_TextWidth = 0;
	int m_TextHeight = 0;
	int m_TextureWidth = 0;
	int m_TextureHeight = 0;
	int m_FrameCount = 1;
	int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
	int m_Frame = -1;
	int m_FrameIndex = 0;
	float m_FrameStep = 0.0f;
	std::array<SVertex, 4> m_Quad{};
	bool m_HasQuad = false;
	CEffect* m_pEffect = nullptr;
	uintptr_t m_Techniques[4] = {};
	uintptr_t m_TextureParameter = 0;
	uintptr_t m_MatrixParameter = 0;
	CMatrix4x4 m_Projection;
	bool m_NeedsRendering = false;
	bool m_Rendered = false;
	int m_RenderCount = 0;
};
