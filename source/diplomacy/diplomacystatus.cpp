/*
 * Holds what one country has toward another, its target: relation value, threat, dates and debt,
 * and pointers to the war, relations and trade routes that join the two. The register (CDiplomacy)
 * owns the relations it lists, so an ending normally goes through it: the relation leaves the
 * register, is unlinked from the statuses and deleted. The threat lives in a digest that the
 * creator may supply, and the bond flags have to be set in step with the pointers they mirror.
 * DailyCheck ends what has run out, while Reset ends everything linked and then clears the values.
 */
#include "diplomacy/diplomacystatus.h"
#include "defs/playertext.h"
#include "units/hourinputs.h"

#include "defs/defines.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"

#include "defs/settings.h"
#include "diplomacy/traderoute.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "messages/message.h"
#include "politics/occupationpolicy.h"
#include "text/localisedtext.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <string_view>

namespace
{
// Limits the raw number to the range -200000 to 200000, both ends included: raw 250000 becomes
// 200000, raw -200000 stays as it is.
CFixedPoint ClampedValue(const CFixedPoint& value)
{
	const int32_t raw = value.GetRaw();
	return CFixedPoint::FromRaw(raw < -200000 ? -200000 : (raw > 200000 ? 200000 : raw));
}

// A date of the year 1 or before is no date: it is not written (and reads back as the
// default date).
bool IsSetDate(const CKyvDate& date)
{
	// Whole-number division drops the remainder: an hour count of 43817520 gives 17520 / 24 / 365
	// = 2 and is a date, while one hour less gives 1 and is not.
	return (static_cast<int64_t>(date.GetHourCount()) - 43800000) / 24 / 365 > 1;
}
}  // namespace

// A digest passed in is not owned and must outlive the status; its old contents are wiped here.
// Without one the status uses its own.
CDiplomacyStatus::CDiplomacyStatus(const CCountryTag& target, SDiplomacyDigest* digest)
	: m_Target(target), m_pOccupationPolicy(&CNullOccupationPolicy::GetInstance()),
	  m_nPolicyGeneration(COccupationPolicyDataBase::GetGeneration()), m_pDigest(digest != nullptr ? digest : &m_OwnDigest)
{
	*m_pDigest = SDiplomacyDigest();
	Reset();
}

// The linked relations are ended first, while the pointers still lead to them; Unlink(nullptr)
// then clears whatever is left. The war is only forgotten, not ended. The target and the digest in
// use stay the same.
void CDiplomacyStatus::Reset()
{
	UnitHourInputs::NoteWorldChanged();
	EndLinkedRelations();
	Unlink(nullptr);
	m_pWar = nullptr;
	SetBond(SDiplomacyDigest::AT_WAR, false);
	m_TradeRoutes.clear();
	SetBond(SDiplomacyDigest::WAR_TOGETHER, false);
	m_HoldsCores = false;
	ClearValues();
}

const COccupationPolicy* CDiplomacyStatus::GetOccupationPolicy() const
{
	// The policy pointer leads into the policy database. When the database's generation has moved
	// on, the pointer may no longer be good, so it is not touched and the null policy is returned:
	// a policy set in generation 3 counts as none in generation 4.
	if (m_nPolicyGeneration != COccupationPolicyDataBase::GetGeneration())
		return &CNullOccupationPolicy::GetInstance();
	return m_pOccupationPolicy;
}

// Stores the address and not a copy, together with the generation it belongs to; setting one
// without the other would defeat the check in GetOccupationPolicy.
void CDiplomacyStatus::SetOccupationPolicy(const COccupationPolicy& policy)
{
	m_pOccupationPolicy = &policy;
	m_nPolicyGeneration = COccupationPolicyDataBase::GetGeneration();
}

// Resets the values that CopyValuesFrom copies and no links: war, relations and trade routes are
// left to Reset.
void CDiplomacyStatus::ClearValues()
{
	m_vValue = CFixedPoint();
	m_pDigest->threat = 0;
	SetOccupationPolicy(CNullOccupationPolicy::GetInstance());
	m_bCasusBelli = false;
	SetBond(SDiplomacyDigest::MILITARY_ACCESS, false);
	m_LastSendDiplomat = CKyvDate();
	m_LastWar = CKyvDate();
	m_vDebt = CFixedPoint();
	m_vDailyRepay = CFixedPoint();
	m_bAllowDebts = false;
}

