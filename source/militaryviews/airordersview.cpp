/*
 * Runs the window in which the player gives the selected air units a mission. The entry chosen in
 * the mission list becomes a preview order that the view owns, and the tools, the sliders and
 * clicks on provinces change that order's area. Update polls the sliders and check boxes, works
 * out whether the mission can be accepted and redraws the map; m_AreaChanged and m_SliderChanged
 * tell it what is out of date. The list has to be built before OnMissionSelected makes the preview
 * from it. OnAccept posts the result as commands and closes the view.
 */
#include "militaryviews/airordersview.h"

#include "commands/ordercommands.h"
#include "defs/defines.h"
#include "defs/orderkinds.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/listboxitem.h"
#include "gui/positiontype.h"
#include "gui/radiobuttongroup.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/region.h"
#include "orders/airorder.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <cmath>
#include <cstdio>

namespace
{
using PlayerText::Localise;
constexpr float TWO_PI = 6.2831855f;
constexpr float PI = 3.14159265f;
// A slider's value moves the area only past this share of the new value.
constexpr float SLIDER_THRESHOLD = 0.05f;

// The four tools by index: TOOL_TYPES and the constructor's observers follow the same order, so
// all three lists change together.
const char* const TOOL_BUTTONS[] = {"point_target_button", "region_target_button", "circle_target_button",
                                    "cone_target_button"};
const int TOOL_TYPES[] = {CAirOrdersView::AREA_POINT, CAirOrdersView::AREA_REGION, CAirOrdersView::AREA_CIRCLE,
                          CAirOrdersView::AREA_CONE};
// Indexed by SLIDER_RANGE, SLIDER_ANGLE and SLIDER_WIDTH, like the constructor's start values and
// the stored values in Update.
const char* const SLIDER_NAMES[] = {"range_slider", "angle_slider", "width_slider"};
// The names the frame looks up, made once (the frame allocates nothing).
const CString ACCEPT("accept");
// The spelling is the key by which the gadget is looked up; the constructor, GetTooltip and
// OnAccept use the same one.
const CString CONTINUOUS("continous_checkbox");
const CString BOTH("both_checkbox");
const CString NIGHT("night_checkbox");
const CString DAY("day_checkbox");

// The value with that many decimals.
CString Decimals(float value, int decimals)
{
	char text[32];
	// The precision comes from the argument, so 90 with 2 decimals gives "90.00"; a text longer
	// than 31 characters is cut, not overrun.
	std::snprintf(text, sizeof(text), "%.*f", decimals, static_cast<double>(value));
	return CString(text);
}

// A tool button of the window: a button or a clickable icon.
TButton* FindToolButton(const CFixedWindow& window, const char* name)
{
	if (TButton* button = window.GetButton(CString(name)))
		return button;
	return window.GetIcon(CString(name));
}

// Whether the gadget is the window's gadget of that name (of any kind).
bool IsGadget(const CFixedWindow* window, const CGuiObject* object, const char* name)
{
	// A lookup that finds nothing may give null, so a null object must be turned away before it is
	// compared.
	if (window == nullptr || object == nullptr)
		return false;
	const CString key(name);
	return window->GetGadget(key) == object || window->GetIcon(key) == object || window->GetCheckBox(key) == object ||
	       window->GetInstantTextBox(key) == object;
}
}  // namespace

SAirOrderSettings::SAirOrderSettings() : m_MissionType(CAirOrdersView::GetNoneType())
{
}

int CAirOrdersView::GetNoneType()
{
	// The id is looked up once and kept for the life of the process, so the keyword must be known
	// before the first call.
	static const int none = FindKeywordId(CString("none"));
	return none;
}

