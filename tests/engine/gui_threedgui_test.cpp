// 3D GUI areas and closed windows: where "threeDguiType" blocks place their areas for
// every orientation, what their readers report, and the window of
// tests/fixtures/gui/threedgui.gui (a text, a close button and an area at the lower
// left) opened and closed with its button: off the screen at once, deleted by the GUI at
// its next frame after the focus it held was forgotten. The null back end checks the
// draw log; OpenGL (under xvfb-run in CI) reads the frames back: the frame after the
// close equals the frame before the opening, at most 2 apart per channel.

#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/observers.h"
#include "gui/threedgui.h"
#include "gui/window.h"
#include "gui/windowtype.h"
#include "log/logstream.h"
#include "objects/object2d.h"

#include "../common/currentfolder.h"
#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t THREED_GUI_CLEAR = 0xFF203040u;

// Closes the window when its button is clicked, as a screen does.
class CCloser
{
public:
	explicit CCloser(CFixedWindow* window) : m_pWindow(window) {}
	void Close() { m_pWindow->Remove(); }
	CFixedWindow* m_pWindow;
};

// The GUI of the fixture files over a graphics object: the pictures load from data/
// when they first show, so the test runs in that folder.
class CAreaGui
{
public:
	explicit CAreaGui(CGraphics& graphics) : m_Graphics(graphics), m_Folder(ZORV_DATA)
	{
		graphics.ReadDefinitionFile("interface/core.gfx");
		graphics.ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		graphics.LoadAllTypes();
		m_pGui = std::make_unique<CGui>(&graphics);
		const std::string path = GuiFixture("threedgui.gui");
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
		// A new GUI skips the passes of its first frame.
		Input();
	}

	CFixedWindow* Open(const char* name)
	{
		auto* window = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow(name));
		if (window)
			window->Show();
		return window;
	}

	// The pointer goes to (x, y) and rests there for a frame (the hit list of a frame is
	// the one the last drawing found under the pointer), then a frame with the events.
	void Input(int x = -1, int y = -1, std::initializer_list<CInputEvent> events = {})
	{
		m_Mouse.m_Position = {x, y};
		m_Graphics.HitTest(static_cast<float>(x), static_cast<float>(y));
		m_Graphics.Render2d(true);
		CList<CInputEvent> none;
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, none);
		m_Graphics.Render2d(true);
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, list);
	}

	// A click on the centre of the button: pointer over it, press, release.
	void Click(const C2dObject* sprite)
	{
		const std::pair<float, float> centre = sprite->GetCenter();
		const int x = static_cast<int>(centre.first);
		const int y = static_cast<int>(centre.second);
		Input(x, y, {CInputEvent(&m_Mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT)});
		CList<CInputEvent> release;
		release.AddTail(CInputEvent(&m_Mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT));
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, release);
	}

	CGraphics& m_Graphics;
	CCurrentFolder m_Folder;
	std::unique_ptr<CGui> m_pGui;
	CScriptedMouse m_Mouse;
	CNullKeyboard m_Keyboard;
};

// The type of that name inside the window type of that name.
C3dGuiType* FindAreaType(CGui& gui, const char* window, const char* area)
{
	auto* type = dynamic_cast<CWindowType*>(gui.FindType(window));
	return type ? dynamic_cast<C3dGuiType*>(type->FindChildType(area, true)) : nullptr;
}

// A top-level object that notes the GUI's focus at the moment it is deleted.
class CFocusWitness : public CGuiObject
{
public:
	CFocusWitness(CGui* gui, std::vector<std::string>& log, std::string name)
	    : CGuiObject(nullptr, gui), m_Log(log), m_Name(std::move(name))
	{
		SetShown(true);
	}
	~CFocusWitness() override
	{
		m_Log.push_back("deleted " + m_Name + (GetGui()->GetFocus() == this ? " with the focus" : ""));
	}
	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override
	{
		m_Log.push_back("update " + m_Name);
		if (m_OnUpdate)
			m_OnUpdate();
	}
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }
	void LoseFocus() override { m_Log.push_back("lose " + m_Name); }

	std::vector<std::string>& m_Log;
	std::string m_Name;
	std::function<void()> m_OnUpdate;
};
} // namespace

