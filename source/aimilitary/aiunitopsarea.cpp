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
#include "map/provinceland.h"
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
		if (ProvinceLand::HasLandTemplate(neighbour) && test(*neighbour))
			return true;
	}
	return false;
}

bool AIUnitOpsAreaContains(const std::vector<const COwnerArea*>& areas, const COwnerArea* area)
{
	return std::find(areas.begin(), areas.end(), area) != areas.end();
}
}  // namespace

// What the steps of the operations area's rebuild share: the theatre, our country, tag
// and strategy, whether only the computer plays, the objective areas others hold, the
// fronts looked at with which of them lead to an objective, and the ids taken.
struct CAIUnit::SOpsAreaPass
{
	CTheatre& theatre;
	CCountry& country;
	const CCountryTag& ourTag;
	const CAIStrategy& strategy;
	const bool computerOnly;
	std::vector<const COwnerArea*> objectiveAreas{};
	std::vector<const CAreaBorder*> fronts{};
	std::vector<bool> objectiveFront{};
	bool anyObjectiveFront = false;
	CList<int> ids{};
};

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
	SOpsAreaPass pass{*theatre, *country, GetCountryTag(), country->GetAIStrategy(), m_pAI == nullptr || m_pAI->IsComputerOnly()};

	RecalcTheatreAreas();
	m_OpsAreaProvinces.RemoveAll();
	if (!pass.computerOnly)
		ListObjectiveAreas(pass, *unit);
	CollectOpsFronts(pass);
	MarkObjectiveFronts(pass);
	for (size_t at = 0; at < pass.fronts.size(); ++at)
		TakeFrontProvinces(pass, at);
	if (IsTheatreAI() && m_OpsAreaProvinces.IsEmpty())
		TakeThreateningFronts(pass);
	Post(std::make_unique<CSetPlanOpsAreaCommand>(unit, pass.ids, false));

	// The data derived from the area.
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

// Where a human plays: the areas of the plan's objectives held by others.
void CAIUnit::ListObjectiveAreas(SOpsAreaPass& pass, const CUnit& unit)
{
	for (const CObjective& objective : unit.GetPlan().GetObjectives())
	{
		const CProvince* province = CProvince::FindById(objective.GetProvince());
		if (province == nullptr || province->GetOwner().GetIndex() == pass.ourTag.GetIndex())
			continue;
		const COwnerArea* area = province->GetOwnerArea();
		if (area != nullptr && !AIUnitOpsAreaContains(pass.objectiveAreas, area))
			pass.objectiveAreas.push_back(area);
	}
}

// The theatre's fronts, then the fronts of the theatres of the areas' controllers that
// start in an area where we may keep forces (against an enemy of ours while we are a
// subject).
void CAIUnit::CollectOpsFronts(SOpsAreaPass& pass)
{
	std::vector<const CAreaBorder*>& fronts = pass.fronts;
	const CCountry& country = pass.country;
	const CCountryTag& ourTag = pass.ourTag;
	for (const CAreaBorder* front : pass.theatre.GetFronts())
		if (front != nullptr && std::find(fronts.begin(), fronts.end(), front) == fronts.end())
			fronts.push_back(front);
	for (const COwnerArea* area : m_TheatreAreas)
	{
		if (area == nullptr || m_pAI == nullptr || !m_pAI->IsAreaWorthSupporting(pass.country, area, false))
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
				if (country.IsSubject() && !enemy.IsRebel() && !ourTag.IsRebel() &&
				    !country.GetCurrentAtWarWith().Contains(enemy))
					continue;
				if (std::find(fronts.begin(), fronts.end(), front) == fronts.end())
					fronts.push_back(front);
			}
		}
	}
}

// A front leads to an objective area when one of its provinces borders such an area held
// by a country we are not friendly to.
void CAIUnit::MarkObjectiveFronts(SOpsAreaPass& pass)
{
	const CCountry& country = pass.country;
	auto leadsToObjective = [&](const CAreaBorder& front) {
		if (pass.objectiveAreas.empty())
			return false;
		for (const CProvince* province : front)
			if (province != nullptr && AnyLandNeighbour(*province, [&](const CProvince& neighbour) {
				    return !country.IsFriendlyTo(neighbour.GetController()) &&
				           AIUnitOpsAreaContains(pass.objectiveAreas, neighbour.GetOwnerArea());
			    }))
				return true;
		return false;
	};
	pass.objectiveFront.assign(pass.fronts.size(), false);
	for (size_t at = 0; at < pass.fronts.size(); ++at)
	{
		pass.objectiveFront[at] = leadsToObjective(*pass.fronts[at]);
		pass.anyObjectiveFront = pass.anyObjectiveFront || pass.objectiveFront[at];
	}
}

// A front in use (a real front, a hostile enemy's, a likely enemy's while we prepare war
// and no front leads to an objective, or one that does) gives the usable provinces ours or
// a subject's (or on the front line) that border the enemy (on an objective front of a
// not hostile enemy: an objective area).
void CAIUnit::TakeFrontProvinces(SOpsAreaPass& pass, size_t at)
{
	const CAreaBorder& front = *pass.fronts[at];
	const CCountry& country = pass.country;
	const CCountryTag& ourTag = pass.ourTag;
	const CAIStrategy& strategy = pass.strategy;
	const CCountryTag& enemy = front.GetLocalEnemy();
	const bool preparingWar = !pass.theatre.IsHot() || strategy.IsPreparingWarWith(enemy);
	const bool hostile = strategy.IsHostileTo(enemy);
	const bool used = front.IsFront() || hostile ||
	                  (preparingWar && !pass.anyObjectiveFront && strategy.IsPotentialEnemy(enemy)) ||
	                  pass.objectiveFront[at];
	if (!used)
		return;
	const bool oriented = pass.objectiveFront[at] && !hostile;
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
			if (country.IsFriendlyTo(neighbour.GetController()) || neighbour.GetController().GetIndex() == ourTag.GetIndex())
				return false;
			if (oriented)
				return AIUnitOpsAreaContains(pass.objectiveAreas, neighbour.GetOwnerArea());
			return neighbour.GetOwnerArea() != nullptr && neighbour.GetOwnerArea()->IsValid();
		});
		if (taken && !m_OpsAreaProvinces.Contains(province))
		{
			m_OpsAreaProvinces.AddTail(province);
			pass.ids.AddTail(province->GetId());
		}
	}
}

// A theatre with no such province takes its most threatening fronts whole.
void CAIUnit::TakeThreateningFronts(SOpsAreaPass& pass)
{
	for (const CAreaBorder* front : pass.theatre.GetFronts())
	{
		if (front == nullptr)
			continue;
		int threat = pass.strategy.GetThreat(front->GetLocalEnemy());
		if (pass.computerOnly)
			threat += pass.strategy.GetAntagonism(front->GetLocalEnemy());
		if (threat <= FALLBACK_THREAT)
			continue;
		for (CProvince* province : *front)
			if (province != nullptr && IsUsableProvince(*province) && !m_OpsAreaProvinces.Contains(province))
			{
				m_OpsAreaProvinces.AddTail(province);
				pass.ids.AddTail(province->GetId());
			}
	}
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
	Post(std::make_unique<CSetPlanAttributesCommand>(unit, true, CSetPlanAttributesCommand::KEEP_LAND_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE, m_OurPowerFixed, m_TheirPowerFixed));
}
