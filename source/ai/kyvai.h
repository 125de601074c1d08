#pragma once
// CKyvAI: the computer player of one country, as the game clock drives it. The real AI
// (strategy, agents, scripts) derives from it; its main update here does nothing.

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
	// One round of thinking, run between two ticks from the AI work queue.
	virtual void MainUpdate() {}

private:
	int m_CountryIndex;
	bool m_Active = true;
};