// ---------------------------------------------------------------------------------------
// Placing and reading

class GuiAreas : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		m_pAreas = std::make_unique<CAreaGui>(*m_pGraphics);
	}
	void TearDown() override
	{
		m_pAreas.reset();
		CNullGraphicsTest::TearDown();
	}

	std::unique_ptr<CAreaGui> m_pAreas;
};

TEST_F(GuiAreas, EachOrientationPlacesTheAreaWhereItsRuleSays)
{
	// At 1024 x 768, every block at position (10, 20) but "odd_keys" at (-30, 40).
	const struct
	{
		const char* name;
		std::pair<int16_t, int16_t> position;
		std::pair<int, int> size;
	} cases[] = {{"lower_left", {522, -364}, {200, 150}}, {"centre", {10, 1536}, {200, 150}},
	             {"lower_case", {0, 0}, {200, 150}},      {"american", {0, 0}, {200, 150}},
	             {"padded", {0, 0}, {200, 150}},          {"upper_left", {0, 0}, {200, 150}},
	             {"unoriented", {0, 0}, {200, 150}},      {"odd_keys", {482, -344}, {64, 48}}};
	CFixedWindow* window = m_pAreas->Open("area_cases");
	ASSERT_NE(window, nullptr);
	for (const auto& test : cases)
	{
		C3dGuiArea* area = window->Get3dGui(test.name);
		ASSERT_NE(area, nullptr) << test.name;
		EXPECT_EQ(area->GetPosition(), test.position) << test.name;
		EXPECT_EQ(area->GetWidth(), test.size.first) << test.name;
		EXPECT_EQ(area->GetHeight(), test.size.second) << test.name;
		EXPECT_EQ(area->GetType(), FindAreaType(*m_pAreas->m_pGui, "area_cases", test.name)) << test.name;
		// The area belongs to the GUI and stands under the window's root.
		EXPECT_TRUE(m_pAreas->m_pGui->Contains(area)) << test.name;
		EXPECT_EQ(area->GetParent(), window->GetRoot()) << test.name;
		EXPECT_TRUE(area->IsShown()) << test.name;
		EXPECT_TRUE(window->Contains(area)) << test.name;
	}
	// The type has no parent and answers no parent name.
	C3dGuiType* type = FindAreaType(*m_pAreas->m_pGui, "area_cases", "lower_left");
	ASSERT_NE(type, nullptr);
	EXPECT_TRUE(type->GetParentName().IsEmpty());
	EXPECT_STREQ(type->GetKindName(), "threeDguiType");
	EXPECT_EQ(type->GetOrientation(), "LOWER_LEFT");
}

TEST_F(GuiAreas, KeysTheTypeDoesNotKnowAreReportedAndSkippedWhole)
{
	CCapturedLog log;
	const char* text = "guiTypes = { windowType = { name = \"reported\" threeDguiType = { name = \"area\""
	                   " zoom = 3 position = { x = 1 y = 2 } view = { size = { x = 9 y = 9 } }"
	                   " orientation = \"CENTRE\" size = { x = 5 y = 6 } } } }";
	CBlob blob(text, std::strlen(text));
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "reported.gui");
	m_pAreas->m_pGui->ReadDefinitionFile(reader);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: zoom"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: view"), 1);
	C3dGuiType* type = FindAreaType(*m_pAreas->m_pGui, "reported", "area");
	ASSERT_NE(type, nullptr);
	// The unknown block's size is not the area's, and the keys after it are read.
	EXPECT_EQ(type->GetSize(), (std::pair<int, int>{5, 6}));
	EXPECT_EQ(type->GetPosition(), (std::pair<int, int>{1, 2}));
	EXPECT_EQ(type->GetOrientation(), "CENTRE");
}

TEST(GuiAreaPlacing, HalvesDropTheRemainder)
{
	const struct
	{
		const char* orientation;
		std::pair<int, int> position, resolution, expected;
	} cases[] = {{"LOWER_LEFT", {0, 0}, {1024, 767}, {512, -384}},  {"LOWER_LEFT", {0, 0}, {1023, 769}, {511, -385}},
	             {"LOWER_LEFT", {10, 20}, {1024, 768}, {522, -364}}, {"CENTRE", {10, 20}, {1024, 767}, {10, 1534}},
	             {"CENTER", {10, 20}, {1024, 767}, {0, 0}},          {"", {10, 20}, {1024, 767}, {0, 0}}};
	for (const auto& test : cases)
		EXPECT_EQ(C3dGuiType::PlaceArea(test.orientation, test.position, test.resolution), test.expected)
		    << test.orientation << " " << test.resolution.second;
}

