// The multi-unit bar of the playing screen ("multi_unitpanel"): shown while two or more
// units are selected, with their count and kind, and its buttons that merge the selected
// units, load the selected armies onto a fleet in their port, reorganize two units and
// close the selection; the rows of the selected units on it; the selection's queues; and
// the unit groups' lookup.
#include "ingame/ingameidler.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "commands/transfercommands.h"
#include "commands/transportcommands.h"
#include "country/country.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/positiontype.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "militaryviews/sidemenu.h"
#include "militaryviews/unitview.h"
#include "text/localisedtext.h"
#include "units/unit.h"

#include <cstdint>
#include <string>

namespace
{
// Climbs from the unit through its parents, so a unit without an agent of its own still counts
// when anything above it has one. A null unit gives false.
bool IsCommandedByAI(const CUnit* unit)
{
	for (; unit != nullptr; unit = unit->GetParent())
		if (unit->GetAIAgent() != nullptr)
			return true;
	return false;
}

// The selected object as a unit with a panel: an army, a fleet or an air group.
CUnit* AsUnitWithPanel(CSelectable* object)
{
	// The type is tested before the cast, because a CUnit of any other selectable type must not
	// count as having a panel. The object is dereferenced, so it must not be null.
	const int type = object->GetSelectableType();
	return type == SELECTABLE_ARMY || type == SELECTABLE_NAVY || type == SELECTABLE_AIR ? dynamic_cast<CUnit*>(object)
	                                                                                    : nullptr;
}
}  // namespace

// Has to run before the bar is used: UpdateUnitPanels and LayoutUnitPanels work with the buttons,
// title and home position stored here. If the panel is not a window, nothing is attached or
// stored.
void CInGameIdler::BindMultiUnitBar()
{
	auto* bar = dynamic_cast<TWindow*>(m_pMultiUnitPanel);
	if (bar == nullptr)
		return;
	const std::pair<const char*, CButtonObserverGlue<CInGameIdler>*> buttons[] = {
	    {"mergebutton", &m_MergeGlue},
	    {"reorganizebutton", &m_ReorganizeGlue},
	    {"load_multiunit", &m_LoadGlue},
	    {"close_multiunit", &m_CloseUnitsGlue}};
	for (const auto& [name, glue] : buttons)
		if (TButton* button = bar->GetButton(CString(name)))
			button->Attach(glue);
	// Kept: the frame sets their states without a lookup.
	m_pMergeButton = bar->GetButton(CString("mergebutton"));
	m_pReorganizeButton = bar->GetButton(CString("reorganizebutton"));
	m_pLoadButton = bar->GetButton(CString("load_multiunit"));
	m_pUnitBarTitle = bar->GetInstantTextBox(CString("desc"));
	// No real count equals -1, so the next time two or more units are selected the title is
	// written afresh.
	m_ShownUnitBarCount = -1;
	// The unshifted place. LayoutUnitPanels adds the side menu's width to this value and not to
	// the current position, so repeated layouts do not push the bar further right each time.
	m_MultiUnitBarHome = m_pMultiUnitPanel->GetPosition();
}

// Keeps the order of the selection. That order decides which row stands where and, through the
// front unit, the word in the bar's title and whether the load button shows.
void CInGameIdler::CollectOpenUnitPanels(std::vector<CUnit*>& units) const
{
	units.clear();
	for (CSelectable* object : m_Selection)
		if (CUnit* unit = AsUnitWithPanel(object))
			units.push_back(unit);
}

CUnit* CInGameIdler::GetFirstOpenUnitPanel() const
{
	for (CSelectable* object : m_Selection)
		if (CUnit* unit = AsUnitWithPanel(object))
			return unit;
	return nullptr;
}

