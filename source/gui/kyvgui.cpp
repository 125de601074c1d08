#include "gui/kyvgui.h"

#include "log/logstream.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "platform/systeminterface.h"

#include <algorithm>

CString WrapTextToWidth(const CTextObject& box, const CString& text, int width, int heightLimit)
{
	// Each line of the text breaks at the last blank that fits the width; a word wider than
	// the width stands on a line of its own. Lines beyond the height limit are dropped.
	const CBitmapFont* font = box.GetFont();
	const int lineHeight = font != nullptr && font->GetLineHeight() > 0 ? font->GetLineHeight() : 16;
	const int maxLines = std::max(1, heightLimit / lineHeight);
	CString wrapped;
	int lines = 0;
	for (const CString& paragraph : text.Split('\n'))
	{
		int start = 0;
		const int length = paragraph.GetLength();
		do
		{
			int end = length;
			if (box.MeasureText(paragraph.Mid(start, end)) > width)
			{
				int blank = -1;
				for (int i = start + 1; i < length; ++i)
				{
					if (paragraph.GetAt(i) != ' ')
						continue;
					if (box.MeasureText(paragraph.Mid(start, i)) > width)
						break;
					blank = i;
				}
				if (blank > start)
					end = blank;
				else
				{
					// No blank fits: the word runs to the next blank.
					const int next = paragraph.FindChar(' ', start + 1);
					end = next > start ? next : length;
				}
			}
			if (lines == maxLines)
				return wrapped;
			if (lines > 0)
				wrapped += '\n';
			wrapped += paragraph.Mid(start, end);
			++lines;
			start = end < length ? end + 1 : length;
		} while (start < length);
	}
	return wrapped;
}

void CKyvDialogGuiType::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "shieldtype"))
	{
		CWindowType::ReadToken(reader, key);
		return;
	}
	auto* shield = new CIconType();
	shield->SetOwners(GetGraphics(), GetGui());
	reader.ReadObject(*shield);
	AdoptChild(shield);
	m_ShieldNames.push_back(shield->GetName());
}

CKyvDialogGui* CKyvDialogGuiType::CreateDialogGui(CGraphics* graphics, CKyvGui* gui, CObjectGroup* group,
                                                  C2dObject* parent)
{
	const std::pair<int, int> screen = graphics ? graphics->GetResolution() : std::pair<int, int>(0, 0);
	return new CKyvDialogGui(this, graphics, gui, group, screen.first, screen.second, parent);
}

CKyvDialogGui::CKyvDialogGui(CKyvDialogGuiType* type, CGraphics* graphics, CGui* gui, CObjectGroup* group,
                             int screenWidth, int screenHeight, C2dObject* parent)
    : CFixedWindow(type, graphics, gui, group, screenWidth, screenHeight, parent, false),
      m_ShieldNames(type->GetShieldNames())
{
	for (const CString& name : m_ShieldNames)
	{
		CIcon* shield = type->CreateIcon(name, GetRoot());
		if (!shield)
			continue;
		shield->Show();
		CheckBounds(shield);
		m_Shields.Insert(name, shield);
	}
	if (CSpriteButton* background = GetBackground())
	{
		background->SetFrame(type->GetWidth(), type->GetHeight());
		background->Attach(&m_BackgroundObserver);
	}
	// A window holds its position as two 16-bit values.
	SetOrientedPosition(static_cast<int16_t>(type->GetX()), static_cast<int16_t>(type->GetY()));
}

// The background goes with the window, as in the fixed window: its glue stays.
CKyvDialogGui::~CKyvDialogGui() = default;

CString CKyvDialogGui::ReplaceWhiteColour(const CString& text)
{
	CString result = text;
	result.ReplaceAll("\xA7" "W", "\xA7" "b");
	return result;
}

void CKyvDialogGui::SetTitle(const CString& text)
{
	if (CInstantTextBox* title = GetInstantTextBox("Title"))
		title->SetText(text);
}

void CKyvDialogGui::SetDescription(const CString& text)
{
	CInstantTextBox* description = GetInstantTextBox("Description");
	if (!description)
		return;
	// The box draws one line as long as its text: a box with a width in its type gets the
	// text broken into lines of that width, as many as its height holds.
	const auto* type = dynamic_cast<const CTextGadgetType*>(description->GetType());
	const CTextObject* box = description->GetTextObject();
	CString shown = ReplaceWhiteColour(text);
	if (type && box && type->GetMaxWidth() > 0)
		shown = WrapTextToWidth(*box, shown, type->GetMaxWidth(),
		                        type->GetMaxHeight() > 0 ? type->GetMaxHeight() : UNLIMITED_TEXT_HEIGHT);
	description->SetText(shown);
}

