/*
 * Puts a superior's name on a row's button and turns a click on it into a new selection through
 * the host. The row holds a reference instead of a unit pointer, resolved again at each click and
 * tooltip request. The constructor attaches the click observer and the destructor detaches it.
 */
#include "militaryviews/parentunitentry.h"

#include "defs/playertext.h"
#include "gui/button.h"
#include "gui/window.h"
#include "units/unit.h"

void SelectSubordinates(CUnitViewHost& host, const CUnit& unit)
{
	for (CUnit* child : unit.GetChildren())
	{
		if (child == nullptr || child->IsArmy() != unit.IsArmy())
			continue;
		// A child already selected is not added again, but the walk still goes below it, since its
		// own children may be unselected.
		if (!host.IsSelected(child))
			host.AddToSelection(child);
		SelectSubordinates(host, *child);
	}
}

void SelectUnitAlone(CUnitViewHost& host, SUnitReference& reference)
{
	CUnit* unit = reference.Resolve();
	if (unit == nullptr)
		return;
	host.QueueDeselect(nullptr);
	host.StoreSelection(unit);
	host.CenterOnProvince(unit->GetLocationProvince());
	if (host.IsCtrlKeyDown() && unit->IsArmy())
		SelectSubordinates(host, *unit);
}

CParentUnitEntry::CParentUnitEntry(CUnitViewHost* host, CUnit* superior)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_Unit(superior)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || superior == nullptr)
		return;
	CString text = superior->GetName();
	if (superior->GetAIAgent() != nullptr)
		text = CString("\xa7G") + text + CString("\xa7W");
	if (TButton* button = row->GetButton(CString("unit")))
	{
		button->SetText(text);
		button->Attach(&m_ClickGlue);
	}
}

CParentUnitEntry::~CParentUnitEntry()
{
	// The row window may be gone before this entry, so the button is reached only through a live
	// one.
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* button = row->GetButton(CString("unit")))
			button->Detach(&m_ClickGlue);
}

void CParentUnitEntry::Select()
{
	if (GetHost() != nullptr)
		SelectUnitAlone(*GetHost(), m_Unit);
}

void CParentUnitEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	(void)gadget;
	// For a unit that is gone, the caller's tooltip stays as it was.
	if (m_Unit.Resolve() != nullptr)
		tooltip.header = PlayerText::Localise("SELECT_PARENT_UNIT");
}

bool CParentUnitEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}
