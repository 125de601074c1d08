#pragma once
// CCountryHistory: the dated changes of one country, each a history entry that applies
// its change and undoes it again:
//
//     capital = 14                                  (undated: the date "1.1.1")
//     government = national_socialism
//     head_of_state = 1001                          (a government position: a minister id)
//     economic_law = war_economy                    (a law group: a law)
//     1936.3.7 = { set_country_flag = "rhineland" neutrality = 40.000 }
//     1936.11.25 = { join_faction = "axis" organization = { fascistic = 30 } }
//
// Two kinds exist per country: the history manager holds one for every country, read
// from the country's history files and executed between dates (a backward run restores
// what the forward run found); and every country keeps one of its own, in which the
// setters asked to record (capital, government, ruling ideology, technology levels,
// leaders, faction joins and leaves, neutrality) and the flag and decision commands put
// dated entries. The country's own history is a record: saved with the country, read
// back, queried, never executed.
//
// A key that is no statement of the table is looked up by its text as a technology
// category, a technology, a government position, a law group and an occupation policy,
// in that order. A key that matches nothing is reported and its value (a block too) is
// skipped whole.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "defs/historyentry.h"
#include "history/valuechange.h"
#include "politics/alignment.h"

class CCountry;
class CFaction;
class CGovernment;
class CGovernmentPosition;
class CIdeology;
class CLaw;
class CLawGroup;
class CLeader;
class CMinister;
class COccupationPolicy;
class CTechnology;
class CTechnologyCategory;

class CCountryHistory : public CHistoryContainer
{
public:
	// A history of the country (not owned). A recorded history (the country's own) keeps
	// its leader entries as leader ids, since the leaders themselves are saved with the
	// country.
	explicit CCountryHistory(CCountry* country = nullptr, bool record = false);

	CCountry* GetCountry() const { return m_pCountry; }
	void SetCountry(CCountry* country) { m_pCountry = country; }
	bool IsRecord() const { return m_Record; }
	bool GetType() const override { return true; }

	void ReadEntry(const CKyvDate& date, CReader& reader, int key) override;

	// The first entry of that type keyword id; null for none.
	const CHistoryEntry* FindFirst(int type) const;
	// The province id of the first capital entry; -1 when there is none.
	int GetFirstCapital() const;
	// The order-of-battle file of the latest "oob" entry dated up to and including the
	// date; empty when there is none.
	CString GetOOBFileAt(const CKyvDate& date) const;

	// Moves every entry of the other history into this one (the other is left empty).
	void TakeEntriesFrom(CCountryHistory& other);

	// Creates an entry dated "date" and adds it (the recording setters and commands).
	void Record(CHistoryEntry* entry, const CKyvDate& date);

private:
	void Add(CHistoryEntry* entry, const CKyvDate& date);
	// The readers of a date's statements, one a kind of statement (ReadEntry picks it by
	// the key); each adds the entries the statement makes.
	void ReadCapital(const CKyvDate& date, CReader& reader);
	void ReadGovernment(const CKyvDate& date, CReader& reader);
	void ReadIdeology(const CKyvDate& date, CReader& reader);
	void ReadLeader(const CKyvDate& date, CReader& reader);
	void ReadFlagChange(const CKyvDate& date, CReader& reader, int key);
	void ReadDecisionChange(const CKyvDate& date, CReader& reader, int key);
	void ReadOOB(const CKyvDate& date, CReader& reader);
	void ReadHistoricalFriend(const CKyvDate& date, CReader& reader);
	void ReadFactionChange(const CKyvDate& date, CReader& reader, int key);
	void ReadAlignment(const CKyvDate& date, CReader& reader);
	void ReadIdeologyValues(const CKyvDate& date, CReader& reader, int key);
	void ReadCountryValue(const CKyvDate& date, CReader& reader, int key);
	void ReadExileStatus(const CKyvDate& date, CReader& reader);
	// A statement named by a technology category, a technology, a minister position, a law
	// group or an occupation policy.
	bool ReadByName(const CKyvDate& date, CReader& reader, const CString& name);

	CCountry* m_pCountry;
	bool m_Record;
};

// The base of the entries that change a country.
class CCountryHistoryEntry : public CHistoryEntry
{
public:
	int GetType() const override;
	CCountry* GetCountry() const { return m_pCountry; }

protected:
	explicit CCountryHistoryEntry(CCountry* country) : m_pCountry(country) {}
	CCountry* m_pCountry;
};

