// The AI unit's operations area, planning refresh and power estimate.
#include "aimilitary/aiunit.h"

#include "commands/plancommands.h"
#include "map/theatre.h"
#include "units/unit.h"

int CAIUnit::UpdateUnitOpsArea(CTheatre* theatre)
{
	(void)theatre;
	++m_OpsAreaUpdates;
	if (const CUnit* unit = GetUnit())
		m_LastOpsAreaUnit = unit->GetId();
	m_RefreshOpsArea = false;
	return m_OpsAreaProvinces.GetSize();
}

void CAIUnit::RebuildPlanning()
{
	++m_PlanningRebuilds;
	m_Replan = false;
}

void CAIUnit::UpdatePlanPower()
{
	CUnit* unit = GetUnit();
	if (unit == nullptr)
		return;
	const CUnitPlan& plan = unit->GetPlan();
	if (plan.GetOurPower() == m_OurPowerFixed && plan.GetTheirPower() == m_TheirPowerFixed)
		return;
	Post(new CSetPlanAttributesCommand(unit, plan.IsActive(), CSetPlanAttributesCommand::KEEP_LAND_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE, m_OurPowerFixed, m_TheirPowerFixed));
}
