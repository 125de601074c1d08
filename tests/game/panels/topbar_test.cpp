// The top bar of the playing screen on the null back end: the texts of its figures by
// their colour rules, what its first frame writes once, and its buttons clicked as a
// player clicks them, each checked in the game (the speed, the pause, the panels, the
// side menus); its tooltips.

#include "../ingame/playingscreen.h"

#include "commands/playercommands.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/eventwindow.h"
#include "objects/animatedsprite.h"
#include "objects/object2d.h"
#include "panels/topbar.h"
#include "text/localisedtext.h"
#include "defs/settings.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
CString Localised(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}

CFixedPoint Raw(int32_t raw)
{
	return CFixedPoint::FromRaw(raw);
}

class TopBar : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(2);
		ASSERT_NE(Screen().GetTopBar(), nullptr);
		ASSERT_NE(Bar().GetWindow(), nullptr);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	CTopBar& Bar() { return *Screen().GetTopBar(); }
	CFixedWindow& Window() { return *Bar().GetWindow(); }
	CString Text(const char* name)
	{
		CInstantTextBox* box = Window().GetInstantTextBox(CString(name));
		return box != nullptr ? box->GetText() : CString("(none)");
	}
	CString ButtonText(const char* name)
	{
		TButton* button = Window().GetButton(CString(name));
		return button != nullptr ? button->GetText() : CString("(none)");
	}
	int Frame(const char* name)
	{
		auto* button = dynamic_cast<CGuiButton*>(Window().GetButton(CString(name)));
		return button != nullptr ? button->GetDrawnFrame() : -1;
	}
	// A scripted click in the middle of a button of the top bar.
	void Click(const char* name)
	{
		auto* button = dynamic_cast<CGuiButton*>(Window().GetButton(CString(name)));
		ASSERT_NE(button, nullptr) << name;
		const std::pair<int16_t, int16_t> at = button->GetPosition();
		const std::pair<int16_t, int16_t> window = Window().GetPosition();
		const std::pair<int, int> point{window.first + at.first + 6, window.second + at.second + 6};
		// The hit test of a frame uses what the frame before drew.
		m_pFixture->Mouse().MoveTo(point.first, point.second);
		m_pFixture->RunFrames(2);
		m_pFixture->Click(point);
		m_pFixture->RunFrames(1);
	}
	STooltip Tooltip(const char* name)
	{
		STooltip tooltip;
		tooltip.header = "stale";
		const CString key(name);
		CGuiObject* gadget = Window().GetGadget(key);
		if (gadget == nullptr)
			gadget = Window().GetIcon(key);
		if (gadget == nullptr)
			gadget = Window().GetInstantTextBox(key);
		Bar().GetTooltip(tooltip, gadget);
		return tooltip;
	}
	static int Speed() { return CCurrentGameState::GetInstance()->GetGameSpeed(); }
	static CCountry& Germany() { return *CCurrentGameState::GetInstance()->GetPlayerTag().GetCountry(); }

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST(TopBarTexts, StocksOfficersICAndSpeedFollowTheirRules)
{
	const struct
	{
		int32_t stock, income, expense;
		const char* text;
	} stocks[] = {
	    {99999000, 0, 0, "\xA7Y" "99999"},    // at most 99999.000: in full; income = expense (also 0 = 0): yellow
	    {99999001, 5, 5, "\xA7Y" "99K"},      // above it: in thousands, cut
	    {2000000000, 2, 1, "\xA7G" "2000K"},  // no overflow on the largest stocks
	    {-5500, 1, 2, "\xA7R-5"},             // a negative stock after the colour
	    {1999, 3000, 0, "\xA7G" "1"},         // cut, not rounded
	};
	for (const auto& test : stocks)
		EXPECT_EQ(CTopBar::FormatStock(Raw(test.stock), Raw(test.income), Raw(test.expense)), CString(test.text))
		    << test.stock;

	const struct
	{
		int ratio;
		const char* text;
	} officers[] = {{1000, "\xA7G" "100%"}, {2000, "\xA7G" "200%"}, {499, "\xA7R" "49%"},
	                {500, "\xA7Y" "50%"},   {900, "\xA7G" "90%"},   {899, "\xA7Y" "89%"}};
	for (const auto& test : officers)
		EXPECT_EQ(CTopBar::FormatOfficerRatio(test.ratio), CString(test.text)) << test.ratio;

	EXPECT_EQ(CTopBar::FormatIC(0, 20, 20), CString("\xA7G" "0/\xA7G" "20/20"));
	EXPECT_EQ(CTopBar::FormatIC(3, 25, 20), CString("\xA7R" "3/\xA7R" "25/20"));

	EXPECT_EQ(CTopBar::GetSpeedFrame(true, 3), 1);
	EXPECT_EQ(CTopBar::GetSpeedFrame(false, 4), 6);
	EXPECT_EQ(CTopBar::GetSpeedFrame(false, 0), 2);

	EXPECT_EQ(CTopBar::FormatTechnologyLine(0), CString());
	EXPECT_EQ(CTopBar::FormatTechnologyLine(125), Localised("FROM_TECHNOLOGY") + ": \xA7G+12.50%\xA7W\n");
}

