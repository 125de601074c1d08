/*
 * Turns two rows of a unit's panel into text, icons and clickable actions. The order row redraws
 * its line on each refresh and decides at click time, through MakeCancelCommand, which command
 * ends what the unit is doing. The battle row stores a key made of location, kind and bombing flag
 * instead of a pointer, and Refresh, Select and GetTooltip all start with FindCombat, which yields
 * null once the fight no longer counts. Both constructors attach a button glue that the matching
 * destructor takes off again.
 */
#include "militaryviews/currentordersentry.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "core/id.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/window.h"
#include "map/province.h"
#include "militaryviews/combatview.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/singleunitpanel.h"
#include "units/order.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

// The current order -------------------------------------------------------------------

CCurrentOrdersEntry::CCurrentOrdersEntry(CUnitViewHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit)
{
	Refresh();
	if (TWindow* row = GetRowWindow())
		if (TButton* cancel = row->GetButton(CString("cancel_order_button")))
			cancel->Attach(&m_CancelGlue);
}

CCurrentOrdersEntry::~CCurrentOrdersEntry()
{
	// The glue is a member of this entry, so a button that outlives the entry must not keep its
	// address.
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* cancel = row->GetButton(CString("cancel_order_button")))
			cancel->Detach(&m_CancelGlue);
}

void CCurrentOrdersEntry::Refresh()
{
	if (m_pUnit != nullptr)
		SetRowText(GetRowWindow(), "orders", m_pUnit->GetOrderInfoText());
}

void CCurrentOrdersEntry::Show()
{
	// The text is written again after the base has shown the row, because the order may have
	// changed since the last refresh.
	CUnitViewBaseEntry::Show();
	Refresh();
}

bool CCurrentOrdersEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}

void CCurrentOrdersEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (gadget == nullptr || m_pUnit == nullptr)
		return;
	// The cancel button has a text of its own; other gadgets get the order's description, and a
	// unit without an order leaves the header as it came in.
	if (gadget->GetTypeName() == "cancel_order_button")
		tooltip.header = PlayerText::Localise("CANCEL_CURRENT_ORDER");
	else if (const COrder* order = m_pUnit->GetOrder())
		tooltip.header = order->GetDescription();
}

std::unique_ptr<CCommand> CCurrentOrdersEntry::MakeCancelCommand(const CUnit& unit)
{
	// The order is tested before the movement, so an army marching under a real order gets the
	// empty order and not a movement stop.
	const COrder* order = unit.GetOrder();
	if (order != nullptr && order->IsReal())
	{
		const CKyvDate today = GetUnitEnvironment().GetCurrentDate();
		return std::make_unique<CSetOrderCommand>(&unit, static_cast<int>(KW_none), 1, today, today, CID());
	}
	if (unit.IsArmy() && unit.IsMoving() && !unit.IsRetreating())
		return std::make_unique<CCancelMovementCommand>(&unit);
	return nullptr;
}

void CCurrentOrdersEntry::OnCancelClicked()
{
	if (m_pUnit == nullptr || GetHost() == nullptr)
		return;
	// The command is worked out at the click, so it fits the unit's state now and not the state
	// the row last showed. A null result posts nothing.
	if (std::unique_ptr<CCommand> command = MakeCancelCommand(*m_pUnit))
		GetHost()->PostCommand(std::move(command));
}

// A battle --------------------------------------------------------------------------------

CCombatEntry::CCombatEntry(CSingleUnitPanelHost* host, CUnit* unit, CCombat* combat)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pPanelHost(host), m_pUnit(unit),
      m_Location(combat != nullptr ? combat->GetLocation() : 0), m_Kind(combat != nullptr ? combat->GetKind() : 0),
      m_Bombing(combat != nullptr && combat->IsBombing())
{
	// The location, kind and bombing flag are already set by the initialiser list, which this
	// first refresh needs to find its battle.
	Refresh();
	if (TWindow* row = GetRowWindow())
		if (TButton* select = row->GetButton(CString("select")))
			select->Attach(&m_SelectGlue);
	Show();
}

CCombatEntry::~CCombatEntry()
{
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* select = row->GetButton(CString("select")))
			select->Detach(&m_SelectGlue);
}

