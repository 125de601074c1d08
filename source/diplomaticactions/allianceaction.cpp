/*
 * Makes and breaks an alliance between two countries: a nonzero GetValue is the offer, zero the
 * break. IsSelectable and GetTooltip judge the action by the neutrality limit and a diplomat on
 * the way, which IsValid does not look at. For an offer, Execute goes by GetType: PROPOSE only
 * takes the influence, DECLINE only posts news, and any other type creates the alliance. A break
 * has no such stages and does everything in one call.
 */
#include "diplomaticactions/allianceaction.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomacy/relation.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "map/province.h"
#include "messages/message.h"
#include "politics/faction.h"
#include "text/localisedtext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using FactionActions::Localise;
using FactionActions::IsOthersSubject;
using FactionActions::FreeNeutrality;
using FactionActions::Define;
using FactionActions::CountryOf;
using FactionActions::FormatFixed;

// Unlike PostPartiesNews, this places the message at the recipient's acting capital for every
// reader, the recipient included, and gives an empty tag as the country it goes toward.
void PostNews(const CDiplomaticAction& action, const char* actorKey, const char* recipientKey, const char* otherKey)
{
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	const char* key = player == action.GetActor() ? actorKey : player == action.GetTarget() ? recipientKey : otherKey;
	PostActionNews(action, key, MakeActionNewsTokens(action), action.GetTarget(), CCountryTag());
}
}  // namespace

CFixedPoint CAllianceAction::GetProposalCost() const
{
	// Covers the offer alone; the influence for a break is checked in IsValid and taken in
	// Execute.
	return GetValue() != 0 ? Define(CDefines::JOIN_ALLIANCE_INFLUENCE_COST) : CFixedPoint();
}

bool CAllianceAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || actor == recipient)
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr)
		return false;
	if (GetValue() != 0)
	{
		if (status->HasAlliance() || status->HasWar() || actor->IsSubject() || actor->IsGovernmentInExile() ||
		    IsOthersSubject(*recipient, GetActor()))
			return false;
		// The cost is paid with the offer: the answer is not refused for the payment.
		if (GetType() == PROPOSE && actor->GetDiplomaticInfluence() < Define(CDefines::JOIN_ALLIANCE_INFLUENCE_COST))
			return false;
		const CCountryEnvironment& environment = GetCountryEnvironment();
		// Members of one faction cannot ally. The faction must be valid first, so that two equal
		// but invalid values do not block the offer.
		if (environment.IsValidFaction(actor->GetFaction()) && actor->GetFaction() == recipient->GetFaction())
			return false;
		return true;
	}
	// A break needs both countries to be at peace with everyone, not just with each other. The
	// negated comparison lets influence exactly equal to the cost pass.
	return status->HasAlliance() && !status->HasWar() && !actor->IsAtWar() && !recipient->IsAtWar() &&
	       !actor->IsSubject() && !IsOthersSubject(*recipient, GetActor()) &&
	       !(actor->GetDiplomaticInfluence() < Define(CDefines::LEAVE_ALLIANCE_INFLUENCE_COST));
}

bool CAllianceAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	// One diplomat at a time goes to a given country, whether for an offer or a break.
	if (actor->HasDiplomatEnroute(GetTarget()))
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr)
		return false;
	const bool offer = GetValue() != 0;
	if (offer)
	{
		// Both countries are held to the same limit, and a value exactly at the limit still
		// passes.
		const CFixedPoint limit = Define(CDefines::ALLIANCE_NEUTRALITY_LIMIT);
		if (limit < FreeNeutrality(*actor) || limit < FreeNeutrality(*recipient) || status->HasAlliance() ||
		    status->HasWar() || actor->IsSubject() || IsOthersSubject(*recipient, GetActor()) ||
		    recipient->IsGovernmentInExile())
			return false;
	}
	else if (!status->HasAlliance() || status->HasWar() || actor->IsAtWar() || recipient->IsAtWar() ||
	         actor->IsSubject() || IsOthersSubject(*recipient, GetActor()))
		return false;
	const CFixedPoint cost = Define(offer ? CDefines::JOIN_ALLIANCE_INFLUENCE_COST : CDefines::LEAVE_ALLIANCE_INFLUENCE_COST);
	return !(actor->GetDiplomaticInfluence() < cost);
}

