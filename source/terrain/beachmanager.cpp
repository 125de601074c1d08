/*
 * Draws the animated waves along the coasts, one batch per map quad. AddWave collects wave records
 * per quad, CreateWaves turns them into vertex buffers through MakeWaveVertices and the two shape
 * tables, and Draw renders the buffers of the visible quads. Lists and containers share the quad
 * index, and all quads share one index buffer built in the constructor. Changes to the records
 * reach the screen only with the next CreateWaves, and Draw does nothing before the first one.
 */
#include "terrain/beachmanager.h"

#include "defs/directorysettings.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "log/logstream.h"
#include "map/map.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"
#include "terrain/provincemanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The shapes of the 52 wave types: how the record's vectors move the corners and which
// texture coordinates they get (the kind), and the four corners as offsets in map pixels
// from the wave's pixel.
struct SWaveShape
{
	int kind;
	// The order matters, as the shared indices join corners 0, 1, 2 and 2, 3, 0. Two equal corners
	// that stay together flatten one of these triangles, so the wave becomes a single triangle:
	// type 3 repeats corner 2 as corner 3 and draws only 0, 1, 2.
	float corners[4][2];
};

// Indexed by the record's type, so the order of the entries is fixed. Types 0 to 27 come in sevens
// that extend towards +y, -y, -x and +x; types 28 to 51 come in sixes for the diagonals -x+y,
// +x+y, -x-y and +x-y.
const SWaveShape SHAPES[CBeachManager::WAVE_TYPES] = {
    {0, {{-0.5f, 0.0f}, {-0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}}},         // 0
    {0, {{0.0f, 0.0f}, {-0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}}},          // 1
    {5, {{-0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.0f}}},          // 2
    {1, {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}},          // 3
    {1, {{-0.5f, 0.0f}, {0.5f, 0.0f}, {-0.5f, 1.0f}, {-0.5f, 1.0f}}},        // 4
    {2, {{0.5f, 0.0f}, {0.5f, 0.0f}, {-0.5f, 1.0f}, {0.5f, 1.0f}}},          // 5
    {2, {{-0.5f, 0.0f}, {-0.5f, 0.0f}, {-0.5f, 1.0f}, {0.5f, 1.0f}}},        // 6
    {0, {{-0.5f, 0.0f}, {-0.5f, -1.0f}, {0.5f, -1.0f}, {0.5f, 0.0f}}},       // 7
    {0, {{0.0f, 0.0f}, {-0.5f, -1.0f}, {0.5f, -1.0f}, {0.0f, 0.0f}}},        // 8
    {5, {{-0.5f, 0.0f}, {0.0f, -0.5f}, {0.0f, -0.5f}, {0.5f, 0.0f}}},        // 9
    {1, {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, -1.0f}, {0.5f, -1.0f}}},        // 10
    {1, {{-0.5f, 0.0f}, {0.5f, 0.0f}, {-0.5f, -1.0f}, {-0.5f, -1.0f}}},      // 11
    {2, {{0.5f, 0.0f}, {0.5f, 0.0f}, {-0.5f, -1.0f}, {0.5f, -1.0f}}},        // 12
    {2, {{-0.5f, 0.0f}, {-0.5f, 0.0f}, {-0.5f, -1.0f}, {0.5f, -1.0f}}},      // 13
    {0, {{0.0f, 0.5f}, {-1.0f, 0.5f}, {-1.0f, -0.5f}, {0.0f, -0.5f}}},       // 14
    {0, {{0.0f, 0.0f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.0f, 0.0f}}},        // 15
    {5, {{0.0f, 0.5f}, {-0.5f, 0.0f}, {-0.5f, 0.0f}, {0.0f, -0.5f}}},        // 16
    {1, {{0.0f, 0.5f}, {0.0f, -0.5f}, {-1.0f, -0.5f}, {-1.0f, -0.5f}}},      // 17
    {1, {{0.0f, 0.5f}, {0.0f, -0.5f}, {-1.0f, 0.5f}, {-1.0f, 0.5f}}},        // 18
    {2, {{0.0f, -0.5f}, {0.0f, -0.5f}, {-1.0f, -0.5f}, {-1.0f, 0.5f}}},      // 19
    {2, {{0.0f, 0.5f}, {0.0f, 0.5f}, {-1.0f, -0.5f}, {-1.0f, 0.5f}}},        // 20
    {0, {{0.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, -0.5f}, {0.0f, -0.5f}}},         // 21
    {0, {{0.0f, 0.0f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}}},          // 22
    {5, {{0.0f, 0.5f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, -0.5f}}},          // 23
    {1, {{0.0f, 0.5f}, {0.0f, -0.5f}, {1.0f, -0.5f}, {1.0f, -0.5f}}},        // 24
    {1, {{0.0f, 0.5f}, {0.0f, -0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}},          // 25
    {2, {{0.0f, -0.5f}, {0.0f, -0.5f}, {1.0f, 0.5f}, {1.0f, -0.5f}}},        // 26
    {2, {{0.0f, 0.5f}, {0.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, -0.5f}}},          // 27
    {0, {{-0.5f, 0.0f}, {-1.5f, 1.0f}, {-1.0f, 1.5f}, {0.0f, 0.5f}}},        // 28
    {10, {{0.0f, 0.5f}, {-0.5f, 1.0f}, {-1.0f, 1.0f}, {-0.25f, 0.25f}}},     // 29
    {11, {{0.0f, 0.5f}, {-1.0f, 1.5f}, {-1.0f, 1.0f}, {-0.25f, 0.25f}}},     // 30
    {12, {{-0.5f, 0.0f}, {-1.0f, 0.5f}, {-1.0f, 1.0f}, {-0.25f, 0.25f}}},    // 31
    {13, {{-0.5f, 0.0f}, {-1.5f, 1.0f}, {-1.0f, 1.0f}, {-0.25f, 0.25f}}},    // 32
    {0, {{0.0f, -0.5f}, {-1.0f, 0.5f}, {-0.5f, 1.0f}, {0.5f, 0.0f}}},        // 33
    {0, {{0.0f, 0.5f}, {1.0f, 1.5f}, {1.5f, 1.0f}, {0.5f, 0.0f}}},           // 34
    {10, {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}}},        // 35
    {11, {{0.0f, 0.5f}, {1.0f, 1.5f}, {1.0f, 1.0f}, {0.25f, 0.25f}}},        // 36
    {12, {{0.5f, 0.0f}, {1.0f, 0.5f}, {1.0f, 1.0f}, {0.25f, 0.25f}}},        // 37
    {13, {{0.5f, 0.0f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}}},        // 38
    {0, {{-0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.0f, -0.5f}}},         // 39
    {0, {{0.0f, -0.5f}, {-1.0f, -1.5f}, {-1.5f, -1.0f}, {-0.5f, 0.0f}}},     // 40
    {10, {{-0.5f, 0.0f}, {-1.0f, -0.5f}, {-1.0f, -1.0f}, {-0.25f, -0.25f}}}, // 41
    {11, {{-0.5f, 0.0f}, {-1.5f, -1.0f}, {-1.0f, -1.0f}, {-0.25f, -0.25f}}}, // 42
    {12, {{0.0f, -0.5f}, {-0.5f, -1.0f}, {-1.0f, -1.0f}, {-0.25f, -0.25f}}}, // 43
    {13, {{0.0f, -0.5f}, {-1.0f, -1.5f}, {-1.0f, -1.0f}, {-0.25f, -0.25f}}}, // 44
    {0, {{0.5f, 0.0f}, {-0.5f, -1.0f}, {-1.0f, -0.5f}, {0.0f, 0.5f}}},       // 45
    {0, {{0.5f, 0.0f}, {1.5f, -1.0f}, {1.0f, -1.5f}, {0.0f, -0.5f}}},        // 46
    {10, {{0.5f, 0.0f}, {1.0f, -0.5f}, {1.0f, -1.0f}, {0.25f, -0.25f}}},     // 47
    {11, {{0.5f, 0.0f}, {1.5f, -1.0f}, {1.0f, -1.0f}, {0.25f, -0.25f}}},     // 48
    {12, {{0.0f, -0.5f}, {0.5f, -1.0f}, {1.0f, -1.0f}, {0.25f, -0.25f}}},    // 49
    {13, {{0.0f, -0.5f}, {1.0f, -1.5f}, {1.0f, -1.0f}, {0.25f, -0.25f}}},    // 50
    {0, {{0.0f, 0.5f}, {1.0f, -0.5f}, {0.5f, -1.0f}, {-0.5f, 0.0f}}},        // 51
};

