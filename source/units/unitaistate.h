#pragma once
// CUnitAIState: what the computer player keeps on a unit: the agent that commands it,
// the military AI's marks and scores, the objectives of the unit's plan as the AI last
// shared them out, and the headquarters' force needs against its plan. None of it is
// saved: the computer player sets it again as it runs.

#include "core/list.h"
#include "units/objective.h"

#include <vector>

class CAIAgent;

class CUnitAIState
{
public:
	CAIAgent* GetAgent() const { return m_pAgent; }
	void SetAgent(CAIAgent* agent) { m_pAgent = agent; }

	// A division held back in its AI unit's reserve (not the game's own reserve flag of
	// the unit); a division kept to guard its province (garrison); a fleet the AI ordered
	// an army aboard (loading; both last until the AI's next sorting of its forces).
	bool IsReserveMarked() const { return m_ReserveMark; }
	void SetReserveMark(bool mark) { m_ReserveMark = mark; }
	bool IsGarrisonMarked() const { return m_GarrisonMark; }
	void SetGarrisonMark(bool mark) { m_GarrisonMark = mark; }
	bool IsLoadingMarked() const { return m_LoadingMark; }
	void SetLoadingMark(bool mark) { m_LoadingMark = mark; }
	// The sub-HQs promised to an HQ in the current attach pass.
	int GetPendingSubHQs() const { return m_PendingSubHQs; }
	void SetPendingSubHQs(int count) { m_PendingSubHQs = count; }
	// An HQ that should move closer to its divisions.
	bool NeedsRepositioning() const { return m_Reposition; }
	void SetNeedsRepositioning(bool reposition) { m_Reposition = reposition; }
	CList<CObjective>& GetPlanObjectives() { return m_PlanObjectives; }
	const CList<CObjective>& GetPlanObjectives() const { return m_PlanObjectives; }

	// The attack pass's score and exposed-flank value of the unit.
	float GetAttackScore() const { return m_AttackScore; }
	void SetAttackScore(float score) { m_AttackScore = score; }
	float GetExposedFlanks() const { return m_ExposedFlanks; }
	void SetExposedFlanks(float flanks) { m_ExposedFlanks = flanks; }
	// The score of the unit's leader for the unit (0 without a real leader), rewritten at
	// each of the computer player's leader reviews.
	float GetLeaderScore() const { return m_LeaderScore; }
	void SetLeaderScore(float score) { m_LeaderScore = score; }

	// A headquarters' force needs, one entry per sub-unit type: the sub-units its plan
	// misses, the same summed by substitute group, and what of the groups' needs falls to
	// each type.
	const std::vector<int>& GetMissingForces() const { return m_MissingForces; }
	const std::vector<int>& GetMissingForcesPerGroup() const { return m_MissingForcesPerGroup; }
	const std::vector<int>& GetAllocatedForces() const { return m_AllocatedForces; }
	// Sets every need to zero, keeping the number of entries.
	void ClearForceNeeds();
	// Works the needs out from what the plan wants and what stands below the headquarters,
	// one entry per sub-unit type each.
	void WorkOutForceNeeds(const std::vector<int>& wanted, const std::vector<int>& counted);

private:
	CAIAgent* m_pAgent = nullptr;
	bool m_ReserveMark = false;
	bool m_GarrisonMark = false;
	bool m_LoadingMark = false;
	bool m_Reposition = false;
	int m_PendingSubHQs = 0;
	float m_AttackScore = 0.0f;
	float m_ExposedFlanks = 0.0f;
	float m_LeaderScore = 0.0f;
	CList<CObjective> m_PlanObjectives;
	std::vector<int> m_MissingForces;
	std::vector<int> m_MissingForcesPerGroup;
	std::vector<int> m_AllocatedForces;
};
