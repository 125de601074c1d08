/*
 * Builds one strip of vertices per flag type and draws it once for each flag through an effect.
 * Load fills the strip and nothing rewrites it afterwards: the movement comes from the animation
 * state that Advance adds to and Render hands to the effect. Flags of one type share its strip,
 * while each owns its pole, its wave periods and its atlas cell. The type has to be loaded for the
 * cloth to appear; an unloaded one leaves only the pole.
 */
#include "graphics/flagtype.h"

#include "core/random.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/flagatlas.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace
{
// Each flag seeds its generator with a number of its own: a running count, so that the
// waves are the same from run to run.
std::atomic<int> s_FlagSeeds{0};

// Advance divides by the period, so the lower bound must stay above zero.
constexpr float MIN_WAVE_PERIOD = 0.01f;
constexpr float MAX_WAVE_PERIOD = 10.0f;

// The sine of whole degrees.
const std::array<float, 360>& SineTable()
{
	// Built on the first call and shared from then on. An index must lie in 0 to 359, which
	// Advance sees to.
	static const std::array<float, 360> table = [] {
		std::array<float, 360> values{};
		for (int degree = 0; degree < 360; ++degree)
			values[static_cast<size_t>(degree)] = static_cast<float>(std::sin(degree * 3.14159265358979 / 180.0));
		return values;
	}();
	return table;
}

struct SPoleVertex
{
	float x, y, z;
	uint32_t color;
};
// Twelve bytes of position and four of colour: the stride has to match POLE_FVF, so a new member
// needs a new format too.
static_assert(sizeof(SPoleVertex) == 16);
constexpr uint32_t POLE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr uint32_t POLE_COLOR = 0xFF000000u;
} // namespace

// 12 bytes of position, 12 of normal, 4 of colour and 8 of texture coordinates, in the order FVF
// describes.
static_assert(sizeof(CFlagType::SVertex) == 36);

// --- the type

CFlagType::~CFlagType() = default;

void CFlagType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "size"))
		reader.ReadFloatPoint(m_SizeX, m_SizeY);
	else
		C3dObjectType::ReadToken(reader, key);
}

CFlagType::SVertex CFlagType::MakeVertex(int column, int row, float sizeX, float sizeY)
{
	const float t = static_cast<float>(column) / static_cast<float>(COLUMNS - 1);
	// For the size 4 x 3, a = 0.75 and b = 0.125: row 0 lies at 3 * -0.125 + 2 = 1.625 and row 1
	// at 3 * 0.625 + 2 = 3.875. A zero width gives a = 0, which puts both rows at one height
	// instead of dividing by zero.
	const float a = sizeX != 0.0f ? sizeY / sizeX : 0.0f;
	const float b = (1.0f - a) / 2.0f;
	SVertex vertex{};
	vertex.x = sizeX * t;
	vertex.y = sizeY * (static_cast<float>(row) * a - b) + 2.0f;
	vertex.z = 0.01f;
	// Column 20 has t = 0.513 and gets 67, column 39 gets 255. The other three bytes stay 0.
	vertex.color = static_cast<uint32_t>(255.0f * t * t) & 0xFFu;
	vertex.u = t;
	vertex.v = 1.0f - static_cast<float>(row);
	return vertex;
}

void CFlagType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// Drops the strip of an earlier Load and zeroes the counts, so that without a device DrawMesh
	// finds nothing to draw.
	Unload(graphics);
	CDevice* device = graphics.GetDevice();
	if (!device)
		return;
	m_pStrip = std::make_unique<CPrimitivesContainer>(true, 0);
	m_pStrip->CreateVertices(*device, VERTEX_COUNT, sizeof(SVertex), FVF, false, false);
	m_pStrip->CreateIndices(*device, INDEX_COUNT, true);
	if (auto* vertices = static_cast<SVertex*>(m_pStrip->LockVertices()))
	{
		for (int row = 0; row < ROWS; ++row)
			for (int column = 0; column < COLUMNS; ++column)
				vertices[row * COLUMNS + column] = MakeVertex(column, row, m_SizeX, m_SizeY);
		m_pStrip->UnlockVertices();
	}
	if (auto* indices = static_cast<uint16_t*>(m_pStrip->LockIndices()))
	{
		for (int quad = 0; quad < COLUMNS - 1; ++quad)
		{
			// Quad 0 takes the indices 40, 0, 1 and 1, 41, 40; the last, quad 38, ends at vertex
			// 79 and fills places 228 to 233 of the 234.
			const uint16_t i = static_cast<uint16_t>(quad);
			const uint16_t quadIndices[6] = {static_cast<uint16_t>(i + COLUMNS), i, static_cast<uint16_t>(i + 1),
			                                 static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + COLUMNS + 1),
			                                 static_cast<uint16_t>(i + COLUMNS)};
			std::copy(quadIndices, quadIndices + 6, indices + quad * 6);
		}
		m_pStrip->UnlockIndices();
	}
	m_VertexCount = VERTEX_COUNT;
	m_TriangleCount = TRIANGLE_COUNT;
}

void CFlagType::Unload(CGraphics&)
{
	m_VertexCount = 0;
	m_TriangleCount = 0;
	m_pStrip.reset();
}

void CFlagType::DrawMesh(CDevice& device)
{
	if (m_pStrip && m_VertexCount > 0)
		m_pStrip->Draw(device);
}

// --- the flag

