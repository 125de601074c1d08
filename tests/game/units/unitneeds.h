#pragma once
// For tests that need a unit with daily needs or in a fight: a brigade (a ship for a
// fleet) of a type that needs the given supplies and fuel a day at full strength, and
// the combats a unit can be put into. The types live as long as the test program, so
// sub-units of them may stay with their units until the units go.

#include "../../common/memorysource.h"

#include "combat/combat.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <deque>
#include <memory>
#include <string>

namespace UnitNeeds
{
// A sub-unit of a type with max_strength 100 and the given needs joins the unit.
inline CSubUnit& AddNeedingSubUnit(CUnit& unit, const char* supplies, const char* fuel)
{
	static std::deque<std::unique_ptr<CSubUnitDefinition>> types;
	const std::string kind = unit.IsNavy() ? "naval" : unit.IsAir() ? "air" : "land";
	types.push_back(std::make_unique<CSubUnitDefinition>(CString("test_needing"), 1));
	CMemorySource source("type = " + kind + " max_strength = 100 supply_consumption = " + supplies +
	                         " fuel_consumption = " + fuel,
	                     false);
	types.back()->ReadBlock(source.Reader());
	CSubUnit* subUnit = CSubUnit::CreateFor(*types.back()).release();
	subUnit->SetDefinition(*types.back());
	subUnit->SetStrength(CFixedPoint(100));
	unit.AddSubUnit(subUnit);
	return *subUnit;
}
}  // namespace UnitNeeds
