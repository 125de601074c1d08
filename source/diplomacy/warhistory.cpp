/*
 * Turns the statements of a war's history into entry objects that can change the war and undo that
 * change. ReadEntry builds an entry from one key and its value, dates it and adds it to this
 * history and, when the history has a war, to the shared listing too. Both lists then hold the
 * same pointer, so the owning history unlists an entry before deleting it. Execute calls the war's
 * side functions or setters, and backwards it makes the opposite call or puts back a saved value.
 */
#include "diplomacy/warhistory.h"

#include "diplomacy/war.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

int CWarHistoryEntry::GetType() const
{
	return KW_active_war;
}

void CSideChange::Write(CWriter& writer) const
{
	// GetType is virtual, so this one body writes the key of whichever side change it is called
	// on.
	writer.WriteString(GetType(), CString(m_Country.GetTag()));
}

int CAddAttackerChange::GetType() const
{
	return KW_add_attacker;
}

void CAddAttackerChange::Execute(bool forward)
{
	// An unknown country was read as the empty tag: no side holds the placeholder.
	if (m_Country.IsNull())
		return;
	if (forward)
		m_pWar->AddAttacker(m_Country, false, false);
	else
		m_pWar->RemoveAttacker(m_Country, false);
}

int CRemoveAttackerChange::GetType() const
{
	// The spelling must match the one in SIDE_KEYS of ReadEntry, or an entry written here would be
	// skipped when read back.
	return GetOrAddKeywordId("rem_attacker");
}

void CRemoveAttackerChange::Execute(bool forward)
{
	// An unknown country was read as the empty tag: no side holds the placeholder.
	if (m_Country.IsNull())
		return;
	if (forward)
		m_pWar->RemoveAttacker(m_Country, false);
	else
		m_pWar->AddAttacker(m_Country, false, false);
}

int CAddDefenderChange::GetType() const
{
	return GetOrAddKeywordId("add_defender");
}

void CAddDefenderChange::Execute(bool forward)
{
	// An unknown country was read as the empty tag: no side holds the placeholder.
	if (m_Country.IsNull())
		return;
	if (forward)
		m_pWar->AddDefender(m_Country, false, false);
	else
		m_pWar->RemoveDefender(m_Country, false);
}

int CRemoveDefenderChange::GetType() const
{
	return GetOrAddKeywordId("rem_defender");
}

void CRemoveDefenderChange::Execute(bool forward)
{
	// An unknown country was read as the empty tag: no side holds the placeholder.
	if (m_Country.IsNull())
		return;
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
		// The old name is taken at execution, not at construction, so undoing restores the name in
		// force just before. Backwards is therefore only meaningful after forwards, and a second
		// forwards in a row would save the entry's own name.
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
		// Saved as for the name: on a limited war, an entry with false saves true and sets false,
		// and backwards sets true again.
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

namespace
{
CWarHistory* g_pSharedWarHistory = nullptr;
}  // namespace

CWarHistory::~CWarHistory()
{
	if (m_pWar == nullptr)
	{
		// Otherwise the wars' histories would go on calling RemoveEntry on a destroyed listing.
		if (g_pSharedWarHistory == this)
			g_pSharedWarHistory = nullptr;
		Clear();
		return;
	}
	DeleteAll();
}

void CWarHistory::SetShared(CWarHistory* shared)
{
	g_pSharedWarHistory = shared;
}

CWarHistory* CWarHistory::GetShared()
{
	return g_pSharedWarHistory;
}

void CWarHistory::Unshare(CHistoryEntry* entry) const
{
	if (g_pSharedWarHistory != nullptr && g_pSharedWarHistory != this)
		g_pSharedWarHistory->RemoveEntry(entry);
}

void CWarHistory::DeleteAll()
{
	if (m_pWar == nullptr)
	{
		// The listing owns nothing.
		Clear();
		return;
	}
	// Every entry leaves the listing before the base class destroys them, so the listing never
	// holds a dangling pointer.
	for (CHistoryEntry* entry : m_Entries)
		Unshare(entry);
	CHistoryContainer::DeleteAll();
}

void CWarHistory::DiscardAfter(const CKyvDate& date)
{
	for (CEntryList::CNode* node = m_Entries.GetHead(); node != nullptr;)
	{
		// Fetched first, because the node must not be read after its removal.
		CEntryList::CNode* next = node->GetNext();
		CHistoryEntry* entry = node->GetData();
		// With 1940.3.13 given, an entry of that day stays and one of 1940.3.14 goes.
		if (date < entry->GetDate())
		{
			m_Entries.RemoveNode(node);
			if (m_pWar != nullptr)
			{
				Unshare(entry);
				delete entry;
			}
		}
		node = next;
	}
}

void CWarHistory::ReadEntry(const CKyvDate& date, CReader& reader, int key)
{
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
		static const char* const SIDE_KEYS[] = {"add_attacker", "rem_attacker", "add_defender", "rem_defender"};
		// Indexes SIDE_KEYS and picks the case below, so both must keep one order: "add_defender"
		// gives 2, and case 2 builds the defender entry.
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
		const CCountryTag country = FindCountryTag(text);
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
	// Null when the value could not be read; nothing is added then.
	if (entry == nullptr)
		return;
	entry->SetDate(date);
	AddEntry(entry);
	if (g_pSharedWarHistory != nullptr && g_pSharedWarHistory != this && m_pWar != nullptr)
		g_pSharedWarHistory->AddEntry(entry);
}
