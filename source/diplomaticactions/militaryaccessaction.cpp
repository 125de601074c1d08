/*
 * Runs the two ways one country can gain passage through another: asking for it and offering it.
 * Both actions change the same access flag of a diplomacy status, but in opposite directions: a
 * request works on the actor's status toward the recipient, an offer on the recipient's status
 * toward the actor. In each, value 0 ends access at once, and value 1 waits for an answer that
 * arrives in Execute as the type ACCEPT or DECLINE. The tooltips share one head, and both validity
 * checks refuse an action that would leave the flag unchanged.
 */
#include "diplomaticactions/militaryaccessaction.h"

#include "diplomaticactions/actionnews.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "map/province.h"
#include "units/unit.h"

using namespace FactionActions;

namespace
{
// Two countries without a faction do not count as members of the same one, hence the null test
// before the comparison.
bool SameRealFaction(const CCountry& actor, const CCountry& recipient)
{
	const CFaction* faction = RealFaction(actor);
	return faction != nullptr && faction == recipient.GetFaction();
}

// The common tooltip head: the diplomat under way, then the influence.
bool CommonTooltip(const CDiplomaticAction& action, const CCountry& actor, CString& text)
{
	// Returns true once a reason has been written to the text; on false the text is untouched and
	// the caller goes on to its own cases.
	if (actor.HasDiplomatEnroute(action.GetTarget()))
	{
		text = EnrouteText(actor, action.GetTarget());
		return true;
	}
	// The threshold applies whatever the action's value, as in IsSelectable of both actions, so
	// ending access or making an offer is also held to it.
	if (actor.GetDiplomaticInfluence() < Define(CDefines::MILACCESS_INFLUENCE_COST))
	{
		text = NoInfluenceText(CDefines::MILACCESS_INFLUENCE_COST, 2);
		return true;
	}
	return false;
}

CString CountryDescription(const CDiplomaticAction& action, const char* key)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString("COUNTRY"), action.GetTarget().GetName());
	return Localise(text);
}
}  // namespace

// The request ------------------------------------------------------------------------------

CFixedPoint CMilitaryAccessAction::GetProposalCost() const
{
	// Execute takes the same define when the request is made, so a change to one has to be made in
	// the other.
	return GetValue() != 0 ? Define(CDefines::MILACCESS_INFLUENCE_COST) : CFixedPoint();
}

bool CMilitaryAccessAction::HasTroopsInRecipient() const
{
	CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr)
		return false;
	for (const CUnit* unit : actor->GetUnits())
	{
		// Null units and units whose location gives no province are skipped. What counts is who
		// owns the province, so one the recipient owns but has lost control of still matches.
		const CProvince* location = unit != nullptr ? CProvince::FindById(unit->GetLocation()) : nullptr;
		if (location != nullptr && location->GetOwner().GetIndex() == GetTarget().GetIndex())
			return true;
	}
	return false;
}

bool CMilitaryAccessAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || recipient == nullptr || status == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (SameRealFaction(*actor, *recipient))
		return false;
	// True only when the action would change something: value 1 needs access to be absent, value 0
	// needs it to be present. Asking again while access is held compares true with true and fails.
	// War, influence and troops are left to IsSelectable.
	return (GetValue() != 0) != status->HasMilitaryAccess();
}

bool CMilitaryAccessAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || recipient == nullptr || status == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (status->HasWar() || actor->GetDiplomaticInfluence() < Define(CDefines::MILACCESS_INFLUENCE_COST) ||
	    SameRealFaction(*actor, *recipient))
		return false;
	if (GetValue() != 0)
		return !status->HasMilitaryAccess();
	// Units standing in the recipient's provinces would lose their right to be there, so they have
	// to leave first. The scan over the units runs only when there is access to give up.
	return status->HasMilitaryAccess() && !HasTroopsInRecipient();
}

CString CMilitaryAccessAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || status == nullptr)
		return Localise("ACT_NO_SELF");
	CString text;
	if (CommonTooltip(*this, *actor, text))
		return text;
	// The troops get their own text here because they are the one obstacle to giving up access
	// that the player can remove by moving units.
	if (GetValue() == 0 && status->HasMilitaryAccess())
		return Localise(HasTroopsInRecipient() ? "CANCELMILACCDESC_NOPES_TROOPS" : "CANCELMILACCDESC");
	if (status->HasWar())
		return Localise("ISATWAR");
	return Localise("MILACCDESC");
}

CString CMilitaryAccessAction::GetDescription() const
{
	return CountryDescription(*this, GetValue() != 0 ? "MILACCNEWDESC" : "CANCELMILACCNEWDESC");
}

int CMilitaryAccessAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_DemandMilitaryAccess", GetActor(), GetTarget(), GetTarget());
}

void CMilitaryAccessAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void CMilitaryAccessAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || status == nullptr || CountryOf(GetTarget()) == nullptr)
		return;
	const CMessageTokens values = MakeActionNewsTokens(*this);
	// Giving up access needs no answer, so this branch does not look at the type. NeedsAcceptance
	// returns false for value 0 to match.
	if (GetValue() == 0)
	{
		actor->AddRelationValue(GetTarget(), Define(CDefines::MILACC_CANCEL_RELATION_CHANGE));
		status->SetMilitaryAccess(false);
		PostPartiesNews(*this, values, "WECANMIL", "CANCMILUS", "CANMILOTHE", "diplomaticfailure");
	}
	else if (GetType() == PROPOSE)
		actor->AddDiploInfluence(-Define(CDefines::MILACCESS_INFLUENCE_COST));
	else if (GetType() == ACCEPT)
	{
		// Only the actor's side gains access; the recipient's right to enter the actor's provinces
		// is not touched.
		status->SetMilitaryAccess(true);
		actor->AddRelationValue(GetTarget(), Define(CDefines::MILACC_ACCEPT_RELATION_CHANGE));
		PostPartiesNews(*this, values, "ACCMILUS", "WEACCMIL", "ACCMILOTHER", "diplomaticsuccess");
	}
	else if (GetType() == DECLINE)
	{
		// The relation suffers as soon as one of the two is not run by the computer; only a
		// refusal between two computer players leaves it alone. The influence comes back in either
		// case.
		const CCountryEnvironment& environment = GetCountryEnvironment();
		if (!(environment.IsAIControlled(GetActor()) && environment.IsAIControlled(GetTarget())))
			actor->AddRelationValue(GetTarget(), Define(CDefines::MILACC_DECLINE_RELATION_CHANGE));
		// Back what the request took, no more: the record kept the amount paid.
		actor->AddDiploInfluence(GetPaidInfluence());
		PostPartiesNews(*this, values, "DECMILUS", "WEDECMIL", "DECMILOTHER", "diplomaticfailure");
	}
}

// The offer --------------------------------------------------------------------------------

bool COfferMilitaryAccessAction::IsValid() const
{
	// The order of the tags is reversed on purpose: the recipient is the one who gains access, so
	// the flag sits in its status toward the actor. With the usual order the check would look at
	// the actor's own access instead.
	const CDiplomacyStatus* offer = StatusOf(GetTarget(), GetActor());
	if (offer == nullptr || CountryOf(GetActor()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	return (GetValue() != 0) != offer->HasMilitaryAccess();
}

bool COfferMilitaryAccessAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	// War and influence are read from the actor's side; IsValid then adds the test of the reversed
	// status.
	if (actor == nullptr || status == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() || status->HasWar() ||
	    actor->GetDiplomaticInfluence() < Define(CDefines::MILACCESS_INFLUENCE_COST))
		return false;
	return IsValid();
}

CString COfferMilitaryAccessAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr)
		return Localise("ACT_NO_SELF");
	CString text;
	if (CommonTooltip(*this, *actor, text))
		return text;
	return Localise(GetValue() != 0 ? "OFFERMILACCDESC" : "REVOKEMILACCTITLE");
}

CString COfferMilitaryAccessAction::GetDescription() const
{
	return CountryDescription(*this, GetValue() != 0 ? "OFFERMILACCNEWDESC" : "REVOKEMILACCNEWDESC");
}

int COfferMilitaryAccessAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_OfferMilitaryAccess", GetActor(), GetTarget(), GetTarget());
}

void COfferMilitaryAccessAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void COfferMilitaryAccessAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	// Both directions are fetched because revoking clears both, while an accepted offer sets only
	// the recipient's.
	CDiplomacyStatus* offer = StatusOf(GetTarget(), GetActor());
	CDiplomacyStatus* own = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || offer == nullptr || own == nullptr)
		return;
	const CMessageTokens values = MakeActionNewsTokens(*this);
	if (GetValue() == 0)
	{
		const CCountryEnvironment& environment = GetCountryEnvironment();
		// The relation falls when at least one side is not run by the computer.
		if (!(environment.IsAIControlled(GetActor()) && environment.IsAIControlled(GetTarget())))
			actor->AddRelationValue(GetTarget(), CFixedPoint(-20));
		offer->SetMilitaryAccess(false);
		// Revoking also ends access the actor itself holds in the recipient's territory, for
		// instance from an accepted CMilitaryAccessAction.
		own->SetMilitaryAccess(false);
		PostPartiesNews(*this, values, "WECANMIL", "CANCMILUS", "CANMILOTHE");
	}
	else if (GetType() == ACCEPT)
	{
		// A proposal matches no branch, so making an offer changes nothing until it is answered. A
		// refusal only posts news, with no change to the relation.
		offer->SetMilitaryAccess(true);
		actor->AddRelationValue(GetTarget(), CFixedPoint(10));
		PostPartiesNews(*this, values, "OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER", "diplomaticsuccess");
	}
	else if (GetType() == DECLINE)
		PostPartiesNews(*this, values, "OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER", "diplomaticfailure");
}
