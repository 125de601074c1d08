/*
 * Lets the player edit one message type's four switches in a small window and stores them on OK.
 * Open builds the window, clamps it to the screen and hands it to the idler; from then on
 * m_Finished alone tells, through Update, when it is done. The constructor and OnOk walk the same
 * SWITCHES table, one from type to boxes and the other from boxes to type, so nothing changes in
 * the type before OK.
 */
#include "ingame/messagesettingwindow.h"

#include "defs/settings.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/kyvidler.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <memory>

namespace
{
// The four switches of a type, each with its check box.
struct SSwitch
{
	const char* m_Box;
	bool (CMessageType::*m_Get)() const;
	void (CMessageType::*m_Set)(bool);
};
// A checked box means the switch is on, the reverse of the icons in the settings rows. Each row
// pairs a box with the getter and setter of the same switch.
constexpr SSwitch SWITCHES[] = {{"log_button", &CMessageType::IsLog, &CMessageType::SetLog},
                                {"popup_button", &CMessageType::IsPopup, &CMessageType::SetPopup},
                                {"onmap_button", &CMessageType::IsOnMap, &CMessageType::SetOnMap},
                                {"pause_button", &CMessageType::IsPausePopup, &CMessageType::SetPausePopup}};
}  // namespace

CString CMessageSettingWindow::GetMessageSetupTitle(const CMessageType& type)
{
	return CLocalisedText(type.GetName() + "_SETUP").Format(CSettings::GetTextSettings());
}

CMessageSettingWindow* CMessageSettingWindow::Open(CKyvIdler* idler, CMessageType* type, int x, int y)
{
	if (idler == nullptr)
		return nullptr;
	auto window = std::make_unique<CMessageSettingWindow>(idler, CString(WINDOW_TYPE), type);
	// A window that could not be made is destroyed here with its unique_ptr, before the idler has
	// heard of it.
	if (dynamic_cast<TWindow*>(window->GetWindow()) == nullptr)
		return nullptr;
	int left = x;
	int top = y - RAISE;
	if (const CKyvGraphics* graphics = idler->GetGraphics())
	{
		const std::pair<int16_t, int16_t> size = window->GetSize();
		// On a screen 1080 high, a window 300 high opened from a click at y 1000 starts at top 850
		// and is moved up to 780.
		left = std::min(left, graphics->GetResolution().first - size.first);
		top = std::min(top, graphics->GetResolution().second - size.second);
	}
	// The clamp to 0 comes last, so a window larger than the screen still shows its top left
	// corner. A click at y 100 gives -50, which becomes 0.
	window->SetPosition(std::max(left, 0), std::max(top, 0));
	CMessageSettingWindow* made = window.release();
	idler->AddUpdateable(made);
	return made;
}

CMessageSettingWindow::CMessageSettingWindow(CKyvIdler* idler, const CString& windowType, CMessageType* type)
    : m_pIdler(idler), m_WindowType(windowType), m_pType(type), m_SettingsFile(CMessageHandler::CUSTOM_FILE)
{
	CKyvGui* gui = idler != nullptr ? idler->GetGui() : nullptr;
	if (gui != nullptr && type != nullptr)
		m_pWindow = gui->CreateWindow(windowType);
	auto* window = dynamic_cast<TWindow*>(m_pWindow);
	// Also reached without a gui or a type, since m_pWindow is then still null and the cast gives
	// null.
	if (window == nullptr)
	{
		m_Finished = true;
		return;
	}
	m_pWindow->Show();
	if (TButton* ok = window->GetButton(CString("ok_button")))
		ok->Attach(&m_OkGlue);
	if (TButton* cancel = window->GetButton(CString("cancel_button")))
		cancel->Attach(&m_CancelGlue);
	if (CInstantTextBox* title = window->GetInstantTextBox(CString("title_text")))
		title->SetText(GetMessageSetupTitle(*type));
	for (const SSwitch& entry : SWITCHES)
		if (CCheckBox* box = window->GetCheckBox(CString(entry.m_Box)))
		{
			if ((type->*entry.m_Get)())
				box->SetChecked();
			else
				box->Uncheck();
		}
}

CMessageSettingWindow::~CMessageSettingWindow()
{
	CGui::Release(m_pWindow);
}

// The m_Finished test makes a second OK, or an OK after Cancel, do nothing.
void CMessageSettingWindow::OnOk()
{
	auto* window = dynamic_cast<TWindow*>(m_pWindow);
	if (window == nullptr || m_pType == nullptr || m_Finished)
		return;
	// A box the window lacks leaves its switch as it is.
	for (const SSwitch& entry : SWITCHES)
		if (const CCheckBox* box = window->GetCheckBox(CString(entry.m_Box)))
			(m_pType->*entry.m_Set)(box->IsChecked());
	m_Finished = true;
	// The save and the refill follow the setters, so that both work from the new switches.
	GetMessageHandler()->SaveCustomMessageTypes(m_SettingsFile);
	if (m_pIdler != nullptr)
		m_pIdler->FillMessageSettings();
}

bool CMessageSettingWindow::OwnsGuiObject(const CGuiObject* object) const
{
	// Only the window object itself matches, not the boxes or buttons in it; the null test keeps a
	// null object from matching a missing window.
	return object != nullptr && object == m_pWindow;
}

void CMessageSettingWindow::SetPosition(int x, int y)
{
	if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
		window->SetPosition(x, y);
}

std::pair<int16_t, int16_t> CMessageSettingWindow::GetSize() const
{
	if (const auto* window = dynamic_cast<const TWindow*>(m_pWindow))
		return window->GetSize();
	return {0, 0};
}

void CMessageSettingWindow::Show()
{
	if (m_pWindow != nullptr)
		m_pWindow->Show();
}

void CMessageSettingWindow::Hide()
{
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

bool CMessageSettingWindow::IsVisible() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}
