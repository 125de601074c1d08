/*
 * Declares war and settles at once who fights on which side. Execute first finds a running war the
 * target can be drawn into or starts a new one, then ends the pair's agreements and brings in
 * subjects, guarantors, the target's overlord, faction members and finally allies. Two lists of
 * countries already dealt with are filled along the way and keep later steps from calling them
 * again, so the steps depend on their order. Guarantors, overlords and allies come in through
 * CCallAllyAction, which finds the war by its two parties; both must have joined before any call
 * is made.
 */
#include "diplomaticactions/declarewaraction.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "diplomaticactions/actionnews.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/diplomacyaihooks.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "map/province.h"
#include "messages/message.h"
#include "text/localisedtext.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using FactionActions::Localise;
using FactionActions::Define;
using FactionActions::CountryOf;
// Goes with the faction comparisons in this code, since two countries outside every faction could
// otherwise count as members of the same one.
bool DeclareWarActionRealFaction(const CCountry& country)
{
	return GetCountryEnvironment().IsValidFaction(country.GetFaction());
}

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	return std::any_of(tags.begin(), tags.end(), [&](const CCountryTag& other) { return other.GetIndex() == tag.GetIndex(); });
}

std::string TagList(const std::vector<CCountryTag>& tags)
{
	std::string text;
	for (const CCountryTag& tag : tags)
	{
		if (!text.empty())
			text += ", ";
		text += tag.GetTag();
	}
	return text;
}

// The relation objects of a kind between the two (either way) leave the register, unlink
// themselves and are deleted.
void EndRelationObjects(int kind, const CCountry& a, const CCountry& b)
{
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy == nullptr)
		return;
	// Collected first, because removing a relation changes the register this loop walks.
	std::vector<CRelation*> ended;
	for (CRelation* relation : diplomacy->GetRelations())
		if (relation->GetType() == kind &&
		    ((relation->GetFirst() == a.GetTag() && relation->GetSecond() == b.GetTag()) ||
		     (relation->GetFirst() == b.GetTag() && relation->GetSecond() == a.GetTag())))
			ended.push_back(relation);
	for (CRelation* relation : ended)
	{
		relation->Remove();
		diplomacy->RemoveRelation(relation);
		delete relation;
	}
}


void DeclareWarActionPostNews(const CDiplomaticAction& action, const char* key, const CMessageTokens& values, const CCountryTag& target)
{
	PostActionNews(action, key, values, action.GetTarget(), target);
}

// Every guarantee between the two ends (whichever guarantees the other): it leaves the
// register, unlinks itself and is deleted, so that it cannot link the two again after a
// load; a link left without a relation of the register is dropped.
void EndGuarantees(CCountry& a, CCountry& b)
{
	EndRelationObjects(CGuarantee::GetTypeId(), a, b);
	for (CDiplomacyStatus* status : {a.GetRelation(b.GetTag().GetIndex()), b.GetRelation(a.GetTag().GetIndex())})
		if (status != nullptr)
			status->SetGuarantee(nullptr);
}
}  // namespace

// The lists of handled countries are not copied: they are working data of a single Execute, which
// clears them before use.
CDeclareWarAction::CDeclareWarAction(const CDeclareWarAction& other) : TDiplomaticAction(other)
{
}

// Checks only what makes a war between the two impossible. Truce, pact, influence and neutrality
// are tested in IsSelectable alone, so a declaration can be valid that the player could not have
// chosen. When either country is outside every faction, the faction comparison is skipped.
bool CDeclareWarAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || actor == recipient)
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr || status->HasWar() || status->HasAlliance())
		return false;
	if (!DeclareWarActionRealFaction(*actor) || !DeclareWarActionRealFaction(*recipient))
		return true;
	return actor->GetFaction() != recipient->GetFaction();
}

