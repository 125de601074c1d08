#pragma once
// CLeaderHistory: a leader's own dated history, the "history" block of a leader in the
// leaders files:
//
//     history = {
//         rank = 1                         # undated: the date "1.1.1"
//         1938.3.1 = { rank = 2 add_trait = old_guard }
//     }
//
// Its statements "rank" (whole number), "skill" and "loyalty" (decimals), "add_trait"
// and "remove_trait" (trait keys; keys of no valid trait are skipped) become entries,
// kept in ascending date order (entries of one date in file order). Executing an entry
// sets the rank (remembering the old one for undoing), sets the loyalty (likewise), or
// adds or removes the trait; a skill entry does nothing. A rank change of a land leader
// that commands a unit gives that unit the null leader.
//
// LoadLeaderFiles reads the "leaders" folder of the history folders: one block per
// leader keyed by its id number.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"
#include "history/historymanager.h"
#include "text/kyvdate.h"

#include <vector>

class CLeader;
class CTrait;

class CLeaderHistory : public CPersistent
{
public:
	enum EKind : int
	{
		ENTRY_RANK,
		ENTRY_SKILL,
		ENTRY_LOYALTY,
		ENTRY_ADD_TRAIT,
		ENTRY_REMOVE_TRAIT,
	};
	struct SEntry
	{
		CKyvDate date;
		EKind kind = ENTRY_RANK;
		int rank = 0;                 // ENTRY_RANK
		CFixedPoint value;            // ENTRY_SKILL, ENTRY_LOYALTY
		CTrait* trait = nullptr;      // ENTRY_ADD_TRAIT, ENTRY_REMOVE_TRAIT (not owned)
		// What executing replaced, for undoing: the old rank or loyalty, and whether a
		// removed trait was there to remove.
		int oldRank = 0;
		CFixedPoint oldValue;
		bool removed = false;
	};

	// A history that executes on its owner (not owned; null: executing does nothing).
	explicit CLeaderHistory(CLeader* owner = nullptr) : m_pOwner(owner) {}
	~CLeaderHistory() override;
	CLeaderHistory(const CLeaderHistory&) = delete;
	CLeaderHistory& operator=(const CLeaderHistory&) = delete;

	CLeader* GetOwner() const { return m_pOwner; }
	void Clear() { m_Entries.clear(); }
	bool IsEmpty() const { return m_Entries.empty(); }
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	// Inserts after every entry that is not later.
	void AddEntry(const SEntry& entry);

	// Dated blocks ("year.month.day = { ... }") and bare statements (the date "1.1.1").
	void ReadToken(CReader& reader, int key) override;

	// Runs the entries dated after "from" up to and including "to" when from is earlier;
	// undoes, latest first, those dated after "to" up to and including "from" when from
	// is later; nothing when they are equal.
	void ExecuteRange(const CKyvDate& from, const CKyvDate& to);
	// The date of the first rank entry; the empty date "1.1.1" when there is none.
	CKyvDate GetFirstRankDate() const;

private:
	// One statement (key text and its value) under a date.
	void ReadStatement(CReader& reader, const CKyvDate& date);
	void Execute(SEntry& entry);
	void Undo(SEntry& entry);

	CLeader* m_pOwner;
	std::vector<SEntry> m_Entries;
};

// Deletes every registered leader with an id from 1 up to the leader id counter (each
// leaves its country's lists first), sets the counter to 1, then reads every "*.txt" of
// the "leaders" history folder: each block, keyed by the leader's id number, makes one
// leader registered under that id (the counter raised above it), read from the block and
// appended to its country's list of all leaders. Logs "History loaded for #<file>
// leaders = <count>" per file in Setup. Answers the number of leaders made.
int LoadLeaderFiles(const CHistoryManager::SFolders& folders);
