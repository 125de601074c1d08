// The playing screen's input: the frame's events collected, the keys every window
// leaves alone, the windows' turn, then the map's: selection by click, box and control
// group, right-click orders, the map keys, and the camera.
#include "ingame/ingameidler.h"

#include "markers/unitgraphics.h"
#include "ingame/messagesettingwindow.h"

#include "commands/deploycommands.h"
#include "commands/playercommands.h"
#include "commands/theatrecommands.h"
#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "country/deployment.h"
#include "gamestate/currentgamestate.h"
#include "application/kyvapplication.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/window.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "markers/graphicalmap.h"
#include "statistics/statisticsledger.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The action of the event that stands for the mouse having moved.
constexpr int MOUSE_ACTION_UPDATE = 2;

// Where a unit stands on the map: the middle of its province.
bool GetUnitMapPosition(const CUnit& unit, int& x, int& y)
{
	const CProvince* province = CProvince::FindById(unit.GetLocation());
	const CProvinceTemplate* provinceTemplate = province != nullptr ? province->GetTemplate() : nullptr;
	if (provinceTemplate == nullptr)
		return false;
	x = provinceTemplate->GetCenter().x;
	y = provinceTemplate->GetCenter().y;
	return true;
}

// The digit of a key: "0" to "9" typed, or pressed with Ctrl held (which types none).
int GetDigit(const CKeyEvent& key)
{
	const int code = key.GetCode();
	if (code < '0' || code > '9')
		return -1;
	return key.IsCharacter() || key.GetMessage() == KEY_MESSAGE_DOWN ? code - '0' : -1;
}
}  // namespace

void CInGameIdler::ProcessInput()
{
	m_HandledInput = 0;
	if (!IsInputGateOpen())
	{
		m_InputEvents.RemoveAll();
		return;
	}
	// 1. A moved mouse and a held key are events of the frame too: the camera scrolls
	// once for each.
	if (CMouse* mouse = GetMouse(); mouse != nullptr && mouse->HasChanged())
	{
		m_InputEvents.AddTail(CInputEvent(mouse, MOUSE_ACTION_UPDATE, MOUSE_BUTTON_LEFT));
		mouse->ClearChanged();
	}
	if (CKeyboard* keyboard = GetKeyboard(); keyboard != nullptr &&
	    (keyboard->GetPressedKeys().GetSize() > 0 || keyboard->IsKeyDown(VKEY_LEFT) || keyboard->IsKeyDown(VKEY_RIGHT) ||
	     keyboard->IsKeyDown(VKEY_UP) || keyboard->IsKeyDown(VKEY_DOWN)))
		m_InputEvents.AddTail(CInputEvent(CKeyEvent()));

	// 2. The keys no window may take.
	CKeyboard* keyboard = GetKeyboard();
	for (CInputEvent& event : m_InputEvents)
	{
		if (!event.IsKeyEvent())
			continue;
		const CKeyEvent& key = event.GetKeyEvent();
		const bool alt = key.GetMessage() == KEY_MESSAGE_SYSTEM_DOWN || (keyboard != nullptr && keyboard->IsAltDown());
		if (key.GetCode() == VKEY_ENTER && !key.IsCharacter() && alt)
		{
			event.SetHandled();
			ToggleFullScreen();
		}
		// Tab opens and closes the chat of a network game, wherever the keyboard focus is.
		else if (key.IsTab() && key.GetMessage() == KEY_MESSAGE_DOWN && IsMultiplayer())
		{
			event.SetHandled();
			if (IsChatShown())
				CloseChat();
			else
				OpenChat();
		}
	}
	// The right button pressed with Shift held opens the menu of the gadget under the
	// mouse, whose file it offers to reload.
	for (const CInputEvent& event : m_InputEvents)
	{
		CMouse* mouse = GetMouse();
		if (event.IsKeyEvent() || event.GetAction() != MOUSE_ACTION_PRESS || event.GetButton() != MOUSE_BUTTON_RIGHT ||
		    keyboard == nullptr || !keyboard->IsShiftDown() || mouse == nullptr || !mouse->IsRightDown())
			continue;
		CGui* gui = GetCurrentGui();
		m_pReloadTarget = gui != nullptr ? gui->GetHoverObject() : nullptr;
		BuildRightClickMenu();
		PlaceRightClickMenu();
	}

	// 3. The windows take theirs.
	if (CGui* gui = GetCurrentGui())
		gui->HandleInput(GetMouse(), keyboard, m_InputEvents);
	for (const CInputEvent& event : m_InputEvents)
		if (!event.IsHandled())
			++m_HandledInput;
}

