// The planner's part of the computer players' save (ai/aisave.h): what it keeps from one
// update to the next, by ids that a load gives back.

#include "aimilitary/aiunit.h"

#include "ai/aisave.h"
#include "core/id.h"
#include "defs/valueholders.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "units/unit.h"

#include <vector>

namespace
{
// The writing side: every value goes in as a list of whole numbers.
class CPlannerOut
{
public:
	// Holds a reference, so the state has to outlive the writer. Each method here has a reader of
	// the same name in CPlannerIn, and the two must agree on how many numbers make up an entry and
	// in what order.
	explicit CPlannerOut(CAIPlannerState& state) : m_State(state) {}

	void Flag(const char* name, bool value) { m_State.Put(name, {value ? 1 : 0}); }
	void Number(const char* name, int value) { m_State.Put(name, {value}); }
	// The state holds whole numbers, so a float goes through DecimalToBits. It has to be read with
	// Decimal; Number would hand back the encoded integer as if it were the value.
	void Decimal(const char* name, float value) { m_State.Put(name, {DecimalToBits(value)}); }
	void Id(const char* name, const CID& id) { m_State.Put(name, {id.GetType(), id.GetId()}); }
	void Province(const char* name, const CProvince* province)
	{
		// A null pointer is written as 0 instead of being left out, so that loading sets the
		// pointer to null and does not keep what the planner had.
		m_State.Put(name, {province != nullptr ? province->GetId() : 0});
	}
	void Provinces(const char* name, const CList<CProvince*>& provinces)
	{
		// Null entries are left out, so the saved list can be shorter than the one in memory; the
		// order of the rest is kept.
		std::vector<int> values;
		for (const CProvince* province : provinces)
			if (province != nullptr)
				values.push_back(province->GetId());
		m_State.Put(name, std::move(values));
	}
	template <class TRange>
	void Units(const char* name, const TRange& units)
	{
		// A flat run of type and id pairs: two units give four numbers. As a template it takes any
		// container of unit pointers that a range loop can walk, which covers both list kinds the
		// reader's Add knows.
		std::vector<int> values;
		for (const CUnit* unit : units)
			if (unit != nullptr)
			{
				values.push_back(unit->GetId().GetType());
				values.push_back(unit->GetId().GetId());
			}
		m_State.Put(name, std::move(values));
	}
	void Ids(const char* name, const CList<CID>& ids)
	{
		std::vector<int> values;
		for (const CID& id : ids)
		{
			values.push_back(id.GetType());
			values.push_back(id.GetId());
		}
		m_State.Put(name, std::move(values));
	}
	// Province, weight, wanted, assigned, present and capacity of each.
	void Positions(const char* name, const CList<FrontPosition*>& positions)
	{
		// Six numbers an entry with no separator, so adding or reordering a field here means
		// changing the stride and offsets in CPlannerIn::Positions as well. An entry without a
		// province keeps its place with a 0 as the id.
		std::vector<int> values;
		for (const FrontPosition* position : positions)
			if (position != nullptr)
				values.insert(values.end(), {position->province != nullptr ? position->province->GetId() : 0,
				                             DecimalToBits(position->weight), position->wanted, position->assigned,
				                             position->present, position->capacity});
		m_State.Put(name, std::move(values));
	}
	void ProvinceValues(const char* name, const CList<CProvinceFloat*>& records)
	{
		std::vector<int> values;
		for (const CProvinceFloat* record : records)
			if (record != nullptr)
				values.insert(values.end(), {record->GetProvinceId(), DecimalToBits(record->GetValue())});
		m_State.Put(name, std::move(values));
	}
	void Areas(const char* name, const CList<COwnerArea*>& areas)
	{
		// Areas have no CID here; the key from GetOwnerAreaKey is what FindOwnerAreaByKey turns
		// back into an area on loading.
		std::vector<int> values;
		for (const COwnerArea* area : areas)
			values.push_back(GetOwnerAreaKey(area));
		m_State.Put(name, std::move(values));
	}
	void AreaValues(const char* name, const std::vector<std::pair<const COwnerArea*, int>>& table)
	{
		std::vector<int> values;
		for (const auto& [area, value] : table)
			values.insert(values.end(), {GetOwnerAreaKey(area), value});
		m_State.Put(name, std::move(values));
	}
	void Numbers(const char* name, const std::vector<int32_t>& numbers)
	{
		m_State.Put(name, std::vector<int>(numbers.begin(), numbers.end()));
	}

private:
	CAIPlannerState& m_State;
};

// The reading side: a value the save does not hold leaves the planner's own.
class CPlannerIn
{
public:
	explicit CPlannerIn(const CAIPlannerState& state) : m_State(state) {}

