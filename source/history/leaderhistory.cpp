/*
 * Turns the dated statements of a leader's history into entries that change a live leader and can
 * be undone, and fills the countries with leaders from the "leaders" folder. LoadLeaderFiles first
 * deletes the leaders of the last load, then makes one leader per block and hands him to his
 * country. ExecuteLeaderHistories runs the histories between two dates and afterwards brings each
 * country's active list in line with the ranks. ActivateLeadersDueOn works from the date of the
 * first rank entry instead. Undoing relies on what each entry stored about the leader on its
 * forward run.
 */
#include "history/leaderhistory.h"

#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "core/exception.h"
#include "files/keywords.h"
#include "files/keptfiles.h"
#include "files/lexer.h"
#include "files/writer.h"
#include "files/rangecheck.h"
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
// A land leader whose rank changes gives up the command the old rank fitted.
void LeaveCommandOnRankChange(CLeader& leader, int oldRank, int newRank)
{
	// Compares the rank before with the rank after, so an entry of rank 2 on a leader who already
	// has rank 2 leaves him in command. Leaders who are not land leaders keep their unit.
	if (leader.IsLand() && leader.GetUnit() != nullptr && oldRank != newRank)
		leader.SetUnit(nullptr);
}
}  // namespace

int CLeaderHistoryEntry::GetType() const
{
	static const int type = GetOrAddKeywordId("leader");
	return type;
}

int CRankChange::GetType() const
{
	// Looked up once and kept, since GetType is asked of entry after entry when a history is
	// searched.
	static const int type = GetOrAddKeywordId("rank");
	return type;
}

void CRankChange::Execute(bool forward)
{
	if (m_pLeader == nullptr)
		return;
	// Taken before SetRank, because both the saved value and the test for leaving the command need
	// the old rank. Undoing has to start with the latest entry: on a leader of rank 0, "rank = 1"
	// and a later "rank = 2" save 0 and 1, so undoing the second and then the first gives 1, then
	// 0. The other order would end at 1.
	const int before = m_pLeader->GetRank();
	if (forward)
		m_Saved = before;
	const int after = forward ? m_Rank : m_Saved;
	m_pLeader->SetRank(after);
	LeaveCommandOnRankChange(*m_pLeader, before, after);
}

void CRankChange::Write(CWriter& writer) const
{
	writer.WriteInt(GetType(), m_Rank);
}

int CLoyaltyChange::GetType() const
{
	static const int type = GetOrAddKeywordId("loyalty");
	return type;
}

void CLoyaltyChange::Execute(bool forward)
{
	if (m_pLeader == nullptr)
		return;
	// Stored only on the forward run; storing while undoing would overwrite the value that is
	// about to be given back.
	if (forward)
		m_Saved = m_pLeader->GetLoyalty();
	m_pLeader->SetLoyalty(forward ? m_Loyalty : m_Saved);
}

void CLoyaltyChange::Write(CWriter& writer) const
{
	writer.WriteFixedPoint(GetType(), m_Loyalty);
}

int CSkillChange::GetType() const
{
	static const int type = GetOrAddKeywordId("skill");
	return type;
}

void CSkillChange::Write(CWriter& writer) const
{
	// The division drops the fraction: a skill of 2.5 is written as 2.
	writer.WriteInt(GetType(), m_Skill.GetRaw() / CFixedPoint::SCALE);
}

int CAddTraitEntry::GetType() const
{
	static const int type = GetOrAddKeywordId("add_trait");
	return type;
}

void CAddTraitEntry::Execute(bool forward)
{
	if (m_pLeader == nullptr)
		return;
	if (forward)
		m_pLeader->AddTrait(m_pTrait);
	else
		m_pLeader->RemoveTrait(m_pTrait);
}

void CAddTraitEntry::Write(CWriter& writer) const
{
	// The trait is not tested for null here; ReadEntry makes a trait entry only for a valid trait.
	writer.WriteKeyword(GetType(), GetOrAddKeywordId(m_pTrait->GetKey()));
}

int CRemoveTraitEntry::GetType() const
{
	static const int type = GetOrAddKeywordId("remove_trait");
	return type;
}

