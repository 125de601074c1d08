// The text model of edit fields and chat logs: wrapping, positions, insertion limits,
// the keys of an edit field, the selection and the shared clipboard.

#include "net/textbuffer.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Every character the same width; the width of "O" may differ.
class CTestFont : public CTextMetrics
{
public:
	CTestFont(int characterWidth, int letterWidth) : m_Width(characterWidth), m_Letter(letterWidth) {}
	CString GetName() const override { return "test"; }
	int GetLineHeight() const override { return 10; }
	int GetTextWidth(const char* text, int length) const override
	{
		if (length == 1 && text[0] == 'O')
			return m_Letter;
		return m_Width * (length > 0 ? length : 0);
	}

private:
	int m_Width;
	int m_Letter;
};

class CHeldKeys : public CKeyStateSource
{
public:
	CHeldKeys() { SetKeyStateSource(this); }
	~CHeldKeys() override { SetKeyStateSource(nullptr); }
	bool IsKeyHeld(int code) const override { return m_Held.count(code) != 0; }
	std::set<int> m_Held;
};

class CListener : public CTextBufferObserver
{
public:
	void OnTextChanged(CTextBuffer&) override { ++m_Changes; }
	void OnEnter(CTextBuffer&) override { ++m_Enters; }
	int m_Changes = 0;
	int m_Enters = 0;
};

CKeyEvent Down(int code)
{
	return CKeyEvent(code, KEY_MESSAGE_DOWN);
}

CKeyEvent Typed(int code)
{
	return CKeyEvent(code, KEY_MESSAGE_CHARACTER);
}

std::vector<std::string> Lines(CTextBuffer& buffer)
{
	std::vector<std::string> lines;
	for (const CTextLine& line : buffer.GetLines())
		lines.push_back(line.text.GetStdString() + (line.softBreak ? "~" : ""));
	return lines;
}
} // namespace

TEST(TextBuffer, WrapsAtTheLastSpaceThatFitsAndCutsAWordThatDoesNot)
{
	// Box 256, "O" 8 wide: a line holds what is at most 248 pixels wide.
	const CTestFont font(8, 8);
	const struct
	{
		const char* text;
		int width;
		std::vector<std::string> lines; // "~" marks a soft break
	} cases[] = {
	    // 31 characters fit: the break is the last space among them.
	    {"aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd", 256, {"aaaaaaaaa bbbbbbbbb ccccccccc\n", "ddddddddd"}},
	    // A word longer than the line is cut inside, and the rest goes on.
	    {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 256,
	     {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n~", "xxxxxxxxxxx"}},
	    // A hard line break stays, and each line wraps on its own.
	    {"ab\ncd", 256, {"ab\n", "cd"}},
	    // A space right after what fits is the break.
	    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb", 256, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", "bb"}},
	    // Narrower than one character: one character a line, and the wrap ends.
	    {"abc", 4, {"a\n~", "b\n~", "c"}},
	    {"ab cd", 0, {"a\n~", "b\n~", "\n", "c\n~", "d"}},
	};
	for (const auto& c : cases)
	{
		CTextBuffer buffer(nullptr, &font);
		buffer.SetBoxSize(c.width, 64);
		buffer.SetText(c.text);
		EXPECT_EQ(Lines(buffer), c.lines) << c.text;
		// WrapText appends the same lines to a vector given.
		std::vector<CTextLine> appended(1);
		buffer.WrapText(c.text, appended);
		ASSERT_EQ(appended.size(), c.lines.size() + 1) << c.text;
		EXPECT_EQ(appended[1].text, buffer.GetLines()[0].text) << c.text;
	}
}