// Gives each unit a place counted from the bar's corner, then puts its row there. With start (10,
// 40), offset (0, 30) and a side menu 200 wide, the third unit (k = 2) gets (10 + 0 + 200, 40 +
// 60) = (210, 100). It reads m_PanelUnits and expects m_UnitRows in the same order, so
// SyncUnitRows has to run first.
void CInGameIdler::LayoutUnitPanels()
{
	m_UnitPanelPlaces.clear();
	// One panel alone: the single-unit panel shows its unit.
	if (m_PanelUnits.size() < 2)
	{
		// The row is only hidden, not destroyed, so it can be reused when a second unit joins the
		// selection.
		for (const std::unique_ptr<CUnitView>& row : m_UnitRows)
			row->Hide();
		return;
	}
	int shift = 0;
	if (IsSideMenuOpen())
		if (const CSideMenu* armies = GetSideMenu(1))
			if (const auto* window = dynamic_cast<const TWindow*>(armies->GetWindow()))
				shift = window->GetSize().first;
	CKyvGui* gui = GetGui();
	const auto* start = gui != nullptr ? dynamic_cast<const CPositionType*>(gui->FindType(CString("unitlist_start")))
	                                   : nullptr;
	const auto* step = gui != nullptr ? dynamic_cast<const CPositionType*>(gui->FindType(CString("unitlist_offset")))
	                                  : nullptr;
	const std::pair<int, int> first = start != nullptr ? start->GetPosition() : std::pair<int, int>{0, 0};
	const std::pair<int, int> offset = step != nullptr ? step->GetPosition() : std::pair<int, int>{0, 0};
	for (size_t k = 0; k < m_PanelUnits.size(); ++k)
	{
		const int index = static_cast<int>(k);
		m_UnitPanelPlaces.emplace_back(first.first + index * offset.first + shift, first.second + index * offset.second);
	}
	// The rows stand on the multi-unit bar, which moves right of an open side menu with them.
	const std::pair<int16_t, int16_t> bar = m_pMultiUnitPanel != nullptr ? m_MultiUnitBarHome
	                                                                     : std::pair<int16_t, int16_t>{0, 0};
	if (auto* window = dynamic_cast<TWindow*>(m_pMultiUnitPanel);
	    window != nullptr && m_pMultiUnitPanel->GetPosition().first != bar.first + shift)
		window->SetPosition(bar.first + shift, bar.second);
	// Rows that would reach the bar's buttons wait hidden (the bar's title counts them all).
	const int floor = m_pMergeButton != nullptr ? m_pMergeButton->GetPosition().second : INT32_MAX;
	for (size_t k = 0; k < m_UnitRows.size() && k < m_UnitPanelPlaces.size(); ++k)
	{
		CUnitView& row = *m_UnitRows[k];
		// The shift is already part of the place, so the bar's home is added here and not its
		// moved position; otherwise the side menu's width would count twice.
		row.SetPosition(bar.first + m_UnitPanelPlaces[k].first, bar.second + m_UnitPanelPlaces[k].second);
		// Both sides are heights within the bar. With the merge button at 200, rows 30 high and
		// places at 40, 70, 100 and so on, the fifth row ends at 190 and fits, while the sixth
		// would end at 220 and is hidden. Without a merge button every row fits.
		const bool fits = m_UnitPanelPlaces[k].second + row.GetSize().second <= floor;
		if (!fits)
			row.Hide();
		else if (!row.IsShown())
			row.Show();
		else
			row.Update();
	}
}

CUnitView* CInGameIdler::FindUnitRow(const CUnit* unit) const
{
	for (const std::unique_ptr<CUnitView>& row : m_UnitRows)
		if (row->GetUnit() == unit)
			return row.get();
	return nullptr;
}

