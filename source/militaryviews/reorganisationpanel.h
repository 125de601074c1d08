#pragma once
// CReorgPanel: the window "reorg_window" in which the player moves sub-units (brigades,
// ships, wings) between two units that stand in one province. The two units stand side by
// side, each with the list of its sub-units ("left_list" for the first, "right_list" for
// the second); every row has a transfer button that moves its sub-unit into the other
// unit. The screen owns one panel for the whole game: it builds the window with its
// interface, gives the panel the two selected units and fills it (the multi-unit bar's
// "reorganizebutton", or a new unit split off beside the shown one), updates it every
// frame while it is open and closes it when the update says so or the panel's
// "closebutton" is clicked. Closing disbands each of the two units that has no sub-unit
// left.
//
// The panel keeps its units by id: a unit that is gone counts as one that left the
// other's province (the panel closes at the next update), and a gone unit is disbanded by
// nobody.
//
// The lists are synchronised with the units' sub-units rather than made anew, so that the
// view does not jump: a row that matches stays, a later matching row moves forward, else a
// new row goes in; at most MAX_APPENDED rows are appended by one fill (the next update's
// count check fills again), and the scroll position stays.
//
// CReorgEntry is one row ("reorg_entry" on the left, "reorg_entry_right" on the right):
// the sub-unit's name, type, strength and model level, its counter, and its organisation
// and strength bars; its "transferbutton" posts "transfer_subunit" into the row's target
// unit while both the sub-unit and the target exist. The session judges the move when it
// runs (same place, no battle, the receiving country's rules).

#include "core/id.h"
#include "core/string.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

#include <functional>

class CGuiListbox;
class CGuiObject;
class CSubUnit;
class CUnit;

class CReorgEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* LEFT_ROW_TYPE = "reorg_entry";
	static constexpr const char* RIGHT_ROW_TYPE = "reorg_entry_right";

	// The row window of that type, filled for the sub-unit, its button bound.
	CReorgEntry(CUnitViewHost* host, CSubUnit* subUnit, CUnit* target, const char* rowType);
	~CReorgEntry() override;

	// Looked up again by id (null once gone).
	CSubUnit* GetSubUnit() const;
	CUnit* GetTarget() const;
	// The transfer button's click: a click sound, then the sub-unit into the target; nothing
	// when either is gone.
	void Transfer();

	// The frames of the bars: 100 times the value over the larger of the maximum and the
	// value, truncated (0 for a maximum and value of 0).
	static int GetBarPercent(const CFixedPoint& value, const CFixedPoint& maximum);
	// The sub-unit's model number in its owner's list of historical models, plus one (1 for
	// none).
	static int GetModelLevel(const CSubUnit& subUnit);

private:
	void Fill(const CSubUnit& subUnit);

	CUnitViewHost* m_pHost;
	CID m_SubUnitId;
	CString m_SubUnitName;
	mutable SUnitReference m_Target;
	CButtonObserverGlue<CReorgEntry> m_TransferGlue{this, &CReorgEntry::Transfer};
};

class CReorgPanel
{
public:
	static constexpr const char* WINDOW_TYPE = "reorg_window";
	// The list box types the panel puts into its window as "left_list" and "right_list"
	// when the window type holds none.
	static constexpr const char* LEFT_LIST_TYPE = "reorg_left_list";
	static constexpr const char* RIGHT_LIST_TYPE = "reorg_right_list";
	static constexpr int MAX_APPENDED = 128;

	// The screen's services for the rows, and the screen's closing of the panel, which the
	// close button goes through (none: the panel closes itself).
	explicit CReorgPanel(CUnitViewHost* host = nullptr, std::function<void()> closeThroughScreen = {});
	~CReorgPanel();
	CReorgPanel(const CReorgPanel&) = delete;
	CReorgPanel& operator=(const CReorgPanel&) = delete;

	// The window from the host's GUI (with the screen's interface), hidden and closed, and
	// its release (with it; nothing is posted).
	void BuildWindow();
	void ReleaseWindow();

	// The two units; the next update fills again.
	void SetUnits(CUnit* first, CUnit* second);
	// Both lists synchronised with their units' sub-units, the window shown, open.
	void Fill();
	bool IsOpen() const { return m_Open; }
	// Every frame while open: false when the two units no longer stand in one province (or
	// one is gone); else the names set and both lists filled again when the units were
	// changed or a list's row count no longer matches its unit's sub-units.
	bool Update();
	// Hides the window, posts "disband_unit" for each of the two units (first, then second)
	// that has no sub-unit left, and clears open.
	void Close();

	CUnit* GetFirstUnit() { return m_First.Resolve(); }
	CUnit* GetSecondUnit() { return m_Second.Resolve(); }
	TWindow* GetWindow() const;
	CGuiListbox* GetLeftList() const { return m_pLeftList; }
	CGuiListbox* GetRightList() const { return m_pRightList; }

private:
	void OnCloseButton();
	// The list's rows walked with the unit's sub-units, each row with the target.
	void SyncList(CGuiListbox* list, CUnit* unit, CUnit* target, const char* rowType);

	CUnitViewHost* m_pHost;
	std::function<void()> m_CloseThroughScreen;
	CGuiObject* m_pWindow = nullptr;
	CGuiListbox* m_pLeftList = nullptr;
	CGuiListbox* m_pRightList = nullptr;
	SUnitReference m_First;
	SUnitReference m_Second;
	bool m_Open = false;
	bool m_Dirty = true;
	CButtonObserverGlue<CReorgPanel> m_CloseGlue{this, &CReorgPanel::OnCloseButton};
};