bool CDeclareWarAction::IsSelectable() const
{
	CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (actor->GetDiplomaticInfluence() < Define(CDefines::WARDEC_INFLUENCE_COST) || actor->HasDiplomatEnroute(GetTarget()))
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr || status->HasWar() || status->HasAlliance())
		return false;
	if (GetTarget().IsRebel() || status->HasTruce())
		return false;
	if (DeclareWarActionRealFaction(*recipient) && recipient->GetFaction() == actor->GetFaction())
		return false;
	// A subject can be attacked only by a country already at war with its overlord.
	if (recipient->IsSubject())
	{
		const CDiplomacyStatus* toOverlord = actor->GetRelation(recipient->GetOverlord().GetIndex());
		if (toOverlord == nullptr || !toOverlord->HasWar())
			return false;
	}
	// A subject may declare war on nobody but its own overlord; the next test forbids the reverse,
	// an overlord attacking its subject.
	if (actor->IsSubject() && !(actor->GetOverlord() == GetTarget()))
		return false;
	if (recipient->GetOverlord() == GetActor() && recipient->IsSubject())
		return false;
	if (status->HasNap() && !actor->CanBreakNAPWith(GetTarget()))
		return false;
	// The limit depends on the target. With a limit of 40 and a neutrality of 55 the war is
	// refused; with both at 55 it is allowed, as only a lower limit blocks it.
	if (actor->GetMaxNeutralityForWarWith(GetTarget()) < actor->GetNeutrality())
		return false;
	// An army standing in a province the target controls blocks the declaration, so no army begins
	// the war inside the target's territory. Units that are not armies do not count.
	for (const CUnit* unit : actor->GetUnits())
	{
		const CProvince* location = unit != nullptr && unit->IsArmy() ? unit->GetLocationProvince() : nullptr;
		if (location != nullptr && location->GetController() == GetTarget())
			return false;
	}
	return true;
}

