#include "diplomacy/diplomacystatus.h"
#include "units/hourinputs.h"

#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"

#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/settings.h"
#include "economy/traderoute.h"
#include "files/keywords.h"
#include "files/token.h"
#include "politics/occupationpolicy.h"
#include "text/localisedtext.h"

namespace
{
const char* const OCCUPATION_POLICY_KEY = "occupation_policy";
}  // namespace

void CDiplomacyStatus::Reset()
{
	EndLinkedRelations();
	m_War = nullptr;
	m_FightingWarTogether = false;
	Unlink(nullptr);
	COpaqueBlock::operator=(m_Start);
	UpdateFlags();
	ReadTradeRoutes();
}

void CDiplomacyStatus::ClearAll()
{
	// The relations of the register linked here end with the ties, or they would link in
	// again from the next save.
	EndLinkedRelations();
	m_War = nullptr;
	m_FightingWarTogether = false;
	Unlink(nullptr);
	m_CasusBelli.clear();
	m_TradeRoutes.clear();
	m_Debt = CFixedPoint();
	m_DailyRepay = CFixedPoint();
	Clear();
	UpdateFlags();
}

void CDiplomacyStatus::ReadBlock(CReader& reader)
{
	COpaqueBlock::ReadBlock(reader);
	UpdateFlags();
	ReadTradeRoutes();
}

