#pragma once
// CTopBar: the strip across the top of the playing screen. It shows the player's country
// at a glance (flag and name, the date, the speed and pause state, the stocks of the
// seven goods, industrial capacity, dissent, national unity, diplomatic influence,
// manpower, the officer ratio and espionage points), most numbers coloured red, yellow
// or green by a rule of their own, and it carries the buttons of the five country
// panels, the game menu, the statistics ledger, the game speed, the pause and the
// outliner, and the six map side menus. The top bar only reads the game: what its buttons
// change goes through the screen that made it (its host), which posts the commands.
//
// Every frame the screen calls Update, shown or not: the numbers are formatted again
// (a text box redraws only when its text differs), the date and the flag and name only
// when they change. GetTooltip answers for the gadgets of the group "topbar".

#include "app/reloaddispatch.h"
#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "gui/observers.h"
#include "messages/messagetext.h"
#include "panels/countryview.h"
#include "text/kyvdate.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCountry;
class CFixedWindow;
class CGuiObject;

// What the top bar needs of the screen that made it (the playing screen): the country
// panels' switching (CCountryViewHost) and the operations its buttons call.
class CTopBarHost : public CCountryViewHost
{
public:
	virtual void ToggleGameMenu() = 0;
	virtual void ToggleStatistics() = 0;
	virtual bool IsLedgerOpen() const = 0;
	virtual void IncreaseSpeed() = 0;
	virtual void DecreaseSpeed() = 0;
	virtual void TogglePause() = 0;
	virtual bool IsPaused() const = 0;
	// Whether this machine may change the game speed (a network game: the host only).
	virtual bool MayChangeSpeed() const = 0;
	// Whether the panel at the index is the one shown.
	virtual bool IsCountryViewVisible(int index) const = 0;
	// Opens the map side menu (0 provinces, 1 army, 2 naval, 3 air, 4 combat, 5
	// deploy), or closes it when it is the open one.
	virtual void ToggleSideMenu(int index) = 0;
	// The index of the side menu open now, however it opened or closed (-1: none).
	virtual int GetOpenSideMenu() const = 0;
	// The outliner beside the map.
	virtual void ToggleOutLiner() = 0;
	virtual bool IsOutLinerShown() const = 0;
};

class CTopBar : public CReloadableInterface
{
public:
	static constexpr const char* WINDOW_TYPE = "topbar";
	static constexpr const char* GROUP_NAME = "topbar";
	// The interface file of the sample top bar; the top bar registers for the reloads of
	// the file that defines its window type, this one when the type is unknown.
	static constexpr const char* GUI_FILE = "interface\\topbar.gui";
	static constexpr int SIDE_MENU_COUNT = 6;
	// The six side-menu buttons, each with the index of the menu it opens.
	static constexpr const char* SIDE_MENU_BUTTONS[SIDE_MENU_COUNT] = {
	    "button_viewprovinces", "button_viewarmy",   "button_viewair",
	    "button_viewnaval",     "button_viewcombat", "button_viewdeploy"};
	static constexpr int SIDE_MENU_INDEX[SIDE_MENU_COUNT] = {0, 1, 3, 2, 4, 5};
	// A stock above this (99999.000) is shown in thousands with a "K".
	static constexpr int64_t LARGE_STOCK = 99999000;

	// Makes the window (shown as its type says) through the host's GUI manager; a host
	// without one, or files without the type, leave the top bar without a window, which
	// then skips every gadget. The host is not owned and may be null.
	explicit CTopBar(CTopBarHost* host);
	~CTopBar() override;
	CTopBar(const CTopBar&) = delete;
	CTopBar& operator=(const CTopBar&) = delete;

	// Makes the window again, binds the buttons and keeps whether it was shown.
	bool Reload() override;
	void Show();
	void Hide();
	// The window goes in front of every other window.
	void BringToFront();
	// The player's own background picture ("gfx\interface\skins\topbar_" + tag + ".dds")
	// in the icon "topbar_bg" when the game has one; else the background of the
	// interface file stays.
	void ApplySkin();
	// "pause_bg" shows frame 1 and the text "PAUSE_RESUME_SHORT" while the game is
	// paused, else frame 2 and "FE_PAUSED_TEXT".
	void UpdatePauseButton();
	// The per-frame refresh.
	void Update();
	// The tooltip of one of the window's gadgets (empty for any other gadget).
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const;
	// The outliner button: hides a shown outliner, else shows it.
	void ToggleOutliner();

