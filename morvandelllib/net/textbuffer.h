#pragma once
// CTextBuffer: the model of editable, word-wrapped text under every edit field and chat
// log: the raw text (which may hold "\n"), a cursor given as line and column of the
// wrapped text, a selection, a clipboard shared with the GUI manager, limits on length
// and lines, and the keys of an edit field. It draws nothing; the edit box shows its
// wrapped lines, and a chat buffer keeps its conversation in one.
//
//     CString clipboard;
//     CTextBuffer buffer(&clipboard);                  // built-in 16 x 16 metrics
//     buffer.SetBoxSize(256, 64);
//     buffer.InsertText("one two three");
//     buffer.OnKey(CKeyEvent(VKEY_HOME, KEY_MESSAGE_DOWN));
//
// Wrapping (WrapText) is the project's one word-wrap rule: a line breaks at the last
// space that fits (the space becomes the line's "\n" and still counts as a character of
// the text), a word that does not fit on a line of its own is cut inside (the added "\n"
// counts for nothing), and every line takes at least one character, so that even a box
// narrower than one character ends. Positions are packed into 32 bits: the column in
// the low 16, the line in the high 16.
//
// Observers hear OnTextChanged after every insertion and Backspace, OnEnter when Enter
// is pressed with nothing selected. Main thread only.

#include "core/observable.h"
#include "core/string.h"

#include <cstdint>
#include <utility>
#include <vector>

class CKeyEvent;
class CTextBuffer;

// What the buffer measures with: the width of the first characters of a text (the
// widest line when they hold several) and the line height.
class CTextMetrics
{
public:
	virtual ~CTextMetrics();
	virtual CString GetName() const = 0;
	virtual int GetLineHeight() const = 0;
	// Width in pixels of the first length characters of the text.
	virtual int GetTextWidth(const char* text, int length) const = 0;
	int GetTextWidth(const CString& text) const { return GetTextWidth(text.GetCharPtr(), text.GetLength()); }
};

// The fixed default text format: every character 16 pixels wide, lines 16 high.
class CFixedTextFormat : public CTextMetrics
{
public:
	static constexpr int CHARACTER_SIZE = 16;
	CString GetName() const override { return "Mock GUI Fixed 16x16 Default Format"; }
	int GetLineHeight() const override { return CHARACTER_SIZE; }
	int GetTextWidth(const char*, int length) const override { return CHARACTER_SIZE * (length > 0 ? length : 0); }
	using CTextMetrics::GetTextWidth;
};

class CTextBufferObserver
{
public:
	virtual ~CTextBufferObserver();
	// The text changed (an insertion or a Backspace).
	virtual void OnTextChanged(CTextBuffer& buffer) = 0;
	// Enter was pressed with nothing selected.
	virtual void OnEnter(CTextBuffer&) {}
};

class CTextBufferClassObservable
{
};
using CTextBufferObservable = CObservable<CTextBufferObserver, CTextBufferClassObservable>;

// One wrapped line: its text, which ends with "\n" except for the last line of a text
// that does not end with one, and whether that "\n" was added inside a word (and so
// stands for no character of the raw text).
struct CTextLine
{
	CString text;
	bool softBreak = false;

	// The characters shown, without the closing "\n".
	int GetVisibleLength() const
	{
		const int length = text.GetLength();
		return length > 0 && text.GetAt(length - 1) == '\n' ? length - 1 : length;
	}
	// The characters of the raw text the line stands for.
	int GetRawLength() const { return text.GetLength() - (softBreak ? 1 : 0); }
};

class CTextBuffer : public CTextBufferObservable
{
public:
	static constexpr int DEFAULT_MAXIMUM_LENGTH = 1000000;
	// The limit of the GUI's text-buffer boxes and of chat buffers.
	static constexpr int BOX_MAXIMUM_LENGTH = 250;
	static constexpr int CURSOR_PIXEL_MARGIN = 3;

