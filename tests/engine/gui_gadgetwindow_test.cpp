// The gadget window of tests/fixtures/gui/gadgets.gui: a list box of 10 rows with its
// vertical scroll bar, a horizontal slider with range-limit icons, three linked
// sliders, a radio group, an overlapping box of 10 entries, a 3D button, a 3D area with
// a drawing function, pie, line and bar charts, a progress bar of two textures, a
// scrolling, a tile and an animated sprite and a polyline, all on one screen. Then the
// scripted input: the wheel over the list, a click on the slider's track, a drag of one
// linked slider, a click on a radio box, the pointer over an overlapped entry.
//
// The null back end checks the values and the draw log; OpenGL (under xvfb-run in CI,
// label gl) reads the frames back: the first frame matches the golden image
// tests/fixtures/gui/gadgets_golden.tga at most 2 apart per channel, and each input
// changes the frame where its gadget is and nowhere else. To make the golden image
// again (after an intended change of the drawing), run under a virtual display:
//     ZORV_WRITE_GOLDEN=1 xvfb-run -a build/tests/engine_tests --gtest_filter='GuiGadgetWindowOpenGl.*'
// which writes the first frame over the file (a run-length coded TGA) and fails the
// comparison once, so that nobody forgets to look at the new picture.

#include "files/lexer.h"
#include "files/reader.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/listboxitem.h"
#include "gui/overlappingbox.h"
#include "gui/radiobuttongroup.h"
#include "gui/scrollbar.h"
#include "gui/scrollbargroup.h"
#include "gui/threedbutton.h"
#include "gui/threedgui.h"
#include "gui/window.h"
#include "objects/animatedsprite.h"
#include "objects/linechart.h"
#include "objects/object2d.h"
#include "objects/piechart.h"
#include "objects/polyline.h"
#include "objects/progressbar.h"
#include "objects/scrollingsprite.h"
#include "objects/spritetype.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t GADGET_WINDOW_CLEAR = 0xFF203040u;
constexpr uint32_t AREA_COLOUR = 0xFF40A0E0u;
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

struct SRectangle
{
	int left, top, right, bottom;
	bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The screen of the gadget window, built the same way on both back ends.
class CGadgetScreen
{
public:
	static constexpr int ROWS = 10;
	static constexpr int CARDS = 10;
	// Where the scripted input points.
	static constexpr int TRACK_X = 200 + 32 + 136; // half way along the slider's track
	static constexpr int TRACK_Y = 36;
	static constexpr int HOVERED_CARD = 4;

