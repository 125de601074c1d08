#pragma once
// CPrimitiveType ("primitiveType") and CWaterObject: water surfaces of the map.
//
//     primitiveType = {
//         name = "Sea"  textureFile = "gfx/striped.tga"
//         size = { 2.0 1.5 }  position = { 0.0 -0.2 4.0 }
//     }
//
// The type keeps its texture referenced from load to unload, so that every surface
// finds it in the texture manager. Each surface is one textured triangle (depth z of the
// position) drawn through the water effect "gfx//fx//water.fx", whose "tex0" is the
// type's texture and "tex1" the bump texture "gfx/oceanBump.tga" of the game folder.
// A type whose "size" holds fewer than two numbers or whose "position" fewer than three
// makes no surface (one log line); a surface whose effect cannot be loaded binds no
// texture and draws nothing. Surfaces are never picked.

#include "objects/object3d.h"

#include <vector>

class CEffect;
class CTextureHandler;
struct SMeshBuffer;

class CPrimitiveType : public C3dObjectType
{
public:
	explicit CPrimitiveType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}
	~CPrimitiveType() override;
	const char* GetKindName() const override { return "primitiveType"; }
	// "textureFile", "size" and "position"; other keys as every type.
	void ReadToken(CReader& reader, int key) override;
	// Takes / drops one reference of the texture.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// A new CWaterObject (the caller owns it), or null when the lists are too short.
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	// Water is never hit and has no height.
	float IntersectRay(const CVector3& origin, const CVector3& direction, int value, bool orthographic) override;
	float GetHeightAt(float x, float z) const override;

	const CString& GetTextureFile() const { return m_TextureFile; }
	const std::vector<float>& GetSizes() const { return m_Size; }
	const std::vector<float>& GetPositions() const { return m_Position; }

private:
	CString m_TextureFile;
	CGraphics* m_pGraphics;
	std::vector<float> m_Size;
	std::vector<float> m_Position;
	CTextureHandler* m_pTextureHandler = nullptr;
	bool m_TextureHeld = false;
};

class CWaterObject : public C3dVisibleObject
{
public:
	static constexpr const char* EFFECT_FILE = "gfx//fx//water.fx";
	static constexpr const char* BUMP_TEXTURE = "gfx/oceanBump.tga";

	CWaterObject(CPrimitiveType* type, CGraphics* graphics, const CString& textureFile, CTextureHandler* textures,
	             float width, float height, float x, float y, float z);
	~CWaterObject() override;

	// The triangle through the effect's first technique, "WorldViewProjectionMatrix" from
	// the device's transforms; nothing without the effect or the triangle.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	void SetFloatValue(float value) override { (void)value; }
	float GetFloatValue(int state) const override
	{
		(void)state;
		return 0.0f;
	}
	const CString& GetName() const override { return m_Name; }

	const SMeshBuffer* GetPrimitive() const { return m_pPrimitive; }
	CEffect* GetEffect() const { return m_pEffect; }
	int GetBumpTextureId() const { return m_BumpTextureId; }
	float GetWidth() const { return m_Width; }
	float GetHeight() const { return m_Height; }
	const CVector3& GetPosition() const { return m_Position; }

private:
	SMeshBuffer* m_pPrimitive = nullptr;
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureManager;
	float m_Width;
	float m_Height;
	CVector3 m_Position;
	CString m_Name;
	CEffect* m_pEffect = nullptr;
	int m_BumpTextureId = -1;
};
