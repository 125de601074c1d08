// The AI unit's force lists.
#include "aimilitary/aiunit.h"

#include "units/unit.h"

int CAIUnit::CalcReserveTarget(int divisions, int provinces, int stance)
{
	(void)divisions;
	(void)provinces;
	(void)stance;
	return 0;
}

void CAIUnit::RecalcForceLists()
{
	m_ForceRecalcForceLists = false;
}
