#pragma once
// CClientTransport: the channel of a machine that joins a hosted game (and of the lobby
// client's link to the lobby server). It connects and asks for a machine id, follows the
// host's machine list and tick, receives the game state, sends its own commands to the
// host in tick-stamped batches at the end of every service, takes in the host's numbered
// command stream, asks a server for its type while comparing versions, and scans the
// local network for games (CLocalGameDiscovery).
//
// Connect blocks, as the front end expects; BeginConnect starts the same handshake
// without waiting, and every later Service carries it on. While a blocking call waits,
// it runs the wait pump when one is set (a host in the same process is served there);
// without one it waits on the socket in its services (a sleep only with a service
// time-out of 0), so that an answer is taken as soon as it comes.

#include "net/discovery.h"
#include "net/enettransport.h"

#include <chrono>
#include <functional>

class CClientTransport : public CENetTransport
{
public:
	// hostName: a host name or dotted address, resolved at once (0 when it cannot be).
	CClientTransport(CSession& session, const CString& hostName, uint16_t port, int incomingBandwidth,
	                 int outgoingBandwidth);
	// address: the server's IPv4 address, network byte order.
	CClientTransport(CSession& session, uint32_t address, uint16_t port, int incomingBandwidth,
	                 int outgoingBandwidth);
	~CClientTransport() override;

	// True when the session runs (4) or has its game state (6). A refusal (banned 9,
	// other version 10, rejoin refused 7) or no answer is false; the state tells which.
	bool Connect(bool reconnect, int value) override;
	void Disconnect(int milliseconds) override;
	void SendCommand(std::unique_ptr<CCommand> command) override;
	void Service(int mode) override;
	// The type query with version check; 0 when the server did not answer.
	int GetServerType() override;
	// Machine 0 (the host) while the link to it is up; any other machine while the host
	// has reported it present and not gone.
	bool IsMachinePresent(int kind, int machineId) override;
	bool IsTickstampConfirmed(uint16_t tickstamp) override;
	int32_t GetOwnAddress() const override { return static_cast<int32_t>(m_ServerAddress); }
	void SendCommands() override;

	std::vector<CSessionConfiguration> FindLocalGames() override;
	void StartDiscovery() override;
	void StopDiscovery() override;
	const CList<CSessionConfiguration*>& UpdateDiscovery() override;
	bool IsDiscovering() const override { return m_Discovery.IsDiscovering(); }
	CLocalGameDiscovery& GetDiscovery() { return m_Discovery; }

	// Starts the connection handshake without waiting.
	void BeginConnect();
	// Runs between polls of the blocking calls, in place of a sleep.
	void SetWaitPump(std::function<void()> pump) { m_WaitPump = std::move(pump); }
	void SetServiceTimeout(int milliseconds) { m_ServiceTimeout = milliseconds; }
	// The time-out the next service would wait for its first event: the service time-out
	// while this machine has nothing to send or run, 0 otherwise.
	int GetServiceWait() const;
	// Orders of its own not yet sent, or received commands the session has not taken.
	bool HasCommandsWaiting() const override;
	// Limits of Connect: for the link, then for the session's answer.
	void SetConnectTimeouts(std::chrono::milliseconds link, std::chrono::milliseconds answer)
	{
		m_LinkTimeout = link;
		m_AnswerTimeout = answer;
	}
	uint32_t GetServerAddress() const { return m_ServerAddress; }
	bool IsLinkUp() const { return m_LinkUp; }
	int GetQueuedOrderCount() const { return m_QueuedOrders.GetSize(); }

	// The packet paths of one received packet, callable without a socket.
	void HandleCommandPacket(const uint8_t* data, size_t size);
	void HandleControlPacket(const uint8_t* data, size_t size);

private:
	void Create(int incomingBandwidth, int outgoingBandwidth);
	void Wait(int milliseconds);
	ENetPeer* ServerPeer() const;
	CCommand* ReadCommand(const uint8_t* data, size_t size) const;

	CString m_HostName;
	uint32_t m_ServerAddress = 0;
	ENetPeer* m_pServerPeer = nullptr;
	CCommandQueue m_QueuedOrders;
	int m_OrderCounter = 1;
	int m_LastSentTick = 0;
	bool m_Sent = true;
	int m_LastTickHeard = 0;
	bool m_UpdateWatchRunning = false;
	std::chrono::steady_clock::time_point m_LastServiceEnd{};
	bool m_Connecting = false;
	bool m_LinkUp = false;
	bool m_KickedSelf = false;
	std::function<void()> m_WaitPump;
	std::chrono::milliseconds m_LinkTimeout{3000};
	std::chrono::milliseconds m_AnswerTimeout{30000};
	CLocalGameDiscovery m_Discovery;
};
