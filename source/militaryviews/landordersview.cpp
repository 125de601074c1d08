/*
 * Runs the window that gives land orders: it offers the orders, keeps a start date in step with
 * the armies' travel times and posts one command per army on accept. The constructor makes the
 * window first, since the date widget and the entries go into it, and opens the view last. Update
 * does the work of each frame and returns m_Open, which OnAccept clears to end the view. Travel
 * times flow from GetTravelHours into GetLatestArrival; the frame loop reads them through a cache,
 * while OnAccept works them out afresh.
 */
#include "militaryviews/landordersview.h"

#include "commands/ordercommands.h"
#include "defs/defines.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/kyvgui.h"
#include "gui/positiontype.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/selectable.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "technology/unitadjuster.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <cstdint>

namespace
{
const CString MOVE_ORDER("move_order");
const CString REDEPLOYMENT("strategic_redeployment");
const CString SYNC_BOX("sync_checkbox");
const CString SYNC_TITLE("sync_title");

// value × (1000 + modifier) / 1000, in thousandths.
int64_t Modified(int64_t value, int64_t modifier)
{
	// Multiplying before dividing keeps the precision until one final cut. A speed of 4000 with a
	// modifier of -250 gives 4000 x 750 / 1000 = 3000.
	return value * (1000 + modifier) / 1000;
}

// The window's text box or instant text box of that name.
CGuiObject* FindText(const CFixedWindow& window, const CString& name)
{
	if (CGuiObject* text = window.GetInstantTextBox(name))
		return text;
	return window.GetTextBox(name);
}

}  // namespace

bool CLandOrdersView::s_Sync = false;

CLandOrdersView::CLandOrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province)
    : COrdersView(screen, unit, province)
{
	MakeWindow(WINDOW_TYPE);
	MakeDateWidget();
	CFixedWindow* window = GetWindow();
	if (window != nullptr && province != nullptr)
		if (CInstantTextBox* title = window->GetInstantTextBox(CString("title")))
			title->SetText(province->GetSelectableName());
	// The box shows the flag kept from the last land view.
	if (CCheckBox* sync = window != nullptr ? window->GetCheckBox(SYNC_BOX) : nullptr)
	{
		if (s_Sync)
			sync->SetChecked();
		else
			sync->Uncheck();
	}

	const bool move = AddOrder(new CMoveOrder(unit, province));
	AddOrder(new CSupportAttackOrder(unit, province));
	const bool redeployment = AddOrder(new CStrategicRedeploymentOrder(unit, province));
	// The support attack is never chosen for the player.
	if (move)
		SelectEntry(MOVE_ORDER);
	else if (redeployment)
		SelectEntry(REDEPLOYMENT);
	Open();
}

CLandOrdersView::~CLandOrdersView()
{
	// The widget lets go of its buttons before its window goes with the view's.
	m_pDateWidget.reset();
	CGui::Release(m_pDateWindow);
}

void CLandOrdersView::MakeDateWidget()
{
	CFixedWindow* window = GetWindow();
	CKyvGui* gui = GetScreen() != nullptr ? GetScreen()->GetGui() : nullptr;
	CFixedWindow* dates = nullptr;
	if (window != nullptr && gui != nullptr && gui->FindType(CString(DATE_WINDOW_TYPE)) != nullptr)
	{
		m_pDateWindow = gui->CreateChildWindow(CString(DATE_WINDOW_TYPE), window);
		// The cast gives null for a window of another class, and the widget then runs without one.
		// m_pDateWindow still holds what was made, so the destructor can release it.
		dates = dynamic_cast<CFixedWindow*>(m_pDateWindow);
	}
	if (dates != nullptr)
	{
		if (const auto* place = dynamic_cast<const CPositionType*>(gui->FindType(CString(DATE_POSITION))))
			dates->SetPosition(place->GetX(), place->GetY());
		window->AddGadget(CString("start_widget"), dates);
	}
	// Without a window the widget still keeps the date.
	m_pDateWidget = std::make_unique<CDateWidget>(dates);
	m_pDateWidget->SetDate(GetUnitEnvironment().GetCurrentDate());
}

bool CLandOrdersView::OwnsGuiObject(const CGuiObject* object) const
{
	// The date widget's gadgets stand in a child window of their own, so the widget is asked as
	// well as the base view.
	return COrdersView::OwnsGuiObject(object) || (m_pDateWidget != nullptr && m_pDateWidget->OwnsGuiObject(object));
}

bool CLandOrdersView::IsMoveOrderSelected() const
{
	const SEntry* entry = GetSelectedEntry();
	return entry != nullptr && entry->m_Name == MOVE_ORDER;
}

bool CLandOrdersView::Update()
{
	CFixedWindow* window = GetWindow();
	if (window != nullptr)
	{
		// The box is read before the flag is used further down, so a click on it takes effect in
		// the same frame.
		if (const CCheckBox* sync = window->GetCheckBox(SYNC_BOX))
			s_Sync = sync->IsChecked();
		if (TButton* accept = window->GetButton(CString("accept")))
		{
			if (GetSelectedEntry() != nullptr)
				accept->Enable();
			else
				accept->Disable();
		}
	}
	const bool move = IsMoveOrderSelected();
	if (window != nullptr)
		for (CGuiObject* gadget : {static_cast<CGuiObject*>(window->GetCheckBox(SYNC_BOX)), FindText(*window, SYNC_TITLE)})
			if (gadget != nullptr)
			{
				if (move && window->IsShown())
					gadget->Show();
				else
					gadget->Hide();
			}
	// With sync the start is never before the last army can be there.
	if (move && s_Sync && m_pDateWidget != nullptr)
		if (const CKyvDate& latest = GetFrameLatestArrival(); latest > m_pDateWidget->GetDate())
			m_pDateWidget->SetDate(latest);
	return m_Open;
}

