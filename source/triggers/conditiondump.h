#pragma once
// The conditions query: for every country of the started game, each triggered modifier
// with whether its "potential" and its "trigger" hold and their tooltip lines. What
// "zorv --dump-conditions" prints, run in the data folder (RunConditionDump,
// startup/dumpqueries.h).

#include "core/string.h"

// The listing for the current game state (countries by database order). Evaluates on
// copies of the scopes it makes, so the game state is left as it was.
CString FormatConditionDump();
