#pragma once
// CEditBox: the text entry field of an "editBoxType" entry. It is a GUI object and a
// text buffer (net/textbuffer.h) at once: a click on it asks for the keyboard focus,
// and while it has the focus it takes the keys of an edit field: typed characters
// (Windows-1252), Backspace, Delete, Home, End, the arrows, Ctrl+Left and Ctrl+Right by
// word, Shift+Left and Shift+Right to select, Ctrl+Insert to copy and Shift+Insert to
// paste through the GUI manager's shared clipboard. It shows a caret (a sprite of the
// type CARET_SPRITE) that blinks once a second: visible in the first half, hidden in the
// second. Keys it does not take (Tab, Escape, and Up and Down in a one-line box) stay
// unhandled, so Tab moves the focus on.
//
// A box of one line height scrolls its one line; a taller box wraps its text and shows
// one text per wrapped line, each a line height below the one before, scrolled so that
// the cursor's line is shown. Enter inserts a new line only when the owner asks for it
// (SetEnterInsertsNewline).
//
// A mask ("*" for passwords) shows every character as the mask; a locked box never
// takes the focus; forbidden characters are not typed.

#include "core/string.h"
#include "gui/guiobject.h"
#include "net/textbuffer.h"

#include <memory>
#include <vector>

class C2dObject;
class CClock;
class CGraphics;
class CTextObject;

struct SEditBoxSetup
{
	CString typeName;
	CString text;
	CString font;
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	int borderX = 0;
	int borderY = 0;
	int orientation = 0;
	int windowWidth = 0;
	int windowHeight = 0;
};

class CEditBox : public CGuiObject, public CTextBuffer
{
public:
	static constexpr const char* CARET_SPRITE = "cursor";
	static constexpr double BLINK_HALF_PERIOD = 0.5;

	CEditBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SEditBoxSetup& setup);
	~CEditBox() override;

	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void Update(CMouse* mouse) override;
	void Remove() override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override { return {m_X, m_Y}; }
	void GainFocus() override;
	void LoseFocus() override;
	bool AcceptsTabFocus() const override { return IsShown() && !m_Locked; }
	void AttachTo(C2dObject* parent) override;

	bool IsFocused() const { return m_Focused; }
	void Lock() { m_Locked = true; }
	void Unlock() { m_Locked = false; }
	bool IsLocked() const { return m_Locked; }
	void SetMask(const CString& mask);
	void AddForbiddenCharacter(int code) { AddIgnoredCharacter(code); }
	void SetPosition(int x, int y);
	// Gives the text objects the lines in view (masked when there is a mask).
	void RefreshText();
	// What the box shows: the cursor's line.
	const CString& GetShownText() const;
	// The wrapped lines in view, one text object each, from the first line shown.
	int GetShownRowCount() const { return static_cast<int>(m_Rows.size()); }
	CTextObject* GetRow(int index) const { return m_Rows[static_cast<size_t>(index)]; }
	int GetFirstShownLine() const { return m_FirstShownLine; }
	int GetLineHeight() const;
	bool IsCaretShown() const;
	C2dObject* GetCaret() const { return m_pCaret; }

private:
	// Measures with the box's font.
	class CMetrics : public CTextMetrics
	{
	public:
		explicit CMetrics(const CEditBox& box) : m_Box(box) {}
		CString GetName() const override;
		int GetLineHeight() const override { return m_Box.GetLineHeight(); }
		int GetTextWidth(const char* text, int length) const override;

	private:
		const CEditBox& m_Box;
	};

	void UpdateCaret();

	CGraphics* m_pGraphics;
	CMetrics m_Metrics;
	// m_Rows[0] is the text object of the type's name; the rows below it come with a
	// taller box.
	CTextObject* m_pText = nullptr;
	std::vector<CTextObject*> m_Rows;
	int m_FirstShownLine = 0;
	CString m_Font;
	C2dObject* m_pCaret = nullptr;
	std::unique_ptr<CClock> m_pClock;
	int16_t m_X = 0;
	int16_t m_Y = 0;
	int m_BorderX;
	int m_BorderY;
	int m_Orientation;
	int m_WindowWidth;
	int m_WindowHeight;
	bool m_Focused = false;
	bool m_Locked = false;
	int m_BlinkPhase = 0;
	bool m_TextChanged = false;
	CString m_Mask;
	CString m_MaskedLine;
};
