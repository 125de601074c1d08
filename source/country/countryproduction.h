#pragma once
// CCountryProduction: a country's production queue: the buildings, units and convoys it
// pays for with the production slider's IC, in the order a day's funding reaches them.
// Saves write the queue in this order, each entry under its own kind's key.
//
// The constructions are owned by the country, which deletes them.

#include "core/list.h"

class CConstruction;

class CCountryProduction
{
public:
	CList<CConstruction*>& GetConstructions() { return m_Constructions; }
	const CList<CConstruction*>& GetConstructions() const { return m_Constructions; }
	bool HasConstruction() const { return !m_Constructions.IsEmpty(); }

private:
	CList<CConstruction*> m_Constructions;
};
