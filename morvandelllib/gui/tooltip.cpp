/*
 * Shows a text box near the pointer once a clock has run long enough, and swaps its text after a
 * longer wait. Create makes the box hidden, Update starts and polls the clock, and Hide resets it
 * for the next visit. Without a box Update and Hide return at once.
 */
#include "gui/tooltip.h"

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/textboxtype.h"
#include "gui/textobject.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/systeminterface.h"

CGuiTooltip::CGuiTooltip() = default;

CGuiTooltip::~CGuiTooltip()
{
	// The graphics may be gone before the gadgets at the end of the program.
	if (m_pBox && m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->RemoveObject(m_pBox, false);
	m_pBox = nullptr;
}

void CGuiTooltip::Create(CGraphics* graphics, CGui* gui, const CString& tooltipName, const CString& text,
                         const CString& delayedText)
{
	// The texts are replaced even when the box already exists, so a second Create changes the
	// words and nothing else.
	SetTexts(text, delayedText);
	if (tooltipName.IsEmpty() || tooltipName == NO_TOOLTIP || m_pBox)
		return;
	CString font;
	int width = 0;
	int height = 0;
	if (gui)
		if (const auto* type = dynamic_cast<const CTextBoxType*>(gui->FindType(tooltipName)))
		{
			font = type->GetFont();
			width = type->GetMaxWidth();
			height = type->GetMaxHeight();
		}
	m_pGraphics = graphics;
	m_pBox = new CTextObject(graphics, font, width, height, TEXT_FORMAT_LEFT);
	m_pBox->SetSeeThrough(true);
	m_pBox->Hide();
	if (graphics)
		graphics->AttachToOverlay(m_pBox);
	m_pClock.reset(GetSystemInterface()->CreateClock());
}

void CGuiTooltip::Update(CMouse* mouse, int x, int y)
{
	if (!m_pBox || !m_pClock)
		return;
	// Starts only a clock that stands at 0, the state Hide leaves behind; one stopped later is not
	// started again.
	if (!m_pClock->IsRunning() && m_pClock->GetTime() == 0.0)
		m_pClock->Start();
	const double time = m_pClock->GetTime();
	const CString* text = nullptr;
	if (time > SHOW_DELAY && time < DELAYED_DELAY)
		text = &m_Text;
	else if (time > DELAYED_DELAY)
		text = &m_DelayedText;
	if (!text)
		return;
	m_pBox->SetText(*text);
	if (mouse)
	{
		const SScreenPoint point = mouse->GetPosition();
		x = point.x;
		y = point.y;
	}
	// A pointer at (100, 50) puts the box at (130, 60).
	m_pBox->SetPosition(static_cast<float>(x + OFFSET_X), static_cast<float>(y + OFFSET_Y));
	m_pBox->Show();
}

void CGuiTooltip::Hide()
{
	if (!m_pBox)
		return;
	m_pBox->Hide();
	if (m_pClock)
		m_pClock->Reset();
}

bool CGuiTooltip::IsShown() const
{
	return m_pBox && m_pBox->IsVisible();
}

CString CGuiTooltip::GetShownText() const
{
	return IsShown() ? m_pBox->GetDrawnText() : CString();
}
