#pragma once
// CSingleUnitPanel: the panel of the one selected unit ("single_unitpanel"): a column of
// entries in its list "list" (the unit's superiors, the top-most first, its own editable
// row, the block of its sub-units and the block of the units attached below it) and the
// button "oob_button", which opens the order-of-battle browser beside the panel for the
// panel's unit or closes it. A sub-unit row's upgrade button opens the upgrade selection
// in the subwindow "select_upgrade_window" for that row, one row at a time; the window
// is hidden whenever the panel is shown or rebuilt.
//
// The screen builds the window with its interface and releases it with it, gives the
// panel its unit and shows it when the selection becomes one unit, updates it every
// frame while it stays one and hides it otherwise. The panel rebuilds its entries when
// the unit's superiors or whether a computer player commands it have changed since the
// last rebuild, or when an entry asked for it (SetDirty). Hiding deletes the entries
// and forgets the unit.

#include "militaryviews/singleunitbuttons.h"
#include "militaryviews/unitpanelentry.h"
#include "militaryviews/upgradeselection.h"

#include "gui/observers.h"

class CGuiListbox;
class CGuiObject;
class CFixedWindow;
class CUnit;

// The screen as the panel sees it: the rows' and the buttons' services and the browser's
// switch.
class CSingleUnitPanelHost : public CSingleUnitButtonsHost
{
public:
	// The order-of-battle browser shown beside the panel for its unit, or closed.
	virtual void ToggleOrderOfBattle() = 0;
	// The map shows the plan of the unit (its objectives and axes); none clears it.
	virtual void ShowUnitPlan(const CUnit* unit) = 0;
	// The battle of that province, kind and bombing flag becomes the map selection in the
	// screen's next frame (after the queued deselections), which opens its combat view;
	// nothing when it is over by then.
	virtual void QueueCombatSelection(int location, int kind, bool bombing) = 0;
};

class CSingleUnitPanel : public CUpgradeSelectionHost
{
public:
	static constexpr const char* WINDOW_TYPE = "single_unitpanel";
	// The list box type that the panel puts into its window as "list".
	static constexpr const char* LIST_TYPE = "single_unitpanel_list";

	explicit CSingleUnitPanel(CSingleUnitPanelHost* host = nullptr);
	~CSingleUnitPanel() override;
	CSingleUnitPanel(const CSingleUnitPanel&) = delete;
	CSingleUnitPanel& operator=(const CSingleUnitPanel&) = delete;

	// The window from the host's GUI (with the screen's interface), hidden, and its
	// release (with it).
	void BuildWindow();
	void ReleaseWindow();

	void SetUnit(CUnit* unit) { m_pUnit = unit; }
	CUnit* GetUnit() const { return m_pUnit; }
	// Rebuilds the entries, shows the window, then updates.
	void Show();
	// Hides the window, deletes every entry and forgets the unit.
	void Hide();
	bool IsShown() const { return m_Shown; }
	// The frame's step while one unit is selected: the entries refreshed, laid out again
	// when one asks, and rebuilt when the unit's picture changed.
	void Update();
	// The entries made anew for the unit.
	void Rebuild();
	// An entry asks for a rebuild at the next update.
	void SetDirty() { m_Dirty = true; }

	// The window's left edge (the screen moves it beside the side menu or the browser);
	// its top stays where the interface put it.
	void SetLeft(int x);
	CFixedWindow* GetWindow() const;
	CGuiListbox* GetList() const { return m_pList; }
	bool OwnsGuiObject(const CGuiObject* gadget) const;
	// The first entry that owns the gadget fills the tooltip; none leaves it empty.
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const;

	void OnOOBClicked();

	// The upgrade selection (CUpgradeSelectionHost): open on one sub-unit row at a time.
	void OpenUpgradeSelection(CSubUnitEntry* row) override;
	void CloseUpgradeSelection(CSubUnitEntry* row) override;
	CSubUnitEntry* GetUpgradeEntry() const { return m_pUpgradeEntry; }
	// The subwindow "select_upgrade_window" (null, with the warning of the lookup, when
	// the interface lacks it).
	CFixedWindow* GetUpgradeWindow() const;

private:
	void HideUpgradeWindow();
	// The superiors of the unit now, and whether a computer player commands it or one of them.
	static int CountSuperiors(const CUnit& unit);
	// The status and current order rows, the stance rows of an automated headquarters
	// (with the stance change window hidden), and a row a battle the unit fights.
	void AddStatusEntries();
	void AddStanceEntries();
	void AddCombatEntries();
	// The subwindow "sup_stance_change_window" hidden (null when the interface lacks it).
	CFixedWindow* HideStanceWindow();
	static bool IsComputerControlled(const CUnit& unit);
	void DeleteEntries();
	// A headquarters' automation rows: its objectives and automation boxes, and, while it
	// is automated, its plan's powers and wants (after the stance rows).
	void AddObjectivesEntry();
	void AddPlanFigureEntries();
	// The command buttons, and the block of what a fleet or an air unit carries.
	void AddButtonsEntry();
	void AddLoadedUnitsEntry();
	// The list as tall as its rows (and their spacing), as far as the window gives room.
	void FitListToRows();

	CSingleUnitPanelHost* m_pHost;
	CGuiObject* m_pWindow = nullptr;
	CGuiListbox* m_pList = nullptr;
	CUnit* m_pUnit = nullptr;
	bool m_Shown = false;
	bool m_Dirty = false;
	bool m_ComputerControlled = false;
	int m_SuperiorCount = 0;
	int m_CombatCount = 0;
	int m_ListTop = 0;
	CButtonObserverGlue<CSingleUnitPanel> m_BrowserGlue{this, &CSingleUnitPanel::OnOOBClicked};
	CSubUnitEntry* m_pUpgradeEntry = nullptr;
};
