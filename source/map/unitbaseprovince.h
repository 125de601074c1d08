#pragma once
// Unit bases: the places where air units or ships are stationed. Every province owns two
// (one for air units, one for ships); a carrier owns one for the air wings embarked on
// it. A unit records its base and moves between the bases' lists; a province whose
// control changes rebases or deletes the units of a base that falls to an enemy.

#include "core/list.h"
#include "core/string.h"
#include "map/selectable.h"
#include "units/unitlist.h"

class CProvince;
class CUnit;

class CUnitBase
{
public:
	CUnitBase() = default;
	virtual ~CUnitBase() { m_Units.RemoveAll(); }
	CUnitBase(const CUnitBase&) = delete;
	CUnitBase& operator=(const CUnitBase&) = delete;

	// The province the base lies in (a carrier's: where the ship is).
	virtual CProvince* GetProvince() const = 0;
	virtual bool IsCarrier() const { return false; }

	// Joins at the end; leaves from the first entry holding the unit (nothing when absent).
	void AddUnit(CUnit* unit) { m_Units.AddTail(unit); }
	void RemoveUnit(CUnit* unit) { m_Units.Remove(unit); }
	CUnitList& GetUnits() { return m_Units; }
	const CUnitList& GetUnits() const { return m_Units; }
	int GetCount() const { return m_Count; }
	void SetCount(int count) { m_Count = count; }
	void Clear() { m_Units.RemoveAll(); }

private:
	CUnitList m_Units;   // not owned
	int m_Count = 0;
};

// The air or naval base of a province, selectable on the map.
class CUnitBaseProvince : public CUnitBase, public CSelectable
{
public:
	explicit CUnitBaseProvince(CProvince* province) : m_pProvince(province) {}

	CProvince* GetProvince() const override { return m_pProvince; }

	// Selectable
	int GetSelectableType() const override { return SELECTABLE_UNIT_BASE; }
	bool IsSelectable() const override { return true; }
	// Selecting the stationed units is the unit layer's (units/unitbase.cpp).
	void OnSelect(CSelectionList& list) override;
	void OnDeselect() override {}
	void OnRightClick(CProvince*, bool) override {}
	CString GetSelectableName() const override { return CString(); }

private:
	CProvince* m_pProvince;   // not owned
};
