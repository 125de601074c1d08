/*
 * Offers the orders a naval unit can be given in one province and posts the chosen one as
 * commands. The constructor creates a candidate order of each kind, AddOrder indexes the accepted
 * ones by entry name, and SelectDefault uses that index to pick the first selection, so it has to
 * run after the orders are added. Stance and priority live in the view and are copied into the
 * naval orders. Accepting turns the selected entry's name back into an order type and target,
 * posts a command for each selected unit and marks the view closed, which Update reports.
 */
#include "militaryviews/navalordersview.h"

#include "commands/ordercommands.h"
#include "country/convoy.h"
#include "defs/orderkinds.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "gui/button.h"
#include "gui/kyvgui.h"
#include "gui/listboxitem.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "orders/navalmissions.h"
#include "orders/navalorder.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitenvironment.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// Apart from "accept", which names a button, these must match the entries' names exactly, since
// both the index lookup and the selection go by name.
const CString ACCEPT("accept");
const CString NAVAL_ORDERS_VIEW_MOVE_ORDER("move_order");
const CString REBASE("rebase");
const CString TRANSPORT("transport");

// The value (thousandths) with up to three decimals, trailing zeros dropped.
CString Thousandths(int64_t raw)
{
	// 12500 prints as "12.500" and becomes "12.5"; 10000 prints as "10.000", loses its zeros up to
	// the point and then the point itself, giving "10". The point stops the loop before it can eat
	// zeros of the whole part.
	char text[40];
	std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(raw) / 1000.0);
	std::string value(text);
	while (!value.empty() && value.back() == '0')
		value.pop_back();
	if (!value.empty() && value.back() == '.')
		value.pop_back();
	return CString(value.c_str());
}
}  // namespace

CNavalOrdersView::CNavalOrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province)
    : COrdersView(screen, unit, province), m_CreationDate(GetUnitEnvironment().GetCurrentDate())
{
	// The window comes first because the title below is looked up in it.
	MakeWindow(WINDOW_TYPE, LIST_TYPE);
	BindSteppers();
	if (CFixedWindow* window = GetWindow(); window != nullptr && province != nullptr)
		if (CInstantTextBox* title = window->GetInstantTextBox(CString("title")))
			title->SetText(province->GetSelectableName());
	m_NameIndex.RemoveAll();
	AddOrder(new CMoveOrder(unit, province));
	AddOrder(new CRebaseOrder(unit, province));
	AddOrder(new CReserveOrder(unit, province));
	AddOrder(new CPatrolOrder(unit, province));
	AddOrder(new CNavalInterceptOrder(unit, province));
	AddOrder(new CNavalSortieOrder(unit, province));
	AddOrder(new CConvoyRaid(unit, province));
	AddOrder(new CNavalTransportOrder(unit, province));
	AddOrder(new CNavalInvasionOrder(unit, province));
	AddConvoyEscorts(unit);
	// From here on the order of calls matters: the default needs the filled index, and the two
	// updates reach only orders that already have an entry.
	SelectDefault(unit);
	UpdateStanceText();
	UpdatePriorityText();
	Open();
}

CNavalOrdersView::~CNavalOrdersView()
{
	// The index only points at the entries' orders, which the base deletes.
	m_NameIndex.RemoveAll();
}

void CNavalOrdersView::AddConvoyEscorts(CUnit* unit)
{
	CProvince* province = GetProvince();
	if (unit == nullptr || province == nullptr)
		return;
	for (const CConvoy* convoy : province->GetConvoys())
	{
		// Only convoys of the unit's own country get an escort entry, one for each convoy.
		if (convoy == nullptr || convoy->GetOwner() != unit->GetOwner())
			continue;
		auto* escort = new CConvoyEscortOrder(unit, province, convoy);
		// The target is set before the order is added, because AddOrder creates the named entry
		// from which ParseOrderName later reads a target.
		escort->SetTarget(convoy->GetId());
		AddOrder(escort);
	}
}

