// What the playing screen shows about what lies under the mouse: the mouse cursor, which
// tells what a click would do, and the tooltip record of the gadget or the map object
// under it (the tooltip box itself is the idler base's, UpdateTooltip); and the screen's
// small services to the game: provinces opened and centred by id, the marked ids.
#include "ingame/ingameidler.h"

#include "ingame/alertmanager.h"

#include "country/country.h"
#include "country/deployment.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/musicmanager.h"
#include "graphics/cameraview.h"
#include "gui/button.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "objects/object2d.h"
#include "panels/outliner.h"
#include "statistics/statisticsledger.h"
#include "sound/sound.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsSea(const CProvince& province)
{
	const CProvinceTemplate* shape = province.GetTemplate();
	return shape != nullptr && !shape->IsLand();
}

// A port of a naval base of level 1 or more in a province someone controls.
bool HasUsablePort(const CProvince& province)
{
	return province.HasController() && province.GetPort() != nullptr && province.GetNavalBaseLevel() >= 1;
}

// The unit or one above it in its chain of command is led by a computer player's agent.
bool IsUnderAIAgent(const CUnit* unit)
{
	for (; unit != nullptr; unit = unit->GetParent())
		if (unit->GetAIAgent() != nullptr)
			return true;
	return false;
}

const CDiplomacyStatus* RelationWith(const CCountry& country, const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : country.GetRelation(tag.GetIndex());
}

// The screen pixel of a gadget's top-left corner, as its graphic stands.
std::pair<int, int> GadgetScreenPosition(const CGuiObject& gadget)
{
	const C2dObject* graphic = nullptr;
	if (const auto* button = dynamic_cast<const CDrawnButton*>(&gadget))
		graphic = button->GetSprite();
	else if (const auto* text = dynamic_cast<const CTextGadget*>(&gadget))
		graphic = text->GetTextObject();
	if (graphic != nullptr)
	{
		const std::pair<float, float> corner = graphic->GetScreenCorner();
		return {static_cast<int>(corner.first), static_cast<int>(corner.second)};
	}
	const std::pair<int16_t, int16_t> position = gadget.GetGraphicPosition();
	return {position.first, position.second};
}
}  // namespace

bool CInGameIdler::IsDragging() const
{
	if (!m_Dragging)
		return false;
	int x = 0;
	int y = 0;
	if (!PickMapPoint(x, y))
		return false;
	const double dx = x - m_DragStartX;
	const double dy = y - m_DragStartY;
	return std::sqrt(dx * dx + dy * dy) >= DRAG_DISTANCE;
}

int CInGameIdler::ChooseCursor() const
{
	if (IsDragging())
		return CURSOR_DRAG_SELECT;
	CMouse* mouse = GetMouse();
	// Nothing selected, or the button held: the plain cursor, or while a deployment waits
	// for its province whether it may go to the one under the mouse.
	if (m_Selection.IsEmpty() || (mouse != nullptr && mouse->IsLeftDown()))
	{
		const auto* deployment = IsInDeploymentMode() ? dynamic_cast<CDeployment*>(FindObjectById(m_Deployment)) : nullptr;
		if (deployment == nullptr)
			return CURSOR_NORMAL;
		if (m_pHoveredProvince == nullptr)
			return mouse != nullptr ? mouse->GetCursor() : CURSOR_NORMAL;
		return deployment->CanDeployIn(*m_pHoveredProvince) ? CURSOR_DEPLOY_VALID : CURSOR_DEPLOY_NOT_VALID;
	}
	CSelectable* first = m_Selection.GetHeadData();
	const int type = first->GetSelectableType();
	if (type != SELECTABLE_ARMY && type != SELECTABLE_NAVY && type != SELECTABLE_AIR)
		return CURSOR_NORMAL;
	// A gadget under the mouse takes the click.
	const CGui* gui = GetGui();
	if (gui != nullptr && gui->GetHoverObject() != nullptr)
		return CURSOR_SELECTED;
	CUnit* lead = GetFirstOpenUnitPanel();
	if (lead != nullptr && IsUnderAIAgent(lead))
		return CURSOR_OBJECTIVE;
	if (m_pHoveredSelectable == nullptr)
		return CURSOR_SELECTED;
	const CProvince* target = nullptr;
	const CCountry* player = GetPlayerCountry();
	if (const auto* unit = dynamic_cast<const CUnit*>(m_pHoveredSelectable))
	{
		// The player's unit of the selection's kind under the mouse would be selected by a
		// click. Until units have counters of their own a unit of the player stands for its
		// whole province, so one of another kind (the fleet an army may board) leaves the
		// move into that province.
		if (player != nullptr && unit->GetOwner() == player->GetTag() &&
		    unit->GetSelectableType() == first->GetSelectableType())
			return CURSOR_SELECTED;
		target = unit->GetLocationProvince();
	}
	else
		target = dynamic_cast<const CProvince*>(m_pHoveredSelectable);
	if (target == nullptr || player == nullptr)
		return CURSOR_SELECTED;
	return ChooseMoveCursor(*target, lead);
}