// Gives one reason only, the first that applies, so the order of the tests decides what the player
// reads. The rules on subjects and on armies in the target's provinces have no text and end in the
// general description. The line on limited war is added to whichever text was chosen.
CString CDeclareWarAction::GetTooltip() const
{
	CString text;
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* status = actor != nullptr ? actor->GetRelation(GetTarget().GetIndex()) : nullptr;
	if (actor == nullptr || recipient == nullptr || status == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		text = Localise("ACT_NO_SELF");
	else if (status->HasTruce())
		text = Localise("HAS_TRUCE_WITH") + "\xA7Y" + GetTarget().GetTag() + "\xA7W";
	else if (actor->HasDiplomatEnroute(GetTarget()))
	{
		CLocalisedText enroute{CString("ENROUTE")};
		enroute.AddStringArgument(CString("DATE"), actor->GetDiplomatDate(GetTarget().GetIndex()).ToDisplayString());
		text = Localise(enroute);
	}
	else if (status->HasNap())
		text = Localise("NO_WAR_NAP");
	else if ((DeclareWarActionRealFaction(*recipient) && recipient->GetFaction() == actor->GetFaction()) || status->HasAlliance())
		text = Localise("NO_WAR_ALLIED");
	else if (actor->GetDiplomaticInfluence() < Define(CDefines::WARDEC_INFLUENCE_COST))
	{
		CLocalisedText influence{CString("DIP_NO_INFL")};
		influence.AddStringArgument(CString("INF"), CString(Define(CDefines::WARDEC_INFLUENCE_COST), 2));
		text = Localise(influence);
	}
	else if (actor->GetMaxNeutralityForWarWith(GetTarget()) < actor->GetNeutrality())
	{
		CLocalisedText neutrality{CString("DIP_WAR_NEUTR")};
		neutrality.AddStringArgument(CString("NEUT"), CString(actor->GetNeutrality(), 2));
		neutrality.AddStringArgument(CString("THEM"), CString(GetTarget().GetTag()));
		neutrality.AddStringArgument(CString("THREAT"), CString(actor->GetMaxNeutralityForWarWith(GetTarget()), 2));
		text = Localise(neutrality);
	}
	else if (status->HasMilitaryAccess())
		text = Localise("NO_WAR_MILITARY_ACCESS");
	else
		text = Localise("ACT_WARDESC");
	if (GetValue() == 0)
		text += "\n" + Localise("LIMITED_WARDESC");
	return text;
}

CString CDeclareWarAction::GetDescription() const
{
	CLocalisedText head{CString("DECWARREQDESC2")};
	head.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
	CString text = Localise(head) + "\n";
	if (GetValue() == 0)
		text += "\n" + Localise("LIM_WARDESC") + "\n";
	const CCountry* recipient = CountryOf(GetTarget());
	if (recipient != nullptr)
	{
		std::vector<CCountryTag> allies(recipient->GetAllies().begin(), recipient->GetAllies().end());
		if (!allies.empty())
		{
			CLocalisedText warn{CString("CW_WARNALLIES")};
			warn.AddStringArgument(CString("COUNTRY"), CString(TagList(allies).c_str()));
			text += Localise(warn);
		}
		// Read from the target's own statuses: a set flag means that the country at the other end
		// guarantees the target. JoinSubjectsAndGuarantors looks at the same flag, though it
		// leaves out some of the countries listed here.
		std::vector<CCountryTag> guarantors;
		for (const CDiplomacyStatus* status : recipient->GetDiplomacy())
			if (status != nullptr && status->IsGuaranteed())
				guarantors.push_back(status->GetTarget());
		if (!guarantors.empty())
		{
			CLocalisedText warn{CString("CW_WARNGUARANTEED")};
			warn.AddStringArgument(CString("COUNTRY"), CString(TagList(guarantors).c_str()));
			text += Localise(warn);
		}
	}
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	cost.AddStringArgument(CString("COST"), CString(Define(CDefines::WARDEC_INFLUENCE_COST), 2));
	text += "\n" + Localise(cost);
	CLocalisedText threat{CString("DIP_THREAT")};
	threat.AddStringArgument(CString("AMOUNT"), CString(Define(CDefines::WARDEC_BELIGERENCY), 2));
	// The recipient or its capital may be missing; the province name is then left empty.
	const CProvince* capital = recipient != nullptr ? recipient->GetActingCapitalLocation() : nullptr;
	threat.AddStringArgument(CString("PROV"), capital != nullptr ? capital->GetSelectableName() : CString());
	text += "\n" + Localise(threat);
	return text;
}

void CDeclareWarAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	CCountryEnvironment& environment = GetCountryEnvironment();
	const CKyvDate today = environment.GetCurrentDate();
	// The first tells that a new war was started, the second that the actor was already a defender
	// in the war found, so that the target joins as an attacker. Naming, limiting and threat
	// depend on the first, the sides of all later joiners on the second.
	bool created = false;
	bool swapped = false;

	// A faction member already fighting the leader of another faction draws the target
	// into that war; a target outside every faction joins the leader's faction.
	CWar* war = nullptr;
	// Only the first enemy that leads a real faction counts, because the loop stops there. If A
	// fights B, the leader of a faction, and declares war on C, which has none, C joins B's
	// faction and enters the war between A and B. If no such enemy exists, the war stays null and
	// a new one is started below.
	if (DeclareWarActionRealFaction(*actor))
		for (const CCountryTag& enemy : actor->GetCurrentAtWarWith())
		{
			const CCountry* leader = CountryOf(enemy);
			if (leader == nullptr || !DeclareWarActionRealFaction(*leader) || !(environment.GetFactionLeader(leader->GetFaction()) == enemy))
				continue;
			if (const CDiplomacyStatus* status = actor->GetRelation(enemy.GetIndex()))
				war = status->GetWar();
			if (!DeclareWarActionRealFaction(*recipient))
				recipient->JoinFaction(leader->GetFaction(), false, false);
			break;
		}

	// The pair's alliance and pact end.
	EndRelationObjects(CAlliance::GetTypeId(), *actor, *recipient);
	EndRelationObjects(CNap::GetTypeId(), *actor, *recipient);
	GetDiplomacyAIHooks().WarDeclared(*actor, GetTarget());
	actor->AddGameCount(GAME_WARS_DECLARED);

	if (war == nullptr)
	{
		// The war starts without parties, so both are added here before anything looks it up by
		// the pair.
		war = StartNewWar(today);
		war->AddAttacker(GetActor(), true, false);
		war->AddDefender(GetTarget(), true, false);
		created = true;
	}
	else if (war->IsAttacker(GetActor()))
		war->AddDefender(GetTarget(), true, false);
	else
	{
		// The actor defends in this war, so its new enemy belongs on the attacking side.
		war->AddAttacker(GetTarget(), true, false);
		swapped = true;
	}
	war->SetLastActionDate(today);
	if (created)
	{
		// The name is generated only once both parties are in the war. An existing war keeps its
		// name and its kind: value 0 limits only a war started here.
		war->GenerateName(false);
		if (GetValue() == 0)
			war->SetLimited(true);
	}

	actor->AddRelationValue(GetTarget(), RelationLoss());
	// Entries from an earlier run would make the steps below skip countries that have not been
	// dealt with.
	m_ActorHandled.clear();
	m_RecipientHandled.clear();
	// Threat spreads only for a new war, while the influence is paid for each declaration, also
	// when the target is drawn into a war already running.
	if (created)
		actor->SpreadThreatFrom(Define(CDefines::WARDEC_BELIGERENCY), CFixedPoint(1), recipient->GetActingCapitalLocation());
	actor->AddDiploInfluence(-Define(CDefines::WARDEC_INFLUENCE_COST));

	// Must come before the faction and ally steps, because it fills the lists that keep those
	// countries from being called again.
	JoinSubjectsAndGuarantors(*war, swapped);

	// The agreements left between the two: access, the guarantee (which ends) and debts.
	CDiplomacyStatus* toTarget = actor->GetRelation(GetTarget().GetIndex());
	CDiplomacyStatus* toActor = recipient->GetRelation(GetActor().GetIndex());
	// Both directions are cleared, since each country holds its own status toward the other.
	for (CDiplomacyStatus* status : {toTarget, toActor})
		if (status != nullptr)
			status->SetMilitaryAccess(false);
	EndGuarantees(*actor, *recipient);
	for (CDiplomacyStatus* status : {toTarget, toActor})
		if (status != nullptr)
			status->SetAllowDebts(false);

	actor->OnWarSituationChanged();
	recipient->OnWarSituationChanged();

	PostDeclarationNews(*war);

	// The target's overlord is asked to stand by it.
	if (recipient->IsSubject() && !Contains(m_RecipientHandled, recipient->GetOverlord()))
	{
		// The target is the caller here and the actor the opposing country. Type and value are
		// left as constructed, unlike the guarantor calls, which are set up as accepted. The
		// overlord is recorded even when the command is not valid, so that CallAllies does not
		// approach it again as an ally of the target.
		const CCountryTag overlord = recipient->GetOverlord();
		CCallAllyAction call(GetTarget(), overlord, GetActor());
		call.SetDate(today);
		std::unique_ptr<CDiplomaticActionCommand> command(call.CreateCommand());
		if (command->IsValid())
			command->Execute();
		m_RecipientHandled.push_back(overlord);
	}

	// The attacking side's country first.
	if (swapped)
		BringInFactions(GetTarget(), GetActor(), *war);
	else
		BringInFactions(GetActor(), GetTarget(), *war);
	// In a limited war nobody's allies are called.
	if (!war->IsLimited())
	{
		// Both parties call their allies, the actor first. Countries that joined in the steps
		// above are members by now and are passed over.
		CallAllies(GetActor(), GetTarget(), *war);
		CallAllies(GetTarget(), GetActor(), *war);
	}

	// Views and intelligence are refreshed only in a running game, and the idler is tested because
	// there may be none.
	if (CUnitEnvironment& game = GetUnitEnvironment(); game.IsInGame())
	{
		if (CKyvIdler* idler = GetDiplomacyEnvironment().GetIdler())
			GetDiplomacyScreenHooks().InvalidateViews(*idler, 0x100, 0);
		game.QueueIntelRefresh(-1);
	}
	// Runs after all sides are filled, so that both countries are worked out from the final state
	// of the war.
	actor->Recalculate();
	recipient->Recalculate();
}