CFlagObject::CFlagObject(CGraphics* graphics, const CCountryTag& tag, CFlagType* type, const CFlagAtlas* atlas)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pFlagType(type), m_Tag(tag), m_pAtlas(atlas)
{
	SetType(type);
	CSimpleRandom random;
	// The first flag gets seed 1, the next 2: a flag's periods depend on how many flags were made
	// before it.
	random.Seed(++s_FlagSeeds);
	for (float& period : m_WavePeriods)
		period = MIN_WAVE_PERIOD + random.GetNumber() * (MAX_WAVE_PERIOD - MIN_WAVE_PERIOD);
	// Without graphics the pole stays null and the effect id -1, and Render then draws nothing.
	CDevice* device = graphics ? graphics->GetDevice() : nullptr;
	if (device)
	{
		m_pPole = std::make_unique<CPrimitivesContainer>(true, 0);
		m_pPole->CreateVertices(*device, 4, sizeof(SPoleVertex), POLE_FVF, false, false);
		m_pPole->CreateIndices(*device, 6, true);
		if (auto* vertices = static_cast<SPoleVertex*>(m_pPole->LockVertices()))
		{
			vertices[0] = {0.0f, 0.0f, 0.0f, POLE_COLOR};
			vertices[1] = {0.0f, POLE_HEIGHT, 0.0f, POLE_COLOR};
			vertices[2] = {POLE_WIDTH, POLE_HEIGHT, 0.0f, POLE_COLOR};
			vertices[3] = {POLE_WIDTH, 0.0f, 0.0f, POLE_COLOR};
			m_pPole->UnlockVertices();
		}
		if (auto* indices = static_cast<uint16_t*>(m_pPole->LockIndices()))
		{
			const uint16_t order[6] = {0, 1, 2, 2, 3, 0};
			std::copy(order, order + 6, indices);
			m_pPole->UnlockIndices();
		}
	}
	if (graphics)
	{
		CEffectHandler& effects = graphics->GetEffectHandler();
		m_EffectId = effects.LoadEffect(CString(EFFECT_FILE), CString(EFFECT_NAME), device);
		// The handles are looked up by name once, here, so that Render need not search for them at
		// every draw.
		if (CEffect* effect = m_EffectId >= 0 ? effects.GetEffect(m_EffectId) : nullptr)
		{
			m_Handles.technique = effect->GetTechniqueByName("tec0");
			m_Handles.texture = effect->GetParameterByName(0, "tex0");
			m_Handles.coordinates = effect->GetParameterByName(0, "FlagCoords");
			m_Handles.state = effect->GetParameterByName(0, "AnimationState");
			m_Handles.world = effect->GetParameterByName(0, "WorldMatrix");
		}
	}
	// The cell is fixed at construction, while Render asks the atlas for its texture at every
	// draw.
	if (m_pAtlas)
	{
		const std::pair<int, int> grid = m_pAtlas->GetGridSize();
		const std::pair<float, float> origin = m_pAtlas->GetCellOrigin(tag.GetIndex());
		m_FlagCoordinates = CVector4{static_cast<float>(grid.first), static_cast<float>(grid.second), origin.first,
		                             origin.second};
	}
}

// Defined here because the header only declares CPrimitivesContainer, and deleting it through the
// unique_ptr needs the whole class.
CFlagObject::~CFlagObject() = default;

void CFlagObject::Advance(float dt)
{
	// 1.
	const float period = m_WavePeriods[m_WaveCursor];
	// Every call moves to the next period, and after slot 49 comes slot 0 again.
	m_WaveCursor = (m_WaveCursor + 1) % WAVE_PERIODS;
	// 2.
	int degrees = static_cast<int>(dt * 360.0f / period) % 360;
	// The remainder keeps the sign of a negative step: -36 becomes 324, a valid index with the
	// same sine. For a step of 0.05 and a period of 0.5 the angle is 36 degrees, and the state
	// grows by 0.05 * 1.588 = 0.079.
	if (degrees < 0)
		degrees += 360;
	// 3.
	m_AnimationState += dt + dt * SineTable()[static_cast<size_t>(degrees)];
}

// The matrix and the value passed in are ignored: cloth and pole both stand at the object's own
// matrix.
void CFlagObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	CEffect* effect = m_EffectId >= 0 ? graphics.GetEffectHandler().GetEffect(m_EffectId) : nullptr;
	// 1.-2. The flag.
	if (effect && m_pFlagType)
	{
		effect->SetTechnique(m_Handles.technique);
		effect->SetFloat(m_Handles.state, m_AnimationState);
		effect->SetMatrix(m_Handles.world, GetMatrix());
		effect->SetTexture(m_Handles.texture, m_pAtlas ? m_pAtlas->GetTexture() : nullptr);
		effect->SetVector(m_Handles.coordinates, m_FlagCoordinates);
		uint32_t passes = 0;
		effect->Begin(&passes, 0);
		// Only the first pass is drawn, whatever number Begin reports.
		effect->BeginPass(0);
		effect->CommitChanges();
		m_pFlagType->DrawMesh(device);
		effect->EndPass();
		effect->End();
	}
	// 3. The pole in its colour, with the fixed pipeline.
	if (m_pPole)
	{
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		device.SetTexture(0, nullptr);
		device.SetTransform(D3DTS_WORLD, GetMatrix());
		// Stage 0 takes the vertex colour alone, as no texture is bound.
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
		device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
		m_pPole->Draw(device);
		// Puts stage 0 back to texture times current colour for whatever is drawn next. Blending
		// stays off.
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	}
}
