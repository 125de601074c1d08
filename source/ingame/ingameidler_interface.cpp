// CInGameIdler's windows: the menu bar with the chat list, the game menu, the multi-unit
// panel, the diplomatic message icons, the right-click menu and the minimap, made from
// the interface files when the screen is entered. A window the files lack is missing
// from the screen (the GUI manager logs it); the screen goes on without it.

#include "defs/playertext.h"
#include "gamestate/localplayer.h"
#include "ingame/ingameidler.h"
#include "militaryviews/unitview.h"

#include "country/countrytag.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "ingame/rightclickitems.h"
#include "militaryviews/sidemenu.h"
#include "map/province.h"
#include "net/command.h"
#include "objects/object2d.h"
#include "statistics/statisticsledger.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "messages/messagehandler.h"
#include "ingame/messagesettingwindow.h"
#include "ingame/multiplayerhandler.h"
#include "ingame/messagesettingsitem.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "panels/outliner.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <memory>

namespace
{
CGuiObject* MakeWindow(CKyvGui& gui, const char* name, bool shown)
{
	CGuiObject* window = gui.CreateWindow(CString(name));
	if (window == nullptr)
		return nullptr;
	if (shown)
		window->Show();
	else
		window->Hide();
	return window;
}

CGuiObject* MakeIcon(CKyvGui& gui, const char* name, bool shown)
{
	CGuiObject* icon = gui.CreateIcon(CString(name), 0);
	if (icon == nullptr)
		return nullptr;
	if (shown)
		icon->Show();
	else
		icon->Hide();
	return icon;
}

// The list box "options" of the right-click menu (null when the window lacks it).
CGuiListbox* GetMenuOptions(CGuiObject* menu)
{
	auto* window = dynamic_cast<TWindow*>(menu);
	return window != nullptr ? dynamic_cast<CGuiListbox*>(window->GetGadget(CString("options"))) : nullptr;
}

// The width of an entry's text in its button's font (0 for a row without a button).
int GetEntryTextWidth(CStandardlistboxItem* item)
{
	auto* entry = dynamic_cast<CRightClickItemBase*>(item);
	auto* button = entry != nullptr ? dynamic_cast<CGuiButton*>(entry->GetButton()) : nullptr;
	if (button == nullptr || button->GetTextObject() == nullptr)
		return 0;
	return button->GetTextObject()->MeasureText(button->GetText());
}
}  // namespace

