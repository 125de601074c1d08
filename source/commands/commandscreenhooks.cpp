/*
 * Forwards both hook calls to TInstalled, so no pointer is kept here.
 */
#include "commands/commandscreenhooks.h"

#include "core/installed.h"

CCommandScreenHooks& GetCommandScreenHooks()
{
	return TInstalled<CCommandScreenHooks>::Get();
}

void SetCommandScreenHooks(CCommandScreenHooks* hooks)
{
	TInstalled<CCommandScreenHooks>::Set(hooks);
}