void CInGameIdler::ToggleFullScreen()
{
	if (m_pGraphics == nullptr || m_pGraphics->GetSettings() == nullptr)
		return;
	CGraphicsSettings& settings = *m_pGraphics->GetSettings();
	settings.SetFullScreen(!settings.IsFullScreen());
	m_pGraphics->Reset(m_pGraphics->GetResolution(), settings.GetRefreshRate(), settings.IsFullScreen());
}

void CInGameIdler::PickUnderMouse()
{
	m_pHoveredSelectable = nullptr;
	m_pHoveredProvince = nullptr;
	m_HoveredCounter = CID();
	int x = 0;
	int y = 0;
	if (!PickMapPoint(x, y))
		return;
	const CMap* map = CMap::GetInstance();
	const int id = map != nullptr ? map->GetProvinceIdAt(x, y) : 0;
	if (id < 1)
		return;
	m_pHoveredProvince = CProvince::FindById(id);
	if (m_pHoveredProvince == nullptr)
		return;
	// What a click there selects: a unit's counter, a base, a building, a battle (the
	// province under the mouse or a neighbour answers).
	if (CSelectable* picked = PickSelectableUnderMouse(nullptr);
	    picked != nullptr && picked != m_pHoveredProvince && picked->IsSelectable())
	{
		m_pHoveredSelectable = picked;
		if (auto* unit = dynamic_cast<CUnit*>(picked))
			m_HoveredCounter = unit->GetId();
		return;
	}
	// Where no counter stands, the player's first unit in the province stands for it; a
	// province without one is itself what lies under the mouse.
	const CCountry* player = GetPlayerCountry();
	for (CUnit* unit : m_pHoveredProvince->GetUnits())
		if (player != nullptr && unit->GetOwner() == player->GetTag() && unit->IsSelectable())
		{
			m_pHoveredSelectable = unit;
			return;
		}
	m_pHoveredSelectable = m_pHoveredProvince;
}

CSelectable* CInGameIdler::PickSelectableUnderMouse(const CSelectionList* selection)
{
	CGraphicalMap* map = GetGraphicalMap();
	CMouse* mouse = GetMouse();
	if (map == nullptr || mouse == nullptr || !m_pMapView)
		return nullptr;
	// What lies under the mouse is asked without a selection: only a click walks a stack.
	static const CSelectionList nothing;
	const SScreenPoint point = mouse->GetPosition();
	int province = 0;
	return map->PickSelectable(static_cast<float>(point.x), static_cast<float>(point.y),
	                           selection != nullptr ? *selection : nothing, province);
}

bool CInGameIdler::PickMapPoint(int& x, int& y) const
{
	CGraphicalMap* map = GetGraphicalMap();
	CMouse* mouse = GetMouse();
	if (map == nullptr || mouse == nullptr || !m_pMapView)
		return false;
	const SScreenPoint point = mouse->GetPosition();
	return map->GetProvinceManager().PickMapPixel(static_cast<float>(point.x), static_cast<float>(point.y),
	                                              *m_pMapView, x, y);
}

std::vector<CUnit*> CInGameIdler::GetOpenUnitPanels() const
{
	std::vector<CUnit*> units;
	CollectOpenUnitPanels(units);
	return units;
}

void CInGameIdler::HandleMapInput()
{
	// 1. Objects marked to leave the selection clear it.
	for (CSelectable* object : m_Selection)
		if (object->GetSelectableType() == SELECTABLE_UNIT)
		{
			ClearSelection();
			break;
		}
	WatchTheatreEdit();
	// 2. What lies under the mouse.
	PickUnderMouse();
	// 3. The events no window took, in order.
	for (CInputEvent& event : m_InputEvents)
	{
		if (event.IsHandled())
			continue;
		if (!HandleMapEvent(event))
			break;
	}
}

