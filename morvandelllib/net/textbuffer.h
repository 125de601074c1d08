#pragma once
// CTextBuffer: the text model under an edit box: one line of Windows-1252 text with a
// caret. Character keys insert at the caret (up to MAX_LENGTH characters), Backspace
// and Delete remove before and after it, Left, Right, Home and End move it. Observers
// hear NOTIFY_INSERTED after every insertion and NOTIFY_ENTER when Enter is typed:
//
//     buffer.HandleKey(CKeyEvent('a', KEY_MESSAGE_CHARACTER));   // "a", caret 1
//
// The buffer measures with its format, the fixed format of 16 x 16 pixels per
// character unless a measuring function is given (edit boxes give their font's).
// A buffer holds one line; the line list and the caret's line index are there for
// the edit box, which shows the caret's line.

#include "core/observable.h"
#include "core/string.h"

#include <cstdint>
#include <functional>
#include <vector>

class CKeyEvent;

// The fixed default text format: every character 16 pixels wide, lines 16 high.
class CFixedTextFormat
{
public:
	CString GetName() const { return "Mock GUI Fixed 16x16 Default Format"; }
	int16_t GetLineHeight() const { return 16; }
	int GetTextWidth(const CString& text) const { return 16 * text.GetLength(); }
};

class CTextBufferObserver
{
public:
	virtual ~CTextBufferObserver();
	// What changed: CTextBuffer::NOTIFY_INSERTED or NOTIFY_ENTER.
	virtual void OnTextBufferChanged(int what) = 0;
};

class CTextBufferClassObservable
{
};
using CTextBufferObservable = CObservable<CTextBufferObserver, CTextBufferClassObservable>;

class CTextBuffer : public CTextBufferObservable
{
public:
	static constexpr int MAX_LENGTH = 250;
	static constexpr int NOTIFY_INSERTED = 2;
	static constexpr int NOTIFY_ENTER = 3;

	CTextBuffer();
	~CTextBuffer() override;

	// One key; false when the buffer does not use it.
	bool HandleKey(const CKeyEvent& key);
	// Replaces the text (cut to the limit) and puts the caret at its end.
	void SetText(const CString& text);
	const CString& GetText() const { return m_Lines[0]; }
	const std::vector<CString>& GetLines() const { return m_Lines; }
	int GetCaretLine() const { return 0; }
	int GetCaretPosition() const { return m_Caret; }
	void SetCaretPosition(int position);
	void SetLimit(int limit) { m_Limit = limit; }
	int GetLimit() const { return m_Limit; }
	// The area the text is laid out in (pixels).
	void SetArea(int width, int height)
	{
		m_AreaWidth = width;
		m_AreaHeight = height;
	}
	// Width in pixels of a text by the measuring function, else by the fixed format.
	int MeasureText(const CString& text) const;
	void SetMeasure(std::function<int(const CString&)> measure) { m_Measure = std::move(measure); }
	// The pixel offset of the caret from the line's start.
	int GetCaretOffset() const;
	const CFixedTextFormat& GetFormat() const { return m_Format; }

private:
	void Insert(char c);

	std::vector<CString> m_Lines;
	int m_Caret = 0;
	int m_Limit = MAX_LENGTH;
	int m_AreaWidth = 0;
	int m_AreaHeight = 0;
	CFixedTextFormat m_Format;
	std::function<int(const CString&)> m_Measure;
};
