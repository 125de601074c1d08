// Diplomatic actions of a country: the digests its diplomacy part keeps beside the
// statuses, making an action addressed to another country, the pending list (the inbox
// of proposals and answers that wait for posting), the options the diplomacy screen
// offers toward a country, and whether a non-aggression pact may be broken now.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "defs/rule.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "files/keywords.h"
#include "technology/technologydatabase.h"
#include "units/unit.h"

namespace
{
// The keyword ids of the action kinds, looked up once.
struct SActionIds
{
	int m_DeclareWar = GetKeywordId("declarewar");
	int m_LimitedWar = GetKeywordId("limited_war");
	int m_CallAlly = GetKeywordId("callaction");
	int m_Expedition = GetKeywordId("send_expedition");
	int m_ShareTechnology = GetKeywordId("share_technology");
	int m_Peace = GetKeywordId("peace_action");
	int m_Alliance = GetKeywordId("allianceaction");
	int m_Nap = GetKeywordId("nap");
	int m_Guarantee = GetKeywordId("guaranteeaction");
	int m_MilitaryAccess = GetKeywordId("milaccess");
	int m_OfferMilitaryAccess = GetKeywordId("offermilaccess");
	int m_Faction = GetKeywordId("faction_action");
	int m_InfluenceLeaders = GetKeywordId("influence_leaders");
	int m_Embargo = GetKeywordId("embargo_action");
	int m_Licence = GetKeywordId("licence_technology");
	int m_Debt = GetKeywordId("debtaction_action");
	int m_Influence = GetKeywordId("influence");
	int m_Trade = GetKeywordId("trade_action");
};

const SActionIds& ActionIds()
{
	static const SActionIds ids;
	return ids;
}

// Claim types of the expeditionary-force action, and the answer state of a return offer.
constexpr int CLAIM_SEND = 1;
constexpr int CLAIM_TAKE = 0;
constexpr int TYPE_RETURN_OFFER = 3;

bool IsOpenEndedExpedition(const CUnit* unit, const CCountryTag& lentTo)
{
	// A unit whose return is set (a date before the game's end) is not offered again.
	const CDefines* defines = CDefines::GetInstance();
	return unit != nullptr && !unit->GetExpeditionaryOwner().IsNull() && unit->GetExpeditionaryOwner() == lentTo &&
	       (defines == nullptr || !(unit->GetExpeditionaryDate() < defines->GetEndDate()));
}
}  // namespace

CCountryDiplomacy::CCountryDiplomacy() = default;
CCountryDiplomacy::~CCountryDiplomacy() = default;

void CCountryDiplomacy::MakeDigests(size_t count)
{
	m_Digests = std::make_unique<SDiplomacyDigest[]>(count);
}

SDiplomacyDigest* CCountryDiplomacy::GetDigest(size_t index) const
{
	return &m_Digests[index];
}

CDiplomaticAction* CCountry::CreateDiplomaticActionTo(int keyword, const CCountryTag& target, int value) const
{
	CDiplomaticAction* action = CreateDiplomaticAction(keyword);
	if (IsNullDiplomaticAction(action))
		return action;
	action->SetActor(GetTag());
	action->SetTarget(target);
	action->SetValue(value);
	return action;
}

void CCountry::QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction> action)
{
	// The shared null action is never kept, nor freed should it arrive here.
	if (IsNullDiplomaticAction(action.get()))
	{
		(void)action.release();
		return;
	}
	// Actions for human countries are kept on every machine, not only on the one that
	// plays the country, so that every machine holds the same lists and writes the same
	// save; the screens show only the local player's.
	action->SetLastCommandDate(GetCountryEnvironment().GetCurrentDate());
	m_Diplomacy.GetPendingActions().AddTail(action.release());
}

void CCountry::ClearPendingDiplomaticActions()
{
	for (CDiplomaticAction* action : m_Diplomacy.GetPendingActions())
		DeleteDiplomaticAction(action);
	m_Diplomacy.GetPendingActions().RemoveAll();
}

bool CCountry::HasIncomingTradeOffer() const
{
	const int trade = ActionIds().m_Trade;
	for (const CDiplomaticAction* action : m_Diplomacy.GetPendingActions())
		if (action->GetActionType() == trade && action->GetType() == 0)
			return true;
	return false;
}

