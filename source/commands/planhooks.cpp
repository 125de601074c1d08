/*
 * Hands callers the installed CPlanHooks through the shared TInstalled slot for that type.
 */
#include "commands/planhooks.h"

#include "core/installed.h"

CPlanHooks& GetPlanHooks()
{
	return TInstalled<CPlanHooks>::Get();
}

void SetPlanHooks(CPlanHooks* hooks)
{
	TInstalled<CPlanHooks>::Set(hooks);
}
