/*
 * Guarantees are judged, explained and carried out here, with the active diplomacy register as the
 * shared list of them. IsValid and IsSelectable read the actor's status toward the target, and
 * GetTooltip returns the text of the first obstacle it meets. Execute either ends the actor's
 * guarantee, found through FindGuarantee, or makes new ones through AddGuarantee. It charges
 * influence without testing the balance again, so that test rests with IsSelectable. Both
 * countries are recalculated last, once relations, influence and news are done.
 */
#include "diplomaticactions/guaranteeaction.h"

#include "defs/rule.h"
#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"

using namespace FactionActions;

namespace
{
// The register's guarantee of the guarantor for the guaranteed country; null for none.
CRelation* FindGuarantee(const CCountryTag& guarantor, const CCountryTag& guaranteed)
{
	// Direction counts: a guarantee given in return by the guaranteed country does not match. The
	// first match ends the search.
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		for (CRelation* relation : diplomacy->GetRelations())
			if (relation->GetType() == CGuarantee::GetTypeId() && relation->GetFirst() == guarantor &&
			    relation->GetSecond() == guaranteed)
				return relation;
	return nullptr;
}

// A guarantee in either direction between the two.
bool HasAnyGuarantee(const CDiplomacyStatus& status)
{
	return status.IsGuaranting() || status.IsGuaranteed();
}

void AddGuarantee(const CCountryTag& guarantor, const CCountryTag& guaranteed, const CKyvDate& date, bool forFaction)
{
	auto* guarantee = new CGuarantee(forFaction);
	// The parties and the date must be in place before the guarantee is listed or applied, since
	// FindGuarantee recognises it by its two parties.
	guarantee->Set(guarantor, guaranteed, date);
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		diplomacy->AddRelation(guarantee);
	guarantee->Apply();
	// A listed guarantee stays alive for the register until a revoke deletes it. With no register
	// nothing would hold the object, so it is deleted here, but only after Apply has used it.
	if (CDiplomacy::GetActive() == nullptr)
		delete guarantee;
}
}  // namespace

bool CGuaranteeAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	// Without a status neither kind of action is valid, and a war rules out both.
	if (status == nullptr || status->HasWar())
		return false;
	// A revoke needs the actor's own guarantee; a guarantee needs none either way.
	return GetValue() != 0 ? !HasAnyGuarantee(*status) : status->IsGuaranting();
}

// The value is not consulted: a guarantee in either direction refuses the action, so a revoke,
// which needs one, does not pass here.
bool CGuaranteeAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	// Having exactly the cost is enough: for a cost of 5, an influence of 5.000 passes and 4.999
	// does not.
	if (actor->GetDiplomaticInfluence() < Define(CDefines::GUARANTEE_INFLUENCE_COST))
		return false;
	// The limit itself is still allowed; only a neutrality above it refuses.
	if (Define(CDefines::GUARANTEE_NEUTRALITY_LIMIT) < actor->GetNeutrality())
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	return status != nullptr && !status->HasWar() && !HasAnyGuarantee(*status);
}

// The order of the tests decides which text wins when several obstacles hold: a diplomat under way
// hides a lack of influence, which in turn hides an existing guarantee or a war.
CString CGuaranteeAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr)
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	if (actor->GetDiplomaticInfluence() < Define(CDefines::GUARANTEE_INFLUENCE_COST))
		return NoInfluenceText(CDefines::GUARANTEE_INFLUENCE_COST, 2);
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status != nullptr && status->IsGuaranting())
		return Localise("HASGUARANT");
	if (status != nullptr && status->IsGuaranteed())
		return Localise("THEYGUARANT");
	if (status != nullptr && status->HasWar())
		return Localise("WEWAR");
	const CFixedPoint limit = Define(CDefines::GUARANTEE_NEUTRALITY_LIMIT);
	if (limit < actor->GetNeutrality())
	{
		CLocalisedText text{CString("DIP_TO_NEUTR")};
		text.AddStringArgument(CString("NOW"), FormatFixed(actor->GetNeutrality(), 2));
		// Three decimals with trailing zeros dropped: a limit of 62.500 reads "62.5" and one of
		// 60.000 reads "60", while the current value above keeps its two decimals.
		text.AddStringArgument(CString("LIM"), FormatFixed(limit, 3, true));
		return Localise(text);
	}
	return Localise("GUARANTDESC");
}

CString CGuaranteeAction::GetDescription() const
{
	CLocalisedText text{CString("GUARANTNEWDESC")};
	text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
	CString description = Localise(text);
	const CCountry* actor = CountryOf(GetActor());
	if (actor != nullptr && actor->GetRules().GetValue(CRule::RULE_ALLIANCE_GUARANTEE))
		description += CString("\n") + Localise("ALLIES_GUARANT");
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	cost.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::GUARANTEE_INFLUENCE_COST), 2));
	return description + "\n" + Localise(cost);
}

void CGuaranteeAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	if (GetValue() == 0)
	{
		if (CRelation* guarantee = FindGuarantee(GetActor(), GetTarget()))
		{
			// The guarantee is undone and taken off the register before it is deleted, so the list
			// never holds a dead pointer. Guarantees that other faction members gave are not
			// looked for.
			guarantee->Remove();
			if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
				diplomacy->RemoveRelation(guarantee);
			delete guarantee;
		}
		actor->AddRelationValue(GetTarget(), Define(CDefines::REVOKE_GUARANTEE_RELATION_CHANGE));
		actor->AddDiploInfluence(-Define(CDefines::REVOKE_GUARANTEE_INFLUENCE_COST));
		PostPartiesNews(*this, MakeActionNewsTokens(*this), "GUARACANCELTOTHEM", "GUARACANCELTOUS", "GUARACANCELTOTHEM");
		actor->Recalculate();
		recipient->Recalculate();
		return;
	}
	// 1. The actor's own guarantee; 2. those of its faction's other members.
	AddGuarantee(GetActor(), GetTarget(), GetDate(), false);
	// An actor in no real faction gives an empty member list, so the loop adds nothing. The actor
	// is skipped because its own guarantee was made just above.
	if (actor->GetRules().GetValue(CRule::RULE_ALLIANCE_GUARANTEE))
		for (const CCountryTag& member : MembersOf(RealFaction(*actor)))
			if (!(member == GetActor()))
				AddGuarantee(member, GetTarget(), GetDate(), true);
	// 3. The cost; 4. the news; 5. both countries anew.
	actor->AddDiploInfluence(-Define(CDefines::GUARANTEE_INFLUENCE_COST));
	PostPartiesNews(*this, MakeActionNewsTokens(*this), "WEGUARAT", "GUARATOUS", "GUARATOOTHER");
	actor->Recalculate();
	recipient->Recalculate();
}
