#include "diplomacy/peaceaction.h"

#include "country/country.h"
#include "diplomacy/actionnews.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticanswers.h"
#include "diplomacy/diploscore.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "map/province.h"
#include "messages/message.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
CCountry* CountryOf(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

CString Localise(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}

bool InFaction(const CCountry& country)
{
	return GetCountryEnvironment().IsValidFaction(country.GetFaction());
}

void PostNews(const CDiplomaticAction& action, const char* key)
{
	PostActionNews(action, key, MakeActionNewsTokens(action), action.GetTarget(), CCountryTag());
}
}  // namespace

CPeaceAction::CPeaceAction() : CDiplomaticAction(GetTypeId())
{
	SetDate(GetCountryEnvironment().GetCurrentDate());
	SetLastCommandDate(GetDate());
}

CPeaceAction::CPeaceAction(const CCountryTag& actor, const CCountryTag& recipient) : CPeaceAction()
{
	SetActor(actor);
	SetTarget(recipient);
}

int CPeaceAction::GetTypeId()
{
	return GetKeywordId("peace_action");
}

CWar* CPeaceAction::FindWar(const CCountryTag& a, const CCountryTag& b)
{
	const CCountry* country = CountryOf(a);
	const CDiplomacyStatus* status = country != nullptr ? country->GetRelation(b.GetIndex()) : nullptr;
	if (status == nullptr || !status->HasWar())
		return nullptr;
	if (status->GetWar() != nullptr)
		return status->GetWar();
	return CWarList::GetInstance().FindWarBetween(a, b);
}

bool CPeaceAction::LeadsSide(const CWar& war, const CCountryTag& country)
{
	const std::vector<CCountryTag>& side = war.IsAttacker(country) ? war.GetAttackers() : war.GetDefenders();
	return !side.empty() && side.front().GetIndex() == country.GetIndex();
}

bool CPeaceAction::IsValid() const
{
	return FindWar(GetActor(), GetTarget()) != nullptr;
}

bool CPeaceAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (actor->HasDiplomatEnroute(GetTarget()))
		return false;
	const bool actorFaction = InFaction(*actor);
	const bool recipientFaction = InFaction(*recipient);
	if (actorFaction && recipientFaction)
		return false;
	const CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return false;
	if (actorFaction && !actor->IsFactionLeader() && war->IsMember(GetActor()))
		return false;
	if (recipientFaction && !recipient->IsFactionLeader() && war->IsMember(GetTarget()))
		return false;
	return (actorFaction || LeadsSide(*war, GetActor())) && (recipientFaction || LeadsSide(*war, GetTarget()));
}

CString CPeaceAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
	{
		CLocalisedText text{CString("ENROUTE")};
		text.AddStringArgument(CString("DATE"), actor->GetDiplomatDate(GetTarget().GetIndex()).ToDisplayString());
		return text.Format(CSettings::GetTextSettings());
	}
	const bool actorFaction = InFaction(*actor);
	const bool recipientFaction = InFaction(*recipient);
	if (actorFaction && recipientFaction)
		return Localise("PEACE_FACTION");
	if ((actorFaction && !actor->IsFactionLeader()) || (recipientFaction && !recipient->IsFactionLeader()))
		return Localise("PEACE_NOT_LEADER");
	// Without a war there are no sides to lead.
	const CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return Localise("PEACE_NOT_LEADER");
	if (!actorFaction && !LeadsSide(*war, GetActor()))
		return Localise("PEACE_NOT_LEADER");
	return Localise(recipientFaction || LeadsSide(*war, GetTarget()) ? "PEACEDESC" : "PEACE_NOT_LEADER");
}

CString CPeaceAction::GetDescription() const
{
	CLocalisedText text{CString("PEACENEWDESC")};
	text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
	return text.Format(CSettings::GetTextSettings());
}

int CPeaceAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_PeaceAction", GetActor(), GetTarget(), GetTarget());
}

void CPeaceAction::AskRecipient(CKyvIdler& idler)
{
	if (GetType() == PROPOSE && GetValue() != 0)
		idler.AddRequestDialog(new CDiplomacyRequestDialog(idler, *this), REQUEST_KIND, GetActor());
}

void CPeaceAction::Execute()
{
	if (GetType() == PROPOSE)
		return;
	if (GetType() == DECLINE)
	{
		PostNews(*this, "PEACEDECLINE");
		return;
	}
	CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return;
	// Every country of one side makes peace with every country of the other.
	const std::vector<CCountryTag> attackers = war->GetAttackers();
	const std::vector<CCountryTag> defenders = war->GetDefenders();
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	std::vector<CCountry*> changed;
	for (const CCountryTag& attacker : attackers)
		for (const CCountryTag& defender : defenders)
			for (auto [from, to] : {std::pair{attacker, defender}, std::pair{defender, attacker}})
				if (CCountry* country = CountryOf(from))
					if (CDiplomacyStatus* status = country->GetRelation(to.GetIndex()); status != nullptr && status->HasWar())
					{
						status->SetWar(nullptr, false);
						status->SetLastWarDate(today);
						if (std::find(changed.begin(), changed.end(), country) == changed.end())
							changed.push_back(country);
					}
	CWarList::GetInstance().EndWar(war);
	PostNews(*this, "PEACEACCEPT");
	for (CCountry* country : changed)
		country->Recalculate();
}
