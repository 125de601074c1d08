#pragma once
// CInfluenceAllianceLeader: a country in no faction aligns itself toward a faction by
// addressing its leader (value 1), or stops an alignment it started (value 0). Aligning
// makes a CAlign relation toward the leader, by which the country carries the faction's
// influence modifier, and costs ALIGN_INFLUENCE_COST; no answer is needed. A country
// carrying the modifier counts as aligned: starting twice changes nothing and costs
// nothing more.

#include "diplomacy/diplomaticaction.h"

class CStaticModifier;

class CInfluenceAllianceLeader : public TDiplomaticAction<CInfluenceAllianceLeader, "influence_leaders">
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
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "ALIGN" : "STOPALIGN"); }

	// The influence modifier of the recipient's current faction (looked up on every
	// call, so that it is always that faction's); null when there is none.
	const CStaticModifier* GetInfluenceModifier() const;
	// The actor carries the influence modifier.
	bool IsAligned() const;
};
