/*
 * Keeps an edited text as one raw string and derives from it the wrapped lines that are shown. The
 * cursor and the selection's anchor are a column and a line in those lines, so an edit turns them
 * into an offset in the raw string, changes the string, wraps again and turns the offset back into
 * a position. m_Changed marks the lines as out of date; position lookups wrap again before they
 * read them. Keys arrive in OnKey, which picks a move, an edit or a clipboard action, and
 * observers hear of new text through NotifyTextChanged.
 */
#include "net/textbuffer.h"

#include "platform/input.h"

#include <algorithm>
#include <cstring>

CTextMetrics::~CTextMetrics() = default;

CTextBufferObserver::~CTextBufferObserver() = default;

namespace
{
int FindIn(const char* text, int length, char c, int from = 0)
{
	for (int i = from; i < length; ++i)
		if (text[i] == c)
			return i;
	return -1;
}

// Only these two characters end a word inside a line; a comma or a tab does not, so "a,b" is
// passed in one word move.
bool IsWordBreak(char c)
{
	return c == ' ' || c == '!';
}
} // namespace

CTextBuffer::CTextBuffer(CString* clipboard, const CTextMetrics* font) : m_pClipboard(clipboard), m_pFont(font)
{
	Rewrap();
}

CTextBuffer::~CTextBuffer() = default;

void CTextBuffer::SetFont(const CTextMetrics* font)
{
	m_pFont = font;
	m_Changed = true;
	// The pixel position is cached by cursor position alone, so it must be dropped here: with
	// another font the same column lies at another x.
	m_CachedCursor = 0xFFFFFFFFu;
	Rewrap();
	ClampCursor();
}

void CTextBuffer::SetBoxSize(int width, int height)
{
	// The sizes are held in 16 bits, so -5 becomes 0 and 70000 becomes 65535 instead of wrapping
	// round to a small number. A height of 0 switches off the taking back of characters in
	// InsertText.
	m_BoxWidth = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
	m_BoxHeight = static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF));
	m_Changed = true;
	m_CachedCursor = 0xFFFFFFFFu;
	const int offset = GetCursorOffset();
	Rewrap();
	PlaceCursorAt(offset);
}

void CTextBuffer::SetSingleLine(bool singleLine)
{
	// The offset is taken while the lines still match the cursor. Once m_Changed is set, a lookup
	// would wrap first and read the old column and line in the new lines.
	const int offset = GetCursorOffset();
	m_SingleLine = singleLine;
	m_Changed = true;
	Rewrap();
	PlaceCursorAt(offset);
}

// ---------------------------------------------------------------------------------------
// Wrapping

