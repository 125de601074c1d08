#include "defs/weightedstrings.h"

#include "files/reader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// The leading decimal integer of the text as atoi reads it, clamped to the int range
// instead of overflowing; 0 when there is none.
long long LeadingInteger(const char* text)
{
	long long value = std::strtoll(text, nullptr, 10);
	if (value > INT_MAX)
		value = INT_MAX;
	if (value < INT_MIN)
		value = INT_MIN;
	return value;
}
}  // namespace

void CWeightedStringTable::ReadToken(CReader& reader, int)
{
	SWeightedString entry;
	entry.text = reader.GetKey().GetString();
	if (reader.HasValue() && !reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		const long long value = LeadingInteger(reader.GetValue().GetText());
		entry.negative = value < 0;
		// |INT_MIN| does not fit an int: it is kept as the largest weight.
		entry.weight = static_cast<int>(value < 0 ? std::min(-value, static_cast<long long>(INT_MAX)) : value);
	}
	else
	{
		// A block is no weight: the entry weighs 0 and the block is skipped whole.
		reader.SkipBlock();
	}
	AddEntry(entry);
}

void CWeightedStringTable::AddEntry(const SWeightedString& entry)
{
	m_Total += entry.weight;
	if (!entry.negative)
		m_PositiveTotal += entry.weight;
	m_Entries.push_back(entry);
}

const SWeightedString* CWeightedStringTable::PickWeighted(int random, bool includeNegative) const
{
	const int64_t total = includeNegative ? m_Total : m_PositiveTotal;
	if (total == 0)
		return nullptr;
	int64_t r = random % total;
	for (const SWeightedString& entry : m_Entries)
	{
		if (!includeNegative && entry.negative)
			continue;
		r -= entry.weight;
		if (r < 0)
			return &entry;
	}
	return nullptr;
}

const SWeightedString* CWeightedStringTable::PickUniform(int random) const
{
	if (m_Entries.empty())
		return nullptr;
	const int64_t count = static_cast<int64_t>(m_Entries.size());
	int64_t index = random % count;
	if (index < 0)
		index += count;
	return &m_Entries[static_cast<size_t>(index)];
}
