#pragma once
// The query runs that set a game up from the working folder's data and print what it
// holds: "--dump-world" (history/worlddump.h) and "--dump-conditions"
// (triggers/conditiondump.h), "--dump-intel TAG". Each answers the process's exit code.

#include "core/string.h"

// Loads the game's data, runs history from the start date to each date of the list
// ("1936.1.1,1941.1.1": dates separated by commas) in turn and prints the world dump at
// the last one to stdout, so that "1941.1.1,1936.1.1" and "1936.1.1" print the same.
// 1 when the data cannot be loaded or a date is no date.
int RunWorldDump(const CString& dates);

// Loads the data of the working folder, starts a new game as the headless run does and
// prints the conditions listing to stdout. The answer of the process: 0, or 1 when the
// data cannot be loaded.
int RunConditionDump();

// Loads the data of the working folder, starts a new game as the headless run does (the
// intel levels recomputed as at every start) and prints, for the country of that tag,
// one line per province: its id, its intel level and its name ("118 9 Berlin"). 1 when
// the data cannot be loaded or the tag names no country.
int RunIntelDump(const CString& tag);
