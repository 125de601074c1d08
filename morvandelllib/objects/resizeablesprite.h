#pragma once
// CResizeableSpriteType: fills a rectangle of any size by repeating one frame of its
// texture in rows and columns, cutting the last row and column to fit:
//
//   resizeableSpriteType = {
//       name = "GFX_panel_fill"  textureFile = "gfx/interface/fill.tga"
//       noOfFrames = 3  size = { x = 200 y = 120 }
//   }
//
// The frames lie side by side. A state from 1 on picks frame state - 1 (frame 0 when
// there is no such frame); state 0 runs through the frames once a second, by the time
// the object hands to Draw. "defaultAnimationTime" sets the frame count as
// "noOfFrames" does. Its objects (CResizeableSpriteObject) hand the type their size
// before each draw.
//
// Neighbouring tiles overlap by one pixel so that no seam shows between them. The
// vertices go to an array kept by the type, which grows as large areas need and is
// bounded at MAX_TILES tiles: rows past that bound are not drawn.

#include "objects/object2d.h"
#include "objects/objecttype.h"

#include <vector>

class CTexture;

class CResizeableSpriteType : public C2dObjectType
{
public:
	struct SVertex
	{
		float x, y, z;
		float u, v;
	};
	static constexpr int MAX_TILES = 16384;

	explicit CResizeableSpriteType(CGraphics* graphics = nullptr);
	~CResizeableSpriteType() override;

	const char* GetKindName() const override { return "resizeableSpriteType"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// value is the time in seconds that animates state 0.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	// Inside the rectangle of the size at the corner, edges excluded (the scale is not
	// used).
	bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const override;
	std::pair<int, int> GetTextureSize() const override { return {m_TextureWidth, m_TextureHeight}; }
	bool IsTransparentAt(int, int, int) const override { return false; }
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	int GetFrameCount() const override { return m_FrameCount; }

	// Negative sizes become 0.
	void SetSize(int width, int height);
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	float GetAnimationTime() const { return m_AnimationTime; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	// The frame a draw with this state at this time uses.
	int GetFrame(float time, int state) const;
	// Lays out the tiles of the frame over the size.
	void BuildGeometry(int frame);
	const std::vector<SVertex>& GetVertices() const { return m_Vertices; }
	int GetVertexCount() const { return m_VertexCount; }

private:
	void AddQuad(float x0, float x1, float r0, float r1, float u0, float u1, float v1);

	CGraphics* m_pGraphics;
	CString m_TextureFile;
	int m_FrameCount = 1;
	float m_AnimationTime = 1.0f;
	int m_TextureWidth = 0;
	int m_TextureHeight = 0;
	int m_Width = 0;
	int m_Height = 0;
	int m_TextureId = -1;
	CTexture* m_pTexture = nullptr;
	std::vector<SVertex> m_Vertices;
	int m_VertexCount = 0;
};

// An object of a resizeable sprite type: an area of its own size.
class CResizeableSpriteObject : public C2dSizedObject
{
public:
	CResizeableSpriteObject(CResizeableSpriteType* type, int screenWidth = 0, int screenHeight = 0);
	void SetAreaSize(int width, int height) { SetDrawnSize(width, height); }
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	int HitTest2d(float x, float y) const override;
	C2dObjectType* GetSpriteType() const override { return m_pType; }

private:
	CResizeableSpriteType* m_pType;
};
