#pragma once
// CMapTextType ("mapTextType") and CMapTextObject: short texts (place names, labels)
// lying flat on the map plane (y = 0 in the object's space), drawn over the terrain
// without depth test.
//
//     objectTypes = {
//         mapTextType = { name = "PlaceName" }
//     }
//
// A map text renders its text once into a 128 x 64 texture named text + "_MapText" in a
// serif face ("Times New Roman", which fontconfig resolves like any other name; on
// Debian, DejaVu Serif) of height 25, two percent smaller for every word of more than 12
// characters, centred and word-wrapped, and draws the texture on a quad of 1.2 x 0.6 times
// its size. Map texts of one text share one texture (the first one's colour wins); each
// holds a reference to it, so the last one to go frees it. They are made only through
// CGraphics::CreateMapText (or the type's CreateMapText), never through CreateInstance.

#include "graphics/mathtypes.h"
#include "objects/object3d.h"

#include <memory>
#include <utility>
#include <vector>

class CTextureHandler;
class CWindowsFont;
struct SMeshBuffer;

class CMapTextType : public C3dObjectType
{
public:
	static constexpr const char* FACE_NAME = "Times New Roman";
	static constexpr int TEXTURE_WIDTH = 128;
	static constexpr int TEXTURE_HEIGHT = 64;

	explicit CMapTextType(CGraphics* graphics = nullptr);
	~CMapTextType() override;
	const char* GetKindName() const override { return "mapTextType"; }
	// Remembers the texture manager.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// The objects draw themselves.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	void CollectMaterials(std::vector<CMeshMaterial*>& materials) override;

	// A new map text at the placement (the caller owns it); colour is packed ARGB.
	CGraphicalObject* CreateMapText(const CMatrix4x4& placement, const CString& text, uint32_t color, float size);

	// The font height for a text in a texture of that width: width x 100 / 512, times
	// 100 / 102 for every word of more than 12 characters of a text longer than 12.
	static int GetFontHeight(const CString& text, int textureWidth);
	// The serif font of that height (made on first use, kept by the type).
	CWindowsFont* GetFont(int height);
	CGraphics* GetGraphics() const { return m_pGraphics; }
	CTextureHandler* GetTextureManager() const { return m_pTextureManager; }

private:
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureManager = nullptr;
	std::vector<std::pair<int, std::unique_ptr<CWindowsFont>>> m_Fonts;
};

class CMapTextObject : public C3dVisibleObject
{
public:
	CMapTextObject(CMapTextType* type, CGraphics* graphics, CTextureHandler* textures, const CMatrix4x4& placement,
	               const CString& text, uint32_t color, float size);
	~CMapTextObject() override;

	// The quad with depth test and depth writes off; both as they were afterwards.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return nullptr; }
	// A label is never culled by its type's bounds and never picked.
	bool IsActive(const CCameraView* view) const override { return C3dObject::IsActive(view); }
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;

	const CString& GetText() const { return m_Text; }
	const CString& GetTextureName() const { return m_TextureName; }
	int GetTextureSlot() const { return m_TextureSlot; }
	const SMeshBuffer* GetPrimitive() const { return m_pPrimitive; }
	// Whether this object drew the texture (false: it found it drawn by another).
	bool HasDrawnTexture() const { return m_DrewTexture; }

private:
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureManager;
	CString m_Text;
	CString m_TextureName;
	int m_TextureSlot = -1;
	bool m_DrewTexture = false;
	SMeshBuffer* m_pPrimitive = nullptr;
};