void CKyvDialogGui::SetAgreeText(const CString& text)
{
	if (TButton* button = GetButton("AgreeButton"))
		button->SetText(text);
}

void CKyvDialogGui::SetDeclineText(const CString& text)
{
	if (TButton* button = GetButton("DeclineButton"))
		button->SetText(text);
}

CIcon* CKyvDialogGui::GetShield(const CString& name) const
{
	return m_Shields.Find(name);
}

void CKyvDialogGui::SetShield(const char* name, CCountryTag tag)
{
	CIcon* shield = GetShield(name);
	if (!shield || tag.IsNull())
		return;
	shield->SetId(tag.GetIndex() + 1);
	// The country's own flag picture in the shield's sprite, where the game has one: a
	// picture of one frame, drawn in its plain state (the sprite takes frames 2 to 4 for
	// its pressed, hovered and disabled looks).
	const auto* type = dynamic_cast<const CIconType*>(shield->GetType());
	const CString file = CString("gfx\\flags\\") + tag.GetTag() + ".tga";
	CSystemInterface* system = GetSystemInterface();
	if (type && !type->GetSprite().IsEmpty() && system && system->FileExists(file) &&
	    shield->SetPicture(file, type->GetSprite()))
		shield->SetId(1);
}

void CKyvDialogGui::SetLeftShield(CCountryTag tag)
{
	SetShield("LeftShield", tag);
}

void CKyvDialogGui::SetRightShield(CCountryTag tag)
{
	SetShield("RightShield", tag);
}

void CKyvDialogGui::AttachToScreen()
{
	// The window's root goes last under its parent, so it is drawn over those before
	// it; the shields hang under the root and come along.
	BringToFront();
}

void CKyvDialogGui::Close()
{
	for (const CString& name : m_ShieldNames)
		if (CIcon* shield = GetShield(name))
			shield->Remove();
	Remove();
}

void CKyvDialogGui::Show()
{
	CFixedWindow::Show();
	for (const CString& name : m_ShieldNames)
		if (CIcon* shield = GetShield(name))
			shield->Show();
}

void CKyvDialogGui::Hide()
{
	CFixedWindow::Hide();
	for (const CString& name : m_ShieldNames)
		if (CIcon* shield = GetShield(name))
			shield->Hide();
}

bool CKyvDialogGui::Contains(const CGuiObject* object) const
{
	if (CFixedWindow::Contains(object))
		return true;
	for (const CString& name : m_ShieldNames)
		if (object && GetShield(name) == object)
			return true;
	return false;
}

CKyvGui::CKyvGui(CGraphics* graphics, void* owner) : CGui(graphics, owner)
{
}

CKyvGui::~CKyvGui() = default;

CPersistent* CKyvGui::Create(CReader& reader, int key)
{
	CGuiType* type = nullptr;
	if (reader.IsKey(key, "kyvdialogtype"))
		type = new CKyvDialogGuiType();
	if (!type)
		return CGui::Create(reader, key);
	type->SetFileName(reader.GetFileName());
	type->SetOwners(GetGraphics(), this);
	return type;
}

CKyvDialogGui* CKyvGui::CreateDialogWindow(const CString& typeName, CObjectGroup* group)
{
	auto* type = dynamic_cast<CKyvDialogGuiType*>(FindType(typeName));
	if (!type)
	{
		LOG_STREAM(LOG_ERROR) << "Error: no interface file defines the dialog type \"" << typeName << "\"\n";
		return nullptr;
	}
	CKyvDialogGui* window = type->CreateDialogGui(GetGraphics(), this, group ? group : &GetRoot(), nullptr);
	InsertObjectAtFront(window);
	return window;
}

int CKyvGui::ReadDefinitionFile(CReader& reader)
{
	const size_t before = GetTypes().size();
	CGui::ReadDefinitionFile(reader);
	int windows = 0;
	for (size_t i = before; i < GetTypes().size(); ++i)
		if (dynamic_cast<const CWindowType*>(GetTypes()[i].get()) && !GetTypes()[i]->GetName().IsEmpty())
			++windows;
	return windows;
}

void CKyvGui::CloseAllWindows()
{
	// Every object the manager made goes, windows and their gadgets alike: they are
	// marked now and deleted by the next input pass, so a gadget's own dispatch may ask.
	RemoveAll();
}
