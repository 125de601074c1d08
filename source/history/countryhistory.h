#pragma once
// CCountryHistory: a country's dated history, the one place it is kept. The history
// manager reads the country's history file into it and runs its "capital" statements
// up to the start date; a saved game's "history" block reads into it in the same form;
// and the running game adds its own entries to it (a country leaving its faction, kept
// as a dated "leave_faction" statement with the faction's key; a new capital, leader,
// government or ideology). Of the statements, "capital" sets the capital and "oob" the
// order-of-battle file the country starts with.

#include "core/string.h"
#include "history/statementhistory.h"
#include "text/kyvdate.h"

#include <vector>

class CFaction;

// The country left a faction on a date; written as "leave_faction" with the faction's
// key when the faction was a real one.
class CFactionLeave
{
public:
	CFactionLeave(CFaction* faction, const CString& factionKey) : m_pFaction(faction), m_FactionKey(factionKey) {}
	CFaction* GetFaction() const { return m_pFaction; }
	const CString& GetFactionKey() const { return m_FactionKey; }
	const CKyvDate& GetDate() const { return m_Date; }
	void SetDate(const CKyvDate& date) { m_Date = date; }

private:
	CFaction* m_pFaction;
	CString m_FactionKey;
	CKyvDate m_Date;
};

class CCountryHistory : public CStatementHistory
{
public:
	// Adds the dated "leave_faction" statement, and keeps the faction itself for the
	// running game.
	void AddFactionLeave(const CFactionLeave& entry)
	{
		AddEntry(entry.GetDate(), "leave_faction", entry.GetFactionKey());
		m_FactionLeaves.push_back(entry);
	}
	const std::vector<CFactionLeave>& GetFactionLeaves() const { return m_FactionLeaves; }

	// Takes over every entry of the other history, which is left empty: an entry is
	// only ever held by one history.
	void TakeEntriesFrom(CCountryHistory& other)
	{
		for (const SEntry& entry : other.GetEntries())
			for (const SStatement& statement : entry.statements)
				AddEntry(entry.date, statement.key, statement.value, statement.line);
		m_FactionLeaves.insert(m_FactionLeaves.end(), other.m_FactionLeaves.begin(), other.m_FactionLeaves.end());
		other.Clear();
	}

	// The value of the latest "oob" statement dated up to and including the date; empty
	// when there is none.
	CString GetOOBFileAt(const CKyvDate& date) const
	{
		CString file;
		for (const SEntry& entry : GetEntries())
			if (entry.date <= date)
				for (const SStatement& statement : entry.statements)
					if (statement.key == "oob")
						file = statement.value;
		return file;
	}

	// Forgets every entry, faction leaves included.
	void Clear()
	{
		CStatementHistory::Clear();
		m_FactionLeaves.clear();
	}

private:
	std::vector<CFactionLeave> m_FactionLeaves;
};