TEST_F(TopBar, TheFirstFrameWritesTheCountryAndTheDateOnce)
{
	const CString date = CCurrentGameState::GetInstance()->GetCurrentDate().ToDisplayString(CSettings::GetTextSettings());
	EXPECT_EQ(Text("DateText"), date);
	EXPECT_EQ(Text("CountryName"), CCurrentGameState::GetInstance()->GetPlayerTag().GetName());
	CIcon* flag = Window().GetIcon(CString("player_flag"));
	ASSERT_NE(flag, nullptr);
	EXPECT_EQ(flag->GetId(), CCurrentGameState::GetInstance()->GetPlayerTag().GetIndex() + 1);
	EXPECT_EQ(Text("money_number").GetStdString().substr(0, 1), "\xA7");
	EXPECT_FALSE(Text("ic_number").IsEmpty());
	EXPECT_EQ(Text("manpower_number"), CString(Germany().GetManpower(), 0));
	// While the date and the country stay, the texts are not written again.
	Window().GetInstantTextBox(CString("DateText"))->SetText(CString("kept"));
	Window().GetInstantTextBox(CString("CountryName"))->SetText(CString("kept"));
	m_pFixture->RunFrames(3);
	EXPECT_EQ(Text("DateText"), CString("kept"));
	EXPECT_EQ(Text("CountryName"), CString("kept"));
	// A new hour writes the date.
	const int hours = m_pFixture->GameHours();
	Click("pause_bg");
	for (int frame = 0; frame < 2000 && m_pFixture->GameHours() == hours; ++frame)
		m_pFixture->RunFrames(1);
	ASSERT_NE(m_pFixture->GameHours(), hours);
	EXPECT_NE(Text("DateText"), CString("kept"));
	EXPECT_EQ(Text("CountryName"), CString("kept"));
}

TEST_F(TopBar, TheSpeedAndPauseButtonsChangeTheGame)
{
	ASSERT_TRUE(Screen().IsPaused());
	EXPECT_EQ(Frame("speed_indicator"), 1);
	EXPECT_EQ(Frame("pause_bg"), 1);
	// The button names what a click does; the long pause sentence is the pause label's alone.
	EXPECT_EQ(ButtonText("pause_bg"), Localised("PAUSE_RESUME_SHORT"));
	EXPECT_NE(ButtonText("pause_bg"), Localised("PAUSE_RESUME"));
	const int speed = Speed();
	ASSERT_LT(speed, 4);
	Click("button_speedup");
	EXPECT_EQ(Speed(), speed + 1);
	Click("button_speeddown");
	EXPECT_EQ(Speed(), speed);
	// The pause button runs the game; the speed shows then.
	Click("pause_bg");
	EXPECT_FALSE(Screen().IsPaused());
	EXPECT_EQ(Frame("pause_bg"), 2);
	EXPECT_EQ(ButtonText("pause_bg"), Localised("FE_PAUSED_TEXT"));
	EXPECT_EQ(Frame("speed_indicator"), Speed() + 2);
	// The speed indicator pauses it again.
	Click("speed_indicator");
	EXPECT_TRUE(Screen().IsPaused());
	EXPECT_EQ(Frame("speed_indicator"), 1);
	EXPECT_EQ(ButtonText("pause_bg"), Localised("PAUSE_RESUME_SHORT"));
}

