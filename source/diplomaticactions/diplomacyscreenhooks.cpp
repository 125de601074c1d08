#include "diplomaticactions/diplomacyscreenhooks.h"

#include "core/installed.h"
#include "net/command.h"

void CDiplomacyScreenHooks::PostCommand(CKyvIdler& screen, CCommand* command)
{
	(void)screen;
	delete command;
}

CDiplomacyScreenHooks& GetDiplomacyScreenHooks()
{
	return TInstalled<CDiplomacyScreenHooks>::Get();
}

void SetDiplomacyScreenHooks(CDiplomacyScreenHooks* hooks)
{
	TInstalled<CDiplomacyScreenHooks>::Set(hooks);
}
