#pragma once
// Sub-unit types, as far as countries need them until the military subsystem is built:
// the names of "sub_units.txt" with an index (0 the null type).

#include "country/namedregistry.h"

class CSubUnitDefinition : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
};

class CSubUnitDataBase
{
public:
	static CSubUnitDataBase& GetInstance();
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("no_sub_unit"); }
	CSubUnitDefinition* Find(const CString& name) const { return m_Registry.Find(name); }
	int GetCount() const { return m_Registry.GetCount(); }
	CSubUnitDefinition& Get(int index) const { return m_Registry.Get(index); }

private:
	CNamedRegistry<CSubUnitDefinition> m_Registry{"no_sub_unit"};
};
