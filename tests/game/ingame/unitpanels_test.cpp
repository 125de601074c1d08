// The playing screen's multi-unit bar and per-frame panel steps on the null device with
// the sample game of data/: the bar's title and buttons for a selection, loading onto a
// fleet in the port, the unit groups, the pause timer line and the ledger's opening.
#include "playingscreen.h"

#include "commands/transfercommands.h"
#include "commands/transportcommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/playertext.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "map/port.h"
#include "map/province.h"
#include "militaryviews/sidemenu.h"
#include "units/unit.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class UnitPanels : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true, true);
		ASSERT_TRUE(Screen().IsStarted());
		m_pFixture->RunFrames(1);
		ASSERT_NE(Bar(), nullptr);
		for (CUnit* unit : CCountryDataBase::GetInstance().FindTag("GER").GetCountry()->GetUnits())
			if (unit->GetParent() == nullptr)
				(unit->IsArmy() ? m_Armies : unit->IsNavy() ? m_Navies : m_Air).push_back(unit);
		ASSERT_GE(m_Armies.size(), 2u);
		ASSERT_GE(m_Navies.size(), 2u);
	}
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	TWindow* Bar() { return dynamic_cast<TWindow*>(Screen().GetMultiUnitPanel()); }
	TButton* Button(const char* name) { return Bar()->GetButton(CString(name)); }
	CString Title() { return Bar()->GetInstantTextBox(CString("desc"))->GetText(); }

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	std::vector<CUnit*> m_Armies;
	std::vector<CUnit*> m_Navies;
	std::vector<CUnit*> m_Air;
};
}  // namespace

TEST_F(UnitPanels, TheBarShowsForTwoUnitsOrMoreWithTheirCountAndKind)
{
	EXPECT_FALSE(Screen().GetMultiUnitPanel()->IsShown());
	m_pFixture->SelectOnly({m_Armies[0]});
	EXPECT_FALSE(Screen().GetMultiUnitPanel()->IsShown()) << "one unit: the single-unit panel's";
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	ASSERT_TRUE(Screen().GetMultiUnitPanel()->IsShown());
	EXPECT_EQ(Title(), CString("2 ") + PlayerText::Localise("ARMIES"));
	EXPECT_TRUE(Button("load_multiunit")->IsShown());
	// The armies stand in two provinces: no fleet takes them both.
	EXPECT_EQ(Screen().FindTransportForSelection(), nullptr);
	EXPECT_TRUE(Button("load_multiunit")->IsDisabled());
	// The buttons follow the country's rules for these units.
	const CCountry& germany = *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	CList<CUnit*> armies;
	armies.AddTail(m_Armies[0]);
	armies.AddTail(m_Armies[1]);
	EXPECT_EQ(Button("mergebutton")->IsDisabled(), !germany.CanMergeUnits(armies));
	EXPECT_EQ(Button("reorganizebutton")->IsDisabled(), !germany.CanReorganizeUnits(armies));

	// Fleets: their word, and no loading.
	m_pFixture->SelectOnly({m_Navies[0], m_Navies[1]});
	EXPECT_EQ(Title(), CString("2 ") + PlayerText::Localise("NAVIES"));
	EXPECT_FALSE(Button("load_multiunit")->IsShown());
	// Its close button clears the selection; the bar goes in the next frame.
	Button("close_multiunit")->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Screen().GetMultiUnitPanel()->IsShown());
}