	CFixedWindow* GetWindow() const;
	bool IsShown() const;
	bool IsOutlinerSuppressed() const { return m_OutlinerSuppressed; }
	// The side menu whose button is shown pressed (-1: none): the host's open one as of
	// the last update or side-menu click.
	int GetSelectedSideMenu() const { return m_SelectedSideMenu; }

	// The texts the top bar writes, for any country and values (exposed for the tests).
	// A goods stock in its colour: red when the expense beats the income, green the
	// other way, yellow when they are equal; above 99999.000 in thousands with a "K".
	static CString FormatStock(const CFixedPoint& stock, const CFixedPoint& income, const CFixedPoint& expense);
	// The officer ratio (thousandths, 1000 = 100 %) in its colour.
	static CString FormatOfficerRatio(int ratio);
	// The wasted, base and available IC.
	static CString FormatIC(int wasted, int base, int available);
	// The line a research bonus (thousandths) adds to a tooltip; empty for 0.
	static CString FormatTechnologyLine(int bonus);
	// The "speed_indicator" frame: 1 while paused, else the speed (0 to 4) + 2.
	static int GetSpeedFrame(bool paused, int speed);
	// Per-day points of a leadership slider (thousandths): its share of the total
	// leadership times the define, each division an integer division of a 64-bit product.
	static int64_t GetLeadershipPoints(const CCountry& country, int slider, const CFixedPoint& define);

private:
	void MakeWindow();
	void BindButtons();
	void SetText(const char* gadget, const CString& text);
	void SetButtonFrame(const char* gadget, int frame);
	// The window's gadget of that name, looked up once for each name's text (the
	// frames then look up nothing and allocate nothing); null when the window lacks it.
	CGuiObject* FindGadget(const char* name);
	void OnDiplomacy() { ShowPanel(0); }
	void OnProduction() { ShowPanel(1); }
	void OnTechnology() { ShowPanel(2); }
	void OnPolitics() { ShowPanel(3); }
	void OnIntelligence() { ShowPanel(4); }
	void ShowPanel(int index);
	void OnMenu();
	void OnStatistics();
	void OnSpeedDown();
	void OnSpeedUp();
	void OnPause();
	void OnSideMenu(void* button);
	void UpdateOutliner();
	// The side-menu buttons follow the host's open menu: its button frame 2, the others
	// frame 1 (set only when the open menu changes), so that a menu closed or opened
	// elsewhere (a country panel, the deployment alert, the menu's own end) shows.
	void UpdateSideMenuButtons();
	void FillCountry(CCountry& country);
	void FillTooltip(STooltip& tooltip, const CString& name, CCountry& country) const;

	CGuiObject* m_pWindow = nullptr;
	CTopBarHost* m_pHost;
	std::vector<std::pair<const char*, CGuiObject*>> m_Gadgets;
	CKyvDate m_ShownDate;
	// The date text, written again each game hour in the same storage.
	CString m_DateText;
	CCountryTag m_ShownTag;
	// The pause state the button's text was last set for (-1: not set yet).
	int m_ShownPaused = -1;
	bool m_OutlinerSuppressed = false;
	int m_SelectedSideMenu = -1;
	CButtonObserverGlue<CTopBar> m_DiplomacyGlue{this, &CTopBar::OnDiplomacy};
	CButtonObserverGlue<CTopBar> m_ProductionGlue{this, &CTopBar::OnProduction};
	CButtonObserverGlue<CTopBar> m_TechnologyGlue{this, &CTopBar::OnTechnology};
	CButtonObserverGlue<CTopBar> m_PoliticsGlue{this, &CTopBar::OnPolitics};
	CButtonObserverGlue<CTopBar> m_IntelligenceGlue{this, &CTopBar::OnIntelligence};
	CButtonObserverGlue<CTopBar> m_MenuGlue{this, &CTopBar::OnMenu};
	CButtonObserverGlue<CTopBar> m_StatisticsGlue{this, &CTopBar::OnStatistics};
	CButtonObserverGlue<CTopBar> m_SpeedDownGlue{this, &CTopBar::OnSpeedDown};
	CButtonObserverGlue<CTopBar> m_PauseGlue{this, &CTopBar::OnPause};
	CButtonObserverGlue<CTopBar> m_SpeedUpGlue{this, &CTopBar::OnSpeedUp};
	CButtonObserverGlue<CTopBar> m_OutlinerGlue{this, &CTopBar::ToggleOutliner};
	// One glue for the six side-menu buttons: its click with the button tells which.
	CButtonObserverGlue<CTopBar> m_SideMenuGlue{this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                            &CTopBar::OnSideMenu};
};
