#pragma once
// CSideMenu: one of the six menus along the left edge of the playing screen, in the order
// the screen numbers them and its top bar's buttons address them:
//
//     0 provinces "sidebar_provinces"   1 armies "sidebar_army"   2 navies "sidebar_naval"
//     3 air forces "sidebar_air"        4 combats "sidebar_combat" 5 deployment "sidebar_deploy"
//
// The base makes the menu's window from the interface files (hidden, as its type makes
// it), shows and hides it, and makes it again when its interface file is reloaded,
// keeping it shown or hidden. The army, naval and air menus (sidemenuforces.h) list the
// player's forces, the deployment menu (sidemenudeploy.h) the deployment queue; the others
// are their window alone for now. A window type the files lack gives a menu without a
// window, which never shows.
//
// The screen, through CSideMenuHost, gives the menus its GUI manager, its graphics, the
// player's country, the map selection and its deployment mode, and posts their commands;
// it is not owned. Main thread only.

#include "app/reloaddispatch.h"
#include "core/string.h"
#include "messages/messagetext.h"

#include <memory>
#include <vector>

class CCommand;
class CCountry;
class CDeployment;
class CGuiListbox;
class CGuiObject;
class CKyvGraphics;
class CKyvGui;
class CSelectable;
class TWindow;

// What the side menus and their rows use of the playing screen.
class CSideMenuHost
{
public:
	virtual ~CSideMenuHost() = default;
	virtual CKyvGui* GetGui() const = 0;
	// Null without graphics (sprite types are then never found).
	virtual CKyvGraphics* GetGraphics() const = 0;
	// The country the player plays (null before a game).
	virtual CCountry* GetPlayerCountry() const = 0;
	virtual void ClearSelection() = 0;
	virtual void AddToSelection(CSelectable* object) = 0;
	// The map's deployment mode for the queued entry (a click on a province places it
	// there), or none (null).
	virtual void SetDeploymentMapMode(CDeployment* deployment) = 0;
	// Every open side menu hidden.
	virtual void CloseSideMenus() = 0;
	// Through the screen's session.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
};

class CSideMenu : public CReloadableInterface
{
public:
	// The menus the screen makes, by index.
	static constexpr int MENU_COUNT = 6;
	static constexpr const char* WINDOW_TYPES[MENU_COUNT] = {"sidebar_provinces", "sidebar_army",
	                                                         "sidebar_naval",     "sidebar_air",
	                                                         "sidebar_combat",    "sidebar_deploy"};

	// Registers for the reloads of the file that defines the window type, then makes the
	// window of that type.
	CSideMenu(CSideMenuHost* owner, const CString& windowType);
	// Closes the window.
	~CSideMenu() override;
	CSideMenu(const CSideMenu&) = delete;
	CSideMenu& operator=(const CSideMenu&) = delete;

	// The window made again after its file was reloaded: shown again (through Show, which
	// fills a list) when it was shown, else hidden. True.
	bool Reload() override;
	virtual void Show();
	virtual void Hide();
	virtual bool IsVisible() const;
	// The window to the front of the drawing order, its gadgets redrawn; nothing without
	// a window.
	virtual void Refresh();
	// Whether the gadget under the mouse is one the menu answers tooltips for (none here).
	virtual bool OwnsGuiObject(const CGuiObject* gadget) const;
	// The menu's frame while it is shown (nothing here).
	virtual void Update();
	// The tooltip of a gadget: empty.
	virtual STooltip GetTooltip(const CGuiObject* gadget) const;

	// The width of the window (0 without one).
	int GetWidth() const;
	const CString& GetWindowType() const { return m_WindowType; }
	CGuiObject* GetWindow() const { return m_pWindow; }
	TWindow* GetTWindow() const;
	CSideMenuHost* GetOwner() const { return m_pOwner; }

protected:
	// Puts a list of the list type of that name into the window when it has none (the list
	// types stand apart from the windows: each menu's window gets a list of its own).
	void AttachList(const char* name);
	// The window's list of that name (null without one).
	CGuiListbox* FindList(const CString& name) const;

private:
	void MakeWindow();

	CSideMenuHost* m_pOwner;
	CString m_WindowType;
	CGuiObject* m_pWindow = nullptr;
};

// The six menus in index order: the army, naval and air menus of sidemenuforces.h at 1 to
// 3, the deployment menu at 5, plain menus on the other windows.
std::vector<std::unique_ptr<CSideMenu>> MakeSideMenus(CSideMenuHost* owner);
