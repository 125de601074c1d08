// Fuzz target: a text buffer driven by arbitrary bytes as an edit field would be: the
// first bytes choose the box size (narrower than one character included), the maximum
// line count (0 included), overflow, single-line mode and the Enter rule; the rest is a
// sequence of keys (characters, Backspace, Enter, Delete, arrows, Home, End, with Ctrl and
// Shift held or not), pasted and set texts, and cursor placements. Besides crashes,
// hangs and sanitizer reports: after every step the cursor names a place in the text,
// the text stays within its maximum length, and every offset of the wrapped text maps
// to a place and back.

#include "net/textbuffer.h"
#include "platform/input.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

// Reports which rule broke, then stops the run.
#define TEXT_BUFFER_CHECK(condition)                                                                                  \
	do                                                                                                                 \
		if (!(condition))                                                                                              \
		{                                                                                                              \
			std::fprintf(stderr, "text buffer check failed: %s\n", #condition);                                        \
			std::abort();                                                                                              \
		}                                                                                                              \
	while (false)

namespace
{
class CFuzzKeys : public CKeyStateSource
{
public:
	bool IsKeyHeld(int code) const override { return held.count(code) != 0; }
	std::set<int> held;
};

void Check(CTextBuffer& buffer)
{
	const int length = buffer.GetTextRef().GetLength();
	TEXT_BUFFER_CHECK(length <= buffer.GetMaximumLength());
	const int lines = static_cast<int>(buffer.GetLines().size());
	const int line = buffer.GetCursorLine();
	TEXT_BUFFER_CHECK(lines >= 1 && line >= 0 && line < lines);
	TEXT_BUFFER_CHECK(buffer.GetCursorColumn() <= buffer.GetLines()[static_cast<size_t>(line)].GetVisibleLength());
	const int offset = buffer.GetCursorOffset();
	TEXT_BUFFER_CHECK(offset >= 0 && offset <= length);
	for (int at = 0; at <= length; at += 1 + length / 16)
	{
		const uint32_t position = buffer.GetPositionOf(at);
		TEXT_BUFFER_CHECK(buffer.GetOffsetOf(CTextBuffer::GetColumnOf(position), CTextBuffer::GetLineOf(position)) == at);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 4)
		return 0;
	CFuzzKeys keys;
	SetKeyStateSource(&keys);
	CString clipboard = "clip board";
	{
		CTextBuffer buffer(&clipboard);
		buffer.SetBoxSize(data[0] % 64, 16 + data[1] % 64);
		buffer.SetMaximumLines(data[2] % 4 == 0 ? -1 : data[2] % 4 - 1);
		buffer.SetOverflowAllowed((data[3] & 1) != 0);
		buffer.SetSingleLine((data[3] & 2) != 0);
		buffer.SetEnterInsertsNewline((data[3] & 4) != 0);
		buffer.SetMaximumLength(data[3] & 8 ? 40 : 250);
		buffer.AddIgnoredCharacter('"');
		const int codes[] = {VKEY_BACKSPACE, VKEY_ENTER, VKEY_DELETE, VKEY_LEFT, VKEY_RIGHT, VKEY_UP,
		                     VKEY_DOWN,      VKEY_HOME,  VKEY_END,    VKEY_INSERT};
		for (size_t i = 4; i + 1 < size; i += 2)
		{
			const uint8_t what = data[i];
			const uint8_t value = data[i + 1];
			keys.held.clear();
			if (what & 0x10)
				keys.held.insert(VKEY_CONTROL);
			if (what & 0x20)
				keys.held.insert(VKEY_SHIFT);
			switch (what & 0x0F)
			{
			case 0: case 1: case 2: case 3:
				buffer.OnKey(CKeyEvent(value, KEY_MESSAGE_CHARACTER));
				break;
			case 4: case 5: case 6: case 7:
				buffer.OnKey(CKeyEvent(codes[value % 10], value & 0x80 ? KEY_MESSAGE_CHARACTER : KEY_MESSAGE_DOWN));
				break;
			case 8:
				clipboard = CString(std::string(reinterpret_cast<const char*>(data + i), std::min<size_t>(value % 32, size - i)));
				buffer.Paste();
				break;
			case 9:
				buffer.SetText(CString(std::string(reinterpret_cast<const char*>(data + i), std::min<size_t>(value, size - i))));
				break;
			case 10:
				buffer.SetCursor(CTextBuffer::PackPosition(value % 40, value / 40));
				break;
			case 11:
				buffer.SetBoxSize(value, 16 + value % 50);
				break;
			case 12:
				buffer.Cut();
				break;
			case 13:
				buffer.ExtendSelectionToTextStart();
				break;
			case 14:
				buffer.MoveWordLeft();
				buffer.GetCharAt(CTextBuffer::PackPosition(value, value % 7));
				break;
			default:
				buffer.GetFirstLines(value % 5);
				buffer.GetCursorPixelPosition();
				break;
			}
			Check(buffer);
		}
	}
	SetKeyStateSource(nullptr);
	return 0;
}
