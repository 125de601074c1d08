#pragma once
// CUnitPlan: the operation plan of a headquarters unit. The computer's military
// planning runs it for the computer's units and for a player's automated ones, the map
// shows it; it changes only through the plan commands (commands/plancommands.h), so that
// every machine holds the same plan.
//
// Save and stream form ("plan" in a unit's block and in "unit_plan_command"):
//
//     plan = { active = yes allow_hq_reorg = no stance = 3 air_stance = 1 naval_stance = 1
//              ops_area = { 10 11 12 } fallback_line = { 9 }
//              objective = { province = 12 priority = 400 hold = yes }
//              path = { 10 11 12 } path2 = { 13 } min = { 0 4 0 }
//              our_power = 12.500 their_power = 8.000 embark = 0 debark = 0 }
//
// The lists are written only when they hold something. Province ids of the ops area and
// the fallback line that name no province of the map are left out when read; unknown
// keys are skipped with their blocks, so plans of newer saves still read.

#include "aimilitary/objective.h"
#include "core/fixedpoint.h"
#include "core/list.h"
#include "files/persistent.h"

#include <cstdint>
#include <vector>

class CProvince;
class CUnit;

class CUnitPlan : public CPersistent
{
public:
	// Land stances; the air and naval stances use 0 prepare, 1 defend, 2 attack.
	enum EStance : int32_t
	{
		STANCE_WITHDRAW = 0,
		STANCE_PREPARE = 1,
		STANCE_DEFEND = 2,
		STANCE_ATTACK = 3,
		STANCE_BLITZ = 4,
	};
	enum ESeaAirStance : int32_t
	{
		SEA_AIR_PREPARE = 0,
		SEA_AIR_DEFEND = 1,
		SEA_AIR_ATTACK = 2,
	};

	CUnitPlan() = default;
	CUnitPlan(const CUnitPlan&) = default;
	CUnitPlan& operator=(const CUnitPlan&) = default;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// A plan that holds anything beyond the defaults: only such a plan is saved.
	bool IsSet() const;
	// Takes another plan as a whole-plan command gives it: "active" (through SetActive,
	// so a plan taken as inactive is emptied first), the land stance, the ops area, the
	// objectives, both axes, "min" and both powers. The HQ reorganisation flag, the air
	// and naval stances, the fallback line and the transport provinces stay this plan's.
	void TakePlan(const CUnitPlan& other);

	bool IsActive() const { return m_Active; }
	// Sets "active"; false first empties the ops area, the objectives, "min", the
	// fallback line and both axes, and puts back the default stances (land 2, air and
	// naval 1), powers 0, no embarkation or landing province and no HQ reorganisation.
	void SetActive(bool active);
	bool IsHQReorgAllowed() const { return m_AllowHQReorg; }
	void SetHQReorgAllowed(bool allowed) { m_AllowHQReorg = allowed; }
	int32_t GetStance() const { return m_Stance; }
	void SetStance(int32_t stance) { m_Stance = stance; }
	int32_t GetAirStance() const { return m_AirStance; }
	void SetAirStance(int32_t stance) { m_AirStance = stance; }
	int32_t GetNavalStance() const { return m_NavalStance; }
	void SetNavalStance(int32_t stance) { m_NavalStance = stance; }

	const CList<CProvince*>& GetOpsArea() const { return m_OpsArea; }
	// Pads "min" with zeros to one entry per sub-unit type, then the ops area becomes
	// the provinces of the ids (ids that name no province are left out).
	void SetOpsArea(const CList<int>& provinces);
	const CList<CProvince*>& GetFallbackLine() const { return m_FallbackLine; }
	void SetFallbackLine(const CList<int>& provinces);

	// Walked in order; a walker that removes entries locks the list first.
	CList<CObjective>& GetObjectives() { return m_Objectives; }
	const CList<CObjective>& GetObjectives() const { return m_Objectives; }
	// Empties the objectives and appends copies of the given ones in order.
	void SetObjectives(const CList<CObjective>& objectives);

	const CList<int>& GetPath() const { return m_Path; }
	void SetPath(const CList<int>& path) { m_Path = path; }
	const CList<int>& GetPath2() const { return m_Path2; }
	void SetPath2(const CList<int>& path) { m_Path2 = path; }

	// The forces the plan asks for: one minimum count per sub-unit type index.
	const std::vector<int32_t>& GetForces() const { return m_Min; }
	void SetForces(const std::vector<int32_t>& forces) { m_Min = forces; }
	// "min" starts again at one zero per sub-unit type (the counts that the stance and
	// the area ask for come with the military planning).
	void UpdateForceRequirements(const CUnit& unit);

	const CFixedPoint& GetOurPower() const { return m_OurPower; }
	void SetOurPower(const CFixedPoint& power) { m_OurPower = power; }
	const CFixedPoint& GetTheirPower() const { return m_TheirPower; }
	void SetTheirPower(const CFixedPoint& power) { m_TheirPower = power; }
	int32_t GetEmbark() const { return m_Embark; }
	void SetEmbark(int32_t province) { m_Embark = province; }
	int32_t GetDebark() const { return m_Debark; }
	void SetDebark(int32_t province) { m_Debark = province; }

	// The counts the unit's force tallies want, per sub-unit type, brought to the given
	// number of types (missing entries 0).
	void GetWantedForces(std::vector<int>& wanted, int typeCount) const;

private:
	bool m_Active = false;
	bool m_AllowHQReorg = false;
	int32_t m_Stance = STANCE_DEFEND;
	int32_t m_AirStance = SEA_AIR_DEFEND;
	int32_t m_NavalStance = SEA_AIR_DEFEND;
	CList<CProvince*> m_OpsArea;
	CList<CProvince*> m_FallbackLine;
	CList<CObjective> m_Objectives;
	CList<int> m_Path;
	CList<int> m_Path2;
	std::vector<int32_t> m_Min;
	CFixedPoint m_OurPower;
	CFixedPoint m_TheirPower;
	int32_t m_Embark = 0;
	int32_t m_Debark = 0;
};
