#pragma once
// The commands that change a headquarters unit's operation plan, and the one that moves
// provinces into a theatre. A plan changes only through them, so that every machine
// holds the same plan: the unit panel, the map and the computer's planners build them
// and post them to the session like any other command.
//
// The unit commands name their unit as every unit command does and write their own keys
// between the reference and the base fields:
//
//     unit_plan_command = { unit = { id = 812 type = 41 } plan = { active = yes ... } ... }
//     activate_unit_plan_command = { unit = { ... } active = yes allow_hq_reorg = no ... }
//     set_plan_attributes_command = { unit = { ... } active = yes stance = 3 air_stance = 3
//                                     naval_stance = 3 our_power = -1.000 their_power = -1.000 ... }
//     set_plan_ops_area_command = { unit = { ... } fallback_line = no area = { 10 11 } ... }
//     set_plan_axis_command = { unit = { ... } path = { 10 11 } path2 = { 12 } ... }
//     set_plan_forces_command = { unit = { ... } min = { 0 2 0 ... } ... }
//     set_plan_objectives_command = { unit = { ... } objective = { province = 12 priority = 400 } ... }
//     toggle_plan_objective_command = { unit = { ... } province = 12 ... }
//     set_plan_transport_state_command = { unit = { ... } embark = 10 debark = 31 ... }
//     update_theatre_command = { theatre = { id = 3 type = 45 } area = { 10 11 } ... }
//
// Lists that are empty are not written. A stance or province whose text is no number
// reads as 0.

#include "units/objective.h"
#include "units/unitplan.h"
#include "commands/unitcommands.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"

#include <cstdint>
#include <vector>

class CTheatre;

// "unit_plan_command": the unit takes the carried plan: "active" (a plan taken as
// inactive is emptied first), the land stance, the ops area, the objectives, both axes,
// "min" and both powers. The unit keeps its own HQ reorganisation flag, air and naval
// stances, fallback line and transport provinces.
class CUnitPlanCommand : public TCommand<CUnitPlanCommand, "unit_plan_command", CUnitCommand>
{
public:
	CUnitPlanCommand();
	CUnitPlanCommand(const CUnit* unit, const CUnitPlan& plan);

	void ReadToken(CReader& reader, int key) override;
	// The unit exists and its sender may act for it; the plan's "min" is empty or has
	// one entry per sub-unit type.
	bool IsValid() const override;
	void Execute() override;

	const CUnitPlan& GetPlan() const { return m_Plan; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CUnitPlan m_Plan;
};

// "activate_unit_plan_command": the plan is switched on or off (off empties it), then the
// HQ reorganisation flag is the command's.
class CActivateUnitPlanCommand : public TCommand<CActivateUnitPlanCommand, "activate_unit_plan_command", CUnitCommand>
{
public:
	CActivateUnitPlanCommand();
	CActivateUnitPlanCommand(const CUnit* unit, bool active, bool allowHQReorg);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

	bool IsActive() const { return m_Active; }
	bool IsHQReorgAllowed() const { return m_AllowHQReorg; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	bool m_Active = false;
	bool m_AllowHQReorg = false;
};

// "set_plan_attributes_command": "active" is always applied (off empties the plan);
// then each stance and power is applied unless it carries its no-change mark: a land
// stance of 5, an air or naval stance of 3, a negative power. A new land stance makes
// the unit count its force needs again.
class CSetPlanAttributesCommand : public TCommand<CSetPlanAttributesCommand, "set_plan_attributes_command", CUnitCommand>
{
public:
	static constexpr int32_t KEEP_LAND_STANCE = 5;
	static constexpr int32_t KEEP_SEA_AIR_STANCE = 3;
	static constexpr CFixedPoint KeepPower() { return CFixedPoint::FromRaw(-1000); }

	CSetPlanAttributesCommand();
	CSetPlanAttributesCommand(const CUnit* unit, bool active, int32_t stance, int32_t airStance, int32_t navalStance,
	                          const CFixedPoint& ourPower, const CFixedPoint& theirPower);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

	bool IsActive() const { return m_Active; }
	int32_t GetStance() const { return m_Stance; }
	int32_t GetAirStance() const { return m_AirStance; }
	int32_t GetNavalStance() const { return m_NavalStance; }
	const CFixedPoint& GetOurPower() const { return m_OurPower; }
	const CFixedPoint& GetTheirPower() const { return m_TheirPower; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	bool m_Active = false;
	int32_t m_Stance = KEEP_LAND_STANCE;
	int32_t m_AirStance = KEEP_SEA_AIR_STANCE;
	int32_t m_NavalStance = KEEP_SEA_AIR_STANCE;
	CFixedPoint m_OurPower = KeepPower();
	CFixedPoint m_TheirPower = KeepPower();
};

// "set_plan_ops_area_command": with "fallback_line" the provinces become the plan's
// fallback line and nothing else happens; otherwise they become its ops area, the unit
// counts its force needs again and the map's plan markers are redrawn.
class CSetPlanOpsAreaCommand : public TCommand<CSetPlanOpsAreaCommand, "set_plan_ops_area_command", CUnitCommand>
{
public:
	CSetPlanOpsAreaCommand();
	CSetPlanOpsAreaCommand(const CUnit* unit, const CList<int>& area, bool fallback);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

