#pragma once
// COOBBrowser: the order-of-battle browser, a window ("oobbrowser") beside the single unit
// panel that shows the player's whole chain of command as a tree in its list "list": one
// row ("oob_unit_entry", its gadgets in the sub-window "oob_actual_entry") a unit, with
// the unit's counter, name, the type icons of its first five sub-units and its leader's
// portrait, indented 16 pixels a level. A row is unfolded exactly when the row after it
// is deeper; the browser keeps no other expansion state.
//
// The screen makes the browser with the game's screen, builds its windows with the
// interface and lets it go with them; the browser starts closed. The screen's
// ToggleOrderOfBattle shows it (focused on the panel's unit) or closes it, and every
// frame the screen closes it unless exactly one unit panel is open, then calls Update.
// Commands only queue units (RefreshUnit: the row is drawn again; RepositionUnit: the
// row moves under the unit's current parent); the browser applies both queues at its
// next update while it is shown. A listed unit that ceases to exist folds the tree back
// to its top level at that update. Rows are pooled: folding and unfolding reuse them.
//
// Drag and drop: a press on a row's unit button or leader portrait (or on a unit, sub-unit
// or leader in the unit panel) names what may be dragged (SetCurrentUnit,
// SetCurrentSubUnit, SetCurrentLeader). Once the mouse has moved more than 2 pixels from
// where it was in the frame after the press, the object is dragged: a drag image follows
// the mouse, the rows that would take the drop show it on their unit buttons, a folded row
// the mouse rests on for more than a second unfolds, and the list scrolls while the mouse
// is held above or below it. Releasing the button over a row posts the command of the drop
// (a unit attached to the row's unit, a sub-unit moved into it, a leader given its command,
// the two leaders changing places when it has one); the browser changes only when the
// command's execution queues the units. Every frame with the left button up ends the drag.
// An object that ceases to exist during the drag drags nothing.
//
// Without a host (or before the windows are built) the browser keeps its queues and
// flags and shows nothing. Main thread only.

#include "core/id.h"
#include "core/string.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"
#include "messages/messagetext.h"
#include "militaryviews/sidemenu.h"
#include "platform/input.h"
#include "units/unitreference.h"

#include <memory>
#include <vector>

class CCommand;
class CGuiListbox;
class CIcon;
class CInstantTextBox;
class CLeader;
class CProvince;
class CSubUnit;
class CUnit;
class COOBBrowser;
class TButton;

// What the browser uses of the playing screen beyond what the side menus do.
class COOBBrowserHost : public CSideMenuHost
{
public:
	// The one selected unit the screen reports (null for none).
	virtual CUnit* GetSelectedUnit() const = 0;
	virtual bool IsSelected(const CSelectable* object) const = 0;
	virtual void Deselect(CSelectable* object) = 0;
	// Closes the open country panel and the side menus.
	virtual void CloseCountryViewsAndMenus() = 0;
	virtual void CenterOnProvince(CProvince* province) = 0;
	// The screen's height in pixels (0 without graphics).
	virtual int GetScreenHeight() const = 0;
	// Posts through the screen's session, which owns the command from then on.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
};

