#pragma once
// Decisions, as far as the definitions need them until the event subsystem is built:
// a decision has a key (its name), and the decision database finds a political or a
// diplomatic decision by its exact name. The real CDecision and CDecisionDataBase
// (conditions, effects, loading of the decision files) replace these with the same
// names.

#include "core/string.h"

#include <memory>
#include <vector>

class CDecision
{
public:
	explicit CDecision(const CString& key) : m_Key(key) {}

	// The decision's name, answered in place.
	const CString& GetKey() const { return m_Key; }

private:
	CString m_Key;
};

class CDecisionDataBase
{
public:
	// The decision of that kind whose name equals the text exactly (case counts), or
	// null. Of two with one name, the later is found.
	CDecision* FindPolitical(const CString& name) const;
	CDecision* FindDiplomatic(const CString& name) const;

	// Stand-in only, for tests: adds a decision of that kind and answers it.
	CDecision* AddPolitical(const CString& key);
	CDecision* AddDiplomatic(const CString& key);
	// Deletes every decision.
	void Clear();

private:
	static CDecision* FindIn(const std::vector<std::unique_ptr<CDecision>>& list, const CString& name);

	std::vector<std::unique_ptr<CDecision>> m_Political;
	std::vector<std::unique_ptr<CDecision>> m_Diplomatic;
};

// The decision database, created empty on first use.
CDecisionDataBase* GetDecisionDataBase();
