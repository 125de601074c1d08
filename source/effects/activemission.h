#pragma once
// A country's mission in progress, kept as read until the missions are built; active
// while it holds anything. Its key ("key") names the mission's definition.

#include "files/opaqueblock.h"

class CActiveMission : public COpaqueBlock
{
public:
	bool IsActive() const { return !IsEmpty(); }
	void Reset() { Clear(); }
	// The key of the mission's definition; empty without one.
	CString GetKey() const
	{
		const SToken* value = FindNamedValue(CString("key"));
		return value != nullptr ? value->m_Text : CString();
	}
};