CString CAllianceAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	// The first reason that applies is the one shown, so the order of these checks decides what
	// the player reads when several hold.
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
	{
		CLocalisedText text{CString("ENROUTE")};
		text.AddStringArgument(CString("DATE"), actor->GetDiplomatDate(GetTarget().GetIndex()).ToDisplayString());
		return Localise(text);
	}
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status != nullptr && status->HasWar())
		return Localise("WEWAR");
	if (actor->IsSubject())
		return Localise("SUBJECT");
	// Shared by both costs, so the text names the amount of the action at hand.
	auto noInfluence = [](CDefines::EDiplomacy key) {
		CLocalisedText text{CString("DIP_NO_INFL")};
		text.AddStringArgument(CString("INF"), FormatFixed(Define(key), 0, false));
		return Localise(text);
	};
	if (GetValue() != 0)
	{
		const CFixedPoint limit = Define(CDefines::ALLIANCE_NEUTRALITY_LIMIT);
		// The actor comes first in the list: when both countries are over the limit, only the
		// actor's value is reported.
		for (const auto& [country, key] : {std::pair{actor, "DIP_TO_NEUTR_THREAT"}, std::pair{recipient, "DIP_THEY_TO_NEUTR_THREAT"}})
		{
			const CFixedPoint free = FreeNeutrality(*country);
			if (limit < free)
			{
				CLocalisedText text{CString(key)};
				text.AddStringArgument(CString("VAL"), FormatFixed(free, 2, false));
				text.AddStringArgument(CString("LIM"), FormatFixed(limit, 3, true));
				return Localise(text);
			}
		}
		if (actor->GetDiplomaticInfluence() < Define(CDefines::JOIN_ALLIANCE_INFLUENCE_COST))
			return noInfluence(CDefines::JOIN_ALLIANCE_INFLUENCE_COST);
		return Localise("OFFERALLIANCEDESC");
	}
	if (actor->GetDiplomaticInfluence() < Define(CDefines::LEAVE_ALLIANCE_INFLUENCE_COST))
		return noInfluence(CDefines::LEAVE_ALLIANCE_INFLUENCE_COST);
	return Localise("CANCELALLIANCEDESC");
}

CString CAllianceAction::GetDescription() const
{
	const bool offer = GetValue() != 0;
	CLocalisedText text{CString(offer ? "ALLIANCENEWDESC" : "BREAKALLIANCENEWDESC")};
	text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	// A break shows its cost here too, although GetProposalCost gives zero for it.
	const CFixedPoint amount =
		Define(offer ? CDefines::JOIN_ALLIANCE_INFLUENCE_COST : CDefines::LEAVE_ALLIANCE_INFLUENCE_COST);
	cost.AddStringArgument(CString("COST"), FormatFixed(amount, 2, false));
	return Localise(text) + "\n" + Localise(cost);
}

int CAllianceAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_Alliance", GetActor(), GetTarget(), GetTarget(), this);
}

void CAllianceAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void CAllianceAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	if (GetValue() != 0)
	{
		if (GetType() == PROPOSE)
		{
			// Paid when the offer is made. Neither answer below charges it again or gives it back,
			// so a declined offer still costs the actor.
			actor->AddDiploInfluence(-Define(CDefines::JOIN_ALLIANCE_INFLUENCE_COST));
			return;
		}
		if (GetType() == DECLINE)
		{
			PostNews(*this, "MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER");
			return;
		}
		auto* alliance = new CAlliance();
		// The ends and the date must be set before Apply, which works on them.
		alliance->Set(GetActor(), GetTarget(), GetDate());
		alliance->Apply();
		// After AddRelation the diplomacy holds the object, and the break below deletes it once it
		// is taken off the list. With no active diplomacy nothing would hold it, so it is freed
		// here.
		if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
			diplomacy->AddRelation(alliance);
		else
			delete alliance;
		actor->AddRelationValue(GetTarget(), Define(CDefines::ALLIANCE_RELATION_CHANGE));
		PostNews(*this, "MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER");
		// Last, so that both countries are recalculated with the alliance and the new relation
		// value in place.
		actor->Recalculate();
		recipient->Recalculate();
		return;
	}
	// The break: every alliance object between the two ends.
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
	{
		// Gathered first, because RemoveRelation changes the list that the loop walks. Either
		// order of the ends matches, so an alliance offered by one country can be broken by the
		// other.
		std::vector<CRelation*> ended;
		for (CRelation* relation : diplomacy->GetRelations())
			if (relation->GetType() == CAlliance::GetTypeId() &&
			    ((relation->GetFirst() == GetActor() && relation->GetSecond() == GetTarget()) ||
			     (relation->GetFirst() == GetTarget() && relation->GetSecond() == GetActor())))
				ended.push_back(relation);
		for (CRelation* relation : ended)
		{
			// The relation is removed while the object is still whole, then taken off the list,
			// and only then deleted, so the list never holds a freed pointer.
			relation->Remove();
			diplomacy->RemoveRelation(relation);
			delete relation;
		}
	}
	actor->AddRelationValue(GetTarget(), Define(CDefines::ALLIANCE_REJECT_RELATION_CHANGE));
	actor->AddDiploInfluence(-Define(CDefines::LEAVE_ALLIANCE_INFLUENCE_COST));
	PostNews(*this, "MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER");
	// A fixed 30 points on top of the defined change above: if that were -10, the two calls would
	// ask for -40 together.
	actor->AddRelationValue(GetTarget(), CFixedPoint(-30));
	actor->Recalculate();
	recipient->Recalculate();
}
