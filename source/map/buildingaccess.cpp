/*
 * Gives map code plain functions over the shared building database, which the first call creates
 * if there is none.
 */
#include "map/buildingaccess.h"

#include "map/building.h"

#include <algorithm>

namespace MapBuildings
{
int GetCount()
{
	// Never below 1, leaving room for the null building's index 0.
	return std::max(1, CBuildingDataBase::GetInstance().GetCount());
}

int GetIndex(const CBuilding& building)
{
	return building.GetIndex();
}

const CBuilding* Find(const CString& name)
{
	return CBuildingDataBase::GetInstance().FindBuilding(name);
}

const CBuilding* GetAt(int index)
{
	return CBuildingDataBase::GetInstance().GetBuildingAt(index);
}

const CBuilding* GetNavalBase()
{
	return CBuildingDataBase::GetInstance().GetNavalBase();
}

const CBuilding* GetAirBase()
{
	return CBuildingDataBase::GetInstance().GetAirBase();
}

bool IsOnMap(int index)
{
	// An index out of range gives null, which counts as not on the map.
	const CBuilding* building = GetAt(index);
	return building && building->IsOnMap();
}

CString GetKey(int index)
{
	const CBuilding* building = GetAt(index);
	return building ? building->GetKey() : CString();
}
}  // namespace MapBuildings
