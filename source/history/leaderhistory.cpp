#include "history/leaderhistory.h"

#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "core/exception.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "units/leader.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A key that starts like a date ("1938.3.1"): a digit, or a minus sign and a digit.
bool IsDateKey(const CString& text)
{
	const char* p = text.GetCharPtr();
	if (*p == '-')
		++p;
	return *p >= '0' && *p <= '9';
}

// The trait of a key read as the statement's value; null when it names no valid trait.
CTrait* ReadTrait(CReader& reader)
{
	CString key;
	if (!reader.ReadString(key))
		return nullptr;
	CTrait* trait = CTraitDataBase::GetInstance().GetTraitByName(key);
	return trait->IsValid() ? trait : nullptr;
}
}  // namespace

CLeaderHistory::~CLeaderHistory() = default;

void CLeaderHistory::AddEntry(const SEntry& entry)
{
	auto it = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry.date,
	                           [](const CKyvDate& date, const SEntry& other) { return date < other.date; });
	m_Entries.insert(it, entry);
}

void CLeaderHistory::ReadToken(CReader& reader, int)
{
	const CString text = reader.GetKey().GetString();
	if (!IsDateKey(text))
	{
		ReadStatement(reader, CKyvDate::GetNullDate());
		return;
	}
	if (!reader.EnterBlock())
		return;
	const CKyvDate date(text);
	while (reader.ReadNextInBlock())
		ReadStatement(reader, date);
}

void CLeaderHistory::ReadStatement(CReader& reader, const CKyvDate& date)
{
	SEntry entry;
	entry.date = date;
	const int key = reader.GetKey().GetId();
	if (reader.IsKey(key, "rank"))
	{
		entry.kind = ENTRY_RANK;
		if (!reader.ReadInt(entry.rank))
			return;
	}
	else if (reader.IsKey(key, "skill") || reader.IsKey(key, "loyalty"))
	{
		entry.kind = reader.IsKey(key, "skill") ? ENTRY_SKILL : ENTRY_LOYALTY;
		if (!reader.ReadFixedPoint(entry.value))
			return;
	}
	else if (reader.IsKey(key, "add_trait") || reader.IsKey(key, "remove_trait"))
	{
		entry.kind = reader.IsKey(key, "add_trait") ? ENTRY_ADD_TRAIT : ENTRY_REMOVE_TRAIT;
		entry.trait = ReadTrait(reader);
		if (entry.trait == nullptr)
			return;
	}
	else
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	AddEntry(entry);
}

void CLeaderHistory::Execute(SEntry& entry)
{
	CLeader& leader = *m_pOwner;
	switch (entry.kind)
	{
	case ENTRY_RANK:
		entry.oldRank = leader.GetRank();
		leader.SetRank(entry.rank);
		// A land leader who changes rank gives up the unit the old rank fitted.
		if (leader.IsLand() && leader.GetUnit() != nullptr && entry.oldRank != entry.rank)
			leader.SetUnit(nullptr);
		break;
	case ENTRY_SKILL: break;
	case ENTRY_LOYALTY:
		entry.oldValue = leader.GetLoyalty();
		leader.SetLoyalty(entry.value);
		break;
	case ENTRY_ADD_TRAIT: leader.AddTrait(entry.trait); break;
	case ENTRY_REMOVE_TRAIT: entry.removed = leader.RemoveTrait(entry.trait); break;
	}
}

void CLeaderHistory::Undo(SEntry& entry)
{
	CLeader& leader = *m_pOwner;
	switch (entry.kind)
	{
	case ENTRY_RANK:
		leader.SetRank(entry.oldRank);
		if (leader.IsLand() && leader.GetUnit() != nullptr && entry.oldRank != entry.rank)
			leader.SetUnit(nullptr);
		break;
	case ENTRY_SKILL: break;
	case ENTRY_LOYALTY: leader.SetLoyalty(entry.oldValue); break;
	case ENTRY_ADD_TRAIT: leader.RemoveTrait(entry.trait); break;
	case ENTRY_REMOVE_TRAIT:
		if (entry.removed)
			leader.AddTrait(entry.trait);
		entry.removed = false;
		break;
	}
}

void CLeaderHistory::ExecuteRange(const CKyvDate& from, const CKyvDate& to)
{
	if (m_pOwner == nullptr || from == to)
		return;
	if (from < to)
	{
		for (SEntry& entry : m_Entries)
			if (from < entry.date && !(to < entry.date))
				Execute(entry);
		return;
	}
	for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
		if (to < it->date && !(from < it->date))
			Undo(*it);
}

CKyvDate CLeaderHistory::GetFirstRankDate() const
{
	for (const SEntry& entry : m_Entries)
		if (entry.kind == ENTRY_RANK)
			return entry.date;
	return CKyvDate::GetNullDate();
}

// The leaders folder ------------------------------------------------------------------------

namespace
{
// Takes every leader with an id from 1 up to the counter out of its country's lists and
// deletes it.
void DeleteLoadedLeaders()
{
	const unsigned counter = GetLeaderIdCounter();
	for (unsigned id = 1; id <= counter && id != 0; ++id)
	{
		CLeader* leader = CLeader::Find(id);
		if (leader == nullptr)
			continue;
		if (CCountry* country = leader->GetCountry().GetCountry())
		{
			country->RemoveLeader(leader);
			country->RemoveFromAllLeaders(leader);
		}
		delete leader;
	}
	SetLeaderIdCounter(1);
}

// Reads the leader blocks of one leaders file; answers the number of leaders made.
int ReadLeaderBlocks(CReader& reader, const CString& path)
{
	int count = 0;
	while (reader.ReadNext())
	{
		unsigned id = 0;
		if (!reader.GetKey().ScanUInt(id) || id == 0 || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			LOG_STREAM(LOG_ERROR) << "Leader block without an id number '" << reader.GetKey().GetString() << "' in "
			                      << path << ":" << reader.GetLineNumber() << "\n";
			reader.SkipBlock();
			continue;
		}
		if (CLeader::Find(id) != nullptr)
		{
			LOG_STREAM(LOG_ERROR) << "Leader id " << id << " given twice in " << path << ":" << reader.GetLineNumber()
			                      << "\n";
			reader.SkipBlock();
			continue;
		}
		auto leader = std::make_unique<CLeader>(id);
		reader.ReadObject(*leader);
		CCountry* country = leader->GetCountry().GetCountry();
		if (country == nullptr)
		{
			// Nobody would own it: dropped, and its id is free again.
			LOG_STREAM(LOG_ERROR) << "Leader " << id << " serves no known country in " << path << "\n";
			continue;
		}
		country->AddToAllLeaders(leader.release());
		++count;
	}
	return count;
}

int LoadLeaderFile(const CString& path)
{
	try
	{
		CReader reader(new CTextLexer(path), path, true);
		return ReadLeaderBlocks(reader, path);
	}
	catch (const CFileException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
	}
	return 0;
}
}  // namespace

int LoadLeaderFiles(const CHistoryManager::SFolders& folders)
{
	DeleteLoadedLeaders();
	int total = 0;
	for (const CHistoryManager::SFile& file : CHistoryManager::ListFiles(folders, "leaders", false))
	{
		const int count = LoadLeaderFile(file.path);
		total += count;
		LOG_STREAM(LOG_SETUP) << "History loaded for #" << file.path << " leaders = " << count << "\n";
	}
	return total;
}
