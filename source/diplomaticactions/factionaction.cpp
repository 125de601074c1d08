/*
 * Brings a country into a faction, either because it asks the leader or because the leader invites
 * it. IsJoinRequest tells the two directions apart, and nearly every method uses it to find which
 * party is the faction side and which the joiner. IsValid checks these roles; IsSelectable and
 * GetTooltip add price, neutrality and ideological distance. On acceptance Execute charges the
 * actor, lets the joiner and its subjects join, ends alliances that the membership replaces and
 * posts the news. A refusal changes nothing but the news.
 */
#include "diplomaticactions/factionaction.h"

#include "country/countrymessages.h"
#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "politics/alignment.h"
#include "politics/faction.h"

#include <algorithm>
#include <vector>

using namespace FactionActions;

namespace
{
// The faction's pole is its ideology group's; only a database faction has one.
bool IsWithinJoinDistance(const CCountry& joiner, const CFaction* faction)
{
	// No faction counts as out of reach, so the callers need no null test of their own.
	return faction != nullptr && joiner.GetAlignment().IsWithinJoinDistance(*faction);
}

float DistanceTo(const CCountry& joiner, const CFaction* faction)
{
	// Without a faction the distance is 0, which the tooltip then shows as the current value.
	return faction != nullptr ? joiner.GetAlignment().GetDistanceTo(faction->GetIdeologyGroup()) : 0.0f;
}

CString TwoDecimals(float value)
{
	return CString(CFixedPoint(value), 2);
}
}  // namespace

// The faction is looked up anew at each call from the side that has one: the target of a join
// request, the actor of an invitation. It is null when that side is in no real faction.
CFaction* CFactionAction::GetFaction() const
{
	const CCountry* side = CountryOf(IsJoinRequest() ? GetTarget() : GetActor());
	return side != nullptr ? RealFaction(*side) : nullptr;
}

// The check, the texts and the charge in Execute all take the price from here, so the amount shown
// is the amount paid.
CFixedPoint CFactionAction::GetCost() const
{
	return Define(IsJoinRequest() ? CDefines::JOIN_FACTION_INFLUENCE_COST : CDefines::INVITE_FACTION_INFLUENCE_COST);
}

// Tests the joiner against the other side's faction. A missing country answers false, so callers
// must test both countries themselves, as Execute does before it asks.
bool CFactionAction::IsBlockedByWar() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return false;
	return IsJoinRequest() ? AtWarWithMember(*actor, RealFaction(*recipient)) : AtWarWithMember(*recipient, RealFaction(*actor));
}

bool CFactionAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || actor->IsGovernmentInExile() || recipient->IsGovernmentInExile())
		return false;
	// The faction side leads its faction; the joiner is in none.
	const CCountry& side = IsJoinRequest() ? *recipient : *actor;
	// The roles swap with the direction: in a join request the actor joins and the recipient
	// leads, in an invitation the other way round. The references rely on the null tests above.
	const CCountry& joiner = IsJoinRequest() ? *actor : *recipient;
	return RealFaction(side) != nullptr && side.IsFactionLeader() && RealFaction(joiner) == nullptr;
}

bool CFactionAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	// 1 and 2.
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    actor->HasDiplomatEnroute(GetTarget()) || recipient->HasOverlord())
		return false;
	// 3. The actor pays in both directions.
	if (actor->GetDiplomaticInfluence() < GetCost())
		return false;
	// 4. A limit that equals the free neutrality passes.
	if (IsJoinRequest() ? Define(CDefines::JOIN_FACTION_NEUTRALITY) < FreeNeutrality(*actor)
	                    : Define(CDefines::INVITE_FACTION_NEUTRALITY) < FreeNeutrality(*recipient))
		return false;
	// 5.
	const CCountry& joiner = IsJoinRequest() ? *actor : *recipient;
	// Distance is measured from the joiner to the faction's ideology group, whichever side made
	// the proposal. A missing faction also refuses here.
	if (!IsWithinJoinDistance(joiner, GetFaction()))
		return false;
	// 6 and 7.
	if (IsJoinRequest() && actor->IsAtWar() && AtWarWithMember(*actor, RealFaction(*recipient)))
		return false;
	// This covers the invited country. One at peace passes at once, without a look at the
	// faction's members.
	return !(recipient->IsAtWar() && AtWarWithMember(*recipient, RealFaction(*actor)));
}

