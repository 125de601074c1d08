#pragma once
// CStatementHistory: dated history kept as plain key = value statements, as a history
// file or a saved "history" block holds them:
//
//     capital = 1
//     1936.1.1.0 = { government = fascist_dictatorship oob = "GER_1936.txt" }
//
// Each entry is a date and the statements of that date, kept in order. Statements
// outside a dated block are undated: they carry the date "1.1.1". Entries are kept in
// ascending date order; entries of one date keep file order. Nothing here executes: the
// country history reads its statements from here until it has entries of its own.

#include "core/string.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <vector>

class CStatementHistory : public CPersistent
{
public:
	struct SStatement
	{
		CString key;
		CString value;
		// The line of the file the statement was read from (0: not read from a file);
		// only for reports, not part of the statement's meaning.
		int line = 0;
		bool operator==(const SStatement& other) const { return key == other.key && value == other.value; }
	};
	struct SEntry
	{
		CKyvDate date;
		std::vector<SStatement> statements;
	};

	CStatementHistory();
	~CStatementHistory() override;

	void Clear() { m_Entries.clear(); }
	bool IsEmpty() const { return m_Entries.empty(); }
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	int GetStatementCount() const;
	// Appends the statement to the last entry of that date, or makes a new entry after
	// every entry that is not later.
	void AddEntry(const CKyvDate& date, const CString& key, const CString& value, int line = 0);

	// One "date = { ... }" statement per dated entry; undated entries as bare statements.
	void Write(CWriter& writer) const override;
	// A statement whose key is a date and whose value is a block becomes a dated entry;
	// a statement whose key does not start with a non-zero number is undated.
	void ReadToken(CReader& reader, int key) override;

private:
	SEntry& EntryFor(const CKyvDate& date);

	std::vector<SEntry> m_Entries;
};
