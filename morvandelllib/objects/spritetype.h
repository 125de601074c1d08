#pragma once
// The picture types of the ".gfx" files and their objects:
//
//   spriteType = {
//       name = "GFX_button"  textureFile = "gfx/interface/button.tga"  noOfFrames = 4
//       effectFile = "gfx/FX/buttonstate.fx"  transparencecheck = yes  loadType = "FRONTEND"
//   }
//       CSpriteType: frames side by side in one texture, drawn as one textured quad
//       (shared by every CSprite of the type) through the effect's techniques "up",
//       "over", "down" and "disable"; "vXOffset" moves the quad's texture coordinates
//       to the frame drawn. The texture is loaded by the first shown sprite and freed
//       by the last hidden one, or kept from loading to unloading with "norefcount".
//       "transparencecheck" makes the hit test look at texel alpha;
//       "allwaystransparent" makes every texel transparent (the pictures never hit).
//   texturedQuadType = { name = "x" texture = "gfx/x.tga" width = 4.0 height = 3.0 }
//       a textured quad of the 3D scene, width x height units centred on its origin in
//       the x-y plane; the loading screen's picture is one.
//
// Keywords whose classes come later make a CPlaceholderType: it keeps its name, load
// type and "norefcount" and passes over its other keys without complaint.

#include "core/color.h"
#include "graphics/primitivescontainer.h"
#include "objects/object2d.h"
#include "objects/object3d.h"
#include "objects/objecttype.h"

#include <cstdint>

class CTexture;

class CPlaceholderType : public CObjectType
{
public:
	explicit CPlaceholderType(const CString& keyword) : m_Keyword(keyword) {}
	// The keyword the type was declared with.
	const CString& GetKeyword() const { return m_Keyword; }
	const char* GetKindName() const override { return m_Keyword.GetCharPtr(); }
	void ReadToken(CReader& reader, int key) override;

private:
	CString m_Keyword;
};

class CSpriteType : public C2dObjectType
{
public:
	static constexpr const char* DEFAULT_EFFECT_FILE = "gfx/FX/buttonstate.fx";
	// A quad vertex: position and one texture coordinate pair.
	struct SQuadVertex
	{
		float x, y, z;
		float u, v;
	};

	explicit CSpriteType(CGraphics* graphics = nullptr);
	CSpriteType(CGraphics* graphics, const CString& textureFile);
	// A texture that exists already (not owned, no texture handler reference); packed
	// size: width in the low half, height in the high half.
	CSpriteType(CGraphics* graphics, CTexture* texture, int frameCount, uint32_t packedSize);
	~CSpriteType() override;