bool CInGameIdler::HandleMapEvent(CInputEvent& event)
{
	CKeyboard* keyboard = GetKeyboard();
	const bool shift = keyboard != nullptr && keyboard->IsShiftDown();
	if (event.IsKeyEvent())
	{
		HandleMapKey(event);
		return true;
	}
	const int action = event.GetAction();
	const int button = event.GetButton();
	if (action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_LEFT)
	{
		int x = 0;
		int y = 0;
		if (PickMapPoint(x, y))
		{
			m_DragStartX = x;
			m_DragStartY = y;
			m_Dragging = true;
			m_ButtonDownOnMap = true;
		}
	}
	else if (action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_WHEEL)
	{
		if (CMapCamera* camera = GetCamera())
			camera->RequestWheelZoom();
	}
	else if (action == MOUSE_ACTION_RELEASE && button == MOUSE_BUTTON_LEFT && m_Dragging)
	{
		HideRightClickMenu();
		m_pRightClickProvince = nullptr;
		return OnLeftRelease();
	}
	else if (action == MOUSE_ACTION_RELEASE && button == MOUSE_BUTTON_RIGHT)
	{
		// With nothing selected the click opens the province's menu.
		if (!m_Dragging && GetFirstOpenUnitPanel() == nullptr && m_Selection.IsEmpty())
		{
			m_pRightClickProvince = m_pHoveredProvince;
			m_pReloadTarget = nullptr;
			BuildRightClickMenu();
			PlaceRightClickMenu();
		}
		// The order: every selected object turns the province into its own.
		if (m_pHoveredProvince != nullptr)
			m_Selection.SendRightClick(m_pHoveredProvince, shift);
	}
	return true;
}

bool CInGameIdler::OnLeftRelease()
{
	m_Dragging = false;
	int x = m_DragStartX;
	int y = m_DragStartY;
	const bool onMap = PickMapPoint(x, y);
	const bool box = m_ButtonDownOnMap && onMap &&
	                 (std::abs(x - m_DragStartX) >= DRAG_DISTANCE || std::abs(y - m_DragStartY) >= DRAG_DISTANCE);
	m_ButtonDownOnMap = false;
	CKeyboard* keyboard = GetKeyboard();
	if (box)
	{
		// In theatre editing the provinces the box painted become the theatre's.
		if (m_MapMode == THEATRE_EDIT_MAP_MODE && GetSelectedUnit() != nullptr && PostTheatreEdit())
			return true;
		// With Alt held the box selects nothing.
		if (keyboard != nullptr && keyboard->IsAltDown())
			return true;
		if (!(keyboard != nullptr && keyboard->IsShiftDown() && GetFirstOpenUnitPanel() != nullptr))
			ClearSelection();
		SelectInBox(m_DragStartX, m_DragStartY, x, y);
		return true;
	}
	// An open orders view takes the click on a province in place of the screen.
	if (m_pOrdersView != nullptr && m_pOrdersView->IsShown() && m_pHoveredProvince != nullptr)
	{
		m_pOrdersView->OnProvinceClicked(m_pHoveredProvince, keyboard != nullptr && keyboard->IsShiftDown());
		return true;
	}
	// Placing a deployment takes the click.
	if (IsInDeploymentMode() && m_pHoveredProvince != nullptr)
	{
		const auto* deployment = dynamic_cast<CDeployment*>(FindObjectById(m_Deployment));
		const CCountry* player = GetPlayerCountry();
		if (deployment != nullptr && player != nullptr && deployment->CanDeployIn(*m_pHoveredProvince))
		{
			PostCommand(std::make_unique<CDeployUnitCommand>(player->GetTag(), m_Deployment, CID(),
			                                                 m_pHoveredProvince->GetId()));
			m_Deployment = CID();
			return false;
		}
	}
	// A click on a battle, or on its province away from what else the map shows, opens it.
	if (CCombat* battle = FindClickedCombat())
	{
		SelectCombat(battle);
		return true;
	}
	// A plain click on the selected unit's counter selects the next unit of its stack.
	const bool shift = GetKeyboard() != nullptr && GetKeyboard()->IsShiftDown();
	if (auto* unit = dynamic_cast<CUnit*>(m_pHoveredSelectable); unit != nullptr && !shift && unit == GetSelectedUnit())
		if (auto* next = dynamic_cast<CUnit*>(PickSelectableUnderMouse(&m_Selection)); next != nullptr && next->IsSelectable())
			m_pHoveredSelectable = next;
	m_pClickedObject = m_pHoveredSelectable;
	SelectClicked();
	m_pClickedObject = nullptr;
	return true;
}