// A row of the browser: the unit, looked up again by its id before every use, and its
// depth.
class COOBUnitEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "oob_unit_entry";
	static constexpr const char* ENTRY_WINDOW = "oob_actual_entry";
	static constexpr int INDENT = 16;

	COOBUnitEntry(CGui* gui, COOBBrowser* browser);
	~COOBUnitEntry() override;

	// The unit at the depth; the row is drawn again at the next update.
	void SetUnit(CUnit* unit, int depth);
	// Draws the row: the indentation and the gadgets filled from the unit.
	void Refresh() override;
	void OnExpandClicked();
	// "drag_button" or "leader_photo" released without a drag: the unit alone selected and
	// the map centred on it.
	void OnUnitClicked();
	void OnUnitPressed();
	void OnLeaderPressed();
	// The tooltip of one of the row's gadgets; false for a gadget outside the row, or for
	// any but the portrait when the unit is gone.
	bool GetTooltip(const CGuiObject* gadget, STooltip& tooltip) const;
	// The row window's gadgets and the entry window's.
	bool Contains(const CGuiObject* object) const override;

	CUnit* GetUnit() const { return m_Unit.Get(); }
	const CUnitReference& GetReference() const { return m_Unit; }
	int GetDepth() const { return m_Depth; }
	bool NeedsRefresh() const { return m_NeedsRefresh; }
	TWindow* GetEntryWindow() const { return m_pEntry; }
	TButton* GetExpandButton() const { return m_pExpand; }
	TButton* GetUnitButton() const { return m_pUnitButton; }
	float GetHoverTime() const { return m_HoverTime; }
	void SetHoverTime(float seconds) { m_HoverTime = seconds; }

private:
	CUnitReference m_Unit;
	CGui* m_pGui;
	COOBBrowser* m_pBrowser;
	TWindow* m_pEntry = nullptr;
	TButton* m_pExpand = nullptr;
	TButton* m_pUnitButton = nullptr;
	CIcon* m_pLeaderPhoto = nullptr;
	CButtonObserverGlue<COOBUnitEntry> m_ExpandGlue{this, &COOBUnitEntry::OnExpandClicked};
	CButtonObserverGlue<COOBUnitEntry> m_UnitGlue{this, &COOBUnitEntry::OnUnitClicked, &COOBUnitEntry::OnUnitPressed};
	CButtonObserverGlue<COOBUnitEntry> m_LeaderGlue{this, &COOBUnitEntry::OnUnitClicked,
	                                                &COOBUnitEntry::OnLeaderPressed};
	int m_Depth = 0;
	bool m_NeedsRefresh = false;
	float m_HoverTime = 0.0f;
};

// The icons of the unit's sub-units' types, as many as the box holds (at most five), and
// "..." when some are left out, so that the strip stays left of the row's leader portrait.
CString GetSubUnitStrip(const CInstantTextBox* box, const CUnit& unit);
// Fills a row's entry window (or the unit drag window's) from the unit: "unit_name" (cut
// to its box), "unit_info" (the strip above), "leader_photo" (the leader's portrait on the
// sprite type "GFX_empty_position"), "counter_type" and "counter_size".
void FillOOBEntry(CSideMenuHost* owner, TWindow* entry, const CUnit& unit);
// The same entry window as the drag image of a sub-unit: its name, no info, the counter of
// its type ("GFX_counter_" + the type's key) at size frame 1, no portrait.
void FillOOBSubUnitEntry(CSideMenuHost* owner, TWindow* entry, const CSubUnit& subUnit);
// The leader drag window from the leader: "leader_name" (rank title and name),
// "leader_rank", "leader_photo", "leader_info" (skill, experience and, for a fleet or an
// air unit, the command size) and the trait icons in "leader_traits".
void FillOOBLeaderEntry(CSideMenuHost* owner, TWindow* window, const CLeader& leader);
// The leader's portrait file, "gfx\pictures\portraits\" + picture + ".tga"; empty for a
// picture name that could leave that folder ("/", "\" or "..").
CString GetPortraitFile(const CString& picture);

class COOBBrowser
{
public:
	static constexpr const char* WINDOW_TYPE = "oobbrowser";
	static constexpr const char* LIST_NAME = "list";
	static constexpr const char* UNIT_DRAG_TYPE = "oob_unit_entry";
	static constexpr const char* LEADER_DRAG_TYPE = "oob_leader_entry";
	// The window's height is the screen's less this.
	static constexpr int HEIGHT_MARGIN = 260;
	// The id type that names no unit for a row click.
	static constexpr int NO_UNIT_TYPE = 0xFFFE;
	// A drag starts once the mouse is more than this many pixels from where it started.
	static constexpr int DRAG_THRESHOLD = 2;
	// Seconds a drag rests on a folded row before the row unfolds.
	static constexpr float UNFOLD_SECONDS = 1.0f;
	// The leader drag image stands this far right of the mouse.
	static constexpr int LEADER_IMAGE_OFFSET = 10;

