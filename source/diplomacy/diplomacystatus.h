#pragma once
// A country's diplomatic status toward one other country, as far as countries and
// provinces need it until the diplomacy subsystem is built: the block is kept as read
// and written back; the few values that countries ask for are read from it, and the
// occupation policy chosen for the pair is stored in it.
//
//     GER = {                      (in the country file or the save of GER)
//         war = yes                GER is at war with the target
//         limited_war = yes        ... and that war is a limited one
//         alliance = yes           the two are allied
//         war_together = yes       the two fight a war on the same side
//         military_access = yes    GER has military access through the target
//         overlord = yes           the target is GER's vassal
//         vassal = yes             GER is the target's vassal
//         guarantee = yes          the target guarantees GER
//         nap = yes                a non-aggression pact, GER its first party
//         threat = 50              the target's threat to GER
//         value = 20.500           the relation value (-200 .. 200, clamped when read)
//         embargo = yes            GER imposes an embargo on the target
//         embargoed = yes          the target imposes an embargo on GER
//         guaranteeing = yes       GER guarantees the target
//         influencing = yes        GER influences the target
//         influenced = yes         the target influences GER
//         debtaction_action = yes  the target lets GER run debts with it (country files
//                                  may write it "allow_debts")
//         casus_belli_flag = yes   GER holds a standing casus belli against the target
//         war_leader = yes         GER or the target leads a side of their war
//         nap_start = "1936.1.1"   the day the pact began
//         nap_second = yes         GER is the pact's second party
//         nap_balance = 1.500      the pact's force balance (first party over second)
//         occupation_policy = civil_war   how GER runs the target's provinces it holds
//         last_war = "1936.1.1"    the last day the two were at war
//         truce = yes              a truce holds between the two
//     }
//
// A relation is one-sided: each country's block says how it stands toward the other,
// so a war or an alliance is written in both countries' files. Dates of the year 1 or
// before and the null occupation policy are not written; the casus belli held against
// the target are relations of the register and are not written here.
//
// Until the diplomacy history exists the relations a country file gives are the ones a
// new game starts with: the country database keeps them (KeepAsStart) and Reset puts
// them back.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class CAlign;
class CAlliance;
class CCasusBelli;
class CCountry;
class CEmbargo;
class CGuarantee;
class CInfluence;
class CNap;
class COccupationPolicy;
class CRelation;
class CWar;
class CTradeRoute;

class CDiplomacyStatus : public COpaqueBlock
{
public:
	explicit CDiplomacyStatus(const CCountryTag& target) : m_Target(target) {}