void CInGameIdler::SelectInBox(int x1, int y1, int x2, int y2)
{
	const CCountry* player = GetPlayerCountry();
	if (player == nullptr)
		return;
	// The box in either drag direction, widened on every side.
	const int left = std::min(x1, x2) - DRAG_DISTANCE;
	const int right = std::max(x1, x2) + DRAG_DISTANCE;
	const int bottom = std::min(y1, y2) - DRAG_DISTANCE;
	const int top = std::max(y1, y2) + DRAG_DISTANCE;
	// Armies first, then fleets, then air units; armies only on land (those at sea ride
	// in their fleets).
	for (int kind = SELECTABLE_ARMY; kind <= SELECTABLE_AIR; ++kind)
		for (CUnit* unit : player->GetUnits())
		{
			if (unit->GetSelectableType() != kind || !m_Selection.CanAdd(unit))
				continue;
			int x = 0;
			int y = 0;
			if (!GetUnitMapPosition(*unit, x, y) || x < left || x > right || y < bottom || y > top)
				continue;
			if (kind == SELECTABLE_ARMY)
			{
				const CProvince* province = CProvince::FindById(unit->GetLocation());
				if (province == nullptr || province->GetTemplate() == nullptr || !province->GetTemplate()->IsLand())
					continue;
			}
			AddToSelection(unit);
			m_LastControlGroup = -1;
		}
}

void CInGameIdler::SelectClicked()
{
	CKeyboard* keyboard = GetKeyboard();
	const bool shift = keyboard != nullptr && keyboard->IsShiftDown();
	CSelectable* object = m_pHoveredSelectable;
	if (shift && object != nullptr)
	{
		if (m_Selection.Contains(object))
			Deselect(object);
		else if (m_Selection.CanAdd(object))
			AddToSelection(object);
		m_LastControlGroup = -1;
		return;
	}
	ClearSelection();
	if (object != nullptr && m_Selection.CanAdd(object))
	{
		AddToSelection(object);
		m_LastControlGroup = -1;
	}
	// With Ctrl held a unit brings its subordinates of its kind down the hierarchy.
	auto* unit = dynamic_cast<CUnit*>(object);
	if (unit == nullptr || keyboard == nullptr || !keyboard->IsCtrlDown())
		return;
	std::vector<CUnit*> below(unit->GetChildren().begin(), unit->GetChildren().end());
	while (!below.empty())
	{
		CUnit* child = below.back();
		below.pop_back();
		if (child->IsArmy() == unit->IsArmy())
			AddToSelection(child);
		below.insert(below.end(), child->GetChildren().begin(), child->GetChildren().end());
	}
}

void CInGameIdler::HandleMapKey(CInputEvent& event)
{
	const CKeyEvent& key = event.GetKeyEvent();
	// a. Pause: in a game alone the Pause key or space; in a network game the Pause key
	// asks every machine through a command once the players are all in.
	if (IsMultiplayer())
	{
		if (key.IsPause() && IsLobbyReady())
			PostCommand(std::make_unique<CPauseGame>(GetCurrentGameState()->GetLocalPlayer().GetName(), false, false));
	}
	else if (key.IsPause() || key.IsSpace())
		TogglePause();
	// f. The map keys.
	if (key.IsCharacter() && key.GetCode() == '+')
		IncreaseSpeed();
	else if (key.IsCharacter() && key.GetCode() == '-')
		DecreaseSpeed();
	else if (const int digit = GetDigit(key); digit >= 0)
		RecallControlGroup(digit);
	else if (key.IsHome())
		CenterOnCapital();
	else if (key.IsCharacter() && key.GetCode() == 'h')
	{
		CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
		options.SetRenderHierarchy(!options.GetRenderHierarchy());
	}
	// g. Escape clears the selection, or with none opens or closes the game menu.
	if (key.IsEscape() && key.GetMessage() == KEY_MESSAGE_DOWN)
	{
		if (m_Selection.IsEmpty())
			ToggleGameMenu();
		else
			ClearSelection();
		event.SetHandled();
	}
}

