/*
 * Runs an order window in which one order is chosen from a list of checkbox rows that share a
 * radio group, beside a stance and a priority that are stepped by buttons. MakeWindow builds the
 * window hidden together with the group, AddOrder then fills the list, Open shows it, and
 * GetSelectedEntry maps the ticked box back to its entry. An entry's name is the key of its box in
 * the group; MakeEntryName builds it and ParseOrderName takes it apart again. Window and list are
 * looked up afresh on use, so without a window most methods do nothing or return null or false.
 */
#include "militaryviews/ordersview.h"

#include "core/id.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "defs/orderkinds.h"
#include "files/keywords.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/listboxitem.h"
#include "gui/radiobuttongroup.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/selectable.h"
#include "units/order.h"
#include "units/unit.h"

#include <cstdlib>

namespace
{
const CString ROW_TYPE("order_entry");
const CString LIST_NAME("orders_list");

const char* const STANCE_GADGETS[] = {"stance_label", "stance_value", "decrease_stance_button",
                                      "increase_stance_button"};
const char* const PRIORITY_GADGETS[] = {"priority_label", "priority_value", "decrease_priority_button",
                                        "increase_priority_button"};

// The decimal number of the text; 0 for a text that holds none.
int ParseNumber(const CString& text)
{
	return std::atoi(text.GetStdString().c_str());
}
}  // namespace

// Only the unit's id is kept, null for no unit, so FindUnit has to look the unit up again; the
// province is kept as a pointer and must outlive the view.
COrdersView::COrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province)
    : m_pScreen(screen), m_Unit(unit != nullptr ? unit->GetId() : CID()), m_pProvince(province)
{
}

COrdersView::~COrdersView()
{
	// The group lets go of the boxes before the rows that hold them go.
	m_pGroup.reset();
	// The list is found through the window, so its rows must be deleted before the window is
	// released below.
	if (CGuiListbox* list = GetOrdersList())
		list->DeleteAllItems();
	m_Entries.clear();
	CGui::Release(m_pWindow);
}

CFixedWindow* COrdersView::GetWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

CGuiListbox* COrdersView::GetOrdersList() const
{
	CFixedWindow* window = GetWindow();
	return window != nullptr ? dynamic_cast<CGuiListbox*>(window->GetGadget(LIST_NAME)) : nullptr;
}

bool COrdersView::IsShown() const
{
	return m_Open && m_pWindow != nullptr && m_pWindow->IsShown();
}

// Besides the window's own gadgets, those of the order rows count as the view's; every row is
// asked itself.
bool COrdersView::OwnsGuiObject(const CGuiObject* object) const
{
	const CFixedWindow* window = GetWindow();
	if (object == nullptr || window == nullptr)
		return false;
	if (window->Contains(object))
		return true;
	for (const SEntry& entry : m_Entries)
		if (entry.m_pItem != nullptr && entry.m_pItem->Contains(object))
			return true;
	return false;
}

// Null when the view was made without a unit, when the id no longer finds an object, or when that
// object is not a CUnit.
CUnit* COrdersView::FindUnit() const
{
	return m_Unit.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Unit));
}

int COrdersView::GetProvinceId() const
{
	return m_pProvince != nullptr ? m_pProvince->GetId() : 0;
}

// False when there is no screen, no interface, no such window type, or when the created object is
// not a CFixedWindow. A missing list does not fail the call: AddOrder then keeps its entries
// without rows.
bool COrdersView::MakeWindow(const char* typeName, const char* listType)
{
	CKyvGui* gui = m_pScreen != nullptr ? m_pScreen->GetGui() : nullptr;
	if (gui == nullptr || gui->FindType(CString(typeName)) == nullptr)
		return false;
	m_pWindow = gui->CreateWindow(CString(typeName));
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return false;
	// The order list is a type of its own, put into the window under its name.
	if (window->GetGadget(LIST_NAME) == nullptr && gui->FindType(CString(listType)) != nullptr)
		if (CGuiObject* list = gui->CreateListbox(CString(listType)))
			window->AddGadget(LIST_NAME, list);
	window->Hide();
	// Made here because AddOrder uses the group without a null test; it gets that far only when
	// the list, and so this window, exists.
	m_pGroup = std::make_unique<CRadioButtonGroup>(nullptr, gui->GetGraphics(), gui);
	if (TButton* accept = window->GetButton(CString("accept")))
		accept->Attach(&m_AcceptObserver);
	if (TButton* cancel = window->GetButton(CString("cancel")))
		cancel->Attach(&m_CancelObserver);
	return true;
}

