// Allied objectives: countries of one side asking each other to take provinces. Every
// objective is held twice, in the asked-of table of the asked country and in the
// asked-by table of the requester, so that both can list theirs without a search.

#include "gamestate/currentgamestate.h"

#include "core/list.h"
#include "country/country.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <algorithm>

namespace
{
// Handed out by reference for an index outside the tables, so it must outlive the call; const
// keeps it empty.
const CObjectiveEntry g_NoEntry;

SObjectiveRecord* FindRecord(CObjectiveEntry& entry, int province)
{
	for (SObjectiveRecord& record : entry)
		if (record.m_Province == province)
			return &record;
	return nullptr;
}

const SObjectiveRecord* FindRecord(const CObjectiveEntry& entry, int province)
{
	for (const SObjectiveRecord& record : entry)
		if (record.m_Province == province)
			return &record;
	return nullptr;
}

// Keeps one record per province and each country once in it: adding 3, 5 and 3 again for province
// 12 leaves a single record, 12 with {3, 5}.
void AddToEntry(CObjectiveEntry& entry, int province, int country)
{
	if (SObjectiveRecord* record = FindRecord(entry, province))
	{
		if (std::find(record->m_Countries.begin(), record->m_Countries.end(), country) == record->m_Countries.end())
			record->m_Countries.push_back(country);
		return;
	}
	entry.push_back(SObjectiveRecord{province, {country}});
}

void RemoveFromEntry(CObjectiveEntry& entry, int province, int country)
{
	for (auto record = entry.begin(); record != entry.end(); ++record)
	{
		if (record->m_Province != province)
			continue;
		std::erase(record->m_Countries, country);
		// An emptied record must go, because ComputeObjectiveMarker takes a record's mere presence
		// as being asked. Erasing invalidates the iterator, so the return has to follow.
		if (record->m_Countries.empty())
			entry.erase(record);
		return;
	}
}

// Takes the country out of every record of every entry; emptied records go.
void RemoveEverywhere(std::vector<CObjectiveEntry>& table, int country)
{
	for (CObjectiveEntry& entry : table)
	{
		for (SObjectiveRecord& record : entry)
			std::erase(record.m_Countries, country);
		std::erase_if(entry, [](const SObjectiveRecord& record) { return record.m_Countries.empty(); });
	}
}
} // namespace

void CGameState::ResizeObjectiveTables()
{
	// Both tables get the same length and lose their contents; the methods below rely on this when
	// they check an index against one table's size and use it on both.
	m_ObjectivesAskedOf.assign(m_Countries.size(), {});
	m_ObjectivesAskedBy.assign(m_Countries.size(), {});
}

const CObjectiveEntry& CGameState::GetObjectivesAskedOf(int countryIndex) const
{
	if (countryIndex < 0 || countryIndex >= static_cast<int>(m_ObjectivesAskedOf.size()))
		return g_NoEntry;
	return m_ObjectivesAskedOf[static_cast<size_t>(countryIndex)];
}

const CObjectiveEntry& CGameState::GetIndexedEntry(int countryIndex) const
{
	if (countryIndex < 0 || countryIndex >= static_cast<int>(m_ObjectivesAskedBy.size()))
		return g_NoEntry;
	return m_ObjectivesAskedBy[static_cast<size_t>(countryIndex)];
}

bool CGameState::AddAlliedObjective(int province, int country, int requester)
{
	// Saves and commands come from outside: an index that names nothing of this game is
	// refused rather than sizing or reading past the tables.
	const int countries = static_cast<int>(m_ObjectivesAskedOf.size());
	if (province < 1 || province >= static_cast<int>(m_Provinces.size()) || requester < 1 ||
	    requester >= countries || country < 1 || country >= countries || country == requester)
		return false;
	// The two tables mirror each other with the roles swapped: province 12, country 3, requester 5
	// puts 5 under asked-of[3] and 3 under asked-by[5]. A repeated request changes neither table
	// and still returns true.
	AddToEntry(m_ObjectivesAskedOf[static_cast<size_t>(country)], province, requester);
	AddToEntry(m_ObjectivesAskedBy[static_cast<size_t>(requester)], province, country);
	RefreshObjectiveMarker(province);
	return true;
}

