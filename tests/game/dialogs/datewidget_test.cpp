// The date widget on the window "datewidget" of data/interface, clicked through the
// playing screen as the player clicks: the eight steps, the clamp to the game's span,
// the text, a date set outside the span, a window without the text box or some of the
// buttons, and the disabled buttons that take no clicks.

#include "defs/defines.h"
#include "dialogs/datewidget.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "text/kyvdate.h"

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../ingame/playingscreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A window with only the two hour buttons: no text box, the other six buttons missing.
const char* const BARE_WINDOW = "guiTypes = { windowType = { name = \"datewidget_bare\" size = { x = 200 y = 40 }\n"
                                "  guiButtonType = { name = \"hour_up\" position = { x = 10 y = 10 } \n"
                                "    quadTextureSprite = \"GFX_menubar_button\" }\n"
                                "  guiButtonType = { name = \"hour_down\" position = { x = 60 y = 10 } \n"
                                "    quadTextureSprite = \"GFX_menubar_button\" } } }\n";

// Where the widget's window stands on the screen, clear of the fixed panels.
constexpr int WINDOW_X = 600;
constexpr int WINDOW_Y = 420;

class DateWidget : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The screen with the map, so that the mouse is the player's.
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(1);
	}
	void TearDown() override
	{
		for (CFixedWindow* window : m_Windows)
			window->Remove();
	}
	CFixedWindow* Open(const char* type)
	{
		auto* window = dynamic_cast<CFixedWindow*>(m_pFixture->Gui()->CreateWindow(CString(type)));
		if (window == nullptr)
			return nullptr;
		m_Windows.push_back(window);
		window->SetPosition(WINDOW_X, WINDOW_Y);
		window->Show();
		window->BringToFront();
		m_pFixture->RunFrames(1);
		return window;
	}
	// A left click on the button's middle, through the screen's input.
	void Click(CFixedWindow* window, const char* name)
	{
		TButton* button = window->GetButton(CString(name));
		ASSERT_NE(button, nullptr) << name;
		// Gadgets stand where the window puts them.
		const auto [windowX, windowY] = window->GetPosition();
		const auto [x, y] = button->GetPosition();
		const auto [width, height] = button->GetGraphicSize();
		ASSERT_GT(width, 0) << name;
		m_pFixture->Click({windowX + x + width / 2, windowY + y + height / 2});
	}
	static CString Text(CFixedWindow* window) { return window->GetEditBox(CString("date"))->GetText(); }
	static CKyvDate Start() { return CDefines::GetInstance()->GetStartDate(); }
	static CKyvDate End() { return CDefines::GetInstance()->GetEndDate(); }

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	std::vector<CFixedWindow*> m_Windows;
};
} // namespace

TEST_F(DateWidget, EachButtonStepsTheDateAndEveryStepStaysInTheGamesSpan)
{
	// The sample game's span, which the cases below lean on.
	ASSERT_EQ(Start().ToString(), CString("1936.1.1.0"));
	ASSERT_EQ(End().ToString(), CString("1953.1.1.0"));
	CFixedWindow* window = Open("datewidget");
	ASSERT_NE(window, nullptr);
	CDateWidget widget(window);
	EXPECT_TRUE(widget.IsEnabled());

	struct SCase
	{
		const char* from;
		const char* button;
		const char* to;
		const char* text;
	};
	const SCase cases[] = {
		// A year is 8760 hours, a day 24; the months follow the calendar.
		{"1940.6.15.10", "year_up", "1941.6.15.10", "1941 Jun 15 10:00"},
		{"1940.6.15.10", "year_down", "1939.6.15.10", "1939 Jun 15 10:00"},
		{"1940.6.15.10", "month_up", "1940.7.15.10", "1940 Jul 15 10:00"},
		{"1940.1.15.10", "month_down", "1939.12.15.10", "1939 Dec 15 10:00"},
		{"1940.2.28.10", "day_up", "1940.3.1.10", "1940 Mar 1 10:00"},
		{"1940.3.1.10", "day_down", "1940.2.28.10", "1940 Feb 28 10:00"},
		{"1940.6.15.23", "hour_up", "1940.6.16.0", "1940 Jun 16 0:00"},
		{"1940.6.16.0", "hour_down", "1940.6.15.23", "1940 Jun 15 23:00"},
		// Near the end a year up stops at the end date exactly, hour included; beyond
		// the start a step down stops at the start date.
		{"1952.6.1.5", "year_up", "1953.1.1.0", "1953 Jan 1 0:00"},
		{"1952.12.31.23", "hour_up", "1953.1.1.0", "1953 Jan 1 0:00"},
		{"1953.1.1.0", "day_up", "1953.1.1.0", "1953 Jan 1 0:00"},
		{"1936.6.1.5", "year_down", "1936.1.1.0", "1936 Jan 1 0:00"},
		{"1936.1.15.0", "month_down", "1936.1.1.0", "1936 Jan 1 0:00"},
		// The 31st a month on: past the 28 days of February into March.
		{"1936.1.31.10", "month_up", "1936.3.3.10", "1936 Mar 3 10:00"},
		// A date outside the span is clamped by the first step, in either direction.
		{"1930.5.5.5", "day_up", "1936.1.1.0", "1936 Jan 1 0:00"},
		{"1960.5.5.5", "hour_up", "1953.1.1.0", "1953 Jan 1 0:00"},
	};
	for (const SCase& step : cases)
	{
		widget.SetDate(CKyvDate(step.from));
		Click(window, step.button);
		EXPECT_EQ(widget.GetDate().ToString(), CKyvDate(step.to).ToString()) << step.from << " " << step.button;
		EXPECT_EQ(Text(window), CString(step.text)) << step.from << " " << step.button;
	}

	// The month step is the calendar's own: wherever AddMonths puts the 31st.
	CKyvDate thirtyFirst("1940.8.31.4");
	widget.SetDate(thirtyFirst);
	Click(window, "month_up");
	thirtyFirst.AddMonths(1);
	EXPECT_EQ(widget.GetDate(), thirtyFirst);

	// An hour down at the start leaves the date and writes the text again.
	widget.SetDate(Start());
	window->GetEditBox(CString("date"))->SetText(CString("typed"));
	Click(window, "hour_down");
	EXPECT_EQ(widget.GetDate(), Start());
	EXPECT_EQ(Text(window), CString("1936 Jan 1 0:00"));
}

