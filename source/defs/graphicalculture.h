#pragma once
// Graphical culture types (the look of a country's unit models and map objects), as far
// as countries need them until the map markers are built: the names of
// "graphicalculturetype.txt"; "Generic" always exists.

#include "defs/namedregistry.h"

class CGraphicalCultureType : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
};

class CGraphicalCultureTypes
{
public:
	static CGraphicalCultureTypes& GetInstance();
	void Load(CReader& reader);
	void Clear();
	CGraphicalCultureType* Find(const CString& name) const { return m_Registry.Find(name); }
	int GetCount() const { return m_Registry.GetCount(); }

private:
	CGraphicalCultureTypes();
	CNamedRegistry<CGraphicalCultureType> m_Registry{"no_culture"};
};
