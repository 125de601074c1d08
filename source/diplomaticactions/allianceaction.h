#pragma once
// CAllianceAction: an alliance offer (value 1) or the break of an alliance (value 0).
//
// An offer needs the recipient's answer: the actor pays JOIN_ALLIANCE_INFLUENCE_COST when
// the offer is made; an accepted offer makes a CAlliance (the actor first, from the
// offer's date) and raises both relation values by ALLIANCE_RELATION_CHANGE; a refused
// one only brings news. A break takes effect at once: the alliance ends, the actor pays
// LEAVE_ALLIANCE_INFLUENCE_COST and the relation drops by ALLIANCE_REJECT_RELATION_CHANGE
// and a further 30.
//
// The offer's influence is checked when it is made, not again at the answer: the answer
// comes after the cost was paid, and an actor the payment left below the cost would
// otherwise lose both the influence and the alliance.

#include "diplomacy/diplomaticaction.h"

class CAllianceAction : public TDiplomaticAction<CAllianceAction, "allianceaction">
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
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "ALLIANCE" : "CANCELALIANCE"); }
	CFixedPoint GetProposalCost() const override;

	// The request kind of an alliance offer shown to the local player.
	static constexpr int REQUEST_KIND = 2;
};
