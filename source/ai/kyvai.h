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
	// One round of thinking, run between two ticks from the AI work queue.
	virtual void MainUpdate() {}

private:
	int m_CountryIndex;
};
