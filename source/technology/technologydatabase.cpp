#include "technology/technologydatabase.h"

namespace
{
CTechnologyDataBase* s_pInstance = nullptr;
}

CTechnologyCategory* CTechnologyCategory::GetNullCategory()
{
	static CTechnologyCategory s_Null("nocategory", -1);
	return &s_Null;
}

CTechnologyDataBase& CTechnologyDataBase::GetInstance()
{
	if (!s_pInstance)
		s_pInstance = new CTechnologyDataBase();
	return *s_pInstance;
}

void CTechnologyDataBase::DestroyInstance()
{
	delete s_pInstance;
	s_pInstance = nullptr;
}

CTechnologyCategory* CTechnologyDataBase::FindCategory(const CString& name) const
{
	for (const auto& category : m_Categories)
		if (category->GetName() == name)
			return category.get();
	if (name.IsEmpty() || name == "nocategory")
		return CTechnologyCategory::GetNullCategory();
	return nullptr;
}

CTechnologyCategory* CTechnologyDataBase::AddCategory(const CString& name, bool shareable)
{
	m_Categories.push_back(std::make_unique<CTechnologyCategory>(name, GetCategoryCount(), shareable));
	return m_Categories.back().get();
}
