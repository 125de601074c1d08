/*
 * Keeps one replaceable hooks object behind TInstalled; the default PostCommand owns the command
 * it gets, which dies on return.
 */
#include "ai/aiscreenhooks.h"

#include "core/installed.h"
#include "net/command.h"

void CAIScreenHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	(void)screen, (void)command;
}

CAIScreenHooks& GetAIScreenHooks()
{
	return TInstalled<CAIScreenHooks>::Get();
}

void SetAIScreenHooks(CAIScreenHooks* hooks)
{
	TInstalled<CAIScreenHooks>::Set(hooks);
}
