#pragma once
// CNapAction: a non-aggression pact proposed (value 1) or cancelled (value 0).
//
// A proposal needs the recipient's answer. The actor pays NAP_JOIN_INFLUENCE_COST when it
// proposes; an accepted proposal makes a CNap (the actor first, from the proposal's date)
// and changes the relation by NAP_RELATION_CHANGE; a refused one changes it by
// NAP_REJECT_RELATION_CHANGE and keeps the price. A cancellation takes effect at once:
// the pact ends, the recipient spreads LEAVE_NAP_THREAT_COST of threat from its capital,
// the relation changes by LEAVE_NAP_RELATION_CHANGE and the actor pays
// LEAVE_NAP_INFLUENCE_COST.
//
// A pact may be cancelled only after NAP_UNBREAKABLE_MONTHS, and then for three more
// periods of NAP_FORCE_BALANCE_RULE_MONTHS only by an actor whose force balance along
// the border reaches NAP_BREAK_FORCE_BALANCE_1, _2 and _3 in turn.
//
// The proposal's influence is tested when it is made, not again at the answer (the
// answer comes after the price was paid).

#include "diplomacy/diplomaticaction.h"

class CNapAction : public TDiplomaticAction<CNapAction, "nap">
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
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "NAP" : "CANCELNAP"); }
	CFixedPoint GetProposalCost() const override;

	// The first force-balance stage (1 to 3) that forbids the actor's cancellation today,
	// with its limit and the actor's balance; 0 when none does. The unbreakable months
	// are not a stage.
	int GetFailingBalanceStage(CFixedPoint* limit, CFixedPoint* balance) const;

	static constexpr int REQUEST_KIND = 7;
};
