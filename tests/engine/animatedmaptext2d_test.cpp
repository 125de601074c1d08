// The 2D map text: its states, its text rendered once per showing, the quad inside its
// insets, its hit rectangle and its draw, on the null back end with the fixture fonts.

#include "objects/animatedmaptext2d.h"

#include "graphics/bitmapfont.h"
#include "graphics/nullbackend.h"
#include "objects/animatedmaptexttype.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
class AnimatedMapText2d : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		{
			CCurrentFolder folder(std::string(ZORV_FIXTURES) + "/fonts");
			m_pGraphics->ReadDefinitionFile("fonts.gfx");
		}
		CTexture* texture = nullptr;
		ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(128, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
		          D3D_OK);
		m_pGraphics->GetTextureHandler().AddTexture("maptext_bg", texture, {128, 32});
	}
	// A text made where the button effect's file is found.
	std::unique_ptr<CAnimatedMapText2d> Make()
	{
		CCurrentFolder folder(ZORV_DATA);
		return std::make_unique<CAnimatedMapText2d>(&m_Type, m_pGraphics.get(), 1024, 768);
	}
	CAnimatedMapTextType m_Type;
};
} // namespace

TEST_F(AnimatedMapText2d, StatesNameTheirTechnique)
{
	auto text = Make();
	EXPECT_EQ(text->GetStateName(), "up");
	struct SCase
	{
		int state;
		const char* name;
	};
	const SCase cases[] = {{3, "over"}, {0, "up"}, {1, "up"}, {2, "down"}, {4, "disable"}, {9, "up"}};
	for (const SCase& test : cases)
	{
		text->SetState(test.state);
		EXPECT_EQ(text->GetStateName(), test.name) << test.state;
	}
}

TEST_F(AnimatedMapText2d, HidingAndShowingRendersTheTextOnce)
{
	auto text = Make();
	text->SetText("small", "Berlin", "maptext_bg", 100, 20, 0, 0, CBitmapFont::ALIGN_CENTRE, true);
	EXPECT_EQ(text->GetRenderCount(), 1);
	ASSERT_NE(text->GetTextTexture(), nullptr);
	EXPECT_NE(text->GetBackgroundTexture(), nullptr);
	EXPECT_TRUE(text->HasQuad());

	text->Hide();
	EXPECT_EQ(text->GetTextTexture(), nullptr) << "a hidden text holds no textures";
	EXPECT_EQ(text->GetBackgroundTexture(), nullptr);
	text->Show();
	EXPECT_EQ(text->GetRenderCount(), 2);
	EXPECT_NE(text->GetTextTexture(), nullptr);
	EXPECT_NE(text->GetBackgroundTexture(), nullptr);
	text->Show();
	Backend().EnableDrawLog(true);
	m_pGraphics->BeginScene(false);
	text->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	EXPECT_EQ(text->GetRenderCount(), 2) << "shown twice, drawn once: no further rendering";

	// A text set while hidden waits for the showing.
	text->Hide();
	text->SetText("small", "Paris", "", 80, 20, 0, 0, CBitmapFont::ALIGN_LEFT, false);
	EXPECT_EQ(text->GetRenderCount(), 2);
	text->Show();
	EXPECT_EQ(text->GetRenderCount(), 3);

	// A lost device takes the texture and the quad; the reset makes them again.
	text->OnLostDevice();
	EXPECT_EQ(text->GetTextTexture(), nullptr);
	EXPECT_FALSE(text->HasQuad());
	text->OnResetDevice();
	EXPECT_NE(text->GetTextTexture(), nullptr);
	EXPECT_TRUE(text->HasQuad());
}

TEST_F(AnimatedMapText2d, TheQuadLeavesOutTheInsetsAndANarrowTextDrawsNothing)
{
	auto text = Make();
	text->SetText("small", "Rome", "", 100, 20, 0, 0, CBitmapFont::ALIGN_LEFT, false);
	const auto [w, h] = text->GetTextSize();
	const auto [tw, th] = text->GetTextureSize();
	ASSERT_GT(w, 8);
	ASSERT_GT(tw, 0);
	EXPECT_EQ(text->GetSize(), (std::pair<int16_t, int16_t>{int16_t(w), int16_t(h)}));
	text->SetBordersLeftTop(4, 2);
	text->SetBordersRightBottom(3, 1);
	ASSERT_TRUE(text->HasQuad());
	const auto& quad = text->GetQuad();
	// Strip order: lower left, upper left, lower right, upper right.
	EXPECT_FLOAT_EQ(quad[0].x, 4.0f);
	EXPECT_FLOAT_EQ(quad[0].y, 1.0f);
	EXPECT_FLOAT_EQ(quad[1].y, float(h - 2 - 1));
	EXPECT_FLOAT_EQ(quad[2].x, float(w - 3 - 1));
	EXPECT_FLOAT_EQ(quad[0].u, 4.0f / float(tw));
	EXPECT_FLOAT_EQ(quad[3].u, float(w - 3) / float(tw));
	EXPECT_FLOAT_EQ(quad[1].v, 2.0f / float(th));
	EXPECT_FLOAT_EQ(quad[0].v, float(h - 1) / float(th));

	// Strictly inside one frame's rectangle at the corner.
	const std::pair<float, float> corner = text->GetCenter();
	EXPECT_EQ(text->HitTest2d(corner.first + 1, corner.second + 1), 1);
	EXPECT_EQ(text->HitTest2d(corner.first, corner.second + 1), 0);
	EXPECT_EQ(text->HitTest2d(corner.first + float(w), corner.second + 1), 0);

	// An inset as wide as the text leaves no quad, and nothing is drawn.
	text->SetBordersLeftTop(w, 0);
	EXPECT_FALSE(text->HasQuad());
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->BeginScene(false);
	text->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	EXPECT_TRUE(Backend().GetDrawLog().empty());

	// With the inset gone, one strip of two triangles in the state's technique.
	text->SetBordersLeftTop(0, 0);
	text->SetState(3);
	m_pGraphics->BeginScene(false);
	text->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveType, D3DPT_TRIANGLESTRIP);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 2u);
	EXPECT_EQ(Backend().GetDrawLog()[0].technique, "over");
}

TEST_F(AnimatedMapText2d, AMissingFontLeavesNoTextureAndDrawsNothing)
{
	auto text = Make();
	text->SetText("no_such_font", "Oslo", "", 60, 20, 0, 0, CBitmapFont::ALIGN_LEFT, false);
	EXPECT_EQ(text->GetTextTexture(), nullptr);
	EXPECT_EQ(text->GetRenderCount(), 0);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->BeginScene(false);
	text->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	EXPECT_TRUE(Backend().GetDrawLog().empty());
}
