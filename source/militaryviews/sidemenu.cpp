/*
 * Makes a side menu's window from its type name, shows, hides and replaces it, and builds the
 * screen's set of six menus. The window pointer is null when there is no owner, no GUI or no such
 * type, and the methods here test for that, so a menu without a window simply does nothing.
 * Derived menus override Show and Hide, and Reload reaches them through those calls. AttachList
 * and FindList give them a list inside the window.
 */
#include "militaryviews/sidemenu.h"

#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "militaryviews/sidemenudeploy.h"
#include "militaryviews/sidemenuforces.h"

namespace
{
// The interface file that defines the window type, under which the menu hears of reloads
// (the playing screen's file when the type is unknown).
CString DefiningFile(const CSideMenuHost* owner, const CString& windowType)
{
	const CKyvGui* gui = owner != nullptr ? owner->GetGui() : nullptr;
	if (const CGuiType* type = gui != nullptr ? gui->FindType(windowType) : nullptr)
		if (!type->GetFileName().IsEmpty())
			return type->GetFileName();
	return CString("interface\\ingame.gui");
}
}  // namespace

// The base is constructed before m_pOwner and m_WindowType are set, so DefiningFile works from the
// parameters.
CSideMenu::CSideMenu(CSideMenuHost* owner, const CString& windowType)
    : CReloadableInterface(DefiningFile(owner, windowType)), m_pOwner(owner), m_WindowType(windowType)
{
	MakeWindow();
}

CSideMenu::~CSideMenu()
{
	CGui::Release(m_pWindow);
}

void CSideMenu::MakeWindow()
{
	CKyvGui* gui = m_pOwner != nullptr ? m_pOwner->GetGui() : nullptr;
	if (gui == nullptr || gui->FindType(m_WindowType) == nullptr)
		return;
	m_pWindow = gui->CreateWindow(m_WindowType);
	// Hidden, as a side menu's type is meant to make it.
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

bool CSideMenu::Reload()
{
	// Read first, because after the Hide below the answer would be false in either case.
	const bool visible = IsVisible();
	Hide();
	CGui::Release(m_pWindow);
	MakeWindow();
	// Through the virtual slots: a menu with a list fills it in its Show.
	if (visible)
		Show();
	else
		Hide();
	return true;
}

void CSideMenu::Show()
{
	if (m_pWindow != nullptr)
		m_pWindow->Show();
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
	TWindow* window = GetTWindow();
	if (window == nullptr)
		return;
	window->BringToFront();
}

bool CSideMenu::OwnsGuiObject(const CGuiObject* gadget) const
{
	(void)gadget;
	return false;
}

void CSideMenu::Update()
{
}

STooltip CSideMenu::GetTooltip(const CGuiObject* gadget) const
{
	(void)gadget;
	return STooltip();
}

// The name serves both as the list type to create and as the gadget's name in the window. A gadget
// already there under that name ends the call, so repeating it on each Show adds no second list.
void CSideMenu::AttachList(const char* name)
{
	TWindow* window = GetTWindow();
	CKyvGui* gui = m_pOwner != nullptr ? m_pOwner->GetGui() : nullptr;
	if (window == nullptr || gui == nullptr || window->GetGadget(CString(name)) != nullptr ||
	    gui->FindType(CString(name)) == nullptr)
		return;
	if (CGuiObject* list = gui->CreateListbox(CString(name)))
	{
		window->AddGadget(CString(name), list);
		list->Hide();
	}
}

CGuiListbox* CSideMenu::FindList(const CString& name) const
{
	// A gadget of that name that is not a listbox gives null too, through the cast.
	TWindow* window = GetTWindow();
	return window != nullptr ? dynamic_cast<CGuiListbox*>(window->GetGadget(name)) : nullptr;
}

int CSideMenu::GetWidth() const
{
	const TWindow* window = GetTWindow();
	return window != nullptr ? window->GetSize().first : 0;
}

TWindow* CSideMenu::GetTWindow() const
{
	return dynamic_cast<TWindow*>(m_pWindow);
}

std::vector<std::unique_ptr<CSideMenu>> MakeSideMenus(CSideMenuHost* owner)
{
	// A menu's position in the vector is its number, so the order of these calls must follow
	// WINDOW_TYPES: the deployment menu is pushed sixth and lands at index 5.
	std::vector<std::unique_ptr<CSideMenu>> menus;
	menus.push_back(std::make_unique<CSideMenu>(owner, CString(CSideMenu::WINDOW_TYPES[0])));
	menus.push_back(std::make_unique<CSideMenuArmy>(owner));
	menus.push_back(std::make_unique<CSideMenuNaval>(owner));
	menus.push_back(std::make_unique<CSideMenuAir>(owner));
	// The combat menu is the screen's own: its window alone until then.
	menus.push_back(std::make_unique<CSideMenu>(owner, CString(CSideMenu::WINDOW_TYPES[4])));
	menus.push_back(std::make_unique<CSideMenuDeploy>(owner));
	return menus;
}
