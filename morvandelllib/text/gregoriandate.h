#pragma once
// CGregorianDate: a calendar date with its hour, held as one int that counts hours.
//
// The calendar has no leap days: every year has 365 days and the months have fixed
// lengths. Year 0 begins at the count 43800000 (5000 years of hours), so every date the
// game meets is a positive count, and dates compare and subtract as plain ints.
// Months and days of the month are 0-based in every getter and setter (January is
// month 0, the first day is day 0); only texts show them 1-based.
//
// The setters do not clamp: a day beyond the month's length runs on into the following
// days and months (day 29 of February is March 2), and months from 12 up carry into the
// years (month 12 is January of the next year).

#include "core/string.h"

#include <compare>
#include <cstdint>

class CLocalisedText;
struct SGrammar;

class CGregorianDate
{
public:
	// The hour count of year 0, January 1, hour 0.
	static constexpr int32_t YEAR_ZERO = 43800000;
	static constexpr int HOURS_PER_DAY = 24;
	static constexpr int DAYS_PER_YEAR = 365;
	static constexpr int MONTHS_PER_YEAR = 12;
	static constexpr int DAYS_PER_WEEK = 7;

	CGregorianDate() = default;
	explicit CGregorianDate(int32_t hourCount) : m_Hours(hourCount) {}

	int32_t GetHourCount() const { return m_Hours; }
	void SetHourCount(int32_t hourCount) { m_Hours = hourCount; }

	int GetYear() const;
	int GetDayOfYear() const;      // 0..364 (negative inside years before year 0)
	int GetMonthOfYear() const;    // 0..11
	int GetDayOfMonth() const;     // 0-based
	int GetHourOfDay() const;      // 0..23
	int GetTotalDays() const;      // days since year 0, January 1
	int GetDayOfWeek() const;      // 0 Monday .. 6 Sunday; negative: no weekday

	void AddHours(int hours);
	void AddDays(int days);
	// Adds n months (n may be negative), carrying into the year; day and hour stay.
	void AddMonths(int months);

	void SetYear(int year);
	void SetMonth(int month);
	void SetDayOfMonth(int day);

	// The month's or weekday's localisation key as a text; the short key when asked.
	CLocalisedText GetMonthName(bool shortForm) const;
	CLocalisedText GetWeekdayName(bool shortForm) const;

	// The date by a pattern of words (y, m, mw, mws, d, dw, dws, e, h, p, w); other
	// words are copied. Words are joined without separators: "w" puts in a space.
	CString Format(const CString& pattern, const SGrammar& settings) const;

	static int GetMonthLength(int month);  // 0 for a month outside 0..11
	static const char* GetMonthKey(int month, bool shortForm);    // "" outside 0..11
	static const char* GetWeekdayKey(int weekday, bool shortForm); // "" outside 0..6

	bool operator==(const CGregorianDate& other) const = default;
	auto operator<=>(const CGregorianDate& other) const = default;

private:
	// Stores 43800000 + s * 24 * (365 * |year| + daysIntoYear) + hour, s being the sign of
	// the year (so years before 0 mirror the count), or with s applied to the hour as
	// well. Computed wide and kept to the low 32 bits, as the count wraps.
	void SetFromParts(int year, int64_t daysIntoYear, int64_t hour, bool signAppliesToHour);

	int32_t m_Hours = YEAR_ZERO;
};
