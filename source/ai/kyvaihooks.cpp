// The country AI's hourly jobs that other areas of the AI fill in. Each block is one
// area's; until it is built its jobs do nothing, so that the hourly update already runs
// them at their hours. An area that builds its jobs removes its block here and defines
// them in its own file.

#include "ai/kyvai.h"

#include <vector>

// Agents and hierarchy upkeep; leaders, stances, pride, stranded armies, expeditions ----

void CKyvAI::CreatePlanAgents() {}

bool CKyvAI::DisbandStrayTheatreHQs()
{
	return false;
}

void CKyvAI::AttachUnitsToHierarchy(bool local)
{
	(void)local;
}

void CKyvAI::EnsureTheatreAgents() {}

bool CKyvAI::AttachStrayUnits()
{
	return false;
}

void CKyvAI::SyncTheatreAgent(CTheatre* theatre, bool removed)
{
	(void)theatre;
	(void)removed;
}

void CKyvAI::SendExpeditionsToAllies() {}
void CKyvAI::RescueStrandedArmies() {}
void CKyvAI::ChoosePrideOfFleet() {}
void CKyvAI::AssignLeaders() {}
void CKyvAI::PromoteLeaders() {}

void CKyvAI::UpdatePlanAttributes(bool dailyHour)
{
	(void)dailyHour;
}

// Theatre targets and objectives; force distribution; deployment of new units ----------

void CKyvAI::AssignTheatreTargets() {}
void CKyvAI::CollectAlliedObjectives() {}
void CKyvAI::ScoreEnemyBases() {}
void CKyvAI::CreateObjectives() {}
void CKyvAI::DistributeDivisions() {}
void CKyvAI::DistributeFleets() {}
void CKyvAI::DistributeAirUnits() {}
void CKyvAI::PlaceNewUnits() {}

// Sea invasions: force planning, target search, the invasion agents --------------------

void CKyvAI::ReviewInvasions(std::vector<COwnerArea*>& keptAreas)
{
	keptAreas.clear();
}

void CKyvAI::FindInvasionTargets(CAIAgent* agent)
{
	(void)agent;
}

void CKyvAI::CreateInvasions(const std::vector<COwnerArea*>& keptAreas, CAIAgent* agent)
{
	(void)keptAreas;
	(void)agent;
}

void CKyvAI::OrganiseTransports() {}
