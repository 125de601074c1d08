#pragma once
// CMessageDialog: the pop-up window of a message. CMessageDialogBase builds the
// content from the window definition: the standard pop-up (header, up to six lines,
// combat detail lines, one confirm button or two choice buttons, the countries'
// shields) or the election result; and places it in a cascade so that pop-ups opened in
// a row do not cover each other. CMessageDialog adds the owner's function, which the
// decline button of a choice pop-up calls.

#include "dialogs/kyvdialog.h"
#include "messages/message.h"

#include <functional>
#include <vector>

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
	CMessageDialogBase(const CMessageDialogBase&) = delete;
	CMessageDialogBase& operator=(const CMessageDialogBase&) = delete;

	const CMessage& GetMessage() const { return m_Message; }
	// Attached above every other window (false: the plain attach of a few types).
	bool IsAttachedOnTop() const { return m_AttachedOnTop; }
	EButtonAction GetButtonAction(const char* button) const;

	// The player presses a button of the pop-up.
	void PressAgree() { OnAgree(); }
	void PressCenterOK();
	void PressDecline();
	// The decline button: a choice calls the owner's function and closes when it answers
	// false; otherwise the pop-up closes.
	void OnDecline() override;

	// A right click on the pop-up's frame or one of its buttons: the message settings
	// window of the message's type, where the mouse stands.
	void OpenSettingsWindow(void* gadget);

	// The colour code "§b" of the texts shown as "§W".
	static CString ReplaceBlueColour(const CString& text);

	// The window's text box, button or icon of that name; null without one.
	CGuiObject* FindGadget(const char* name) const;
	CString GetGadgetText(const char* name) const;
	int GetGadgetY(const char* name) const;
	bool IsGadgetShown(const char* name) const;
	// The height the layout gave the pop-up.
	int GetFrameHeight() const { return m_FrameHeight; }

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
	void SetGadgetText(const char* name, const CString& value);
	void SetFrameHeight(int height);

	CMessage m_Message;
	EButtonAction m_Agree = BUTTON_NONE;
	EButtonAction m_Decline = BUTTON_NONE;
	EButtonAction m_CenterOK = BUTTON_NONE;
	bool m_AttachedOnTop = true;
	int m_DefaultX = 0;
	int m_DefaultY = 0;
	int m_FrameHeight = 0;
	CButtonObserverGlue<CMessageDialogBase> m_CenterObserver{this, &CMessageDialogBase::PressCenterOK};
	CButtonObserverGlue<CMessageDialogBase> m_SettingsObserver{this,    nullptr, nullptr, nullptr, nullptr,
	                                                           nullptr, nullptr, nullptr,
	                                                           &CMessageDialogBase::OpenSettingsWindow};
	// The frame and the buttons the settings observer is attached to.
	std::vector<TButton*> SettingsGadgets() const;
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
