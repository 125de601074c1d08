/*
 * Joins a text buffer to a column of text objects and a blinking caret. Keys go from HandleInput
 * to the buffer's OnKey; RefreshText then scrolls and copies the lines in view into the rows, and
 * UpdateCaret places the caret at the buffer's cursor. That order matters, since the caret depends
 * on the first shown line and the masked line that RefreshText sets. The constructor fixes the
 * number of rows, and there is always at least one.
 */
#include "gui/editbox.h"

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/guitype.h"
#include "gui/textobject.h"
#include "objects/object2d.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <algorithm>

CEditBox::CEditBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SEditBoxSetup& setup)
    : CGuiObject(type, gui), CTextBuffer(gui ? &gui->GetSharedTextRef() : nullptr), m_pGraphics(graphics),
      m_Metrics(*this), m_Font(setup.font),
      m_BorderX(setup.borderX), m_BorderY(setup.borderY), m_Orientation(setup.orientation),
      m_WindowWidth(setup.windowWidth), m_WindowHeight(setup.windowHeight)
{
	m_pText = new CTextObject(graphics, setup.font, setup.width, setup.height, TEXT_FORMAT_LEFT);
	m_pText->SetName(setup.typeName);
	m_pText->SetBorder(setup.borderX, setup.borderY);
	m_pText->Hide();
	if (parent)
		m_pText->AttachToParent(parent);
	else if (graphics)
		graphics->AttachToRoot(m_pText);
	if (graphics)
		graphics->AddCollisionEntry(m_pText, this);
	m_Rows.push_back(m_pText);
	// Measured with the box's font, so that the caret stands after the drawn text.
	SetFont(&m_Metrics);
	SetMaximumLength(BOX_MAXIMUM_LENGTH);
	const int lineHeight = std::max(GetLineHeight(), 1);
	const int innerHeight = setup.height - 2 * setup.borderY;
	// A height of 60 with borders of 4 leaves 52, and a line height of 16 makes that 52 / 16 = 3
	// rows. A box too low for one line still gets one.
	const int rows = std::max(innerHeight / lineHeight, 1);
	SetSingleLine(rows < 2);
	SetBoxSize(setup.width - 2 * setup.borderX, innerHeight);
	if (rows > 1)
	{
		// With several rows the first shrinks to one line height, and the vertical border moves
		// out of the text objects into SetPosition, which adds it once for the whole column.
		m_pText->SetBoxSize(setup.width, lineHeight);
		m_pText->SetBorder(setup.borderX, 0);
		for (int i = 1; i < rows; ++i)
		{
			auto* row = new CTextObject(graphics, setup.font, setup.width, lineHeight, TEXT_FORMAT_LEFT);
			row->SetName(setup.typeName);
			row->SetBorder(setup.borderX, 0);
			row->Hide();
			if (parent)
				row->AttachToParent(parent);
			else if (graphics)
				graphics->AttachToRoot(row);
			m_Rows.push_back(row);
		}
	}
	CTextBuffer::SetText(setup.text);
	SetPosition(setup.x, setup.y);
	m_pClock.reset(GetSystemInterface()->CreateClock());
	m_pClock->Start();
	// Without the caret's sprite type the pointer stays null and the box works without a caret.
	if (graphics && graphics->GetSpriteType(CARET_SPRITE))
		m_pCaret = graphics->CreateSprite(CARET_SPRITE, parent, false, CString());
	if (m_pCaret)
		m_pCaret->Hide();
	RefreshText();
}

CEditBox::~CEditBox()
{
	const bool live = m_pGraphics && CGraphics::GetInstance() == m_pGraphics;
	if (live)
	{
		if (m_pCaret)
			m_pGraphics->RemoveObject(m_pCaret, false);
		m_pGraphics->RemoveCollisionEntry(m_pText, this);
	}
	for (CTextObject* row : m_Rows)
	{
		if (live)
			m_pGraphics->RemoveObject(row, false);
		else
		{
			// With no live graphics object to remove the row, it leaves its parent and is deleted
			// here.
			row->Detach();
			delete row;
		}
	}
}

