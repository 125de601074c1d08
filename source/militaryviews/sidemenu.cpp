#include "militaryviews/sidemenu.h"

#include "defs/settings.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "text/localisedtext.h"

namespace
{
struct SMenuSetup
{
	const char* window;
	const char* title;
};
constexpr SMenuSetup SIDE_MENUS[] = {{"sidebar_provinces", "SIDEBAR_PROVINCES"}, {"sidebar_army", "SIDEBAR_ARMIES"},
                                     {"sidebar_naval", "SIDEBAR_NAVIES"},        {"sidebar_air", "SIDEBAR_AIR"},
                                     {"sidebar_combat", "SIDEBAR_COMBATS"},      {"sidebar_deploy", "SIDEBAR_DEPLOY"}};
}  // namespace

CSideMenu::CSideMenu(CKyvGui* gui, const CString& windowName, const CString& titleKey)
    : m_WindowName(windowName), m_TitleKey(titleKey)
{
	if (gui != nullptr && gui->FindType(windowName) != nullptr)
		m_pWindow = gui->CreateWindow(windowName);
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

CSideMenu::~CSideMenu()
{
	CGui::Release(m_pWindow);
}

void CSideMenu::Show()
{
	if (m_pWindow == nullptr)
		return;
	m_pWindow->Show();
	if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
		window->BringToFront();
}

void CSideMenu::Hide()
{
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

bool CSideMenu::IsVisible() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}

void CSideMenu::Refresh()
{
	auto* window = dynamic_cast<TWindow*>(m_pWindow);
	if (window == nullptr)
		return;
	if (CInstantTextBox* title = window->GetInstantTextBox(CString("title")))
		title->SetText(CLocalisedText(m_TitleKey).Format(CSettings::GetTextSettings()));
}

int CSideMenu::GetWidth() const
{
	const auto* window = dynamic_cast<const TWindow*>(m_pWindow);
	return window != nullptr ? window->GetSize().first : 0;
}

std::vector<std::unique_ptr<CSideMenu>> MakeSideMenus(CKyvGui* gui)
{
	std::vector<std::unique_ptr<CSideMenu>> menus;
	for (const SMenuSetup& setup : SIDE_MENUS)
		menus.push_back(std::make_unique<CSideMenu>(gui, CString(setup.window), CString(setup.title)));
	return menus;
}
