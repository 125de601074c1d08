#pragma once
// A unit owner's figures by index, for the units' hot paths (combat rounds, losses, the
// sub-units' values): no keyword lookup, read through the unit environment.

#include "core/fixedpoint.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "technology/techstatistics.h"
#include "units/unitenvironment.h"

class CCountry;

// A built-in modifier type of the country, read by its index: the value its keyword
// names (0 without a country or before the types exist).
inline CFixedPoint ModifierOf(const CCountry* country, EModifierType type)
{
	if (country == nullptr || type >= CModifierDefinition::GetCount())
		return CFixedPoint();
	return GetUnitEnvironment().GetGlobalModifier(*country).GetRegisteredValue(type);
}

// The country's sum of a technology statistic, read by its index (0 without a country).
inline CFixedPoint TechOf(const CCountry* country, ETechStatistic statistic)
{
	return country != nullptr ? GetUnitEnvironment().GetTechStatistics(*country).GetStatistic(statistic) : CFixedPoint();
}