	const std::vector<int>& Values(const char* name) const
	{
		// Static, because the function returns a reference that must stay valid after it returns.
		// A missing name therefore looks the same as an empty list; Has tells the two apart.
		static const std::vector<int> none;
		const std::vector<int>* values = m_State.Get(name);
		return values != nullptr ? *values : none;
	}
	bool Has(const char* name) const { return m_State.Get(name) != nullptr; }
	void Flag(const char* name, bool& value) const
	{
		// The size test does two jobs: a missing name gives size 0 and a list of another length
		// does not fit, and in both cases the caller's value stays as it was.
		if (const std::vector<int>& values = Values(name); values.size() == 1)
			value = values[0] != 0;
	}
	template <class TNumber>
	void Number(const char* name, TNumber& value) const
	{
		// The target type is deduced from the member, so one method serves integers of several
		// widths and enumerations. The cast does no range check.
		if (const std::vector<int>& values = Values(name); values.size() == 1)
			value = static_cast<TNumber>(values[0]);
	}
	void Decimal(const char* name, float& value) const
	{
		if (const std::vector<int>& values = Values(name); values.size() == 1)
			value = DecimalFromBits(values[0]);
	}
	void Id(const char* name, CID& id) const
	{
		if (const std::vector<int>& values = Values(name); values.size() == 2)
			id = CID(values[0], values[1]);
	}
	void Province(const char* name, CProvince*& province) const
	{
		// A saved 0 sets the pointer to null, whereas a missing name leaves it alone. Ids of 0 or
		// less are not looked up at all.
		if (const std::vector<int>& values = Values(name); values.size() == 1)
			province = values[0] > 0 ? CProvince::FindById(values[0]) : nullptr;
	}
	void Provinces(const char* name, CList<CProvince*>& provinces) const
	{
		// Cleared before the name is looked up, so a missing name leaves an empty list here,
		// unlike the single values above. Ids that no longer find a province are skipped.
		provinces.RemoveAll();
		for (int id : Values(name))
			if (CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr)
				provinces.AddTail(province);
	}
	// The units of the list that still exist and are of the list's class.
	template <class TUnit, class TList>
	void Units(const char* name, TList& units) const
	{
		// Nothing is cleared first, so the units are added behind whatever the list already holds;
		// restoring twice into one planner would list them twice. The bound at + 1 keeps an odd
		// last number from being read as half a pair.
		const std::vector<int>& values = Values(name);
		for (size_t at = 0; at + 1 < values.size(); at += 2)
			if (auto* unit = dynamic_cast<TUnit*>(FindObjectById(CID(values[at], values[at + 1]))))
				Add(units, unit);
	}
	void Ids(const char* name, CList<CID>& ids) const
	{
		// The ids are taken over without looking up their objects, so the list can name units that
		// are gone, and whoever uses it has to resolve them.
		ids.RemoveAll();
		const std::vector<int>& values = Values(name);
		for (size_t at = 0; at + 1 < values.size(); at += 2)
			ids.AddTail(CID(values[at], values[at + 1]));
	}
	void Positions(const char* name, CList<FrontPosition*>& positions) const
	{
		// Adds to the list without clearing it, as Units does. The loop takes whole groups of six:
		// 13 numbers give two entries and the last number is ignored.
		const std::vector<int>& values = Values(name);
		for (size_t at = 0; at + 6 <= values.size(); at += 6)
		{
			CProvince* province = CProvince::FindById(values[at]);
			// Checked before the allocation, so a skipped entry leaves nothing behind to free.
			if (province == nullptr)
				continue;
			// Allocated here and handed to the list as a raw pointer; after this call the list
			// holds the sole reference to it.
			auto* position = new FrontPosition;
			position->province = province;
			position->weight = DecimalFromBits(values[at + 1]);
			position->wanted = values[at + 2];
			position->assigned = values[at + 3];
			position->present = values[at + 4];
			position->capacity = values[at + 5];
			positions.AddTail(position);
		}
	}
	void ProvinceValues(const char* name, CList<CProvinceFloat*>& records) const
	{
		// The records store the province id and not a pointer, so the lookup serves just to drop
		// ids that no longer name a province. Like Positions, this allocates each record and adds
		// it without clearing the list.
		const std::vector<int>& values = Values(name);
		for (size_t at = 0; at + 2 <= values.size(); at += 2)
			if (CProvince::FindById(values[at]) != nullptr)
				records.AddTail(new CProvinceFloat(values[at], DecimalFromBits(values[at + 1])));
	}
	void Areas(const char* name, CList<COwnerArea*>& areas) const
	{
		areas.RemoveAll();
		for (int key : Values(name))
			if (COwnerArea* area = FindOwnerAreaByKey(key))
				areas.AddTail(area);
	}
	void AreaValues(const char* name, std::vector<std::pair<const COwnerArea*, int>>& table) const
	{
		// The table is emptied even when the name is missing. Pairs whose key finds no area are
		// dropped together with their value.
		table.clear();
		const std::vector<int>& values = Values(name);
		for (size_t at = 0; at + 2 <= values.size(); at += 2)
			if (const COwnerArea* area = FindOwnerAreaByKey(values[at]))
				table.emplace_back(area, values[at + 1]);
	}
	void Numbers(const char* name, std::vector<int32_t>& numbers) const
	{
		// Has is needed because Values cannot tell missing from empty: a saved empty list empties
		// the vector, a missing one leaves it untouched.
		if (Has(name))
			numbers.assign(Values(name).begin(), Values(name).end());
	}

private:
	// The two overloads let Units fill either container kind. The call picks one by the list's
	// type, and a further container kind would need its own overload.
	template <class TUnit>
	static void Add(CList<TUnit*>& list, TUnit* unit)
	{
		list.AddTail(unit);
	}
	template <class TUnit>
	static void Add(std::vector<TUnit*>& list, TUnit* unit)
	{
		list.push_back(unit);
	}

