#pragma once
// CProvinceHistory: the dated history entries of one province, as a province history
// file or the "history" block of a saved province holds them:
//
//     owner = GER
//     1936.1.1.0 = { owner = GER controller = GER add_core = GER }
//
// Each entry is a date and the key = value statements of that date, kept in order.
// Statements outside a dated block are undated: they carry the date "1.1.1" and run
// in the first pass of the history, before anything dated. Entries are kept in
// ascending date order; entries of one date keep file order.
//
// A history bound to a province can be executed, forwards and, undoing what the forward
// run saved, backwards: owner, controller, add_core and remove_core change the province
// (and the countries' province lists); a building's name sets that building's level
// (infrastructure also the province's max_infrastructure, which owner areas need);
// manpower, leadership, revolt_risk and points set those values; terrain puts a terrain
// type on the province's template; supplies, fuel, money, crude_oil, metal, energy and
// rare_materials set both the current and the maximum production of that good. A
// "revolt" statement is kept and written back unchanged.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <vector>

class CProvince;
class CTerrain;

class CProvinceHistory : public CPersistent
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
	// What a statement replaced when it ran forwards, for running it backwards.
	struct SSaved
	{
		CCountryTag tag;            // owner, controller
		CFixedPoint value;          // a level, an amount, manpower, leadership, revolt risk, points
		CTerrain* terrain = nullptr;
	};
	struct SEntry
	{
		CKyvDate date;
		std::vector<SStatement> statements;
		std::vector<SSaved> saved;
	};

	CProvinceHistory();
	// A history that executes on the province (not owned).
	explicit CProvinceHistory(CProvince* province);
	~CProvinceHistory() override;

	void Clear() { m_Entries.clear(); }
	bool IsEmpty() const { return m_Entries.empty(); }
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	int GetStatementCount() const;
	CProvince* GetProvince() const { return m_pProvince; }
	// Appends the statement to the last entry of that date, or makes a new entry after
	// every entry that is not later.
	void AddEntry(const CKyvDate& date, const CString& key, const CString& value, int line = 0);

	// Runs the statements dated after "from" up to and including "to" when from is
	// earlier; undoes, latest first, those dated after "to" up to and including "from"
	// when from is later; nothing when they are equal or no province is bound.
	void ExecuteRange(const CKyvDate& from, const CKyvDate& to);

	// Logs the statements that name no known key and the tags that name no country,
	// with the file's and the province's name.
	void ReportProblems(const CString& fileName) const;

	// One "date = { ... }" statement per dated entry; undated entries as bare statements.
	void Write(CWriter& writer) const override;
	// A statement whose key is a date and whose value is a block becomes a dated entry;
	// a statement whose key does not start with a non-zero number is undated.
	void ReadToken(CReader& reader, int key) override;

	// The statement keys that execute on the province.
	static bool IsTagKey(const CString& key);

private:
	SEntry& EntryFor(const CKyvDate& date);
	void Execute(const SStatement& statement, SSaved& saved, bool forward);
	void ExecuteTerrain(const SStatement& statement, SSaved& saved, bool forward);

	CProvince* m_pProvince = nullptr;
	std::vector<SEntry> m_Entries;
};
