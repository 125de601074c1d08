#pragma once
// CHistoryEntry: one dated change to one game object, which can be applied and undone.
// CHistoryContainer: the history of one object, its entries kept in ascending date
// order (entries of one date in the order they were added), owned by the container.
//
// The text form that every history shares:
//
//     rank = 2                              (undated: the date "1.1.1")
//     1939.9.1 = { rank = 3 add_trait = old_guard }
//     1940.5.10.0 = { rank = 4 }
//
// A statement whose key has a leading integer of 0 ("rank", "0.5.1") is undated; any
// other key is a date whose block holds the statements of that date. The concrete
// containers build one entry per statement in ReadEntry. Writing gives every dated
// entry a "date = { statement }" block of its own and writes undated entries bare, so
// that reading the text back gives the same entries.
//
// Executing runs entries forwards (each saves what it overwrites) or backwards (each puts
// back what it saved). A date range is open at the start and closed at the end: from < d
// <= to.

#include "core/list.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

class CReader;
class CWriter;

class CHistoryEntry : public CPersistent
{
public:
	~CHistoryEntry() override;

	void SetDate(const CKyvDate& date) { m_Date = date; }
	const CKyvDate& GetDate() const { return m_Date; }
	// The keyword id of the entry's kind.
	virtual int GetType() const = 0;
	// true applies the change, false undoes it.
	virtual void Execute(bool forward) = 0;

	// A date whose whole 365-day years after year 0 are below 2: year 1 or earlier.
	static bool IsUndated(const CKyvDate& date);

protected:
	CHistoryEntry() = default;

private:
	CKyvDate m_Date;
};

class CHistoryContainer : public CPersistent
{
public:
	using CEntryList = CList<CHistoryEntry*>;

	CHistoryContainer() = default;
	// Destroys every entry the container still holds.
	~CHistoryContainer() override;
	CHistoryContainer(const CHistoryContainer&) = delete;
	CHistoryContainer& operator=(const CHistoryContainer&) = delete;

	// Takes the entry and inserts it after every entry that is not later. Entries later
	// than every held entry go to the head without a walk, so that files written in
	// either date order cost no walk.
	virtual void AddEntry(CHistoryEntry* entry);
	// Executes every entry: head to tail forwards, tail to head backwards.
	virtual void Execute(bool forward);
	// false for the base; every concrete container answers true (its entries keep their
	// own dates when the container's date is set).
	virtual bool GetType() const { return false; }
	// One statement of the given date (the reader holds its value): the concrete
	// container's keys. The base keeps nothing and skips the value.
	virtual void ReadEntry(const CKyvDate& date, CReader& reader, int key);

	// from earlier than to: runs, head to tail, the entries with from < date <= to; from
	// later than to: undoes, tail to head, those with to < date <= from; nothing when they
	// are equal.
	void ExecuteRange(const CKyvDate& from, const CKyvDate& to);

	void SetDate(const CKyvDate& date);
	const CKyvDate& GetDate() const { return m_Date; }

	// Forgets every entry without destroying it (it is owned elsewhere or handed over)
	// and sets the date back to "1.1.1".
	void Clear();
	// Destroys every entry.
	void DeleteAll();
	// Takes the entry out of the list without destroying it; false when not held.
	bool RemoveEntry(CHistoryEntry* entry);

	const CEntryList& GetEntries() const { return m_Entries; }
	bool IsEmpty() const { return m_Entries.IsEmpty(); }
	int GetCount() const { return m_Entries.GetSize(); }

	// Dated entries as "date = { statement }", one block each; undated ones bare.
	void Write(CWriter& writer) const override;
	// An undated statement, or a date whose block holds the statements of that date.
	void ReadToken(CReader& reader, int key) override;

protected:
	CEntryList m_Entries;

private:
	CKyvDate m_Date;
};
