#include "country/countrymessages.h"

#include "messages/messagehandler.h"

namespace
{
CCountryMessages* g_pInstalled = nullptr;
} // namespace

CMessageType* CCountryMessages::GetMessageType(const CString& name)
{
	return GetMessageHandler()->GetMessageType(name);
}

void CCountryMessages::PostMessage(CMessage message)
{
	GetMessageHandler()->PostMessage(std::move(message));
}

CCountryMessages& GetCountryMessages()
{
	static CCountryMessages handler;
	return g_pInstalled != nullptr ? *g_pInstalled : handler;
}

void SetCountryMessages(CCountryMessages* messages)
{
	g_pInstalled = messages;
}