CString CEditBox::CMetrics::GetName() const
{
	return m_Box.m_Font;
}

int CEditBox::CMetrics::GetTextWidth(const char* text, int length) const
{
	// Without a font each character counts as a fixed width, and a negative length counts as 0.
	if (const CBitmapFont* font = m_Box.m_pText ? m_Box.m_pText->GetFont() : nullptr)
		return font->GetTextWidth(text, length);
	return std::max(length, 0) * CTextObject::FALLBACK_CHARACTER_WIDTH;
}

int CEditBox::GetLineHeight() const
{
	const CBitmapFont* font = m_pText ? m_pText->GetFont() : nullptr;
	const int height = font ? font->GetLineHeight() : 0;
	// Falls back to a fixed size when the font is missing or reports no height, because the
	// constructor divides by the result.
	return height > 0 ? height : CFixedTextFormat::CHARACTER_SIZE;
}

void CEditBox::HandleInput(CInputEvent& event, CMouse* mouse)
{
	if (!event.IsKeyEvent())
	{
		if (!IsPointerOverNow())
			return;
		const bool leftPress = event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_LEFT;
		// A left button already held counts as well, so dragging onto the box also asks for the
		// focus.
		if (leftPress || (mouse && mouse->IsLeftDown()))
		{
			SetActiveFlags();
			event.SetHandled();
		}
		return;
	}
	if (!IsShown() || !m_Focused)
		return;
	const CKeyEvent& key = event.GetKeyEvent();
	// The focused box swallows an empty key without touching the text or the caret.
	if (key.IsEmpty())
	{
		event.SetHandled();
		return;
	}
	// A one-line box leaves Up and Down to the screen.
	if (IsSingleLine() && !key.IsCharacter() && (key.IsUpArrow() || key.IsDownArrow()))
		return;
	if (!OnKey(key))
		return;
	m_TextChanged = true;
	RefreshText();
	UpdateCaret();
	event.SetHandled();
}

void CEditBox::Update(CMouse*)
{
	if (IsShown() && m_Focused)
		UpdateCaret();
}

void CEditBox::UpdateCaret()
{
	const double time = m_pClock->GetTime();
	int phase = m_BlinkPhase;
	// At 0.3 s the phase is 0 and at 0.7 s it is 1. Past a full second the clock restarts, and the
	// old phase holds until the next call reads the new time.
	if (time < BLINK_HALF_PERIOD)
		phase = 0;
	else if (time > BLINK_HALF_PERIOD && time < 2 * BLINK_HALF_PERIOD)
		phase = 1;
	else
	{
		m_pClock->Reset();
		m_pClock->Start();
	}
	if (m_pCaret)
	{
		// Visibility changes only when the phase flips, except that a key the box took hides the
		// caret at once; the next flip from 1 to 0 shows it.
		if ((phase == 1 && m_BlinkPhase == 0) || m_TextChanged)
			m_pCaret->Hide();
		else if (phase == 0 && m_BlinkPhase == 1)
			m_pCaret->Show();
		const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
		const int column = GetCursorColumn();
		const int row = GetCursorLine() - m_FirstShownLine;
		int textOffset = 0;
		// The buffer measures the real text, so a masked box measures its masked line instead:
		// column 3 under a one-character mask takes the width of 3 mask characters.
		if (m_Mask.IsEmpty())
			textOffset = GetCursorPixelPosition().first - CURSOR_PIXEL_MARGIN;
		else
			textOffset = m_Metrics.GetTextWidth(m_MaskedLine.GetCharPtr(),
			                                    std::min(column * m_Mask.GetLength(), m_MaskedLine.GetLength()));
		const int rowOffset = m_Rows.size() > 1 ? m_BorderY + row * GetLineHeight() : m_BorderY;
		m_pCaret->SetPosition(static_cast<float>(m_X + offset.first + m_BorderX + textOffset),
		                      static_cast<float>(m_Y + offset.second + rowOffset));
	}
	m_BlinkPhase = phase;
	m_TextChanged = false;
}