void CNavalOrdersView::SelectDefault(CUnit* unit)
{
	const CProvince* province = GetProvince();
	if (unit == nullptr || province == nullptr)
		return;
	const CProvinceBuilding* base = province->GetNavalBase();
	// Rebasing is preferred only if the unit may enter the province, its controller passes the war
	// test, the naval base has a maximum above 0 and the rebase order was accepted. Otherwise the
	// move order is taken if it is indexed; failing that, nothing is selected here.
	if (unit->IsProvinceAccessible(*province) && !IsTargetControllerAtWar(*unit) && base != nullptr &&
	    base->GetMax() > CFixedPoint(0) && IsInIndex(REBASE))
	{
		const auto* fleet = dynamic_cast<const CNavy*>(unit);
		// "transport" is chosen by name, enabled or not.
		SelectEntry(fleet != nullptr && !fleet->GetTransportedUnits().IsEmpty() ? TRANSPORT : REBASE);
	}
	else if (IsInIndex(NAVAL_ORDERS_VIEW_MOVE_ORDER))
		SelectEntry(NAVAL_ORDERS_VIEW_MOVE_ORDER);
}

bool CNavalOrdersView::AddOrder(COrder* order)
{
	if (order == nullptr)
		return false;
	const bool valid = COrdersView::AddOrder(order);
	// The new entry is the last one only straight after the base class has accepted the order, so
	// its name is read here at once. A rejected order is never indexed.
	if (valid)
		m_NameIndex.Insert(GetEntries().back().m_Name, order);
	return valid;
}

bool CNavalOrdersView::IsInIndex(const CString& name) const
{
	return m_NameIndex.Find(name) != nullptr;
}

bool CNavalOrdersView::IsOrderValidFor(COrder& order) const
{
	// The range test takes the order's type as well as the province, so one province can be valid
	// for some orders and not for others. The target is checked only once the range test has
	// passed.
	const CUnit* unit = order.GetUnit();
	// CUnit::IsInRange answers true for "rebase" itself.
	if (unit == nullptr || !unit->IsInRange(GetProvinceId(), order.GetOrderType()))
		return false;
	return order.IsTargetValid();
}

bool CNavalOrdersView::Update()
{
	if (CFixedWindow* window = GetWindow())
		if (TButton* accept = window->GetButton(ACCEPT))
		{
			// The button is switched only when its state differs from what the selection calls
			// for, so repeated calls leave it alone.
			const bool selected = GetSelectedEntry() != nullptr;
			if (selected && accept->IsDisabled())
				accept->Enable();
			else if (!selected && !accept->IsDisabled())
				accept->Disable();
		}
	return m_Open;
}

CString CNavalOrdersView::FormatRange(const CUnit& unit)
{
	const CSubUnitDefinition* definition = unit.GetCombinedDefinition();
	// The raw range is in thousandths: 1500 gives "1.5". A unit without a combined definition
	// shows "0.0".
	const double range = definition != nullptr ? static_cast<double>(definition->GetRange().GetRaw()) / 1000.0 : 0.0;
	char text[32];
	std::snprintf(text, sizeof(text), "%.1f", range);
	return CString(text);
}

CString CNavalOrdersView::FormatBaseDistance(const CUnit& unit, const CProvince& province)
{
	// A unit without a base, or whose base has no province, has no distance to show and gets "-".
	const CUnitBase* base = unit.GetUnitBase();
	const CProvince* home = base != nullptr ? base->GetProvince() : nullptr;
	if (home == nullptr)
		return CString("-");
	return Thousandths(province.GetNavalDistanceTo(home->GetId()).GetRaw());
}

