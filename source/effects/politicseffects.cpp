#include "effects/politicseffects.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomacy/war.h"
#include "effects/effectaihooks.h"
#include "effects/effecttext.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Party values are percent in thousandths: 0 to 100.000.
constexpr int64_t MAX_PARTY_VALUE = 100000;

// Adds the change to the ideology's entry of the table, held within 0 and 100 %.
void AddPartyValue(CIdeologyData& table, const CIdeology& ideology, int32_t change)
{
	const int64_t sum = std::clamp<int64_t>(int64_t{table.GetValue(ideology).GetRaw()} + change, 0, MAX_PARTY_VALUE);
	table.SetValue(ideology, CFixedPoint::FromRaw(static_cast<int32_t>(sum)), CIdeologyData::COLUMN_EFFECTS);
}

// The minister registered under the number, when the id names one (type 38) that is a
// real minister; null otherwise.
CMinister* FindMinister(int32_t number)
{
	auto* minister = dynamic_cast<CMinister*>(FindObjectById(CID(CMinister::ID_TYPE, number)));
	return minister != nullptr && minister->IsValid() ? minister : nullptr;
}

bool IsMember(const CFaction& faction, const CCountryTag& tag)
{
	std::vector<CCountryTag> members;
	GetCountryEnvironment().GetFactionMembers(&faction, members);
	for (const CCountryTag& member : members)
		if (member.GetIndex() == tag.GetIndex())
			return true;
	return false;
}

bool HasTag(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	return std::any_of(tags.begin(), tags.end(), [&](const CCountryTag& entry) { return entry.GetIndex() == tag.GetIndex(); });
}
}  // namespace

int COrganisationEffect::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	if (m_Value.GetRaw() != 0 && country.GetRulingIdeology() != nullptr)
		AddPartyValue(country.AccessIdeologyOrganization(), *country.GetRulingIdeology(), m_Value.GetRaw());
	return 0;
}

int CPopularityEffect::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	if (m_Value.GetRaw() != 0 && country.GetRulingIdeology() != nullptr)
		AddPartyValue(country.AccessIdeologyPopularity(), *country.GetRulingIdeology(), m_Value.GetRaw());
	return 0;
}

int CAllOrganisationPopularityEffect::Execute(CEventScope& scope, int) const
{
	if (m_pIdeology == nullptr)
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	// Held within 0 and 100 % like the ruling party's values.
	if (m_Organisation.GetRaw() != 0)
		AddPartyValue(country.AccessIdeologyOrganization(), *m_pIdeology, m_Organisation.GetRaw());
	if (m_Popularity.GetRaw() != 0)
		AddPartyValue(country.AccessIdeologyPopularity(), *m_pIdeology, m_Popularity.GetRaw());
	return 0;
}

int CRemoveMinisterEffect::Execute(CEventScope& scope, int) const
{
	CMinister* minister = FindMinister(m_nValue / 1000);
	if (minister == nullptr)
		return 0;
	// Only a minister of today: not dead yet, not still to come.
	const CKyvDate today = CCountry::GetToday();
	if (minister->GetDeathDate() < today || minister->GetStartDate() > today)
		return 0;
	minister->Remove(scope._Country);
	return 0;
}

int CReplaceMinisterEffect::Execute(CEventScope& scope, int) const
{
	if (m_pPosition == nullptr)
		return 0;
	CMinister* minister = FindMinister(m_nValue / 1000);
	if (minister == nullptr || !minister->CanTakePosition(*m_pPosition))
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	const CMinister* holder = country.GetMinister(m_pPosition->GetIndex());
	if (holder == nullptr || holder->GetId() != minister->GetId())
		country.SetMinister(m_pPosition->GetIndex(), minister);
	return 0;
}