int CInGameIdler::ChooseMoveCursor(const CProvince& target, const CUnit* lead) const
{
	const CCountry& player = *GetPlayerCountry();
	const CUnit* selected = dynamic_cast<const CUnit*>(m_Selection.GetHeadData());
	const CProvince* from = lead != nullptr ? lead->GetLocationProvince() : nullptr;
	// A fleet: along the sea, or into a port it may use.
	if (selected != nullptr && selected->IsNavy() && lead != nullptr)
	{
		const bool passable = from != nullptr && from->IsStraitPassable(player.GetTag(), target);
		if (IsSea(target))
			return passable ? CURSOR_FRIENDLY_MOVE : CURSOR_NO_MOVE;
		if (!HasUsablePort(target) || !passable)
			return CURSOR_NO_MOVE;
		return target.GetOwner() == player.GetTag() || selected->CanEnterProvince(&target) ? CURSOR_FRIENDLY_MOVE
		                                                                                   : CURSOR_NO_MOVE;
	}
	// An army at sea, carried by ships: only ashore at a port.
	if (selected != nullptr && selected->IsArmy() && selected->GetLocationProvince() != nullptr &&
	    IsSea(*selected->GetLocationProvince()))
		return HasUsablePort(target) && player.CanMoveInto(&target) ? CURSOR_EMBARK : CURSOR_NO_MOVE;
	// The land rule.
	if (target.GetOwner() == player.GetTag())
		return CURSOR_FRIENDLY_MOVE;
	if (!target.GetOwner().IsNull() && player.IsEnemy(target.GetOwner()))
		return CURSOR_ATTACK_MOVE;
	const CDiplomacyStatus* owner = RelationWith(player, target.GetOwner());
	if (owner != nullptr && owner->HasMilitaryAccess())
		return CURSOR_FRIENDLY_MOVE;
	if (selected != nullptr && selected->IsArmy() && IsSea(target))
	{
		const auto* army = dynamic_cast<const CArmy*>(selected);
		for (const CUnit* unit : target.GetUnits())
			if (unit->IsNavy() && unit->GetOwner() == player.GetTag() && army != nullptr && unit->CanTransport(army))
				return CURSOR_EMBARK;
		return CURSOR_NO_MOVE;
	}
	const CDiplomacyStatus* controller = RelationWith(player, target.GetController());
	if (controller != nullptr && (controller->HasAlliance() || controller->HasMilitaryAccess() || controller->HasTruce() ||
	                              controller->IsVassal() || controller->IsOverlord()))
		return CURSOR_FRIENDLY_MOVE;
	return target.HasController() ? CURSOR_NO_MOVE : CURSOR_FRIENDLY_MOVE;
}

void CInGameIdler::UpdateCursor()
{
	const int cursor = ChooseCursor();
	// A single selected province stays lit on the map.
	if (CGraphicalMap* map = GetGraphicalMap(); map != nullptr && m_Selection.GetSize() == 1)
		if (const auto* province = dynamic_cast<const CProvince*>(m_Selection.GetHeadData()))
			map->SetHighlightedProvince(province->GetProvinceID());
	m_Cursor = cursor;
	if (CMouse* mouse = GetMouse())
		mouse->SetCursor(cursor);
}

