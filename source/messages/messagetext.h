#pragma once
// SMessageText: what a tooltip or a message shows: a header line, the body text and a
// key naming where it came from, with two small fields for the placement the screen
// chooses. Copied and destroyed by value.

#include "core/string.h"

#include <cstdint>

struct SMessageText
{
	CString header;
	CString text;
	CString key;
	int16_t first = 0;
	int16_t second = 0;

	bool IsEmpty() const { return header.IsEmpty() && text.IsEmpty() && key.IsEmpty(); }
};

// The tooltip of what lies under the mouse: the same record.
using STooltip = SMessageText;
