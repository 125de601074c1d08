// Frames of the graphics object's passes on both back ends: the first loading screen
// of data/ with its bar, and a 2D tree of two sprites (one under an effect technique)
// over a 3D scene of two textured quads. The null back end always runs them and
// checks its frame buffer and draw log; OpenGL runs them where a GL 3.3 context can be
// made (under xvfb-run in CI, where ZORV_REQUIRE_GL=1 turns a missing context into a
// failure) and reads the frame back. ZORV_WRITE_GOLDEN=FOLDER writes the frames read
// back there (frame.bmp is the golden image tests/fixtures/graphics/frame_golden.bmp).

#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "graphics/cameraview.h"
#include "graphics/d3dxtexture.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "objects/object2d.h"
#include "objects/spritetype.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t BAR = 0xFF30C050u;
constexpr uint32_t FRAME_CLEAR = 0xFF203040u;

// The first loading screen of data/ and every type of its ".gfx" files, at 1024 x 768:
// the bar starts at x 100 on rows 692 to 703 and spans up to 824 pixels. Answers the last
// column it covers: the bar is drawn again after every step of types (a fiftieth of them,
// at least one), so its last drawing shows the share of the last whole step, which is the
// whole bar only when the step divides the count of types.
int ShowLoadingScreen(CGraphics& graphics)
{
	CCurrentFolder folder(ZORV_DATA);
	for (const auto& entry : std::filesystem::directory_iterator("interface"))
		if (entry.path().extension() == ".gfx")
			graphics.ReadDefinitionFile(entry.path().string().c_str());
	graphics.ShowFirstLoadingScreen("gfx/loadingscreens/firstloadingscreen.gfx", 100, 64, 12, BAR);
	graphics.LoadAllTypes();
	const int total = graphics.GetSpriteTypeCount() + graphics.GetObjectTypeCount();
	const int step = std::max(1, total / 50);
	const int drawn = total - total % step;
	return 100 + static_cast<int>(824.0 * drawn / total) - 1;
}

// The frame: two quads in a perspective view, two sprites over them through the
// button-state effect: the checker at scale 1 ("up"), the other picture at scale 32,
// tinted half-transparent red and "over".
struct SSpritesFrame
{
	explicit SSpritesFrame(CGraphics& graphics) : m_Graphics(graphics)
	{
		{
			// Shown sprites load their pictures: made inside the fixtures' folder.
			CCurrentFolder folder(ZORV_FIXTURES);
			graphics.ReadDefinitionFile("interface/frame.gfx");
			graphics.LoadAllTypes();
			m_pPlain = graphics.CreateSprite("GFX_checker", nullptr, false, "");
			m_pTinted = graphics.CreateSprite("GFX_alone", nullptr, false, "");
		}
		m_pView = graphics.CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -6}, CVector3{0, 0, 0},
		                                    CVector3{0, 1, 0}, 0, 0.7853982f, 1024.0f / 768.0f, 0.1f, 100.0f, true);
		m_pView->AddObject(&m_Scene);
		m_pLeft = graphics.CreateObject("CheckerQuad", &m_Scene);
		m_pRight = graphics.CreateObject("AloneQuad", &m_Scene);
		m_pLeft->SetMatrix(CMatrix4x4::Translation(-1.5f, 0.0f, 0.0f));
		m_pRight->SetMatrix(CMatrix4x4::Translation(1.5f, 0.0f, 1.0f));
		m_pPlain->SetScreenPosition({40, 40});
		m_pTinted->SetScale(32.0f);
		m_pTinted->SetScreenPosition({600, 500});
		m_pTinted->SetColor(CColor(1.0f, 0.0f, 0.0f, 0.5f), true);
		m_pTinted->SetState(3);
	}

	// The 3D objects are the creator's to delete.
	~SSpritesFrame()
	{
		m_Graphics.DeleteObject(m_pLeft, &m_Scene);
		m_Graphics.DeleteObject(m_pRight, &m_Scene);
	}

	void Draw()
	{
		m_Graphics.BeginScene(false);
		m_Graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, FRAME_CLEAR, 1.0f,
		                              0);
		m_Graphics.RenderFrame(*m_pView, m_Scene, false);
		m_Graphics.Render2d(false);
		m_Graphics.Render2dOverlay(false);
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	CGraphics& m_Graphics;
	CScene m_Scene;
	CCameraView* m_pView = nullptr;
	CGraphicalObject* m_pLeft = nullptr;
	CGraphicalObject* m_pRight = nullptr;
	C2dObject* m_pPlain = nullptr;
	C2dObject* m_pTinted = nullptr;
};