void CInGameIdler::BuildInterface()
{
	CKyvGui* gui = GetGui();
	if (gui == nullptr)
		return;
	m_pMenuBar = MakeWindow(*gui, "menubar", true);
	m_CountryViews.clear();
	m_CountryViewIndex = -1;
	for (int index = 0; index < CCountryView::PANEL_COUNT; ++index)
		m_CountryViews.push_back(std::make_unique<CCountryView>(this, CString(CCountryView::PANEL_WINDOWS[index]),
		                                                        CString(CCountryView::TOPCOLOR_WINDOWS[index]), index));
	m_pTopBar = std::make_unique<CTopBar>(this);
	m_pTopBar->Show();
	m_OpenSideMenu = -1;
	m_SideMenus = MakeSideMenus(this);
	m_OOBBrowser.BuildWindows();
	m_SingleUnitPanel.BuildWindow();
	m_ReorgPanel.BuildWindow();
	for (const std::unique_ptr<CCountryView>& view : m_CountryViews)
		view->ApplyCountrySkin();
	m_pProvinceView = std::make_unique<CProvinceView>(this);
	m_pPanelProvince = nullptr;
	m_PanelSelectionCount = 0;
	m_pTopBar->ApplySkin();
	m_pOutLiner = std::make_unique<COutLiner>(gui, m_pGraphics != nullptr ? m_pGraphics->GetResolution().second : 0);
	if (auto* bar = dynamic_cast<TWindow*>(m_pMenuBar))
		bar->BringToFront();
	m_pChatList = gui->CreateListbox(CString("chat_list"));
	if (m_pChatList != nullptr)
		m_pChatList->Show();
	BindChat();
	m_pGameMenu = MakeWindow(*gui, "menu", false);
	BindGameMenu();
	BindMessageSettings();
	BindSaveWindow();
	m_pMultiUnitPanel = MakeWindow(*gui, "multi_unitpanel", false);
	BindMultiUnitBar();
	// The message log's window waits hidden with its category boxes until the log shows it.
	m_pMessageLogWindow = MakeWindow(*gui, "messagelog_window", false);
	auto* log = dynamic_cast<TWindow*>(m_pMessageLogWindow);
	if (log != nullptr && log->GetGadget(CString("messagelog")) == nullptr)
		if (CGuiObject* list = gui->CreateListbox(CString("messagelog")))
			log->AddGadget(CString("messagelog"), list);
	m_pDiploMessageIcons = MakeWindow(*gui, "diplomessageicons_window", true);
	m_pRightClickMenu = MakeWindow(*gui, "rightClickMenu", false);
	// The menu's list of entries hangs in the window under its name "options".
	auto* menu = dynamic_cast<TWindow*>(m_pRightClickMenu);
	if (menu != nullptr && menu->GetGadget(CString("options")) == nullptr)
		if (CGuiObject* options = gui->CreateListbox(CString("options")))
		{
			menu->AddGadget(CString("options"), options);
			options->Hide();
		}
	m_pViewBackground = MakeIcon(*gui, "bg_main_menus", false);
	m_pMinimapBox = MakeIcon(*gui, "minimap_bg", true);
	m_pMinimapPicture = MakeIcon(*gui, "minimap_pic", true);
	m_pMinimapOverlay = MakeIcon(*gui, "minimap_overlay", true);
	ShowOverlayFrame();
	BindMenuBar();
	// The map starts in the terrain mode, its button down.
	SetMapModeButtons(1);
	// The pause texts of a network game wait hidden; the second starts empty.
	m_pPauseText = dynamic_cast<CInstantTextBox*>(gui->CreateInstantTextBox(CString("PauseText")));
	m_pPauseText2 = dynamic_cast<CInstantTextBox*>(gui->CreateInstantTextBox(CString("PauseText_2")));
	if (m_pPauseText != nullptr)
		m_pPauseText->Hide();
	if (m_pPauseText2 != nullptr)
	{
		m_pPauseText2->SetText(CString());
		m_pPauseText2->Hide();
	}
	m_InterfaceBuilt = true;
}

void CInGameIdler::BindGameMenu()
{
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	TWindow* panel = menu != nullptr ? menu->GetWindow(CString("menu_panel")) : nullptr;
	if (panel == nullptr)
		return;
	const std::pair<const char*, CButtonObserverGlue<CInGameIdler>*> buttons[] = {
	    {"menu_close_button", &m_MenuCloseGlue},
	    {"menu_quit_button", &m_MenuQuitGlue},
	    {"menu_resign_button", &m_MenuResignGlue},
	    {MENU_FRONT_END_BUTTON, &m_MenuFrontEndGlue},
	    {"menu_message_button", &m_MenuMessagesGlue}};
	for (const auto& [name, glue] : buttons)
		if (TButton* button = panel->GetButton(CString(name)))
			button->Attach(glue);
}

namespace
{
// Drawn after the windows: the text is attached to its parent again, which puts it last.
void BringTextToFront(CInstantTextBox& box)
{
	CTextObject* text = box.GetTextObject();
	if (text != nullptr)
		box.AttachTo(dynamic_cast<C2dObject*>(text->GetParent()));
}

} // namespace

CMessageSettingWindow* CInGameIdler::OpenMessageSettingWindow(CMessageType* type, int x, int y)
{
	return CMessageSettingWindow::Open(this, type, x, y);
}