void COrdersView::Open()
{
	if (CFixedWindow* window = GetWindow())
	{
		window->Show();
		if (CGuiListbox* list = GetOrdersList())
		{
			list->Relayout();
			list->ShowAll();
		}
		window->BringToFront();
	}
	// Set even when there is no window; IsShown tests the window as well and stays false then.
	m_Open = true;
}

bool COrdersView::IsOfViewKind(const CUnit& unit) const
{
	switch (GetViewType())
	{
	case LAND:
		return unit.IsArmy();
	case NAVAL:
		return unit.IsNavy();
	case AIR:
		return unit.IsAir();
	}
	return false;
}

std::vector<CUnit*> COrdersView::GetSelectedUnits() const
{
	std::vector<CUnit*> units;
	if (m_pScreen == nullptr)
		return units;
	// The type test comes before the cast, so other selectable objects are skipped; the units keep
	// the order of the selection list.
	for (CSelectable* object : m_pScreen->GetSelectionList())
		if (IsUnitSelectable(*object))
			if (auto* unit = dynamic_cast<CUnit*>(object))
				units.push_back(unit);
	return units;
}

bool COrdersView::IsUnitSelectable(const CSelectable& object)
{
	const int type = object.GetSelectableType();
	return type == SELECTABLE_ARMY || type == SELECTABLE_NAVY || type == SELECTABLE_AIR;
}

std::vector<CUnit*> COrdersView::GetSelectedUnitsOfKind() const
{
	std::vector<CUnit*> units = GetSelectedUnits();
	std::erase_if(units, [this](const CUnit* unit) { return !IsOfViewKind(*unit); });
	return units;
}

bool COrdersView::IsOrderValidFor(COrder& order) const
{
	return order.IsTargetValid();
}

// Takes ownership of the order. The result tells whether the order is valid, not whether it was
// added: an invalid order is still listed, with its box disabled. Null adds nothing and returns
// false.
bool COrdersView::AddOrder(COrder* order)
{
	if (order == nullptr)
		return false;
	SEntry entry;
	entry.m_pOrder.reset(order);
	entry.m_OrderType = order->GetOrderType();
	entry.m_Target = order->GetTarget();
	entry.m_Name = MakeEntryName(entry.m_OrderType, entry.m_Target, NamesTargets());
	// Valid when every selected unit of the view's kind may take it (the others get no
	// order from the view, so they do not count); the order keeps the last unit tested.
	bool valid = true;
	// With no selected unit of the kind the loop does not run, so the order counts as valid and
	// keeps the unit it came with.
	for (CUnit* unit : GetSelectedUnitsOfKind())
	{
		// The unit must be set first, since IsOrderValidFor is given only the order.
		order->SetUnit(unit);
		if (!IsOrderValidFor(*order))
			valid = false;
	}
	entry.m_Valid = valid;

	CKyvGui* gui = m_pScreen != nullptr ? m_pScreen->GetGui() : nullptr;
	CGuiListbox* list = GetOrdersList();
	if (gui != nullptr && list != nullptr)
	{
		auto* item = new CStandardlistboxItem(gui, nullptr, ROW_TYPE);
		// The entry keeps a bare pointer to the row; rows are deleted through the list, which is
		// why ClearEntries empties both together.
		entry.m_pItem = item;
		if (TWindow* row = item->GetRowWindow())
		{
			entry.m_pBox = row->GetCheckBox(CString("checkbox"));
			if (CTextBox* name = row->GetTextBox(CString("name")))
				name->SetText(order->GetName());
			else if (CInstantTextBox* text = row->GetInstantTextBox(CString("name")))
				text->SetText(order->GetName());
		}
		list->AddItem(item, true);
		if (entry.m_pBox != nullptr)
		{
			m_pGroup->AddBox(entry.m_Name, entry.m_pBox);
			entry.m_pBox->SetName(entry.m_Name);
			if (valid)
				entry.m_pBox->Enable();
			else
				entry.m_pBox->Disable();
		}
	}
	m_Entries.push_back(std::move(entry));
	return valid;
}

// The result points into m_Entries, so it must not be used after ClearEntries. Null when no box is
// ticked.
const COrdersView::SEntry* COrdersView::GetSelectedEntry() const
{
	const CCheckBox* selected = m_pGroup != nullptr ? m_pGroup->GetSelected() : nullptr;
	if (selected == nullptr)
		return nullptr;
	for (const SEntry& entry : m_Entries)
		if (entry.m_pBox == selected)
			return &entry;
	return nullptr;
}

void COrdersView::SelectEntry(const CString& name)
{
	if (m_pGroup != nullptr)
		m_pGroup->Select(name);
}

