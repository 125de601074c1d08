/*
 * Carries one country's call on another to join its war against a third, from proposal to outcome.
 * Execute serves every stage and branches on the type: a proposal marks the recipient as called in
 * the war, and an answer clears the mark, then either penalises the refusal or puts the recipient
 * on the caller's side. The war is not stored but looked up from the caller and the opposing
 * country, so the tests and Execute stop when there is none. AskRecipient turns a proposal with
 * value 0 into an acceptance itself and passes other values to the player. An accepted call can
 * execute further calls for the recipient's faction.
 */
#include "diplomaticactions/callallyaction.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "diplomaticactions/actionnews.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/areagroup.h"
#include "map/province.h"
#include "messages/message.h"
#include "text/localisedtext.h"

#include <string>
#include <vector>

namespace
{
using FactionActions::Localise;
using FactionActions::Define;
using FactionActions::CountryOf;
CString CostText(const CFixedPoint& cost)
{
	return CString(cost, 2);
}

// Ends every relation object of the kind between the two countries (either way round) and
// clears the status flags it set.
void EndRelations(int kind, const CCountryTag& a, const CCountryTag& b)
{
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
	{
		// Matches are gathered before any is removed, so that the register is not changed while it
		// is being walked.
		std::vector<CRelation*> ended;
		for (CRelation* relation : diplomacy->GetRelations())
			if (relation->GetType() == kind && ((relation->GetFirst() == a && relation->GetSecond() == b) ||
			                                    (relation->GetFirst() == b && relation->GetSecond() == a)))
				ended.push_back(relation);
		for (CRelation* relation : ended)
		{
			// The relation unlinks itself while it still exists, then leaves the register and is
			// deleted last; deleting it earlier would leave pointers to freed memory behind.
			relation->Remove();
			diplomacy->RemoveRelation(relation);
			delete relation;
		}
	}
}

// Tells whether the two were allied. The flag has to be read before the relations end, because
// ending them clears it; the refusal branch of Execute posts its news only on a true result.
bool EndAlliance(CCountry& a, CCountry& b)
{
	CDiplomacyStatus* ab = a.GetRelation(b.GetTag().GetIndex());
	CDiplomacyStatus* ba = b.GetRelation(a.GetTag().GetIndex());
	const bool allied = ab != nullptr && ab->HasAlliance();
	(void)ba;
	EndRelations(CAlliance::GetTypeId(), a.GetTag(), b.GetTag());
	return allied;
}

void EndGuarantee(CCountry& a, CCountry& b)
{
	EndRelations(CGuarantee::GetTypeId(), a.GetTag(), b.GetTag());
}

// Each machine posts one text, chosen by its local player: the caller's, the recipient's or the
// one for everybody else. The caller of this function supplies the enemy list, since it depends on
// the side the actor fights on.
void CallAllyActionPostNews(const CCallAllyAction& action, const char* actorKey, const char* recipientKey, const char* otherKey,
              const CString& targets)
{
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	const bool isActor = player == action.GetActor();
	const char* key = isActor ? actorKey : player == action.GetTarget() ? recipientKey : otherKey;
	CMessageTokens values = MakeActionNewsTokens(action);
	values.push_back({CString("VERSUS"), CString(action.GetVersus().GetTag())});
	values.push_back({CString("TARGETLIST"), targets});
	// The caller's player sees it at the recipient's capital, everyone else at the caller's.
	PostActionNews(action, key, values, isActor ? action.GetTarget() : action.GetActor(), action.GetTarget());
}

CString TargetList(const std::vector<CCountryTag>& enemies)
{
	std::string text;
	for (const CCountryTag& enemy : enemies)
	{
		if (!text.empty())
			text += ", ";
		text += enemy.GetTag();
	}
	return CString(text.c_str());
}
}  // namespace

// The opposing country must be set before IsValid or Execute is used, because GetWar finds the war
// through it.
CCallAllyAction::CCallAllyAction(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus)
	: TDiplomaticAction(actor, recipient)
{
	SetVersus(versus);
}

void CCallAllyAction::Write(CWriter& writer) const
{
	CDiplomaticAction::Write(writer);
	writer.WriteString(KW_versus, CString(m_Versus.GetTag()));
}

// Takes only the key that Write adds and hands every other key to the base class, which would
// otherwise lose its own fields on loading.
void CCallAllyAction::ReadToken(CReader& reader, int key)
{
	if (key == KW_versus)
		m_Versus = ReadTag(reader);
	else
		CDiplomaticAction::ReadToken(reader, key);
}

