#pragma once
// Small province, order and unit facts shared by the military planner's naval, transport,
// air-base and headquarters routines (aiunitnaval*.cpp, aiunitair*.cpp, aiunithq*.cpp).
// Plain inline functions over the game objects; they allocate nothing.

#include "aimilitary/aiunitlandhelpers.h"
#include "country/country.h"
#include "files/keywords.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace AIUnitNaval
{
using AIUnitLand::IsRealArea;
using AIUnitLand::ForEachNeighbour;

inline CProvince* Province(int id)
{
	return id > 0 ? CProvince::FindById(id) : nullptr;
}

inline CProvince* LocationOf(const CUnit* unit)
{
	return unit != nullptr ? Province(unit->GetLocation()) : nullptr;
}

inline COwnerArea* AreaOf(const CProvince* province)
{
	return province != nullptr ? province->GetOwnerArea() : nullptr;
}

// The naval base's current and highest level in thousandths (0 without one).
inline int32_t NavalBaseLevelRaw(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetNavalBase();
	return base != nullptr ? base->GetCurrent().GetRaw() : 0;
}
inline int NavalBaseMaxLevel(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetNavalBase();
	return base != nullptr ? base->GetMax().GetRaw() / 1000 : 0;
}

// A port of an area: a real province with a naval base of at least level 1.
inline bool IsPort(const CProvince& province)
{
	return province.GetId() > 0 && NavalBaseLevelRaw(province) >= 1000;
}

// Naval distance between two provinces in whole map units (float).
inline float NavalDistance(const CProvince& from, const CProvince& to)
{
	return static_cast<float>(from.GetNavalDistanceTo(to.GetId()).GetRaw()) / 1000.0f;
}

// A fleet's fighting value as the naval passes weigh it: the sum over its ships of their
// type's combat value (sea attack, sea defence and hull), each scaled by the ship's strength
// and organisation as shares of their maximum. (The unit's combat value reads the combined
// soft and hard attack, defensiveness and toughness, which ships do not have, and so is 0
// for a fleet; the combat power's division of strength by 100 leaves a ship of strength 1
// a few thousandths, which fixed point cannot tell apart.)
inline float FleetValue(const CUnit& fleet)
{
	const auto share = [](CFixedPoint value, CFixedPoint maximum) {
		return maximum.GetRaw() > 0 ? static_cast<float>(value.GetRaw()) / static_cast<float>(maximum.GetRaw()) : 1.0f;
	};
	float value = 0.0f;
	for (const CSubUnit* ship : fleet)
		if (ship != nullptr)
			value += static_cast<float>(ship->GetDefinition().GetCombatValue().GetRaw()) / 1000.0f *
			         share(ship->GetStrength(), ship->GetMaxStrength()) *
			         share(ship->GetOrganisation(), ship->GetMaxOrganisation());
	return value;
}

// A keyword id kept between calls (a static at the place of use), looked up again only
// when the keyword table changed since: the hourly passes need no hash lookup and no
// text copy for their order types.
struct SKeptKeyword
{
	const char* name;
	bool known = false;
	uint32_t changes = 0;
	int id = 0;

	int Get()
	{
		const uint32_t now = GetKeywordTableChanges();
		if (!known || now != changes)
		{
			id = GetOrAddKeywordId(name);
			changes = now;
			known = true;
		}
		return id;
	}
};

inline bool HasRealOrder(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr && order->IsRealOrder();
}

// The type of the unit's real order; 0 without one.
inline int RealOrderType(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr && order->IsRealOrder() ? order->GetOrderType() : 0;
}

inline bool IsRealOrderOf(const CUnit& unit, int keyword)
{
	return keyword != 0 && RealOrderType(unit) == keyword;
}

// The unit its order names (a fleet to join, a fleet to intercept); null when none.
inline CUnit* OrderTargetUnit(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	if (order == nullptr || order->GetTarget().IsNull())
		return nullptr;
	return dynamic_cast<CUnit*>(FindObjectById(order->GetTarget()));
}

inline bool IsAtBaseProvince(const CUnit& unit)
{
	return unit.GetBase() > 0 && unit.GetLocation() == unit.GetBase();
}

// Whole units of the unit's transport capability.
inline int TransportCapabilityOf(const CUnit& unit)
{
	return unit.GetTransportCapability().GetRaw() / 1000;
}

inline int ShipsOf(const CUnit& unit)
{
	return unit.GetSubUnitCount();
}

// A fleet carries at least one army.
inline bool CarriesUnits(const CUnit& unit)
{
	const CNavy* navy = unit.AsNavy();
	return navy != nullptr && !navy->GetTransportedUnits().IsEmpty();
}

inline bool HasTransportShip(const CUnit& unit)
{
	for (const CSubUnit* ship : unit)
		if (ship != nullptr && ship->GetDefinition().IsTransport())
			return true;
	return false;
}

} // namespace AIUnitNaval
