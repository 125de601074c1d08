/*
 * Both functions use one TInstalled slot, so messages and handler share the same environment.
 */
#include "messages/messageenvironment.h"

#include "core/installed.h"

CMessageEnvironment& GetMessageEnvironment()
{
	return TInstalled<CMessageEnvironment>::Get();
}

void SetMessageEnvironment(CMessageEnvironment* environment)
{
	TInstalled<CMessageEnvironment>::Set(environment);
}
