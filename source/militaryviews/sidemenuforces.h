#pragma once
// The army, naval and air side menus: the player's forces as trees that unfold, in the
// list box "unit_queue" of the menu's window.
//  - CSideMenuArmy ("sidebar_army"): the country's land units without a parent, in the
//    country's unit order, at depth 0;
//  - CSideMenuNaval ("sidebar_naval"): a base row for each province of the country's
//    naval-base list, each followed by the units based there at depth 1;
//  - CSideMenuAir ("sidebar_air"): the same for the air bases.
// Below a unit whose expanded flag (CUnit::IsExpanded, not saved) is set its children
// follow one level deeper, each unit before its children. The army rows stand indented
// by depth times the x of the position type "browser_offset"; the naval and air rows are
// not indented.
//
// A unit row ("unitbrowse_entry") shows the counter ("counter_type" the sprite type
// "GFX_counter_" + the unit's visible type when the graphics have it, "counter_size" the
// echelon's frame), the name and the location, set when the row is made; its "expand"
// button, enabled while the unit has children, folds or unfolds the unit, and its
// "select_frame" button makes the unit the whole map selection without moving the
// camera. A base row ("basebrowse_entry") shows the province and its base's level as
// "current/max" (2.50/4: the current level cut to two decimals, the maximum to a whole
// number).
//
// A menu fills its list when it is shown and whenever the number of rows the country's
// forces make differs from the rows it has; otherwise each frame brings the unit rows'
// expand buttons and indentation up to date. A row keeps its unit by id and looks it up
// again before each use: the row of a unit that is gone stays until the next fill and
// does nothing.

#include "gui/listboxitem.h"
#include "gui/observers.h"
#include "militaryviews/sidemenu.h"
#include "units/unitreference.h"

#include <cstdint>

class CGui;
class CGuiListbox;
class CProvince;
class CUnit;
class CSideMenuForces;
class TButton;

// What every unit row does, whichever menu made it.
class CBrowserUnitRow
{
public:
	// Binds the two buttons and fills the row's name, location and counter.
	void Build(CSideMenuHost* owner, TWindow* row, CUnit* unit, CButtonObserver* expand, CButtonObserver* select);
	// Lets go of the buttons while the row window still stands (the screen may be gone).
	void Unbind(CGuiObject* row, CButtonObserver* expand, CButtonObserver* select);
	// The unit looked up again by its id (null once it is gone).
	CUnit* GetUnit() const { return m_Unit.Get(); }
	const CUnitReference& GetReference() const { return m_Unit; }
	// The expand button enabled while the unit has children; the unit, or null.
	CUnit* UpdateExpand() const;
	void ToggleExpanded() const;
	// The unit alone in the map selection.
	void Select(CSideMenuHost* owner) const;

private:
	CUnitReference m_Unit;
	CGui* m_pGui = nullptr;
	TButton* m_pExpand = nullptr;
	TButton* m_pSelect = nullptr;
};

// A row of the army menu.
class CUnitBrowserEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "unitbrowse_entry";

	CUnitBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CUnit* unit, int depth);
	~CUnitBrowserEntry() override;

	// The "select_frame" button's slot.
	void Select() override;
	// The frame's row update: the expand button and the indentation.
	void Update() override;
	void ToggleExpanded();
	void OnSelectClicked() { Select(); }

	CUnit* GetUnit() const { return m_Row.GetUnit(); }
	int GetDepth() const { return m_Depth; }

private:
	CBrowserUnitRow m_Row;
	CSideMenuHost* m_pOwner;
	CSideMenuForces* m_pMenu;
	int m_Depth;
	CButtonObserverGlue<CUnitBrowserEntry> m_ExpandGlue{this, &CUnitBrowserEntry::ToggleExpanded};
	CButtonObserverGlue<CUnitBrowserEntry> m_SelectGlue{this, &CUnitBrowserEntry::OnSelectClicked};
};

// The base of the naval menu's rows: the owner screen and the menu.
class CNavalBrowserEntry : public CStandardlistboxItem
{
public:
	CNavalBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, const CString& rowType);

protected:
	CSideMenuHost* m_pOwner;
	CSideMenuForces* m_pMenu;
};

// The base of the air menu's rows.
class CAirBrowserEntry : public CStandardlistboxItem
{
public:
	CAirBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, const CString& rowType);

protected:
	CSideMenuHost* m_pOwner;
	CSideMenuForces* m_pMenu;
};

// A unit row of the naval or air menu (Base: CNavalBrowserEntry or CAirBrowserEntry),
// not indented.
template <class Base>
class TBaseUnitBrowserEntry : public Base
{
public:
	TBaseUnitBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CUnit* unit);
	~TBaseUnitBrowserEntry() override;

	void Select() override { m_Row.Select(this->m_pOwner); }
	void Update() override { m_Row.UpdateExpand(); }
	void ToggleExpanded() { m_Row.ToggleExpanded(); }
	void OnSelectClicked() { Select(); }

	CUnit* GetUnit() const { return m_Row.GetUnit(); }

