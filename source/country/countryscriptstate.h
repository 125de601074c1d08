#pragma once
// CCountryScriptState: what events, decisions and scripts set on a country: its flags,
// its variables and the names of the decisions its history took, in the order taken (a
// name may repeat).

#include "core/list.h"
#include "core/string.h"
#include "defs/flags.h"

class CCountryScriptState
{
public:
	// Back to a new game: no flags, variables or decisions taken.
	void Reset();

	// The country's flags and variables, which the scripts set and ask.
	CFlags& GetFlags() { return m_Flags; }
	const CFlags& GetFlags() const { return m_Flags; }
	CVariables& GetVariables() { return m_Variables; }
	const CVariables& GetVariables() const { return m_Variables; }

	// The decisions taken, in the order taken.
	CList<CString>& GetDecisionNames() { return m_DecisionNames; }
	const CList<CString>& GetDecisionNames() const { return m_DecisionNames; }
	void AddDecision(const CString& name) { m_DecisionNames.AddTail(name); }
	// The first entry with exactly that text; while the list is walked the entry is only
	// marked, so that the walk goes on undisturbed.
	void RemoveDecision(const CString& name) { m_DecisionNames.Remove(name); }

private:
	CFlags m_Flags;
	CVariables m_Variables;
	CList<CString> m_DecisionNames;
};
