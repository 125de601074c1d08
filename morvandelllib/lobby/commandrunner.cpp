/*
 * Turns received messages into commands, runs the accepted ones in list order and counts those
 * that finished without throwing.
 */
#include "lobby/commandrunner.h"

#include "core/exception.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/session.h"

#include <memory>

int CCommandRunner::ExecuteAll(const CList<CReceivedMessage*>& messages) const
{
	int executed = 0;
	for (CReceivedMessage* message : messages)
	{
		if (!message)
			continue;
		const std::unique_ptr<CCommand> command(CreateCommandFromMessage(*message));
		if (!command)
		{
			LOG_STREAM(LOG_METASERVER) << "Skipped a message from " << message->GetSenderName()
			                           << " that holds no known command\n";
			continue;
		}
		// An empty acceptance function lets every command through; calling it unchecked would
		// throw.
		if (m_Accept && !m_Accept(*command))
			continue;
		// Only CException is caught here; anything else leaves the loop.
		try
		{
			command->Execute();
			++executed;
		}
		catch (const CException& exception)
		{
			// No failure of one command stops the server.
			LOG_STREAM(LOG_METASERVER) << "Executing exception: " << exception.GetMessage() << "\n";
		}
	}
	return executed;
}
