// The playing screen's windows from the interface files of data/: made on entering, the
// menu bar and the minimap shown, the menus hidden (their button texts too), the minimap
// overlay on the hour of the day, everything taken off the screen on leaving.

#include "playingscreen.h"

#include "gui/button.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "objects/object2d.h"
#include "text/textdatabase.h"
#include "ingame/messagesettingwindow.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "units/unit.h"
#include "gui/checkbox.h"
#include "ingame/frontend.h"
#include "gui/listbox.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"
#include "gui/observers.h"
#include "net/session.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
class InGameInterface : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch;
		launch.m_NoAI = true;
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }

	// Whether the button's graphic and its text are drawn.
	static bool IsDrawn(const TWindow* window, const char* name)
	{
		auto* button = dynamic_cast<CGuiButton*>(window->GetButton(CString(name)));
		if (button == nullptr)
			return false;
		const bool text = button->GetTextObject() == nullptr || button->GetTextObject()->IsVisible();
		return button->IsShown() && text;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(InGameInterface, TheMenuBarAndMinimapAreShownAndTheMenusHidden)
{
	auto* bar = dynamic_cast<TWindow*>(Screen().GetMenuBar());
	ASSERT_NE(bar, nullptr);
	EXPECT_TRUE(Screen().GetMenuBar()->IsShown());
	for (int mode = 1; mode <= 16; ++mode)
		EXPECT_TRUE(IsDrawn(bar, ("mapmode_" + std::to_string(mode)).c_str())) << mode;
	for (const char* name : {"map_zoom_in", "map_zoom_out", "OPENbutton", "button_goto", "menubar_goals_button",
	                         "menubar_modifiers_button"})
		EXPECT_TRUE(IsDrawn(bar, name)) << name;
	EXPECT_NE(Screen().GetChatList(), nullptr);
	EXPECT_NE(Screen().GetDiploMessageIcons(), nullptr);

	// Hidden windows draw nothing, not even the texts of their buttons.
	for (CGuiObject* hidden : {Screen().GetGameMenu(), Screen().GetMultiUnitPanel(), Screen().GetRightClickMenu()})
	{
		ASSERT_NE(hidden, nullptr);
		EXPECT_FALSE(hidden->IsShown());
	}
	auto* menu = dynamic_cast<TWindow*>(Screen().GetGameMenu());
	TWindow* panel = menu->GetWindow(CString("menu_panel"));
	ASSERT_NE(panel, nullptr);
	auto* save = dynamic_cast<CGuiButton*>(panel->GetButton(CString("menu_save_button")));
	ASSERT_NE(save, nullptr);
	ASSERT_NE(save->GetTextObject(), nullptr);
	EXPECT_FALSE(save->GetTextObject()->IsVisible());
	auto* units = dynamic_cast<TWindow*>(Screen().GetMultiUnitPanel());
	EXPECT_FALSE(IsDrawn(units, "mergebutton"));
	for (int index : {0, 1})
	{
		ASSERT_NE(Screen().GetPauseText(index), nullptr) << index;
		EXPECT_FALSE(Screen().GetPauseText(index)->IsShown()) << index;
	}
	EXPECT_NE(menu->GetWindow(CString("menu_save")), nullptr);
	EXPECT_NE(menu->GetWindow(CString("menu_message_settings")), nullptr);
}

TEST_F(InGameInterface, TheMinimapOverlayShowsTheHourOfTheDayAndLeavingTakesTheWindowsOff)
{
	auto* overlay = dynamic_cast<CIcon*>(Screen().GetMinimapOverlay());
	ASSERT_NE(overlay, nullptr);
	EXPECT_TRUE(overlay->IsShown());
	EXPECT_EQ(overlay->GetId(), Screen().GetOverlayFrame() + 1);
	const int hour = Screen().GetOverlayFrame();
	// An hour on: the next of the 24 frames.
	Screen().TogglePause();
	while (Screen().GetOverlayFrame() == hour)
		m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetOverlayFrame(), (hour + 1) % 24);
	EXPECT_EQ(overlay->GetId(), (hour + 1) % 24 + 1);
	// The frame counts hours from the overlay's base hour, also before it.
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CKyvDate today = state->GetCurrentDate();
	for (const auto& [hours, frame] : {std::pair{CInGameIdler::OVERLAY_HOUR_BASE + 30, 6},
	                                   std::pair{CInGameIdler::OVERLAY_HOUR_BASE - 1, 23}})
	{
		CKyvDate date = today;
		date.SetHourCount(hours);
		state->SetCurrentDate(date);
		Screen().OnNewHour();
		EXPECT_EQ(Screen().GetOverlayFrame(), frame) << hours;
		EXPECT_EQ(overlay->GetId(), frame + 1) << hours;
	}
	state->SetCurrentDate(today);

	CGuiObject* bar = Screen().GetMenuBar();
	CKyvGui* gui = m_pFixture->Gui();
	ASSERT_TRUE(gui->Contains(bar));
	Screen().Leave();
	EXPECT_EQ(Screen().GetMenuBar(), nullptr);
	EXPECT_EQ(Screen().GetMinimapOverlay(), nullptr);
	EXPECT_FALSE(bar->IsShown());
	Screen().Enter();
	EXPECT_NE(Screen().GetMenuBar(), nullptr);
}

