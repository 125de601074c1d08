#include "text/gregoriandate.h"
#include "text/kyvdate.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace
{
// Year 1936, 0-based month and day, hour.
CGregorianDate MakeDate(int year, int month, int day, int hour = 0)
{
	CGregorianDate date;
	date.SetYear(year);
	date.SetMonth(month);
	date.SetDayOfMonth(day);
	date.AddHours(hour);
	return date;
}

struct SParts
{
	int year, month, day, hour;
};

SParts PartsOf(const CGregorianDate& date)
{
	return {date.GetYear(), date.GetMonthOfYear(), date.GetDayOfMonth(), date.GetHourOfDay()};
}

bool operator==(const SParts& a, const SParts& b)
{
	return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour;
}

std::ostream& operator<<(std::ostream& out, const SParts& p)
{
	return out << p.year << "." << p.month << "." << p.day << "." << p.hour << " (0-based month/day)";
}

// A text database with translated month and weekday names, so that the tests see the
// names come from the database and not from the keys.
class DateNames : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CreateTextDatabase("January;Janvier\nJan;Jnv\nMarch;Mars\nMar;Mrs\nMonday;Lundi\nMon;Lun\n"
		                   "Sunday;Dimanche\nSun;Dim\n",
		                   LANGUAGE_ENGLISH);
		m_Settings.Language = LANGUAGE_ENGLISH;
	}
	void TearDown() override { SetTextDatabase(new CTextDatabase()); }

	SGrammar m_Settings;
};
} // namespace

TEST(DateCalendar, CountsAndComponents)
{
	CGregorianDate start;
	EXPECT_EQ(start.GetHourCount(), 43800000);
	EXPECT_EQ(PartsOf(start), (SParts{0, 0, 0, 0}));

	EXPECT_EQ(MakeDate(1936, 0, 0).GetHourCount(), 60759360);

	// The last hour of a year and the first of the next.
	CGregorianDate last = MakeDate(1935, 11, 30, 23);
	EXPECT_EQ(PartsOf(last), (SParts{1935, 11, 30, 23}));
	EXPECT_EQ(last.GetDayOfYear(), 364);
	last.AddHours(1);
	EXPECT_EQ(PartsOf(last), (SParts{1936, 0, 0, 0}));

	// Month boundaries through the year: the first day of each month.
	const int firstDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
	for (int month = 0; month < 12; ++month)
	{
		CGregorianDate date = MakeDate(1940, month, 0);
		EXPECT_EQ(date.GetDayOfYear(), firstDays[month]) << month;
		EXPECT_EQ(date.GetMonthOfYear(), month);
		date.AddDays(-1);
		EXPECT_EQ(date.GetMonthOfYear(), month == 0 ? 11 : month - 1) << month;
		EXPECT_EQ(date.GetDayOfMonth(), CGregorianDate::GetMonthLength(month == 0 ? 11 : month - 1) - 1);
	}
}

TEST(DateCalendar, Weekdays)
{
	CGregorianDate date;
	EXPECT_LT(date.GetDayOfWeek(), 0);  // day 0 has no weekday
	date.SetHourCount(43800024);
	EXPECT_EQ(date.GetDayOfWeek(), 0);  // Monday
	date.AddDays(6);
	EXPECT_EQ(date.GetDayOfWeek(), 6);  // Sunday
	date.AddDays(1);
	EXPECT_EQ(date.GetDayOfWeek(), 0);
}

TEST(DateCalendar, SettersRunOnInsteadOfClamping)
{
	// Day 29 of February is March 2.
	CGregorianDate date = MakeDate(1936, 1, 0, 5);
	date.SetDayOfMonth(29);
	EXPECT_EQ(PartsOf(date), (SParts{1936, 2, 1, 5}));

	// Month 12 is January of the next year; the day and hour stay.
	date = MakeDate(1936, 4, 9, 7);
	date.SetMonth(12);
	EXPECT_EQ(PartsOf(date), (SParts{1937, 0, 9, 7}));

	// A month 0 or below is January.
	date.SetMonth(-3);
	EXPECT_EQ(PartsOf(date), (SParts{1937, 0, 9, 7}));

	// SetYear keeps the day of the year and the hour.
	date = MakeDate(1936, 6, 14, 22);
	date.SetYear(1941);
	EXPECT_EQ(PartsOf(date), (SParts{1941, 6, 14, 22}));
}

TEST(DateCalendar, MonthsAboveTwelveCarryIntoYears)
{
	// Month numbers from data texts and saves can be anything; they carry into years
	// in the same way month 12 does.
	struct SCase
	{
		int month;
		SParts expected;
	};
	const SCase cases[] = {
		{13, {1937, 1, 3, 0}},
		{23, {1937, 11, 3, 0}},
		{24, {1938, 0, 3, 0}},
		{12 * 100 + 5, {2036, 5, 3, 0}},
	};
	for (const SCase& c : cases)
	{
		CGregorianDate date = MakeDate(1936, 0, 3);
		date.SetMonth(c.month);
		EXPECT_EQ(PartsOf(date), c.expected) << "month " << c.month;
	}
}