void CEditBox::RefreshText()
{
	const std::vector<CTextLine>& lines = GetLines();
	const int rows = static_cast<int>(m_Rows.size());
	const int lineCount = static_cast<int>(lines.size());
	const int cursorLine = GetCursorLine();
	// The cursor's line stays in view.
	if (cursorLine < m_FirstShownLine)
		m_FirstShownLine = cursorLine;
	else if (cursorLine >= m_FirstShownLine + rows)
		m_FirstShownLine = cursorLine - rows + 1;
	m_FirstShownLine = std::clamp(m_FirstShownLine, 0, std::max(lineCount - rows, 0));
	for (int i = 0; i < rows; ++i)
	{
		const int index = m_FirstShownLine + i;
		CString shown;
		// Rows past the last line get an empty string, which clears what they showed before.
		if (index < lineCount)
		{
			const CTextLine& line = lines[static_cast<size_t>(index)];
			shown = CString(line.text.GetCharPtr(), line.GetVisibleLength());
		}
		if (!m_Mask.IsEmpty())
		{
			CString masked;
			for (int c = 0; c < shown.GetLength(); ++c)
				masked += m_Mask;
			shown = masked;
			// Kept for UpdateCaret, which measures the caret's offset along this line.
			if (index == cursorLine)
				m_MaskedLine = shown;
		}
		m_Rows[static_cast<size_t>(i)]->SetText(shown);
	}
}

const CString& CEditBox::GetShownText() const
{
	// The cursor may have moved since the last RefreshText, so the index is held within the
	// existing rows.
	const int row = std::clamp(GetCursorLine() - m_FirstShownLine, 0, static_cast<int>(m_Rows.size()) - 1);
	return m_Rows[static_cast<size_t>(row)]->GetDrawnText();
}

bool CEditBox::IsCaretShown() const
{
	return m_pCaret && m_pCaret->IsVisible();
}

void CEditBox::SetMask(const CString& mask)
{
	m_Mask = mask;
	RefreshText();
}

void CEditBox::Remove()
{
	Hide();
	for (CTextObject* row : m_Rows)
		row->Detach();
	CGuiObject::Remove();
}

void CEditBox::Show()
{
	SetShown(true);
	for (CTextObject* row : m_Rows)
		row->Show();
	if (m_Focused && m_pCaret)
		m_pCaret->Show();
}

void CEditBox::Hide()
{
	SetShown(false);
	for (CTextObject* row : m_Rows)
		row->Hide();
	if (m_pCaret)
		m_pCaret->Hide();
}

void CEditBox::GainFocus()
{
	// A locked box refuses the focus, though Lock by itself does not take away a focus already
	// held.
	if (m_Locked)
		return;
	m_Focused = true;
	if (m_pCaret)
		m_pCaret->Show();
}

void CEditBox::LoseFocus()
{
	m_Focused = false;
	if (m_pCaret)
		m_pCaret->Hide();
}

void CEditBox::AttachTo(C2dObject* parent)
{
	if (!parent)
		return;
	// Each object leaves its old parent before it joins the new one, and the caret moves along
	// with the rows.
	for (CTextObject* row : m_Rows)
	{
		row->Detach();
		row->AttachToParent(parent);
	}
	if (m_pCaret)
	{
		m_pCaret->Detach();
		m_pCaret->AttachToParent(parent);
	}
}

void CEditBox::SetPosition(int x, int y)
{
	m_X = static_cast<int16_t>(x);
	m_Y = static_cast<int16_t>(y);
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
	// A single row carries its vertical border itself, so none is added here.
	if (m_Rows.size() == 1)
	{
		m_pText->SetPosition(static_cast<float>(x + offset.first), static_cast<float>(y + offset.second));
		return;
	}
	// With y = 10, no offset, a border of 4 and a line height of 16, the rows stand at 14, 30 and
	// 46.
	const int lineHeight = GetLineHeight();
	for (size_t i = 0; i < m_Rows.size(); ++i)
		m_Rows[i]->SetPosition(static_cast<float>(x + offset.first),
		                       static_cast<float>(y + offset.second + m_BorderY + static_cast<int>(i) * lineHeight));
}
