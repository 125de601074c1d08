// The ".gfx" definition files read into the graphics object, loading by load type, and
// the first loading screen with its bar, on the null back end.

#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "log/logstream.h"
#include "objects/lighttype.h"
#include "objects/meshtype.h"
#include "objects/object2d.h"
#include "objects/spritetype.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// Runs in a folder (the fixtures or the data), so that the files' relative texture
// names resolve, and goes back after.
class CGfxFolderTest : public CNullGraphicsTest
{
protected:
	void EnterFolder(const std::string& folder)
	{
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(folder);
	}
	void TearDown() override
	{
		CNullGraphicsTest::TearDown();
		if (!m_Previous.empty())
			std::filesystem::current_path(m_Previous);
	}

	std::filesystem::path m_Previous;
};

class GfxGfxFiles : public CGfxFolderTest
{
protected:
	void SetUp() override
	{
		EnterFolder(ZORV_FIXTURES);
		MakeGraphics(MakeProfile());
	}
	void Read(const char* name) { m_pGraphics->ReadDefinitionFile(CString("interface/") + name); }
	int CountLoaded(const CString& name)
	{
		int loaded = 0;
		m_pGraphics->ForEachObjectType([&](CObjectType& type) {
			if (type.GetName() == name && type.IsLoaded())
				++loaded;
		});
		return loaded;
	}
};

TEST_F(GfxGfxFiles, EachBlockFillsItsTableAndTheKeywordDecidesTheClass)
{
	CCapturedLog log;
	Read("blocks.gfx");
	EXPECT_EQ(m_pGraphics->GetFontCount(), 1);
	EXPECT_EQ(m_pGraphics->GetBitmapFontCount(), 1);
	EXPECT_EQ(m_pGraphics->GetSpriteTypeCount(), 3);
	EXPECT_EQ(m_pGraphics->GetLightTypeCount(), 1);
	EXPECT_EQ(m_pGraphics->GetObjectTypeCount(), 2);
	// A mesh type inside "spriteTypes" is a mesh type stored with the sprites.
	auto* mesh = dynamic_cast<CMeshType*>(m_pGraphics->GetSpriteType("MeshInSprites"));
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->GetXFile(), "gfx/models/none.x");
	ASSERT_EQ(mesh->GetTextureFiles().size(), 1u);
	auto* sprite = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_checker"));
	ASSERT_NE(sprite, nullptr);
	EXPECT_EQ(sprite->GetFrameCount(), 2);
	EXPECT_EQ(sprite->GetLoadType(), LOAD_TYPE_NONE);
	EXPECT_EQ(m_pGraphics->GetSpriteType("GFX_alone")->GetLoadType(), LOAD_TYPE_FRONTEND);
	EXPECT_NE(dynamic_cast<CTexturedQuadType*>(m_pGraphics->FindObjectType("Quad")), nullptr);
	EXPECT_NE(m_pGraphics->FindObjectType("MessageMapText"), nullptr);
	EXPECT_NE(dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont("small")), nullptr);
	EXPECT_NE(m_pGraphics->GetLightType("Sun"), nullptr);
	// The placeholders pass over their own keys without complaint.
	EXPECT_FALSE(log.Has(LOG_MORVANDELL_ERROR, "Unexpected"));
}

TEST_F(GfxGfxFiles, TheLastOfTwoTypesOfOneNameIsFoundAndBothLoad)
{
	CCapturedLog log;
	Read("duplicates.gfx");
	auto* twin = dynamic_cast<CTexturedQuadType*>(m_pGraphics->FindObjectType("Twin"));
	ASSERT_NE(twin, nullptr);
	EXPECT_EQ(twin->GetWidth(), 5.0f);
	EXPECT_EQ(m_pGraphics->GetObjectTypeCount(), 2);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "\"Twin\" is defined more than once"));
	m_pGraphics->LoadTypes(LOAD_TYPE_NONE);
	EXPECT_EQ(CountLoaded("Twin"), 2);
}

