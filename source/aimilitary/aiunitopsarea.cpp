// The AI unit's operations area (the provinces along its theatre's fronts that face a
// likely enemy), the rebuild of the data derived from it, and the power estimate the AI
// writes into the plan.
#include "aimilitary/aiunit.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "commands/plancommands.h"
#include "country/country.h"
#include "map/areaborder.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
// Provinces below this maximum infrastructure (thousandths) are never taken.
constexpr int32_t OPS_AREA_INFRASTRUCTURE = 200;
// A front's threat (with antagonism) above this makes the fallback take it whole.
constexpr int FALLBACK_THREAT = 100;

bool IsUsableProvince(const CProvince& province)
{
	return province.GetMaxInfrastructure().GetRaw() >= OPS_AREA_INFRASTRUCTURE && province.GetOwnerArea() != nullptr &&
	       province.GetOwnerArea()->IsValid();
}

template <class F>
bool AnyLandNeighbour(const CProvince& province, F&& test)
{
	if (province.GetTemplate() == nullptr)
		return false;
	for (const SAdjacency& adjacency : province.GetTemplate()->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour != nullptr && neighbour->GetTemplate() != nullptr && neighbour->GetTemplate()->IsLand() &&
		    test(*neighbour))
			return true;
	}
	return false;
}

bool Contains(const std::vector<const COwnerArea*>& areas, const COwnerArea* area)
{
	return std::find(areas.begin(), areas.end(), area) != areas.end();
}
}  // namespace

int CAIUnit::UpdateUnitOpsArea(CTheatre* theatre)
{
	CProfileSample sample("CAIUnit::UpdateUnitOpsArea()");
	m_RefreshOpsArea = false;
	++m_OpsAreaUpdates;
	CUnit* unit = GetUnit();
	CCountry* country = GetCountry();
	if (unit == nullptr || theatre == nullptr || country == nullptr || unit->GetCommandLevel() != CUnit::LEVEL_THEATRE)
		return 0;
	m_LastOpsAreaUnit = unit->GetId();
	const CCountryTag& ourTag = GetCountryTag();
	const CAIStrategy& strategy = country->GetAIStrategy();
	const bool computerOnly = m_pAI == nullptr || m_pAI->IsComputerOnly();

	// 1.
	RecalcTheatreAreas();
	m_OpsAreaProvinces.RemoveAll();

	// 2. Where a human plays: the areas of the plan's objectives held by others.
	std::vector<const COwnerArea*> objectiveAreas;
	if (!computerOnly)
		for (const CObjective& objective : unit->GetPlan().GetObjectives())
		{
			const CProvince* province = CProvince::FindById(objective.GetProvince());
			if (province == nullptr || province->GetOwner().GetIndex() == ourTag.GetIndex())
				continue;
			const COwnerArea* area = province->GetOwnerArea();
			if (area != nullptr && !Contains(objectiveAreas, area))
				objectiveAreas.push_back(area);
		}

	// 3. The theatre's fronts, then the fronts of the theatres of the areas' controllers
	// that start in an area where we may keep forces.
	std::vector<const CAreaBorder*> fronts;
	for (const CAreaBorder* front : theatre->GetFronts())
		if (front != nullptr && std::find(fronts.begin(), fronts.end(), front) == fronts.end())
			fronts.push_back(front);
	for (const COwnerArea* area : m_TheatreAreas)
	{
		if (area == nullptr || m_pAI == nullptr || !m_pAI->IsAreaWorthSupporting(*country, area, false))
			continue;
		const CCountry* controller = CCountryDataBase::GetInstance().GetCountry(area->GetControllerTag().GetIndex());
		if (controller == nullptr)
			continue;
		for (const CTheatre* other : controller->GetAIStrategy().GetTheatres())
		{
			if (other == nullptr)
				continue;
			for (const CAreaBorder* front : other->GetFronts())
			{
				if (front == nullptr || front->IsEmpty() || front->GetHeadData() == nullptr ||
				    front->GetHeadData()->GetOwnerArea() != area)
					continue;
				const CCountryTag& enemy = front->GetLocalEnemy();
				if (enemy.GetIndex() == ourTag.GetIndex())
					continue;
				if (country->IsSubject() && !enemy.IsRebel() && !ourTag.IsRebel() &&
				    !country->GetCurrentAtWarWith().Contains(enemy))
					continue;
				if (std::find(fronts.begin(), fronts.end(), front) == fronts.end())
					fronts.push_back(front);
			}
		}
	}

	// 4. A front leads to an objective area when one of its provinces borders such an
	// area held by a country we are not friendly to.
	auto leadsToObjective = [&](const CAreaBorder& front) {
		if (objectiveAreas.empty())
			return false;
		for (const CProvince* province : front)
			if (province != nullptr && AnyLandNeighbour(*province, [&](const CProvince& neighbour) {
				    return !country->IsFriendlyTo(neighbour.GetController()) &&
				           Contains(objectiveAreas, neighbour.GetOwnerArea());
			    }))
				return true;
		return false;
	};
	std::vector<bool> objectiveFront(fronts.size(), false);
	bool anyObjectiveFront = false;
	for (size_t at = 0; at < fronts.size(); ++at)
	{
		objectiveFront[at] = leadsToObjective(*fronts[at]);
		anyObjectiveFront = anyObjectiveFront || objectiveFront[at];
	}

	// 5.
	CList<int> ids;
	for (size_t at = 0; at < fronts.size(); ++at)
	{
		const CAreaBorder& front = *fronts[at];
		const CCountryTag& enemy = front.GetLocalEnemy();
		const bool preparingWar = !theatre->IsHot() || strategy.IsPreparingWarWith(enemy);
		const bool hostile = strategy.IsHostileTo(enemy);
		const bool used = front.IsFront() || hostile || (preparingWar && !anyObjectiveFront && strategy.IsPotentialEnemy(enemy)) ||
		                  objectiveFront[at];
		if (!used)
			continue;
		const bool oriented = objectiveFront[at] && !hostile;
		for (CProvince* province : front)
		{
			if (province == nullptr || !IsUsableProvince(*province))
				continue;
			if (!(province->GetController().GetIndex() == ourTag.GetIndex()) && !province->IsFrontProvince(false))
			{
				const CCountry* controller = CCountryDataBase::GetInstance().GetCountry(province->GetController().GetIndex());
				if (controller == nullptr || !(controller->GetOverlord().GetIndex() == ourTag.GetIndex()))
					continue;
			}
			const bool taken = AnyLandNeighbour(*province, [&](const CProvince& neighbour) {
				if (country->IsFriendlyTo(neighbour.GetController()) ||
				    neighbour.GetController().GetIndex() == ourTag.GetIndex())
					return false;
				if (oriented)
					return Contains(objectiveAreas, neighbour.GetOwnerArea());
				return neighbour.GetOwnerArea() != nullptr && neighbour.GetOwnerArea()->IsValid();
			});
			if (taken && !m_OpsAreaProvinces.Contains(province))
			{
				m_OpsAreaProvinces.AddTail(province);
				ids.AddTail(province->GetId());
			}
		}
	}

	// 6. A theatre with no such province takes its most threatening fronts whole.
	if (IsTheatreAI() && m_OpsAreaProvinces.IsEmpty())
		for (const CAreaBorder* front : theatre->GetFronts())
		{
			if (front == nullptr)
				continue;
			int threat = strategy.GetThreat(front->GetLocalEnemy());
			if (computerOnly)
				threat += strategy.GetAntagonism(front->GetLocalEnemy());
			if (threat <= FALLBACK_THREAT)
				continue;
			for (CProvince* province : *front)
				if (province != nullptr && IsUsableProvince(*province) && !m_OpsAreaProvinces.Contains(province))
				{
					m_OpsAreaProvinces.AddTail(province);
					ids.AddTail(province->GetId());
				}
		}

	// 7.
	Post(new CSetPlanOpsAreaCommand(unit, ids, false));

	// 8.
	RecalcBorderTargets(m_OpsAreaProvinces);
	CalcOuterRing(m_OpsAreaProvinces);
	if (unit->GetPlan().GetStance() == CUnitPlan::STANCE_WITHDRAW)
		BuildFrontPositions(m_OpsAreaProvinces);
	UpdateContactFlags();
	RecalcOpsAreaWeights();
	CopyPlanObjectives();
	UpdateHQ(true);
	m_ForceFullUpdate = true;
	m_WeeklyGarrison = false;
	return m_OpsAreaProvinces.GetSize();
}

