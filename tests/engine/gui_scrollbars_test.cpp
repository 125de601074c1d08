// Scroll bars built from their ".gui" types on the null back end: the type's keys and
// inheritance, the layout of the parts, snapping to the step grid, arrow clicks and
// holds on a fake clock, track clicks, locking, the range-limit icons; and the tooltip
// and repeat buttons the bars and scrolling windows are made of.

#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "objects/spritetype.h"
#include "gui/collisionobserver.h"
#include "gui/button.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/grouptypes.h"
#include "gui/radiobuttongroup.h"
#include "gui/scrollbargroup.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/scrollbar.h"
#include "gui/scrollbartype.h"
#include "gui/threedbutton.h"
#include "gui/scrollwindow.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "gui/windowtype.h"
#include "objects/objecttype.h"
#include "log/logstream.h"
#include "objects/object2d.h"
#include "platform/clock.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
class CShiftKeyboard : public CNullKeyboard
{
public:
	bool IsShiftDown() override { return m_Shift; }
	bool m_Shift = false;
};

// What the observers of a bar heard, in order: "value N" then "scroll".
class CScrollLog
{
public:
	void Scroll() { m_Events.push_back("scroll"); }
	void Value(void*, int value) { m_Events.push_back("value " + std::to_string(value)); }
	std::vector<std::string> m_Events;
};

class CHoldLog
{
public:
	void Hold() { ++m_Holds; }
	void Release() { ++m_Releases; }
	void Click() { ++m_Clicks; }
	int m_Holds = 0;
	int m_Releases = 0;
	int m_Clicks = 0;
};

std::pair<int16_t, int16_t> At(int x, int y)
{
	return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
} // namespace

class GuiScrollbars : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_Clocks);
		MakeGraphics(MakeProfile());
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		m_pGraphics->ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		m_pGraphics->ReadDefinitionFile(GuiFixture("buttons3d.gfx").c_str());
		m_pGraphics->LoadAllTypes();
		m_pGui = std::make_unique<CGui>(m_pGraphics.get());
		const std::string path = GuiFixture("scrollbars.gui");
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
	}

	void TearDown() override
	{
		m_pGui.reset();
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
		std::filesystem::current_path(m_Previous);
	}

	CScrollbar* Make(const char* name)
	{
		auto* bar = dynamic_cast<CScrollbar*>(m_pGui->CreateScrollbar(name, 0));
		if (bar)
		{
			// The parts' pictures load when first drawn; the next update lays them out.
			bar->Show();
			m_pGraphics->Render2d(true);
			bar->Update(&m_Mouse);
		}
		return bar;
	}

	CScrollbarType* Type(const char* name) { return dynamic_cast<CScrollbarType*>(m_pGui->FindType(name)); }

	// The pointer rests on (x, y) for a frame, then a frame with the events.
	void Frame(int x, int y, std::initializer_list<CInputEvent> events = {})
	{
		m_Mouse.m_Position = {x, y};
		m_pGraphics->Render2d(true);
		CList<CInputEvent> none;
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, none);
		m_pGraphics->Render2d(true);
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, list);
	}

	// One frame with the events, the pointer where it rests; the mouse device reads the
	// left button as the events leave it.
	void Step(std::initializer_list<CInputEvent> events = {})
	{
		m_pGraphics->Render2d(true);
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, list);
	}

	// A left click: the pointer comes to rest, goes down in one frame, up in the next.
	void Click(int x, int y)
	{
		Frame(x, y);
		m_Mouse.m_Left = true;
		Step({Mouse(MOUSE_ACTION_PRESS)});
		m_Mouse.m_Left = false;
		Step({Mouse(MOUSE_ACTION_RELEASE)});
	}

	CInputEvent Mouse(int action, int button = MOUSE_BUTTON_LEFT) { return CInputEvent(&m_Mouse, action, button); }

	CFakeClockSystem m_Clocks;
	std::filesystem::path m_Previous;
	std::unique_ptr<CGui> m_pGui;
	CScriptedMouse m_Mouse;
	CShiftKeyboard m_Keyboard;
	CCapturedLog m_Log;
};

TEST_F(GuiScrollbars, TypesReadTheirKeysAndInheritAlongTheParentChain)
{
	const struct
	{
		const char* name;
		int horizontal;
		float start;
		bool drag;
		bool lockable;
		std::pair<int, int> size;
	} cases[] = {
	    {"slider_base", 1, 5.0f, true, false, {400, 32}},
	    // A start value of 0 is unset and comes from the parent; its own "horizontal" stays.
	    {"slider_h", 1, 5.0f, true, true, {400, 32}},
	    // Without "horizontal" the default 0 counts as set: not inherited.
	    {"slider_v", 0, 5.0f, false, false, {32, 400}},
	};
	for (const auto& test : cases)
	{
		CScrollbarType* type = Type(test.name);
		ASSERT_NE(type, nullptr) << test.name;
		EXPECT_EQ(type->GetHorizontal(), test.horizontal) << test.name;
		EXPECT_FLOAT_EQ(type->GetStartValue(), test.start) << test.name;
		EXPECT_EQ(type->IsDrag(), test.drag) << test.name;
		EXPECT_EQ(type->IsLockable(), test.lockable) << test.name;
		EXPECT_EQ(type->GetSize(), test.size) << test.name;
		EXPECT_EQ(type->GetSlider(), "knob") << test.name;
		EXPECT_FLOAT_EQ(type->GetStepSize(), 2.0f) << test.name;
		// The part is the bar's own (or its parent's), not the top-level one of that name.
		auto* knob = dynamic_cast<CButtonType*>(type->FindPartType("knob"));
		ASSERT_NE(knob, nullptr) << test.name;
		EXPECT_EQ(knob->GetSprite(), "GFX_sample_small") << test.name;
	}
	EXPECT_EQ(Type("slider_fine")->GetStepSize(), 0.001f);
	EXPECT_EQ(dynamic_cast<CButtonType*>(m_pGui->FindType("knob"))->GetSprite(), "GFX_sample_button");
}

