// The air orders view's mission list: which missions it offers for an air unit and a target
// province, in which order, and which one it selects when the list appears. The choice
// follows what the unit can do (its attack values, its cargo, its carrier), what the target
// is (land or sea, air base, port, buildings, industry, whose it is) and what was chosen
// before (the view's preview mission, the kept mission of the last air view, the unit's
// current order).
#include "militaryviews/airordersview.h"

#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "gui/radiobuttongroup.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/selectable.h"
#include "orders/airmissions.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <cstdint>

namespace
{
bool Positive(const CFixedPoint& value)
{
	return value.GetRaw() > 0;
}

bool HasBuildingLevel(const CProvinceBuilding* building)
{
	return building != nullptr && building->GetMax().GetRaw() > 0;
}

// The province has a building of that type (by name in the building database).
bool HasNamedBuilding(const CProvince& province, const char* name)
{
	const CBuilding* type = CBuildingDataBase::GetInstance().FindBuilding(CString(name));
	return type != nullptr && province.HasBuilding(*type);
}
}  // namespace

CAirOrdersView::SWingClasses CAirOrdersView::ClassifyWings(const CUnit& unit)
{
	SWingClasses classes;
	for (const CSubUnit* wing : static_cast<const CList<CSubUnit*>&>(unit))
	{
		const CSubUnitDefinition& definition = wing->GetDefinition();
		if (!definition.IsBomber())
		{
			++classes.m_Fighters;
			continue;
		}
		// Half the ground attack, in thousandths (64 bits: the sum may pass 2147483).
		const int64_t half = (static_cast<int64_t>(definition.GetSoftAttack().GetRaw()) +
		                      definition.GetHardAttack().GetRaw()) /
		                     2;
		if (definition.GetStrategicAttack().GetRaw() > half)
			++classes.m_Strategic;
		else
			++classes.m_Tactical;
	}
	return classes;
}

bool CAirOrdersView::IsTargetEnemy(const CUnit& unit) const
{
	const CProvince* target = GetProvince();
	const CCountry* owner = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry();
	return target != nullptr && owner != nullptr && !target->GetController().IsNull() &&
	       owner->IsEnemy(target->GetController());
}

void CAirOrdersView::SelectMission(const char* keyword)
{
	SelectEntry(CString(keyword));
}

