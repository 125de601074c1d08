#pragma once
// The named and applied kinds of modifier:
//   CStaticModifier     a named modifier of "static_modifiers.txt" or "event_modifiers.txt";
//                       its name is also its localisation key.
//   CTimedModifier      a static modifier applied until a date (saved with countries and
//                       provinces by the modifier's name).

#include "defs/modifier.h"
#include "text/kyvdate.h"

class CStaticModifier : public CModifier
{
public:
	explicit CStaticModifier(const CString& name);

	// The name used in data files, lookups and as the localisation key.
	const CString& GetKey() const { return m_Name; }
	// The localised name in the player's language and grammar.
	CString GetName() const override;
	// The localised text of "desc_" + the name.
	virtual CString GetLocalisedDescription() const;

private:
	CString m_Name;
};

class CTimedModifier : public CPersistent
{
public:
	// No modifier yet, the given date: what a save block about to be read starts from
	// (the reader passes the game's date in; a block's own "date" replaces it).
	explicit CTimedModifier(const CKyvDate& date);
	CTimedModifier(const CStaticModifier* modifier, const CKyvDate& date);

	const CStaticModifier* GetModifier() const { return m_pModifier; }
	const CKyvDate& GetDate() const { return m_Date; }
	// Expired at the date: its expiry date lies before it. An expiry in year 1 or earlier
	// never comes. A recalculation of its holder's modifiers deletes it then.
	bool HasExpiredBy(const CKyvDate& date) const { return m_Date < date && m_Date.GetYear() > 1; }

	// modifier = "name" (only when there is one), date = "year.month.day.hour".
	void Write(CWriter& writer) const override;
	// "modifier" finds the static modifier by name (none when no modifier has it);
	// "date" parses the date.
	void ReadToken(CReader& reader, int key) override;

private:
	const CStaticModifier* m_pModifier;  // of the static database, not owned
	CKyvDate m_Date;
};

template <class T>
class CList;

// Takes every timed modifier of the static modifier out of a list that owns them (a
// country's or a province's): one taken out is deleted, unless a walk holds the list, which
// then only marks the node and frees it when it purges.
void RemoveTimedModifiers(CList<CTimedModifier*>& list, const CStaticModifier* modifier);
