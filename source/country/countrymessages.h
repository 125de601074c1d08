#pragma once
// CCountryMessages: where the country routines send the messages they post (triggered
// modifiers, missions, elections, ending influence). By default the game's message
// handler routes them; a test installs its own to see what was posted.

#include "messages/message.h"

#include <memory>

class CCountryMessages
{
public:
	virtual ~CCountryMessages() = default;
	// The type of that name from the message handler (the null type, after the
	// handler's "Failed to find message type: " line, when it has none).
	virtual CMessageType* GetMessageType(const CString& name);
	// Whether a message of the type would be seen (the message handler's answer by
	// default): posting code that finds it would not spares building the message.
	virtual bool IsSeen(const CMessageType& type);
	virtual void PostMessage(CMessage message);
	// A plain message to make over and post with PostMade (CMessageHandler::TakeMessage).
	virtual std::unique_ptr<CMessage> TakeMessage();
	// Posts a message from TakeMessage: through PostMessage by default (a test's recorder
	// sees it there); the message handler takes it as it is, without a copy.
	virtual void PostMade(std::unique_ptr<CMessage> message);
	// A message whose activation moves the map view to its province (the diplomatic news);
	// a receiver that keeps no callbacks takes it as any other.
	virtual void PostMessageGoingTo(CMessage message);
};

// The installed receiver (the message handler's until something is installed).
CCountryMessages& GetCountryMessages();
// Installs a receiver, which stays the caller's; null puts the default back.
void SetCountryMessages(CCountryMessages* messages);
// Whether a receiver other than the message handler is installed (a test's recorder).
bool IsCountryMessagesInstalled();
