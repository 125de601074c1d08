/*
 * Decides when two countries at war may make peace, words the offer and carries it out. The
 * checks, the texts and the execution look the war up afresh through FindWar instead of storing
 * it, so each works on the state of the moment. GetTermsText and Execute both draw the terms from
 * CollectCededProvinces, which keeps the announced terms and the real ones alike as long as the
 * occupations do not change in between. Execute is run per stage of the offer: a proposal is only
 * counted, a refusal only brings news, and the remaining case makes the peace.
 */
#include "diplomaticactions/peaceaction.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "country/listtexts.h"
#include "defs/settings.h"
#include "diplomaticactions/actionnews.h"
#include "diplomaticactions/diplomacyaihooks.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomacy/war.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "messages/message.h"
#include "text/localisedtext.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using FactionActions::CountryOf;
using FactionActions::Localise;

bool InFaction(const CCountry& country)
{
	return GetCountryEnvironment().IsValidFaction(country.GetFaction());
}

// The peace's news: the local player's country's text values, then the two parties.
void PostNews(const CDiplomaticAction& action, const char* key)
{
	CMessageTokens values;
	// Without a local player's country the news carries just the two tags below.
	if (CCountry* local = CountryOf(GetCountryEnvironment().GetLocalPlayerTag()))
		for (const std::pair<CString, CString>& value : local->FillTextValues())
			values.push_back({value.first, value.second});
	values.push_back({CString("ACTOR"), CString(action.GetActor().GetTag())});
	values.push_back({CString("RECIPIENT"), CString(action.GetTarget().GetTag())});
	PostActionNews(action, key, values, action.GetTarget(), action.GetTarget());
}

CString FormatArgument(const char* key, const char* name, const CString& value)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString(name), value);
	return text.Format(CSettings::GetTextSettings());
}
}  // namespace

// Country a's relation to b decides whether there is a war at all; the war object comes second.
// Callers must test for null, which also covers an unknown country a.
CWar* CPeaceAction::FindWar(const CCountryTag& a, const CCountryTag& b)
{
	const CCountry* country = CountryOf(a);
	const CDiplomacyStatus* status = country != nullptr ? country->GetRelation(b.GetIndex()) : nullptr;
	if (status == nullptr || !status->HasWar())
		return nullptr;
	// The relation can say war without holding the war itself; only then is the war list searched.
	if (status->GetWar() != nullptr)
		return status->GetWar();
	return CWarList::GetInstance().FindWarBetween(a, b);
}

// A country in neither list is compared with the first defender and so gives false, as does an
// empty side. With attackers A, B and defenders C, D, only A and C lead.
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
	// Two factions cannot make peace through this action, whoever leads them.
	if (actorFaction && recipientFaction)
		return false;
	const CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return false;
	// A faction member that takes part in this war leaves the peace to its faction's leader. The
	// same rule holds for the recipient below.
	if (actorFaction && !actor->IsFactionLeader() && war->IsMember(GetActor()))
		return false;
	if (recipientFaction && !recipient->IsFactionLeader() && war->IsMember(GetTarget()))
		return false;
	// A faction country that got this far need not be first in its side's list: a faction leader
	// listed third among the attackers may still make the offer. A country outside a faction must
	// lead its side.
	return (actorFaction || LeadsSide(*war, GetActor())) && (recipientFaction || LeadsSide(*war, GetTarget()));
}

// Gives the first obstacle found, so the order of the tests decides which text a player sees when
// several apply. "PEACEDESC" is left for the case where none does.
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
	// The actor's side is settled here; the last line then needs to test only the recipient's.
	if (!actorFaction && !LeadsSide(*war, GetActor()))
		return Localise("PEACE_NOT_LEADER");
	return Localise(recipientFaction || LeadsSide(*war, GetTarget()) ? "PEACEDESC" : "PEACE_NOT_LEADER");
}

CString CPeaceAction::GetDescription() const
{
	if (GetValue() == 0)
		return CString();
	const CWar* war = FindWar(GetActor(), GetTarget());
	// It does not matter which side the target is on: being first in either list picks
	// "PEACENEWALLY", and any other place, or no war, picks "PEACESELF".
	const bool leader = war != nullptr && ((!war->GetAttackers().empty() && war->GetAttackers().front() == GetTarget()) ||
	                                       (!war->GetDefenders().empty() && war->GetDefenders().front() == GetTarget()));
	CLocalisedText text{CString("PEACENEWDESC")};
	text.AddStringArgument(CString("COUNTRY"), CString(GetTarget().GetTag()));
	text.AddStringArgument(CString("RESULT"), GetTermsText());
	text.AddStringArgument(CString("SELF"), Localise(leader ? "PEACENEWALLY" : "PEACESELF"));
	return text.Format(CSettings::GetTextSettings());
}

