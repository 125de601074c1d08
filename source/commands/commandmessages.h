#pragma once
// The messages that commands post. A command posts its message through the message
// handler's template for its own class with no reply handler: the command is gone once it
// has executed, so no button of a pop-up shown for the message calls back into it. A
// receiver installed in place of the handler (a test's recorder) takes the message as it
// is.

#include "core/list.h"
#include "country/countrymessages.h"
#include "messages/messagehandler.h"

#include <utility>

// Commands are not registered objects: a message keeps no owner of a command class and
// finds none.
#define ZORV_COMMAND_MESSAGE_OWNER(T)                            \
	template <>                                                  \
	struct COwnerLookup<T>                                       \
	{                                                            \
		static CID GetId(const T*) { return CID(); }             \
		static T* Find(const CID&) { return nullptr; }           \
	};

template <class T>
void PostCommandMessage(CMessage message, T* command)
{
	if (IsCountryMessagesInstalled())
		GetCountryMessages().PostMessage(std::move(message));
	else
		GetMessageHandler()->PostMessage<T>(std::move(message), command, nullptr);
}

// The list of a country's text values as message values.
inline CMessageTokens ToMessageTokens(const CList<std::pair<CString, CString>>& values)
{
	CMessageTokens tokens;
	for (const auto& value : values)
		tokens.push_back({value.first, value.second});
	return tokens;
}
