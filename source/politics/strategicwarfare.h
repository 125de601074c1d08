#pragma once
// A country's strategic warfare state, kept as read until the politics subsystem is
// built. The three impacts on national unity are read from the block:
//
//     strategic_warfare = { convoy_impact = -0.500 allies_impact = 0 bombing_impact = -1.250 }

#include "core/fixedpoint.h"
#include "files/opaqueblock.h"

class CStrategicWarfare : public COpaqueBlock
{
public:
	void Reset() { Clear(); }
	// The monthly national unity impact of sunk convoys, of lost allies and of bombing;
	// 0 when the block gives none.
	CFixedPoint GetConvoyImpact() const { return ReadImpact("convoy_impact"); }
	CFixedPoint GetAlliesImpact() const { return ReadImpact("allies_impact"); }
	CFixedPoint GetBombingImpact() const { return ReadImpact("bombing_impact"); }

private:
	CFixedPoint ReadImpact(const char* key) const;
};
