/*
 * Keeps one installed set of hooks and hands out a shared default when none is set.
 */
#include "diplomacy/diplomacyaihooks.h"

namespace
{
CDiplomacyAIHooks* g_pHooks = nullptr;
}  // namespace

CDiplomacyAIHooks& GetDiplomacyAIHooks()
{
	static CDiplomacyAIHooks none;
	return g_pHooks != nullptr ? *g_pHooks : none;
}

void SetDiplomacyAIHooks(CDiplomacyAIHooks* hooks)
{
	g_pHooks = hooks;
}
