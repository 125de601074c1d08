/*
 * Fills in and lays out message pop-ups and decides what their buttons do. The base constructor
 * records the window's starting place and height and attaches the observers; the derived one then
 * calls Build, since only it knows whether a function was given. Build picks a layout by the
 * message's type: texts go in first, gadgets are placed, the frame is sized, the buttons are set
 * from its bottom, and the window is offset in the cascade last. Gadgets are looked up by name,
 * and a window lacking one simply goes without it. PressCenterOK and PressDecline both end in
 * OnDecline, where a choice may keep the pop-up open.
 */
#include "ingame/messagedialog.h"

#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textobject.h"
#include "graphics/bitmapfont.h"
#include "ingame/kyvidler.h"
#include "ingame/messagesettingwindow.h"
#include "messages/messagehandler.h"
#include "platform/input.h"
#include "messages/messagetype.h"

#include <algorithm>
#include <utility>

namespace
{
// Pixels kept between a cascaded pop-up and the screen edge.
constexpr int SCREEN_MARGIN = 10;
// The pop-up sits this far below its cascaded place.
constexpr int POPUP_TOP_OFFSET = 40;
// The screen size without a graphics device.
constexpr int DEFAULT_SCREEN_WIDTH = 1024;
constexpr int DEFAULT_SCREEN_HEIGHT = 768;

// The order matters: the gadget at index 0 takes the text whose key ends in "_1", the one at index
// 5 the text ending in "_6".
const char* const LINE_GADGETS[6] = {"Line1", "Line2", "Line3", "Line4", "Line5", "Line6"};
// Paired by index with DETAIL_GADGETS, so ATTDETAIL fills Line_left_1 and DEFTOTAL fills
// Line_right_2. A change to one table needs the same change in the other.
const char* const DETAIL_KEYS[4] = {"ATTDETAIL", "DEFDETAIL", "ATTTOTAL", "DEFTOTAL"};
const char* const DETAIL_GADGETS[4] = {"Line_left_1", "Line_right_1", "Line_left_2", "Line_right_2"};

bool IsPlainAttachType(const CString& name)
{
	for (const char* type : {"WECARDINALBRIBE", "WEFCARDINABRIBE", "CURIACONTROLLER", "CARDINALBRIBE"})
		if (name == type)
			return true;
	return false;
}

// Layout numbers are read from named position types in the interface. An unknown name, or no gui,
// gives (0, 0), so a missing distance adds no space instead of failing.
std::pair<int, int> NamedPosition(const CGui* gui, const char* name)
{
	const auto* type = gui ? dynamic_cast<const CPositionType*>(gui->FindType(name)) : nullptr;
	return type ? std::pair<int, int>(type->GetX(), type->GetY()) : std::pair<int, int>(0, 0);
}

// The height of a text gadget's lines: by its font, or, without one, a box of the type's
// height a line.
int MessageDialogTextHeight(const CGuiObject* gadget, int lineHeight)
{
	const auto* box = dynamic_cast<const CTextGadget*>(gadget);
	if (box == nullptr || box->GetText().IsEmpty())
		return 0;
	const CString& text = box->GetText();
	// A list's last line break opens no line of its own.
	if (const CTextObject* object = box->GetTextObject(); object != nullptr && object->GetFont() != nullptr)
		return object->GetFont()->GetTextHeight(text.GetAt(text.GetLength() - 1) == '\n'
		                                            ? CString(text.GetStdString().substr(0, text.GetLength() - 1).c_str())
		                                            : text);
	// The loop stops before the last character, so a closing line break is not counted here
	// either: "a\nb\n" gives 2 lines, and with a line height of 20 the result is 40.
	int lines = 1;
	for (int index = 0; index + 1 < text.GetLength(); ++index)
		if (text.GetAt(index) == '\n')
			++lines;
	return lines * lineHeight;
}

// The height a gadget takes in the pop-up: its type's box, or its text's lines when they
// need more (a combat pop-up's list of units under its two sides).
int GadgetHeight(const CGuiObject* gadget)
{
	// A missing gadget has no height, which lets a row be measured with std::max when one of its
	// sides is absent.
	if (!gadget)
		return 0;
	// The type's maximum height also serves as the height of one line when there is no font: with
	// 20 and three lines the gadget takes max(20, 60) = 60.
	if (const auto* text = dynamic_cast<const CTextGadgetType*>(gadget->GetType()))
		return std::max(text->GetMaxHeight(), MessageDialogTextHeight(gadget, text->GetMaxHeight()));
	if (const auto* button = dynamic_cast<const CButtonType*>(gadget->GetType()))
		return button->GetHeight();
	return 0;
}

int PositionX(const CKyvDialogGui* window, const char* name)
{
	return NamedPosition(window ? window->GetGui() : nullptr, name).first;
}

int PositionY(const CKyvDialogGui* window, const char* name)
{
	return NamedPosition(window ? window->GetGui() : nullptr, name).second;
}

// Moves the gadget down to y, keeping its x.
void MoveTo(CGuiObject* gadget, int y)
{
	// A null gadget fails both casts, so callers may pass FindGadget's result unchecked. Gadgets
	// that are neither text nor button stay where they are.
	if (auto* text = dynamic_cast<CTextGadget*>(gadget))
		text->SetScreenPosition(text->GetPosition().first, y);
	else if (auto* button = dynamic_cast<TButton*>(gadget))
		button->SetScreenPosition(button->GetPosition().first, y);
}

CString Localise(const CString& key)
{
	return FormatMessageText(key, CMessageTokens());
}
} // namespace

