// CInGameIdler's menu bar and the game menu's remaining buttons: the sixteen map-mode
// buttons, the zoom buttons, the goals and modifiers windows, the message log's open
// button, the save panel's way in and out, and the named interface commands of the
// tutorial. A gadget the interface files lack is simply not bound.

#include "ingame/ingameidler.h"
#include "ingame/alertmanager.h"

#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "gui/button.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "map/province.h"
#include "markers/graphicalmap.h"
#include "units/unit.h"
#include "sound/sound.h"

#include <cstdio>

namespace
{
// The mode each menu bar button chooses: "mapmode_1" is the first entry.
constexpr int BUTTON_MODES[CInGameIdler::MAP_MODE_BUTTON_COUNT] = {0, 1, 11, 6, 12, 2, 3, 4, 5, 7, 8, 9, 10, 13, 18, 19};

// The tutorial's words for the modes and the mode each chooses.
struct SModeWord
{
	const char* word;
	int mode;
};
constexpr SModeWord MODE_WORDS[] = {{"terrain", 0}, {"political", 1}, {"diplomacy", 2}, {"region", 3},
                                    {"culture", 4}, {"theatre", 8},   {"strength", 9}};

void SetShown(CGuiObject* object, bool shown)
{
	if (object == nullptr)
		return;
	if (shown)
		object->Show();
	else
		object->Hide();
}

CGuiObject* MakeHidden(CKyvGui& gui, const char* name)
{
	CGuiObject* window = gui.CreateWindow(CString(name));
	if (window != nullptr)
		window->Hide();
	return window;
}

void BringToFront(CGuiObject* object)
{
	if (auto* window = dynamic_cast<TWindow*>(object))
		window->BringToFront();
}
}  // namespace

int CInGameIdler::GetMapModeOfButton(int button)
{
	return button >= 1 && button <= MAP_MODE_BUTTON_COUNT ? BUTTON_MODES[button - 1] : -1;
}

int CInGameIdler::GetButtonOfMapMode(int mode)
{
	for (int index = 0; index < MAP_MODE_BUTTON_COUNT; ++index)
		if (BUTTON_MODES[index] == mode)
			return index + 1;
	return 0;
}

void CInGameIdler::BindMenuBar()
{
	CKyvGui* gui = GetGui();
	auto* bar = dynamic_cast<TWindow*>(m_pMenuBar);
	if (gui == nullptr || bar == nullptr)
		return;
	// The mode buttons are kept: the frame's refresh sets their states without a lookup.
	char name[16];
	for (int button = 1; button <= MAP_MODE_BUTTON_COUNT; ++button)
	{
		std::snprintf(name, sizeof name, "mapmode_%d", button);
		TButton* gadget = bar->GetButton(CString(name));
		m_MapModeButtons[static_cast<size_t>(button - 1)] = dynamic_cast<CButton*>(gadget);
		if (gadget != nullptr)
			gadget->Attach(&m_MapModeGlue);
	}
	const std::pair<const char*, CButtonObserverGlue<CInGameIdler>*> buttons[] = {
	    {"map_zoom_in", &m_ZoomInGlue},
	    {"map_zoom_out", &m_ZoomOutGlue},
	    {"button_goto", &m_GotoGlue},
	    {"menubar_goals_button", &m_GoalsGlue},
	    {"menubar_modifiers_button", &m_ModifiersGlue},
	    {"OPENbutton", &m_MessageLogGlue}};
	for (const auto& [gadget, glue] : buttons)
		if (TButton* button = bar->GetButton(CString(gadget)))
			button->Attach(glue);
	m_pGoalsWindow = MakeHidden(*gui, "vc_window");
	m_pModifiersWindow = MakeHidden(*gui, "modifier_window");
	if (auto* log = dynamic_cast<TWindow*>(m_pMessageLogWindow))
		if (TButton* close = log->GetButton(CString("closebutton")))
			close->Attach(&m_MessageLogGlue);
	// The game menu's options and save panel.
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	if (menu == nullptr)
		return;
	if (TWindow* panel = menu->GetWindow(CString("menu_panel")))
	{
		if (TButton* button = panel->GetButton(CString("menu_options_button")))
			button->Attach(&m_MenuOptionsGlue);
		if (TButton* button = panel->GetButton(CString("menu_save_button")))
			button->Attach(&m_MenuSaveGlue);
	}
	if (TWindow* panel = menu->GetWindow(CString("menu_save")))
	{
		if (TButton* button = panel->GetButton(CString("cancel")))
			button->Attach(&m_SaveCancelGlue);
		if (TButton* button = panel->GetButton(CString("save")))
			button->Attach(&m_SaveGlue);
	}
}