CWar* CCallAllyAction::GetWar() const
{
	return CPeaceAction::FindWar(GetActor(), GetVersus());
}

// Execute charges the same amount under the same condition, so the two have to change together.
CFixedPoint CCallAllyAction::GetProposalCost() const
{
	return GetValue() != 0 ? CFixedPoint() : Define(CDefines::CALLALLY_INFLUENCE_COST);
}

bool CCallAllyAction::IsValid() const
{
	const CCountry* versus = CountryOf(GetVersus());
	const CCountry* recipient = CountryOf(GetTarget());
	if (versus == nullptr || recipient == nullptr)
		return false;
	if (const CDiplomacyStatus* status = versus->GetRelation(GetTarget().GetIndex()); status != nullptr && status->HasWar())
		return false;
	const CWar* war = GetWar();
	if (war == nullptr)
		return false;
	// The faction is checked to be a real one first; otherwise two countries outside every faction
	// could pass for members of the same one.
	if (GetCountryEnvironment().IsValidFaction(versus->GetFaction()) && versus->GetFaction() == recipient->GetFaction())
		return false;
	if (war->IsMember(GetTarget()))
		return false;
	// The called mark stops a second proposal only. An acceptance must pass while the mark is
	// still set, since its own proposal set it and Execute clears it afterwards.
	return !(GetType() == PROPOSE && war->IsAllyCalled(GetTarget()));
}

// Stricter than IsValid about who may call: the actor must be the first country on its side, must
// afford the cost whatever the value, and the war must be limited. In other wars the declaration
// calls the allies itself.
bool CCallAllyAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* versus = CountryOf(GetVersus());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || versus == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	const CWar* war = GetWar();
	if (war == nullptr)
		return false;
	if (GetCountryEnvironment().IsValidFaction(versus->GetFaction()) && versus->GetFaction() == recipient->GetFaction())
		return false;
	if (!war->IsLimited())
		return false;
	if (actor->GetDiplomaticInfluence() < Define(CDefines::CALLALLY_INFLUENCE_COST))
		return false;
	// Both lists are tested because front() on an empty one is undefined.
	if (war->GetAttackers().empty() || war->GetDefenders().empty())
		return false;
	return war->GetAttackers().front() == GetActor() || war->GetDefenders().front() == GetActor();
}

// Names a diplomat under way before a lack of influence. Other reasons for which IsSelectable
// refuses have no text of their own and show the plain description.
CString CCallAllyAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor != nullptr && actor->HasDiplomatEnroute(GetTarget()))
	{
		CLocalisedText text{CString("ENROUTE")};
		text.AddStringArgument(CString("DATE"), actor->GetDiplomatDate(GetTarget().GetIndex()).ToDisplayString());
		return Localise(text);
	}
	const CFixedPoint cost = Define(CDefines::CALLALLY_INFLUENCE_COST);
	if (actor != nullptr && actor->GetDiplomaticInfluence() < cost)
	{
		CLocalisedText text{CString("DIP_NO_INFL")};
		text.AddStringArgument(CString("INF"), CostText(cost));
		return Localise(text);
	}
	return Localise(CLocalisedText(CString("CALLDESC")));
}

CString CCallAllyAction::GetDescription() const
{
	CLocalisedText text{CString("CALLNEWDESC")};
	text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	cost.AddStringArgument(CString("COST"), CostText(Define(CDefines::CALLALLY_INFLUENCE_COST)));
	return Localise(text) + "\n" + Localise(cost);
}

int CCallAllyAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_CallAlly", GetActor(), GetTarget(), GetTarget(), this);
}

void CCallAllyAction::AskRecipient(CKyvIdler& idler)
{
	if (GetType() != PROPOSE)
		return;
	if (GetValue() == 0)
	{
		// A call into a limited war is accepted without asking. The answer is a copy: the
		// stored proposal stays as it was until the answer takes it off the list on every
		// machine.
		CCallAllyAction answer(*this);
		answer.SetType(ACCEPT);
		GetDiplomacyScreenHooks().PostCommand(idler, answer.CreateCommand());
		return;
	}
	// The war may have ended, or the recipient joined it, since the proposal was made; then there
	// is nothing left to ask.
	const CWar* war = GetWar();
	if (war == nullptr || war->IsMember(GetTarget()))
		return;
	GetDiplomacyScreenHooks().AskPlayer(idler, *this, REQUEST_KIND);
}