TEST_F(UnitPanels, ArmiesInAPortBoardTheFirstFleetWithRoomAndMergeThroughOneCommand)
{
	// Both armies brought to Hamburg, where the fleets lie in the naval base.
	CUnit* fleet = m_Navies[0];
	CProvince* port = CProvince::FindById(fleet->GetLocation());
	ASSERT_TRUE(port != nullptr && port->GetPort() != nullptr);
	ASSERT_GE(port->GetNavalBaseLevel(), 1);
	for (CUnit* army : {m_Armies[0], m_Armies[1]})
		army->SetLocation(port);
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	CUnit* transport = Screen().FindTransportForSelection();
	ASSERT_NE(transport, nullptr);
	EXPECT_TRUE(transport->IsNavy());
	EXPECT_GE(transport->GetTransportCapability(),
	          m_Armies[0]->GetTransportWeight() + m_Armies[1]->GetTransportWeight());
	EXPECT_FALSE(Button("load_multiunit")->IsDisabled());
	Button("load_multiunit")->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_EQ(m_pFixture->Screen().CountPosted(CLoadArmyCommand().GetType()), 2);
	// One army alone is no selection to load.
	m_pFixture->SelectOnly({m_Armies[0]});
	EXPECT_EQ(Screen().FindTransportForSelection(), nullptr);

	// Merging: one command for the selection.
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	Screen().OnMergeSelection();
	EXPECT_EQ(m_pFixture->Screen().CountPosted(CMergeCommand().GetType()), 1);
}

TEST_F(UnitPanels, AUnitsGroupIsTheFirstThatHoldsIt)
{
	EXPECT_EQ(Screen().FindUnitGroup(m_Armies[0]), -1);
	EXPECT_EQ(Screen().FindUnitGroup(nullptr), -1);
	m_pFixture->SelectOnly({m_Armies[0]});
	m_pFixture->Keyboard().m_Held.insert(VKEY_CONTROL);
	Screen().RecallControlGroup(5);
	Screen().RecallControlGroup(2);
	m_pFixture->Keyboard().m_Held.clear();
	EXPECT_EQ(Screen().FindUnitGroup(m_Armies[0]), 2);
	EXPECT_EQ(Screen().FindUnitGroup(m_Armies[1]), -1);
}

TEST_F(UnitPanels, ThePauseTimerLineIsWrittenOncePerPauseAndTheLedgerStandsAlone)
{
	CCapturedLog log;
	// Entered paused: the first frame wrote its line already; frames paused write no more.
	m_pFixture->RunFrames(3);
	EXPECT_EQ(log.Count(LOG_TIMING, "Timer check for "), 0);
	Screen().TogglePause();
	m_pFixture->RunFrames(20);
	EXPECT_EQ(log.Count(LOG_TIMING, "Timer check for "), 0);
	Screen().TogglePause();
	m_pFixture->RunFrames(3);
	const std::vector<std::string> lines = log.Lines(LOG_TIMING);
	ASSERT_EQ(log.Count(LOG_TIMING, "Timer check for "), 1);
	const std::string& line = *std::find_if(lines.begin(), lines.end(), [](const std::string& text) {
		return text.find("Timer check for ") != std::string::npos;
	});
	// 20 frames of 0.05 s ran, the first of them counted from the unpausing frame.
	const std::string date = GetCurrentGameState()->GetCurrentDate().ToString().GetStdString();
	EXPECT_EQ(line.rfind("Timer check for " + date + " at ", 0), 0u) << line;
	EXPECT_NE(line.find(" seconds."), std::string::npos) << line;

	// The ledger takes the place of an open country panel and the province panel.
	Screen().ShowCountryView(2);
	ASSERT_TRUE(Screen().IsCountryViewVisible(2));
	Screen().ShowLedger();
	EXPECT_TRUE(Screen().IsLedgerOpen());
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	// Closing the country panels with the game menu: both go.
	Screen().RequestLedgerClose(0);
	m_pFixture->RunFrames(1);
	Screen().ShowCountryView(1);
	Screen().ToggleGameMenu();
	Screen().ShowCountryView(1);
	Screen().CloseCountryViewAndMenu();
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	EXPECT_FALSE(Screen().IsGameMenuShown());
}

