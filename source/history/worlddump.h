#pragma once
// The world as history sets it up at a date, as text: per province its owner,
// controller, cores, buildings and manpower; per country its government, capital,
// ministers, laws and faction, the relations it begins and the sides of the wars it is
// in. The query option "--dump-world DATE[,DATE...]" loads data/, runs history from the
// start date to each date in turn and prints the dump at the last one, so that
// "--dump-world 1941.1.1,1936.1.1" and "--dump-world 1936.1.1" must print the same.

#include "core/string.h"

#include <vector>

class CKyvDate;

// The dump of the world as it stands.
CString FormatWorldDump();
// Loads the game's data, sets the world up at each date in turn and prints the dump at
// the last one to stdout; 1 when the data cannot be loaded or a date is no date.
int RunWorldDump(const CString& dates);
