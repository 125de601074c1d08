#pragma once
// CTechnologyChange: one entry of a country's history, a technology level the country
// reached {country, technology, level}. It is kept in the country's dated history as the
// technology's key with the level; executing it sets that level (without a new entry),
// undoing it restores the level it replaced.

#include "core/string.h"
#include "text/kyvdate.h"

class CCountry;
class CTechnology;

class CTechnologyChange
{
public:
	CTechnologyChange(CCountry* country, const CTechnology* technology, int level, int previous = 0)
		: m_pCountry(country), m_pTechnology(technology), m_Level(level), m_Previous(previous)
	{
	}

	CCountry* GetCountry() const { return m_pCountry; }
	const CTechnology* GetTechnology() const { return m_pTechnology; }
	int GetLevel() const { return m_Level; }
	int GetPreviousLevel() const { return m_Previous; }

	// Adds the entry "<technology key> = <level>" to the country's history on a date.
	void Record(const CKyvDate& date) const;
	// Sets the country's level in the technology to the entry's level.
	void Execute() const;
	// Restores the level the entry replaced.
	void Undo() const;

private:
	CCountry* m_pCountry;
	const CTechnology* m_pTechnology;
	int m_Level;
	int m_Previous;
};
