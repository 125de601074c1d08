#pragma once
// The research state of a country, as far as countries need it until the research
// subsystem is built: the "technology" block is kept as read and written back, and the
// technology categories are the names of "technology_categories.txt" (index 0 the null
// category) so that the country can keep one skill per category. The category list
// joins the technology database once that numbers its categories.

#include "core/fixedpoint.h"
#include "country/namedregistry.h"
#include "files/opaqueblock.h"

class CTechnologyCategoryEntry : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
};

class CTechnologyCategoryList
{
public:
	static CTechnologyCategoryList& GetInstance();
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("nocategory"); }
	int GetNumberOfCategories() const { return m_Registry.GetCount(); }
	CTechnologyCategoryEntry& GetCategoryByIndex(int index) const { return m_Registry.Get(index); }
	CTechnologyCategoryEntry* Find(const CString& name) const { return m_Registry.Find(name); }
	CTechnologyCategoryEntry* FindByKeyword(int keyword) const { return m_Registry.FindByKeyword(keyword); }

private:
	CNamedRegistry<CTechnologyCategoryEntry> m_Registry{"nocategory"};
};

class CTechnologyStatus : public COpaqueBlock
{
public:
	// Back to no research and no levels.
	void Reset() { Clear(); }
	// Completion after a load; nothing to complete while the block is kept as read.
	void CompleteLoad() {}
	// The leadership bonus of the researched technologies ("leadership_gain").
	CFixedPoint GetLeadershipGain() const { return CFixedPoint(); }
};