// In a network game the pause button asks every machine through a command, as the Pause
// key does; this machine's clock follows the command when it runs (here, on its own).
TEST_F(TopBar, ANetworkGamesPauseButtonAsksThroughACommand)
{
	Screen().SetMultiplayer(true);
	const std::vector<int>& posted = m_pFixture->Screen().m_Posted;
	const auto pauses = [&] { return std::count(posted.begin(), posted.end(), CPauseGame::GetTypeId()); };
	ASSERT_TRUE(Screen().IsPaused());
	Click("pause_bg");
	EXPECT_EQ(pauses(), 1);
	m_pFixture->RunFrames(2);
	EXPECT_FALSE(Screen().IsPaused());
	Click("speed_indicator");
	EXPECT_EQ(pauses(), 2);
	m_pFixture->RunFrames(2);
	EXPECT_TRUE(Screen().IsPaused());
}

TEST_F(TopBar, ThePanelButtonsOpenOnePanelAtATimeAndTheMapComesBack)
{
	const char* buttons[] = {"topbarbutton_diplo", "topbarbutton_prod", "topbarbutton_tech", "topbarbutton_politics",
	                         "topbarbutton_intelligence"};
	auto* backgroundIcon = dynamic_cast<TButton*>(Screen().GetViewBackground());
	const C2dObject* background = backgroundIcon != nullptr ? backgroundIcon->GetSprite() : nullptr;
	for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
	{
		Click(buttons[index]);
		EXPECT_TRUE(Screen().IsCountryViewVisible(index)) << buttons[index];
		EXPECT_EQ(Screen().GetCountryViewIndex(), index);
		for (int other = 0; other < CCountryView::PANEL_COUNT; ++other)
			if (other != index)
			{
				EXPECT_FALSE(Screen().IsCountryViewVisible(other));
			}
		// The top bar stays shown above the panel; the minimap goes.
		EXPECT_TRUE(Bar().IsShown());
		EXPECT_FALSE(Screen().GetMinimapOverlay()->IsShown());
		// Behind the panel, the views' background covers the whole view.
		ASSERT_NE(background, nullptr);
		EXPECT_TRUE(Screen().GetViewBackground()->IsShown());
		// Drawn (the picture times its scale): at least the view's size, one side exactly.
		const std::pair<int16_t, int16_t> drawn = background->GetSize();
		const std::pair<int, int> view = m_pFixture->Graphics()->GetResolution();
		EXPECT_GE(drawn.first, view.first);
		EXPECT_GE(drawn.second, view.second);
		EXPECT_TRUE(drawn.first == view.first || drawn.second == view.second) << drawn.first << " " << drawn.second;
	}
	// A second click closes the panel and brings the minimap back; the background goes.
	Click("topbarbutton_intelligence");
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	EXPECT_TRUE(Screen().GetMinimapOverlay()->IsShown());
	EXPECT_FALSE(Screen().GetViewBackground()->IsShown());
	// So does the panel's close button.
	Click("topbarbutton_prod");
	ASSERT_TRUE(Screen().IsCountryViewVisible(1));
	Screen().GetCountryView(1)->OnClose();
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	EXPECT_TRUE(Screen().GetMinimapOverlay()->IsShown());
}

TEST_F(TopBar, TheSideMenuButtonsOpenOneMenuAndShowWhichAndTheMenuAndLedgerButtonsWork)
{
	Click("button_viewarmy");
	EXPECT_EQ(Screen().GetOpenSideMenu(), 1);
	EXPECT_EQ(Frame("button_viewarmy"), 2);
	Click("button_viewair");
	EXPECT_EQ(Screen().GetOpenSideMenu(), 3);
	EXPECT_EQ(Frame("button_viewair"), 2);
	EXPECT_EQ(Frame("button_viewarmy"), 1);
	Click("button_viewair");
	EXPECT_EQ(Screen().GetOpenSideMenu(), -1);
	EXPECT_EQ(Frame("button_viewair"), 1);

	// The buttons follow the menus, however they open and close: a country panel closes
	// the army menu, whose button then stands up again, and its next click opens it.
	Click("button_viewarmy");
	Click("topbarbutton_diplo");
	EXPECT_EQ(Screen().GetOpenSideMenu(), -1);
	EXPECT_EQ(Frame("button_viewarmy"), 1);
	Screen().GetCountryView(0)->OnClose();
	Click("button_viewarmy");
	EXPECT_EQ(Screen().GetOpenSideMenu(), 1);
	EXPECT_EQ(Frame("button_viewarmy"), 2);
	// A menu the screen opens itself (as the deployment alert does) presses its button.
	Screen().ToggleSideMenu(2);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("button_viewnaval"), 2);
	EXPECT_EQ(Frame("button_viewarmy"), 1);
	Screen().CloseSideMenus();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("button_viewnaval"), 1);
	// The outliner's button too.
	const bool outliner = Screen().IsOutLinerShown();
	Screen().ToggleOutLiner();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("topbar_outlinerbutton"), outliner ? 1 : 2);
	Screen().ToggleOutLiner();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("topbar_outlinerbutton"), outliner ? 2 : 1);

	Click("topbar_menubutton");
	EXPECT_TRUE(Screen().IsGameMenuShown());
	Screen().CloseGameMenu();
	m_pFixture->RunFrames(1);
	Click("topbarbutton_statistics");
	EXPECT_TRUE(Screen().IsLedgerOpen());
}