CMessageDialogBase::CMessageDialogBase(CKyvIdler* idler, const CMessage& message, const CString& windowName)
	: CKyvDialog(idler, windowName), m_Message(message)
{
	if (CKyvDialogGui* window = GetWindow())
	{
		// Read before any layout runs, because PlaceInCascade counts its offset from this place.
		m_DefaultX = window->GetPosition().first;
		m_DefaultY = window->GetPosition().second;
		m_FrameHeight = window->GetHeight();
		if (TButton* centre = window->GetButton(CString("CenterOK")))
			centre->Attach(&m_CenterObserver);
		// CenterOK is in this list too, so it carries both observers.
		for (TButton* gadget : SettingsGadgets())
			gadget->Attach(&m_SettingsObserver);
	}
}

std::vector<TButton*> CMessageDialogBase::SettingsGadgets() const
{
	std::vector<TButton*> gadgets;
	CKyvDialogGui* window = GetWindow();
	if (!window)
		return gadgets;
	if (CSpriteButton* frame = window->GetBackground())
		gadgets.push_back(frame);
	for (const char* name : {"AgreeButton", "DeclineButton", "CenterOK"})
		if (TButton* button = window->GetButton(CString(name)))
			gadgets.push_back(button);
	return gadgets;
}

// Opens the settings of this message's type at the mouse, or at (0, 0) without one. A message
// without a type has no settings to show.
void CMessageDialogBase::OpenSettingsWindow(void* gadget)
{
	(void)gadget;
	CKyvIdler* idler = GetIdler();
	if (idler == nullptr || m_Message.GetType() == nullptr)
		return;
	SScreenPoint at{0, 0};
	if (CMouse* mouse = idler->GetMouse())
		at = mouse->GetPosition();
	CMessageSettingWindow::Open(idler, m_Message.GetType(), at.x, at.y);
}

CMessageDialogBase::~CMessageDialogBase()
{
	// The observers are members of this dialog, so a window that is still live must let go of them
	// before they are destroyed. Without a live window there are no gadgets to detach from.
	if (!HasLiveWindow())
		return;
	if (TButton* centre = GetWindow()->GetButton(CString("CenterOK")))
		centre->Detach(&m_CenterObserver);
	for (TButton* gadget : SettingsGadgets())
		gadget->Detach(&m_SettingsObserver);
}

CMessageDialog::CMessageDialog(CKyvIdler* idler, const CMessage& message, Function function, const CString& windowName)
	: CMessageDialogBase(idler, message, windowName), m_Function(std::move(function))
{
	// Tests the member, since the parameter has been moved from by now.
	Build(static_cast<bool>(m_Function));
}