TEST_F(GfxGfxFiles, UnknownKeywordsAreLoggedWithTheFileAndAGoodNeighbourStillFinishes)
{
	CCapturedLog log;
	Read("unexpected.gfx");
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: colours, near line: 1"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: wobblyFont, near line: 3"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "unexpected.gfx"), 2);
	// The font after the bad entry reads cleanly and loads its atlas.
	auto* good = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont("good"));
	ASSERT_NE(good, nullptr);
	EXPECT_TRUE(good->IsReadFinished());
	EXPECT_GE(good->GetTextureSlot(), 0);
	EXPECT_EQ(m_pGraphics->GetBitmapFont("bad"), nullptr);
	EXPECT_NE(m_pGraphics->GetSpriteType("GFX_after"), nullptr);
	EXPECT_EQ(m_pGraphics->GetBitmapFontCount(), 1);
}

TEST_F(GfxGfxFiles, LoadTypesLoadsExactlyItsLoadTypeOnce)
{
	Read("loadtypes.gfx");
	auto loaded = [&](const char* name) { return m_pGraphics->GetSpriteType(name)->IsLoaded(); };
	EXPECT_EQ(m_pGraphics->GetSpriteType("GFX_typo")->GetLoadType(), LOAD_TYPE_NONE);
	m_pGraphics->LoadTypes(LOAD_TYPE_INGAME);
	EXPECT_TRUE(loaded("GFX_game"));
	EXPECT_TRUE(m_pGraphics->FindObjectType("GameQuad")->IsLoaded());
	EXPECT_FALSE(loaded("GFX_front"));
	EXPECT_FALSE(loaded("GFX_back"));
	EXPECT_FALSE(loaded("GFX_typo"));
	// The second call loads nothing again.
	EXPECT_FALSE(m_pGraphics->GetSpriteType("GFX_game")->LoadForPhase(*m_pGraphics, LOAD_TYPE_INGAME));
	const int slot = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_game"))->GetTextureSlot();
	m_pGraphics->LoadTypes(LOAD_TYPE_INGAME);
	EXPECT_EQ(dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_game"))->GetTextureSlot(), slot);
	// The screens' changes: front end in, game out; the back end's types never load.
	m_pGraphics->UnloadTypes(LOAD_TYPE_INGAME);
	m_pGraphics->LoadTypes(LOAD_TYPE_FRONTEND);
	EXPECT_FALSE(loaded("GFX_game"));
	EXPECT_TRUE(loaded("GFX_front"));
	EXPECT_FALSE(loaded("GFX_back"));
	// A misspelt load type loads with the types without one.
	m_pGraphics->LoadAllTypes();
	EXPECT_TRUE(loaded("GFX_typo"));
	EXPECT_TRUE(loaded("GFX_always"));
	EXPECT_FALSE(loaded("GFX_back"));
	EXPECT_FALSE(loaded("GFX_game"));
}

TEST_F(GfxGfxFiles, CreatingFromAnUnknownTypeLogsTheNameAndAnswersNull)
{
	CCapturedLog log;
	Read("blocks.gfx");
	CScene scene;
	EXPECT_EQ(m_pGraphics->CreateObject("NoSuchType", &scene), nullptr);
	EXPECT_EQ(m_pGraphics->CreateSprite("GFX_nothing", nullptr, false, ""), nullptr);
	EXPECT_TRUE(scene.GetObjects().empty());
	EXPECT_EQ(m_pGraphics->GetOwnedObjectCount(), 0);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "\"NoSuchType\""));
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "\"GFX_nothing\""));
}

TEST_F(GfxGfxFiles, LightTypesMakeLightsThatTheSceneSetsOnTheDevice)
{
	Read("blocks.gfx");
	auto* sun = dynamic_cast<CLightType*>(m_pGraphics->GetLightType("Sun"));
	ASSERT_NE(sun, nullptr);
	CScene scene;
	CLight* first = m_pGraphics->CreateLight("Sun", &scene);
	CLight* second = m_pGraphics->CreateLight("Sun", &scene);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->GetDirection().y, -1.0f);
	second->SetOn(false);
	EXPECT_EQ(m_pGraphics->CreateLight("Moon", &scene), nullptr);
	EXPECT_EQ(m_pGraphics->GetLightCount(), 2);
	EXPECT_EQ(scene.GetLights().size(), 2u);
	// Only the switched-on light is set.
	EXPECT_EQ(scene.ApplyLights(*m_pGraphics->GetDevice()), 1);
	m_pGraphics->DeleteLights();
	EXPECT_EQ(m_pGraphics->GetLightCount(), 0);
}

