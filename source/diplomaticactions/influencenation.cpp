/*
 * A faction member draws another country toward its faction, or stops doing so, and the shared
 * align-modifier lookups of FactionActions are defined here too. The modifier of the actor's
 * faction is kept in m_pInfluence, which ReadBlock refreshes and the selection test, tooltip and
 * description read. Execute does not rely on it: it goes by the statuses between the recipient and
 * the faction's members, then creates, starts and lists a CInfluence, charges the actor and posts
 * news. Both a start that goes through and a stop end with the two countries recalculated.
 */
#include "diplomaticactions/influencenation.h"

#include "country/countrymessages.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "politics/faction.h"

using namespace FactionActions;

CFixedPoint FactionActions::AlignTowardsValue(const CStaticModifier* modifier)
{
	// A missing modifier counts as zero, so callers can pass the result of a lookup without
	// testing it.
	return modifier != nullptr ? modifier->GetValue(MODIFIER_ALIGN_TOWARDS) : CFixedPoint();
}

const CStaticModifier* FactionActions::AlignModifierOf(const CFaction* faction)
{
	const CString key = GetCountryEnvironment().GetFactionKey(faction);
	// The name is built from the faction's key: a key "abc" asks for "align_towards_abc". An empty
	// key stops here, so the database is never asked for the bare prefix.
	return key.IsEmpty() ? nullptr : CStaticModifierDataBase::GetInstance().GetModifier(CString("align_towards_") + key);
}

namespace
{
// The number of days of an influence, or "UNLIMITED" when it never runs out.
CString InfluenceTime()
{
	const CFixedPoint days = Define(CDefines::DAYS_OF_INFLUENCE_RELATION_CHANGE);
	// Any negative number of days means no end. Zero is not negative and gives "0"; 180.000 gives
	// "180".
	return days.GetRaw() < 0 ? Localise("UNLIMITED") : FormatFixed(days, 0);
}

// The recipient's status toward some member of the faction says it is influenced by it.
bool InfluencedByMember(const CCountry& recipient, const CFaction* faction)
{
	// The statuses are read from the recipient's side, hence IsBeingInfluenced. A null faction has
	// no members and gives false.
	for (const CCountryTag& member : MembersOf(faction))
		if (const CDiplomacyStatus* status = recipient.GetRelation(member.GetIndex()); status != nullptr && status->IsBeingInfluenced())
			return true;
	return false;
}

// The register's relation of a kind from one country to the other; null for none.
const CRelation* FindRelation(int kind, const CCountryTag& first, const CCountryTag& second)
{
	// The kind and the order of the two countries must both match. Callers cast the result to the
	// class whose type id they passed, which holds only because of this type test.
	if (const CDiplomacy* diplomacy = CDiplomacy::GetActive())
		for (const CRelation* relation : diplomacy->GetRelations())
			if (relation->GetType() == kind && relation->GetFirst() == first && relation->GetSecond() == second)
				return relation;
	return nullptr;
}
}  // namespace

// Only the base is copied from the other action. Its m_pInfluence is not carried over, so a copy
// starts with whatever the class itself gives that field.
CInfluenceNation::CInfluenceNation(const CInfluenceNation& other) : TDiplomaticAction(other)
{
}

const CStaticModifier* CInfluenceNation::LookUpModifier() const
{
	const CCountry* actor = CountryOf(GetActor());
	// An actor in no real faction passes null to the lookup; a missing actor gives null directly.
	return actor != nullptr ? GetCountryEnvironment().GetFactionInfluenceModifier(RealFaction(*actor)) : nullptr;
}

void CInfluenceNation::ReadBlock(CReader& reader)
{
	CDiplomaticAction::ReadBlock(reader);
	// The lookup starts from GetActor(), so it has to wait until the base has read its block; done
	// earlier, it could use the wrong actor's faction.
	m_pInfluence = LookUpModifier();
}

