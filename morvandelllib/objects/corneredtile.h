#pragma once
// CCorneredTileSpriteType: a box of any size drawn from one texture, keeping the
// texture's four corners at their natural size, repeating its edges along the sides
// and its middle over the inside, so that the corners never stretch:
//
//   corneredTileSpriteType = {
//       name = "GFX_tiles_box"  textureFile = "gfx/interface/box.tga"  noOfFrames = 2
//       size = { x = 200 y = 120 }  borderSize = { x = 8 y = 8 }
//       effectFile = "gfx/FX/buttonstate.fx"  allwaystransparent = no
//   }
//
// The frames lie side by side; a state (1 up, 2 down, 3 over, 4 disable) picks frame
// state - 1 and, with an effect, the technique of that name; state 0 draws the first
// frame without the effect. Its objects (CCorneredTileSpriteObject) hand the type their
// size before each draw: the geometry is rebuilt when the size or the state differs from
// the last draw, into a buffer that grows as large boxes need.

#include "core/color.h"
#include "objects/object2d.h"
#include "objects/objecttype.h"

#include <vector>

class CTexture;

class CCorneredTileSpriteType : public C2dObjectType
{
public:
	struct SVertex
	{
		float x, y, z;
		float u, v;
	};

	// The largest box a side (a sensible bound far past any screen; a larger "size" is
	// reported and clamped as it is read, a border as large as half of it), and the most
	// pieces of the middle part along a side.
	static constexpr int MAX_SIZE = 8192;
	static constexpr int MAX_PIECES = 256;

	explicit CCorneredTileSpriteType(CGraphics* graphics = nullptr);
	~CCorneredTileSpriteType() override;

	const char* GetKindName() const override { return "corneredTileSpriteType"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	// The box rectangle with the corner given, edges included (the scale is not used).
	bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const override;
	std::pair<int, int> GetTextureSize() const override { return {m_TextureWidth, m_TextureHeight}; }
	bool IsTransparentAt(int, int, int) const override { return m_AlwaysTransparent; }
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	int GetFrameCount() const override { return m_FrameCount; }

	// Negative sizes become 0; a new size rebuilds the geometry at the next draw.
	void SetSize(int width, int height);
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	std::pair<int, int> GetBorderSize() const { return {m_BorderWidth, m_BorderHeight}; }
	void SetTint(const CColor& color) { m_Color = color; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	// Builds the triangle list of the box for the state.
	void BuildGeometry(int state);
	const std::vector<SVertex>& GetVertices() const { return m_Vertices; }
	int GetVertexCount() const { return m_VertexCount; }
	int GetBuiltFrame() const { return m_BuiltFrame; }
	// Geometry builds of every cornered tile type since the program started.
	static int GetBuildCount() { return s_Builds; }

private:
	void AddQuad(float x0, float x1, float r0, float r1, float ua, float ub, float va, float vb);

	CGraphics* m_pGraphics;
	CColor m_Color;
	CString m_TextureFile;
	int m_FrameCount = 1;
	int m_TextureId = -1;
	int m_TextureWidth = 0;
	int m_TextureHeight = 0;
	int m_Width = 0;
	int m_Height = 0;
	int m_BorderWidth = 0;
	int m_BorderHeight = 0;
	std::vector<SVertex> m_Vertices;
	int m_VertexCount = 0;
	int m_BuiltFrame = -1;
	CString m_EffectFile;
	CEffect* m_pEffect = nullptr;
	uintptr_t m_TextureParameter = 0;
	uintptr_t m_MatrixParameter = 0;
	uintptr_t m_Techniques[4] = {};
	bool m_AlwaysTransparent = false;
	CTexture* m_pTexture = nullptr;
	static int s_Builds;
};

// An object of a cornered tile type: a box of its own size.
class CCorneredTileSpriteObject : public C2dSizedObject
{
public:
	CCorneredTileSpriteObject(CCorneredTileSpriteType* type, int screenWidth = 0, int screenHeight = 0);
	void SetBoxSize(int width, int height) { SetDrawnSize(width, height); }
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	int HitTest2d(float x, float y) const override;
	C2dObjectType* GetSpriteType() const override { return m_pType; }

private:
	CCorneredTileSpriteType* m_pType;
};
