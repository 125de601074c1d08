#pragma once
// CMessageSettingWindow: the small window in which the player sets how one message type
// is shown: whether its messages go to the message log, open a pop-up, show a text on
// the map and pause the game. It is made from a window type of the interface files
// ("MessageSettingWindow": the text "title_text", the check boxes "log_button",
// "popup_button", "onmap_button" and "pause_button", the buttons "ok_button" and
// "cancel_button") for one message type, its boxes checked as the type stands, placed by
// its opener and handed to the screen's updateables, which keep it until its OK or
// Cancel finishes it. OK writes the four boxes into the type, saves every type to the
// player's message settings file ("messagetypes_custom.txt") and asks the screen to
// refill its list of message settings; Cancel leaves the type as it was. Without the
// window type it has no window and finishes at once.

#include "core/string.h"
#include "gui/observers.h"
#include "dialogs/updateable.h"

#include <utility>

class CGuiObject;
class CKyvIdler;
class CMessageType;

class CMessageSettingWindow : public CUpdateable
{
public:
	static constexpr const char* WINDOW_TYPE = "MessageSettingWindow";

	// The type is not owned; null finishes the window at once.
	CMessageSettingWindow(CKyvIdler* idler, const CString& windowType, CMessageType* type);
	~CMessageSettingWindow() override;
	CMessageSettingWindow(const CMessageSettingWindow&) = delete;
	CMessageSettingWindow& operator=(const CMessageSettingWindow&) = delete;

	// True until OK or Cancel.
	bool Update() override { return !m_Finished; }
	CString GetWindowName() const override { return m_WindowType; }
	bool OwnsGuiObject(const CGuiObject* object) const override;

	void SetPosition(int x, int y);
	std::pair<int16_t, int16_t> GetSize() const;
	void Show();
	void Hide();
	bool IsVisible() const;
	// The buttons' reactions ("ok_button", "cancel_button").
	void OnOk();
	void OnCancel() { m_Finished = true; }
	// The file OK saves every message type to (CMessageHandler::CUSTOM_FILE by default).
	void SetSettingsFile(const CString& path) { m_SettingsFile = path; }

	CMessageType* GetMessageType() const { return m_pType; }
	CGuiObject* GetWindow() const { return m_pWindow; }

	// Opens the window of the type for the screen where the player right-clicked (a
	// message pop-up, a row of the message log): its top left 150 pixels above the point,
	// moved up and left where it would cross the screen's bottom or right edge, never
	// past the top or left edge; handed to the screen's updateables. Null (nothing
	// opened) without the window type.
	static CMessageSettingWindow* Open(CKyvIdler* idler, CMessageType* type, int x, int y);
	// The opener's rise of the window above the point clicked.
	static constexpr int RAISE = 150;

	// The title of a type's settings: the localised text of its name and "_SETUP".
	static CString GetMessageSetupTitle(const CMessageType& type);

private:
	CKyvIdler* m_pIdler;
	CString m_WindowType;
	CMessageType* m_pType;
	CGuiObject* m_pWindow = nullptr;
	CString m_SettingsFile;
	bool m_Finished = false;
	CButtonObserverGlue<CMessageSettingWindow> m_OkGlue{this, &CMessageSettingWindow::OnOk};
	CButtonObserverGlue<CMessageSettingWindow> m_CancelGlue{this, &CMessageSettingWindow::OnCancel};
};