void CGameState::RemoveAlliedObjective(int province, int country, int requester)
{
	const int countries = static_cast<int>(m_ObjectivesAskedOf.size());
	if (requester < 0 || requester >= countries || country < 0 || country >= countries)
		return;
	RemoveFromEntry(m_ObjectivesAskedOf[static_cast<size_t>(country)], province, requester);
	RemoveFromEntry(m_ObjectivesAskedBy[static_cast<size_t>(requester)], province, country);
	RefreshObjectiveMarker(province);
}

void CGameState::RemoveCountryFromObjectives(int countryIndex)
{
	const int countries = static_cast<int>(m_ObjectivesAskedOf.size());
	if (countryIndex < 0 || countryIndex >= countries)
		return;
	m_ObjectivesAskedOf[static_cast<size_t>(countryIndex)].clear();
	m_ObjectivesAskedBy[static_cast<size_t>(countryIndex)].clear();
	// The country's own entries are empty now, but it still stands in the others' records, as
	// requester in one table and as asked country in the other.
	RemoveEverywhere(m_ObjectivesAskedOf, countryIndex);
	RemoveEverywhere(m_ObjectivesAskedBy, countryIndex);
	RefreshAllObjectiveMarkers();
}

// The state comes from two facts about the local player: whether it is asked for the province, and
// how many countries it asks itself. Asked gives 2 with no requests of its own and 3 with some;
// not asked gives 0 for one country and 1 for several. Asking countries 7 and 4 gives state 1 with
// the flag of 4.
SObjectiveMarker CGameState::ComputeObjectiveMarker(int province) const
{
	SObjectiveMarker marker;
	const int player = m_PlayerTag.GetIndex();
	const bool asked = FindRecord(GetObjectivesAskedOf(player), province) != nullptr;
	const SObjectiveRecord* asking = FindRecord(GetIndexedEntry(player), province);
	const size_t count = asking ? asking->m_Countries.size() : 0;
	if (asked)
	{
		marker.m_Shown = true;
		marker.m_FlagCountry = player;
		marker.m_State = count == 0 ? 2 : 3;
	}
	else if (count >= 1)
	{
		// Taking the lowest index keeps the flag independent of the order of asking; a count of at
		// least 1 also means that asking is not null here.
		const int lowest = *std::min_element(asking->m_Countries.begin(), asking->m_Countries.end());
		marker.m_Shown = true;
		marker.m_FlagCountry = lowest;
		marker.m_State = count == 1 ? 0 : 1;
	}
	return marker;
}

void CGameState::RefreshObjectiveMarker(int /*province*/)
{
	// The markers are map objects of the screen's terrain: a game without a screen
	// controller has none to show or hide. The screen reads ComputeObjectiveMarker.
}

void CGameState::RefreshAllObjectiveMarkers()
{
	if (m_pIdler == nullptr)
		return;
	for (int province = 0; province < static_cast<int>(m_Provinces.size()); ++province)
		RefreshObjectiveMarker(province);
}

void CGameState::ReadAlliedObjectives(CReader& reader)
{
	CList<int> values;
	if (!reader.ReadIntList(values))
		return;
	std::vector<int> flat;
	for (int value : values)
		flat.push_back(value);
	// A broken count is only reported: 7 numbers still give two triples, and the loop's bound
	// drops the seventh.
	if (flat.size() % 3 != 0)
		LOG_STREAM(LOG_ERROR) << "allied_objectives holds " << static_cast<int>(flat.size())
		                      << " numbers, not whole triples, in " << reader.GetFileName() << ":"
		                      << reader.GetLineNumber() << "\n";
	// The list holds province, requester, asked country, while AddAlliedObjective takes the asked
	// country second, hence the crossed indices: 12 5 3 becomes AddAlliedObjective(12, 3, 5).
	for (size_t at = 0; at + 2 < flat.size(); at += 3)
		if (!AddAlliedObjective(flat[at], flat[at + 2], flat[at + 1]))
			LOG_STREAM(LOG_ERROR) << "Skipped allied objective " << flat[at] << " " << flat[at + 1] << " "
			                      << flat[at + 2] << " in " << reader.GetFileName() << ":" << reader.GetLineNumber()
			                      << ": no such province or country\n";
}
