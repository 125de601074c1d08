#pragma once
// CInfluenceNation: a major country of a faction starts influencing another country toward
// its faction (value 1) or stops (value 0). No answer is needed: the whole effect happens
// when the command executes. Influence is a CInfluence relation: while it lasts, the
// recipient carries "align_towards_" + the faction's tag, whose "align_towards" value pulls
// its alignment toward the faction's pole. Starting costs INFLUENCE_INFLUENCE_COST; one
// member of a faction at a time influences a country.

#include "diplomacy/diplomaticaction.h"

class CStaticModifier;

class CInfluenceNation : public TDiplomaticAction<CInfluenceNation, "influence">
{
public:
	using TDiplomaticAction::TDiplomaticAction;
	// The copy looks the influence modifier up again.
	CInfluenceNation(const CInfluenceNation& other);

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override { return 0; }
	bool NeedsAcceptance() const override { return false; }
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "INFL" : "STOPINFL"); }
	void ReadBlock(CReader& reader) override;

	// The influence modifier of the actor's faction when the action was made or read; null
	// when the faction has none.
	const CStaticModifier* GetInfluenceModifier() const { return m_pInfluence; }

private:
	// The influence modifier of the actor's real faction; null without an actor.
	const CStaticModifier* LookUpModifier() const;

	// Looked up on every construction and after every read.
	const CStaticModifier* m_pInfluence = LookUpModifier();
};
