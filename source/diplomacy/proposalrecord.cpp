/*
 * Keeps the list of proposals still open to an answer and moves it to and from the save. Add puts
 * a proposal in, TakeAnswered uses it up, IsWaiting only looks, and DropExpired clears out the old
 * ones. The two lookups share one matching rule, so what IsWaiting reports is what TakeAnswered
 * would accept. For the save, a small adapter writes or fills one entry at a time, and a block
 * that was read is checked before it joins the list.
 */
#include "diplomacy/proposalrecord.h"

#include "diplomacy/diplomaticaction.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <algorithm>

namespace
{
// One "proposal" block as it is written and read.
class CEntryBlock : public CPersistent
{
public:
	// The block keeps a reference and no copy, so the entry must outlive it; reading fills the
	// caller's entry directly.
	explicit CEntryBlock(CDiplomaticProposalRecord::SEntry& entry) : m_Entry(entry) {}

	void Write(CWriter& writer) const override
	{
		writer.WriteString(GetOrAddKeywordId("actor"), CString(m_Entry.m_Actor.GetTag()));
		writer.WriteString(GetOrAddKeywordId("recipient"), CString(m_Entry.m_Recipient.GetTag()));
		// The kind is saved as its keyword's text and looked up again on reading, so the save does
		// not depend on the id's number.
		writer.WriteString(GetOrAddKeywordId("kind"), GetKeywordText(m_Entry.m_Kind));
		writer.WriteString(GetOrAddKeywordId("date"), m_Entry.m_Date.ToString());
		writer.WriteFixedPoint(GetOrAddKeywordId("influence"), m_Entry.m_Influence);
	}

	// Keys are told apart by their text: a key that was no keyword when the save was
	// lexed comes as a plain name.
	void ReadToken(CReader& reader, int key) override
	{
		const CString name = reader.GetKey().GetString();
		CString text;
		if (name == "actor" || name == "recipient")
		{
			reader.ReadString(text);
			const CCountryTag tag = FindCountryTag(text);
			(name == "actor" ? m_Entry.m_Actor : m_Entry.m_Recipient) = tag;
		}
		else if (name == "kind")
		{
			reader.ReadString(text);
			const int kind = GetKeywordId(text);
			// A keyword that names no action becomes 0, the mark by which ReadEntry drops the
			// entry.
			m_Entry.m_Kind = CDiplomaticAction::IsActionKeyword(kind) ? kind : 0;
		}
		else if (name == "date")
		{
			reader.ReadString(text);
			m_Entry.m_Date = CKyvDate(text);
		}
		else if (name == "influence")
			reader.ReadFixedPoint(m_Entry.m_Influence);
		else
			CPersistent::ReadToken(reader, key);
	}

private:
	CDiplomaticProposalRecord::SEntry& m_Entry;
};

bool Matches(const CDiplomaticProposalRecord::SEntry& entry, const CDiplomaticAction& action)
{
	// The date is part of the match, so an answer to an earlier offer of the same kind between the
	// same two countries does not use up a later one.
	return entry.m_Kind == action.GetActionType() && entry.m_Actor.GetIndex() == action.GetActor().GetIndex() &&
	       entry.m_Recipient.GetIndex() == action.GetTarget().GetIndex() && entry.m_Date == action.GetDate();
}
}  // namespace

void CDiplomaticProposalRecord::Add(const CDiplomaticAction& proposal)
{
	SEntry entry;
	entry.m_Actor = proposal.GetActor();
	entry.m_Recipient = proposal.GetTarget();
	entry.m_Kind = proposal.GetActionType();
	entry.m_Date = proposal.GetDate();
	entry.m_Influence = proposal.GetProposalCost();
	m_Entries.push_back(entry);
}

void CDiplomaticProposalRecord::Add(const CDiplomaticAction& proposal, const CFixedPoint& paid)
{
	Add(proposal);
	// Relies on the other Add putting its entry at the end. With a cost of 10 and only 4 paid, the
	// entry records 4.
	m_Entries.back().m_Influence = paid;
}

bool CDiplomaticProposalRecord::TakeAnswered(const CDiplomaticAction& answer, CFixedPoint* paid)
{
	for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
		if (Matches(*it, answer))
		{
			// The influence is read before the erase destroys the entry. Without a match the
			// caller's value is left as it was.
			if (paid != nullptr)
				*paid = it->m_Influence;
			m_Entries.erase(it);
			return true;
		}
	return false;
}

bool CDiplomaticProposalRecord::IsWaiting(const CDiplomaticAction& proposal) const
{
	return std::any_of(m_Entries.begin(), m_Entries.end(),
	                   [&](const SEntry& entry) { return Matches(entry, proposal); });
}

void CDiplomaticProposalRecord::DropExpired(const CKyvDate& now)
{
	std::erase_if(m_Entries, [&](const SEntry& entry) {
		CKyvDate end = entry.m_Date;
		end.AddHours(ANSWER_HOURS);
		// A proposal of 1 January, hour 0, ends on 8 January, hour 0. It is still kept at that
		// hour and dropped from the next one on.
		return end < now;
	});
}

void CDiplomaticProposalRecord::Write(CWriter& writer) const
{
	// The cast is needed because the block's reference also serves reading; its Write changes
	// nothing in the entry.
	for (const SEntry& entry : m_Entries)
		writer.WriteKeyedObject(GetOrAddKeywordId("proposal"), CEntryBlock(const_cast<SEntry&>(entry)));
}

void CDiplomaticProposalRecord::ReadEntry(CReader& reader)
{
	// The entry is filled outside the list, so a bad block never enters it. A key that is absent
	// leaves its field at the default, so a block without a kind is dropped like one with an
	// unknown kind.
	SEntry entry;
	CEntryBlock block(entry);
	reader.ReadObject(block);
	if (entry.m_Actor.IsNull() || entry.m_Recipient.IsNull() || entry.m_Kind == 0)
	{
		LOG_STREAM(LOG_ERROR) << "Dropped a diplomatic proposal with an unknown country or kind\n";
		return;
	}
	m_Entries.push_back(entry);
}