TEST_F(DateWidget, ADateSetOutsideTheSpanIsShownAsGiven)
{
	CFixedWindow* window = Open("datewidget");
	ASSERT_NE(window, nullptr);
	CDateWidget widget(window);
	// The widget writes no text until it is given a date.
	EXPECT_EQ(Text(window), CString());
	widget.SetDate(CKyvDate("1930.5.5.5"));
	EXPECT_EQ(widget.GetDate().ToString(), CString("1930.5.5.5"));
	EXPECT_EQ(Text(window), CString("1930 May 5 5:00"));
	m_pFixture->RunFrames(2);
	EXPECT_EQ(widget.GetDate().ToString(), CString("1930.5.5.5"));
	// What the box draws.
	EXPECT_EQ(window->GetEditBox(CString("date"))->GetShownText(), CString("1930 May 5 5:00"));
}

TEST_F(DateWidget, DisabledButtonsAreGreyAndTakeNoClicks)
{
	CFixedWindow* window = Open("datewidget");
	ASSERT_NE(window, nullptr);
	CDateWidget widget(window);
	const CKyvDate date("1940.6.15.10");
	widget.SetDate(date);
	widget.Disable();
	EXPECT_FALSE(widget.IsEnabled());
	const char* const names[] = {"year_up", "year_down", "month_up", "month_down",
	                             "day_up", "day_down", "hour_up", "hour_down"};
	for (const char* name : names)
	{
		EXPECT_TRUE(window->GetButton(CString(name))->IsDisabled()) << name;
		Click(window, name);
		EXPECT_EQ(widget.GetDate(), date) << name;
	}
	widget.Enable();
	EXPECT_TRUE(widget.IsEnabled());
	for (const char* name : names)
		EXPECT_FALSE(window->GetButton(CString(name))->IsDisabled()) << name;
	Click(window, "day_up");
	EXPECT_EQ(widget.GetDate().ToString(), CString("1940.6.16.10"));
}

TEST_F(DateWidget, AWindowWithoutTheTextOrSomeButtonsStillSteps)
{
	CMemorySource source(BARE_WINDOW, false, "interface/datewidget_bare.gui");
	m_pFixture->Gui()->ReadDefinitionFile(source.Reader());
	m_pFixture->Gui()->ResolveTypes();
	CFixedWindow* window = Open("datewidget_bare");
	ASSERT_NE(window, nullptr);
	ASSERT_EQ(window->GetEditBox(CString("date")), nullptr);
	CDateWidget widget(window);
	widget.SetDate(CKyvDate("1940.6.15.10"));
	Click(window, "hour_up");
	Click(window, "hour_up");
	Click(window, "hour_down");
	EXPECT_EQ(widget.GetDate().ToString(), CString("1940.6.15.11"));
	widget.Disable();
	EXPECT_TRUE(window->GetButton(CString("hour_up"))->IsDisabled());
	// The window and its gadgets belong to the widget; another window's do not.
	EXPECT_TRUE(widget.OwnsGuiObject(window));
	EXPECT_TRUE(widget.OwnsGuiObject(window->GetButton(CString("hour_down"))));
	CFixedWindow* other = Open("datewidget");
	ASSERT_NE(other, nullptr);
	EXPECT_FALSE(widget.OwnsGuiObject(other->GetButton(CString("hour_down"))));
	EXPECT_FALSE(widget.OwnsGuiObject(nullptr));
}