	static constexpr uint32_t PackPosition(int column, int line)
	{
		return (static_cast<uint32_t>(line) << 16) | (static_cast<uint32_t>(column) & 0xFFFFu);
	}
	static constexpr int GetColumnOf(uint32_t position) { return static_cast<int>(position & 0xFFFFu); }
	static constexpr int GetLineOf(uint32_t position) { return static_cast<int>(position >> 16); }

	// Neither is owned; a null clipboard makes Copy and Paste do nothing, a null font
	// measures with the built-in metrics.
	explicit CTextBuffer(CString* clipboard = nullptr, const CTextMetrics* font = nullptr);
	~CTextBuffer() override;
	CTextBuffer(const CTextBuffer&) = delete;
	CTextBuffer& operator=(const CTextBuffer&) = delete;

	virtual int GetLineCount() const { return m_LineCount; }
	virtual int GetCurrentLineLength() const { return m_CurrentLineLength; }
	virtual bool IsInsertMode() const { return m_InsertMode; }
	virtual bool IsUnbounded() const { return m_Unbounded; }
	virtual bool IsOverflowAllowed() const { return m_AllowOverflow; }
	virtual bool IsSingleLine() const { return m_SingleLine; }
	virtual uint32_t GetCursor() const { return PackPosition(m_CursorColumn, m_CursorLine); }
	int GetCursorLine() const { return m_CursorLine; }
	int GetCursorColumn() const { return m_CursorColumn; }
	// x: the width of the cursor line's characters before the cursor plus 3; y: the
	// cursor line times the line height. Cached while the cursor stays.
	virtual std::pair<int16_t, int16_t> GetCursorPixelPosition();
	virtual uint32_t GetBoxSize() const { return PackPosition(m_BoxWidth, m_BoxHeight); }
	virtual void SetBoxSize(uint32_t packed) { SetBoxSize(GetColumnOf(packed), GetLineOf(packed)); }
	virtual std::pair<int, int> GetContentSize() const;
	virtual std::pair<int, int> GetScrollOffset() const;
	// Empties the text, puts the cursor at the start, then inserts the text.
	virtual void SetText(const CString& text);
	// The character at the position; 0 outside the text.
	virtual char GetCharAt(uint32_t position);
	// Puts the cursor at the position, held inside the text.
	virtual void SetCursor(uint32_t position);
	virtual CString GetText() const { return m_Text; }
	const CString& GetTextRef() const { return m_Text; }
	// One key of an edit field; true when the buffer used it.
	virtual bool OnKey(const CKeyEvent& key);
	virtual void InsertText(const CString& text);
	virtual const CTextMetrics& GetDefaultMetrics() const { return m_DefaultMetrics; }
	virtual CString GetWrappedText();
	virtual CString GetLastLines(int count);
	virtual CString GetLineRange(int first, int end);
	virtual void ExtendSelectionLeft();
	virtual void MoveLeft();
	virtual void ExtendSelectionRight();
	virtual void MoveRight();
	virtual void MoveUp();
	virtual void MoveDown();
	virtual void MoveToLineEnd();
	virtual void MoveToLineStart();
	virtual void MoveToTextEnd();
	virtual void ExtendSelectionToTextStart();
	virtual void MoveToTextStart();
	virtual void MoveWordLeft();
	virtual void MoveWordRight();
	virtual void Backspace();
	virtual void Delete();
	virtual void SetInsertMode(bool insert) { m_InsertMode = insert; }
	virtual void SetUnbounded(bool unbounded) { m_Unbounded = unbounded; }
	virtual void SetOverflowAllowed(bool allowed) { m_AllowOverflow = allowed; }
	virtual void SetSingleLine(bool singleLine);
	virtual bool IsSelecting() const { return m_Selecting; }
	virtual CString GetSelectedText() const { return m_SelectedText; }
	virtual void Cut();
	virtual void Paste();
	virtual void DeleteSelection();
	virtual void Copy();
	// Appends the wrapped lines of the text, measured in the box, to the vector.
	virtual void WrapText(const CString& text, std::vector<CTextLine>& lines) const;
	// The same lines written over the first ones the vector holds, in their strings' room
	// (it grows when the text needs more); the lines after them are left as they are.
	// Answers the number of lines of the text.
	size_t WrapTextOver(const CString& text, std::vector<CTextLine>& lines) const;
	// The wrapped lines of the text, rebuilt (in place, without allocating once they
	// reached their size) unless an insertion is under way.
	virtual const std::vector<CTextLine>& GetLines();
	virtual void SetBoxSize(int width, int height);
	virtual void SetEnterInsertsNewline(bool inserts) { m_EnterInsertsNewline = inserts; }
	bool GetEnterInsertsNewline() const { return m_EnterInsertsNewline; }
	// As GetCursorPixelPosition, measured on a text shown in place of the cursor line
	// (a masked password).
	virtual std::pair<int16_t, int16_t> GetCursorPixelPositionIn(const CString& shown);
	// The first count wrapped lines, then "..." when there are more.
	virtual CString GetFirstLines(int count);

