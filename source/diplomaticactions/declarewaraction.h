#pragma once
// CDeclareWarAction: a declaration of a full war (value 1) or a limited war (value 0). It
// needs no answer: carrying it out starts a war named from "AGRESSION_WAR_NAME" (or, when
// the actor's faction already fights another faction's leader, draws the recipient into
// that war), ends the pair's alliance, pact and guarantees, withdraws their access and
// debts, lowers their relation by WARDEC_WAR_DIPLOMACY_HIT, spreads the actor's threat
// for a new war (WARDEC_BELIGERENCY, from the recipient's capital) and charges
// WARDEC_INFLUENCE_COST. The subjects of both join their overlord, the recipient's
// guarantors stand by it at once, its overlord is called; then the factions of both sides
// are pulled in (the attacker's only for a full war) and, for a full war, the allies of
// both are called to arms. In a limited war nobody's allies are called. Every machine
// posts one message, in its own player's form ("WEDECLWAR", "DECLWAR", "DECLWAROTHER").
//
// A declaration made from a player's machine must also be selectable when it is carried
// out (checked by the command before the diplomat is sent); the computer's and the
// scripts' declarations need only be valid.

#include "diplomacy/diplomaticaction.h"

#include <vector>

class CWar;

class CDeclareWarAction : public TDiplomaticAction<CDeclareWarAction, "declarewar">
{
public:
	using TDiplomaticAction::TDiplomaticAction;
	// A copy has empty handled lists.
	CDeclareWarAction(const CDeclareWarAction& other);

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override { return 0; }
	bool NeedsAcceptance() const override { return false; }
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "WAR" : "LIMWAR"); }

	// Pulls the faction members of both sides into the war: the attacking side's only for
	// a full war; members already on their side, the actor and the recipient are skipped.
	void BringInFactions(const CCountryTag& first, const CCountryTag& second, CWar& war);
	// Calls every ally of the side leader that is not in the war, not handled and not at
	// war with the enemy, at once on this machine (one call each).
	void CallAllies(const CCountryTag& leader, const CCountryTag& enemy, CWar& war);
	// The change of a relation value when a country goes to war with another: never a
	// gain, whether the define is written as the loss or as a negative value.
	static CFixedPoint RelationLoss();

private:
	// A new empty war among the running wars.
	static CWar* StartNewWar(const CKyvDate& today);
	// The subjects of both parties join their overlord's side; the target's guarantors
	// enter the war on its side at once (database order).
	void JoinSubjectsAndGuarantors(CWar& war, bool swapped);
	// The one message of the declaration on this machine.
	void PostDeclarationNews(const CWar& war) const;

	std::vector<CCountryTag> m_ActorHandled;
	std::vector<CCountryTag> m_RecipientHandled;
};
