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

bool CCountryMessages::IsSeen(const CMessageType& type)
{
	return GetMessageHandler()->IsSeen(type);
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
