#pragma once
// A country's diplomatic status toward one other country (the target): the plain values
// of the pair (relation value, threat, military access, the dates of the last war and of
// the last diplomat sent, debts, the occupation policy) and the links to the relations
// of the diplomacy register that hold between the two (alliance, vassalage, guarantee,
// pact, influence, align, embargo, casus belli, trade routes) and to the war they fight.
// Relations link themselves in when applied and out when removed; the status owns none.
//
// Saved by the owner country as a block named by the target's tag:
//
//     FRA = {
//         value = 12.345               relation value (-200 .. 200, clamped when read)
//         threat = 4.500               the target's threat to the owner
//         military_access = yes        only when the owner has access
//         last_send_diplomat = "1936.3.2.0"   dates only past the year 1
//         last_war = "1935.6.1.0"
//         occupation_policy = civil_war       only a real policy
//         debtaction_action = yes      only when debts are allowed
//         debt = 12.000                only when not 0
//         dailyrepay = 0.016           only when not 0
//         casus_belli_flag = yes       only when the standing casus belli is held
//     }
//
// Every other key is skipped without a message: the links are rebuilt on load by the
// relations and wars themselves, which are saved in the register and the war lists.
// "value" keeps its decimals, so that a save read and written again gives the same
// bytes; the standing casus-belli flag is kept as "casus_belli_flag" (an older
// "casus_belli" is read too, and "allow_debts" for "debtaction_action").

#include "core/fixedpoint.h"
#include "defs/countrytag.h"
#include "defs/diplomacydigest.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <climits>
#include <cstdint>
#include <vector>

class CAlign;
class CAlliance;
class CCasusBelli;
class CCountry;
class CDependency;
class CEmbargo;
class CGuarantee;
class CInfluence;
class CNap;
class COccupationPolicy;
class CRelation;
class CWar;
class CTradeRoute;

class CDiplomacyStatus : public CPersistent
{
public:
	// No links, every value 0, the flags false, both dates "1.1.1", the null policy. The
	// hot values go to digest when one is given (it must outlive the status), else into
	// the status itself.
	explicit CDiplomacyStatus(const CCountryTag& target, SDiplomacyDigest* digest = nullptr);
	CDiplomacyStatus(const CDiplomacyStatus&) = delete;
	CDiplomacyStatus& operator=(const CDiplomacyStatus&) = delete;

	const CCountryTag& GetTarget() const { return m_Target; }
	// Back to a new status: every relation of the register linked here ends (out of the
	// register, unlinked from both statuses, deleted), the trade routes and casus belli
	// with them, so that nothing of the pair comes back with the next save; the war link
	// is dropped and every value goes back to its default.
	void Reset();
	// The same (an annexed country keeps no ties).
	void ClearAll() { Reset(); }
	// The plain values (value, threat, access, the two dates, the policy, the debts and
	// the standing casus belli) taken from another status, or back to their defaults;
	// the links stay as they are.
	void CopyValuesFrom(const CDiplomacyStatus& other);
	void ClearValues();

	// The save block (see the file comment).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Equal saved values (the links are the relations' own).
	friend bool operator==(const CDiplomacyStatus& a, const CDiplomacyStatus& b);

	// Threat the target poses to this country, never negative: a change saturates at the
	// largest value instead of overflowing, and stops at 0 from below.
	CFixedPoint GetThreat() const { return CFixedPoint::FromRaw(m_pDigest->threat); }
	void SetThreat(const CFixedPoint& threat) { m_pDigest->threat = threat.GetRaw() < 0 ? 0 : threat.GetRaw(); }
	void AddThreat(int64_t delta) { m_pDigest->AddThreat(delta); }
	// Where the threat and the bonds are kept.
	SDiplomacyDigest* GetDigest() const { return m_pDigest; }

	// The relation value, clamped to -200.000 .. 200.000.
	CFixedPoint GetValue() const { return m_vValue; }
	float GetFloatValue() const { return static_cast<float>(m_vValue.GetRaw()) / 1000.0f; }
	void SetValue(const CFixedPoint& value);

