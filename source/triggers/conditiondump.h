#pragma once
// The conditions query: for every country of the started game, each triggered modifier
// with whether its "potential" and its "trigger" hold and their tooltip lines. What
// "zorv --dump-conditions" prints, run in the data folder.

#include "core/string.h"

// The listing for the current game state (countries by database order). Evaluates on
// copies of the scopes it makes, so the game state is left as it was.
CString FormatConditionDump();

// Loads the data of the working folder, starts a new game as the headless run does and
// prints FormatConditionDump to stdout. The answer of the process: 0, or 1 when the
// data cannot be loaded.
int RunConditionDump();