namespace
{
// The message settings' category boxes and the category each lists (6: every one).
constexpr const char* SETTING_CATEGORY_BOXES[7] = {"messagecat_combat",    "messagecat_diplomacy", "messagecat_units",
                                                   "messagecat_provinces", "messagecat_events",    "messagecat_others",
                                                   "messagecat_all"};

TWindow* GetMenuPanel(CGuiObject* menu, const char* name)
{
	auto* window = dynamic_cast<TWindow*>(menu);
	return window != nullptr ? window->GetWindow(CString(name)) : nullptr;
}

CGuiListbox* GetSettingsList(CGuiObject* menu)
{
	TWindow* panel = GetMenuPanel(menu, "menu_message_settings");
	return panel != nullptr ? dynamic_cast<CGuiListbox*>(panel->GetGadget(CString("settings"))) : nullptr;
}
}  // namespace

void CInGameIdler::BindMessageSettings()
{
	CKyvGui* gui = GetGui();
	TWindow* panel = GetMenuPanel(m_pGameMenu, "menu_message_settings");
	if (gui == nullptr || panel == nullptr)
		return;
	if (TButton* close = panel->GetButton(CString("close")))
		close->Attach(&m_SettingsCloseGlue);
	if (TButton* reset = panel->GetButton(CString("reset")))
		reset->Attach(&m_SettingsResetGlue);
	for (const char* name : SETTING_CATEGORY_BOXES)
		if (CCheckBox* box = panel->GetCheckBox(CString(name)))
			box->Attach(&m_SettingCategoryGlue);
	// The list is a type of its own, put into the panel under its name.
	if (panel->GetGadget(CString("settings")) == nullptr)
		if (CGuiObject* list = gui->CreateListbox(CString("settings")))
		{
			panel->AddGadget(CString("settings"), list);
			list->Hide();
		}
}

bool CInGameIdler::IsMessageSettingsShown() const
{
	const TWindow* panel = GetMenuPanel(m_pGameMenu, "menu_message_settings");
	const auto* object = dynamic_cast<const CGuiObject*>(panel);
	return IsGameMenuShown() && object != nullptr && object->IsShown();
}

void CInGameIdler::OpenMessageSettings()
{
	auto* panel = dynamic_cast<CGuiObject*>(GetMenuPanel(m_pGameMenu, "menu_panel"));
	auto* settings = dynamic_cast<CGuiObject*>(GetMenuPanel(m_pGameMenu, "menu_message_settings"));
	if (panel == nullptr || settings == nullptr)
		return;
	panel->Hide();
	settings->Show();
	FillMessageSettings();
}

void CInGameIdler::FillMessageSettings()
{
	FillMessageSettingsList(ALL_MESSAGE_CATEGORIES);
}

void CInGameIdler::FillMessageSettingsList(int category)
{
	CGuiListbox* list = GetSettingsList(m_pGameMenu);
	CKyvGui* gui = GetGui();
	// Only a shown panel is filled: the list is laid out for the player to see.
	if (list == nullptr || gui == nullptr || !IsMessageSettingsShown())
		return;
	list->DeleteAllItems();
	for (CMessageType* type : GetMessageHandler()->GetMessageTypes())
		if (category == ALL_MESSAGE_CATEGORIES || type->GetCategory() == category)
			list->AddItem(new CMessageSettingsItem(gui, type, &m_SettingRowGlue), false);
	list->Show();
	list->Relayout();
	list->ShowAll();
}

void CInGameIdler::OnMessageCategoryChanged(void* box)
{
	auto* changed = static_cast<CCheckBox*>(box);
	if (changed == nullptr)
		return;
	if (changed->IsChecked())
		OnMessageCategoryChecked(changed);
	else
		OnMessageCategoryUnchecked(changed);
}

void CInGameIdler::OnMessageCategoryChecked(CCheckBox* box)
{
	TWindow* panel = GetMenuPanel(m_pGameMenu, "menu_message_settings");
	if (panel == nullptr)
		return;
	// Radio-like: the others go out untold, the list shows the chosen category.
	int chosen = -1;
	for (int index = 0; index < 7; ++index)
		if (CCheckBox* other = panel->GetCheckBox(CString(SETTING_CATEGORY_BOXES[index])))
		{
			if (other == box)
				chosen = index;
			else
				other->Uncheck();
		}
	if (chosen >= 0)
		FillMessageSettingsList(chosen);
}

