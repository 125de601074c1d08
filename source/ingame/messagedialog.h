#pragma once
// CMessageDialog: the pop-up window of a message. CMessageDialogBase builds the
// content from the window definition: the standard pop-up (header, up to six lines,
// combat detail lines, one confirm button or two choice buttons, the countries'
// shields) or the election result; and places it in a cascade so that pop-ups opened in
// a row do not cover each other. CMessageDialog adds the owner's function, which the
// decline button of a choice pop-up calls.

#include "gui/kyvdialog.h"
#include "messages/message.h"

#include <functional>

class CMessageDialogBase : public CKyvDialog
{
public:
	// What a button does when pressed.
	enum EButtonAction
	{
		BUTTON_NONE,
		BUTTON_CLOSE,           // closes the pop-up
		BUTTON_DECLINE_CHOICE,  // calls the function; closes when it answers false
	};

	CMessageDialogBase(CKyvIdler* idler, const CMessage& message, const CString& windowName);
	~CMessageDialogBase() override;

	const CMessage& GetMessage() const { return m_Message; }
	// Attached above every other window (false: the plain attach of a few types).
	bool IsAttachedOnTop() const { return m_AttachedOnTop; }
	EButtonAction GetButtonAction(const char* button) const;

	// The player presses a button of the pop-up.
	void PressAgree() { OnAgree(); }
	void PressCenterOK();
	void PressDecline();

	// The colour code "§b" of the texts shown as "§W".
	static CString ReplaceBlueColour(const CString& text);

protected:
	// Builds the content by the type's pop-up layout and sets the group name.
	void Build(bool hasFunction);
	// Calls the owner's function with the message; answers its result (false: none).
	virtual bool CallFunction() { return false; }

private:
	void BuildStandardPopup(bool hasFunction);
	void BuildElectionResultPopup(bool hasFunction);
	void SetButtons(bool hasFunction);
	void PlaceInCascade();

	CMessage m_Message;
	EButtonAction m_Agree = BUTTON_NONE;
	EButtonAction m_Decline = BUTTON_NONE;
	EButtonAction m_CenterOK = BUTTON_NONE;
	bool m_AttachedOnTop = true;
};

class CMessageDialog : public CMessageDialogBase
{
public:
	// The owner's function, bound to its owner (the message handler's PostMessage binds
	// it): called with a copy of the message, it answers false when its owner is gone.
	using Function = std::function<bool(CMessage*)>;

	CMessageDialog(CKyvIdler* idler, const CMessage& message, Function function, const CString& windowName);

protected:
	bool CallFunction() override;

private:
	Function m_Function;
};
