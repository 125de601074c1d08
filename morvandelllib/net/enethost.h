#pragma once
// CHostTransport: the channel of the machine that hosts a multiplayer game. It accepts
// joining machines and gives each a machine id (2, 3, ...), tells every machine who is
// present and which machine is the backup host, keeps the session tick and spreads it
// every 11th service, numbers every command of every machine with one global identity
// (the first is 2) and relays it to all machines, answers type, version and game-info
// queries, and refuses banned addresses.
//
// Only accepted machines are heard on the command channel, and only they hear the game:
// ticks, relayed commands, membership news and application messages broadcast by the
// host reach the peers that carry a machine id, never a peer that merely connected. A
// banned address gets the ban message and its peer is then disconnected; a kicked
// machine's peer loses its machine id and is disconnected after the kick message.
// Commands that only the authority may issue (CCommand::IsAuthorityOnly) are dropped
// when a client sends them.
// Every command is stamped with the machine id of its real sender (CCommand's sender
// machine) before it is checked, kept or relayed.
//
// Hostile peers cannot fill the game (ApplyLimits, from the session's hosting settings):
// one address holds at most a few connections at once (ENet refuses the rest, half-open
// ones included), a connection that has not asked to join within the request wait is
// dropped ("Dropped connection ... it did not ask to join within N s"), and a machine
// that acknowledges nothing is taken for gone after the peer time-out.
//
// A service waits for the network only while the host has nothing to run: once
// commands wait to be executed (the host's own, just posted), it takes what has come
// and returns at once.

#include "net/enettransport.h"

#include <chrono>
#include <cstdint>
#include <vector>

class CHostTransport : public CENetTransport
{
public:
	// addressText: "localhost" binds to every local address; any other text is resolved
	// (every local address when that fails).
	CHostTransport(CSession& session, const CString& addressText, uint16_t port, int peerLimit, int incomingBandwidth,
	               int outgoingBandwidth);
	// address: IPv4 address in network byte order.
	CHostTransport(CSession& session, uint32_t address, uint16_t port, int peerLimit, int incomingBandwidth,
	               int outgoingBandwidth);
	~CHostTransport() override;

	// True when the host is bound and machines can join; false when the bound host could
	// not be created (the channel then runs unbound so that the local game goes on).
	bool Connect(bool reconnect, int value) override;
	void Disconnect(int milliseconds) override;
	void SendCommand(std::unique_ptr<CCommand> command) override;
	void Service(int mode) override;
	CCommandQueue& GetReceivedCommands() override;
	int GetServerType() override { return SESSION_TYPE_HOST; }
	// Machine 0 (this host) and every machine of the session: the host's own and each
	// accepted one until it leaves, is kicked or dropped.
	bool IsMachinePresent(int kind, int machineId) override;
	void KickMachine(int machineId) override;
	int32_t GetOwnAddress() const override;

	bool IsBound() const { return m_Bound; }
	int GetBackupHostId() const { return m_BackupHostId; }
	int GetCommandCounter() const { return m_CommandCounter; }
	void SetServiceTimeout(int milliseconds) { m_ServiceTimeout = milliseconds; }
	// The connections per address, the request wait and the peer time-out of the settings.
	void ApplyLimits(const CHostingSettings& settings);
	// How long a connection may stay without asking to join (the settings give seconds).
	void SetRequestWait(std::chrono::milliseconds wait) { m_RequestWait = wait; }
	std::chrono::milliseconds GetRequestWait() const { return m_RequestWait; }
	// The connections one address may hold at once.
	size_t GetConnectionsPerAddress() const;
	// The time-out the next service would wait for its first event: the service time-out
	// while the host has nothing to run, 0 once commands wait.
	int GetServiceWait() const;
	// The host's own commands not yet run, or received ones the session has not taken.
	bool HasCommandsWaiting() const override;
	// Connections that have not asked to join yet.
	int CountWaitingConnections() const;

	// The packet paths of one received packet, callable without a socket. The peer may be
	// null: answers to it are then skipped.
	void HandleControlPacket(ENetPeer* peer, const uint8_t* data, size_t size);
	// machineId: the id the sending peer carries (0: none, the packet is dropped).
	void HandleCommandPacket(int machineId, const uint8_t* data, size_t size);

private:
	void OnControlPacket(ENetPeer* peer, const uint8_t* data, size_t size) override;
	void OnCommandPacket(ENetPeer* peer, const uint8_t* data, size_t size) override;
	void OnPeerDisconnected(ENetPeer* peer) override;
	void OnConnectionDetected(ENetPeer* peer) override;
	// Drops every connection that has waited longer than the request wait without asking
	// to join.
	void DropSilentConnections();
	void Create(uint32_t bindAddress, int peerLimit, int incomingBandwidth, int outgoingBandwidth);
	void AcceptMachine(ENetPeer* peer);
	void HandleDisconnect(ENetPeer* peer);
	void AnnounceBackupHost(int machineId, uint32_t address);

	int m_BackupHostId = 0;
	int m_TickPeriod = 10;
	int m_TickCounter = 0;
	CCommandQueue m_OwnCommands;
	int m_CommandCounter = 1;
	bool m_Bound = false;
	bool m_MachineLeft = false;
	std::chrono::milliseconds m_RequestWait{CHostingSettings::DEFAULT_REQUEST_WAIT_SECONDS * 1000};
	// When each peer (by index) connected, while it has not asked to join; the epoch when
	// it has or when the slot is free.
	std::vector<std::chrono::steady_clock::time_point> m_ConnectedAt;
	int m_WaitingConnections = 0;
};
