#include "ingame/messagedialog.h"

#include "messages/messagehandler.h"
#include "messages/messagetype.h"

#include <algorithm>
#include <utility>

namespace
{
// Pixels kept between a cascaded pop-up and the screen edge.
constexpr int SCREEN_MARGIN = 10;
// The pop-up sits this far below its cascaded place.
constexpr int POPUP_TOP_OFFSET = 40;

const char* const LINE_GADGETS[6] = {"Line1", "Line2", "Line3", "Line4", "Line5", "Line6"};
const char* const DETAIL_KEYS[4] = {"ATTDETAIL", "DEFDETAIL", "ATTTOTAL", "DEFTOTAL"};
const char* const DETAIL_GADGETS[4] = {"Line_left_1", "Line_right_1", "Line_left_2", "Line_right_2"};

bool IsPlainAttachType(const CString& name)
{
	for (const char* type : {"WECARDINALBRIBE", "WEFCARDINABRIBE", "CURIACONTROLLER", "CARDINALBRIBE"})
		if (name == type)
			return true;
	return false;
}

int PositionX(const char* name)
{
	int x = 0;
	int y = 0;
	CGuiWindowDefinitions::GetInstance().GetPosition(name, x, y);
	return x;
}

int PositionY(const char* name)
{
	int x = 0;
	int y = 0;
	CGuiWindowDefinitions::GetInstance().GetPosition(name, x, y);
	return y;
}

CString Localise(const CString& key)
{
	return FormatMessageText(key, CMessageTokens());
}
} // namespace

CMessageDialogBase::CMessageDialogBase(CKyvIdler* idler, const CMessage& message, const CString& windowName)
	: CKyvDialog(idler, windowName), m_Message(message)
{
}

CMessageDialogBase::~CMessageDialogBase() = default;

CMessageDialog::CMessageDialog(CKyvIdler* idler, const CMessage& message, Function function, const CString& windowName)
	: CMessageDialogBase(idler, message, windowName), m_Function(std::move(function))
{
	Build(static_cast<bool>(m_Function));
}

bool CMessageDialog::CallFunction()
{
	if (!m_Function)
		return false;
	CMessage copy(GetMessage());
	return m_Function(&copy);
}

CString CMessageDialogBase::ReplaceBlueColour(const CString& text)
{
	CString result = text;
	result.ReplaceAll("\xA7" "b", "\xA7" "W");
	return result;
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
	if (m_CenterOK == BUTTON_CLOSE)
		OnDecline();
}

void CMessageDialogBase::PressDecline()
{
	if (m_Decline == BUTTON_CLOSE)
		OnDecline();
	else if (m_Decline == BUTTON_DECLINE_CHOICE && !CallFunction())
		OnDecline();
}

void CMessageDialogBase::Build(bool hasFunction)
{
	const CMessageType* type = m_Message.GetType();
	if (type && type->GetPopupLayout() == CMessageType::LAYOUT_STANDARD)
		BuildStandardPopup(hasFunction);
	else if (type && type->GetPopupLayout() == CMessageType::LAYOUT_ELECTION_RESULT)
		BuildElectionResultPopup(hasFunction);
	SetGroupName("message_dialog");
}