void CInGameIdler::ReleaseMenuBar()
{
	m_MapModeButtons.fill(nullptr);
	CGui::Release(m_pGoalsWindow);
	CGui::Release(m_pModifiersWindow);
}

void CInGameIdler::OnMapModeButtonClicked(void* button)
{
	for (int index = 1; index <= MAP_MODE_BUTTON_COUNT; ++index)
		if (button != nullptr && m_MapModeButtons[static_cast<size_t>(index - 1)] == button)
		{
			OnMapModeButton(GetMapModeOfButton(index));
			return;
		}
}

void CInGameIdler::OnMapModeButton(int mode)
{
	const int button = GetButtonOfMapMode(mode);
	if (button == 0)
		return;
	// Only a change of mode clicks; the current mode's button just applies it again.
	if (mode != m_MapMode)
		if (CSound* sound = GetSound())
			if (const int click = GetSoundIndex(CString("click"), false); click >= 0)
				sound->PlayIfIdle(click);
	SetMapMode(mode);
	++m_MapModeSwitches;
	SetMapModeButtons(button);
	if (CGraphicalMap* map = GetGraphicalMap())
	{
		map->SetMapModeByIndex(mode);
		map->RefreshViewsTextures(false);
	}
}

void CInGameIdler::SetMapModeButtons(int button)
{
	// The chosen button stays down (latched) until another mode is chosen.
	for (int index = 1; index <= MAP_MODE_BUTTON_COUNT; ++index)
		if (CButton* gadget = m_MapModeButtons[static_cast<size_t>(index - 1)])
		{
			gadget->SetLatched(index == button);
			gadget->SetState(index == button ? CButton::STATE_DOWN : CButton::STATE_UP);
		}
}

int CInGameIdler::GetMapModeButtonState(int button) const
{
	if (button < 1 || button > MAP_MODE_BUTTON_COUNT)
		return 0;
	const CButton* gadget = m_MapModeButtons[static_cast<size_t>(button - 1)];
	return gadget != nullptr ? gadget->GetState() : 0;
}

void CInGameIdler::ZoomMapIn()
{
	PlayClickOnce();
	if (CMapCamera* camera = GetCamera())
		camera->ZoomIn();
}

void CInGameIdler::ZoomMapOut()
{
	PlayClickOnce();
	if (CMapCamera* camera = GetCamera())
		camera->ZoomOut();
}

void CInGameIdler::ToggleGotoBox()
{
	// The go-to box has no window of its own yet: the button does nothing.
}

void CInGameIdler::ToggleGoals()
{
	const bool show = m_pGoalsWindow != nullptr && !m_pGoalsWindow->IsShown();
	SetShown(m_pGoalsWindow, show);
	if (show)
	{
		SetShown(m_pModifiersWindow, false);
		BringToFront(m_pGoalsWindow);
	}
}

void CInGameIdler::ToggleModifiers()
{
	const bool show = m_pModifiersWindow != nullptr && !m_pModifiersWindow->IsShown();
	SetShown(m_pModifiersWindow, show);
	if (show)
	{
		SetShown(m_pGoalsWindow, false);
		BringToFront(m_pModifiersWindow);
	}
}

bool CInGameIdler::IsGoalsShown() const
{
	return m_pGoalsWindow != nullptr && m_pGoalsWindow->IsShown();
}

bool CInGameIdler::IsModifiersShown() const
{
	return m_pModifiersWindow != nullptr && m_pModifiersWindow->IsShown();
}

void CInGameIdler::OpenOptions()
{
	// The in-game settings screen is not built yet.
	LOG_STREAM(LOG_SETUP) << "The in-game settings are not available yet\n";
}

void CInGameIdler::OpenSavePanel()
{
	OpenSaveWindow();
}

