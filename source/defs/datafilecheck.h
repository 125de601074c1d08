#pragma once
// Checks on the data files the start reads, so that a modder learns which file is empty
// or missing instead of meeting a game without the definitions it should hold.

#include "core/string.h"

// Whether the file holds nothing but blanks and "#" comments (an empty file too). A
// file that cannot be read answers false: opening it reports that on its own.
bool IsBlankDataFile(const CString& path);

// Logs, in the category "Error", that the file holds no definitions, in the form of
// the readers' reports (file and line 1), when IsBlankDataFile says so. Answers
// whether it did.
bool ReportBlankDataFile(const CString& path);

// Logs, in the category "Error", that no file of the kind was found in the folder
// (a folder of music lists without one list, an interface folder without its files).
void ReportMissingDataFiles(const CString& folder, const CString& kind);
