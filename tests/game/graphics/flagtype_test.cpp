// Waving flags on the null device: the strip of the flag type, the flag the game's
// graphics object makes for a country, its waves and its two draws (the strip through
// the flag effect, the pole with the fixed pipeline).
#include "../../common/currentfolder.h"
#include "../../common/tempfolder.h"
#include "../terrain/terraintesthelpers.h"

#include "country/countrytag.h"
#include "graphics/flagatlas.h"
#include "graphics/flagtype.h"
#include "graphics/primitivescontainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An atlas of 16 x 8 cells whose cell n starts at (n / 16, n / 8).
class CGridAtlas : public CFlagAtlas
{
public:
	CTexture* GetTexture() const override { return m_pTexture; }
	std::pair<int, int> GetGridSize() const override { return {16, 8}; }
	std::pair<float, float> GetCellOrigin(int index) const override
	{
		return {static_cast<float>(index) / 16.0f, static_cast<float>(index) / 8.0f};
	}
	CTexture* m_pTexture = nullptr;
};

class WavingFlags : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		m_Graphics.Make();
		m_Graphics.Get()->ReadDefinitionFile("interface/wavingflags.gfx");
		m_pType = dynamic_cast<CFlagType*>(m_Graphics.Get()->FindObjectType("flag"));
		ASSERT_NE(m_pType, nullptr);
		m_pType->Load(*m_Graphics.Get());
		ASSERT_EQ(m_Graphics.Get()->GetDevice()->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
		                                                        &m_Atlas.m_pTexture),
		          D3D_OK);
		m_Graphics.Get()->SetFlagAtlas(&m_Atlas);
	}
	void TearDown() override
	{
		m_Graphics.Get()->SetFlagAtlas(nullptr);
		SafeRelease(m_Atlas.m_pTexture);
		m_Graphics.Release();
		m_pFolder.reset();
	}
	std::vector<CFlagType::SVertex> StripVertices()
	{
		const CBuffer* buffer = m_pType->GetStrip() ? m_pType->GetStrip()->GetVertexBuffer() : nullptr;
		if (!buffer || buffer->GetSize() < sizeof(CFlagType::SVertex) * CFlagType::VERTEX_COUNT)
			return {};
		std::vector<CFlagType::SVertex> vertices(CFlagType::VERTEX_COUNT);
		std::memcpy(vertices.data(), buffer->GetData(), sizeof(CFlagType::SVertex) * vertices.size());
		return vertices;
	}

	std::unique_ptr<CCurrentFolder> m_pFolder;
	TerrainTest::CNullGraphics m_Graphics;
	CFlagType* m_pType = nullptr;
	CGridAtlas m_Atlas;
};

// The default size gives a = 0.75 and b = 0.125: the lower row at y 1.625, the upper at
// 3.875, from x 0 to 4; the weight in the blue byte grows from 0 at the pole to 255; 39
// quads of two triangles each, the first (40, 0, 1) and (1, 41, 40).
TEST_F(WavingFlags, TheStripOfTheDefaultSize)
{
	EXPECT_STREQ(m_pType->GetKindName(), "flagType");
	EXPECT_FLOAT_EQ(m_pType->GetSizeX(), 4.0f);
	EXPECT_FLOAT_EQ(m_pType->GetSizeY(), 3.0f);
	EXPECT_EQ(m_pType->GetVertexCount(), 80);
	EXPECT_EQ(m_pType->GetTriangleCount(), 78);
	EXPECT_EQ(m_pType->CreateInstance(*m_Graphics.Get()), nullptr);
	const std::vector<CFlagType::SVertex> vertices = StripVertices();
	ASSERT_EQ(vertices.size(), 80u);
	EXPECT_FLOAT_EQ(vertices[0].y, 1.625f);
	EXPECT_FLOAT_EQ(vertices[40].y, 3.875f);
	EXPECT_FLOAT_EQ(vertices[0].x, 0.0f);
	EXPECT_FLOAT_EQ(vertices[39].x, 4.0f);
	EXPECT_FLOAT_EQ(vertices[39].z, 0.01f);
	EXPECT_EQ(vertices[0].color, 0u);
	EXPECT_EQ(vertices[39].color, 0xFFu);
	EXPECT_EQ(vertices[79].color, 0xFFu);
	EXPECT_FLOAT_EQ(vertices[0].v, 1.0f);
	EXPECT_FLOAT_EQ(vertices[40].v, 0.0f);
	EXPECT_FLOAT_EQ(vertices[39].u, 1.0f);

	m_Graphics.Backend().EnableDrawLog(true);
	m_Graphics.Backend().ClearDrawLog();
	CDevice* device = m_Graphics.Get()->GetDevice();
	ASSERT_EQ(device->BeginScene(), D3D_OK);
	m_pType->DrawMesh(*device);
	device->EndScene();
	ASSERT_EQ(m_Graphics.Backend().GetDrawLog().size(), 1u);
	const SNullDraw& draw = m_Graphics.Backend().GetDrawLog()[0];
	EXPECT_EQ(draw.primitiveCount, 78u);
	EXPECT_EQ(draw.stride, 36u);
	EXPECT_EQ(draw.fvf, CFlagType::FVF);
	ASSERT_EQ(draw.indices.size(), 234u);
	EXPECT_EQ(std::vector<uint32_t>(draw.indices.begin(), draw.indices.begin() + 6),
	          (std::vector<uint32_t>{40, 0, 1, 1, 41, 40}));
	EXPECT_EQ(draw.indices.back(), 78u);

	// Unloaded, the type draws nothing.
	m_pType->Unload(*m_Graphics.Get());
	EXPECT_EQ(m_pType->GetVertexCount(), 0);
	m_Graphics.Backend().ClearDrawLog();
	m_pType->DrawMesh(*device);
	EXPECT_TRUE(m_Graphics.Backend().GetDrawLog().empty());
}