void CDiplomacyStatus::UpdateFlags()
{
	UnitHourInputs::NoteWorldChanged();
	struct SFlagKey
	{
		unsigned m_Flag;
		const char* m_Key;
	};
	static const SFlagKey FLAG_KEYS[] = {
		{FLAG_WAR, "war"},
		{FLAG_LIMITED_WAR, "limited_war"},
		{FLAG_ALLIANCE, "alliance"},
		{FLAG_WAR_TOGETHER, "war_together"},
		{FLAG_MILITARY_ACCESS, "military_access"},
		{FLAG_GUARANTEE, "guarantee"},
		{FLAG_OVERLORD, "overlord"},
		{FLAG_VASSAL, "vassal"},
		{FLAG_NAP, "nap"},
		{FLAG_EMBARGO, "embargo"},
		{FLAG_EMBARGOED, "embargoed"},
		{FLAG_GUARANTEEING, "guaranteeing"},
		{FLAG_INFLUENCING, "influencing"},
		{FLAG_INFLUENCED, "influenced"},
		{FLAG_ALLOW_DEBTS, "debtaction_action"},
		{FLAG_ALLOW_DEBTS, "allow_debts"},
		{FLAG_CASUS_BELLI, "casus_belli_flag"},
		{FLAG_CASUS_BELLI, "casus_belli"},
		{FLAG_WAR_LEADER, "war_leader"},
		{FLAG_NAP_SECOND, "nap_second"},
		{FLAG_TRUCE, "truce"},
	};
	ForgetThreatStatement();
	m_Flags = 0;
	m_Value = CFixedPoint();
	m_NapStart = CKyvDate();
	m_DiplomatDate = CKyvDate();
	m_LastWar = CKyvDate();
	if (IsEmpty())
	{
		m_Threat = CFixedPoint();
		return;
	}
	for (const SFlagKey& entry : FLAG_KEYS)
		if (IsSet(entry.m_Key))
			m_Flags |= entry.m_Flag;
	m_Threat = CFixedPoint();
	if (const SToken* value = FindKey("threat"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_Threat = token.GetFixedPoint();
	}
	if (const SToken* value = FindKey("value"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		// Clamped like every value set: a save or a country file may hold any number.
		const int32_t raw = token.GetFixedPoint().GetRaw();
		m_Value = CFixedPoint::FromRaw(raw < -200000 ? -200000 : (raw > 200000 ? 200000 : raw));
	}
	if (const SToken* value = FindKey("nap_start"))
		m_NapStart = CKyvDate(value->m_Text);
	m_DiplomatDate = CKyvDate();
	if (const SToken* value = FindKey("last_send_diplomat"))
		m_DiplomatDate = CKyvDate(value->m_Text);
	m_LastWar = CKyvDate();
	if (const SToken* value = FindKey("last_war"))
		m_LastWar = CKyvDate(value->m_Text);
	if (const SToken* value = FindKey("nap_balance"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_PactBalance = token.GetFixedPoint();
	}
}

void CDiplomacyStatus::PlaceThreatStatement()
{
	CToken value;
	value.SetFixedPoint(m_Threat);
	SetStatement(GetKeywordId("threat"), value);
	m_ThreatInBlock = true;
	m_ThreatPending = false;
}

void CDiplomacyStatus::FlushThreat() const
{
	if (!m_ThreatPending)
		return;
	m_ThreatPending = false;
	CToken value;
	value.SetFixedPoint(m_Threat);
	// The block is this object's cache of its own values: writing the lagging text in
	// place changes nothing an observer could tell apart.
	const_cast<CDiplomacyStatus*>(this)->SetStatement(GetKeywordId("threat"), value);
}

void CDiplomacyStatus::Write(CWriter& writer) const
{
	FlushThreat();
	COpaqueBlock::Write(writer);
}

void CDiplomacyStatus::SetFlagKey(const char* key, const char* olderKey, bool held)
{
	FlushThreat();
	CToken value;
	value.SetBool(held);
	const bool older = FindKey(olderKey) != nullptr && FindKey(key) == nullptr;
	SetStatement(GetOrAddKeywordId(older ? olderKey : key), value);
	UpdateFlags();
}

void CDiplomacyStatus::SetCasusBelliFlag(bool held)
{
	SetFlagKey("casus_belli_flag", "casus_belli", held);
}

void CDiplomacyStatus::SetAllowDebts(bool allow)
{
	SetFlagKey("debtaction_action", "allow_debts", allow);
}

void CDiplomacyStatus::AddCasusBelli(CCasusBelli* casusBelli)
{
	if (casusBelli != nullptr)
		m_CasusBelli.push_back(casusBelli);
}

void CDiplomacyStatus::RemoveCasusBelli(const CCasusBelli* casusBelli)
{
	for (auto it = m_CasusBelli.begin(); it != m_CasusBelli.end(); ++it)
		if (*it == casusBelli)
		{
			m_CasusBelli.erase(it);
			return;
		}
}

CKyvDate CDiplomacyStatus::GetCasusBelliExpiry() const
{
	CKyvDate latest;
	for (const CCasusBelli* casusBelli : m_CasusBelli)
		if (latest < casusBelli->GetExpiryDate())
			latest = casusBelli->GetExpiryDate();
	return latest;
}

bool CDiplomacyStatus::HasFactionGuarantee() const
{
	return m_pGuarantee != nullptr && m_pGuarantee->IsForFaction();
}

namespace
{
// A date of the year 1 or before is no date: it is not written (and reads back as the
// default date).
bool IsSetDate(const CKyvDate& date)
{
	return (date.GetHourCount() - 43800000) / 24 / 365 > 1;
}
}  // namespace

void CDiplomacyStatus::SetLastSendDiplomat(const CKyvDate& date)
{
	m_DiplomatDate = date;
	if (!IsSetDate(date) && FindKey("last_send_diplomat") == nullptr)
		return;
	CToken value;
	value.SetString(date.ToString());
	SetStatement(GetOrAddKeywordId("last_send_diplomat"), value);
}

void CDiplomacyStatus::SetLastWarDate(const CKyvDate& date)
{
	m_LastWar = date;
	if (!IsSetDate(date) && FindKey("last_war") == nullptr)
		return;
	CToken value;
	value.SetString(date.ToString());
	SetStatement(GetKeywordId("last_war"), value);
}

void CDiplomacyStatus::SetWar(CWar* war, bool limited)
{
	UnitHourInputs::NoteWorldChanged();
	// Going to war or making peace ends the influence and the trade between the two; a
	// war linked again to the flag it already has (a loaded game) ends nothing.
	if ((war != nullptr) != HasWar())
	{
		if (CInfluence* influence = m_pInfluence)
		{
			if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
				diplomacy->EndRelation(influence);
			else
				influence->Remove();
		}
		EndTradeRoutes();
	}
	m_War = war;
	CToken value;
	value.SetBool(war != nullptr);
	SetStatement(GetKeywordId("war"), value);
	if (war == nullptr)
		m_Flags &= ~static_cast<unsigned>(FLAG_WAR | FLAG_LIMITED_WAR);
	else
		m_Flags |= FLAG_WAR;
	if (limited || IsSet("limited_war"))
	{
		value.SetBool(war != nullptr && limited);
		SetStatement(GetKeywordId("limited_war"), value);
		m_Flags = war != nullptr && limited ? (m_Flags | FLAG_LIMITED_WAR) : (m_Flags & ~static_cast<unsigned>(FLAG_LIMITED_WAR));
	}
}

void CDiplomacyStatus::SetWar(CWar* war)
{
	SetWar(war, war != nullptr && war->IsLimited());
}

void CDiplomacyStatus::SetValue(const CFixedPoint& relation)
{
	int32_t raw = relation.GetRaw();
	raw = raw < -200000 ? -200000 : (raw > 200000 ? 200000 : raw);
	m_Value = CFixedPoint::FromRaw(raw);
	CToken value;
	value.SetFixedPoint(m_Value);
	SetStatement(GetKeywordId("value"), value);
}

const COccupationPolicy* CDiplomacyStatus::GetOccupationPolicy() const
{
	const SToken* value = FindKey(OCCUPATION_POLICY_KEY);
	if (value == nullptr)
		return &CNullOccupationPolicy::GetInstance();
	const COccupationPolicy* policy = COccupationPolicyDataBase::GetInstance().FindPolicy(value->m_Text);
	return policy != nullptr ? policy : &CNullOccupationPolicy::GetInstance();
}

void CDiplomacyStatus::SetOccupationPolicy(const COccupationPolicy& policy)
{
	// The null policy is the absence of one: a block without the statement keeps none.
	if (&policy == &CNullOccupationPolicy::GetInstance() && FindKey(OCCUPATION_POLICY_KEY) == nullptr)
		return;
	CToken value;
	value.SetString(policy.GetKey());
	SetStatement(GetKeywordId(OCCUPATION_POLICY_KEY), value);
}

const CDiplomacyStatus::SToken* CDiplomacyStatus::FindKey(const char* key) const
{
	// A key that was no keyword yet when the block was read came as a string, so it is
	// looked for by its text too.
	const SToken* value = FindValue(GetKeywordId(key));
	if (value == nullptr)
		value = FindNamedValue(CString(key));
	return value;
}

bool CDiplomacyStatus::IsSet(const char* key) const
{
	const SToken* value = FindKey(key);
	return value != nullptr && value->m_Text.GetStdString() == "yes";
}

bool CDiplomacyStatus::DailyUpdate(const CKyvDate& today)
{
	// A pact whose record gives no start (the null date) is not timed.
	if (!HasNap() || m_NapStart.GetHourCount() == CKyvDate().GetHourCount())
		return false;
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr)
		return false;
	CKyvDate expiry = m_NapStart;
	expiry.AddMonths(defines->GetDiplomacyValue(CDefines::NAP_EXPIRY_MONTHS).GetRaw() / 1000);
	if (!(expiry < today))
		return false;
	EndRelation("nap");
	return true;
}

void CDiplomacyStatus::EndRelation(const char* key)
{
	// The flags are read again from the block: a threat change still waiting to be
	// written goes into it first, or the old text would come back.
	FlushThreat();
	if (FindKey(key) == nullptr)
		return;
	CToken value;
	value.SetBool(false);
	SetStatement(GetOrAddKeywordId(CString(key)), value);
	UpdateFlags();
}

void CDiplomacyStatus::SetRelation(const char* key, bool held)
{
	// The flags are read again from the block: a threat change still waiting to be
	// written goes into it first, or the old text would come back.
	FlushThreat();
	CToken value;
	value.SetBool(held);
	SetStatement(GetOrAddKeywordId(CString(key)), value);
	UpdateFlags();
}

void CDiplomacyStatus::SetNapLink(const CKyvDate& start, bool secondParty, const CFixedPoint& balance)
{
	// The flags are read again from the block: a threat change still waiting to be
	// written goes into it first, or the old text would come back.
	FlushThreat();
	CToken value;
	value.SetBool(true);
	SetStatement(GetOrAddKeywordId("nap"), value);
	value.SetString(start.ToString());
	SetStatement(GetOrAddKeywordId("nap_start"), value);
	value.SetBool(secondParty);
	SetStatement(GetOrAddKeywordId("nap_second"), value);
	value.SetFixedPoint(balance);
	SetStatement(GetOrAddKeywordId("nap_balance"), value);
	UpdateFlags();
}

void CDiplomacyStatus::RecalculatePactBalance()
{
	++m_PactBalanceComputations;
	// The pact linked here counts its border and links the new balance into both
	// statuses; a pact the country files gave has no object and gets 0.
	if (CNap* nap = m_pNap)
	{
		nap->UpdateBalance();
		nap->Apply();
		return;
	}
	m_PactBalance = CFixedPoint();
}

// Trade routes and debts ---------------------------------------------------------------------

void CDiplomacyStatus::AddTradeRoute(const std::shared_ptr<CTradeRoute>& route)
{
	if (!route)
		return;
	for (const auto& listed : m_TradeRoutes)
		if (listed == route)
			return;
	m_TradeRoutes.push_back(route);
}

void CDiplomacyStatus::RemoveTradeRoute(const CTradeRoute* route)
{
	for (auto it = m_TradeRoutes.begin(); it != m_TradeRoutes.end(); ++it)
		if (it->get() == route)
		{
			m_TradeRoutes.erase(it);
			return;
		}
}

CTradeRoute* CDiplomacyStatus::FindTradeRoute(const CTradeRoute& route) const
{
	for (const auto& listed : m_TradeRoutes)
		if (listed && listed->Equals(route))
			return listed.get();
	return nullptr;
}

void CDiplomacyStatus::AddDebt(const CFixedPoint& amount)
{
	m_Debt += amount;
	CToken value;
	value.SetFixedPoint(m_Debt);
	SetStatement(GetKeywordId("debt"), value);
}

void CDiplomacyStatus::ReadTradeRoutes()
{
	// Every route is made again from the block; the other party lists it again once the
	// holder claims it. Routes in force belong to the diplomacy register and stay listed.
	std::erase_if(m_TradeRoutes, [](const std::shared_ptr<CTradeRoute>& route) { return !route->IsApplied(); });
	m_Debt = CFixedPoint();
	m_DailyRepay = CFixedPoint();
	if (IsEmpty())
		return;
	if (const SToken* value = FindKey("debt"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_Debt = token.GetFixedPoint();
	}
	if (const SToken* value = FindKey("dailyrepay"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_DailyRepay = token.GetFixedPoint();
	}
	const std::vector<SToken>& tokens = GetTokens();
	auto isText = [&](size_t at, const char* text) {
		return at < tokens.size() && tokens[at].m_Text.GetStdString() == text;
	};
	auto isOpen = [&](size_t at) { return at < tokens.size() && tokens[at].m_Id == TOKEN_OPEN_BRACE; };
	auto isEquals = [&](size_t at) { return at < tokens.size() && tokens[at].m_Id == TOKEN_EQUALS; };
	auto fixedAt = [&](size_t at) {
		CToken token;
		token.Set(tokens[at].m_Id, tokens[at].m_Text);
		return token.GetFixedPoint();
	};
	// "{ goods = amount ... }" from the opening brace at; answers the index after its "}".
	auto readGoods = [&](size_t at, CGoodsPool& pool) {
		size_t i = at + 1;
		while (i < tokens.size() && tokens[i].m_Id != TOKEN_CLOSE_BRACE)
		{
			if (isEquals(i + 1) && i + 2 < tokens.size() && tokens[i + 2].m_Id != TOKEN_OPEN_BRACE)
			{
				const int category = CGoodsPool::GetCategoryByName(tokens[i].m_Text);
				if (category != 0 || tokens[i].m_Text.GetStdString() == "supplies")
					pool.Set(category, fixedAt(i + 2));
				i += 3;
			}
			else
				++i;
		}
		return i + 1;
	};
	int depth = 0;
	for (size_t i = 0; i < tokens.size(); ++i)
	{
		if (tokens[i].m_Id == TOKEN_OPEN_BRACE)
		{
			++depth;
			continue;
		}
		if (tokens[i].m_Id == TOKEN_CLOSE_BRACE)
		{
			--depth;
			continue;
		}
		if (depth != 0 || !isText(i, "trade_route") || !isEquals(i + 1) || !isOpen(i + 2))
			continue;
		auto route = std::make_shared<CTradeRoute>(CCountryTag(), m_Target);
		size_t j = i + 3;
		while (j < tokens.size() && tokens[j].m_Id != TOKEN_CLOSE_BRACE)
		{
			if ((isText(j, "from") || isText(j, "to")) && isEquals(j + 1) && isOpen(j + 2))
				j = readGoods(j + 2, isText(j, "from") ? route->GetTradeFrom() : route->GetTradeTo());
			else if (isText(j, "convoy") && isEquals(j + 1) && j + 2 < tokens.size())
			{
				route->SetConvoyId(fixedAt(j + 2).GetTruncated());
				j += 3;
			}
			else
				++j;
		}
		m_TradeRoutes.push_back(route);
		i = j;
	}
}

// Links and the daily expiry check -----------------------------------------------------------

void CDiplomacyStatus::EndTradeRoutes()
{
	if (m_TradeRoutes.empty())
		return;
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	// The copy keeps the routes the block gave alive until they are done with; a route in
	// force belongs to the register, which deletes it.
	const std::vector<std::shared_ptr<CTradeRoute>> routes = m_TradeRoutes;
	for (const std::shared_ptr<CTradeRoute>& route : routes)
	{
		const bool registered = diplomacy != nullptr && diplomacy->GetRelations().Contains(route.get());
		route->Remove();
		RemoveTradeRoute(route.get());
		if (registered)
		{
			diplomacy->RemoveRelation(route.get());
			delete route.get();
		}
	}
}

void CDiplomacyStatus::EndLinkedRelations()
{
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	// Each ending unlinks its relation from both statuses, so the links are read afresh
	// every time; a relation the register does not hold is only unlinked.
	auto end = [diplomacy](CRelation* relation) {
		if (diplomacy != nullptr && diplomacy->GetRelations().Contains(relation))
			diplomacy->EndRelation(relation);
		else
			relation->Unlink();
	};
	while (!m_CasusBelli.empty())
	{
		CCasusBelli* casusBelli = m_CasusBelli.front();
		m_CasusBelli.erase(m_CasusBelli.begin());
		end(casusBelli);
	}
	for (;;)
	{
		CRelation* linked = m_pAlliance != nullptr     ? static_cast<CRelation*>(m_pAlliance)
		                    : m_pGuarantee != nullptr  ? static_cast<CRelation*>(m_pGuarantee)
		                    : m_pNap != nullptr        ? static_cast<CRelation*>(m_pNap)
		                    : m_pInfluence != nullptr  ? static_cast<CRelation*>(m_pInfluence)
		                    : m_pAlign != nullptr      ? static_cast<CRelation*>(m_pAlign)
		                    : m_pEmbargo != nullptr    ? static_cast<CRelation*>(m_pEmbargo)
		                                               : m_pVassal;
		if (linked == nullptr)
			break;
		// Unlinked here first, so that the walk moves on whatever the relation's Remove
		// leaves (an unlinked status lets the relation's flags go as before).
		Unlink(linked);
		end(linked);
	}
	EndTradeRoutes();
}

void CDiplomacyStatus::Unlink(const CRelation* relation)
{
	if (relation == nullptr)
		m_CasusBelli.clear();
	else
		std::erase(m_CasusBelli, relation);
	// Null clears them all (a reset status).
	auto clear = [relation](auto*& link) {
		if (relation == nullptr || link == relation)
			link = nullptr;
	};
	clear(m_pAlliance);
	clear(m_pGuarantee);
	clear(m_pNap);
	clear(m_pInfluence);
	clear(m_pAlign);
	clear(m_pEmbargo);
	clear(m_pVassal);
}

bool CDiplomacyStatus::HasTruce() const
{
	return HasTruceAt(GetCountryEnvironment().GetCurrentDate());
}

bool CDiplomacyStatus::HasTruceAt(const CKyvDate& now) const
{
	if (HasWar() || m_War != nullptr)
		return false;
	if ((m_Flags & FLAG_TRUCE) != 0)
		return true;
	// A status that never saw a war keeps the default date, which lies ages before any
	// game date.
	CKyvDate end = m_LastWar;
	end.AddHours(2400);
	return !(now < m_LastWar) && now < end;
}

namespace
{
CString LocalisedText(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}

// The message values of every diplomatic notice: the local player's country's text
// values first.
CMessageTokens PlayerTokens(const CCountryTag& player)
{
	CMessageTokens values;
	if (CCountry* local = player.IsNull() ? nullptr : player.GetCountry())
		for (const std::pair<CString, CString>& value : local->FillTextValues())
			values.push_back(SMessageToken{value.first, value.second});
	return values;
}

void PostNotice(const char* type, const CMessageTokens& values, const CCountryTag& actor, int province,
                const CCountryTag& target)
{
	CCountryMessages& messages = GetCountryMessages();
	messages.PostMessage(CMessage(messages.GetMessageType(CString(type)), values, actor, province, target));
}

// An alliance the country files gave (no object) gives way to a shared faction like one
// of the register.
bool AllianceGivesWay(const CDiplomacyStatus& status, const CCountry& owner, const CCountry& target)
{
	if (status.HasVassalRelation())
		return false;
	const CCountryEnvironment& environment = GetCountryEnvironment();
	return environment.IsValidFaction(owner.GetFaction()) && owner.GetFaction() == target.GetFaction();
}
}  // namespace

void CDiplomacyStatus::DailyCheck(CCountry& owner, const CKyvDate& now)
{
	CCountry* target = m_Target.IsNull() ? nullptr : m_Target.GetCountry();
	if (target == nullptr || target == &owner)
		return;
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	auto end = [diplomacy](CRelation* relation) {
		if (diplomacy != nullptr)
			diplomacy->EndRelation(relation);
		else
		{
			relation->Remove();
			delete relation;
		}
	};
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	// 1. Casus belli a year old: the entry goes, the relation leaves the register and is
	// deleted (the entry's removal stands for its Remove).
	for (size_t at = 0; at < m_CasusBelli.size();)
	{
		CCasusBelli* casusBelli = m_CasusBelli[at];
		if (!casusBelli->HasExpired(now))
		{
			++at;
			continue;
		}
		m_CasusBelli.erase(m_CasusBelli.begin() + static_cast<std::ptrdiff_t>(at));
		if (diplomacy != nullptr)
			diplomacy->RemoveRelation(casusBelli);
		delete casusBelli;
	}
	if (m_pInfluence != nullptr && m_pInfluence->HasExpired(now))
		end(m_pInfluence);
	if (m_pAlign != nullptr && m_pAlign->HasExpired(now))
	{
		CAlign* align = m_pAlign;
		if (diplomacy != nullptr)
			diplomacy->RemoveRelation(align);
		if (!player.IsNull() && align->GetFirst() == player)
		{
			CMessageTokens values = PlayerTokens(player);
			values.push_back({CString("ACTOR"), CString(align->GetFirst().GetTag())});
			values.push_back({CString("RECIPIENT"), CString(align->GetSecond().GetTag())});
			CLocalisedText action(CString("DIPLOEXPIRE_ALIGN"));
			const CCountry* second = align->GetSecond().IsNull() ? nullptr : align->GetSecond().GetCountry();
			const CFaction* faction = second != nullptr ? second->GetFaction() : nullptr;
			// The faction's name is the localised text of its key.
			const CString key = GetCountryEnvironment().GetFactionKey(faction);
			action.AddStringArgument(CString("FACTION"), key.IsEmpty() ? CString() : CLocalisedText(key).Format(CSettings::GetTextSettings()));
			values.push_back({CString("ACTION"), action.Format(CSettings::GetTextSettings())});
			PostNotice("DIPLOEXPIRE", values, align->GetFirst(), second != nullptr ? second->GetCapitalId() : 0,
			           align->GetSecond());
		}
		align->Remove();
		delete align;
	}
	// Only the guaranteed country's side ends a guarantee.
	if (m_pGuarantee != nullptr && m_pGuarantee->GetFirst() == m_Target && m_pGuarantee->HasExpired(now))
		end(m_pGuarantee);
	if (m_pNap != nullptr)
	{
		if (m_pNap->HasExpired(now))
			end(m_pNap);
	}
	else if (DailyUpdate(now))
		// A pact of the country files is one agreement of two: it ends on both sides.
		if (CDiplomacyStatus* back = target->GetRelation(owner.GetTag().GetIndex()))
			back->EndRelation("nap");
	bool allianceEnded = false;
	if (m_pAlliance != nullptr)
	{
		if (m_pAlliance->HasExpired(now))
		{
			end(m_pAlliance);
			allianceEnded = true;
		}
	}
	else if (HasAlliance() && AllianceGivesWay(*this, owner, *target))
	{
		EndRelation("alliance");
		if (CDiplomacyStatus* back = target->GetRelation(owner.GetTag().GetIndex()))
			back->EndRelation("alliance");
		allianceEnded = true;
	}
	if (allianceEnded)
	{
		CMessageTokens values = PlayerTokens(player);
		values.push_back({CString("ACTOR"), CString(owner.GetTag().GetTag())});
		values.push_back({CString("RECIPIENT"), CString(m_Target.GetTag())});
		values.push_back({CString("MESSENGER"), LocalisedText("MESSAGE_HEAD_CHAN")});
		const char* type = player == owner.GetTag() ? "MILALLWEBAN" : player == m_Target ? "MILALLBAN" : "MILALLBANOTHER";
		PostNotice(type, values, owner.GetTag(), target->GetCapital(), m_Target);
	}
}
