#include "gui/editbox.h"

#include "graphics/graphics.h"
#include "gui/guitype.h"
#include "gui/textobject.h"
#include "objects/object2d.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <algorithm>

CEditBox::CEditBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SEditBoxSetup& setup)
    : CGuiObject(type, gui), m_pGraphics(graphics), m_BorderX(setup.borderX), m_BorderY(setup.borderY),
      m_Orientation(setup.orientation), m_WindowWidth(setup.windowWidth), m_WindowHeight(setup.windowHeight)
{
	SetArea(setup.width - 2 * setup.borderX, setup.height - 2 * setup.borderY);
	SetLimit(MAX_LENGTH);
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
	// Measured with the box's font, so that the caret stands after the drawn text.
	CTextObject* text = m_pText;
	SetMeasure([text](const CString& line) { return text->MeasureText(line); });
	CTextBuffer::SetText(setup.text);
	SetPosition(setup.x, setup.y);
	m_pClock.reset(GetSystemInterface()->CreateClock());
	m_pClock->Start();
	if (graphics && graphics->GetSpriteType(CARET_SPRITE))
		m_pCaret = graphics->CreateSprite(CARET_SPRITE, parent, false, CString());
	if (m_pCaret)
		m_pCaret->Hide();
	RefreshText();
}

CEditBox::~CEditBox()
{
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
	{
		if (m_pCaret)
			m_pGraphics->RemoveObject(m_pCaret, false);
		m_pGraphics->RemoveCollisionEntry(m_pText, this);
		m_pGraphics->RemoveObject(m_pText, false);
	}
	else
	{
		m_pText->Detach();
		delete m_pText;
	}
}

void CEditBox::HandleInput(CInputEvent& event, CMouse* mouse)
{
	if (!event.IsKeyEvent())
	{
		if (!IsPointerOverNow())
			return;
		const bool leftPress = event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_LEFT;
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
	if (key.IsEmpty())
	{
		event.SetHandled();
		return;
	}
	const bool accepted = key.IsCharacter() || key.IsLeftArrow() || key.IsRightArrow() || key.IsHome() ||
	                      key.IsEnd() || key.IsDelete();
	if (!accepted)
		return;
	if (key.IsCharacter() && std::find(m_Forbidden.begin(), m_Forbidden.end(), key.GetCode()) != m_Forbidden.end())
		return;
	if (!HandleKey(key))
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
		if ((phase == 1 && m_BlinkPhase == 0) || m_TextChanged)
			m_pCaret->Hide();
		else if (phase == 0 && m_BlinkPhase == 1)
			m_pCaret->Show();
		const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
		const int textOffset = m_Mask.IsEmpty() ? GetCaretOffset() : MeasureText(m_MaskedLine.Mid(0, GetCaretPosition() * m_Mask.GetLength()));
		m_pCaret->SetPosition(static_cast<float>(m_X + offset.first + m_BorderX + textOffset),
		                      static_cast<float>(m_Y + offset.second + m_BorderY));
	}
	m_BlinkPhase = phase;
	m_TextChanged = false;
}

void CEditBox::RefreshText()
{
	const std::vector<CString>& lines = GetLines();
	const size_t index = std::min(static_cast<size_t>(GetCaretLine()), lines.size() - 1);
	const CString& line = lines[index];
	if (m_Mask.IsEmpty())
	{
		m_pText->SetText(line);
		return;
	}
	m_MaskedLine = CString();
	for (int i = 0; i < line.GetLength(); ++i)
		m_MaskedLine += line.GetCharPtr()[i] == '\n' ? CString("\n") : m_Mask;
	m_pText->SetText(m_MaskedLine);
}

const CString& CEditBox::GetShownText() const
{
	return m_pText->GetDrawnText();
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
	m_pText->Detach();
	CGuiObject::Remove();
}

void CEditBox::Show()
{
	SetShown(true);
	m_pText->Show();
	if (m_Focused && m_pCaret)
		m_pCaret->Show();
}

void CEditBox::Hide()
{
	SetShown(false);
	m_pText->Hide();
	if (m_pCaret)
		m_pCaret->Hide();
}

void CEditBox::GainFocus()
{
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
	m_pText->Detach();
	m_pText->AttachToParent(parent);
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
	m_pText->SetPosition(static_cast<float>(x + offset.first), static_cast<float>(y + offset.second));
}
