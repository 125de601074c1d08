#pragma once
// CScrollingSpriteType: a screen rectangle whose texture slides inside it, one scroll
// position ("frame") out of a number of steps:
//
//     scrollingSprite = {
//         name = "GFX_ticker"  effectFile = "gfx/FX/scrolling.fx"
//         textureFile1 = "gfx/interface/ticker.tga"  size = { x = 200 y = 20 }
//         step = 8  horizontal = yes
//     }
//
// The shader does the sliding: the type passes (frame - 1) / steps of the texture's
// width as "CurrentState" to the technique "ScrollTech" ("tec0" without a texture). A
// vertical sprite turns the texture by a quarter. A "step" below 1 counts as 1. Its
// objects (CScrollingSpriteObject) keep the frame (a state n shows frame n modulo
// steps) and a rotation, which their hit test follows.
//
// The quad of this type and of the 2D progress bar: 4 corners of (x, y, z, u, v) as a
// two-triangle strip.

#include "core/string.h"
#include "graphics/effect.h"
#include "graphics/mathtypes.h"
#include "objects/object2d.h"
#include "objects/objecttype.h"

#include <array>

class CTexture;

struct SScrollVertex
{
	float x, y, z;
	float u, v;
	bool operator==(const SScrollVertex&) const = default;
};
using CScrollQuad = std::array<SScrollVertex, 4>;

// The quad of a w x h rectangle; a vertical one swaps the texture axes.
CScrollQuad BuildScrollQuad(float width, float height, bool horizontal, float uRange, float vRange);
// The effect of the file through the graphics' effect handler, under the key (the file
// name when empty); either separator may stand in the name.
CEffect* LoadScrollEffect(CGraphics& graphics, const CString& file, const CString& key = CString());
// The handles that the scrolling sprite, the progress bars and their effects share,
// looked up once when the effect loads; 0 for a name the effect lacks.
struct SScrollEffectHandles
{
	CEffect* effect = nullptr;
	D3DXHANDLE matrix = 0;          // "WorldViewProjectionMatrix"
	D3DXHANDLE state = 0;           // "CurrentState"
	D3DXHANDLE plainTechnique = 0;  // "tec0"
	D3DXHANDLE firstColor = 0;      // "vFirstColor"
	D3DXHANDLE secondColor = 0;     // "vSecondColor"
	D3DXHANDLE texture = 0;         // "tex0"
};
SScrollEffectHandles LoadScrollEffectHandles(CGraphics& graphics, const CString& file);
// Draws the quad as a strip from memory inside one pass of the effect's technique.
void DrawScrollQuad(CDevice& device, CEffect& effect, const CScrollQuad& quad);
// The top-left corner of a 2D object in screen pixels, as the hit tests take it.
inline std::pair<int, int> CornerOf(const C2dObject& object)
{
	const std::pair<float, float> center = object.GetCenter();
	return {static_cast<int>(center.first), static_cast<int>(center.second)};
}
// Whether the point, turned back about the corner by the rotation, hits the type.
float HitTestTurned(const C2dObjectType& type, const std::pair<int, int>& corner, float rotation, float x, float y,
                    int frame);

class CScrollingSpriteType : public C2dObjectType
{
public:
	explicit CScrollingSpriteType(CGraphics* graphics = nullptr);
	~CScrollingSpriteType() override;

	const char* GetKindName() const override { return "scrollingSprite"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Draws frame state with the world matrix.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	// Strictly inside the size at the corner.
	bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const override;
	bool IsTransparentAt(int, int, int) const override { return m_AlwaysTransparent; }
	void SetSkipFlag() override { m_AlwaysTransparent = true; }
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;

	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	int GetSteps() const { return m_Steps; }
	bool IsHorizontal() const { return m_Horizontal; }
	const CScrollQuad& GetQuad() const { return m_Quad; }
	// What a frame passes as "CurrentState".
	float GetScrollState(int frame) const;
	CEffect* GetScrollEffect() const { return m_pScrollEffect; }
	// The handle of "CurrentState" in the effect.
	D3DXHANDLE GetStateHandle() const { return m_StateHandle; }

private:
	CGraphics* m_pGraphics;
	CString m_EffectFile;
	CString m_TextureFile;
	int m_TextureId = -1;
	CTexture* m_pTexture = nullptr;
	int m_Width = 0;
	int m_Height = 0;
	int m_Steps = 1;
	CEffect* m_pScrollEffect = nullptr;
	D3DXHANDLE m_MatrixHandle = 0;
	D3DXHANDLE m_StateHandle = 0;
	D3DXHANDLE m_PlainTechnique = 0;
	D3DXHANDLE m_ScrollTechnique = 0;
	D3DXHANDLE m_TextureHandle = 0;
	bool m_Horizontal = true;
	bool m_AlwaysTransparent = false;
	CScrollQuad m_Quad{};
	float m_URange = 1.0f;
	float m_VRange = 1.0f;
};

class CScrollingSpriteObject : public C2dObject
{
public:
	CScrollingSpriteObject(CScrollingSpriteType* type, int screenWidth, int screenHeight);

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	int HitTest2d(float x, float y) const override;
	// The frame: the state modulo the steps.
	void SetState(int state) override;
	int GetState() const override { return m_Frame; }
	void SetRotation(float rotation) { m_Rotation = rotation; }
	float GetRotation() const { return m_Rotation; }
	std::pair<int16_t, int16_t> GetSize() const override;
	void PlaceAtPixel(float x, float y) override { SetMatrix(GetScreenMatrix(int(x), int(y))); }
	CScrollingSpriteType* GetScrollingType() const { return m_pScrollType; }

private:
	CScrollingSpriteType* m_pScrollType;
	int16_t m_Frame = 0;
	float m_Rotation = 0.0f;
};