class GuiAreaHeights : public CNullGraphicsTest
{
};

TEST_F(GuiAreaHeights, AtAnOddHeightTheLowerLeftAreaStandsHalfARowLower)
{
	// A window whose client area is one row short of 768.
	SNullProfile profile = MakeProfile();
	profile.windowWidth = 1024;
	profile.windowHeight = 767;
	MakeGraphics(profile, false, 1024, 768);
	ASSERT_EQ(m_pGraphics->GetResolution(), (std::pair<int, int>{1024, 767}));
	const char* text = "orientation = \"LOWER_LEFT\" position = { x = 0 y = 0 } size = { x = 10 y = 20 }";
	CBlob blob(text, std::strlen(text));
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "area.gui");
	CThreeDGuiType type(m_pGraphics.get(), nullptr);
	type.ReadBlock(reader);
	EXPECT_TRUE(reader.IsOk());
	// 767 / 2 = 383, and 383 - 767 = -384.
	EXPECT_EQ(type.GetAreaPosition(nullptr), (std::pair<int, int>{512, -384}));
	std::unique_ptr<C3dGuiArea> area(type.Create3dGuiArea(m_pGraphics.get(), nullptr, nullptr));
	ASSERT_NE(area, nullptr);
	EXPECT_EQ(area->GetPosition(), (std::pair<int16_t, int16_t>{512, -384}));
	EXPECT_EQ(area->GetWidth(), 10);
	EXPECT_EQ(area->GetHeight(), 20);
	EXPECT_EQ(area->GetGraphics(), m_pGraphics.get());
	EXPECT_EQ(area->GetId(), -1);
	// A type without graphics takes the given graphics; without any the resolution is
	// 0 x 0 and nothing crashes.
	CThreeDGuiType bare(nullptr, nullptr);
	EXPECT_EQ(bare.GetAreaPosition(m_pGraphics.get()), (std::pair<int, int>{0, 0}));
	EXPECT_EQ(bare.GetAreaPosition(nullptr), (std::pair<int, int>{0, 0}));
}

// ---------------------------------------------------------------------------------------
// Closing

TEST(GuiClosing, ClosingTwoOfFiveDeletesExactlyThoseAtTheNextUpdateInOrder)
{
	// The log outlives the GUI, whose destructor deletes what is left.
	std::vector<std::string> log;
	CGui gui;
	CNullKeyboard keyboard;
	CList<CInputEvent> none;
	std::vector<CFocusWitness*> objects;
	for (const char* name : {"a", "b", "c", "d", "e"})
	{
		objects.push_back(new CFocusWitness(&gui, log, name));
		gui.AddObject(objects.back());
	}
	gui.HandleInput(nullptr, &keyboard, none);
	objects[3]->Remove();
	objects[1]->Remove();
	EXPECT_TRUE(objects[1]->IsClosed());
	EXPECT_FALSE(objects[0]->IsClosed());
	log.clear();
	gui.HandleInput(nullptr, &keyboard, none);
	EXPECT_EQ(log, (std::vector<std::string>{"deleted b", "deleted d", "update a", "update c", "update e"}));
	ASSERT_EQ(gui.GetObjectCount(), 3);
	EXPECT_EQ(gui.GetObject(0), objects[0]);
	EXPECT_EQ(gui.GetObject(1), objects[2]);
	EXPECT_EQ(gui.GetObject(2), objects[4]);
	// DeleteIfClosed leaves an open object alone.
	EXPECT_FALSE(DeleteIfClosed(objects[0]));
	EXPECT_EQ(gui.GetObject(0), objects[0]);
}