void CMessageDialogBase::BuildStandardPopup(bool hasFunction)
{
	const CString& typeName = m_Message.GetType()->GetName();
	const CMessageTokens& values = m_Message.GetValues();

	// Detail lines of combat pop-ups, each into its gadget when the window has it.
	for (const SMessageToken& token : values)
		for (int detail = 0; detail < 4; ++detail)
			if (token.m_Key == DETAIL_KEYS[detail])
				if (SGadget* gadget = FindGadget(DETAIL_GADGETS[detail]))
					gadget->m_Text = ReplaceBlueColour(Localise(token.m_Value));

	if (SGadget* header = FindGadget("Header"))
		header->m_Text = ReplaceBlueColour(FormatMessageText(typeName + "_HEADER", values));
	for (int line = 0; line < 6; ++line)
		if (SGadget* gadget = FindGadget(LINE_GADGETS[line]))
		{
			CString key = typeName + "_";
			key += static_cast<char>('1' + line);
			gadget->m_Text = ReplaceBlueColour(FormatMessageText(key, values));
		}

	// Lines downwards from the header; an empty line takes no room.
	int y = 0;
	if (const SGadget* header = FindGadget("Header"))
		y = header->m_Y + header->m_Height;
	for (int line = 0; line < 6; ++line)
	{
		SGadget* gadget = FindGadget(LINE_GADGETS[line]);
		if (!gadget || gadget->m_Text.IsEmpty())
			continue;
		const int distance = line == 1 ? PositionY("popup_textline_dist_two") : PositionY("popup_textline_dist");
		gadget->m_Y = y + distance;
		y += distance + gadget->m_Height;
	}
	if (SGadget* divider = FindGadget("combatstart_divider"))
		divider->m_Y = y;
	if (SGadget* left1 = FindGadget("Line_left_1"))
	{
		left1->m_Y = y;
		SGadget* right1 = FindGadget("Line_right_1");
		if (right1)
		{
			right1->m_Y = y;
			y += right1->m_Height;
		}
		SGadget* left2 = FindGadget("Line_left_2");
		SGadget* right2 = FindGadget("Line_right_2");
		if (left2)
			left2->m_Y = y;
		if (right2)
		{
			right2->m_Y = y;
			y += right2->m_Height;
		}
	}

	GetFrame().m_Height = y + PositionY("popup_bottom_button_pos") + PositionX("popup_textline_dist");
	const int buttonY = GetFrame().m_Height - PositionY("popup_bottom_button_pos");
	for (const char* button : {"CenterOK", "AgreeButton", "DeclineButton"})
		if (SGadget* gadget = FindGadget(button))
			gadget->m_Y = buttonY;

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
	if (SGadget* title = FindGadget("Title"))
		title->m_Text = FormatMessageText(typeName + "_HEADER", values);
	if (SGadget* description = FindGadget("Description"))
		description->m_Text = FormatMessageText(typeName + "_1", values);
	GetFrame().m_Height = PositionX("popup_textline_dist") + PositionY("popup_bottom_button_pos");
	const int buttonY = GetFrame().m_Height - PositionY("popup_bottom_button_pos") + 17;
	for (const char* button : {"CenterOK", "AgreeButton", "DeclineButton"})
		if (SGadget* gadget = FindGadget(button))
			gadget->m_Y = buttonY;
	SetButtons(hasFunction);
	PlaceInCascade();
	m_AttachedOnTop = !IsPlainAttachType(typeName);
}

void CMessageDialogBase::SetButtons(bool hasFunction)
{
	const CString& typeName = m_Message.GetType()->GetName();
	SGadget* agree = FindGadget("AgreeButton");
	SGadget* decline = FindGadget("DeclineButton");
	SGadget* centre = FindGadget("CenterOK");
	if (m_Message.GetType()->IsOption())
	{
		if (centre)
			centre->m_Visible = false;
		if (agree)
			agree->m_Text = Localise(typeName + "_BTN2");
		if (decline)
			decline->m_Text = Localise(typeName + "_BTN3");
		m_Agree = BUTTON_CLOSE;
		m_Decline = hasFunction ? BUTTON_DECLINE_CHOICE : BUTTON_CLOSE;
		m_CenterOK = BUTTON_NONE;
	}
	else
	{
		if (agree)
			agree->m_Visible = false;
		if (decline)
			decline->m_Visible = false;
		if (centre)
			centre->m_Text = Localise(typeName + "_BTN1");
		m_Agree = BUTTON_NONE;
		m_Decline = BUTTON_NONE;
		m_CenterOK = BUTTON_CLOSE;
	}
}

void CMessageDialogBase::PlaceInCascade()
{
	const CGuiWindowDefinitions& definitions = CGuiWindowDefinitions::GetInstance();
	const int step = GetMessageHandler()->NextPopupOffset();
	int x = GetDefaultX() + 10 * step;
	int y = GetDefaultY() + 10 * step;
	const int width = GetFrame().m_Width;
	const int height = GetFrame().m_Height;
	// Pulled back so that the pop-up ends a margin inside the screen, but never past its
	// left or top edge.
	if (x + width > definitions.GetScreenWidth())
		x = std::max(0, definitions.GetScreenWidth() - width - SCREEN_MARGIN);
	if (y + height > definitions.GetScreenHeight())
		y = std::max(0, definitions.GetScreenHeight() - height - SCREEN_MARGIN);
	SetPosition(x, y + POPUP_TOP_OFFSET);
}