TEST_F(InGameInterface, ThePauseLabelShowsWhileTimeIsFrozenAndANetworkGameNamesWhoPausedAndTheCountdown)
{
	CreateTextDatabase(CString("#CODE;ENGLISH\nPAUSE_RESUME;Paused\nCORE_MP_PAUSED_NAME;Paused by $PLAYER$\n"
	                           "CORE_MP_PAUSED;$TIME$ seconds left\n"),
	                   LANGUAGE_ENGLISH);
	struct SRestore
	{
		~SRestore() { SetTextDatabase(new CTextDatabase()); }
	} restore;
	CInstantTextBox* label = Screen().GetPauseText(0);
	CInstantTextBox* box = Screen().GetPauseText(1);
	ASSERT_NE(label, nullptr);
	ASSERT_NE(box, nullptr);
	// Entered paused: the label says so, the network box stays hidden in a game of one.
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(label->IsShown());
	EXPECT_TRUE(label->GetTextObject()->IsVisible());
	EXPECT_EQ(label->GetText(), CString("Paused"));
	EXPECT_FALSE(box->IsShown());
	Screen().TogglePause();
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(label->IsShown());
	EXPECT_FALSE(label->GetTextObject()->IsVisible());

	// A network game paused by a player: the box names the player and the countdown and
	// follows the host's countdown.
	Screen().SetMultiplayer(true);
	Screen().SetPauseText(false, CString("Anna"));
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(label->IsShown());
	EXPECT_TRUE(box->IsShown());
	EXPECT_EQ(box->GetText(), CString("Paused by Anna\n30 seconds left"));
	Screen().SetPauseText(false, CString("Bert"), 12);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(box->GetText(), CString("Paused by Anna\n12 seconds left"));
	// Anna resumes: both go.
	Screen().SetPauseText(false, CString("Anna"));
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Screen().IsGameTimeFrozen());
	EXPECT_FALSE(label->IsShown());
	EXPECT_FALSE(box->IsShown());
	Screen().SetMultiplayer(false);
}

