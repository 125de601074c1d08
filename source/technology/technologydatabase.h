#pragma once
// The technology database, as far as the map's building types need it until research
// is built: technology categories found by name. The null category "nocategory" stands
// for "no category"; the database holds no other categories until research adds them.

#include "core/string.h"

#include <memory>
#include <vector>

class CTechnologyCategory
{
public:
	CTechnologyCategory(const CString& name, int index, bool shareable = false)
		: m_Name(name), m_Index(index), m_Shareable(shareable)
	{
	}

	// The category that stands for none ("nocategory", index -1).
	static CTechnologyCategory* GetNullCategory();

	const CString& GetName() const { return m_Name; }
	int GetIndex() const { return m_Index; }
	bool IsShareable() const { return m_Shareable; }
	bool IsNull() const { return this == GetNullCategory(); }

private:
	CString m_Name;
	int m_Index;
	bool m_Shareable;
};

class CTechnologyDataBase
{
public:
	static CTechnologyDataBase& GetInstance();
	static void DestroyInstance();

	// The category of that name; the null category for "nocategory" or an empty name;
	// null when no category has the name.
	CTechnologyCategory* FindCategory(const CString& name) const;
	// Appends a category with the next index; the database owns it.
	CTechnologyCategory* AddCategory(const CString& name, bool shareable = false);
	int GetCategoryCount() const { return static_cast<int>(m_Categories.size()); }
	// The category at a position of the database's order; null outside.
	const CTechnologyCategory* GetCategoryAt(int position) const
	{
		return position >= 0 && position < GetCategoryCount() ? m_Categories[static_cast<size_t>(position)].get() : nullptr;
	}

private:
	CTechnologyDataBase() = default;
	std::vector<std::unique_ptr<CTechnologyCategory>> m_Categories;
};