STooltip CInGameIdler::GetHoverTooltip() const
{
	STooltip tooltip;
	const CGui* gui = GetGui();
	if (CGuiObject* gadget = gui != nullptr ? gui->GetHoverObject() : nullptr)
	{
		tooltip = GetTooltip(gadget);
		// A gadget with a shortcut names it on the last line unless its record has one.
		const auto* type = dynamic_cast<const CButtonType*>(gadget->GetType());
		if (tooltip.key.IsEmpty() && type != nullptr && !type->GetShortcut().IsEmpty() && !tooltip.IsEmpty())
		{
			if (m_ShortcutText.IsEmpty())
				m_ShortcutText = CLocalisedText(CString("SHORTCUT")).Format(CSettings::GetTextSettings());
			tooltip.key = m_ShortcutText + " " + type->GetShortcut();
		}
		return tooltip;
	}
	// The map object under the mouse explains a move there, above the minimap.
	std::pair<int, int> anchor = MinimapCentre();
	tooltip.below = false;
	if (m_pHoveredSelectable != nullptr && m_pHoveredProvince != nullptr)
	{
		SProvinceTooltipContext context;
		context.mapMode = m_MapMode;
		if (const CCountry* player = GetPlayerCountry())
			context.player = player->GetTag();
		context.selectedUnit = GetSelectedUnit();
		// Over a unit's counter its stack comes first; the lines of the province it stands
		// in (the counter may stand over a neighbour) follow once the mouse rests.
		const CUnit* unit = GetHoveredCounterUnit();
		const CProvince* province = unit != nullptr && unit->GetLocationProvince() != nullptr
		                                ? unit->GetLocationProvince()
		                                : m_pHoveredProvince;
		tooltip = province->GetMoveTooltip(&context);
		if (unit != nullptr)
		{
			tooltip.text = tooltip.header.Trim() + tooltip.text;
			tooltip.header = unit->GetTooltip().Trim();
		}
		tooltip.below = false;
		anchor.first -= MAP_TOOLTIP_LEFT;
	}
	else
		anchor.first -= EMPTY_TOOLTIP_LEFT;
	tooltip.x = static_cast<int16_t>(anchor.first);
	tooltip.y = static_cast<int16_t>(anchor.second - MAP_TOOLTIP_UP);
	return tooltip;
}

CUnit* CInGameIdler::GetHoveredCounterUnit() const
{
	return m_HoveredCounter.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_HoveredCounter));
}

std::pair<int, int> CInGameIdler::MinimapCentre() const
{
	const auto* minimap = dynamic_cast<const CDrawnButton*>(m_pMinimapBox);
	if (minimap == nullptr)
		return {0, 0};
	const std::pair<int, int> corner = GadgetScreenPosition(*minimap);
	const std::pair<int16_t, int16_t> size = minimap->GetGraphicSize();
	return {corner.first + size.first / 2, corner.second + size.second / 2};
}