// Takes over the values only. The target, the war, the linked relations and the trade routes stay
// this status's own, since those are tied to the pair of countries.
void CDiplomacyStatus::CopyValuesFrom(const CDiplomacyStatus& other)
{
	m_vValue = other.m_vValue;
	// The number is copied, never the digest pointer, so both statuses keep separate digests.
	m_pDigest->threat = other.m_pDigest->threat;
	m_pOccupationPolicy = other.m_pOccupationPolicy;
	// Copied along with the pointer, so that an outdated policy stays outdated in the copy.
	m_nPolicyGeneration = other.m_nPolicyGeneration;
	m_bCasusBelli = other.m_bCasusBelli;
	SetBond(SDiplomacyDigest::MILITARY_ACCESS, other.HasMilitaryAccess());
	m_LastSendDiplomat = other.m_LastSendDiplomat;
	m_LastWar = other.m_LastWar;
	m_vDebt = other.m_vDebt;
	m_vDailyRepay = other.m_vDailyRepay;
	m_bAllowDebts = other.m_bAllowDebts;
}

// Value and threat are always written, the rest only when it differs from the cleared state.
// Reading therefore gives the same status back only on one that was cleared before. The war and
// the linked relations are not part of the block.
void CDiplomacyStatus::Write(CWriter& writer) const
{
	// The relation value keeps its decimals, so that a save loads back to the same value.
	writer.WriteFixedPoint(KW_value, m_vValue);
	writer.WriteFixedPoint(KW_threat, GetThreat());
	if (HasMilitaryAccess())
		writer.WriteBool(KW_military_access, true);
	if (IsSetDate(m_LastSendDiplomat))
		writer.WriteString(KW_last_send_diplomat, m_LastSendDiplomat.ToString());
	if (IsSetDate(m_LastWar))
		writer.WriteString(KW_last_war, m_LastWar.ToString());
	if (const COccupationPolicy* policy = GetOccupationPolicy(); policy != nullptr && policy->IsValid())
		writer.WriteString(KW_occupation_policy, policy->GetKey());
	if (m_bAllowDebts)
		writer.WriteBool(KW_debtaction_action, true);
	if (m_vDebt.GetRaw() != 0)
		writer.WriteFixedPoint(KW_debt, m_vDebt);
	if (m_vDailyRepay.GetRaw() != 0)
		writer.WriteFixedPoint(KW_dailyrepay, m_vDailyRepay);
	if (m_bCasusBelli)
		writer.WriteBool(GetOrAddKeywordId("casus_belli_flag"), true);
}

// Each branch changes its field only when the value could be read, so a failed read keeps what was
// there. Two fields answer to a second key as well, allow_debts and casus_belli.
void CDiplomacyStatus::ReadToken(CReader& reader, int key)
{
	(void)key;
	// The key's text as the file writes it, viewed where the reader holds it: a status
	// block of a save has a few statements for each pair of countries. It is compared
	// before the value is read.
	const std::string_view text = reader.GetKey().GetView();
	CFixedPoint number;
	CString string;
	bool flag = false;
	if (text == "value")
	{
		// Goes through SetValue, so a number out of range is clamped on loading too.
		if (reader.ReadFixedPoint(number))
			SetValue(number);
	}
	else if (text == "threat")
	{
		if (reader.ReadFixedPoint(number))
			m_pDigest->threat = number.GetRaw();
	}
	else if (text == "military_access")
	{
		// Sets the bond directly, because SetMilitaryAccess would queue a refresh of the whole map
		// for each status read. Any text but "yes" means no access.
		if (reader.ReadString(string))
			SetBond(SDiplomacyDigest::MILITARY_ACCESS, string.GetStdString() == "yes");
	}
	else if (text == "last_send_diplomat" || text == "last_war")
	{
		CKyvDate& date = text == "last_war" ? m_LastWar : m_LastSendDiplomat;
		if (reader.ReadString(string))
			date = CKyvDate(string);
	}
	else if (text == "occupation_policy")
	{
		// An unknown name leaves the policy as it is.
		if (reader.ReadString(string))
			if (const COccupationPolicy* policy = COccupationPolicyDataBase::GetInstance().FindPolicy(string))
				SetOccupationPolicy(*policy);
	}
	else if (text == "debtaction_action" || text == "allow_debts")
	{
		if (reader.ReadBool(flag))
			m_bAllowDebts = flag;
	}
	else if (text == "debt")
	{
		if (reader.ReadFixedPoint(number))
			m_vDebt = number;
	}
	else if (text == "dailyrepay")
	{
		if (reader.ReadFixedPoint(number))
			m_vDailyRepay = number;
	}
	else if (text == "casus_belli_flag" || text == "casus_belli")
	{
		if (reader.ReadBool(flag))
			m_bCasusBelli = flag;
	}
	else
		// Whatever else an older save or a country file holds is no part of the status:
		// skipped without a word.
		reader.SkipBlock();
}