bool CCountry::HasPendingPeaceOfferFrom(int tagIndex) const
{
	const int peace = ActionIds().m_Peace;
	for (const CDiplomaticAction* action : m_Diplomacy.GetPendingActions())
		if (action->GetActionType() == peace && action->GetActor().GetIndex() == tagIndex)
			return true;
	return false;
}

void CCountry::ReplacePendingDiplomaticActions(CList<CDiplomaticAction*>& actions)
{
	if (actions.IsEmpty())
	{
		ClearPendingDiplomaticActions();
		return;
	}
	// The actions the new list holds as well stay alive: they change hands, they are not
	// deleted (and so never deleted twice).
	for (CDiplomaticAction* action : m_Diplomacy.GetPendingActions())
		if (!actions.Contains(action))
			DeleteDiplomaticAction(action);
	m_Diplomacy.GetPendingActions().RemoveAll();
	for (CDiplomaticAction* action : actions)
		m_Diplomacy.GetPendingActions().AddTail(action);
}

int CCountry::GetSharedTechnologyWith(const CCountry& other) const
{
	for (const auto& [recipient, category] : m_Technology.GetGrantedShares())
		if (recipient.GetIndex() == other.GetTag().GetIndex())
			return category;
	return -1;
}

bool CCountry::CanBreakNAPWith(const CCountryTag& target) const
{
	const CDiplomacyStatus* pact = GetRelation(target.GetIndex());
	if (pact == nullptr || !pact->HasNap())
		return false;
	const CDefines* defines = CDefines::GetInstance();
	const int unbreakable = defines->GetDiplomacyValue(CDefines::NAP_UNBREAKABLE_MONTHS).GetRaw() / 1000;
	const int rule = defines->GetDiplomacyValue(CDefines::NAP_FORCE_BALANCE_RULE_MONTHS).GetRaw() / 1000;
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	auto after = [&](int months) {
		CKyvDate date = pact->GetNapStartDate();
		date.AddMonths(months);
		return date > today;
	};
	if (after(unbreakable))
		return false;
	int32_t ratio = pact->GetPactBalance().GetRaw();
	if (pact->IsNapSecondParty())
		ratio = ratio == 0 ? -1 : static_cast<int32_t>(1000000 / ratio);
	const CDefines::EDiplomacy balances[3] = {CDefines::NAP_BREAK_FORCE_BALANCE_1, CDefines::NAP_BREAK_FORCE_BALANCE_2,
	                                          CDefines::NAP_BREAK_FORCE_BALANCE_3};
	for (int step = 0; step < 3; ++step)
		if (after(unbreakable + (step + 1) * rule) && ratio < defines->GetDiplomacyValue(balances[step]).GetRaw())
			return false;
	return true;
}

