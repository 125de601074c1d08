// The five country panels of the playing screen on the null back end: made hidden on
// entering, opened one at a time by the screen's switch, closed by their close button,
// switched between the player's and the computer's control by their arrows (the text,
// the panel's input and the country's computer ministers following), and made again
// from their own window types after an interface reload.

#include "../ingame/playingscreen.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "panels/countryview.h"
#include "text/localisedtext.h"
#include "defs/settings.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
class CountryViewBase : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch;
		launch.m_Tag = "GER";
		launch.m_NoAI = !m_WithAI;
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(2);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	CCountryView& View(int index) { return *Screen().GetCountryView(index); }
	int OpenCount()
	{
		int open = 0;
		for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
			open += View(index).IsVisible() ? 1 : 0;
		return open;
	}
	// A scripted click in the middle of a button of the open panel's window.
	void ClickButton(int index, const char* name)
	{
		TButton* button = View(index).GetPanelWindow()->GetButton(CString(name));
		ASSERT_NE(button, nullptr) << name;
		auto* object = dynamic_cast<CGuiButton*>(button);
		ASSERT_NE(object, nullptr);
		const std::pair<int16_t, int16_t> at = object->GetPosition();
		const std::pair<int16_t, int16_t> win = View(index).GetPanelWindow()->GetPosition();
		const std::pair<int, int> point{win.first + at.first + 4, win.second + at.second + 4};
		// The hit test of a frame uses what the frame before drew.
		m_pFixture->Mouse().MoveTo(point.first, point.second);
		m_pFixture->RunFrames(2);
		m_pFixture->Click(point);
	}
	CString AutomationText(int index)
	{
		CInstantTextBox* text = View(index).GetPanelWindow()->GetInstantTextBox(CString("automation_setting"));
		return text != nullptr ? text->GetText() : CString("(none)");
	}
	static CString Localised(const char* key)
	{
		return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
	}
	static CKyvAI* PlayerAI() { return CCurrentGameState::GetInstance()->GetPlayerTag().GetCountry()->GetAI(); }

	bool m_WithAI = false;
	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};

// With the computer players, whose ministers the automation settings choose.
class CountryViewBaseWithAI : public CountryViewBase
{
protected:
	void SetUp() override
	{
		m_WithAI = true;
		CountryViewBase::SetUp();
	}
};
}  // namespace

TEST_F(CountryViewBase, TheFivePanelsOpenOneAtATimeAndASecondToggleClosesThem)
{
	for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
	{
		ASSERT_NE(Screen().GetCountryView(index), nullptr);
		ASSERT_NE(View(index).GetPanelWindow(), nullptr) << CCountryView::PANEL_WINDOWS[index];
		ASSERT_NE(View(index).GetTopColorWindow(), nullptr) << CCountryView::TOPCOLOR_WINDOWS[index];
		EXPECT_EQ(View(index).GetPanelWindow()->GetTypeName(), CString(CCountryView::PANEL_WINDOWS[index]));
		EXPECT_EQ(View(index).GetAutomationIndex(), index);
	}
	EXPECT_EQ(OpenCount(), 0);
	EXPECT_FALSE(Screen().IsCountryViewOpen());

	Screen().ShowCountryView(1);
	EXPECT_TRUE(View(1).IsVisible());
	EXPECT_TRUE(View(1).GetTopColorWindow()->IsShown());
	EXPECT_EQ(Screen().GetCountryViewIndex(), 1);
	// Another panel closes the first, strip and all.
	Screen().ShowCountryView(3);
	EXPECT_EQ(OpenCount(), 1);
	EXPECT_TRUE(View(3).IsVisible());
	EXPECT_FALSE(View(1).GetTopColorWindow()->IsShown());
	// The open one again closes it.
	Screen().ShowCountryView(3);
	EXPECT_EQ(OpenCount(), 0);
	EXPECT_FALSE(View(3).GetTopColorWindow()->IsShown());
	// Indices outside the five do nothing.
	Screen().ShowCountryView(-1);
	Screen().ShowCountryView(CCountryView::PANEL_COUNT);
	EXPECT_EQ(OpenCount(), 0);
}

