/*
 * Hands out the one installed set of hooks; the default AddToLog, with no log to fill, deletes the
 * message it owns.
 */
#include "messages/messagescreenhooks.h"

#include "core/installed.h"
#include "messages/message.h"

void CMessageScreenHooks::AddToLog(CMessage* message)
{
	delete message;
}

CMessageScreenHooks& GetMessageScreenHooks()
{
	return TInstalled<CMessageScreenHooks>::Get();
}

void SetMessageScreenHooks(CMessageScreenHooks* hooks)
{
	TInstalled<CMessageScreenHooks>::Set(hooks);
}