	const CAIPlannerState& m_State;
};
// The air base candidate lists' keys, by use, for writing and reading alike.
const char* const AIR_BASE_NAMES[CAIUnit::AIRBASE_USE_COUNT] = {"fighter_bases", "bomber_bases", "naval_air_bases",
                                                       "transport_air_bases"};

}  // namespace

void CAIUnit::SaveState(CAIPlannerState& state) const
{
	// The names are the contract with RestoreState: each must be read there under the same
	// spelling and by the matching method. A misspelt name raises no error; a single value would
	// then quietly keep the planner's own, and a list would come back without its saved entries.
	CPlannerOut out(state);
	out.Id("theatre", m_TheatreId);
	// The headquarters is saved by id alone. The pointers to it and its type are worked out again
	// in RestoreState.
	out.Id("hq", m_UnitId);
	out.Number("countdown", GetTickCountdown());
	out.Flag("active", IsActive());
	out.Flag("stance_set", m_StanceSet);
	out.Number("stance", m_Stance);
	out.Flag("weekly_garrison", m_WeeklyGarrison);
	out.Flag("air_bases_computed", m_AirBasesComputed);
	out.Flag("full_update", m_ForceFullUpdate);
	out.Flag("naval_alert", m_NavalAlert);
	out.Flag("recount_forces", m_ForceRecalcForceLists);
	out.Flag("refresh_ops_area", m_RefreshOpsArea);
	out.Flag("air_regroup", m_AirRegroup);
	out.Flag("forces_changed", m_ForcesChanged);
	out.Flag("ready", m_Ready);
	out.Flag("replan", m_Replan);
	out.Flag("plan_rebuild", m_PlanRebuildRequested);
	out.Flag("at_war", m_AtWar);
	out.Flag("borders_enemy", m_BordersEnemy);
	out.Flag("near_hostile", m_NearHostile);
	out.Flag("holds_ops_province", m_HoldsOpsProvince);
	out.Flag("adopted_plan", m_AdoptedPlan);
	out.Province("hq_target", m_pHQTargetProvince);
	out.Province("transport_base", m_pTransportBase);
	out.Number("transport_weight", m_TransportWeightNeeded);
	out.Number("extra_submarines", m_ExtraSubmarines);
	out.Number("extra_transports", m_ExtraTransports);
	out.Number("extra_divisions", m_ExtraDivisions);
	out.Number("divisions_abroad", m_DivisionsAbroad);
	out.Number("our_power", m_OurPower);
	out.Number("our_power_any", m_OurPowerAnyLevel);
	out.Number("their_power", m_TheirPower);
	out.Number("their_power_any", m_TheirPowerAnyLevel);
	// Fixed point values go in as their raw integer, which FromRaw takes back without any
	// rounding.
	out.Number("our_power_fixed", m_OurPowerFixed.GetRaw());
	out.Number("their_power_fixed", m_TheirPowerFixed.GetRaw());
	out.Number("convoy_load", m_ConvoyLoad);
	out.Number("division_need", m_DivisionNeed);
	out.Number("division_count", m_DivisionCount);
	out.Number("planning_rebuilds", m_PlanningRebuilds);
	out.Number("ops_area_updates", m_OpsAreaUpdates);
	out.Number("transport_capacity", m_TransportCapacity);
	out.Number("last_land_fight", m_LastLandFightHour);
	out.Flag("stalemated", m_Stalemated);
	out.Number("stalemate_target", m_StalemateTargetId);
	out.Number("stalemate_from", m_StalemateFromId);
	out.Id("last_ops_area_unit", m_LastOpsAreaUnit);
	out.Decimal("enemy_naval_power", m_EnemyNavalPower);
	out.Decimal("our_naval_power", m_OurNavalPower);
	out.Decimal("front_weight_total", m_FrontWeightTotal);
	out.Decimal("front_coverage", m_FrontCoverage);
	out.Decimal("invasion_weight", m_InvasionWeight);
	out.Provinces("ops_area", m_OpsAreaProvinces);
	out.Provinces("reserve_provinces", m_ReserveProvinces);
	out.Provinces("border_provinces", m_BorderProvinces);
	out.Provinces("strategic_targets", m_StrategicTargets);
	out.Provinces("naval_targets", m_NavalTargets);
	out.Provinces("invasion_targets", m_InvasionTargets);
	out.Provinces("relief_provinces", m_ReliefProvinces);
	out.Provinces("cut_off_provinces", m_CutOffProvinces);
	out.Provinces("threatened_provinces", m_ThreatenedProvinces);
	out.Provinces("patrol_zones", m_PatrolZones);
	out.Provinces("convoy_battles", m_ConvoyBattles);
	out.Units("navies", m_Navies);
	out.Units("transport_fleets", m_TransportFleets);
	out.Units("air_units", m_AirUnits);
	out.Units("air_transports", m_AirTransports);
	out.Units("armies", m_Armies);
	out.Units("front_divisions", m_FrontDivisions);
	out.Units("divisions", m_Divisions);
	out.Units("hq_armies", m_HQArmies);
	out.Units("reserve_divisions", m_ReserveDivisions);
	out.Units("airborne_armies", m_AirborneArmies);
	out.Ids("convoy_watch", m_ConvoyWatchList);
	out.Ids("fleet_watch", m_FleetWatchList);
	out.Ids("allied_fleets", m_AlliedFleetList);
	out.Ids("fleet_ids", m_FleetIds);
	out.Ids("mobile_divisions", m_MobileDivisions);
	out.Positions("garrison_positions", m_GarrisonProvinces);
	out.Positions("ops_area_weights", m_OpsAreaWeights);
	out.Positions("front_positions", m_FrontPositions);
	// The index picks both the key and the candidate list, so the order of AIR_BASE_NAMES has to
	// follow the air base uses; swapping two names would exchange their lists for saves already
	// written.
	for (int use = 0; use < AIRBASE_USE_COUNT; ++use)
		out.ProvinceValues(AIR_BASE_NAMES[use], m_AirBaseCandidates[use]);
	out.Areas("theatre_areas", m_TheatreAreas);
	out.AreaValues("area_needs", m_AreaNeeds);
	out.AreaValues("area_divisions", m_AreaDivisions);
	out.Numbers("sub_unit_needs", m_SubUnitNeeds);
	out.Numbers("transfer_balance", m_TransferBalance);
	// The objective proximity by province id, in id order.
	std::vector<std::pair<int, float>> proximity(m_ObjectiveProximity.begin(), m_ObjectiveProximity.end());
	// Pairs compare by province id first. Sorting a copy makes the saved order independent of the
	// order in which the container is walked.
	std::sort(proximity.begin(), proximity.end());
	std::vector<int> values;
	for (const auto& [province, value] : proximity)
		values.insert(values.end(), {province, DecimalToBits(value)});
	state.Put("objective_proximity", std::move(values));
	std::vector<int> attached;
	// Three numbers an entry: the two halves of the id, then the count. RestoreState steps through
	// them in threes.
	for (const auto& [id, count] : m_AttachedCounts)
		attached.insert(attached.end(), {id.GetType(), id.GetId(), count});
	state.Put("attached_counts", std::move(attached));
}