template <class Sink>
void CTextBuffer::Wrap(const char* text, int length, Sink&& sink) const
{
	// Hands each line to the sink as start, count, whether to add a "\n", and whether the break is
	// soft. Take characters 1 wide and a box of 6, which leaves 5 per line: "hello world" becomes
	// "hello\n" and "world", the space being swallowed by the break, while "abcdefgh" becomes a
	// soft "abcde\n" and "fgh", where the "\n" stands for no character of the text.
	const CTextMetrics& metrics = GetMetrics();
	if (!m_SingleLine)
	{
		const int letter = metrics.GetTextWidth("O", 1);
		const int available = static_cast<int>(m_BoxWidth) - letter;
		const auto width = [&](int count) { return metrics.GetTextWidth(text, count); };
		// The most leading characters of the first count that fit the available width:
		// doubling steps, then halving, so that a long line costs a few measures of
		// about one line's length rather than of the whole line.
		const auto fitting = [&](int count) {
			if (available < 0)
				return 0;
			int low = 0;
			int high = count;
			// When 20 of 1000 characters fit, the probes are 1, 3, 7, 15 and 31, then 23, 19, 21
			// and 20: nine measures, none of more than 31 characters.
			for (int step = 1;; step *= 2)
			{
				const int probe = low + step;
				if (probe >= count)
				{
					if (width(count) <= available)
						return count;
					break;
				}
				if (width(probe) > available)
				{
					high = probe;
					break;
				}
				low = probe;
			}
			// From here low characters fit and high do not, and the gap halves until they are
			// neighbours. This needs a text width that never shrinks as characters are added.
			while (high - low > 1)
			{
				const int middle = low + (high - low) / 2;
				(width(middle) <= available ? low : high) = middle;
			}
			return low;
		};
		bool reserved = false;
		while (length > 0)
		{
			const int found = FindIn(text, length, '\n');
			const int lineEnd = found < 0 ? length : found;
			const int fit = fitting(lineEnd);
			// What is left of the line goes whole when it fits, or when it is the one
			// character that a line takes at least.
			if (fit == lineEnd || (fit == 0 && lineEnd == 1))
			{
				// The line's own "\n" is taken along with it, so the sink need not add one. This
				// also holds for a single character wider than the box, whose "\n" would otherwise
				// become a line of its own.
				const int taken = found < 0 ? length : lineEnd + 1;
				sink(text, taken, false, false);
				text += taken;
				length -= taken;
				continue;
			}
			if (!reserved)
			{
				reserved = true;
				const int box = std::max<int>(m_BoxWidth, 1);
				// An estimate from the first line that has to be broken, with half as much again
				// for lines cut short at spaces. For 100 characters, an "O" 8 wide and a box of 88
				// it is 808 / 88 = 9, and 9 + 5 + 1 = 15 lines are reserved. The 64-bit product
				// keeps a very long line from overflowing.
				const int lines = static_cast<int>((static_cast<int64_t>(lineEnd) * std::max(letter, 1) + letter) / box);
				sink.Reserve(lines + (lines + 1) / 2 + 1);
			}
			// Every line takes at least one character, however narrow the box.
			const int count = std::max(fit, 1);
			// A first space at index fit, just past what fits, still serves as the break, because
			// it is replaced by the "\n" and needs no room.
			const int firstSpace = FindIn(text, lineEnd, ' ');
			if (firstSpace >= 0 && firstSpace <= fit)
			{
				// The scan back finds the last space among the fitting characters; firstSpace
				// remains when it lies just behind them. A space at index 0 gives an empty line,
				// yet one character is consumed, so the loop always advances.
				int space = firstSpace;
				for (int i = count - 1; i >= 0; --i)
					if (text[i] == ' ')
					{
						space = i;
						break;
					}
				// The space becomes the line's "\n".
				sink(text, space, true, false);
				text += space + 1;
				length -= space + 1;
			}
			else
			{
				sink(text, count, true, true);
				text += count;
				length -= count;
			}
		}
		return;
	}
	// A single-line text is never measured: it is split only at its own "\n" characters, whatever
	// the box width.
	while (length > 0)
	{
		const int found = FindIn(text, length, '\n');
		const int taken = found < 0 ? length : found + 1;
		sink(text, taken, false, false);
		text += taken;
		length -= taken;
	}
}

// Adds to what the vector already holds and leaves the buffer's own lines alone. Unlike Rewrap it
// adds no empty line after a closing "\n", so an empty text adds nothing.
void CTextBuffer::WrapText(const CString& text, std::vector<CTextLine>& lines) const
{
	struct SAppend
	{
		std::vector<CTextLine>& lines;
		void Reserve(int count) { lines.reserve(lines.size() + static_cast<size_t>(std::max(count, 0))); }
		void operator()(const char* start, int count, bool addNewline, bool soft)
		{
			CTextLine& line = lines.emplace_back();
			line.text.Assign(start, count);
			if (addNewline)
				line.text += '\n';
			line.softBreak = soft;
		}
	};
	Wrap(text.GetCharPtr(), text.GetLength(), SAppend{lines});
}

namespace
{
// A wrap's lines written over those a vector holds, so that their strings keep their
// storage; used counts the lines written.
struct STextLineOverwrite
{
	std::vector<CTextLine>& lines;
	size_t used = 0;
	void Reserve(int) {}
	void operator()(const char* start, int count, bool addNewline, bool soft)
	{
		if (used == lines.size())
			lines.emplace_back();
		CTextLine& line = lines[used++];
		line.text.Assign(start, count);
		if (addNewline)
			line.text += '\n';
		// Written for every line, since a reused entry still carries the flag of the line it held
		// before.
		line.softBreak = soft;
	}
};
}  // namespace

// Only the first entries, as many as the returned count, belong to this text. The vector is not
// shortened, so entries behind them are left from an earlier wrap and the caller must skip them.
size_t CTextBuffer::WrapTextOver(const CString& text, std::vector<CTextLine>& lines) const
{
	STextLineOverwrite sink{lines};
	Wrap(text.GetCharPtr(), text.GetLength(), sink);
	return sink.used;
}