	void SetMaximumLength(int length) { m_MaximumLength = length < 0 ? 0 : length; }
	int GetMaximumLength() const { return m_MaximumLength; }
	// -1: no limit (used only while overflow is not allowed).
	void SetMaximumLines(int lines) { m_MaximumLines = lines; }
	int GetMaximumLines() const { return m_MaximumLines; }
	void AddIgnoredCharacter(int code) { m_IgnoredCharacters.push_back(static_cast<char>(code)); }
	void SetFont(const CTextMetrics* font);
	const CTextMetrics& GetMetrics() const { return m_pFont ? *m_pFont : m_DefaultMetrics; }
	void SetClipboard(CString* clipboard) { m_pClipboard = clipboard; }
	CString* GetClipboard() const { return m_pClipboard; }
	bool IsFresh() const { return m_Fresh; }
	void SetFresh(bool fresh) { m_Fresh = fresh; }
	uint32_t GetSelectionAnchor() const { return PackPosition(m_AnchorColumn, m_AnchorLine); }

	// The raw offset of a (column, line) position; 0 for a line beyond the last.
	int GetOffsetOf(int column, int line);
	int GetCursorOffset() { return GetOffsetOf(m_CursorColumn, m_CursorLine); }
	// The (column, line) of a raw offset, held inside the text.
	uint32_t GetPositionOf(int offset);

private:
	template <class Sink>
	void Wrap(const char* text, int length, Sink&& sink) const;
	void Rewrap();
	void PlaceCursorAt(int offset);
	void StoreCurrentLineLength();
	void UpdateSelectedText();
	// Removes the raw range [from, to); the lines are rebuilt.
	void EraseRange(int from, int to);
	void ClampCursor();
	int GetLineVisibleLength(int line);
	bool IsAtTextEnd();
	void NotifyTextChanged();

	CString m_Text;
	int32_t m_StickyEnd = 0;
	uint16_t m_CursorColumn = 0;
	uint16_t m_CursorLine = 0;
	CFixedTextFormat m_DefaultMetrics;
	int32_t m_LineCount = 1;
	int32_t m_CurrentLineLength = 0;
	uint16_t m_BoxWidth = 256;
	uint16_t m_BoxHeight = 64;
	bool m_InsertMode = true;
	bool m_Fresh = true;
	CString m_SelectedText;
	bool m_Selecting = false;
	uint16_t m_AnchorColumn = 0;
	uint16_t m_AnchorLine = 0;
	CString* m_pClipboard;
	const CTextMetrics* m_pFont;
	int16_t m_CachedX = 0;
	int16_t m_CachedY = 0;
	uint32_t m_CachedCursor = 0xFFFFFFFFu;
	std::vector<char> m_IgnoredCharacters;
	bool m_EnterInsertsNewline = false;
	bool m_Unbounded = true;
	bool m_AllowOverflow = true;
	bool m_SingleLine = false;
	int32_t m_MaximumLines = -1;
	int32_t m_MaximumLength = DEFAULT_MAXIMUM_LENGTH;
	std::vector<CTextLine> m_Lines;
	bool m_AlwaysRewrap = true;
	bool m_Changed = true;
};
