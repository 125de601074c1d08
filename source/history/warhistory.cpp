/*
 * Keeps the changes of one war sorted by date and plays them forward or backward on it. Reading
 * sends bare statements straight to ReadEntry and dated blocks through CDatedBlock, which adds the
 * block's date; ReadEntry builds the matching entry and AddEntry files it. Side changes are undone
 * by the opposite call, while name and limited changes put back what their forward run saved, so
 * those must run forward before they run backward.
 */
#include "history/warhistory.h"

#include "country/country.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <cstdlib>

namespace
{
// Keys of the side changes that the built-in keyword list does not hold.
int KeyOf(const char* text)
{
	return GetOrAddKeywordId(text);
}

// The statements of one dated block, each handed to the history with the block's date.
class CDatedBlock : public CPersistent
{
public:
	CDatedBlock(CWarHistory& history, const CKyvDate& date) : m_History(history), m_Date(date) {}
	void ReadToken(CReader& reader, int key) override { m_History.ReadEntry(m_Date, reader, key); }

private:
	CWarHistory& m_History;
	CKyvDate m_Date;
};
}  // namespace

CHistoryEntry::~CHistoryEntry() = default;

bool CHistoryEntry::IsUndated(const CKyvDate& date)
{
	// Whole 365-day years after year 0, truncated toward zero.
	const int64_t years = (static_cast<int64_t>(date.GetHourCount()) - 43800000) / 24 / 365;
	// The base 43800000 is 5000 years of 8760 hours. An hour count of 43817519 gives 729 days,
	// hence year 1 and undated; one hour more gives 730 days, year 2 and dated.
	return years < 2;
}

int CWarHistoryEntry::GetType() const
{
	return KW_active_war;
}

void CSideChange::Write(CWriter& writer) const
{
	// The key comes from the derived class, so all four side changes share this writer.
	writer.WriteString(GetType(), CString(m_Country.GetTag()));
}

int CAddAttackerChange::GetType() const
{
	return KW_add_attacker;
}

void CAddAttackerChange::Execute(bool forward)
{
	if (forward)
		m_pWar->AddAttacker(m_Country, false, false);
	else
		m_pWar->RemoveAttacker(m_Country, false);
}

int CRemoveAttackerChange::GetType() const
{
	return KeyOf("rem_attacker");
}

void CRemoveAttackerChange::Execute(bool forward)
{
	if (forward)
		m_pWar->RemoveAttacker(m_Country, false);
	else
		m_pWar->AddAttacker(m_Country, false, false);
}

int CAddDefenderChange::GetType() const
{
	return KeyOf("add_defender");
}

void CAddDefenderChange::Execute(bool forward)
{
	if (forward)
		m_pWar->AddDefender(m_Country, false, false);
	else
		m_pWar->RemoveDefender(m_Country, false);
}

int CRemoveDefenderChange::GetType() const
{
	return KeyOf("rem_defender");
}

void CRemoveDefenderChange::Execute(bool forward)
{
	if (forward)
		m_pWar->RemoveDefender(m_Country, false);
	else
		m_pWar->AddDefender(m_Country, false, false);
}

int CNameChange::GetType() const
{
	return KW_name;
}

void CNameChange::Execute(bool forward)
{
	if (forward)
	{
		// The old name must be read before SetName overwrites it, or undoing would have nothing to
		// restore.
		m_Saved = m_pWar->GetName();
		m_pWar->SetName(m_Name);
	}
	else
		m_pWar->SetName(m_Saved);
}

void CNameChange::Write(CWriter& writer) const
{
	writer.WriteString(KW_name, m_Name);
}

int CChangeLimited::GetType() const
{
	return KW_limited_war;
}

void CChangeLimited::Execute(bool forward)
{
	if (forward)
	{
		m_Saved = m_pWar->IsLimited();
		m_pWar->SetLimited(m_Limited);
	}
	else
		m_pWar->SetLimited(m_Saved);
}

void CChangeLimited::Write(CWriter& writer) const
{
	writer.WriteBool(KW_limited_war, m_Limited);
}

CWarHistory::~CWarHistory() = default;

void CWarHistory::AddEntry(CHistoryEntry* entry)
{
	// Ownership is taken at once, so the entry is freed even if the insertion throws.
	std::unique_ptr<CHistoryEntry> owned(entry);
	if (!owned)
		return;
	// Files come in date order, so the usual case appends without a walk.
	auto at = m_Entries.end();
	// The strict comparison puts an entry after those of the same date, keeping file order: a
	// second 1939.9.1 entry steps over 1940.5.10 and lands behind the first.
	while (at != m_Entries.begin() && owned->GetDate() < (*(at - 1))->GetDate())
		--at;
	m_Entries.insert(at, std::move(owned));
}

