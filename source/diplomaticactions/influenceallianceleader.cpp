/*
 * A country aligns itself toward the recipient's faction, or stops doing so, and the texts for
 * both cases are built here. The influence modifier of the recipient's faction ties the methods
 * together: IsAligned looks for it on the actor, and IsSelectable and Execute let IsAligned decide
 * whether a start or a stop makes sense. A start creates a CAlign, starts and lists it, charges
 * the actor and posts news; a stop is handed to the actor's StopAligning. Both paths end by
 * recalculating the two countries.
 */
#include "diplomaticactions/influenceallianceleader.h"

#include "country/countrymessages.h"
#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "politics/faction.h"

using namespace FactionActions;

namespace
{
CString AlignTime()
{
	// Whole days, cut and not rounded: 30.500 gives "30". With no decimals asked for, no point is
	// written either.
	return FormatFixed(Define(CDefines::DAYS_OF_ALIGN_RELATION_CHANGE), 0);
}
}  // namespace

const CStaticModifier* CInfluenceAllianceLeader::GetInfluenceModifier() const
{
	const CCountry* recipient = CountryOf(GetTarget());
	// The faction is taken from the recipient, the side being addressed, while CInfluenceNation
	// takes it from its actor.
	return recipient != nullptr ? GetCountryEnvironment().GetFactionInfluenceModifier(RealFaction(*recipient)) : nullptr;
}

bool CInfluenceAllianceLeader::IsAligned() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CStaticModifier* influence = GetInfluenceModifier();
	// The test is the modifier, not a CAlign in the register. CInfluenceNation checks its
	// recipient for a modifier from the same lookup, so whatever gave the actor that modifier, it
	// counts as aligned here.
	return actor != nullptr && influence != nullptr && actor->HasStaticModifier(influence);
}

bool CInfluenceAllianceLeader::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	// The actor must be outside every real faction, and neither side may be a subject. Influence,
	// the leader's role and an existing alignment are left to IsSelectable.
	if (actor == nullptr || recipient == nullptr || HasWarWith(*actor, GetTarget()) || RealFaction(*actor) != nullptr ||
	    actor->IsSubject() || recipient->IsSubject())
		return false;
	return actor->GetNumberOfOwnedProvinces() > 0 && recipient->GetNumberOfOwnedProvinces() > 0;
}

bool CInfluenceAllianceLeader::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	// 1 and 2.
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    HasWarWith(*actor, GetTarget()) || actor->GetDiplomaticInfluence() < Define(CDefines::ALIGN_INFLUENCE_COST))
		return false;
	// 3.
	const bool start = GetValue() != 0;
	// Refuses both pointless cases at once: a start while aligned (true and true) and a stop while
	// not aligned (false and false).
	if (start == IsAligned())
		return false;
	// 4 and 5.
	const CFaction* faction = RealFaction(*recipient);
	// A stop skips this test, so an alignment can still be ended after the recipient has lost the
	// lead of its faction.
	if (start && (faction == nullptr || !recipient->IsFactionLeader()))
		return false;
	// 6.
	return !(actor->IsAtWar() && AtWarWithMember(*actor, faction));
}

