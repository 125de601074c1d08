#include "aimilitary/aiunit.h"

#include "commands/plancommands.h"
#include "core/id.h"
#include "gamestate/currentgamestate.h"
#include "gui/kyvidler.h"
#include "map/theatre.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// The AI posts its plan changes through the session like a player; without a screen
// controller (a bare test) the command is dropped.
void Post(CCommand* command)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (CKyvIdler* idler = state != nullptr ? state->GetIdler() : nullptr)
		idler->PostCommand(command);
	else
		delete command;
}

CUnit* FindUnitById(const CID& id)
{
	return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id));
}

template <class T>
int FindValue(const std::vector<std::pair<const COwnerArea*, int>>& table, const T* key)
{
	for (const auto& [area, value] : table)
		if (area == key)
			return value;
	return 0;
}

void StoreValue(std::vector<std::pair<const COwnerArea*, int>>& table, const COwnerArea* key, int value)
{
	for (auto& entry : table)
		if (entry.first == key)
		{
			entry.second = value;
			return;
		}
	table.emplace_back(key, value);
}
}  // namespace

CAIUnit::CAIUnit(const CCountryTag& country, CKyvAI* ai) : CAIAgent(country), m_pAI(ai)
{
}

CAIUnit::~CAIUnit() = default;

CAIUnit* CAIUnit::GetParentUnit() const
{
	CAIAgent* parent = GetParent();
	return parent != nullptr && parent->IsAIUnit() ? static_cast<CAIUnit*>(parent) : nullptr;
}

bool CAIUnit::AddUnit(CUnit& unit)
{
	m_Unit = unit.GetId();
	TakeUnit(unit);
	return true;
}

void CAIUnit::RemoveUnit(CUnit& unit)
{
	if (unit.GetId() == m_Unit)
		m_Unit = CID();
}

void CAIUnit::OnArmyUnloaded(CUnit& army, CProvince& province)
{
	(void)army;
	(void)province;
	m_Replan = true;
}

void CAIUnit::RemoveFromForces(const CUnit* unit)
{
	if (unit == nullptr)
		return;
	const CID id = unit->GetId();
	m_Fleets.Remove(id);
	m_MobileDivisions.Remove(id);
	m_DivisionsToGive.Remove(id);
}

CUnit* CAIUnit::GetUnit() const
{
	return FindUnitById(m_Unit);
}

CTheatre* CAIUnit::GetTheatre() const
{
	return m_Theatre.IsNull() ? nullptr : dynamic_cast<CTheatre*>(FindObjectById(m_Theatre));
}

CUnit* CAIUnit::GetTopUnit() const
{
	const CAIUnit* top = this;
	while (CAIUnit* parent = top->GetParentUnit())
		top = parent;
	return top->GetUnit();
}

void CAIUnit::ClearTargets()
{
	m_ConvoyLoad = 0;
	m_ConvoysInRange.RemoveAll();
	m_FleetsToHunt.RemoveAll();
	m_PartnerFleets.RemoveAll();
	m_BombingTargets.RemoveAll();
	m_ConvoyBattles.RemoveAll();
}

void CAIUnit::SetNeededLift(int32_t lift, CProvince* port)
{
	m_NeededLift = lift;
	m_pEmbarkationPort = lift >= 1 ? port : nullptr;
}

void CAIUnit::RebuildPlanning()
{
	++m_PlanningRebuilds;
	m_Replan = false;
}

void CAIUnit::UpdateUnitOpsArea(CUnit* unit)
{
	if (unit == nullptr)
		return;
	++m_OpsAreaUpdates;
	m_LastOpsAreaUnit = unit->GetId();
}

void CAIUnit::UpdatePlanPower()
{
	CUnit* unit = GetUnit();
	if (unit == nullptr)
		return;
	const CUnitPlan& plan = unit->GetPlan();
	if (plan.GetOurPower() == m_OurPower && plan.GetTheirPower() == m_EnemyPower)
		return;
	Post(new CSetPlanAttributesCommand(unit, plan.IsActive(), CSetPlanAttributesCommand::KEEP_LAND_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE, m_OurPower, m_EnemyPower));
}

void CAIUnit::SetStance(int32_t stance)
{
	m_Ready = true;
	m_Stance = stance;
	if (CUnit* unit = GetUnit())
		Post(new CSetPlanAttributesCommand(unit, unit->GetPlan().IsActive(), stance,
		                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
		                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
		                                   CSetPlanAttributesCommand::KeepPower(), CSetPlanAttributesCommand::KeepPower()));
	for (CAIAgent* child : GetChildren())
		if (child != nullptr && child->IsAIUnit())
			static_cast<CAIUnit*>(child)->SetStance(stance);
}

int CAIUnit::GetAreaNeed(const COwnerArea* area) const
{
	return FindValue(m_AreaNeeds, area);
}

void CAIUnit::SetAreaNeed(const COwnerArea* area, int need)
{
	StoreValue(m_AreaNeeds, area, need);
}

int CAIUnit::CountDivisionsForArea(const COwnerArea* area) const
{
	return FindValue(m_AreaDivisions, area);
}

void CAIUnit::SetDivisionsForArea(const COwnerArea* area, int count)
{
	StoreValue(m_AreaDivisions, area, count);
}

void CAIUnit::ResolveUnits(const CList<CID>& ids, CList<CUnit*>& units)
{
	for (const CID& id : ids)
		if (CUnit* unit = FindUnitById(id))
			units.AddTail(unit);
}

void CAIUnit::CollectMobileDivisions(CList<CUnit*>& divisions) const
{
	ResolveUnits(m_MobileDivisions, divisions);
}

void CAIUnit::SelectDivisionsForOperation(int count, int largest, bool strip, CTheatre* receiver,
                                          const CFixedPoint& keepShare, CList<CUnit*>& divisions) const
{
	(void)largest;
	(void)strip;
	(void)receiver;
	(void)keepShare;
	CList<CUnit*> candidates;
	ResolveUnits(m_DivisionsToGive, candidates);
	int taken = 0;
	for (CUnit* unit : candidates)
	{
		if (taken >= count)
			break;
		divisions.AddTail(unit);
		++taken;
	}
}