TEST(TextBuffer, EveryOffsetOfAWrappedTextRoundTripsThroughLineAndColumn)
{
	// The built-in metrics: 15 characters a line in a box 256 wide.
	const char* texts[] = {"one two three four five six", "abcdefghijklmnopqrstuvwxyz0123456789",
	                       "first line\nsecond line is longer than the box\n\nafter an empty line", "ends with\n",
	                       "abcdefghijklmno "};
	for (const char* text : texts)
	{
		CTextBuffer buffer;
		buffer.SetText(text);
		const int length = buffer.GetTextRef().GetLength();
		for (int offset = 0; offset <= length; ++offset)
		{
			const uint32_t position = buffer.GetPositionOf(offset);
			EXPECT_EQ(buffer.GetOffsetOf(CTextBuffer::GetColumnOf(position), CTextBuffer::GetLineOf(position)), offset)
			    << text << " at " << offset;
			buffer.SetCursor(position);
			if (offset < length)
			{
				EXPECT_EQ(buffer.GetCharAt(position), text[offset]) << text << " at " << offset;
			}
		}
	}
	// The space that became a line's "\n" counts, the "\n" of a soft break does not.
	CTextBuffer buffer;
	buffer.SetText("one two three four");
	EXPECT_EQ(buffer.GetOffsetOf(0, 1), 14);
	buffer.SetText("abcdefghijklmnopqrst");
	EXPECT_EQ(buffer.GetOffsetOf(0, 1), 15);
	EXPECT_EQ(buffer.GetCharAt(CTextBuffer::PackPosition(0, 1)), 'p');
	// Positions outside the text are held inside it; a line beyond the last gives 0.
	buffer.SetCursor(CTextBuffer::PackPosition(900, 70));
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(5, 1));
	EXPECT_EQ(buffer.GetOffsetOf(3, 9), 0);
	EXPECT_EQ(buffer.GetCharAt(CTextBuffer::PackPosition(2, 9)), 0);
	EXPECT_EQ(buffer.GetCharAt(CTextBuffer::PackPosition(999, 1)), 0);
}

TEST(TextBuffer, InsertionKeepsTheLimitsAndTheIgnoredCharacters)
{
	CListener listener;
	CString clipboard = "x\"y";
	CTextBuffer buffer(&clipboard);
	buffer.Attach(&listener);
	buffer.AddIgnoredCharacter('"');
	buffer.SetMaximumLength(6);
	buffer.OnKey(Typed('a'));
	buffer.OnKey(Typed('"'));
	EXPECT_EQ(buffer.GetText(), "a");
	EXPECT_EQ(listener.m_Changes, 1);
	// Only typed characters are filtered: a paste inserts the quote.
	buffer.Paste();
	EXPECT_EQ(buffer.GetText(), "ax\"y");
	// A paste is cut to the room left; at the maximum, nothing is added and the cursor
	// stays, at the end and in the middle.
	buffer.Paste();
	EXPECT_EQ(buffer.GetText(), "ax\"yx\"");
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(6, 0));
	buffer.OnKey(Typed('z'));
	EXPECT_EQ(buffer.GetText(), "ax\"yx\"");
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(6, 0));
	buffer.SetCursor(CTextBuffer::PackPosition(2, 0));
	buffer.OnKey(Typed('z'));
	EXPECT_EQ(buffer.GetText(), "ax\"yx\"");
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(2, 0));
	// SetText is cut to the maximum too.
	buffer.SetText("0123456789");
	EXPECT_EQ(buffer.GetText(), "012345");
	buffer.Detach(&listener);
}

