#pragma once
// CUnitPlan: the operation plan of a headquarters, as far as the units need it until
// the computer player's military planning is built: the plan keeps its block as read,
// so that saves carry it unchanged, and counts as set once it holds anything.

#include "files/opaqueblock.h"

#include <vector>

class CUnitPlan : public COpaqueBlock
{
public:
	// A plan that was read or given contents.
	bool IsSet() const { return !IsEmpty(); }
	// The sub-units the plan wants, per sub-unit type index (the counts stay 0 until
	// the planning exists); the table is brought to the given number of types.
	void RecalculateWantedForces(std::vector<int>& wanted, int typeCount) const { wanted.assign(typeCount, 0); }
};