	struct SQueuedUnit
	{
		CID m_Id;
		CString m_Name;
	};
	enum EDragState
	{
		DRAG_IDLE = 0,
		DRAG_PRESSED = 1,
		DRAG_ARMED = 2,
		DRAG_DRAGGING = 3,
	};
	// What a frame of the drag resolved: at most one of the three, the unit before the
	// sub-unit before the leader; none before the drag has started.
	struct SDragged
	{
		CUnit* m_pUnit = nullptr;
		CSubUnit* m_pSubUnit = nullptr;
		CLeader* m_pLeader = nullptr;
		bool IsEmpty() const { return m_pUnit == nullptr && m_pSubUnit == nullptr && m_pLeader == nullptr; }
	};

	// Null: a browser of queues alone.
	explicit COOBBrowser(COOBBrowserHost* owner = nullptr);
	// Deletes every pooled row.
	~COOBBrowser();
	COOBBrowser(const COOBBrowser&) = delete;
	COOBBrowser& operator=(const COOBBrowser&) = delete;

	// The windows, from the owner's GUI (with the screen's interface), and their release
	// (with it). The browser is closed after either.
	void BuildWindows();
	void ReleaseWindows();

	void Show();
	// Hides the windows, lets go of what is dragged, clears the shown flag.
	void Close();
	bool IsShown() const { return m_Shown; }
	int GetWidth() const;
	// The frame: the queues applied, then (with a mouse) the drag's button rule and the rows
	// in view brought up to date.
	void Update(CMouse* mouse, float frameSeconds);
	// Unfolds the tree down to the unit and scrolls it into view (while auto-focus is on).
	void FocusUnit(CUnit* unit);
	void FocusSelected();
	// The screen's one selected unit of the frame (null for none): a new one is focused.
	void OnSingleSelection(CUnit* unit);
	// Back to the top level.
	void CollapseAll();
	bool GetTooltip(const CGuiObject* gadget, STooltip& tooltip) const;

	// The unit's row is drawn again at the next update.
	void RefreshUnit(const CID& unit, const CString& name);
	// The unit's row moves under the unit's current parent at the next update.
	void RepositionUnit(const CID& unit, const CString& name);
	const std::vector<SQueuedUnit>& GetRefreshQueue() const { return m_Refresh; }
	const std::vector<SQueuedUnit>& GetRepositionQueue() const { return m_Reposition; }

	// What a press starts to drag: null lets go of everything, the same object again
	// changes nothing.
	void SetCurrentUnit(CUnit* unit);
	void SetCurrentSubUnit(CSubUnit* subUnit);
	void SetCurrentLeader(CLeader* leader);
	void ClearDrag();
	int GetDragState() const { return m_DragState; }
	const CID& GetCurrentUnitId() const { return m_CurrentUnit; }
	const CID& GetCurrentSubUnitId() const { return m_CurrentSubUnit; }
	const CID& GetCurrentLeaderId() const { return m_CurrentLeader; }
	// The dragged object, looked up again (empty unless the drag has started).
	SDragged ResolveDrag() const;
	// Whether the row of the target would take the dragged object (what its unit button
	// shows during the drag).
	static bool AcceptsDrop(const SDragged& dragged, const CUnit& target);
	// The commands of dropping the object on the row of the target (none when the drop's
	// test fails).
	static std::vector<std::unique_ptr<CCommand>> MakeDropCommands(const SDragged& dragged, const CUnit& target);
	float GetAutoScroll() const { return m_AutoScroll; }
	CGuiObject* GetUnitDragWindow() const { return m_pUnitDragWindow; }
	CGuiObject* GetLeaderDragWindow() const { return m_pLeaderDragWindow; }