// Returns true only when the row list was rebuilt, which tells the caller to lay it out again.
// Order counts too: the same units in another order rebuild the list, though their rows are
// reused. From rows A, B, C and units B, D, row B is moved over, D gets a new row, and A and C are
// destroyed.
bool CInGameIdler::SyncUnitRows()
{
	// In step with the selection already: nothing to do (every frame).
	bool same = m_UnitRows.size() == m_PanelUnits.size();
	for (size_t k = 0; same && k < m_UnitRows.size(); ++k)
		same = m_UnitRows[k]->GetUnit() == m_PanelUnits[k];
	if (same)
		return false;
	std::vector<std::unique_ptr<CUnitView>> rows;
	rows.reserve(m_PanelUnits.size());
	for (CUnit* unit : m_PanelUnits)
	{
		// Rows already taken over leave null pointers behind in m_UnitRows, so the lambda must
		// test the row before asking for its unit.
		auto kept = std::find_if(m_UnitRows.begin(), m_UnitRows.end(),
		                         [unit](const std::unique_ptr<CUnitView>& row) { return row && row->GetUnit() == unit; });
		if (kept != m_UnitRows.end())
			rows.push_back(std::move(*kept));
		else
			rows.push_back(std::make_unique<CUnitView>(unit, this, false));
	}
	// What is left belongs to units no longer selected (their rows normally went with
	// them already).
	std::vector<std::unique_ptr<CUnitView>> gone;
	// The new list is in place before the leftover rows are destroyed, so whatever their
	// destruction calls back into finds a complete m_UnitRows and not one half moved out.
	gone.swap(m_UnitRows);
	m_UnitRows.swap(rows);
	gone.clear();
	return true;
}

// Empties the member before any row is destroyed, for the same reason as in SyncUnitRows. With
// quiet set, each row first lets go of its unit.
void CInGameIdler::DropUnitRows(bool quiet)
{
	std::vector<std::unique_ptr<CUnitView>> rows;
	rows.swap(m_UnitRows);
	for (const std::unique_ptr<CUnitView>& row : rows)
		if (quiet)
			row->ForgetUnit();
	rows.clear();
	// Matches no panel count, so the next UpdateUnitPanels lays the panels out again even if the
	// number of units is unchanged.
	m_LaidOutPanelCount = -1;
}

void CInGameIdler::DropUnitRow(const CUnit* unit)
{
	if (unit == nullptr)
		return;
	auto found = std::find_if(m_UnitRows.begin(), m_UnitRows.end(),
	                          [unit](const std::unique_ptr<CUnitView>& row) { return row->GetUnit() == unit; });
	if (found == m_UnitRows.end())
		return;
	// Out of the list first: the row's end may change the selection again.
	std::unique_ptr<CUnitView> row = std::move(*found);
	m_UnitRows.erase(found);
	row.reset();
	m_LaidOutPanelCount = -1;
}

const CUnitView* CInGameIdler::FindUnitRowOfGadget(const CGuiObject* gadget) const
{
	// Searched from the last row back, since UpdateUnitPanels raises the rows in order and the
	// last one ends up in front. Hidden rows never answer for a gadget.
	for (auto row = m_UnitRows.rbegin(); row != m_UnitRows.rend(); ++row)
		if ((*row)->IsShown() && (*row)->OwnsGuiObject(gadget))
			return row->get();
	return nullptr;
}

bool CInGameIdler::IsSingleUnitPanelGadget(const CGuiObject* gadget) const
{
	return m_SingleUnitPanel.IsShown() && m_SingleUnitPanel.OwnsGuiObject(gadget);
}

// The rows are asked before the single-unit panel. Null comes back for a null gadget and for one
// that belongs to neither.
CUnit* CInGameIdler::FindUnitOfPanelGadget(const CGuiObject* gadget) const
{
	if (gadget == nullptr)
		return nullptr;
	if (const CUnitView* row = FindUnitRowOfGadget(gadget))
		return row->GetUnit();
	return IsSingleUnitPanelGadget(gadget) ? m_SingleUnitPanel.GetUnit() : nullptr;
}

STooltip CInGameIdler::GetUnitPanelTooltip(const CGuiObject* gadget) const
{
	STooltip tooltip;
	if (const CUnitView* row = FindUnitRowOfGadget(gadget))
		row->GetTooltip(tooltip, gadget);
	else if (IsSingleUnitPanelGadget(gadget))
		m_SingleUnitPanel.GetTooltip(tooltip, gadget);
	return tooltip;
}

// A unit is remembered by its id as well as its pointer. For other objects the id keeps its
// initial value, which ResolveQueued tests with IsNull to tell the two apart.
CInGameIdler::SQueuedSelectable CInGameIdler::MakeQueued(CSelectable* object)
{
	SQueuedSelectable queued;
	queued.m_pObject = object;
	if (const auto* unit = dynamic_cast<const CUnit*>(object))
		queued.m_Id = unit->GetId();
	return queued;
}