// Per kind: which corners the vectors move (corner 0 always by c; the second moved corner
// by d, or by c for kind 2), and the texture coordinates of the four corners, plain and
// for every fourth wave of a quad (scaled so that neighbouring waves do not repeat).
struct SWaveKind
{
	int kind;
	int secondCorner;
	// For kind 2 corners 0 and 1 start at the same point, and moving both by c keeps them
	// together, so the triangle 0, 1, 2 stays flat.
	bool secondByC;
	float uv[4][2];
	float alternative[4][2];
};

// Searched by the kind number, not by position, since the numbers have gaps. Kind 0 has to stay
// first because KindOf falls back to that entry.
const SWaveKind KINDS[] = {
    {0, 3, false, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {0, 1.1f}, {1.1f, 1.1f}, {1.1f, 0}}},
    {1, 1, false, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{1.1f, 0}, {0, 0}, {0, 1.1f}, {1.1f, 1.1f}}},
    {2, 1, true, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{1.1f, 0}, {0, 0}, {0, 1.1f}, {1.1f, 1.1f}}},
    {5, 3, false, {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}}, {{0, 0}, {0.55f, 0.55f}, {0.55f, 0.55f}, {1.1f, 0}}},
    {10, 3, false, {{0, 0}, {0, 0.5f}, {0.5f, 0.75f}, {0.5f, 0}}, {{0, 0}, {0, 0.55f}, {0.6f, 0.825f}, {0.6f, 0}}},
    {11, 3, false, {{0, 0}, {0, 1}, {0.5f, 0.75f}, {0.5f, 0}}, {{0, 0}, {0, 1.1f}, {0.55f, 0.825f}, {0.55f, 0}}},
    {12, 3, false, {{1, 0}, {1, 0.5f}, {0.5f, 0.75f}, {0.5f, 0}}, {{1.1f, 0}, {1.1f, 0.55f}, {0.55f, 0.825f}, {0.55f, 0}}},
    {13, 3, false, {{1, 0}, {1, 1}, {0.5f, 0.75f}, {0.5f, 0}}, {{1.1f, 0}, {1.1f, 1.1f}, {0.55f, 0.825f}, {0.55f, 0}}},
};

