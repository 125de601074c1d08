/*
 * Wraps one text object as a GUI gadget, and adds further text objects for the blocks of a box.
 * The constructor creates the text hidden, hooks it into the drawing tree and the collision list,
 * and places it; Show and Hide switch it together with the gadget's shown state. Destruction
 * undoes the collision entry and gives the text to the graphics, or deletes it here once the
 * graphics are gone. The blocks hang below the box's own text and are released by the same choice.
 */
#include "gui/textbox.h"

#include "graphics/graphics.h"
#include "graphics/textblock.h"
#include "gui/button.h"
#include "gui/guitype.h"
#include "gui/textobject.h"
#include "objects/object2d.h"

namespace
{
// Compares pointers without touching the object, so it can be asked after the graphics have been
// destroyed.
bool IsLive(CGraphics* graphics)
{
	return graphics && CGraphics::GetInstance() == graphics;
}
} // namespace

CTextGadget::CTextGadget(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent,
                         const STextGadgetSetup& setup)
    : CGuiObject(type, gui), m_pGraphics(graphics), m_Font(setup.font), m_X(static_cast<int16_t>(setup.x)),
      m_Y(static_cast<int16_t>(setup.y)), m_Format(setup.format), m_MaxWidth(setup.maxWidth),
      m_Orientation(setup.orientation), m_WindowWidth(setup.windowWidth), m_WindowHeight(setup.windowHeight)
{
	m_pText = new CTextObject(graphics, setup.font, setup.maxWidth, setup.maxHeight, setup.format, setup.fixedSize);
	m_pText->SetBorder(setup.borderX, setup.borderY);
	m_pText->SetSeeThrough(setup.transparent);
	m_pText->SetText(setup.text);
	m_pText->Hide();
	if (parent)
		m_pText->AttachToParent(parent);
	else if (graphics)
		graphics->AttachToRoot(m_pText);
	if (graphics)
		graphics->AddCollisionEntry(m_pText, this);
	SetScreenPosition(setup.x, setup.y);
}

CTextGadget::~CTextGadget()
{
	if (IsLive(m_pGraphics))
	{
		m_pGraphics->RemoveCollisionEntry(m_pText, this);
		m_pGraphics->RemoveObject(m_pText, false);
	}
	else
	{
		m_pText->Detach();
		delete m_pText;
	}
}

// Detaches the text from the drawing tree but keeps it allocated; the destructor releases it.
void CTextGadget::Remove()
{
	Hide();
	m_pText->Detach();
	CGuiObject::Remove();
}

void CTextGadget::Show()
{
	if (m_ForceHidden)
		return;
	SetShown(true);
	m_pText->Show();
}

void CTextGadget::Hide()
{
	SetShown(false);
	m_pText->Hide();
}

// Right-aligned text reports its right edge: a corner at 100 with a maximum width of 200 gives
// 300.
std::pair<int16_t, int16_t> CTextGadget::GetGraphicPosition() const
{
	const std::pair<float, float> corner = m_pText->GetCenter();
	int x = static_cast<int>(corner.first);
	if (m_Format == TEXT_FORMAT_RIGHT)
		x += m_MaxWidth;
	return {static_cast<int16_t>(x), static_cast<int16_t>(corner.second)};
}

void CTextGadget::AttachTo(C2dObject* parent)
{
	if (!parent)
		return;
	m_pText->Detach();
	m_pText->AttachToParent(parent);
}

void CTextGadget::SetProperties(const CGuiProperties& properties)
{
	for (const auto& [key, value] : properties)
		if (key == "text")
			SetText(value);
}

void CTextGadget::SetText(const CString& text)
{
	m_pText->SetText(text);
}

const CString& CTextGadget::GetText() const
{
	return m_pText->GetDrawnText();
}

void CTextGadget::SetFormat(int format)
{
	m_Format = format;
	m_pText->SetFormat(format);
}

void CTextGadget::SetTextColor(uint32_t color)
{
	m_pText->SetTextColor(color);
}

// m_X and m_Y keep the place before the orientation offset. GetPosition returns that place, so it
// can be passed in here again without the offset being added twice.
void CTextGadget::SetScreenPosition(int x, int y)
{
	m_X = static_cast<int16_t>(x);
	m_Y = static_cast<int16_t>(y);
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
	m_pText->SetPosition(static_cast<float>(x + offset.first), static_cast<float>(y + offset.second));
}

void CTextGadget::SetBorders(int startX, int startY, int endX, int endY)
{
	m_pText->SetBorderStart(startX, startY);
	m_pText->SetBorderEnd(endX, endY);
}

// ---------------------------------------------------------------------------------------
// CTextBox

CTextBox::CTextBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const STextGadgetSetup& setup,
                   const std::vector<const CTextBlock*>& blocks)
    : CTextGadget(type, graphics, gui, parent, setup), m_pGraphics(graphics)
{
	// Each text block is a text of its own, placed inside the box.
	for (const CTextBlock* block : blocks)
	{
		auto* text = new CTextObject(graphics, block->GetFont(), block->GetWidth(), block->GetHeight(),
		                             block->GetFormat());
		text->SetSeeThrough(true);
		text->SetTextColor(block->GetColor());
		text->SetText(LocaliseGuiText(block->GetText()));
		text->SetPosition(static_cast<float>(block->GetX()), static_cast<float>(block->GetY()));
		text->Hide();
		text->AttachToParent(GetTextObject());
		m_Blocks.push_back(text);
	}
}

CTextBox::~CTextBox()
{
	// This runs before the base destructor, so the blocks are dealt with before the text they hang
	// on is released.
	for (CTextObject* block : m_Blocks)
	{
		if (IsLive(m_pGraphics))
			m_pGraphics->RemoveObject(block, false);
		else
		{
			block->Detach();
			delete block;
		}
	}
}

void CTextBox::Show()
{
	CTextGadget::Show();
	// A force-hidden box returns early from the base Show and stays marked as hidden; its blocks
	// must then stay hidden too.
	if (IsShown())
		for (CTextObject* block : m_Blocks)
			block->Show();
}

void CTextBox::Hide()
{
	CTextGadget::Hide();
	for (CTextObject* block : m_Blocks)
		block->Hide();
}
