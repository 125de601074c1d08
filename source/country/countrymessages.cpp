/*
 * Gives the country routines one place to post messages: GetCountryMessages answers the installed
 * receiver, or a static default that uses the message handler. The base PostMade and
 * PostMessageGoingTo both end in the virtual PostMessage, so a receiver overriding only that one
 * still gets their messages.
 */
#include "country/countrymessages.h"

#include "messages/messagehandler.h"

namespace
{
// Not owned: a receiver must be uninstalled with null before it is destroyed, or
// GetCountryMessages would return a dangling reference.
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

std::unique_ptr<CMessage> CCountryMessages::TakeMessage()
{
	return GetMessageHandler()->TakeMessage();
}

void CCountryMessages::PostMade(std::unique_ptr<CMessage> message)
{
	// Null posts nothing; otherwise the content is moved out and the emptied holder freed on
	// return.
	if (message != nullptr)
		PostMessage(std::move(*message));
}

void CCountryMessages::PostMessageGoingTo(CMessage message)
{
	PostMessage(std::move(message));
}

namespace
{
// The receiver in place until another is installed: the message handler, with the go-to
// answer for the messages that carry one.
class CHandlerMessages : public CCountryMessages
{
public:
	void PostMade(std::unique_ptr<CMessage> message) override { GetMessageHandler()->PostMade(std::move(message)); }
	void PostMessageGoingTo(CMessage message) override
	{
		CMessageHandler* handler = GetMessageHandler();
		handler->PostMessage(std::move(message), handler, &CMessageHandler::GoToLocation);
	}
};
} // namespace

CCountryMessages& GetCountryMessages()
{
	static CHandlerMessages handler;
	return g_pInstalled != nullptr ? *g_pInstalled : handler;
}

void SetCountryMessages(CCountryMessages* messages)
{
	g_pInstalled = messages;
}

bool IsCountryMessagesInstalled()
{
	return g_pInstalled != nullptr;
}