const SWaveKind& KindOf(int kind)
{
	for (const SWaveKind& entry : KINDS)
		if (entry.kind == kind)
			return entry;
	// Not reached with the present tables, as each kind used in SHAPES has an entry; a new kind
	// missing from KINDS would be drawn like kind 0.
	return KINDS[0];
}

// The wave vertex: x, y, u, v as four 16-bit values (SHORT4).
const SVertexElement WAVE_ELEMENTS[] = {{0, 0, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
// Four 16-bit values of 2 bytes each; it has to agree with WAVE_ELEMENTS and with the four values
// per vertex that MakeWaveVertices writes.
constexpr int WAVE_VERTEX_SIZE = 8;
constexpr const char* DECLARATION_NAME = "WavesVertexDecl";

// Lives as long as the program, so GetWaves can return a reference even for an index outside the
// map.
const std::vector<SWaveRecord> NO_WAVES;

// Clamps first, because converting a float outside the range of the target type is undefined. The
// cast cuts toward zero: 19.5 becomes 19 and -0.5 becomes 0.
int16_t Truncated(float value)
{
	return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}
} // namespace

// Sizes everything by the quad grid, which stays fixed afterwards. At least one quad across is
// kept because CreateWaves divides by that number; zero quads down gives empty lists, and every
// quad index is then out of range.
CBeachManager::CBeachManager(CGraphics* graphics, CMap* map, int quadWidth, int quadHeight, int quadsAcross,
                             int quadsDown)
    : m_pGraphics(graphics), m_pMap(map), m_QuadWidth(quadWidth), m_QuadHeight(quadHeight),
      m_QuadsAcross(std::max(1, quadsAcross)), m_QuadsDown(std::max(0, quadsDown))
{
	m_pGraphics->RegisterLostDeviceInterface(this);
	const size_t quads = static_cast<size_t>(m_QuadsAcross) * static_cast<size_t>(m_QuadsDown);
	m_Waves.resize(quads);
	m_Containers.reserve(quads);
	for (size_t quad = 0; quad < quads; ++quad)
		m_Containers.push_back(std::make_unique<CPrimitivesContainer>(true, 0));
	CDevice* device = m_pGraphics->GetDevice();
	m_Indices = std::make_unique<CPrimitivesContainer>(true, 0);
	if (device)
	{
		// Six indices per wave for two triangles over its four vertices. The pattern is the same
		// for every quad, since each quad's vertices start at 0 in its own buffer, so one list
		// serves them all.
		m_Indices->CreateIndices(*device, MAX_WAVES * 6, true);
		if (auto* indices = static_cast<uint16_t*>(m_Indices->LockIndices()))
		{
			for (int wave = 0; wave < MAX_WAVES; ++wave)
			{
				// Wave 1 gives 4, 5, 6, 6, 7, 4. With 16-bit indices MAX_WAVES may be at most
				// 16384, as the last vertex number is 4 x MAX_WAVES - 1.
				const auto k = static_cast<uint16_t>(4 * wave);
				const uint16_t sextet[6] = {k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2),
				                            static_cast<uint16_t>(k + 2), static_cast<uint16_t>(k + 3), k};
				std::copy(sextet, sextet + 6, indices + static_cast<ptrdiff_t>(wave) * 6);
			}
			m_Indices->UnlockIndices();
		}
	}
	LoadTextures();
	CString effectPath = CString("gfx/FX/beach.fx");
	if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		effectPath = folders->ResolvePath(FOLDER_GFX, "/FX/beach.fx");
	m_Effect = m_pGraphics->GetEffectHandler().LoadEffect(effectPath, EFFECT_NAME, device);
	CVertexDeclaration* declaration = nullptr;
	// A declaration marked as failing skips the creation and takes the same error path. The member
	// is set only on success, and Draw tests it before touching the device.
	if (CProvinceManager::IsFailingDeclaration(DECLARATION_NAME) ||
	    Failed(CreateVertexDeclaration(device, WAVE_ELEMENTS, &declaration)))
	{
		CProvinceManager::ReportFatal(CString("CreateVertexDeclaration failed!! (") + DECLARATION_NAME + ")");
		return;
	}
	m_pDeclaration = declaration;
}

