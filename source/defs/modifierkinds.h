#pragma once
// The named and applied kinds of modifier:
//   CStaticModifier     a named modifier of "static_modifiers.txt" or "event_modifiers.txt";
//                       its name is also its localisation key.
//   CTriggeredModifier  a named modifier of "triggered_modifiers.txt" that applies to a
//                       country while its potential and trigger conditions hold.
//   CProvinceModifier   a modifier that belongs to a province; breakdown texts prefix
//                       its lines with the province's name.
//   CTimedModifier      a static modifier applied until a date (saved with countries and
//                       provinces by the modifier's name).

#include "defs/modifier.h"
#include "text/kyvdate.h"
#include "triggers/trigger.h"

class CCountryTag;
class CProvince;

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

class CTriggeredModifier : public CStaticModifier
{
public:
	explicit CTriggeredModifier(const CString& name);

	// "potential" and "trigger" read their condition blocks; every other key is a
	// modifier statement.
	void ReadToken(CReader& reader, int key) override;

	// True when the potential holds for the country and then the trigger holds (the
	// trigger is not evaluated when the potential fails).
	bool IsActive(const CCountryTag& country) const;
	// Whether the potential holds for the country.
	bool IsPotential(const CCountryTag& country) const;

	const CAndTrigger& GetPotential() const { return m_Potential; }
	const CAndTrigger& GetTrigger() const { return m_Trigger; }

private:
	CAndTrigger m_Potential;
	CAndTrigger m_Trigger;
};

class CProvinceModifier : public CModifier
{
public:
	explicit CProvinceModifier(CProvince* province) : m_pProvince(province) {}

	bool IsProvinceModifier() const override;
	CProvince* GetProvince() const { return m_pProvince; }

private:
	CProvince* m_pProvince;  // not owned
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
