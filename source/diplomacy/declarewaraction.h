#pragma once
// CDeclareWarAction: a declaration of a full war (value 1) or a limited war (value 0). It
// needs no answer: carrying it out starts the war between the actor and the recipient,
// ends their alliance and pact, lowers their relation by WARDEC_WAR_DIPLOMACY_HIT, spreads
// the actor's threat (WARDEC_BELIGERENCY, from the recipient's capital), charges
// WARDEC_INFLUENCE_COST and brings the news; then the factions of both sides are pulled
// in (the attacker's only for a full war) and, for a full war, the allies of both
// leaders are called to arms. In a limited war nobody's allies are called.
//
// A declaration made from a player's machine must also be selectable when it is carried
// out (checked by the command before the diplomat is sent); the computer's and the
// scripts' declarations need only be valid.

#include "diplomacy/diplomaticaction.h"

#include <vector>

class CWar;

class CDeclareWarAction : public CDiplomaticAction
{
public:
	// A declaration of a full war, dated today.
	CDeclareWarAction();
	CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient);
	// A copy has empty handled lists.
	CDeclareWarAction(const CDeclareWarAction& other);

	static int GetTypeId();

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	CDiplomaticAction* Clone() const override { return new CDeclareWarAction(*this); }
	int GetAIAcceptance() const override { return 0; }
	bool NeedsAcceptance() const override { return false; }
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "WAR" : "LIMWAR"); }

	// Pulls the faction members of both sides into the war: the attacking side's only for
	// a full war; members already on their side, the actor and the recipient are skipped.
	void BringInFactions(const CCountryTag& first, const CCountryTag& second, CWar& war);
	// Calls every ally of the side leader that is not in the war, not handled and not at
	// war with the enemy, at once on this machine (one call each).
	void CallAllies(const CCountryTag& leader, const CCountryTag& enemy, CWar& war);

private:
	std::vector<CCountryTag> m_ActorHandled;
	std::vector<CCountryTag> m_RecipientHandled;
};