CWar* CDeclareWarAction::StartNewWar(const CKyvDate& today)
{
	// An empty war in the running wars; the two parties join it through the sides.
	return CWarList::GetInstance().StartWar(CCountryTag(), CCountryTag(), today, false);
}

// Walks every country once and sorts it as a subject of the target, a subject of the actor or a
// guarantor of the target. Execute has already made sure that the target exists, and its pointer
// is used here without another test.
void CDeclareWarAction::JoinSubjectsAndGuarantors(CWar& war, bool swapped)
{
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	const CCountry* recipient = CountryOf(GetTarget());
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 0; index < database.GetCount(); ++index)
	{
		CCountry* country = database.GetCountry(index);
		if (country == nullptr || index == GetActor().GetIndex() || country->GetTag().IsNull())
			continue;
		const CCountryTag tag = country->GetTag();
		const bool subject = country->IsSubject();
		// The target's subjects stand by the target, the actor's by the actor: on the
		// attacking side when the actor joined as a defender.
		const auto join = [&](bool attackers) {
			if (attackers)
				war.AddAttacker(tag, true, false);
			else
				war.AddDefender(tag, true, false);
			(attackers ? m_ActorHandled : m_RecipientHandled).push_back(tag);
		};
		if (subject && country->GetOverlord() == GetTarget() && !war.IsDefender(tag))
		{
			// The argument asks for the attacking side. In a new war it is false and the subject
			// defends beside the target; when the sides are swapped it is true and the subject
			// attacks. The actor's subjects below use the opposite value.
			join(swapped);
			continue;
		}
		if (subject && country->GetOverlord() == GetActor() && !war.IsAttacker(tag))
		{
			join(!swapped);
			continue;
		}
		// A guarantor of the target enters the war on its side without being asked, unless
		// it guarantees on its faction's behalf (and is no subject of the actor).
		const CDiplomacyStatus* guarantee = recipient->GetRelation(index);
		// A guarantor already at war with the target cannot join its side, so this status is read
		// from the guarantor's end.
		const CDiplomacyStatus* towardTarget = country->GetRelation(GetTarget().GetIndex());
		if (guarantee == nullptr || !guarantee->IsGuaranteed() || Contains(m_RecipientHandled, tag) ||
		    (towardTarget != nullptr && towardTarget->HasWar()))
			continue;
		const CGuarantee* relation = guarantee->GetGuarantee();
		if (!(subject && country->GetOverlord() == GetActor()) && relation != nullptr && relation->IsForFaction())
			continue;
		// Type ACCEPT makes Execute skip the proposal and join the guarantor at once, on whichever
		// side the target fights. Value 1 selects the text for an honoured call. IsValid can find
		// the war because Execute added both parties before this method ran.
		CCallAllyAction call(GetTarget(), tag, GetActor());
		call.SetValue(1);
		call.SetDate(today);
		call.SetType(ACCEPT);
		call.SetLastCommandDate(today);
		// Carried out here on every machine, as the declaration is: no proposal to answer.
		if (call.IsValid())
		{
			call.Execute();
			country->Recalculate();
		}
		// Recorded whether or not the call was valid, so that a guarantor is not called a second
		// time as an ally.
		m_RecipientHandled.push_back(tag);
	}
}

