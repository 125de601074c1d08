#include "messages/messagescreenhooks.h"

#include "core/installed.h"

CMessageScreenHooks& GetMessageScreenHooks()
{
	return TInstalled<CMessageScreenHooks>::Get();
}

void SetMessageScreenHooks(CMessageScreenHooks* hooks)
{
	TInstalled<CMessageScreenHooks>::Set(hooks);
}