bool CInGameIdler::IsSavePanelShown() const
{
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	auto* save = menu != nullptr ? dynamic_cast<CGuiObject*>(menu->GetWindow(CString("menu_save"))) : nullptr;
	return IsGameMenuShown() && save != nullptr && save->IsShown();
}

void CInGameIdler::SaveFromMenu()
{
	OnSaveClicked();
}

void CInGameIdler::ShowAlert(const CString& alert)
{
	if (!IsInputGateOpen())
		return;
	struct SAlertView
	{
		const char* alert;
		const char* view;
	};
	static constexpr SAlertView ALERT_VIEWS[] = {
	    {"alert_country_at_war", "diplomacy"},        {"alert_can_invite_to_faction", "diplomacy"},
	    {"alert_victory_conditions", "diplomacy"},    {"alert_allied_objectives", "diplomacy"},
	    {"alert_resource_panic", "industry"},
	    {"alert_wasted_ic", "industry"},              {"alert_free_tech_slots", "technology"},
	    {"alert_tech_far_ahead", "technology"},       {"alert_possible_law", "politics"},
	    {"alert_national_decisions", "politics"},     {"alert_mobilized_in_peace", "politics"},
	    {"alert_revoltrisk_in_provinces", "politics"}, {"alert_bad_supply", "ledger"},
	    {"alert_lack_of_troops", "ledger"}};
	// The side menus and the orders panel close first; the selection goes too, unless the
	// alert is about the selected units' lack of supply or troops.
	CloseSideMenus();
	CloseOrdersPanel();
	if (alert != "alert_bad_supply" && alert != "alert_lack_of_troops")
		ClearSelection();
	// The units waiting to be placed: the deployment menu, in place of a country panel.
	if (alert == "alert_deployable_units")
	{
		if (IsCountryViewOpen())
			ShowCountryView(m_CountryViewIndex);
		ToggleSideMenu(5);
		return;
	}
	for (const SAlertView& entry : ALERT_VIEWS)
		if (alert == entry.alert)
		{
			OpenView(CString(entry.view), CString(), CString(), 0);
			return;
		}
	if (alert == "alert_troops_in_foreign_territory" && m_pAlertManager != nullptr)
	{
		const std::vector<int>& provinces = m_pAlertManager->GetForeignProvinces();
		if (!provinces.empty())
			OpenView(CString("province"), CString("open"), CString(), provinces.front());
	}
}

void CInGameIdler::OpenView(const CString& command, const CString& first, const CString& second, int number)
{
	(void)second;
	if (command == "close_all")
	{
		CloseSideMenus();
		ClearSelection();
		HideProvinceView();
		if (IsMessageLogShown())
			ToggleMessageLog();
		if (IsCountryViewOpen())
			ShowCountryView(m_CountryViewIndex);
		return;
	}
	const char* const views[] = {"diplomacy", "industry", "technology", "politics", "intel"};
	for (int index = 0; index < 5; ++index)
		if (command == views[index])
		{
			// Unlike the top bar's buttons, the command leaves an open view open.
			if (!IsCountryViewVisible(index))
				ShowCountryView(index);
			return;
		}
	if (command == "ledger")
		ShowLedger();
	else if (command == "message_log")
		ToggleMessageLog();
	else if (command == "units" || command == "province")
	{
		if (command == "province" && first != "open")
			return;
		CloseSideMenus();
		ClearSelection();
		CProvince* province = CProvince::FindById(number);
		if (province == nullptr)
			return;
		if (command == "province")
		{
			AddToSelection(province);
			return;
		}
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const CCountry* player = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
		for (CUnit* unit : province->GetUnits())
			if (player != nullptr && unit->GetOwner() == player->GetTag())
				AddToSelection(unit);
	}
	else if (command == "zoom")
	{
		if (CMapCamera* camera = GetCamera())
			camera->SetZoom(static_cast<float>(number));
	}
	else if (command == "mapmode")
	{
		for (const SModeWord& word : MODE_WORDS)
			if (first == word.word)
				OnMapModeButton(word.mode);
	}
	else if (command == "exclusive")
	{
		// The camera's exclusive flag: the map alone takes the mouse while it is set.
		if (first == "yes" || first == "no")
			m_ExclusiveCamera = first == "yes";
	}
}
