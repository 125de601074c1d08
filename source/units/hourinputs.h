#pragma once
// The revision of what the units' hourly step reads from the world beyond the unit: who
// owns and holds each province, the relations between countries (war, alliance, access),
// alliances and overlords, and the province buildings. Whoever changes one of them notes
// it here; a unit that found itself quiet in its last full hourly step stays quiet only
// while the revision it saw is the current one. A light header, so that the map, the
// countries and the relations can note changes without knowing the units.

#include <cstdint>

namespace UnitHourInputs
{
inline uint64_t g_Revision = 1;

inline uint64_t GetRevision() { return g_Revision; }
inline void NoteWorldChanged() { ++g_Revision; }

// Every change of a unit's or sub-unit's own inputs (their setters) and every event fired
// (whose effects can change anything): whoever keeps answers that read units within one
// pass over the world uses them only while this count stays.
inline uint64_t g_UnitOrEventChanges = 1;

inline uint64_t GetUnitOrEventChanges() { return g_UnitOrEventChanges; }
inline void NoteUnitOrEventChanged() { ++g_UnitOrEventChanges; }
}  // namespace UnitHourInputs
