#pragma once
// What a unit's arrival in a province (or its standing there anew) does: the combat
// manager lets it join a combat there, start one against an enemy, or take control of
// the province for its side (CCombatManager::UnitArrived).

class CProvince;
class CUnit;

void OccupyProvince(CUnit& unit, CProvince& province);
