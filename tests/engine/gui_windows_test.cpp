// Windows built from ".gui" files on the null back end: the tree of a window, the
// placing by orientation, clicks, tooltips on a fake clock, the keyboard focus of edit
// boxes, dragging, and the reports of bad input.

#include "core/ternary.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "graphics/textblock.h"
#include "gui/button.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "gui/windowtype.h"
#include "log/logstream.h"
#include "net/textbuffer.h"
#include "objects/object2d.h"
#include "platform/clock.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// What the observers were told, in order.
class CEventLog
{
public:
	void Click() { m_Events.push_back("click"); }
	void Press() { m_Events.push_back("press"); }
	void Release() { m_Events.push_back("release"); }
	void DoubleClick() { m_Events.push_back("double"); }
	void ButtonClick(void*) { m_Events.push_back("button-click"); }
	void ButtonDoubleClick(void*) { m_Events.push_back("button-double"); }
	std::vector<std::string> m_Events;
};
} // namespace

class GuiWindows : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_Clocks);
		MakeGraphics(MakeProfile());
		// Pictures load from the game folder when they first show.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		m_pGraphics->ReadDefinitionFile("interface/core.gfx");
		m_pGraphics->ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		m_pGraphics->LoadAllTypes();
		m_pGui = std::make_unique<CGui>(m_pGraphics.get());
		Read("sample.gui");
		m_pGui->ResolveTypes();
	}

	void TearDown() override
	{
		m_pGui.reset();
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
		std::filesystem::current_path(m_Previous);
	}

	void Read(const char* name)
	{
		const std::string path = GuiFixture(name);
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
	}

	CFixedWindow* Open(const char* name)
	{
		auto* window = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow(name));
		if (window)
			window->Show();
		return window;
	}

	// The pointer goes to (x, y) and rests there for a frame (the hit list of a frame
	// is the one the last drawing found under the pointer), then a frame with the
	// events.
	void Frame(int x, int y, std::initializer_list<CInputEvent> events = {})
	{
		m_Mouse.m_Position = {x, y};
		m_pGraphics->HitTest(static_cast<float>(x), static_cast<float>(y));
		m_pGraphics->Render2d(true);
		CList<CInputEvent> none;
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, none);
		m_pGraphics->Render2d(true);
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, list);
	}

	static CList<CInputEvent> Events(std::initializer_list<CInputEvent> events)
	{
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		return list;
	}

	CInputEvent Mouse(int action, int button = MOUSE_BUTTON_LEFT) { return CInputEvent(&m_Mouse, action, button); }

	CFakeClockSystem m_Clocks;
	std::filesystem::path m_Previous;
	std::unique_ptr<CGui> m_pGui;
	CScriptedMouse m_Mouse;
	CNullKeyboard m_Keyboard;
	CCapturedLog m_Log;
};

TEST_F(GuiWindows, TheRootHoldsTheBackgroundThenTheGadgetsInFileOrder)
{
	CFixedWindow* window = Open("sample_window");
	ASSERT_NE(window, nullptr);
	ASSERT_NE(window->GetBackground(), nullptr);
	std::vector<C2dObject*> expected{window->GetBackground()->GetSprite(),
	                                 window->GetIcon("a")->GetSprite(),
	                                 window->GetButton("B")->GetSprite(),
	                                 window->GetIcon("c")->GetSprite()};
	std::vector<CGraphicalObject*> children;
	for (CGraphicalObject* child = window->GetRoot()->GetFirstChild(); child; child = child->GetNext())
		children.push_back(child);
	ASSERT_GE(children.size(), 4u);
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_EQ(children[i], expected[i]) << i;
	// The background's button is in no list; a button named after a background read
	// later is.
	const CWindowType* type = window->GetWindowType();
	EXPECT_EQ(type->GetNames(CWindowType::LIST_GUI_BUTTON), (std::vector<CString>{"b", "ok"}));
	auto* late = dynamic_cast<CWindowType*>(m_pGui->FindType("late_background"));
	ASSERT_NE(late, nullptr);
	EXPECT_EQ(late->GetNames(CWindowType::LIST_GUI_BUTTON), (std::vector<CString>{"late_bg"}));
	// Every gadget kind is there under its name, without regard to case.
	EXPECT_NE(window->GetCheckBox("CHECK"), nullptr);
	EXPECT_NE(window->GetTextBox("title"), nullptr);
	EXPECT_NE(window->GetInstantTextBox("version"), nullptr);
	EXPECT_NE(window->GetEditBox("first_edit"), nullptr);
	EXPECT_NE(window->GetButton("multi"), nullptr);
	EXPECT_EQ(window->GetTextBox("title")->GetTextBlockCount(), 2);
	EXPECT_EQ(window->GetInstantTextBox("version")->GetText(), "v0.1");
	// The window, then its gadgets, all belong to the GUI.
	EXPECT_TRUE(m_pGui->Contains(window));
	EXPECT_TRUE(m_pGui->Contains(window->GetButton("ok")));
}

