#pragma once
// The decision command: a country takes a decision, on every machine at the same place of
// the command stream.
//
//     execute_decision_command = {
//         tickstamp = ... identity = ...
//         decision = "rearmament"
//         scope = { country = "GER" seed = 1234 }
//     }
//
// It is legal while the decision is found by name (political first, then diplomatic: the
// same order finds the decision that runs), the scope's province is one of the map, and,
// in its scope reseeded, the decision is potential and allowed; only the host or the
// machine that plays the scope's country may send it. Executing it tells the player first
// ("DECISIONUS" for the local player's country, "DECISIONOTHER" else; the "PROV..." forms
// when the scope has a province), then reseeds the scope, runs the decision's effect,
// recalculates the country and the province and records a "decision" entry in the
// country's history.

#include "core/string.h"
#include "messages/message.h"
#include "net/command.h"
#include "triggers/eventscope.h"

class CDecision;

class CExecuteDecisionCommand : public TCommand<CExecuteDecisionCommand, "execute_decision_command">
{
public:
	// The copy that Clone makes.
	CExecuteDecisionCommand(const CExecuteDecisionCommand& other);
	CExecuteDecisionCommand();
	// Keeps a copy of the scope, made its own THIS.
	CExecuteDecisionCommand(const CEventScope& scope, const CString& decision);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	void Execute() override;

	const CString& GetDecisionName() const { return m_Decision; }
	// The message type of the news: "DECISIONUS" when the scope's country is the local
	// player's (compared by index, so two empty tags match), else "DECISIONOTHER"; the
	// "PROV..." forms for a scope with a province.
	static const char* GetMessageTypeName(const CEventScope& scope);
	const CEventScope& GetScope() const { return m_Scope; }

private:
	// The decision by name: political first, then diplomatic.
	const CDecision* FindDecision() const;
	// The decision when the command may run: found, potential and allowed in a
	// reseeded copy of the scope (the checks written to the random log); else null.
	const CDecision* FindLegalDecision() const;

	CEventScope m_Scope;
	CString m_Decision;
};

// The message values that the decision and event commands share: one entry per government
// position from the second on (the local player's minister in it), then "COUNTRY": the
// scope's country, else the owner of its province, else the province's name.
void AddScriptedMessageValues(const CEventScope& scope, CMessageTokens& values);

// Registers the decision command's prototype with the session's command table.
void RegisterDecisionCommandPrototypes();
