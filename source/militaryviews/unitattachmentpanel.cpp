/*
 * Lets the player pick a higher unit for a given unit to be attached to. The panel's constructor
 * creates the window, collects the candidates in order and adds one row for each; a click on a
 * row's button posts the attach command through the host and hides the panel. Rows keep both units
 * by id, while panel and rows check that the GUI still holds their gadgets before they touch them
 * in a destructor. Hiding leaves window and rows in place; only the panel's destructor removes
 * them.
 */
#include "militaryviews/unitattachmentpanel.h"

#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "militaryviews/unitpanelentry.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <string>

namespace
{
// The distance is 0 when either unit has no province, so such a unit ranks as the nearest and its
// row reads 0km.
int DistanceBetween(const CUnit& from, const CUnit& to)
{
	const CProvince* start = from.GetLocationProvince();
	const CProvince* end = to.GetLocationProvince();
	return start != nullptr && end != nullptr ? start->GetDistanceTo(*end) : 0;
}

// Whether a new candidate goes after a listed one. It is no strict ordering, so it only
// drives the insertion below, never a sort; the unit to attach travels with the test.
struct SAttachmentOrder
{
	const CUnit& unit;

	bool GoesAfter(const CUnit& listed, const CUnit& candidate) const
	{
		// For an army lower command levels come first, for other units higher ones. When this test
		// does not place the candidate after the listed unit, the distance still may, even against
		// the levels.
		const bool army = unit.IsArmy();
		if (army ? listed.GetCommandLevel() < candidate.GetCommandLevel()
		         : listed.GetCommandLevel() > candidate.GetCommandLevel())
			return true;
		// The nearer unit goes after the farther one: with 100 and 40 km listed, a candidate of
		// equal level at 70 km lands between them. Two units can each go after the other: for an
		// army, level 2 at 50 km and level 3 at 100 km do, the first by distance, the second by
		// level.
		return DistanceBetween(listed, unit) > DistanceBetween(candidate, unit);
	}
};

void UnitAttachmentPanelSetIconFrame(TWindow* row, const char* name, int frame)
{
	if (CIcon* icon = row != nullptr ? row->GetIcon(CString(name)) : nullptr; icon != nullptr && icon->GetId() != frame)
		icon->SetId(frame);
}
}  // namespace

// A row -------------------------------------------------------------------------------

CUnitAttachmentEntry::CUnitAttachmentEntry(CUnitAttachmentPanel* panel, CUnitViewHost* host, CUnit* candidate,
                                           CUnit* unit)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, CString(ROW_TYPE)), m_pPanel(panel),
      m_pHost(host)
{
	if (candidate == nullptr || unit == nullptr)
		return;
	// Ids are kept instead of pointers because either unit may be gone by the time the button is
	// clicked.
	m_Candidate = candidate->GetId();
	m_CandidateName = candidate->GetName();
	m_Unit = unit->GetId();
	m_UnitName = unit->GetName();
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	SetRowText(row, "name", m_CandidateName);
	SetRowText(row, "location", LocationText(*candidate, *unit));
	if (CIcon* counter = row->GetIcon(CString("counter_type")))
		counter->SetSpriteType(CString("GFX_counter_") + candidate->GetVisibleTypeName());
	// The icons count their frames from 1.
	UnitAttachmentPanelSetIconFrame(row, "counter_size", candidate->GetEchelonSymbolIndex() + 1);
	// The star follows the first sub-unit only; the tests before it keep an empty unit from being
	// dereferenced.
	if (candidate->HasSubUnits() && candidate->GetHeadData() != nullptr && candidate->GetHeadData()->IsPride())
		UnitAttachmentPanelSetIconFrame(row, "unit_pride_star", 3);
	if (TButton* assign = row->GetButton(CString("assign")))
		assign->Attach(&m_AssignGlue);
}

CUnitAttachmentEntry::~CUnitAttachmentEntry()
{
	// IsAlive must come before the call on gui, since the host may still return a GUI that is
	// being or has been destroyed.
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	if (GetRow() == nullptr || !CGui::IsAlive(gui) || !gui->IsLiveObject(GetRow()))
		return;
	if (TButton* assign = GetRowWindow()->GetButton(CString("assign")))
		assign->Detach(&m_AssignGlue);
}