// For a unit, the stored pointer is only compared with the object found by id and never followed,
// so a unit that went away while queued yields null. An object without an id is returned as stored
// and must therefore still exist when the queues are applied.
CSelectable* CInGameIdler::ResolveQueued(const SQueuedSelectable& queued)
{
	if (queued.m_Id.IsNull())
		return queued.m_pObject;
	auto* unit = dynamic_cast<CUnit*>(FindObjectById(queued.m_Id));
	return unit == queued.m_pObject ? unit : nullptr;
}

// Null stands for the whole selection as it is at this moment; objects selected after the call are
// not affected.
void CInGameIdler::QueueDeselect(CSelectable* object)
{
	if (object != nullptr)
	{
		m_DeselectQueue.push_back(MakeQueued(object));
		return;
	}
	for (CSelectable* selected : m_Selection)
		m_DeselectQueue.push_back(MakeQueued(selected));
}

void CInGameIdler::StoreSelection(CSelectable* object)
{
	if (object != nullptr)
		m_SelectQueue.push_back(MakeQueued(object));
}

// The combat is described by place, kind and bombing instead of by pointer, and is looked up only
// when the queue is applied.
void CInGameIdler::QueueCombatSelection(int location, int kind, bool bombing)
{
	m_CombatQueue.push_back({location, kind, bombing});
}

// Deselects first and selects second, so an object waiting in both queues ends up selected.
void CInGameIdler::ApplySelectionQueues()
{
	if (m_DeselectQueue.empty() && m_SelectQueue.empty() && m_CombatQueue.empty())
		return;
	std::vector<SQueuedSelectable> deselect;
	std::vector<SQueuedSelectable> select;
	// Swapped into locals so that requests queued by Deselect or AddToSelection go into the
	// emptied members and wait for the next call, without disturbing the loops below.
	deselect.swap(m_DeselectQueue);
	select.swap(m_SelectQueue);
	for (const SQueuedSelectable& queued : deselect)
		if (CSelectable* object = ResolveQueued(queued); object != nullptr && IsSelected(object))
			Deselect(object);
	for (const SQueuedSelectable& queued : select)
		if (CSelectable* object = ResolveQueued(queued); object != nullptr && !IsSelected(object))
			AddToSelection(object);
	std::vector<SQueuedCombat> combats;
	// Taken only after the selection loops, so a combat queued during them is still handled in
	// this call. The requests are dropped if there is no combat manager or no running combat
	// matches.
	combats.swap(m_CombatQueue);
	const CCombatManager* manager = GetCombatManager();
	if (manager == nullptr)
		return;
	for (const SQueuedCombat& queued : combats)
		for (CCombat* combat : manager->GetCombats())
			if (combat != nullptr && combat->GetLocation() == queued.m_Location && combat->GetKind() == queued.m_Kind &&
			    combat->IsBombing() == queued.m_Bombing && !combat->HasEnded())
			{
				SelectCombat(combat);
				break;
			}
}

bool CInGameIdler::IsArmySelected() const
{
	for (CSelectable* object : m_Selection)
		if (object->GetSelectableType() == SELECTABLE_ARMY)
			return true;
	return false;
}

// The hovered object counts as a pick only while the button pressed on the map is still held.
CSelectable* CInGameIdler::GetPendingPick() const
{
	return m_ButtonDownOnMap ? m_pHoveredSelectable : nullptr;
}

