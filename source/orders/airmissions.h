#pragma once
// The nineteen air missions. Each is a CAirOrder (orders/airorder.h) with its keyword, its
// target rules and the answers it gives to the questions the combat manager, the bombing
// and the panels ask. The answers are one table (EAirMission below), so the classes differ
// only in their kind and in what a few of them add (the interception's and the patrol's
// hourly steps, and these fields):
//
//   air_convoy_raid             hours to the next convoy attack (not saved)
//   air_intercept               the enemy unit and interception province (not saved)
//   air_superiority             the enemy unit and last patrol province (not saved)
//   rebase_to_carrier           "carrier_target" = { id type }: the fleet with the carrier
//   join_air                    the base order's "target": the unit to join
//   transport_supplies_mission  "supplies", "fuel": what is loaded
//   nuke_mission                "nukes": the bombs carried
//
// Hourly, the strike, bombing, interception, patrol and supply missions do their own action
// (CAirMission::PerformMission) and then the base part of the hour (CAirOrder::HourlyUpdate),
// whose answer they return. The attack itself is opened by the combat manager when the unit
// stands where its mission may strike (IsMissionTarget and the attack answers).

#include "core/fixedpoint.h"
#include "orders/airorder.h"
#include "units/unitreference.h"

class CCountry;

#include <unordered_set>
#include <vector>

enum class EAirMission
{
	STRATEGIC_BOMB,
	LOGISTICAL_STRIKE,
	RUNWAY_CRATERING,
	INSTALLATION_STRIKE,
	PORT_STRIKE,
	INTERDICTION,
	GROUND_ATTACK,
	NAVAL_STRIKE,
	AIR_CONVOY_RAID,
	AIR_INTERCEPT,
	AIR_SUPERIORITY,
	CARRIER_PROTECTION,
	REBASE_TO_CARRIER,
	REBASE_AIR,
	AIR_RESERVE,
	JOIN_AIR,
	PARADROP,
	TRANSPORT_SUPPLIES,
	NUKE,
	COUNT
};

// The type keyword of a mission ("strategic_bomb", ...).
const char* GetAirMissionKeyword(EAirMission mission);
// The mission of a type keyword id; COUNT for a keyword of no air mission.
EAirMission GetAirMissionOfType(int keyword);
// A new mission of that kind for the unit and the order's province.
CAirOrder* CreateAirMission(EAirMission mission, CUnit* unit, CProvince* province);

class CAirMission : public CAirOrder
{
public:
	CAirMission(EAirMission mission, CUnit* unit, CProvince* province);
	EAirMission GetMission() const { return m_Mission; }

	CString GetDescription() const override;
	bool CanExecute(const CList<int>& area) const override;
	bool IsTargetValid() const override;
	// A unit away from its base is sent home; the strike and bombing missions then run
	// their routine once.
	void Start() override;
	// False without a base; otherwise the mission's action, then the base part.
	bool HourlyUpdate() override;
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	bool IsMissionTarget(const CProvince* province) const override;
	bool IsActiveMission() const override;
	bool HasTargetArea() const override;
	bool IsBombingMission() const override;
	bool AttacksNavalUnits() const override;
	bool AttacksLandUnits() const override;
	bool AttacksAirUnits() const override;
	// By building type index: the modifier of the type's effect.
	bool TargetsBuilding(int building) const override;
	bool TargetsGoodsStock(int goods) const override;
	bool TargetsResourceProduction(int goods) const override;
	bool IsGroundAttack() const override;
	bool IsInterception() const override;
	// Every kind, or the point alone for the missions that act on one province.
	bool IsAreaKindAllowed(int kind) const override;
	bool CanTargetProvince(const CProvince& province) const override;
	// Every province for the two rebase missions.
	bool IsProvinceInRange(const CProvince& province) const override;

	// The target choice of the strike and bombing missions (none for the others).
	CProvince* PickTarget() override;
	// The hour of the five bombing missions and of the four strike missions: they fly the
	// unit out to its current target and home; the combat manager opens the attack.
	void PerformBombing();
	void PerformStrike();
	// The score of a province for the bombing missions' and the strike missions' choice.
	CFixedPoint GetBombingScore(const CProvince& province) const;
	CFixedPoint GetStrikeScore(const CProvince& province) const;
	// Bombing and strike missions (the two groups of the hourly routine).
	bool IsBombingGroup() const;
	bool IsStrikeGroup() const;

