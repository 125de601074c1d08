#pragma once
// CTechnologyCategory: a category of knowledge that research bonuses, technologies and
// completed buildings refer to, theoretical or practical, and the null category that
// stands for none. The technology database (technology/technologydatabase.h) makes and
// holds the categories; the types that only point at one (a building type's completion
// category) need no more than this.

#include "core/string.h"

class CTechnologyCategory
{
public:
	CTechnologyCategory(const CString& key, int index, bool theoretical);
	virtual ~CTechnologyCategory();
	CTechnologyCategory(const CTechnologyCategory&) = delete;
	CTechnologyCategory& operator=(const CTechnologyCategory&) = delete;

	// The localised key, and the localised key with "_short".
	virtual const CString& GetName() const { return m_Name; }
	virtual const CString& GetShortName() const { return m_ShortName; }
	// False only for the null category.
	virtual bool IsValid() const { return true; }

	int GetKeywordId() const { return m_KeywordId; }
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	// Declared in a "theoretical" block; countries may share such knowledge, not
	// practical experience.
	bool IsTheoretical() const { return m_Theoretical; }
	bool IsShareable() const { return m_Theoretical; }

private:
	int m_KeywordId;
	CString m_Key;
	CString m_Name;
	CString m_ShortName;
	int m_Index;
	bool m_Theoretical;
};

// The category that stands for none: "nocategory", index 0.
class CNullTechnologyCategory : public CTechnologyCategory
{
public:
	static CNullTechnologyCategory& GetInstance();
	bool IsValid() const override { return false; }

private:
	CNullTechnologyCategory();
};
