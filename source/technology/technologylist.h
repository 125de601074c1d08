#pragma once
// The technologies known by name, as far as countries need them until research is
// built: the names of "technologies.txt" with an index (0 the null technology), each
// with the category it belongs to, so that a country's research list can name its
// technologies in saves, and the years that name its levels:
//
//     tank_engines = { category = armour_focus start_year = 1936 first_offset = 1938
//                      additional_offset = 2 allow = { armour_plating = 1 } }
//
// Level 1 is the model of start_year, level 2 of first_offset, and every further level
// comes additional_offset years later; a technology without additional_offset has one
// level only.

#include "country/namedregistry.h"

class CTechnologyEntry : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
	// The technology category index; 0 when the file names none it knows.
	int GetCategory() const { return m_Category; }
	void SetCategory(int category) { m_Category = category; }
	int GetStartYear() const { return m_StartYear; }
	int GetFirstOffset() const { return m_FirstOffset; }
	int GetAdditionalOffset() const { return m_AdditionalOffset; }
	bool IsOneLevelOnly() const { return m_AdditionalOffset == 0; }
	void SetYears(int startYear, int firstOffset, int additionalOffset)
	{
		m_StartYear = startYear;
		m_FirstOffset = firstOffset;
		m_AdditionalOffset = additionalOffset;
	}
	// The number of conditions of the "allow" block (0 without one).
	int GetAllowConditionCount() const { return m_AllowConditions; }
	void SetAllowConditionCount(int count) { m_AllowConditions = count; }

private:
	int m_Category = 0;
	int m_StartYear = 0;
	int m_FirstOffset = 0;
	int m_AdditionalOffset = 0;
	int m_AllowConditions = 0;
};

class CTechnologyList
{
public:
	static CTechnologyList& GetInstance();
	// Reads "name = { category = <category> start_year = ... }" statements; other keys
	// of a block are passed over.
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("no_technology"); }
	CTechnologyEntry* Find(const CString& name) const { return m_Registry.Find(name); }
	// Index 0 (and any index outside the list) answers the null technology.
	CTechnologyEntry& Get(int index) const { return m_Registry.Get(index); }
	int GetCount() const { return m_Registry.GetCount(); }

private:
	CNamedRegistry<CTechnologyEntry> m_Registry{"no_technology"};
};