	// The province is held by an enemy of the unit's owner (its controller counts the
	// owner an enemy: at war, or either is the rebels).
	bool IsEnemyHeld(const CProvince& province) const;
	// The province's controller is at war with the unit's owner (no rebel rule).
	bool IsAtWarWithOwner(const CProvince& province) const;

protected:
	// The mission's own action of the hour, before the base part: the bombing or strike
	// routine, the interception or the patrol.
	virtual void PerformMission();
	// A path to the province and the time-of-day rule at arrival.
	void FlyTo(CProvince& target);
	// Whether the hour ends with the base part (CAirOrder::HourlyUpdate); the missions
	// with hourly steps of their own answer false (and override HourlyUpdate).
	bool UsesBaseHour() const;
	// The unit is fighting or bombing, or fighting, bombing or moving.
	bool IsBusy() const;
	bool IsBusyOrMoving() const;
	// The state text of the short description, formatted.
	CString GetStateText() const;

private:
	EAirMission m_Mission;
};

class CStrategicBombOrder : public CAirMission
{
public:
	CStrategicBombOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::STRATEGIC_BOMB, unit, province) {}
};
class CBombLogisiticsOrder : public CAirMission
{
public:
	CBombLogisiticsOrder(CUnit* unit, CProvince* province)
	    : CAirMission(EAirMission::LOGISTICAL_STRIKE, unit, province)
	{
	}
};
class CBombRunwayOrder : public CAirMission
{
public:
	CBombRunwayOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::RUNWAY_CRATERING, unit, province) {}
};
class CBombInstallationOrder : public CAirMission
{
public:
	CBombInstallationOrder(CUnit* unit, CProvince* province)
	    : CAirMission(EAirMission::INSTALLATION_STRIKE, unit, province)
	{
	}
};
class CPortStrikeOrder : public CAirMission
{
public:
	CPortStrikeOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::PORT_STRIKE, unit, province) {}
};
class CAirInterdictionOrder : public CAirMission
{
public:
	CAirInterdictionOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::INTERDICTION, unit, province)
	{
	}
};
class CGroundAttackOrder : public CAirMission
{
public:
	CGroundAttackOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::GROUND_ATTACK, unit, province) {}
};
class CNavalStrikeOrder : public CAirMission
{
public:
	CNavalStrikeOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::NAVAL_STRIKE, unit, province) {}
};
// Strikes and attacks the convoys passing its current target.
class CAirConvoyRaid : public CAirMission
{
public:
	static constexpr int ATTACK_INTERVAL_HOURS = 12;
	CAirConvoyRaid(CUnit* unit, CProvince* province) : CAirMission(EAirMission::AIR_CONVOY_RAID, unit, province) {}
	// Hours to the next convoy attack; 0 after creation (saved as "hours_to_attack").
	int GetHoursToAttack() const { return m_HoursToAttack; }
	void SetHoursToAttack(int hours) { m_HoursToAttack = hours; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

protected:
	// The convoy step (the count, and the attack over the current target), then the strike.
	void PerformMission() override;

private:
	int m_HoursToAttack = 0;
};
// Waits at its base and flies out to meet an enemy air group that is in its area or
// heading into it, watching a zone around the area.
class CAirInterceptOrder : public CAirMission
{
public:
	CAirInterceptOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::AIR_INTERCEPT, unit, province) {}
	// Home when away, the zone built, one interception step.
	void Start() override;
	// The zone is built again from the loaded area.
	void FinishRead() override;
	// The chased enemy ("enemy", an id block) and the interception province
	// ("interception"), each while there is one.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Each target province, and each of its neighbours not in the zone yet together with
	// that neighbour's own neighbours, in the order found (the provinces within two steps
	// of the area, but for those reached only through a neighbour added earlier).
	void BuildZone();
	bool IsInZone(const CProvince* province) const { return m_ZoneSet.count(province) != 0; }
	const std::vector<CProvince*>& GetZone() const { return m_Zone; }
	// The strongest enemy air group at war with the owner over the area, or heading into it
	// within three steps of its path (the province it enters becomes the interception
	// province); the first of equal strength. Null for none.
	CUnit* FindTarget();
	// Towards the interception province, else the enemy's next province, else the enemy.
	void MoveToIntercept();
	// One hour's interception.
	void Perform();

