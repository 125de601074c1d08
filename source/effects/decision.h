#pragma once
// Decisions, as far as the definitions need them until the event subsystem is built:
// a decision has a key (its name), and the decision database finds a political or a
// diplomatic decision by its exact name. The decision files name the decisions:
//
//     political_decisions = { rearmament = { potential = { ... } effect = { ... } } }
//     diplomatic_decisions = { ... }
//
// Their conditions and effects are passed over until effects exist: running a decision
// only counts the run and remembers the country it ran for. The real CDecision and
// CDecisionDataBase replace these with the same names.

#include "core/string.h"
#include "country/countrytag.h"

#include <memory>
#include <vector>

class CEventScope;
class CReader;

class CDecision
{
public:
	explicit CDecision(const CString& key) : m_Key(key) {}

	// The decision's name, answered in place.
	const CString& GetKey() const { return m_Key; }
	// Runs the decision's effect in the scope (for now: counted, with the scope's country).
	void Execute(const CEventScope& scope);
	int GetExecutionCount() const { return m_Executions; }
	const CCountryTag& GetLastCountry() const { return m_LastCountry; }

private:
	CString m_Key;
	int m_Executions = 0;
	CCountryTag m_LastCountry;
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
	// Reads a decision file: "political_decisions" and "diplomatic_decisions" blocks,
	// each entry a decision named by its key. Other top-level keys are reported with the
	// file and line and skipped.
	void Load(CReader& reader);
	// Loads every ".txt" file of a folder, in name order; nothing without the folder.
	void LoadFolder(const CString& folder);

private:
	static CDecision* FindIn(const std::vector<std::unique_ptr<CDecision>>& list, const CString& name);

	std::vector<std::unique_ptr<CDecision>> m_Political;
	std::vector<std::unique_ptr<CDecision>> m_Diplomatic;
};

// The decision database, created empty on first use.
CDecisionDataBase* GetDecisionDataBase();