	explicit CGadgetScreen(CGraphics& graphics) : m_Graphics(graphics), m_Folder(ZORV_DATA)
	{
		for (const char* file : {"sample.gfx", "progress.gfx", "buttons3d.gfx"})
			graphics.ReadDefinitionFile(GuiFixture(file).c_str());
		graphics.LoadAllTypes();
		m_pGui = std::make_unique<CGui>(&graphics);
		const std::string path = GuiFixture("gadgets.gui");
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
		Input(); // a new GUI skips the passes of its first frame

		m_pList = dynamic_cast<CListboxGadget*>(m_pGui->CreateListbox("fx_list"));
		if (m_pList)
		{
			m_pList->Show();
			for (int i = 0; i < ROWS; ++i)
				m_pList->AddItem(new CStandardlistboxItem(m_pGui.get(), nullptr, i % 2 ? "fx_row_b" : "fx_row_a"), true);
		}
		m_pSlider = dynamic_cast<CScrollbar*>(m_pGui->CreateScrollbar("fx_slider", 0));
		if (m_pSlider)
			m_pSlider->Show();
		m_pLinks = dynamic_cast<CScrollbarGroup*>(m_pGui->CreateScrollbarGroup("fx_links"));
		if (m_pLinks)
			m_pLinks->Show();
		m_pBox = dynamic_cast<COverlappingElementsBox*>(m_pGui->CreateOverlappingElementsBox("fx_cards"));
		if (m_pBox)
		{
			for (int i = 0; i < CARDS; ++i)
			{
				m_Cards.push_back(new CStandardlistboxItem(m_pGui.get(), nullptr, i % 2 ? "fx_card_b" : "fx_card_a"));
				m_pBox->AddItem(m_Cards.back(), true);
			}
			// Showing the box shows the rows it holds.
			m_pBox->Show();
		}
		m_pGlobe = dynamic_cast<C3dButton*>(m_pGui->Create3dButton("fx_globe", 0));
		if (m_pGlobe)
			m_pGlobe->Show();
		m_pWindow = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow("fx_window"));
		if (!m_pWindow)
			return;
		m_pWindow->Show();
		m_pRadio = new CRadioButtonGroup(nullptr, &graphics, m_pGui.get(), m_pWindow, 7,
		                                 {"fx_radio_a", "fx_radio_b", "fx_radio_c"});
		m_pGui->AddObject(m_pRadio);
		m_pRadio->Select("fx_radio_a");
		// The 3D area at a place of the screen (the orientations of "threeDguiType"
		// blocks place areas in the 3D view's centred space).
		m_pArea = new C3dGuiArea(&m_AreaType, &graphics, nullptr, 160, 120, 300, 460);
		m_pGui->AddObject(m_pArea);
		m_pArea->SetDrawFunction(&CGadgetScreen::PaintArea, this);
		m_pArea->Show();
		FillCharts();
		// An animated sprite with a picture of its own, and a polyline.
		m_pAnimatedType = dynamic_cast<CSpriteType*>(graphics.GetSpriteType("GFX_sample_icon"));
		if (m_pAnimatedType)
		{
			m_pAnimatedType->AddRef();
			m_pAnimated = std::make_unique<CAnimatedSprite>(WIDTH, HEIGHT, "gfx/interface/button_small.tga",
			                                                m_pAnimatedType, &graphics);
			m_pAnimated->AttachToParent(m_pWindow->GetRoot());
			m_pAnimated->SetPosition(20.0f, 620.0f);
			m_pAnimated->SetState(3);
			m_pAnimated->Show();
		}
		m_pPolyline = graphics.CreatePolylineObject(m_pWindow->GetRoot());
		if (m_pPolyline)
		{
			for (const auto& [x, y] : std::vector<std::pair<int, int>>{{520, 620}, {600, 700}, {680, 640}, {760, 700}})
				m_pPolyline->AddPoint(x, y);
			m_pPolyline->SetLineColor(1.0f, 1.0f, 0.0f, 1.0f, false);
			m_pPolyline->Show();
		}
		// Two frames: the pictures load when first drawn and the next update lays the
		// parts out.
		Input();
		Input();
	}

	~CGadgetScreen()
	{
		if (m_pAnimated)
			m_pAnimated->Detach();
		m_pAnimated.reset();
		if (m_pAnimatedType)
			m_pAnimatedType->Release();
		if (m_pBox)
			m_pBox->DeleteAllItems();
		m_pGui.reset();
	}

	bool Complete() const { return Missing().empty(); }

	// The names of what was not made, for the failure message.
	std::string Missing() const
	{
		std::string missing;
		const std::pair<const char*, bool> parts[] = {
		    {"list", m_pList != nullptr}, {"slider", m_pSlider && m_pSlider->GetSliderButton()},
		    {"links", m_pLinks && m_pLinks->GetScrollbars().size() == 3 && m_pLinks->GetScrollbars()[1]->GetSliderButton()},
		    {"box", m_pBox != nullptr}, {"3D button", m_pGlobe != nullptr}, {"window", m_pWindow != nullptr},
		    {"radio", m_pRadio != nullptr}, {"3D area", m_pArea != nullptr}, {"pie", m_pPie != nullptr},
		    {"bars", m_pBars != nullptr}, {"line", m_pLine != nullptr}, {"progress", m_pProgress != nullptr},
		    {"ticker", m_pTicker != nullptr}, {"tiles", m_pTiles != nullptr}, {"animated", m_pAnimated != nullptr},
		    {"polyline", m_pPolyline != nullptr}};
		for (const auto& [name, made] : parts)
			if (!made)
				missing += std::string(" ") + name;
		return missing;
	}

