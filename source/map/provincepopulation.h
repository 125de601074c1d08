#pragma once
// CProvincePopulation: the people of a province and their local politics. The manpower and
// leadership it yields, its stored revolt risk and nationalism, the countries that hold it
// as a core, the country a peace last gave it to, and the rebels history placed there. The
// province owns one; its own methods apply the rules (effective values, history entries,
// the countries' core lists) and keep these as the stored values.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "defs/countrytag.h"

class CRebelType;

class CProvincePopulation
{
public:
	CFixedPoint GetManpower() const { return m_Manpower; }
	void SetManpower(const CFixedPoint& value) { m_Manpower = value; }
	CFixedPoint GetLeadership() const { return m_Leadership; }
	void SetLeadership(const CFixedPoint& value) { m_Leadership = value; }
	// The stored revolt risk, as the daily update and the history leave it.
	CFixedPoint GetRevoltRisk() const { return m_RevoltRisk; }
	void SetRevoltRisk(const CFixedPoint& value) { m_RevoltRisk = value; }
	CFixedPoint GetNationalism() const { return m_Nationalism; }
	void SetNationalism(const CFixedPoint& value) { m_Nationalism = value; }

	// The countries that hold the province as a core, in the order they gained it; the
	// province adds and removes them (and tells the countries).
	const CList<CCountryTag>& GetCores() const { return m_Cores; }
	CList<CCountryTag>& AccessCores() { return m_Cores; }

	const CCountryTag& GetPeaceRecipient() const { return m_PeaceRecipient; }
	void SetPeaceRecipient(const CCountryTag& tag) { m_PeaceRecipient = tag; }

	// The rebels history placed here: their type (null for none) and their size per point
	// of manpower.
	CRebelType* GetRebelType() const { return m_pRebelType; }
	int GetRebelSize() const { return m_RebelSize; }
	void SetRevolt(CRebelType* type, int size)
	{
		m_pRebelType = type;
		m_RebelSize = size;
	}

	// Asks the memory for the values the countries' daily walks over their provinces read
	// (manpower and revolt risk), ahead of the walk.
	void PrefetchValues() const
	{
		__builtin_prefetch(&m_Manpower);
		__builtin_prefetch(&m_RevoltRisk);
	}

private:
	// The first three are what the countries' daily walks over their provinces read.
	CFixedPoint m_Manpower;
	CFixedPoint m_Leadership;
	CFixedPoint m_RevoltRisk;
	CFixedPoint m_Nationalism;
	CList<CCountryTag> m_Cores;
	CRebelType* m_pRebelType = nullptr;   // not owned
	CCountryTag m_PeaceRecipient;
	int m_RebelSize = 0;
};