void CCountry::GetPossibleDiplomaticActions(CList<CDiplomaticAction*>& actions, const CCountryTag& targetTag) const
{
	actions.RemoveAll();
	const CCountry* target = targetTag.GetCountry();
	const CDiplomacyStatus* status = GetRelation(targetTag.GetIndex());
	if (target == nullptr || status == nullptr)
		return;
	const CDiplomacyStatus* reverse = target->GetRelation(GetTag().GetIndex());
	const SActionIds& ids = ActionIds();
	const CCountryEnvironment& environment = GetCountryEnvironment();
	const bool ownFaction = environment.IsValidFaction(GetFaction());
	const bool targetFaction = environment.IsValidFaction(target->GetFaction());
	const bool sameFaction = ownFaction && target->GetFaction() == GetFaction();
	const bool atWarWithTarget = status->HasWar();
	auto add = [&](int keyword, int value) {
		CDiplomaticAction* action = CreateDiplomaticActionTo(keyword, targetTag, value);
		actions.AddTail(action);
		return action;
	};
	auto addIfValid = [&](int keyword, int value) {
		CDiplomaticAction* action = CreateDiplomaticActionTo(keyword, targetTag, value);
		if (action->IsValid())
			actions.AddTail(action);
		else
			DeleteDiplomaticAction(action);
	};

	// 1. War.
	if (!atWarWithTarget)
	{
		if (!status->HasAlliance() && !sameFaction)
		{
			add(ids.m_DeclareWar, 1);
			if (m_Modifiers.GetRules().GetValue(CRule::RULE_LIMITED_WAR))
				add(ids.m_LimitedWar, 0);
		}
		if (m_Standing.IsAtWar())
			for (const CCountryTag& enemy : m_Standing.GetAtWarWith())
			{
				const CDiplomacyStatus* war = GetRelation(enemy.GetIndex());
				if (war == nullptr || !war->IsLimitedWar())
					continue;
				const CDiplomacyStatus* targetToEnemy = target->GetRelation(enemy.GetIndex());
				if ((status->HasAlliance() || sameFaction) && (targetToEnemy == nullptr || !targetToEnemy->HasWar()))
					add(ids.m_CallAlly, 0)->SetVersus(enemy);
				break;
			}
	}

	// 2. Expeditionary forces and technology sharing, between allies and faction members.
	if (status->HasAlliance() || sameFaction)
	{
		add(ids.m_Expedition, 1);
		for (const CUnit* unit : m_Military.GetUnits())
			if (IsOpenEndedExpedition(unit, targetTag))
			{
				CDiplomaticAction* action = add(ids.m_Expedition, 0);
				action->SetClaimType(CLAIM_SEND);
				action->SetType(TYPE_RETURN_OFFER);
				break;
			}
		for (const CUnit* unit : target->m_Military.GetUnits())
			if (IsOpenEndedExpedition(unit, GetTag()))
			{
				CDiplomaticAction* action = add(ids.m_Expedition, 0);
				action->SetClaimType(CLAIM_TAKE);
				action->SetType(TYPE_RETURN_OFFER);
				break;
			}
		if (GetSharedTechnologyWith(*target) >= 0)
			add(ids.m_ShareTechnology, 0);
		else if (target->Exists())
		{
			const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
			for (int index = 1; index < technologies.GetNumberOfCategories(); ++index)
			{
				const CTechnologyCategory& category = technologies.GetCategoryByIndex(index);
				if (!category.IsValid() || !category.IsShareable())
					continue;
				const int slot = category.GetIndex();
				if (target->GetAbility(slot) < GetCategorySkill(slot))
				{
					add(ids.m_ShareTechnology, 1);
					break;
				}
			}
		}
	}

	// 3. Peace, when a leader of a side is one of the two.
	if (atWarWithTarget && status->IsWarLeaderInvolved(GetTag()))
		add(ids.m_Peace, 1);

	// 4. Alliance.
	if (status->HasAlliance())
		add(ids.m_Alliance, 0);
	else if (!(ownFaction && targetFaction) && !IsSubject() && !m_Standing.IsGovernmentInExile() &&
	         !(target->IsSubject() && !(target->m_Standing.GetOverlord() == GetTag())))
		add(ids.m_Alliance, 1);

	// 5. Non-aggression pact; 6. guarantee.
	add(ids.m_Nap, status->HasNap() ? 0 : 1);
	if (!status->IsGuaranting())
		add(ids.m_Guarantee, 1);

	// 7. Military access, outside one faction.
	if (!sameFaction)
	{
		add(ids.m_MilitaryAccess, status->HasMilitaryAccess() ? 0 : 1);
		add(ids.m_OfferMilitaryAccess, reverse != nullptr && reverse->HasMilitaryAccess() ? 0 : 1);
	}

	// 8. Faction: an invitation from the leader, or a request to join.
	if (ownFaction && IsFactionLeader() && !targetFaction)
		add(ids.m_Faction, 0);
	else if (!ownFaction && targetFaction && target->IsFactionLeader())
		add(ids.m_Faction, 1);

	// 9. Influencing leaders.
	if (!ownFaction && !atWarWithTarget && !status->IsInfluencing() && !IsSubject())
		add(ids.m_InfluenceLeaders, 1);
	else if (status->IsInfluencing())
		add(ids.m_InfluenceLeaders, 0);

	// 10. Embargo: lifting one's own, none while the target embargoes this country.
	if (status->HasEmbargo())
	{
		if (status->IsEmbargoFirstParty())
			add(ids.m_Embargo, 0);
	}
	else
		add(ids.m_Embargo, 1);

	// 11. The peace-time trade and influence options.
	if (atWarWithTarget)
		return;
	add(ids.m_Licence, 1);
	if (!m_Standing.IsGovernmentInExile() && !target->IsGovernmentInExile() && !IsSubject())
		add(ids.m_Debt, reverse != nullptr && reverse->AllowDebts() ? 0 : 1);
	if (!targetFaction && !target->IsSubject())
	{
		if (reverse != nullptr && reverse->IsBeingInfluenced())
			addIfValid(ids.m_Influence, 0);
		else if (IsMajor())
			addIfValid(ids.m_Influence, 1);
	}
	addIfValid(ids.m_Trade, 1);
}
