/*
 * Passes a unit's arrival on; without a combat manager, nothing happens.
 */
#include "combat/occupation.h"

#include "combat/combatmanager.h"

void OccupyProvince(CUnit& unit, CProvince& province)
{
	if (CCombatManager* manager = GetCombatManager())
		manager->UnitArrived(&unit, &province);
}