TEST_F(UnitPanels, OneSideMenuAtATimeItsOwnButtonClosesItAnotherClearsTheSelection)
{
	ASSERT_NE(Screen().GetSideMenu(5), nullptr);
	EXPECT_EQ(Screen().GetSideMenu(6), nullptr);
	for (int index = 0; index < 6; ++index)
		ASSERT_NE(Screen().GetSideMenu(index)->GetWindow(), nullptr) << index;
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	Screen().ToggleSideMenu(1);
	EXPECT_TRUE(Screen().GetSideMenu(1)->IsVisible());
	EXPECT_EQ(Screen().GetSelectionCount(), 0) << "opening a menu clears the selection";
	auto* menu = dynamic_cast<TWindow*>(Screen().GetSideMenu(1)->GetWindow());
	EXPECT_EQ(menu->GetInstantTextBox(CString("title"))->GetText(), PlayerText::Localise("SIDEBAR_ARMIES"));
	EXPECT_GT(Screen().GetSideMenu(1)->GetWidth(), 0);
	// Another menu's button: that one alone.
	Screen().ToggleSideMenu(4);
	EXPECT_FALSE(Screen().GetSideMenu(1)->IsVisible());
	EXPECT_TRUE(Screen().GetSideMenu(4)->IsVisible());
	EXPECT_EQ(Screen().GetOpenSideMenu(), 4);
	// Its own button again: closed, and the selection made meanwhile stays.
	m_pFixture->SelectOnly({m_Armies[0]});
	Screen().ToggleSideMenu(4);
	EXPECT_FALSE(Screen().IsSideMenuOpen());
	EXPECT_FALSE(Screen().GetSideMenu(4)->IsVisible());
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	// A country panel or the game menu closes an open menu; an index outside the six does
	// nothing.
	Screen().ToggleSideMenu(0);
	Screen().ShowCountryView(0);
	EXPECT_FALSE(Screen().GetSideMenu(0)->IsVisible());
	Screen().ToggleSideMenu(7);
	EXPECT_FALSE(Screen().IsSideMenuOpen());
}

TEST_F(UnitPanels, TheOpenPanelsStandDownTheLeftEdgeAndTheChatListStepsAsideWhileAnyIsOpen)
{
	CGuiObject* chat = Screen().GetChatList();
	ASSERT_NE(chat, nullptr);
	const std::pair<int16_t, int16_t> home = chat->GetPosition();
	ASSERT_NE(home.first, CInGameIdler::CHAT_LIST_BESIDE_PANELS);
	// One unit: the single-unit panel's, no list; the chat list steps aside all the same.
	m_pFixture->SelectOnly({m_Armies[0]});
	EXPECT_TRUE(Screen().GetUnitPanelPlaces().empty());
	EXPECT_EQ(chat->GetPosition(), (std::pair<int16_t, int16_t>{CInGameIdler::CHAT_LIST_BESIDE_PANELS, home.second}));
	// Two: "unitlist_start" (8, 40), then "unitlist_offset" (0, 36) further each.
	m_pFixture->SelectOnly({m_Navies[0], m_Navies[1]});
	EXPECT_EQ(Screen().GetUnitPanelPlaces(), (std::vector<std::pair<int, int>>{{8, 40}, {8, 76}}));
	// None: the chat list goes back.
	m_pFixture->SelectOnly({});
	EXPECT_TRUE(Screen().GetUnitPanelPlaces().empty());
	EXPECT_EQ(chat->GetPosition(), home);
	// With a side menu shown the panels stand right of it, by the army menu's width.
	Screen().ToggleSideMenu(0);
	ASSERT_TRUE(Screen().IsSideMenuOpen());
	const auto* armyMenu = dynamic_cast<const TWindow*>(Screen().GetSideMenu(1)->GetWindow());
	ASSERT_NE(armyMenu, nullptr);
	const int width = armyMenu->GetSize().first;
	ASSERT_GT(width, 0);
	for (CUnit* unit : {m_Armies[0], m_Armies[1]})
		Screen().AddToSelection(unit);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetUnitPanelPlaces(), (std::vector<std::pair<int, int>>{{8 + width, 40}, {8 + width, 76}}));
	// Its own button closes it: the panels move back to the edge.
	Screen().ToggleSideMenu(0);
	EXPECT_EQ(Screen().GetUnitPanelPlaces(), (std::vector<std::pair<int, int>>{{8, 40}, {8, 76}}));
}