void CInGameIdler::OnMessageCategoryUnchecked(CCheckBox* box)
{
	(void)box;
	TWindow* panel = GetMenuPanel(m_pGameMenu, "menu_message_settings");
	if (panel == nullptr)
		return;
	for (const char* name : SETTING_CATEGORY_BOXES)
		if (const CCheckBox* other = panel->GetCheckBox(CString(name)); other != nullptr && other->IsChecked())
			return;
	FillMessageSettingsList(ALL_MESSAGE_CATEGORIES);
}

void CInGameIdler::OnMessageSettingClicked(void* button)
{
	CGuiListbox* list = GetSettingsList(m_pGameMenu);
	if (list == nullptr)
		return;
	CMessageSettingsItem* clicked = nullptr;
	for (CStandardlistboxItem* item : list->GetItems())
		if (auto* row = dynamic_cast<CMessageSettingsItem*>(item); row != nullptr && row->GetButton() == button)
			clicked = row;
	if (clicked == nullptr)
		return;
	m_pOpenSettingWindow.reset();
	m_pOpenSettingWindow = std::make_unique<CMessageSettingWindow>(this, CString(CMessageSettingWindow::WINDOW_TYPE),
	                                                               clicked->GetType());
	auto* window = dynamic_cast<TWindow*>(m_pOpenSettingWindow->GetWindow());
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	if (window == nullptr || menu == nullptr)
		return;
	window->BringToFront();
	// Beside the game menu, level with its top, kept on the screen.
	const std::pair<int16_t, int16_t> corner = m_pGameMenu->GetPosition();
	const std::pair<int16_t, int16_t> menuSize = menu->GetSize();
	const std::pair<int16_t, int16_t> size = window->GetSize();
	int x = corner.first + menuSize.first;
	int y = corner.second;
	if (m_pGraphics != nullptr)
	{
		x = std::min(x, m_pGraphics->GetResolution().first - size.first);
		y = std::min(y, m_pGraphics->GetResolution().second - size.second);
	}
	m_pOpenSettingWindow->SetPosition(std::max(x, 0), std::max(y, 0));
}

void CInGameIdler::UpdateMessageSettings()
{
	if (m_pOpenSettingWindow && !m_pOpenSettingWindow->Update())
		m_pOpenSettingWindow.reset();
}

void CInGameIdler::CloseMessageSettingsPanel()
{
	m_pOpenSettingWindow.reset();
	GetMessageHandler()->SaveCustomMessageTypes();
	ToggleGameMenu();
}

void CInGameIdler::ResetMessageSettings()
{
	m_pOpenSettingWindow.reset();
	GetMessageHandler()->ResetToDefaults(CString(MESSAGE_TYPES_FILE));
	FillMessageSettings();
}

void CInGameIdler::UpdatePauseTexts()
{
	if (!m_GameTimeFrozen)
	{
		// A label saying the game is paused has no place on a running game.
		if (m_pPauseText != nullptr && m_pPauseText->IsShown())
			m_pPauseText->Hide();
		if (m_pPauseText2 != nullptr && m_ShownPauseCountdown >= 0)
			m_pPauseText2->Hide();
		m_ShownPauseCountdown = -1;
		return;
	}
	const CPauseState& pause = GetPauseState();
	if (IsMultiplayer() && m_pPauseText2 != nullptr && !pause.GetPauser().IsEmpty() &&
	    pause.GetCountdown() != m_ShownPauseCountdown)
	{
		CLocalisedText name(CString("CORE_MP_PAUSED_NAME"));
		name.AddStringArgument("PLAYER", pause.GetPauser());
		CLocalisedText countdown(CString("CORE_MP_PAUSED"));
		countdown.AddIntArgument("TIME", pause.GetCountdown());
		const SGrammar settings = CSettings::GetTextSettings();
		m_pPauseText2->SetText(name.Format(settings) + "\n" + countdown.Format(settings));
		m_pPauseText2->Show();
		BringTextToFront(*m_pPauseText2);
		m_ShownPauseCountdown = pause.GetCountdown();
	}
	if (m_pPauseText != nullptr && !m_pPauseText->IsShown())
	{
		m_pPauseText->SetText(PlayerText::Localise("PAUSE_RESUME"));
		m_pPauseText->Show();
		BringTextToFront(*m_pPauseText);
	}
}

