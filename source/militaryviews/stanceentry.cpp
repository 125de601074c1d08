/*
 * Shows a unit's land, air or naval stance on a button and offers the other values in a list
 * window that the three kinds of row share. A click on the button fills that window with one line
 * for each value; a click on a line hands its value to the row's SetStance, which passes the
 * change on and closes the list. The button's text is not set by that choice: Refresh reads it
 * from the unit's plan. The window belongs to the GUI and may go before the row, so the rows look
 * it up through LiveWindow.
 */
#include "militaryviews/stanceentry.h"

#include "ai/aiplanner.h"
#include "commands/plancommands.h"
#include "gui/button.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "objects/object2d.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <cmath>

namespace
{
// The list box type that the stance change window takes as its "list".
constexpr const char* CHANGE_LIST_TYPE = "sup_stance_change_list";

// The window while the GUI still holds it.
CFixedWindow* LiveWindow(const CUnitViewHost* host, CFixedWindow* window)
{
	// The pointer is only compared, not followed, until the GUI confirms that it still holds the
	// window.
	const CGui* gui = host != nullptr ? host->GetGui() : nullptr;
	return window != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(window) ? window : nullptr;
}

CGuiListbox* ChangeList(CFixedWindow* window)
{
	return window != nullptr ? dynamic_cast<CGuiListbox*>(window->GetGadget(CString("list"))) : nullptr;
}
}  // namespace

// Ending the chooser is what closes the list, so resetting m_pOpenList also hides the window.
CStanceChooser::~CStanceChooser()
{
	if (m_pWindow != nullptr && m_pWindow->IsShown())
		m_pWindow->Hide();
}

// The row ------------------------------------------------------------------------------

CStanceEntry::CStanceEntry(CUnitViewHost* host, CUnit* unit, CFixedWindow* changeWindow, EKind kind)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit), m_pChangeWindow(changeWindow), m_Kind(kind)
{
	if (TWindow* row = GetRowWindow())
	{
		if (TButton* stance = row->GetButton(CString("stance")))
			stance->Attach(&m_StanceGlue);
	}
	CUnitViewBaseEntry::Show();
	// A new row starts with the list closed, even if another row sharing the window had left it
	// open.
	if (CFixedWindow* window = LiveWindow(host, m_pChangeWindow); window != nullptr && window->IsShown())
		window->Hide();
	Refresh();
}

CStanceEntry::~CStanceEntry()
{
	CFixedWindow* window = LiveWindow(GetHost(), m_pChangeWindow);
	if (window == nullptr)
		m_pChangeWindow = nullptr;
	CloseList();
	if (window != nullptr)
	{
		// The lines of this row's list would hand their value to a row that is gone.
		if (CGuiListbox* list = ChangeList(window))
			for (CGuiListbox::CItem* item : list->GetItems())
				if (const auto* line = dynamic_cast<const CStanceChangeEntry*>(item); line != nullptr && line->GetOwner() == this)
				{
					// OnStanceClicked fills the list for one row at a time, so one line owned by
					// this row means that they all are. The loop must end here, because the items
					// it walks over have just been deleted.
					list->DeleteAllItems();
					break;
				}
		if (window->IsShown())
			window->Hide();
	}
	// The glue is a member of this row, so it leaves the button if the row's window is still
	// there.
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* stance = row->GetButton(CString("stance")))
			stance->Detach(&m_StanceGlue);
}

int CStanceEntry::GetValueCount(EKind kind)
{
	// The values run from 0, so land has 0 to 4 and the other two kinds have 0 to 2.
	return kind == LAND ? 5 : 3;
}

CString CStanceEntry::GetValueName(EKind kind, int value)
{
	return kind == LAND ? GetLandStanceName(value) : kind == AIR ? GetAirStanceName(value) : GetNavalStanceName(value);
}

CString CStanceEntry::GetValueDescription(EKind kind, int value)
{
	return kind == LAND  ? GetLandStanceDescription(value)
	       : kind == AIR ? GetAirStanceDescription(value)
	                     : GetNavalStanceDescription(value);
}

int CStanceEntry::GetPlanValue(const CUnit& unit, EKind kind)
{
	const CUnitPlan& plan = unit.GetPlan();
	return kind == LAND ? plan.GetStance() : kind == AIR ? plan.GetAirStance() : plan.GetNavalStance();
}

void CStanceEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	TButton* button = row != nullptr ? row->GetButton(CString("stance")) : nullptr;
	if (button == nullptr || m_pUnit == nullptr)
		return;
	// Without an active plan the button keeps the text it had.
	if (m_pUnit->GetPlan().IsActive())
		button->SetText(GetValueName(m_Kind, GetPlanValue(*m_pUnit, m_Kind)));
	// A headquarters above with an agent of its own sets the stances.
	for (const CUnit* above = m_pUnit->GetParent(); above != nullptr; above = above->GetParent())
		if (above->GetAIAgent() != nullptr)
		{
			SetButtonEnabled(button, false);
			return;
		}
	SetButtonEnabled(button, true);
}

