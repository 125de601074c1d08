#pragma once
// CENetTransport: what every network channel of a session has in common. It owns an
// ENet host, speaks the wire protocol (channel 0 carries commands, channel 1 control
// messages with an 8-byte little-endian header {type, value}), keeps a record per
// accepted machine, and broadcasts the queue of serialised commands.
//
// ENet is initialised by the first channel that lives and released by the last one
// (a process-wide reference count), so destroying one channel never pulls the library
// from under another.
//
// A peer of an accepted machine carries the machine id as its user data (the id itself
// in the pointer, null until accepted); a packet on channel 0 from a peer without one
// is dropped. A channel that admits machines (the host) also sends what it broadcasts
// only to such peers, so that a peer that merely connected, or was refused, kicked or
// banned, hears nothing of the game.

#include "core/list.h"
#include "files/blob.h"
#include "net/session.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;
typedef struct _ENetPacket ENetPacket;

// Control message types (channel 1).
enum EControlMessage : uint32_t
{
	MSG_ASSIGN_MACHINE_ID = 0,
	MSG_BACKUP_HOST_ADDRESS = 1,
	MSG_MACHINE_PRESENT = 2,
	MSG_MACHINE_LEFT = 3,
	MSG_TICK_RESET = 4,
	MSG_TICK = 5,
	MSG_BACKUP_HOST_ID = 7,
	MSG_CONNECTION_REQUEST = 8,
	MSG_REJOIN = 9,
	MSG_REJOIN_REFUSED = 11,
	MSG_TYPE_REQUEST = 12,
	MSG_VERSION_REQUEST = 13,
	MSG_SERVER_TYPE = 14,
	MSG_GAME_STATE = 15,
	MSG_KICK = 16,
	MSG_BANNED = 17,
	MSG_APPLICATION = 18,
	MSG_GAME_STATUS = 20,
	MSG_GAME_INFO_REQUEST = 21,
	MSG_VERSION_CHECK = 22,
};

inline constexpr int CHANNEL_COMMANDS = 0;
inline constexpr int CHANNEL_CONTROL = 1;
inline constexpr size_t CONTROL_HEADER_SIZE = 8;

// The record a host or lobby server keeps per accepted machine.
struct SClientRecord
{
	uint32_t m_Address = 0; // as ENet reports the peer (network byte order)
	uint16_t m_Port = 0;
	uint32_t m_LastIdentity = 0;
	int32_t m_MachineId = 0;
};

// Keeps ENet initialised while at least one holder lives.
bool AcquireENet();
void ReleaseENet();
int GetENetReferenceCount();

// Header encoding, byte by byte little-endian.
void EncodeControlHeader(uint8_t* target, uint32_t type, int32_t value);
// False when the packet is shorter than the header.
bool DecodeControlHeader(const uint8_t* data, size_t size, uint32_t& type, int32_t& value);

// The "version" block of a version, as sent after header {18, 0}.
void WriteVersionBlock(const CVersion& version, CBlob& target);
// Reads a "version" block; false when the bytes hold none.
bool ReadVersionBlock(const uint8_t* data, size_t size, CVersion& version);
// The "commandlist" block of the kept commands; false when writing failed (the target
// then holds nothing usable).
bool WriteGameStateBlock(const CCommandQueue& commands, CBlob& target);

// Resolves a dotted address or host name to an IPv4 address in network byte order; 0
// when it cannot.
uint32_t ResolveAddress(const CString& text);
// This computer's first IPv4 address (network byte order) and its text; looked up once
// per process. 0 and an empty text when there is none.
uint32_t GetOwnHostAddress();
const CString& GetOwnHostAddressText();

class CENetTransport : public CSessionTransport
{
public:
	CENetTransport(CSession& session, uint16_t port);
	~CENetTransport() override;

	bool InitialiseNetwork() override;
	bool SendMessage(const void* data, int size, int peer, bool reliable) override;
	int32_t GetMachineAddress(int machineId) const override;
	uint16_t GetMachinePort(int machineId) const override;
	uint16_t GetPort() const override;

	// Clears the peer's user data and logs the detection.
	virtual void OnConnectionDetected(ENetPeer* peer);
	// Sends header {15, 0} plus the "commandlist" block of the session's kept commands
	// (the bare header when there are none). A state that cannot be written whole is
	// not sent; false then, and when ENet refuses the packet.
	virtual bool SendGameState(int peer);
	// Broadcasts every queued command on channel 0 and empties the queue.
	virtual void SendCommands();
	// Header {18, 0} plus the payload to the peer; takes and deletes the payload.
	bool SendApplicationMessage(CBlob* payload, int peer);

	// Index of the first peer with that address and port (any state / connected); -1.
	int FindPeer(uint32_t address, uint16_t port) const;
	int FindConnectedPeer(uint32_t address, uint16_t port) const;
	int GetPeerIndex(const ENetPeer* peer) const;
	ENetPeer* GetPeer(int index) const;
	ENetHost* GetENetHost() const { return m_pHost; }

