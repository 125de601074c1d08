/*
 * Finds where a ship's base lies and turns a click on a base marker into a unit selection, cycling
 * through the local player's units by reordering the base's own list.
 */
#include "units/unitbase.h"

#include "units/unitenvironment.h"
#include "map/province.h"
#include "map/selectable.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

CProvince* CUnitBaseCarrier::GetProvince() const
{
	if (const CUnit* fleet = m_Ship.GetUnit())
		return CProvince::FindById(fleet->GetLocation());
	return GetUnitEnvironment().GetPlaceholderProvince();
}

void SelectBasedUnit(CUnitBase& base, CSelectable& marker, CSelectionList& list, const CCountryTag& localPlayer)
{
	if (list.Contains(&marker))
		list.Remove(&marker);
	marker.SetSelected(false);
	CList<CUnit*>& units = base.GetUnits();
	if (units.IsEmpty())
		return;
	if (units.GetSize() == 1)
	{
		CUnit* only = units.GetHeadData();
		if (only->GetOwner() == localPlayer)
			list.Add(only);
		return;
	}
	// The first unit goes to the end; then the foreign units, in their order, behind the
	// player's own.
	std::vector<CUnit*> order;
	// The copy holds the pointers while the list is emptied and refilled below.
	for (CUnit* unit : units)
		order.push_back(unit);
	// With own units A and B and a foreign X in the order A, X, B, the rotation gives X, B, A and
	// the partition B, A, X, so B is selected.
	std::rotate(order.begin(), order.begin() + 1, order.end());
	std::stable_partition(order.begin(), order.end(), [&](const CUnit* unit) { return unit->GetOwner() == localPlayer; });
	units.RemoveAll();
	for (CUnit* unit : order)
		units.AddTail(unit);
	CUnit* first = units.GetHeadData();
	if (first->GetOwner() == localPlayer)
		list.Add(first);
}

void CUnitBaseProvince::OnSelect(CSelectionList& list)
{
	SelectBasedUnit(*this, *this, list, GetUnitEnvironment().GetSelectingPlayerTag());
}