TEST_F(GuiScrollbars, BrokenParentsAndPartsAreReportedOnceAndSkipped)
{
	// A, B, C, B ends at the second B, told once (B and C meet their own names).
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, std::string(CScrollbarType::PARENT_LOOP_TEXT) +
	                                                "\"loop_b\" in \"loop_a\""),
	          1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, CScrollbarType::PARENT_LOOP_TEXT), 1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, std::string(CScrollbarType::MISSING_PARENT_TEXT) +
	                                                "\"no_such_bar\" in \"orphan_bar\" of file \"" +
	                                                GuiFixture("scrollbars.gui") + "\""),
	          1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR,
	                      std::string(CScrollbarType::MISSING_PART_TEXT) + "\"no_such_part\" in \"orphan_bar\""),
	          1);
	// The bar of a broken type is still made, without the parts it cannot find.
	CScrollbar* orphan = Make("orphan_bar");
	ASSERT_NE(orphan, nullptr);
	EXPECT_EQ(orphan->GetSliderButton(), nullptr);
	EXPECT_EQ(orphan->GetHorizontalTrackLength(), 100) << "the whole bar without arrows";
	orphan->SetValue(3.0f, true);
	EXPECT_EQ(orphan->GetStoredValue(), 0);
	ASSERT_NE(Make("loop_a"), nullptr);
}

TEST_F(GuiScrollbars, PartsAreLaidOutAlongTheBar)
{
	// The arrows are 32 pixels square, the slider 64 x 32.
	const struct
	{
		const char* name;
		std::pair<int16_t, int16_t> left, right, track;
		std::pair<int16_t, int16_t> frame;
		int trackLength;
	} cases[] = {
	    // Left arrow at the start, right arrow at the far end, the track between them.
	    {"slider_base", At(0, 0), At(368, 0), At(32, 0), At(336, 32), 368 - 32 - 64},
	    // Vertical: the right arrow on top, the left arrow at the bottom.
	    {"slider_v", At(0, 368), At(0, 0), At(0, 32), At(32, 336), 368 - 32 - 32},
	};
	for (const auto& test : cases)
	{
		CScrollbar* bar = Make(test.name);
		ASSERT_NE(bar, nullptr) << test.name;
		ASSERT_NE(bar->GetLeftButton(), nullptr) << test.name;
		EXPECT_EQ(bar->GetLeftButton()->GetPosition(), test.left) << test.name;
		EXPECT_EQ(bar->GetRightButton()->GetPosition(), test.right) << test.name;
		EXPECT_EQ(bar->GetTrack()->GetPosition(), test.track) << test.name;
		EXPECT_EQ(bar->GetTrack()->GetSprite()->GetSize(), test.frame) << test.name;
		EXPECT_EQ(bar->IsHorizontal() ? bar->GetHorizontalTrackLength() : bar->GetVerticalTrackLength(),
		          test.trackLength)
		    << test.name;
	}
	// The start value 5 is not on the grid of step 2 until a move snaps it.
	CScrollbar* bar = Make("slider_base");
	bar->SetValue(5.0f, true);
	EXPECT_EQ(bar->GetStoredValue(), 4000);
	// 4 of 0 .. 10 puts the slider 0.4 of the 272 pixels past the left arrow.
	EXPECT_EQ(bar->GetSliderButton()->GetPosition(), At(32 + 108, 0));
	// SetSize: -1 keeps a dimension, another negative value becomes 40.
	bar->SetSize(-1, -1);
	EXPECT_EQ(bar->GetSize(), (std::pair<int, int>{400, 32}));
	bar->SetSize(-5, 30);
	EXPECT_EQ(bar->GetSize(), (std::pair<int, int>{40, 30}));
	EXPECT_EQ(bar->GetRightButton()->GetPosition(), At(8, 0));
	EXPECT_EQ(bar->GetHorizontalTrackLength(), 0);
}

TEST_F(GuiScrollbars, ValuesSnapToTheNearestStepTheLowerOnATie)
{
	CScrollbar* bar = Make("slider_base");
	ASSERT_NE(bar, nullptr);
	const struct
	{
		int value, snapped;
	} steps[] = {{5000, 4000}, {7000, 6000}, {7001, 8000}, {-1000, 0}, {11000, 10000}, {9999, 10000}, {0, 0}};
	for (const auto& test : steps)
		EXPECT_EQ(bar->SnapToRange(test.value), test.snapped) << test.value;
	// A step of 0.001 only clamps, and an arrow then moves by 0.010.
	CScrollbar* fine = Make("slider_fine");
	EXPECT_EQ(fine->SnapToRange(1234), 1000);
	EXPECT_EQ(fine->SnapToRange(567), 567);
	EXPECT_EQ(fine->GetArrowStep(), 10);
	// A range far wider than 2147 units still snaps in 64 bits.
	CScrollbar* wide = Make("slider_wide");
	EXPECT_EQ(wide->SnapToRange(2999999), 2999999);
	wide->SetRange(0, 2100000000, 7);
	EXPECT_EQ(wide->SnapToRange(2099999996), 2099999993);
	EXPECT_EQ(wide->SnapToRange(2099999999), 2100000000);
	EXPECT_EQ(wide->SnapToRange(11), 14);
	// A step of 0 has one position.
	wide->SetRange(500, 9000, 0);
	EXPECT_EQ(wide->SnapToRange(7000), 500);
}

TEST_F(GuiScrollbars, ArrowClicksStepTheValueAndTellTheObservers)
{
	CScrollbar* bar = Make("slider_base");
	ASSERT_NE(bar, nullptr);
	bar->SetValue(4.0f, false);
	CScrollLog log;
	CScrollbarObserverGlue<CScrollLog> glue(&log, &CScrollLog::Scroll, &CScrollLog::Value);
	bar->Attach(&glue);
	Click(380, 10);  // the right arrow
	EXPECT_EQ(bar->GetStoredValue(), 6000);
	EXPECT_EQ(log.m_Events, (std::vector<std::string>{"value 6000", "scroll"}));
	EXPECT_TRUE(bar->TakeUserChanged());
	Click(10, 10);  // the left arrow
	Click(10, 10);
	EXPECT_EQ(bar->GetStoredValue(), 2000);
	// Shift steps ten times as far, held in the range.
	m_Keyboard.m_Shift = true;
	Click(380, 10);
	EXPECT_EQ(bar->GetStoredValue(), 10000);
	m_Keyboard.m_Shift = false;
	bar->Detach(&glue);

	// With the range limits in use, arrows stay inside [2, 8].
	CScrollbar* limited = Make("slider_h");
	limited->SetValue(6.0f, false);
	limited->SetPosition(0, 100);
	for (int i = 0; i < 3; ++i)
		Click(380, 110);
	EXPECT_EQ(limited->GetStoredValue(), 8000);
	for (int i = 0; i < 5; ++i)
		Click(10, 110);
	EXPECT_EQ(limited->GetStoredValue(), 2000);
}

