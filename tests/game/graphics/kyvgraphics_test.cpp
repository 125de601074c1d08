// The game's graphics object over the null back end: its own definition keywords and
// the loading screens of the start-up.

#include "graphics/kyvgraphics.h"
#include "testflagatlas.h"
#include "country/countrytag.h"
#include "graphics/device.h"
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
#include "graphics/cameraview.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// One icon's quad as the font draws it: position and one texture coordinate.
struct SIconQuad
{
	CTexture* texture;
	float left, top, right, bottom;
	float u0, v0, u1, v1;
};

class KyvBitmapFontTest : public KyvGraphicsTest
{
protected:
	void SetUp() override
	{
		KyvGraphicsTest::SetUp();
		m_pGraphics->ReadDefinitionFile("interface/core.gfx");
		m_pFont = dynamic_cast<CKyvBitmapFont*>(m_pGraphics->GetBitmapFont("vic_18"));
		ASSERT_NE(m_pFont, nullptr);
		m_AtlasSlot = m_pGraphics->GetTextureHandler().LoadTexture("gfx/interface/icon_flag.tga", true);
		m_pAtlas = std::make_unique<CTestFlagAtlas>(m_pGraphics->GetTextureHandler().GetTexture(m_AtlasSlot));
		ASSERT_NE(m_pAtlas->GetTexture(), nullptr);
		m_pGraphics->SetFlagAtlas(m_pAtlas.get());
		Backend().EnableDrawLog(true);
	}
	void TearDown() override
	{
		m_pGraphics->SetFlagAtlas(nullptr);
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_AtlasSlot);
		KyvGraphicsTest::TearDown();
	}
	// Draws the text at the top left of a box and answers the icons' quads, in order.
	std::vector<SIconQuad> DrawIcons(const char* text)
	{
		Backend().ClearDrawLog();
		int screen[2] = {};
		m_pGraphics->GetDevice()->BeginScene();
		m_pFont->DrawText(text, 0, 0, 10, 10, 600, 30, 0, 0, screen);
		m_pGraphics->GetDevice()->EndScene();
		std::vector<SIconQuad> quads;
		for (const SNullDraw& draw : Backend().GetDrawLog())
		{
			if (draw.fvf != (D3DFVF_XYZ | D3DFVF_TEX1))
				continue;
			EXPECT_EQ(draw.primitiveType, D3DPT_TRIANGLEFAN);
			EXPECT_EQ(draw.primitiveCount, 2u);
			EXPECT_EQ(draw.stride, 20u);
			float v[20] = {};
			EXPECT_EQ(draw.vertices.size(), sizeof(v));
			std::memcpy(v, draw.vertices.data(), std::min(sizeof(v), draw.vertices.size()));
			// Corners: top left, top right, bottom right, bottom left.
			quads.push_back({draw.texture, v[0], v[1], v[5], v[11], v[3], v[4], v[13], v[14]});
		}
		return quads;
	}

	CKyvBitmapFont* m_pFont = nullptr;
	int m_AtlasSlot = -1;
	std::unique_ptr<CTestFlagAtlas> m_pAtlas;
};

TEST_F(KyvBitmapFontTest, AFlagCodeDrawsTheCountrysCellOfTheAtlas)
{
	EXPECT_FALSE(m_pFont->AreIconsLoaded());
	// The province tooltip's owner: "( " and the flag.
	const std::vector<SIconQuad> quads = DrawIcons("( @GER)");
	ASSERT_EQ(quads.size(), 1u);
	const SIconQuad& flag = quads[0];
	EXPECT_EQ(flag.texture, m_pAtlas->GetTexture());
	ASSERT_FALSE(m_pAtlas->m_Asked.empty());
	EXPECT_EQ(m_pAtlas->m_Asked.back(), CCountryDataBase::GetInstance().FindTag("GER").GetIndex());
	// 23 x 11 pixels hanging 3 pixels below the line's top (y grows upwards), shifted by
	// half a pixel as the glyphs are.
	EXPECT_FLOAT_EQ(flag.right - flag.left, 23.0f);
	EXPECT_FLOAT_EQ(flag.top - flag.bottom, 11.0f);
	// It stands where the pen is: after "( ", as far right as those glyphs advance.
	const std::vector<SIconQuad> alone = DrawIcons("@GER)");
	ASSERT_EQ(alone.size(), 1u);
	EXPECT_FLOAT_EQ(flag.left - alone[0].left, static_cast<float>(m_pFont->GetTextWidth("( ")));
	EXPECT_FLOAT_EQ(flag.top, alone[0].top);
	EXPECT_FLOAT_EQ(flag.u0, 0.25f);
	EXPECT_FLOAT_EQ(flag.v0, 0.5f);
	EXPECT_FLOAT_EQ(flag.u1, 0.5f);
	EXPECT_FLOAT_EQ(flag.v1, 0.625f);
	// The first icon of any kind builds the icon slots; the flag does not use them.
	EXPECT_TRUE(m_pFont->AreIconsLoaded());
	// An unknown tag asks for the empty tag's cell; without an atlas nothing is drawn.
	EXPECT_EQ(DrawIcons("@QQQ").size(), 1u);
	EXPECT_EQ(m_pAtlas->m_Asked.back(), 0);
	m_pGraphics->SetFlagAtlas(nullptr);
	EXPECT_TRUE(DrawIcons("@GER").empty());
}