void CInGameIdler::UpdateUnitPanels()
{
	// The reorganisation panel closes once its two units no longer stand together.
	if (m_ReorgPanel.IsOpen() && !m_ReorgPanel.Update())
		UpdateUnitPanel();
	// The order matters from here on: SyncUnitRows compares the rows with this fresh list, and the
	// layout needs both in step.
	CollectOpenUnitPanels(m_PanelUnits);
	const bool rowsChanged = SyncUnitRows();
	const int panels = static_cast<int>(m_PanelUnits.size());
	// The count alone would miss one unit being exchanged for another, hence rowsChanged. A full
	// layout already updates the visible rows, so the other branch only refreshes them.
	if (panels != m_LaidOutPanelCount || rowsChanged)
	{
		m_LaidOutPanelCount = panels;
		LayoutUnitPanels();
	}
	else
		for (const std::unique_ptr<CUnitView>& row : m_UnitRows)
			row->Update();
	// The chat list steps aside while unit panels are open.
	if (auto* chat = dynamic_cast<CGuiListbox*>(m_pChatList); chat != nullptr && (panels > 0) != m_ChatListBesidePanels)
	{
		// The home is noted at the moment the list steps aside, so it returns to where it last
		// stood. Only its horizontal place changes.
		if (!m_ChatListBesidePanels)
			m_ChatListHome = m_pChatList->GetPosition();
		m_ChatListBesidePanels = panels > 0;
		chat->SetPosition(m_ChatListBesidePanels ? CHAT_LIST_BESIDE_PANELS : m_ChatListHome.first, m_ChatListHome.second);
	}
	auto* bar = dynamic_cast<TWindow*>(m_pMultiUnitPanel);
	if (bar == nullptr)
		return;
	const int count = static_cast<int>(m_PanelUnits.size());
	if (count < 2)
	{
		if (m_pMultiUnitPanel->IsShown())
			m_pMultiUnitPanel->Hide();
		// Forgetting the count and the list makes the title and list be built again when the bar
		// next opens.
		m_ShownUnitBarCount = -1;
		m_UnitBarList.RemoveAll();
		return;
	}
	// The units changed: the title and the list the country's rules judge.
	const bool changed = count != m_ShownUnitBarCount || m_PanelUnits.front() != m_ShownUnitBarFirst ||
	                     static_cast<int>(m_UnitBarList.GetSize()) != count;
	if (changed)
	{
		m_UnitBarList.RemoveAll();
		for (CUnit* unit : m_PanelUnits)
			m_UnitBarList.AddTail(unit);
		// The first unit alone names the kind: three units led by an army show "3 " and the
		// localised text for ARMIES.
		const CUnit* first = m_PanelUnits.front();
		const char* word = first->IsArmy() ? "ARMIES" : first->IsNavy() ? "NAVIES" : "AIRWINGS";
		if (CInstantTextBox* title = m_pUnitBarTitle)
			title->SetText(CString(std::to_string(count).c_str()) + " " +
			               CLocalisedText(CString(word)).Format(CSettings::GetTextSettings()));
		m_ShownUnitBarCount = count;
		m_ShownUnitBarFirst = m_PanelUnits.front();
	}
	if (!m_pMultiUnitPanel->IsShown())
	{
		// Raising the bar would cover the rows standing on it, so they are raised after it.
		m_pMultiUnitPanel->Show();
		bar->BringToFront();
		// The rows stand on the bar.
		for (const std::unique_ptr<CUnitView>& row : m_UnitRows)
			row->BringToFront();
	}
	// The buttons follow the game: merging when the country may merge these units and no
	// computer player commands one of them, loading when a fleet in their port has room,
	// reorganizing for exactly two units the country may reorganize.
	const CCountry* country = GetPlayerCountry();
	// One unit under a computer player is enough to disable merging for the whole selection.
	bool aiCommanded = false;
	for (const CUnit* unit : m_PanelUnits)
		aiCommanded = aiCommanded || IsCommandedByAI(unit);
	SetButtonEnabled(m_pMergeButton,
	           country != nullptr && !aiCommanded && country->CanMergeUnits(m_UnitBarList));
	// Counts the selection itself, because RefreshUnitPanel takes its two units from the head and
	// tail of that list.
	SetButtonEnabled(m_pReorganizeButton,
	           country != nullptr && m_Selection.GetSize() == 2 && country->CanReorganizeUnits(m_UnitBarList));
	if (TButton* load = m_pLoadButton)
	{
		const bool armies = m_PanelUnits.front()->IsArmy();
		if (armies != load->IsShown())
		{
			if (armies)
				load->Show();
			else
				load->Hide();
		}
		SetButtonEnabled(load, armies && FindTransportForSelection() != nullptr);
	}
}

