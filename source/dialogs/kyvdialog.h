#pragma once
// CKyvDialog: the base of every pop-up of the playing screen (confirmations, message
// pop-ups, diplomatic requests, information dialogs). It shows one dialog window
// (CKyvDialogGui, made from a "kyvdialogtype" of the interface files), observes the
// window's "AgreeButton" and "DeclineButton" and finishes once answered or no longer
// valid; the screen then deletes it:
//
//     auto* dialog = new CKyvDialog(screen, "DefaultDialog");
//     dialog->SetTitle(title);  dialog->SetDescription(text);  dialog->SetLeftShield(tag);
//     screen->AddUpdateable(dialog);                the screen owns it from here
//
// A subclass's OnAgree or OnDecline does its work and then calls the base, which marks
// the dialog finished; an IsValid that turns false drops the dialog at the next frame
// without an answer. Without its dialog type (a fault of the interface files, reported
// in the Error category) a dialog has no window and finishes at its first frame.
//
// CStandardPostConfirm: a confirmation that posts a prepared command when the player
// agrees; declined or dropped, the command is deleted unposted.

#include "core/string.h"
#include "country/countrytag.h"
#include "dialogs/updateable.h"
#include "gui/observers.h"

#include <memory>
#include <utility>

class CCommand;
class CGui;
class CGuiObject;
class CKyvDialogGui;
class CKyvGui;
class CKyvIdler;
class TButton;

// How a dialog reaches its screen's GUI manager: the screens install their own (the
// default answers the current GUI manager).
class CDialogScreenHooks
{
public:
	virtual ~CDialogScreenHooks() = default;
	virtual CKyvGui* GetGui(CKyvIdler* screen) const;
};
CDialogScreenHooks& GetDialogScreenHooks();
// Null puts the default hooks back.
void SetDialogScreenHooks(CDialogScreenHooks* hooks);

class CKyvDialog : public CUpdateable
{
public:
	// Creates and shows the window of the dialog type of that name in the screen's GUI.
	CKyvDialog(CKyvIdler* idler, const CString& windowTypeName);
	// Takes the observers off the buttons and closes the window.
	~CKyvDialog() override;
	CKyvDialog(const CKyvDialog&) = delete;
	CKyvDialog& operator=(const CKyvDialog&) = delete;

	// False once finished or no longer valid.
	bool Update() override;
	bool OwnsGuiObject(const CGuiObject* object) const override;
	CString GetWindowName() const override { return m_WindowName; }

	virtual void OnAgree() { m_Finished = true; }
	virtual void OnDecline() { m_Finished = true; }
	virtual bool IsValid() const { return true; }
	// Measured from the screen centre.
	virtual void SetPosition(int x, int y);
	// Over every window attached before it.
	virtual void AttachToScreen();
	virtual void BringToFront();
	virtual std::pair<int, int> GetPosition() const;
	virtual void Show();
	virtual void Hide();
	virtual void SetTitle(const CString& title);
	virtual void SetDescription(const CString& description);
	// Gives every gadget of the window that name (the window's tables still find the
	// gadgets by the names of their types).
	virtual void SetGroupName(const CString& name);

	void SetLeftShield(CCountryTag tag);
	void SetRightShield(CCountryTag tag);
	// The window's "AgreeButton"; null without one.
	TButton* GetAgreeButton() const;
	// The texts last set (kept also without a window, for the logs).
	const CString& GetTitle() const { return m_Title; }
	const CString& GetDescription() const { return m_Description; }
	bool IsFinished() const { return m_Finished; }
	CKyvDialogGui* GetWindow() const { return m_pWindow; }
	// Whether the window still stands in the GUI that made it. Checked without touching the
	// window itself, which the GUI may already have deleted (a GUI that goes before its dialogs).
	bool HasLiveWindow() const;
	CKyvIdler* GetIdler() const { return m_pIdler; }

private:
	void Agree() { OnAgree(); }
	void Decline() { OnDecline(); }
	TButton* FindButton(const char* name) const;

	CKyvDialogGui* m_pWindow = nullptr;
	CGui* m_pGui = nullptr;
	CKyvIdler* m_pIdler;
	CButtonObserverGlue<CKyvDialog> m_AgreeObserver{this, &CKyvDialog::Agree};
	CButtonObserverGlue<CKyvDialog> m_DeclineObserver{this, &CKyvDialog::Decline};
	CString m_WindowName;
	CString m_Title;
	CString m_Description;
	bool m_Finished = false;
};

class CStandardPostConfirm : public CKyvDialog
{
public:
	// The dialog stands on the game state's current screen; the command (may be null)
	// goes out through the poster's session when the player agrees.
	CStandardPostConfirm(CKyvIdler* poster, const CString& windowTypeName, const CString& title,
	                     const CString& description, std::unique_ptr<CCommand> command);
	~CStandardPostConfirm() override;

	void OnAgree() override;
	bool HoldsCommand() const { return m_pCommand != nullptr; }

private:
	std::unique_ptr<CCommand> m_pCommand;
	CKyvIdler* m_pPoster;
};