// The first obstacle found gives the text. The faction is looked up before the leader and war
// texts because they need it.
CString CInfluenceAllianceLeader::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return Localise("ERROR");
	if (actor->HasDiplomatEnroute(GetTarget()))
	{
		CLocalisedText text{CString("ENROUTE")};
		text.AddStringArgument(CString("DATE"), actor->GetDiplomatDate(GetTarget().GetIndex()).ToDisplayString());
		return Localise(text);
	}
	if (actor->GetDiplomaticInfluence() < Define(CDefines::ALIGN_INFLUENCE_COST))
	{
		CLocalisedText text{CString("DIP_NO_INFL")};
		text.AddStringArgument(CString("INF"), FormatFixed(Define(CDefines::ALIGN_INFLUENCE_COST), 2));
		return Localise(text);
	}
	if (HasWarWith(*actor, GetTarget()))
		return Localise("WEWAR");
	const CFaction* faction = RealFaction(*recipient);
	if (faction == nullptr)
		return Localise("ALIGN_NO_FACTION");
	const bool start = GetValue() != 0;
	if (start && !recipient->IsFactionLeader())
	{
		CLocalisedText text{CString("ALIGN_NOT_LEADER")};
		text.AddStringArgument(CString("FACTION"), FactionName(faction));
		text.AddStringArgument(CString("LEADER"), GetCountryEnvironment().GetFactionLeader(faction).GetName());
		return Localise(text);
	}
	// Unlike IsAligned, this looks at the actor's status toward this very recipient, because the
	// text goes on to give the date of the alignment between these two.
	if (start)
		if (const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex()); status != nullptr && status->IsInfluencing())
		{
			CLocalisedText text{CString("ALIGN_ALLREADY_ALL")};
			text.AddStringArgument(CString("FACTION"), FactionName(faction));
			if (const CDiplomacy* diplomacy = CDiplomacy::GetActive())
				for (const CRelation* relation : diplomacy->GetRelations())
					if (relation->GetType() == CAlign::GetTypeId() && relation->GetFirst() == GetActor() &&
					    relation->GetSecond() == GetTarget())
					{
						// The cast to CAlign relies on the type comparison just above. If no such
						// relation is listed, the text is returned without a DATE argument.
						text.AddStringArgument(CString("DATE"),
						                       static_cast<const CAlign*>(relation)->GetRelationChangeDate().ToDisplayString());
						break;
					}
			return Localise(text);
		}
	if (actor->IsAtWar() && AtWarWithMember(*actor, faction))
		return Localise("AT_WAR_WITH_FACTION");
	return Localise("ALIGNDESC");
}

CString CInfluenceAllianceLeader::GetDescription() const
{
	if (GetValue() == 0)
	{
		CLocalisedText text{CString("STOPALIGNNEWDESC")};
		text.AddStringArgument(CString("RECIPIENT"), GetTarget().GetName());
		return Localise(text);
	}
	const CCountry* recipient = CountryOf(GetTarget());
	CLocalisedText text{CString("ALIGNNEWDESC")};
	text.AddStringArgument(CString("RECIPIENT"), GetTarget().GetName());
	text.AddStringArgument(CString("TIME"), AlignTime());
	// The value comes from the modifier that IsAligned tests, whereas the news in Execute reads it
	// from AlignModifierOf. A missing modifier shows as zero.
	text.AddStringArgument(CString("VAL"), FormatFixed(AlignTowardsValue(GetInfluenceModifier()), 2));
	text.AddStringArgument(CString("FACTION"), FactionName(recipient != nullptr ? RealFaction(*recipient) : nullptr));
	return Localise(text);
}

void CInfluenceAllianceLeader::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	if (GetValue() == 0)
	{
		// 1. A stop ends an alignment there is.
		if (!IsAligned())
			return;
		// Stopping charges no influence here and posts no news.
		actor->StopAligning(*recipient);
		actor->Recalculate();
		recipient->Recalculate();
		return;
	}
	// 2. A start while aligned changes nothing.
	if (IsAligned())
		return;
	CFaction* faction = RealFaction(*recipient);
	// The relation gets its parties and date before Start, and is listed afterwards. The register
	// keeps it from then on; without a register it is deleted at once, and the cost and news below
	// still follow.
	auto* align = new CAlign();
	align->Set(GetActor(), GetTarget(), GetDate());
	align->Start();
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		diplomacy->AddRelation(align);
	else
		delete align;
	// The cost is added as a negative amount: a cost of 5 changes the influence by -5.
	actor->AddDiploInfluence(-Define(CDefines::ALIGN_INFLUENCE_COST));
	CMessageTokens values = MakeActionNewsTokens(*this);
	values.push_back({CString("VAL"), FormatFixed(AlignTowardsValue(AlignModifierOf(faction)), 2)});
	values.push_back({CString("TIME"), AlignTime()});
	values.push_back({CString("FACTION"), FactionName(faction)});
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	// The key depends on who is playing: the actor, the recipient or a bystander each get their
	// own wording of the same event.
	const char* key = player == GetActor() ? "WEALIGN" : player == GetTarget() ? "THEYALIGN" : "OTHERALIGN";
	PostActionNews(*this, key, values, GetTarget(), GetTarget());
	actor->Recalculate();
	recipient->Recalculate();
}
