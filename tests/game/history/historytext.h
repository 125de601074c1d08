#pragma once
// Histories filled and shown as text, the form the history files and saves use.

#include "defs/historyentry.h"
#include "text/kyvdate.h"

#include "../../common/memorysource.h"

#include <string>

// Reads the text into the history as a file would be read.
inline void ReadHistoryText(CHistoryContainer& history, const std::string& text, const char* name = "test.txt")
{
	CMemorySource source(text, false, name);
	history.ReadBlock(source.Reader());
}

// One statement "key = value" dated on the date.
inline void AddStatement(CHistoryContainer& history, const CKyvDate& date, const std::string& key,
                         const std::string& value)
{
	ReadHistoryText(history, date.ToString().GetStdString() + " = { " + key + " = " + value + " }");
}

// The history as written.
inline std::string HistoryText(const CHistoryContainer& history)
{
	return WrittenText([&history](CWriter& writer) { history.Write(writer); });
}