CString CPeaceAction::GetTermsText() const
{
	const CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return Localise("PEACENEWWITHE");
	// The two countries are sorted by side, not by who offers, because the collection below works
	// by side. If the actor defends, the target is the attacking country.
	const bool actorDefends = war->IsDefender(GetActor());
	const CCountryTag attacking = actorDefends ? GetTarget() : GetActor();
	const CCountryTag defending = actorDefends ? GetActor() : GetTarget();
	std::vector<CCountryTag> defendersTo;
	std::vector<CCountryTag> attackersTo;
	// The third argument is the enemy of the side that cedes: the defenders' losses are collected
	// against the attacking country, the attackers' against the defending one.
	const std::vector<SCededProvinces> defendersCede =
		CollectCededProvinces(*war, false, attacking, defending, defendersTo);
	const std::vector<SCededProvinces> attackersCede =
		CollectCededProvinces(*war, true, defending, attacking, attackersTo);
	if (defendersCede.empty() && attackersCede.empty())
		return Localise("PEACENEWWITHE");
	// "US" is the actor's side.
	const bool actorAttacks = !actorDefends;
	CString text;
	// Goes through the receivers first and the losing countries second, so everything one receiver
	// gains from a side stands together. A country that cedes two provinces to A and one to B gets
	// two lines, one under each receiver.
	auto lines = [&](const std::vector<SCededProvinces>& ceded, const std::vector<CCountryTag>& recipients,
	                 bool attackers) {
		for (const CCountryTag& receiver : recipients)
			for (const SCededProvinces& entry : ceded)
			{
				CList<CProvince*> provinces;
				for (CProvince* province : entry.m_Provinces)
					if (province->GetPeaceRecipient().GetIndex() == receiver.GetIndex())
						provinces.AddTail(province);
				// Not every losing country cedes something to every receiver; such pairs give no
				// line.
				if (provinces.IsEmpty())
					continue;
				// The test asks whether the losing side is the actor's. For a defending actor
				// actorAttacks is false, so the defenders' losses (false == false) read
				// "PEACENEWPROVUS" and the attackers' (true == false) "PEACENEWPROVTHEM".
				text += FormatArgument(attackers == actorAttacks ? "PEACENEWPROVUS" : "PEACENEWPROVTHEM", "NATION",
				                       CString(entry.m_Country.GetTag()));
				text += FormatProvinceList(provinces);
				text += "\xA7W ";
				text += FormatArgument("PEACETO", "REC", CString(receiver.GetTag()));
				text += "\n";
			}
	};
	lines(attackersCede, attackersTo, true);
	lines(defendersCede, defendersTo, false);
	return text;
}

int CPeaceAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_PeaceAction", GetActor(), GetTarget(), GetTarget());
}

void CPeaceAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void CPeaceAction::Execute()
{
	if (GetType() == PROPOSE)
	{
		// No terms are fixed at the proposal; they are worked out when the offer is accepted.
		if (CCountry* actor = CountryOf(GetActor()))
			actor->AddGameCount(GAME_PEACE_OFFERED);
		return;
	}
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	if (GetType() == DECLINE)
	{
		// Only the offering country's player hears of the refusal.
		if (!player.IsNull() && player == GetActor())
		{
			PlayActionSound("diplomaticfailure");
			PostNews(*this, "PEACEDECLINE");
		}
		return;
	}
	// The war may have ended before the answer came; an acceptance then changes nothing and is not
	// counted.
	CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return;
	if (CCountry* actor = CountryOf(GetActor()))
		actor->AddGameCount(GAME_PEACE_ACCEPTED);
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	// The terms: occupied provinces with a core of the occupying side change hands.
	const bool actorDefends = war->IsDefender(GetActor());
	const CCountryTag attacking = actorDefends ? GetTarget() : GetActor();
	const CCountryTag defending = actorDefends ? GetActor() : GetTarget();
	std::vector<CCountryTag> unused;
	// Both sides' losses are collected before any province changes hands, so that the first
	// transfers cannot alter what the second collection finds. The receivers' list is not needed
	// here, because each province carries its own receiver.
	std::vector<SCededProvinces> ceded = CollectCededProvinces(*war, false, attacking, defending, unused);
	std::vector<SCededProvinces> fromAttackers = CollectCededProvinces(*war, true, defending, attacking, unused);
	ceded.insert(ceded.end(), fromAttackers.begin(), fromAttackers.end());
	for (const SCededProvinces& entry : ceded)
		for (CProvince* province : entry.m_Provinces)
			province->SetOwnerAndController(province->GetPeaceRecipient(), today, true, false, false);

	// Every other occupation between the two sides ends.
	const std::vector<CCountryTag> attackers = war->GetAttackers();
	// Both lists are copies. The removals below change the war's own lists, which would upset
	// loops running over them, and the former attackers are still needed once they have left.
	const std::vector<CCountryTag> defenders = war->GetDefenders();
	// This must follow the transfers: a ceded province already belongs to its receiver, so it no
	// longer counts as owned by the losing side and is not given back.
	for (const CCountryTag& attacker : attackers)
		for (const CCountryTag& defender : defenders)
		{
			CCountry* a = CountryOf(attacker);
			CCountry* d = CountryOf(defender);
			if (a != nullptr)
				a->ReturnProvincesOwnedBy(defender);
			if (d != nullptr)
				d->ReturnProvincesOwnedBy(attacker);
		}
	// The sides leaving the war below stamp today as the last war of every pair, in both
	// directions: the truce counts from the peace.

	// Both sides of several countries leave whole; a side of several facing a single enemy
	// stays listed in a war that has no enemy left.
	if (attackers.size() > 1 && defenders.size() > 1)
	{
		for (const CCountryTag& defender : defenders)
			war->RemoveDefender(defender, true);
		for (const CCountryTag& attacker : attackers)
			war->RemoveAttacker(attacker, true);
	}
	else
	{
		// The sizes come from the copies, so the first removal cannot sway the second test. In a
		// war of one against one both leave; with three attackers against one defender only the
		// defender leaves, and its empty side sends the war to the ended ones at the bottom.
		if (attackers.size() == 1)
			war->RemoveAttacker(attackers.front(), true);
		if (defenders.size() == 1)
			war->RemoveDefender(defenders.front(), true);
	}
	for (const CCountryTag& attacker : attackers)
		if (CCountry* country = CountryOf(attacker))
		{
			country->OnWarSituationChanged();
			GetDiplomacyAIHooks().PeaceMade(*country, today);
		}

	// The offering country's player and the attacking side's players hear of the peace.
	if (!player.IsNull() && (player == GetActor() || war->IsAttacker(player)))
	{
		PlayActionSound("diplomaticsuccess");
		PostNews(*this, "PEACEACCEPT");
	}
	// A war without an enemy left goes to the ended wars.
	if (war->GetAttackers().empty() || war->GetDefenders().empty())
		CWarList::GetInstance().EndWar(war);
}

