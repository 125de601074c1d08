#include "text/kyvdate.h"

#include "text/localisedtext.h"

#include <charconv>
#include <climits>
#include <cstdio>

namespace
{
SGrammar NeutralTextSettings()
{
	return SGrammar{};
}

CKyvDate::TextSettingsSource g_TextSettingsSource = &NeutralTextSettings;

// Days from January 1 to the first day of each month.
constexpr int MONTH_START_DAYS[CGregorianDate::MONTHS_PER_YEAR] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The last year a date is counted directly from its text (see Parse).
constexpr int FAST_PARSE_LAST_YEAR = 200000;
static_assert(int64_t{CGregorianDate::YEAR_ZERO} + int64_t{24} * 365 * (FAST_PARSE_LAST_YEAR + 1) < INT32_MAX,
              "the directly counted dates fit the hour count");

bool IsScanSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads one decimal int as "%d" does: white space, an optional sign, digits. A value
// beyond the int range is held at its end (one short of INT_MIN, so that the callers
// may subtract 1). Answers false, and leaves the position, when no digit is there.
bool ScanInt(const char*& position, int& value)
{
	const char* p = position;
	while (IsScanSpace(*p))
		++p;
	bool negative = false;
	if (*p == '+' || *p == '-')
		negative = *p++ == '-';
	if (*p < '0' || *p > '9')
		return false;
	int64_t magnitude = 0;
	for (; *p >= '0' && *p <= '9'; ++p)
	{
		if (magnitude <= INT_MAX)
			magnitude = magnitude * 10 + (*p - '0');
	}
	if (magnitude > INT_MAX)
		magnitude = INT_MAX;
	value = static_cast<int>(negative ? -magnitude : magnitude);
	position = p;
	return true;
}

CString FormatNumbers(const char* format, int a, int b, int c, int d)
{
	char buffer[64];
	std::snprintf(buffer, sizeof(buffer), format, a, b, c, d);
	return CString(buffer);
}

CString NumberText(int value)
{
	char buffer[16];
	std::snprintf(buffer, sizeof(buffer), "%d", value);
	return CString(buffer);
}
} // namespace

const CKyvDate& CKyvDate::GetFarFuture()
{
	static const CKyvDate date("9999.1.1");
	return date;
}

const CKyvDate& CKyvDate::GetHistoryStart()
{
	static const CKyvDate date("-1.1.1");
	return date;
}

const CKyvDate& CKyvDate::GetUndatedHistoryEnd()
{
	static const CKyvDate date("2.1.1");
	return date;
}

const CKyvDate& CKyvDate::GetNullDate()
{
	static const CKyvDate date("1.1.1");
	return date;
}

CKyvDate::CKyvDate() : CGregorianDate(GetNullDate())
{
}

CKyvDate::CKyvDate(const CString& text)
{
	Parse(text);
}

CKyvDate::CKyvDate(const char* text)
{
	Parse(CString(text));
}

void CKyvDate::Parse(const CString& text)
{
	// Up to four numbers joined by points; a number that cannot be read ends the scan
	// and it and the ones after it count as 0.
	int numbers[4] = {0, 0, 0, 0};
	const char* position = text.GetCharPtr();
	for (int i = 0; i < 4; ++i)
	{
		if (i > 0)
		{
			if (*position != '.')
				break;
			++position;
		}
		if (!ScanInt(position, numbers[i]))
			break;
	}

	// A date inside its calendar (the dates of data files and saves) is the count
	// itself: the setters below make the same count for it, at about 300 instructions,
	// as each of them takes the date apart and puts it together again. The years are
	// bounded so that the count stays far inside its 32 bits.
	const int year = numbers[0];
	const int month = numbers[1];
	const int day = numbers[2];
	const int hour = numbers[3];
	if (year >= 0 && year <= FAST_PARSE_LAST_YEAR && month >= 1 && month <= MONTHS_PER_YEAR && day >= 1 &&
	    day <= 31 && hour >= 0 && hour < HOURS_PER_DAY)
	{
		const int days = DAYS_PER_YEAR * year + MONTH_START_DAYS[month - 1] + day - 1;
		SetHourCount(YEAR_ZERO + HOURS_PER_DAY * days + hour);
		return;
	}

	// Start from year 0, January 1, hour 0, so the date held before cannot leak in
	// through the setters, which each keep the components they do not set.
	SetHourCount(YEAR_ZERO);
	SetYear(numbers[0]);
	SetMonth(numbers[1] - 1);
	SetDayOfMonth(numbers[2] - 1);
	AddHours(static_cast<int>(static_cast<int64_t>(numbers[3]) - GetHourOfDay()));
}

CString CKyvDate::ToString() const
{
	// "%d.%d.%d.%d" written by to_chars, the same digits: saves write a date for every
	// spy presence, unit and history entry, and a formatted print took about 1,700
	// instructions a date.
	char buffer[48];
	char* const end = buffer + sizeof(buffer);
	char* write = std::to_chars(buffer, end, GetYear()).ptr;
	*write++ = '.';
	write = std::to_chars(write, end, GetMonthOfYear() + 1).ptr;
	*write++ = '.';
	write = std::to_chars(write, end, GetDayOfMonth() + 1).ptr;
	*write++ = '.';
	write = std::to_chars(write, end, GetHourOfDay()).ptr;
	return CString(buffer, static_cast<int>(write - buffer));
}

CString CKyvDate::ToFileString() const
{
	return FormatNumbers("%d_%02d_%02d_%02d", GetYear(), GetMonthOfYear() + 1, GetDayOfMonth() + 1,
	                     GetHourOfDay());
}

CString CKyvDate::ToDisplayString() const
{
	return ToDisplayString(g_TextSettingsSource());
}

void CKyvDate::WriteDisplayString(CString& text) const
{
	WriteDisplayString(g_TextSettingsSource(), text);
}

CString CKyvDate::ToDisplayString(const SGrammar& settings) const
{
	CString text;
	WriteDisplayString(settings, text);
	return text;
}

void CKyvDate::WriteDisplayString(const SGrammar& settings, CString& text) const
{
	// " %d:00, %d %s, %d": hour, day, month name, year. Built without a fixed working
	// area, so a long localised month name is kept whole.
	text.Assign(" ", 1);
	text += NumberText(GetHourOfDay());
	text += ":00, ";
	text += NumberText(GetDayOfMonth() + 1);
	text += ' ';
	text += GetMonthName(false).Format(settings);
	text += ", ";
	text += NumberText(GetYear());
}

CString CKyvDate::ToShortDisplayString(bool shortMonthName, bool withHour) const
{
	return ToShortDisplayString(shortMonthName, withHour, g_TextSettingsSource());
}

CString CKyvDate::ToShortDisplayString(bool shortMonthName, bool withHour, const SGrammar& settings) const
{
	// "%d %s %d %d:00" with the hour, "%d %s %d" without: year, month name, day, hour.
	CString text = NumberText(GetYear());
	text += ' ';
	text += GetMonthName(shortMonthName).Format(settings);
	text += ' ';
	text += NumberText(GetDayOfMonth() + 1);
	if (withHour)
	{
		text += ' ';
		text += NumberText(GetHourOfDay());
		text += ":00";
	}
	return text;
}

void CKyvDate::SetTextSettingsSource(TextSettingsSource source)
{
	g_TextSettingsSource = source != nullptr ? source : &NeutralTextSettings;
}
