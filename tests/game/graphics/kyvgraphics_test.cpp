// The game's graphics object over the null back end: its own definition keywords and
// the loading screens of the start-up.

#include "graphics/kyvgraphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "graphics/animationcontroller.h"
#include "graphics/weatherbillboardtype.h"
#include "objects/animatedmeshinstance.h"
#include "objects/animatedmeshtype.h"
#include "objects/billboardobject.h"
#include "objects/spritetype.h"
#include "platform/posixsysteminterface.h"
#include "graphics/provinceobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
class KyvGraphicsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		CTextureHandler::ResetSlotHint();
		m_Settings.SetSize(1024, 768);
		m_Settings.SetFullScreen(false);
		m_pDirect3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		ASSERT_TRUE(m_Settings.DetectHardware(*m_pDirect3D, nullptr));
		m_pGraphics = std::make_unique<CKyvGraphics>(nullptr, &m_Settings, m_pDirect3D);
	}
	void TearDown() override
	{
		m_pGraphics.reset();
		SafeRelease(m_pDirect3D);
		std::filesystem::current_path(m_Previous);
		SetSystemInterface(nullptr);
	}
	CNullBackend& Backend() { return static_cast<CNullBackend&>(m_pGraphics->GetDevice()->GetBackend()); }

	CPosixSystemInterface m_System;
	std::filesystem::path m_Previous;
	CGraphicsSettings m_Settings;
	CDirect3D* m_pDirect3D = nullptr;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
};

TEST_F(KyvGraphicsTest, TheGamesKeywordsMakeTheGamesClasses)
{
	const std::filesystem::path file = std::filesystem::temp_directory_path() / "zorv_kyvgraphics_test.gfx";
	{
		std::ofstream out(file);
		out << "bitmapfonts = { bitmapfont = { name = \"game_font\" texture = \"gfx/fonts/pixelfont.tga\" } }\n"
		       "objectTypes = { provinceType = { name = \"Provinces\" loadType = \"INGAME\" shader = \"x\" }\n"
		       "                CounterType = { name = \"Counters\" } }\n";
	}
	m_pGraphics->ReadDefinitionFile(file.c_str());
	std::filesystem::remove(file);
	auto* font = dynamic_cast<CKyvBitmapFont*>(m_pGraphics->GetBitmapFont("game_font"));
	ASSERT_NE(font, nullptr);
	EXPECT_GE(font->GetTextureSlot(), 0);
	auto* provinces = dynamic_cast<CProvinceType*>(m_pGraphics->FindObjectType("Provinces"));
	ASSERT_NE(provinces, nullptr);
	EXPECT_EQ(provinces->GetLoadType(), LOAD_TYPE_INGAME);
	EXPECT_NE(m_pGraphics->FindObjectType("Counters"), nullptr);
}

TEST_F(KyvGraphicsTest, WeatherBillboardsAndAnimatedMeshesAreMadeFromTheirTypes)
{
	m_pGraphics->ReadDefinitionFile(ZORV_FIXTURES "/interface/weather.gfx");
	auto* weather = dynamic_cast<CWeatherBillboardType*>(m_pGraphics->FindObjectType("WeatherSnow"));
	ASSERT_NE(weather, nullptr);
	EXPECT_STREQ(weather->GetKindName(), "weatherBillboardType");
	EXPECT_EQ(weather->GetLoadType(), LOAD_TYPE_INGAME);
	std::unique_ptr<CGraphicalObject> first(m_pGraphics->CreateObject("WeatherSnow", nullptr));
	std::unique_ptr<CGraphicalObject> second(m_pGraphics->CreateObject("WeatherSnow", nullptr));
	auto* one = dynamic_cast<CWeatherBillboard*>(first.get());
	auto* two = dynamic_cast<CWeatherBillboard*>(second.get());
	ASSERT_NE(one, nullptr);
	ASSERT_NE(two, nullptr);
	EXPECT_EQ(one->GetGraphics(), m_pGraphics.get());
	EXPECT_EQ(one->Get2dObject(), m_pGraphics->GetRootObject());
	EXPECT_EQ(one->GetTextureHandler(), &m_pGraphics->GetTextureHandler());
	EXPECT_EQ(one->GetType(), weather);
	for (const CWeatherBillboard* billboard : {one, two})
	{
		EXPECT_GE(billboard->GetPhase(), 0.0f);
		EXPECT_LT(billboard->GetPhase(), 100.0f);
	}
	EXPECT_NE(one->GetPhase(), two->GetPhase());

	// The model and the attack motion load (the file names with either slash), and the
	// motion's file is merged and played.
	auto* mesh = dynamic_cast<CAnimatedMeshType*>(m_pGraphics->FindObjectType("SoldierMesh"));
	ASSERT_NE(mesh, nullptr);
	ASSERT_TRUE(mesh->LoadForPhase(*m_pGraphics, LOAD_TYPE_NONE));
	ASSERT_NE(mesh->GetRootFrame(), nullptr);
	ASSERT_NE(mesh->GetController(), nullptr);
	EXPECT_EQ(mesh->GetController()->GetNumAnimationSets(), 4u);
	EXPECT_NE(m_pGraphics->GetAnimationLibrary().GetAnimationController("soldier_attack.x"), nullptr);
	std::unique_ptr<CGraphicalObject> figure(m_pGraphics->CreateObject("SoldierMesh", nullptr));
	auto* instance = dynamic_cast<CAnimatedMeshInstance*>(figure.get());
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(mesh->GetInstanceCount(), 1);
	EXPECT_EQ(instance->GetAnimationNames().size(), 4u);
}

