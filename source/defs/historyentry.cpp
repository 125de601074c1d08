#include "defs/historyentry.h"

#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"

#include <cstdint>

namespace
{
// Whether a key's text starts with an integer other than 0 as strtol reads it (blanks,
// an optional sign, digits): a dated entry's key. Read from the key's bytes, where a
// copy of the text and a library call per statement took about 200 instructions.
bool HasNonZeroLeadingInteger(const CToken& key)
{
	const char* p = key.GetBytes();
	const char* const end = p + key.GetLength();
	while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
		++p;
	if (p != end && (*p == '+' || *p == '-'))
		++p;
	while (p != end && *p == '0')
		++p;
	return p != end && *p >= '1' && *p <= '9';
}
}  // namespace

CHistoryEntry::~CHistoryEntry() = default;

bool CHistoryEntry::IsUndated(const CKyvDate& date)
{
	// Whole 365-day years after year 0 (hour 43800000 is 5000.1.1 - 5000 years: the
	// calendar's year 0), truncated toward zero.
	const int64_t years = (static_cast<int64_t>(date.GetHourCount()) - 43800000) / 24 / 365;
	return years < 2;
}

CHistoryContainer::~CHistoryContainer()
{
	DeleteAll();
}

void CHistoryContainer::AddEntry(CHistoryEntry* entry)
{
	if (entry == nullptr)
		return;
	const CKyvDate& date = entry->GetDate();
	CEntryList::CNode* tail = m_Entries.GetTail();
	if (tail == nullptr || !(date < tail->GetData()->GetDate()))
	{
		m_Entries.AddTail(entry);
		return;
	}
	// Every entry later: the head. Files in descending date order take this path.
	if (date < m_Entries.GetHeadData()->GetDate())
	{
		m_Entries.AddHead(entry);
		return;
	}
	CEntryList::CNode* node = tail;
	while (node != nullptr && date < node->GetData()->GetDate())
		node = node->GetPrev();
	m_Entries.InsertAfter(node, entry);
}

void CHistoryContainer::Execute(bool forward)
{
	if (forward)
		for (CEntryList::CNode* node = m_Entries.GetHead(); node != nullptr;)
		{
			CEntryList::CNode* next = node->GetNext();
			node->GetData()->Execute(true);
			node = next;
		}
	else
		for (CEntryList::CNode* node = m_Entries.GetTail(); node != nullptr;)
		{
			CEntryList::CNode* prev = node->GetPrev();
			node->GetData()->Execute(false);
			node = prev;
		}
}

void CHistoryContainer::ExecuteRange(const CKyvDate& from, const CKyvDate& to)
{
	if (from < to)
	{
		for (CEntryList::CNode* node = m_Entries.GetHead(); node != nullptr;)
		{
			CEntryList::CNode* next = node->GetNext();
			const CKyvDate& date = node->GetData()->GetDate();
			if (to < date)
				break;
			if (from < date)
				node->GetData()->Execute(true);
			node = next;
		}
	}
	else if (to < from)
	{
		for (CEntryList::CNode* node = m_Entries.GetTail(); node != nullptr;)
		{
			CEntryList::CNode* prev = node->GetPrev();
			const CKyvDate& date = node->GetData()->GetDate();
			if (!(to < date))
				break;
			if (!(from < date))
				node->GetData()->Execute(false);
			node = prev;
		}
	}
}

void CHistoryContainer::SetDate(const CKyvDate& date)
{
	m_Date = date;
	if (GetType())
		return;
	for (CHistoryEntry* entry : m_Entries)
		entry->SetDate(date);
}

void CHistoryContainer::Clear()
{
	m_Entries.RemoveAll();
	m_Date = CKyvDate::GetNullDate();
}

void CHistoryContainer::DeleteAll()
{
	m_Entries.RemoveAndDeleteAll();
}

bool CHistoryContainer::RemoveEntry(CHistoryEntry* entry)
{
	return m_Entries.Remove(entry);
}

void CHistoryContainer::ReadEntry(const CKyvDate&, CReader& reader, int)
{
	reader.SkipBlock();
}

void CHistoryContainer::Write(CWriter& writer) const
{
	for (const CHistoryEntry* entry : m_Entries)
	{
		if (CHistoryEntry::IsUndated(entry->GetDate()))
			entry->Write(writer);
		else
			writer.WriteNamedObject(entry->GetDate().ToString(), *entry);
	}
}

void CHistoryContainer::ReadToken(CReader& reader, int key)
{
	if (!HasNonZeroLeadingInteger(reader.GetKey()))
	{
		ReadEntry(CKyvDate::GetNullDate(), reader, key);
		// A value that the entry left unread (an unknown key's block) is skipped whole.
		reader.SkipBlock();
		return;
	}
	const CKyvDate date(reader.GetKey().GetString());
	if (!reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		ReadEntry(date, reader, reader.GetKey().GetId());
		reader.SkipBlock();
	}
}