TEST_F(TopBar, TooltipsExplainTheFiguresAndIcons)
{
	const STooltip ic = Tooltip("icon_ic_small");
	EXPECT_EQ(ic.header, Localised("IC_IRO"));
	EXPECT_EQ(ic.text, Localised("IC_DRO"));
	EXPECT_EQ(Tooltip("icon_manpower").header, Localised("MANPOWER_IRO"));
	EXPECT_EQ(Tooltip("dissent_number").header, Germany().GetDissentTooltip());
	EXPECT_EQ(Tooltip("money_number").header, Germany().GetGoodsChangeTooltip(2));
	EXPECT_FALSE(Tooltip("ic_number").header.IsEmpty());
	EXPECT_FALSE(Tooltip("diplomacy_number").header.IsEmpty());
	EXPECT_FALSE(Tooltip("manpower_number").text.IsEmpty());
	EXPECT_FALSE(Tooltip("leadership_number").header.IsEmpty());
	// A gadget the table does not list, or none, gives an empty record.
	EXPECT_TRUE(Tooltip("DateText").IsEmpty());
	EXPECT_TRUE(Tooltip("no_such_gadget").IsEmpty());
	// A government in exile has no fuel or supplies of its own: "-", and no tooltip.
	ASSERT_FALSE(Tooltip("fuel_number").IsEmpty());
	Germany().SetGovernmentInExile(true);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Text("fuel_number"), CString("-"));
	EXPECT_EQ(Text("supplies_number"), CString("-"));
	EXPECT_TRUE(Tooltip("fuel_number").IsEmpty());
	EXPECT_TRUE(Tooltip("supplies_number").IsEmpty());
	EXPECT_FALSE(Tooltip("money_number").IsEmpty());
	Germany().SetGovernmentInExile(false);
}

TEST_F(TopBar, EveryGadgetCarriesTheGroupNameAndAReloadKeepsTheBarWorking)
{
	for (CGuiObject* gadget : Window().GetChildren())
		EXPECT_EQ(gadget->GetName(), CString(CTopBar::GROUP_NAME)) << gadget->GetTypeName();
	ASSERT_TRUE(Bar().IsShown());
	ASSERT_TRUE(Bar().Reload());
	EXPECT_TRUE(Bar().IsShown());
	m_pFixture->RunFrames(2);
	// The new window shows the date, the name and the flag again.
	EXPECT_EQ(Window().GetInstantTextBox(CString("DateText"))->GetText(),
	          CCurrentGameState::GetInstance()->GetCurrentDate().ToDisplayString(CSettings::GetTextSettings()));
	EXPECT_EQ(Window().GetInstantTextBox(CString("CountryName"))->GetText(), Germany().GetTag().GetName());
	EXPECT_EQ(Window().GetIcon(CString("player_flag"))->GetId(), Germany().GetTag().GetIndex() + 1);
	const int speed = Speed();
	Click("button_speedup");
	EXPECT_EQ(Speed(), speed + 1);
	Click("topbarbutton_tech");
	EXPECT_TRUE(Screen().IsCountryViewVisible(2));
}

namespace
{
// The picture file an icon shows in place of its sprite type's own (empty: the type's).
CString OwnPicture(CFixedWindow* window, const char* icon)
{
	CIcon* gadget = window != nullptr ? window->GetIcon(CString(icon)) : nullptr;
	const auto* picture = gadget != nullptr ? dynamic_cast<const CAnimatedSprite*>(gadget->GetSprite()) : nullptr;
	return picture != nullptr ? picture->GetTextureFile() : CString();
}
}  // namespace