void CAirOrdersView::BuildMissionList(CUnit* unit, int preselect)
{
	// 1, 2. The mission to find again: the preview's, else the one asked for, else the
	// unit's current order.
	m_NameIndex.RemoveAll();
	int preselected = GetNoneType();
	if (m_pPreview != nullptr)
		preselected = m_pPreview->GetOrderType();
	else if (preselect != GetNoneType())
		preselected = preselect;
	else if (unit != nullptr && unit->GetOrder() != nullptr)
		preselected = unit->GetOrder()->GetOrderType();
	const CString preselectedName = GetKeywordText(preselected);
	// 3.
	ClearOrderList();
	m_Found = false;
	CProvince* target = GetProvince();
	if (unit == nullptr || target == nullptr)
		return;

	const CSubUnitDefinition* values = unit->GetCombinedDefinition();
	auto value = [values](CFixedPoint (CSubUnitDefinition::*get)() const) {
		return values != nullptr && Positive((values->*get)());
	};
	const bool air = value(&CSubUnitDefinition::GetAirAttack);
	const bool soft = value(&CSubUnitDefinition::GetSoftAttack);
	const bool hard = value(&CSubUnitDefinition::GetHardAttack);
	const bool sea = value(&CSubUnitDefinition::GetSeaAttack);
	const bool strategic = value(&CSubUnitDefinition::GetStrategicAttack);
	const bool transport = value(&CSubUnitDefinition::GetTransportCapability);
	const bool land = ProvinceLand::HasLandTemplate(*target);
	const bool atWar = IsTargetControllerAtWar(*unit);

	// Adds the mission's entry; true when valid. The preselected mission found valid sets
	// the found flag.
	bool validOf[static_cast<int>(EAirMission::COUNT)] = {};
	auto offer = [&](EAirMission kind) {
		CAirOrder* mission = CreateAirMission(kind, unit, target);
		const int type = mission != nullptr ? mission->GetOrderType() : 0;
		const bool valid = AddOrder(mission);
		validOf[static_cast<int>(kind)] = valid;
		if (valid && type == preselected)
			m_Found = true;
		return valid;
	};
	auto isPreselected = [&](EAirMission kind) {
		return FindKeywordId(CString(GetAirMissionKeyword(kind))) == preselected;
	};

	// 4. The offers, in their order, with the defaults some of them choose at once.
	const CUnitBase* base = unit->GetUnitBase();
	const bool overCarrier = base != nullptr && base->IsCarrier() && base->GetProvince() == target;
	if (overCarrier)
		offer(EAirMission::CARRIER_PROTECTION);
	if (overCarrier || air)
		offer(EAirMission::AIR_SUPERIORITY);
	if (overCarrier && !m_Found)
		SelectMission(validOf[static_cast<int>(EAirMission::CARRIER_PROTECTION)] ? "carrier_protection"
		                                                                          : "air_superiority");
	if (air)
		offer(EAirMission::AIR_INTERCEPT);
	const CAir* group = unit->AsAir();
	if (group != nullptr && group->HasTransportedUnits() && land)
	{
		const bool valid = offer(EAirMission::PARADROP);
		if (!(isPreselected(EAirMission::PARADROP) && valid) && atWar)
			SelectMission("paradrop_mission");
	}
	if (unit->IsCarrierAirGroup())
	{
		const bool valid = offer(EAirMission::REBASE_TO_CARRIER);
		if (!isPreselected(EAirMission::REBASE_TO_CARRIER) && valid && target->FindCarrier(*unit) != nullptr)
			SelectMission("rebase_to_carrier");
	}
	const CCountry* country = unit->GetOwner().IsNull() ? nullptr : unit->GetOwner().GetCountry();
	const int64_t selected = GetScreen() != nullptr ? GetScreen()->GetSelectionList().GetSize() : 1;
	if (country != nullptr && country->GetNukes().GetRaw() >= 1000 * selected && strategic && land)
	{
		const bool valid = offer(EAirMission::NUKE);
		if (!(isPreselected(EAirMission::NUKE) && valid))
			SelectMission("nuke_mission");
	}
	if (transport && land)
	{
		const bool valid = offer(EAirMission::TRANSPORT_SUPPLIES);
		if (!isPreselected(EAirMission::TRANSPORT_SUPPLIES) && valid && !atWar)
			SelectMission("transport_supplies_mission");
	}
	if (strategic && land)
		for (EAirMission kind : {EAirMission::STRATEGIC_BOMB, EAirMission::LOGISTICAL_STRIKE,
		                         EAirMission::RUNWAY_CRATERING, EAirMission::INSTALLATION_STRIKE})
			offer(kind);
	if (land && (soft || hard))
	{
		offer(EAirMission::GROUND_ATTACK);
		offer(EAirMission::INTERDICTION);
	}
	if (sea && land)
		offer(EAirMission::PORT_STRIKE);
	if (sea && !land)
	{
		offer(EAirMission::NAVAL_STRIKE);
		offer(EAirMission::AIR_CONVOY_RAID);
	}
	if (land)
	{
		offer(EAirMission::AIR_RESERVE);
		offer(EAirMission::REBASE_AIR);
	}

	// 5. The final choice.
	const bool airBase = HasBuildingLevel(target->GetAirBase());
	if (unit->IsProvinceAccessible(*target) && !atWar && airBase && IsInIndex("rebase_air"))
		SelectMission("rebase_air");
	else if (m_Found)
		SelectEntry(preselectedName);
	else if (GetSelectedEntry() == nullptr)
	{
		// 6. The heuristics by the wings.
		const SWingClasses wings = ClassifyWings(*unit);
		if (wings.m_Fighters > wings.m_Tactical && wings.m_Fighters > wings.m_Strategic)
		{
			if (IsTargetEnemy(*unit) && IsInIndex("air_superiority"))
				SelectMission("air_superiority");
			else if (IsInIndex("air_intercept"))
				SelectMission("air_intercept");
		}
		if (sea)
		{
			if (!target->GetOwner().IsNull() && target->HasPort() && HasBuildingLevel(target->GetNavalBase()) &&
			    IsInIndex("port_strike"))
				SelectMission("port_strike");
			else if (!land && IsInIndex("naval_strike"))
				SelectMission("naval_strike");
		}
		if (GetSelectedEntry() == nullptr && wings.m_Strategic > wings.m_Tactical && atWar)
		{
			if (airBase && IsInIndex("runway_cratering"))
				SelectMission("runway_cratering");
			else if ((HasNamedBuilding(*target, "radar_station") || HasNamedBuilding(*target, "nuclear_reactor") ||
			          HasNamedBuilding(*target, "rocket_test")) &&
			         IsInIndex("installation_strike"))
				SelectMission("installation_strike");
			else if (Positive(target->GetLocalModifierValue(MODIFIER_IC)) && IsInIndex("strategic_bomb"))
				SelectMission("strategic_bomb");
		}
		if (GetSelectedEntry() == nullptr && (hard || soft))
		{
			if (IsInIndex("ground_attack"))
				SelectMission("ground_attack");
			else if (IsInIndex("interdiction"))
				SelectMission("interdiction");
		}
	}
	// 7. A preselected entry named with its target finds no box by its plain keyword.
	if (GetSelectedEntry() == nullptr && m_Found)
		SelectEntry(m_FirstValid);
}