TEST_F(GfxGfxFiles, NamedTypesAreDeletedAndEverythingGoesAtOnce)
{
	Read("blocks.gfx");
	m_pGraphics->LoadAllTypes();
	m_pGraphics->DeleteObjectTypes({"Quad", "NoSuchType"});
	m_pGraphics->DeleteSpriteTypes({"GFX_checker"});
	m_pGraphics->DeleteLightTypes({"Sun"});
	EXPECT_EQ(m_pGraphics->FindObjectType("Quad"), nullptr);
	EXPECT_EQ(m_pGraphics->GetObjectTypeCount(), 1);
	EXPECT_EQ(m_pGraphics->GetSpriteType("GFX_checker"), nullptr);
	EXPECT_EQ(m_pGraphics->GetLightTypeCount(), 0);
	// A text sprite makes its type once; a sprite with the overlay flag goes under the
	// overlay root even with a parent given.
	C2dObject* text = m_pGraphics->CreateTextSprite("TextType", "Hello", "small", "", 0, 0, 0, 0, nullptr, 2, 1);
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->GetText(), "Hello");
	const int sprites = m_pGraphics->GetSpriteTypeCount();
	m_pGraphics->CreateTextSprite("TextType", "Again", "small", "", 0, 0, 0, 0, text, 2, 1);
	EXPECT_EQ(m_pGraphics->GetSpriteTypeCount(), sprites);
	C2dObject* overlaid = m_pGraphics->CreateSprite("GFX_alone", text, true, "");
	ASSERT_NE(overlaid, nullptr);
	EXPECT_EQ(overlaid->GetParent(), m_pGraphics->GetOverlayRoot());
	EXPECT_TRUE(overlaid->GetText().IsEmpty());
	EXPECT_EQ(m_pGraphics->GetOwnedObjectCount(), 3);
	m_pGraphics->DeleteAllObjects();
	EXPECT_EQ(m_pGraphics->GetOwnedObjectCount(), 0);
	EXPECT_EQ(m_pGraphics->GetSpriteTypeCount() + m_pGraphics->GetObjectTypeCount() + m_pGraphics->GetFontCount() +
	              m_pGraphics->GetBitmapFontCount(),
	          0);
	EXPECT_EQ(m_pGraphics->GetRootObject()->GetFirstChild(), nullptr);
	EXPECT_EQ(m_pGraphics->GetOverlayRoot()->GetFirstChild(), nullptr);
}

// The first loading screen on a 1280 x 1024 window.
class GfxLoading : public CGfxFolderTest
{
protected:
	static constexpr uint32_t BAR = 0xFF30C050u;

	void Make()
	{
		SNullProfile profile = MakeProfile();
		profile.windowWidth = 1280;
		profile.windowHeight = 1024;
		MakeGraphics(profile, false, 1280, 1024);
		ASSERT_EQ(m_pGraphics->GetResolution(), std::make_pair(1280, 1024));
	}
	// The first and last x of the bar colour on the row, -1 when none.
	std::pair<int, int> BarSpan(int y)
	{
		const std::vector<uint32_t>& pixels = Backend().GetFramebuffer();
		int first = -1;
		int last = -1;
		for (int x = 0; x < 1280; ++x)
			if (pixels[size_t(y) * 1280 + size_t(x)] == BAR)
			{
				if (first < 0)
					first = x;
				last = x;
			}
		return {first, last};
	}
};

TEST_F(GfxLoading, TheBarRectangleFollowsTheScreenSize)
{
	EnterFolder(ZORV_DATA);
	Make();
	m_pGraphics->ShowFirstLoadingScreen("gfx/loadingscreens/firstloadingscreen.gfx", 100, 64, 12, BAR);
	const SRect empty = m_pGraphics->GetLoadingBarRect(0, 10);
	const SRect full = m_pGraphics->GetLoadingBarRect(10, 10);
	EXPECT_EQ(empty.left, 125);
	EXPECT_EQ(empty.right, 125);
	EXPECT_EQ(full.right, 1155);
	// bottom = 1024 - 1024 / 768 * 64, top = bottom - 1024 / 768 * 12, truncated.
	EXPECT_EQ(full.bottom, 938);
	EXPECT_EQ(full.top, 922);
	m_pGraphics->LoadAllTypes();
}