bool CInfluenceNation::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return false;
	// The actor must belong to a real faction, the opposite of what CInfluenceAllianceLeader asks
	// of its actor.
	if (HasWarWith(*actor, GetTarget()) || RealFaction(*actor) == nullptr)
		return false;
	// A recipient under an overlord can be influenced by that overlord alone.
	if (recipient->HasOverlord() && !(recipient->GetOverlord() == GetActor()))
		return false;
	return actor->IsMajor() && actor->GetNumberOfOwnedProvinces() > 0 && recipient->GetNumberOfOwnedProvinces() > 0;
}

bool CInfluenceNation::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	// 1. Two countries, a recipient with territory, a major actor of its own, no war.
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    recipient->GetNumberOfOwnedProvinces() < 1 || actor->IsSubject() || !actor->IsMajor() || HasWarWith(*actor, GetTarget()))
		return false;
	// 2. A start: not influenced toward the faction yet, and the influence to pay; a stop:
	// influenced.
	if (GetValue() != 0)
	{
		// The actor's faction may have changed since m_pInfluence was looked up, so a start tests
		// the modifier of the present faction as well as the stored one below. Carrying either
		// refuses it.
		const CStaticModifier* current = GetCountryEnvironment().GetFactionInfluenceModifier(RealFaction(*actor));
		if (current != nullptr && recipient->HasStaticModifier(current))
			return false;
		// An influence equal to the cost is enough.
		if (actor->GetDiplomaticInfluence() < Define(CDefines::INFLUENCE_INFLUENCE_COST))
			return false;
		if (m_pInfluence != nullptr && recipient->HasStaticModifier(m_pInfluence))
			return false;
	}
	else if (m_pInfluence == nullptr || !recipient->HasStaticModifier(m_pInfluence))
		return false;
	// 3. A recipient at war fights no member of the actor's faction.
	return !(recipient->IsAtWar() && AtWarWithMember(*recipient, RealFaction(*actor)));
}

// The first matching case gives the text. A stop is answered before cost, war and faction are
// looked at, so those obstacles are explained for a start only.
CString CInfluenceNation::GetTooltip() const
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
	if (GetValue() == 0)
		return Localise("STOPNFLDESC");
	const CFaction* faction = RealFaction(*actor);
	if (actor->GetDiplomaticInfluence() < Define(CDefines::INFLUENCE_INFLUENCE_COST))
	{
		CLocalisedText text{CString("DIP_NO_INFL")};
		text.AddStringArgument(CString("INF"), FormatFixed(Define(CDefines::INFLUENCE_INFLUENCE_COST), 2));
		return Localise(text);
	}
	if (HasWarWith(*actor, GetTarget()))
		return Localise("WEWAR");
	// With no real faction the member list is empty and this is never true.
	if (AtWarWithMember(*recipient, faction))
		return Localise("THEY_AT_WAR_WITH_FACTION");
	if (m_pInfluence != nullptr && recipient->HasStaticModifier(m_pInfluence))
	{
		// The last member that influences the recipient or shares an align relation with it.
		const CCountry* found = nullptr;
		for (const CCountryTag& tag : MembersOf(faction))
		{
			const CCountry* member = CountryOf(tag);
			const CDiplomacyStatus* toMember = recipient->GetRelation(tag.GetIndex());
			const CDiplomacyStatus* fromMember = member != nullptr ? member->GetRelation(GetTarget().GetIndex()) : nullptr;
			// Three links count: the member influences the recipient, the recipient aligns toward
			// the member, or the member's own status says it influences the recipient. Later
			// members overwrite earlier ones, so the last match is named.
			if ((toMember != nullptr && (toMember->IsBeingInfluenced() || toMember->IsInfluencing())) ||
			    (fromMember != nullptr && fromMember->IsInfluencing()))
				found = member;
		}
		// The recipient carries the modifier, but no member could be named as its source, so there
		// is nothing to fill the text with.
		if (found == nullptr)
			return Localise("ERROR");
		CLocalisedText text{CString("DIP_ALLREADY_INF")};
		text.AddStringArgument(CString("NATION"), found->GetTag().GetName());
		text.AddStringArgument(CString("RECIPIENT"), GetTarget().GetName());
		// The two relations run in opposite directions: a CInfluence goes from the member to the
		// recipient, a CAlign from the recipient to the member, so the arguments swap. The
		// influence's date wins if both are listed; with neither, DATE is left out.
		if (const CRelation* influence = FindRelation(CInfluence::GetTypeId(), found->GetTag(), GetTarget()))
			text.AddStringArgument(CString("DATE"),
			                       static_cast<const CInfluence*>(influence)->GetRelationChangeDate().ToDisplayString());
		else if (const CRelation* align = FindRelation(CAlign::GetTypeId(), GetTarget(), found->GetTag()))
			text.AddStringArgument(CString("DATE"), static_cast<const CAlign*>(align)->GetRelationChangeDate().ToDisplayString());
		return Localise(text);
	}
	return Localise("INFLDESC");
}

