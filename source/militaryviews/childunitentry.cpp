/*
 * Lists the units attached directly below one unit as rows under a summary header, and turns
 * presses on the rows' buttons into selections. The block's Fill makes one CChildUnitEntry for
 * each unit that ListChildren returns; its Refresh compares the number of units with the number of
 * rows, then either fills again or refreshes the rows in view. A row holds its unit as a reference
 * that it resolves when needed, while the block reads its own unit through a plain pointer.
 * Buttons reach both through observer glue, attached in the constructors and detached in the
 * destructors.
 */
#include "militaryviews/childunitentry.h"

#include "defs/playertext.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/unitview.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/order.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitdisplay.h"
#include "units/unittexts.h"

#include <algorithm>
#include <string>

namespace
{
// Brings a 64-bit sum into the range of int: 3,000,000,000 becomes 2,147,483,647 instead of
// wrapping to a negative strength.
int Clamp32(int64_t value)
{
	return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// An air unit without a base, or with one that is no carrier, gives false and so stays in the
// block's list.
bool IsOnCarrier(const CUnit& unit)
{
	return unit.IsAir() && unit.GetUnitBase() != nullptr && unit.GetUnitBase()->IsCarrier();
}

// The strength of every army below the unit, at any depth.
int64_t ArmyStrengthBelow(const CUnit& unit)
{
	int64_t total = 0;
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr)
		{
			// An army's own strength and the strengths below it are both added, so armies attached
			// to armies all count. The unit first passed in is not counted itself.
			if (child->IsArmy())
				total += child->GetStrength().GetRaw();
			total += ArmyStrengthBelow(*child);
		}
	return total;
}
}  // namespace

// The row ----------------------------------------------------------------------------

CUnitRowEntry::CUnitRowEntry(CUnitViewHost* host, const char* rowType, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(rowType)), m_Unit(unit)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || unit == nullptr)
		return;
	if (CIcon* counter = row->GetIcon(CString("counter_type")))
		counter->SetSpriteType(CString("GFX_counter_") + unit->GetVisibleTypeName());
	SetRowFrame(row, "counter_size", unit->GetEchelonSymbolIndex() + 1);
	if (TButton* select = row->GetButton(CString("select")))
		select->Attach(&m_SelectGlue);
}

CUnitRowEntry::~CUnitRowEntry()
{
	// The button can outlive this entry, so the glue, a member that dies with it, has to be taken
	// off. A window that is already gone leaves nothing to detach.
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* select = row->GetButton(CString("select")))
			select->Detach(&m_SelectGlue);
}

void CUnitRowEntry::Select()
{
	if (GetHost() != nullptr)
		SelectUnitAlone(*GetHost(), m_Unit);
}

void CUnitRowEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (const CUnit* unit = m_Unit.Resolve())
		FillUnitTooltip(*unit, tooltip, gadget);
}

void CUnitRowEntry::RefreshOrderAndBars(TWindow* row, const CUnit& unit)
{
	SetRowText(row, "order", unit.GetOrderInfoText());
	SetRowText(row, "objective", unit.GetPlanObjectiveText());
	SetRowFrame(row, "org_bar", CUnitView::GetOrganisationBarFrame(unit));
	SetRowFrame(row, "str_bar", CUnitView::GetBarFrame(unit.GetStrength().GetRaw(), unit.GetMaxStrength().GetRaw()));
}

CChildUnitEntry::CChildUnitEntry(CUnitViewHost* host, CUnit* unit) : CUnitRowEntry(host, ROW_TYPE, unit)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || unit == nullptr)
		return;
	Refresh();
	// The star is set only here, so a later change of the fleet's head does not reach an existing
	// row. HasSubUnits is asked first, before the head of the unit's list is read.
	if (unit->HasSubUnits() && unit->GetHeadData() != nullptr && unit->GetHeadData()->IsPride())
		SetRowFrame(row, "unit_pride_star", 2);  // the star's third frame
}

void CChildUnitEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	const CUnit* unit = m_Unit.Resolve();
	if (row == nullptr || unit == nullptr)
		return;
	// NAME_LENGTH limits only the unit's own name. The leader's name is added after that cut, so
	// the whole text can be longer and is fitted to its box below.
	CString name = unit->GetShortName(NAME_LENGTH);
	if (unit->HasLeader() && unit->GetLeader() != nullptr)
		name += CString(" (") + unit->GetLeader()->GetName() + ")";
	// A long name (with its leader) ends in "..." before the row's button; it is measured
	// only when it changes.
	if (name != m_ShownName)
	{
		SetFittedRowText(row, "name", name);
		m_ShownName = name;
	}
	// Only an army shows a strength figure; any other unit gets an empty text, while its strength
	// bar is still set.
	SetRowText(row, "str", unit->IsArmy() ? FormatAbbreviatedNumber(unit->GetStrength()) : CString());
	RefreshOrderAndBars(row, *unit);
}

void CChildUnitEntry::OnSelectPressed()
{
	if (GetHost() != nullptr)
		GetHost()->GetOOBBrowser().SetCurrentUnit(m_Unit.Resolve());
}

void CUnitRowEntry::FillUnitTooltip(const CUnit& unitRef, STooltip& tooltip, const CGuiObject* gadget)
{
	const CUnit* unit = &unitRef;
	if (gadget == nullptr)
		return;
	// The gadget's type name picks the text, so the gadgets of every row type that uses this
	// function must keep these names. An unknown name leaves the tooltip as it came.
	const CString name = gadget->GetTypeName();
	if (name == "counter_type")
	{
		// One line for each subunit, appended to whatever the header already holds; the other
		// branches replace the header.
		for (const CSubUnit* sub : *unit)
			if (sub != nullptr)
				tooltip.header += CString("\xA3") + sub->GetDefinition().GetKey() + " " + sub->GetName() + "\n";
	}
	else if (name == "counter_size")
	{
		// Symbol index 0 stands for a brigade, which has texts of its own instead of those of a
		// command level.
		if (unit->GetEchelonSymbolIndex() != 0)
		{
			tooltip.header = GetCommandLevelName(unit->GetCommandLevel());
			tooltip.text = GetCommandLevelDescription(unit->GetCommandLevel());
		}
		else
		{
			tooltip.header = PlayerText::Localise("UNIT_BRIGADE_NAME");
			tooltip.text = PlayerText::Localise("UNIT_BRIGADE_DESC");
		}
	}
	else if (name == "order")
	{
		if (const COrder* order = unit->GetOrder())
			tooltip.header = order->GetDescription();
	}
	else if (name == "objective")
		tooltip.header = unit->GetPlanObjectiveText();
	else if (name == "org_bar")
		tooltip.header = CUnitView::GetOrganisationTooltip(*unit);
	else if (name == "str_bar")
		tooltip.header = CUnitView::GetStrengthTooltip(*unit);
}

// The block --------------------------------------------------------------------------

CWindowForChildUnitsEntry::CWindowForChildUnitsEntry(CUnitViewHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit)
{
	TWindow* row = GetRowWindow();
	CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	if (row == nullptr || gui == nullptr)
		return;
	// Without a list, Fill and Refresh return at once, so the block stays empty but can still be
	// used and destroyed.
	m_pList = FindOrAddList(row, gui, "list", LIST_TYPE);
	if (TButton* all = row->GetButton(CString("select_all_childunits")))
		all->Attach(&m_SelectAllGlue);
	Fill();
}

CWindowForChildUnitsEntry::~CWindowForChildUnitsEntry()
{
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* all = row->GetButton(CString("select_all_childunits")))
			all->Detach(&m_SelectAllGlue);
	// The rows go with the list while the window holds it.
	if (m_pList != nullptr && GetLiveRowWindow() != nullptr)
		m_pList->DeleteAllItems();
}

std::vector<CUnit*> CWindowForChildUnitsEntry::ListChildren(const CUnit& unit)
{
	// Ascending command level, equal levels in the children's order: each goes after the
	// last one of a level not above its own.
	std::vector<CUnit*> ordered;
	// An insertion sort that moves a unit only past strictly higher levels, which keeps equal ones
	// in order. Levels 3, 1, 3, 2 grow as [3], [1, 3], [1, 3, 3], [1, 2, 3, 3], with the first 3
	// still ahead of the second.
	for (CUnit* child : unit.GetChildren())
	{
		if (child == nullptr || IsOnCarrier(*child))
			continue;
		auto at = ordered.end();
		while (at != ordered.begin() && (*(at - 1))->GetCommandLevel() > child->GetCommandLevel())
			--at;
		ordered.insert(at, child);
	}
	return ordered;
}