STooltip CNavalOrdersView::GetTooltip(const CGuiObject* object) const
{
	STooltip tooltip;
	if (object == nullptr || GetWindow() == nullptr)
		return tooltip;
	if (IsWindowGadget(object, "accept"))
	{
		// An enabled accept button gets an empty tooltip; the text only explains why it is
		// disabled.
		const auto* accept = dynamic_cast<const TButton*>(object);
		if (accept != nullptr && accept->IsDisabled())
			tooltip.text = PlayerText::Localise("OV_NO_VALID_ORDER");
		return tooltip;
	}
	if (IsStanceGadget(object) || IsPriorityGadget(object))
	{
		tooltip.text = PlayerText::Localise(IsStanceGadget(object) ? "OV_STANCE" : "OV_PRIO");
		return tooltip;
	}
	for (const SEntry& entry : GetEntries())
	{
		if (entry.m_pItem == nullptr || !entry.m_pItem->Contains(object))
			continue;
		// The name alone yields the type; the target is parsed with it but not used for the
		// tooltip.
		CID target;
		const int type = ParseOrderName(entry.m_Name, target);
		tooltip.text = GetOrderKindDescription(GetOrderKindIndex(type));
		// The unit is looked up anew because it may be gone by now; the tooltip then keeps just
		// the order's description.
		CUnit* unit = FindUnit();
		CProvince* province = GetProvince();
		if (unit == nullptr || province == nullptr)
			break;
		// A fresh order of the row's type tells whether the target is within reach.
		std::unique_ptr<COrder> order(CreateOrder(unit, type, province->GetId()));
		if (order != nullptr && !unit->IsInRange(province->GetId(), type))
		{
			CLocalisedText range("OUT_OF_RANGE");
			range.AddStringArgument("MYRANGE", FormatRange(*unit));
			range.AddStringArgument("RANGE", FormatBaseDistance(*unit, *province));
			// The second text goes on a line of its own.
			tooltip.text = tooltip.text + CString("\n") + PlayerText::Localise(range);
		}
		break;
	}
	return tooltip;
}

void CNavalOrdersView::UpdateStanceText()
{
	// The stance is written into every naval order, not only the selected one, so changing the
	// selection later needs no new copy.
	for (const SEntry& entry : GetEntries())
		if (entry.m_pOrder != nullptr && entry.m_pOrder->IsNavalOrder())
			entry.m_pOrder->SetStance(m_Stance);
	if (CFixedWindow* window = GetWindow())
		if (CInstantTextBox* text = window->GetInstantTextBox(CString("stance_value")))
			text->SetText(GetStanceName(m_Stance));
}

void CNavalOrdersView::UpdatePriorityText()
{
	// Works as for the stance: first the orders, then the number shown in the window.
	for (const SEntry& entry : GetEntries())
		if (entry.m_pOrder != nullptr && entry.m_pOrder->IsNavalOrder())
			entry.m_pOrder->SetPriority(m_Priority);
	if (CFixedWindow* window = GetWindow())
		if (CInstantTextBox* text = window->GetInstantTextBox(CString("priority_value")))
			text->SetText(CString(m_Priority));
}

void CNavalOrdersView::OnAccept()
{
	// Cleared before any check, so the view closes even when nothing can be posted.
	m_Open = false;
	const SEntry* entry = GetSelectedEntry();
	if (entry == nullptr || FindUnit() == nullptr || GetScreen() == nullptr || GetProvince() == nullptr)
		return;
	CID target;
	const int type = ParseOrderName(entry->m_Name, target);
	// An entry of no order kind is never posted.
	if (!IsOrderType(type))
		return;
	// Each selected unit of the kind gets a command of its own, all with the same type, province,
	// target and creation date, the last being the date on which the view was built.
	for (CUnit* fleet : GetSelectedUnitsOfKind())
	{
		auto command = std::make_unique<CSetOrderCommand>(fleet, type, GetProvinceId(), m_CreationDate,
		                                                  CKyvDate(), target);
		// The command is built from the parsed name and not from the entry's order, so the stance
		// has to be handed to it separately before it is posted.
		command->SetStance(m_Stance);
		GetScreen()->PostCommand(std::move(command));
	}
}