TEST_F(GuiScrollbars, HoldingAnArrowRepeatsFasterTheLongerItIsHeld)
{
	CScrollbar* bar = Make("slider_fine");
	ASSERT_NE(bar, nullptr);
	bar->SetValue(0.0f, false);
	Frame(380, 10);
	m_Mouse.m_Left = true;
	Step({Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_EQ(bar->GetStoredValue(), 0) << "the press starts the hold, no step yet";
	// Each frame takes the whole hold time again: no step before 0.15 s, then 1, 2 and
	// 3 steps of 0.010 a frame.
	const struct
	{
		double advance;
		int value;
	} frames[] = {{0.1, 0}, {0.1, 10}, {0.15, 30}, {0.15, 60}};
	for (const auto& frame : frames)
	{
		m_Clocks.m_Time.Advance(frame.advance);
		Step();
		EXPECT_EQ(bar->GetStoredValue(), frame.value) << frame.advance;
	}
	// Releasing clicks once more and ends the hold: the next press starts from 0.
	m_Mouse.m_Left = false;
	Step({Mouse(MOUSE_ACTION_RELEASE)});
	EXPECT_EQ(bar->GetStoredValue(), 70);
	m_Clocks.m_Time.Advance(1.0);
	m_Mouse.m_Left = true;
	Step({Mouse(MOUSE_ACTION_PRESS)});
	Step();
	EXPECT_EQ(bar->GetStoredValue(), 70);
	m_Mouse.m_Left = false;
	Step({Mouse(MOUSE_ACTION_RELEASE)});
	EXPECT_EQ(bar->GetStoredValue(), 80);
}

TEST_F(GuiScrollbars, TrackClicksAndDragsSetTheValueFromThePointer)
{
	CScrollbar* bar = Make("slider_base");
	ASSERT_NE(bar, nullptr);
	bar->SetValue(0.0f, false);
	CScrollLog log;
	CScrollbarObserverGlue<CScrollLog> glue(&log, &CScrollLog::Scroll, &CScrollLog::Value);
	bar->Attach(&glue);
	// Half way along the 272 pixels past the left arrow: 5, snapped to 4.
	Click(32 + 136, 10);
	EXPECT_EQ(bar->GetStoredValue(), 4000);
	EXPECT_EQ(bar->GetSliderButton()->GetPosition(), At(32 + 108, 0));
	// The same point again tells the observers again on a horizontal bar.
	log.m_Events.clear();
	Click(32 + 136, 10);
	EXPECT_EQ(log.m_Events, (std::vector<std::string>{"value 4000", "scroll"}));
	// Past the far end of the track: the maximum.
	Click(32 + 300, 10);
	EXPECT_EQ(bar->GetStoredValue(), 10000);
	bar->Detach(&glue);

	// A vertical bar tells only a change.
	CScrollbar* vertical = Make("slider_v");
	vertical->SetPosition(500, 0);
	vertical->SetValue(4.0f, false);
	CScrollLog quiet;
	CScrollbarObserverGlue<CScrollLog> quietGlue(&quiet, &CScrollLog::Scroll, &CScrollLog::Value);
	vertical->Attach(&quietGlue);
	CScriptedMouse pointer;
	pointer.m_Position = {510, 32 + 136};
	vertical->Update(&pointer);
	vertical->OnTrackClick();
	EXPECT_EQ(vertical->GetStoredValue(), 4000);
	EXPECT_TRUE(quiet.m_Events.empty());
	// 299 of the 304 pixels (the slider is 32 high): 9.8, snapped to 10.
	pointer.m_Position = {510, 32 + 299};
	vertical->OnTrackClick();
	EXPECT_EQ(vertical->GetStoredValue(), 10000);
	EXPECT_EQ(quiet.m_Events.size(), 2u);
	// Its type says drag = no: a click on its track does nothing.
	Click(510, 32 + 20);
	EXPECT_EQ(vertical->GetStoredValue(), 10000);
	vertical->Detach(&quietGlue);
}

TEST_F(GuiScrollbars, ALockableBarLocksAndUnlocksByDoubleClickOnItsSlider)
{
	CScrollbar* bar = Make("slider_h");
	ASSERT_NE(bar, nullptr);
	bar->SetValue(4.0f, false);
	const int sliderX = 32 + 108 + 10;
	Frame(sliderX, 10);
	Step({Mouse(MOUSE_ACTION_DOUBLE_CLICK)});
	EXPECT_TRUE(bar->IsLocked());
	// Locked: arrows, holds and track clicks change nothing.
	Click(380, 10);
	Click(40, 10);
	EXPECT_EQ(bar->GetStoredValue(), 4000);
	Frame(sliderX, 10);
	Step({Mouse(MOUSE_ACTION_DOUBLE_CLICK)});
	EXPECT_FALSE(bar->IsLocked());
	Click(380, 10);
	EXPECT_EQ(bar->GetStoredValue(), 6000);
	// A right click locks too; a bar locked by code stays locked against the user.
	Frame(bar->GetSliderButton()->GetPosition().first + 10, 10);
	Step({Mouse(MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT)});
	Step({Mouse(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT)});
	EXPECT_TRUE(bar->IsLocked());
	bar->Lock();
	Step({Mouse(MOUSE_ACTION_DOUBLE_CLICK)});
	EXPECT_TRUE(bar->IsLocked());
	bar->Unlock();
	EXPECT_FALSE(bar->IsLocked());

	// A bar that is not lockable ignores the double click.
	CScrollbar* plain = Make("slider_base");
	plain->SetPosition(0, 200);
	plain->SetValue(4.0f, false);
	Frame(sliderX, 210);
	Step({Mouse(MOUSE_ACTION_DOUBLE_CLICK)});
	EXPECT_FALSE(plain->IsLocked());
}

TEST_F(GuiScrollbars, RangeLimitIconsMarkTheLimitsThatDifferFromTheRange)
{
	CScrollbar* bar = Make("slider_h");
	ASSERT_NE(bar, nullptr);
	ASSERT_NE(bar->GetMinIcon(), nullptr);
	ASSERT_NE(bar->GetMaxIcon(), nullptr);
	EXPECT_TRUE(bar->GetMinIcon()->IsShown());
	EXPECT_TRUE(bar->GetMaxIcon()->IsShown());
	// 0.2 and 0.8 of the slider's 272 pixels of travel, from the track's start plus half
	// the slider (32 + 32), rounded.
	EXPECT_EQ(bar->GetMinIconPosition(), At(118, 0));
	EXPECT_EQ(bar->GetMaxIconPosition(), At(282, 0));
	bar->SetRangeLimitMin(0);
	EXPECT_FALSE(bar->GetMinIcon()->IsShown());
	EXPECT_TRUE(bar->GetMaxIcon()->IsShown());
	bar->SetRangeLimitMin(2000);
	bar->SetUseRangeLimit(false);
	EXPECT_FALSE(bar->GetMinIcon()->IsShown());
	EXPECT_FALSE(bar->GetMaxIcon()->IsShown());
	// Without the limits in use the arrows reach the whole range.
	bar->SetValue(8.0f, false);
	Click(380, 10);
	EXPECT_EQ(bar->GetStoredValue(), 10000);
}

TEST_F(GuiScrollbars, RemovingABarClosesItsParts)
{
	CScrollbar* bar = Make("slider_base");
	ASSERT_NE(bar, nullptr);
	const int count = m_pGui->GetObjectCount();
	bar->Remove();
	Frame(5, 500);
	EXPECT_EQ(m_pGui->GetObjectCount(), count - 5) << "the bar and its four parts";
	// A bar deleted while the GUI still holds its parts closes them.
	CScrollbar* second = Make("slider_v");
	const int before = m_pGui->GetObjectCount();
	second->Remove();
	Frame(5, 500);
	EXPECT_EQ(m_pGui->GetObjectCount(), before - 5);
}

TEST_F(GuiScrollbars, TheTrackIsATooltipButton)
{
	CScrollbar* bar = Make("slider_base");
	ASSERT_NE(bar, nullptr);
	CTooltipButton* track = bar->GetTrack();
	ASSERT_TRUE(track->HasTooltip());
	// Over the track, clear of the slider: nothing for half a second, then the text, then
	// after two seconds the delayed text; leaving hides it and the next hover starts at 0.
	Frame(300, 10);
	EXPECT_EQ(track->GetState(), CButton::STATE_OVER);
	EXPECT_EQ(track->GetSprite()->GetState(), 3);
	EXPECT_EQ(track->GetShownTooltip(), "");
	m_Clocks.m_Time.Advance(0.6);
	Frame(300, 10);
	EXPECT_EQ(track->GetShownTooltip(), "GROOVE_TIP");
	m_Clocks.m_Time.Advance(1.5);
	Frame(300, 10);
	EXPECT_EQ(track->GetShownTooltip(), "GROOVE_MORE");
	Frame(300, 500);
	EXPECT_EQ(track->GetShownTooltip(), "");
	EXPECT_EQ(track->GetSprite()->GetState(), 1);
	Frame(300, 10);
	EXPECT_EQ(track->GetShownTooltip(), "");
	// The graphic position is the sprite's screen corner.
	bar->SetPosition(10, 20);
	m_pGraphics->Render2d(true);
	EXPECT_EQ(track->GetGraphicPosition(), At(42, 20));
	track->Disable();
	EXPECT_EQ(track->GetSprite()->GetState(), 4);
}

TEST_F(GuiScrollbars, ARepeatButtonHoldsEveryFrameAndReleasesOnce)
{
	auto* button = new CRepeatButton(nullptr, m_pGui.get(), m_pGraphics.get(), "GFX_sample_icon", nullptr, 600, 400,
	                                 "NOTOOLTIP", "", "");
	m_pGui->AddObject(button);
	button->Show();
	EXPECT_FALSE(button->HasTooltip());
	EXPECT_EQ(button->GetGraphicSize(), At(32, 32));
	button->SetFrames(40, 20);
	EXPECT_EQ(button->GetGraphicSize(), At(40, 20));
	CHoldLog log;
	CButtonObserverGlue<CHoldLog> glue(&log, &CHoldLog::Click, nullptr, &CHoldLog::Release, &CHoldLog::Hold);
	button->Attach(&glue);
	Frame(610, 410);
	m_Mouse.m_Left = true;
	Step({Mouse(MOUSE_ACTION_PRESS)});
	EXPECT_EQ(log.m_Holds, 1);
	Step();
	Step();
	EXPECT_EQ(log.m_Holds, 3) << "once a frame";
	// Off the button no hold; the release away from it is told once.
	Frame(700, 500);
	const int held = log.m_Holds;
	Step();
	EXPECT_EQ(log.m_Holds, held);
	m_Mouse.m_Left = false;
	Step({Mouse(MOUSE_ACTION_RELEASE)});
	Step();
	EXPECT_EQ(log.m_Releases, 1);
	EXPECT_EQ(log.m_Clicks, 0);
	EXPECT_FALSE(button->IsHeld());
	// A release on it is a click with its one release.
	Frame(610, 410);
	m_Mouse.m_Left = true;
	Step({Mouse(MOUSE_ACTION_PRESS)});
	m_Mouse.m_Left = false;
	Step({Mouse(MOUSE_ACTION_RELEASE)});
	Step();
	EXPECT_EQ(log.m_Clicks, 1);
	EXPECT_EQ(log.m_Releases, 2);
	button->Detach(&glue);
}

// ---------------------------------------------------------------------------------------
// Linked sliders

namespace
{
CValueBalancer ThreeEntries(int max, int step, int total)
{
	CValueBalancer balancer;
	for (int i = 0; i < 3; ++i)
	{
		CValueBalancer::SEntry entry;
		entry.max = max;
		entry.step = step;
		balancer.AddEntry(entry);
	}
	balancer.SetTotal(total);
	return balancer;
}

std::vector<int> Values(const CValueBalancer& balancer)
{
	std::vector<int> values;
	for (int i = 0; i < balancer.GetCount(); ++i)
		values.push_back(balancer.GetValue(i));
	return values;
}
} // namespace

TEST(GuiSliderGroups, TheBalancerKeepsTheTotalOneStepATurn)
{
	const struct
	{
		const char* what;
		std::vector<int> start;  // empty: as SetTotal left them
		int locked;              // -1: none
		int index;
		int value;
		std::vector<int> expected;
	} cases[] = {
	    {"the total is shared", {}, -1, 0, 500, {500, 500, 500}},
	    {"raising by 300 lowers the others 100 each in turn", {}, -1, 0, 800, {800, 300, 400}},
	    {"a locked entry is never changed", {}, 2, 0, 700, {700, 300, 500}},
	    {"an entry at its minimum gives nothing", {500, 0, 1000}, -1, 0, 800, {800, 0, 700}},
	    {"only whole steps move", {}, -1, 0, 750, {700, 400, 400}},
	    {"lowering hands the amount out in turn", {}, -1, 0, 200, {200, 700, 600}},
	    {"a raise stops at the entry's maximum", {}, -1, 0, 1400, {1000, 200, 300}},
	    {"a locked entry does not move itself", {}, 0, 0, 900, {500, 500, 500}},
	};
	for (const auto& test : cases)
	{
		CValueBalancer balancer = ThreeEntries(1000, 100, 1500);
		for (size_t i = 0; i < test.start.size(); ++i)
			balancer.SetRawValue(static_cast<int>(i), test.start[i]);
		if (test.locked >= 0)
			balancer.SetLocked(test.locked, true);
		EXPECT_EQ(balancer.SetValue(test.index, test.value), test.expected[static_cast<size_t>(test.index)])
		    << test.what;
		EXPECT_EQ(Values(balancer), test.expected) << test.what;
	}
}

TEST(GuiSliderGroups, NormalizingSharesTheTotalOnTheSteps)
{
	// Values that add up to 0 share the total equally; the shortfall goes on in turn.
	CValueBalancer thirds = ThreeEntries(1000, 1, 1000);
	EXPECT_EQ(Values(thirds), (std::vector<int>{334, 333, 333}));
	// A step of 0 counts as one thousandth.
	CValueBalancer zero = ThreeEntries(1000, 0, 1500);
	EXPECT_EQ(zero.SetValue(0, 507), 507);
	EXPECT_EQ(Values(zero)[1] + Values(zero)[2], 993);
	// Rescaling keeps the proportions and rounds to the step.
	CValueBalancer scaled = ThreeEntries(1000, 100, 1500);
	scaled.SetRawValue(0, 100);
	scaled.SetRawValue(1, 100);
	scaled.SetRawValue(2, 200);
	scaled.SetTotal(2000);
	EXPECT_EQ(Values(scaled), (std::vector<int>{500, 500, 1000}));
	// An excess comes off one step of each in turn, never below the minima.
	scaled.SetTotal(800);
	EXPECT_EQ(Values(scaled), (std::vector<int>{200, 200, 400}));
}

TEST_F(GuiScrollbars, AGroupOfLinkedSlidersKeepsItsTotal)
{
	auto* group = dynamic_cast<CScrollbarGroup*>(m_pGui->CreateScrollbarGroup("budget"));
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, std::string(CGroupType::MISSING_MEMBER_TEXT) + "\"ghost\" in \"budget\""),
	          1);
	ASSERT_EQ(group->GetScrollbars().size(), 3u) << "the member without a type is skipped";
	EXPECT_EQ(group->GetBalancer().GetTotal(), 1500);
	for (const char* name : {"army", "navy", "air"})
		EXPECT_EQ(group->GetValue(name), 500) << name;
	EXPECT_FLOAT_EQ(group->GetFloatValue("navy"), 0.5f);
	EXPECT_EQ(dynamic_cast<CScrollbarGroupType*>(m_pGui->FindType("budget_copy"))->GetPriority(), 3);
	group->Show();
	for (CScrollbar* bar : group->GetScrollbars())
	{
		m_pGraphics->Render2d(true);
		bar->Update(&m_Mouse);
	}

	// Raising one by code lowers the others, and every bar shows its share.
	CScrollbar* army = group->FindScrollbar("army");
	army->SetValue(0.8f, true);
	EXPECT_EQ(group->GetValue("army"), 800);
	EXPECT_EQ(group->GetValue("navy"), 300);
	EXPECT_EQ(group->GetValue("air"), 400);

	// Dragging the navy slider to the far end of its track takes from the others.
	CScrollbar* navy = group->FindScrollbar("navy");
	ASSERT_TRUE(navy->IsHorizontal());
	const int sliderX = navy->GetSliderButton()->GetPosition().first + 5;
	Frame(sliderX, 350);
	m_Mouse.m_Left = true;
	Step({Mouse(MOUSE_ACTION_PRESS)});
	Frame(sliderX + 100, 350);
	Frame(10 + 32 + 300, 350);
	m_Mouse.m_Left = false;
	Step({Mouse(MOUSE_ACTION_RELEASE)});
	EXPECT_EQ(group->GetValue("navy"), 1000);
	EXPECT_EQ(group->GetValue("army") + group->GetValue("navy") + group->GetValue("air"), 1500);
	// The other sliders were moved to their lowered values.
	CScrollbar* air = group->FindScrollbar("air");
	EXPECT_EQ(air->GetSliderButton()->GetPosition().first,
	          static_cast<int16_t>(10 + 32 + 272 * group->GetValue("air") / 1000));
}

