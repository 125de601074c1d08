#pragma once
// CRiverManager: the rivers of the 3D map. At world creation it follows every river of
// the map's river bitmap from its source pixel (the map cache's river sources) pixel by
// pixel to the water or to the river it flows into, smooths the pixel chain with a
// cardinal spline and builds one triangle strip per river, wider where the bitmap says
// so, plus a short mouth piece where the bitmap asks for one. Every frame it draws the
// strips whose bounding rectangle meets the part of the map in view with the effect
// "RiverShader" ("gfx/FX/river.fx"), and the copies a map width to either side whose
// rectangle meets it, so that rivers show across the seam of the wrapping world.
//
// River bitmap values: 0 a source, 1 a junction (where a tributary enters another
// river), 2 to 22 a river pixel of width class value - 2; from 12 on the river also
// ends in a mouth piece of kind value - 12 (the column of "river_exit.dds", 128 pixels
// each). Anything else is no river.
//
//     CRiverManager rivers(&provinceManager, graphics, 50, 50, columns, rows);
//     every frame: rivers.Draw(mapCamera, cameraView, seconds);   // the waves' clock
//
// The buffers live in the managed pool and are never rewritten: nothing to do on device
// loss. A ring of river pixels that reaches neither water nor a junction stops where the
// walk comes back onto a pixel it has passed (an Error names the pixel).

#include "core/random.h"
#include "graphics/effect.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CCameraView;
class CGraphics;
class CMap;
class CMapCamera;
class CPrimitivesContainer;
class CProvinceManager;

class CRiverManager
{
public:
	static constexpr const char* EFFECT_FILE = "gfx/FX/river.fx";
	static constexpr const char* EFFECT_NAME = "RiverShader";
	static constexpr const char* BODY_TEXTURE = "terrain/river_body.tga";
	static constexpr const char* MOVEMENT_TEXTURE = "terrain/river_movement.tga";
	static constexpr const char* COLOR_MAP_TEXTURE = "terrain/colormap_water.dds";
	static constexpr const char* MOUTH_TEXTURE = "terrain/river_exit.dds";
	// Position, then two texture coordinate sets.
	static constexpr uint32_t VERTEX_FVF = 0x202;
	// Each mouth kind's column of the mouth texture, in pixels.
	static constexpr int MOUTH_COLUMN = 128;

	// A pixel of a river while it is traced: its place, its width class and whether it
	// carries the source's start mark.
	struct SRiverPoint
	{
		int32_t x;
		int32_t y;
		int32_t width;
		int32_t start;
	};
	// The drawn vertex (28 bytes): x and z in map pixels, y the height.
	struct SRiverVertex
	{
		float x, y, z;
		float u0, v0;
		float u1, v1;
	};
	// Left x, top y, width, height.
	using TRectangle = std::array<int32_t, 4>;

	// Loads the textures (by the map folder's rule) and the effect, and builds every river
	// of the map (the province manager's map and map cache). The quad sizes and counts are
	// taken as the world creation passes them; nothing reads them.
	CRiverManager(CProvinceManager* provinceManager, CGraphics* graphics, int quadWidth, int quadHeight,
	              int quadsAcross, int quadsDown);
	~CRiverManager();
	CRiverManager(const CRiverManager&) = delete;
	CRiverManager& operator=(const CRiverManager&) = delete;

	// Draws every river (and wrap copy) whose rectangle meets the map view's; time is the
	// animation time in seconds.
	void Draw(CMapCamera& mapView, CCameraView& view, float time);
	// After the graphics were reloaded: the effect and the four textures again (the
	// geometry stays).
	void Reload();

	// What was built and drawn (tests and the benchmarks).
	size_t GetRiverCount() const { return m_Bodies.size(); }
	const CPrimitivesContainer& GetBody(size_t river) const { return *m_Bodies[river]; }
	const CPrimitivesContainer& GetMouth(size_t river) const { return *m_Mouths[river]; }
	const TRectangle& GetRectangle(size_t river) const { return m_Rectangles[river]; }
	float GetMouthStep() const { return m_MouthStep; }
	// The bodies and mouth pieces drawn by the last Draw, wrap copies counted.
	int GetDrawnBodies() const { return m_DrawnBodies; }
	int GetDrawnMouths() const { return m_DrawnMouths; }

private:
	void LoadTextures();
	void FindRivers();
	// Walks the river whose source point it holds; the mouth kind stays -1 without one.
	void TraceRiver(std::deque<SRiverPoint>& river, int32_t& mouth, std::vector<std::pair<int, int>>& junctions);
	void BuildRiver(size_t river);
	void GetEffectHandles();
	int RiverValueAt(int x, int y) const;
	bool IsWater(int x, int y) const;
	// Draws the containers whose rectangle, moved by each wrap copy's offset, meets the
	// view; the world matrix follows the copy. Returns how many were drawn.
	int DrawVisible(CEffect& effect, const std::vector<std::unique_ptr<CPrimitivesContainer>>& containers,
	                float worldX, float worldZ, int left, int top, int width, int height);

	CProvinceManager* m_pProvinceManager;
	CGraphics* m_pGraphics;
	CMap* m_pMap;

	// During construction only.
	std::vector<std::deque<SRiverPoint>> m_Rivers;
	std::vector<int32_t> m_MouthKinds;
	// Scratch of BuildRiver (one river at a time).
	std::vector<SRiverVertex> m_Vertices;

	std::vector<std::unique_ptr<CPrimitivesContainer>> m_Bodies;
	std::vector<std::unique_ptr<CPrimitivesContainer>> m_Mouths;
	std::vector<TRectangle> m_Rectangles;
	float m_MouthStep = 1.0f;
	std::unique_ptr<CSimpleRandom> m_pRandom;

	int m_BodyTexture = -1;
	int m_MovementTexture = -1;
	int m_ColorMapTexture = -1;
	int m_MouthTexture = -1;
	int m_Effect = 0;
	D3DXHANDLE m_ColorMapHeight = 0;
	D3DXHANDLE m_ColorMapWidth = 0;
	D3DXHANDLE m_ColorMapTextureHeight = 0;
	D3DXHANDLE m_ColorMapTextureWidth = 0;
	D3DXHANDLE m_MapWidth = 0;
	D3DXHANDLE m_MapHeight = 0;
	// The others the draw sets, taken with the six so that a frame looks up no name.
	D3DXHANDLE m_Technique = 0;
	D3DXHANDLE m_World = 0;
	D3DXHANDLE m_View = 0;
	D3DXHANDLE m_Projection = 0;
	D3DXHANDLE m_AbsoluteWorld = 0;
	D3DXHANDLE m_Tex0 = 0;
	D3DXHANDLE m_Tex1 = 0;
	D3DXHANDLE m_Tex3 = 0;
	D3DXHANDLE m_Time = 0;

	int m_DrawnBodies = 0;
	int m_DrawnMouths = 0;
};
