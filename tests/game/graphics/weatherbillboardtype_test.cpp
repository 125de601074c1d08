// The weather billboard type on the null device: its keys, the quads from the textures'
// sizes, the weather queue and its flush, and what each number of textures draws.
#include "../../common/currentfolder.h"
#include "../../common/tempfolder.h"
#include "../terrain/terraintesthelpers.h"

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/weatherbillboardtype.h"
#include "objects/billboardobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
struct SQuadVertex
{
	float x, y, z, u, v;
};

class WeatherBillboards : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		m_Graphics.Make();
		for (const auto& [name, width, height] : {std::tuple{"w_128x64.tga", 128, 64}, std::tuple{"w_100.tga", 100, 100},
		                                          std::tuple{"w_second.tga", 64, 64}, std::tuple{"w_third.tga", 64, 64}})
		{
			CTexture* texture = nullptr;
			ASSERT_EQ(Device()->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
			                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
			          D3D_OK);
			m_Graphics.Get()->GetTextureHandler().AddTexture(CString("gfx/") + name, texture, {width, height});
		}
		CCamera& camera = m_Graphics.Get()->GetDefaultCamera().GetCamera();
		camera.SetEyePosition(CVector3{0.0f, 0.0f, -100.0f});
		camera.SetLookAt(CVector3{0.0f, 0.0f, 0.0f});
	}
	void TearDown() override
	{
		m_Objects.clear();
		m_Graphics.Release();
		m_pFolder.reset();
	}
	CDevice* Device() { return m_Graphics.Get()->GetDevice(); }
	CWeatherBillboardType& ReadType(const std::string& keys)
	{
		const std::string name = "weather_" + std::to_string(++m_Count);
		const std::string path =
		    m_Temp.WriteFile(name + ".gfx", "objectTypes = { weatherBillboardType = { name = \"" + name + "\" " + keys +
		                                        " effect = \"WeatherBillboard\" effectFile = \"gfx/FX/weather.fx\" } }\n")
		        .string();
		m_Graphics.Get()->ReadDefinitionFile(CString(path.c_str()));
		auto* type = dynamic_cast<CWeatherBillboardType*>(m_Graphics.Get()->FindObjectType(name.c_str()));
		EXPECT_NE(type, nullptr);
		type->Load(*m_Graphics.Get());
		return *type;
	}
	CBillboardObject& Make(CObjectType& type)
	{
		m_Objects.emplace_back(type.CreateInstance(*m_Graphics.Get()));
		auto* object = dynamic_cast<CBillboardObject*>(m_Objects.back().get());
		EXPECT_NE(object, nullptr);
		return *object;
	}
	static std::vector<SQuadVertex> Vertices(const CPrimitivesContainer* quad)
	{
		std::vector<SQuadVertex> vertices(4);
		if (!quad || !quad->GetVertexBuffer() || quad->GetVertexBuffer()->GetSize() < sizeof(SQuadVertex) * 4)
			return {};
		std::memcpy(vertices.data(), quad->GetVertexBuffer()->GetData(), sizeof(SQuadVertex) * 4);
		return vertices;
	}
	// The draws of one flush of the weather queue.
	std::vector<SNullDraw> Flush()
	{
		CKyvGraphics& graphics = *m_Graphics.Get();
		m_Graphics.Backend().EnableDrawLog(true);
		m_Graphics.Backend().ClearDrawLog();
		graphics.SetCurrentCameraView(&graphics.GetDefaultCamera());
		EXPECT_EQ(Device()->BeginScene(), D3D_OK);
		FlushWeatherBillboards(graphics);
		Device()->EndScene();
		graphics.SetCurrentCameraView(nullptr);
		return m_Graphics.Backend().GetDrawLog();
	}
	CTexture* Texture(const char* name)
	{
		CTextureHandler& textures = m_Graphics.Get()->GetTextureHandler();
		return textures.GetTexture(textures.GetTextureIndex(name));
	}
	static CTexture* Tex0(const SNullDraw& draw)
	{
		for (const auto& [parameter, texture] : draw.effectTextures)
			if (parameter == "tex0")
				return texture;
		return nullptr;
	}
	static float EffectFloat(const SNullDraw& draw, const char* name)
	{
		for (const auto& [parameter, value] : draw.effectFloats)
			if (parameter == name)
				return value;
		return -100.0f;
	}

	std::unique_ptr<CCurrentFolder> m_pFolder;
	TerrainTest::CNullGraphics m_Graphics;
	CTempFolder m_Temp;
	int m_Count = 0;
	std::vector<std::unique_ptr<CGraphicalObject>> m_Objects;
};

