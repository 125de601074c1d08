/*
 * Hands a computer player's command, ownership included, to the screen the caller names, and keeps
 * no state of its own.
 */
#include "ingame/idleraihooks.h"

#include "ingame/kyvidler.h"
#include "net/command.h"

void CIdlerAIHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	screen.PostCommand(std::move(command));
}

CIdlerAIHooks& CIdlerAIHooks::Get()
{
	static CIdlerAIHooks* hooks = new CIdlerAIHooks;
	return *hooks;
}
