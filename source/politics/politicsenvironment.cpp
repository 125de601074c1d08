/*
 * Supplies the default election date and message routing, and keeps the environment in use in a
 * TInstalled slot.
 */
#include "politics/politicsenvironment.h"

#include "core/installed.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "text/kyvdate.h"

CKyvDate CPoliticsEnvironment::GetLastElection(const CCountryTag& country) const
{
	(void)country;
	return CKyvDate();
}

CMessageType* CPoliticsEnvironment::GetMessageType(const CString& name)
{
	return GetMessageHandler()->GetMessageType(name);
}

void CPoliticsEnvironment::PostMessage(CMessage message)
{
	// The by-value parameter belongs to this call, so it can be moved on without a further copy.
	GetMessageHandler()->PostMessage(std::move(message));
}

CPoliticsEnvironment& GetPoliticsEnvironment()
{
	return TInstalled<CPoliticsEnvironment>::Get();
}

void SetPoliticsEnvironment(CPoliticsEnvironment* environment)
{
	TInstalled<CPoliticsEnvironment>::Set(environment);
}
