#include "commands/planhooks.h"

namespace
{
CPlanHooks* g_pPlanHooks = nullptr;
}  // namespace

CPlanHooks& GetPlanHooks()
{
	static CPlanHooks none;
	return g_pPlanHooks != nullptr ? *g_pPlanHooks : none;
}

void SetPlanHooks(CPlanHooks* hooks)
{
	g_pPlanHooks = hooks;
}