void CInGameIdler::RaisePauseTexts()
{
	for (CInstantTextBox* box : {m_pPauseText, m_pPauseText2})
		if (box != nullptr && box->IsShown())
			BringTextToFront(*box);
}

void CInGameIdler::ReleaseInterface()
{
	// The rows' windows go with the others; their units may be gone already.
	DropUnitRows(true);
	m_pProvinceView.reset();
	m_pPanelProvince = nullptr;
	m_PanelSelectionCount = 0;
	m_pTopBar.reset();
	m_pOutLiner.reset();
	m_CountryViews.clear();
	m_CountryViewIndex = -1;
	m_SideMenus.clear();
	m_OpenSideMenu = -1;
	m_OOBBrowser.ReleaseWindows();
	m_SingleUnitPanel.ReleaseWindow();
	m_ReorgPanel.ReleaseWindow();
	ReleaseMenuBar();
	ClearMessageLogRows();
	ClearSaveList();
	m_ShownUnitBarCount = -1;
	m_UnitBarList.RemoveAll();
	m_pMergeButton = nullptr;
	m_pReorganizeButton = nullptr;
	m_pLoadButton = nullptr;
	m_pUnitBarTitle = nullptr;
	ReleaseChat();
	if (m_pMultiplayerHandler)
		m_pMultiplayerHandler->ReleaseWindow();
	for (CInstantTextBox** box : {&m_pPauseText, &m_pPauseText2})
	{
		CGuiObject* object = *box;
		CGui::Release(object);
		*box = nullptr;
	}
	for (CGuiObject** object : {&m_pMenuBar, &m_pChatList, &m_pGameMenu, &m_pMultiUnitPanel, &m_pDiploMessageIcons,
	                            &m_pRightClickMenu, &m_pViewBackground, &m_pMinimapBox, &m_pMinimapPicture,
	                            &m_pMinimapOverlay, &m_pMessageLogWindow})
		CGui::Release(*object);
}

namespace
{
// The message log's category boxes, in the order of the switches.
constexpr const char* MESSAGE_CATEGORY_BOXES[CSettings::MESSAGE_CATEGORY_COUNT] = {
    "messagecat_combat", "messagecat_diplomacy", "messagecat_units",
    "messagecat_provinces", "messagecat_events", "messagecat_others"};
}  // namespace

void CInGameIdler::ApplyMessageCategories()
{
	m_MessageCategories = CSettings::GetInstance().GetMessageCategories();
	if (m_MessageCategories.size() < static_cast<size_t>(CSettings::MESSAGE_CATEGORY_COUNT))
		m_MessageCategories.resize(CSettings::MESSAGE_CATEGORY_COUNT, 0);
	auto* window = dynamic_cast<TWindow*>(m_pMessageLogWindow);
	if (window == nullptr)
		return;
	for (int index = 0; index < CSettings::MESSAGE_CATEGORY_COUNT; ++index)
		if (CCheckBox* box = window->GetCheckBox(CString(MESSAGE_CATEGORY_BOXES[index])))
		{
			if (m_MessageCategories[static_cast<size_t>(index)] != 0)
				box->SetChecked();
			else
				box->Uncheck();
		}
	RebuildMessageLog(m_MessageCategories);
}

void CInGameIdler::ShowOverlayFrame()
{
	// The overlay's frames count from 1: frame 1 is hour 0.
	if (auto* overlay = dynamic_cast<CIcon*>(m_pMinimapOverlay))
		overlay->SetId(m_OverlayFrame + 1);
}