// Leaves at least one line: "" gives one empty line, "abc\n" gives "abc\n" and an empty one.
// ClampCursor and MoveToTextEnd rely on this when they take the size less 1.
void CTextBuffer::Rewrap()
{
	STextLineOverwrite sink{m_Lines};
	Wrap(m_Text.GetCharPtr(), m_Text.GetLength(), sink);
	// A text that is empty, or whose last line ends with a "\n" (its own, or a space the
	// wrap broke at), has an empty line after it for the cursor.
	if (sink.used == 0 || m_Lines[sink.used - 1].GetVisibleLength() < m_Lines[sink.used - 1].text.GetLength())
		sink(m_Text.GetCharPtr(), 0, false, false);
	// Cuts off lines left from a longer earlier text. It comes after the closing empty line is
	// written, as that line counts in used too.
	m_Lines.resize(sink.used);
	m_Changed = false;
}

// After an InsertText that was not refused, m_AlwaysRewrap is true and each call wraps again,
// changed or not. The reference is to the buffer's own vector, which the next wrap overwrites.
const std::vector<CTextLine>& CTextBuffer::GetLines()
{
	if (m_AlwaysRewrap || m_Changed)
		Rewrap();
	return m_Lines;
}

// ---------------------------------------------------------------------------------------
// Positions

int CTextBuffer::GetLineVisibleLength(int line)
{
	if (m_Changed)
		Rewrap();
	if (line < 0 || line >= static_cast<int>(m_Lines.size()))
		return 0;
	return m_Lines[static_cast<size_t>(line)].GetVisibleLength();
}

int CTextBuffer::GetOffsetOf(int column, int line)
{
	if (m_Changed)
		Rewrap();
	if (line < 0 || line >= static_cast<int>(m_Lines.size()))
		return 0;
	int offset = 0;
	for (int i = 0; i < line; ++i)
		offset += m_Lines[static_cast<size_t>(i)].GetRawLength();
	const CTextLine& current = m_Lines[static_cast<size_t>(line)];
	return offset + std::clamp(column, 0, current.GetRawLength());
}

uint32_t CTextBuffer::GetPositionOf(int offset)
{
	if (m_Changed)
		Rewrap();
	offset = std::clamp(offset, 0, m_Text.GetLength());
	int start = 0;
	const int last = static_cast<int>(m_Lines.size()) - 1;
	for (int i = 0; i <= last; ++i)
	{
		const CTextLine& line = m_Lines[static_cast<size_t>(i)];
		const int raw = line.GetRawLength();
		if (offset < start + raw || i == last)
			return PackPosition(std::min(offset - start, line.GetVisibleLength()), i);
		start += raw;
	}
	return 0;
}

void CTextBuffer::PlaceCursorAt(int offset)
{
	const uint32_t position = GetPositionOf(offset);
	m_CursorColumn = static_cast<uint16_t>(GetColumnOf(position));
	m_CursorLine = static_cast<uint16_t>(GetLineOf(position));
}

// The line is limited first because the column's limit is the length of the line the cursor ends
// up on.
void CTextBuffer::ClampCursor()
{
	if (m_Changed)
		Rewrap();
	const int lines = static_cast<int>(m_Lines.size());
	if (m_CursorLine >= lines)
		m_CursorLine = static_cast<uint16_t>(lines - 1);
	m_CursorColumn = static_cast<uint16_t>(std::min<int>(m_CursorColumn, GetLineVisibleLength(m_CursorLine)));
}

void CTextBuffer::SetCursor(uint32_t position)
{
	m_CursorLine = static_cast<uint16_t>(std::min(GetLineOf(position), 0xFFFF));
	m_CursorColumn = static_cast<uint16_t>(GetColumnOf(position));
	ClampCursor();
}

// Reads the raw text, not the shown line: at the end of a line broken at a space it answers the
// space, at the end of a soft line the first character of the next line, and behind the text 0.
char CTextBuffer::GetCharAt(uint32_t position)
{
	const int line = GetLineOf(position);
	if (m_Changed)
		Rewrap();
	if (line >= static_cast<int>(m_Lines.size()))
		return 0;
	const int offset = GetOffsetOf(GetColumnOf(position), line);
	return offset < m_Text.GetLength() ? m_Text.GetAt(offset) : 0;
}

bool CTextBuffer::IsAtTextEnd()
{
	return GetCursorOffset() >= m_Text.GetLength();
}

void CTextBuffer::StoreCurrentLineLength()
{
	m_CurrentLineLength = GetLineVisibleLength(m_CursorLine);
}

// ---------------------------------------------------------------------------------------
// Editing

void CTextBuffer::NotifyTextChanged()
{
	NotifyObservers(&CTextBufferObserver::OnTextChanged, *this);
}

