#pragma once
// The world as history sets it up at a date, as text: per province its owner,
// controller, cores, buildings and manpower; per country its government, capital,
// ministers, laws and faction, the relations it begins and the sides of the wars it is
// in. The query option "--dump-world" prints it (RunWorldDump, startup/dumpqueries.h).

#include "core/string.h"

// The dump of the world as it stands.
CString FormatWorldDump();
