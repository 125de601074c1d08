#pragma once
// CMetaserverTransport: the channel of the lobby server's session. Lobby clients reach it
// with a CClientTransport and the same handshake as a hosted game: they get a machine id
// and the (empty) game state, and may ask for its type and version. It does not read the
// commands clients send: each command packet of an accepted client is kept unparsed, as a
// CReceivedMessage tagged with the sender's address and port, for the lobby server's
// own processing (CSession::FetchIncomingMessages). Packets of peers that were never
// accepted (or were refused as banned) are dropped. Commands the lobby server posts
// itself run locally and go to every client, or to one client when aimed at it.
//
// Limits that keep one peer from taking the server (each 0 turns it off): the
// connections one IP address may hold (ENet does not answer more, half-open ones
// included), and the packets that may wait for one connection (a connection whose
// backlog reaches it is dropped as a slow reader). The lobby server drops connections
// that stay without a logged-in user through DropConnectionsWithoutLogin.

#include "net/enettransport.h"

#include <functional>
#include <vector>

// "a.b.c.d" of an address as ENet keeps it (network byte order), and "a.b.c.d:port".
CString FormatIPv4Address(uint32_t address);
CString FormatPeerAddress(uint32_t address, uint16_t port);

class CMetaserverTransport : public CENetTransport
{
public:
	// addressText: "localhost" binds to every local address; any other text is resolved
	// (every local address when that fails).
	CMetaserverTransport(CSession& session, const CString& addressText, uint16_t port, int peerLimit = 10000);
	~CMetaserverTransport() override;

	// True when the server could bind its address and port.
	bool Connect(bool reconnect, int value) override;
	void Disconnect(int milliseconds) override;
	void SendCommand(std::unique_ptr<CCommand> command) override;
	void Service(int mode) override;
	int GetServerType() override { return SESSION_TYPE_LOBBY_SERVER; }
	// The lobby serves whoever asks: every machine counts as present.
	bool IsMachinePresent(int, int) override { return true; }

	bool IsBound() const { return m_pHost != nullptr; }
	void SetServiceTimeout(int milliseconds) { m_ServiceTimeout = milliseconds; }

	// Connections from one IP address; 0: as many as there are slots.
	void SetConnectionsPerAddress(int limit);
	int GetConnectionsPerAddress() const;
	// Packets that may wait for one connection; 0: no cap. A cap turns paced sends on, as
	// only they keep what waits out of ENet's own queues.
	void SetSendBacklogLimit(int packets);
	int GetSendBacklogLimit() const { return m_SendBacklogLimit; }
	// The clock that times connections, in seconds (a steady clock unless set).
	void SetClock(std::function<double()> clock);
	// Drops every connection that came in at least timeout seconds ago and that keep
	// (given its address and port) does not keep; answers how many went. Each is logged,
	// and reported as a departed machine at the next service.
	int DropConnectionsWithoutLogin(double timeout, const std::function<bool(uint32_t, uint16_t)>& keep);
	// Ends the connection at once (its slot is free again) and reports it as departed at
	// the next service.
	void DropConnection(ENetPeer* peer);
	// Moves every received message into the given (empty) list, in arrival order.
	void TakeReceivedMessages(CList<CReceivedMessage*>& target);

	// The packet paths of one received packet, callable without a socket (peer may be
	// null for the control path; answers are then skipped).
	void HandleControlPacket(ENetPeer* peer, const uint8_t* data, size_t size);
	void HandleCommandPacket(int machineId, uint32_t address, uint16_t port, const uint8_t* data, size_t size);

private:
	void OnControlPacket(ENetPeer* peer, const uint8_t* data, size_t size) override;
	void OnCommandPacket(ENetPeer* peer, const uint8_t* data, size_t size) override;
	void OnPeerDisconnected(ENetPeer* peer) override;
	void OnConnectionDetected(ENetPeer* peer) override;
	void AcceptMachine(ENetPeer* peer);
	void HandleDisconnect(ENetPeer* peer);

	bool m_MachineLeft = false;
	int m_SendBacklogLimit = 0;
	std::function<double()> m_Clock;
	// When each peer slot's connection came in, by peer index.
	std::vector<double> m_ConnectedAt;
};