TEST_F(InGameInterface, AMessageSettingWindowOpensOnTheScreenAndGoesWithItsOk)
{
	CMessageType* type = GetMessageHandler()->GetMessageTypes().at(3);
	CMessageSettingWindow* setting = Screen().OpenMessageSettingWindow(type, 900, 700);
	ASSERT_NE(setting, nullptr);
	EXPECT_EQ(setting->GetMessageType(), type);
	EXPECT_TRUE(setting->IsVisible());
	auto* window = dynamic_cast<TWindow*>(setting->GetWindow());
	ASSERT_NE(window, nullptr);
	// The window has its type's size (its background covers it), 150 pixels up, and moved
	// left so that it ends at the screen's right edge.
	const std::pair<int16_t, int16_t> size = window->GetSize();
	EXPECT_EQ(size, std::make_pair(static_cast<int16_t>(240), static_cast<int16_t>(150)));
	ASSERT_GT(size.first, 124);  // the right edge is passed
	EXPECT_EQ(setting->GetWindow()->GetPosition(),
	          std::make_pair(static_cast<int16_t>(1024 - size.first), static_cast<int16_t>(700 - 150)));
	// Opened from a point below the bottom edge, it is moved up to end at that edge.
	CMessageSettingWindow* low = Screen().OpenMessageSettingWindow(type, 100, 800);
	ASSERT_NE(low, nullptr);
	EXPECT_EQ(low->GetWindow()->GetPosition(),
	          std::make_pair(static_cast<int16_t>(100), static_cast<int16_t>(768 - size.second)));
	CGuiObject* object = setting->GetWindow();
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(m_pFixture->Gui()->Contains(object));
	setting->OnCancel();
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(m_pFixture->Gui()->Contains(object));
	// Near the top left it stays on the screen.
	CMessageSettingWindow* corner = Screen().OpenMessageSettingWindow(type, 10, 20);
	ASSERT_NE(corner, nullptr);
	EXPECT_EQ(corner->GetWindow()->GetPosition(), std::make_pair(int16_t{10}, int16_t{0}));
}

namespace
{
// A click on a button of the game menu's main panel, as the button tells its observers.
void ClickMenuButton(CInGameIdler& screen, const char* name)
{
	auto* menu = dynamic_cast<TWindow*>(screen.GetGameMenu());
	ASSERT_NE(menu, nullptr);
	TWindow* panel = menu->GetWindow(CString("menu_panel"));
	ASSERT_NE(panel, nullptr);
	TButton* button = panel->GetButton(CString(name));
	ASSERT_NE(button, nullptr) << name;
	button->NotifyObservers(&CButtonObserver::OnClick);
}

bool EveryWindowClosed(const CGui& gui)
{
	for (int i = 0; i < gui.GetObjectCount(); ++i)
		if (!gui.GetObject(i)->IsClosed())
			return false;
	return gui.GetObjectCount() > 0;
}
}  // namespace

TEST_F(InGameInterface, TheGameMenuGoesBackToTheMainMenuWithTheGameStateMadeNew)
{
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	CSession* gameSession = Screen().GetSession();
	ASSERT_NE(gameSession, nullptr);
	// A few hours played, a unit selected, then the menu's button.
	Screen().TogglePause();
	for (int i = 0; i < 4; ++i)
		Screen().IncreaseSpeed();
	m_pFixture->RunFrames(40);
	ASSERT_GT(GetCurrentGameState()->GetCurrentDate().GetHourCount(), start.GetHourCount());
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_FALSE(country->GetUnits().IsEmpty());
	Screen().AddToSelection(country->GetUnits().GetHeadData());
	Screen().ToggleGameMenu();
	ClickMenuButton(Screen(), CInGameIdler::MENU_FRONT_END_BUTTON);
	EXPECT_FALSE(Screen().HasLeftGame());  // at the end of the frame
	m_pFixture->RunFrames(1);

	EXPECT_TRUE(Screen().HasLeftGame());
	ASSERT_NE(Screen().GetFrontEndScreen(), nullptr);
	EXPECT_EQ(Screen().GetObserverScreen(), nullptr);
	EXPECT_EQ(Screen().GetAlertManager(), nullptr);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	EXPECT_TRUE(EveryWindowClosed(*m_pFixture->Gui()));
	// The game state stands where a new game starts, out of the game; the session is a
	// new offline one.
	EXPECT_EQ(GetCurrentGameState()->GetCurrentDate(), start);
	EXPECT_FALSE(GetCurrentGameState()->IsInGame());
	ASSERT_NE(Screen().GetSession(), nullptr);
	EXPECT_NE(Screen().GetSession(), gameSession);
	EXPECT_EQ(Screen().GetSession()->GetName(), CString("InitialSession"));
	// Once.
	CFrontEnd* frontEnd = Screen().GetFrontEndScreen();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetFrontEndScreen(), frontEnd);
}

