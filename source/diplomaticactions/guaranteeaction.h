#pragma once
// CGuaranteeAction: the actor guarantees the recipient. One-sided: nobody is asked and
// the computer scores nothing. The guarantee is a CGuarantee (the actor first, from the
// action's date); under the actor's rule "allience_wide_guarantee" every other member of
// its faction guarantees the recipient as well (guarantees marked as made for the
// faction). The actor pays GUARANTEE_INFLUENCE_COST.
//
// A revoke (value 0), valid while the actor guarantees the recipient and the two are not
// at war, ends that guarantee; the screen does not offer it. It costs
// REVOKE_GUARANTEE_INFLUENCE_COST, paid like every cost, and changes the relation by
// REVOKE_GUARANTEE_RELATION_CHANGE.

#include "diplomacy/diplomaticaction.h"

class CGuaranteeAction : public TDiplomaticAction<CGuaranteeAction, "guaranteeaction">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override { return 0; }
	bool NeedsAcceptance() const override { return false; }
	CString GetCommandKey() const override { return CString("GUARANT"); }
};
