#pragma once
// A country's place in the alignment triangle: the block as read ("x", "y", and the
// drift "drift_x", "drift_y" until the alignment code computes the drift), written back
// with the position the drift steps give it.

#include "files/opaqueblock.h"

class CCountry;

class CAlignment : public COpaqueBlock
{
public:
	void Reset() { Clear(); }
	// One step of the drift, run every ALIGNMENT_INTERVAL days by the country's daily
	// step: a member of a real faction moves to the faction's position; any other
	// country moves by its drift vector ("x" += "drift_x", "y" += "drift_y").
	void DailyUpdate(const CCountry& country);
};