TEST_F(TopBar, GermanyHasItsOwnSkinsAndTheirPlaceInTheDrawingOrder)
{
	EXPECT_EQ(OwnPicture(Bar().GetWindow(), "topbar_bg"), CString("gfx\\interface\\skins\\topbar_GER.dds"));
	CIcon* background = Window().GetIcon(CString("topbar_bg"));
	ASSERT_NE(background, nullptr);
	EXPECT_TRUE(background->GetSprite()->IsVisible());
	// The skin stands where the type's picture stood: behind the figures that follow it.
	CIcon* flag = Window().GetIcon(CString("player_flag"));
	ASSERT_NE(flag, nullptr);
	bool before = false;
	for (CGraphicalObject* child = Window().GetRoot()->GetFirstChild(); child != nullptr; child = child->GetNext())
	{
		if (child == flag->GetSprite())
			break;
		before = before || child == background->GetSprite();
	}
	EXPECT_TRUE(before);
	for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
	{
		CCountryView* view = Screen().GetCountryView(index);
		EXPECT_EQ(OwnPicture(view->GetPanelWindow(), "bg_countryskin"),
		          CString("gfx\\interface\\skins\\country_bg_GER.dds"));
		// Hidden with its panel, shown with it.
		CIcon* skin = view->GetPanelWindow()->GetIcon(CString("bg_countryskin"));
		EXPECT_FALSE(skin->GetSprite()->IsVisible());
		Screen().ShowCountryView(index);
		EXPECT_TRUE(skin->GetSprite()->IsVisible());
	}
	// An interface reload makes the windows anew, and they get the skins again (the open
	// panel's shown at once).
	ASSERT_TRUE(Bar().Reload());
	EXPECT_EQ(OwnPicture(Bar().GetWindow(), "topbar_bg"), CString("gfx\\interface\\skins\\topbar_GER.dds"));
	for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
	{
		CCountryView* view = Screen().GetCountryView(index);
		const CFixedWindow* before = view->GetPanelWindow();
		ASSERT_TRUE(view->Reload());
		ASSERT_NE(view->GetPanelWindow(), before);
		EXPECT_EQ(OwnPicture(view->GetPanelWindow(), "bg_countryskin"),
		          CString("gfx\\interface\\skins\\country_bg_GER.dds"))
		    << index;
	}
}

TEST(TopBarSkin, ACountryWithoutASkinKeepsTheBackgroundsOfTheInterfaceFiles)
{
	CTempFolder folder;
	SGameLaunch launch = PlayingScreen::LaunchWithoutAI("USA");
	PlayingScreen::CFixture fixture(folder, launch, true, true);
	ASSERT_TRUE(fixture.Screen().IsStarted());
	fixture.RunFrames(1);
	ASSERT_NE(fixture.Screen().GetTopBar(), nullptr);
	EXPECT_EQ(OwnPicture(fixture.Screen().GetTopBar()->GetWindow(), "topbar_bg"), CString());
	EXPECT_NE(fixture.Screen().GetTopBar()->GetWindow()->GetIcon(CString("topbar_bg"))->GetSprite(), nullptr);
	EXPECT_EQ(OwnPicture(fixture.Screen().GetCountryView(0)->GetPanelWindow(), "bg_countryskin"), CString());
}

TEST_F(TopBar, TwoHundredFramesAtTheHighestSpeedMoveTheDate)
{
	while (Speed() + 1 < CCurrentGameState::SPEED_COUNT)
	{
		const int speed = Speed();
		Click("button_speedup");
		ASSERT_EQ(Speed(), speed + 1);
	}
	EXPECT_EQ(Frame("speed_indicator"), 1);
	const CString date = Text("DateText");
	Click("pause_bg");
	EXPECT_EQ(Frame("speed_indicator"), CCurrentGameState::SPEED_COUNT - 1 + 2);
	ASSERT_EQ(Screen().GetUpdateableCount(), 0);
	m_pFixture->RunFrames(200);
	// Nothing finished is left behind: what the days opened and still waits for an answer
	// (the sample's early events) is all that stays listed.
	for (CUpdateable* left : Screen().GetUpdateables())
	{
		const auto* window = dynamic_cast<const CEventWindow*>(left);
		ASSERT_NE(window, nullptr);
		EXPECT_TRUE(window->IsOpen());
	}
	EXPECT_NE(Text("DateText"), date);
	EXPECT_EQ(Text("DateText"),
	          CCurrentGameState::GetInstance()->GetCurrentDate().ToDisplayString(CSettings::GetTextSettings()));
}
