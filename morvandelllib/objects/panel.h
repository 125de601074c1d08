#pragma once
// CPanelType ("panelType") and CPanelObject: a unit square carrying the type's texture,
// drawn over a backing square of the same size tinted by the object's colour, turned
// towards the camera on every draw.
//
//     panelType = { name = "InfoPanel" textureFile = "gfx/striped.tga" }
//
// The type keeps its texture referenced while it is loaded; every panel holds
// "gfx/white.tga" for its life.

#include "objects/object3d.h"

class CTextureHandler;
struct SMeshBuffer;
struct SStripBuffer;

class CPanelType : public C3dObjectType
{
public:
	explicit CPanelType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}
	~CPanelType() override;
	const char* GetKindName() const override { return "panelType"; }
	// "textureFile"; other keys as every type.
	void ReadToken(CReader& reader, int key) override;
	// Takes / drops one reference of the texture.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// A new CPanelObject (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	const CString& GetTextureFile() const { return m_TextureFile; }

private:
	CString m_TextureFile;
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureHandler = nullptr;
	bool m_TextureHeld = false;
};

class CPanelObject : public C3dVisibleObject
{
public:
	static constexpr const char* BACKING_TEXTURE = "gfx/white.tga";

	CPanelObject(CPanelType* type, CGraphics* graphics, const CString& textureFile, CTextureHandler* textures);
	~CPanelObject() override;

	// Tints by the colour unless opaque white, turns the squares towards the camera of the
	// device's view transform, draws the backing and then the textured square.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// The distance along the ray (view space, from the eye) to the square, or -1.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// World = the facing matrix with each row transformed by the matrix.
	void UpdateFacing(const CMatrix4x4& matrix);

	const CMatrix4x4& GetFacing() const { return m_Facing; }
	const SMeshBuffer* GetSquare() const { return m_pSquare; }
	const SStripBuffer* GetBacking() const { return m_pBacking; }

private:
	CGraphics* m_pGraphics;
	CVector3 m_Positions[6];
	CTextureHandler* m_pTextureManager;
	SMeshBuffer* m_pSquare = nullptr;
	SStripBuffer* m_pBacking = nullptr;
	CMatrix4x4 m_Facing = CMatrix4x4::Identity();
};
