#pragma once
// The order of the units in the provinces' unit lists, for a save. A province's list
// holds its units in the order they came; the battles there take their sides and their
// targets in that order. Loading a save puts each unit at the tail of its province's list
// as the unit's location is read, so a loaded list follows the order the units stand in
// the save, not the order they came in. The block holds the lists that a load would give
// otherwise:
//
//     province_units = {
//         province = { 27  41 37  41 52  41 44 }   the province, then each unit's id type
//     }                                            and number, in the list's order
//
// Writing notes the place of every unit whose location it writes (NoteUnitLocationWritten),
// so that the block knows what the load of this very save gives. Reading keeps the lists
// until ApplySavedProvinceUnitOrder, which runs once every unit is read. A save without
// the block loads as before.

#include "files/persistent.h"

class CUnit;

class CProvinceUnitsBlock : public CPersistent
{
public:
	// Whether a province's list stands otherwise than the load of the save being written
	// would give it: only then is the block written (after the units).
	static bool DiffersFromLoad();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
};

// A save starts writing: the places noted for the last one go.
void ForgetUnitWriteOrder();
// The unit's location was written: a load puts it at the tail of that province's list now.
void NoteUnitLocationWritten(const CUnit& unit);
// Puts the lists of the provinces the block named in the saved order: the units named,
// in that order, then any the block did not name, as the load left them. Ids of units
// that are not in the province are passed over. The kept lists are dropped.
void ApplySavedProvinceUnitOrder();
// Drops lists read and not applied (a save read again, a new game).
void ForgetSavedProvinceUnitOrder();