// The text enters through InsertText, so the length and line limits and the filter for a single
// character apply to it too, and observers are told there. The cursor has to be at the start by
// then, as that is where the insertion goes.
void CTextBuffer::SetText(const CString& text)
{
	m_Text = CString();
	m_CursorColumn = 0;
	m_CursorLine = 0;
	m_Selecting = false;
	m_SelectedText = CString();
	m_Changed = true;
	Rewrap();
	InsertText(text);
}

// Removes the characters from offset from up to, but not including, to; an empty or reversed range
// changes nothing. The cursor is not moved and still refers to the old lines, so a caller takes
// its offsets beforehand and calls PlaceCursorAt afterwards.
void CTextBuffer::EraseRange(int from, int to)
{
	from = std::clamp(from, 0, m_Text.GetLength());
	to = std::clamp(to, from, m_Text.GetLength());
	if (from == to)
		return;
	std::string text = m_Text.GetStdString();
	text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
	m_Text = CString(std::move(text));
	m_Changed = true;
	Rewrap();
}

// A refused character returns before anything is touched: the selection stays and observers hear
// nothing.
void CTextBuffer::InsertText(const CString& text)
{
	// 1. Typed characters that the field refuses (a paste of several is not filtered).
	if (text.GetLength() == 1 &&
	    std::find(m_IgnoredCharacters.begin(), m_IgnoredCharacters.end(), text.GetAt(0)) != m_IgnoredCharacters.end())
		return;
	m_Selecting = false;
	m_SelectedText = CString();
	// 2. At most what the maximum length leaves room for.
	m_AlwaysRewrap = false;
	const int offset = GetCursorOffset();
	const int room = std::max(m_MaximumLength - m_Text.GetLength(), 0);
	int added = 0;
	if (!m_InsertMode)
	{
		// Overwrite: the typed characters replace those at the cursor.
		const int count = std::min(text.GetLength(), m_MaximumLength - offset);
		if (count > 0)
		{
			std::string raw = m_Text.GetStdString();
			// Near the end fewer characters are replaced than written: "XYZ" typed at offset 4 of
			// "abcdef" replaces two and gives "abcdXYZ". The unsigned subtraction needs an offset
			// no greater than the text's length.
			const size_t replaced = std::min(static_cast<size_t>(count), raw.size() - static_cast<size_t>(offset));
			raw.replace(static_cast<size_t>(offset), replaced, text.GetCharPtr(), static_cast<size_t>(count));
			m_Text = CString(std::move(raw));
			added = count;
		}
	}
	else if (room > 0 && !text.IsEmpty())
	{
		// With a maximum of 10 and 8 characters present, a pasted "hello" adds only "he".
		added = std::min(room, text.GetLength());
		if (offset >= m_Text.GetLength())
			m_Text += added == text.GetLength() ? text : CString(text.GetCharPtr(), added);
		else
		{
			std::string raw = m_Text.GetStdString();
			raw.insert(static_cast<size_t>(offset), text.GetCharPtr(), static_cast<size_t>(added));
			m_Text = CString(std::move(raw));
		}
	}
	if (added > 0)
		m_Changed = true;
	// 3.
	m_AlwaysRewrap = true;
	if (m_Changed)
		Rewrap();
	// Needs the lines of the new text, hence after the wrap. The cursor lands behind what was
	// really added, not behind what was asked for.
	PlaceCursorAt(offset + added);
	m_LineCount = static_cast<int>(m_Lines.size());
	// 4. Keep inside the box and the line limit by taking back the last characters
	// typed; it ends at the latest when the text before the cursor is gone.
	if (!m_AllowOverflow && m_BoxHeight != 0)
	{
		// A box 64 high with lines of 16 gives 4, and the test allows one line more, so five lines
		// pass and a sixth is taken back. A negative m_MaximumLines means no line limit, and the
		// lower bound of 1 avoids a division by zero. Characters go from before the cursor, so
		// text behind it stays when typing in the middle.
		const int lineHeight = std::max(GetMetrics().GetLineHeight(), 1);
		for (int guard = m_Text.GetLength(); guard >= 0; --guard)
		{
			const bool fits = m_BoxHeight / lineHeight >= m_LineCount - 1 &&
			                  (m_MaximumLines < 0 || m_LineCount <= m_MaximumLines);
			if (fits)
				break;
			const int cursor = GetCursorOffset();
			if (cursor == 0)
				break;
			EraseRange(cursor - 1, cursor);
			PlaceCursorAt(cursor - 1);
			m_LineCount = static_cast<int>(m_Lines.size());
		}
	}
	StoreCurrentLineLength();
	// 5.
	m_Fresh = false;
	// Comes last, so that observers find the trimmed text, the placed cursor and the new line
	// count.
	NotifyTextChanged();
}

