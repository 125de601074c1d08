#pragma once
// CLinkedTransport: the channel between two sessions of one process, over a pair of
// linked message exchanges. What is posted to it goes, as copies, to the exchanges its
// own exchange is linked to; its Service replaces its received list with what the other
// side posted since. No network, no numbering: the session at the other end, or the
// main transport of a session that holds this one as its second transport, orders the
// commands.

#include "net/session.h"

#include <vector>

class CCommand;
class CMessageExchange;

class CLinkedTransport : public CSessionTransport
{
public:
	// Keeps the exchange (not owned). With a peer exchange given, the two are linked both
	// ways, so that each receives what the other posts.
	CLinkedTransport(CSession& session, CMessageExchange* exchange, CMessageExchange* peerExchange = nullptr);
	~CLinkedTransport() override;

	// Sets the session running: the other side is in the same process.
	bool Connect(bool reconnect, int value) override;
	void Disconnect(int milliseconds) override;
	// Hands a copy of the command to the exchange and deletes the command.
	void SendCommand(std::unique_ptr<CCommand> command) override;
	void Service(int mode) override;
	int GetServerType() override { return SESSION_TYPE_HOST; }
	// Machine 0 (the other side) and the session's own machine.
	bool IsMachinePresent(int kind, int machineId) override;

	// Copies of the command, or of each command in order, to the exchange; the commands
	// stay the caller's.
	void PostCommand(const CCommand& command);
	void PostCommands(const std::vector<CCommand*>& commands);

	CMessageExchange* GetExchange() const { return m_pExchange; }

private:
	CMessageExchange* m_pExchange;
};