class CCountryCapitalChange : public CCountryHistoryEntry
{
public:
	explicit CCountryCapitalChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetCapital(int id) { m_Capital = id; }
	int GetCapital() const { return m_Capital; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	int m_Capital = 0;
	int m_Saved = 0;
};

class CGovernmentChange : public CCountryHistoryEntry
{
public:
	explicit CGovernmentChange(CCountry* country);
	void SetGovernment(CGovernment* government) { m_pGovernment = government; }
	CGovernment* GetGovernment() const { return m_pGovernment; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CGovernment* m_pGovernment;
	CGovernment* m_pSaved = nullptr;
};

class CIdeologyChange : public CCountryHistoryEntry
{
public:
	explicit CIdeologyChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetIdeology(CIdeology* ideology) { m_pIdeology = ideology; }
	CIdeology* GetIdeology() const { return m_pIdeology; }
	int GetType() const override;
	// An entry without an ideology (an unknown name) changes nothing.
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CIdeology* m_pIdeology = nullptr;
	CIdeology* m_pSaved = nullptr;
};

class CTechnologyChange : public CCountryHistoryEntry
{
public:
	CTechnologyChange(CCountry* country, const CTechnology* technology)
		: CCountryHistoryEntry(country), m_pTechnology(technology)
	{
	}
	void SetLevel(int level) { m_Level = level; }
	int GetLevel() const { return m_Level; }
	const CTechnology* GetTechnology() const { return m_pTechnology; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	const CTechnology* m_pTechnology;
	int m_Level = 0;
	int m_Saved = 0;
};

class CCategoryChange : public CCountryHistoryEntry
{
public:
	CCategoryChange(CCountry* country, const CTechnologyCategory* category)
		: CCountryHistoryEntry(country), m_pCategory(category)
	{
	}
	void SetValue(const CFixedPoint& value) { m_Value = value; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	const CTechnologyCategory* m_pCategory;
	CFixedPoint m_Value;
	CFixedPoint m_Saved;
};

class CLeaderChange : public CCountryHistoryEntry
{
public:
	explicit CLeaderChange(CCountry* country) : CCountryHistoryEntry(country) {}
	// A leader that the entry read from its block is the entry's: it leaves the country's
	// leaders and is deleted with the entry.
	~CLeaderChange() override;
	CLeaderChange(const CLeaderChange&) = delete;
	CLeaderChange& operator=(const CLeaderChange&) = delete;
	void SetLeader(CLeader* leader) { m_pLeader = leader; }
	void TakeLeader(CLeader* leader)
	{
		m_pLeader = leader;
		m_Owned = true;
	}
	// A recorded entry names its leader by id.
	void SetLeaderId(unsigned id) { m_LeaderId = id; }
	CLeader* GetLeader() const;
	int GetType() const override;
	void Execute(bool forward) override;
	// The leader's block (a recorded entry: the leader's id).
	void Write(CWriter& writer) const override;

private:
	CLeader* m_pLeader = nullptr;
	unsigned m_LeaderId = 0;
	bool m_Owned = false;
};

// The four flag entries: a flag name set or cleared on the country's or the game's flags.
class CFlagHistoryEntry : public CCountryHistoryEntry
{
public:
	void SetFlag(const CString& name) { m_Name = name; }
	const CString& GetFlag() const { return m_Name; }
	void Write(CWriter& writer) const override;

protected:
	CFlagHistoryEntry(CCountry* country, bool global, bool set)
		: CCountryHistoryEntry(country), m_Global(global), m_Set(set)
	{
	}
	void Execute(bool forward) override;

private:
	CString m_Name;
	bool m_Global;
	bool m_Set;
	// Whether the flag was set before a forward run: undoing puts that state back.
	bool m_WasSet = false;
};

class CAddCountryFlagChange : public CFlagHistoryEntry
{
public:
	explicit CAddCountryFlagChange(CCountry* country) : CFlagHistoryEntry(country, false, true) {}
	int GetType() const override;
};

class CRemoveCountryFlagChange : public CFlagHistoryEntry
{
public:
	explicit CRemoveCountryFlagChange(CCountry* country) : CFlagHistoryEntry(country, false, false) {}
	int GetType() const override;
};

class CAddGlobalFlagChange : public CFlagHistoryEntry
{
public:
	explicit CAddGlobalFlagChange(CCountry* country) : CFlagHistoryEntry(country, true, true) {}
	int GetType() const override;
};

class CRemoveGlobalFlagChange : public CFlagHistoryEntry
{
public:
	explicit CRemoveGlobalFlagChange(CCountry* country) : CFlagHistoryEntry(country, true, false) {}
	int GetType() const override;
};

class CCountryDecisionChange : public CCountryHistoryEntry
{
public:
	explicit CCountryDecisionChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetDecision(const CString& name) { m_Name = name; }
	const CString& GetDecision() const { return m_Name; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CString m_Name;
};

class CCountryRemoveDecisionChange : public CCountryHistoryEntry
{
public:
	explicit CCountryRemoveDecisionChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetDecision(const CString& name) { m_Name = name; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CString m_Name;
};

class COOBChange : public CCountryHistoryEntry
{
public:
	explicit COOBChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetFile(const CString& file) { m_File = file; }
	const CString& GetFile() const { return m_File; }
	int GetType() const override;
	void Execute(bool forward) override;
	// Not written back.
	void Write(CWriter&) const override {}

private:
	CString m_File;
	CString m_Saved;
};

class CHistoricalFriendChange : public CCountryHistoryEntry
{
public:
	explicit CHistoricalFriendChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetFriend(const CCountryTag& tag) { m_Friend = tag; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CCountryTag m_Friend;
};

class CMinisterChange : public CCountryHistoryEntry
{
public:
	CMinisterChange(CCountry* country, const CGovernmentPosition* position);
	void SetMinister(CMinister* minister) { m_pMinister = minister; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	const CGovernmentPosition* m_pPosition;
	CMinister* m_pMinister;
	CMinister* m_pSaved = nullptr;
};

class CLawChange : public CCountryHistoryEntry
{
public:
	CLawChange(CCountry* country, const CLawGroup* group);
	void SetLaw(CLaw* law) { m_pLaw = law; }
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	const CLawGroup* m_pGroup;
	CLaw* m_pLaw;
	CLaw* m_pSaved = nullptr;
};

class COccupationChange : public CCountryHistoryEntry
{
public:
	COccupationChange(CCountry* country, const COccupationPolicy* policy)
		: CCountryHistoryEntry(country), m_pPolicy(policy)
	{
	}
	void SetOccupied(const CCountryTag& tag) { m_Occupied = tag; }
	int GetType() const override;
	void Execute(bool forward) override;
	// Not written back.
	void Write(CWriter&) const override {}

private:
	const COccupationPolicy* m_pPolicy;
	CCountryTag m_Occupied;
	const COccupationPolicy* m_pSaved = nullptr;
};

// Joining and leaving a faction; both save the faction the country was in.
class CFactionHistoryEntry : public CCountryHistoryEntry
{
public:
	void SetFaction(CFaction* faction) { m_pFaction = faction; }
	CFaction* GetFaction() const { return m_pFaction; }
	void Write(CWriter& writer) const override;

protected:
	CFactionHistoryEntry(CCountry* country);
	CFaction* m_pFaction;
	CFaction* m_pSaved = nullptr;
};

class CFactionJoin : public CFactionHistoryEntry
{
public:
	explicit CFactionJoin(CCountry* country) : CFactionHistoryEntry(country) {}
	int GetType() const override;
	void Execute(bool forward) override;
};

class CFactionLeave : public CFactionHistoryEntry
{
public:
	explicit CFactionLeave(CCountry* country) : CFactionHistoryEntry(country) {}
	int GetType() const override;
	void Execute(bool forward) override;
};

class CAlignmentPosition : public CCountryHistoryEntry
{
public:
	explicit CAlignmentPosition(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetPoint(const CFixedPoint& x, const CFixedPoint& y)
	{
		m_Point.x = x;
		m_Point.y = y;
	}
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CAlignment::SPoint m_Point;
	CAlignment::SPoint m_Saved;
};

// An ideology's organisation or popularity value.
class CIdeologyValueChange : public CCountryHistoryEntry
{
public:
	void SetValue(const CFixedPoint& value) { m_Value = value; }
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

protected:
	CIdeologyValueChange(CCountry* country, const CIdeology* ideology, bool popularity)
		: CCountryHistoryEntry(country), m_pIdeology(ideology), m_Popularity(popularity)
	{
	}

private:
	const CIdeology* m_pIdeology;
	bool m_Popularity;
	CFixedPoint m_Value;
	CFixedPoint m_Saved;
};

class COrganizationChange : public CIdeologyValueChange
{
public:
	COrganizationChange(CCountry* country, const CIdeology* ideology) : CIdeologyValueChange(country, ideology, false) {}
	int GetType() const override;
};

class CPopularityChange : public CIdeologyValueChange
{
public:
	CPopularityChange(CCountry* country, const CIdeology* ideology) : CIdeologyValueChange(country, ideology, true) {}
	int GetType() const override;
};

// A decimal value of the country set forward and put back backward.
using CCountryValueChange = TValueChange<CCountryHistoryEntry, CCountry>;

class CNationalUnityChange : public CCountryValueChange
{
public:
	explicit CNationalUnityChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

// Neutrality changes by the difference to the value it found (the country's neutrality
// operation); undoing puts the exact value back that the forward run found, also when the
// forward change was cut at 0.
class CNeutralityChange : public CCountryValueChange
{
public:
	explicit CNeutralityChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;
	void Execute(bool forward) override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class CNukeChange : public CCountryValueChange
{
public:
	explicit CNukeChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class COfficersChange : public CCountryValueChange
{
public:
	explicit COfficersChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class COfficerRatioChange : public CCountryValueChange
{
public:
	explicit COfficerRatioChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class CThreatChange : public CCountryValueChange
{
public:
	explicit CThreatChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class CDissentChange : public CCountryValueChange
{
public:
	explicit CDissentChange(CCountry* country) : CCountryValueChange(country) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class CExileStatusChange : public CCountryHistoryEntry
{
public:
	explicit CExileStatusChange(CCountry* country) : CCountryHistoryEntry(country) {}
	void SetExile(bool exile) { m_Exile = exile; }
	int GetType() const override;
	void Execute(bool forward) override;
	// Not written back.
	void Write(CWriter&) const override {}

private:
	bool m_Exile = false;
	bool m_Saved = false;
};
