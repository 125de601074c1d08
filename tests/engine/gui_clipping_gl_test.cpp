// Two gadgets as a player sees them on OpenGL (under xvfb-run in CI, label gl): the text
// box of a scrolling window that sticks out of the window's area is cut at the area's
// edge, and a 3D button's quad carries the button's text. Each frame is read back and
// compared with the same frame drawn without the text: the text's pixels lie where the
// text shows and nowhere else. The null forms (the scissor and the draws) are in
// gui_scrollbars_test.cpp. To look at the frames, run under a virtual display with
//     ZORV_SHOTS=FOLDER xvfb-run -a build/tests/engine_tests --gtest_filter='GuiClippingOpenGl.*'
// which writes them there as BMP files, as the game's "--screenshot" does.

#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/cameraview.h"
#include "gui/gui.h"
#include "gui/scrollbar.h"
#include "gui/scrollwindow.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/threedbutton.h"
#include "objects/spritetype.h"

#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t CLIPPING_CLEAR = 0xFF203040u;

// The pixels where two frames differ by more than 2 in a channel.
struct SDifference
{
	int count = 0;
	int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // the box around them
};

SDifference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
	SDifference difference;
	for (size_t i = 0; i < a.size() && i < b.size(); ++i)
	{
		bool differs = false;
		for (int shift : {0, 8, 16})
			differs |= std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > 2;
		if (!differs)
			continue;
		const int x = int(i % size_t(width));
		const int y = int(i / size_t(width));
		++difference.count;
		difference.left = std::min(difference.left, x);
		difference.top = std::min(difference.top, y);
		difference.right = std::max(difference.right, x + 1);
		difference.bottom = std::max(difference.bottom, y + 1);
	}
	return difference;
}

class GuiClippingOpenGl : public CGlGraphicsTest
{
protected:
	void SetUp() override
	{
		CGlGraphicsTest::SetUp();
		if (!m_pGraphics)
			return;
		SetSystemInterface(&m_Clocks);
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		m_pGraphics->ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		m_pGraphics->ReadDefinitionFile(GuiFixture("buttons3d.gfx").c_str());
		m_pGraphics->ReadDefinitionFile(GuiFixture("labelledbutton.gfx").c_str());
		m_pGraphics->ReadDefinitionFile("interface/core.gfx");
		m_pGraphics->LoadAllTypes();
		m_pGui = std::make_unique<CGui>(m_pGraphics.get());
		for (const char* file : {"scrollbars.gui", "labelledbutton.gui"})
		{
			const std::string path = GuiFixture(file);
			CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
			m_pGui->ReadDefinitionFile(reader);
		}
		m_pGui->ResolveTypes();
	}

	void TearDown() override
	{
		if (m_pGraphics)
		{
			m_pGui.reset();
			SetSystemInterface(nullptr);
			std::filesystem::current_path(m_Previous);
		}
		CGlGraphicsTest::TearDown();
	}

	int Width() const { return static_cast<int>(m_pGraphics->GetDevice()->GetBackBufferWidth()); }

	// The frame's pixels, opaque; written as NAME.bmp to ZORV_SHOTS when it is set.
	std::vector<uint32_t> ReadBack(const char* name)
	{
		if (const char* folder = std::getenv("ZORV_SHOTS"))
			m_pGraphics->SaveScreenshot(CString((std::string(folder) + "/" + name + ".bmp").c_str()));
		std::vector<uint32_t> pixels;
		m_pGraphics->GetDevice()->GetBackend().ReadBackBuffer(pixels);
		for (uint32_t& pixel : pixels)
			pixel |= 0xFF000000u;
		return pixels;
	}

	// The 2D interface drawn over the clear colour.
	std::vector<uint32_t> Draw2d(const char* name)
	{
		m_pGraphics->BeginScene(false);
		m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, CLIPPING_CLEAR,
		                                1.0f, 0);
		m_pGraphics->Render2d(false);
		m_pGraphics->EndScene();
		std::vector<uint32_t> pixels = ReadBack(name);
		m_pGraphics->Present();
		return pixels;
	}

	CFakeClockSystem m_Clocks;
	std::filesystem::path m_Previous;
	std::unique_ptr<CGui> m_pGui;
};
} // namespace

