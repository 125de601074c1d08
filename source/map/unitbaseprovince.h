#pragma once
// CUnitBaseProvince: the air or naval units stationed in a province. The map load only
// creates and empties them; the unit lists are kept by the unit code.

#include "core/list.h"

class CProvince;
class CUnit;

class CUnitBaseProvince
{
public:
	explicit CUnitBaseProvince(CProvince* province) : m_pProvince(province) {}

	CProvince* GetProvince() const { return m_pProvince; }
	CList<CUnit*>& GetUnits() { return m_Units; }
	void Clear() { m_Units.RemoveAll(); }

private:
	CProvince* m_pProvince;   // not owned
	CList<CUnit*> m_Units;    // not owned
};