	// The pointer rests on (x, y) for a frame (the hit list of a frame is the one the last
	// drawing found under the pointer), then a frame with the events.
	void Input(int x = -1, int y = -1, std::initializer_list<CInputEvent> events = {})
	{
		m_Mouse.m_Position = {x, y};
		m_Graphics.HitTest(static_cast<float>(x), static_cast<float>(y));
		m_Graphics.Render2d(true);
		CList<CInputEvent> none;
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, none);
		m_Graphics.HitTest(static_cast<float>(x), static_cast<float>(y));
		m_Graphics.Render2d(true);
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, list);
	}

	CInputEvent Mouse(int action, int button = MOUSE_BUTTON_LEFT) { return CInputEvent(&m_Mouse, action, button); }

	// The scripted input, one step each.
	void WheelOverTheList()
	{
		m_Mouse.m_Delta = -1;
		Input(60, 60, {Mouse(MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL)});
		m_Mouse.m_Delta = 0;
	}
	void Click(int x, int y)
	{
		Input(x, y);
		m_Mouse.m_Left = true;
		Input(x, y, {Mouse(MOUSE_ACTION_PRESS)});
		m_Mouse.m_Left = false;
		Input(x, y, {Mouse(MOUSE_ACTION_RELEASE)});
	}
	void ClickTheTrack() { Click(TRACK_X, TRACK_Y); }
	// The middle slider from where it stands to the far end of its track.
	void DragALinkedSlider()
	{
		CScrollbar* navy = m_pLinks->GetScrollbars()[1];
		const int x = navy->GetSliderButton()->GetPosition().first + 5;
		const int y = 130 + 16;
		Input(x, y);
		m_Mouse.m_Left = true;
		Input(x, y, {Mouse(MOUSE_ACTION_PRESS)});
		Input(x + 100, y);
		Input(200 + 32 + 330, y);
		m_Mouse.m_Left = false;
		Input(200 + 32 + 330, y, {Mouse(MOUSE_ACTION_RELEASE)});
	}
	void ClickTheSecondRadioBox() { Click(300 + 32, 240 + 32); }
	// A point of the hovered entry that the next entry does not cover.
	void PointAtAnOverlappedEntry() { Input(HoveredPoint().first, HoveredPoint().second); }
	std::pair<int, int> HoveredPoint() const { return {20 + 16 * HOVERED_CARD + 5, 340 + 10}; }

	// The draw function of the 3D area: it fills the area.
	static void PaintArea(void* user, CGraphics&, CDevice& device, const CMatrix4x4&)
	{
		auto* screen = static_cast<CGadgetScreen*>(user);
		++screen->m_AreaDraws;
		const SRectangle area = screen->AreaRectangle();
		const SRect rect{area.left, area.top, area.right, area.bottom};
		device.Clear(1, &rect, D3DCLEAR_TARGET, AREA_COLOUR, 1.0f, 0);
	}
	SRectangle AreaRectangle() const
	{
		return {m_pArea->GetX(), m_pArea->GetY(), m_pArea->GetX() + m_pArea->GetWidth(),
		        m_pArea->GetY() + m_pArea->GetHeight()};
	}

	// The rows shown, by index, and their places.
	std::vector<std::pair<int, std::pair<int16_t, int16_t>>> ShownRows() const
	{
		std::vector<std::pair<int, std::pair<int16_t, int16_t>>> shown;
		int index = 0;
		for (CStandardlistboxItem* item : m_pList->GetItems())
		{
			if (item->GetRow()->IsShown())
				shown.push_back({index, item->GetPosition()});
			++index;
		}
		return shown;
	}

	C2dObject* CardRoot(int index) const { return dynamic_cast<CFixedWindow*>(m_Cards[size_t(index)]->GetRow())->GetRoot(); }
	CGraphicalObject* TopCard() const
	{
		CGraphicalObject* child = m_pBox->GetBackground()->GetFirstChild();
		while (child && child->GetNext())
			child = child->GetNext();
		return child;
	}

	CGraphics& m_Graphics;
	CCurrentFolder m_Folder;
	std::unique_ptr<CGui> m_pGui;
	CScriptedMouse m_Mouse;
	CNullKeyboard m_Keyboard;
	CListboxGadget* m_pList = nullptr;
	CScrollbar* m_pSlider = nullptr;
	CScrollbarGroup* m_pLinks = nullptr;
	COverlappingElementsBox* m_pBox = nullptr;
	std::vector<CStandardlistboxItem*> m_Cards;
	C3dButton* m_pGlobe = nullptr;
	CFixedWindow* m_pWindow = nullptr;
	CRadioButtonGroup* m_pRadio = nullptr;
	C3dGuiType m_AreaType{nullptr, nullptr};
	C3dGuiArea* m_pArea = nullptr;
	int m_AreaDraws = 0;
	CChartObject* m_pPie = nullptr;
	CBarChartObject* m_pBars = nullptr;
	CLineChartObject* m_pLine = nullptr;
	CProgressBarObject* m_pProgress = nullptr;
	CScrollingSpriteObject* m_pTicker = nullptr;
	C2dObject* m_pTiles = nullptr;
	CSpriteType* m_pAnimatedType = nullptr;
	std::unique_ptr<CAnimatedSprite> m_pAnimated;
	CPolylineObject* m_pPolyline = nullptr;

