/*
 * Reaches the installed combat environment and screen hooks through one TInstalled slot per type.
 */
#include "combat/combatenvironment.h"
#include "combat/combatscreenhooks.h"

#include "core/installed.h"
#include "units/subunit.h"

void CCombatEnvironment::DisposeSubUnit(CSubUnit* subUnit)
{
	// Needs units/subunit.h: deleting a merely forward-declared type could skip its destructor.
	delete subUnit;
}

CCombatEnvironment& GetCombatEnvironment()
{
	return TInstalled<CCombatEnvironment>::Get();
}

void SetCombatEnvironment(CCombatEnvironment* environment)
{
	TInstalled<CCombatEnvironment>::Set(environment);
}

CCombatScreenHooks& GetCombatScreenHooks()
{
	return TInstalled<CCombatScreenHooks>::Get();
}

void SetCombatScreenHooks(CCombatScreenHooks* hooks)
{
	TInstalled<CCombatScreenHooks>::Set(hooks);
}
