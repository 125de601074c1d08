#pragma once
// Sub-units for tests that need a unit of some strength. A unit's strength, maximum and
// highest strength and its sub-unit counts are sums over its sub-units, so a test gives
// a unit the strength it needs by adding sub-units of a sample type whose max_strength
// is the maximum wanted. The sample types are not in the sub-unit database (their keys
// begin with "kit_"), so a sub-unit keeps the values of its type when the unit rebuilds
// its combined definition.

#include "../../common/memorysource.h"

#include "core/fixedpoint.h"
#include "defs/defines.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UnitTestKit
{
// A sub-unit type read from the statements of its block.
inline std::unique_ptr<CSubUnitDefinition> MakeType(const char* key, const std::string& statements)
{
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), 1);
	CMemorySource source(statements, false);
	type->ReadBlock(source.Reader());
	return type;
}

// Military define values by key.
using MilitaryValues = std::vector<std::pair<CDefines::EMilitary, std::string>>;

// The military defines with the given values by key, every other 0; dropped again when
// the object goes (so only one lives at a time).
class CMilitaryDefines
{
public:
	explicit CMilitaryDefines(const MilitaryValues& values)
	{
		std::string text;
		for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_MILITARY); ++position)
		{
			std::string value = "0";
			for (const auto& [key, given] : values)
				if (key == position)
					value = given;
			text += value + " ";
		}
		CDefines::DestroyInstance();
		CMemorySource source("military = { " + text + "}", false);
		CDefines::GetInstance()->ReadBlock(source.Reader());
	}
	~CMilitaryDefines() { CDefines::DestroyInstance(); }
	CMilitaryDefines(const CMilitaryDefines&) = delete;
	CMilitaryDefines& operator=(const CMilitaryDefines&) = delete;
};

// The sample type of the kind with that max_strength (one per kind and maximum, kept for
// the whole test run).
inline const CSubUnitDefinition& SampleType(CSubUnitDefinition::EKind kind, const CFixedPoint& maxStrength)
{
	static std::deque<std::unique_ptr<CSubUnitDefinition>> types;
	const std::string key = std::string("kit_") + (kind == CSubUnitDefinition::KIND_LAND    ? "brigade_"
	                                               : kind == CSubUnitDefinition::KIND_NAVAL ? "ship_"
	                                                                                        : "wing_") +
	                        std::to_string(maxStrength.GetRaw());
	for (const std::unique_ptr<CSubUnitDefinition>& type : types)
		if (type->GetKey().GetStdString() == key)
			return *type;
	// A high index keeps the sample types out of the way of the database's own counts.
	auto type = std::make_unique<CSubUnitDefinition>(CString(key.c_str()), 9000 + static_cast<int>(types.size()));
	type->SetKind(kind);
	type->SetMaxStrength(maxStrength);
	type->SetDefaultOrganisation(CFixedPoint(30));
	types.push_back(std::move(type));
	return *types.back();
}

// The kind of sub-unit the unit takes: brigades for armies, ships for fleets, wings for
// air groups.
inline CSubUnitDefinition::EKind KindFor(const CUnit& unit)
{
	if (unit.IsNavy())
		return CSubUnitDefinition::KIND_NAVAL;
	if (unit.IsAir())
		return CSubUnitDefinition::KIND_AIR;
	return CSubUnitDefinition::KIND_LAND;
}

// Adds one sub-unit of the kind with that maximum and strength (clamped to the maximum);
// its highest strength is the strength, or the given highest when that is higher. The
// unit owns the sub-unit.
inline CSubUnit* AddSubUnitOfKind(CUnit& unit, CSubUnitDefinition::EKind kind, const CFixedPoint& strength,
                                  const CFixedPoint& maxStrength, const CFixedPoint& highest = CFixedPoint())
{
	const CSubUnitDefinition& type = SampleType(kind, maxStrength);
	CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
	subUnit->SetDefinition(type);
	subUnit->SetStrength(strength);
	if (highest > subUnit->GetHighest())
		subUnit->SetHighest(highest);
	unit.AddSubUnit(subUnit);
	return subUnit;
}

// The same with the unit's own kind of sub-unit.
inline CSubUnit* AddSubUnit(CUnit& unit, const CFixedPoint& strength, const CFixedPoint& maxStrength,
                            const CFixedPoint& highest = CFixedPoint())
{
	return AddSubUnitOfKind(unit, KindFor(unit), strength, maxStrength, highest);
}

// Adds count sub-units of the kind at full strength (3.000).
inline void AddFullSubUnitsOfKind(CUnit& unit, int count, CSubUnitDefinition::EKind kind)
{
	for (int i = 0; i < count; ++i)
		AddSubUnitOfKind(unit, kind, CFixedPoint(3), CFixedPoint(3));
}

// Adds count sub-units at full strength, each with that maximum.
inline void AddFullSubUnits(CUnit& unit, int count, const CFixedPoint& maxStrength = CFixedPoint(3))
{
	for (int i = 0; i < count; ++i)
		AddSubUnit(unit, maxStrength, maxStrength);
}
}  // namespace UnitTestKit