TEST_F(InGameInterface, TheGameMenusCloseQuitAndResignButtons)
{
	Screen().ToggleGameMenu();
	ASSERT_TRUE(Screen().IsGameMenuShown());
	ClickMenuButton(Screen(), "menu_close_button");
	EXPECT_FALSE(Screen().IsGameMenuShown());
	EXPECT_TRUE(Screen().IsGameTimeFrozen());  // frozen before the menu opened

	Screen().ToggleGameMenu();
	ClickMenuButton(Screen(), "menu_resign_button");
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Screen().HasLeftGame());
	EXPECT_NE(Screen().GetObserverScreen(), nullptr);
	EXPECT_EQ(Screen().GetFrontEndScreen(), nullptr);
	EXPECT_TRUE(EveryWindowClosed(*m_pFixture->Gui()));
	// The game goes on under the observer: its state is kept.
	EXPECT_TRUE(GetCurrentGameState()->IsInGame());
}

TEST_F(InGameInterface, TheGameMenusQuitButtonEndsTheGameWithoutAnotherScreen)
{
	Screen().ToggleGameMenu();
	ClickMenuButton(Screen(), "menu_quit_button");
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Screen().HasLeftGame());
	EXPECT_EQ(Screen().GetObserverScreen(), nullptr);
	EXPECT_EQ(Screen().GetFrontEndScreen(), nullptr);
	EXPECT_TRUE(GetCurrentGameState()->IsInGame());
}

namespace
{
struct SSwitches
{
	bool m_Log, m_Popup, m_OnMap, m_Pause;
	bool operator==(const SSwitches& other) const
	{
		return m_Log == other.m_Log && m_Popup == other.m_Popup && m_OnMap == other.m_OnMap && m_Pause == other.m_Pause;
	}
};
SSwitches SwitchesOf(const CMessageType& type)
{
	return {type.IsLog(), type.IsPopup(), type.IsOnMap(), type.IsPausePopup()};
}
CCheckBox* Box(const CMessageSettingWindow& window, const char* name)
{
	auto* frame = dynamic_cast<TWindow*>(window.GetWindow());
	return frame != nullptr ? frame->GetCheckBox(CString(name)) : nullptr;
}
void Press(const CMessageSettingWindow& window, const char* name)
{
	auto* frame = dynamic_cast<TWindow*>(window.GetWindow());
	ASSERT_NE(frame, nullptr);
	TButton* button = frame->GetButton(CString(name));
	ASSERT_NE(button, nullptr) << name;
	button->NotifyObservers(&CButtonObserver::OnClick);
}
}  // namespace