TEST_F(GuiScrollbars, ARadioGroupTypeMakesItsBoxesFromItsMemberTypes)
{
	auto* group = dynamic_cast<CRadioButtonGroup*>(m_pGui->CreateRadioButtonGroup("speed"));
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->GetBoxCount(), 2);
	ASSERT_NE(group->FindBox("slow"), nullptr);
	ASSERT_NE(group->FindBox("fast"), nullptr);
	EXPECT_EQ(group->FindBox("fast")->GetPosition(), At(700, 100));
	EXPECT_EQ(group->GetSelected(), nullptr);
}

// ---------------------------------------------------------------------------------------
// 3D buttons

TEST_F(GuiScrollbars, ThreeDButtonTypesInheritAlongTheirParentChain)
{
	const auto* globe = dynamic_cast<C3dButtonType*>(m_pGui->FindType("globe"));
	ASSERT_NE(globe, nullptr);
	// The mesh, texts, font and tooltip come from the base; a negative position too.
	EXPECT_EQ(globe->GetMesh(), "button_quad");
	EXPECT_EQ(globe->GetTooltip(), "bar_tip");
	EXPECT_EQ(globe->GetTooltipText(), "GLOBE_TIP");
	EXPECT_EQ(globe->GetText(), "GLOBE");
	EXPECT_EQ(globe->GetFont(), "vic_18");
	EXPECT_EQ(globe->GetPosition(), (std::pair<int, int>{20, 30}));
	// The 3D position is never inherited: the child's is (0, 0, 0).
	EXPECT_FLOAT_EQ(globe->GetPosition3d().x, 0.0f);
	const auto* base = dynamic_cast<C3dButtonType*>(m_pGui->FindType("globe_base"));
	EXPECT_FLOAT_EQ(base->GetPosition3d().z, 3.0f);
	// A chain that ends without a tooltip name: no tooltip box, and the missing text.
	const auto* quiet = dynamic_cast<C3dButtonType*>(m_pGui->FindType("globe_quiet"));
	EXPECT_EQ(quiet->GetTooltip(), "NOTOOLTIP");
	EXPECT_EQ(quiet->GetTooltipText(), "QUIET_TIP");
	EXPECT_EQ(quiet->GetDelayedTooltipText(), CButtonType::PLEASE_ADD_DELAYED_TEXT);
	// Bad chains end and are told once.
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, std::string(C3dButtonType::PARENT_LOOP_TEXT) + "\"orb_b\" in \"orb_a\""),
	          1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, C3dButtonType::PARENT_LOOP_TEXT), 1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR,
	                      std::string(C3dButtonType::MISSING_PARENT_TEXT) + "\"no_such_orb\" in \"orb_lost\""),
	          1);
}

