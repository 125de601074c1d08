#pragma once
// The record of the diplomatic proposals that wait for an answer, kept the same on every
// machine whoever its local player is. Each proposal that needs an answer enters it when
// its command executes; an answer is carried out only when it matches an entry, which it
// then removes, so that nobody can accept a proposal that was never made (and never
// paid for). Entries expire 168 hours after the proposal's date, when no answer can come
// any more. The record travels in the save.
//
//     proposal = { actor = "GER" recipient = "ITA" kind = "allianceaction" date = "1936.1.1.0" influence = 10.000 }

#include "core/fixedpoint.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <vector>

class CDiplomaticAction;

class CDiplomaticProposalRecord
{
public:
	// How long a proposal can be answered.
	static constexpr int ANSWER_HOURS = 168;

	struct SEntry
	{
		CCountryTag m_Actor;
		CCountryTag m_Recipient;
		int m_Kind = 0;  // the action's keyword id
		CKyvDate m_Date;
		CFixedPoint m_Influence;  // what the actor paid for the proposal
	};

	// Enters a proposal (actor, recipient, kind and date of the action, and its cost).
	void Add(const CDiplomaticAction& proposal);
	// The same with the influence the actor actually paid (the payment stops at 0).
	void Add(const CDiplomaticAction& proposal, const CFixedPoint& paid);
	// Removes the first entry the answer matches (same actor, recipient, kind and date);
	// false when none does. With paid, answers the influence the entry recorded.
	bool TakeAnswered(const CDiplomaticAction& answer, CFixedPoint* paid = nullptr);
	// Whether a proposal still waits for its answer: an answer to it would be carried out.
	bool IsWaiting(const CDiplomaticAction& proposal) const;
	// Drops the entries whose answer time ended before the date.
	void DropExpired(const CKyvDate& now);
	void Clear() { m_Entries.clear(); }

	const std::vector<SEntry>& GetEntries() const { return m_Entries; }

	// Writes one "proposal" block per entry, in the order they were made.
	void Write(CWriter& writer) const;
	// Reads one "proposal" block; an entry whose countries or kind are unknown is
	// reported and dropped.
	void ReadEntry(CReader& reader);

private:
	std::vector<SEntry> m_Entries;
};
