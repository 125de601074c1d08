#pragma once
// The dated history of one war: the joining and leaving of its countries, its name and
// its limited flag, each a history entry that can be applied forwards and undone.
//
// CWarHistory keeps the entries of one war sorted by date (entries of one date in the
// order they were added) and owns them. A war records its side changes here as they
// happen, and a war file of the history folder or a save's "history" block reads into it:
//
//     name = "The Winter War"                 (undated: read as 1.1.1)
//     1939.11.30 = { add_attacker = "SOV" add_defender = "FIN" }
//     1940.3.13 = { rem_defender = "FIN" }
//
// Keys: "name", "limited_war", "add_attacker", "rem_attacker", "add_defender",
// "rem_defender"; other keys are passed over with their values. A side change naming no
// country is reported ("Unknown countrytag for SXX add_attacker in <war name>") and
// kept with the empty tag, which executing passes over: the placeholder country never
// becomes a side of a war.
//
// The shared war history (SetShared, the history manager's) lists every entry that the
// wars' histories read, for executing them all in one pass, and owns none of them: a
// war history that destroys an entry takes it out of the shared list first.

#include "core/string.h"
#include "defs/countrytag.h"
#include "defs/historyentry.h"
#include "text/kyvdate.h"

class CReader;
class CWar;
class CWriter;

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

class CWarHistory : public CHistoryContainer
{
public:
	// A war's own history (it owns its entries), or with no war the shared listing.
	explicit CWarHistory(CWar* war) : m_pWar(war) {}
	// A war's history takes its entries out of the shared listing, then destroys them;
	// a listing only forgets them.
	~CWarHistory() override;

	CWar* GetWar() const { return m_pWar; }
	bool GetType() const override { return true; }

	// Destroys every entry dated strictly after the date (out of the shared listing too).
	void DiscardAfter(const CKyvDate& date);
	// Destroys every entry (out of the shared listing too).
	void DeleteAll();

	// One statement of the given date: the entry joins this history and the shared one.
	void ReadEntry(const CKyvDate& date, CReader& reader, int key) override;

	// The listing that reading adds every entry to as well; null for none.
	static void SetShared(CWarHistory* shared);
	static CWarHistory* GetShared();

private:
	// Takes the entries out of the shared listing (this history keeps them).
	void Unshare(CHistoryEntry* entry) const;

	CWar* m_pWar;
};