TEST_F(GuiScrollbars, AThreeDButtonShowsItsStateOnItsObjectOnlyOnChanges)
{
	auto* button = dynamic_cast<C3dButton*>(m_pGui->Create3dButton("globe_base", 0));
	ASSERT_NE(button, nullptr);
	ASSERT_NE(button->GetObject3d(), nullptr);
	EXPECT_EQ(button->GetText(), "GLOBE");
	EXPECT_TRUE(button->HasTooltip());
	EXPECT_EQ(m_pGraphics->GetPickEntryCount(), 1);
	button->Show();
	EXPECT_TRUE(button->GetObject3d()->IsShownAndActive());
	EXPECT_EQ(button->GetShownState(), 1);
	const int changes = button->GetStateChanges();
	// The pick finds the pointer over the button: state 3 once, then back to 1 once.
	for (int frame = 0; frame < 3; ++frame)
	{
		button->OnMouseOver();
		button->Update(&m_Mouse);
		EXPECT_EQ(button->GetShownState(), 3);
		button->UpdateAndLatchHover(&m_Mouse);
	}
	EXPECT_EQ(button->GetStateChanges(), changes + 1);
	m_Clocks.m_Time.Advance(0.6);
	button->OnMouseOver();
	button->Update(&m_Mouse);
	EXPECT_EQ(button->GetShownTooltip(), "GLOBE_TIP");
	button->UpdateAndLatchHover(&m_Mouse);
	for (int frame = 0; frame < 2; ++frame)
		button->Update(&m_Mouse);
	EXPECT_EQ(button->GetShownState(), 1);
	EXPECT_EQ(button->GetShownTooltip(), "");
	EXPECT_EQ(button->GetStateChanges(), changes + 2);
	button->Disable();
	EXPECT_EQ(button->GetShownState(), 4);
	button->SetScreenPosition(7, 8);
	EXPECT_FLOAT_EQ(button->GetPosition3d().x, 7.0f);
	EXPECT_FLOAT_EQ(button->GetPosition3d().z, 0.0f);
	button->Remove();
	EXPECT_EQ(m_pGraphics->GetPickEntryCount(), 0);

	// Without a text there is no font; without a tooltip name, no box.
	auto* quiet = dynamic_cast<C3dButton*>(m_pGui->Create3dButton("globe_quiet", 0));
	ASSERT_NE(quiet, nullptr);
	ASSERT_NE(quiet->GetObject3d(), nullptr);
	EXPECT_EQ(quiet->GetText(), "");
	EXPECT_FALSE(quiet->HasTooltip());
	EXPECT_EQ(quiet->GetFontObject(), nullptr);
}

