#pragma once
// CCountryView: the common base of the five full-screen country panels of the playing
// screen (diplomacy, production, technology, politics, espionage). A panel is a pair of
// windows from the interface files, a coloured strip along the top ("topcolor_*") and
// the panel window itself ("country_*"), shown, hidden and raised together. The base
// runs the panel's automation setting (whether the player or the computer runs this
// area of the country) with its two arrows, binds the close button, and builds both
// windows again when the interface files are reloaded. What a panel shows inside its
// window is its subclass's business; until a subclass exists the panel is a plain
// CCountryView.

#include "app/reloaddispatch.h"
#include "core/string.h"
#include "gui/observers.h"
#include "messages/messagetext.h"

class CFixedWindow;
class CGuiObject;
class CKyvGui;

// What a country panel needs of the screen that made it (the playing screen): its GUI
// manager and the switching between the panels.
class CCountryViewHost
{
public:
	virtual ~CCountryViewHost() = default;
	virtual CKyvGui* GetGui() const = 0;
	// Closes the open panel when it is this one; else opens this one and closes any other.
	virtual void ShowCountryView(int index) = 0;
	// The index of the current panel (-1 before any was opened).
	virtual int GetCountryViewIndex() const = 0;
	// Whether any country panel is open.
	virtual bool IsCountryViewOpen() const = 0;
};

class CCountryView : public CReloadableInterface
{
public:
	// The interface file of the sample panels; a panel registers for the reloads of the
	// file that defines its window type, this one when the type is unknown.
	static constexpr const char* GUI_FILE = "interface\\countryviews.gui";
	static constexpr int PANEL_COUNT = 5;
	// The window types of the five panels, in the order of their automation settings.
	static constexpr const char* PANEL_WINDOWS[PANEL_COUNT] = {"country_diplomacy", "country_production",
	                                                           "country_technology", "country_politics",
	                                                           "country_espionage"};
	static constexpr const char* TOPCOLOR_WINDOWS[PANEL_COUNT] = {"topcolor_diplomacy", "topcolor_production",
	                                                              "topcolor_technology", "topcolor_politics",
	                                                              "topcolor_espionage"};

	// Makes both windows (hidden) through the screen's GUI manager; a window type the
	// files lack leaves that window missing. The screen is not owned and may be null
	// (no windows then).
	CCountryView(CCountryViewHost* screen, const CString& panelWindow, const CString& topColorWindow,
	             int automationIndex);
	~CCountryView() override;

	// Takes both windows off the screen and makes them again from their types.
	bool Reload() override;
	// Shows the strip, then the panel window, and binds the controls.
	virtual void Show();
	// Marks the panel's content out of date; the base has none.
	virtual void Invalidate() {}
	virtual void Hide();
	// Called by the screen just before it hides the open panel.
	virtual void BeforeHide() {}
	// The per-frame refresh while this panel is the open one; the base has nothing to refresh.
	virtual void Update() {}
	virtual bool IsVisible() const;
	// Raises the strip, then the panel window, to the front of the draw order.
	virtual void BringToFront();
	// Puts the player's country background skin ("gfx\interface\skins\country_bg_" +
	// tag + ".dds") into the panel window's icon "bg_countryskin"; without the file the
	// panel keeps the background of its interface definition, and nothing is reported.
	virtual void ApplyCountrySkin();
	// The tooltip of one of the panel's gadgets; the base has none.
	virtual void GetTooltip(STooltip& tooltip, CGuiObject* gadget) const;
	// Shows the automation text and enables the panel's gadgets as the setting says.
	virtual void BindControls();
	// The two arrows: step the setting forward or back, tell the country's computer
	// player, and close and open the panel again under the new setting.
	virtual void NextAutomationMode();
	virtual void PreviousAutomationMode();
	// Enables the panel window's input under player control, disables it under the
	// computer's.
	virtual void UpdateAutomationCheckbox();
	// The close button: closes the open panel.
	void OnClose();

	int GetAutomationIndex() const { return m_AutomationIndex; }
	CFixedWindow* GetPanelWindow() const;
	CFixedWindow* GetTopColorWindow() const;

private:
	void MakeWindows();
	void ReleaseWindows();
	void AttachButtons();
	// Stores the local player's new setting and tells the country's computer player.
	void ChangeAutomation(int value);

	CButtonObserverGlue<CCountryView> m_LeftGlue{this, &CCountryView::NextAutomationMode};
	CButtonObserverGlue<CCountryView> m_RightGlue{this, &CCountryView::PreviousAutomationMode};
	CButtonObserverGlue<CCountryView> m_CloseGlue{this, &CCountryView::OnClose};
	int m_AutomationIndex;
	CString m_PanelWindowType;
	CString m_TopColorWindowType;
	CGuiObject* m_pPanelWindow = nullptr;
	CGuiObject* m_pTopColorWindow = nullptr;
	CCountryViewHost* m_pScreen;
};
