#include "ingame/idleraihooks.h"

#include "ingame/kyvidler.h"

void CIdlerAIHooks::PostCommand(CKyvIdler& screen, CCommand* command)
{
	screen.PostCommand(command);
}

CIdlerAIHooks& CIdlerAIHooks::Get()
{
	static CIdlerAIHooks* hooks = new CIdlerAIHooks;
	return *hooks;
}