CAirOrdersView::CAirOrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province)
    : COrdersView(screen, unit, province), m_CreationDate(GetUnitEnvironment().GetCurrentDate())
{
	// 2. The window and its buttons; the point tool is the one pressed.
	MakeWindow(WINDOW_TYPE, LIST_TYPE);
	BindSteppers();
	CFixedWindow* window = GetWindow();
	if (window != nullptr)
	{
		CButtonObserver* tools[] = {&m_PointObserver, &m_RegionObserver, &m_CircleObserver, &m_ConeObserver};
		for (int index = 0; index < 4; ++index)
			if (TButton* button = FindToolButton(*window, TOOL_BUTTONS[index]))
				button->Attach(tools[index]);
		if (CIcon* point = window->GetIcon(CString(TOOL_BUTTONS[0])))
			point->SetId(2);
		// 3, 4.
		if (province != nullptr)
			SetText("title", province->GetSelectableName());
		for (const char* name : {"both_checkbox", "continous_checkbox"})
			if (CCheckBox* box = window->GetCheckBox(CString(name)))
				box->SetChecked();
		for (const char* name : {"night_checkbox", "day_checkbox"})
			if (CCheckBox* box = window->GetCheckBox(CString(name)))
				box->Uncheck();
	}
	// 5. The first build selects silently; only then does the view hear the group.
	BuildMissionList(unit, GetNoneType());
	// The group is not observed yet, so the preview for the first selection has to be made by a
	// direct call.
	OnMissionSelected();
	if (GetRadioGroup() != nullptr)
	{
		// The flag set here lets the destructor detach only what was attached.
		GetRadioGroup()->Attach(&m_SelectionObserver);
		m_Observing = true;
	}
	// 6, 7.
	UpdateStanceText();
	UpdatePriorityText();
	m_pStartWidget = MakeDateWidget("start_widget", START_POSITION, m_pStartWindow);
	m_pStartWidget->SetDate(GetUnitEnvironment().GetCurrentDate());
	CKyvDate end = GetUnitEnvironment().GetCurrentDate();
	end.AddMonths(1);
	m_pEndWidget = MakeDateWidget("end_widget", STOP_POSITION, m_pEndWindow);
	m_pEndWidget->SetDate(end);
	// 8.
	Open();
	// 9. The map shows the air missions, and the preview's area.
	if (CAirOrdersViewHost* host = GetMapHost())
	{
		// Pushed before the mode is changed, so that the destructor's pop can bring back the mode
		// from before the view opened.
		host->PushMapMode();
		m_MapModePushed = true;
		host->SetMapMode15();
		if (m_pPreview != nullptr && unit != nullptr)
			host->ShowAirMissionArea(*unit, *m_pPreview);
		host->RefreshViewsTextures(false);
	}
	// 10. The sliders whatever the tool.
	const float starts[SLIDER_COUNT] = {0.0f, 0.016f, 0.25f};
	for (int slider = 0; slider < SLIDER_COUNT; ++slider)
		if (CScrollbar* bar = GetSlider(slider))
			bar->SetValue(starts[slider], true);
	// Slider positions are fractions of a full scale: the width's start of 0.25 becomes 0.25 *
	// 6.2831855 = 1.57 radians, a quarter turn. The values are read back from the sliders so that
	// Update compares against what they show.
	m_Range = GetUnitRange(unit) * (GetSlider(SLIDER_RANGE) != nullptr ? GetSlider(SLIDER_RANGE)->GetValue() : 0.0f);
	m_Angle = (GetSlider(SLIDER_ANGLE) != nullptr ? GetSlider(SLIDER_ANGLE)->GetValue() : starts[SLIDER_ANGLE]) * TWO_PI;
	m_Width = (GetSlider(SLIDER_WIDTH) != nullptr ? GetSlider(SLIDER_WIDTH)->GetValue() : starts[SLIDER_WIDTH]) * TWO_PI;
	UpdateSliderTexts();
}

CAirOrdersView::~CAirOrdersView()
{
	if (m_Observing && GetRadioGroup() != nullptr)
		GetRadioGroup()->Detach(&m_SelectionObserver);
	if (m_MapModePushed)
		if (CAirOrdersViewHost* host = GetMapHost())
			host->PopMapMode();
	m_pPreview.reset();
	// The widgets let go of their buttons before their windows go with the view's.
	m_pStartWidget.reset();
	m_pEndWidget.reset();
	CGui::Release(m_pStartWindow);
	CGui::Release(m_pEndWindow);
	ClearOrderList();
	if (CFixedWindow* window = GetWindow())
		window->Hide();
}

CAirOrdersViewHost* CAirOrdersView::GetMapHost() const
{
	// Null when there is no screen or the screen is no map host; callers test for it and then
	// leave the map alone.
	return dynamic_cast<CAirOrdersViewHost*>(GetScreen());
}

