#pragma once
// CDateWidget: a game date and hour picked with eight step buttons and shown in a text
// field, on a window its owner passes in (the orders views give it their sub-window
// "datewidget" and read the date back when the order is confirmed):
//
//     CDateWidget widget(window->GetWindow("datewidget"));
//     widget.SetDate(GetCurrentGameState()->GetCurrentDate());
//     ...
//     order.SetStartDate(widget.GetDate());
//
// The buttons "year_up", "year_down", "month_up", "month_down", "day_up", "day_down",
// "hour_up" and "hour_down" step the date by 8760 hours (a year is always 365 days), one
// calendar month (CKyvDate::AddMonths), 24 hours or one hour; every step then clamps the
// date to the defines' "end_date" and after that to their "start_date" (a start later
// than the end wins) and writes the edit box "date" as "1936 Jan 5 13:00". A button or
// the edit box that the window lacks is skipped. SetDate stores a date as given, outside
// the game's span too, until the next step clamps it.
//
// The window belongs to the caller; the widget detaches its observers from the buttons
// when it goes, so it must be destroyed before the window's gadgets are deleted.

#include "text/kyvdate.h"
#include "gui/observers.h"

class CFixedWindow;
class CGuiObject;

class CDateWidget
{
public:
	explicit CDateWidget(CFixedWindow* window);
	~CDateWidget();
	CDateWidget(const CDateWidget&) = delete;
	CDateWidget& operator=(const CDateWidget&) = delete;

	// Stores the date unclamped and writes the text.
	void SetDate(const CKyvDate& date);
	const CKyvDate& GetDate() const { return m_Date; }
	// Writes the date into the edit box "date", when the window has one.
	void Refresh();

	// Enable or disable the eight buttons the window has (a disabled button takes no clicks).
	void Enable();
	void Disable();
	bool IsEnabled() const { return m_Enabled; }

	// Whether the object is the window or one of its gadgets.
	bool OwnsGuiObject(const CGuiObject* object) const;

private:
	// The button names, in the order of the observers.
	static constexpr int BUTTON_COUNT = 8;
	static const char* const BUTTON_NAMES[BUTTON_COUNT];

	void OnYearUp();
	void OnYearDown();
	void OnMonthUp();
	void OnMonthDown();
	void OnDayUp();
	void OnDayDown();
	void OnHourUp();
	void OnHourDown();
	// Moves the date by hours (or months), clamps it to the game's span and refreshes.
	void StepHours(int hours);
	void StepMonths(int months);
	void ClampAndRefresh();
	CButtonObserverGlue<CDateWidget>& Observer(int index);

	CButtonObserverGlue<CDateWidget> m_YearUpObserver{this, &CDateWidget::OnYearUp};
	CButtonObserverGlue<CDateWidget> m_YearDownObserver{this, &CDateWidget::OnYearDown};
	CButtonObserverGlue<CDateWidget> m_MonthUpObserver{this, &CDateWidget::OnMonthUp};
	CButtonObserverGlue<CDateWidget> m_MonthDownObserver{this, &CDateWidget::OnMonthDown};
	CButtonObserverGlue<CDateWidget> m_DayUpObserver{this, &CDateWidget::OnDayUp};
	CButtonObserverGlue<CDateWidget> m_DayDownObserver{this, &CDateWidget::OnDayDown};
	CButtonObserverGlue<CDateWidget> m_HourUpObserver{this, &CDateWidget::OnHourUp};
	CButtonObserverGlue<CDateWidget> m_HourDownObserver{this, &CDateWidget::OnHourDown};
	CKyvDate m_Date;
	CFixedWindow* m_pWindow;
	bool m_Enabled = true;
};
