#pragma once
// An AI strategy of a country, as far as countries need it until the AI subsystem is
// built: it knows its country and keeps its block as read.

#include "country/countrytag.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

class CAIStrategy : public COpaqueBlock
{
public:
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }
	const CCountryTag& GetTag() const { return m_Tag; }
	void Reset()
	{
		Clear();
		m_LastEvaluation = CKyvDate();
		m_TheatresOutdated = false;
	}

	// Re-evaluates the strategy and stamps the date; the evaluation itself joins with
	// the AI.
	void Recalculate(const CKyvDate& today) { m_LastEvaluation = today; }
	const CKyvDate& GetLastEvaluation() const { return m_LastEvaluation; }
	// Set when the theatres need recomputing; the hourly update consumes it.
	bool AreTheatresOutdated() const { return m_TheatresOutdated; }
	void SetTheatresOutdated(bool outdated) { m_TheatresOutdated = outdated; }

	// Diplomacy: whom the strategy counts as a potential enemy, and the re-evaluations asked for
	// A country the strategy's own country is at war with is a potential enemy (the
	// wider judgement joins with the AI).
	bool IsPotentialEnemy(const CCountryTag& tag) const;
	// Asks for a re-evaluation at the next AI step; counted, so that callers can be seen
	// asking.
	void RequestRecalculation() { ++m_RecalculationRequests; }
	int GetRecalculationRequests() const { return m_RecalculationRequests; }

private:
	int m_RecalculationRequests = 0;
	CCountryTag m_Tag;
	CKyvDate m_LastEvaluation;
	bool m_TheatresOutdated = false;
};
