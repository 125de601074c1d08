/*
 * Gives access to the installed screen hooks and passes on to them only those actions that put a
 * question to the player.
 */
#include "diplomaticactions/diplomacyscreenhooks.h"

#include "core/installed.h"
#include "diplomacy/diplomaticaction.h"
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

void AskPlayerToAnswerProposal(CKyvIdler& screen, const CDiplomaticAction& action, int kind)
{
	// A PROPOSE with value 0 asks nothing, and neither does an ACCEPT with value 1.
	if (action.GetType() == CDiplomaticAction::PROPOSE && action.GetValue() != 0)
		GetDiplomacyScreenHooks().AskPlayer(screen, action, kind);
}
