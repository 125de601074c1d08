#pragma once
// The diplomatic relations that exist as objects between two countries, as the
// diplomacy register keeps and saves them. Each has a first and a second party and a
// start date, and a cancelled mark: a cancelled relation is no longer saved. Applying a
// relation links it into both countries' diplomatic status toward each other; removing
// it unlinks it.
//
//     alliance = { first = "GER" second = "ITA" start_date = "1936.10.25.0" }
//     guarantee = { first = "ENG" second = "POL" start_date = "1939.3.31.0" }
//
// CAlliance, CGuarantee, CVassal, CCasusBelli, CWarning, CAlign, CInfluence, CNap,
// CEmbargo and the trade route (CTradeRoute, economy/traderoute.h).
//
//     vassal = { first = "GER" second = "ITA" start_date = "1936.1.1.0" }
//     casus_belli = { first = "GER" second = "FRA" start_date = "1937.4.2.12" }
//     warning = { first = "ENG" second = "GER" start_date = "1938.9.1.0" }
//
//     nap = { balance = 1.500 our_power = 3 their_power = 2 first = "GER" second = "POL"
//             start_date = "1934.1.26.0" }
//     embargo = { first = "ENG" second = "ITA" start_date = "1935.11.18.0" }

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "files/opaqueblock.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

class CDiplomacyStatus;

class CRelation : public CPersistent
{
public:
	~CRelation() override;

	// The keyword id of the kind ("alliance" ...).
	virtual int GetType() const = 0;
	// The two parties and the start date.
	void Set(const CCountryTag& first, const CCountryTag& second, const CKyvDate& start);
	const CCountryTag& GetFirst() const { return m_First; }
	const CCountryTag& GetSecond() const { return m_Second; }
	void SetFirst(const CCountryTag& first) { m_First = first; }
	void SetSecond(const CCountryTag& second) { m_Second = second; }
	const CKyvDate& GetStartDate() const { return m_Start; }
	bool IsCancelled() const { return m_Cancelled; }
	void SetCancelled(bool cancelled) { m_Cancelled = cancelled; }

	// Links the relation into the statuses of both parties, and unlinks it.
	virtual void Apply() {}
	virtual void Remove() {}
	// Drops the links the parties' statuses hold to it, and nothing else (the register
	// deleting a relation without ending it, so that no status points at freed memory).
	void Unlink();
	// The relation has run out on that date, and the register's daily step ends it.
	virtual bool HasExpired(const CKyvDate& now) const
	{
		(void)now;
		return false;
	}

	// "first", "second", "start_date" (and "cancel" when set).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// A new empty relation of the kind the keyword id names; null for any other id.
	static CRelation* Create(int keyword);

protected:
	CRelation() = default;
	// The status of one party toward the other; null when either is not a country.
	static CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& to);
	// Remove unlinks a status only while its link is this relation.
	bool IsOwnLink(const CRelation* link) const;

private:
	CCountryTag m_First;
	CCountryTag m_Second;
	CKyvDate m_Start;
	bool m_Cancelled = false;
};

// The alliance of two countries: both statuses link it.
class CAlliance : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	void Apply() override;
	void Remove() override;
	// Two members of one real faction with no vassalage between them: the faction binds
	// them, and the alliance gives way to it.
	bool HasExpired(const CKyvDate& now) const override;
};

// The first party guarantees the second: both statuses link it (the guarantor's status
// guarantees, the guaranteed one's is guaranteed). A guarantee made for a faction member on its
// faction's behalf is marked as such.
class CGuarantee : public CRelation
{
public:
	explicit CGuarantee(bool forFaction = false) : m_ForFaction(forFaction) {}
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	bool IsForFaction() const { return m_ForFaction; }
	void Apply() override;
	void Remove() override;
	// Twenty years (175,200 hours) after its start.
	bool HasExpired(const CKyvDate& now) const override;

private:
	bool m_ForFaction;
};

