/*
 * Turns clicks on step buttons into changes of one stored date. Each button has its own observer,
 * which calls a handler; the handler moves the date by hours or months, then clamps it and
 * rewrites the edit box. SetDate skips the clamp. Without a window the widget still stores and
 * answers its date.
 */
#include "dialogs/datewidget.h"

#include "defs/defines.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/window.h"

namespace
{
constexpr int HOURS_PER_YEAR = CGregorianDate::HOURS_PER_DAY * CGregorianDate::DAYS_PER_YEAR;
}

// The order must match the table in Observer(): index 2 is "month_up" here and m_MonthUpObserver
// there. A name moved alone would make its button run another step.
const char* const CDateWidget::BUTTON_NAMES[CDateWidget::BUTTON_COUNT] = {
	"year_up", "year_down", "month_up", "month_down", "day_up", "day_down", "hour_up", "hour_down"};

CDateWidget::CDateWidget(CFixedWindow* window) : m_pWindow(window)
{
	if (m_pWindow == nullptr)
		return;
	for (int index = 0; index < BUTTON_COUNT; ++index)
		if (TButton* button = m_pWindow->GetButton(CString(BUTTON_NAMES[index])))
			button->Attach(&Observer(index));
}

CDateWidget::~CDateWidget()
{
	// The observers are members of this object, so a button still attached after this would hold a
	// pointer to a destroyed observer.
	if (m_pWindow == nullptr)
		return;
	for (int index = 0; index < BUTTON_COUNT; ++index)
		if (TButton* button = m_pWindow->GetButton(CString(BUTTON_NAMES[index])))
			button->Detach(&Observer(index));
}

CButtonObserverGlue<CDateWidget>& CDateWidget::Observer(int index)
{
	CButtonObserverGlue<CDateWidget>* const observers[BUTTON_COUNT] = {
		&m_YearUpObserver, &m_YearDownObserver, &m_MonthUpObserver, &m_MonthDownObserver,
		&m_DayUpObserver,  &m_DayDownObserver,  &m_HourUpObserver,  &m_HourDownObserver};
	return *observers[index];
}

void CDateWidget::SetDate(const CKyvDate& date)
{
	m_Date = date;
	Refresh();
}

void CDateWidget::Refresh()
{
	if (m_pWindow == nullptr)
		return;
	if (CEditBox* text = m_pWindow->GetEditBox(CString("date")))
	{
		// An edit box's rows follow its text only as keys edit it: given to them at once.
		text->SetText(m_Date.ToShortDisplayString(true, true));
		text->RefreshText();
	}
}

void CDateWidget::Enable()
{
	// Set before the window check, so IsEnabled answers rightly without a window too. The flag
	// does not stop the step methods; the disabled buttons do.
	m_Enabled = true;
	if (m_pWindow == nullptr)
		return;
	for (const char* name : BUTTON_NAMES)
		if (TButton* button = m_pWindow->GetButton(CString(name)))
			button->Enable();
}

void CDateWidget::Disable()
{
	m_Enabled = false;
	if (m_pWindow == nullptr)
		return;
	for (const char* name : BUTTON_NAMES)
		if (TButton* button = m_pWindow->GetButton(CString(name)))
			button->Disable();
}

bool CDateWidget::OwnsGuiObject(const CGuiObject* object) const
{
	return m_pWindow != nullptr && m_pWindow->Contains(object);
}

void CDateWidget::OnYearUp() { StepHours(HOURS_PER_YEAR); }
void CDateWidget::OnYearDown() { StepHours(-HOURS_PER_YEAR); }
void CDateWidget::OnMonthUp() { StepMonths(1); }
void CDateWidget::OnMonthDown() { StepMonths(-1); }
void CDateWidget::OnDayUp() { StepHours(CGregorianDate::HOURS_PER_DAY); }
void CDateWidget::OnDayDown() { StepHours(-CGregorianDate::HOURS_PER_DAY); }
void CDateWidget::OnHourUp() { StepHours(1); }
void CDateWidget::OnHourDown() { StepHours(-1); }

void CDateWidget::StepHours(int hours)
{
	m_Date.AddHours(hours);
	ClampAndRefresh();
}

void CDateWidget::StepMonths(int months)
{
	// Months differ in length, so no fixed number of hours could stand for one.
	m_Date.AddMonths(months);
	ClampAndRefresh();
}

void CDateWidget::ClampAndRefresh()
{
	const CDefines* defines = CDefines::GetInstance();
	// A date equal to either limit stays. The order matters only when the limits are reversed:
	// with an end in 1940 and a start in 1945, a date in 1942 becomes 1940 and then 1945.
	if (m_Date > defines->GetEndDate())
		m_Date = defines->GetEndDate();
	if (m_Date < defines->GetStartDate())
		m_Date = defines->GetStartDate();
	Refresh();
}
