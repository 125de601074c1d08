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
}  // namespace UnitHourInputs
