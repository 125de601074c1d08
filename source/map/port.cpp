#include "map/port.h"

#include "map/mapenvironment.h"
#include "units/unit.h"

#include <vector>

CPort::~CPort()
{
	m_Units.RemoveAll();
}

CUnit* CPort::Rotate(int localCountryIndex)
{
	std::vector<CUnit*> units;
	for (CUnit* unit : m_Units)
		units.push_back(unit);
	if (units.empty())
		return nullptr;
	if (units.size() > 1)
	{
		// The first fleet to the end, then the foreign fleets after the local ones.
		std::vector<CUnit*> order(units.begin() + 1, units.end());
		order.push_back(units.front());
		std::vector<CUnit*> local;
		std::vector<CUnit*> foreign;
		for (CUnit* unit : order)
			(unit->GetOwner().GetIndex() != localCountryIndex ? foreign : local).push_back(unit);
		m_Units.RemoveAll();
		for (CUnit* unit : local)
			m_Units.AddTail(unit);
		for (CUnit* unit : foreign)
			m_Units.AddTail(unit);
	}
	return m_Units.GetHeadData();
}

void CPort::OnSelect(CSelectionList& list)
{
	list.Remove(this);
	SetSelected(false);
	const int local = GetMapEnvironment().GetPlayerTag().GetIndex();
	// The fleet itself is selected by the unit layer once units are selectable.
	Rotate(local);
}