// Asks each country of the side for its own handover against the enemy and keeps the side's order.
// Without a running game the result is empty.
std::vector<SCededProvinces> CollectCededProvinces(const CWar& war, bool attackers, const CCountryTag& enemy,
                                                   const CCountryTag& other, std::vector<CCountryTag>& recipients)
{
	(void)other;
	std::vector<SCededProvinces> ceded;
	const CUnitEnvironment& game = GetUnitEnvironment();
	for (const CCountryTag& tag : attackers ? war.GetAttackers() : war.GetDefenders())
	{
		CCountry* country = CountryOf(tag);
		if (country == nullptr || !game.HasGame())
			continue;
		SCededProvinces entry{tag, {}};
		for (int id : country->CollectPeaceHandover(enemy))
			if (CProvince* province = game.GetProvince(id))
			{
				entry.m_Provinces.push_back(province);
				const CCountryTag receiver = province->GetPeaceRecipient();
				// Receivers are compared by index and kept in the order they first appear:
				// provinces going to A, B and A give the list A, B. The list is not cleared first,
				// so a caller may gather both sides in one.
				if (std::none_of(recipients.begin(), recipients.end(),
				                 [&](const CCountryTag& known) { return known.GetIndex() == receiver.GetIndex(); }))
					recipients.push_back(receiver);
			}
		// Countries that lose nothing are left out, so an empty result means that this side cedes
		// no province.
		if (!entry.m_Provinces.empty())
			ceded.push_back(std::move(entry));
	}
	return ceded;
}

bool IsCapitalCedable(const CProvince& province)
{
	const CCountryTag owner = province.GetOwner();
	const CCountry* country = CountryOf(owner);
	const CUnitEnvironment& game = GetUnitEnvironment();
	if (country == nullptr || !game.HasGame())
		return false;
	// A country of one province gives it up only as somebody's subject.
	if (country->GetNumberOfOwnedProvinces() == 1)
		return country->IsSubject();
	// A port alone does not count; it needs a naval base as well.
	const auto isNavalPort = [](const CProvince& p) { return p.HasPort() && p.HasNavalBase(); };
	// Other naval ports matter only when the capital is one itself. An inland capital skips this
	// test and is judged by its neighbours alone.
	if (isNavalPort(province))
		for (int id : country->GetOwnedProvinces())
			if (const CProvince* other = game.GetProvince(id); other != nullptr && other != &province && isNavalPort(*other))
				return false;
	// One neighbouring province of the same owner is enough to rule the capital out.
	if (const CProvinceTemplate* shape = province.GetTemplate())
		for (const SAdjacency& adjacency : shape->GetAdjacencies())
			if (const CProvince* neighbour = game.GetProvince(adjacency.province);
			    neighbour != nullptr && neighbour->GetOwner().GetIndex() == owner.GetIndex())
				return false;
	// What remains is a capital cut off from its owner's other land, such as an island that is
	// also the owner's only naval port.
	return true;
}