const CKyvDate& CLandOrdersView::GetFrameLatestArrival()
{
	const int hour = GetUnitEnvironment().GetCurrentDate().GetHourCount();
	// The cached date holds only for the same hour and the same unit ids in the same order. Any
	// difference leads to a new calculation.
	bool same = hour == m_ArrivalHour && GetScreen() != nullptr;
	size_t index = 0;
	if (same)
		for (CSelectable* object : GetScreen()->GetSelectionList())
		{
			// Selected objects that are not units are passed over without advancing the index,
			// which counts units alone.
			const auto* unit = IsUnitSelectable(*object) ? dynamic_cast<const CUnit*>(object) : nullptr;
			if (unit == nullptr)
				continue;
			// The size is tested first, so a unit added at the end counts as a change and nothing
			// is read past the stored ids.
			if (index >= m_ArrivalUnits.size() || !(m_ArrivalUnits[index] == unit->GetId()))
			{
				same = false;
				break;
			}
			++index;
		}
	// This catches units that left the end of the selection: with A, B, C stored and A, B selected
	// the loop finds no difference, but index is 2 and not 3.
	if (same && index == m_ArrivalUnits.size())
		return m_LatestArrival;
	m_ArrivalUnits.clear();
	// The ids are stored in the order of GetSelectedUnits, while the check above walks the
	// screen's list. The cache can hit only if both give the units in the same order.
	for (const CUnit* unit : GetSelectedUnits())
		m_ArrivalUnits.push_back(unit->GetId());
	m_ArrivalHour = hour;
	m_LatestArrival = GetLatestArrival();
	return m_LatestArrival;
}

// All speeds are raw thousandths, and each modifier is applied to the result of the one before. A
// length of 100 at a final speed of 3000 gives (100000 + 2999) / 3000 = 34 hours.
int CLandOrdersView::GetTravelHours(CUnit& unit) const
{
	CProvince* target = GetProvince();
	const CSubUnitDefinition* definition = unit.GetCombinedDefinition();
	if (target == nullptr || definition == nullptr)
		return -1;
	CProvince* location = CProvince::FindById(unit.GetLocation());
	const int64_t length = location != nullptr ? unit.GetPathLength(location, target) : 0;
	int64_t speed = definition->GetMaximumSpeed().GetRaw();
	// The index must lie within the definition's adjusters; otherwise the terrain leaves the speed
	// as it is.
	if (const CTerrain* terrain = target->GetTerrain();
	    terrain != nullptr && terrain->GetIndex() >= 0 && terrain->GetIndex() < definition->GetTerrainAdjusterCount())
		speed = Modified(speed, definition->GetTerrainAdjuster(terrain->GetIndex()).GetMovement().GetRaw());
	speed = Modified(speed, target->GetWeather().GetMovementModifier().GetRaw());
	// This define is a plain factor, not an offset from 1000 like the two modifiers above: a raw
	// value of 800 turns 5000 into 4000.
	speed = speed * CDefines::GetInstance()->GetMilitaryValue(CDefines::LAND_SPEED_MODIFIER).GetRaw() / 1000;
	// No speed, no arrival (a division by it would fail or run backwards).
	if (speed <= 0)
		return -1;
	// The distance in thousandths over the speed in thousandths an hour, rounded up.
	return static_cast<int>((length * 1000 + speed - 1) / speed);
}

CKyvDate CLandOrdersView::GetLatestArrival() const
{
	CKyvDate latest;
	const CKyvDate today = GetUnitEnvironment().GetCurrentDate();
	for (CUnit* unit : GetSelectedUnits())
	{
		const int hours = GetTravelHours(*unit);
		if (hours < 0)
			continue;
		CKyvDate arrival = today;
		// The delay's fraction is dropped: 34 travel hours and a raw delay of 2750 add 34 + 2 = 36
		// hours.
		arrival.AddHours(hours + static_cast<int>(unit->GetAttackDelayHours().GetRaw() / 1000));
		if (arrival > latest)
			latest = arrival;
	}
	return latest;
}

void CLandOrdersView::OnAccept()
{
	// Cleared before the tests, so the view ends even when nothing can be posted.
	m_Open = false;
	const SEntry* entry = GetSelectedEntry();
	if (entry == nullptr || FindUnit() == nullptr || GetScreen() == nullptr || GetProvince() == nullptr)
		return;
	// An entry of no order kind is never posted.
	if (!IsOrderType(entry->m_OrderType))
		return;
	CKyvDate start = m_pDateWidget != nullptr ? m_pDateWidget->GetDate() : GetUnitEnvironment().GetCurrentDate();
	CKyvDate death;
	if (entry->m_Name == MOVE_ORDER && s_Sync)
	{
		// An empty start leaves the arrival date as the one date the armies share. That date
		// counts every selected unit, while the commands go to the units GetSelectedUnitsOfKind
		// returns.
		start = CKyvDate();
		death = GetLatestArrival();
	}
	for (CUnit* army : GetSelectedUnitsOfKind())
		GetScreen()->PostCommand(std::make_unique<CSetOrderCommand>(army, entry->m_OrderType, GetProvinceId(), start,
		                                                            death, CID()));
}
