#pragma once
// The revision of what the units' hourly step reads from the world beyond the unit: who
// owns and holds each province, the relations between countries (war, alliance, access),
// alliances and overlords, and the province buildings. Whoever changes one of them notes
// it here; a unit that found itself quiet in its last full hourly step stays quiet only
// while nothing it reads changed after the revision it saw. A light header, so that the map, the
// countries and the relations can note changes without knowing the units.

#include <cstdint>

namespace UnitHourInputs
{
inline uint64_t g_Revision = 1;
// The revision of the last change that any unit may read wherever it stands (the
// relations, alliances, overlords, and the holders of the passages' blockers). A change
// of one province alone (its owner, holder or buildings) advances g_Revision too, but
// leaves its revision on that province (CProvince::GetUnitInputsRevision): a quiet unit
// reads no other province than the one it stands in.
inline uint64_t g_WorldWideRevision = 1;

inline uint64_t GetRevision() { return g_Revision; }
inline uint64_t GetWorldWideRevision() { return g_WorldWideRevision; }
inline void NoteWorldChanged() { g_WorldWideRevision = ++g_Revision; }
// A change of one province's inputs: the revision it is to keep.
inline uint64_t NoteProvinceChanged() { return ++g_Revision; }
// Whether a unit found quiet at the revision `quiet` (0: not quiet) still is for what it
// reads beyond itself, standing in a province last changed at `province`.
inline bool HoldsQuiet(uint64_t quiet, uint64_t province)
{
	return quiet != 0 && quiet >= g_WorldWideRevision && quiet >= province;
}

// Every change of a unit's or sub-unit's own inputs (their setters) and every event fired
// (whose effects can change anything): whoever keeps answers that read units within one
// pass over the world uses them only while this count stays.
inline uint64_t g_UnitOrEventChanges = 1;

inline uint64_t GetUnitOrEventChanges() { return g_UnitOrEventChanges; }
inline void NoteUnitOrEventChanged() { ++g_UnitOrEventChanges; }
}  // namespace UnitHourInputs
