#pragma once
// The least object types of the ".gfx" files:
//
//   spriteType = { name = "GFX_x" textureFile = "gfx/interface/x.tga" noOfFrames = 1 loadType = "FRONTEND" }
//       a picture of the interface; its instances are screen-aligned textured quads of
//       the 2D tree, one frame wide (the texture's width divided by noOfFrames).
//   primitiveType = { name = "x" texture = "gfx/x.tga" width = 4.0 height = 3.0 }
//       a textured quad of the 3D scene, width x height units centred on its origin in
//       the x-y plane; the loading screen's picture is one.
//
// Every other keyword of the files makes a CPlaceholderType: it keeps its name, load
// type and "norefcount" and passes over its other keys without complaint, until the
// type's own class exists.

#include "objects/object2d.h"
#include "objects/objecttype.h"

class CPlaceholderType : public CObjectType
{
public:
	explicit CPlaceholderType(const CString& keyword) : m_Keyword(keyword) {}
	// The keyword the type was declared with.
	const CString& GetKeyword() const { return m_Keyword; }
	void ReadToken(CReader& reader, int key) override;

private:
	CString m_Keyword;
};

class CSpriteType : public CObjectType
{
public:
	const CString& GetTextureFile() const { return m_TextureFile; }
	int GetFrameCount() const { return m_Frames; }
	// The texture slot while loaded, -1 otherwise.
	int GetTextureSlot() const { return m_TextureSlot; }
	void ReadToken(CReader& reader, int key) override;
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	void ReleaseResources(CGraphics& graphics) override;

protected:
	void CreateResources(CGraphics& graphics) override;

private:
	CString m_TextureFile;
	int m_Frames = 1;
	int m_TextureSlot = -1;
	float m_FrameWidth = 0.0f;
	float m_FrameHeight = 0.0f;
};

// An instance of a sprite type: one frame of the type's texture at the object's place.
class CSpriteObject : public C2dObject
{
public:
	explicit CSpriteObject(const CSpriteType& type) : m_Type(type) {}
	const CSpriteType& GetType() const { return m_Type; }
	int GetFrame() const { return m_Frame; }
	void SetFrame(int frame) { m_Frame = frame; }
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

private:
	const CSpriteType& m_Type;
	int m_Frame = 0;
};

class CTexturedQuadType : public CObjectType
{
public:
	const CString& GetTextureFile() const { return m_TextureFile; }
	int GetTextureSlot() const { return m_TextureSlot; }
	float GetWidth() const { return m_Width; }
	float GetHeight() const { return m_Height; }
	void ReadToken(CReader& reader, int key) override;
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	void ReleaseResources(CGraphics& graphics) override;

protected:
	void CreateResources(CGraphics& graphics) override;

private:
	CString m_TextureFile;
	float m_Width = 1.0f;
	float m_Height = 1.0f;
	int m_TextureSlot = -1;
};

class CTexturedQuadObject : public CGraphicalObject
{
public:
	explicit CTexturedQuadObject(const CTexturedQuadType& type) : m_Type(type) {}
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

private:
	const CTexturedQuadType& m_Type;
};
