#pragma once
// The combat events of "combat_events.txt": named happenings that a battle may bring
// (a surprise attack, a breakthrough), one block per event keyed by its name. Combat
// reads what each event does when battles are fought; until then the database keeps the
// names in file order.

#include "core/string.h"

#include <vector>

class CReader;

class CCombatEventDataBase
{
public:
	static CCombatEventDataBase& GetInstance();

	// Replaces the events with those of the file. A statement that is not a block is
	// reported with the file and line and skipped; a name given twice is reported and
	// its second block skipped.
	void Load(CReader& reader);
	int GetCount() const { return static_cast<int>(m_Names.size()); }
	// The index of the event of that name; -1 when there is none.
	int FindEvent(const CString& name) const;
	const CString& GetName(int index) const { return m_Names[static_cast<size_t>(index)]; }

private:
	std::vector<CString> m_Names;
};
