#pragma once
// CCommandRunner: how the lobby server executes what its session received. Each message
// in turn becomes its command (through the command factory, with the sender as its
// target), is executed when the server accepts it, and is deleted before the next
// message is read. A message that names no known command is logged and skipped; a
// command that fails is logged and the rest still run. The messages themselves stay the
// caller's.

#include "core/list.h"

#include <functional>

class CCommand;
class CReceivedMessage;

class CCommandRunner
{
public:
	// Whether a command may run here (the lobby server runs only what clients may ask).
	using TAccept = std::function<bool(CCommand&)>;

	explicit CCommandRunner(TAccept accept = {}) : m_Accept(std::move(accept)) {}

	// The number of commands executed.
	int ExecuteAll(const CList<CReceivedMessage*>& messages) const;

private:
	TAccept m_Accept;
};
