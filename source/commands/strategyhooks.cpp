/*
 * Keeps the installed strategy hooks in TInstalled, which both functions share.
 */
#include "commands/strategyhooks.h"

#include "core/installed.h"

CStrategyHooks& GetStrategyHooks()
{
	return TInstalled<CStrategyHooks>::Get();
}

void SetStrategyHooks(CStrategyHooks* hooks)
{
	TInstalled<CStrategyHooks>::Set(hooks);
}