	const CCountryTag& GetTarget() const { return m_Target; }
	// Back to the relation the new game starts with (none unless KeepAsStart kept one).
	// Every relation of the register linked here ends first (out of the register,
	// unlinked from both statuses, deleted), the casus belli and trade routes in force
	// with them, so that nothing of the pair comes back with the next save.
	void Reset();
	// Every link and value toward the target cleared (an annexed country): an empty block;
	// the relations of the register linked here end first, as with Reset.
	void ClearAll();
	// Keeps the present relation as the one Reset goes back to.
	void KeepAsStart()
	{
		FlushThreat();
		m_Start = *this;
	}
	// Reads the block and notes its flags (the flag tests below are plain reads: path
	// searches ask them for every step).
	void ReadBlock(CReader& reader) override;
	void Clear()
	{
		ForgetThreatStatement();
		COpaqueBlock::Clear();
	}
	// The block with the threat as it stands now (see SetThreat).
	void Write(CWriter& writer) const override;
	const std::vector<SToken>& GetTokens() const
	{
		FlushThreat();
		return COpaqueBlock::GetTokens();
	}
	const SToken* FindValue(int key) const
	{
		FlushThreat();
		return COpaqueBlock::FindValue(key);
	}
	const SToken* FindNamedValue(const CString& key) const
	{
		FlushThreat();
		return COpaqueBlock::FindNamedValue(key);
	}
	friend bool operator==(const CDiplomacyStatus& a, const CDiplomacyStatus& b)
	{
		a.FlushThreat();
		b.FlushThreat();
		return static_cast<const COpaqueBlock&>(a) == static_cast<const COpaqueBlock&>(b);
	}
	// "threat" of the block, 0 when it has none.
	CFixedPoint GetThreat() const { return m_Threat; }
	// The relation flags, each "key = yes" in the block (see the file comment).
	bool HasWar() const { return (m_Flags & FLAG_WAR) != 0; }
	bool IsLimitedWar() const { return (m_Flags & (FLAG_WAR | FLAG_LIMITED_WAR)) == (FLAG_WAR | FLAG_LIMITED_WAR); }
	bool HasAlliance() const { return (m_Flags & FLAG_ALLIANCE) != 0; }
	// The two fight on the same side of a war: set by the wars and not saved (loading the
	// wars sets it again), or said by the block ("war_together = yes").
	bool IsFightingWarTogether() const { return m_FightingWarTogether || (m_Flags & FLAG_WAR_TOGETHER) != 0; }
	void SetFightingWarTogether(bool together) { m_FightingWarTogether = together; }
	bool HasMilitaryAccess() const { return (m_Flags & FLAG_MILITARY_ACCESS) != 0; }
	bool IsGuaranteed() const { return (m_Flags & FLAG_GUARANTEE) != 0; }
	bool IsOverlord() const { return (m_Flags & FLAG_OVERLORD) != 0; }
	bool IsVassal() const { return (m_Flags & FLAG_VASSAL) != 0; }
	bool HasNap() const { return (m_Flags & FLAG_NAP) != 0; }
	bool HasEmbargo() const { return (m_Flags & (FLAG_EMBARGO | FLAG_EMBARGOED)) != 0; }
	// This country imposed the embargo (it is the embargo's first party).
	bool IsEmbargoFirstParty() const { return (m_Flags & FLAG_EMBARGO) != 0; }
	bool IsGuaranting() const { return (m_Flags & FLAG_GUARANTEEING) != 0; }
	bool IsInfluencing() const { return (m_Flags & FLAG_INFLUENCING) != 0; }
	bool IsBeingInfluenced() const { return (m_Flags & FLAG_INFLUENCED) != 0; }
	bool AllowDebts() const { return (m_Flags & FLAG_ALLOW_DEBTS) != 0; }
	// The standing flag, or at least one casus belli relation held against the target.
	bool HasCasusBelli() const { return (m_Flags & FLAG_CASUS_BELLI) != 0 || !m_CasusBelli.empty(); }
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
	// otherwise from the last war's date for 2400 hours (100 days), or for as long as the
	// block says "truce = yes".
	bool HasTruce() const;
	bool HasTruceAt(const CKyvDate& now) const;
	// This country or the target leads a side of the war between them.
	bool IsWarLeaderInvolved() const { return (m_Flags & FLAG_WAR_LEADER) != 0; }
	// The pact's start date, and whether this country is its second party.
	const CKyvDate& GetNapStartDate() const { return m_NapStart; }
	bool IsNapSecondParty() const { return (m_Flags & FLAG_NAP_SECOND) != 0; }

