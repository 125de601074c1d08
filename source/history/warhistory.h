#pragma once
// The dated history of one war: the joining and leaving of its countries, its name and
// its limited flag, each a history entry that can be applied forwards and undone.
//
// CHistoryEntry is one dated change; CWarHistory keeps the entries of one war sorted by
// date (entries of one date in the order they were added) and owns them. A war records
// its side changes here as they happen, and a history file or a save's "history" block
// reads into it:
//
//     history = {
//         name = "The Winter War"                 (undated: read as 1.1.1)
//         1939.11.30 = { add_attacker = "SOV" add_defender = "FIN" }
//         1940.3.13 = { rem_defender = "FIN" }
//     }
//
// Keys: "name", "limited_war", "add_attacker", "rem_attacker", "add_defender",
// "rem_defender"; other keys are passed over with their values.

#include "country/countrytag.h"
#include "core/string.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CReader;
class CWar;
class CWriter;

class CHistoryEntry : public CPersistent
{
public:
	~CHistoryEntry() override;

	void SetDate(const CKyvDate& date) { m_Date = date; }
	const CKyvDate& GetDate() const { return m_Date; }
	// The keyword id of the entry's kind.
	virtual int GetType() const = 0;
	// true applies the change, false undoes it.
	virtual void Execute(bool forward) = 0;

	// A date in year 1 or earlier: the undated entries and placeholders.
	static bool IsUndated(const CKyvDate& date);

protected:
	CHistoryEntry() = default;

private:
	CKyvDate m_Date;
};

// An entry that changes a war.
class CWarHistoryEntry : public CHistoryEntry
{
public:
	int GetType() const override;

protected:
	explicit CWarHistoryEntry(CWar* war) : m_pWar(war) {}
	CWar* m_pWar;
};

// A country joining or leaving one side: the four side changes below.
class CSideChange : public CWarHistoryEntry
{
public:
	const CCountryTag& GetCountry() const { return m_Country; }
	void Write(CWriter& writer) const override;

protected:
	CSideChange(CWar* war, const CCountryTag& country) : CWarHistoryEntry(war), m_Country(country) {}
	CCountryTag m_Country;
};

class CAddAttackerChange : public CSideChange
{
public:
	CAddAttackerChange(CWar* war, const CCountryTag& country) : CSideChange(war, country) {}
	int GetType() const override;
	void Execute(bool forward) override;
};

class CRemoveAttackerChange : public CSideChange
{
public:
	CRemoveAttackerChange(CWar* war, const CCountryTag& country) : CSideChange(war, country) {}
	int GetType() const override;
	void Execute(bool forward) override;
};

class CAddDefenderChange : public CSideChange
{
public:
	CAddDefenderChange(CWar* war, const CCountryTag& country) : CSideChange(war, country) {}
	int GetType() const override;
	void Execute(bool forward) override;
};

class CRemoveDefenderChange : public CSideChange
{
public:
	CRemoveDefenderChange(CWar* war, const CCountryTag& country) : CSideChange(war, country) {}
	int GetType() const override;
	void Execute(bool forward) override;
};

class CNameChange : public CWarHistoryEntry
{
public:
	CNameChange(CWar* war, const CString& name) : CWarHistoryEntry(war), m_Name(name) {}
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CString m_Name;
	CString m_Saved;
};

class CChangeLimited : public CWarHistoryEntry
{
public:
	CChangeLimited(CWar* war, bool limited) : CWarHistoryEntry(war), m_Limited(limited) {}
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	bool m_Limited;
	bool m_Saved = false;
};

class CWarHistory : public CPersistent
{
public:
	explicit CWarHistory(CWar* war) : m_pWar(war) {}
	~CWarHistory() override;
	CWarHistory(const CWarHistory&) = delete;
	CWarHistory& operator=(const CWarHistory&) = delete;

	// Takes the entry and inserts it by date: after every entry that is not later.
	void AddEntry(CHistoryEntry* entry);
	const std::vector<std::unique_ptr<CHistoryEntry>>& GetEntries() const { return m_Entries; }
	bool IsEmpty() const { return m_Entries.empty(); }
	// Destroys every entry dated strictly after the date.
	void DiscardAfter(const CKyvDate& date);
	// Destroys every entry.
	void DeleteAll() { m_Entries.clear(); }

	// Runs every entry from the first to the last (forward), or undoes them from the last
	// to the first.
	void Execute(bool forward);
	// from earlier than to: runs the entries dated after from up to and including to;
	// from later than to: undoes, latest first, those dated after to up to and including
	// from; equal dates run nothing.
	void ExecuteRange(const CKyvDate& from, const CKyvDate& to);

	// Dated entries as "date = { statement }", one block each; undated ones bare.
	void Write(CWriter& writer) const override;
	// An undated statement, or a date whose block holds the statements of that date.
	void ReadToken(CReader& reader, int key) override;
	// One statement of the given date.
	void ReadEntry(const CKyvDate& date, CReader& reader, int key);

private:
	CWar* m_pWar;
	std::vector<std::unique_ptr<CHistoryEntry>> m_Entries;
};