void CTextBuffer::Backspace()
{
	if (m_Selecting && !m_SelectedText.IsEmpty())
	{
		DeleteSelection();
		NotifyTextChanged();
		return;
	}
	m_Selecting = false;
	m_SelectedText = CString();
	// At the very start there is nothing before the cursor to remove.
	const int offset = GetCursorOffset();
	if (offset == 0)
		return;
	// Works on the raw text, so at the start of a line it joins across the break: before "world"
	// in "hello\n", "world" it removes the space, and before "fgh" in the soft "abcde\n", "fgh" it
	// removes the "e".
	EraseRange(offset - 1, offset);
	PlaceCursorAt(offset - 1);
	m_LineCount = static_cast<int>(m_Lines.size());
	StoreCurrentLineLength();
	NotifyTextChanged();
}

void CTextBuffer::Delete()
{
	if (m_Selecting && !m_SelectedText.IsEmpty())
	{
		DeleteSelection();
		return;
	}
	m_Selecting = false;
	m_SelectedText = CString();
	const int offset = GetCursorOffset();
	if (offset >= m_Text.GetLength())
		return;
	EraseRange(offset, offset + 1);
	PlaceCursorAt(offset);
	m_LineCount = static_cast<int>(m_Lines.size());
	StoreCurrentLineLength();
}

void CTextBuffer::DeleteSelection()
{
	// Both ends become offsets before EraseRange wraps again, since afterwards the anchor's column
	// and line may name another place. Either end can come first: a selection extended to the left
	// has the cursor before the anchor.
	const int anchor = GetOffsetOf(m_AnchorColumn, m_AnchorLine);
	const int cursor = GetCursorOffset();
	const int from = std::min(anchor, cursor);
	EraseRange(from, std::max(anchor, cursor));
	PlaceCursorAt(from);
	m_LineCount = static_cast<int>(m_Lines.size());
	StoreCurrentLineLength();
	m_SelectedText = CString();
	m_Selecting = false;
}

void CTextBuffer::Copy()
{
	if (m_pClipboard && m_Selecting && !m_SelectedText.IsEmpty())
		*m_pClipboard = m_SelectedText;
}

void CTextBuffer::Cut()
{
	if (m_Selecting && !m_SelectedText.IsEmpty())
	{
		if (m_pClipboard)
			*m_pClipboard = m_SelectedText;
		DeleteSelection();
		NotifyTextChanged();
	}
	m_Selecting = false;
	m_SelectedText = CString();
}

void CTextBuffer::Paste()
{
	m_Selecting = false;
	m_SelectedText = CString();
	// A pasted single character passes through the same filter as a typed one. With an empty or
	// absent clipboard the text stays as it is, but the selection has already ended.
	if (m_pClipboard && !m_pClipboard->IsEmpty())
		InsertText(CString(*m_pClipboard));
}

// ---------------------------------------------------------------------------------------
// Cursor moves. A move that does not extend the selection ends it.

void CTextBuffer::MoveLeft()
{
	m_Selecting = false;
	m_SelectedText = CString();
	m_Fresh = false;
	if (m_CursorColumn > 0)
		--m_CursorColumn;
	else if (m_CursorLine > 0)
	{
		--m_CursorLine;
		m_CursorColumn = static_cast<uint16_t>(GetLineVisibleLength(m_CursorLine));
	}
	m_StickyEnd = m_CursorColumn;
}

void CTextBuffer::MoveRight()
{
	m_Selecting = false;
	m_SelectedText = CString();
	m_Fresh = false;
	// One step in offsets also crosses line ends: from the end of "hello" at offset 5 it goes to
	// 6, the start of "world" on the next line.
	if (!IsAtTextEnd())
		PlaceCursorAt(GetCursorOffset() + 1);
	m_StickyEnd = m_CursorColumn;
}

void CTextBuffer::MoveUp()
{
	m_Selecting = false;
	m_SelectedText = CString();
	m_Fresh = false;
	if (m_CursorLine == 0)
		return;
	--m_CursorLine;
	// The column is cut to the shorter line and not remembered: going up from column 10 over a
	// line of 4 characters to one of 12 ends at column 4.
	m_CursorColumn = static_cast<uint16_t>(std::min<int>(m_CursorColumn, GetLineVisibleLength(m_CursorLine)));
}