	const CList<int>& GetArea() const { return m_Area; }
	bool IsFallback() const { return m_Fallback; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CList<int> m_Area;
	bool m_Fallback = false;
};

// "set_plan_axis_command": the plan's two axes; the markers are redrawn and the unit's
// planner, when no unit above it has one, plans again.
class CSetPlanAxisCommand : public TCommand<CSetPlanAxisCommand, "set_plan_axis_command", CUnitCommand>
{
public:
	CSetPlanAxisCommand();
	CSetPlanAxisCommand(const CUnit* unit, const CList<int>& path, const CList<int>& path2);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

	const CList<int>& GetPath() const { return m_Path; }
	const CList<int>& GetPath2() const { return m_Path2; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CList<int> m_Path;
	CList<int> m_Path2;
};

// "set_plan_forces_command": the plan's minimum count per sub-unit type, then the unit
// counts its force needs again (which lets the plan work the counts out itself unless
// the top of the chain of command is a theatre headquarters with an active plan).
class CSetPlanForcesCommand : public TCommand<CSetPlanForcesCommand, "set_plan_forces_command", CUnitCommand>
{
public:
	CSetPlanForcesCommand();
	CSetPlanForcesCommand(const CUnit* unit, const std::vector<int32_t>& forces);

	void ReadToken(CReader& reader, int key) override;
	// The unit exists and its sender may act for it, and the counts hold exactly one
	// entry per sub-unit type (later steps index them by type).
	bool IsValid() const override;
	void Execute() override;

	const std::vector<int32_t>& GetForces() const { return m_Forces; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	std::vector<int32_t> m_Forces;
};

// "set_plan_objectives_command": the plan's objectives become copies of the carried
// ones, in order.
class CSetPlanObjectivesCommand : public TCommand<CSetPlanObjectivesCommand, "set_plan_objectives_command", CUnitCommand>
{
public:
	CSetPlanObjectivesCommand();
	CSetPlanObjectivesCommand(const CUnit* unit, const CList<CObjective>& objectives);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

	const CList<CObjective>& GetObjectives() const { return m_Objectives; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CList<CObjective> m_Objectives;
};

// "toggle_plan_objective_command": the plan's first objective on the province goes; when
// there is none, one is appended (priority 400, to be held). The markers are redrawn.
// The computer's planner above the unit (the host's alone) is asked to plan again, a
// theatre's to take its ops area again first, and does so in its own next update: the
// command changes only what every machine holds.
class CTogglePlanObjectiveCommand : public TCommand<CTogglePlanObjectiveCommand, "toggle_plan_objective_command", CUnitCommand>
{
public:
	static constexpr int32_t TOGGLED_PRIORITY = 400;

	CTogglePlanObjectiveCommand();
	CTogglePlanObjectiveCommand(const CUnit* unit, int32_t province);

	void ReadToken(CReader& reader, int key) override;
	// The unit exists and its sender may act for it, and the province is one of the map's.
	bool IsValid() const override;
	void Execute() override;

	int32_t GetProvince() const { return m_Province; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	int32_t m_Province = 0;
};

// "set_plan_transport_state_command": where the plan's sea transport embarks and lands
// (0: nowhere).
class CSetPlanTransportStateCommand : public TCommand<CSetPlanTransportStateCommand, "set_plan_transport_state_command", CUnitCommand>
{
public:
	CSetPlanTransportStateCommand();
	CSetPlanTransportStateCommand(const CUnit* unit, int32_t embark, int32_t debark);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

	int32_t GetEmbark() const { return m_Embark; }
	int32_t GetDebark() const { return m_Debark; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	int32_t m_Embark = 0;
	int32_t m_Debark = 0;
};

// "update_theatre_command": each province of the area, in order, leaves the theatre it
// belongs to and joins the named theatre; then the theatre's country brings its
// theatres up to date.
class CUpdateTheatreCommand : public TCommand<CUpdateTheatreCommand, "update_theatre_command">
{
public:
	CUpdateTheatreCommand();
	CUpdateTheatreCommand(const CID& theatre, const CList<int>& area);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// The area is not empty and every id in it names a province of the map; the id names
	// a theatre (no other kind of object), and the sender plays the theatre's country.
	bool IsValid() const override;
	void Execute() override;

	const CID& GetTheatreId() const { return m_Theatre; }
	const CList<int>& GetArea() const { return m_Area; }

private:
	// The theatre of the id; null when the id names no theatre.
	CTheatre* FindTheatre() const;

	CID m_Theatre;
	CList<int> m_Area;
};

// The plan refresh step the unit plan commands share (the planner's are the plan hooks,
// commands/planhooks.h): on the machine whose player owns the unit, the screen redraws the unit's plan markers
// when the unit is the one selected.
void RefreshPlanMarkers(const CUnit& unit);

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterPlanCommandPrototypes();