void CInGameIdler::BuildRightClickMenu()
{
	CGuiListbox* options = GetMenuOptions(m_pRightClickMenu);
	CKyvGui* gui = GetGui();
	if (options == nullptr || gui == nullptr)
		return;
	// 1. The entries of the last menu go.
	options->DeleteAllItems();
	const CString spacer("empty_right_click_entry");
	if (m_pReloadTarget != nullptr)
	{
		// 2. The file the gadget under the mouse was read from.
		const CGuiType* type = m_pReloadTarget->GetType();
		options->AddItem(new CStandardlistboxItem(gui, nullptr, spacer), false);
		options->AddItem(new CRightClickReloadItem(this, type != nullptr ? type->GetFileName() : CString()), false);
	}
	else if (m_pRightClickProvince != nullptr)
	{
		// 3. A province of the player's own (owned and controlled) would offer the unit
		// types it can raise, and more as a core; no province offers any through the
		// menu, so the menu stays shut for provinces.
		options->AddItem(new CStandardlistboxItem(gui, nullptr, spacer), false);
	}
	// 4. A lone spacer is no menu.
	if (options->GetItemCount() < 2)
	{
		HideRightClickMenu();
		return;
	}
	// 5. The close entry last; the list fits its rows and the widest text.
	options->AddItem(new CRightClickCloseItem(this), false);
	int width = 0;
	int rowHeight = 0;
	for (CStandardlistboxItem* item : options->GetItems())
	{
		width = std::max(width, GetEntryTextWidth(item));
		if (rowHeight == 0)
			rowHeight = item->GetSize().second;
	}
	const int rows = options->GetItemCount();
	options->SetSize(width + 20, (rows + 1) * rowHeight + (rows == 3 ? 14 : 7));
	m_pRightClickMenu->Show();
	options->Relayout();
	options->ShowAll();
	if (auto* window = dynamic_cast<TWindow*>(m_pRightClickMenu))
		window->BringToFront();
}

bool CInGameIdler::IsRightClickMenuShown() const
{
	return m_pRightClickMenu != nullptr && m_pRightClickMenu->IsShown();
}

void CInGameIdler::HideRightClickMenu()
{
	if (m_pRightClickMenu != nullptr)
		m_pRightClickMenu->Hide();
	if (CGuiListbox* options = GetMenuOptions(m_pRightClickMenu))
		options->HideAll();
}

void CInGameIdler::PlaceRightClickMenu()
{
	auto* window = dynamic_cast<TWindow*>(m_pRightClickMenu);
	CGuiListbox* options = GetMenuOptions(m_pRightClickMenu);
	CMouse* mouse = GetMouse();
	if (window == nullptr || options == nullptr || mouse == nullptr || m_pGraphics == nullptr)
		return;
	const SScreenPoint at = mouse->GetPosition();
	const std::pair<int, int> screen = m_pGraphics->GetResolution();
	// The menu takes the room of its window (its background), or of its rows where they
	// run past it.
	const std::pair<int16_t, int16_t> size = window->GetSize();
	int menuWidth = size.first;
	int menuHeight = size.second;
	if (!options->GetItems().IsEmpty())
	{
		const std::pair<int16_t, int16_t> first = options->GetItems().GetHeadData()->GetSize();
		menuWidth = std::max<int>(menuWidth, first.first);
		menuHeight = std::max(menuHeight, options->GetItemCount() * first.second);
	}
	const int x = screen.first < at.x + menuWidth ? at.x - menuWidth - 10 : at.x;
	const int y = screen.second < at.y + menuHeight ? at.y - menuHeight - 10 : at.y;
	window->SetPosition(x, y);
}

void CInGameIdler::UpdateRightClickMenu()
{
	CGuiListbox* options = GetMenuOptions(m_pRightClickMenu);
	if (options == nullptr)
		return;
	// Every entry refreshes, then a clicked one closes the menu.
	bool close = false;
	for (CStandardlistboxItem* item : options->GetItems())
	{
		item->Update();
		close = close || item->WasClicked();
	}
	if (close)
		HideRightClickMenu();
}