TEST_F(CountryViewBase, TheCloseButtonClosesTheOpenPanelAndOnCloseWithoutOneDoesNothing)
{
	Screen().ShowCountryView(0);
	m_pFixture->RunFrames(2);
	ClickButton(0, "close_button");
	EXPECT_EQ(OpenCount(), 0);
	EXPECT_EQ(Screen().GetCountryViewIndex(), 0);
	View(2).OnClose();
	EXPECT_EQ(OpenCount(), 0);
}

TEST_F(CountryViewBaseWithAI, TheArrowsSwitchBetweenPlayerAndComputerControl)
{
	ASSERT_NE(PlayerAI(), nullptr);
	ASSERT_EQ(CCurrentGameState::GetInstance()->GetLocalPlayer().GetSetting(1), 0);
	ASSERT_EQ(PlayerAI()->GetProductionMinister(), nullptr);
	Screen().ShowCountryView(1);
	m_pFixture->RunFrames(2);
	EXPECT_EQ(AutomationText(1), Localised("OPT_NORMAL"));
	EXPECT_TRUE(View(1).GetPanelWindow()->IsClickable());

	// Either arrow goes to the computer and back.
	for (const char* arrow : {"mode_arrow_left", "mode_arrow_right"})
	{
		ClickButton(1, arrow);
		EXPECT_EQ(CCurrentGameState::GetInstance()->GetLocalPlayer().GetSetting(1), 1) << arrow;
		EXPECT_EQ(AutomationText(1), Localised("OPT_AICONTROL"));
		EXPECT_NE(PlayerAI()->GetProductionMinister(), nullptr);
		// Closed and opened again, the panel is the open one, looked at but not operated
		// but for the arrows and the close button.
		EXPECT_TRUE(View(1).IsVisible());
		EXPECT_EQ(OpenCount(), 1);
		CFixedWindow* window = View(1).GetPanelWindow();
		EXPECT_FALSE(window->IsClickable());
		for (const char* name : {"mode_arrow_left", "mode_arrow_right", "close_button"})
			EXPECT_TRUE(dynamic_cast<CGuiButton*>(window->GetButton(CString(name)))->IsClickable()) << name;
		// Only this panel's setting changed.
		EXPECT_EQ(CCurrentGameState::GetInstance()->GetLocalPlayer().GetSetting(0), 0);
		EXPECT_EQ(PlayerAI()->GetForeignMinister(), nullptr);

		m_pFixture->RunFrames(1);
		ClickButton(1, arrow);
		EXPECT_EQ(CCurrentGameState::GetInstance()->GetLocalPlayer().GetSetting(1), 0) << arrow;
		EXPECT_EQ(AutomationText(1), Localised("OPT_NORMAL"));
		EXPECT_EQ(PlayerAI()->GetProductionMinister(), nullptr);
		EXPECT_TRUE(View(1).GetPanelWindow()->IsClickable());
		EXPECT_TRUE(View(1).IsVisible());
		m_pFixture->RunFrames(1);
	}
}

TEST_F(CountryViewBase, AfterAReloadEachPanelHasItsOwnWindowsAgainAndTheArrowsStillWork)
{
	Screen().ShowCountryView(4);
	for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
	{
		const CFixedWindow* before = View(index).GetPanelWindow();
		EXPECT_TRUE(View(index).Reload());
		ASSERT_NE(View(index).GetPanelWindow(), nullptr);
		EXPECT_NE(View(index).GetPanelWindow(), before);
		EXPECT_EQ(View(index).GetTopColorWindow()->GetTypeName(), CString(CCountryView::TOPCOLOR_WINDOWS[index]));
		EXPECT_EQ(View(index).GetPanelWindow()->GetTypeName(), CString(CCountryView::PANEL_WINDOWS[index]));
	}
	// The reloaded panel was hidden; it opens and its arrow works on the new window.
	EXPECT_EQ(OpenCount(), 0);
	m_pFixture->RunFrames(2);
	Screen().ShowCountryView(4);
	m_pFixture->RunFrames(2);
	ClickButton(4, "mode_arrow_left");
	EXPECT_EQ(CCurrentGameState::GetInstance()->GetLocalPlayer().GetSetting(4), 1);
	EXPECT_EQ(AutomationText(4), Localised("OPT_AICONTROL"));
}
