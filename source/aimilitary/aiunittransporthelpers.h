#pragma once
// Small unit facts the military planner's sea transport and airborne operations share
// (aiunittransport*.cpp, aiunitairborne.cpp). Plain inline functions; they allocate nothing.

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"

namespace AIUnitTransport
{
using namespace AIUnitNaval;

// Where the country AI sends the unit, else where it stands.
inline CProvince* DestinationOrLocation(const CKyvAI* ai, const CUnit* unit)
{
	if (unit == nullptr)
		return nullptr;
	if (ai != nullptr)
		if (CProvince* destination = ai->GetUnitDestination(unit))
			return destination;
	return LocationOf(unit);
}

inline COwnerArea* DestinationArea(const CKyvAI* ai, const CUnit* unit)
{
	return AreaOf(DestinationOrLocation(ai, unit));
}

// The unit is busy: it has an AI destination, or a real order other than supporting an
// attack or guarding a carrier.
inline bool IsUnitBusy(const CUnit& unit)
{
	if (unit.GetAITargetProvince() > 0)
		return true;
	const int supportAttack = GetOrAddKeywordId("support_attack");
	const int carrierProtection = GetOrAddKeywordId("carrier_protection");
	const int order = RealOrderType(unit);
	return order != 0 && order != supportAttack && order != carrierProtection;
}

// The unit is aboard a fleet or an air group.
inline bool IsEmbarked(const CUnit& unit)
{
	return unit.IsCarriedByNavy() || unit.IsCarriedByAir();
}

inline bool HasAirBase(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetAirBase();
	return base != nullptr && base->GetCurrent().GetRaw() >= 1000;
}
} // namespace AIUnitTransport
