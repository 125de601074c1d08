/*
 * Makes the window in the constructor and takes it out of its GUI in the destructor; without a
 * window the calls between do nothing and Update returns false.
 */
#include "messages/messagesettingwindow.h"

#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "ingame/kyvidler.h"

CMessageSettingWindow::CMessageSettingWindow(CKyvIdler* idler, const CString& windowType, int messageType)
    : m_WindowType(windowType), m_MessageType(messageType)
{
	CKyvGui* gui = idler != nullptr ? idler->GetGui() : nullptr;
	if (gui != nullptr)
		m_pWindow = gui->CreateWindow(windowType);
	if (m_pWindow == nullptr)
		m_Finished = true;
	else
		m_pWindow->Show();
}

CMessageSettingWindow::~CMessageSettingWindow()
{
	if (m_pWindow != nullptr && CGui::IsAlive(m_pWindow->GetGui()) && m_pWindow->GetGui()->Contains(m_pWindow))
	{
		m_pWindow->Hide();
		m_pWindow->Remove();
	}
}

bool CMessageSettingWindow::OwnsObject(const CGuiObject* object) const
{
	// Without the null test a null object would match a view that has no window.
	return object != nullptr && object == m_pWindow;
}

void CMessageSettingWindow::SetPosition(int x, int y)
{
	// Moves nothing when the object is null or no TWindow, since the cast then gives null.
	if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
		window->SetPosition(x, y);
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