	// Paced sends: ENet walks a peer's whole queue of unsent packets on every send pass,
	// so thousands of packets waiting for many peers (a chat line to a full lobby channel)
	// make each pass cost peers x queue. With pacing on, at most PACED_SEND_BATCH packets
	// wait in ENet's queue per peer; the rest wait, in order, in the peer's own backlog
	// and go to ENet as it sends the earlier ones. What goes on the wire is unchanged.
	// Packets that go on the wire unacknowledged also wait in ENet's lists (and all go
	// back to its queue when a slow peer makes them time out), so new ones are handed
	// over only while less than PACED_TRANSIT_BYTES are on their way to the peer.
	static constexpr int PACED_SEND_BATCH = 64;
	static constexpr uint32_t PACED_TRANSIT_BYTES = 16 * 1024;
	void SetPacedSends(bool paced) { m_PacedSends = paced; }
	bool GetPacedSends() const { return m_PacedSends; }
	// Packets waiting in the backlog of one peer (by index), and in all.
	size_t GetBacklogSize(int index) const;
	size_t GetBacklogTotal() const;
	// Hands waiting packets to ENet for every peer whose ENet queue has been sent.
	void FeedBacklogs();
	// Drops what waits for the peer (it left, or its slot is taken anew).
	void ClearBacklog(const ENetPeer* peer);
	size_t GetOutgoingCount() const { return static_cast<size_t>(m_OutgoingQueue.GetSize()); }
	const std::map<int, SClientRecord>& GetClientRecords() const { return m_ClientRecords; }
	// Enters a machine's record as accepting its connection does (for replaying packets
	// without a socket).
	void AddClientRecord(const SClientRecord& record) { m_ClientRecords[record.m_MachineId] = record; }

	// The time-outs every new peer gets (ENet's minimum and maximum, ms): a peer whose
	// reliable data stays unacknowledged is taken for gone after the maximum, or after
	// the minimum once the waiting packet has been sent as often as ENet tries. 30 s and
	// 60 s unless a channel sets others.
	void SetPeerTimeouts(int minimumMs, int maximumMs);
	int GetPeerTimeoutMaximum() const { return m_PeerTimeoutMaximum; }

	// The machine id a peer carries; 0 when it carries none.
	static int GetPeerMachineId(const ENetPeer* peer);
	static void SetPeerMachineId(ENetPeer* peer, int machineId);

protected:
	// Sends a control message to one peer (index) on channel 1; false when refused.
	bool SendControl(ENetPeer* peer, uint32_t type, int32_t value, const void* payload = nullptr,
	                 size_t payloadSize = 0);
	void BroadcastControl(uint32_t type, int32_t value);
	// Queues the bytes reliably for the peer; with paced sends they may wait in the peer's
	// backlog first (see SetPacedSends). False when ENet refuses them.
	bool SendBytes(ENetPeer* peer, int channel, const void* data, size_t size);
	// To every connected peer, or with members only set to every connected peer that
	// carries the machine id of a record (an accepted machine).
	void BroadcastBytes(int channel, const void* data, size_t size);
	// Whether the peer is connected and carries the id of an accepted machine.
	bool IsMemberPeer(const ENetPeer& peer) const;
	void FreeHost();
	// Serves every waiting event of the ENet host, waiting up to the timeout (ms) for the
	// first (reading the socket once when m_OneReceivePassPerService is set): a new peer
	// gets the peer time-outs and OnConnectionDetected, packets go
	// to the handlers below by channel and are freed, other events are logged when asked.
	// Answers the last result of the service call (negative when it failed).
	int ServiceHostEvents(int timeout, bool logUnhandledEvents);
	// Lets go, as lost, every connected peer that has left a reliable packet without its
	// acknowledgement for the peer's longest time-out (ServiceHostEvents calls it).
	void DropTimedOutPeers();
	// What ServiceHostEvents hands over; each does nothing unless a transport serves it.
	virtual void OnControlPacket(ENetPeer* peer, const uint8_t* data, size_t size);
	virtual void OnCommandPacket(ENetPeer* peer, const uint8_t* data, size_t size);
	virtual void OnPeerDisconnected(ENetPeer* peer);
	// Address text of a peer for log lines: "<address as unsigned> <port>".
	static CString DescribePeer(const ENetPeer* peer);
	// The same as an operator reads it: "<dotted address>:<port>".
	static CString DescribePeerAddress(const ENetPeer* peer);

	ENetHost* m_pHost = nullptr;
	CList<CBlob*> m_OutgoingQueue;
	std::map<int, SClientRecord> m_ClientRecords;
	bool m_ENetHeld = false;
	// Broadcasts reach accepted machines only (set by the host).
	bool m_BroadcastToMembersOnly = false;
	// ServiceHostEvents reads the socket once and serves what that read brought, instead
	// of reading again until nothing more has come (set by the host).
	bool m_OneReceivePassPerService = false;
	int m_PeerTimeoutMinimum = 30000;
	int m_PeerTimeoutMaximum = 60000;

private:
	struct SPacedPacket
	{
		ENetPacket* m_pPacket = nullptr; // holds one reference of its own while it waits
		int m_Channel = 0;
	};
	struct SPeerPacing
	{
		std::deque<SPacedPacket> m_Backlog;
		int m_Handed = 0; // packets given to ENet since its queue was last seen empty
	};
	// Queues the packet for the peer, directly or through its backlog.
	bool QueuePacket(ENetPeer* peer, int channel, ENetPacket* packet);
	void ClearAllBacklogs();

	bool m_PacedSends = false;
	std::vector<SPeerPacing> m_Pacing; // by peer index, sized with the host
	size_t m_BacklogTotal = 0;
};
