#pragma once
// CKyvDate: the game's date, a CGregorianDate with the text forms of data files, saves,
// file names and the interface. Data files write dates as year, month and day joined by
// points ("1936.1.1"), with an optional fourth number for the hour; saves write all four.
//
// A default-constructed date is "1.1.1", which the game uses as "never set".

#include "text/gregoriandate.h"

struct SGrammar;

class CKyvDate : public CGregorianDate
{
public:
	// The fixed dates of the game, each parsed from its text once.
	static const CKyvDate& GetFarFuture();          // "9999.1.1"
	static const CKyvDate& GetHistoryStart();       // "-1.1.1"
	static const CKyvDate& GetUndatedHistoryEnd();  // "2.1.1"
	static const CKyvDate& GetNullDate();           // "1.1.1", the default

	CKyvDate();
	explicit CKyvDate(const CGregorianDate& date) : CGregorianDate(date) {}
	explicit CKyvDate(int32_t hourCount) : CGregorianDate(hourCount) {}
	explicit CKyvDate(const CString& text);
	explicit CKyvDate(const char* text);

	// Sets the date from up to four numbers joined by points: year.month.day.hour,
	// month and day 1-based. Numbers that are missing count as 0, so "1936" alone is
	// 1935.12.31 and a day beyond its month runs on ("1936.2.30" is March 2). The result
	// depends only on the numbers, never on the date held before.
	void Parse(const CString& text);

	// "1936.1.1.0": the form of data files and saves.
	CString ToString() const;
	// "1936_01_01_00": a form for file names.
	CString ToFileString() const;
	// " 13:00, 5 January, 1936": hour, day, the long month name and year, with a leading
	// space. The forms with an SGrammar format the month name with those text settings;
	// the others with the player's.
	CString ToDisplayString() const;
	CString ToDisplayString(const SGrammar& settings) const;
	// The same text written over `text`, whose storage is used again: a clock shown
	// every hour costs the heap nothing once its longest date has been written.
	void WriteDisplayString(const SGrammar& settings, CString& text) const;
	// The same in the installed text settings, as ToDisplayString() takes them.
	void WriteDisplayString(CString& text) const;
	// "1936 Jan 5 13:00" with the hour, "1936 Jan 5" without; short or long month name.
	CString ToShortDisplayString(bool shortMonthName, bool withHour) const;
	CString ToShortDisplayString(bool shortMonthName, bool withHour, const SGrammar& settings) const;

	// Where the display forms take the player's text settings from. The game installs
	// its settings object's accessor at start-up; until then the neutral record is used.
	using TextSettingsSource = SGrammar (*)();
	static void SetTextSettingsSource(TextSettingsSource source);
};
