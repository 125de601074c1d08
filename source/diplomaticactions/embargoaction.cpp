/*
 * Decides when a country may impose or lift an embargo, words the matching texts and carries the
 * change out. The action's value picks the direction throughout: 0 lifts, anything else imposes.
 * IsValid holds the rules on the two countries' relation and on subjects, while IsSelectable adds
 * the price, the neutrality limit, the faction and the diplomat under way. Execute changes
 * relations, influence, threat and trade routes, and has both countries recalculated at the end.
 */
#include "diplomaticactions/embargoaction.h"

#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/relation.h"
#include "diplomacy/traderoute.h"
#include "files/keywords.h"
#include "map/province.h"

#include <memory>
#include <vector>

using namespace FactionActions;

// Influence and neutrality are left out here, so an action can be valid while IsSelectable refuses
// it.
bool CEmbargoAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr)
		return false;
	// Lifting needs an embargo of the actor's own.
	if (GetValue() == 0)
		return status->IsEmbargoFirstParty();
	return !status->HasAlliance() && !status->HasWar() && !actor->IsSubject() && !IsOthersSubject(*recipient, GetActor());
}

bool CEmbargoAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    actor->HasDiplomatEnroute(GetTarget()))
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr)
		return false;
	// Lifting is decided here, before the price and the neutrality limit, so a country without
	// influence can still end its own embargo.
	if (GetValue() == 0)
		return status->IsEmbargoFirstParty() && !status->HasWar();
	// The null test matters: two countries that are both in no faction must not count as members
	// of the same one.
	const CFaction* faction = RealFaction(*actor);
	if (faction != nullptr && faction == recipient->GetFaction())
		return false;
	if (status->HasAlliance() || status->HasWar() || actor->IsSubject())
		return false;
	if (recipient->IsSubject() && recipient->GetOverlord() == GetActor())
		return false;
	// Only a free neutrality above the limit refuses. With a limit of 40, for example, 40 passes
	// and 41 does not.
	if (Define(CDefines::EMBARGO_NETRALITY) < FreeNeutrality(*actor))
		return false;
	// Influence exactly equal to the cost is enough.
	return !(actor->GetDiplomaticInfluence() < Define(CDefines::EMBARGO_INFLUENCE_COST));
}

CString CEmbargoAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status != nullptr && status->HasWar())
		return Localise("WEWAR");
	if (actor->IsSubject())
		return Localise("SUBJECT");
	// The checks below concern imposing alone, so the text for lifting must be chosen before them.
	if (GetValue() == 0)
		return Localise("CANCELEMBARGODESC");
	if (actor->GetDiplomaticInfluence() < Define(CDefines::EMBARGO_INFLUENCE_COST))
		return NoInfluenceText(CDefines::EMBARGO_INFLUENCE_COST, 0);
	const CFixedPoint free = FreeNeutrality(*actor);
	if (Define(CDefines::EMBARGO_NETRALITY) < free)
	{
		CLocalisedText text{CString("DIP_TO_NEUTR_THREAT")};
		text.AddStringArgument(CString("VAL"), FormatFixed(free, 2));
		text.AddStringArgument(CString("LIM"), FormatFixed(Define(CDefines::EMBARGO_NETRALITY), 3, true));
		return Localise(text);
	}
	return Localise("EMBARGODESC");
}

CString CEmbargoAction::GetDescription() const
{
	if (GetValue() == 0)
	{
		CLocalisedText text{CString("CANCELEMBARGONEWDESC")};
		text.AddStringArgument(CString("RECIPIENT"), GetTarget().GetName());
		return Localise(text);
	}
	CLocalisedText text{CString("EMBARGONEWDESC")};
	text.AddStringArgument(CString("RECIPIENT"), CString(GetTarget().GetTag()));
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	cost.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::EMBARGO_INFLUENCE_COST), 2));
	CLocalisedText threat{CString("DIP_THREAT")};
	threat.AddStringArgument(CString("AMOUNT"), FormatFixed(Define(CDefines::EMBARGO_THREAT_COST), 2));
	const CCountry* recipient = CountryOf(GetTarget());
	// The recipient is looked up only for its capital, so the description can be built even when
	// the tag leads to no country; the name helper then receives null.
	threat.AddStringArgument(CString("PROV"), SelectableNameOf(recipient != nullptr ? recipient->GetActingCapitalLocation() : nullptr));
	return Localise(text) + "\n" + Localise(cost) + "\n" + Localise(threat);
}

// Tests only the pointers it needs; the rules of IsValid are not checked again here. The actor
// needs no test of its own, since a missing actor leaves the status null.
void CEmbargoAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	CDiplomacyStatus* status = actor != nullptr ? actor->GetRelation(GetTarget().GetIndex()) : nullptr;
	if (recipient == nullptr || status == nullptr)
		return;
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	CMessageTokens values = MakeActionNewsTokens(*this);
	if (const CCountry* local = CountryOf(GetCountryEnvironment().GetLocalPlayerTag()))
		values.push_back({CString("MONARCHTITLE"), local->GetGovernmentName()});
	if (GetValue() != 0)
	{
		// 1. The embargo; 2 to 4. relation, cost and threat; 5. the news.
		auto* embargo = new CEmbargo();
		// The parties and the date have to be set before Apply, which works on the embargo as it
		// stands.
		embargo->Set(GetActor(), GetTarget(), GetDate());
		embargo->Apply();
		// Once added, the embargo belongs to the diplomacy. Without an active diplomacy nothing
		// would hold it, so it is deleted here.
		if (diplomacy != nullptr)
			diplomacy->AddRelation(embargo);
		else
			delete embargo;
		actor->AddRelationValue(GetTarget(), Define(CDefines::EMBARGO_RELATION_CHANGE));
		actor->AddDiploInfluence(-Define(CDefines::EMBARGO_INFLUENCE_COST));
		recipient->SpreadThreatFrom(Define(CDefines::EMBARGO_THREAT_COST), CFixedPoint(1), recipient->GetActingCapitalLocation());
		PostPartiesNews(*this, values, "WEEMBARGO", "THEYEMBARGO", "OTHEREMBARGO");
		// 6. Every trade route between the two ends.
		status->EndTradeRoutes();
	}
	else
	{
		// The same call as for imposing, with the factor -1 instead of 1, which takes the threat
		// back. The place is the recipient's acting capital at the time of lifting.
		recipient->SpreadThreatFrom(Define(CDefines::EMBARGO_THREAT_COST), CFixedPoint(-1), recipient->GetActingCapitalLocation());
		if (CRelation* embargo = diplomacy != nullptr ? diplomacy->FindRelation(CEmbargo::GetTypeId(), GetActor(), GetTarget(), false) : nullptr)
			diplomacy->EndRelation(embargo);
		PostPartiesNews(*this, values, "WECANCELEMBARGO", "THEYCANCELEMBARGO", "OTHERCANCELEMBARGO");
	}
	// Comes last, so that both countries are worked out from the new relation, influence and
	// threat.
	actor->Recalculate();
	recipient->Recalculate();
}
