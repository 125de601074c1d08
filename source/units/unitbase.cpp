#include "units/unitbase.h"

#include "gamestate/currentgamestate.h"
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
	const CCurrentGameState* state = GetCurrentGameState();
	return state != nullptr && state->GetProvinceSlotCount() > 0 ? state->GetProvince(0) : nullptr;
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
	for (CUnit* unit : units)
		order.push_back(unit);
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
	const CCurrentGameState* state = GetCurrentGameState();
	SelectBasedUnit(*this, *this, list, state != nullptr ? state->GetPlayerTag() : CCountryTag());
}
