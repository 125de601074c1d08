#include "combat/combatenvironment.h"

#include "units/subunit.h"

namespace
{
CCombatEnvironment* g_pEnvironment = nullptr;
}  // namespace

void CCombatEnvironment::DisposeSubUnit(CSubUnit* subUnit)
{
	delete subUnit;
}

CCombatEnvironment& GetCombatEnvironment()
{
	static CCombatEnvironment none;
	return g_pEnvironment != nullptr ? *g_pEnvironment : none;
}

void SetCombatEnvironment(CCombatEnvironment* environment)
{
	g_pEnvironment = environment;
}