TEST(DateCalendar, AddMonthsCarriesBothWays)
{
	struct SCase
	{
		int months;
		SParts expected;
	};
	const SCase cases[] = {
		{-1, {1935, 11, 14, 3}},
		{-13, {1934, 11, 14, 3}},
		{12, {1937, 0, 14, 3}},
		{1, {1936, 1, 14, 3}},
		{-12, {1935, 0, 14, 3}},
		{25, {1938, 1, 14, 3}},
		{0, {1936, 0, 14, 3}},
	};
	for (const SCase& c : cases)
	{
		CGregorianDate date = MakeDate(1936, 0, 14, 3);
		date.AddMonths(c.months);
		EXPECT_EQ(PartsOf(date), c.expected) << "months " << c.months;
	}

	// A day that the new month lacks runs on into the next one: January 31 plus one
	// month is March 3.
	CGregorianDate date = MakeDate(1936, 0, 30);
	date.AddMonths(1);
	EXPECT_EQ(PartsOf(date), (SParts{1936, 2, 2, 0}));
}

TEST(DateCalendar, ComparesAsCounts)
{
	CGregorianDate a = MakeDate(1936, 0, 0);
	CGregorianDate b = a;
	b.AddHours(1);
	EXPECT_LT(a, b);
	EXPECT_NE(a, b);
	b.AddHours(-1);
	EXPECT_EQ(a, b);
}