	// Threat the target poses to this country, never negative: a change saturates at the
	// largest value instead of overflowing, and stops at 0 from below. Stored in the block:
	// once the block holds a "threat" statement, a change only notes the value and its
	// text is written in place when the block is next read or written (threat spreads
	// change hundreds of thousands of values a day, most never saved).
	void SetThreat(const CFixedPoint& threat)
	{
		m_Threat = threat.GetRaw() < 0 ? CFixedPoint() : threat;
		// The statement keeps its place; only its text waits.
		if (m_ThreatInBlock) [[likely]]
			m_ThreatPending = true;
		else
			PlaceThreatStatement();
	}
	void AddThreat(int64_t delta)
	{
		int64_t raw = static_cast<int64_t>(m_Threat.GetRaw()) + delta;
		if (raw < 0)
			raw = 0;
		if (raw > INT32_MAX)
			raw = INT32_MAX;
		SetThreat(CFixedPoint::FromRaw(static_cast<int32_t>(raw)));
	}
	// Gives or takes the standing casus belli against the target ("casus_belli_flag" in
	// the block), which holds apart from the casus belli relations.
	void SetCasusBelliFlag(bool held);
	bool GetCasusBelliFlag() const { return (m_Flags & FLAG_CASUS_BELLI) != 0; }
	// The casus belli relations the owner holds against the target, in the order they
	// were applied (only in the holder's status). Removing takes the first entry of that
	// relation; clearing drops the entries and leaves the relations to the register.
	void AddCasusBelli(CCasusBelli* casusBelli);
	void RemoveCasusBelli(const CCasusBelli* casusBelli);
	void ClearCasusBelli() { m_CasusBelli.clear(); }
	const std::vector<CCasusBelli*>& GetCasusBelliList() const { return m_CasusBelli; }
	// The latest expiry of the listed casus belli (a year after each start); the default
	// date "1.1.1" when none is listed.
	CKyvDate GetCasusBelliExpiry() const;
	// The relation value, clamped to -200.000 .. 200.000 and stored in the block.
	CFixedPoint GetValue() const { return m_Value; }
	void SetValue(const CFixedPoint& value);
	// The date the last diplomat sent to the target arrives ("last_send_diplomat" in the
	// block, so that a loaded game keeps the diplomat on its way).
	const CKyvDate& GetLastSendDiplomat() const { return m_DiplomatDate; }
	void SetLastSendDiplomat(const CKyvDate& date);

	// The occupation policy the block names; the null policy when it names none or one
	// the database does not know.
	const COccupationPolicy* GetOccupationPolicy() const;
	// Stores the policy's key in the block (the null policy removes nothing: it is
	// stored as its own key, which reads back as the null policy).
	void SetOccupationPolicy(const COccupationPolicy& policy);

	// The pact's force balance; negative until it was first computed. Recalculating asks
	// the pact object of the register (CNap) to count the border again and to link the
	// new balance into both statuses; a pact the country files gave, with no object,
	// gets 0. Each computation is counted.
	CFixedPoint GetPactBalance() const { return m_PactBalance; }
	void RecalculatePactBalance();
	int GetPactBalanceComputations() const { return m_PactBalanceComputations; }

	// The war fought against the target; null when none (a "war = yes" read from a file
	// has none until the war list links it). SetWar also writes "war" (and
	// "limited_war") into the block; ForgetWar only drops the pointer. When the pair goes
	// to war or makes peace (the "war" flag changes), the influence linked here and every
	// trade route between the two end.
	CWar* GetWar() const { return m_War; }
	void SetWar(CWar* war, bool limited);
	// The same with the war's own limited flag (none: at peace).
	void SetWar(CWar* war);
	void ForgetWar() { m_War = nullptr; }
	// The date of the last war with the target ("last_war"; the default date when none).
	const CKyvDate& GetLastWarDate() const { return m_LastWar; }
	void SetLastWarDate(const CKyvDate& date);

	// Links to the relation objects of the register that hold between the two: a relation
	// sets its link when applied and clears it when removed, but only while the link is
	// still its own (a second relation of a kind applied to the pair takes the link, and
	// ending the first then leaves it). The status owns none of them. The vassal link
	// holds the vassalage whichever way it runs; the influence link is set only in the
	// influenced country's status, the align link only in the aligning country's.
	CAlliance* GetAlliance() const { return m_pAlliance; }
	void SetAlliance(CAlliance* alliance) { m_pAlliance = alliance; }
	CGuarantee* GetGuarantee() const { return m_pGuarantee; }
	void SetGuarantee(CGuarantee* guarantee) { m_pGuarantee = guarantee; }
	CNap* GetNap() const { return m_pNap; }
	void SetNap(CNap* nap) { m_pNap = nap; }
	CInfluence* GetInfluence() const { return m_pInfluence; }
	void SetInfluence(CInfluence* influence) { m_pInfluence = influence; }
	CAlign* GetAlign() const { return m_pAlign; }
	void SetAlign(CAlign* align) { m_pAlign = align; }
	CEmbargo* GetEmbargo() const { return m_pEmbargo; }
	void SetEmbargo(CEmbargo* embargo) { m_pEmbargo = embargo; }
	CRelation* GetVassalRelation() const { return m_pVassal; }
	void SetVassalRelation(CRelation* vassal) { m_pVassal = vassal; }
	bool HasFactionGuarantee() const;
	bool HasVassalRelation() const { return m_pVassal != nullptr || IsOverlord() || IsVassal(); }
	// Clears every link that points at the relation (a relation going away), its entry
	// in the casus belli list included.
	void Unlink(const CRelation* relation);
	// Ends every trade route listed here: a route in force leaves the register, both
	// statuses and is deleted; a route the block gave is dropped from the list. Walks a
	// copy of the list, which the ending changes.
	void EndTradeRoutes();