private:
	template <class T>
	T* IconSprite(const char* name)
	{
		CIcon* icon = m_pWindow->GetIcon(name);
		return icon ? dynamic_cast<T*>(icon->GetSprite()) : nullptr;
	}

	void FillCharts()
	{
		m_pPie = IconSprite<CChartObject>("fx_pie");
		if (m_pPie)
			m_pPie->SetEntries({{1, 1.0f, 0.0f, 0.0f, 1.0f, false},
			                    {1, 0.0f, 1.0f, 0.0f, 1.0f, false},
			                    {2, 0.0f, 0.0f, 1.0f, 1.0f, false}},
			                   true);
		m_pBars = IconSprite<CBarChartObject>("fx_bars");
		if (m_pBars)
		{
			std::vector<std::pair<int, CColor>> values;
			for (int value : {20, 100, 60, 40, 80})
				values.emplace_back(value, CColor(0.9f, 0.5f, 0.1f, 1.0f));
			m_pBars->SetValues(values);
		}
		m_pLine = IconSprite<CLineChartObject>("fx_line");
		if (m_pLine)
		{
			std::vector<std::pair<int, CColor>> values;
			for (int value : {10, 40, 30, 70, 50, 90, 20})
				values.emplace_back(value, CColor(0.2f, 1.0f, 0.4f, 1.0f));
			m_pLine->SetValues(values);
		}
		m_pProgress = IconSprite<CProgressBarObject>("fx_progress");
		if (m_pProgress)
			m_pProgress->SetState(60);
		m_pTicker = IconSprite<CScrollingSpriteObject>("fx_ticker");
		if (m_pTicker)
			m_pTicker->SetState(6);
		m_pTiles = IconSprite<C2dObject>("fx_tiles");
	}
};

// The techniques of the draws in the log, in order (the fixed-function draws as "-").
std::vector<std::string> Techniques(const std::vector<SNullDraw>& draws)
{
	std::vector<std::string> techniques;
	for (const SNullDraw& draw : draws)
		techniques.push_back(draw.technique.IsEmpty() ? std::string("-") : std::string(draw.technique.GetCharPtr()));
	return techniques;
}

