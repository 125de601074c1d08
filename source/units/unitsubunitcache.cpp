/*
 * Stores a composition together with the list state that HasComposition later compares.
 */
#include "units/unitsubunitcache.h"

void CUnitSubUnitCache::KeepComposition(int composition, uint8_t marks, const int16_t (&types)[TYPES], int kept,
                                        uint16_t changes, int size)
{
	m_Composition = static_cast<int8_t>(composition);
	m_KeyMarks = marks;
	m_KeptTypes = static_cast<int8_t>(kept);
	// With kept -1 nothing is copied; older indices stay behind, unread by ForEachKeptType.
	for (int at = 0; at < kept; ++at)
		m_Types[at] = types[at];
	m_CompositionListChanges = changes;
	m_CompositionListSize = static_cast<int16_t>(size);
}
