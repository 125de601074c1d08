#pragma once
// CShield3dObject: a country's flag on a small plate of the 3D map, a quad textured with
// the country's cell of the flag atlas: flat on the map (x-z plane), or framed, standing
// upright as a billboard that faces the camera inside a frame quad 1.12 times its size,
// with the "retreat" picture over it while its id is 2. Unit counters and the province
// unit markers carry framed ones. It draws nothing until it has been given a country.
// The flag atlas is asked at each draw (the game's graphics object is given it once the
// flags are loaded).

#include "country/countrytag.h"
#include "objects/object3d.h"

#include <cstdint>

class CDevice;
class CFlagAtlas;
class CKyvGraphics;

// A vertex of the shields' quads: position, the flag's texture coordinates and those of
// the picture drawn with it (the retreat overlay, the mask); 28 bytes.
struct SShieldVertex
{
	float x, y, z;
	float u0, v0;
	float u1, v1;
};

class CShield3dObject : public C3dVisibleObject
{
public:
	static constexpr const char* RETREAT_TEXTURE = "gfx/interface/flag_retreat.tga";
	// The id that shows the retreat picture over a framed shield.
	static constexpr int RETREAT_ID = 2;
	using SVertex = SShieldVertex;

	// graphics may be null (a shield of the unit markers without a map): it keeps its
	// country and state and draws nothing.
	CShield3dObject(CKyvGraphics* graphics, bool framed, float width, float height);
	~CShield3dObject() override;

	// Stores the country and lays the plate out on its atlas cell (inset by 0.001).
	void SetCountry(const CCountryTag& tag);
	const CCountryTag& GetCountry() const { return m_Tag; }
	bool HasCountry() const { return m_HasCountry; }
	bool IsFramed() const { return m_Framed; }
	float GetWidth() const { return m_Width; }
	float GetHeight() const { return m_Height; }
	int GetRetreatTexture() const { return m_RetreatTexture; }
	// The plate's vertices: 4 (flat) or 8 (framed: the flag, then the frame).
	const SVertex* GetVertices() const { return m_Vertices; }
	int GetVertexCount() const { return m_Framed ? 8 : 4; }

	// The unit markers' view: 1 normal, 2 retreating (the id); hidden or shown.
	int GetState() const override { return GetId(); }
	void SetState(int state) override { SetId(static_cast<int16_t>(state)); }
	void Hide() override;
	int GetHides() const { return m_Hides; }

	// Draws the plate at the world matrix's place (framed: facing the camera view).
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

private:
	CKyvGraphics* m_pGraphics;
	CCountryTag m_Tag;
	bool m_HasCountry = false;
	bool m_Framed;
	int m_RetreatTexture = -1;
	float m_Width;
	float m_Height;
	SVertex m_Vertices[8] = {};
	int m_Hides = 0;
};

// The (columns, rows, u, v) of the country's cell of the atlas.
void GetFlagCellCoordinates(const CFlagAtlas& atlas, int countryIndex, float out[4]);