private:
	CBrowserUnitRow m_Row;
	CButtonObserverGlue<TBaseUnitBrowserEntry> m_ExpandGlue{this, &TBaseUnitBrowserEntry::ToggleExpanded};
	CButtonObserverGlue<TBaseUnitBrowserEntry> m_SelectGlue{this, &TBaseUnitBrowserEntry::OnSelectClicked};
};

// A base row of the naval or air menu: the province and the level of its base (the naval
// base building for naval rows, the air base for air rows).
template <class Base>
class TBaseBrowserEntry : public Base
{
public:
	static constexpr const char* ROW_TYPE = "basebrowse_entry";

	TBaseBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CProvince* province, bool air);
	CProvince* GetProvince() const { return m_pProvince; }

private:
	CProvince* m_pProvince;
};

class CNavalUnitBrowserEntry : public TBaseUnitBrowserEntry<CNavalBrowserEntry>
{
public:
	using TBaseUnitBrowserEntry::TBaseUnitBrowserEntry;
};
class CAirUnitBrowserEntry : public TBaseUnitBrowserEntry<CAirBrowserEntry>
{
public:
	using TBaseUnitBrowserEntry::TBaseUnitBrowserEntry;
};
class CNavalBaseBrowserEntry : public TBaseBrowserEntry<CNavalBrowserEntry>
{
public:
	CNavalBaseBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CProvince* province)
	    : TBaseBrowserEntry(owner, menu, province, false)
	{
	}
};
class CAirBaseBrowserEntry : public TBaseBrowserEntry<CAirBrowserEntry>
{
public:
	CAirBaseBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CProvince* province)
	    : TBaseBrowserEntry(owner, menu, province, true)
	{
	}
};

// "size": the current level with two decimals (cut) and the maximum as a whole number.
CString FormatBaseSize(const CProvince* province, bool air);

// What the three menus share: the list, its fill, its row count and the frame.
class CSideMenuForces : public CSideMenu
{
public:
	static constexpr const char* LIST_NAME = "unit_queue";
	static constexpr const char* OFFSET_TYPE = "browser_offset";

	CSideMenuForces(CSideMenuHost* owner, const CString& windowType);

	// The base reload, then the list filled again.
	bool Reload() override;
	// Shown, then filled.
	void Show() override;
	// The list filled again when its row count is off, else every row's frame.
	void Update() override;

	// Empties "unit_queue" and fills it from the player's country.
	virtual void Rebuild() = 0;
	// The rows the list should have now.
	virtual int CountRows() const = 0;

	CGuiListbox* GetList() const;
	// The x of "browser_offset" as this frame's rows read it (looked up at each update).
	int GetBrowserOffsetX() const { return m_BrowserOffsetX; }
	// The width the rows may stand in: the list's, up to where its scroll bar begins
	// (looked up with the offset).
	int GetRowRoom() const { return m_RowRoom; }

protected:
	// The units of the list that the menu keeps, each followed by its unfolded children
	// one level deeper; at depth 0 only units without a parent (and, when landOnly, land
	// units). Appended without a layout each.
	template <class List>
	void AddUnitRows(CGuiListbox& list, const List& units, int depth, bool landOnly);
	template <class List>
	static int CountUnitRows(const List& units, int depth, bool landOnly);
	// The row of one unit (the menu's row class).
	virtual CStandardlistboxItem* MakeUnitRow(CUnit* unit, int depth) = 0;
	// Empties the list and answers it (null without one).
	CGuiListbox* ClearList();
	// The offset and the rows' room of this frame.
	void LookUpBrowserOffset();

private:
	int m_BrowserOffsetX = 0;
	int m_RowRoom = 0;
};

class CSideMenuArmy : public CSideMenuForces
{
public:
	explicit CSideMenuArmy(CSideMenuHost* owner);
	void Rebuild() override;
	int CountRows() const override;

protected:
	CStandardlistboxItem* MakeUnitRow(CUnit* unit, int depth) override;
};

// The naval and air menus: bases, each with the units based there.
class CSideMenuBases : public CSideMenuForces
{
public:
	CSideMenuBases(CSideMenuHost* owner, const CString& windowType, bool air);
	void Rebuild() override;
	int CountRows() const override;
	bool IsAirMenu() const { return m_Air; }

protected:
	virtual CStandardlistboxItem* MakeBaseRow(CProvince* province) = 0;

private:
	bool m_Air;
};

class CSideMenuNaval : public CSideMenuBases
{
public:
	explicit CSideMenuNaval(CSideMenuHost* owner);

protected:
	CStandardlistboxItem* MakeUnitRow(CUnit* unit, int depth) override;
	CStandardlistboxItem* MakeBaseRow(CProvince* province) override;
};

class CSideMenuAir : public CSideMenuBases
{
public:
	explicit CSideMenuAir(CSideMenuHost* owner);

protected:
	CStandardlistboxItem* MakeUnitRow(CUnit* unit, int depth) override;
	CStandardlistboxItem* MakeBaseRow(CProvince* province) override;
};