	// The rows, for the rows themselves.
	COOBUnitEntry* FindRow(const CUnit* unit) const;
	bool IsUnfolded(const COOBUnitEntry* row) const;
	// Unfolds or folds the row's unit.
	void ToggleRow(COOBUnitEntry* row);
	// The click of a row: the unit alone selected, the map on it, no scrolling.
	void SelectFromRow(CUnit* unit);

	COOBBrowserHost* GetOwner() const { return m_pOwner; }
	CGuiObject* GetWindow() const { return m_pWindow; }
	CGuiListbox* GetList() const { return m_pList; }
	// The rows in list order.
	std::vector<COOBUnitEntry*> GetRows() const;
	int GetPoolSize() const { return static_cast<int>(m_Pool.size()); }
	int GetRowsInUse() const { return m_InUse; }

private:
	// One of the three references: null clears the drag, another object starts one.
	void SetCurrent(CID& current, const CID* id);
	COOBUnitEntry* TakeRow();
	void ReleaseRowToPool(COOBUnitEntry* row);
	// Every row out of the list, back to the pool.
	void RemoveAllRows();
	// The rows after the row that are deeper, out of the list, back to the pool.
	void RemoveDescendantRows(COOBUnitEntry* row);
	void RebuildTopLevel();
	void ProcessQueues();
	void PlaceUnderParent(CUnit* unit);
	// The unit's children after its row, one level deeper, in child order.
	void AddChildRows(COOBUnitEntry* row);
	void Reveal(CUnit* unit);
	// The row after the last descendant of the row (null when the list ends first).
	COOBUnitEntry* NextNotDeeper(const COOBUnitEntry* row) const;
	void InsertRowBefore(COOBUnitEntry* row, COOBUnitEntry* before);
	void UpdateRowsInView(const SDragged& dragged, SScreenPoint mouse, float frameSeconds);
	// The drag's states, the drop at the release and the drag images; what was dragged in
	// the frame.
	SDragged UpdateDrag(CMouse* mouse, float frameSeconds);
	void Drop(const SDragged& dragged, SScreenPoint mouse);
	void AutoScroll(SScreenPoint mouse, float frameSeconds);
	void ShowDragImages(const SDragged& dragged, SScreenPoint mouse);
	// The row's unit button during a drag and when none is under way.
	void MarkDropTarget(COOBUnitEntry& row, bool accepts, bool unitDrag, bool underMouse);
	void MarkSelected(COOBUnitEntry& row, const CUnit* selected);
	// Strictly inside the rectangle where the last frame drew the row's window.
	static bool RowContains(const COOBUnitEntry& row, SScreenPoint point);
	void SizeWindow();

	COOBBrowserHost* m_pOwner;
	CID m_CurrentUnit;
	CID m_CurrentSubUnit;
	CID m_CurrentLeader;
	int m_DragState = DRAG_IDLE;
	int m_DragStartX = 0;
	int m_DragStartY = 0;
	std::vector<std::unique_ptr<COOBUnitEntry>> m_Pool;
	int m_InUse = 0;
	CGuiObject* m_pWindow = nullptr;
	CGuiObject* m_pUnitDragWindow = nullptr;
	CGuiObject* m_pLeaderDragWindow = nullptr;
	CGuiListbox* m_pList = nullptr;
	bool m_Shown = false;
	bool m_AutoFocus = true;
	CID m_FocusedUnit;
	std::vector<SQueuedUnit> m_Refresh;
	std::vector<SQueuedUnit> m_Reposition;
	float m_AutoScroll = 0.0f;
	int m_WindowHeight = 0;
	int m_ListHeight = 0;
	CButtonObserverGlue<COOBBrowser> m_CollapseGlue{this, &COOBBrowser::CollapseAll};
	CButtonObserverGlue<COOBBrowser> m_FocusGlue{this, &COOBBrowser::FocusSelected};
};