// Compares the target and the saved values, not the war, relations or trade routes. Policies are
// compared by address after the generation check, so two outdated ones are equal: both come back
// as the null policy.
bool operator==(const CDiplomacyStatus& a, const CDiplomacyStatus& b)
{
	return a.m_Target == b.m_Target && a.GetOccupationPolicy() == b.GetOccupationPolicy() && a.m_vValue == b.m_vValue &&
	       a.m_bCasusBelli == b.m_bCasusBelli && a.HasMilitaryAccess() == b.HasMilitaryAccess() &&
	       a.m_LastSendDiplomat == b.m_LastSendDiplomat && a.m_LastWar == b.m_LastWar && a.GetThreat() == b.GetThreat() &&
	       a.m_vDebt == b.m_vDebt && a.m_vDailyRepay == b.m_vDailyRepay && a.m_bAllowDebts == b.m_bAllowDebts;
}

void CDiplomacyStatus::SetValue(const CFixedPoint& value)
{
	m_vValue = ClampedValue(value);
	// Set even when the clamped value equals the old one.
	m_bChanged = true;
}

void CDiplomacyStatus::SetMilitaryAccess(bool access)
{
	UnitHourInputs::NoteWorldChanged();
	SetBond(SDiplomacyDigest::MILITARY_ACCESS, access);
	m_bChanged = true;
	// The map shows who may pass where: every province is drawn again.
	if (CUnitEnvironment& game = GetUnitEnvironment(); game.IsInGame())
		game.QueueIntelRefresh(-1);
}

bool CDiplomacyStatus::IsLimitedWar() const
{
	return m_pWar != nullptr && m_pWar->IsLimited();
}

bool CDiplomacyStatus::IsGuaranteed() const
{
	// Both statuses link the same guarantee, whose first party is the guarantor. If GER guarantees
	// HUN, the status of HUN toward GER answers true here, and that of GER toward HUN answers true
	// in IsGuaranting.
	return m_pGuarantee != nullptr && m_pGuarantee->GetFirst() == m_Target;
}

bool CDiplomacyStatus::IsGuaranting() const
{
	return m_pGuarantee != nullptr && !(m_pGuarantee->GetFirst() == m_Target);
}

bool CDiplomacyStatus::IsOverlord() const
{
	// The type is checked as well, so a linked relation of another kind than CVassal answers false
	// both here and in IsVassal.
	return m_pVassal != nullptr && m_pVassal->GetType() == CVassal::GetTypeId() && m_pVassal->GetSecond() == m_Target;
}

bool CDiplomacyStatus::IsVassal() const
{
	return m_pVassal != nullptr && m_pVassal->GetType() == CVassal::GetTypeId() && m_pVassal->GetFirst() == m_Target;
}

bool CDiplomacyStatus::IsEmbargoFirstParty() const
{
	// The status does not know its own country, so it concludes that its side is first from the
	// target being second.
	return m_pEmbargo != nullptr && m_pEmbargo->GetSecond() == m_Target;
}