void CRemoveTraitEntry::Execute(bool forward)
{
	if (m_pLeader == nullptr)
		return;
	// RemoveTrait's answer tells whether the leader had the trait. Without it, undoing would give
	// a trait to a leader who never had it.
	if (forward)
		m_Removed = m_pLeader->RemoveTrait(m_pTrait);
	else if (m_Removed)
	{
		m_pLeader->AddTrait(m_pTrait);
		// A second undo without a forward run in between must not add the trait again.
		m_Removed = false;
	}
}

void CRemoveTraitEntry::Write(CWriter& writer) const
{
	writer.WriteKeyword(GetType(), GetOrAddKeywordId(m_pTrait->GetKey()));
}

void CLeaderHistory::ReadEntry(const CKyvDate& date, CReader& reader, int key)
{
	CHistoryEntry* entry = nullptr;
	if (reader.IsKey(key, "rank"))
	{
		// A rank that cannot be read makes no entry; one outside 0 to MAX_RANK is clamped.
		int rank = 0;
		if (reader.ReadInt(rank))
			entry = new CRankChange(m_pOwner, ClampToRange(reader, rank, 0, CLeader::MAX_RANK));
	}
	else if (reader.IsKey(key, "loyalty") || reader.IsKey(key, "skill"))
	{
		CFixedPoint value;
		// Both keys share this branch and differ only in the upper bound and the entry made:
		// loyalty ends at 1.0, skill at MAX_SKILL. When the read fails, no entry is made.
		if (ReadFixedPointInRange(reader, value, 0.0, reader.IsKey(key, "skill") ? CLeader::MAX_SKILL : 1.0))
			entry = reader.IsKey(key, "skill") ? static_cast<CHistoryEntry*>(new CSkillChange(m_pOwner, value))
			                                   : static_cast<CHistoryEntry*>(new CLoyaltyChange(m_pOwner, value));
	}
	else if (reader.IsKey(key, "add_trait") || reader.IsKey(key, "remove_trait"))
	{
		CString name;
		CTrait* trait = reader.ReadString(name) ? CTraitDataBase::GetInstance().GetTraitByName(name) : nullptr;
		if (trait != nullptr && trait->IsValid())
			entry = reader.IsKey(key, "add_trait") ? static_cast<CHistoryEntry*>(new CAddTraitEntry(m_pOwner, trait))
			                                       : static_cast<CHistoryEntry*>(new CRemoveTraitEntry(m_pOwner, trait));
	}
	if (entry == nullptr)
		return;
	// The date has to be set before AddEntry, which needs it to find the entry's place in date
	// order.
	entry->SetDate(date);
	AddEntry(entry);
}

CKyvDate CLeaderHistory::GetFirstRankDate() const
{
	static const int rank = GetOrAddKeywordId("rank");
	// Entries are in ascending date order, so the first match is the earliest. The rank's value is
	// not looked at: "rank = 0" counts too.
	for (const CHistoryEntry* entry : m_Entries)
		if (entry->GetType() == rank)
			return entry->GetDate();
	return CKyvDate::GetNullDate();
}

// A leader's own history ------------------------------------------------------------------

void CLeaderHistoryDeleter::operator()(CLeaderHistory* history) const
{
	// The history is deleted here, where CLeaderHistory is a complete type, so code that knows
	// only its forward declaration can still hold the pointer.
	delete history;
}

std::unique_ptr<CLeaderHistory, CLeaderHistoryDeleter> CLeader::MakeHistory(CLeader* owner)
{
	return std::unique_ptr<CLeaderHistory, CLeaderHistoryDeleter>(new CLeaderHistory(owner));
}

void CLeader::ReadHistory(CReader& reader)
{
	reader.ReadObject(*m_pHistory);
}

CKyvDate CLeader::GetActivationDate() const
{
	return m_pHistory->GetFirstRankDate();
}

// The leaders folder ------------------------------------------------------------------------