// CCallAllyAction applies the same loss when a called country joins, so a change here reaches
// both.
CFixedPoint CDeclareWarAction::RelationLoss()
{
	return GetWarDeclarationRelationLoss();
}

void CDeclareWarAction::PostDeclarationNews(const CWar& war) const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	const CCountryTag player = environment.GetLocalPlayerTag();
	// The local player's general values come first and those of the declaration are appended.
	// Without a local country only the latter are sent.
	CMessageTokens values;
	if (CCountry* local = CountryOf(player))
		for (const std::pair<CString, CString>& value : local->FillTextValues())
			values.push_back({value.first, value.second});
	values.push_back({CString("AGRESSOR"), CString(GetActor().GetTag())});
	values.push_back({CString("DEFENDER"), CString(GetTarget().GetTag())});
	values.push_back({CString("MESSENGER"), Localise("MESSAGE_HEAD_MARS")});
	static const char* const BADWORDS[] = {"MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3"};
	// The wording depends only on the actor, so every machine picks the same one: index 7 leaves 1
	// when divided by 3 and takes the second text.
	values.push_back({CString("BADWORD"), Localise(BADWORDS[GetActor().GetIndex() % 3])});
	const CCountry* actor = CountryOf(GetActor());
	const bool limitedFaction = war.IsLimited() && actor != nullptr && DeclareWarActionRealFaction(*actor);
	values.push_back({CString("LIM"), limitedFaction ? Localise("DECLWAR_LIMITED") : CString()});
	// One message, in the form of this machine's player; the two parties' players hear
	// their sound first.
	const char* key = !player.IsNull() && player == GetActor()    ? "WEDECLWAR"
	                  : !player.IsNull() && player == GetTarget() ? "DECLWAR"
	                                                              : "DECLWAROTHER";
	DeclareWarActionPostNews(*this, key, values, GetTarget());
}

