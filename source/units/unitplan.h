#pragma once
// CUnitPlan: the operation plan of a headquarters unit. The computer's military
// planning runs it for the computer's units and for a player's automated ones, the map
// shows it; it changes only through the plan commands (commands/plancommands.h), so that
// every machine holds the same plan.
//
// Save and stream form ("plan" in a unit's block and in "unit_plan_command"), in this
// order; "allow_hq_reorg" only when set, the lists only when they hold something:
//
//     plan = { active = yes allow_hq_reorg = yes stance = 3 air_stance = 1 naval_stance = 1
//              path = { 10 11 12 } path2 = { 13 } our_power = 12.500 their_power = 8.000
//              embark = 0 debark = 0 ops_area = { 10 11 12 } fallback_line = { 9 }
//              objective = { province = 12 priority = 400 hold = yes } min = { 0 4 0 } }
//
// A unit saves its plan only while the plan is active and the unit is an HQ. Reading
// also takes "objectives = { province priority hold ... }" (triples, hold 1 for yes).
// Unknown keys are reported by the reader and skipped, and so are province ids of the
// ops area and the fallback line that name no province of the map; a "min" list longer
// than the sub-unit database is cut to its length.

#include "units/objective.h"
#include "core/fixedpoint.h"
#include "core/string.h"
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
	// Sets "active" and answers it; false first empties the ops area, the objectives,
	// "min", the fallback line and both axes, and puts back the default stances (land 2,
	// air and naval 1), powers 0, no embarkation or landing province and no HQ
	// reorganisation.
	bool SetActive(bool active);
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
	// The priority of the first objective on the province; 0 when there is none.
	int32_t GetObjectivePriority(int32_t province) const;

	const CList<int>& GetPath() const { return m_Path; }
	void SetPath(const CList<int>& path) { m_Path = path; }
	const CList<int>& GetPath2() const { return m_Path2; }
	void SetPath2(const CList<int>& path) { m_Path2 = path; }

	// The forces the plan asks for ("min"): one minimum count per sub-unit type index.
	const std::vector<int32_t>& GetForces() const { return m_Min; }
	void SetForces(const std::vector<int32_t>& forces) { m_Min = forces; }
	const std::vector<int32_t>& GetMin() const { return m_Min; }
	void SetMin(const std::vector<int32_t>& forces) { m_Min = forces; }
	// Works out both powers and "min" for the HQ that owns the plan: our sub-units under
	// it against the enemy's next to the ops area, the wishes scaled by the threat and
	// the stance. Fixed point and 64-bit integers only: it runs on every machine. It is
	// the military AI's reckoning, and stands with it (aimilitary/unitplanforces.cpp).
	void UpdateForceRequirements(const CUnit& unit);
	// The weight of a unit by command level: division 3, corps 9, army 27, army group 81,
	// theatre the sum of its children's but at least 9; a fleet or air group 0.
	static int32_t GetUnitWeight(const CUnit& unit);
	// our_power / their_power with three decimals; our_power when their_power is 0 or
	// below.
	CFixedPoint GetPowerRatio() const;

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

	// Of the saved form: whether the unit writes the plan.
	static bool IsSaved(const CUnitPlan& plan, int commandLevel);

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

// The texts of the stances (land 0..4, air and naval 0..2): the localised text of the
// stance's key, or the key when the text database lacks it; empty for another value.
CString GetLandStanceName(int stance);
CString GetLandStanceDescription(int stance);
CString GetAirStanceName(int stance);
CString GetAirStanceDescription(int stance);
CString GetNavalStanceName(int stance);
CString GetNavalStanceDescription(int stance);
// The keys behind them (empty for another value).
const char* GetLandStanceKey(int stance, bool description);
const char* GetAirStanceKey(int stance, bool description);
const char* GetNavalStanceKey(int stance, bool description);
