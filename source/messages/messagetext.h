#pragma once
// STooltip: what a tooltip or a message shows: a header line, the body text and a last
// line (the screen puts the gadget's shortcut there when it is empty), with the anchor
// position on screen and where the box stands against it: below set (the default), the
// box's top left is the anchor; cleared, the box sits above it (the screen clears it near
// the bottom of the view). Copied and destroyed by value.

#include "core/string.h"

#include <cstdint>

struct STooltip
{
	CString header;
	CString text;
	CString key;
	int16_t x = 0;
	int16_t y = 0;
	bool below = true;

	bool IsEmpty() const { return header.IsEmpty() && text.IsEmpty() && key.IsEmpty(); }
};
