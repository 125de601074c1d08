#pragma once
// CDiplomaticHistory: the dated beginnings and ends of the relations between countries
// that the history files describe. A diplomacy file is a flat list of relations, each
// carrying its own dates:
//
//     alliance = { first = GER second = ITA start_date = 1939.5.22 end_date = 1943.9.8 }
//     nap = { first = GER second = SOV start_date = 1939.8.23 our_power = 3 their_power = 2
//             balance = 1.5 }
//     vassal = { first = GER second = SLO start_date = 1939.3.14 }
//     guarantee = { first = ENG second = POL start_date = 1939.3.31 }
//     casus_belli = { first = GER second = POL start_date = 1939.3.1 }
//
// Each relation gives a beginning entry on its start date and, when it has an end date
// after year 1, an ending entry on that date. Executing a beginning forwards (or undoing
// an ending) puts the relation into the game's diplomacy; the opposite takes it out.
//
// Ownership: the history keeps one template of each relation it read, shared by the
// relation's beginning and ending entries (a shared pointer, so a borrowing history
// such as the game diplomacy's keeps it alive too). What enters the game's diplomacy is
// a copy, which the diplomacy owns like any other relation; taking the relation out
// again finds that copy by kind, parties and start date and ends it, so a relation the
// game has ended meanwhile is simply not found. No entry ever points at a relation that
// someone else may delete.
//
// The saved form is the dated form of every history: a beginning entry writes its
// relation's block, an ending entry the same block with "cancel = yes".

#include "defs/historyentry.h"

#include <memory>

class CDiplomacy;
class CRelation;

class CDiplomaticHistory : public CHistoryContainer
{
public:
	CDiplomaticHistory() = default;
	bool GetType() const override { return true; }

	// Reads a whole diplomacy file (up to its end, or a "}" ending an enclosing block).
	void ReadDiplomacyFile(CReader& reader);
	// The saved form: a relation key whose block makes the beginning entry, or with
	// "cancel = yes" the ending one.
	void ReadEntry(const CKyvDate& date, CReader& reader, int key) override;

	// The keyword id of "diplomacy".
	static int GetEntryType();
	// Whether the keyword id names one of the five relations of a diplomatic history.
	static bool IsRelationKey(int key);
};

class CDiplomaticHistoryEntry : public CHistoryEntry
{
public:
	int GetType() const override;
	virtual bool IsDiplomaticEntry() const { return true; }
	virtual CDiplomaticHistoryEntry* AsDiplomaticEntry() { return this; }

	bool IsRemove() const { return m_Remove; }
	const CRelation* GetRelation() const { return m_pRelation.get(); }
	const std::shared_ptr<CRelation>& GetSharedRelation() const { return m_pRelation; }

	// Forward and not remove, or backward and remove: the relation goes into the game
	// diplomacy; otherwise it comes out.
	void Execute(bool forward) override;
	// The relation under its key; an ending entry with "cancel = yes".
	void Write(CWriter& writer) const override;

	// The entry of the kind the relation has (alliance, nap, vassal, guarantee, casus
	// belli); null for any other kind.
	static CDiplomaticHistoryEntry* Create(const std::shared_ptr<CRelation>& relation, bool remove);

protected:
	CDiplomaticHistoryEntry(const std::shared_ptr<CRelation>& relation, bool remove)
		: m_pRelation(relation), m_Remove(remove)
	{
	}

private:
	static void Apply(const CRelation& relation);
	static void Withdraw(const CRelation& relation);

	std::shared_ptr<CRelation> m_pRelation;
	bool m_Remove;
};

class CAllianceChange : public CDiplomaticHistoryEntry
{
public:
	CAllianceChange(const std::shared_ptr<CRelation>& relation, bool remove) : CDiplomaticHistoryEntry(relation, remove) {}
	int GetType() const override;
};

class CNAPChange : public CDiplomaticHistoryEntry
{
public:
	CNAPChange(const std::shared_ptr<CRelation>& relation, bool remove) : CDiplomaticHistoryEntry(relation, remove) {}
	int GetType() const override;
};

class CVassalChange : public CDiplomaticHistoryEntry
{
public:
	CVassalChange(const std::shared_ptr<CRelation>& relation, bool remove) : CDiplomaticHistoryEntry(relation, remove) {}
	int GetType() const override;
};

class CGuaranteeChange : public CDiplomaticHistoryEntry
{
public:
	CGuaranteeChange(const std::shared_ptr<CRelation>& relation, bool remove) : CDiplomaticHistoryEntry(relation, remove) {}
	int GetType() const override;
};

class CCasusBelliChange : public CDiplomaticHistoryEntry
{
public:
	CCasusBelliChange(const std::shared_ptr<CRelation>& relation, bool remove) : CDiplomaticHistoryEntry(relation, remove) {}
	int GetType() const override;
};
