#pragma once
// What the plan commands ask of the computer's planner of a unit: the military AI unit of a
// unit that has no AI agent above it. The military AI installs its own hooks while the
// program starts (SetPlanHooks); until it does, no unit has a planner and the hooks do
// nothing.

class CUnit;

class CPlanHooks
{
public:
	virtual ~CPlanHooks() = default;

	// The unit's planner plans its operation again now.
	virtual void Replan(const CUnit& unit) { (void)unit; }
	// The unit's planner plans again in its own pass (a theatre's takes its operations area
	// again first); nothing of it runs here.
	virtual void RequestReplan(const CUnit& unit) { (void)unit; }
};

// The hooks in use (the default ones until the military AI installs its own; null puts the
// default ones back).
CPlanHooks& GetPlanHooks();
void SetPlanHooks(CPlanHooks* hooks);