TEST(DateParse, TextsFromDataFiles)
{
	struct SCase
	{
		const char* text;
		SParts expected;
	};
	const SCase cases[] = {
		{"1936.1.1", {1936, 0, 0, 0}},
		{"1936.1.1.13", {1936, 0, 0, 13}},
		{"1936", {1935, 11, 30, 0}},         // month and day missing count as 0
		{"1936.2.30", {1936, 2, 1, 0}},      // runs on into March
		{"1936.3", {1936, 1, 27, 0}},        // day 0 is the last of the month before
		{" 1941. 6.22", {1941, 5, 21, 0}},   // white space before each number
		{"1939.9.1.0junk", {1939, 8, 0, 0}},
		{"1939.9.x.5", {1939, 7, 30, 0}},    // reading stops at x: day and hour 0
		{"1936.14.1", {1937, 1, 0, 0}},      // month 14 carries into the next year
		{"1936.1.1.30", {1936, 0, 1, 6}},    // hours beyond the day run on
		{"", {0, 0, -1, 0}},                 // year 0, day -1: the hour before year 0 began
		{"abc", {0, 0, -1, 0}},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(PartsOf(CKyvDate(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(DateParse, HourCountsAndConstants)
{
	EXPECT_EQ(CKyvDate("1936.1.1").GetHourCount(), 60759360);
	EXPECT_EQ(CKyvDate::GetFarFuture().GetHourCount(), 131391240);
	EXPECT_EQ(CKyvDate::GetHistoryStart().GetHourCount(), 43791240);
	EXPECT_EQ(CKyvDate::GetUndatedHistoryEnd().GetHourCount(), 43817520);
	EXPECT_EQ(CKyvDate::GetNullDate().GetHourCount(), 43808760);
	EXPECT_EQ(CKyvDate().GetHourCount(), 43808760);
	EXPECT_EQ(CKyvDate::GetHistoryStart().GetYear(), -1);
}

TEST(DateParse, ResultDependsOnlyOnTheText)
{
	// Parsing into a date that already holds another day gives the same as a new date.
	CKyvDate date("1936.1.31.17");
	date.Parse("1936.2.1");
	EXPECT_EQ(date, CKyvDate("1936.2.1"));
	EXPECT_EQ(PartsOf(date), (SParts{1936, 1, 0, 0}));
}

TEST(DateParse, CountedDatesMatchTheSetters)
{
	// A date inside the calendar is counted straight from its numbers; every text must
	// give the count the setters give, inside the calendar, at its edges and outside it.
	const auto bySetters = [](int year, int month, int day, int hour) {
		CGregorianDate date(CGregorianDate::YEAR_ZERO);
		date.SetYear(year);
		date.SetMonth(month - 1);
		date.SetDayOfMonth(day - 1);
		date.AddHours(hour - date.GetHourOfDay());
		return date.GetHourCount();
	};
	for (int year : {0, 1, 1936, 199999, 200000, 200001, -1, -1936})
		for (int month = 0; month <= 13; ++month)
			for (int day = -1; day <= 32; ++day)
				for (int hour = -1; hour <= 24; ++hour)
				{
					char text[64];
					std::snprintf(text, sizeof(text), "%d.%d.%d.%d", year, month, day, hour);
					ASSERT_EQ(CKyvDate(text).GetHourCount(), bySetters(year, month, day, hour)) << text;
				}
}

TEST(DateParse, NumbersBeyondTheIntRangeAreHeldAtItsEnds)
{
	EXPECT_EQ(CKyvDate("99999999999999.1.1"), CKyvDate("2147483647.1.1"));
	EXPECT_EQ(CKyvDate("1.99999999999.1"), CKyvDate("1.2147483647.1"));
	EXPECT_EQ(CKyvDate("1.1.-99999999999.1"), CKyvDate("1.1.-2147483647.1"));
	EXPECT_EQ(CKyvDate("-2147483648.-2147483648"), CKyvDate("-2147483647.-2147483647"));
}

TEST(DateText, DataFileAndFileNameForms)
{
	EXPECT_EQ(CKyvDate("1936.1.1").ToString(), "1936.1.1.0");
	EXPECT_EQ(CKyvDate("1936.1.1.13").ToString(), "1936.1.1.13");
	EXPECT_EQ(CKyvDate("1936.1.1.13").ToFileString(), "1936_01_01_13");
	EXPECT_EQ(CKyvDate("1941.12.7.5").ToFileString(), "1941_12_07_05");
	EXPECT_EQ(CKyvDate().ToString(), "1.1.1.0");

	// The text form reads back to the same date.
	for (const char* text : {"1936.1.1", "1939.9.1.7", "1941.6.22.23", "9999.1.1", "1935.12.31.23"})
	{
		CKyvDate date(text);
		EXPECT_EQ(CKyvDate(date.ToString()), date) << text;
	}
}

TEST_F(DateNames, MonthAndWeekdayNamesComeFromTheTextDatabase)
{
	CGregorianDate january = MakeDate(1936, 0, 4);
	EXPECT_EQ(january.GetMonthName(false).Format(m_Settings), "Janvier");
	EXPECT_EQ(january.GetMonthName(true).Format(m_Settings), "Jnv");

	CGregorianDate monday(43800024);
	EXPECT_EQ(monday.GetWeekdayName(false).Format(m_Settings), "Lundi");
	EXPECT_EQ(monday.GetWeekdayName(true).Format(m_Settings), "Lun");

	// Day 0 has no weekday: the empty key.
	EXPECT_EQ(CGregorianDate().GetWeekdayName(false).Format(m_Settings), "");

	EXPECT_STREQ(CGregorianDate::GetMonthKey(12, false), "");
	EXPECT_STREQ(CGregorianDate::GetMonthKey(-1, true), "");
	EXPECT_STREQ(CGregorianDate::GetMonthKey(4, true), "May");
	EXPECT_STREQ(CGregorianDate::GetWeekdayKey(2, false), "Wednesday");
}

TEST_F(DateNames, PatternFormat)
{
	CGregorianDate date = MakeDate(1936, 0, 4, 13);
	struct SCase
	{
		const char* pattern;
		const char* expected;
	};
	const SCase cases[] = {
		{"h :00 w d , w mw w y", "13:00 5, Janvier 1936"},
		{"d mw", "5Janvier"},                // no "w": written together
		{"D  \t M\nY", "511936"},             // upper case words, any white space between
		{"mws w e", "Jnv AD"},
		{"Mw mW", "MwmW"},                    // mixed case is copied as it stands
		{"p", "PM"},
		{"", ""},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(date.Format(c.pattern, m_Settings), c.expected) << '"' << c.pattern << '"';

	date.AddHours(-1);
	EXPECT_EQ(date.Format("p H", m_Settings), "AM12");

	// 1936.1.5 is a Monday in this calendar (day 1 of year 0 is one).
	EXPECT_EQ(date.Format("dw w dws", m_Settings), "Lundi Lun");
	date.AddDays(6);
	EXPECT_EQ(date.Format("dw w dws", m_Settings), "Dimanche Dim");

	CGregorianDate before(CKyvDate::GetHistoryStart());
	EXPECT_EQ(before.Format("y e", m_Settings), "1BC");
}

TEST_F(DateNames, DisplayForms)
{
	CKyvDate date("1936.1.5.13");
	EXPECT_EQ(date.ToDisplayString(m_Settings), " 13:00, 5 Janvier, 1936");
	EXPECT_EQ(date.ToShortDisplayString(true, false, m_Settings), "1936 Jnv 5");
	EXPECT_EQ(date.ToShortDisplayString(false, true, m_Settings), "1936 Janvier 5 13:00");

	// The forms without settings take the player's settings from the installed source.
	CKyvDate::SetTextSettingsSource([] {
		SGrammar settings;
		settings.Language = LANGUAGE_ENGLISH;
		return settings;
	});
	EXPECT_EQ(CKyvDate("1936.3.2.0").ToDisplayString(), " 0:00, 2 Mars, 1936");
	EXPECT_EQ(CKyvDate("1936.3.2.4").ToShortDisplayString(true, true), "1936 Mrs 2 4:00");
	CKyvDate::SetTextSettingsSource(nullptr);

	// A long month name is kept whole.
	CreateTextDatabase(CString("January;") + CString(std::string(200, 'J')) + "\n", LANGUAGE_ENGLISH);
	EXPECT_EQ(date.ToDisplayString(m_Settings).GetLength(), 200 + 16);
}
