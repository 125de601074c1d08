/*
 * Holds one shared registry of culture names, in which "Generic" is entered at construction and
 * again after every clear, so it exists before any load.
 */
#include "defs/graphicalculture.h"

CGraphicalCultureTypes::CGraphicalCultureTypes()
{
	Clear();
}

CGraphicalCultureTypes& CGraphicalCultureTypes::GetInstance()
{
	static CGraphicalCultureTypes instance;
	return instance;
}

void CGraphicalCultureTypes::Clear()
{
	m_Registry.Clear("no_culture");
	m_Registry.Add("Generic");
}

void CGraphicalCultureTypes::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CGraphicalCultureType&, CReader&) {});
}
