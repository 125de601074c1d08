/*
 * Reads and replaces the planner maker held in one shared slot.
 */
#include "ai/aiplanner.h"

#include "core/installed.h"

CAIPlannerMaker& GetAIPlannerMaker()
{
	return TInstalled<CAIPlannerMaker>::Get();
}

void SetAIPlannerMaker(CAIPlannerMaker* maker)
{
	TInstalled<CAIPlannerMaker>::Set(maker);
}