bool CInGameIdler::IsOutLinerShown() const
{
	return m_pOutLiner != nullptr && m_pOutLiner->IsShown();
}

void CInGameIdler::ToggleOutLiner()
{
	if (m_pOutLiner == nullptr)
		return;
	if (m_pOutLiner->IsShown())
		m_pOutLiner->Hide();
	else
		m_pOutLiner->Show();
}

void CInGameIdler::ShowCountryView(int index)
{
	CCountryView* chosen = GetCountryView(index);
	if (chosen == nullptr)
		return;
	const bool close = chosen->IsVisible();
	// The open panel goes with the views' background behind it.
	if (IsCountryViewOpen() && m_pViewBackground != nullptr)
		m_pViewBackground->Hide();
	CloseCountryViews();
	m_CountryViewIndex = index;
	CloseSideMenus();
	// The map's own windows: the minimap goes while a panel covers the map.
	for (CGuiObject* object : {m_pMinimapBox, m_pMinimapPicture, m_pMinimapOverlay})
		if (object != nullptr)
		{
			if (close)
				object->Show();
			else
				object->Hide();
		}
	if (!close)
	{
		if (IsLedgerOpen())
			RequestLedgerClose(m_pLedger->GetPage());
		LayoutBackground();
		chosen->BringToFront();
		chosen->Show();
	}
	RaiseTopBar();
}

void CInGameIdler::LayoutBackground()
{
	auto* background = dynamic_cast<TButton*>(m_pViewBackground);
	if (background == nullptr)
		return;
	// Shown first: the picture's texture, and so its size, comes with showing it.
	background->Show();
	// The picture covers the whole view: scaled up by the larger of the two ratios, never
	// shrunk.
	if (C2dObject* sprite = background->GetSprite(); sprite != nullptr && m_pGraphics != nullptr)
	{
		// The drawn size holds the scale: the picture's own size is that over the scale.
		const std::pair<int16_t, int16_t> drawn = sprite->GetSize();
		const float scale = sprite->GetScale();
		const std::pair<int, int> view = m_pGraphics->GetResolution();
		if (drawn.first > 0 && drawn.second > 0 && scale > 0.0f)
		{
			const float factor = std::max(static_cast<float>(view.first) * scale / static_cast<float>(drawn.first),
			                              static_cast<float>(view.second) * scale / static_cast<float>(drawn.second));
			if (factor > 1.0f)
				sprite->SetScale(factor);
		}
	}
	// The menu bar and the chat list stay above it.
	for (CGuiObject* object : {m_pMenuBar, m_pChatList})
		if (auto* window = dynamic_cast<TWindow*>(object))
			window->BringToFront();
}

void CInGameIdler::RaiseTopBar()
{
	if (m_pTopBar == nullptr)
		return;
	m_pTopBar->Hide();
	m_pTopBar->BringToFront();
	m_pTopBar->Show();
}

void CInGameIdler::ToggleStatistics()
{
	if (IsCountryViewOpen())
		ShowCountryView(m_CountryViewIndex);
	OpenLedger(-1);
	RaiseTopBar();
}

void CInGameIdler::ToggleSideMenu(int index)
{
	if (index < 0 || index >= CTopBar::SIDE_MENU_COUNT)
		return;
	// The open menu closes (with the views' background); its own button stops there.
	if (m_OpenSideMenu >= 0)
	{
		const int open = m_OpenSideMenu;
		CloseSideMenus();
		if (m_pViewBackground != nullptr)
			m_pViewBackground->Hide();
		// Its own button closed it: the unit panels take the room back.
		if (open == index)
		{
			LayoutUnitPanels();
			return;
		}
	}
	ClearSelection();
	m_OpenSideMenu = index;
	if (CSideMenu* menu = GetSideMenu(index))
	{
		menu->Show();
		menu->Refresh();
	}
}