std::unique_ptr<CDateWidget> CAirOrdersView::MakeDateWidget(const char* gadget, const char* position,
                                                            CGuiObject*& made)
{
	CFixedWindow* window = GetWindow();
	CKyvGui* gui = GetScreen() != nullptr ? GetScreen()->GetGui() : nullptr;
	CFixedWindow* dates = nullptr;
	if (window != nullptr && gui != nullptr && gui->FindType(CString(DATE_WINDOW_TYPE)) != nullptr)
	{
		// The caller gets the window even when it is no CFixedWindow, so the destructor can
		// release it; when the type is not defined, made is left untouched.
		made = gui->CreateChildWindow(CString(DATE_WINDOW_TYPE), window);
		dates = dynamic_cast<CFixedWindow*>(made);
	}
	if (dates != nullptr)
	{
		if (const auto* place = dynamic_cast<const CPositionType*>(gui->FindType(CString(position))))
			dates->SetPosition(place->GetX(), place->GetY());
		window->AddGadget(CString(gadget), dates);
	}
	// Without a window the widget still keeps its date.
	return std::make_unique<CDateWidget>(dates);
}

void CAirOrdersView::SetText(const char* gadget, const CString& text)
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	// An instant text box of that name comes first, then a plain one; a name the window lacks
	// changes nothing.
	if (CInstantTextBox* box = window->GetInstantTextBox(CString(gadget)))
		box->SetText(text);
	else if (CTextBox* plain = window->GetTextBox(CString(gadget)))
		plain->SetText(text);
}

CScrollbar* CAirOrdersView::GetSlider(int slider) const
{
	CFixedWindow* window = GetWindow();
	return window != nullptr ? window->GetScrollbar(CString(SLIDER_NAMES[slider])) : nullptr;
}

float CAirOrdersView::GetUnitRange(const CUnit* unit) const
{
	const CSubUnitDefinition* definition = unit != nullptr ? unit->GetCombinedDefinition() : nullptr;
	// The range is fixed-point in thousandths: raw 850000 gives 850.0. No unit or no combined
	// definition gives 0, and the range slider then has a scale of 0.
	return definition != nullptr ? static_cast<float>(definition->GetRange().GetRaw()) / 1000.0f : 0.0f;
}

float CAirOrdersView::GetSliderScale(int slider) const
{
	// A slider at 0.5 means 425 for a unit range of 850, or 3.14 radians for the angle and the
	// width.
	return slider == SLIDER_RANGE ? GetUnitRange(FindUnit()) : TWO_PI;
}

void CAirOrdersView::ApplySliderValue(int slider, float value)
{
	if (m_pPreview == nullptr)
		return;
	// Update applies the sliders before it tests the mission, so the flag makes the changed area
	// count in the same pass.
	m_AreaChanged = true;
	switch (slider)
	{
	case SLIDER_RANGE: m_pPreview->SetAreaRadius(value); break;
	case SLIDER_ANGLE: m_pPreview->SetAreaDirection(value); break;
	case SLIDER_WIDTH: m_pPreview->SetAreaWidth(value); break;
	default: break;
	}
}

bool CAirOrdersView::IsOrderValidFor(COrder& order) const
{
	static const int rebase = FindKeywordId(CString("rebase_air"));
	static const int toCarrier = FindKeywordId(CString("rebase_to_carrier"));
	const int type = order.GetOrderType();
	const CUnit* unit = order.GetUnit();
	// The two rebase missions skip the range test and rest on IsTargetValid alone; another mission
	// without a unit fails here.
	if (type != rebase && type != toCarrier &&
	    (unit == nullptr || !unit->IsInRange(GetProvinceId(), type)))
		return false;
	return order.IsTargetValid();
}

bool CAirOrdersView::AddOrder(COrder* mission)
{
	if (mission == nullptr)
		return false;
	const bool valid = COrdersView::AddOrder(mission);
	if (valid)
	{
		// Only valid missions enter the index, so IsInIndex answers both whether a mission was
		// offered and whether it can be chosen.
		const CString keyword = GetKeywordText(mission->GetOrderType());
		m_NameIndex.Insert(keyword, mission);
		if (m_FirstValid.IsEmpty())
			m_FirstValid = keyword;
	}
	return valid;
}

void CAirOrdersView::ClearOrderList()
{
	ClearEntries();
}