void CInGameIdler::RecallControlGroup(int digit)
{
	if (digit < 0 || digit >= CONTROL_GROUPS)
		return;
	CKeyboard* keyboard = GetKeyboard();
	const std::vector<CUnit*> panels = GetOpenUnitPanels();
	if (keyboard != nullptr && keyboard->IsCtrlDown() && !panels.empty())
	{
		std::vector<CID>& group = m_ControlGroups[digit];
		group.clear();
		for (const CUnit* unit : panels)
			group.push_back(unit->GetId());
		return;
	}
	if (digit != m_LastControlGroup || panels.empty())
	{
		ClearSelection();
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		for (const CID& id : m_ControlGroups[digit])
			if (CUnit* unit = state != nullptr ? state->FindUnit(id) : nullptr)
				AddToSelection(unit);
		m_LastControlGroup = digit;
		return;
	}
	// The group shown already: the camera goes to its first unit.
	if (m_Selection.IsEmpty())
		return;
	if (auto* unit = dynamic_cast<CUnit*>(m_Selection.GetHeadData()); unit != nullptr &&
	                                                               unit->GetSelectableType() <= SELECTABLE_AIR)
		CenterOnProvince(CProvince::FindById(unit->GetLocation()));
}

void CInGameIdler::UpdateCamera()
{
	CMapCamera* camera = GetCamera();
	if (camera == nullptr)
		return;
	// The mouse scrolls at the edges only while it is over the window.
	CMouse* mouse = GetMouse();
	if (m_pApplication != nullptr && !m_pApplication->HasMouseFocus())
		mouse = nullptr;
	// The ledger covers the map: the camera stands while it is open.
	const bool active = (m_pApplication == nullptr || m_pApplication->IsActive()) && !IsLedgerOpen();
	const CGraphicalMap* map = GetGraphicalMap();
	if (active)
		camera->Update(GetKeyboard(), mouse, map != nullptr ? map->GetMapWidth() : 0, m_InputEvents,
		               static_cast<float>(m_FrameSeconds));
	if (m_pMapView)
	{
		m_pMapView->CopyCamera(*camera);
		m_pMapView->UpdateFrustum();
	}
}

void CInGameIdler::WatchTheatreEdit()
{
	CKeyboard* keyboard = GetKeyboard();
	const bool alt = keyboard != nullptr && keyboard->IsAltDown();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (m_MapMode == THEATRE_EDIT_MAP_MODE)
	{
		// The edit ends with Alt released, or when its headquarters is no longer the
		// selection.
		CUnit* unit = state != nullptr ? state->FindUnit(m_TheatreUnit) : nullptr;
		const bool selected = unit != nullptr && m_Selection.GetSize() == 1 && m_Selection.Contains(unit);
		if ((m_TheatreEditInProgress && !alt) || !selected || unit->GetCommandLevel() != CUnit::LEVEL_THEATRE)
			ShowTheatreMapMode(nullptr);
		return;
	}
	m_TheatreEditList.clear();
	m_TheatreEditInProgress = false;
	// Alt over one selected headquarters of a theatre of the player's starts it.
	if (!alt || m_Selection.GetSize() != 1 || state == nullptr)
		return;
	auto* unit = dynamic_cast<CUnit*>(m_Selection.GetHeadData());
	if (unit == nullptr || !(unit->GetOwner() == state->GetPlayerTag()) ||
	    unit->GetCommandLevel() != CUnit::LEVEL_THEATRE || unit->GetTheatre() == nullptr)
		return;
	ShowTheatreMapMode(unit);
	m_TheatreEditInProgress = true;
}