TEST_F(GuiWindows, WindowsArePlacedByTheirOrientation)
{
	const struct
	{
		const char* window;
		const char* child;
		std::pair<int16_t, int16_t> position;
	} cases[] = {{"corner_window", nullptr, {824, 668}}, {"sample_window", "inner", {210, 170}}};
	for (const auto& test : cases)
	{
		CFixedWindow* window = Open(test.window);
		ASSERT_NE(window, nullptr) << test.window;
		if (test.child)
			window = dynamic_cast<CFixedWindow*>(window->GetWindow(test.child));
		ASSERT_NE(window, nullptr) << test.window;
		EXPECT_EQ(window->GetPosition(), test.position) << test.window;
	}
	// The child inherited its size from its sibling named as parent.
	EXPECT_EQ(dynamic_cast<CWindowType*>(m_pGui->FindType("sample_window"))->FindChildType("inner") != nullptr, true);
}

TEST_F(GuiWindows, AClickOnAButtonTellsPressClickButtonClickReleaseOnceEach)
{
	CFixedWindow* window = Open("sample_window");
	ASSERT_NE(window, nullptr);
	auto* ok = dynamic_cast<CButton*>(window->GetButton("ok"));
	ASSERT_NE(ok, nullptr);
	CEventLog log;
	CButtonObserverGlue<CEventLog> glue(&log, &CEventLog::Click, &CEventLog::Press, &CEventLog::Release, nullptr,
	                                    nullptr, &CEventLog::DoubleClick, &CEventLog::ButtonClick, nullptr,
	                                    &CEventLog::ButtonDoubleClick);
	ok->Attach(&glue);
	Frame(310, 260);
	// "ok" stands at (200, 200) in the window at (100, 50).
	EXPECT_EQ(ok->GetSprite()->GetCenter(), (std::pair<float, float>{300.0f, 250.0f}));
	EXPECT_EQ(ok->GetState(), CButton::STATE_OVER);
	Frame(310, 260, {Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_EQ(log.m_Events, (std::vector<std::string>{"press", "press"})) << "told again every frame held down";
	log.m_Events.clear();
	CList<CInputEvent> release = Events({Mouse(MOUSE_ACTION_RELEASE)});
	m_pGui->HandleInput(&m_Mouse, &m_Keyboard, release);
	EXPECT_EQ(log.m_Events, (std::vector<std::string>{"click", "button-click", "release"}));
	log.m_Events.clear();
	Frame(310, 260, {Mouse(MOUSE_ACTION_DOUBLE_CLICK)});
	EXPECT_EQ(log.m_Events, (std::vector<std::string>{"double", "button-double"}));
	// A press elsewhere and a release over the button is no click.
	log.m_Events.clear();
	Frame(5, 5, {Mouse(MOUSE_ACTION_PRESS)});
	Frame(310, 260, {Mouse(MOUSE_ACTION_RELEASE)});
	EXPECT_TRUE(log.m_Events.empty());
	ok->Detach(&glue);
}

TEST_F(GuiWindows, TooltipsShowAfterHalfASecondAndTheDelayedTextAfterTwo)
{
	CFixedWindow* window = Open("sample_window");
	ASSERT_NE(window, nullptr);
	CCheckBox* check = window->GetCheckBox("check");
	auto* ok = dynamic_cast<CGuiButton*>(window->GetButton("ok"));
	ASSERT_NE(check, nullptr);
	ASSERT_NE(ok, nullptr);
	const struct
	{
		int x, y;
		std::function<CString()> shown;
		const char* first;
		const char* later;
	} cases[] = {{410, 160, [check] { return check->GetShownTooltip(); }, "CHECK_TIP", "CHECK_MORE"},
	             {310, 260, [ok] { return ok->GetShownTooltip(); }, "SAMPLE_OK_TIP", "SAMPLE_OK_MORE"}};
	for (const auto& test : cases)
	{
		Frame(test.x, test.y);
		EXPECT_EQ(test.shown(), "") << test.first;
		m_Clocks.m_Time.Advance(0.6);
		Frame(test.x, test.y);
		EXPECT_EQ(test.shown(), test.first);
		m_Clocks.m_Time.Advance(1.5);
		Frame(test.x, test.y);
		EXPECT_EQ(test.shown(), test.later);
		// Leaving hides it, and the next hover starts again from 0.
		Frame(5, 5);
		EXPECT_EQ(test.shown(), "") << test.first;
		Frame(test.x, test.y);
		EXPECT_EQ(test.shown(), "") << test.first;
		Frame(5, 5);
	}
}

TEST_F(GuiWindows, TheCheckBoxTogglesOnAPress)
{
	CFixedWindow* window = Open("sample_window");
	CCheckBox* check = window->GetCheckBox("check");
	ASSERT_NE(check, nullptr);
	Frame(410, 160, {Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_TRUE(check->IsChecked());
	Frame(410, 160);
	EXPECT_EQ(check->GetSprite()->GetState(), 2);
	Frame(410, 160, {Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_FALSE(check->IsChecked());
	check->SetChecked();
	check->SetLocked(true);
	Frame(410, 160, {Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_TRUE(check->IsChecked());
}

TEST_F(GuiWindows, EditBoxesTakeTheFocusTabAndTypedText)
{
	CFixedWindow* window = Open("sample_window");
	CEditBox* first = window->GetEditBox("first_edit");
	CEditBox* second = window->GetEditBox("second_edit");
	CEditBox* locked = window->GetEditBox("locked_edit");
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	ASSERT_NE(locked, nullptr);
	locked->Lock();
	// A click asks for the focus, given at the end of the frame.
	Frame(120, 195, {Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_TRUE(first->IsFocused());
	EXPECT_TRUE(first->IsCaretShown());
	// Tab moves the focus to the other box (the locked one is passed over).
	Frame(5, 5, {CInputEvent(CKeyEvent(VKEY_TAB, KEY_MESSAGE_DOWN))});
	EXPECT_TRUE(second->IsFocused());
	EXPECT_FALSE(first->IsFocused());
	Frame(5, 5, {CInputEvent(CKeyEvent(VKEY_TAB, KEY_MESSAGE_DOWN))});
	EXPECT_TRUE(first->IsFocused());
	EXPECT_FALSE(locked->IsFocused());
	// Typing, masked: the box holds the text and shows the mask.
	first->SetMask("*");
	Frame(5, 5, {CInputEvent(CKeyEvent('a', KEY_MESSAGE_CHARACTER)), CInputEvent(CKeyEvent('b', KEY_MESSAGE_CHARACTER))});
	EXPECT_EQ(first->GetText(), "ab");
	EXPECT_EQ(first->GetShownText(), "**");
	// Windows-1252 characters are text too.
	first->SetMask("");
	Frame(5, 5, {CInputEvent(CKeyEvent(0xA3, KEY_MESSAGE_CHARACTER))});
	EXPECT_EQ(first->GetShownText(), "ab\xA3");
	// The locked box never takes the focus.
	Frame(120, 305, {Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_FALSE(locked->IsFocused());
}

TEST_F(GuiWindows, TheCaretBlinksOnceASecond)
{
	CFixedWindow* window = Open("sample_window");
	CEditBox* box = window->GetEditBox("first_edit");
	m_pGui->SetFocus(box);
	m_Clocks.m_Time.Advance(0.2);
	Frame(5, 5);
	EXPECT_TRUE(box->IsCaretShown());
	m_Clocks.m_Time.Advance(0.5);
	Frame(5, 5);
	EXPECT_FALSE(box->IsCaretShown());
	m_Clocks.m_Time.Advance(0.4);
	Frame(5, 5);
	m_Clocks.m_Time.Advance(0.2);
	Frame(5, 5);
	EXPECT_TRUE(box->IsCaretShown());
}

TEST_F(GuiWindows, DraggingTheBackgroundMovesTheWindowAndKeepsItOnTheScreen)
{
	CFixedWindow* window = Open("sample_window");
	// Pressed on the background at (480, 330), dragged far to the left and up.
	Frame(480, 330);
	Frame(480, 330, {Mouse(MOUSE_ACTION_PRESS)});
	m_Mouse.m_Left = true;
	Frame(450, 325);
	EXPECT_EQ(window->GetPosition(), (std::pair<int16_t, int16_t>{70, 45}));
	Frame(-200, -300);
	EXPECT_EQ(window->GetPosition(), (std::pair<int16_t, int16_t>{0, 0}));
	// Past the right edge: the right edge stays at the screen's.
	Frame(2000, 10);
	EXPECT_EQ(window->GetPosition().first, 1024 - 400);
	m_Mouse.m_Left = false;
	Frame(2000, 10, {Mouse(MOUSE_ACTION_RELEASE)});
}

TEST_F(GuiWindows, BadInputIsReportedInItsOwnWords)
{
	CFixedWindow* bounds = Open("bounds_window");
	ASSERT_NE(bounds, nullptr);
	EXPECT_EQ(m_Log.Count(263, " Illegal object boundaries with x: 900 and y: 20 in a window with size x: 800 and y: 200"),
	          1);
	// A background sprite smaller than its window is drawn the window's size: the window
	// answers that size and a gadget within it is no fault.
	CFixedWindow* stretched = Open("stretched_window");
	ASSERT_NE(stretched, nullptr);
	EXPECT_EQ(stretched->GetSize(), (std::pair<int16_t, int16_t>{600, 450}));
	EXPECT_EQ(stretched->GetBackground()->GetSprite()->GetSize(), (std::pair<int16_t, int16_t>{600, 450}));
	EXPECT_EQ(m_Log.Count(263, " Illegal object boundaries with x: 560 and y: 420 in a window with size x: 400 and y: 300"),
	          0);
	EXPECT_EQ(bounds->GetWindow("nothing"), nullptr);
	EXPECT_EQ(m_Log.Count(0, "Warning: Atempt to access nonexistant subwindow nothing in window 2 bounds_window"), 1);
	// The sample's "ok" names a click sound nobody defined.
	Open("sample_window");
	EXPECT_GE(m_Log.Count(LOG_MORVANDELL_ERROR, "Sound no_such_click not found."), 1);
	// Tooltip texts from the end of a parent chain.
	const struct
	{
		const char* name;
		const char* text;
		const char* delayed;
	} chains[] = {{"tip_leaf", "ROOT_TIP", CButtonType::PLEASE_ADD_DELAYED_TEXT},
	              {"tip_root", "ROOT_TIP", ""},
	              {"tip_alone", "", ""}};
	for (const auto& chain : chains)
	{
		auto* type = dynamic_cast<CButtonType*>(m_pGui->FindType(chain.name));
		ASSERT_NE(type, nullptr) << chain.name;
		EXPECT_EQ(type->GetTooltipText(), chain.text) << chain.name;
		EXPECT_EQ(type->GetDelayedTooltipText(), chain.delayed) << chain.name;
	}
}

TEST_F(GuiWindows, BrokenBlocksAndParentCyclesEndAndAreReported)
{
	Read("broken.gui");
	m_pGui->ResolveTypes();
	auto* box = dynamic_cast<CTextBoxType*>(m_pGui->FindType("broken_box"));
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->GetTextBlockCount(), 1);
	EXPECT_EQ(box->GetTextBlock(0).GetText(), "kept");
	EXPECT_EQ(m_Log.Count(0, "Error reading textblock in file " + GuiFixture("broken.gui")), 1);
	// A -> B -> C -> B ends, with the texts of the end of a chain.
	auto* loop = dynamic_cast<CButtonType*>(m_pGui->FindType("loop_a"));
	ASSERT_NE(loop, nullptr);
	EXPECT_EQ(loop->GetTooltipText(), CButtonType::PLEASE_ADD_TEXT);
	EXPECT_EQ(dynamic_cast<CWindowType*>(m_pGui->FindType("cycle_one"))->GetWidth(), 0);
	// The unknown block is skipped whole: its size is not the window's.
	auto* odd = dynamic_cast<CWindowType*>(m_pGui->FindType("odd_window"));
	ASSERT_NE(odd, nullptr);
	EXPECT_EQ(odd->GetWidth(), 100);
	EXPECT_EQ(odd->GetNames(CWindowType::LIST_INSTANT_TEXT_BOX), (std::vector<CString>{"after"}));
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: sliderWidgetType"), 1);
}

TEST_F(GuiWindows, RemovingAWindowRemovesItsGadgetsInTheNextFrame)
{
	const int before = m_pGui->GetObjectCount();
	CFixedWindow* window = Open("sample_window");
	EXPECT_GT(m_pGui->GetObjectCount(), before + 10);
	window->Remove();
	Frame(5, 5);
	EXPECT_EQ(m_pGui->GetObjectCount(), before);
}

// ---------------------------------------------------------------------------------------
// Parts without a window

TEST(GuiTextFormat, TheFixedFormatIsSixteenPixelsACharacter)
{
	CFixedTextFormat format;
	EXPECT_EQ(format.GetName(), "Mock GUI Fixed 16x16 Default Format");
	EXPECT_EQ(format.GetLineHeight(), 16);
	EXPECT_EQ(format.GetTextWidth(""), 0);
	EXPECT_EQ(format.GetTextWidth("abcde"), 80);
}

TEST(GuiMultiSprite, ExtraSpritesFillColumnsFromTheBottom)
{
	const struct
	{
		int index, count, mainWidth, mainHeight, width, height;
		std::pair<int, int> offset;
	} cases[] = {{0, 3, 64, 32, 16, 16, {0, 16}},
	             {1, 3, 64, 32, 16, 16, {0, 0}},
	             {2, 3, 64, 32, 16, 16, {48, 16}},
	             // Taller than the main sprite: one per column, no division by zero.
	             {1, 2, 64, 16, 16, 32, {24, 0}}};
	for (const auto& test : cases)
		EXPECT_EQ(GetExtraSpriteOffset(test.index, test.count, test.mainWidth, test.mainHeight, test.width, test.height),
		          test.offset)
		    << test.index;
}

TEST(GuiTextBlock, PositionKeepsTheFarCornerAndSizeAfterItSetsTheSize)
{
	const struct
	{
		const char* text;
		int x, y, width, height, format;
	} cases[] = {{"size = { x = 100 y = 20 } position = { x = 10 y = 5 }", 10, 5, 90, 15, 0},
	             {"position = { x = 10 y = 5 } size = { x = 100 y = 20 } format = centre", 10, 5, 100, 20, 2},
	             {"format = middle", 0, 0, 0, 0, 0}};
	for (const auto& test : cases)
	{
		const std::string text = test.text;
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "block.txt");
		CTextBlock block;
		block.ReadBlock(reader);
		EXPECT_EQ(block.GetX(), test.x) << test.text;
		EXPECT_EQ(block.GetY(), test.y) << test.text;
		EXPECT_EQ(block.GetWidth(), test.width) << test.text;
		EXPECT_EQ(block.GetHeight(), test.height) << test.text;
		EXPECT_EQ(block.GetFormat(), test.format) << test.text;
	}
}

TEST_F(GuiWindows, TwoTypesOfOneNameLeaveNoPictureOutsideTheWindow)
{
	const char* text = "guiTypes = { windowType = { name = \"twins\" size = { x = 200 y = 100 }"
	                   " iconType = { name = \"same\" spriteType = \"GFX_sample_icon\" }"
	                   " guiButtonType = { name = \"same\" quadTextureSprite = \"GFX_sample_small\" } } }";
	CBlob blob(text, std::strlen(text));
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "twins.gui");
	m_pGui->ReadDefinitionFile(reader);
	m_pGui->ResolveTypes();
	CFixedWindow* window = Open("twins");
	ASSERT_NE(window, nullptr);
	// The table keeps the type read last: the name in the icon list finds no icon type
	// and makes nothing, the button is made once and hangs under the window.
	EXPECT_EQ(window->GetIcon("same"), nullptr);
	ASSERT_NE(window->GetButton("same"), nullptr);
	EXPECT_EQ(window->GetButton("same")->GetSprite()->GetParent(), window->GetRoot());
	EXPECT_EQ(window->GetChildren().size(), 1u);
}

TEST_F(GuiWindows, ACheckBoxsLabelShowsAndHidesWithItsWindow)
{
	const char* text = "guiTypes = { windowType = { name = \"labelled\" size = { x = 200 y = 100 }"
	                   " checkboxType = { name = \"box\" quadTextureSprite = \"GFX_sample_button\""
	                   " buttonText = \"Combat\" buttonFont = \"vic_18\" } } }";
	CBlob blob(text, std::strlen(text));
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "labelled.gui");
	m_pGui->ReadDefinitionFile(reader);
	m_pGui->ResolveTypes();
	auto* window = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow("labelled"));
	ASSERT_NE(window, nullptr);
	CCheckBox* box = window->GetCheckBox("box");
	ASSERT_NE(box, nullptr);
	ASSERT_NE(box->GetLabel(), nullptr);
	EXPECT_EQ(box->GetText(), "Combat");
	// Made hidden with its window; the label drew over whatever lay there once the
	// window was hidden again, as it hangs under the box's hidden sprite.
	EXPECT_FALSE(box->GetLabel()->IsVisible());
	window->Show();
	EXPECT_TRUE(box->GetLabel()->IsVisible());
	window->Hide();
	EXPECT_FALSE(box->GetSprite()->IsVisible());
	EXPECT_FALSE(box->GetLabel()->IsVisible());
}

TEST_F(GuiWindows, AButtonWithNeitherSpriteNorTextIsHarmless)
{
	const char* text = "guiTypes = { guiButtonType = { name = \"bare\" position = { x = 5 y = 5 } } }";
	CBlob blob(text, std::strlen(text));
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "bare.gui");
	m_pGui->ReadDefinitionFile(reader);
	m_pGui->ResolveTypes();
	auto* bare = dynamic_cast<CGuiButton*>(m_pGui->CreateButton("bare"));
	ASSERT_NE(bare, nullptr);
	EXPECT_EQ(bare->GetSprite(), nullptr);
	bare->Show();
	bare->SetText("nothing to show it on");
	bare->SetScreenPosition(10, 10);
	bare->AttachTo(m_pGraphics->GetRootObject());
	bare->Disable();
	bare->Enable();
	Frame(8, 8, {Mouse(MOUSE_ACTION_PRESS), Mouse(MOUSE_ACTION_RELEASE)});
	EXPECT_EQ(bare->GetGraphicSize(), (std::pair<int16_t, int16_t>{0, 0}));
	bare->Remove();
	Frame(8, 8);
	EXPECT_FALSE(m_pGui->Contains(bare));
}