// The first country's faction joins as attackers and the second's as defenders, so the caller has
// to pass them in that order.
void CDeclareWarAction::BringInFactions(const CCountryTag& first, const CCountryTag& second, CWar& war)
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	const CCountryTag player = environment.GetLocalPlayerTag();
	auto pull = [&](const CCountryTag& leader, bool attackers) {
		const CCountry* country = CountryOf(leader);
		if (country == nullptr || !DeclareWarActionRealFaction(*country))
			return;
		std::vector<CCountryTag> members;
		environment.GetFactionMembers(country->GetFaction(), members);
		for (const CCountryTag& member : members)
		{
			// Both parties were placed by Execute, and adding them again could put one on the
			// wrong side.
			if (member == GetActor() || member == GetTarget())
				continue;
			if (attackers ? war.IsAttacker(member) : war.IsDefender(member))
				continue;
			// A member pulled in is part of the war's history, as every declared party is.
			if (attackers)
				war.AddAttacker(member, true, false);
			else
				war.AddDefender(member, true, false);
			(attackers ? m_ActorHandled : m_RecipientHandled).push_back(member);
			// News of being pulled in goes only to the machine whose player is that member; the
			// other members join without a message here.
			if (member == player)
			{
				static const char* const BADWORDS[] = {"MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3"};
				CMessageTokens values;
				values.push_back({CString("ACTOR"), CString(GetActor().GetTag())});
				values.push_back({CString("VICTIM"), CString(GetTarget().GetTag())});
				values.push_back({CString("MESSENGER"), Localise("MESSAGE_HEAD_MARS")});
				values.push_back({CString("BADWORD"), Localise(BADWORDS[GetActor().GetIndex() % 3])});
				values.push_back({CString("FACTION"), environment.GetFactionKey(country->GetFaction())});
				values.push_back({CString("COUNTRY"), member.GetName()});
				DeclareWarActionPostNews(*this, "FACTIONWAROFF", values, GetTarget());
			}
		}
	};
	// In a limited war the attacking side's faction stays out, while the defending side's faction
	// is still brought in.
	if (!war.IsLimited())
		pull(first, true);
	pull(second, false);
}

void CDeclareWarAction::CallAllies(const CCountryTag& leader, const CCountryTag& enemy, CWar& war)
{
	const CCountry* leaderCountry = CountryOf(leader);
	if (leaderCountry == nullptr)
		return;
	// A reference to the list of the leader's own side. The target uses the recipient's list,
	// which holds its overlord and the guarantors from the earlier steps.
	const std::vector<CCountryTag>& handled = leader == GetTarget() ? m_RecipientHandled : m_ActorHandled;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
	{
		const CCountry* country = database.GetCountry(index);
		if (country == nullptr)
			continue;
		const CCountryTag& tag = country->GetTag();
		// The membership test also catches countries that came in through a faction or an earlier
		// ally's call, which the list need not contain.
		if (Contains(handled, tag) || war.IsMember(tag))
			continue;
		const CDiplomacyStatus* status = leaderCountry->GetRelation(index);
		const CDiplomacyStatus* towardEnemy = country->GetRelation(enemy.GetIndex());
		// Only a direct ally of the leader is called, and not one already at war with the enemy,
		// whose call IsValid would reject.
		if (status == nullptr || !status->HasAlliance() || (towardEnemy != nullptr && towardEnemy->HasWar()))
			continue;
		// One call only: a second call would drag countries that are no allies into the war.
		CCallAllyAction call(leader, tag, enemy);
		// Execute comes here only for wars that are not limited, so the value is 0: a proposal
		// then charges the leader CALLALLY_INFLUENCE_COST for each ally, and AskRecipient accepts
		// without a question.
		call.SetValue(war.IsLimited() ? 1 : 0);
		std::unique_ptr<CDiplomaticActionCommand> command(call.CreateCommand());
		// Validity is tested just before each command runs, because an ally that joined earlier in
		// this loop may have brought this country in or changed its relations.
		if (command->IsValid())
			command->Execute();
	}
}
