/*
 * Lets the actor share one technology category with the target, or takes back what it shared. The
 * value picks the direction in nearly every method: a proposal has a price and needs a category, a
 * cancellation has neither. The category is held as a pointer into the technology database and
 * saved as its index, so reading has to look it up again.
 */
#include "diplomaticactions/sharetechnologyaction.h"

#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "technology/technologydatabase.h"

using namespace FactionActions;

CFixedPoint CShareTechnologyAction::GetProposalCost() const
{
	return GetValue() != 0 ? Define(CDefines::SHARE_TECH_INFLUENCE_COST) : CFixedPoint();
}

bool CShareTechnologyAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || status == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    actor->HasDiplomatEnroute(GetTarget()) || status->HasWar())
		return false;
	// Influence equal to the price is enough: at a price of 5, 5.00 passes and 4.99 does not. The
	// category is not looked at here; IsValid tests it.
	return GetValue() == 0 || !(actor->GetDiplomaticInfluence() < Define(CDefines::SHARE_TECH_INFLUENCE_COST));
}

bool CShareTechnologyAction::IsValid() const
{
	// A cancellation is valid without a category or an existing share; Execute itself checks that
	// both countries exist.
	if (GetValue() == 0)
		return true;
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* target = CountryOf(GetTarget());
	return actor != nullptr && target != nullptr && actor != target && CanShareTechnology(m_pCategory, *actor, *target);
}

CString CShareTechnologyAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	if (GetValue() != 0 && actor->GetDiplomaticInfluence() < Define(CDefines::SHARE_TECH_INFLUENCE_COST))
		return NoInfluenceText(CDefines::SHARE_TECH_INFLUENCE_COST, 0);
	return Localise(GetValue() != 0 ? "SHARE_TECH_DESC" : "CANCEL_SHARE_TECH_DESC");
}

CString CShareTechnologyAction::GetDescription() const
{
	if (GetValue() != 0)
		return CString();
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* target = CountryOf(GetTarget());
	// Missing countries give -1, which ends in the same text as no share. Index 0 does not count
	// as a field either, in line with ReadToken.
	const int shared = actor != nullptr && target != nullptr ? actor->GetSharedTechnologyWith(*target) : -1;
	if (shared > 0)
	{
		CLocalisedText text{CString("CANCEL_SHARE_TECH_INFO")};
		text.AddStringArgument(CString("TECH"), Localise(CLocalisedText(CTechnologyDataBase::GetInstance().GetCategoryByIndex(shared).GetName())));
		text.AddStringArgument(CString("COUNTRY"), CString(GetTarget().GetTag()));
		return Localise(text);
	}
	CLocalisedText text{CString("CANCEL_SHARE_TECH_INFO_NO")};
	text.AddStringArgument(CString("COUNTRY"), CString(GetTarget().GetTag()));
	return Localise(text);
}

void CShareTechnologyAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* target = CountryOf(GetTarget());
	if (actor == nullptr || target == nullptr || actor == target)
		return;
	if (GetValue() == 0)
	{
		actor->RevokeTechnologySharesTo(target);
		return;
	}
	// Tested before the price is taken, so an action without a usable field costs nothing.
	if (m_pCategory == nullptr || !m_pCategory->IsValid())
		return;
	actor->AddDiploInfluence(-Define(CDefines::SHARE_TECH_INFLUENCE_COST));
	// The target's present licensor, if any, stops sharing everything with it first.
	actor->GrantTechnologyShare(m_pCategory->GetIndex(), target);
}

void CShareTechnologyAction::Write(CWriter& writer) const
{
	CDiplomaticAction::Write(writer);
	if (m_pCategory != nullptr && m_pCategory->IsValid())
		writer.WriteInt(GetOrAddKeywordId("technology"), m_pCategory->GetIndex());
}

void CShareTechnologyAction::ReadToken(CReader& reader, int key)
{
	if (reader.GetKey().GetString() != "technology")
	{
		CDiplomaticAction::ReadToken(reader, key);
		return;
	}
	// The starting value 0 is itself rejected below, so it stands for no field.
	int index = 0;
	reader.ReadInt(index);
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	// With 10 categories the indices 1 to 9 are accepted, while 0, 10 and negative numbers clear
	// the field.
	m_pCategory = index > 0 && index < technologies.GetNumberOfCategories() ? &technologies.GetCategoryByIndex(index) : nullptr;
}