class GfxGlFrame : public CNullGraphicsTest
{
};

TEST_F(GfxGlFrame, TheNullBackEndClearsTheLoadingBar)
{
	MakeGraphics(MakeProfile());
	const int last = ShowLoadingScreen(*m_pGraphics);
	ASSERT_GT(last, 100 + 824 * 49 / 50 - 2) << "the last drawing shows at least 49 fiftieths";
	const std::vector<uint32_t>& pixels = Backend().GetFramebuffer();
	EXPECT_EQ(pixels[size_t(698) * 1024 + 100], BAR);
	EXPECT_EQ(pixels[size_t(698) * 1024 + last], BAR);
	EXPECT_NE(pixels[size_t(698) * 1024 + 99], BAR);
	EXPECT_NE(pixels[size_t(698) * 1024 + last + 1], BAR);
	EXPECT_EQ(pixels[size_t(692) * 1024 + 500], BAR);
	EXPECT_NE(pixels[size_t(691) * 1024 + 500], BAR);
	EXPECT_NE(pixels[size_t(704) * 1024 + 500], BAR);
}

TEST_F(GfxGlFrame, TheNullBackEndLogsTheFrame)
{
	MakeGraphics(MakeProfile());
	SSpritesFrame frame(*m_pGraphics);
	Backend().EnableDrawLog(true);
	frame.Draw();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 4u);
	// The two quads of the scene, then the sprites under the techniques of their states.
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(draws[i].fvf, uint32_t(D3DFVF_XYZ | D3DFVF_TEX1));
		EXPECT_TRUE(draws[i].technique.IsEmpty() == (i < 2)) << i;
	}
	EXPECT_NE(draws[0].texture, draws[1].texture);
	EXPECT_EQ(draws[2].technique, "up");
	EXPECT_EQ(draws[3].technique, "over");
	// The sprites' quads: a triangle strip of four vertices each.
	EXPECT_EQ(draws[2].primitiveType, D3DPT_TRIANGLESTRIP);
	EXPECT_EQ(draws[3].primitiveCount, 2u);
	EXPECT_EQ(Backend().GetFramebuffer()[0], FRAME_CLEAR);
}

class GfxGlFrameOpenGl : public CGlGraphicsTest
{
protected:
	CDiscTestSystemInterface m_System;
};

TEST_F(GfxGlFrameOpenGl, TheLoadingBarLiesWhereItsFormulaPutsIt)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	const int last = ShowLoadingScreen(*m_pGraphics);
	const std::unique_ptr<CBitmap> shot = ReadBack("loading.bmp");
	const uint32_t bar = BAR & 0xFFFFFFu;
	EXPECT_EQ(shot->GetPixel(100, 698), bar);
	EXPECT_EQ(shot->GetPixel(last, 698), bar);
	EXPECT_NE(shot->GetPixel(99, 698), bar);
	EXPECT_NE(shot->GetPixel(last + 1, 698), bar);
	EXPECT_EQ(shot->GetPixel(500, 692), bar);
	EXPECT_NE(shot->GetPixel(500, 691), bar);
	EXPECT_NE(shot->GetPixel(500, 704), bar);
	// The picture fills the view behind the bar.
	EXPECT_NE(shot->GetPixel(512, 384), 0u);
	EXPECT_NE(shot->GetPixel(512, 384), bar);
}

TEST_F(GfxGlFrameOpenGl, TheFrameMatchesTheGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	SSpritesFrame frame(*m_pGraphics);
	frame.Draw();
	const std::unique_ptr<CBitmap> shot = ReadBack("frame.bmp");
	CDiscFile goldenFile(GraphicsFixture("frame_golden.bmp").c_str(), CFile::MODE_BINARY, false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(shot->GetWidth(), golden.GetWidth());
	ASSERT_EQ(shot->GetHeight(), golden.GetHeight());
	int differences = 0;
	for (int y = 0; y < golden.GetHeight(); ++y)
		for (int x = 0; x < golden.GetWidth(); ++x)
			for (int shift : {0, 8, 16})
				if (std::abs(int((shot->GetPixel(x, y) >> shift) & 0xFF) - int((golden.GetPixel(x, y) >> shift) & 0xFF)) >
				    2)
				{
					++differences;
					break;
				}
	EXPECT_EQ(differences, 0);
}
} // namespace
