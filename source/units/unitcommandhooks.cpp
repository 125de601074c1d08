/*
 * Passes the reading and replacing of the command hooks on to TInstalled.
 */
#include "units/unitcommandhooks.h"

#include "core/installed.h"

CUnitCommandHooks& GetUnitCommandHooks()
{
	return TInstalled<CUnitCommandHooks>::Get();
}

void SetUnitCommandHooks(CUnitCommandHooks* hooks)
{
	TInstalled<CUnitCommandHooks>::Set(hooks);
}
