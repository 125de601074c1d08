#pragma once
// CArrowType ("arrowType"): the look of the map's arrows, shared by the multipart arrows'
// parts (width, colours, body texture, effect) and by the arrow paths that the type
// makes on request (CreateArrow).
//
//     arrowType = { name = "MoveArrow" size = 0.05 endAt = 1.0 height = 0.2 type = 0 heading = 0.2
//                   textureFile = "gfx/arrow_head.tga" bodytexture = "gfx/arrow_body.tga"
//                   effect = "gfx/FX/arrow.fx" color = { 1 0 0 1 } colortwo = { 0 0 1 1 } }
//
// The effect is shared under the name "ArrowEffect"; a type without "effect" has none
// (multipart arrows then draw nothing). "size", "height" and "type" are 0 unless given.

#include "core/color.h"
#include "graphics/graphics.h"
#include "objects/object3d.h"

class CEffect;
class CTextureHandler;

class CArrowType : public C3dObjectType, public CGraphics::IArrowCreator
{
public:
	static constexpr const char* EFFECT_KEY = "ArrowEffect";

	explicit CArrowType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}
	~CArrowType() override;
	const char* GetKindName() const override { return "arrowType"; }

	void ReadToken(CReader& reader, int key) override;
	// The texture and the body texture (one reference each), and the effect when named.
	void Load(CGraphics& graphics) override;
	// Releases both textures (their ids become -1).
	void Unload(CGraphics& graphics) override;
	void Draw(CGraphics&, CDevice&, const CMatrix4x4&, float, int16_t, int) override {}
	void CollectMaterials(std::vector<CMeshMaterial*>&) override {}
	float IntersectRay(const CVector3&, const CVector3&, int, bool) override { return -1.0f; }
	float GetHeightAt(float, float) const override { return -1.0f; }

	// A new arrow path: the first 16 values are the placement matrix (its translation the
	// start point), values 13 to 15 of the second 16 the end point (floats as 32-bit
	// values). The caller owns it.
	CGraphicalObject* CreateArrow(CGraphics& graphics, const int32_t (&values)[32]) override;
	CGraphicalObject* CreateArrow(const float (&first)[16], const float (&second)[16]);

	float GetSize() const { return m_Size; }
	float GetEndAt() const { return m_EndAt; }
	float GetHeight() const { return m_Height; }
	int GetArrowStyle() const { return m_Type; }
	float GetHeading() const { return m_Heading; }
	const CColor& GetColor() const { return m_Color; }
	const CColor& GetColorTwo() const { return m_ColorTwo; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	const CString& GetBodyTextureName() const { return m_BodyTexture; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	int GetTextureId() const { return m_TextureId; }
	int GetBodyTextureId() const { return m_BodyTextureId; }
	int GetEffectId() const { return m_EffectId; }
	CGraphics* GetGraphics() const { return m_pGraphics; }

	// For arrows made in code (and tests): the looks a definition would give.
	void SetArrowEffect(CEffect* effect) { SetEffect(effect); }
	void SetBodyTextureName(const CString& name) { m_BodyTexture = name; }
	void SetSize(float size) { m_Size = size; }
	void SetColors(const CColor& color, const CColor& colorTwo)
	{
		m_Color = color;
		m_ColorTwo = colorTwo;
	}

private:
	void ReleaseTextures();

	float m_Size = 0.0f;
	float m_EndAt = 1.0f;
	CString m_TextureFile;
	int m_TextureId = -1;
	CColor m_Color;
	CColor m_ColorTwo;
	CGraphics* m_pGraphics;
	CDevice* m_pDevice = nullptr;
	float m_Height = 0.0f;
	int m_Type = 0;
	float m_Heading = 0.2f;
	CString m_BodyTexture;
	int m_BodyTextureId = -1;
	CString m_EffectFile;
	int m_EffectId = -1;
	CTextureHandler* m_pTextureHandler = nullptr;
};
