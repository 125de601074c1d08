/*
 * Builds and refreshes the block that lists what a fleet or an air unit carries, with its header,
 * rows and selecting buttons. One helper at the top finds the land units aboard, another walks the
 * air units based on a fleet's carriers, and between them they feed the header, the rows, the
 * button states and the selections. Fill throws the rows away and builds them anew, while Refresh
 * usually updates them in place and then sets the buttons. The constructor must create the list
 * first, as Fill and Refresh do nothing without it.
 */
#include "militaryviews/loadedunitentry.h"

#include "defs/playertext.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/unitview.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <algorithm>
#include <string>

namespace
{
// The land units the fleet or air unit carries (null for another kind).
const CList<CUnit*>* CarriedList(const CUnit& unit)
{
	// The result points at the unit's list rather than a copy, so it must not be kept longer than
	// the unit. Null means the wrong kind of unit, while an empty list means nothing is aboard;
	// callers test for null before reading it.
	if (const CNavy* fleet = unit.AsNavy())
		return &fleet->GetTransportedUnits();
	if (const CAir* air = unit.AsAir())
		return &air->GetCarriedUnits();
	return nullptr;
}

// Calls the function for every air unit based on one of the fleet's carrier ships, ship
// by ship in the fleet's order, each ship's in the order of its base; stops at a true answer.
template <class TCall>
bool ForEachCarrierAir(const CUnit& unit, TCall call)
{
	if (!unit.IsNavy())
		return false;
	for (const CSubUnit* sub : unit)
	{
		// The cast gives null for a sub-unit that is no ship and for a null entry as well, so the
		// one test below skips both.
		const auto* ship = dynamic_cast<const CShip*>(sub);
		if (ship == nullptr || !ship->GetDefinition().IsCarrier())
			continue;
		for (CUnit* air : ship->GetCarrierBase().GetUnits())
			if (air != nullptr && call(air))
				return true;
	}
	return false;
}

CString LoadedUnitEntryDecimal(int value)
{
	return CString(std::to_string(value).c_str());
}
}  // namespace

// The row ----------------------------------------------------------------------------

CLoadedUnitEntry::CLoadedUnitEntry(CUnitViewHost* host, CUnit* unit) : CUnitRowEntry(host, ROW_TYPE, unit)
{
	if (GetRowWindow() != nullptr && unit != nullptr)
		Refresh();
}

void CLoadedUnitEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	const CUnit* unit = m_Unit.Resolve();
	if (row == nullptr || unit == nullptr)
		return;
	SetRowText(row, "name", unit->GetName());
	RefreshOrderAndBars(row, *unit);
}

// The block --------------------------------------------------------------------------

CWindowForLoadedUnitsEntry::CWindowForLoadedUnitsEntry(CUnitViewHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit)
{
	TWindow* row = GetRowWindow();
	CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	if (row == nullptr || gui == nullptr)
		return;
	// If the row window or the GUI was missing, the constructor has already returned; m_pList then
	// stays null and the block remains without rows.
	m_pList = FindOrAddList(row, gui, "list", LIST_TYPE);
	Fill();
	if (TButton* air = row->GetButton(CString("select_air")))
		air->Attach(&m_SelectAirGlue);
	if (TButton* land = row->GetButton(CString("select_land")))
		land->Attach(&m_SelectLandGlue);
}

CWindowForLoadedUnitsEntry::~CWindowForLoadedUnitsEntry()
{
	// The glues are members of this object, so they are detached before it goes; otherwise the
	// buttons would be left with pointers to destroyed observers. Once the window is gone, neither
	// the buttons nor m_pList may be touched.
	if (TWindow* row = GetLiveRowWindow())
	{
		if (TButton* air = row->GetButton(CString("select_air")))
			air->Detach(&m_SelectAirGlue);
		if (TButton* land = row->GetButton(CString("select_land")))
			land->Detach(&m_SelectLandGlue);
		// The rows go with the list while the window holds it.
		if (m_pList != nullptr)
			m_pList->DeleteAllItems();
	}
}

std::vector<CUnit*> CWindowForLoadedUnitsEntry::ListCarried(const CUnit& unit)
{
	std::vector<CUnit*> carried;
	if (const CList<CUnit*>* list = CarriedList(unit))
		for (CUnit* cargo : *list)
			if (cargo != nullptr)
				carried.push_back(cargo);
	return carried;
}

std::vector<CUnit*> CWindowForLoadedUnitsEntry::ListCarrierAir(const CUnit& unit)
{
	std::vector<CUnit*> wings;
	ForEachCarrierAir(unit, [&](CUnit* air) {
		// False keeps the walk going, so every air unit is collected.
		wings.push_back(air);
		return false;
	});
	return wings;
}