// A 128 x 64 texture of four frames: a frame a quarter of the used width, the whole height,
// aspect 2; at scale 1 the base quad spans x -2 to 2 and y 2 to 4, the overlay hangs
// 2 x scale - 0.3 lower. A 100 x 100 texture uses 100 / 128 of each side.
TEST_F(WeatherBillboards, QuadsFollowTheTexturesSizesAndTheKeysAreKept)
{
	CWeatherBillboardType& type = ReadType("textureFile = \"gfx/w_128x64.tga\" textureFile = \"gfx/w_128x64.tga\" "
	                                       "noOfFrames = 4 scale = 1.0 animation = 2.5 simple = yes");
	EXPECT_STREQ(type.GetKindName(), "weatherBillboardType");
	EXPECT_EQ(type.GetTextureFiles().size(), 2u);
	EXPECT_FLOAT_EQ(type.GetAnimation(), 2.5f);
	EXPECT_TRUE(type.IsSimple());
	EXPECT_FLOAT_EQ(type.GetWeatherFrameWidth(), 0.25f);
	EXPECT_EQ(type.GetVariantCount(), 2);
	const std::vector<SQuadVertex> base = Vertices(type.GetBaseQuad());
	ASSERT_EQ(base.size(), 4u);
	EXPECT_FLOAT_EQ(base[0].x, -2.0f);
	EXPECT_FLOAT_EQ(base[3].x, 2.0f);
	EXPECT_FLOAT_EQ(base[0].y, 2.0f);
	EXPECT_FLOAT_EQ(base[1].y, 4.0f);
	EXPECT_FLOAT_EQ(base[2].u, 0.25f);
	EXPECT_FLOAT_EQ(base[0].v, 1.0f);
	EXPECT_FLOAT_EQ(base[1].v, 0.0f);
	EXPECT_EQ(type.GetBaseQuad()->GetPrimitiveCount(), 2);
	const std::vector<SQuadVertex> overlay = Vertices(type.GetOverlayQuad());
	ASSERT_EQ(overlay.size(), 4u);
	EXPECT_FLOAT_EQ(overlay[0].y, 2.0f - 1.7f);
	EXPECT_FLOAT_EQ(overlay[1].y, 4.0f - 1.7f);

	CWeatherBillboardType& square = ReadType("textureFile = \"gfx/w_100.tga\" noOfFrames = 2");
	const std::vector<SQuadVertex> quad = Vertices(square.GetBaseQuad());
	ASSERT_EQ(quad.size(), 4u);
	EXPECT_FLOAT_EQ(quad[2].u, 100.0f / 128.0f / 2.0f);
	EXPECT_FLOAT_EQ(quad[0].v, 100.0f / 128.0f);
	EXPECT_EQ(square.GetOverlayQuad(), nullptr);

	// Without a texture there is nothing to draw; unloading lets every texture go.
	CWeatherBillboardType& empty = ReadType("");
	EXPECT_EQ(empty.GetBaseQuad(), nullptr);
	Make(empty).Render(*m_Graphics.Get(), *Device(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_TRUE(Flush().empty());
	type.Unload(*m_Graphics.Get());
	EXPECT_TRUE(type.GetTextureSlots().empty());
	EXPECT_EQ(type.GetBaseQuad(), nullptr);
}

// One texture draws the base quad alone; two draw the overlay first, at the billboard's
// time, then the base quad at time 0; three draw the overlay only with a variant, in that
// variant's texture. The flush draws the queue once and empties it; weather billboards
// never reach the other billboards' queue and are never picked.
TEST_F(WeatherBillboards, EachNumberOfTexturesDrawsItsQuadsAndTheFlushEmptiesTheQueue)
{
	CWeatherBillboardType& one = ReadType("textureFile = \"gfx/w_128x64.tga\"");
	CWeatherBillboardType& two = ReadType("textureFile = \"gfx/w_128x64.tga\" textureFile = \"gfx/w_second.tga\"");
	CWeatherBillboardType& three = ReadType("textureFile = \"gfx/w_128x64.tga\" textureFile = \"gfx/w_second.tga\" "
	                                        "textureFile = \"gfx/w_third.tga\"");
	CKyvGraphics& graphics = *m_Graphics.Get();
	CBillboardObject& alone = Make(one);
	alone.Render(graphics, *Device(), alone.GetMatrix(), 0.0f);
	EXPECT_EQ(GetQueuedWeatherBillboards().size(), 1u);
	EXPECT_TRUE(GetQueuedBillboards().empty());
	std::vector<SNullDraw> draws = Flush();
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].technique, "WeatherBillboard");
	EXPECT_EQ(Tex0(draws[0]), Texture("gfx/w_128x64.tga"));
	EXPECT_TRUE(GetQueuedWeatherBillboards().empty());
	EXPECT_TRUE(Flush().empty());

	CBillboardObject& rain = Make(two);
	rain.SetFloatValue(123.0f);
	rain.SetSideFlag(1);
	rain.Render(graphics, *Device(), rain.GetMatrix(), 0.0f);
	draws = Flush();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(Tex0(draws[0]), Texture("gfx/w_second.tga"));
	EXPECT_FLOAT_EQ(EffectFloat(draws[0], "vTime"), 123.0f);
	EXPECT_FLOAT_EQ(EffectFloat(draws[0], "vFlip"), -1.0f);
	EXPECT_EQ(Tex0(draws[1]), Texture("gfx/w_128x64.tga"));
	EXPECT_FLOAT_EQ(EffectFloat(draws[1], "vTime"), 0.0f);

	CBillboardObject& storm = Make(three);
	storm.Render(graphics, *Device(), storm.GetMatrix(), 0.0f);
	EXPECT_EQ(Flush().size(), 1u);
	storm.SetVariant(2, 0.0f);
	storm.Render(graphics, *Device(), storm.GetMatrix(), 0.0f);
	draws = Flush();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(Tex0(draws[0]), Texture("gfx/w_third.tga"));
	EXPECT_FLOAT_EQ(EffectFloat(draws[0], "vTime"), 0.0f);
	EXPECT_LT(storm.HitTest(512.0f, 384.0f, CMatrix4x4::Identity(), CVector3{0, 0, 1}, nullptr, false), 0.0f);

	// A billboard deleted while queued leaves the queue.
	storm.Render(graphics, *Device(), storm.GetMatrix(), 0.0f);
	m_Objects.pop_back();
	EXPECT_TRUE(GetQueuedWeatherBillboards().empty());
}
} // namespace