	// The links and what they say -----------------------------------------------------------
	bool HasWar() const { return m_pWar != nullptr; }
	// The war between the two is a limited one.
	bool IsLimitedWar() const;
	bool HasAlliance() const { return (m_pDigest->bonds & SDiplomacyDigest::ALLIANCE) != 0; }
	bool IsFightingWarTogether() const { return (m_pDigest->bonds & SDiplomacyDigest::WAR_TOGETHER) != 0; }
	void SetFightingWarTogether(bool together) { SetBond(SDiplomacyDigest::WAR_TOGETHER, together); }
	bool HasMilitaryAccess() const { return m_pDigest->HasMilitaryAccess(); }
	// The target guarantees the owner / the owner guarantees the target.
	bool IsGuaranteed() const;
	bool IsGuaranting() const;
	// The target is the owner's vassal / the owner's overlord.
	bool IsOverlord() const;
	bool IsVassal() const;
	bool HasNap() const { return m_pNap != nullptr; }
	bool HasEmbargo() const { return m_pEmbargo != nullptr; }
	// The owner imposed the embargo (the target is its second party).
	bool IsEmbargoFirstParty() const;
	// The target influences the owner (the link is set only in the influenced country's
	// status); the owner influences the target or aligns toward its faction.
	bool IsBeingInfluenced() const { return m_pInfluence != nullptr; }
	bool IsInfluencing() const { return m_pInfluencing != nullptr || m_pAlign != nullptr; }
	bool AllowDebts() const { return m_bAllowDebts; }
	// The standing flag, or at least one casus belli relation held against the target.
	bool HasCasusBelli() const { return m_bCasusBelli || !m_CasusBelli.empty(); }
	// An alliance, military access, a vassalage either way or a guarantee either way;
	// with a war too for any agreement; a war or a casus belli for a hostile one. A pact,
	// an embargo, an influence and trade count in none of them.
	bool HasFriendlyAgreement() const
	{
		return HasAlliance() || HasMilitaryAccess() || IsOverlord() || IsVassal() || IsGuaranting() || IsGuaranteed();
	}
	bool HasAnyAgreement() const { return HasFriendlyAgreement() || HasWar(); }
	bool HasHostileAgreement() const { return HasWar() || HasCasusBelli(); }
	// The two made peace lately and may not fight yet: never during a war between them;
	// otherwise from the last war's date for 2400 hours (100 days).
	bool HasTruce() const;
	bool HasTruceAt(const CKyvDate& now) const;
	// The owner or the target leads a side of the war between them.
	bool IsWarLeaderInvolved(const CCountryTag& owner) const;
	// The pact's start date, and whether the owner is its second party.
	CKyvDate GetNapStartDate() const;
	bool IsNapSecondParty() const;

	// Gives or takes the standing casus belli against the target, which holds apart from
	// the casus belli relations.
	void SetCasusBelliFlag(bool held)
	{
		m_bCasusBelli = held;
		m_bChanged = true;
	}
	bool GetCasusBelliFlag() const { return m_bCasusBelli; }
	// The casus belli relations the owner holds against the target, in the order they
	// were applied (only in the holder's status). Removing takes the first entry of that
	// relation; clearing drops the entries and leaves the relations to the register.
	void AddCasusBelli(CCasusBelli* casusBelli);
	void RemoveCasusBelli(const CCasusBelli* casusBelli);
	void ClearCasusBelli()
	{
		m_CasusBelli.clear();
		m_bChanged = true;
	}
	const std::vector<CCasusBelli*>& GetCasusBelliList() const { return m_CasusBelli; }
	// The latest expiry of the listed casus belli (a year after each start); the default
	// date "1.1.1" when none is listed.
	CKyvDate GetCasusBelliExpiry() const;