TEST_F(KyvBitmapFontTest, MoneyStrengthAndCounterIconsDrawTheirSpritesPictures)
{
	m_pGraphics->ReadDefinitionFile("interface/texticons.gfx");
	// The money icon: the whole 16 x 16 coin, from the pen's place down.
	std::vector<SIconQuad> quads = DrawIcons("\xA4");
	ASSERT_EQ(quads.size(), 1u);
	const CKyvBitmapFont::SIcon* icons = m_pFont->GetIcons();
	ASSERT_NE(icons, nullptr);
	EXPECT_EQ(quads[0].texture, m_pGraphics->GetTextureHandler().GetTexture(icons[0].texture));
	EXPECT_FLOAT_EQ(quads[0].right - quads[0].left, 16.0f);
	EXPECT_FLOAT_EQ(quads[0].top - quads[0].bottom, 16.0f);
	EXPECT_FLOAT_EQ(quads[0].u1, 1.0f);
	EXPECT_FLOAT_EQ(quads[0].v1, 1.0f);
	// Slots 1 and 2 are empty.
	EXPECT_LT(icons[1].texture, 0);
	EXPECT_LT(icons[2].texture, 0);
	// The strength bar: 100 frames of 8 x 12 in a picture of 800 x 12; the two digits
	// pick the frame, a frame beyond the last is cut at the picture's edge.
	const CKyvBitmapFont::SIcon& strength = icons[3];
	ASSERT_GE(strength.texture, 0);
	EXPECT_EQ(strength.frames, 100);
	EXPECT_EQ(strength.frameWidth, 8);
	EXPECT_EQ(strength.height, 12);
	const float step = strength.uExtent / 100.0f;
	quads = DrawIcons("{07{99");
	ASSERT_EQ(quads.size(), 2u);
	EXPECT_FLOAT_EQ(quads[0].u0, 7.0f * step);
	EXPECT_FLOAT_EQ(quads[0].u1, 8.0f * step);
	EXPECT_FLOAT_EQ(quads[1].u0, 99.0f * step);
	EXPECT_FLOAT_EQ(quads[1].u1, strength.uExtent);
	EXPECT_FLOAT_EQ(quads[1].v1, strength.vExtent);
	EXPECT_FLOAT_EQ(quads[1].right - quads[1].left, 8.0f);
	Backend().ClearDrawLog();
	m_pGraphics->GetDevice()->BeginScene();
	m_pFont->DrawIconFrame(CKyvBitmapFont::STRENGTH_ICON, 0, 0, 120);
	m_pGraphics->GetDevice()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	float frame[20] = {};
	std::memcpy(frame, Backend().GetDrawLog()[0].vertices.data(), sizeof(frame));
	EXPECT_FLOAT_EQ(frame[3], strength.uExtent);
	EXPECT_FLOAT_EQ(frame[8], strength.uExtent);
	// A counter symbol: 30 x 16 pixels of the middle of its counter's picture, with
	// linear minification only while it draws; an unknown symbol draws nothing.
	uint32_t filter = 0;
	m_pGraphics->GetDevice()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
	quads = DrawIcons("\xA3infantry_brigade 1. \xA3no_such_unit");
	ASSERT_EQ(quads.size(), 1u);
	EXPECT_FLOAT_EQ(quads[0].right - quads[0].left, 30.0f);
	EXPECT_FLOAT_EQ(quads[0].top - quads[0].bottom, 16.0f);
	EXPECT_FLOAT_EQ(quads[0].u0, 0.26f);
	EXPECT_FLOAT_EQ(quads[0].v0, 0.23f);
	EXPECT_FLOAT_EQ(quads[0].u1, 0.75f);
	EXPECT_FLOAT_EQ(quads[0].v1, 0.55f);
	m_pGraphics->GetDevice()->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
	EXPECT_EQ(filter, D3DTEXF_POINT);
	EXPECT_EQ(m_pFont->GetTextWidth("\xA3no_such_unit"), 30);
}