int CFormGovernmentInExileAction::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	const CCountryTag& from = scope._FromCountry;
	if (!from.IsNull() && from.GetCountry() != nullptr)
	{
		// The provinces the country still controls on the continent of the FROM country's
		// capital, or in an area that borders one the FROM country holds, go over to it.
		const CProvince* fromCapital = from.GetCountry()->GetCapitalLocation();
		const CContinent* continent = fromCapital != nullptr ? fromCapital->GetContinent() : nullptr;
		std::vector<CProvince*> collected;
		for (int id : country.GetControlledProvinces())
		{
			CProvince* province = CTriggerEnvironment::FindProvince(id);
			if (province == nullptr)
				continue;
			bool take = continent != nullptr && province->GetContinent() == continent;
			if (!take)
				if (const COwnerArea* area = province->GetOwnerArea())
					for (const SAreaNeighbour* neighbour : area->GetNeighbours())
					{
						if (neighbour == nullptr || neighbour->area == nullptr || neighbour->area->GetProvinces().IsEmpty())
							continue;
						const CProvince* first = neighbour->area->GetProvinces().GetHeadData();
						if (first != nullptr && first->GetController().GetIndex() == from.GetIndex())
						{
							take = true;
							break;
						}
					}
			if (take)
				collected.push_back(province);
		}
		// Changing control changes the list walked above: the provinces are collected first.
		const CKyvDate today = CCountry::GetToday();
		for (CProvince* province : collected)
			province->SetController(from, today, true, false);
		if (!collected.empty())
		{
			RebuildAccessAreaGroups();
			RebuildAlliedAreaGroups();
		}
	}
	country.SetGovernmentInExile(m_bValue);
	return 0;
}

int CJoinFactionEffect::Execute(CEventScope& scope, int) const
{
	if (m_pFaction == nullptr)
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	if (IsMember(*m_pFaction, country.GetTag()))
		return 0;
	// Factions are shared definitions; the country joins through its own operation.
	country.JoinFaction(const_cast<CFaction*>(m_pFaction), false, true);
	return 0;
}

int CLeaveFactionEffect::Execute(CEventScope& scope, int) const
{
	if (m_pFaction == nullptr)
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	const CCountryTag tag = country.GetTag();
	if (!IsMember(*m_pFaction, tag))
		return 0;
	const CCountryTag leader = GetCountryEnvironment().GetFactionLeader(m_pFaction);
	if (leader.GetIndex() == tag.GetIndex())
		return 0;
	// The country leaves the wars its faction's leader leads; wars another country leads
	// are its own and it stays in them. The list is copied: leaving may end a war.
	const std::vector<CWar*> wars = CWarList::GetInstance().GetActiveWars();
	for (CWar* war : wars)
	{
		const std::vector<CCountryTag>& attackers = war->GetAttackers();
		const std::vector<CCountryTag>& defenders = war->GetDefenders();
		if (HasTag(attackers, tag) && attackers.front().GetIndex() == leader.GetIndex())
			war->RemoveAttacker(tag, true);
		else if (HasTag(defenders, tag) && defenders.front().GetIndex() == leader.GetIndex())
			war->RemoveDefender(tag, true);
	}
	country.OnWarSituationChanged();
	// It leaves the faction it is in, whichever the effect named.
	country.LeaveFaction(false);
	return 0;
}

int CAddAIStrategyEffect::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	if (m_pStrategy != nullptr)
		GetEffectAIHooks().AddEventStrategy(country, *m_pStrategy);
	return 0;
}

int CFixedAIStrategyEffect::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	country.SetFixedAIStrategy(m_bValue);
	// A fixed strategy keeps its personality and stops scoring.
	GetEffectAIHooks().SetStrategyStatic(country, m_bValue);
	return 0;
}

// Descriptions ----------------------------------------------------------------------------

namespace
{
// The ruling party's organisation or popularity line; a held value of 0 or less takes
// the remove key and shows the loss without its sign.
CString RulingPartyText(const CEventScope& scope, const CFixedPoint& value, const char* add, const char* remove)
{
	const bool removing = value.GetRaw() < 1;
	CLocalisedText text(CString(removing ? remove : add));
	const CCountry* country = scope._Country.GetCountry();
	const CIdeology* ideology = country != nullptr ? country->GetRulingIdeology() : nullptr;
	text.AddStringArgument("NAME", ideology != nullptr ? ideology->GetCountryName(CString(scope._Country.GetTag())) : CString());
	text.AddStringArgument("VALUE", CString(removing ? CFixedPoint::FromRaw(-value.GetRaw()) : value));
	return EffectText::Format(text);
}
}  // namespace

