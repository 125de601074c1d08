#include "combat/combatenvironment.h"

#include "core/installed.h"
#include "units/subunit.h"

void CCombatEnvironment::DisposeSubUnit(CSubUnit* subUnit)
{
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
