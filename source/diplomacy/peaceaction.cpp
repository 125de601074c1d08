/*
 * Carries a peace offer between two countries at war from the check of who may make it to the
 * peace itself. IsSelectable and GetTooltip run nearly the same tests, one as a yes or no and the
 * other as a text, and both get the war from FindWar. Execute acts on the action's type: a
 * proposal changes nothing, a refusal only brings news, and an acceptance settles the provinces,
 * clears the war between each attacker and defender and ends the war. That order matters, because
 * the province rules read the war's sides, the statuses and the present controllers before they
 * change.
 */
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
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "messages/message.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The null test comes first, so callers need only check the returned pointer.
CCountry* CountryOf(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

CString Localise(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}

// Asks whether the faction is a real one instead of testing the pointer for null, so a country
// whose faction is not valid counts as having none.
bool InFaction(const CCountry& country)
{
	return GetCountryEnvironment().IsValidFaction(country.GetFaction());
}

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Null both without a game state and for an id the state does not know, so callers test one
// result.
CProvince* ProvinceOf(int id)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetProvince(id) : nullptr;
}

// The provinces a country of one side hands over to its enemies: those it owns and
// another controls that carry the core of the enemy (it goes to the enemy when the enemy
// holds it) or of the occupier's side (it goes to the first such core's country while
// one of that side holds it). Each province comes with its receiver as peace recipient.
void CollectCededProvinces(const CWar& war, const std::vector<CCountryTag>& side, const CCountryTag& enemy,
                           std::vector<CProvince*>& ceded)
{
	for (const CCountryTag& tag : side)
	{
		CCountry* country = CountryOf(tag);
		if (country == nullptr)
			continue;
		// A country of the side that has no war with this enemy cedes nothing, even though it is
		// in the war's list.
		const CDiplomacyStatus* status = country->GetRelation(enemy.GetIndex());
		if (status == nullptr || !status->HasWar())
			continue;
		// The enemies are the list opposite the country's own, so one function serves both sides.
		const std::vector<CCountryTag>& enemies = war.IsDefender(tag) ? war.GetAttackers() : war.GetDefenders();
		for (int id : country->GetOwnedProvinces())
		{
			CProvince* province = ProvinceOf(id);
			// Only occupied provinces can change hands; one the owner still controls is skipped
			// whatever cores it carries.
			if (province == nullptr || province->GetController() == tag)
				continue;
			const CCountryTag controller = province->GetController();
			CCountryTag receiver;
			// The first core that fits decides. With D as owner, E as the enemy and F as E's ally:
			// a province with F's core goes to E when E controls it, and to F when F controls it.
			// If F controls a province with only E's core, E gets it.
			for (const CCountryTag& core : province->GetCores())
			{
				// The owner's own core gives no claim, nor does the core of a country outside the
				// enemy side.
				if (core == tag || !(core == enemy || Contains(enemies, core)))
					continue;
				if (controller == enemy)
				{
					receiver = enemy;
					break;
				}
				if (Contains(enemies, controller))
				{
					receiver = core;
					break;
				}
			}
			// No receiver means no fitting core, or an occupier outside the enemy side. The
			// province is then left to ReturnOccupiedProvinces, which acts only if the occupier is
			// of the other side.
			if (receiver.IsNull())
				continue;
			// The receiver is only noted here; Execute moves the province later, so collecting
			// does not alter the map it reads.
			province->SetPeaceRecipient(receiver);
			ceded.push_back(province);
		}
	}
}

// Every province of the owner that the occupier controls goes back to the owner.
void ReturnOccupiedProvinces(const CCountryTag& occupier, const CCountryTag& owner, const CKyvDate& date)
{
	CCountry* country = CountryOf(owner);
	if (country == nullptr)
		return;
	// The provinces are gathered first, so the walk over the owner's list is over before a
	// controller changes.
	std::vector<CProvince*> occupied;
	for (int id : country->GetOwnedProvinces())
		if (CProvince* province = ProvinceOf(id); province != nullptr && province->GetController() == occupier)
			occupied.push_back(province);
	for (CProvince* province : occupied)
		province->SetController(owner, date, true, false, false);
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

// The default constructor runs first and sets the type and dates; the two countries are filled in
// after it.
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
	// A status can have a war without holding the war object, and then the war list is searched
	// for it.
	if (status->GetWar() != nullptr)
		return status->GetWar();
	return CWarList::GetInstance().FindWarBetween(a, b);
}