// The keyword alone, or keyword*type*id for a target: type 4 and id 17 append "*4*17". A null
// target appends nothing even when targets are wanted.
CString COrdersView::MakeEntryName(int orderType, const CID& target, bool withTarget)
{
	CString name = GetKeywordText(orderType);
	if (withTarget && !target.IsNull())
		name = name + CString("*") + CString(target.GetType()) + CString("*") + CString(target.GetId());
	return name;
}

// Reverses MakeEntryName. For "move*4*17" the first star is at 4 and the last at 6, which gives
// the keyword "move" and the target (4, 17).
int COrdersView::ParseOrderName(const CString& name, CID& target)
{
	const std::string& text = name.GetStdString();
	const size_t first = text.find('*');
	const size_t last = text.rfind('*');
	target = CID();
	std::string keyword = text;
	if (first != std::string::npos)
	{
		// With a single star first equals last, so the length is 0, the number parses as 0 and the
		// target stays null; the keyword is still cut at the star.
		const int one = ParseNumber(CString(text.substr(first + 1, last > first ? last - first - 1 : 0).c_str()));
		const int two = ParseNumber(CString(text.substr(last + 1).c_str()));
		if (one > 0 && two > 0)
			target = CID(one, two);
		keyword = text.substr(0, first);
	}
	return FindKeywordId(CString(keyword.c_str()));
}

void COrdersView::ClearEntries()
{
	// The group is emptied but kept, unlike in the destructor, so AddOrder can fill it again. It
	// goes first because it refers to boxes inside the rows deleted next.
	if (m_pGroup != nullptr)
		m_pGroup->Clear();
	if (CGuiListbox* list = GetOrdersList())
		list->DeleteAllItems();
	m_Entries.clear();
}

bool COrdersView::IsWindowGadget(const CGuiObject* object, const char* name) const
{
	const CFixedWindow* window = GetWindow();
	// A null object must be turned away here, or it would equal the null of a failed lookup below.
	if (window == nullptr || object == nullptr)
		return false;
	const CString key(name);
	return window->GetGadget(key) == object || window->GetButton(key) == object ||
	       window->GetInstantTextBox(key) == object;
}

bool COrdersView::IsStanceGadget(const CGuiObject* object) const
{
	for (const char* name : STANCE_GADGETS)
		if (IsWindowGadget(object, name))
			return true;
	return false;
}

bool COrdersView::IsPriorityGadget(const CGuiObject* object) const
{
	for (const char* name : PRIORITY_GADGETS)
		if (IsWindowGadget(object, name))
			return true;
	return false;
}

// Steps past either end land on the opposite end, whatever the size of the step. With last 2,
// stepping 0 by -1 gives 2 and stepping 2 by 1 gives 0.
int COrdersView::StepWrapped(int value, int delta, int last)
{
	const int next = value + delta;
	return next < 0 ? last : (next > last ? 0 : next);
}

void COrdersView::BindSteppers()
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	const std::pair<const char*, CButtonObserver*> steppers[] = {
	    {"decrease_stance_button", &m_StanceDownObserver},
	    {"increase_stance_button", &m_StanceUpObserver},
	    {"decrease_priority_button", &m_PriorityDownObserver},
	    {"increase_priority_button", &m_PriorityUpObserver}};
	for (const auto& [name, observer] : steppers)
		if (TButton* button = window->GetButton(CString(name)))
			button->Attach(observer);
}

void COrdersView::OnStanceDown()
{
	// The stance runs from 0 to 2; OnStanceUp must use the same last value.
	m_Stance = StepWrapped(m_Stance, -1, 2);
	UpdateStanceText();
}

void COrdersView::OnStanceUp()
{
	m_Stance = StepWrapped(m_Stance, 1, 2);
	UpdateStanceText();
}

void COrdersView::OnPriorityDown()
{
	// The priority runs from 0 to 4, again the same in both directions.
	m_Priority = StepWrapped(m_Priority, -1, 4);
	UpdatePriorityText();
}

void COrdersView::OnPriorityUp()
{
	m_Priority = StepWrapped(m_Priority, 1, 4);
	UpdatePriorityText();
}

// Whether the country controlling the target province has a war with the unit's owner. No
// province, no controller, no owner or no relation between the two all count as no war.
bool COrdersView::IsTargetControllerAtWar(const CUnit& unit) const
{
	const CCountryTag& controller = m_pProvince != nullptr ? m_pProvince->GetController() : CCountryTag();
	const CCountry* country = controller.IsNull() ? nullptr : controller.GetCountry();
	if (country == nullptr || unit.GetOwner().IsNull())
		return false;
	const CDiplomacyStatus* relation = country->GetRelation(unit.GetOwner().GetIndex());
	return relation != nullptr && relation->HasWar();
}