CCountry* CInGameIdler::GetPlayerCountry() const
{
	return LocalPlayer::Country();
}

void CInGameIdler::CloseCountryViewsAndMenus()
{
	if (IsCountryViewOpen())
		ShowCountryView(m_CountryViewIndex);
	CloseSideMenus();
}

int CInGameIdler::GetScreenHeight() const
{
	return m_pGraphics != nullptr ? m_pGraphics->GetResolution().second : 0;
}

void CInGameIdler::ToggleOrderOfBattle()
{
	if (m_OOBBrowser.IsShown())
	{
		m_OOBBrowser.Close();
		PlaceSingleUnitPanel();
		return;
	}
	m_OOBBrowser.Show();
	CUnit* unit = m_SingleUnitPanel.GetUnit();
	m_OOBBrowser.FocusUnit(unit != nullptr ? unit : GetSelectedUnit());
	PlaceSingleUnitPanel();
}

void CInGameIdler::PlaceSingleUnitPanel()
{
	// Beside the browser while it is shown, else beside the open side menu.
	int left = 0;
	if (m_OOBBrowser.IsShown())
		left = m_OOBBrowser.GetWidth();
	else if (const CSideMenu* menu = IsSideMenuOpen() ? GetSideMenu(m_OpenSideMenu) : nullptr)
		if (const auto* window = dynamic_cast<const TWindow*>(menu->GetWindow()))
			left = window->GetSize().first;
	m_SingleUnitPanel.SetLeft(left);
}

void CInGameIdler::CloseSideMenus()
{
	for (const std::unique_ptr<CSideMenu>& menu : m_SideMenus)
		if (menu->IsVisible())
			menu->Hide();
	m_OpenSideMenu = -1;
}

void CInGameIdler::RefreshSideMenus()
{
	for (const std::unique_ptr<CSideMenu>& menu : m_SideMenus)
		if (menu->IsVisible())
		{
			menu->Hide();
			menu->Show();
			menu->Refresh();
		}
}

bool CInGameIdler::IsCountryViewOpen() const
{
	for (const std::unique_ptr<CCountryView>& view : m_CountryViews)
		if (view->IsVisible())
			return true;
	return false;
}

void CInGameIdler::CloseCountryViews()
{
	for (const std::unique_ptr<CCountryView>& view : m_CountryViews)
		if (view->IsVisible())
		{
			view->BeforeHide();
			view->Hide();
		}
}

void CInGameIdler::ShowProvince(CProvince* province)
{
	if (m_pProvinceView == nullptr || province == nullptr || province->GetProvinceID() == 0)
		return;
	m_pProvinceView->Show();
	m_pProvinceView->SetProvince(province);
}

void CInGameIdler::HideProvinceView()
{
	if (m_pProvinceView != nullptr)
		m_pProvinceView->Hide();
}

void CInGameIdler::RefreshProvinceView()
{
	if (m_pProvinceView != nullptr && m_pProvinceView->IsVisible())
		m_pProvinceView->SetProvince(m_pProvinceView->GetProvince());
}

void CInGameIdler::UpdateProvinceView()
{
	if (m_pProvinceView == nullptr)
		return;
	CProvince* first = nullptr;
	for (CSelectable* object : m_Selection)
		if (object->GetSelectableType() == SELECTABLE_PROVINCE)
		{
			first = dynamic_cast<CProvince*>(object);
			break;
		}
	const int count = m_Selection.GetSize();
	if (first != m_pPanelProvince || count != m_PanelSelectionCount)
	{
		m_pPanelProvince = first;
		m_PanelSelectionCount = count;
		if (first != nullptr)
			ShowProvince(first);
		else
			HideProvinceView();
		return;
	}
	if (m_pProvinceView->IsVisible())
		m_pProvinceView->UpdateDynamic();
}

void CInGameIdler::PostCommand(std::unique_ptr<CCommand> command)
{
	CKyvIdler::PostCommand(std::move(command));
}