// The first entry of each side is its leader. With attackers GER, ITA and defenders POL, ENG, the
// pair ITA and POL gives true, ITA and ENG false. The owner is passed in because the status stores
// only its target.
bool CDiplomacyStatus::IsWarLeaderInvolved(const CCountryTag& owner) const
{
	if (m_pWar == nullptr)
		return false;
	auto leads = [this](const CCountryTag& tag) {
		return (!m_pWar->GetAttackers().empty() && m_pWar->GetAttackers().front() == tag) ||
		       (!m_pWar->GetDefenders().empty() && m_pWar->GetDefenders().front() == tag);
	};
	return leads(owner) || leads(m_Target);
}

CKyvDate CDiplomacyStatus::GetNapStartDate() const
{
	return m_pNap != nullptr ? m_pNap->GetStartDate() : CKyvDate();
}

bool CDiplomacyStatus::IsNapSecondParty() const
{
	return m_pNap != nullptr && m_pNap->GetFirst() == m_Target;
}

CFixedPoint CDiplomacyStatus::GetPactBalance() const
{
	// -1 stands for no pact.
	return m_pNap != nullptr ? m_pNap->GetBalance() : CFixedPoint(-1);
}

void CDiplomacyStatus::RecalculatePactBalance()
{
	++m_PactBalanceComputations;
	if (m_pNap != nullptr)
		m_pNap->UpdateBalance();
}

// Keeps the pointer without taking ownership and without looking for duplicates. Null adds nothing
// but still marks the status as changed.
void CDiplomacyStatus::AddCasusBelli(CCasusBelli* casusBelli)
{
	if (casusBelli != nullptr)
		m_CasusBelli.push_back(casusBelli);
	m_bChanged = true;
}

// Only takes the entry off the list; the object is not deleted and remains its owner's concern.
void CDiplomacyStatus::RemoveCasusBelli(const CCasusBelli* casusBelli)
{
	m_bChanged = true;
	if (const auto found = std::find(m_CasusBelli.begin(), m_CasusBelli.end(), casusBelli); found != m_CasusBelli.end())
		m_CasusBelli.erase(found);
}

// The latest date among all entries counts, not the first to run out. An empty list gives the
// default date.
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

// Links a war, or null for peace. The pointer and the AT_WAR bond change together, before anything
// is ended.
void CDiplomacyStatus::SetWar(CWar* war)
{
	UnitHourInputs::NoteWorldChanged();
	// Going to war, making peace or changing the war ends the influence and the trade
	// between the two; the same war linked again (its limited mark changed) ends nothing.
	const bool changed = war != m_pWar;
	m_pWar = war;
	SetBond(SDiplomacyDigest::AT_WAR, war != nullptr);
	m_bChanged = true;
	if (!changed)
		return;
	// Held in a local variable because ending the influence clears m_pInfluence on the way.
	if (CInfluence* influence = m_pInfluence)
	{
		if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
			diplomacy->EndRelation(influence);
		else
			influence->Remove();
	}
	EndTradeRoutes();
}

// Trade routes -------------------------------------------------------------------------------

void CDiplomacyStatus::AddTradeRoute(CTradeRoute* route)
{
	// A route is listed once at most, so a single RemoveTradeRoute is enough to take it off.
	if (route != nullptr && std::find(m_TradeRoutes.begin(), m_TradeRoutes.end(), route) == m_TradeRoutes.end())
		m_TradeRoutes.push_back(route);
}

void CDiplomacyStatus::RemoveTradeRoute(const CTradeRoute* route)
{
	if (const auto found = std::find(m_TradeRoutes.begin(), m_TradeRoutes.end(), route); found != m_TradeRoutes.end())
		m_TradeRoutes.erase(found);
}

// Finds a route by its contents through Equals, unlike RemoveTradeRoute, which goes by address.
// The result is the listed object and not the one passed in.
CTradeRoute* CDiplomacyStatus::FindTradeRoute(const CTradeRoute& route) const
{
	for (CTradeRoute* listed : m_TradeRoutes)
		if (listed != nullptr && listed->Equals(route))
			return listed;
	return nullptr;
}

