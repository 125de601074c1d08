#pragma once
// CHistoryManager: the dated history of the countries and provinces, replayed up to the
// start date when a game starts. Until the history files are read, it holds nothing
// and replaying does nothing but remember how far it went.

#include "text/kyvdate.h"

class CHistoryManager
{
public:
	static CHistoryManager& GetInstance();

	void Load() {}
	void Clear() { m_ExecutedTo = CKyvDate(); }
	// Applies the history entries dated from "from" (inclusive) up to "to" (exclusive).
	void ExecuteHistory(const CKyvDate& from, const CKyvDate& to)
	{
		(void)from;
		m_ExecutedTo = to;
	}
	const CKyvDate& GetExecutedTo() const { return m_ExecutedTo; }

private:
	CKyvDate m_ExecutedTo;
};