TEST(GuiClosing, TheFocusIsForgottenBeforeTheClosedWindowIsDeleted)
{
	// The log outlives the GUI, whose destructor deletes what is left.
	std::vector<std::string> log;
	CGui gui;
	CNullKeyboard keyboard;
	CList<CInputEvent> none;
	auto* focused = new CFocusWitness(&gui, log, "focused");
	gui.AddObject(focused);
	gui.HandleInput(nullptr, &keyboard, none);
	gui.SetFocus(focused);
	focused->Remove();
	// Closed but not yet deleted: the focus still points to it.
	EXPECT_EQ(gui.GetFocus(), focused);
	log.clear();
	gui.HandleInput(nullptr, &keyboard, none);
	// Forgotten, not told: no LoseFocus reaches a closed object.
	EXPECT_EQ(log, (std::vector<std::string>{"deleted focused"}));
	EXPECT_EQ(gui.GetFocus(), nullptr);
	EXPECT_EQ(gui.GetObjectCount(), 0);
}

TEST(GuiClosing, AWindowClosedDuringAnUpdateIsDeletedAtTheNextOne)
{
	// The log outlives the GUI, whose destructor deletes what is left.
	std::vector<std::string> log;
	CGui gui;
	CNullKeyboard keyboard;
	CList<CInputEvent> none;
	auto* closer = new CFocusWitness(&gui, log, "closer");
	auto* closed = new CFocusWitness(&gui, log, "closed");
	gui.AddObject(closer);
	gui.AddObject(closed);
	gui.HandleInput(nullptr, &keyboard, none);
	// The first object closes itself and the second during the update pass.
	closer->m_OnUpdate = [closer, closed] {
		closer->Remove();
		closed->Remove();
	};
	log.clear();
	gui.HandleInput(nullptr, &keyboard, none);
	EXPECT_EQ(log, (std::vector<std::string>{"update closer", "update closed"}));
	EXPECT_EQ(gui.GetObjectCount(), 2);
	log.clear();
	gui.HandleInput(nullptr, &keyboard, none);
	EXPECT_EQ(log, (std::vector<std::string>{"deleted closer", "deleted closed"}));
	EXPECT_EQ(gui.GetObjectCount(), 0);
}

// The fixture window on the null back end: the draw log before opening, while open and
// after the close, and the window deleted by the next frame's input, not before.
class GuiAreaWindow : public CNullGraphicsTest
{
};

TEST_F(GuiAreaWindow, TheClosedWindowLeavesTheScreenAtOnceAndTheGuiAtTheNextFrame)
{
	MakeGraphics(MakeProfile());
	CAreaGui areas(*m_pGraphics);
	Backend().EnableDrawLog(true);
	const auto drawFrame = [this] {
		Backend().ClearDrawLog();
		m_pGraphics->Render2d(true);
		return Backend().GetDrawLog().size();
	};
	const size_t before = drawFrame();
	const int objectsBefore = areas.m_pGui->GetObjectCount();
	const int liveBefore = CGuiObject::GetLiveCount();

	CFixedWindow* window = areas.Open("area_window");
	ASSERT_NE(window, nullptr);
	C3dGuiArea* area = window->Get3dGui("area_view");
	ASSERT_NE(area, nullptr);
	EXPECT_EQ(area->GetPosition(), (std::pair<int16_t, int16_t>{532, -384}));
	auto* close = dynamic_cast<CButton*>(window->GetButton("area_close"));
	ASSERT_NE(close, nullptr);
	// The background, the text and the close button are drawn; the area draws nothing.
	const size_t open = drawFrame();
	EXPECT_GE(open, before + 3);
	size_t textured = 0;
	for (const SNullDraw& draw : Backend().GetDrawLog())
		textured += draw.texture ? 1 : 0;
	EXPECT_GE(textured, 3u);

	CCloser closer(window);
	CButtonObserverGlue<CCloser> glue(&closer, &CCloser::Close);
	close->Attach(&glue);
	areas.m_pGui->SetFocus(window);
	areas.Click(close->GetSprite());
	// Closed during that frame: hidden and off the screen at once, still in the GUI.
	EXPECT_TRUE(window->IsClosed());
	EXPECT_FALSE(window->IsShown());
	EXPECT_FALSE(area->IsShown());
	EXPECT_EQ(window->GetRoot()->GetParent(), nullptr);
	EXPECT_TRUE(areas.m_pGui->Contains(window));
	EXPECT_TRUE(areas.m_pGui->Contains(area));
	EXPECT_EQ(areas.m_pGui->GetFocus(), window);
	EXPECT_EQ(drawFrame(), before);
	EXPECT_TRUE(areas.m_pGui->Contains(window));
	// The next frame's input forgets the focus and deletes the window with its gadgets.
	close->Detach(&glue);
	areas.Input();
	EXPECT_FALSE(areas.m_pGui->Contains(window));
	EXPECT_EQ(areas.m_pGui->GetFocus(), nullptr);
	EXPECT_EQ(areas.m_pGui->GetObjectCount(), objectsBefore);
	EXPECT_EQ(CGuiObject::GetLiveCount(), liveBefore);
	EXPECT_EQ(drawFrame(), before);
}