// The graphics' hit test finds a 3D button where the pointer ray meets its quad, and the
// quad draws the button's text on itself in the button's font.
TEST_F(GuiScrollbars, AThreeDButtonIsPickedThroughItsQuadAndShowsItsText)
{
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0.0f, 0.0f, -10.0f},
	                                                  CVector3{0.0f, 0.0f, 0.0f}, CVector3{0.0f, 1.0f, 0.0f}, false,
	                                                  0.7853982f, 1024.0f / 768.0f, 0.1f, 1000.0f, true);
	auto* button = dynamic_cast<C3dButton*>(m_pGui->Create3dButton("globe_base", 0));
	ASSERT_NE(button, nullptr);
	auto* quad = dynamic_cast<CTexturedQuadObject*>(button->GetObject3d());
	ASSERT_NE(quad, nullptr);
	EXPECT_EQ(quad->GetLabel(), "GLOBE");
	button->Show();
	// The button stands at (1, 2, 3): 13 units ahead of the eye.
	const CMatrix4x4& viewMatrix = view->GetCamera().GetViewMatrix();
	const CMatrix4x4& projection = view->GetCamera().GetProjectionMatrix();
	const CVector4 seen = CMatrix4x4::TransformRow(CVector4{1.0f, 2.0f, 3.0f, 1.0f}, viewMatrix);
	const float x = (seen.x * projection.m[0][0] / seen.z + 1.0f) * 512.0f;
	const float y = (1.0f - seen.y * projection.m[1][1] / seen.z) * 384.0f;
	const auto& hits = m_pGraphics->HitTest(x, y);
	ASSERT_EQ(hits.size(), 1u);
	EXPECT_EQ(hits[0].observer, static_cast<TCollisionObserver*>(button));
	EXPECT_FLOAT_EQ(quad->HitTest(x, y, viewMatrix, view->GetPickRay(x, y), nullptr, false), 13.0f);
	// Beside the quad (it is one unit wide): no hit.
	EXPECT_TRUE(m_pGraphics->HitTest(x + 60.0f, y).empty());
	// Drawn: the quad, then its text with the font's atlas.
	auto* font = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont("vic_18"));
	ASSERT_NE(font, nullptr);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->GetDevice()->BeginScene();
	quad->Render(*m_pGraphics, *m_pGraphics->GetDevice(), quad->GetMatrix(), 0.0f);
	m_pGraphics->GetDevice()->EndScene();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[1].texture, m_pGraphics->GetTextureHandler().GetTexture(font->GetTextureSlot()));
	EXPECT_EQ(draws[1].primitiveCount, 2u * 5u); // five letters
	button->Remove();
	m_pGraphics->RemoveCameraView(view);
}