bool CCombatEntry::IsEngaged(const CCombat* combat)
{
	// The order of the tests matters: HasEnded and IsValid read the combat, so they run only after
	// Exists has confirmed the pointer.
	return combat != nullptr && CCombat::Exists(combat) && !combat->HasEnded() && combat->IsValid();
}

std::vector<CCombat*> CCombatEntry::ListEngaged(const CUnit& unit)
{
	std::vector<CCombat*> engaged;
	for (CCombat* combat : unit.GetCombatList())
		if (IsEngaged(combat))
			engaged.push_back(combat);
	if (IsEngaged(unit.GetBombing()))
		engaged.push_back(unit.GetBombing());
	return engaged;
}

CCombat* CCombatEntry::FindCombat() const
{
	if (m_pUnit == nullptr)
		return nullptr;
	// This compares the stored key alone. Whether the battle is still being fought is tested once,
	// on the result of the search.
	auto matches = [this](const CCombat* combat) {
		return combat != nullptr && CCombat::Exists(combat) && combat->GetLocation() == m_Location &&
		       combat->GetKind() == m_Kind && combat->IsBombing() == m_Bombing;
	};
	CCombat* found = nullptr;
	for (CCombat* combat : m_pUnit->GetCombatList())
		if (matches(combat))
		{
			found = combat;
			break;
		}
	// The bombing is held apart from the combat list, so it is tried when the list gave no match.
	if (found == nullptr && matches(m_pUnit->GetBombing()))
		found = m_pUnit->GetBombing();
	return IsEngaged(found) ? found : nullptr;
}

void CCombatEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	const CCombat* combat = FindCombat();
	if (row == nullptr || combat == nullptr)
		return;
	SetRowText(row, "desc", combat->GetSelectableName());
	if (CIcon* progress = row->GetIcon(CString("progress")))
	{
		// Frame n shows n - 1 percent.
		const int share = CCombatView::GetProgressPercent(*combat) + 1;
		// A progress of 45 percent asks for frame 46. The icon is written only when its frame
		// differs.
		if (progress->GetId() != share)
			progress->SetId(share);
	}
	// A flag's frame is the country's index + 1; a side without countries keeps its flag,
	// but the defender of a bombing nobody defends shows the province's controller.
	auto showFlag = [row](const char* name, const CCountryTag& tag) {
		CIcon* flag = row->GetIcon(CString(name));
		if (flag != nullptr && !tag.IsNull() && flag->GetId() != tag.GetIndex() + 1)
			flag->SetId(tag.GetIndex() + 1);
	};
	// The count is tested first, so the first country is asked for only on a side that has one.
	if (combat->GetAttacker().GetCountryCount() > 0)
		showFlag("attacker_flag", combat->GetAttacker().GetFirstCountry());
	if (combat->GetDefender().GetCountryCount() > 0)
		showFlag("defender_flag", combat->GetDefender().GetFirstCountry());
	else if (const CProvince* province = combat->GetLocationProvince())
		showFlag("defender_flag", province->GetController());
}

void CCombatEntry::Select()
{
	CCombat* combat = FindCombat();
	if (combat == nullptr || m_pPanelHost == nullptr)
		return;
	// The selection holds one kind of object: the units leave it in the next frame and
	// the battle takes their place then, which opens its view.
	m_pPanelHost->QueueDeselect(nullptr);
	// The key is handed over instead of the pointer, since the combat may be gone by the time the
	// queue is worked off.
	m_pPanelHost->QueueCombatSelection(combat->GetLocation(), combat->GetKind(), combat->IsBombing());
	m_pPanelHost->CenterOnProvince(combat->GetLocationProvince());
	// m_pUnit needs no null test here, because FindCombat returns null for a null unit and the
	// method has then already left.
	if (m_pPanelHost->IsCtrlKeyDown() && m_pUnit->IsArmy())
		SelectSubordinates(*m_pPanelHost, *m_pUnit);
}

void CCombatEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	(void)gadget;
	const CCombat* combat = FindCombat();
	if (combat == nullptr)
		return;
	tooltip.header = combat->GetUnitsSummary(combat->GetAttacker().GetUnits(), false) + "\n" + PlayerText::Localise("COMB_TT_VS") +
	                 "\n" + combat->GetUnitsSummary(combat->GetDefender().GetUnits(), false);
	if (combat->IsBombing())
		tooltip.header += combat->GetBombingTargetText();
}

bool CCombatEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}