TEST_F(KyvGraphicsTest, TheGamesFontGivesItsIconsTheirRoom)
{
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	auto* font = dynamic_cast<CKyvBitmapFont*>(m_pGraphics->GetBitmapFont("vic_18"));
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(font->GetIconWidth(), CKyvBitmapFont::GAME_ICON_WIDTH);
	// A counter icon takes 30 pixels before the glyphs that follow it.
	const int glyphs = font->GetTextWidth("AB");
	ASSERT_GT(glyphs, 0);
	EXPECT_EQ(font->GetTextWidth("\xA3Tank AB") - font->GetTextWidth(" AB"), 30);
	// The icons are not stored: the text is laid out each time.
	Backend().EnableDrawLog(true);
	int screen[2] = {};
	const uint32_t layouts = CBitmapFont::GetCounters().layouts;
	m_pGraphics->GetDevice()->BeginScene();
	font->DrawText("\xA3Tank AB", 0, 0, 10, 10, 300, 30, 0, 0, screen);
	font->DrawText("\xA3Tank AB", 0, 0, 10, 10, 300, 30, 0, 0, screen);
	m_pGraphics->GetDevice()->EndScene();
	EXPECT_EQ(CBitmapFont::GetCounters().layouts, layouts + 2);
	EXPECT_EQ(font->FindCachedText("\xA3Tank AB"), -1);
}

TEST_F(KyvGraphicsTest, TheLoadingScreensShowTheirPicturesAndTexts)
{
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	Backend().EnableDrawLog(true);
	const uint32_t presents = Backend().GetPresentCount();
	m_pGraphics->DrawLoadingScreen("LOADING_SOUNDS");
	m_pGraphics->DrawLoadingScreen("LOAD_EVENTS");
	EXPECT_EQ(Backend().GetPresentCount(), presents + 2);
	ASSERT_EQ(m_pGraphics->GetLoadingTexts().size(), 2u);
	// Each screen: the picture, the text's background band, then the text in one draw of
	// the font's atlas. Two pictures: the advance before each drawing stops at the last,
	// so both screens show it.
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 6u);
	for (size_t draw = 0; draw < 3; ++draw)
	{
		EXPECT_NE(draws[draw].texture, nullptr) << draw;
		EXPECT_EQ(draws[draw].texture, draws[draw + 3].texture) << draw;
	}
	EXPECT_NE(draws[0].texture, draws[1].texture);
	EXPECT_NE(draws[1].texture, draws[2].texture);
	EXPECT_EQ(draws[2].primitiveType, D3DPT_TRIANGLELIST);
	// The band's picture (600 x 104) fills the top-left corner of its texture (1024 x 128):
	// the quad's texture coordinates end at the picture's edges, the square picture's at 1.
	struct SScreenVertex
	{
		float x, y, z, rhw;
		uint32_t color;
		float u, v;
	};
	const float expectedEnds[2][2] = {{1.0f, 1.0f}, {600.0f / 1024.0f, 104.0f / 128.0f}};
	for (size_t draw = 0; draw < 2; ++draw)
	{
		ASSERT_EQ(draws[draw].vertices.size(), 4 * sizeof(SScreenVertex)) << draw;
		SScreenVertex corner{};
		std::memcpy(&corner, draws[draw].vertices.data() + 3 * sizeof(SScreenVertex), sizeof(corner));
		EXPECT_FLOAT_EQ(corner.u, expectedEnds[draw][0]) << draw;
		EXPECT_FLOAT_EQ(corner.v, expectedEnds[draw][1]) << draw;
	}
	// Two triangles for each character that is not a blank.
	int shown = 0;
	for (char c : m_pGraphics->GetLoadingTexts()[0].GetStdString())
		if (c != ' ')
			++shown;
	EXPECT_EQ(draws[2].primitiveCount, uint32_t(2 * shown));
}
} // namespace
