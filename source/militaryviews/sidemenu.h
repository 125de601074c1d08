#pragma once
// CSideMenu: one of the six menus along the left edge of the playing screen (provinces,
// armies, navies, air forces, combats, deployment), of which one at a time is open. Each
// is a window of the interface files under its name; until the menus list their units,
// provinces and combats, a menu is its window with its title alone. A missing window
// makes a menu that is never shown.

#include "core/string.h"

#include <memory>
#include <vector>

class CGuiObject;
class CKyvGui;

class CSideMenu
{
public:
	// The window of that name, made hidden.
	CSideMenu(CKyvGui* gui, const CString& windowName, const CString& titleKey);
	virtual ~CSideMenu();
	CSideMenu(const CSideMenu&) = delete;
	CSideMenu& operator=(const CSideMenu&) = delete;

	virtual void Show();
	virtual void Hide();
	bool IsVisible() const;
	// Fills the menu again from the game (the title alone for now).
	virtual void Refresh();
	// The menu's frame while it is shown.
	virtual void Update() {}
	// The width of its window (0 without one).
	int GetWidth() const;
	// Whether the gadget is one of the menu's (the base owns none).
	virtual bool OwnsGadget(const CGuiObject* gadget) const
	{
		(void)gadget;
		return false;
	}
	const CString& GetWindowName() const { return m_WindowName; }
	CGuiObject* GetWindow() const { return m_pWindow; }
	// The window went with every window of the GUI manager.
	void ForgetWindow() { m_pWindow = nullptr; }

private:
	CString m_WindowName;
	CString m_TitleKey;
	CGuiObject* m_pWindow = nullptr;
};

// The six menus in the order callers number them: provinces "sidebar_provinces", armies
// "sidebar_army", navies "sidebar_naval", air forces "sidebar_air", combats
// "sidebar_combat" and deployment "sidebar_deploy".
std::vector<std::unique_ptr<CSideMenu>> MakeSideMenus(CKyvGui* gui);
