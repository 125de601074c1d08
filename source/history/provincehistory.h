#pragma once
// CProvinceHistory: the dated history entries of one province, as the "history" block
// of a province holds them:
//
//     history = {
//         1936.1.1.0 = { owner = GER controller = GER add_core = GER }
//     }
//
// Each entry is a date and the key = value statements of that date, kept in order.
// The history manager gives the statements their meaning; this record stores them and
// writes them back unchanged.

#include "core/string.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <vector>

class CProvinceHistory : public CPersistent
{
public:
	struct SStatement
	{
		CString key;
		CString value;
		bool operator==(const SStatement& other) const = default;
	};
	struct SEntry
	{
		CKyvDate date;
		std::vector<SStatement> statements;
	};

	CProvinceHistory();
	~CProvinceHistory() override;

	void Clear() { m_Entries.clear(); }
	bool IsEmpty() const { return m_Entries.empty(); }
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	// Appends the statement to the entry of that date (made at the end when missing).
	void AddEntry(const CKyvDate& date, const CString& key, const CString& value);

	// One "date = { ... }" statement per entry.
	void Write(CWriter& writer) const override;
	// A statement whose key is a date and whose value is a block becomes an entry; other
	// statements are reported as unexpected.
	void ReadToken(CReader& reader, int key) override;

private:
	std::vector<SEntry> m_Entries;
};