void CStanceEntry::Show()
{
	CUnitViewBaseEntry::Show();
	Refresh();
}

void CStanceEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	(void)gadget;
	// The whole row shares one tooltip, whichever gadget is pointed at; without an active plan the
	// header stays untouched.
	if (m_pUnit != nullptr && m_pUnit->GetPlan().IsActive())
		tooltip.header = GetValueDescription(m_Kind, GetPlanValue(*m_pUnit, m_Kind));
}

bool CStanceEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}

// Only hides the window and leaves the lines in the list. SetStance gets here from inside a line's
// click, so deleting the lines at this point would destroy the one still running.
void CStanceEntry::CloseList()
{
	m_pOpenList.reset();
	if (CFixedWindow* window = LiveWindow(GetHost(), m_pChangeWindow); window != nullptr && window->IsShown())
		window->Hide();
}

void CStanceEntry::OnStanceClicked()
{
	// The earlier chooser ends first, so a failed lookup below leaves no open list behind.
	m_pOpenList.reset();
	CFixedWindow* window = LiveWindow(GetHost(), m_pChangeWindow);
	CKyvGui* gui = GetHost() != nullptr ? GetHost()->GetGui() : nullptr;
	CGuiListbox* list = window != nullptr ? FindOrAddList(window, gui, "list", CHANGE_LIST_TYPE) : nullptr;
	if (list == nullptr)
		return;
	m_pOpenList = std::make_unique<CStanceChooser>(window);
	// This also clears lines that another row put into the shared window.
	list->DeleteAllItems();
	for (int value = 0; value < GetValueCount(m_Kind); ++value)
		list->AddItem(new CStanceChangeEntry(GetHost(), value, this), false);
	list->Relayout();
	// The window's corner onto the row's: the row's place on the screen from the corner of
	// the window the stance window stands in.
	const TWindow* row = GetRowWindow();
	const C2dObject* rowRoot = row != nullptr ? row->GetRoot() : nullptr;
	const C2dObject* root = window->GetRoot();
	if (rowRoot != nullptr && root != nullptr)
	{
		const std::pair<float, float> at = rowRoot->GetScreenCorner();
		const std::pair<float, float> corner = root->GetScreenCorner();
		const std::pair<int16_t, int16_t> position = window->GetPosition();
		// The rounded distance between the two corners is added to the window's present position:
		// corners at x 300 and 250 with a position of 10 give 50 + 10 = 60.
		window->SetPosition(static_cast<int>(std::lround(at.first - corner.first)) + position.first,
		                    static_cast<int>(std::lround(at.second - corner.second)) + position.second);
	}
	// Shown only once it is filled and placed, so it does not appear at its former spot.
	window->Show();
	list->Show();
	window->BringToFront();
}

// The command covers the whole plan, so whatever is not being changed is passed as a keep value.
// The callers do the same for the one of air and naval that they leave alone.
void CStanceEntry::PostSeaAirStance(int air, int naval)
{
	if (m_pUnit != nullptr && GetHost() != nullptr)
		GetHost()->PostCommand(std::make_unique<CSetPlanAttributesCommand>(
		    m_pUnit, true, CSetPlanAttributesCommand::KEEP_LAND_STANCE, air, naval, CSetPlanAttributesCommand::KeepPower(),
		    CSetPlanAttributesCommand::KeepPower()));
}

void CUnitStanceEntry::SetStance(int value)
{
	// The agent of the unit posts the plan change and tells the agents below.
	if (auto* agent = GetUnit() != nullptr ? dynamic_cast<CAIPlanner*>(GetUnit()->GetAIAgent()) : nullptr)
		agent->SetStance(value);
	CloseList();
}

void CUnitAirStanceEntry::SetStance(int value)
{
	// The naval stance is passed as keep, so choosing an air stance does not reset it.
	PostSeaAirStance(value, CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE);
	CloseList();
}

void CUnitNavalStanceEntry::SetStance(int value)
{
	PostSeaAirStance(CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE, value);
	CloseList();
}

// A line of the list -----------------------------------------------------------------------

CStanceChangeEntry::CStanceChangeEntry(CUnitViewHost* host, int value, CStanceEntry* owner)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, CString(ROW_TYPE)), m_pHost(host),
      m_pOwner(owner), m_Value(value)
{
	if (TWindow* row = GetRowWindow())
		if (TButton* stance = row->GetButton(CString("stance")))
		{
			stance->Attach(&m_ClickGlue);
			if (owner != nullptr)
				stance->SetText(CStanceEntry::GetValueName(owner->GetKind(), value));
		}
}

CStanceChangeEntry::~CStanceChangeEntry()
{
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	// GetRowWindow is followed without a null test of its own, so the row has to be confirmed as
	// live first.
	if (GetRow() != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(GetRow()))
		if (TButton* stance = GetRowWindow()->GetButton(CString("stance")))
			stance->Detach(&m_ClickGlue);
}

void CStanceChangeEntry::OnClicked()
{
	// The list stays as it is until it is filled again: this line lives on after the call.
	if (m_pOwner != nullptr)
		m_pOwner->SetStance(m_Value);
}
