#pragma once
// CMessageSettingWindow: the small window in which the player sets how one message type
// is shown, opened from a row of the message log or of the message settings. It is made
// from a window type of the interface files ("MessageSettingWindow") for one message
// type, placed, and handed to the screen's updateables, which keep it until its OK or
// Cancel finishes it. The per-type choices come with the message settings themselves.
// Without the window type it has no window and finishes at once.

#include "core/string.h"
#include "gui/updateable.h"

class CGuiObject;
class CKyvIdler;

class CMessageSettingWindow : public CUpdateable
{
public:
	static constexpr const char* WINDOW_TYPE = "MessageSettingWindow";

	CMessageSettingWindow(CKyvIdler* idler, const CString& windowType, int messageType);
	~CMessageSettingWindow() override;
	CMessageSettingWindow(const CMessageSettingWindow&) = delete;
	CMessageSettingWindow& operator=(const CMessageSettingWindow&) = delete;

	// True until OK or Cancel.
	bool Update() override { return !m_Finished; }
	CString GetWindowName() const override { return m_WindowType; }
	bool OwnsObject(const CGuiObject* object) const override;

	void SetPosition(int x, int y);
	void Show();
	void Hide();
	bool IsVisible() const;
	// "ok_button" or "cancel_button" was clicked.
	void Finish() { m_Finished = true; }

	int GetMessageType() const { return m_MessageType; }
	CGuiObject* GetWindow() const { return m_pWindow; }

private:
	CString m_WindowType;
	int m_MessageType;
	CGuiObject* m_pWindow = nullptr;
	bool m_Finished = false;
};