bool CAirOrdersView::IsInIndex(const char* keyword) const
{
	return m_NameIndex.FindText(keyword) != nullptr;
}

void CAirOrdersView::OnMissionSelected()
{
	// The old preview goes first, so with no unit, province, selection or air order the view is
	// left without one, and Update then disables the accept button.
	m_pPreview.reset();
	m_AreaChanged = true;
	CUnit* unit = FindUnit();
	const SEntry* entry = GetSelectedEntry();
	if (unit != nullptr && entry != nullptr && GetProvince() != nullptr)
	{
		CID target;
		const int type = ParseOrderName(entry->m_Name, target);
		COrder* order = CreateOrder(unit, type, GetProvinceId());
		// The view owns the new order: an air order goes into the preview, another kind is
		// deleted.
		if (auto* mission = dynamic_cast<CAirOrder*>(order))
		{
			m_pPreview.reset(mission);
			m_pPreview->SetAreaType(m_AreaType);
		}
		else
			delete order;
	}
	if (m_pPreview == nullptr)
		return;
	// The area is kept in the view as well as in the order, so a newly chosen mission takes over
	// the angles and radius set before.
	m_pPreview->SetSecondTarget(m_pSecondTarget, false);
	m_pPreview->SetAreaDirection(m_Angle);
	m_pPreview->SetAreaWidth(m_Width);
	m_pPreview->SetAreaRadius(m_Range);
	RefreshMapPreview();
}

// Makes the tool the current one: its icon gets id 2 and the others 1, the thumbs it uses are
// enabled, and the preview takes its area type. The circle, for one, has a range but no direction
// or width.
void CAirOrdersView::SelectTool(int areaType)
{
	CFixedWindow* window = GetWindow();
	// The slider thumbs each tool uses: range, angle, width.
	bool thumbs[SLIDER_COUNT] = {false, false, false};
	if (areaType == AREA_CIRCLE)
		thumbs[SLIDER_RANGE] = true;
	else if (areaType == AREA_CONE)
		thumbs[SLIDER_RANGE] = thumbs[SLIDER_ANGLE] = thumbs[SLIDER_WIDTH] = true;
	if (window != nullptr)
		for (int index = 0; index < 4; ++index)
			if (CIcon* icon = window->GetIcon(CString(TOOL_BUTTONS[index])))
				icon->SetId(TOOL_TYPES[index] == areaType ? 2 : 1);
	for (int slider = 0; slider < SLIDER_COUNT; ++slider)
		if (CScrollbar* bar = GetSlider(slider))
			if (TButton* thumb = bar->GetSliderButton())
			{
				if (thumbs[slider])
					thumb->Enable();
				else
					thumb->Disable();
			}
	m_AreaType = areaType;
	m_AreaChanged = true;
	if (m_pPreview != nullptr)
	{
		m_pPreview->SetAreaType(areaType);
		m_pPreview->SetSecondTarget(m_pSecondTarget, false);
	}
	RefreshMapPreview();
}

void CAirOrdersView::ApplyTool(int areaType)
{
	switch (areaType)
	{
	case AREA_POINT:
	case AREA_CIRCLE:
	case AREA_CONE: SelectTool(areaType); break;
	// The region tool comes here, and so does a value that names no tool, such as one from
	// restored settings.
	default: SelectTool(AREA_REGION); break;
	}
}

