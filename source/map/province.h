#pragma once
// CProvince, as far as the modifiers need it until the map subsystem is built: a
// province id and the display name that breakdown texts put before a province
// modifier's lines. The real province class replaces this one with the same names.

#include "core/string.h"

class CProvince
{
public:
	CProvince(int id, const CString& name) : m_Id(id), m_Name(name) {}

	int GetId() const { return m_Id; }
	// The province's display name.
	CString GetSelectableName() const { return m_Name; }

private:
	int m_Id;
	CString m_Name;
};
