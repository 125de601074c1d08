#pragma once
// CEmbargoAction: the actor imposes an embargo on the recipient (value 1) or lifts its
// own (value 0). One-sided: nobody is asked. Imposing makes a CEmbargo (the actor
// first), changes the relation by EMBARGO_RELATION_CHANGE, costs EMBARGO_INFLUENCE_COST,
// spreads EMBARGO_THREAT_COST of threat from the recipient's acting capital and ends
// every trade route between the two. Lifting takes the threat back, ends the embargo and
// costs nothing; only the country that imposed an embargo can lift it, and only while
// one exists.

#include "diplomacy/diplomaticaction.h"

class CEmbargoAction : public TDiplomaticAction<CEmbargoAction, "embargo_action">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override { return 100; }
	bool NeedsAcceptance() const override { return false; }
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "EMBARGO" : "CANCELEMBARGO"); }
};