CString COrganisationEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return RulingPartyText(scope, m_Value, "ADD_RULING_PARTY_ORG_EFFECT", "REMOVE_RULING_PARTY_ORG_EFFECT");
}

CString CPopularityEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return RulingPartyText(scope, m_Value, "ADD_RULING_PARTY_POP_EFFECT", "REMOVE_RULING_PARTY_POP_EFFECT");
}

CString CFormGovernmentInExileAction::GetOwnText(const CEventScope&, CString, int) const
{
	// Both keys are spelled so in the localisation files.
	return EffectText::Localise(CString(m_bValue ? "FORM_GOVERMENT_IN_EXILE" : "REVOKE_GOVERMENT_IN_EXILE"));
}

CString CRemoveMinisterEffect::GetOwnText(const CEventScope&, CString, int) const
{
	const CMinister* minister = FindMinister(m_nValue / 1000);
	if (minister == nullptr)
		return CString();
	CLocalisedText text(CString("REMOVE_MINISTER_EFFECT"));
	text.AddStringArgument("NAME", minister->GetName());
	return EffectText::Format(text);
}

namespace
{
CString FactionText(const CFaction& faction, const char* key)
{
	CLocalisedText text{CString(key)};
	text.AddTextArgument("FACTION", CLocalisedText(EffectText::Yellow(faction.GetLocalisedName())));
	return EffectText::Format(text);
}
}  // namespace

CString CJoinFactionEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	if (m_pFaction == nullptr || IsMember(*m_pFaction, scope._Country))
		return CString();
	return FactionText(*m_pFaction, "JOIN_FACTION_EFFECT");
}

CString CLeaveFactionEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	// The leader cannot leave its own faction.
	if (m_pFaction == nullptr || !IsMember(*m_pFaction, scope._Country) || m_pFaction->GetFactionLeader() == scope._Country)
		return CString();
	return FactionText(*m_pFaction, "LEAVE_FACTION_EFFECT");
}

CString CReplaceMinisterEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	if (m_pPosition == nullptr)
		return CString();
	const CMinister* minister = FindMinister(m_nValue / 1000);
	if (minister == nullptr || !minister->CanTakePosition(*m_pPosition))
		return CString();
	const CCountry* country = scope._Country.GetCountry();
	const CMinister* holder = country != nullptr ? country->GetMinister(m_pPosition->GetIndex()) : nullptr;
	if (holder != nullptr && holder->GetId() == minister->GetId())
		return CString();
	CLocalisedText text(CString("REPLACE_MINISTER_EFFECT"));
	text.AddStringArgument("NAME", minister->GetName());
	text.AddStringArgument("POSITION", m_pPosition->GetName());
	return EffectText::Format(text);
}

namespace
{
// A loss in red under the add key, so that a mixed change shows which way each goes.
CString PartyChange(const CFixedPoint& value, bool removing)
{
	if (!removing && value.GetRaw() < 0)
		return EffectText::Coloured(EffectText::RED, CString(value));
	return CString(value);
}
}  // namespace

CString CAllOrganisationPopularityEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	if (m_pIdeology == nullptr)
		return CString();
	const bool removing = m_Organisation.GetRaw() < 0 && m_Popularity.GetRaw() < 0;
	CLocalisedText text(CString(removing ? "REMOVE_ORGANISATION_POPULARITY_EFFECT" : "ADD_ORGANISATION_POPULARITY_EFFECT"));
	text.AddStringArgument("IDEOLOGY", m_pIdeology->GetCountryName(CString(scope._Country.GetTag())));
	text.AddStringArgument("ORGANISATION", PartyChange(m_Organisation, removing));
	text.AddStringArgument("POPULARITY", PartyChange(m_Popularity, removing));
	return EffectText::Format(text);
}