void CInGameIdler::ShowTheatreMapMode(CUnit* unit)
{
	CGraphicalMap* map = GetGraphicalMap();
	if (unit != nullptr)
	{
		if (m_MapMode != THEATRE_EDIT_MAP_MODE)
			PushMapMode();
		m_TheatreUnit = unit->GetId();
		SetMapMode(THEATRE_EDIT_MAP_MODE);
		CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
		options.SetAllowedLayerMask(THEATRE_EDIT_LAYER_MASK);
		options.SetMapModeFlag(false);
		options.SetDisplayMode(THEATRE_EDIT_DISPLAY_MODE);
		if (map != nullptr)
		{
			map->GetProvinceManager().ColorTheatreEditMode();
			map->RefreshViewsTextures(false);
		}
		return;
	}
	PostTheatreEdit();
	m_TheatreUnit = CID();
	m_TheatreEditList.clear();
	m_TheatreEditInProgress = false;
	// The mode before comes back (the modes without a button of their own give way to
	// the terrain).
	if (m_MapModeStack.empty())
		OnMapModeButton(0);
	else
		PopMapMode();
}

bool CInGameIdler::PostTheatreEdit()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CUnit* unit = state != nullptr ? state->FindUnit(m_TheatreUnit) : nullptr;
	const CTheatre* theatre = unit != nullptr ? unit->GetTheatre() : nullptr;
	if (theatre == nullptr || m_TheatreEditList.empty())
		return false;
	// The theatre as it would stand, carried by the command to every machine.
	CTheatre edited(*theatre);
	for (const int id : m_TheatreEditList)
		if (CProvince* province = CProvince::FindById(id); province != nullptr && !edited.GetProvinces().Contains(province))
			edited.AddProvince(province);
	PostCommand(std::make_unique<CAlterTheatreCommand>(theatre->GetId(), edited));
	m_TheatreEditList.clear();
	return true;
}

bool CInGameIdler::IsGameMenuShown() const
{
	return m_pGameMenu != nullptr && m_pGameMenu->IsShown();
}

void CInGameIdler::ToggleGameMenu()
{
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	if (menu == nullptr)
		return;
	if (m_pGameMenu->IsShown())
	{
		CloseGameMenu();
		return;
	}
	m_PausedByMenu = IsGameTimeFrozen();
	if (!m_PausedByMenu && !IsMultiplayer())
		TogglePause();
	m_pGameMenu->Show();
	menu->BringToFront();
	for (const char* name : {"menu_save", "menu_message_settings"})
		if (auto* panel = dynamic_cast<CGuiObject*>(menu->GetWindow(CString(name))))
			panel->Hide();
	if (auto* panel = dynamic_cast<CGuiObject*>(menu->GetWindow(CString("menu_panel"))))
		panel->Show();
	// The menu covers the views: side menus, the open country view and the ledger go.
	CloseSideMenus();
	ClearSelection();
	if (IsCountryViewOpen())
		ShowCountryView(m_CountryViewIndex);
	if (IsLedgerOpen())
		RequestLedgerClose(m_pLedger->GetPage());
	if (m_pViewBackground != nullptr)
		m_pViewBackground->Hide();
}

void CInGameIdler::CloseGameMenu()
{
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	if (menu == nullptr)
		return;
	for (const char* name : {"menu_save", "menu_message_settings"})
		if (auto* panel = dynamic_cast<CGuiObject*>(menu->GetWindow(CString(name))); panel != nullptr && panel->IsShown())
		{
			// From a sub-panel the menu goes back to its main panel, still owing the
			// resumption of a game it paused; a type's setting window goes with it.
			m_pOpenSettingWindow.reset();
			const bool pausedBefore = m_PausedByMenu;
			m_pGameMenu->Hide();
			ToggleGameMenu();
			m_PausedByMenu = pausedBefore;
			return;
		}
	if (IsGameTimeFrozen() && !IsMultiplayer() && !m_PausedByMenu)
	{
		TogglePause();
		m_PausedByMenu = true;
	}
	m_pGameMenu->Hide();
}

void CInGameIdler::SetDeploymentMapMode(CDeployment* deployment)
{
	m_Deployment = deployment != nullptr ? deployment->GetId() : CID();
}
