#pragma once
// Progress bars: a bar that fills from 0 to 100 percent, blended in the shader from
// "vFirstColor" (the filled part) to "vSecondColor" (the rest), split at "CurrentState"
// (the progress as a fraction).
//
//     progressbartype = {
//         name = "GFX_research_bar"  effectFile = "gfx/FX/progress.fx"
//         color = { 0.2 0.8 0.2 1.0 }  colortwo = { 0.1 0.1 0.1 1.0 }
//         textureFile1 = "gfx/interface/bar_full.tga"  textureFile2 = "gfx/interface/bar_empty.tga"
//         size = { x = 120 y = 12 }  horizontal = yes
//     }
//     progressbar3dType = { name = "unit_strength" size = { x = 60 y = 6 } effectFile = "gfx/FX/progress.fx" }
//
// The 2D bar blends its two textures with the technique "ColorProgress" when both are
// named, else draws "tec0"; its quad is the scrolling sprite's, and with a second
// texture its texture range is that texture's share of its power-of-two size. The 3D
// bar stands in the scene with a black frame three pixels (at 50 pixels a unit) around
// it. A progress above 100 (or below 0, taken as unsigned) is 100.

#include "core/color.h"
#include "objects/object3d.h"
#include "objects/scrollingsprite.h"

class CProgressBarType : public C2dObjectType
{
public:
	explicit CProgressBarType(CGraphics* graphics = nullptr);
	~CProgressBarType() override;

	const char* GetKindName() const override { return "progressbartype"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Draws progress state with the type's own colours.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	// Draws the progress with the given colours.
	void DrawProgress(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, int progress,
	                  const CColor& first, const CColor& second);
	bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const override;
	bool IsTransparentAt(int, int, int) const override { return m_AlwaysTransparent; }
	void SetSkipFlag() override { m_AlwaysTransparent = true; }
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;

	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	const CColor& GetColor() const { return m_Color; }
	const CColor& GetColorTwo() const { return m_ColorTwo; }
	const CScrollQuad& GetQuad() const { return m_Quad; }
	CEffect* GetProgressEffect() const { return m_pEffect; }
	// Whether the two textures are blended ("ColorProgress").
	bool BlendsTextures() const { return m_TextureIds[0] >= 0 && m_TextureIds[1] >= 0; }
	std::pair<float, float> GetTextureRange() const { return {m_URange, m_VRange}; }

private:
	CGraphics* m_pGraphics;
	CString m_EffectFile;
	CColor m_Color;
	CColor m_ColorTwo;
	CString m_TextureFiles[2];
	int m_TextureIds[2] = {-1, -1};
	int m_Width = 0;
	int m_Height = 0;
	CEffect* m_pEffect = nullptr;
	D3DXHANDLE m_MatrixHandle = 0;
	D3DXHANDLE m_StateHandle = 0;
	D3DXHANDLE m_PlainTechnique = 0;
	D3DXHANDLE m_FirstColorHandle = 0;
	D3DXHANDLE m_SecondColorHandle = 0;
	D3DXHANDLE m_BlendTechnique = 0;
	D3DXHANDLE m_TextureHandles[2] = {0, 0};
	bool m_Horizontal = true;
	bool m_AlwaysTransparent = false;
	CScrollQuad m_Quad{};
	float m_URange = 1.0f;
	float m_VRange = 1.0f;
};

// A progress of any value as the bars keep it: as unsigned 16 bits, at most 100.
int ClampProgress(int value);

class CProgressBarObject : public C2dObject
{
public:
	CProgressBarObject(CProgressBarType* type, int screenWidth, int screenHeight);

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	int HitTest2d(float x, float y) const override;
	// The progress, clamped to 100.
	void SetState(int state) override { m_Progress = static_cast<int16_t>(ClampProgress(state)); }
	int GetState() const override { return m_Progress; }
	void SetRotation(float rotation) { m_Rotation = rotation; }
	std::pair<int16_t, int16_t> GetSize() const override;
	void PlaceAtPixel(float x, float y) override { SetMatrix(GetScreenMatrix(int(x), int(y))); }
	void SetColors(const CColor& first, const CColor& second)
	{
		m_FirstColor = first;
		m_SecondColor = second;
	}

private:
	CProgressBarType* m_pBarType;
	int16_t m_Progress = 0;
	float m_Rotation = 0.0f;
	CColor m_FirstColor;
	CColor m_SecondColor;
};

class CProgressBar3dType : public C3dObjectType
{
public:
	explicit CProgressBar3dType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}

	const char* GetKindName() const override { return "progressbar3dType"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	// Draws the bar filled to the progress (state), then its black frame.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;

	std::pair<float, float> GetSize() const { return {m_Width, m_Height}; }
	const CScrollQuad& GetBarQuad() const { return m_Bar; }
	const CScrollQuad& GetFrameQuad() const { return m_Frame; }
	CEffect* GetProgressEffect() const { return m_pEffect; }

private:
	CGraphics* m_pGraphics;
	CColor m_Color;
	CColor m_ColorTwo;
	float m_Width = 0.0f;
	float m_Height = 0.0f;
	CString m_EffectFile;
	CEffect* m_pEffect = nullptr;
	D3DXHANDLE m_MatrixHandle = 0;
	D3DXHANDLE m_StateHandle = 0;
	D3DXHANDLE m_PlainTechnique = 0;
	D3DXHANDLE m_FirstColorHandle = 0;
	D3DXHANDLE m_SecondColorHandle = 0;
	CScrollQuad m_Bar{};
	CScrollQuad m_Frame{};
};

class CProgressBar3dObject : public C3dVisibleObject
{
public:
	explicit CProgressBar3dObject(CProgressBar3dType* type) : C3dVisibleObject(type) {}
	void SetState(int state) override { m_Progress = static_cast<int16_t>(ClampProgress(state)); }
	int GetState() const override { return m_Progress; }

private:
	int16_t m_Progress = 0;
};