// Rebuilds a planner from what SaveState wrote. The order matters: identity first, then activation
// and the headquarters, then the saved values, and last what is derived from the lists. Several
// lists are added to and not replaced, so it expects a planner that has not been filled yet.
bool CAIUnit::RestoreState(const CAIPlannerState& state)
{
	CPlannerIn in(state);
	in.Id("theatre", m_TheatreId);
	// Read into a local, since the id is taken into m_UnitId only after the unit has been found
	// and its owner checked.
	CID hqId;
	in.Id("hq", hqId);
	CUnit* hq = hqId.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(hqId));
	// A unit that now belongs to another country counts as gone, so the planner does not bind to a
	// foreign headquarters.
	if (hq != nullptr && hq->GetOwner().GetIndex() != GetCountryTag().GetIndex())
		hq = nullptr;
	// A planner whose theatre and headquarters are both gone lives on in the game that
	// saved (until its update lets it go), so it lives on here too; a state that names
	// neither is no planner.
	if (m_TheatreId.IsNull() && hq == nullptr)
		return false;
	// Starts as true, so a state without this entry gives an active planner. A saved false merely
	// skips Activate; it does not switch off a planner that is already active.
	bool active = true;
	in.Flag("active", active);
	if (active)
		Activate();
	// Seeded with the current countdown, so a missing entry writes the same value back. It comes
	// after Activate so that the saved countdown has the last word.
	int countdown = GetTickCountdown();
	in.Number("countdown", countdown);
	SetTickCountdown(countdown);
	if (hq != nullptr)
	{
		// The binding of AttachUnit without its commands and passes.
		TakeUnit(*hq);
		// These members have to be set together, as they describe the same unit. Without a
		// headquarters the whole block is skipped and they keep what they had.
		m_UnitId = hq->GetId();
		m_pUnit = hq;
		m_pUnitObject = hq;
		// Dereferencing makes typeid report the unit's actual class and not CUnit. The type_info
		// object lives as long as the program, so keeping its address is fine.
		m_pUnitType = &typeid(*hq);
	}
	// The flags are read after Activate and TakeUnit, so the saved values replace anything those
	// calls may have set.
	in.Flag("stance_set", m_StanceSet);
	in.Number("stance", m_Stance);
	in.Flag("weekly_garrison", m_WeeklyGarrison);
	in.Flag("air_bases_computed", m_AirBasesComputed);
	in.Flag("full_update", m_ForceFullUpdate);
	in.Flag("naval_alert", m_NavalAlert);
	in.Flag("recount_forces", m_ForceRecalcForceLists);
	in.Flag("refresh_ops_area", m_RefreshOpsArea);
	in.Flag("air_regroup", m_AirRegroup);
	in.Flag("forces_changed", m_ForcesChanged);
	in.Flag("ready", m_Ready);
	in.Flag("replan", m_Replan);
	in.Flag("plan_rebuild", m_PlanRebuildRequested);
	in.Flag("at_war", m_AtWar);
	in.Flag("borders_enemy", m_BordersEnemy);
	in.Flag("near_hostile", m_NearHostile);
	in.Flag("holds_ops_province", m_HoldsOpsProvince);
	in.Flag("adopted_plan", m_AdoptedPlan);
	in.Province("hq_target", m_pHQTargetProvince);
	in.Province("transport_base", m_pTransportBase);
	in.Number("transport_weight", m_TransportWeightNeeded);
	in.Number("extra_submarines", m_ExtraSubmarines);
	in.Number("extra_transports", m_ExtraTransports);
	in.Number("extra_divisions", m_ExtraDivisions);
	in.Number("divisions_abroad", m_DivisionsAbroad);
	in.Number("our_power", m_OurPower);
	in.Number("our_power_any", m_OurPowerAnyLevel);
	in.Number("their_power", m_TheirPower);
	in.Number("their_power_any", m_TheirPowerAnyLevel);
	// The reader cannot fill a fixed point member directly, so the raw value passes through a
	// local. Loading it from the member first means that a missing entry changes nothing; it is
	// loaded again for the second member so that the first one's value cannot leak into it.
	int raw = m_OurPowerFixed.GetRaw();
	in.Number("our_power_fixed", raw);
	m_OurPowerFixed = CFixedPoint::FromRaw(raw);
	raw = m_TheirPowerFixed.GetRaw();
	in.Number("their_power_fixed", raw);
	m_TheirPowerFixed = CFixedPoint::FromRaw(raw);
	in.Number("convoy_load", m_ConvoyLoad);
	in.Number("division_need", m_DivisionNeed);
	in.Number("division_count", m_DivisionCount);
	in.Number("planning_rebuilds", m_PlanningRebuilds);
	in.Number("ops_area_updates", m_OpsAreaUpdates);
	in.Number("transport_capacity", m_TransportCapacity);
	in.Number("last_land_fight", m_LastLandFightHour);
	in.Flag("stalemated", m_Stalemated);
	in.Number("stalemate_target", m_StalemateTargetId);
	in.Number("stalemate_from", m_StalemateFromId);
	in.Id("last_ops_area_unit", m_LastOpsAreaUnit);
	in.Decimal("enemy_naval_power", m_EnemyNavalPower);
	in.Decimal("our_naval_power", m_OurNavalPower);
	in.Decimal("front_weight_total", m_FrontWeightTotal);
	in.Decimal("front_coverage", m_FrontCoverage);
	in.Decimal("invasion_weight", m_InvasionWeight);
	in.Provinces("ops_area", m_OpsAreaProvinces);
	in.Provinces("reserve_provinces", m_ReserveProvinces);
	in.Provinces("border_provinces", m_BorderProvinces);
	in.Provinces("strategic_targets", m_StrategicTargets);
	in.Provinces("naval_targets", m_NavalTargets);
	in.Provinces("invasion_targets", m_InvasionTargets);
	in.Provinces("relief_provinces", m_ReliefProvinces);
	in.Provinces("cut_off_provinces", m_CutOffProvinces);
	in.Provinces("threatened_provinces", m_ThreatenedProvinces);
	in.Provinces("patrol_zones", m_PatrolZones);
	in.Provinces("convoy_battles", m_ConvoyBattles);
	// The class named in each call is a filter: an id that now finds an object of another class is
	// dropped, as is one that finds nothing.
	in.Units<CNavy>("navies", m_Navies);
	in.Units<CNavy>("transport_fleets", m_TransportFleets);
	in.Units<CAir>("air_units", m_AirUnits);
	// This flag is not part of the saved state. It is raised here because m_AirUnits has just been
	// refilled.
	m_AirWalkStale = true;
	in.Units<CAir>("air_transports", m_AirTransports);
	in.Units<CArmy>("armies", m_Armies);
	in.Units<CArmy>("front_divisions", m_FrontDivisions);
	in.Units<CArmy>("divisions", m_Divisions);
	in.Units<CArmy>("hq_armies", m_HQArmies);
	in.Units<CArmy>("reserve_divisions", m_ReserveDivisions);
	in.Units<CArmy>("airborne_armies", m_AirborneArmies);
	in.Ids("convoy_watch", m_ConvoyWatchList);
	in.Ids("fleet_watch", m_FleetWatchList);
	in.Ids("allied_fleets", m_AlliedFleetList);
	in.Ids("fleet_ids", m_FleetIds);
	in.Ids("mobile_divisions", m_MobileDivisions);
	in.Positions("garrison_positions", m_GarrisonProvinces);
	in.Positions("ops_area_weights", m_OpsAreaWeights);
	in.Positions("front_positions", m_FrontPositions);
	// The indexes are not saved, so both are built from the lists just read. They have to come
	// after the Positions calls, or they would miss the restored entries.
	IndexOpsAreaWeights();
	IndexFrontPositions();
	for (int use = 0; use < AIRBASE_USE_COUNT; ++use)
		in.ProvinceValues(AIR_BASE_NAMES[use], m_AirBaseCandidates[use]);
	in.Areas("theatre_areas", m_TheatreAreas);
	// Each pair of saved needs and divisions finds its area by key, so the pointers in the tables
	// belong to the running game and not to the one that saved.
	in.AreaValues("area_needs", m_AreaNeeds);
	in.AreaValues("area_divisions", m_AreaDivisions);
	in.Numbers("sub_unit_needs", m_SubUnitNeeds);
	in.Numbers("transfer_balance", m_TransferBalance);
	// Assigned by key, so a province listed twice keeps its last value, and entries already
	// present for other provinces stay.
	const std::vector<int>& proximity = in.Values("objective_proximity");
	for (size_t at = 0; at + 2 <= proximity.size(); at += 2)
		m_ObjectiveProximity[proximity[at]] = DecimalFromBits(proximity[at + 1]);
	// Whole groups of three are read: seven numbers give two entries and the seventh is ignored.
	// The entries are added behind any that m_AttachedCounts already holds.
	const std::vector<int>& attached = in.Values("attached_counts");
	for (size_t at = 0; at + 3 <= attached.size(); at += 3)
		m_AttachedCounts.emplace_back(CID(attached[at], attached[at + 1]), attached[at + 2]);
	// Units, provinces or areas that could not be found do not make the restore fail; false comes
	// solely from the early check on theatre and headquarters, before anything but m_TheatreId has
	// been touched.
	return true;
}