	// The date the last diplomat sent to the target arrives.
	const CKyvDate& GetLastSendDiplomat() const { return m_LastSendDiplomat; }
	void SetLastSendDiplomat(const CKyvDate& date) { m_LastSendDiplomat = date; }
	// The date of the last war with the target (the default date when none).
	const CKyvDate& GetLastWarDate() const { return m_LastWar; }
	void SetLastWarDate(const CKyvDate& date) { m_LastWar = date; }

	// The occupation policy the owner applies to the target's provinces; the null policy
	// when none is chosen.
	// A policy of a policy file read again since (a new game) counts as the null policy.
	const COccupationPolicy* GetOccupationPolicy() const;
	void SetOccupationPolicy(const COccupationPolicy& policy);

	// The pact's force balance; -1 until it was first computed or without a pact.
	// Recalculating asks the pact to count the border again. Each computation is counted.
	CFixedPoint GetPactBalance() const;
	void RecalculatePactBalance();
	int GetPactBalanceComputations() const { return m_PactBalanceComputations; }

	// The war fought against the target; null when none. When the pair goes to war, makes
	// peace or changes its war, the influence linked here and every trade route between
	// the two end. ForgetWar only drops the pointer (a war going away).
	CWar* GetWar() const { return m_pWar; }
	void SetWar(CWar* war);
	void ForgetWar()
	{
		m_pWar = nullptr;
		SetBond(SDiplomacyDigest::AT_WAR, false);
	}

	// Links to the relation objects of the register that hold between the two: a relation
	// sets its link when applied and clears it when removed, but only while the link is
	// still its own (a second relation of a kind applied to the pair takes the link, and
	// ending the first then leaves it).
	CAlliance* GetAlliance() const { return m_pAlliance; }
	void SetAlliance(CAlliance* alliance)
	{
		Link(m_pAlliance, alliance);
		SetBond(SDiplomacyDigest::ALLIANCE, alliance != nullptr);
	}
	CGuarantee* GetGuarantee() const { return m_pGuarantee; }
	void SetGuarantee(CGuarantee* guarantee) { Link(m_pGuarantee, guarantee); }
	bool HasFactionGuarantee() const;
	CNap* GetNap() const { return m_pNap; }
	void SetNap(CNap* nap) { Link(m_pNap, nap); }
	CInfluence* GetInfluence() const { return m_pInfluence; }
	void SetInfluence(CInfluence* influence) { Link(m_pInfluence, influence); }
	// The influence the owner exerts on the target (set in the influencer's status).
	CInfluence* GetInfluencing() const { return m_pInfluencing; }
	void SetInfluencing(CInfluence* influence) { m_pInfluencing = influence; }
	CAlign* GetAlign() const { return m_pAlign; }
	void SetAlign(CAlign* align) { m_pAlign = align; }
	bool IsAligning() const { return m_pAlign != nullptr; }
	CEmbargo* GetEmbargo() const { return m_pEmbargo; }
	void SetEmbargo(CEmbargo* embargo) { m_pEmbargo = embargo; }
	CDependency* GetVassalRelation() const { return m_pVassal; }
	void SetVassalRelation(CDependency* vassal) { Link(m_pVassal, vassal); }
	bool HasVassalRelation() const { return m_pVassal != nullptr; }
	// Clears every link that points at the relation (a relation going away), its entry
	// in the casus belli list and the route list included.
	void Unlink(const CRelation* relation);
	// Ends every trade route listed here: each leaves the register and both statuses and
	// is deleted. Walks a copy of the list, which the ending changes.
	void EndTradeRoutes();

	// The day's expiry check of the owner's status toward the target, in this order: the
	// casus belli a year old leave the list and the register and are deleted; an
	// influence that ran out ends; an align that ran out ends, and the aligning country's
	// player hears "DIPLOEXPIRE"; a guarantee that ran out ends, checked only from the
	// guaranteed country's side; a pact that ran out ends; an alliance that gave way to a
	// shared faction ends, and every player hears it ("MILALLWEBAN" when his country is
	// the owner, "MILALLBAN" when it is the target, "MILALLBANOTHER" otherwise). An ended
	// relation leaves the register, is unlinked and deleted.
	void DailyCheck(CCountry& owner, const CKyvDate& now);

