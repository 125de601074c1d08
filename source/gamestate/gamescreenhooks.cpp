/*
 * Reads and replaces the hooks through one shared TInstalled slot.
 */
#include "gamestate/gamescreenhooks.h"

#include "core/installed.h"
#include "net/command.h"

// Kept out of the header: destroying the command needs CCommand complete.
void CGameScreenHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	(void)screen, (void)command;
}

CGameScreenHooks& GetGameScreenHooks()
{
	return TInstalled<CGameScreenHooks>::Get();
}

void SetGameScreenHooks(CGameScreenHooks* hooks)
{
	TInstalled<CGameScreenHooks>::Set(hooks);
}