TEST(TextBuffer, TheKeysOfAnEditField)
{
	CHeldKeys held;
	CListener listener;
	CTextBuffer buffer;
	buffer.Attach(&listener);
	const struct
	{
		CKeyEvent key;
		std::set<int> held;
		const char* text;
		int column;
	} steps[] = {
	    {Typed('a'), {}, "a", 1},
	    {Typed('c'), {}, "ac", 2},
	    {Down(VKEY_LEFT), {}, "ac", 1},
	    {Typed('b'), {}, "abc", 2},
	    // Typed "$", "#", "%", "'" and "." share their codes with Home, End, Left, Right
	    // and Delete: typed, they are text and nothing else.
	    {Typed('$'), {}, "ab$c", 3},
	    {Typed('#'), {}, "ab$#c", 4},
	    {Typed('%'), {}, "ab$#%c", 5},
	    {Typed('\''), {}, "ab$#%'c", 6},
	    {Typed('.'), {}, "ab$#%'.c", 7},
	    {Down(VKEY_HOME), {}, "ab$#%'.c", 0},
	    {Down(VKEY_DELETE), {}, "b$#%'.c", 0},
	    {Down(VKEY_END), {}, "b$#%'.c", 7},
	    {Typed(VKEY_BACKSPACE), {}, "b$#%'.", 6},
	    {Typed(' '), {}, "b$#%'. ", 7},
	    {Typed('z'), {}, "b$#%'. z", 8},
	    {Down(VKEY_LEFT), {VKEY_CONTROL}, "b$#%'. z", 7},
	    {Down(VKEY_LEFT), {VKEY_CONTROL}, "b$#%'. z", 0},
	    {Down(VKEY_RIGHT), {VKEY_CONTROL}, "b$#%'. z", 7},
	    {Down(VKEY_RIGHT), {VKEY_CONTROL}, "b$#%'. z", 8},
	    // Backspace at the very start removes nothing.
	    {Down(VKEY_HOME), {}, "b$#%'. z", 0},
	    {Typed(VKEY_BACKSPACE), {}, "b$#%'. z", 0},
	};
	for (const auto& step : steps)
	{
		held.m_Held = step.held;
		EXPECT_TRUE(buffer.OnKey(step.key)) << step.text;
		EXPECT_EQ(buffer.GetText(), step.text);
		EXPECT_EQ(buffer.GetCursorColumn(), step.column) << step.text;
	}
	held.m_Held.clear();
	// Enter tells the observers; it inserts a line break only when asked to.
	EXPECT_EQ(listener.m_Enters, 0);
	buffer.OnKey(Typed(VKEY_ENTER));
	EXPECT_EQ(listener.m_Enters, 1);
	EXPECT_EQ(buffer.GetText(), "b$#%'. z");
	buffer.SetEnterInsertsNewline(true);
	buffer.OnKey(Typed(VKEY_ENTER));
	EXPECT_EQ(buffer.GetText(), "\nb$#%'. z");
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(0, 1));
	// Tab and Escape are not the buffer's.
	EXPECT_FALSE(buffer.OnKey(Down(VKEY_TAB)));
	EXPECT_FALSE(buffer.OnKey(Typed(VKEY_TAB)));
	EXPECT_FALSE(buffer.OnKey(Down(VKEY_ESCAPE)));
	buffer.Detach(&listener);
}

TEST(TextBuffer, UpAndDownKeepTheColumnOrTheLineEnd)
{
	CTextBuffer buffer;
	buffer.SetText("first line\nsecond\nthe third line");
	buffer.SetCursor(CTextBuffer::PackPosition(9, 0));
	buffer.MoveDown();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(6, 1));
	buffer.MoveDown();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(6, 2));
	buffer.MoveDown();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(6, 2));
	// After End, moving down keeps to the line ends.
	buffer.MoveToTextStart();
	buffer.MoveToLineEnd();
	buffer.MoveDown();
	buffer.MoveDown();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(14, 2));
	buffer.MoveUp();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(6, 1));
	// Left at a line start goes to the end of the line above; Right from there goes on.
	buffer.SetCursor(CTextBuffer::PackPosition(0, 1));
	buffer.MoveLeft();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(10, 0));
	buffer.MoveRight();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(0, 1));
	// A word broken across lines: Ctrl+Left goes to its start on the line above.
	buffer.SetText("abcdefghijklmnopqrst");
	buffer.MoveWordLeft();
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(0, 0));
}

