// A window of texts on both back ends: a text in each alignment and position mode,
// colour codes, a wrapped paragraph, a text cut with " ...", a framed box rendered into
// a texture and shown on a quad, and a 3D text of two lines. The null back end checks
// its draw log; OpenGL (under xvfb-run in CI) reads the frame back and compares it with
// tests/fixtures/fonts/textwindow_golden.bmp, at most 2 apart per channel.
// ZORV_WRITE_GOLDEN=FOLDER writes the frame read back there.

#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "graphics/bitmapfont.h"
#include "graphics/d3dxtexture.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr uint32_t FONT_BACKGROUND = 0xFF283848u;

class CFontsFolder
{
public:
	CFontsFolder() : m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(std::string(ZORV_FIXTURES) + "/fonts");
	}
	~CFontsFolder() { std::filesystem::current_path(m_Previous); }

private:
	std::filesystem::path m_Previous;
};

// The window: the fixture fonts and a frame picture made in memory.
struct STextWindow
{
	explicit STextWindow(CGraphics& graphics) : m_Graphics(graphics)
	{
		CColorCodeTable::Clear();
		{
			CFontsFolder folder;
			graphics.ReadDefinitionFile("fonts.gfx");
		}
		m_pFont = dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont("small"));
		m_pFrame = MakeFrameTexture(*graphics.GetDevice());
	}
	~STextWindow()
	{
		SafeRelease(m_pBox);
		SafeRelease(m_pFrame);
		CColorCodeTable::Clear();
	}

	void Draw()
	{
		CDevice& device = *m_Graphics.GetDevice();
		CBitmapFont& font = *m_pFont;
		// The framed box first: rendering into a texture sets its own target.
		std::pair<int, int> textureSize{0, 0};
		std::pair<int, int> size{16, 16};
		m_Graphics.BeginScene(false);
		m_pBox = font.RenderToTexture(m_pBox, textureSize, size, "Framed \xA7Rbox\xA7G!", m_pFrame, 0, 0, {6, 6},
		                              CBitmapFont::ALIGN_LEFT, false);
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, FONT_BACKGROUND, 1.0f, 0);
		m_Graphics.Begin2D();
		int screen[2] = {};
		// Each alignment at position mode 0, in boxes of 200 down the left side.
		const char* const aligned[3] = {"Left \xA7Rred\xA7G green", "Right AV", "Centre TAV"};
		const int aligns[3] = {CBitmapFont::ALIGN_LEFT, CBitmapFont::ALIGN_RIGHT, CBitmapFont::ALIGN_CENTRE};
		for (int i = 0; i < 3; ++i)
			font.DrawText(aligned[i], aligns[i], 0, 20, 20 + 20 * i, 200, 16, 2, 2, screen);
		// Position modes 2 and 4.
		font.DrawText("Mode 2 from the bottom", CBitmapFont::ALIGN_LEFT, 2, 20, -400, 300, 16, 0, 0, screen);
		font.DrawText("Mode 4 centred", CBitmapFont::ALIGN_CENTRE, 4, 100, 100, 200, 16, 0, 0, screen);
		// A wrapped paragraph.
		font.DrawText("A paragraph of plain words wraps inside its box of one hundred and forty pixels.",
		              CBitmapFont::ALIGN_LEFT, 0, 20, 120, 140, 80, 0, 0, screen);
		// A text cut to its box.
		CString fitted;
		font.FitTextToBox("This sentence is far too long for its small box", fitted, 100, 12, {0, 0});
		font.DrawText(fitted, CBitmapFont::ALIGN_LEFT, 0, 20, 220, 100, 12, 0, 0, screen);
		// The framed box's texture on a quad.
		if (m_pBox)
			DrawTextureQuad(device, m_pBox, 400.0f, 40.0f, textureSize);
		// A 3D text of two lines in a perspective view.
		device.SetTransform(D3DTS_VIEW, CMatrix4x4::Identity());
		device.SetTransform(D3DTS_PROJECTION,
		                    CMatrix4x4::PerspectiveFovLH(0.7853982f, 1024.0f / 768.0f, 0.1f, 100.0f));
		device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
		font.DrawText3d("Three D\n\xA7Rtext", CBitmapFont::ALIGN_CENTRE, 0, CVector3{1.0f, -1.0f, 6.0f},
		                CVector3{0, 1, 0}, CVector3{1, 0, 0}, 0.4f, 1.0f, 0, 0);
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	CGraphics& m_Graphics;
	CBitmapFont* m_pFont = nullptr;
	CTexture* m_pFrame = nullptr;
	CTexture* m_pBox = nullptr;
};

class FontGl : public CNullGraphicsTest
{
};

TEST_F(FontGl, TheNullBackEndLogsTheWindowOfTexts)
{
	MakeGraphics(MakeProfile());
	STextWindow window(*m_pGraphics);
	ASSERT_NE(window.m_pFont, nullptr);
	Backend().EnableDrawLog(true);
	window.Draw();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	// Into the texture: the frame and the box's text in three runs of one colour; then
	// seven texts, one draw each; the box's quad; the 3D text.
	ASSERT_EQ(draws.size(), 13u);
	EXPECT_NE(draws[0].target, nullptr);
	EXPECT_EQ(draws[0].primitiveCount, 18u);
	for (size_t i = 1; i < 4; ++i)
		EXPECT_EQ(draws[i].target, draws[0].target) << i;
	EXPECT_EQ(draws[1].textureFactor, 0xFFFFFFFFu);
	EXPECT_EQ(draws[2].textureFactor, 0xFFFF0000u);
	EXPECT_EQ(draws[3].textureFactor, 0xFF00FF00u);
	for (size_t i = 4; i < 13; ++i)
		EXPECT_EQ(draws[i].target, nullptr) << i;
	EXPECT_EQ(draws[11].texture, draws[0].target);
	EXPECT_EQ(draws[12].fvf, static_cast<uint32_t>(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
	// The cut text ends in " ...".
	CString fitted;
	window.m_pFont->FitTextToBox("This sentence is far too long for its small box", fitted, 100, 12, {0, 0});
	EXPECT_EQ(fitted.GetStdString().substr(fitted.GetLength() - 4), " ...");
	// A second frame draws the same, the 2D texts from the cache.
	const uint32_t layouts = CBitmapFont::GetCounters().layouts;
	Backend().ClearDrawLog();
	window.Draw();
	EXPECT_EQ(Backend().GetDrawLog().size(), 13u);
	EXPECT_EQ(CBitmapFont::GetCounters().layouts, layouts);
}

class FontGlOpenGl : public CGlGraphicsTest
{
protected:
	CDiscTestSystemInterface m_System;
};

TEST_F(FontGlOpenGl, TheWindowOfTextsMatchesTheGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	STextWindow window(*m_pGraphics);
	ASSERT_NE(window.m_pFont, nullptr);
	window.Draw();
	const SGoldenComparison frame = CompareFrameWithGolden(
	    *m_pGraphics, "textwindow.bmp", std::string(ZORV_FIXTURES) + "/fonts/textwindow_golden.bmp", FONT_BACKGROUND);
	EXPECT_EQ(frame.differences, 0);
	// Text was drawn: the window is not the background alone.
	EXPECT_GT(frame.drawn, 1000);
}
} // namespace