CString CWindowForLoadedUnitsEntry::CapacityText(const CUnit& unit)
{
	const int capability = unit.GetWholeTransportCapability();
	const CList<CUnit*>* carried = CarriedList(unit);
	if (carried == nullptr || carried->IsEmpty())
		return LoadedUnitEntryDecimal(capability);
	// Only land units count here. With a capability of 30 and cargo weighing 12 and 10 the text is
	// "8 (30)"; with cargo of 20 and 15 it is "-5 (30)"; with nothing aboard it is just "30".
	int weight = 0;
	for (const CUnit* cargo : *carried)
		if (cargo != nullptr)
			weight += cargo->GetWholeTransportWeight();
	return LoadedUnitEntryDecimal(capability - weight) + " (" + LoadedUnitEntryDecimal(capability) + ")";
}

void CWindowForLoadedUnitsEntry::Fill()
{
	if (m_pList == nullptr || m_pUnit == nullptr)
		return;
	// The old rows go before the kind is tested, so a unit that is neither fleet nor air unit ends
	// with an empty list and an untouched header.
	m_pList->DeleteAllItems();
	if (!m_pUnit->IsNavy() && !m_pUnit->IsAir())
		return;
	CLocalisedText header(CString("LOAD_CAPACITY_LABEL"));
	header.AddStringArgument(CString("NUM"), CapacityText(*m_pUnit));
	SetRowText(GetRowWindow(), "header", PlayerText::Localise(header));
	for (CUnit* cargo : ListCarried(*m_pUnit))
		m_pList->AddItem(new CLoadedUnitEntry(GetHost(), cargo), false);
	for (CUnit* air : ListCarrierAir(*m_pUnit))
		m_pList->AddItem(new CLoadedUnitEntry(GetHost(), air), false);
	// Done once, after the last row is in, instead of for each row.
	if (IsShown())
		m_pList->ShowAll();
	else
		m_pList->Relayout();
}

void CWindowForLoadedUnitsEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pUnit == nullptr || m_pList == nullptr)
		return;
	const CList<CUnit*>* carried = CarriedList(*m_pUnit);
	const bool carries = carried != nullptr && !carried->IsEmpty();
	// An air unit's rows are just its carried units, so the two counts can be compared. A fleet's
	// list also holds its carriers' air units: 2 armies and 3 air units make 5 rows against a
	// carried size of 2, and the test would refill it on every refresh.
	if (m_pUnit->IsAir() && carried != nullptr && carried->GetSize() != m_pList->GetItemCount())
		Fill();
	else
		m_pList->RefreshItems();
	TButton* air = row->GetButton(CString("select_air"));
	if (m_pUnit->IsNavy())
	{
		SetButtonEnabled(row->GetButton(CString("select_land")), carries);
		// Answering true at the first air unit ends the walk, so the result says whether there is
		// at least one.
		SetButtonEnabled(air, ForEachCarrierAir(*m_pUnit, [](CUnit*) { return true; }));
	}
	else if (m_pUnit->IsAir())
	{
		SetGadgetShown(air, false);
		SetButtonEnabled(row->GetButton(CString("select_land")), carries);
	}
}

std::pair<int16_t, int16_t> CWindowForLoadedUnitsEntry::GetSize() const
{
	return GetBlockSize(CUnitViewBaseEntry::GetSize(), GetRowWindow(), "bg_loadedunits", m_pList);
}

bool CWindowForLoadedUnitsEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return ListOwnsGuiObject(m_pList, gadget) || Contains(gadget);
}

void CWindowForLoadedUnitsEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	const CString name = gadget != nullptr ? gadget->GetTypeName() : CString();
	if (name == "select_air")
		tooltip.header = PlayerText::Localise("UW_SELECT_AIR");
	else if (name == "select_land")
		tooltip.header = PlayerText::Localise("UW_SELECT_LAND");
	else
		GetListTooltip(m_pList, tooltip, gadget);
}

void CWindowForLoadedUnitsEntry::OnSelectAirClicked()
{
	CUnitViewHost* host = GetHost();
	if (host == nullptr || m_pUnit == nullptr || !m_pUnit->IsNavy())
		return;
	// The deselection is queued before the first unit is added; the callback then answers false so
	// that the walk reaches every air unit.
	host->QueueDeselect(nullptr);
	ForEachCarrierAir(*m_pUnit, [&](CUnit* air) {
		host->AddToSelection(air);
		return false;
	});
}

void CWindowForLoadedUnitsEntry::OnSelectLandClicked()
{
	CUnitViewHost* host = GetHost();
	if (host == nullptr || m_pUnit == nullptr || (!m_pUnit->IsNavy() && !m_pUnit->IsAir()))
		return;
	host->QueueDeselect(nullptr);
	// ListCarried returns its own vector, so the loop does not walk the unit's list while the
	// selection changes.
	for (CUnit* cargo : ListCarried(*m_pUnit))
		host->AddToSelection(cargo);
}