TEST_F(GuiScrollbars, WindowsMakeTheScrollBarsOfTheirTypeAndThePiecesOfScrollingWindows)
{
	auto* window = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow("bar_window"));
	ASSERT_NE(window, nullptr);
	CScrollbar* bar = window->GetScrollbar("window_bar");
	ASSERT_NE(bar, nullptr);
	// The bar hangs under the window's root, so it moves with the window.
	ASSERT_NE(bar->GetContainer(), nullptr);
	EXPECT_EQ(bar->GetContainer()->GetParent(), window->GetRoot());
	window->Show();
	m_pGraphics->Render2d(true);
	bar->Update(&m_Mouse);
	EXPECT_EQ(bar->GetSliderButton()->GetSprite()->GetCenter().first,
	          100.0f + 10.0f + 32.0f + 272.0f * 5.0f / 10.0f);

	auto* type = dynamic_cast<CWindowType*>(m_pGui->FindType("bar_window"));
	ASSERT_NE(type, nullptr);
	CRepeatButton* piece = type->CreateRepeatButton("piece");
	ASSERT_NE(piece, nullptr);
	EXPECT_EQ(piece->GetPosition(), At(7, 9));
	EXPECT_TRUE(m_pGui->Contains(piece));
	CTooltipButton* track = type->CreateTooltipButton("piece");
	ASSERT_NE(track, nullptr);
	EXPECT_EQ(type->CreateRepeatButton("no_such_piece"), nullptr);
}

// ---------------------------------------------------------------------------------------
// Scrolling windows

TEST_F(GuiScrollbars, AScrollingWindowShowsItsBarsOnlyWhileTheContentSticksOut)
{
	const struct
	{
		const char* name;
		bool horizontal;
		int buttons;
	} cases[] = {{"scroll_area", true, 2}, {"calm_area", false, 1}};
	for (const auto& test : cases)
	{
		auto* window = dynamic_cast<CScrollWindow*>(m_pGui->CreateScrollWindow(test.name));
		ASSERT_NE(window, nullptr) << test.name;
		// The border pieces are no content.
		EXPECT_EQ(window->GetButtonCount(), test.buttons) << test.name;
		window->Show();
		m_pGraphics->Render2d(true);
		window->Layout();
		ASSERT_NE(window->GetHorizontalBar(), nullptr) << test.name;
		ASSERT_NE(window->GetVerticalBar(), nullptr) << test.name;
		EXPECT_EQ(window->NeedsHorizontalScroll(), test.horizontal) << test.name;
		EXPECT_EQ(window->GetHorizontalBar()->IsShown(), test.horizontal) << test.name;
		EXPECT_FALSE(window->GetVerticalBar()->IsShown()) << test.name;
		EXPECT_EQ(window->GetDepth(), CScrollWindow::DEFAULT_DEPTH);
		window->Remove();
	}
}

TEST_F(GuiScrollbars, AScrollingWindowMovesItsContentByTheScrollOffsets)
{
	auto* window = dynamic_cast<CScrollWindow*>(m_pGui->CreateScrollWindow("scroll_area"));
	ASSERT_NE(window, nullptr);
	window->Show();
	m_pGraphics->Render2d(true);
	window->Layout();
	CGuiButton* far = window->GetButton("far");
	ASSERT_NE(far, nullptr);
	EXPECT_EQ(window->GetButton("h_edge"), nullptr);
	EXPECT_EQ(far->GetPosition(), At(400, 110));
	// The content is 10 .. 332 wide: the bar scrolls it by whole pixels.
	EXPECT_EQ(window->ContentWidth(), 332 - 10);
	window->GetHorizontalBar()->SetValue(50.0f, true);
	EXPECT_EQ(window->GetScroll(), At(50, 0));
	EXPECT_EQ(far->GetPosition(), At(350, 110));
	EXPECT_EQ(window->GetButton("inside")->GetPosition(), At(60, 110));
	// The border pieces frame the area: top-left 6 pixels out, right and bottom past it.
	EXPECT_EQ(window->GetBorder(3)->GetPosition(), At(300, 94));
	EXPECT_EQ(window->GetBorder(1)->GetPosition(), At(94, 300));
}