void CDiplomacyStatus::EndTradeRoutes()
{
	if (m_TradeRoutes.empty())
		return;
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	// The ending takes each route off both lists: the walk goes over a copy.
	const std::vector<CTradeRoute*> routes = m_TradeRoutes;
	for (CTradeRoute* route : routes)
	{
		// Asked before the route is touched: only a route the register holds is deleted below, any
		// other is merely unlinked.
		const bool registered = diplomacy != nullptr && diplomacy->GetRelations().Contains(route);
		route->Remove();
		RemoveTradeRoute(route);
		if (registered)
		{
			// RemoveRelation and not EndRelation, which would call the route's Remove a second
			// time.
			diplomacy->RemoveRelation(route);
			delete route;
		}
	}
}

// Links and the daily expiry check -----------------------------------------------------------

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
		// Taken off the list before it is ended, so the loop finishes whatever the ending does to
		// the list.
		m_CasusBelli.erase(m_CasusBelli.begin());
		end(casusBelli);
	}
	for (;;)
	{
		// Picks the first link still set, in a fixed order. With an alliance and a pact, the first
		// pass ends the alliance, the second the pact, and the third finds null and stops.
		CRelation* linked = m_pAlliance != nullptr     ? static_cast<CRelation*>(m_pAlliance)
		                    : m_pGuarantee != nullptr  ? static_cast<CRelation*>(m_pGuarantee)
		                    : m_pNap != nullptr        ? static_cast<CRelation*>(m_pNap)
		                    : m_pInfluence != nullptr  ? static_cast<CRelation*>(m_pInfluence)
		                    : m_pInfluencing != nullptr ? static_cast<CRelation*>(m_pInfluencing)
		                    : m_pAlign != nullptr      ? static_cast<CRelation*>(m_pAlign)
		                    : m_pEmbargo != nullptr    ? static_cast<CRelation*>(m_pEmbargo)
		                                               : static_cast<CRelation*>(m_pVassal);
		if (linked == nullptr)
			break;
		// Unlinked here first, so that the walk moves on whatever the relation's Remove
		// leaves.
		Unlink(linked);
		end(linked);
	}
	EndTradeRoutes();
}

// Drops the pointers to one relation, wherever it is linked. Nothing is deleted, and the
// relation's other status is not touched.
void CDiplomacyStatus::Unlink(const CRelation* relation)
{
	if (relation == nullptr)
		m_CasusBelli.clear();
	else
	{
		// Only a given relation is taken off the trade routes; null leaves that list alone, and
		// Reset empties it itself.
		std::erase(m_CasusBelli, relation);
		std::erase(m_TradeRoutes, relation);
	}
	// Null clears them all (a reset status).
	auto clear = [relation](auto*& link) {
		if (relation == nullptr || link == relation)
			link = nullptr;
	};
	clear(m_pAlliance);
	// Worked out from the pointer again, so the bond survives when some other relation was
	// unlinked.
	SetBond(SDiplomacyDigest::ALLIANCE, m_pAlliance != nullptr);
	clear(m_pGuarantee);
	clear(m_pNap);
	clear(m_pInfluence);
	clear(m_pInfluencing);
	clear(m_pAlign);
	clear(m_pEmbargo);
	clear(m_pVassal);
}

bool CDiplomacyStatus::HasTruce() const
{
	return HasTruceAt(GetDiplomacyEnvironment().GetCurrentDate());
}

bool CDiplomacyStatus::HasTruceAt(const CKyvDate& now) const
{
	if (m_pWar != nullptr)
		return false;
	// A status that never saw a war keeps the default date, which lies ages before any
	// game date.
	CKyvDate end = m_LastWar;
	// 2400 hours are 100 days. The hour of the last war date already counts, the hour exactly 100
	// days later does not, and a last war date in the future gives no truce.
	end.AddHours(2400);
	return !(now < m_LastWar) && now < end;
}

namespace
{
// The message values of every diplomatic notice: the local player's country's text
// values first.
CMessageTokens PlayerTokens(const CCountryTag& player)
{
	// Without a local player, or a country for it, the list starts empty and holds only what the
	// caller adds.
	CMessageTokens values;
	if (CCountry* local = player.IsNull() ? nullptr : player.GetCountry())
		for (const std::pair<CString, CString>& value : GetUnitEnvironment().FillTextValues(*local))
			values.push_back(SMessageToken{value.first, value.second});
	return values;
}

void PostNotice(const char* type, const CMessageTokens& values, const CCountryTag& actor, int province,
                const CCountryTag& target)
{
	CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	environment.PostMessage(CMessage(environment.GetMessageType(CString(type)), values, actor, province, target));
}
}  // namespace

