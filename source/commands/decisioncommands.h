#pragma once
// The decision command: a country takes a decision, on every machine at the same place of
// the command stream.
//
//     execute_decision_command = {
//         decision = "rearmament"
//         scope = { country = "GER" seed = 1234 }
//         tickstamp = ... identity = ...
//     }
//
// It is legal while the decision is found by name (political first, then diplomatic)
// and, in its scope reseeded, potential and allowed; only the host or the machine that
// plays the scope's country may send it. Executing it reseeds the scope, runs the
// decision's effect, records a "decision" entry in the country's history and tells the
// player ("DECISIONUS" for the local player's country, "DECISIONOTHER" else; the
// "PROV..." forms when the scope has a province).

#include "core/string.h"
#include "effects/eventscope.h"
#include "net/command.h"

class CDecision;

class CExecuteDecisionCommand : public CCommand
{
public:
	CExecuteDecisionCommand();
	// Keeps a copy of the scope, made its own THIS.
	CExecuteDecisionCommand(const CEventScope& scope, const CString& decision);
	static int GetTypeId();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

	const CString& GetDecisionName() const { return m_Decision; }
	const CEventScope& GetScope() const { return m_Scope; }

private:
	CExecuteDecisionCommand(const CExecuteDecisionCommand& other);

	// The decision when the command may run: found, potential and allowed in a
	// reseeded copy of the scope (the checks written to the random log); else null.
	const CDecision* FindLegalDecision() const;

	CEventScope m_Scope;
	CString m_Decision;
};

// Registers the decision command's prototype with the session's command table.
void RegisterDecisionCommandPrototypes();