// The same on OpenGL: the frames read back.
class GuiAreaWindowOpenGl : public CGlGraphicsTest
{
protected:
	// The frame drawn over a clear colour and read back from the screen.
	std::vector<uint32_t> DrawAndReadBack()
	{
		m_pGraphics->BeginScene(false);
		m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, THREED_GUI_CLEAR, 1.0f,
		                                0);
		m_pGraphics->Render2d(false);
		m_pGraphics->EndScene();
		m_pGraphics->Present();
		std::vector<uint32_t> pixels = ReadPresentedFrame(*m_pGraphics);
		EXPECT_FALSE(pixels.empty());
		return pixels;
	}

	// The pixels that differ by more than 2 in a colour channel.
	static int CountDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
	{
		int differences = 0;
		for (size_t i = 0; i < a.size() && i < b.size(); ++i)
			for (int shift : {0, 8, 16})
				if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > 2)
				{
					++differences;
					break;
				}
		return differences;
	}

	CDiscTestSystemInterface m_System;
};

TEST_F(GuiAreaWindowOpenGl, TheFrameAfterTheCloseEqualsTheFrameBeforeTheOpening)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CAreaGui areas(*m_pGraphics);
	const std::vector<uint32_t> first = DrawAndReadBack();
	ASSERT_EQ(first.size(), size_t(1024) * 768);

	CFixedWindow* window = areas.Open("area_window");
	ASSERT_NE(window, nullptr);
	C3dGuiArea* area = window->Get3dGui("area_view");
	ASSERT_NE(area, nullptr);
	EXPECT_EQ(area->GetPosition(), (std::pair<int16_t, int16_t>{532, -384}));
	auto* close = dynamic_cast<CButton*>(window->GetButton("area_close"));
	ASSERT_NE(close, nullptr);
	// Open: the window's box covers its rectangle at (300, 200), 400 x 300.
	const std::vector<uint32_t> open = DrawAndReadBack();
	ASSERT_EQ(open.size(), first.size());
	int changedInside = 0;
	int changedOutside = 0;
	for (int y = 0; y < 768; ++y)
		for (int x = 0; x < 1024; ++x)
		{
			const size_t i = size_t(y) * 1024 + size_t(x);
			if (CountDifferences({open[i]}, {first[i]}) == 0)
				continue;
			const bool inside = x >= 300 && x < 700 && y >= 200 && y < 500;
			(inside ? changedInside : changedOutside) += 1;
		}
	EXPECT_GT(changedInside, 400 * 300 / 2);
	EXPECT_EQ(changedOutside, 0);

	CCloser closer(window);
	CButtonObserverGlue<CCloser> glue(&closer, &CCloser::Close);
	close->Attach(&glue);
	areas.m_pGui->SetFocus(window);
	areas.Click(close->GetSprite());
	close->Detach(&glue);
	EXPECT_TRUE(window->IsClosed());
	EXPECT_TRUE(areas.m_pGui->Contains(window));
	// Off the screen at once, before the GUI deletes it.
	EXPECT_EQ(CountDifferences(DrawAndReadBack(), first), 0);
	areas.Input();
	EXPECT_FALSE(areas.m_pGui->Contains(window));
	EXPECT_EQ(areas.m_pGui->GetFocus(), nullptr);
	const std::vector<uint32_t> last = DrawAndReadBack();
	ASSERT_EQ(last.size(), first.size());
	EXPECT_EQ(CountDifferences(last, first), 0);
}