bool CAirOrdersView::Update()
{
	CFixedWindow* window = GetWindow();
	// 1. The sliders: a change of more than 5 % of the new value moves the area (compared
	// without dividing, so that a value of 0 needs no rule of its own).
	bool held = false;
	if (m_pPreview != nullptr)
	{
		float* stored[SLIDER_COUNT] = {&m_Range, &m_Angle, &m_Width};
		for (int slider = 0; slider < SLIDER_COUNT; ++slider)
		{
			CScrollbar* bar = GetSlider(slider);
			if (bar == nullptr)
				continue;
			const float value = bar->GetValue() * GetSliderScale(slider);
			// With 100 stored, a slider value of 104 is ignored (4 against 5.2) and 106 is taken
			// (6 against 5.3).
			if (std::fabs(*stored[slider] - value) > SLIDER_THRESHOLD * std::fabs(value))
			{
				*stored[slider] = value;
				ApplySliderValue(slider, value);
				// Stays set until RefreshMapPreview clears it, so the texts follow a drag while
				// the map waits for its end.
				m_SliderChanged = true;
			}
			if (!held)
				if (const TButton* thumb = bar->GetSliderButton())
					held = thumb->GetState() == CButton::STATE_DOWN;
		}
	}
	// 2.
	if (m_SliderChanged)
		UpdateSliderTexts();
	// 3. Accept while the mission can be carried out over its area.
	// Worked out again when the area or the choice changed, or the hour (the provinces'
	// controllers, which the test reads, change only with the game's hours).
	const int hour = GetUnitEnvironment().GetCurrentDate().GetHourCount();
	const SEntry* selected = GetSelectedEntry();
	// The entry pointer is only compared, not followed. A rebuilt list could reuse an address; the
	// area flag set by OnMissionSelected covers that case.
	if (m_AreaChanged || hour != m_ReadyHour || selected != m_pReadyEntry)
	{
		m_AreaChanged = false;
		m_ReadyHour = hour;
		m_pReadyEntry = selected;
		m_Ready = false;
		if (selected != nullptr && m_pPreview != nullptr && !m_pPreview->GetTargetProvinces().IsEmpty())
		{
			// The id list is a member reused on each test; unless it is emptied first, provinces
			// of the former area would still count.
			m_AreaIds.RemoveAll();
			for (const CProvince* province : m_pPreview->GetTargetProvinces())
				m_AreaIds.AddTail(province->GetId());
			m_Ready = m_pPreview->CanExecute(m_AreaIds);
		}
	}
	if (TButton* accept = window != nullptr ? window->GetButton(ACCEPT) : nullptr)
	{
		// The button and its text are touched on a change alone. m_NotReadyShown covers a button
		// that is already disabled: its text is written once and then left.
		if (m_Ready && accept->IsDisabled())
		{
			m_NotReadyShown = false;
			accept->Enable();
			if (m_pSecondTarget != nullptr)
			{
				CLocalisedText text("ORDER_SECOND_TARGET");
				text.AddStringArgument("PROV", m_pSecondTarget->GetSelectableName());
				SetText("second_target", Localise(text));
			}
		}
		else if (!m_Ready && (!accept->IsDisabled() || !m_NotReadyShown))
		{
			// The text is written when the mission stops being ready, not every frame.
			if (!accept->IsDisabled())
				accept->Disable();
			SetText("second_target", Localise("ORDER_NO_SECOND_TARGET"));
			m_NotReadyShown = true;
		}
	}
	// 4.
	UpdateTimeOfDay();
	// 5. A continuous mission has no dates.
	const CCheckBox* continuous = window != nullptr ? window->GetCheckBox(CONTINUOUS) : nullptr;
	const bool dated = continuous == nullptr || !continuous->IsChecked();
	for (CDateWidget* widget : {m_pStartWidget.get(), m_pEndWidget.get()})
		if (widget != nullptr && widget->IsEnabled() != dated)
		{
			if (dated)
				widget->Enable();
			else
				widget->Disable();
		}
	// 6. The map once the thumb is let go.
	if (m_SliderChanged && !held)
		RefreshMapPreview();
	// Turns false after OnAccept, which is how the view reports that it is finished.
	return m_Open;
}

void CAirOrdersView::OnProvinceClicked(CProvince* province, bool modifier)
{
	m_AreaChanged = true;
	if (m_pPreview != nullptr && province != nullptr)
	{
		// With the circle or cone tool a click sets the second target, and the mission's own
		// target stays.
		if (m_AreaType == AREA_CIRCLE || m_AreaType == AREA_CONE)
			m_pPreview->SetSecondTarget(province, modifier);
		else if (modifier && m_AreaType == AREA_POINT)
			m_pPreview->AddTargetProvince(province);
		else if (modifier)
		{
			if (const CRegion* region = province->GetFirstRegion())
			{
				// The modifier with the region tool adds the provinces of the clicked one's first
				// region, skipping ids with no province; a province in no region is added alone.
				for (int id : *region)
					if (CProvince* member = CProvince::FindById(id))
						m_pPreview->AddTargetProvince(member);
			}
			else
				m_pPreview->AddTargetProvince(province);
		}
		else
		{
			// A new target: the list again, with the current mission preselected; the
			// title keeps the first province's name.
			SetProvince(province);
			// The old preview must still exist here: BuildMissionList takes the mission to
			// preselect from it, though none is passed. OnMissionSelected then replaces it with an
			// order on the new province.
			BuildMissionList(FindUnit(), GetNoneType());
			OnMissionSelected();
			ApplyTool(m_AreaType);
		}
	}
	RefreshMapPreview();
}

