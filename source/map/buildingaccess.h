#pragma once
// The few facts of the building database that the map and its templates need: how many
// building types there are, their indices and keys, and which are the naval and air
// base types. Kept in one place so that the map's geometry code does not depend on the
// whole building layer.

#include "core/string.h"

class CBuilding;

namespace MapBuildings
{
// Number of building types, the null type at index 0 included (at least 1).
int GetCount();
int GetIndex(const CBuilding& building);
// The type of that name, or null.
const CBuilding* Find(const CString& name);
// The type at an index, or null.
const CBuilding* GetAt(int index);
// The database's naval base and air base types (the null type when there is none).
const CBuilding* GetNavalBase();
const CBuilding* GetAirBase();
bool IsOnMap(int index);
// The key the type is written under.
CString GetKey(int index);
}  // namespace MapBuildings
