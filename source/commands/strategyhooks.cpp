#include "commands/strategyhooks.h"

namespace
{
CStrategyHooks* g_pStrategyHooks = nullptr;
}  // namespace

CStrategyHooks& GetStrategyHooks()
{
	static CStrategyHooks none;
	return g_pStrategyHooks != nullptr ? *g_pStrategyHooks : none;
}

void SetStrategyHooks(CStrategyHooks* hooks)
{
	g_pStrategyHooks = hooks;
}
