#pragma once
// CBeachManager: the animated waves along every coast. The coast step of the quad build
// (CProvinceManager::AddCoastPixel) hands it one wave record per wave, filed under the
// quad being built; the quad records keep them and give them back on later starts. Once
// every quad is loaded, CreateWaves turns each quad's records into one vertex buffer of
// small quadrilaterals (four 8-byte vertices a wave: x, y in half map pixels from the
// quad's centre, u, v in hundredths), drawn every frame with one shared index list by
// the effect "BeachShader" ("/FX/beach.fx"), which moves the surf with the clock.
//
//     CBeachManager beaches(graphics, map, 50, 50, columns, rows);
//     while quads are built or read: beaches.AddWave(quad, record);
//     beaches.CreateWaves();
//     every frame: beaches.Draw(manager, camera, view, visibleQuads);
//
// The effect's "vTime" is the engine clock (GetClockTime) unless a clock is handed in.
// Every buffer lives in the managed pool: nothing is done on device loss or reset.

#include "graphics/graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCameraView;
class CClock;
class CMap;
class CMapCamera;
class CPrimitivesContainer;
class CProvinceManager;
class CUnknown;

// One wave: the water pixel it stands on, its shape (0 to 51) and the two vectors that
// move its corners toward the water (28 bytes, stored as they are in the quad records).
struct SWaveRecord
{
	int32_t x;
	int32_t y;
	int32_t type;
	float c[2];
	float d[2];
};
static_assert(sizeof(SWaveRecord) == 28, "the quad records store wave records as 28 bytes");

class CBeachManager : public CLostDeviceInterface
{
public:
	// The waves one quad draws: the shared index list holds six indices for each.
	static constexpr int MAX_WAVES = 5000;
	static constexpr int WAVE_TYPES = 52;
	static constexpr const char* EFFECT_NAME = "BeachShader";
	// The camera height at which the near technique gives way to the far one is the
	// map's first terrain sheet height.
	static constexpr const char* NEAR_TECHNIQUE = "BeachShader";
	static constexpr const char* FAR_TECHNIQUE = "BeachShaderColor";
	static constexpr float WATER_HEIGHT = 0.31f;

	CBeachManager(CGraphics* graphics, CMap* map, int quadWidth, int quadHeight, int quadsAcross, int quadsDown);
	~CBeachManager() override;
	CBeachManager(const CBeachManager&) = delete;
	CBeachManager& operator=(const CBeachManager&) = delete;

	// Appends the record to the quad's list; past MAX_WAVES in any quad every further
	// record logs "To many wave pixels " and the largest count (Error).
	void AddWave(int quadIndex, const SWaveRecord& record);
	const std::vector<SWaveRecord>& GetWaves(int quadIndex) const;
	// Empties the quad's list (a quad record read again replaces the waves it had).
	void ClearWaves(int quadIndex);
	int GetLargestWaveCount() const { return m_LargestCount; }
	// Builds each quad's vertex buffer from its records (quads without any keep none).
	void CreateWaves();
	bool AreWavesCreated() const { return m_Created; }
	const CPrimitivesContainer& GetWaveContainer(int quadIndex) const;
	// The four vertices (x, y, u, v as 16-bit values) of every record of one list, for a
	// quad whose centre is (centreX, centreY): 16 values a record.
	static void MakeWaveVertices(const std::vector<SWaveRecord>& records, int centreX, int centreY, int16_t* out);
	// "BeachShader" close to the ground, "BeachShaderColor" once the camera is above
	// the first terrain sheet height (strictly).
	static const char* GetTechniqueName(float zoom, const std::vector<int>& sheetHeights);
	// Draws the waves of the visible quads that have any.
	void Draw(CProvinceManager& manager, CMapCamera& camera, CCameraView& view, const std::vector<int>& visibleQuads);
	// Reads the four textures and the effect again.
	void Reload();
	// The clock the surf moves by (not owned; null: the engine clock). A screen that runs
	// on a fixed frame time hands its own, so that a frame shows the same waves on every run.
	void SetClock(CClock* clock) { m_pClock = clock; }
	CClock* GetClock() const { return m_pClock; }

	void OnLostDevice() override {}
	void OnResetDevice() override {}

private:
	void LoadTextures();

	CGraphics* m_pGraphics;
	CMap* m_pMap;
	int m_QuadWidth;
	int m_QuadHeight;
	int m_QuadsAcross;
	int m_QuadsDown;
	std::vector<std::vector<SWaveRecord>> m_Waves;
	std::vector<std::unique_ptr<CPrimitivesContainer>> m_Containers;
	std::unique_ptr<CPrimitivesContainer> m_Indices;
	CUnknown* m_pDeclaration = nullptr;
	int m_Effect = -1;
	// tex0 the shore, tex1 near the alpha mask (far: its outline), tex2 the gradient.
	int m_ShoreTexture = -1;
	int m_NearAlphaTexture = -1;
	int m_GradientTexture = -1;
	int m_FarAlphaTexture = -1;
	int m_LargestCount = 0;
	bool m_Created = false;
	CClock* m_pClock = nullptr;
};