bool CAirOrdersView::OwnsGuiObject(const CGuiObject* object) const
{
	return COrdersView::OwnsGuiObject(object) ||
	       (m_pStartWidget != nullptr && m_pStartWidget->OwnsGuiObject(object)) ||
	       (m_pEndWidget != nullptr && m_pEndWidget->OwnsGuiObject(object));
}

STooltip CAirOrdersView::GetTooltip(const CGuiObject* object) const
{
	STooltip tooltip;
	const CFixedWindow* window = GetWindow();
	if (object == nullptr || window == nullptr)
		return tooltip;
	if (IsGadget(window, object, "accept"))
	{
		const auto* accept = dynamic_cast<const TButton*>(object);
		// A reason is given while the button is disabled; an enabled one returns the empty
		// tooltip.
		if (accept != nullptr && accept->IsDisabled())
		{
			if (m_pPreview == nullptr)
				tooltip.text = Localise("OV_NO_VALID_ORDER");
			else if (m_pPreview->GetTargetProvinces().IsEmpty())
				tooltip.text = Localise("OV_NO_VALID_PROVINCES");
		}
		return tooltip;
	}
	if (IsStanceGadget(object))
		tooltip.text = Localise("OV_STANCE");
	else if (IsPriorityGadget(object))
		tooltip.text = Localise("OV_PRIO");
	else if (IsGadget(window, object, "continous_checkbox"))
		tooltip.text = Localise("OV_CONT");
	else if (IsGadget(window, object, "point_target_button"))
		tooltip.text = Localise("AirOrdersBtn_Point");
	else if (IsGadget(window, object, "region_target_button"))
		tooltip.text = Localise("AirOrdersBtn_Region");
	else if (IsGadget(window, object, "circle_target_button"))
		tooltip.text = Localise("AirOrdersBtn_Circle");
	else if (IsGadget(window, object, "cone_target_button"))
		tooltip.text = Localise("AirOrdersBtn_Conic");
	else
		for (const SEntry& entry : GetEntries())
			if (entry.m_pItem != nullptr && entry.m_pItem->Contains(object))
			{
				// The gadgets of a mission's row carry the entry's name or none.
				const CString& name = object->GetName().IsEmpty() ? CString() : entry.m_Name;
				if (!name.IsEmpty())
				{
					CID target;
					tooltip.text = GetOrderKindDescription(GetOrderKindIndex(ParseOrderName(name, target)));
				}
				break;
			}
	return tooltip;
}

void CAirOrdersView::UpdateSliderTexts()
{
	CLocalisedText range("ORDER_RANGE_VAL");
	range.AddStringArgument("VAL", Decimals(m_Range, 0));
	SetText("range_value", Localise(range));
	CLocalisedText angle("ORDER_ANGLE_VAL");
	// Radians become degrees for display: 1.5707964 shows as 90.00.
	angle.AddStringArgument("VAL", Decimals(m_Angle * 180.0f / PI, 2));
	SetText("angle_value", Localise(angle));
	CLocalisedText width("ORDER_WIDTH_VAL");
	width.AddStringArgument("VAL", Decimals(m_Width * 180.0f / PI, 2));
	SetText("width_value", Localise(width));
}

void CAirOrdersView::UpdateTimeOfDay()
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	CCheckBox* both = window->GetCheckBox(BOTH);
	CCheckBox* night = window->GetCheckBox(NIGHT);
	CCheckBox* day = window->GetCheckBox(DAY);
	// A case below needs a checked box that is not the current choice. With both chosen and night
	// newly checked, the first case is passed over and the second unchecks both and day.
	auto uncheck = [](CCheckBox* first, CCheckBox* second) {
		for (CCheckBox* box : {first, second})
			if (box != nullptr)
				box->Uncheck();
	};
	// The box newly checked wins; unchecking the current choice changes nothing.
	if (m_TimeOfDay != TIME_BOTH && both != nullptr && both->IsChecked())
	{
		uncheck(night, day);
		m_TimeOfDay = TIME_BOTH;
	}
	else if (m_TimeOfDay != TIME_NIGHT && night != nullptr && night->IsChecked())
	{
		uncheck(both, day);
		m_TimeOfDay = TIME_NIGHT;
	}
	else if (m_TimeOfDay != TIME_DAY && day != nullptr && day->IsChecked())
	{
		uncheck(both, night);
		m_TimeOfDay = TIME_DAY;
	}
}

