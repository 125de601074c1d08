// The country AI's hourly jobs that other areas of the AI fill in. Each block is one
// area's; until it is built its jobs do nothing, so that the hourly update already runs
// them at their hours. An area that builds its jobs removes its block here and defines
// them in its own file.

#include "ai/kyvai.h"

#include <vector>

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