TEST_F(GfxLoading, DataDefinitionFileShowsThePictureAndTheBarGrowsToItsFullWidth)
{
	EnterFolder(ZORV_DATA);
	Make();
	const uint32_t presents = Backend().GetPresentCount();
	m_pGraphics->ShowFirstLoadingScreen("gfx/loadingscreens/firstloadingscreen.gfx", 100, 64, 12, BAR);
	EXPECT_TRUE(m_pGraphics->IsLoadingScreenShown());
	// Both buffers of the swap chain get the picture.
	EXPECT_EQ(Backend().GetPresentCount(), presents + 2);
	ASSERT_EQ(m_pGraphics->GetCameraViews().size(), 1u);
	EXPECT_EQ(m_pGraphics->GetCameraViews()[0]->GetScenes().size(), 1u);
	ASSERT_NE(m_pGraphics->FindObjectType("FirstLoadingScreen"), nullptr);
	EXPECT_TRUE(m_pGraphics->FindObjectType("FirstLoadingScreen")->IsLoaded());
	m_pGraphics->LoadAllTypes();
	// The bar: rows 922 to 937, x 125 to 1154 (the right edge is exclusive).
	EXPECT_EQ(BarSpan(930), std::make_pair(125, 1154));
	EXPECT_EQ(BarSpan(922), std::make_pair(125, 1154));
	EXPECT_EQ(BarSpan(937), std::make_pair(125, 1154));
	EXPECT_EQ(BarSpan(921), std::make_pair(-1, -1));
	EXPECT_EQ(BarSpan(938), std::make_pair(-1, -1));
	// The loading screen is gone with its view, scene and picture.
	EXPECT_FALSE(m_pGraphics->IsLoadingScreenShown());
	EXPECT_TRUE(m_pGraphics->GetCameraViews().empty());
}

TEST_F(GfxLoading, TheBarIsRedrawnEveryFiftiethOfTheTypes)
{
	struct SCase
	{
		const char* file; // with the loading screen's picture: total types
		int total;
		uint32_t redraws;
		int lastRight; // the bar's last right edge (exclusive)
	};
	const SCase cases[] = {
	    {"interface/types_100.gfx", 100, 50, 1155},
	    // Every third type: the last redraw after the 174th, just short of full width.
	    {"interface/types_175.gfx", 175, 58, 125 + 174 * 1030 / 175},
	    // Fewer than 50: after every type, no division by zero.
	    {"interface/types_20.gfx", 21, 21, 1155},
	};
	EnterFolder(ZORV_FIXTURES);
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.file);
		Make();
		m_pGraphics->ReadDefinitionFile(test.file);
		m_pGraphics->ShowFirstLoadingScreen(std::string(ZORV_DATA) + "/gfx/loadingscreens/firstloadingscreen.gfx",
		                                    100, 64, 12, BAR);
		ASSERT_EQ(m_pGraphics->GetSpriteTypeCount() + m_pGraphics->GetObjectTypeCount(), test.total);
		const uint32_t before = Backend().GetPresentCount();
		m_pGraphics->LoadAllTypes();
		EXPECT_EQ(Backend().GetPresentCount() - before, test.redraws);
		EXPECT_EQ(BarSpan(930).second, test.lastRight - 1);
		m_pGraphics.reset();
		SafeRelease(m_pDirect3D);
	}
}

TEST_F(GfxLoading, WithoutALoadingScreenTheTypesLoadWithoutDrawing)
{
	EnterFolder(ZORV_FIXTURES);
	Make();
	m_pGraphics->ReadDefinitionFile("interface/types_20.gfx");
	const uint32_t before = Backend().GetPresentCount();
	m_pGraphics->LoadAllTypes();
	EXPECT_EQ(Backend().GetPresentCount(), before);
	EXPECT_TRUE(m_pGraphics->FindObjectType("bar_0")->IsLoaded());
}

TEST_F(GfxLoading, AMissingDefinitionFileIsLoggedAndTheTypesStillLoad)
{
	EnterFolder(ZORV_FIXTURES);
	Make();
	CCapturedLog log;
	m_pGraphics->ShowFirstLoadingScreen("interface/no_such_loading_screen.gfx", 100, 64, 12, BAR);
	EXPECT_FALSE(m_pGraphics->IsLoadingScreenShown());
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "the loading screen cannot be shown"));
	m_pGraphics->LoadAllTypes();
}
} // namespace