namespace
{
// Deletes the leaders the countries own (every leader the history made), each taken off
// its country's lists first, and sets the counter back to 1. Walking the owners rather
// than every id up to the counter keeps this cheap whatever ids the data used, and never
// deletes a leader somebody else owns.
void DeleteLoadedLeaders()
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CCountry* country = countries.GetCountry(index);
		if (country == nullptr)
			continue;
		// Takes the head again on each pass instead of iterating, as the list shrinks while it is
		// walked. The loop ends only because RemoveFromAllLeaders takes that head off.
		while (!country->GetAllLeaders().IsEmpty())
		{
			CLeader* leader = country->GetAllLeaders().GetHeadData();
			country->RemoveFromAllLeaders(leader);
			country->RemoveLeader(leader);
			delete leader;
		}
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
		// Accepts only a positive number followed by a block: "abc = { }", "0 = { }" and "12 = 3"
		// are all reported and skipped, and reading goes on with the next block.
		if (!reader.GetKey().ScanUInt(id) || id == 0 || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			LOG_STREAM(LOG_ERROR) << "Leader block without an id number '" << reader.GetKey().GetString() << "' in "
			                      << path << ":" << reader.GetLineNumber() << "\n";
			reader.SkipBlock();
			continue;
		}
		// The first block with an id wins. ListFiles gives the game's files before the mod's, so a
		// repeated id in a mod file of another name is refused.
		if (CLeader::Find(id) != nullptr)
		{
			LOG_STREAM(LOG_ERROR) << "Leader id " << id << " given twice in " << path << ":" << reader.GetLineNumber()
			                      << "\n";
			reader.SkipBlock();
			continue;
		}
		// Held by the unique_ptr until a country takes him, so the early exit below deletes him.
		auto leader = std::make_unique<CLeader>(id);
		reader.ReadObject(*leader);
		CCountry* country = leader->GetCountry().GetCountry();
		if (country == nullptr)
		{
			// Nobody would own it: dropped, and its id is free again.
			LOG_STREAM(LOG_ERROR) << "Leader " << id << " serves no known country in " << path << "\n";
			continue;
		}
		// From here the country's list holds the only pointer that DeleteLoadedLeaders will later
		// delete through.
		country->AddToAllLeaders(leader.release());
		++count;
	}
	return count;
}

int LoadLeaderFile(const CString& path, CKeptTextFiles* files)
{
	try
	{
		CReader reader(files ? files->OpenLexer(path) : std::make_unique<CTextLexer>(path), path);
		return ReadLeaderBlocks(reader, path);
	}
	catch (const CFileException& exception)
	{
		// A file that cannot be opened counts as 0 leaders and does not stop the files after it.
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
	}
	return 0;
}
}  // namespace

int LoadLeaderFiles(const CHistoryManager::SFolders& folders, CKeptTextFiles* files)
{
	// Must come before reading: leaders left from an earlier load would make their ids look given
	// twice, and their blocks would be skipped.
	DeleteLoadedLeaders();
	int total = 0;
	for (const CHistoryManager::SFile& file : CHistoryManager::ListFiles(folders, "leaders", false))
	{
		const int count = LoadLeaderFile(file.path, files);
		total += count;
		LOG_STREAM(LOG_SETUP) << "History loaded for #" << file.path << " leaders = " << count << "\n";
	}
	return total;
}

// Running the leaders' history ----------------------------------------------------------------

namespace
{
bool IsSameDay(const CKyvDate& a, const CKyvDate& b)
{
	return a.GetTotalDays() == b.GetTotalDays();
}

// Active exactly while the rank is not 0.
void SyncActiveLeaders(CCountry& country)
{
	for (CLeader* leader : country.GetAllLeaders())
	{
		// Tested against the current list so that no leader is listed twice. The loop walks the
		// list of all leaders and changes only the active one.
		const bool listed = country.GetLeaders().Contains(leader);
		if (leader->IsActive() && !listed)
			country.AddLeader(leader, false);
		else if (!leader->IsActive() && listed)
			country.RemoveLeader(leader);
	}
}
}  // namespace

void ExecuteLeaderHistories(const CKyvDate& from, const CKyvDate& to)
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CCountry* country = countries.GetCountry(index);
		if (country == nullptr)
			continue;
		// All ranks are settled before the active list is touched, so a leader who goes from rank
		// 0 to 1 and back to 0 within the range causes no change to it.
		for (CLeader* leader : country->GetAllLeaders())
			leader->GetHistory().ExecuteRange(from, to);
		SyncActiveLeaders(*country);
	}
}

void ActivateLeadersDueOn(CCountry& country, const CKyvDate& today)
{
	for (CLeader* leader : country.GetAllLeaders())
	{
		// Leaders who already have a rank are passed over, so a second call on the same day
		// changes nothing for them.
		if (leader->IsActive() || !IsSameDay(leader->GetActivationDate(), today))
			continue;
		leader->SetRank(1);
		country.AddLeader(leader, false);
	}
}