// Up to the distance check, the conditions come in the order of IsSelectable, so the text names
// the first one that fails. Keep the two in step when either changes.
CString CFactionAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
	{
		CLocalisedText text{CString("ENROUTE")};
		text.AddStringArgument(CString("DATE"), actor->GetDiplomatDate(GetTarget().GetIndex()).ToDisplayString());
		return Localise(text);
	}
	if (recipient->HasOverlord())
	{
		CLocalisedText text{CString("DIP_THEY_PUPPET")};
		text.AddStringArgument(CString("OVERLORD"), recipient->GetOverlord().GetName());
		return Localise(text);
	}
	if (actor->GetDiplomaticInfluence() < GetCost())
	{
		CLocalisedText text{CString("DIP_NO_INFL")};
		text.AddStringArgument(CString("INF"), FormatFixed(GetCost(), 0));
		return Localise(text);
	}
	const bool join = IsJoinRequest();
	// The joiner in both directions: its neutrality is tested first, then its distance to the
	// faction.
	const CCountry& neutral = join ? *actor : *recipient;
	const CFixedPoint limit = Define(join ? CDefines::JOIN_FACTION_NEUTRALITY : CDefines::INVITE_FACTION_NEUTRALITY);
	if (limit < FreeNeutrality(neutral))
	{
		CLocalisedText text{CString(join ? "DIP_TO_NEUTR_THREAT" : "DIP_THEY_TO_NEUTR_THREAT")};
		text.AddStringArgument(CString("VAL"), FormatFixed(FreeNeutrality(neutral), 2));
		text.AddStringArgument(CString("LIM"), FormatFixed(limit, 3, true));
		return Localise(text);
	}
	const CFaction* faction = GetFaction();
	if (!IsWithinJoinDistance(neutral, faction))
	{
		const CDefines* defines = CDefines::GetInstance();
		// Hides the outer limit on purpose of this block: here it is the largest joining distance,
		// not the neutrality limit. Without defines it is 0.
		const CFixedPoint limit = defines != nullptr ? defines->GetAlignmentValue(CDefines::FACTION_JOIN_DIST) : CFixedPoint();
		CLocalisedText text{CString(join ? "FACTION_DISTANCE" : "FACTION_DISTANCE_2")};
		text.AddStringArgument(CString("VAL"), FormatFixed(limit, 2));
		text.AddStringArgument(CString("FACTION"), FactionName(faction));
		text.AddStringArgument(CString("VALC"), TwoDecimals(DistanceTo(neutral, faction)));
		return Localise(text);
	}
	return Localise(join ? "JOINFACTIONDESC" : "INVITEFACTIONDESC");
}

CString CFactionAction::GetDescription() const
{
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	cost.AddStringArgument(CString("COST"), FormatFixed(GetCost(), 2));
	if (IsJoinRequest())
	{
		CLocalisedText text{CString("JOINFACTIONNEWDESC")};
		text.AddStringArgument(CString("FACTION"), FactionName(GetFaction()));
		return Localise(text) + "\n" + Localise(cost);
	}
	CLocalisedText text{CString("INVITEFACTIONNEWDESC")};
	// The country's tag serves as the localisation key of its name.
	text.AddStringArgument(CString("COUNTRY"), Localise(CLocalisedText(CString(GetTarget().GetTag()))));
	text.AddStringArgument(CString("FACTION"), FactionName(GetFaction()));
	return Localise(text) + "\n" + Localise(cost);
}

// One script function serves both directions. If A leads and B joins, the script gets A and then B
// either way; the third country is whoever answers, B for an invitation and A for a join request.
int CFactionAction::GetAIAcceptance() const
{
	// The faction side, the joiner, the recipient; the yes-men switch leaves factions alone.
	if (IsJoinRequest())
		return CallDiploScore(GetTarget(), "DiploScore_InviteToFaction", GetTarget(), GetActor(), GetTarget(), this,
		                      false);
	return CallDiploScore(GetTarget(), "DiploScore_InviteToFaction", GetActor(), GetTarget(), GetTarget(), this,
	                      false);
}

void CFactionAction::AskRecipient(CKyvIdler& idler)
{
	// Only a proposal is put to the player; an action that already is an answer asks nothing.
	if (GetType() == PROPOSE)
		GetDiplomacyScreenHooks().AskPlayer(idler, *this, REQUEST_KIND);
}

void CFactionAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	// 1. Nobody joins a faction one of whose members it fights (or that fights it).
	if (IsBlockedByWar())
		return;
	// Taken before anyone joins and used for the rest of the method, so the joiner, its subjects
	// and the news all refer to the same faction.
	CFaction* faction = GetFaction();
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	const bool join = IsJoinRequest();
	// 2. The news' values.
	CMessageTokens values = MakeActionNewsTokens(*this);
	if (GetType() == ACCEPT)
	{
		// Comes before the charge, so nothing is paid when the faction side has no faction any
		// more.
		if (faction == nullptr)
			return;
		// 3.1 The price, on acceptance only.
		actor->AddDiploInfluence(-GetCost());
		// 3.2
		const CCountryTag joiner = GetJoiner();
		values.push_back({CString("JOINER"), joiner.GetName()});
		values.push_back({CString("FACTION"), FactionName(faction)});
		// The text key is made from the faction's key: a key "x" gives "FACTIONCOMMENT_x".
		values.push_back({CString("COMMENT"), CString("FACTIONCOMMENT_") + GetCountryEnvironment().GetFactionKey(faction)});
		// 3.3 and 3.4: the joiner, then its subjects.
		if (CCountry* joining = CountryOf(joiner))
			joining->JoinFaction(faction, false, true);
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		// Index 0 is left out. The loop compares each overlord with the joiner, so it takes in
		// direct subjects only, not the subjects of subjects.
		for (int index = 1; index < countries.GetCount(); ++index)
			if (CCountry* subject = countries.GetCountry(index);
			    subject != nullptr && subject->HasOverlord() && subject->GetOverlord() == joiner)
				subject->JoinFaction(faction, false, true);
		// 3.5 The joiner's alliances with members give way to the faction.
		if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
			for (const CCountryTag& member : MembersOf(faction))
			{
				// The joiner has joined by now and can be in the list itself; it has no alliance
				// with itself to end.
				if (member == joiner)
					continue;
				// The relations are collected first and ended afterwards, because RemoveRelation
				// would change the list during the walk.
				std::vector<CRelation*> ended;
				// The joiner may stand at either end of an alliance, so both orders are compared.
				for (CRelation* relation : diplomacy->GetRelations())
					if (relation->GetType() == CAlliance::GetTypeId() &&
					    ((relation->GetFirst() == joiner && relation->GetSecond() == member) ||
					     (relation->GetFirst() == member && relation->GetSecond() == joiner)))
						ended.push_back(relation);
				for (CRelation* relation : ended)
				{
					// The effects are undone first, then the relation leaves the diplomacy's list,
					// and only then is it freed; freed earlier, it would leave a dangling pointer
					// in the list.
					relation->Remove();
					diplomacy->RemoveRelation(relation);
					delete relation;
				}
			}
		// 3.6 The news.
		std::vector<CCountryTag> members = MembersOf(faction);
		// The list was read after the joins, so a player who has just joined counts as a member
		// and hears the acceptance of the join request.
		const bool playerIsMember = std::find(members.begin(), members.end(), player) != members.end();
		// At most one message is posted: to the inviting player, to a player in the faction after
		// a join request, or to a player who is neither party. A player who was invited gets none
		// from this chain.
		if (player == GetActor() && !join)
		{
			PlayActionSound("diplomaticsuccess");
			PostActionNews(*this, "FACTIONINVITEACCEPT", values, GetTarget(), GetTarget());
		}
		else if (join && playerIsMember)
		{
			PlayActionSound("diplomaticsuccess");
			PostActionNews(*this, "FACTIONJOINACCEPT", values, GetTarget(), GetTarget());
		}
		else if (!(player == GetActor()) && !(player == GetTarget()))
			PostActionNews(*this, "FACTIONJOINACCEPTOTHER", values, GetTarget(), GetTarget());
	}
	else if (GetType() == DECLINE && player == GetActor())
	{
		// 4. Only the actor hears of a refusal; nothing was paid.
		PlayActionSound("diplomaticfailure");
		const CString bad = CString("FACTIONCOMMENTBAD_") + GetCountryEnvironment().GetFactionKey(faction);
		values.push_back({CString("FACTION"), FactionName(faction)});
		// The same text goes in under two names, so a message can use either placeholder.
		values.push_back({CString("BAD_COMMENT"), bad});
		values.push_back({CString("COMMENT_BAD"), bad});
		PostActionNews(*this, join ? "FACTIONJOINDECLINCE" : "FACTIONINVITEDECLINCE", values, GetTarget(), GetTarget());
	}
}
