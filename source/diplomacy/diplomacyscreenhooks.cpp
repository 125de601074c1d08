/*
 * Keeps the installed screen hooks, with a default set for when there are none.
 */
#include "diplomacy/diplomacyscreenhooks.h"

#include "net/command.h"

namespace
{
CDiplomacyScreenHooks* g_pHooks = nullptr;
}  // namespace

void CDiplomacyScreenHooks::PostCommand(CKyvIdler& screen, CCommand* command)
{
	(void)screen;
	// The command is handed over for good, so it is freed here.
	delete command;
}

CDiplomacyScreenHooks& GetDiplomacyScreenHooks()
{
	static CDiplomacyScreenHooks none;
	return g_pHooks != nullptr ? *g_pHooks : none;
}

void SetDiplomacyScreenHooks(CDiplomacyScreenHooks* hooks)
{
	g_pHooks = hooks;
}
