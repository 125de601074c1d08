#pragma once
// CWeightedStringTable: texts with integer weights, read from a block of statements
// "text = weight", from which a text is picked by weight with a random number that the
// caller supplies. A weight written negative is kept as its absolute value and marked
// negative; a pick can leave the marked entries out.
//
//     names = { Alpha = 3 Beta = 1 Gamma = -2 }
//     PickWeighted(r, true):  r mod 6 of 0..2 gives Alpha, 3 Beta, 4..5 Gamma
//     PickWeighted(r, false): r mod 4 of 0..2 gives Alpha, 3 Beta

#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>
#include <vector>

struct SWeightedString
{
	CString text;
	int weight = 0;         // never negative
	bool negative = false;  // the weight was written as a negative number
};

class CWeightedStringTable : public CPersistent
{
public:
	CWeightedStringTable() = default;

	// One statement: the key's text with the absolute value of the value read as an
	// integer (0 when it is no number). Every key is accepted.
	void ReadToken(CReader& reader, int key) override;

	// Adds the weight to the total, and to the positive total unless the entry is
	// marked negative, and appends the entry.
	void AddEntry(const SWeightedString& entry);

	// An entry chosen by weight: r = random mod total (only the entries not marked
	// negative count without includeNegative); the entries are walked in order,
	// subtracting each weight from r, and the first that takes r below 0 is picked.
	// Null when the total is 0. Callers pass random values of 0 or more.
	const SWeightedString* PickWeighted(int random, bool includeNegative) const;
	// The entry whose number is random mod the entry count; null for an empty table.
	// A negative random value counts from the end, as its non-negative remainder.
	const SWeightedString* PickUniform(int random) const;

	// Totals are kept in 64 bits: many large weights cannot overflow them.
	int64_t GetTotal() const { return m_Total; }
	int64_t GetPositiveTotal() const { return m_PositiveTotal; }
	const std::vector<SWeightedString>& GetEntries() const { return m_Entries; }

private:
	int64_t m_Total = 0;
	int64_t m_PositiveTotal = 0;
	std::vector<SWeightedString> m_Entries;
};
