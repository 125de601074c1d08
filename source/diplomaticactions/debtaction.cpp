/*
 * Grants or withdraws permission for debts between two countries by setting a flag on one of their
 * two statuses. The direction matters: granting sets the actor's status toward the recipient,
 * revoking clears the recipient's status toward the actor. Granting takes two passes through
 * Execute, a proposal that charges the actor and an answer that sets the flag or not, while
 * revoking is finished in the proposal. IsSelectable and GetTooltip apply the conditions for the
 * player's choice, and IsValid keeps only the basic ones.
 */
#include "diplomaticactions/debtaction.h"

#include "diplomaticactions/actionnews.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"

using namespace FactionActions;

namespace
{
// Posts the news only to the player of the named country.
void PostTo(const CDiplomaticAction& action, const CCountryTag& country, const char* key, const char* sound)
{
	// A machine without a local player posts nothing. The sound comes before the message and is
	// left out when null, as for a revocation.
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	if (player.IsNull() || !(player == country))
		return;
	if (sound != nullptr)
		PlayActionSound(sound);
	PostActionNews(action, key, MakeActionNewsTokens(action), action.GetTarget(), action.GetTarget());
}
}  // namespace

CFixedPoint CDebtAction::GetProposalCost() const
{
	return GetValue() != 0 ? Define(CDefines::ALLOW_DEBT_INFLUENCE_COST) : CFixedPoint();
}

bool CDebtAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	return actor != nullptr && recipient != nullptr && GetActor().GetIndex() != GetTarget().GetIndex() &&
	       !actor->IsGovernmentInExile() && !recipient->IsGovernmentInExile();
}

bool CDebtAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* own = StatusOf(GetActor(), GetTarget());
	const CDiplomacyStatus* theirs = StatusOf(GetTarget(), GetActor());
	if (actor == nullptr || recipient == nullptr || own == nullptr || theirs == nullptr ||
	    GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (actor->HasDiplomatEnroute(GetTarget()) || actor->IsGovernmentInExile() || recipient->IsGovernmentInExile())
		return false;
	// A subject cannot act here at all, and a subject as recipient is accepted only when the actor
	// is its overlord.
	if (actor->IsSubject() || (recipient->IsSubject() && !(recipient->GetOverlord() == GetActor())))
		return false;
	// Each value looks at the flag it would change: granting is refused when the actor's flag is
	// already set, revoking when the recipient's flag is already clear.
	if (GetValue() != 0 ? own->AllowDebts() : !theirs->AllowDebts())
		return false;
	// Either value asks for the larger of the two costs.
	if (actor->GetDiplomaticInfluence() < Define(CDefines::ALLOW_DEBT_INFLUENCE_COST) ||
	    actor->GetDiplomaticInfluence() < Define(CDefines::REVOKE_DEBT_INFLUENCE_COST))
		return false;
	return !own->HasWar();
}

// The first reason that applies is shown, so war hides a diplomat under way, and that hides a lack
// of influence. Exile, subject status and a flag already in the wanted state have no text here and
// give the plain description.
CString CDebtAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CDiplomacyStatus* own = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || own == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (own->HasWar())
		return Localise("WEWAR");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	const CDefines::EDiplomacy cost = GetValue() != 0 ? CDefines::ALLOW_DEBT_INFLUENCE_COST : CDefines::REVOKE_DEBT_INFLUENCE_COST;
	if (actor->GetDiplomaticInfluence() < Define(cost))
		return NoInfluenceText(cost, 0);
	return Localise(GetValue() != 0 ? "ALLOWDEBTDESC" : "REVOKEDEBTDESC");
}

CString CDebtAction::GetDescription() const
{
	if (GetValue() != 0)
	{
		const CCountry* recipient = CountryOf(GetTarget());
		// A recipient that is missing or in no real faction gives null, and the text then says so
		// instead of naming a faction.
		const CFaction* faction = recipient != nullptr ? RealFaction(*recipient) : nullptr;
		CLocalisedText text{CString("ALLOWDEBTNEWDESC")};
		text.AddStringArgument(CString("NAME"), faction != nullptr ? FactionName(faction) : Localise("NO_FACTION"));
		text.AddStringArgument(CString("YEAR"), FormatFixed(Define(CDefines::YEARS_TO_REPAY_DEBT), 0));
		text.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::ALLOW_DEBT_INFLUENCE_COST), 0));
		return Localise(text);
	}
	CLocalisedText text{CString("REVOKEDEBTNEWDESC")};
	text.AddStringArgument(CString("NAME"), CString(GetTarget().GetTag()));
	text.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::REVOKE_DEBT_INFLUENCE_COST), 0));
	return Localise(text);
}

int CDebtAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_Debt", GetActor(), GetTarget(), GetTarget());
}

void CDebtAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

// Influence is taken in the proposal branches only, so an answer costs nothing more and a refusal
// pays nothing back. Both statuses are required up front, although each branch changes at most one
// of them.
void CDebtAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CDiplomacyStatus* own = StatusOf(GetActor(), GetTarget());
	CDiplomacyStatus* theirs = StatusOf(GetTarget(), GetActor());
	if (actor == nullptr || own == nullptr || theirs == nullptr)
		return;
	if (GetType() == PROPOSE && GetValue() == 0)
	{
		// Takes effect without an answer, which matches NeedsAcceptance being false for value 0.
		theirs->SetAllowDebts(false);
		actor->AddDiploInfluence(-Define(CDefines::REVOKE_DEBT_INFLUENCE_COST));
		PostTo(*this, GetTarget(), "DEBTREVOKE", nullptr);
	}
	else if (GetType() == PROPOSE)
		actor->AddDiploInfluence(-Define(CDefines::ALLOW_DEBT_INFLUENCE_COST));
	else if (GetType() == ACCEPT)
	{
		if (GetValue() != 0)
			own->SetAllowDebts(true);
		PostTo(*this, GetActor(), "DEBTALLOWACCEPT", "diplomaticsuccess");
	}
	else if (GetType() == DECLINE)
		PostTo(*this, GetActor(), "DEBTALLOWDECLINE", "diplomaticfailure");
}
