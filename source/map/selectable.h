#pragma once
// CSelectable: the base of everything the player can select on the map (units,
// provinces, ports, province buildings, combats, unit bases). It carries the selected
// flag; the in-game screen asks a selected object for its tooltip and name and tells it
// when it is selected, deselected or handed a right-click on a province.
//
// CSelectionList is the current selection: every member is selected, none twice, and
// all members share one selectable type.

#include "core/list.h"
#include "core/string.h"

class CProvince;
class CSelectionList;

enum ESelectableType : int
{
	SELECTABLE_ARMY = 0,
	SELECTABLE_NAVY = 1,
	SELECTABLE_AIR = 2,
	SELECTABLE_PROVINCE = 3,
	SELECTABLE_PORT = 4,
	SELECTABLE_BUILDING = 6,
	SELECTABLE_COMBAT = 7,
	SELECTABLE_UNIT_BASE = 8,
	SELECTABLE_UNIT = 9,
};

class CSelectable
{
public:
	CSelectable() = default;
	CSelectable(const CSelectable&) = default;
	CSelectable& operator=(const CSelectable&) = default;
	// A destroyed member clears the whole current selection first, so that the list
	// never points at a destroyed object.
	virtual ~CSelectable();

	virtual int GetSelectableType() const { return SELECTABLE_UNIT; }
	virtual bool IsSelectable() const = 0;
	virtual void OnSelect(CSelectionList& list) = 0;
	virtual void OnDeselect() = 0;
	virtual void OnRightClick(CProvince* province, bool modifier) = 0;
	virtual CString GetSelectableName() const = 0;

	bool IsSelected() const { return m_Selected; }
	void SetSelected(bool selected) { m_Selected = selected; }

private:
	bool m_Selected = false;
};

class CSelectionList : public CList<CSelectable*>
{
public:
	CSelectionList();
	~CSelectionList();
	CSelectionList(const CSelectionList&) = delete;
	CSelectionList& operator=(const CSelectionList&) = delete;

	// The selection that destroyed members clear (the in-game screen's); may be null.
	static CSelectionList* GetCurrent();
	static void SetCurrent(CSelectionList* list);

	// Not selected yet, selectable, and of the first member's type.
	bool CanAdd(const CSelectable* object) const;
	// Selects and appends without checking CanAdd, then tells the object.
	void Add(CSelectable* object);
	void Remove(CSelectable* object);
	// Empties the list before any callback runs, then deselects each former member once.
	void Clear();
	void SendRightClick(CProvince* province, bool modifier);
};
