#pragma once
// The technologies known by name, as far as countries need them until research is
// built: the names of "technologies.txt" with an index (0 the null technology), each
// with the category it belongs to, so that a country's research list can name its
// technologies in saves.

#include "country/namedregistry.h"

class CTechnologyEntry : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
	// The technology category index; 0 when the file names none it knows.
	int GetCategory() const { return m_Category; }
	void SetCategory(int category) { m_Category = category; }

private:
	int m_Category = 0;
};

class CTechnologyList
{
public:
	static CTechnologyList& GetInstance();
	// Reads "name = { category = <category> ... }" statements; other keys of a block are
	// passed over.
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("no_technology"); }
	CTechnologyEntry* Find(const CString& name) const { return m_Registry.Find(name); }
	// Index 0 (and any index outside the list) answers the null technology.
	CTechnologyEntry& Get(int index) const { return m_Registry.Get(index); }
	int GetCount() const { return m_Registry.GetCount(); }

private:
	CNamedRegistry<CTechnologyEntry> m_Registry{"no_technology"};
};