void CCallAllyAction::BringInFactionMates(CCountry& recipient, const CWar& war) const
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsValidFaction(recipient.GetFaction()))
		return;
	// Every machine executes the accepted call, so every machine brings the mates in at
	// once: no request, no recorded proposal. Each joins only when the call would be
	// valid (not in the war yet, not at war with the enemy already).
	std::vector<CCountryTag> mates;
	environment.GetFactionMembers(recipient.GetFaction(), mates);
	for (const CCountryTag& mate : mates)
	{
		// Skips mates among the defenders; one among the attackers is stopped by the IsValid test
		// below, which rejects any member of the war.
		if (war.IsDefender(mate))
			continue;
		// The recipient acts as the caller here, so Execute puts the mate on the recipient's side;
		// the recipient must therefore have joined already. That Execute may come back to this
		// method for the mate's own faction, and it ends because countries that have joined no
		// longer pass IsValid.
		CCallAllyAction call(GetTarget(), mate, GetVersus());
		call.SetValue(1);
		call.SetType(ACCEPT);
		call.SetDate(environment.GetCurrentDate());
		if (!call.IsValid())
			continue;
		call.Execute();
		if (CCountry* joined = CountryOf(mate))
			joined->Recalculate();
	}
}

void CCallAllyAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	CCountry* versus = CountryOf(GetVersus());
	CWar* war = GetWar();
	if (actor == nullptr || recipient == nullptr || versus == nullptr || war == nullptr)
		return;
	if (GetType() == PROPOSE)
	{
		war->SetAllyCalled(GetTarget(), true);
		if (GetValue() == 0)
			actor->AddDiploInfluence(-Define(CDefines::CALLALLY_INFLUENCE_COST));
		return;
	}
	// Either answer lifts the mark, so a country that refused can be called again.
	war->SetAllyCalled(GetTarget(), false);
	const bool attacking = war->IsAttacker(GetActor());
	if (GetType() == DECLINE)
	{
		recipient->AddRelationValue(GetActor(), Define(CDefines::ALLIANCE_REJECT_RELATION_CHANGE));
		actor->AddCasusBelliAgainst(GetTarget());
		if (EndAlliance(*actor, *recipient))
			CallAllyActionPostNews(*this, "MILALLDISHONOUR", "WEMILALLDISHONOUR", "OTHERMILALLDISHONOUR",
			         TargetList(attacking ? war->GetDefenders() : war->GetAttackers()));
		return;
	}
	// Accepted: the recipient leaves its ties with the opposing country and joins the side.
	EndAlliance(*recipient, *versus);
	EndGuarantee(*recipient, *versus);
	// The larger country takes the lead: with 5 provinces for the caller and 9 for the recipient
	// it is true, with equal numbers false. A subject does not lead, but the overlord test comes
	// last and wins, so the caller's overlord leads whatever its size.
	bool leads = actor->GetNumberOfOwnedProvinces() < recipient->GetNumberOfOwnedProvinces();
	if (recipient->IsSubject())
		leads = false;
	if (actor->GetOverlord() == GetTarget())
		leads = true;
	for (CDiplomacyStatus* status : {recipient->GetRelation(GetVersus().GetIndex()), versus->GetRelation(GetTarget().GetIndex())})
		if (status != nullptr && status->HasMilitaryAccess())
			status->SetMilitaryAccess(false);
	if (attacking)
	{
		// The side was read from the caller before anything changed. Only on the attacking side
		// does the recipient gain a casus belli, and not when it is the caller's subject.
		war->AddAttacker(GetTarget(), true, leads);
		if (!(recipient->GetOverlord() == GetActor()))
			recipient->AddCasusBelliAgainst(GetVersus());
	}
	else
		war->AddDefender(GetTarget(), true, leads);
	versus->AddRelationValue(GetTarget(), CDeclareWarAction::RelationLoss());
	if (recipient->GetRules().GetValue(CRule::RULE_ALLIANCE_GUARANTEE))
		BringInFactionMates(*recipient, *war);
	const char* recipientKey = GetValue() != 0 ? "WEMILALLHONOUR" : attacking ? "FACTIONWAROFF" : "FACTIONWARDEF";
	CallAllyActionPostNews(*this, "MILALLHONOUR", recipientKey, "OTHERMILALLHONOUR",
	         TargetList(attacking ? war->GetDefenders() : war->GetAttackers()));
	// Comes last because the alliance and access changes above, and those of the faction mates,
	// alter what these groups are built from.
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
}