	const char* GetKindName() const override { return "spriteType"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	void AddRef() override;
	void Release() override;
	void OnLostDevice() override;
	void OnResetDevice() override;
	bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const override;
	std::pair<int, int> GetTextureSize() const override { return {m_TextureWidth, m_TextureHeight}; }
	// The size of the picture a sprite of this type shows on the screen, all frames side
	// by side: the texture's, unless the type lays its texture out over another size.
	virtual std::pair<int, int> GetDrawnSize() const { return GetTextureSize(); }
	bool IsTransparentAt(int x, int y, int frame) const override;
	void SetTransparencyCheck(bool check) override;
	void SetSkipFlag() override { m_AlwaysTransparent = true; }
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	int GetFrameCount() const override { return m_FrameCount; }

	// Draws the frame the state (or the frame number, when not negative; 0 the first,
	// n the n-th) selects with the matrix M, whose last element is the drawing scale:
	// the quad is rebuilt when the scale differs from the last draw.
	virtual void DrawFrame(CGraphics& graphics, CDevice& device, const CMatrix4x4& matrix, float value, int state,
	                       CTexture* textureOverride, int frame);
	virtual void BuildQuad();
	virtual void ReleaseBuffers();
	virtual void CreateBuffers();

	void SetOrientation(float orientation);
	void SetBorderStart(int x, int y);
	void SetBorderEnd(int x, int y);
	int GetTextureIndex() const { return m_TextureIndex; }
	// The texture slot while loaded, -1 otherwise (as GetTextureIndex).
	int GetTextureSlot() const { return m_TextureIndex; }
	CTexture* GetTexture() const { return m_pTexture; }
	void SetAlpha(float alpha) { m_Alpha = alpha; }
	float GetTypeAlpha() const { return m_Alpha; }
	void SetDepth(float depth) { m_Depth = depth; }
	const CString& GetClickSound() const { return m_ClickSound; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	void SetTextureSize(uint32_t packedSize);
	void SetColor(const CColor& color);
	bool IsAlwaysTransparent() const { return m_AlwaysTransparent; }
	bool HasTransparencyCheck() const { return m_TransparencyCheck; }
	int GetFrameIndex() const { return m_FrameIndex; }
	float GetFrameU() const { return m_FrameU; }
	float GetQuadScale() const { return m_QuadScale; }
	const CPrimitivesContainer& GetQuad() const { return m_Quad; }
	// Quad builds of every sprite type since the program started.
	static int GetQuadBuildCount() { return s_QuadBuilds; }

protected:
	// For the types that lay their quad out otherwise (tiles).
	CPrimitivesContainer& GetQuadContainer() { return m_Quad; }
	SQuadVertex* GetQuadCorners() { return m_QuadCorners; }
	uint16_t GetBorderStartY() const { return m_BorderStartY; }
	// For the types whose default effect is another (tiles); "effectFile" still overrides it.
	void SetEffectFile(const CString& file) { m_EffectFile = file; }

private:
	void TakeTextureSize(CGraphics& graphics);

	CGraphics* m_pGraphics;
	CString m_EffectFile{DEFAULT_EFFECT_FILE};
	CString m_TextureFile;
	int m_FrameCount = 1;
	float m_AnimationTime = 1.0f;
	float m_Orientation = 0.0f;
	int m_TextureWidth = 0;
	int m_TextureHeight = 0;
	uint16_t m_BorderStartX = 0;
	uint16_t m_BorderStartY = 0;
	uint16_t m_BorderEndX = 0;
	uint16_t m_BorderEndY = 0;
	CColor m_Color;
	CEffect* m_pEffectHandle = nullptr;
	uintptr_t m_TextureParameter = 0;
	uintptr_t m_MatrixParameter = 0;
	uintptr_t m_ColorParameter = 0;
	uintptr_t m_OffsetParameter = 0;
	uintptr_t m_Techniques[4] = {};
	CPrimitivesContainer m_Quad{false, 1};
	// The quad's corners as last built, placed on the screen by each draw.
	SQuadVertex m_QuadCorners[4] = {};
	float m_QuadScale = -1.0f;
	CMatrix4x4 m_Projection;
	int m_FrameIndex = 0;
	float m_FrameU = 1.0f;
	CTexture* m_pTexture = nullptr;
	int m_TextureIndex = -1;
	bool m_OwnTexture = false;
	bool m_TransparencyCheck = false;
	bool m_TransparencyCheckRead = false;
	float m_Alpha = 1.0f;
	float m_Depth = 0.0f;
	bool m_AlwaysTransparent = false;
	CString m_ClickSound;
	static int s_QuadBuilds;
};

// An instance of a sprite type: one frame of the type's picture with a button-like
// state (0 or 1 up, 2 down, 3 over, 4 disable) whose name selects the technique, its
// id as the frame number (1-based; -1 lets the state choose), borders, a depth and an
// alpha it hands to the type just before the type draws. A shown sprite holds one
// reference on its type.
class CSprite : public C2dVisibleObject
{
public:
	CSprite(CSpriteType* type, int screenWidth = 0, int screenHeight = 0);
	~CSprite() override;

	CString GetClickSound() const override;
	void SetAlpha(float alpha) override { m_Alpha = alpha; }
	float GetAlpha() const { return m_Alpha; }
	void SetTransparencyCheck(bool check) override;
	void UpdateStateName() override;
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void Show() override;
	void Hide() override;
	void SetFloatValue(float value) override { m_FloatValue = value; }
	float GetFloatValue(int state) const override;
	void SetState(int state) override { m_State = static_cast<int16_t>(state); }
	int GetState() const override { return m_State; }
	void SetDepthValue(float depth) override { m_Depth = depth; }
	// The frame's size at the object's scale.
	std::pair<int16_t, int16_t> GetSize() const override;
	void SetBorderStart(int x, int y) override;
	void SetBorderEnd(int x, int y) override;
	void ReapplySpriteSettings() override;
	void SkipTypeDraw() override;
	void SetFrame(int frame) override { SetId(static_cast<int16_t>(frame)); }
	C2dObjectType* GetSpriteType() const override { return m_pSpriteType; }
	CSpriteType* GetType() const { return m_pSpriteType; }
	void SetAnimationName(const CString& name) { m_AnimationName = name; }
	const CString& GetAnimationName() const { return m_AnimationName; }

private:
	float m_Depth = 0.0f;
	CSpriteType* m_pSpriteType;
	float m_FloatValue = 0.0f;
	int16_t m_State = 0;
	CString m_AnimationName{"animated"};
	int16_t m_BorderStart[2] = {0, 0};
	int16_t m_BorderEnd[2] = {0, 0};
	float m_Alpha = 1.0f;
};

class CBitmapFont;

class CTexturedQuadType : public C3dObjectType
{
public:
	const char* GetKindName() const override { return "texturedQuadType"; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	int GetTextureSlot() const { return m_TextureSlot; }
	float GetWidth() const { return m_Width; }
	float GetHeight() const { return m_Height; }
	void ReadToken(CReader& reader, int key) override;
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;

private:
	CString m_TextureFile;
	float m_Width = 1.0f;
	float m_Height = 1.0f;
	int m_TextureSlot = -1;
};

// One quad of the type's size in its own x-y plane, centred on its origin; a label (a
// text in a bitmap font) is drawn on it, centred, shrunk to the quad's width when it is
// wider. The pointer ray picks it where it crosses the quad.
class CTexturedQuadObject : public C3dObject
{
public:
	explicit CTexturedQuadObject(const CTexturedQuadType& type) : m_Type(type) {}
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// The distance along the pointer ray (given in camera space) to where it crosses the
	// quad, or -1 when it misses.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// The label and its font (not owned; null: no label).
	void SetLabel(const CString& text, CBitmapFont* font)
	{
		m_Label = text;
		m_pLabelFont = font;
	}
	const CString& GetLabel() const { return m_Label; }

private:
	const CTexturedQuadType& m_Type;
	CString m_Label;
	CBitmapFont* m_pLabelFont = nullptr;
};
