#include "diplomaticactions/diplomacyscreenhooks.h"

#include "core/installed.h"
#include "net/command.h"

void CDiplomacyScreenHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	(void)screen;
	(void)command;
}

CDiplomacyScreenHooks& GetDiplomacyScreenHooks()
{
	return TInstalled<CDiplomacyScreenHooks>::Get();
}

void SetDiplomacyScreenHooks(CDiplomacyScreenHooks* hooks)
{
	TInstalled<CDiplomacyScreenHooks>::Set(hooks);
}
