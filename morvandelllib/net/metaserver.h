#pragma once
// CMetaserverTransport: the channel of the lobby server's session. Lobby clients reach it
// with a CClientTransport and the same handshake as a hosted game: they get a machine id
// and the (empty) game state, and may ask for its type and version. It does not read the
// commands clients send: each command packet of an accepted client is kept unparsed, as a
// CReceivedMessage tagged with the sender's address and port, for the lobby server's
// own processing (CSession::FetchIncomingMessages). Packets of peers that were never
// accepted (or were refused as banned) are dropped. Commands the lobby server posts
// itself run locally and go to every client, or to one client when aimed at it.

#include "net/enettransport.h"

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
	void SendCommand(CCommand* command) override;
	void Service(int mode) override;
	int GetServerType() override { return SESSION_TYPE_LOBBY_SERVER; }
	// The lobby serves whoever asks: every machine counts as present.
	bool IsMachinePresent(int, int) override { return true; }

	bool IsBound() const { return m_pHost != nullptr; }
	void SetServiceTimeout(int milliseconds) { m_ServiceTimeout = milliseconds; }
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
	void AcceptMachine(ENetPeer* peer);
	void HandleDisconnect(ENetPeer* peer);

	bool m_MachineLeft = false;
};