bool CPeaceAction::LeadsSide(const CWar& war, const CCountryTag& country)
{
	// A country on neither side is compared with the first defender and so does not lead; an empty
	// side has no leader.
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
	// While a diplomat is on the way to this country, no second offer can be made.
	if (actor->HasDiplomatEnroute(GetTarget()))
		return false;
	const bool actorFaction = InFaction(*actor);
	const bool recipientFaction = InFaction(*recipient);
	// Two faction countries cannot make peace by this action, so at most one of them is in a
	// faction from here on.
	if (actorFaction && recipientFaction)
		return false;
	const CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return false;
	if (actorFaction && !actor->IsFactionLeader() && war->IsMember(GetActor()))
		return false;
	if (recipientFaction && !recipient->IsFactionLeader() && war->IsMember(GetTarget()))
		return false;
	// A faction country got past the leader tests above and needs no place at the head of the
	// list. One without a faction must be first in it: the second attacker cannot offer peace.
	return (actorFaction || LeadsSide(*war, GetActor())) && (recipientFaction || LeadsSide(*war, GetTarget()));
}

CString CPeaceAction::GetTooltip() const
{
	// The first test that fails chooses the text, so the order decides which obstacle the player
	// reads when several apply.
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
	// The score is not worked out here; it comes from the DiploScore_PeaceAction function, called
	// for the recipient.
	return CallDiploScore(GetTarget(), "DiploScore_PeaceAction", GetActor(), GetTarget(), GetTarget());
}

void CPeaceAction::AskRecipient(CKyvIdler& idler)
{
	// Only a proposal with a value other than 0 opens the dialog; answers coming back as the same
	// action do not.
	if (GetType() == PROPOSE && GetValue() != 0)
		idler.AddRequestDialog(new CDiplomacyRequestDialog(idler, *this), REQUEST_KIND, GetActor());
}

// Any type other than PROPOSE and DECLINE is carried out as an acceptance.
void CPeaceAction::Execute()
{
	if (GetType() == PROPOSE)
		return;
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	if (GetType() == DECLINE)
	{
		// Only the offering country's player hears of the refusal.
		if (player == GetActor())
		{
			PlayActionSound("diplomaticfailure");
			PostNews(*this, "PEACEDECLINE");
		}
		return;
	}
	// The war is looked up again on execution, since it may have ended after the offer was made;
	// then nothing happens.
	CWar* war = FindWar(GetActor(), GetTarget());
	if (war == nullptr)
		return;
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	// The terms: occupied provinces with a core of the occupying side change hands,
	// every other occupation ends.
	const bool actorDefends = war->IsDefender(GetActor());
	// The two countries of the offer stand for their sides, whichever of them made it: if the
	// actor defends, the target is the attacking one.
	const CCountryTag attacking = actorDefends ? GetTarget() : GetActor();
	const CCountryTag defending = actorDefends ? GetActor() : GetTarget();
	// Both sides are collected before a province moves, so the second search sees the same owners
	// and controllers as the first. The transfers must also come before the returns below, which
	// would otherwise hand these provinces back to their old owners.
	std::vector<CProvince*> ceded;
	CollectCededProvinces(*war, war->GetDefenders(), attacking, ceded);
	CollectCededProvinces(*war, war->GetAttackers(), defending, ceded);
	for (CProvince* province : ceded)
		province->SetOwnerAndController(province->GetPeaceRecipient(), today, true, false, false);
	// Every country of one side makes peace with every country of the other.
	const std::vector<CCountryTag> attackers = war->GetAttackers();
	// Both lists are copies, because the attackers are still read after EndWar has been given the
	// war.
	const std::vector<CCountryTag> defenders = war->GetDefenders();
	// Both directions of each pair are needed, as either country may occupy land of the other.
	for (const CCountryTag& attacker : attackers)
		for (const CCountryTag& defender : defenders)
		{
			ReturnOccupiedProvinces(attacker, defender, today);
			ReturnOccupiedProvinces(defender, attacker, today);
		}
	std::vector<CCountry*> changed;
	for (const CCountryTag& attacker : attackers)
		for (const CCountryTag& defender : defenders)
			for (auto [from, to] : {std::pair{attacker, defender}, std::pair{defender, attacker}})
				if (CCountry* country = CountryOf(from))
					if (CDiplomacyStatus* status = country->GetRelation(to.GetIndex()); status != nullptr && status->HasWar())
					{
						status->SetWar(nullptr, false);
						status->SetLastWarDate(today);
						// A country turns up once for each enemy, but is listed once. With 2
						// attackers and 3 defenders there are 12 directions to clear and at most 5
						// countries to recalculate.
						if (std::find(changed.begin(), changed.end(), country) == changed.end())
							changed.push_back(country);
					}
	CWarList::GetInstance().EndWar(war);
	// The offering country's player and the attacking side's players hear of the peace.
	if (player == GetActor() || (!player.IsNull() && Contains(attackers, player)))
	{
		PlayActionSound("diplomaticsuccess");
		PostNews(*this, "PEACEACCEPT");
	}
	// Recalculation waits until the statuses are cleared and the war is ended, so it works on the
	// state of peace.
	for (CCountry* country : changed)
		country->Recalculate();
}