// Where in the draw log each technique first appears (-1: nowhere).
int FirstDraw(const std::vector<std::string>& techniques, const std::string& technique)
{
	const auto found = std::find(techniques.begin(), techniques.end(), technique);
	return found == techniques.end() ? -1 : static_cast<int>(found - techniques.begin());
}
} // namespace

class GuiGadgetWindow : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		MakeGraphics(MakeProfile());
	}
	void TearDown() override
	{
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
	}

	std::vector<SNullDraw> DrawLog()
	{
		Backend().EnableDrawLog(true);
		Backend().ClearDrawLog();
		m_pGraphics->Render2d(true);
		Backend().EnableDrawLog(false);
		return Backend().GetDrawLog();
	}
};

TEST_F(GuiGadgetWindow, TheWindowIsBuiltAndTheScriptedInputMovesItsGadgets)
{
	CGadgetScreen screen(*m_pGraphics);
	ASSERT_TRUE(screen.Complete()) << screen.Missing();

	// As built: five rows of 32 from the first, the slider at 0, the linked three at 0.5,
	// the first radio box checked, the last entry on top.
	const std::vector<std::pair<int, std::pair<int16_t, int16_t>>> firstPage = {
	    {0, {0, 0}}, {1, {0, 32}}, {2, {0, 64}}, {3, {0, 96}}, {4, {0, 128}}};
	EXPECT_EQ(screen.ShownRows(), firstPage);
	EXPECT_EQ(screen.m_pList->GetScrollbar()->GetMaxThousandths(), 5000);
	EXPECT_EQ(screen.m_pSlider->GetStoredValue(), 0);
	for (const char* name : {"fx_army", "fx_navy", "fx_air"})
		EXPECT_EQ(screen.m_pLinks->GetValue(name), 500) << name;
	EXPECT_EQ(screen.m_pRadio->GetSelected(), screen.m_pWindow->GetCheckBox("fx_radio_a"));
	EXPECT_EQ(screen.TopCard(), screen.CardRoot(CGadgetScreen::CARDS - 1));
	EXPECT_EQ(screen.m_pBox->GetStep(), 16.0f);
	EXPECT_EQ(screen.m_pPie->GetEntries()[2].value, 50);
	EXPECT_EQ(screen.m_pProgress->GetState(), 60);
	EXPECT_EQ(screen.m_pTicker->GetState(), 2);
	EXPECT_GE(screen.m_AreaDraws, 1);

	// The draw log follows the tree: the window's charts and sprites in the order of its
	// type (pie, bars, line, progress bar, scrolling sprite), the animated sprite and the
	// polyline after them, and the 3D area's fill once.
	const std::vector<SNullDraw> log = DrawLog();
	const std::vector<std::string> techniques = Techniques(log);
	const int bars = FirstDraw(techniques, "barchart");
	const int line = FirstDraw(techniques, "linechart");
	ASSERT_GE(bars, 0);
	ASSERT_GE(line, 0);
	EXPECT_LT(bars, line);
	EXPECT_EQ(log[size_t(line)].primitiveCount, 2u * 6u);
	EXPECT_EQ(log[size_t(bars)].primitiveCount, 2u * 5u);
	// The pie's slices are fans drawn just before the bars, the progress bar and the
	// ticker after the line.
	ASSERT_GT(bars, 0);
	EXPECT_EQ(log[size_t(bars) - 1].primitiveType, D3DPT_TRIANGLEFAN);
	// Then the progress bar, the ticker, the tiles, the animated sprite (in its "over"
	// state) and last the polyline's three segments.
	const std::vector<std::string> tail = {"linechart", "ColorProgress", "ScrollTech", "up", "over", "-"};
	ASSERT_EQ(techniques.size(), size_t(line) + tail.size());
	EXPECT_EQ(std::vector<std::string>(techniques.begin() + line, techniques.end()), tail);
	EXPECT_EQ(log.back().primitiveCount, 2u * 3u);
	int areaFills = 0;
	for (const SNullClear& clear : Backend().GetClearLog())
		areaFills += clear.color == AREA_COLOUR ? 1 : 0;
	EXPECT_EQ(areaFills, 1);
	const size_t drawsBefore = log.size();

	// The wheel over the list: one row down.
	screen.WheelOverTheList();
	EXPECT_EQ(screen.m_pList->GetScrollbar()->GetStoredValue(), 1000);
	const std::vector<std::pair<int, std::pair<int16_t, int16_t>>> secondPage = {
	    {1, {0, 0}}, {2, {0, 32}}, {3, {0, 64}}, {4, {0, 96}}, {5, {0, 128}}};
	EXPECT_EQ(screen.ShownRows(), secondPage);

	// A click half way along the slider's track: 5, snapped to 4, the slider where 4 of
	// 0 .. 10 puts it on the 272 pixels it travels.
	screen.ClickTheTrack();
	EXPECT_EQ(screen.m_pSlider->GetStoredValue(), 4000);
	EXPECT_EQ(screen.m_pSlider->GetSliderButton()->GetPosition(), (std::pair<int16_t, int16_t>{200 + 32 + 108, 20}));

	// The middle linked slider dragged to its end: 1, the other two lowered to 0.5 together.
	screen.DragALinkedSlider();
	EXPECT_EQ(screen.m_pLinks->GetValue("fx_navy"), 1000);
	EXPECT_EQ(screen.m_pLinks->GetValue("fx_army") + screen.m_pLinks->GetValue("fx_air"), 500);
	EXPECT_LT(screen.m_pLinks->GetValue("fx_army"), 500);
	EXPECT_LT(screen.m_pLinks->GetValue("fx_air"), 500);

	// A click on the second radio box moves the selection.
	screen.ClickTheSecondRadioBox();
	EXPECT_EQ(screen.m_pRadio->GetSelected(), screen.m_pWindow->GetCheckBox("fx_radio_b"));
	EXPECT_FALSE(screen.m_pWindow->GetCheckBox("fx_radio_a")->IsChecked());
	EXPECT_TRUE(screen.m_pWindow->GetCheckBox("fx_radio_b")->IsChecked());

	// The pointer over an overlapped entry brings it on top; the others keep their order.
	screen.PointAtAnOverlappedEntry();
	EXPECT_EQ(screen.TopCard(), screen.CardRoot(CGadgetScreen::HOVERED_CARD));
	EXPECT_EQ(screen.m_pBox->GetBackground()->GetFirstChild(), screen.CardRoot(0));

	// The same things are drawn after the input, in as many draws.
	EXPECT_EQ(DrawLog().size(), drawsBefore);
}