	const CUnitReference& GetEnemy() const { return m_Enemy; }
	void SetEnemy(const CUnit* enemy) { m_Enemy.Set(enemy); }
	CProvince* GetInterceptionProvince() const { return m_pInterception; }

protected:
	void PerformMission() override { Perform(); }

private:
	// The zone is not saved: it follows from the area.
	std::vector<CProvince*> m_Zone;
	std::unordered_set<const CProvince*> m_ZoneSet;
	CUnitReference m_Enemy;
	CProvince* m_pInterception = nullptr;
};
// Flies round the provinces of its area in turn and chases the enemy air groups there.
class CAirPatrol : public CAirMission
{
public:
	CAirPatrol(CUnit* unit, CProvince* province) : CAirMission(EAirMission::AIR_SUPERIORITY, unit, province) {}
	// Home when away, then one patrol step.
	void Start() override;
	// The chased enemy ("enemy", an id block) and the last patrol point ("last_patrol"),
	// each while there is one.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The strongest enemy air group over the area or heading into it; null for none.
	CUnit* FindTarget();
	// One hour's patrol.
	void Perform();

	const CUnitReference& GetEnemy() const { return m_Enemy; }
	void SetEnemy(const CUnit* enemy) { m_Enemy.Set(enemy); }
	CProvince* GetLastPatrolProvince() const { return m_pLastPatrol; }

protected:
	void PerformMission() override { Perform(); }

private:
	// Moves along a found path to the province and makes it the current target; false
	// without a path.
	bool FlyToward(CProvince* province, bool asPatrolPoint);

	CUnitReference m_Enemy;
	CProvince* m_pLastPatrol = nullptr;
};
// Keeps a carrier air group with its carrier: the order's province follows the carrier.
// Also the order an air unit based on a carrier gives itself when it has no real one.
class CCarrierProtection : public CAirMission
{
public:
	CCarrierProtection(CUnit* unit, CProvince* province)
	    : CAirMission(EAirMission::CARRIER_PROTECTION, unit, province)
	{
	}
	void Start() override {}
	// False without a base; waits while fighting, bombing or moving; otherwise sends the
	// unit home when it is away and takes the base's (the carrier's) province.
	bool HourlyUpdate() override;
};
// Flies an air unit onto a carrier of the order's province and takes it as its base.
class CRebaseToCarrierMission : public CAirMission
{
public:
	CRebaseToCarrierMission(CUnit* unit, CProvince* province)
	    : CAirMission(EAirMission::REBASE_TO_CARRIER, unit, province)
	{
	}
	// The base fields, then "carrier_target" when a carrier is chosen.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The fleet of the order's province (or its naval base) with a carrier that has room;
	// the unit is based on the first such ship of it and goes below the fleet; then the
	// flight to the carrier.
	void Start() override;
	// False once the carrier fleet is gone or the unit is at its new base.
	bool HourlyUpdate() override;
	const CUnitReference& GetCarrier() const { return m_Carrier; }
	void SetCarrier(const CUnit* fleet) { m_Carrier.Set(fleet); }

private:
	// A path to the carrier fleet, and the time-of-day rule at arrival.
	void FlyToCarrier();

	CUnitReference m_Carrier;
};
// Moves the unit's base to the air base of the order's province at once, and flies there.
class CRebaseAirOrder : public CAirMission
{
public:
	CRebaseAirOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::REBASE_AIR, unit, province) {}
	void Start() override { FlyToNewBase(); }
	// Leaves a carrier's fleet, takes the new base; false once there or when it could not
	// set off.
	bool HourlyUpdate() override;

