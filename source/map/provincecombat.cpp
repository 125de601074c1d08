// The fighting in a province: its combats, its units in fighting order and the convoys
// passing through.
#include "map/provincecombat.h"

#include <algorithm>

CProvinceCombat::CProvinceCombat()
{
	// Room for a few fighting units from the start: armies marching into provinces they
	// have not been in would otherwise grow the list at almost every step of their way.
	m_CombatUnits.reserve(COMBAT_UNITS_RESERVED);
}

void CProvinceCombat::Reset(const CKyvDate& today)
{
	m_Record.Clear();
	m_Combats.RemoveAll();
	m_pBombing = nullptr;
	m_CombatUnits.clear();
	m_OtherUnits.clear();
	m_CombatUnitCursor = 0;
	m_LastConvoyAttack = today;
	m_Blockaded = false;
}

void CProvinceCombat::RemoveUnit(const CUnit* unit)
{
	const auto combat = std::find(m_CombatUnits.begin(), m_CombatUnits.end(), unit);
	if (combat != m_CombatUnits.end())
	{
		if (combat - m_CombatUnits.begin() < m_CombatUnitCursor)
			--m_CombatUnitCursor;
		m_CombatUnits.erase(combat);
		return;
	}
	const auto other = std::find(m_OtherUnits.begin(), m_OtherUnits.end(), unit);
	if (other != m_OtherUnits.end())
		m_OtherUnits.erase(other);
}

void CProvinceCombat::RemoveConvoy(const CConvoy* convoy)
{
	const auto found = std::find(m_Convoys.begin(), m_Convoys.end(), convoy);
	if (found != m_Convoys.end())
		m_Convoys.erase(found);
}
