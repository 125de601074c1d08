#pragma once
// Shields of the interface: a country's flag on a small plate (the 3D map's plate,
// CShield3dObject, is the counters' and lies with them in graphics/shield3d.h).
//
// CMaskedSpriteType ("maskedShieldType" in the interface's ".gfx" files) draws a flag of
// the 2D interface cut to the shape of a mask picture and set in a frame picture,
// through its effect (one technique per button state). Its instances are CShieldObject
// sprites, which choose the country (or an override picture) and the rotation:
//
//     maskedShieldType = {
//         name = "GFX_country_shield"  textureFile1 = "gfx/interface/shield_frame.tga"
//         textureFile2 = "gfx/interface/shield_mask.tga"  effectFile = "gfx/FX/maskedshield.fx"
//     }
//
// Both read the flag atlas through the game's graphics object (made after the types are
// read, so it is asked at each draw).

#include "country/countrytag.h"
#include "graphics/shield3d.h"
#include "markers/maskframepictures.h"
#include "objects/spritetype.h"

#include <cstdint>
#include <utility>

class CDevice;
class CEffect;
class CFlagAtlas;
class CKyvGraphics;
class CTexture;

class CMaskedSpriteType : public CSpriteType
{
public:
	static constexpr const char* KEYWORD = "maskedShieldType";
	using SVertex = SShieldVertex;

	explicit CMaskedSpriteType(CKyvGraphics* graphics);
	~CMaskedSpriteType() override;

	const char* GetKindName() const override { return KEYWORD; }
	void ReadToken(CReader& reader, int key) override;
	// Loads the mask and frame pictures and the effect with its parameters.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Counted references, never below 0.
	void AddRef() override;
	void Release() override;
	// Strictly inside the frame at the position.
	bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const override;
	bool IsTransparentAt(int x, int y, int frame) const override;
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	std::pair<int, int> GetTextureSize() const override { return GetFrameSize(); }
	std::pair<int, int> GetDrawnSize() const override { return GetFrameSize(); }

	std::pair<int, int> GetFrameSize() const { return m_Pictures.GetFrameSize(); }
	std::pair<int, int> GetMaskSize() const { return m_Pictures.GetMaskSize(); }
	std::pair<int, int> GetMaskOffset() const { return {m_MaskOffsetX, m_MaskOffsetY}; }
	int GetFrame() const { return -1; }
	int GetMaskTexture() const { return m_Pictures.GetMaskTexture(); }
	int GetFrameTexture() const { return m_Pictures.GetFrameTexture(); }
	const CString& GetMaskFile() const { return m_Pictures.GetMaskFile(); }
	const CString& GetFrameFile() const { return m_Pictures.GetFrameFile(); }
	// Radians; the mask's corners turn about its middle and are then moved by half its
	// size. A change lays the quad out again.
	void SetRotation(float rotation);
	float GetRotation() const { return m_Rotation; }
	const SVertex* GetQuad() const { return m_Quad; }
	CKyvGraphics* GetGraphics() const { return m_pKyvGraphics; }
	// The technique a state draws with: 2 "down", 3 "over", 4 "disable", else "tec0".
	static const char* GetTechniqueName(int state);

	// Draws the flag (the flag texture's part given by the coordinates (columns, rows,
	// u, v)) through the mask, placed by the matrix, in the state's technique.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& matrix, CTexture* flag,
	          const float flagCoordinates[4], int state);

private:
	// Lays the mask quad out for the mask size and the rotation.
	void BuildMaskQuad();
	// The alpha of a picture's texel; 0 outside it or without a picture.
	static uint32_t AlphaAt(const CTexture* texture, int x, int y);

	CKyvGraphics* m_pKyvGraphics;
	CMaskFramePictures m_Pictures;
	int m_MaskOffsetX = 0;
	int m_MaskOffsetY = 0;
	float m_Rotation = 0.0f;
	SVertex m_Quad[4] = {};
	float m_BuiltFor = -1.0f;
	CEffect* m_pShieldEffect = nullptr;
	uintptr_t m_FlagParameter = 0;
	uintptr_t m_MaskParameter = 0;
	uintptr_t m_FlagCoordsParameter = 0;
	uintptr_t m_MatrixParameter = 0;
};

class CShieldObject : public CSprite
{
public:
	// The country a shield made by its type shows until told otherwise.
	static constexpr const char* DEFAULT_TAG = "SWE";

	CShieldObject(CKyvGraphics* graphics, const CCountryTag& tag, CMaskedSpriteType* type, int screenWidth = 0,
	              int screenHeight = 0);
	~CShieldObject() override;

	// The flag through the mask, then the frame picture over it, both turned by the
	// rotation.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	std::pair<int16_t, int16_t> GetSize() const override;

	// The country at that index of the country database; clears the override picture.
	void SetCountryIndex(int index);
	int GetCountryIndex() const { return m_CountryIndex; }
	const CCountryTag& GetCountry() const { return m_Tag; }
	// The picture of that texture handler slot is drawn through the mask in place of the
	// flag (null: the flag again).
	void SetOverrideTexture(int slot);
	CTexture* GetOverrideTexture() const { return m_pOverride; }
	CMaskedSpriteType* GetMaskedType() const { return m_pMaskedType; }
	void SetRotation(float rotation) { m_Rotation = rotation; }
	float GetRotation() const { return m_Rotation; }

private:
	CKyvGraphics* m_pGraphics;
	CMaskedSpriteType* m_pMaskedType;
	CCountryTag m_Tag;
	int m_FrameWidth;
	int m_FrameHeight;
	CTexture* m_pOverride = nullptr;
	int m_CountryIndex = 0;
	float m_Rotation = 0.0f;
};

// Enters the shield types' keyword in the graphics type factory (before the ".gfx"
// files are read).
void RegisterShieldTypes();
