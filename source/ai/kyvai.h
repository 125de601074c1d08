#pragma once
// CKyvAI: the computer player of one country, as the game clock drives it. The real AI
// (strategy, agents, scripts) derives from it; its main update here is the foreign
// minister's daily walk of the diplomatic decisions (ai/foreignminister.h).

class CAIAgent;
class CUnit;

class CKyvAI
{
public:
	explicit CKyvAI(int countryIndex) : m_CountryIndex(countryIndex) {}
	virtual ~CKyvAI() = default;
	CKyvAI(const CKyvAI&) = delete;
	CKyvAI& operator=(const CKyvAI&) = delete;

	int GetCountryIndex() const { return m_CountryIndex; }
	// True while the country is the computer's; false for the AI that serves a human
	// player's automation.
	bool IsActive() const { return m_Active; }
	void SetActive(bool active) { m_Active = active; }
	// One round of thinking, run between two ticks from the AI work queue: once a game
	// day, the active country AI lets its foreign minister take diplomatic decisions.
	virtual void MainUpdate();

	// As the agent of a unit. A military command (an army's or a fleet's planner) counts
	// the forces below its unit: it is told to recount when a unit leaves, and the
	// country's AI releases it when its unit leaves the chain of command. The country AI
	// itself is no military command, so these do nothing here.
	virtual bool IsAIUnit() const { return false; }
	virtual void MarkForRecalculation() {}
	virtual void RemoveFromForces(const CUnit* unit) { (void)unit; }
	// The country AI lets go of one of its agents.
	virtual void ReleaseAgent(CAIAgent* agent) { (void)agent; }

private:
	int m_CountryIndex;
	bool m_Active = true;
	// The game day (hours / 24) of the last walk of the decisions; -1 before the first.
	int m_LastDecisionDay = -1;
};
