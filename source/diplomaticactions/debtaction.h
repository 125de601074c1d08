#pragma once
// CDebtAction: the actor lets the recipient's dealings with it run into debt (value 1)
// or revokes that (value 0). No money moves: allowing sets the allow-debts flag of the
// actor's status toward the recipient once the recipient accepts, and costs
// ALLOW_DEBT_INFLUENCE_COST when proposed (kept when refused); revoking clears the
// recipient's flag toward the actor at once and costs REVOKE_DEBT_INFLUENCE_COST. Only
// the recipient's player learns of a revocation, only the actor's of an answer.

#include "diplomacy/diplomaticaction.h"

class CDebtAction : public TDiplomaticAction<CDebtAction, "debtaction_action">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return GetValue() != 0; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "ALLOWDEBT" : "REVOKEDEBT"); }
	CFixedPoint GetProposalCost() const override;

	static constexpr int REQUEST_KIND = 11;
};