TEST(TextBuffer, SelectionAndTheSharedClipboard)
{
	CHeldKeys held;
	CString clipboard;
	CTextBuffer buffer(&clipboard);
	CTextBuffer other(&clipboard);
	buffer.SetText("hello world");
	buffer.MoveToTextStart();
	const struct
	{
		CKeyEvent key;
		std::set<int> held;
		const char* selected;
		const char* text;
		const char* clipboard;
	} steps[] = {
	    {Down(VKEY_RIGHT), {VKEY_SHIFT}, "h", "hello world", ""},
	    {Down(VKEY_RIGHT), {VKEY_SHIFT}, "he", "hello world", ""},
	    {Down(VKEY_RIGHT), {VKEY_SHIFT}, "hel", "hello world", ""},
	    {Down(VKEY_LEFT), {VKEY_SHIFT}, "he", "hello world", ""},
	    {Down(VKEY_INSERT), {VKEY_CONTROL}, "he", "hello world", "he"},
	    // Enter with a selection does nothing.
	    {Typed(VKEY_ENTER), {}, "he", "hello world", "he"},
	    // A plain move ends the selection.
	    {Down(VKEY_END), {}, "", "hello world", "he"},
	    {Down(VKEY_INSERT), {VKEY_SHIFT}, "", "hello worldhe", "he"},
	    // Selecting backwards from the end; Backspace removes the selection.
	    {Down(VKEY_LEFT), {VKEY_SHIFT}, "e", "hello worldhe", "he"},
	    {Down(VKEY_LEFT), {VKEY_SHIFT}, "he", "hello worldhe", "he"},
	    {Down(VKEY_LEFT), {VKEY_SHIFT}, "dhe", "hello worldhe", "he"},
	    {Typed(VKEY_BACKSPACE), {}, "", "hello worl", "he"},
	    // Selecting forwards; Delete removes it and the cursor goes to its start.
	    {Down(VKEY_HOME), {}, "", "hello worl", "he"},
	    {Down(VKEY_RIGHT), {VKEY_SHIFT}, "h", "hello worl", "he"},
	    {Down(VKEY_RIGHT), {VKEY_SHIFT}, "he", "hello worl", "he"},
	    {Down(VKEY_DELETE), {}, "", "llo worl", "he"},
	};
	for (const auto& step : steps)
	{
		held.m_Held = step.held;
		buffer.OnKey(step.key);
		EXPECT_EQ(buffer.GetSelectedText(), step.selected) << step.text;
		EXPECT_EQ(buffer.GetText(), step.text);
		EXPECT_EQ(clipboard, step.clipboard) << step.text;
	}
	EXPECT_EQ(buffer.GetCursor(), CTextBuffer::PackPosition(0, 0));
	// Cut takes the selection to the clipboard, which every buffer shares.
	buffer.ExtendSelectionRight();
	buffer.ExtendSelectionRight();
	buffer.Cut();
	EXPECT_EQ(buffer.GetText(), "o worl");
	EXPECT_FALSE(buffer.IsSelecting());
	other.Paste();
	EXPECT_EQ(other.GetText(), "ll");
	// Selecting to the text start.
	buffer.MoveToTextEnd();
	buffer.ExtendSelectionToTextStart();
	EXPECT_EQ(buffer.GetSelectedText(), "o worl");
}

TEST(TextBuffer, LinesReadAndMeasured)
{
	CTextBuffer buffer;
	buffer.SetText("a\nb\nc");
	EXPECT_EQ(buffer.GetFirstLines(2), "a\nb\n...");
	EXPECT_EQ(buffer.GetFirstLines(3), "a\nb\nc");
	EXPECT_EQ(buffer.GetLastLines(2), "b\nc");
	EXPECT_EQ(buffer.GetLineRange(1, 2), "b\n");
	EXPECT_EQ(buffer.GetWrappedText(), "a\nb\nc");
	EXPECT_EQ(buffer.GetLineCount(), 3);
	// The cursor's pixels: 16 a character and a line, plus 3.
	buffer.SetCursor(CTextBuffer::PackPosition(1, 2));
	EXPECT_EQ(buffer.GetCursorPixelPosition(), (std::pair<int16_t, int16_t>{19, 32}));
	EXPECT_EQ(buffer.GetCursorPixelPositionIn("**"), (std::pair<int16_t, int16_t>{19, 32}));
	buffer.SetText("0123456789\n1\n2\n3\n4");
	buffer.SetCursor(CTextBuffer::PackPosition(0, 4));
	EXPECT_EQ(buffer.GetContentSize(), (std::pair<int, int>{256, 80}));
	EXPECT_EQ(buffer.GetScrollOffset(), (std::pair<int, int>{0, 16}));
	buffer.SetSingleLine(true);
	EXPECT_EQ(buffer.GetContentSize(), (std::pair<int, int>{16 * 18, 64}));
}

TEST(TextBuffer, OverflowLimitsTakeBackWhatDoesNotFitAndEnd)
{
	CListener listener;
	CTextBuffer buffer;
	buffer.Attach(&listener);
	buffer.SetOverflowAllowed(false);
	buffer.SetMaximumLines(1);
	buffer.SetEnterInsertsNewline(true);
	buffer.InsertText("short");
	buffer.InsertText("\nsecond");
	EXPECT_EQ(buffer.GetText(), "short");
	EXPECT_EQ(buffer.GetLineCount(), 1);
	// A limit of 0 lines can never be met: the text empties and the loop ends.
	buffer.SetMaximumLines(0);
	buffer.InsertText("x");
	EXPECT_EQ(buffer.GetText(), "");
	// The box height: 64 / 16 = 4 >= lines - 1, so five lines fit and a sixth does not.
	buffer.SetMaximumLines(-1);
	buffer.SetText("1\n2\n3\n4\n5\n6");
	EXPECT_EQ(buffer.GetText(), "1\n2\n3\n4\n5");
	buffer.Detach(&listener);
}
