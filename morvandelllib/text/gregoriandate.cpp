#include "text/gregoriandate.h"

#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include <charconv>
#include <cstdlib>

namespace
{
constexpr int MONTH_LENGTHS[CGregorianDate::MONTHS_PER_YEAR] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days from January 1 to the first day of month 0..12 (12 is the whole year).
constexpr int DAYS_BEFORE_MONTH[CGregorianDate::MONTHS_PER_YEAR + 1] = {
	0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

const char* const LONG_MONTH_KEYS[CGregorianDate::MONTHS_PER_YEAR] = {
	"January", "February", "March",     "April",   "May",      "June",
	"July",    "August",   "September", "October", "November", "December"};
const char* const SHORT_MONTH_KEYS[CGregorianDate::MONTHS_PER_YEAR] = {
	"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LONG_WEEKDAY_KEYS[CGregorianDate::DAYS_PER_WEEK] = {
	"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const SHORT_WEEKDAY_KEYS[CGregorianDate::DAYS_PER_WEEK] = {
	"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Days from January 1 to the first day of the month. Months from 12 up carry into
// whole years, so a month number read from a data file or a save can never index past
// the table; months of 0 and below are January.
int64_t DaysBeforeMonth(int64_t month)
{
	if (month <= 0)
		return 0;
	return CGregorianDate::DAYS_PER_YEAR * (month / CGregorianDate::MONTHS_PER_YEAR) +
	       DAYS_BEFORE_MONTH[month % CGregorianDate::MONTHS_PER_YEAR];
}

// The count as a 64-bit offset from year 0: no 32-bit overflow in the arithmetic.
int64_t Offset(int32_t hours)
{
	return static_cast<int64_t>(hours) - CGregorianDate::YEAR_ZERO;
}

// Keeps the low 32 bits, as the 32-bit count wraps.
int32_t Wrap(int64_t value)
{
	return static_cast<int32_t>(static_cast<uint32_t>(value));
}

void AppendNumber(CString& text, int64_t value)
{
	char digits[24];
	auto result = std::to_chars(digits, digits + sizeof(digits), value);
	text += CString(digits, static_cast<int>(result.ptr - digits));
}

bool IsPatternSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

int CGregorianDate::GetTotalDays() const
{
	return static_cast<int>(Offset(m_Hours) / HOURS_PER_DAY);
}

int CGregorianDate::GetHourOfDay() const
{
	return static_cast<int>(Offset(m_Hours) % HOURS_PER_DAY);
}

int CGregorianDate::GetYear() const
{
	return GetTotalDays() / DAYS_PER_YEAR;
}

int CGregorianDate::GetDayOfYear() const
{
	return GetTotalDays() - DAYS_PER_YEAR * GetYear();
}

int CGregorianDate::GetMonthOfYear() const
{
	int rest = GetDayOfYear();
	int month = 0;
	while (month < MONTHS_PER_YEAR && rest - MONTH_LENGTHS[month] >= 0)
	{
		rest -= MONTH_LENGTHS[month];
		++month;
	}
	return month;
}

int CGregorianDate::GetDayOfMonth() const
{
	return GetDayOfYear() - static_cast<int>(DaysBeforeMonth(GetMonthOfYear()));
}

int CGregorianDate::GetDayOfWeek() const
{
	return static_cast<int>((static_cast<int64_t>(GetTotalDays()) - 1) % DAYS_PER_WEEK);
}

void CGregorianDate::AddHours(int hours)
{
	m_Hours = Wrap(static_cast<int64_t>(m_Hours) + hours);
}

void CGregorianDate::AddDays(int days)
{
	m_Hours = Wrap(static_cast<int64_t>(m_Hours) + static_cast<int64_t>(days) * HOURS_PER_DAY);
}

void CGregorianDate::SetFromParts(int year, int64_t daysIntoYear, int64_t hour, bool signAppliesToHour)
{
	const int64_t sign = year < 0 ? -1 : 1;
	const int64_t days = static_cast<int64_t>(DAYS_PER_YEAR) * std::llabs(static_cast<int64_t>(year)) + daysIntoYear;
	int64_t offset;
	if (signAppliesToHour)
		offset = sign * (hour + HOURS_PER_DAY * days);
	else
		offset = sign * HOURS_PER_DAY * days + hour;
	m_Hours = Wrap(YEAR_ZERO + offset);
}

void CGregorianDate::SetYear(int year)
{
	SetFromParts(year, GetDayOfYear(), GetHourOfDay(), false);
}

void CGregorianDate::SetMonth(int month)
{
	SetFromParts(GetYear(), DaysBeforeMonth(month) + GetDayOfMonth(), GetHourOfDay(), false);
}

void CGregorianDate::SetDayOfMonth(int day)
{
	SetFromParts(GetYear(), DaysBeforeMonth(GetMonthOfYear()) + day, GetHourOfDay(), true);
}

void CGregorianDate::AddMonths(int months)
{
	const int64_t total = static_cast<int64_t>(GetMonthOfYear()) + months;
	int64_t years = total / MONTHS_PER_YEAR;
	if (total % MONTHS_PER_YEAR < 0)
		--years;  // floor, so the month below is 0..11
	const int month = static_cast<int>(total - MONTHS_PER_YEAR * years);
	if (years != 0)
		SetYear(static_cast<int>(GetYear() + years));
	SetMonth(month);
}

int CGregorianDate::GetMonthLength(int month)
{
	return month >= 0 && month < MONTHS_PER_YEAR ? MONTH_LENGTHS[month] : 0;
}

const char* CGregorianDate::GetMonthKey(int month, bool shortForm)
{
	if (month < 0 || month >= MONTHS_PER_YEAR)
		return "";
	return shortForm ? SHORT_MONTH_KEYS[month] : LONG_MONTH_KEYS[month];
}

const char* CGregorianDate::GetWeekdayKey(int weekday, bool shortForm)
{
	if (weekday < 0 || weekday >= DAYS_PER_WEEK)
		return "";
	return shortForm ? SHORT_WEEKDAY_KEYS[weekday] : LONG_WEEKDAY_KEYS[weekday];
}

namespace
{
// The text of a calendar name's key. A key that no localisation file defines gets an entry
// showing the key the first time it is asked for, which takes memory: a new month's first
// date text would do so in the middle of a game. When one name is missing, every month's
// and weekday's name is entered at once, the first time a date is shown.
CLocalisedText CalendarName(const char* key)
{
	const CString name(key);
	if (!name.IsEmpty() && !GetTextDatabase().HasKey(name))
	{
		for (int month = 0; month < CGregorianDate::MONTHS_PER_YEAR; ++month)
			for (const char* calendarKey : {LONG_MONTH_KEYS[month], SHORT_MONTH_KEYS[month]})
				CLocalisedText{CString(calendarKey)};
		for (int weekday = 0; weekday < CGregorianDate::DAYS_PER_WEEK; ++weekday)
			for (const char* calendarKey : {LONG_WEEKDAY_KEYS[weekday], SHORT_WEEKDAY_KEYS[weekday]})
				CLocalisedText{CString(calendarKey)};
	}
	return CLocalisedText(name);
}
}  // namespace

CLocalisedText CGregorianDate::GetMonthName(bool shortForm) const
{
	return CalendarName(GetMonthKey(GetMonthOfYear(), shortForm));
}

CLocalisedText CGregorianDate::GetWeekdayName(bool shortForm) const
{
	return CalendarName(GetWeekdayKey(GetDayOfWeek(), shortForm));
}

CString CGregorianDate::Format(const CString& pattern, const SGrammar& settings) const
{
	CString result;
	const std::string& text = pattern.GetStdString();
	size_t position = 0;
	while (position < text.size())
	{
		if (IsPatternSpace(text[position]))
		{
			++position;
			continue;
		}
		size_t end = position;
		while (end < text.size() && !IsPatternSpace(text[end]))
			++end;
		const std::string_view word(text.data() + position, end - position);
		position = end;

		if (word == "y" || word == "Y")
			AppendNumber(result, std::llabs(static_cast<int64_t>(GetYear())));
		else if (word == "m" || word == "M")
			AppendNumber(result, GetMonthOfYear() + 1);
		else if (word == "mw" || word == "MW")
			result += GetMonthName(false).Format(settings);
		else if (word == "mws" || word == "MWS")
			result += GetMonthName(true).Format(settings);
		else if (word == "d" || word == "D")
			AppendNumber(result, GetDayOfMonth() + 1);
		else if (word == "dw" || word == "DW")
			result += GetWeekdayName(false).Format(settings);
		else if (word == "dws" || word == "DWS")
			result += GetWeekdayName(true).Format(settings);
		else if (word == "e" || word == "E")
			result += GetYear() < 0 ? "BC" : "AD";
		else if (word == "h" || word == "H")
			AppendNumber(result, GetHourOfDay());
		else if (word == "p" || word == "P")
			result += GetHourOfDay() < 13 ? "AM" : "PM";
		else if (word == "w" || word == "W")
			result += ' ';
		else
			result += CString(word);
	}
	return result;
}