CBeachManager::~CBeachManager()
{
	m_pGraphics->UnregisterLostDeviceInterface(this);
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	for (int* slot : {&m_ShoreTexture, &m_NearAlphaTexture, &m_GradientTexture, &m_FarAlphaTexture})
	{
		// A negative number means no texture, so such a slot is not handed to the handler.
		if (*slot >= 0)
			textures.ReleaseTexture(*slot);
		*slot = -1;
	}
	SafeRelease(m_pDeclaration);
}

void CBeachManager::LoadTextures()
{
	// The map folder by the folder rule (the mod's file where it has one).
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// Without a map the path falls back to the plain "map/" folder.
	auto load = [&](const char* file) {
		return textures.LoadTexture(m_pMap ? m_pMap->GetMapFilePath(file) : CString("map/") + file, true);
	};
	m_ShoreTexture = load("terrain/shore.tga");
	m_NearAlphaTexture = load("terrain/shore_alpha.tga");
	m_GradientTexture = load("terrain/shore_alpha_gradient.tga");
	m_FarAlphaTexture = load("terrain/shore_alpha_outline.tga");
}

// An index outside the grid is ignored. A record past MAX_WAVES is logged but still stored; Draw
// is what limits the number shown.
void CBeachManager::AddWave(int quadIndex, const SWaveRecord& record)
{
	if (quadIndex < 0 || quadIndex >= static_cast<int>(m_Waves.size()))
		return;
	std::vector<SWaveRecord>& list = m_Waves[static_cast<size_t>(quadIndex)];
	list.push_back(record);
	m_LargestCount = std::max(m_LargestCount, static_cast<int>(list.size()));
	if (m_LargestCount > MAX_WAVES)
		LOG_STREAM(LOG_ERROR) << "To many wave pixels " << m_LargestCount << "\n";
}

const std::vector<SWaveRecord>& CBeachManager::GetWaves(int quadIndex) const
{
	if (quadIndex < 0 || quadIndex >= static_cast<int>(m_Waves.size()))
		return NO_WAVES;
	return m_Waves[static_cast<size_t>(quadIndex)];
}

// Empties only the records. The quad's vertex buffer stays and is still drawn until CreateWaves
// runs again.
void CBeachManager::ClearWaves(int quadIndex)
{
	if (quadIndex >= 0 && quadIndex < static_cast<int>(m_Waves.size()))
		m_Waves[static_cast<size_t>(quadIndex)].clear();
}

const CPrimitivesContainer& CBeachManager::GetWaveContainer(int quadIndex) const
{
	// One empty container shared by all calls with a bad index; it has no vertices, so the caller
	// needs no null check.
	static const CPrimitivesContainer none(true, 0);
	if (quadIndex < 0 || quadIndex >= static_cast<int>(m_Containers.size()))
		return none;
	return *m_Containers[static_cast<size_t>(quadIndex)];
}