// The first party is the second's overlord: both statuses hold the link, and both
// countries look for their overlord again. Never runs out by itself.
class CDependency : public CRelation
{
public:
	void Apply() override;
	void Remove() override;
};

class CVassal : public CDependency
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
};

// The first party holds a casus belli against the second: listed only in the holder's
// status toward the other country; it runs out a year (8,760 hours) after its start.
class CCasusBelli : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	CKyvDate GetExpiryDate() const;
	bool HasExpired(const CKyvDate& now) const override;
	void Apply() override;
	void Remove() override;
};

// A warning between two countries: kept in the register only, linked into no status;
// it runs out twenty years after its start, but no daily check ends it.
class CWarning : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	bool HasExpired(const CKyvDate& now) const override;
};

// The first party aligns toward the faction the second party leads: the aligning
// country's status links it, and the country carries the faction's influence modifier for as long as the relation lasts.
class CAlign : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	// The start date plus DAYS_OF_ALIGN_RELATION_CHANGE whole days.
	CKyvDate GetRelationChangeDate() const;
	// The two are in one faction (or both in none), either has no land, or the days ran
	// out (never by time when DAYS_OF_ALIGN_RELATION_CHANGE is negative).
	bool HasExpired(const CKyvDate& now) const override;
	// A new alignment: Apply, and the aligning country gets the modifier. (Apply alone
	// links the statuses: a relation read from a save finds the modifier among the
	// country's own, read after the register.)
	void Start();
	void Apply() override;
	void Remove() override;
};

// The first party, a faction member, influences the second toward its faction ("faction"
// names it, taken from the first party when the relation is applied): the influencer's
// status and the influenced country's link it, and the influenced country carries the static modifier "align_towards_" + the faction's tag for
// DAYS_OF_INFLUENCE_RELATION_CHANGE days (for good when negative).
class CInfluence : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	// The faction's tag; empty until applied or read.
	const CString& GetFactionTag() const { return m_Faction; }
	// The start date plus DAYS_OF_INFLUENCE_RELATION_CHANGE whole days.
	CKyvDate GetRelationChangeDate() const;
	// The two are in one faction (or both in none), the influenced country is in a real
	// faction or a subject, either has no land, or the days ran out (never by time when
	// DAYS_OF_INFLUENCE_RELATION_CHANGE is negative).
	bool HasExpired(const CKyvDate& now) const override;
	// A new influence: Apply, and the influenced country gets the modifier (see CAlign).
	void Start();
	void Apply() override;
	void Remove() override;
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CString m_Faction;
};

// The non-aggression pact of the two parties, linked by both statuses: its start, its
// two parties and its force balance, the first party's power along the common border
// over the second's. It runs out once its start plus NAP_EXPIRY_MONTHS whole months lies
// before today.
class CNap : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	// -1.000 until computed; 1000.000 when the second party has no power on the border.
	const CFixedPoint& GetBalance() const { return m_Balance; }
	void SetBalance(const CFixedPoint& balance) { m_Balance = balance; }
	int GetOurPower() const { return m_OurPower; }
	int GetTheirPower() const { return m_TheirPower; }
	// The balance from the sub-unit counts (whole sub-units): our / their, 1000.000 when
	// their is 0 or less.
	void SetPowers(int our, int their);
	// Counts the powers along the border: the second party's land units in every province
	// it controls next to a province of the first party's owner areas (once for each such
	// province, impassable borders left out), against the first party's land units in
	// those border provinces; then the balance.
	void UpdateBalance();
	void Apply() override;
	void Remove() override;
	bool HasExpired(const CKyvDate& now) const override;
	// "balance", "our_power", "their_power", then the relation's own fields.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CFixedPoint m_Balance{-1};
	int m_OurPower = 0;
	int m_TheirPower = 0;
};

// The first party embargoes the second: its status and the embargoed country's link it.
// Never runs out.
class CEmbargo : public CRelation
{
public:
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	void Apply() override;
	void Remove() override;
};
