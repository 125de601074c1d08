#pragma once
// CPort: the selectable harbour of a coastal land province. It records the sea province
// the province's naval base opens onto and keeps the fleets lying in the harbour, in
// arrival order as rearranged by selection: clicking a port steps through the local
// player's fleets first and through the others after them.

#include "core/list.h"
#include "core/string.h"
#include "map/selectable.h"
#include "units/unitlist.h"

class CUnit;

class CPort : public CSelectable
{
public:
	explicit CPort(int seaZone) : m_SeaZone(seaZone) {}
	// Empties the list; the fleets themselves belong to their countries.
	~CPort() override;

	int GetSeaZone() const { return m_SeaZone; }
	void AddUnit(CUnit* unit) { m_Units.AddTail(unit); }
	// Removes the first node holding the unit; while the list is walked it is only marked.
	void RemoveUnit(CUnit* unit) { m_Units.Remove(unit); }
	CUnitList& GetUnits() { return m_Units; }
	const CUnitList& GetUnits() const { return m_Units; }

	// The next fleet a click gives: with several fleets the first goes to the end, then
	// every fleet not of the local country goes to the end in order; the new first fleet
	// is answered. Null for an empty harbour.
	CUnit* Rotate(int localCountryIndex);

	// Selectable
	int GetSelectableType() const override { return SELECTABLE_PORT; }
	bool IsSelectable() const override { return !m_Units.IsEmpty(); }
	// Takes the port itself out of the selection and steps to the next fleet.
	void OnSelect(CSelectionList& list) override;
	void OnDeselect() override {}
	void OnRightClick(CProvince*, bool) override {}
	CString GetSelectableName() const override { return CString("port"); }

private:
	CUnitList m_Units;   // not owned
	int m_SeaZone;
};