// The same on OpenGL: the frames read back.
class GuiGadgetWindowOpenGl : public CGlGraphicsTest
{
protected:
	std::vector<uint32_t> DrawAndReadBack()
	{
		m_pGraphics->BeginScene(false);
		m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, GADGET_WINDOW_CLEAR, 1.0f,
		                                0);
		m_pGraphics->Render2d(false);
		m_pGraphics->EndScene();
		m_pGraphics->Present();
		std::vector<uint32_t> pixels = ReadPresentedFrame(*m_pGraphics);
		EXPECT_FALSE(pixels.empty());
		for (uint32_t& pixel : pixels)
			pixel |= 0xFF000000u;
		return pixels;
	}

	static bool Differs(uint32_t a, uint32_t b)
	{
		for (int shift : {0, 8, 16})
			if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
				return true;
		return false;
	}

	// The pixels that differ, inside and outside the rectangles; the box around those
	// outside goes to the failure messages.
	std::pair<int, int> Changes(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
	                            std::initializer_list<SRectangle> where)
	{
		int inside = 0;
		int outside = 0;
		m_Outside = {WIDTH, HEIGHT, -1, -1};
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = 0; x < WIDTH; ++x)
			{
				const size_t i = size_t(y) * WIDTH + size_t(x);
				if (!Differs(before[i], after[i]))
					continue;
				const bool in = std::any_of(where.begin(), where.end(), [&](const SRectangle& r) { return r.Contains(x, y); });
				(in ? inside : outside) += 1;
				if (!in)
					m_Outside = {std::min(m_Outside.left, x), std::min(m_Outside.top, y),
					             std::max(m_Outside.right, x + 1), std::max(m_Outside.bottom, y + 1)};
			}
		return {inside, outside};
	}

	// The golden image: run-length coded 24-bit TGA (type 10, rows from the top).
	static void WriteTga(const std::string& path, const std::vector<uint32_t>& pixels)
	{
		std::vector<uint8_t> out(18, 0);
		out[2] = 10;
		out[12] = WIDTH & 0xFF;
		out[13] = WIDTH >> 8;
		out[14] = HEIGHT & 0xFF;
		out[15] = HEIGHT >> 8;
		out[16] = 24;
		out[17] = 0x20;
		for (int y = 0; y < HEIGHT; ++y)
		{
			const uint32_t* row = &pixels[size_t(y) * WIDTH];
			int x = 0;
			while (x < WIDTH)
			{
				int run = 1;
				while (x + run < WIDTH && run < 128 && row[x + run] == row[x])
					++run;
				if (run > 1)
				{
					out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
					for (int shift : {0, 8, 16})
						out.push_back(static_cast<uint8_t>(row[x] >> shift));
					x += run;
					continue;
				}
				int raw = 1;
				while (x + raw < WIDTH && raw < 128 && !(x + raw + 1 < WIDTH && row[x + raw] == row[x + raw + 1]))
					++raw;
				out.push_back(static_cast<uint8_t>(raw - 1));
				for (int i = 0; i < raw; ++i)
					for (int shift : {0, 8, 16})
						out.push_back(static_cast<uint8_t>(row[x + i] >> shift));
				x += raw;
			}
		}
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
	}

	static std::vector<uint32_t> ReadTga(const std::string& path)
	{
		const std::string data = ReadWholeText(path);
		std::vector<uint32_t> pixels;
		if (data.size() < 18 || data[2] != 10 || uint8_t(data[16]) != 24 ||
		    (uint8_t(data[12]) | uint8_t(data[13]) << 8) != WIDTH || (uint8_t(data[14]) | uint8_t(data[15]) << 8) != HEIGHT)
			return pixels;
		const auto byte = [&](size_t i) { return i < data.size() ? uint32_t(uint8_t(data[i])) : 0u; };
		size_t at = 18 + uint8_t(data[0]);
		const size_t count = size_t(WIDTH) * HEIGHT;
		while (pixels.size() < count && at < data.size())
		{
			const uint32_t header = byte(at++);
			const size_t run = (header & 0x7F) + 1;
			if (header & 0x80)
			{
				const uint32_t pixel = 0xFF000000u | byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16;
				at += 3;
				pixels.insert(pixels.end(), std::min(run, count - pixels.size()), pixel);
			}
			else
				for (size_t i = 0; i < run && pixels.size() < count; ++i, at += 3)
					pixels.push_back(0xFF000000u | byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16);
		}
		if (pixels.size() != count)
			pixels.clear();
		return pixels;
	}

	CDiscTestSystemInterface m_System;
	SRectangle m_Outside{};
};