CString CUnitAttachmentEntry::LocationText(const CUnit& candidate, const CUnit& unit)
{
	return SelectableNameOf(candidate.GetLocationProvince()) + " (" +
	       CString(std::to_string(DistanceBetween(candidate, unit)).c_str()) + "km)";
}

void CUnitAttachmentEntry::OnAssign()
{
	// Both units are looked up again, and the command is posted only if both still exist. The
	// panel closes in either case.
	const auto* unit = m_Unit.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Unit));
	const auto* candidate = m_Candidate.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Candidate));
	if (unit != nullptr && candidate != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CAttachUnitCommand>(unit, candidate));
	// Hide keeps the window and its rows, so this row is still alive when its own click handler
	// returns.
	if (m_pPanel != nullptr)
		m_pPanel->Hide();
}

// The panel ---------------------------------------------------------------------------

std::vector<CUnit*> CUnitAttachmentPanel::CollectCandidates(const CUnit& unit)
{
	std::vector<CUnit*> ordered;
	const CCountry* owner = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry();
	if (owner == nullptr)
		return ordered;
	const SAttachmentOrder order{unit};
	for (CUnit* candidate : owner->GetUnits())
	{
		// The unit itself and those it may not attach to are left out; a unit without an owner
		// country has already returned an empty list.
		if (candidate == nullptr || candidate == &unit || !unit.CanAttachTo(candidate))
			continue;
		// In front of the first listed unit it does not come after, else at the end.
		auto at = ordered.begin();
		while (at != ordered.end() && order.GoesAfter(**at, *candidate))
			++at;
		ordered.insert(at, candidate);
	}
	return ordered;
}

CUnitAttachmentPanel::CUnitAttachmentPanel(CUnit* unit, CUnitViewHost* host) : m_pHost(host)
{
	CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	auto* window = gui != nullptr ? dynamic_cast<CFixedWindow*>(gui->CreateWindow(CString(WINDOW_TYPE))) : nullptr;
	// The window is stored before the unit is tested, so the destructor removes it even when there
	// is no unit to list candidates for.
	m_pWindow = window;
	if (window == nullptr || unit == nullptr)
		return;
	if (TButton* back = window->GetButton(CString("back_button")))
		back->Attach(&m_BackGlue);
	m_pList = FindOrAddList(window, gui, "list", LIST_TYPE);
	if (m_pList != nullptr)
	{
		m_pList->DeleteAllItems();
		for (CUnit* candidate : CollectCandidates(*unit))
			m_pList->AddItem(new CUnitAttachmentEntry(this, host, candidate, unit), false);
	}
	window->Show();
	window->BringToFront();
	if (m_pList != nullptr)
		m_pList->ShowAll();
}

CUnitAttachmentPanel::~CUnitAttachmentPanel()
{
	// If the window is no longer live, the list inside it cannot be relied on either, so nothing
	// is detached or deleted.
	if (!IsWindowLive())
		return;
	// The cast holds because the constructor stores nothing but a CFixedWindow or null here.
	auto* window = static_cast<CFixedWindow*>(m_pWindow);
	if (TButton* back = window->GetButton(CString("back_button")))
		back->Detach(&m_BackGlue);
	// The rows go with the list, then the window with its gadgets.
	if (m_pList != nullptr)
		m_pList->DeleteAllItems();
	m_pWindow->Remove();
	m_pWindow = nullptr;
}

bool CUnitAttachmentPanel::IsWindowLive() const
{
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	// The order matters: the GUI is asked about the window only after it has been found alive
	// itself.
	return m_pWindow != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(m_pWindow);
}

CGuiObject* CUnitAttachmentPanel::GetWindow() const
{
	return IsWindowLive() ? m_pWindow : nullptr;
}

void CUnitAttachmentPanel::Hide()
{
	if (IsWindowLive() && m_pWindow->IsShown())
		m_pWindow->Hide();
}

bool CUnitAttachmentPanel::IsShown() const
{
	return IsWindowLive() && m_pWindow->IsShown();
}

bool CUnitAttachmentPanel::OwnsGuiObject(const CGuiObject* gadget) const
{
	if (!IsWindowLive() || gadget == nullptr)
		return false;
	const auto* window = static_cast<const CFixedWindow*>(m_pWindow);
	// The window's own background counts as the panel's, hence the direct comparison beside
	// Contains.
	return gadget == m_pWindow || window->Contains(gadget);
}
