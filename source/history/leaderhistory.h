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
#include "defs/historyentry.h"
#include "history/historymanager.h"
#include "text/kyvdate.h"

class CCountry;
class CKeptTextFiles;
class CLeader;
class CTrait;

// An entry that changes a leader.
class CLeaderHistoryEntry : public CHistoryEntry
{
public:
	// The keyword id of "leader": the kind of every leader entry's base.
	int GetType() const override;
	CLeader* GetLeader() const { return m_pLeader; }

protected:
	explicit CLeaderHistoryEntry(CLeader* leader) : m_pLeader(leader) {}
	CLeader* m_pLeader;
};

// The rank; a land leader whose rank changes either way leaves his unit.
class CRankChange : public CLeaderHistoryEntry
{
public:
	CRankChange(CLeader* leader, int rank) : CLeaderHistoryEntry(leader), m_Rank(rank) {}
	int GetType() const override;
	int GetRank() const { return m_Rank; }
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	int m_Rank;
	int m_Saved = 0;
};

class CLoyaltyChange : public CLeaderHistoryEntry
{
public:
	CLoyaltyChange(CLeader* leader, const CFixedPoint& loyalty) : CLeaderHistoryEntry(leader), m_Loyalty(loyalty) {}
	int GetType() const override;
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CFixedPoint m_Loyalty;
	CFixedPoint m_Saved;
};

// A skill is read and written back (as its whole part) and changes nothing: the
// leader's own "skill" gives his skill, and experience raises it in play.
class CSkillChange : public CLeaderHistoryEntry
{
public:
	CSkillChange(CLeader* leader, const CFixedPoint& skill) : CLeaderHistoryEntry(leader), m_Skill(skill) {}
	int GetType() const override;
	void Execute(bool) override {}
	void Write(CWriter& writer) const override;

private:
	CFixedPoint m_Skill;
};

// Gains a trait (a second time when he has it); undoing removes one occurrence.
class CAddTraitEntry : public CLeaderHistoryEntry
{
public:
	CAddTraitEntry(CLeader* leader, CTrait* trait) : CLeaderHistoryEntry(leader), m_pTrait(trait) {}
	int GetType() const override;
	CTrait* GetTrait() const { return m_pTrait; }
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CTrait* m_pTrait;
};

// Loses a trait; undoing gives it back only when the forward step took one.
class CRemoveTraitEntry : public CLeaderHistoryEntry
{
public:
	CRemoveTraitEntry(CLeader* leader, CTrait* trait) : CLeaderHistoryEntry(leader), m_pTrait(trait) {}
	int GetType() const override;
	CTrait* GetTrait() const { return m_pTrait; }
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

private:
	CTrait* m_pTrait;
	bool m_Removed = false;
};

class CLeaderHistory : public CHistoryContainer
{
public:
	// A history that executes on its owner (not owned; null: executing does nothing).
	explicit CLeaderHistory(CLeader* owner = nullptr) : m_pOwner(owner) {}

	CLeader* GetOwner() const { return m_pOwner; }
	bool GetType() const override { return true; }

	// "rank" (whole number), "loyalty" and "skill" (decimals), "add_trait" and
	// "remove_trait" (trait keys; a key of no valid trait makes no entry); other keys
	// are passed over silently.
	void ReadEntry(const CKyvDate& date, CReader& reader, int key) override;

	// The date of the first rank entry; the empty date "1.1.1" when there is none.
	CKyvDate GetFirstRankDate() const;

private:
	CLeader* m_pOwner;
};

// Deletes every registered leader with an id from 1 up to the leader id counter (each
// leaves its country's lists first), sets the counter to 1, then reads every "*.txt" of
// the "leaders" history folder: each block, keyed by the leader's id number, makes one
// leader registered under that id (the counter raised above it), read from the block and
// appended to its country's list of all leaders. Logs "History loaded for #<file>
// leaders = <count>" per file in Setup. Answers the number of leaders made. With kept
// files, the files are read through them.
int LoadLeaderFiles(const CHistoryManager::SFolders& folders, CKeptTextFiles* files = nullptr);

// Runs the own history of every leader of every country (CLeaderHistory::ExecuteRange),
// then lists each country's leaders as active exactly while their rank is not 0: newly
// active ones join in the order of skill, inactive ones leave.
void ExecuteLeaderHistories(const CKyvDate& from, const CKyvDate& to);
// The country's daily step for leaders: every inactive leader whose activation date
// (CLeader::GetActivationDate) falls on the day gets rank 1 and joins the active leaders.
void ActivateLeadersDueOn(CCountry& country, const CKyvDate& today);