// Writes 16 values per record, so out must have room for records.size() x 16. Example: the second
// record, type 0, 10 pixels right of the centre and 5 above it in y (dy = -5), with c and d zero,
// has corner 0 at (9.5, -5), stored as 19, -10, 0, 0, and corner 2 at (10.5, -4), stored as 21,
// -8, 100, 100.
void CBeachManager::MakeWaveVertices(const std::vector<SWaveRecord>& records, int centreX, int centreY, int16_t* out)
{
	for (size_t k = 0; k < records.size(); ++k)
	{
		const SWaveRecord& record = records[k];
		// A type outside the table takes the nearest end: -1 becomes 0 and 60 becomes 51.
		const SWaveShape& shape = SHAPES[std::clamp(record.type, 0, WAVE_TYPES - 1)];
		const SWaveKind& kind = KindOf(shape.kind);
		float corners[4][2];
		// Works on a copy, since the table is shared by all waves of the type and the vectors
		// differ per record.
		std::copy(&shape.corners[0][0], &shape.corners[0][0] + 8, &corners[0][0]);
		corners[0][0] += record.c[0];
		corners[0][1] += record.c[1];
		const float* second = kind.secondByC ? record.c : record.d;
		corners[kind.secondCorner][0] += second[0];
		corners[kind.secondCorner][1] += second[1];
		// Counts by position in the list, so records 0, 4, 8 and so on get the scaled coordinates;
		// reordering the records changes which waves look different.
		const float (*uv)[2] = k % 4 == 0 ? kind.alternative : kind.uv;
		const float dx = static_cast<float>(record.x - centreX);
		const float dy = static_cast<float>(record.y - centreY);
		for (int corner = 0; corner < 4; ++corner)
		{
			// Four values per vertex and four vertices per wave: corner 2 of wave 3 starts at (12
			// + 2) x 4 = 56.
			int16_t* vertex = out + (k * 4 + static_cast<size_t>(corner)) * 4;
			// Doubling keeps half-pixel offsets in whole numbers, and the factor 100 below keeps
			// two decimals of the texture coordinates. Positions relative to the quad's centre
			// rather than the map's origin keep the values small enough for 16 bits.
			vertex[0] = Truncated(2.0f * (dx + corners[corner][0]));
			vertex[1] = Truncated(2.0f * (dy + corners[corner][1]));
			vertex[2] = Truncated(100.0f * uv[corner][0]);
			vertex[3] = Truncated(100.0f * uv[corner][1]);
		}
	}
}

// Rebuilds the buffers of all quads from the current records, so it can be called again after
// AddWave or ClearWaves.
void CBeachManager::CreateWaves()
{
	m_Created = true;
	CDevice* device = m_pGraphics->GetDevice();
	if (!device)
		return;
	for (size_t quad = 0; quad < m_Waves.size(); ++quad)
	{
		const std::vector<SWaveRecord>& records = m_Waves[quad];
		CPrimitivesContainer& container = *m_Containers[quad];
		// Released before the test for records, so a quad whose waves were cleared loses its old
		// buffer and Draw passes over it.
		container.Release();
		if (records.empty())
			continue;
		container.SetManaged(true);
		container.CreateVertices(*device, static_cast<int>(records.size()) * 4, WAVE_VERTEX_SIZE, 0, false, false);
		auto* vertices = static_cast<int16_t*>(container.LockVertices());
		if (!vertices)
			continue;
		// Quads are numbered row by row: with 5 across, quad 7 is column 2, row 1, and at a width
		// of 64 its centre lies at x = 2 x 64 + 32 = 160.
		const int column = static_cast<int>(quad) % m_QuadsAcross;
		const int row = static_cast<int>(quad) / m_QuadsAcross;
		MakeWaveVertices(records, column * m_QuadWidth + m_QuadWidth / 2, row * m_QuadHeight + m_QuadHeight / 2,
		                 vertices);
		container.UnlockVertices();
	}
}

// One sheet height below the zoom is enough for the far technique: heights 400 and 900 at zoom 500
// give far. A height equal to the zoom does not count, and an empty list gives near.
const char* CBeachManager::GetTechniqueName(float zoom, const std::vector<int>& sheetHeights)
{
	for (int height : sheetHeights)
		if (static_cast<float>(height) < zoom)
			return FAR_TECHNIQUE;
	return NEAR_TECHNIQUE;
}

