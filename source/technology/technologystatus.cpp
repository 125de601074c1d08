#include "technology/technologystatus.h"

CTechnologyCategoryList& CTechnologyCategoryList::GetInstance()
{
	static CTechnologyCategoryList instance;
	return instance;
}