void CWarHistory::DiscardAfter(const CKyvDate& date)
{
	// Entries on the date itself stay. The dropped ones are not undone on the war.
	std::erase_if(m_Entries, [&date](const std::unique_ptr<CHistoryEntry>& entry) { return date < entry->GetDate(); });
}

void CWarHistory::Execute(bool forward)
{
	// Backward runs in reverse order so saved values unwind correctly: after renames A to B to C,
	// undoing restores B, then A.
	if (forward)
		for (size_t at = 0; at < m_Entries.size(); ++at)
			m_Entries[at]->Execute(true);
	else
		for (size_t at = m_Entries.size(); at-- > 0;)
			m_Entries[at]->Execute(false);
}

void CWarHistory::ExecuteRange(const CKyvDate& from, const CKyvDate& to)
{
	// The earlier date is excluded and the later one included in both directions, so going from
	// 1939.9.1 to 1940.5.10 and back runs and undoes the same entries. Equal dates do nothing.
	if (from < to)
	{
		for (size_t at = 0; at < m_Entries.size(); ++at)
			if (from < m_Entries[at]->GetDate() && !(to < m_Entries[at]->GetDate()))
				m_Entries[at]->Execute(true);
	}
	else if (to < from)
	{
		for (size_t at = m_Entries.size(); at-- > 0;)
			if (to < m_Entries[at]->GetDate() && !(from < m_Entries[at]->GetDate()))
				m_Entries[at]->Execute(false);
	}
}

void CWarHistory::Write(CWriter& writer) const
{
	for (const std::unique_ptr<CHistoryEntry>& entry : m_Entries)
	{
		// Each dated entry gets a block of its own, even when several share a date.
		if (CHistoryEntry::IsUndated(entry->GetDate()))
			entry->Write(writer);
		else
			writer.WriteNamedObject(entry->GetDate().ToString(), *entry);
	}
}

void CWarHistory::ReadToken(CReader& reader, int key)
{
	// A key's leading integer tells a date from a plain statement: "1939.9.1" is a date,
	// "add_attacker" (and "0.5.1") is not.
	const CString text = reader.GetKey().GetString();
	if (std::atoi(text.GetCharPtr()) == 0)
	{
		ReadEntry(CKyvDate(), reader, key);
		return;
	}
	CDatedBlock block(*this, CKyvDate(text));
	reader.ReadObject(block);
}

void CWarHistory::ReadEntry(const CKyvDate& date, CReader& reader, int key)
{
	// Stays null when a value cannot be read, and then nothing is added.
	CHistoryEntry* entry = nullptr;
	CString text;
	if (key == KW_name)
	{
		if (reader.ReadString(text))
			entry = new CNameChange(m_pWar, text);
	}
	else if (key == KW_limited_war)
	{
		bool limited = false;
		if (reader.ReadBool(limited))
			entry = new CChangeLimited(m_pWar, limited);
	}
	else
	{
		// The order must match the cases of the switch below, which picks the entry class by
		// index.
		static const char* const SIDE_KEYS[] = {"add_attacker", "rem_attacker", "add_defender", "rem_defender"};
		int side = -1;
		for (int at = 0; at < 4; ++at)
			if (reader.IsKey(key, SIDE_KEYS[at]))
				side = at;
		if (side < 0)
		{
			// Not a key of a war's history: passed over, value and all.
			reader.SkipBlock();
			return;
		}
		if (!reader.ReadString(text))
			return;
		const CCountryTag country = CCountryDataBase::GetInstance().FindTag(text);
		// An unknown tag is only logged; the entry is still added, with the null tag.
		if (country.IsNull())
			LOG_STREAM(LOG_ERROR) << "Unknown countrytag for " << text << " " << SIDE_KEYS[side] << " in "
			                      << (m_pWar != nullptr ? m_pWar->GetName() : CString()) << "\n";
		switch (side)
		{
		case 0: entry = new CAddAttackerChange(m_pWar, country); break;
		case 1: entry = new CRemoveAttackerChange(m_pWar, country); break;
		case 2: entry = new CAddDefenderChange(m_pWar, country); break;
		default: entry = new CRemoveDefenderChange(m_pWar, country); break;
		}
	}
	if (entry == nullptr)
		return;
	// The date has to be set first, because AddEntry sorts by it.
	entry->SetDate(date);
	AddEntry(entry);
}
