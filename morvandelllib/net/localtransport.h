#pragma once
// CLocalTransport: the channel of a session without network (single player, and the
// front end's sessions). It takes the same road as the network channels: a posted
// command is numbered, stamped with the session tick, serialised once in binary and read
// back into every living local channel of the process, in registry order; each channel's
// Service hands its arrivals to its session in posting order and advances the tick.
// Validity is the session's to test when it executes a command, never the channel's
// when it is posted, as on a host.

#include "files/blob.h"
#include "net/session.h"

#include <vector>

class CLocalTransport : public CSessionTransport
{
public:
	explicit CLocalTransport(CSession& session);
	~CLocalTransport() override;

	// Sets the session running.
	bool Connect(bool reconnect, int value) override;
	void Disconnect(int milliseconds) override;
	void SendCommand(std::unique_ptr<CCommand> command) override;
	void Service(int mode) override;
	int GetServerType() override { return SESSION_TYPE_HOST; }
	// The single machine is the host (0) and the session's own machine.
	bool IsMachinePresent(int kind, int machineId) override;

	int GetNextIdentity() const { return m_NextIdentity; }
	int GetIncomingCount() const { return m_Incoming.GetSize(); }
	// Posted commands that the next Service hands to the session.
	bool HasCommandsWaiting() const override { return !m_Incoming.IsEmpty(); }
	// The living local channels, in order of creation.
	static const std::vector<CLocalTransport*>& GetRegistry();

private:
	CCommandQueue m_Incoming;
	int m_NextIdentity = 1;
	// Reused for every posted command, so that posting allocates no new buffer.
	CBlob m_Scratch;
};