// A country's flag draws the country's atlas cell through the flag effect, then its
// black pole with the fixed pipeline; its waves come from 50 periods of its own, and a
// step of 0 leaves it where it was.
TEST_F(WavingFlags, AFlagOfACountryWavesAndDrawsItsCellAndItsPole)
{
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	ASSERT_FALSE(germany.IsNull());
	std::unique_ptr<CFlagObject> flag(m_Graphics.Get()->CreateFlag(germany));
	ASSERT_NE(flag, nullptr);
	EXPECT_EQ(m_Graphics.Get()->CreateFlag(germany, "no_such_flag"), nullptr);
	EXPECT_EQ(flag->GetCountry(), germany);
	const CVector4& cell = flag->GetFlagCoordinates();
	EXPECT_FLOAT_EQ(cell.x, 16.0f);
	EXPECT_FLOAT_EQ(cell.y, 8.0f);
	EXPECT_FLOAT_EQ(cell.z, static_cast<float>(germany.GetIndex()) / 16.0f);
	EXPECT_FLOAT_EQ(cell.w, static_cast<float>(germany.GetIndex()) / 8.0f);
	ASSERT_GE(flag->GetEffectId(), 0);

	std::unique_ptr<CFlagObject> other(m_Graphics.Get()->CreateFlag(germany));
	int same = 0;
	for (int index = 0; index < CFlagObject::WAVE_PERIODS; ++index)
	{
		EXPECT_GE(flag->GetWavePeriod(index), 0.01f);
		EXPECT_LE(flag->GetWavePeriod(index), 10.0f);
		same += flag->GetWavePeriod(index) == other->GetWavePeriod(index) ? 1 : 0;
	}
	EXPECT_LT(same, CFlagObject::WAVE_PERIODS);

	flag->Advance(0.0f);
	EXPECT_FLOAT_EQ(flag->GetAnimationState(), 0.0f);
	EXPECT_EQ(flag->GetWaveCursor(), 1);
	const float period = flag->GetWavePeriod(1);
	const float dt = 0.05f;
	int degrees = static_cast<int>(dt * 360.0f / period) % 360;
	flag->SetExtraValue(dt);
	EXPECT_NEAR(flag->GetAnimationState(), dt + dt * std::sin(degrees * 3.14159265358979 / 180.0), 1e-6);
	for (int step = 0; step < CFlagObject::WAVE_PERIODS; ++step)
		flag->Advance(dt);
	EXPECT_EQ(flag->GetWaveCursor(), 2);

	m_Graphics.Backend().EnableDrawLog(true);
	m_Graphics.Backend().ClearDrawLog();
	CDevice* device = m_Graphics.Get()->GetDevice();
	ASSERT_EQ(device->BeginScene(), D3D_OK);
	flag->Render(*m_Graphics.Get(), *device, flag->GetMatrix(), 0.0f);
	device->EndScene();
	const std::vector<SNullDraw>& draws = m_Graphics.Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].technique, "tec0");
	EXPECT_EQ(draws[0].primitiveCount, 78u);
	bool state = false;
	for (const auto& [name, value] : draws[0].effectFloats)
		state = state || (name == "AnimationState" && value == flag->GetAnimationState());
	EXPECT_TRUE(state);
	bool atlas = false;
	for (const auto& [name, texture] : draws[0].effectTextures)
		atlas = atlas || (name == "tex0" && texture == m_Atlas.m_pTexture);
	EXPECT_TRUE(atlas);
	EXPECT_TRUE(draws[1].technique.IsEmpty());
	EXPECT_EQ(draws[1].primitiveCount, 2u);
	EXPECT_EQ(draws[1].stride, 16u);
	EXPECT_EQ(draws[1].texture, nullptr);
	ASSERT_EQ(draws[1].vertices.size(), 64u);
	uint32_t color = 0;
	std::memcpy(&color, draws[1].vertices.data() + 12, sizeof(color));
	EXPECT_EQ(color, 0xFF000000u);
}
} // namespace