void CWindowForChildUnitsEntry::Fill()
{
	if (m_pList == nullptr || m_pUnit == nullptr)
		return;
	m_pList->DeleteAllItems();
	int counts[4] = {0, 0, 0, 0};
	for (CUnit* child : ListChildren(*m_pUnit))
	{
		// Level 1 is counted in slot 0 and level 4 in slot 3, matching the order of PARTS. A unit
		// of another level still gets its row but is left out of the header.
		if (const int level = child->GetCommandLevel(); level >= 1 && level <= 4)
			++counts[level - 1];
		m_pList->AddItem(new CChildUnitEntry(GetHost(), child), false);
	}
	static constexpr const char* PARTS[4] = {"NUM_GROUPS", "NUM_ARMIES", "NUM_CORPS", "NUM_DIVISONS"};
	CString header;
	for (int part = 0; part < 4; ++part)
		if (counts[part] > 0)
		{
			// Levels without units are skipped and the comma comes only between parts: counts of
			// 0, 2, 0 and 3 give "2 ..., 3 ..." with the localised words for armies and divisions.
			if (!header.IsEmpty())
				header += ", ";
			header += CString(std::to_string(counts[part]).c_str()) + " " + PlayerText::Localise(PARTS[part]);
		}
	SetRowText(GetRowWindow(), "header", header);
	if (IsShown())
		m_pList->Show();
	else
		m_pList->Relayout();
}

void CWindowForChildUnitsEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pUnit == nullptr || m_pList == nullptr)
		return;
	static const CString SELECT_ALL("select_all_childunits");  // made once: the refresh runs every frame
	TButton* all = row->GetButton(SELECT_ALL);
	if (m_pUnit->IsArmy())
	{
		// The strength is summed in 64 bits and clamped only at the end, so large commands cannot
		// overflow on the way.
		SetRowText(row, "str", FormatAbbreviatedNumber(CFixedPoint::FromRaw(Clamp32(ArmyStrengthBelow(*m_pUnit)))));
		if (all != nullptr && all->IsDisabled())
			all->Enable();
	}
	else
	{
		SetRowText(row, "str", CString());
		if (all != nullptr && !all->IsDisabled())
			all->Disable();
	}
	// This must leave out the same units as ListChildren. If the two differed, the count would
	// never match the rows and the block would be filled again at every refresh.
	int listed = 0;
	for (const CUnit* child : m_pUnit->GetChildren())
		listed += child != nullptr && !IsOnCarrier(*child) ? 1 : 0;
	if (listed != m_pList->GetItemCount())
	{
		// Fill's new rows refresh themselves in their constructors, so nothing is left to do in
		// this frame.
		Fill();
		return;
	}
	// Only the rows in view.
	int left = m_pList->GetRowsPerPage() > 0 ? m_pList->GetRowsPerPage() : m_pList->GetItemCount();
	bool started = false;
	CGuiListbox::CItem* first = m_pList->GetFirstVisibleItem();
	// Rows before the first visible one are passed over, then one page is refreshed. With 5 rows a
	// page and the third item first in view, items 3 to 7 are refreshed and the loop stops at item
	// 8. When the page size is not positive, the item count stands in for it.
	for (CGuiListbox::CItem* item : m_pList->GetItems())
	{
		started = started || item == first;
		if (!started)
			continue;
		if (left-- <= 0)
			break;
		item->Refresh();
	}
}

std::pair<int16_t, int16_t> CWindowForChildUnitsEntry::GetSize() const
{
	return GetBlockSize(CUnitViewBaseEntry::GetSize(), GetRowWindow(), "children_label_bg", m_pList);
}

bool CWindowForChildUnitsEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return ListOwnsGuiObject(m_pList, gadget) || Contains(gadget);
}

void CWindowForChildUnitsEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	GetListTooltip(m_pList, tooltip, gadget);
}

void CWindowForChildUnitsEntry::OnSelectAllClicked()
{
	if (GetHost() != nullptr && m_pUnit != nullptr)
		SelectSubordinates(*GetHost(), *m_pUnit);
}