void CTextBuffer::MoveDown()
{
	m_Selecting = false;
	m_SelectedText = CString();
	if (m_Changed)
		Rewrap();
	if (m_CursorLine + 1 >= static_cast<int>(m_Lines.size()))
		return;
	++m_CursorLine;
	m_CursorColumn = static_cast<uint16_t>(std::min<int>(m_CursorColumn, GetLineVisibleLength(m_CursorLine)));
	// -1 is left by MoveToLineEnd and makes the cursor keep to the line ends on its way down, even
	// when the next line is longer. MoveLeft and MoveRight store a real column and so end this.
	if (m_StickyEnd == -1)
		MoveToLineEnd();
}

void CTextBuffer::MoveToLineEnd()
{
	m_CursorColumn = static_cast<uint16_t>(GetLineVisibleLength(m_CursorLine));
	m_StickyEnd = -1;
}

void CTextBuffer::MoveToLineStart()
{
	m_Selecting = false;
	m_SelectedText = CString();
	m_CursorColumn = 0;
	m_StickyEnd = 0;
}

void CTextBuffer::MoveToTextEnd()
{
	m_Selecting = false;
	m_SelectedText = CString();
	if (m_Changed)
		Rewrap();
	m_CursorLine = static_cast<uint16_t>(m_Lines.size() - 1);
	MoveToLineEnd();
}

void CTextBuffer::MoveToTextStart()
{
	m_Selecting = false;
	m_SelectedText = CString();
	m_CursorLine = 0;
	m_CursorColumn = 0;
}

void CTextBuffer::MoveWordRight()
{
	m_Selecting = false;
	m_SelectedText = CString();
	if (IsAtTextEnd())
		return;
	const CTextLine& line = m_Lines[m_CursorLine];
	const int length = line.GetVisibleLength();
	const int column = m_CursorColumn;
	// Without a break before the line's end, the word runs to that end. In "hi all!" the move from
	// column 0 stops at 3, behind the space, and the next one at 7, behind the "!".
	int wordEnd = length;
	for (int i = column; i < length; ++i)
		if (IsWordBreak(line.text.GetAt(i)))
		{
			wordEnd = i + 1;
			break;
		}
	if (column >= length)
	{
		if (m_CursorLine + 1 < static_cast<int>(m_Lines.size()))
		{
			++m_CursorLine;
			m_CursorColumn = 0;
		}
	}
	else
	{
		PlaceCursorAt(GetCursorOffset() + (wordEnd - column));
		m_StickyEnd = column;
	}
}

void CTextBuffer::MoveWordLeft()
{
	m_Selecting = false;
	m_SelectedText = CString();
	if (m_Changed)
		Rewrap();
	// Each pass either ends or moves up one line, so the walk is bounded by the lines.
	for (int guard = static_cast<int>(m_Lines.size()) + 1; guard > 0; --guard)
	{
		if (m_CursorColumn == 0)
		{
			// At the start of a line the search goes on from the end of the line above; at the
			// start of the text there is nowhere left to go.
			if (m_CursorLine == 0)
				return;
			--m_CursorLine;
			MoveToLineEnd();
			continue;
		}
		const CTextLine& line = m_Lines[m_CursorLine];
		const int column = m_CursorColumn;
		// A "!" right before the cursor is a stop of its own, so each one in a row takes a
		// separate move.
		if (line.text.GetAt(column - 1) == '!')
		{
			m_CursorColumn = static_cast<uint16_t>(column - 1);
			return;
		}
		// Starts two characters back to step over a space right before the cursor: in "go now yes"
		// from column 7 it passes the space at 6, finds the one at 2 and stops at 3, before "now".
		for (int i = column - 2; i >= 1; --i)
			if (IsWordBreak(line.text.GetAt(i)))
			{
				m_CursorColumn = static_cast<uint16_t>(i + 1);
				return;
			}
		if (m_CursorLine == 0)
		{
			m_CursorColumn = 0;
			return;
		}
		// The raw character before the line tells whether a word begins here. In the soft
		// "abcde\n", "fgh" it is "e", so from inside "fgh" the walk goes up and stops before "a".
		const int lineStart = GetOffsetOf(0, m_CursorLine);
		const char before = lineStart > 0 ? m_Text.GetAt(lineStart - 1) : '\n';
		if (before == '\n' || before == ' ' || before == '!' || before == '\t')
		{
			m_CursorColumn = 0;
			return;
		}
		// A word broken across lines: its start lies on the line above.
		--m_CursorLine;
		MoveToLineEnd();
	}
}