// The window's area runs from x = 100 to 300; the text box "far_text" stands 150 pixels
// into the content at y = 160 (the window's 100 and its 60), so that the scroll offset
// moves it: at 0 it starts at 250 and runs out of the area at the right, at 100 it lies
// inside, at 180 it starts at 70, left of the area. Its text shows inside the area only.
TEST_F(GuiClippingOpenGl, AScrollingWindowsTextBoxShowsOnlyInsideTheArea)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	auto* window = dynamic_cast<CScrollWindow*>(m_pGui->CreateScrollWindow("scroll_area"));
	ASSERT_NE(window, nullptr);
	CTextBox* box = window->GetTextBox("far_text");
	ASSERT_NE(box, nullptr);
	window->Show();
	m_pGraphics->Render2d(true);
	window->Layout();
	const int width = box->GetTextObject()->GetSize().first;
	ASSERT_GT(width, 60);
	const struct
	{
		float scroll;
		const char* name;
		int textLeft; // where the whole text would start on the screen
	} cases[] = {{0.0f, "clipped_right", 250}, {100.0f, "inside", 150}, {180.0f, "clipped_left", 70}};
	for (const auto& c : cases)
	{
		window->GetHorizontalBar()->SetValue(c.scroll, true);
		box->SetText("Far away");
		const std::vector<uint32_t> shown = Draw2d(c.name);
		box->SetText("");
		const std::vector<uint32_t> empty = Draw2d((std::string(c.name) + "_without_text").c_str());
		box->SetText("Far away");
		ASSERT_EQ(shown.size(), empty.size());
		const SDifference text = Compare(shown, empty, Width());
		// Glyph pixels, within the area's columns and the text's rows, as far as the text
		// reaches inside the area.
		EXPECT_GT(text.count, 40) << c.name;
		EXPECT_GE(text.left, std::max(100, c.textLeft)) << c.name;
		EXPECT_LE(text.right, std::min(300, c.textLeft + width)) << c.name;
		EXPECT_GE(text.top, 160) << c.name;
		EXPECT_LE(text.bottom, 180) << c.name;
		// The text reaches the edge it is cut at: the cut is the area's edge, not a
		// glyph's end.
		if (c.textLeft + width > 300)
		{
			EXPECT_GE(text.right, 290) << c.name;
		}
		if (c.textLeft < 100)
		{
			EXPECT_LE(text.left, 110) << c.name;
		}
	}
	window->Remove();
}

// The 3D button "labelled" stands at (1, 2, 3), 13 units ahead of the eye; its quad, two
// units wide with the small button's picture, carries "GLOBE" in the button's font,
// centred on it.
TEST_F(GuiClippingOpenGl, AThreeDButtonsQuadShowsItsText)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0.0f, 0.0f, -10.0f},
	                                                  CVector3{0.0f, 0.0f, 0.0f}, CVector3{0.0f, 1.0f, 0.0f}, false,
	                                                  0.7853982f, 1024.0f / 768.0f, 0.1f, 1000.0f, true);
	m_pGraphics->SetCurrentCameraView(view);
	auto* button = dynamic_cast<C3dButton*>(m_pGui->Create3dButton("labelled", 0));
	ASSERT_NE(button, nullptr);
	auto* quad = dynamic_cast<CTexturedQuadObject*>(button->GetObject3d());
	ASSERT_NE(quad, nullptr);
	ASSERT_EQ(quad->GetLabel(), "GLOBE");
	button->Show();
	// Where the quad's middle and its edges fall on the screen.
	const CMatrix4x4& viewMatrix = view->GetCamera().GetViewMatrix();
	const CMatrix4x4& projection = view->GetCamera().GetProjectionMatrix();
	const auto onScreen = [&](float x, float y, float z) {
		const CVector4 seen = CMatrix4x4::TransformRow(CVector4{x, y, z, 1.0f}, viewMatrix);
		return std::pair<float, float>{(seen.x * projection.m[0][0] / seen.z + 1.0f) * 512.0f,
		                               (1.0f - seen.y * projection.m[1][1] / seen.z) * 384.0f};
	};
	const auto [middleX, middleY] = onScreen(1.0f, 2.0f, 3.0f);
	const float half = std::abs(onScreen(2.0f, 2.0f, 3.0f).first - middleX);
	ASSERT_GT(half, 10.0f);

	CDevice& device = *m_pGraphics->GetDevice();
	const auto draw = [&](const char* name) {
		// The camera view's transforms, as the view's scene sets them before its objects.
		device.SetTransform(D3DTS_VIEW, viewMatrix);
		device.SetTransform(D3DTS_PROJECTION, projection);
		// Each frame starts from opaque drawing: the text's blending stays on after it.
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLIPPING_CLEAR, 1.0f, 0);
		quad->Render(*m_pGraphics, device, quad->GetMatrix(), 0.0f);
		device.EndScene();
		return ReadBack(name);
	};
	CBitmapFont* font = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont("vic_18"));
	ASSERT_NE(font, nullptr);
	const std::vector<uint32_t> shown = draw("button_with_text");
	quad->SetLabel("", font);
	const std::vector<uint32_t> plain = draw("button_without_text");
	quad->SetLabel("GLOBE", font);
	const SDifference text = Compare(shown, plain, Width());
	// The letters' pixels, around the middle of the quad and within it.
	EXPECT_GT(text.count, 40);
	EXPECT_GE(text.left, int(middleX - half) - 1);
	EXPECT_LE(text.right, int(middleX + half) + 2);
	EXPECT_LE(text.left, int(middleX));
	EXPECT_GE(text.right, int(middleX));
	EXPECT_LE(text.top, int(middleY) + 1);
	EXPECT_GE(text.bottom, int(middleY) - 1);
	// Nothing of the quad or its text beyond its edges: the frame there is the clear colour.
	const int width = Width();
	EXPECT_EQ(shown[size_t(middleY) * size_t(width) + size_t(middleX + half + 20.0f)], CLIPPING_CLEAR);
	EXPECT_EQ(shown[size_t(middleY) * size_t(width) + size_t(middleX - half - 20.0f)], CLIPPING_CLEAR);
	button->Remove();
	m_pGraphics->RemoveCameraView(view);
}
