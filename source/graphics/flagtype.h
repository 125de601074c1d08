#pragma once
// Waving flags: a country's flag on a thin black pole, a strip of 40 x 2 vertices that
// the flag effect ("gfx/FX/Rippleflag.fx", registered as "FlagEffect") ripples over time.
//
//     flagType = { name = "flag" size = { x = 4.0 y = 3.0 } }
//
// CFlagType ("flagType") holds the strip: vertex i of row r (t = i / 39, a = size y /
// size x, b = (1 - a) / 2) stands at (size x * t, size y * (r * a - b) + 2, 0.01) with
// the texture coordinates (t, 1 - r) and 255 * t^2 in the blue byte of its colour, the
// weight the effect waves it by (0 at the pole, full at the free edge). The type makes no
// objects itself: the game's graphics object makes a flag for a country
// (CKyvGraphics::CreateFlag), which draws the country's cell of the flag atlas.
//
// CFlagObject's animation state grows by dt + dt * sin(d degrees) at each Advance, d
// from the next of 50 wave periods (each drawn once between 0.01 and 10 from a generator
// of the flag's own, never the game's) so that flags side by side do not wave in step.

#include "country/countrytag.h"
#include "objects/object3d.h"

#include <memory>

class CFlagAtlas;
class CPrimitivesContainer;

class CFlagType : public C3dObjectType
{
public:
	static constexpr int COLUMNS = 40;
	static constexpr int ROWS = 2;
	static constexpr int VERTEX_COUNT = COLUMNS * ROWS;
	static constexpr int TRIANGLE_COUNT = (COLUMNS - 1) * 2;
	static constexpr int INDEX_COUNT = TRIANGLE_COUNT * 3;
	static constexpr uint32_t FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
	// The strip's vertex: position, normal (not filled: the effect does not read it),
	// colour, texture coordinates.
	struct SVertex
	{
		float x, y, z;
		float nx, ny, nz;
		uint32_t color;
		float u, v;
	};

	explicit CFlagType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}
	~CFlagType() override;
	const char* GetKindName() const override { return "flagType"; }
	// "size" ({ x = f y = f }); the rest as every 3D type.
	void ReadToken(CReader& reader, int key) override;
	// The strip's buffers on the device.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// None: flags are made for a country by the game's graphics object.
	CGraphicalObject* CreateInstance(CGraphics&) override { return nullptr; }
	// The strip as an indexed triangle list of 80 vertices and 78 triangles (nothing
	// while the type is not loaded).
	void DrawMesh(CDevice& device);

	float GetSizeX() const { return m_SizeX; }
	float GetSizeY() const { return m_SizeY; }
	int GetVertexCount() const { return m_VertexCount; }
	int GetTriangleCount() const { return m_TriangleCount; }
	CPrimitivesContainer* GetStrip() const { return m_pStrip.get(); }
	// Vertex i, row r of the strip for a size.
	static SVertex MakeVertex(int column, int row, float sizeX, float sizeY);

private:
	CGraphics* m_pGraphics;
	float m_SizeX = 4.0f;
	float m_SizeY = 3.0f;
	std::unique_ptr<CPrimitivesContainer> m_pStrip;
	int m_VertexCount = 0;
	int m_TriangleCount = 0;
};

class CFlagObject : public C3dVisibleObject
{
public:
	static constexpr int WAVE_PERIODS = 50;
	static constexpr const char* EFFECT_FILE = "gfx/FX/Rippleflag.fx";
	static constexpr const char* EFFECT_NAME = "FlagEffect";
	static constexpr float POLE_HEIGHT = 3.0f;
	static constexpr float POLE_WIDTH = 0.1f;

	// The pole, the wave periods, the effect and the country's cell of the atlas (none
	// without an atlas).
	CFlagObject(CGraphics* graphics, const CCountryTag& tag, CFlagType* type, const CFlagAtlas* atlas);
	~CFlagObject() override;

	// The flag through the effect, then the pole with the fixed pipeline.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics&, bool) override {}
	// The one-value update of graphical objects: the flag waves on by the time step.
	void SetExtraValue(float dt) override { Advance(dt); }
	void Advance(float dt);

	const CCountryTag& GetCountry() const { return m_Tag; }
	float GetAnimationState() const { return m_AnimationState; }
	float GetWavePeriod(int index) const { return m_WavePeriods[index]; }
	int GetWaveCursor() const { return m_WaveCursor; }
	// (columns, rows, u, v) of the country's atlas cell.
	const CVector4& GetFlagCoordinates() const { return m_FlagCoordinates; }
	CPrimitivesContainer* GetPole() const { return m_pPole.get(); }
	int GetEffectId() const { return m_EffectId; }

private:
	CGraphics* m_pGraphics;
	CFlagType* m_pFlagType;
	CCountryTag m_Tag;
	std::unique_ptr<CPrimitivesContainer> m_pPole;
	const CFlagAtlas* m_pAtlas;
	float m_AnimationState = 0.0f;
	float m_WavePeriods[WAVE_PERIODS] = {};
	int m_WaveCursor = 0;
	CVector4 m_FlagCoordinates;
	int m_EffectId = -1;
	struct SHandles
	{
		uintptr_t technique = 0, texture = 0, coordinates = 0, state = 0, world = 0;
	} m_Handles;
};