bool CMessageDialog::CallFunction()
{
	if (!m_Function)
		return false;
	// The function works on a copy, so whatever it changes leaves the dialog's own message as it
	// was.
	CMessage copy(GetMessage());
	return m_Function(&copy);
}

CString CMessageDialogBase::ReplaceBlueColour(const CString& text)
{
	CString result = text;
	// The literal is split because "b" is a hex digit: written in one piece, the escape would
	// swallow it.
	result.ReplaceAll("\xA7" "b", "\xA7" "W");
	return result;
}

// Text boxes are tried first, then buttons, then icons, so a name used by more than one kind finds
// the earliest of them.
CGuiObject* CMessageDialogBase::FindGadget(const char* name) const
{
	CKyvDialogGui* window = GetWindow();
	if (!window)
		return nullptr;
	const CString key(name);
	if (CGuiObject* text = window->GetInstantTextBox(key))
		return text;
	if (CGuiObject* button = window->GetButton(key))
		return button;
	return window->GetIcon(key);
}

// An icon or a missing gadget reads as empty text, the same as a gadget with nothing written in
// it.
CString CMessageDialogBase::GetGadgetText(const char* name) const
{
	CGuiObject* gadget = FindGadget(name);
	if (const auto* text = dynamic_cast<const CTextGadget*>(gadget))
		return text->GetText();
	if (const auto* button = dynamic_cast<const TButton*>(gadget))
		return button->GetText();
	return CString();
}

void CMessageDialogBase::SetGadgetText(const char* name, const CString& value)
{
	CGuiObject* gadget = FindGadget(name);
	if (auto* text = dynamic_cast<CTextGadget*>(gadget))
		text->SetText(value);
	else if (auto* button = dynamic_cast<TButton*>(gadget))
		button->SetText(value);
}

int CMessageDialogBase::GetGadgetY(const char* name) const
{
	const CGuiObject* gadget = FindGadget(name);
	return gadget ? gadget->GetPosition().second : 0;
}

bool CMessageDialogBase::IsGadgetShown(const char* name) const
{
	const CGuiObject* gadget = FindGadget(name);
	return gadget && gadget->IsShown();
}

void CMessageDialogBase::SetFrameHeight(int height)
{
	// Kept even without a window or background, because the button row and the cascade work from
	// this member.
	m_FrameHeight = height;
	if (CKyvDialogGui* window = GetWindow())
		if (CSpriteButton* background = window->GetBackground())
			background->SetFrame(window->GetWidth(), height);
}

CMessageDialogBase::EButtonAction CMessageDialogBase::GetButtonAction(const char* button) const
{
	const CString name(button);
	if (name == "AgreeButton")
		return m_Agree;
	if (name == "DeclineButton")
		return m_Decline;
	if (name == "CenterOK")
		return m_CenterOK;
	return BUTTON_NONE;
}

void CMessageDialogBase::PressCenterOK()
{
	// In SetButtons the centre button closes only when m_Decline is BUTTON_NONE, so this way
	// through OnDecline never asks the function.
	if (m_CenterOK == BUTTON_CLOSE)
		OnDecline();
}

void CMessageDialogBase::PressDecline()
{
	if (m_Decline != BUTTON_NONE)
		OnDecline();
}

void CMessageDialogBase::OnDecline()
{
	// A choice asks the owner first; its true keeps the pop-up open.
	if (m_Decline == BUTTON_DECLINE_CHOICE && CallFunction())
		return;
	// Reached by a plain close, and by a choice whose function returned false or was never given.
	CKyvDialog::OnDecline();
}

void CMessageDialogBase::Build(bool hasFunction)
{
	// Both layouts use the type without checking it again, so this test is their precondition.
	// With another layout or no type, only the group name is set.
	const CMessageType* type = m_Message.GetType();
	if (type && type->GetPopupLayout() == CMessageType::LAYOUT_STANDARD)
		BuildStandardPopup(hasFunction);
	else if (type && type->GetPopupLayout() == CMessageType::LAYOUT_ELECTION_RESULT)
		BuildElectionResultPopup(hasFunction);
	SetGroupName("message_dialog");
}