void CAIUnit::CopyPlanObjectives()
{
	CUnit* unit = GetUnit();
	if (unit == nullptr || !unit->IsArmy())
		return;
	CList<CObjective>& copy = unit->GetPlanObjectiveProvinces();
	const CList<CObjective>& objectives = unit->GetPlan().GetObjectives();
	// Most hours the copy already holds the plan's objectives: then it is left as it is,
	// without freeing and making its nodes again.
	if (std::equal(copy.begin(), copy.end(), objectives.begin(), objectives.end()))
		return;
	copy.RemoveAll();
	for (const CObjective& objective : objectives)
		copy.AddTail(objective);
}

void CAIUnit::RequestPlanRebuild(bool opsArea)
{
	m_PlanRebuildRequested = true;
	if (opsArea)
		m_RefreshOpsArea = true;
}

void CAIUnit::RebuildPlanning()
{
	++m_PlanningRebuilds;
	m_Replan = false;
	RecalcBorderTargets(m_OpsAreaProvinces);
	CalcOuterRing(m_OpsAreaProvinces);
	const CUnit* unit = GetUnit();
	if (unit != nullptr && unit->GetPlan().GetStance() == CUnitPlan::STANCE_WITHDRAW)
		BuildFrontPositions(m_OpsAreaProvinces);
	UpdateContactFlags();
	RecalcOpsAreaWeights();
	UpdateHQ(true);
	for (CAIAgent* child : GetChildren())
		if (child != nullptr && child->IsAIUnit())
			static_cast<CAIUnit*>(child)->RebuildPlanning();
	RecalcPlanAxis();
}

void CAIUnit::UpdatePlanPower()
{
	int ourPower = 0;
	int theirPower = 0;
	m_OurPower = SumOurPower(&ourPower, false, true);
	m_TheirPower = CalcTheirPower(theirPower);
	m_OurPowerAnyLevel = ourPower;
	m_TheirPowerAnyLevel = theirPower;
	m_OurPowerFixed = CFixedPoint::FromRaw(ourPower);
	m_TheirPowerFixed = CFixedPoint::FromRaw(theirPower);
	CUnit* unit = GetUnit();
	if (unit == nullptr)
		return;
	const CUnitPlan& plan = unit->GetPlan();
	// Whole units are compared: a change within the decimals is no change.
	if (ourPower / 1000 == plan.GetOurPower().GetRaw() / 1000 && theirPower / 1000 == plan.GetTheirPower().GetRaw() / 1000)
		return;
	Post(new CSetPlanAttributesCommand(unit, true, CSetPlanAttributesCommand::KEEP_LAND_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE, m_OurPowerFixed, m_TheirPowerFixed));
}