	// The day's expiry check of the owner's status toward the target, in this order: the
	// casus belli a year old leave the list and the register and are deleted; an
	// influence that ran out ends; an align that ran out ends, and the aligning country's
	// player hears "DIPLOEXPIRE"; a guarantee that ran out ends, checked only from the
	// guaranteed country's side; a pact that ran out ends; an alliance that gave way to a
	// shared faction ends, and every player hears it ("MILALLWEBAN" when his country is
	// the owner, "MILALLBAN" when it is the target, "MILALLBANOTHER" otherwise). An ended
	// relation leaves the register, is unlinked and deleted. A pact or an alliance that
	// the country files gave, with no object, ends on both sides by the same rules.
	void DailyCheck(CCountry& owner, const CKyvDate& now);

	// Whether the target holds at least one of the country's core provinces.
	bool HoldsCores() const { return m_HoldsCores; }
	void SetHoldsCores(bool holds) { m_HoldsCores = holds; }

	// Ending influence and alignment: "aligning = yes" says the country aligns toward the
	// target's faction; EndRelation writes "key = no" for one of the yes/no relations of
	// the block ("influencing", "influenced", "aligning") and notes the flags again.
	bool IsAligning() const { return IsSet("aligning"); }
	// The day's step of the record: the relations it holds that run out with time end.
	// A non-aggression pact ends once its start plus NAP_EXPIRY_MONTHS whole months lies
	// before today ("nap = no"); a pact without a start date is not timed. Answers whether a pact ended today, so that the owner
	// can end the target's side of it too.
	bool DailyUpdate(const CKyvDate& today);
	void EndRelation(const char* key);
	// The pact links itself: "nap = yes", its start, whether this country is its second
	// party and its balance.
	void SetNapLink(const CKyvDate& start, bool secondParty, const CFixedPoint& balance);
	// This country gains or loses military access through the target's territory.
	void SetMilitaryAccess(bool access) { SetRelation("military_access", access); }
	// The target lets this country run debts with it.
	void SetAllowDebts(bool allow);
	// Writes "key = yes" or "key = no" for one of the yes/no relations of the block (a
	// relation object of the diplomacy register linking or unlinking itself) and notes
	// the flags again.
	void SetRelation(const char* key, bool held);

	// Trade routes and debts ---------------------------------------------------------------
	// The trade routes between the two countries, in the order listed. The block's
	// "trade_route = { from = { goods } to = { goods } convoy = id }" statements are routes
	// whose first party is the holder of this entry (its first party is left empty until
	// the holder claims it, see CCountry::ClaimTradeRoutes); the other party's entry
	// lists the same routes.
	const std::vector<std::shared_ptr<CTradeRoute>>& GetTradeRoutes() const { return m_TradeRoutes; }
	bool HasTradeRoutes() const { return !m_TradeRoutes.empty(); }
	// Lists a route (nothing when it is listed already) or takes it off the list.
	void AddTradeRoute(const std::shared_ptr<CTradeRoute>& route);
	void RemoveTradeRoute(const CTradeRoute* route);
	// The first listed route with the same two parties and the same fourteen amounts;
	// null when none.
	CTradeRoute* FindTradeRoute(const CTradeRoute& route) const;
	// The money this country owes the target ("debt" in the block).
	CFixedPoint GetDebt() const { return m_Debt; }
	void AddDebt(const CFixedPoint& amount);
	// The money paid on the debt each day: debt / (YEARS_TO_REPAY_DEBT x 365), worked out
	// when there is a debt and none is kept yet, then kept ("dailyrepay" in the block) until
	// cleared, so that a debt that changes keeps its payment. A define of 0 gives -0.001.
	CFixedPoint GetDailyRepay();
	void ClearDailyRepay();
	// The payment kept now (0 when none is).
	CFixedPoint GetKeptDailyRepay() const { return m_DailyRepay; }

private:
	// Ends every relation of the register linked here (see Reset).
	void EndLinkedRelations();
	// The routes the block gives, made again from it.
	void ReadTradeRoutes();
	std::vector<std::shared_ptr<CTradeRoute>> m_TradeRoutes;
	CFixedPoint m_Debt;
	CFixedPoint m_DailyRepay;
	void SetDailyRepay(const CFixedPoint& repay);

