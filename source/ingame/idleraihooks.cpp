#include "ingame/idleraihooks.h"

#include "ingame/kyvidler.h"

void CIdlerAIHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	screen.PostCommand(command.release());
}

CIdlerAIHooks& CIdlerAIHooks::Get()
{
	static CIdlerAIHooks* hooks = new CIdlerAIHooks;
	return *hooks;
}