	// Whether the target holds at least one of the country's core provinces.
	bool HoldsCores() const { return m_HoldsCores; }
	void SetHoldsCores(bool holds) { m_HoldsCores = holds; }

	// This country gains or loses military access through the target's territory.
	void SetMilitaryAccess(bool access);

	// Trade routes and debts ---------------------------------------------------------------
	// The trade routes between the two countries, in the order applied.
	const std::vector<CTradeRoute*>& GetTradeRoutes() const { return m_TradeRoutes; }
	bool HasTradeRoutes() const { return !m_TradeRoutes.empty(); }
	// Lists a route (nothing when it is listed already) or takes it off the list.
	void AddTradeRoute(CTradeRoute* route);
	void RemoveTradeRoute(const CTradeRoute* route);
	// The first listed route with the same two parties and the same fourteen amounts;
	// null when none.
	CTradeRoute* FindTradeRoute(const CTradeRoute& route) const;
	// The target lets this country run debts with it.
	void SetAllowDebts(bool allow) { m_bAllowDebts = allow; }
	// The money this country owes the target.
	CFixedPoint GetDebt() const { return m_vDebt; }
	void AddDebt(const CFixedPoint& amount) { m_vDebt += amount; }
	// The money paid on the debt each day: debt / (YEARS_TO_REPAY_DEBT x 365), worked out
	// when there is a debt and none is kept yet, then kept until cleared, so that a debt
	// that changes keeps its payment. A define of 0 gives -0.001.
	CFixedPoint GetDailyRepay();
	void ClearDailyRepay() { m_vDailyRepay = CFixedPoint(); }
	// The payment kept now (0 when none is).
	CFixedPoint GetKeptDailyRepay() const { return m_vDailyRepay; }
	// The changed mark the setters of the relation links, the value, the war, the access
	// and the casus belli raise.
	bool IsChanged() const { return m_bChanged; }
	void SetChanged(bool changed) { m_bChanged = changed; }

private:
	template <class T>
	void Link(T*& link, T* relation)
	{
		link = relation;
		m_bChanged = true;
	}
	// Ends every relation of the register linked here (see Reset).
	void EndLinkedRelations();
	void SetBond(uint8_t bond, bool held)
	{
		m_pDigest->bonds = static_cast<uint8_t>(held ? (m_pDigest->bonds | bond) : (m_pDigest->bonds & ~bond));
	}

	CCountryTag m_Target;
	const COccupationPolicy* m_pOccupationPolicy;
	int m_nPolicyGeneration;  // the policy database's count of clears when the policy was set
	CAlliance* m_pAlliance = nullptr;
	CDependency* m_pVassal = nullptr;
	CGuarantee* m_pGuarantee = nullptr;
	CWar* m_pWar = nullptr;
	CNap* m_pNap = nullptr;
	CInfluence* m_pInfluence = nullptr;
	CAlign* m_pAlign = nullptr;
	CEmbargo* m_pEmbargo = nullptr;
	CFixedPoint m_vValue;
	std::vector<CCasusBelli*> m_CasusBelli;
	bool m_bCasusBelli = false;
	CKyvDate m_LastSendDiplomat;
	CKyvDate m_LastWar;
	bool m_bChanged = false;
	// The threat, the alliance mark (kept with m_pAlliance), the war fought together and
	// the military access: in the owner's array, or in m_OwnDigest.
	SDiplomacyDigest* m_pDigest;
	SDiplomacyDigest m_OwnDigest;
	std::vector<CTradeRoute*> m_TradeRoutes;
	CFixedPoint m_vDebt;
	CFixedPoint m_vDailyRepay;
	bool m_bAllowDebts = false;
	// Not saved: the influence the owner exerts on the target, the core mark of the
	// country's recalculation and the count of pact balance computations.
	CInfluence* m_pInfluencing = nullptr;
	bool m_HoldsCores = false;
	int m_PactBalanceComputations = 0;
};
