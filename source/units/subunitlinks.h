#pragma once
// What the sub-unit values and the unit losses read of a unit's command links, orders,
// supplies and place, in one spot: each answers from the unit's own operations.

#include "core/fixedpoint.h"

class CProvince;
class CSubUnit;
class CUnit;

// The unit's CUnit::GetHQLinkFactor: the links from the unit up to the command level
// (1.0 at it), negative when one of them is out of range.
CFixedPoint GetUnitHQLinkFactor(const CUnit& unit, int level);
// The unit's CUnit::GetLeaderModifier for the trait effect of that keyword
// ("supply_consumption", "xp_gain"); 0 for a keyword that names no effect.
CFixedPoint GetUnitLeaderModifier(const CUnit& unit, const char* effect);
// The unit's current order is a strategic redeployment.
bool IsUnitOnStrategicRedeployment(const CUnit& unit);
// The share of the unit's supply need that was met (1.0 fully).
CFixedPoint GetUnitSuppliesRatio(const CUnit& unit);
// A land province (ships reinforce only in port).
bool IsLandProvince(const CProvince& province);
// The size of the province's air base (0 without one).
CFixedPoint GetAirBaseSize(const CProvince& province);
// The strength in percent that a day in the province costs the sub-unit.
CFixedPoint GetProvinceAttrition(const CProvince& province, const CSubUnit& subUnit);
// Over the unit's combats, the side opposite its owner: sub-units x average
// organisation x 0.01, summed (the experience a fight is worth).
CFixedPoint GetOpposingCombatWeight(const CUnit& unit);