	enum : unsigned
	{
		FLAG_WAR = 1u << 0,
		FLAG_LIMITED_WAR = 1u << 1,
		FLAG_ALLIANCE = 1u << 2,
		FLAG_WAR_TOGETHER = 1u << 3,
		FLAG_MILITARY_ACCESS = 1u << 4,
		FLAG_GUARANTEE = 1u << 5,
		FLAG_OVERLORD = 1u << 6,
		FLAG_VASSAL = 1u << 7,
		FLAG_NAP = 1u << 8,
		FLAG_EMBARGO = 1u << 9,
		FLAG_EMBARGOED = 1u << 10,
		FLAG_GUARANTEEING = 1u << 11,
		FLAG_INFLUENCING = 1u << 12,
		FLAG_INFLUENCED = 1u << 13,
		FLAG_ALLOW_DEBTS = 1u << 14,
		FLAG_CASUS_BELLI = 1u << 15,
		FLAG_WAR_LEADER = 1u << 16,
		FLAG_NAP_SECOND = 1u << 17,
		FLAG_TRUCE = 1u << 18,
	};

	// Notes the flags and the threat of the block as it stands now.
	void UpdateFlags();
	// The first write of the threat: places the statement (appended when the block has
	// none), as every write would.
	void PlaceThreatStatement();
	// Writes the noted threat's text into the block's "threat" statement.
	void FlushThreat() const;
	// The block was replaced by another's tokens: nothing is pending, the statement's
	// place is unknown.
	void ForgetThreatStatement()
	{
		m_ThreatPending = false;
		m_ThreatInBlock = false;
	}
	bool IsSet(const char* key) const;
	// Sets a yes/no flag kept under its key, or under the older key when the block
	// already holds that one (country files and older saves).
	void SetFlagKey(const char* key, const char* olderKey, bool held);
	// The value token of "key", by keyword id or by its text; null when absent.
	const SToken* FindKey(const char* key) const;

	CCountryTag m_Target;
	COpaqueBlock m_Start;
	unsigned m_Flags = 0;
	CFixedPoint m_Threat;
	// The block holds a "threat" statement written by SetThreat, whose text may lag
	// m_Threat (m_ThreatPending) until FlushThreat.
	bool m_ThreatInBlock = false;
	mutable bool m_ThreatPending = false;
	CFixedPoint m_Value;
	CKyvDate m_NapStart;
	CKyvDate m_DiplomatDate;
	CFixedPoint m_PactBalance{-1};
	int m_PactBalanceComputations = 0;
	bool m_HoldsCores = false;
	CWar* m_War = nullptr;
	bool m_FightingWarTogether = false;
	CKyvDate m_LastWar;
	CAlliance* m_pAlliance = nullptr;
	CGuarantee* m_pGuarantee = nullptr;
	CNap* m_pNap = nullptr;
	CInfluence* m_pInfluence = nullptr;
	CAlign* m_pAlign = nullptr;
	CEmbargo* m_pEmbargo = nullptr;
	CRelation* m_pVassal = nullptr;
	std::vector<CCasusBelli*> m_CasusBelli;
};
