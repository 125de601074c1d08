/*
 * Writes three of a unit's switches as keyed booleans and reads five back, one key per call; the
 * deployment flag is in neither path.
 */
#include "units/unitswitches.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

void CUnitSwitches::WriteReinforcement(CWriter& writer) const
{
	writer.WriteBool(KW_is_prioritized, m_IsPrioritized);
	writer.WriteBool(KW_can_reinforce, m_CanReinforce);
	writer.WriteBool(KW_can_upgrade, m_CanUpgrade);
}

bool CUnitSwitches::ReadKey(CReader& reader, int keyword)
{
	bool* value = nullptr;
	switch (keyword)
	{
	case KW_track: value = &m_Track; break;
	case KW_is_reserve: value = &m_Reserve; break;
	case KW_is_prioritized: value = &m_IsPrioritized; break;
	case KW_can_reinforce: value = &m_CanReinforce; break;
	case KW_can_upgrade: value = &m_CanUpgrade; break;
	default: return false;
	}
	// Reached only after a matching case set the pointer, because default has already returned.
	reader.ReadBool(*value);
	return true;
}