TEST_F(GuiGadgetWindowOpenGl, TheFrameMatchesTheGoldenImageAndFollowsTheInput)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	SetSystemInterface(&m_System);
	{
		CGadgetScreen screen(*m_pGraphics);
		ASSERT_TRUE(screen.Complete()) << screen.Missing();
		const std::vector<uint32_t> first = DrawAndReadBack();
		ASSERT_EQ(first.size(), size_t(WIDTH) * HEIGHT);
		const std::string goldenPath = GuiFixture("gadgets_golden.tga");
		if (std::getenv("ZORV_WRITE_GOLDEN"))
		{
			WriteTga(goldenPath, first);
			ADD_FAILURE() << "wrote " << goldenPath << ": look at it, then run again without ZORV_WRITE_GOLDEN";
		}
		const std::vector<uint32_t> golden = ReadTga(goldenPath);
		ASSERT_EQ(golden.size(), first.size()) << goldenPath;
		const auto [goldenDifferences, none] = Changes(golden, first, {});
		EXPECT_EQ(goldenDifferences + none, 0);
		// The golden image itself shows the gadgets: the 3D area's fill and the rows.
		const SRectangle area = screen.AreaRectangle();
		EXPECT_EQ(first[size_t(area.top + 5) * WIDTH + size_t(area.left + 5)] & 0xFFFFFF, AREA_COLOUR & 0xFFFFFF);
		EXPECT_NE(first[size_t(30) * WIDTH + 30], first[size_t(30) * WIDTH + 300]);

		// Each input changes the frame where its gadget stands and nowhere else (a pixel
		// more at the right and lower edges, which the quads' last rows may reach). The
		// frame before it is the one with the pointer at rest where the input starts
		// (away from the entries for the hover), so that a gadget left by the pointer
		// goes back to its look before that frame.
		const SRectangle list{20, 20, 20 + 100 + 4 + 32 + 1, 20 + 160 + 1};
		const SRectangle slider{200, 20, 600 + 1, 52 + 1};
		const SRectangle links{200, 80, 600 + 1, 212 + 1};
		const SRectangle radio{200, 240, 464 + 1, 304 + 1};
		const SRectangle cards{20, 340, 220 + 64 + 1, 400 + 1};
		const auto navySlider = [&screen] {
			return std::pair<int, int>{screen.m_pLinks->GetScrollbars()[1]->GetSliderButton()->GetPosition().first + 5,
			                           130 + 16};
		};
		const struct
		{
			const char* what;
			void (CGadgetScreen::*input)();
			std::function<std::pair<int, int>()> rest;
			SRectangle where;
		} steps[] = {
		    {"wheel", &CGadgetScreen::WheelOverTheList, [] { return std::pair<int, int>{60, 60}; }, list},
		    {"track click", &CGadgetScreen::ClickTheTrack,
		     [] { return std::pair<int, int>{CGadgetScreen::TRACK_X, CGadgetScreen::TRACK_Y}; }, slider},
		    {"linked drag", &CGadgetScreen::DragALinkedSlider, navySlider, links},
		    {"radio click", &CGadgetScreen::ClickTheSecondRadioBox, [] { return std::pair<int, int>{332, 272}; }, radio},
		    {"hover", &CGadgetScreen::PointAtAnOverlappedEntry, [] { return std::pair<int, int>{10, 740}; }, cards},
		};
		for (const auto& step : steps)
		{
			const auto [x, y] = step.rest();
			screen.Input(x, y);
			const std::vector<uint32_t> before = DrawAndReadBack();
			(screen.*step.input)();
			const std::vector<uint32_t> after = DrawAndReadBack();
			ASSERT_EQ(after.size(), before.size());
			const auto [inside, outside] = Changes(before, after, {step.where});
			EXPECT_GT(inside, 100) << step.what;
			EXPECT_EQ(outside, 0) << step.what << ": changed from (" << m_Outside.left << ", " << m_Outside.top
			                      << ") to (" << m_Outside.right << ", " << m_Outside.bottom << ")";
		}
		// The values behind the pictures, as on the null back end.
		EXPECT_EQ(screen.m_pList->GetScrollbar()->GetStoredValue(), 1000);
		EXPECT_EQ(screen.m_pSlider->GetStoredValue(), 4000);
		EXPECT_EQ(screen.m_pLinks->GetValue("fx_navy"), 1000);
		EXPECT_EQ(screen.m_pRadio->GetSelected(), screen.m_pWindow->GetCheckBox("fx_radio_b"));
		EXPECT_EQ(screen.TopCard(), screen.CardRoot(CGadgetScreen::HOVERED_CARD));
	}
	SetSystemInterface(nullptr);
}