// The order of steps is fixed: heights depend on the texts, the frame on the stacked heights, the
// buttons on the frame, and the cascade on the final frame height.
void CMessageDialogBase::BuildStandardPopup(bool hasFunction)
{
	const CString& typeName = m_Message.GetType()->GetName();
	const CMessageTokens& values = m_Message.GetValues();

	// Detail lines of combat pop-ups, each into its gadget when the window has it.
	for (const SMessageToken& token : values)
		for (int detail = 0; detail < 4; ++detail)
			if (token.m_Key == DETAIL_KEYS[detail])
				if (FindGadget(DETAIL_GADGETS[detail]))
					SetGadgetText(DETAIL_GADGETS[detail], ReplaceBlueColour(Localise(token.m_Value)));

	SetGadgetText("Header", ReplaceBlueColour(FormatMessageText(typeName + "_HEADER", values)));
	for (int line = 0; line < 6; ++line)
		if (FindGadget(LINE_GADGETS[line]))
		{
			CString key = typeName + "_";
			key += static_cast<char>('1' + line);
			SetGadgetText(LINE_GADGETS[line], ReplaceBlueColour(FormatMessageText(key, values)));
		}

	// Lines downwards from the header; an empty line takes no room.
	int y = 0;
	if (const CGuiObject* header = FindGadget("Header"))
		y = header->GetPosition().second + GadgetHeight(header);
	for (int line = 0; line < 6; ++line)
	{
		CGuiObject* gadget = FindGadget(LINE_GADGETS[line]);
		if (!gadget || GetGadgetText(LINE_GADGETS[line]).IsEmpty())
			continue;
		// The second line has a distance of its own, for a different gap above it.
		const int distance = line == 1 ? PositionY(GetWindow(), "popup_textline_dist_two") : PositionY(GetWindow(), "popup_textline_dist");
		MoveTo(gadget, y + distance);
		// With y at 50, a distance of 5 and a gadget 20 high, the line sits at 55 and the next one
		// is measured from 75.
		y += distance + GadgetHeight(gadget);
	}
	if (auto* divider = dynamic_cast<CIcon*>(FindGadget("combatstart_divider")))
		divider->SetScreenPosition(divider->GetPosition().first, y);
	// The two sides' lists, then their totals, each row below the taller of its two sides
	// (a list of several units takes several lines).
	if (CGuiObject* left1 = FindGadget("Line_left_1"))
	{
		MoveTo(left1, y);
		if (CGuiObject* right1 = FindGadget("Line_right_1"))
		{
			MoveTo(right1, y);
			y += std::max(GadgetHeight(left1), GadgetHeight(right1));
		}
		CGuiObject* left2 = FindGadget("Line_left_2");
		CGuiObject* right2 = FindGadget("Line_right_2");
		// The totals start at the y left by the lists above, and either side may be missing.
		if (left2)
			MoveTo(left2, y);
		if (right2)
		{
			MoveTo(right2, y);
			y += std::max(GadgetHeight(left2), GadgetHeight(right2));
		}
	}

	// The y of popup_textline_dist is the gap between lines, while its x is the space above the
	// buttons. With y = 200, a button position of 50 and an x of 10, the frame is 260 high and the
	// buttons stand at 210.
	SetFrameHeight(y + PositionY(GetWindow(), "popup_bottom_button_pos") + PositionX(GetWindow(), "popup_textline_dist"));
	const int buttonY = m_FrameHeight - PositionY(GetWindow(), "popup_bottom_button_pos");
	for (const char* button : {"CenterOK", "AgreeButton", "DeclineButton"})
		MoveTo(FindGadget(button), buttonY);

	SetButtons(hasFunction);

	const CCountryTag actor = m_Message.GetActorTag();
	const CCountryTag target = m_Message.GetTargetTag();
	if (!actor.IsNull() && !target.IsNull())
	{
		SetLeftShield(actor);
		SetRightShield(target);
	}
	else if (!actor.IsNull() || !target.IsNull())
	{
		// A message naming one country shows its shield on both sides; one naming none leaves the
		// shields alone.
		const CCountryTag only = actor.IsNull() ? target : actor;
		SetLeftShield(only);
		SetRightShield(only);
	}

	PlaceInCascade();
	m_AttachedOnTop = !IsPlainAttachType(typeName);
}