void CBeachManager::Draw(CProvinceManager& manager, CMapCamera& camera, CCameraView& view,
                         const std::vector<int>& visibleQuads)
{
	CDevice* device = m_pGraphics->GetDevice();
	CEffect* effect = m_Effect >= 0 ? m_pGraphics->GetEffectHandler().GetEffect(m_Effect) : nullptr;
	// Leaves before any device state is changed, so nothing has to be restored here.
	if (!device || !effect || !m_pDeclaration || !m_Created)
		return;
	static const std::vector<int> noHeights;
	const char* technique =
	    GetTechniqueName(camera.GetZoom(), m_pMap ? m_pMap->GetTerrainSheetHeights() : noHeights);
	const bool near = std::strcmp(technique, NEAR_TECHNIQUE) == 0;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	device->SetFVF(0);
	// Comes after SetFVF because both set the vertex format of the device and the later call wins.
	device->SetVertexDeclaration(m_pDeclaration);
	effect->SetTechnique(effect->GetTechniqueByName(technique));
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	const CCamera& eye = view.GetCamera();
	// The handles are looked up once, ahead of the loop over the quads. A parameter the effect
	// lacks gives a null handle and is left out.
	const D3DXHANDLE world = effect->GetParameterByName(0, "WorldMatrix");
	const D3DXHANDLE absoluteWorld = effect->GetParameterByName(0, "AbsoluteWorldMatrix");
	if (const D3DXHANDLE handle = effect->GetParameterByName(0, "ViewMatrix"))
		effect->SetMatrix(handle, eye.GetViewMatrix());
	if (const D3DXHANDLE handle = effect->GetParameterByName(0, "ProjectionMatrix"))
		effect->SetMatrix(handle, eye.GetProjectionMatrix());
	// Only tex1 differs between the two techniques; it has to match the technique chosen above.
	const int tex[3] = {m_ShoreTexture, near ? m_NearAlphaTexture : m_FarAlphaTexture, m_GradientTexture};
	const char* const names[3] = {"tex0", "tex1", "tex2"};
	for (int index = 0; index < 3; ++index)
		if (const D3DXHANDLE handle = effect->GetParameterByName(0, names[index]))
			effect->SetTexture(handle, textures.GetTexture(tex[index]));
	if (const D3DXHANDLE handle = effect->GetParameterByName(0, "vTime"))
		effect->SetFloat(handle, static_cast<float>(m_pClock ? m_pClock->GetTime() : GetClockTime()));
	if (const D3DXHANDLE handle = effect->GetParameterByName(0, "vWaterHeight"))
		effect->SetFloat(handle, WATER_HEIGHT);
	for (int index : visibleQuads)
	{
		// The index must fit both this object's containers and the manager's quads, as both are
		// accessed below.
		if (index < 0 || index >= static_cast<int>(m_Containers.size()) || index >= manager.GetQuadCount())
			continue;
		CPrimitivesContainer& container = *m_Containers[static_cast<size_t>(index)];
		if (!container.GetVertexBuffer())
			continue;
		const SMapQuad& quad = manager.GetQuad(index);
		if (world)
			effect->SetMatrix(world, quad.cameraRelative);
		if (absoluteWorld)
			effect->SetMatrix(absoluteWorld, quad.world);
		// Parameters set between BeginPass and EndPass reach the device only through this call.
		// Without it a quad would be drawn with the matrices of an earlier one; the first call
		// also carries the view, textures and time set above.
		effect->CommitChanges();
		// A quad past the shared index list draws its first MAX_WAVES waves.
		const int waves = std::min(container.GetVertexCount() / 4, MAX_WAVES);
		container.DrawIndexedRange(*device, 0, waves * 6, *m_Indices);
	}
	effect->EndPass();
	effect->End();
	// Takes the wave format off the device so that later drawing does not inherit it.
	device->SetVertexDeclaration(nullptr);
}

// Reloads the contents in place. The stored texture and effect numbers are not assigned again, so
// this relies on the handlers keeping them; vertex and index buffers are untouched.
void CBeachManager::Reload()
{
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	for (int slot : {m_ShoreTexture, m_NearAlphaTexture, m_GradientTexture, m_FarAlphaTexture})
		if (slot >= 0)
			textures.ReloadTexture(slot);
	m_pGraphics->GetEffectHandler().ReloadEffect(EFFECT_NAME, m_pGraphics->GetDevice());
}
