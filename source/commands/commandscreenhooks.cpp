#include "commands/commandscreenhooks.h"

namespace
{
CCommandScreenHooks* g_pCommandScreenHooks = nullptr;
}  // namespace

CCommandScreenHooks& GetCommandScreenHooks()
{
	static CCommandScreenHooks none;
	return g_pCommandScreenHooks != nullptr ? *g_pCommandScreenHooks : none;
}

void SetCommandScreenHooks(CCommandScreenHooks* hooks)
{
	g_pCommandScreenHooks = hooks;
}