// ---------------------------------------------------------------------------------------
// Selection

void CTextBuffer::UpdateSelectedText()
{
	const int anchor = GetOffsetOf(m_AnchorColumn, m_AnchorLine);
	const int cursor = GetCursorOffset();
	const int from = std::min(anchor, cursor);
	m_SelectedText = m_Text.Mid(from, std::max(anchor, cursor));
	// Set even when anchor and cursor coincide and nothing is selected, which is why the editing
	// methods also test m_SelectedText for being empty.
	m_Selecting = true;
}

void CTextBuffer::ExtendSelectionLeft()
{
	// The anchor is set only when a selection begins, so further steps extend or shrink it from
	// the same place. Moves without selection clear m_Selecting and thereby let the next one set a
	// new anchor.
	if (!m_Selecting)
	{
		m_AnchorColumn = m_CursorColumn;
		m_AnchorLine = m_CursorLine;
	}
	if (m_CursorColumn > 0)
		--m_CursorColumn;
	else if (m_CursorLine > 0)
	{
		--m_CursorLine;
		m_CursorColumn = static_cast<uint16_t>(GetLineVisibleLength(m_CursorLine));
	}
	m_StickyEnd = m_CursorColumn;
	UpdateSelectedText();
}

void CTextBuffer::ExtendSelectionRight()
{
	if (!m_Selecting)
	{
		m_AnchorColumn = m_CursorColumn;
		m_AnchorLine = m_CursorLine;
	}
	if (!IsAtTextEnd())
		PlaceCursorAt(GetCursorOffset() + 1);
	m_StickyEnd = m_CursorColumn;
	UpdateSelectedText();
}

void CTextBuffer::ExtendSelectionToTextStart()
{
	if (!m_Selecting)
	{
		m_AnchorColumn = m_CursorColumn;
		m_AnchorLine = m_CursorLine;
	}
	m_CursorColumn = 0;
	m_CursorLine = 0;
	UpdateSelectedText();
}

// ---------------------------------------------------------------------------------------
// Keys

bool CTextBuffer::OnKey(const CKeyEvent& key)
{
	// 1.
	if (key.IsHome())
	{
		MoveToLineStart();
		return true;
	}
	if (key.IsEnd())
	{
		m_Selecting = false;
		m_SelectedText = CString();
		MoveToLineEnd();
		return true;
	}
	// 2.
	if (key.IsCharacter())
	{
		const int code = key.GetCode();
		if (code == VKEY_BACKSPACE)
		{
			if (!m_SelectedText.IsEmpty())
				Delete();
			else
				Backspace();
			StoreCurrentLineLength();
			return true;
		}
		if (code == VKEY_ENTER)
		{
			// With text selected, Enter counts as used but neither replaces the selection nor
			// reaches OnEnter.
			if (!m_SelectedText.IsEmpty())
				return true;
			// The newline goes in first, so observers get OnTextChanged before OnEnter and already
			// see it in the text.
			if (m_EnterInsertsNewline)
				InsertText("\n");
			NotifyObservers(&CTextBufferObserver::OnEnter, *this);
			return true;
		}
		// Control characters (Tab among them) are no text.
		if (code < 32 || code > 255)
			return false;
		InsertText(key.GetText());
		return true;
	}
	// 3.
	bool used = false;
	if (key.IsDelete())
	{
		Delete();
		StoreCurrentLineLength();
		used = true;
	}
	// 4.
	const struct
	{
		bool (CKeyEvent::*test)() const;
		void (CTextBuffer::*action)();
	} keys[] = {
	    {&CKeyEvent::IsDownArrow, &CTextBuffer::MoveDown},
	    {&CKeyEvent::IsUpArrow, &CTextBuffer::MoveUp},
	    {&CKeyEvent::IsRightArrow, &CTextBuffer::MoveRight},
	    {&CKeyEvent::IsLeftArrow, &CTextBuffer::MoveLeft},
	    {&CKeyEvent::IsCtrlLeft, &CTextBuffer::MoveWordLeft},
	    {&CKeyEvent::IsCtrlRight, &CTextBuffer::MoveWordRight},
	    {&CKeyEvent::IsShiftLeft, &CTextBuffer::ExtendSelectionLeft},
	    {&CKeyEvent::IsShiftRight, &CTextBuffer::ExtendSelectionRight},
	    {&CKeyEvent::IsCopy, &CTextBuffer::Copy},
	    {&CKeyEvent::IsPaste, &CTextBuffer::Paste},
	};
	// The loop does not stop at the first match, so the tests have to exclude one another for a
	// key to cause a single action.
	for (const auto& entry : keys)
		if ((key.*entry.test)())
		{
			(this->*entry.action)();
			used = true;
		}
	if (used)
		StoreCurrentLineLength();
	return used;
}

