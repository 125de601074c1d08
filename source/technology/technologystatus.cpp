#include "technology/technologystatus.h"

CTechnologyCategoryList& CTechnologyCategoryList::GetInstance()
{
	static CTechnologyCategoryList instance;
	return instance;
}

void CTechnologyCategoryList::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CTechnologyCategoryEntry&, CReader&) {});
}