CString CInfluenceNation::GetDescription() const
{
	if (GetValue() == 0)
	{
		CLocalisedText text{CString("STOPINFLNEWDESC")};
		text.AddStringArgument(CString("RECIPIENT"), GetTarget().GetName());
		return Localise(text);
	}
	const CCountry* actor = CountryOf(GetActor());
	CLocalisedText text{CString("INFLNEWDESC")};
	text.AddStringArgument(CString("RECIPIENT"), GetTarget().GetName());
	text.AddStringArgument(CString("TIME"), InfluenceTime());
	// This shows the stored modifier's value, while the news in Execute looks the align modifier
	// up afresh by the faction's key.
	text.AddStringArgument(CString("VAL"), FormatFixed(AlignTowardsValue(m_pInfluence), 2));
	text.AddStringArgument(CString("FACTION"), FactionName(actor != nullptr ? RealFaction(*actor) : nullptr));
	return Localise(text);
}

void CInfluenceNation::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	if (GetValue() == 0)
	{
		// A stop is passed on without checking that an influence exists; IsSelectable makes that
		// check through m_pInfluence. No influence is charged and no news posted here.
		actor->StopInfluence(*recipient);
		actor->Recalculate();
		recipient->Recalculate();
		return;
	}
	CFaction* faction = RealFaction(*actor);
	// 1. One member of a faction at a time.
	if (faction == nullptr || InfluencedByMember(*recipient, faction))
		return;
	// 2. The relation, linked and listed.
	auto* influence = new CInfluence();
	// The parties and date are set before Start. The register then keeps the relation; without one
	// it is deleted at once, and the cost and news still follow.
	influence->Set(GetActor(), GetTarget(), GetDate());
	influence->Start();
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		diplomacy->AddRelation(influence);
	else
		delete influence;
	// 3. The cost.
	actor->AddDiploInfluence(-Define(CDefines::INFLUENCE_INFLUENCE_COST));
	// 4 and 5. The news.
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	CMessageTokens values = MakeActionNewsTokens(*this);
	values.push_back({CString("VAL"), FormatFixed(AlignTowardsValue(AlignModifierOf(faction)), 2)});
	values.push_back({CString("TIME"), InfluenceTime()});
	values.push_back({CString("FACTION"), FactionName(faction)});
	// The title is that of the local player's own country, whether actor, recipient or bystander.
	// When the player's tag gives no country, the MONARCHTITLE token is left out.
	const CCountry* titled = player == GetActor() ? actor : player == GetTarget() ? recipient : CountryOf(player);
	if (titled != nullptr)
		values.push_back({CString("MONARCHTITLE"), titled->GetGovernmentName()});
	const char* key = player == GetActor() ? "WEINFLUENCE" : player == GetTarget() ? "THEYINFLUENCE" : "OTHERINFLUENCE";
	// Posted before the recalculation, with the influence already charged.
	PostActionNews(*this, key, values, GetTarget(), GetTarget());
	// 6. Both countries anew.
	actor->Recalculate();
	recipient->Recalculate();
}