// Ends whatever has run out between the owner, whose status this is, and the target. A target
// without a country, or the owner itself, is skipped. Relations are ended one kind after another,
// and only alignments and alliances bring a notice.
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
	// The local player is asked only when a notice may be posted: most days nothing ends.
	CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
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
		// The index stays where it is, because the next entry moves into the gap: if the first of
		// two has expired, the second is looked at as index 0 again.
		m_CasusBelli.erase(m_CasusBelli.begin() + static_cast<std::ptrdiff_t>(at));
		if (diplomacy != nullptr)
			diplomacy->RemoveRelation(casusBelli);
		delete casusBelli;
	}
	if (m_pInfluence != nullptr && m_pInfluence->HasExpired(now))
		end(m_pInfluence);
	if (m_pAlign != nullptr && m_pAlign->HasExpired(now))
	{
		// Ended in two steps around the notice: it leaves the register now but is deleted only at
		// the end, as the notice still reads both parties from it.
		CAlign* align = m_pAlign;
		if (diplomacy != nullptr)
			diplomacy->RemoveRelation(align);
		const CCountryTag player = environment.GetLocalPlayerTag();
		// Only a local player who is the first party is told; for everyone else the alignment ends
		// silently.
		if (!player.IsNull() && align->GetFirst() == player)
		{
			CMessageTokens values = PlayerTokens(player);
			values.push_back({CString("ACTOR"), CString(align->GetFirst().GetTag())});
			values.push_back({CString("RECIPIENT"), CString(align->GetSecond().GetTag())});
			CLocalisedText action(CString("DIPLOEXPIRE_ALIGN"));
			const CCountry* second = align->GetSecond().IsNull() ? nullptr : align->GetSecond().GetCountry();
			const CFaction* faction = second != nullptr ? GetUnitEnvironment().GetFaction(*second) : nullptr;
			// The faction's name is the localised text of its key.
			const CString key = environment.GetFactionKey(faction);
			action.AddStringArgument(CString("FACTION"), key.IsEmpty() ? CString() : CLocalisedText(key).Format(CSettings::GetTextSettings()));
			values.push_back({CString("ACTION"), action.Format(CSettings::GetTextSettings())});
			// The notice points at the second party's capital, or at province 0 when that party
			// has no country.
			PostNotice("DIPLOEXPIRE", values, align->GetFirst(), second != nullptr ? environment.GetCapitalId(*second) : 0,
			           align->GetSecond());
		}
		align->Remove();
		delete align;
	}
	// Only the guaranteed country's side ends a guarantee.
	if (m_pGuarantee != nullptr && m_pGuarantee->GetFirst() == m_Target && m_pGuarantee->HasExpired(now))
		end(m_pGuarantee);
	if (m_pNap != nullptr && m_pNap->HasExpired(now))
		end(m_pNap);
	if (m_pAlliance != nullptr && m_pAlliance->HasExpired(now))
	{
		// The alliance is gone after this, so the notice takes its countries from the owner and
		// m_Target. Ending it also unlinks it from the other country's status, which then finds
		// nothing to report, so one notice is posted.
		end(m_pAlliance);
		const CCountryTag player = environment.GetLocalPlayerTag();
		CMessageTokens values = PlayerTokens(player);
		const CCountryTag ownerTag = environment.GetTag(owner);
		values.push_back({CString("ACTOR"), CString(ownerTag.GetTag())});
		values.push_back({CString("RECIPIENT"), CString(m_Target.GetTag())});
		values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_CHAN")});
		// The wording depends on who is watching. When the status of GER toward ITA ends the
		// alliance, a player of GER gets MILALLWEBAN, one of ITA MILALLBAN and one of FRA
		// MILALLBANOTHER.
		const char* type = player == ownerTag ? "MILALLWEBAN" : player == m_Target ? "MILALLBAN" : "MILALLBANOTHER";
		PostNotice(type, values, ownerTag, GetUnitEnvironment().GetCapital(*target), m_Target);
	}
}