void CAirOrdersView::RefreshMapPreview()
{
	// Cleared before the tests, so that Update does not ask for a redraw on every pass when there
	// is no preview or host.
	m_SliderChanged = false;
	if (m_pPreview == nullptr)
		return;
	CUnit* unit = FindUnit();
	if (CAirOrdersViewHost* host = GetMapHost(); host != nullptr && unit != nullptr)
	{
		host->ShowAirMissionArea(*unit, *m_pPreview);
		host->RefreshViewsTextures(false);
	}
}

void CAirOrdersView::UpdatePriorityText()
{
	SetText("priority_value", CString(m_Priority));
}

void CAirOrdersView::UpdateStanceText()
{
	SetText("stance_value", GetStanceName(m_Stance));
}

void CAirOrdersView::OnAccept()
{
	// Set first, so that the view closes even when the checks below post nothing.
	m_Open = false;
	const SEntry* entry = GetSelectedEntry();
	if (entry == nullptr || FindUnit() == nullptr || GetScreen() == nullptr || GetProvince() == nullptr)
		return;
	CID target;
	const int type = ParseOrderName(entry->m_Name, target);
	// An entry of no order kind is never posted.
	if (!IsOrderType(type))
		return;
	const CFixedWindow* window = GetWindow();
	const CCheckBox* continuous = window != nullptr ? window->GetCheckBox(CString("continous_checkbox")) : nullptr;
	// A continuous mission starts at the current date and ends at the defines' end date; a dated
	// one takes both dates from the widgets.
	const bool dated = continuous != nullptr && !continuous->IsChecked();
	const CKyvDate activation = dated && m_pStartWidget != nullptr ? m_pStartWidget->GetDate() : GetUnitEnvironment().GetCurrentDate();
	const CKyvDate end = dated && m_pEndWidget != nullptr ? m_pEndWidget->GetDate()
	                                                       : CDefines::GetInstance()->GetEndDate();
	// Each of these units gets a command of its own with the same type, target and dates. The
	// objectives come from the preview, which holds the area the player set.
	for (CUnit* air : GetSelectedUnitsOfKind())
	{
		auto command = std::make_unique<CSetOrderCommand>(air, type, GetProvinceId(), m_CreationDate, CKyvDate(), target);
		command->SetStance(m_Stance);
		command->SetTime(m_TimeOfDay);
		if (m_pPreview != nullptr)
			for (const CProvince* province : m_pPreview->GetTargetProvinces())
				command->AddObjective(province->GetId());
		command->SetOrderStart(activation);
		command->SetOrderEnd(end);
		GetScreen()->PostCommand(std::move(command));
	}
}

SAirOrderSettings CAirOrdersView::GetSettings() const
{
	SAirOrderSettings settings;
	settings.m_Priority = m_Priority;
	settings.m_Stance = m_Stance;
	settings.m_AreaType = m_AreaType;
	// None when there is no preview, which RestoreSettings takes as no mission to look for.
	settings.m_MissionType = m_pPreview != nullptr ? m_pPreview->GetOrderType() : GetNoneType();
	return settings;
}

void CAirOrdersView::RestoreSettings(const SAirOrderSettings& settings)
{
	if (settings.m_MissionType != GetNoneType())
	{
		ClearOrderList();
		// The mission passed here counts when there is no preview, since BuildMissionList asks the
		// preview first.
		BuildMissionList(FindUnit(), settings.m_MissionType);
	}
	m_Priority = settings.m_Priority;
	UpdatePriorityText();
	m_Stance = settings.m_Stance;
	UpdateStanceText();
	// The tool comes before OnMissionSelected, which makes the new preview with the area type
	// stored here.
	ApplyTool(settings.m_AreaType);
	OnMissionSelected();
}