// A unit stack's tooltip in the tooltip's font (lines of 12 pixels): rows with a counter
// symbol and a strength bar are as high as the symbol, so that no icon reaches into the
// row below and the text after them starts under the last icon; the box's height is the
// rows' height.
TEST_F(KyvBitmapFontTest, RowsWithIconsAreAsHighAsTheirIconsAndNeverOverlap)
{
	m_pGraphics->ReadDefinitionFile("interface/texticons.gfx");
	m_pFont = dynamic_cast<CKyvBitmapFont*>(m_pGraphics->GetBitmapFont("vera_12"));
	ASSERT_NE(m_pFont, nullptr);
	const int line = m_pFont->GetLineHeight();
	ASSERT_LT(line, 16);
	const char* text = "Otto @GER\n1 \xA3infantry_brigade {50\n1 \xA3infantry_brigade {50\nPlains";
	const std::vector<SIconQuad> quads = DrawIcons(text);
	// The flag, then a counter symbol and a strength frame on each of the two rows.
	ASSERT_EQ(quads.size(), 5u);
	for (size_t first = 0; first < quads.size(); ++first)
		for (size_t second = first + 1; second < quads.size(); ++second)
		{
			// y grows upwards: two quads overlap when each one's top is above the other's
			// bottom and they share columns.
			const SIconQuad& a = quads[first];
			const SIconQuad& b = quads[second];
			const bool sharedRows = a.bottom < b.top && b.bottom < a.top;
			const bool sharedColumns = a.left < b.right && b.left < a.right;
			EXPECT_FALSE(sharedRows && sharedColumns) << first << " and " << second;
		}
	// Each row starts where the row above ends: the flag's row is the flag's 14 pixels
	// high, each counter row the symbol's 16.
	EXPECT_FLOAT_EQ(quads[0].top - quads[1].top, 14.0f - 3.0f);
	EXPECT_FLOAT_EQ(quads[1].top - quads[3].top, 16.0f);
	EXPECT_FLOAT_EQ(quads[1].top, quads[2].top);
	// The last row's glyphs stand below the second counter symbol.
	const SNullDraw& last = Backend().GetDrawLog().back();
	ASSERT_EQ(last.fvf, static_cast<uint32_t>(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
	float glyph[6] = {};
	ASSERT_GE(last.vertices.size(), sizeof(glyph));
	std::memcpy(glyph, last.vertices.data(), sizeof(glyph));
	EXPECT_LE(glyph[1], quads[3].bottom);
	// The measured height is the rows' height; a text without icons keeps its lines.
	EXPECT_EQ(m_pFont->GetTextHeight(text), 14 + 16 + 16 + line);
	EXPECT_EQ(m_pFont->GetTextHeight("Plains\nHills"), 2 * line);
	EXPECT_EQ(m_pFont->GetLineHeightAt("a\n\xA3infantry_brigade", 19, 2), 16);
}

TEST_F(KyvBitmapFontTest, IconsWithoutTheirSpriteTypesDrawNothing)
{
	// core.gfx has neither the money icon nor the strength bar: their slots stay empty.
	EXPECT_TRUE(DrawIcons("\xA4 {50 \xA3infantry_brigade").empty());
	ASSERT_TRUE(m_pFont->AreIconsLoaded());
	for (int slot = 0; slot < CKyvBitmapFont::ICON_SLOTS; ++slot)
		EXPECT_LT(m_pFont->GetIcons()[slot].texture, 0) << slot;
}
} // namespace

// A province object's frustum test answers for the view it is given and leaves the
// active flag, which the map sets and which draws the province's markers, as it was.
TEST(ProvinceObjectTest, TheFrustumTestIsAQueryThatLeavesTheActiveFlag)
{
	CCameraView view({0, 0}, {800, 600}, CVector3{0, 0, -20}, CVector3{0, 0, 0}, CVector3{0, 1, 0}, true, 10.0f, 10.0f,
	                 50.0f, -50.0f, true);
	CProvinceObject inside(nullptr, nullptr, {0, 0}, 0, 1, 0);
	CProvinceObject outside(nullptr, nullptr, {0, 0}, 0, 2, 0);
	inside.SetBoundingSphere(CVector3{0, 0, 0}, 1.0f);
	outside.SetBoundingSphere(CVector3{30, 0, 0}, 1.0f);
	inside.Show();
	outside.Show();
	inside.SetActive(false);
	outside.SetActive(true);
	EXPECT_TRUE(inside.IsActive(&view));
	EXPECT_FALSE(outside.IsActive(&view));
	EXPECT_FALSE(inside.IsShownAndActive());
	EXPECT_TRUE(outside.IsShownAndActive());
	// Without a view every object counts as in sight.
	EXPECT_TRUE(outside.IsActive(nullptr));
}
