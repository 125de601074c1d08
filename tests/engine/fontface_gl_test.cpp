// A scene of texts drawn from font faces on both back ends: a text of a "font" type in
// each alignment, one rendered into a texture over a framed background and shown on a
// quad, and two map texts lying on the ground plane in perspective (the second sharing
// the first one's texture). The null back end checks its draw log; OpenGL (under
// xvfb-run in CI) reads the frame back and compares it with
// tests/fixtures/fonts/facescene_golden.bmp, at most 2 apart per channel.
// ZORV_WRITE_GOLDEN=FOLDER writes the frame read back there.

#include "graphics/camera.h"
#include "objects/maptext.h"
#include "objects/windowsfont.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t FACE_BACKGROUND = 0xFF203040u;

class CKeptObjects : public CGraphics::IObjectReceiver
{
public:
	void AddObject(CGraphicalObject* object) override { m_Objects.emplace_back(object); }
	std::vector<std::unique_ptr<CGraphicalObject>> m_Objects;
};

struct SFaceScene
{
	explicit SFaceScene(CGraphics& graphics) : m_Graphics(graphics)
	{
		{
			CCurrentFolder folder(std::string(ZORV_FIXTURES) + "/fonts");
			graphics.ReadDefinitionFile("faces.gfx");
		}
		m_pFont = dynamic_cast<CWindowsFont*>(graphics.GetFont("face_sans"));
		m_pFrame = MakeFrameTexture(*graphics.GetDevice());
		// Two labels of one text (the second sharing the first one's texture) and one of
		// another, on the ground plane.
		const struct
		{
			const char* text;
			float x, z;
			uint32_t color;
		} labels[3] = {{"Hamburg", -3.0f, 2.0f, 0xFFFFE080u},
		               {"Hamburg", 3.0f, -1.0f, 0xFF00FF00u},
		               {"Extraordinarily Incomprehensible", 0.0f, 5.0f, 0xFFFFFFFFu}};
		for (const auto& label : labels)
			graphics.CreateMapText("PlaceName", &m_Labels, CMatrix4x4::Translation(label.x, 0.0f, label.z), label.text,
			                       label.color, 4.0f);
	}
	~SFaceScene()
	{
		SafeRelease(m_pBox);
		SafeRelease(m_pFrame);
	}

	void Draw()
	{
		CDevice& device = *m_Graphics.GetDevice();
		CWindowsFont& font = *m_pFont;
		std::pair<int, int> textureSize{0, 0};
		std::pair<int, int> extent{0, 0};
		m_Graphics.BeginScene(false);
		m_pBox = font.RenderToTexture(m_pBox, textureSize, extent, "Framed text", m_pFrame, 0, 0, {6, 6},
		                              CBitmapFont::ALIGN_LEFT, false, 1, true, true);
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, FACE_BACKGROUND, 1.0f, 0);
		// The labels first, in a perspective view of the ground.
		device.SetTransform(D3DTS_VIEW, MakeLookAtLH(CVector3{0.0f, 10.0f, -8.0f}, CVector3{0.0f, 0.0f, 2.0f},
		                                             CVector3{0.0f, 1.0f, 0.0f}));
		device.SetTransform(D3DTS_PROJECTION,
		                    CMatrix4x4::PerspectiveFovLH(0.7853982f, 1024.0f / 768.0f, 0.1f, 100.0f));
		for (const auto& label : m_Labels.m_Objects)
			label->Render(m_Graphics, device, label->GetMatrix(), 0.0f);
		// The texts of each alignment in boxes of 300 down the left side.
		m_Graphics.Begin2D();
		int screen[2] = {};
		const char* const aligned[3] = {"Left of the box", "Right AVA", "Centre TAWAY"};
		const int aligns[3] = {CBitmapFont::ALIGN_LEFT, CBitmapFont::ALIGN_RIGHT, CBitmapFont::ALIGN_CENTRE};
		for (int i = 0; i < 3; ++i)
			font.DrawText(aligned[i], aligns[i], 0, 20, 20 + 24 * i, 300, 20, 0, 0, screen);
		// The framed box's texture on a quad.
		if (m_pBox)
			DrawTextureQuad(device, m_pBox, 600.0f, 40.0f, textureSize);
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	CGraphics& m_Graphics;
	CWindowsFont* m_pFont = nullptr;
	CTexture* m_pFrame = nullptr;
	CTexture* m_pBox = nullptr;
	CKeptObjects m_Labels;
};

class FontFaceGl : public CNullGraphicsTest
{
};

TEST_F(FontFaceGl, TheNullBackEndLogsTheSceneOfFaces)
{
	MakeGraphics(MakeProfile());
	SFaceScene scene(*m_pGraphics);
	ASSERT_NE(scene.m_pFont, nullptr);
	ASSERT_EQ(scene.m_Labels.m_Objects.size(), 3u);
	auto* first = dynamic_cast<CMapTextObject*>(scene.m_Labels.m_Objects[0].get());
	auto* second = dynamic_cast<CMapTextObject*>(scene.m_Labels.m_Objects[1].get());
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(first->GetTextureSlot(), second->GetTextureSlot());
	Backend().EnableDrawLog(true);
	scene.Draw();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	// Into the texture: the frame and the text; then the three labels, the three texts
	// and the box's quad.
	ASSERT_EQ(draws.size(), 9u);
	EXPECT_NE(draws[0].target, nullptr);
	EXPECT_EQ(draws[0].primitiveCount, 18u);
	EXPECT_EQ(draws[1].target, draws[0].target);
	CTexture* shared = m_pGraphics->GetTextureHandler().GetTexture(first->GetTextureSlot());
	EXPECT_EQ(draws[2].texture, shared);
	EXPECT_EQ(draws[3].texture, shared);
	EXPECT_NE(draws[4].texture, shared);
	CTexture* atlas = m_pGraphics->GetTextureHandler().GetTexture(scene.m_pFont->GetTextureSlot());
	for (size_t i = 5; i < 8; ++i)
		EXPECT_EQ(draws[i].texture, atlas) << i;
	EXPECT_EQ(draws[8].texture, draws[0].target);
	// A second frame draws the same into the same texture.
	Backend().ClearDrawLog();
	CTexture* box = scene.m_pBox;
	scene.Draw();
	EXPECT_EQ(Backend().GetDrawLog().size(), 9u);
	EXPECT_EQ(scene.m_pBox, box);
}

class FontFaceGlOpenGl : public CGlGraphicsTest
{
protected:
	CDiscTestSystemInterface m_System;
};

TEST_F(FontFaceGlOpenGl, TheSceneOfFacesMatchesTheGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	SFaceScene scene(*m_pGraphics);
	ASSERT_NE(scene.m_pFont, nullptr);
	scene.Draw();
	const SGoldenComparison frame = CompareFrameWithGolden(
	    *m_pGraphics, "facescene.bmp", std::string(ZORV_FIXTURES) + "/fonts/facescene_golden.bmp", FACE_BACKGROUND);
	EXPECT_EQ(frame.differences, 0);
	// Text was drawn: the frame is not the background alone.
	EXPECT_GT(frame.drawn, 1000);
}
} // namespace