// ---------------------------------------------------------------------------------------
// Reading

CString CTextBuffer::GetLineRange(int first, int end)
{
	// Joins shown lines, not raw text: the "\n" characters put in by the wrap are part of the
	// result, and "hello world" broken at its space comes back as "hello\nworld". Bounds outside
	// the list are clamped.
	const std::vector<CTextLine>& lines = GetLines();
	first = std::clamp(first, 0, static_cast<int>(lines.size()));
	end = std::clamp(end, first, static_cast<int>(lines.size()));
	std::string joined;
	for (int i = first; i < end; ++i)
		joined += lines[static_cast<size_t>(i)].text.GetStdString();
	return CString(std::move(joined));
}

CString CTextBuffer::GetWrappedText()
{
	return GetLineRange(0, static_cast<int>(GetLines().size()));
}

// The empty line after a closing "\n" counts here, unlike in GetFirstLines: for "a\nb\n" the last
// two lines are "b\n" and "", while the first two are "a\n" and "b\n".
CString CTextBuffer::GetLastLines(int count)
{
	const int size = static_cast<int>(GetLines().size());
	return GetLineRange(std::max(size - std::max(count, 0), 0), size);
}

CString CTextBuffer::GetFirstLines(int count)
{
	const std::vector<CTextLine>& lines = GetLines();
	// The empty line after a closing "\n" is no further line of text.
	int size = static_cast<int>(lines.size());
	if (size > 1 && lines.back().text.IsEmpty())
		--size;
	CString text = GetLineRange(0, std::min(std::max(count, 0), size));
	// Added only when lines were left out: for "a\nb\n" a count of 2 returns the whole text, a
	// count of 1 returns "a\n...".
	if (count < size)
		text += "...";
	return text;
}

std::pair<int16_t, int16_t> CTextBuffer::GetCursorPixelPosition()
{
	const uint32_t cursor = GetCursor();
	// Measuring is skipped while the cursor stays where it was at the last call.
	if (cursor == m_CachedCursor)
		return {m_CachedX, m_CachedY};
	if (m_Changed)
		Rewrap();
	const CTextMetrics& metrics = GetMetrics();
	const CString& line = m_Lines[m_CursorLine].text;
	const int x = metrics.GetTextWidth(line.GetCharPtr(), std::min<int>(m_CursorColumn, line.GetLength()));
	m_CachedX = static_cast<int16_t>(x + CURSOR_PIXEL_MARGIN);
	m_CachedY = static_cast<int16_t>(m_CursorLine * metrics.GetLineHeight());
	m_CachedCursor = cursor;
	return {m_CachedX, m_CachedY};
}

// Measures the given string instead of the cursor's line, for a display that differs from the
// text, and neither reads nor fills the cached position.
std::pair<int16_t, int16_t> CTextBuffer::GetCursorPixelPositionIn(const CString& shown)
{
	const CTextMetrics& metrics = GetMetrics();
	const int x = metrics.GetTextWidth(shown.GetCharPtr(), std::min<int>(m_CursorColumn, shown.GetLength()));
	return {static_cast<int16_t>(x + CURSOR_PIXEL_MARGIN),
	        static_cast<int16_t>(m_CursorLine * metrics.GetLineHeight())};
}

std::pair<int, int> CTextBuffer::GetContentSize() const
{
	// Reckons with the fixed character size, not with the font's measures. Up to three lines share
	// the height of 64.
	constexpr int size = CFixedTextFormat::CHARACTER_SIZE;
	if (m_SingleLine)
		return {size * m_Text.GetLength(), 64};
	return {m_BoxWidth, m_LineCount > 3 ? size * m_LineCount : 64};
}

std::pair<int, int> CTextBuffer::GetScrollOffset() const
{
	constexpr int size = CFixedTextFormat::CHARACTER_SIZE;
	if (m_SingleLine)
		return {size * m_Text.GetLength() - 256, 64};
	if (m_LineCount > 4)
		return {0, size * (m_CursorLine - 3)};
	return {0, 0};
}