// Returns the first fleet in port that can take all selected armies together, or null. Every
// selected object must be an army out of combat, and all must stand in one province; a single
// fleet or air group among them rules loading out.
CUnit* CInGameIdler::FindTransportForSelection() const
{
	if (m_Selection.GetSize() < 2)
		return nullptr;
	const CProvince* place = nullptr;
	CFixedPoint weight;
	const CArmy* last = nullptr;
	for (CSelectable* object : m_Selection)
	{
		const auto* army = dynamic_cast<const CArmy*>(object);
		if (army == nullptr || army->IsInCombat())
			return nullptr;
		const CProvince* province = army->GetLocationProvince();
		if (province == nullptr || (place != nullptr && province != place))
			return nullptr;
		place = province;
		weight += army->GetTransportWeight();
		last = army;
	}
	// The province cannot be null here: at least two objects were selected, and each pass of the
	// loop either set it or returned.
	const CProvinceTemplate* shape = place->GetTemplate();
	if (shape == nullptr || !shape->IsLand() || place->GetNavalBaseLevel() < 1 || place->GetPort() == nullptr)
		return nullptr;
	for (CUnit* unit : place->GetPort()->GetUnits())
	{
		auto* navy = dynamic_cast<CNavy*>(unit);
		if (navy == nullptr)
			continue;
		CFixedPoint carried;
		for (const CUnit* cargo : navy->GetTransportedUnits())
			carried += cargo->GetTransportWeight();
		// Cargo already aboard counts against the capability. Armies weighing 8 and 9 with 12
		// aboard need 29, so a fleet with 30 qualifies and one with 28 does not.
		if (navy->GetTransportCapability() >= weight + carried && navy->CanTransport(last))
			return navy;
	}
	return nullptr;
}

void CInGameIdler::OnMergeSelection()
{
	// Collected anew, as the selection may have changed since the last frame filled the list. The
	// computer player test is repeated too, so a click does not depend on the button's state being
	// current.
	CollectOpenUnitPanels(m_PanelUnits);
	if (m_PanelUnits.size() < 2)
		return;
	for (const CUnit* unit : m_PanelUnits)
		if (IsCommandedByAI(unit))
			return;
	CList<CUnit*> units;
	for (CUnit* unit : m_PanelUnits)
		units.AddTail(unit);
	PostCommand(std::make_unique<CMergeCommand>(units));
	PlayClickOnce();
}

void CInGameIdler::OnLoadSelection()
{
	// Searched again at the click, since the fleet found for the button's state is not kept.
	// Success also means every selected object is an army, so each one gets its own command for
	// the same fleet.
	const CUnit* fleet = FindTransportForSelection();
	if (fleet == nullptr)
		return;
	for (CSelectable* object : m_Selection)
		if (const auto* army = dynamic_cast<const CUnit*>(object))
			PostCommand(std::make_unique<CLoadArmyCommand>(army, fleet));
}

void CInGameIdler::OnReorganize()
{
	RefreshUnitPanel();
}

void CInGameIdler::RefreshUnitPanel()
{
	// With exactly two entries, head and tail are the whole selection. Both must be units with a
	// panel, or the reorganisation panel is left as it was.
	if (m_Selection.GetSize() != 2)
		return;
	CUnit* first = AsUnitWithPanel(m_Selection.GetHeadData());
	CUnit* second = AsUnitWithPanel(m_Selection.GetTailData());
	if (first == nullptr || second == nullptr)
		return;
	m_ReorgPanel.SetUnits(first, second);
	m_ReorgPanel.Fill();
}

void CInGameIdler::UpdateUnitPanel()
{
	m_ReorgPanel.Close();
}

void CInGameIdler::OnCloseUnits()
{
	ClearSelection();
}

// Compares ids, not pointers, and returns the lowest matching index: a unit in groups 1 and 3
// gives 1. Groups count from 0, so "none" is -1, which a null unit gives as well.
int CInGameIdler::FindUnitGroup(const CUnit* unit) const
{
	if (unit == nullptr)
		return -1;
	for (int group = 0; group < CONTROL_GROUPS; ++group)
		for (const CID& id : m_ControlGroups[group])
			if (id == unit->GetId())
				return group;
	return -1;
}