void CMessageDialogBase::BuildElectionResultPopup(bool hasFunction)
{
	const CString& typeName = m_Message.GetType()->GetName();
	const CMessageTokens& values = m_Message.GetValues();
	// The chart and the minister rows come with the politics screens; the texts and the
	// layout are set here.
	SetGadgetText("Title", FormatMessageText(typeName + "_HEADER", values));
	SetGadgetText("Description", FormatMessageText(typeName + "_1", values));
	SetFrameHeight(PositionX(GetWindow(), "popup_textline_dist") + PositionY(GetWindow(), "popup_bottom_button_pos"));
	// The frame height cancels out all but the x of popup_textline_dist: with an x of 10 the
	// buttons land at 10 + 17 = 27, whatever the button position is.
	const int buttonY = m_FrameHeight - PositionY(GetWindow(), "popup_bottom_button_pos") + 17;
	for (const char* button : {"CenterOK", "AgreeButton", "DeclineButton"})
		MoveTo(FindGadget(button), buttonY);
	SetButtons(hasFunction);
	PlaceInCascade();
	m_AttachedOnTop = !IsPlainAttachType(typeName);
}

// Sets the visible buttons and their actions together: an option offers agree and decline, other
// messages only the centre button. Hidden buttons get BUTTON_NONE, which makes PressCenterOK and
// PressDecline do nothing for them.
void CMessageDialogBase::SetButtons(bool hasFunction)
{
	const CString& typeName = m_Message.GetType()->GetName();
	CGuiObject* agree = FindGadget("AgreeButton");
	CGuiObject* decline = FindGadget("DeclineButton");
	CGuiObject* centre = FindGadget("CenterOK");
	if (m_Message.GetType()->IsOption())
	{
		if (centre)
			centre->Hide();
		SetGadgetText("AgreeButton", Localise(typeName + "_BTN2"));
		SetGadgetText("DeclineButton", Localise(typeName + "_BTN3"));
		m_Agree = BUTTON_CLOSE;
		// Only declining can consult the function; without one it closes like agreeing.
		m_Decline = hasFunction ? BUTTON_DECLINE_CHOICE : BUTTON_CLOSE;
		m_CenterOK = BUTTON_NONE;
	}
	else
	{
		if (agree)
			agree->Hide();
		if (decline)
			decline->Hide();
		SetGadgetText("CenterOK", Localise(typeName + "_BTN1"));
		m_Agree = BUTTON_NONE;
		m_Decline = BUTTON_NONE;
		m_CenterOK = BUTTON_CLOSE;
	}
}

void CMessageDialogBase::PlaceInCascade()
{
	CKyvDialogGui* window = GetWindow();
	if (!window)
		return;
	const CGraphics* graphics = window->GetGui() ? window->GetGui()->GetGraphics() : nullptr;
	const std::pair<int, int> screen = graphics ? graphics->GetResolution()
	                                            : std::pair<int, int>(DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT);
	// Each step shifts the pop-up 10 pixels right and down, so step 3 from x = 100 gives 130.
	const int step = GetMessageHandler()->NextPopupOffset();
	// From where the window type places it.
	int x = m_DefaultX + 10 * step;
	int y = m_DefaultY + 10 * step;
	// On a screen 1024 wide, a pop-up 300 wide at x = 900 would end at 1200, so it moves to 1024 -
	// 300 - 10 = 714.
	const int width = window->GetWidth();
	// The height last given to SetFrameHeight, which is why the cascade comes after the layout.
	const int height = m_FrameHeight;
	// Pulled back so that the pop-up ends a margin inside the screen, but never past its
	// left or top edge.
	if (x + width > screen.first)
		x = std::max(0, screen.first - width - SCREEN_MARGIN);
	if (y + height > screen.second)
		y = std::max(0, screen.second - height - SCREEN_MARGIN);
	window->SetPosition(x, y + POPUP_TOP_OFFSET);
}