// A text box that sticks out of the area is cut at the area's edge: its text is drawn
// within a scissor rectangle that ends there, and once scrolled inside it is drawn whole.
TEST_F(GuiScrollbars, AScrollingWindowClipsItsTextBoxesAtTheAreasEdges)
{
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	auto* window = dynamic_cast<CScrollWindow*>(m_pGui->CreateScrollWindow("scroll_area"));
	ASSERT_NE(window, nullptr);
	CTextBox* box = window->GetTextBox("far_text");
	ASSERT_NE(box, nullptr);
	ASSERT_NE(box->GetTextObject()->GetFont(), nullptr);
	const int width = box->GetTextObject()->GetSize().first;
	ASSERT_GT(width, 60);
	window->Show();
	m_pGraphics->Render2d(true);
	window->Layout();
	// Text drawn in this frame: the draws with the font's atlas, with their scissor.
	const auto textDraws = [this] {
		Backend().EnableDrawLog(true);
		Backend().ClearDrawLog();
		m_pGraphics->GetDevice()->BeginScene();
		m_pGraphics->Render2d(true);
		m_pGraphics->GetDevice()->EndScene();
		std::vector<SNullDraw> draws;
		for (const SNullDraw& draw : Backend().GetDrawLog())
			if (draw.fvf == (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1))
				draws.push_back(draw);
		Backend().EnableDrawLog(false);
		return draws;
	};
	const struct
	{
		float scroll;
		int left, right; // the borders: cut off at the left and at the right
	} cases[] = {
	    {0.0f, 0, 100 + 150 + width - 300},     // from x = 250 on, past the area's right edge (300)
	    {100.0f, 0, 0},                          // inside
	    {180.0f, 180 - 150, 0},                  // from x = 70, before the area's left edge (100)
	};
	for (const auto& c : cases)
	{
		window->GetHorizontalBar()->SetValue(c.scroll, true);
		EXPECT_EQ(box->GetTextObject()->GetBorderStart(), (std::pair<int, int>{c.left, 0})) << c.scroll;
		EXPECT_EQ(box->GetTextObject()->GetBorderEnd(), (std::pair<int, int>{std::max(0, c.right), 0})) << c.scroll;
		const std::vector<SNullDraw> draws = textDraws();
		ASSERT_FALSE(draws.empty()) << c.scroll;
		const SNullDraw& text = draws.back();
		EXPECT_EQ(text.scissorTest, c.left > 0 || c.right > 0) << c.scroll;
		if (text.scissorTest)
		{
			EXPECT_EQ(text.scissor.left, 100 + 150 - static_cast<int>(c.scroll) + c.left) << c.scroll;
			EXPECT_EQ(text.scissor.right, 100 + 150 - static_cast<int>(c.scroll) + width - c.right) << c.scroll;
		}
	}
	// The scissor test is off again after the text.
	uint32_t scissor = 9;
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
	EXPECT_EQ(scissor, 0u);
	window->Remove();
}

TEST_F(GuiScrollbars, AScrollingWindowResizesDownTo140AndDragsOnlyOnTheScreen)
{
	auto* window = dynamic_cast<CScrollWindow*>(m_pGui->CreateScrollWindow("scroll_area"));
	ASSERT_NE(window, nullptr);
	window->Show();
	const struct
	{
		int dx, dy;
		std::pair<int16_t, int16_t> area;
	} resizes[] = {{20, 10, At(220, 210)}, {-80, 0, At(220, 210)}, {-79, -69, At(141, 141)}, {-1, 0, At(141, 141)},
	               {900, 0, At(141, 141)}};
	for (const auto& test : resizes)
	{
		m_Mouse.m_Position = {500, 500};
		window->Update(&m_Mouse);
		m_Mouse.m_Position = {500 + test.dx, 500 + test.dy};
		window->OnBorderHold();
		EXPECT_EQ(window->GetAreaSize(), test.area) << test.dx << "," << test.dy;
	}
	// One step a frame: a second hold in the same frame changes nothing.
	m_Mouse.m_Position = {560, 560};
	window->OnBorderHold();
	EXPECT_EQ(window->GetAreaSize(), At(141, 141));
	window->OnBackgroundRelease();

	// Dragging by the background: the position stays within 0 .. screen - 5.
	const struct
	{
		int dx, dy;
		std::pair<int16_t, int16_t> position;
	} drags[] = {{30, 40, At(130, 140)}, {2000, 0, At(1019, 140)}, {-3000, -3000, At(0, 0)}};
	for (const auto& test : drags)
	{
		m_Mouse.m_Position = {500, 500};
		window->Update(&m_Mouse);
		m_Mouse.m_Position = {500 + test.dx, 500 + test.dy};
		window->OnBackgroundHold();
		EXPECT_EQ(window->GetPosition(), test.position) << test.dx;
	}
	// While a resize runs the background does not drag.
	m_Mouse.m_Position = {500, 500};
	window->Update(&m_Mouse);
	window->OnBorderHold();
	window->Update(&m_Mouse);
	m_Mouse.m_Position = {600, 600};
	window->OnBackgroundHold();
	EXPECT_EQ(window->GetPosition(), At(0, 0));
}

TEST_F(GuiScrollbars, AScrollingWindowFollowsThePointerHeldOnItsBackground)
{
	auto* window = dynamic_cast<CScrollWindow*>(m_pGui->CreateScrollWindow("calm_area"));
	ASSERT_NE(window, nullptr);
	window->Show();
	Frame(150, 250);
	m_Mouse.m_Left = true;
	Step({Mouse(MOUSE_ACTION_PRESS)});
	Frame(170, 260);
	EXPECT_EQ(window->GetPosition(), At(120, 110));
	Frame(160, 290);
	EXPECT_EQ(window->GetPosition(), At(110, 140));
	EXPECT_EQ(window->GetButton("inside")->GetPosition(), At(120, 150));
	m_Mouse.m_Left = false;
	Step({Mouse(MOUSE_ACTION_RELEASE)});
	Frame(300, 600);
	EXPECT_EQ(window->GetPosition(), At(110, 140));
}