TEST_F(InGameInterface, ASettingWindowShowsItsTypeAndItsOkStoresTheBoxesWhileCancelChangesNothing)
{
	CMessageHandler* handler = GetMessageHandler();
	CMessageType* type = handler->GetMessageTypes().at(0);
	type->SetLog(true);
	type->SetPopup(false);
	type->SetOnMap(true);
	type->SetPausePopup(false);
	const char* boxes[] = {"log_button", "popup_button", "onmap_button", "pause_button"};
	const std::filesystem::path custom(CMessageHandler::CUSTOM_FILE);
	std::filesystem::remove(custom);

	// Cancel after changing every box: the type and the file stay as they were.
	CMessageSettingWindow* cancelled = Screen().OpenMessageSettingWindow(type, 100, 300);
	ASSERT_NE(cancelled, nullptr);
	const bool shown[] = {true, false, true, false};
	for (int i = 0; i < 4; ++i)
	{
		CCheckBox* box = Box(*cancelled, boxes[i]);
		ASSERT_NE(box, nullptr) << boxes[i];
		EXPECT_EQ(box->IsChecked(), shown[i]) << boxes[i];
		shown[i] ? box->Uncheck() : box->SetChecked();
	}
	Press(*cancelled, "cancel_button");
	EXPECT_FALSE(cancelled->Update());
	EXPECT_EQ(SwitchesOf(*type), (SSwitches{true, false, true, false}));
	EXPECT_FALSE(std::filesystem::exists(custom));
	m_pFixture->RunFrames(1);

	// OK with every box clear: the type's messages are seen nowhere, and every type is
	// saved, the ones never opened with their settings as they stand.
	CMessageSettingWindow* confirmed = Screen().OpenMessageSettingWindow(type, 100, 300);
	ASSERT_NE(confirmed, nullptr);
	for (const char* name : boxes)
		Box(*confirmed, name)->Uncheck();
	Press(*confirmed, "ok_button");
	EXPECT_FALSE(confirmed->Update());
	EXPECT_EQ(SwitchesOf(*type), (SSwitches{false, false, false, false}));
	EXPECT_FALSE(handler->IsSeen(*type));
	ASSERT_TRUE(std::filesystem::exists(custom));
	// The next start reads them back.
	CMessageHandler next;
	next.LoadMessageTypes(CString(CInGameIdler::MESSAGE_TYPES_FILE));
	ASSERT_EQ(next.GetMessageTypes().size(), handler->GetMessageTypes().size());
	for (size_t i = 0; i < next.GetMessageTypes().size(); ++i)
		EXPECT_EQ(SwitchesOf(*next.GetMessageTypes()[i]), SwitchesOf(*handler->GetMessageTypes()[i])) << i;
	std::filesystem::remove(custom);
}

TEST_F(InGameInterface, TheGameMenusMessageSettingsListEveryTypeAndOpenOneSettingWindowAtATime)
{
	Screen().ToggleGameMenu();
	ClickMenuButton(Screen(), "menu_message_button");
	ASSERT_TRUE(Screen().IsMessageSettingsShown());
	auto* menu = dynamic_cast<TWindow*>(Screen().GetGameMenu());
	TWindow* panel = menu->GetWindow(CString("menu_message_settings"));
	auto* list = dynamic_cast<CGuiListbox*>(panel->GetGadget(CString("settings")));
	ASSERT_NE(list, nullptr);
	const std::vector<CMessageType*> types = GetMessageHandler()->GetMessageTypes();
	ASSERT_EQ(static_cast<size_t>(list->GetItemCount()), types.size());

	// A row's button opens its type's window; another row's replaces it.
	auto rowButton = [&](int index) {
		int at = 0;
		for (CStandardlistboxItem* item : list->GetItems())
			if (at++ == index)
				return item->GetRowWindow() != nullptr ? item->GetRowWindow()->GetButton(CString("message")) : nullptr;
		return static_cast<TButton*>(nullptr);
	};
	for (int index : {1, 2})
	{
		TButton* button = rowButton(index);
		ASSERT_NE(button, nullptr);
		button->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(button));
		ASSERT_NE(Screen().GetOpenSettingWindow(), nullptr);
		EXPECT_EQ(Screen().GetOpenSettingWindow()->GetMessageType(), types[static_cast<size_t>(index)]);
		EXPECT_TRUE(Screen().GetOpenSettingWindow()->IsVisible());
	}
	// Its OK: it goes with the frame, the list stays.
	Press(*Screen().GetOpenSettingWindow(), "ok_button");
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetOpenSettingWindow(), nullptr);
	EXPECT_TRUE(Screen().IsMessageSettingsShown());
	EXPECT_EQ(static_cast<size_t>(list->GetItemCount()), types.size());

	// "close": saved, back on the main panel.
	std::filesystem::remove(CMessageHandler::CUSTOM_FILE);
	TButton* close = panel->GetButton(CString("close"));
	ASSERT_NE(close, nullptr);
	close->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_FALSE(Screen().IsMessageSettingsShown());
	EXPECT_TRUE(Screen().IsGameMenuShown());
	EXPECT_TRUE(std::filesystem::exists(CMessageHandler::CUSTOM_FILE));
	std::filesystem::remove(CMessageHandler::CUSTOM_FILE);
}