STooltip CInGameIdler::GetTooltip(CGuiObject* gadget) const
{
	STooltip tooltip;
	if (gadget == nullptr)
		return tooltip;
	// A gadget that shows its own timed tooltip needs no second one.
	if (const auto* button = dynamic_cast<const CDrawnButton*>(gadget); button != nullptr && button->HasTooltip())
		return tooltip;
	// The panels of the selected units first, then the free windows.
	tooltip = GetUnitPanelTooltip(gadget);
	if (tooltip.IsEmpty())
		tooltip = GetUpdateableTooltip(gadget);
	// A chat shield's tooltip stands where the chat puts it.
	if (tooltip.IsEmpty())
		if (STooltip shield = GetChatShieldTooltip(gadget); !shield.IsEmpty())
			return shield;
	if (tooltip.IsEmpty() && m_pTopBar != nullptr && m_pTopBar->IsShown())
		m_pTopBar->GetTooltip(tooltip, gadget);
	if (tooltip.IsEmpty() && m_pProvinceView != nullptr && m_pProvinceView->IsVisible())
		m_pProvinceView->GetTooltip(tooltip, gadget);
	if (tooltip.IsEmpty() && m_pOutLiner != nullptr && m_pOutLiner->IsShown())
		m_pOutLiner->GetTooltip(tooltip, gadget);
	if (tooltip.IsEmpty() && m_OOBBrowser.IsShown())
		m_OOBBrowser.GetTooltip(gadget, tooltip);
	if (tooltip.IsEmpty() && m_pAlertManager != nullptr)
		m_pAlertManager->GetTooltip(tooltip, gadget);
	if (tooltip.IsEmpty() && m_pOrdersView != nullptr && m_pOrdersView->IsShown() &&
	    m_pOrdersView->OwnsGuiObject(gadget))
		tooltip = m_pOrdersView->GetTooltip(gadget);
	if (tooltip.IsEmpty() && m_pCombatView != nullptr && IsCombatViewLive() && m_pCombatView->OwnsGuiObject(gadget))
		tooltip = m_pCombatView->GetTooltip(gadget);
	// Of the side menus only the deployment menu gives tooltips, for its rows.
	if (const CSideMenu* deploy = GetSideMenu(5);
	    tooltip.IsEmpty() && deploy != nullptr && deploy->IsVisible() && deploy->OwnsGuiObject(gadget))
		tooltip = deploy->GetTooltip(gadget);
	if (tooltip.IsEmpty())
		tooltip = GetViewTooltip(gadget);
	// Anchored below the gadget; near the bottom of the view, above it.
	const std::pair<int, int> corner = GadgetScreenPosition(*gadget);
	tooltip.x = static_cast<int16_t>(tooltip.x + corner.first);
	tooltip.y = static_cast<int16_t>(tooltip.y + corner.second);
	const int viewHeight = m_pMapView ? m_pMapView->GetViewportHeight() : 0;
	if (tooltip.below && tooltip.y > LOW_ANCHOR_SHARE * viewHeight)
		tooltip.below = false;
	else
		tooltip.y = static_cast<int16_t>(tooltip.y + TOOLTIP_GADGET_GAP);
	return tooltip;
}

STooltip CInGameIdler::GetUpdateableTooltip(const CGuiObject* gadget) const
{
	STooltip tooltip;
	for (CUpdateable* updateable : GetUpdateables())
		if (updateable->OwnsGuiObject(gadget))
			return updateable->GetTooltip(tooltip, gadget);
	return tooltip;
}

STooltip CInGameIdler::GetViewTooltip(CGuiObject* gadget) const
{
	STooltip tooltip;
	if (m_pLedger != nullptr)
	{
		tooltip.header = m_pLedger->GetTooltip(gadget != nullptr ? gadget->GetName() : CString());
		return tooltip;
	}
	if (const CCountryView* view = GetCountryView(m_CountryViewIndex); view != nullptr && view->IsVisible())
		view->GetTooltip(tooltip, gadget);
	return tooltip;
}

void CInGameIdler::SelectProvince(CProvince* province)
{
	if (province == nullptr || province->GetProvinceID() == 0)
		return;
	ShowProvince(province);
	// An open ledger gives way in the next frame; the views' background goes.
	RequestLedgerClose(m_LastLedgerPage);
	if (m_pViewBackground != nullptr)
		m_pViewBackground->Hide();
}

void CInGameIdler::SelectProvinceByIndex(int provinceId)
{
	SelectProvince(CProvince::FindById(provinceId));
}

void CInGameIdler::CenterOnProvinceByIndex(int provinceId)
{
	CenterOnProvince(CProvince::FindById(provinceId));
}

bool CInGameIdler::HasMarkedId(int id) const
{
	return std::find(m_MarkedIds.begin(), m_MarkedIds.end(), id) != m_MarkedIds.end();
}

CString CInGameIdler::GetNextSong()
{
	CMusicManager* songs = CMusicManager::GetInstance();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (songs == nullptr || songs->GetSongCount() == 0 || state == nullptr)
		return CString();
	CEventScope scope(0);
	scope._Country = state->GetLocalPlayer().GetTag();
	const CString song = songs->PickNextSong(scope);
	if (song.GetLength() > 2)
		if (CMusic* music = GetMusic(); music != nullptr && music->Open(song) && m_DeviceUsable)
			music->Play();
	return song;
}

void CInGameIdler::UnmarkId(int id)
{
	if (const auto found = std::find(m_MarkedIds.begin(), m_MarkedIds.end(), id); found != m_MarkedIds.end())
		m_MarkedIds.erase(found);
}