private:
	void FlyToNewBase();
};
// Sits at its base; every day its wings reinforce the other air units based there that
// miss wings of their wanted composition.
class CAirReserveOrder : public CAirMission
{
public:
	CAirReserveOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::AIR_RESERVE, unit, province) {}
	// Takes the air base of the order's province as its base and flies home to it.
	void Start() override;
	// True while flying home or sitting in the order's province (the end date does not
	// end it).
	bool HourlyUpdate() override;
	// The daily reinforcement, while the reserve sits in the order's province.
	void DailyUpdate() override;
	// Sends the reserve's wings that the unit misses, as a new air unit that joins it.
	// The new unit belongs to the reserve unit's owner (the country that gives up the
	// wings) and is named by the reinforced unit's country. Nothing when the unit is no
	// air unit under a real order, is being joined already, misses no wing the reserve
	// has, or is the reserve itself.
	void ReinforceUnit(CUnit& unit);
};
// Flies to another air unit and merges into it. The unit to join is the order's target
// identity (saved as the base's "target").
class CJoinAirOrder : public CAirMission
{
public:
	CJoinAirOrder(CUnit* unit, CProvince* province) : CAirMission(EAirMission::JOIN_AIR, unit, province) {}
	// Marks the unit to join as being joined.
	CJoinAirOrder(CUnit* unit, CProvince* province, const CUnit* join);
	// The unit to join is no longer marked.
	~CJoinAirOrder() override;
	void Start() override;
	// Merges into the unit to join once both stand in one province (this unit leaves the
	// game); false when that unit is gone, joins another itself or is empty.
	bool HourlyUpdate() override;
	// Follows the unit to join when it has moved away from the order's province.
	void DailyUpdate() override;
	// The unit to join when it still exists.
	CUnit* GetUnitToJoin() const;

private:
	// To the unit to join, or to the province its rebase order flies it to.
	void FlyToUnitToJoin();
	// The mark of the unit to join (the save does not keep marks: a loaded order marks it
	// again when it runs).
	void MarkUnitToJoin();

	CUnitReference m_Join;
};
// Flies the land units the air unit carries to the order's province and drops them there.
class CParadropMission : public CAirMission
{
public:
	CParadropMission(CUnit* unit, CProvince* province) : CAirMission(EAirMission::PARADROP, unit, province) {}
	void Start() override { FlyWithTroops(); }
	// Drops the troops over the target and flies home; false once home with no troops.
	bool HourlyUpdate() override;

private:
	// Takes off when the troops are ready (organised enough, and against an enemy past
	// their attack delay).
	void FlyWithTroops();
};
// Loads supplies and fuel at its base and flies them to the province of its area that
// lacks them most, until its end date.
class CTransportSuppliesOrder : public CAirMission
{
public:
	CTransportSuppliesOrder(CUnit* unit, CProvince* province)
	    : CAirMission(EAirMission::TRANSPORT_SUPPLIES, unit, province)
	{
	}
	// The air order's fields, then "supplies" and "fuel".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The bombing routine.
	void Start() override { PerformBombing(); }
	// Loading or unloading, then (unless the unit waits at its base for a need) the
	// bombing routine and the base part of the hour.
	bool HourlyUpdate() override;
	// The last province of the area with a shortage (drawn above throughput, supplies and
	// fuel together), else the first the mission may target.
	CProvince* PickTarget() override;
	const CFixedPoint& GetSupplies() const { return m_Supplies; }
	const CFixedPoint& GetFuel() const { return m_Fuel; }
	void SetLoad(const CFixedPoint& supplies, const CFixedPoint& fuel)
	{
		m_Supplies = supplies;
		m_Fuel = fuel;
	}

private:
	// The loading and unloading step: true when the hour ends with it.
	bool LoadAndUnload();

	CFixedPoint m_Supplies;
	CFixedPoint m_Fuel;
};
// Takes a bomb from the country's stock, flies to the order's province and drops it.
class CNukeMission : public CAirMission
{
public:
	CNukeMission(CUnit* unit, CProvince* province) : CAirMission(EAirMission::NUKE, unit, province) {}
	// A bomb still carried goes back to the owner's stock.
	~CNukeMission() override;
	// The air order's fields, then "nukes".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Arms with one bomb when the owner's stock holds one, and flies to the target.
	void Start() override;
	// False without base or bomb, or once the target is no longer enemy-held; strikes on
	// arrival and ends.
	bool HourlyUpdate() override;
	// True while a nuke is carried.
	bool IsNuclear() const override { return m_Nukes > 0; }
	int GetNukes() const { return m_Nukes; }
	void SetNukes(int nukes) { m_Nukes = nukes; }

	// The strike's weight on a province: 1.000; on a core of the victim 1.000 plus the
	// province's "ic", twice that on the victim's acting capital.
	static CFixedPoint GetStrikeWeight(const CProvince& province, const CCountry& victim);
	// The strike on the province where the unit stands.
	void Strike(CProvince& province);

private:
	int m_Nukes = 0;
};
