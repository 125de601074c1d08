#pragma once
// The texts units and sub-units give the interface: the names and descriptions of the
// command levels here, and on the units themselves (unit.h, subunit.h; made in
// unittexts.cpp) the one-line order information, the plan's texts, the shattering
// tooltip, the organisation regain figure, the map tooltip of a stack, and a sub-unit's
// info text, tooltip and component lines. They are built on the main thread when the
// interface asks and change nothing of the game.
//
// The texts carry the interface's markup: "\xA7" + a letter switches the colour (Y
// yellow, W white), "@" + a tag draws the country's flag, "\xA3" + a type key the
// type's counter symbol, "{" + two digits a strength glyph.

#include "core/string.h"

// The localised name and description of a command level (0 theatre ... 6 air); "NONE"
// for any other level.
CString GetCommandLevelName(int level);
CString GetCommandLevelDescription(int level);
