/*
 * Carries a session's traffic over an ENet host and converts control headers, version blocks and
 * command lists to and from bytes. Outgoing data becomes reliable packets, which go straight to
 * ENet or, with pacing on, through a backlog per peer that ServiceHostEvents feeds after each
 * round. Incoming events are sorted there by type and channel and passed to virtual handlers that
 * derived transports fill in. The ENet library itself is shared through a counted reference, so a
 * host has to be destroyed before its transport gives that reference back.
 */
#include "net/enettransport.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "net/command.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <exception>
#include <mutex>

// A macro rather than a function, so that __LINE__ gives the line of the log call itself.
#define NET_LOG MakeLogStream("server", __LINE__, LOG_MESSAGING_DEBUG)

namespace
{
// Held across the library's start and stop as well as the count, so that one thread cannot start
// ENet while another is shutting it down.
std::mutex g_ENetMutex;
int g_ENetReferences = 0;

// Writes the kept commands as the entries of the "commandlist" block.
class CCommandListBlock : public CPersistent
{
public:
	// Keeps a reference, not a copy: the queue must outlive this object.
	explicit CCommandListBlock(const CCommandQueue& commands) : m_Commands(commands) {}
	void Write(CWriter& writer) const override
	{
		for (CCommand* command : m_Commands)
			writer.WriteKeyedObject(command->GetType(), *command);
	}

private:
	const CCommandQueue& m_Commands;
};

// Reads the first keyed version block of a payload.
class CVersionHolder : public CPersistent
{
public:
	explicit CVersionHolder(CVersion& version) : m_Version(version) {}
	void ReadToken(CReader& reader, int key) override
	{
		if (key == KW_version && !m_Found)
		{
			// The flag is set only after the read returns, so a block that throws halfway does not
			// count as found. Later version blocks are skipped, and the first one stands.
			reader.ReadObject(m_Version);
			m_Found = true;
		}
		else
			reader.SkipBlock();
	}
	bool m_Found = false;

private:
	CVersion& m_Version;
};
}

bool AcquireENet()
{
	std::lock_guard<std::mutex> lock(g_ENetMutex);
	// A failed start leaves the count at 0, so the next caller tries again. With the count above 0
	// the library is not initialised a second time.
	if (g_ENetReferences == 0 && enet_initialize() != 0)
		return false;
	++g_ENetReferences;
	return true;
}

// Each call must pair with one AcquireENet that returned true; an extra call would take away the
// reference of another holder. At a count of 0 the call does nothing.
void ReleaseENet()
{
	std::lock_guard<std::mutex> lock(g_ENetMutex);
	if (g_ENetReferences > 0 && --g_ENetReferences == 0)
		enet_deinitialize();
}

int GetENetReferenceCount()
{
	std::lock_guard<std::mutex> lock(g_ENetMutex);
	return g_ENetReferences;
}

void EncodeControlHeader(uint8_t* target, uint32_t type, int32_t value)
{
	// Shifting the unsigned form keeps the bit pattern of negative values. Type 18 with value -2
	// gives the bytes 12 00 00 00 FE FF FF FF in hexadecimal, whatever the byte order of the
	// machine.
	const uint32_t word = static_cast<uint32_t>(value);
	for (int i = 0; i < 4; ++i)
	{
		target[i] = static_cast<uint8_t>(type >> (8 * i));
		target[4 + i] = static_cast<uint8_t>(word >> (8 * i));
	}
}

bool DecodeControlHeader(const uint8_t* data, size_t size, uint32_t& type, int32_t& value)
{
	// On a refusal neither output is touched. Bytes beyond the header are allowed, since a payload
	// may follow it.
	if (data == nullptr || size < CONTROL_HEADER_SIZE)
		return false;
	uint32_t word = 0;
	type = 0;
	// Runs from the highest byte down, so that each shift makes room for the next lower one; this
	// undoes EncodeControlHeader.
	for (int i = 3; i >= 0; --i)
	{
		type = (type << 8) | data[i];
		word = (word << 8) | data[4 + i];
	}
	value = static_cast<int32_t>(word);
	return true;
}

void WriteVersionBlock(const CVersion& version, CBlob& target)
{
	CMemoryFile file(&target, true, CFile::MODE_BINARY);
	CWriter writer(&file, false);
	writer.WriteKeyedObject(KW_version, version);
}

bool ReadVersionBlock(const uint8_t* data, size_t size, CVersion& version)
{
	CBlob bytes(data, size);
	CMemoryFile file(&bytes, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	// Marks the input as coming from a peer before the reader is built on the lexer and anything
	// is parsed.
	lexer.SetOrigin(EInputOrigin::PEER);
	CReader reader(lexer, "UNNAMED_SESSION");
	CVersionHolder holder(version);
	try
	{
		// The version is filled in place while reading, so its content counts only when the
		// function answers true. That takes both a read without an exception and a version block
		// among the keys.
		holder.ReadBlock(reader);
	}
	catch (const std::exception&)
	{
		return false;
	}
	return holder.m_Found;
}

bool WriteGameStateBlock(const CCommandQueue& commands, CBlob& target)
{
	try
	{
		// File and writer live inside the try block, so both are destroyed before the handler
		// clears the target, and before a caller uses the bytes.
		CMemoryFile file(&target, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		writer.WriteKeyedObject(KW_commandlist, CCommandListBlock(commands));
	}
	catch (const std::exception&)
	{
		target.Clear();
		return false;
	}
	return true;
}

uint32_t ResolveAddress(const CString& text)
{
	if (text.IsEmpty())
		return 0;
	in_addr numeric{};
	// A dotted address is settled here without a name lookup, which could block. inet_pton already
	// yields network byte order, as ENet uses for its host field.
	if (inet_pton(AF_INET, text.GetCharPtr(), &numeric) == 1)
		return numeric.s_addr;
	addrinfo hints{};
	hints.ai_family = AF_INET;
	addrinfo* result = nullptr;
	if (getaddrinfo(text.GetCharPtr(), nullptr, &hints, &result) != 0 || result == nullptr)
		return 0;
	uint32_t address = 0;
	// Takes the first IPv4 entry; the list belongs to this function and is freed after the address
	// has been copied out.
	for (addrinfo* entry = result; entry; entry = entry->ai_next)
		if (entry->ai_family == AF_INET)
		{
			address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
			break;
		}
	freeaddrinfo(result);
	return address;
}

namespace
{
struct SOwnAddress
{
	uint32_t m_Address = 0;
	CString m_Text;
};

const SOwnAddress& OwnAddress()
{
	// A static local is initialised once, even when threads arrive together. A failure is kept
	// too: if the name does not resolve the first time, the address stays 0 for the life of the
	// process.
	static const SOwnAddress own = [] {
		SOwnAddress result;
		char name[256] = {};
		// One byte is held back from the zeroed buffer, so the name is terminated even if
		// gethostname cuts it short.
		if (gethostname(name, sizeof(name) - 1) == 0)
			result.m_Address = ResolveAddress(name);
		if (result.m_Address != 0)
		{
			char text[INET_ADDRSTRLEN] = {};
			in_addr address{};
			address.s_addr = result.m_Address;
			if (inet_ntop(AF_INET, &address, text, sizeof(text)))
				result.m_Text = text;
		}
		return result;
	}();
	return own;
}
}

uint32_t GetOwnHostAddress()
{
	return OwnAddress().m_Address;
}

const CString& GetOwnHostAddressText()
{
	return OwnAddress().m_Text;
}

// Channel base ---------------------------------------------------------------------------

CENetTransport::CENetTransport(CSession& session, uint16_t port) : CSessionTransport(session, port)
{
	// A constructor cannot answer false, so a failure is only remembered here; InitialiseNetwork
	// tries again and reports it.
	m_ENetHeld = AcquireENet();
}

CENetTransport::~CENetTransport()
{
	// The host goes first because destroying it needs the library, which ReleaseENet may shut
	// down.
	FreeHost();
	m_OutgoingQueue.RemoveAndDeleteAll();
	if (m_ENetHeld)
		ReleaseENet();
}

void CENetTransport::FreeHost()
{
	if (m_pHost)
	{
		// Backlogs are found through the host's peer array, so they must be emptied while the host
		// still exists. Otherwise the references they hold on waiting packets would never be given
		// up.
		ClearAllBacklogs();
		enet_host_destroy(m_pHost);
		m_pHost = nullptr;
	}
}

bool CENetTransport::InitialiseNetwork()
{
	if (!m_ENetHeld)
		m_ENetHeld = AcquireENet();
	return m_ENetHeld;
}

int CENetTransport::GetPeerMachineId(const ENetPeer* peer)
{
	// The pointer is a number in disguise and must never be dereferenced: id 7 is stored as
	// pointer value 7, and id 0 is the same as null, meaning no machine.
	return peer ? static_cast<int>(reinterpret_cast<intptr_t>(peer->data)) : 0;
}

void CENetTransport::SetPeerMachineId(ENetPeer* peer, int machineId)
{
	if (peer)
		peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(machineId));
}

CString CENetTransport::DescribePeer(const ENetPeer* peer)
{
	if (!peer)
		return CString();
	std::string text = std::to_string(peer->address.host) + " " + std::to_string(peer->address.port);
	return CString(text);
}

CString CENetTransport::DescribePeerAddress(const ENetPeer* peer)
{
	if (!peer)
		return CString();
	char text[INET_ADDRSTRLEN] = {};
	in_addr address{};
	address.s_addr = peer->address.host;
	if (!inet_ntop(AF_INET, &address, text, sizeof(text)))
		text[0] = '\0';
	return CString((std::string(text) + ":" + std::to_string(peer->address.port)).c_str());
}

void CENetTransport::SetPeerTimeouts(int minimumMs, int maximumMs)
{
	// ENet reads a time-out of 0 as a request for its own default, so both figures are kept at 1
	// or more. The minimum also never exceeds the maximum: 5000 and 3000 become 3000 and 3000.
	m_PeerTimeoutMaximum = maximumMs > 0 ? maximumMs : 1;
	m_PeerTimeoutMinimum = minimumMs > 0 && minimumMs <= m_PeerTimeoutMaximum ? minimumMs : m_PeerTimeoutMaximum;
	if (!m_pHost)
		return;
	// The peers already connected keep up with the new figures too.
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
		if (m_pHost->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
			enet_peer_timeout(&m_pHost->peers[i], 0, static_cast<enet_uint32>(m_PeerTimeoutMinimum),
			                  static_cast<enet_uint32>(m_PeerTimeoutMaximum));
}

ENetPeer* CENetTransport::GetPeer(int index) const
{
	if (!m_pHost || index < 0 || static_cast<size_t>(index) >= m_pHost->peerCount)
		return nullptr;
	return &m_pHost->peers[index];
}

int CENetTransport::GetPeerIndex(const ENetPeer* peer) const
{
	// Only a pointer into this host's own peer array has an index; the subtraction below would be
	// meaningless for another one.
	if (!m_pHost || !peer || peer < m_pHost->peers || peer >= m_pHost->peers + m_pHost->peerCount)
		return -1;
	return static_cast<int>(peer - m_pHost->peers);
}

int CENetTransport::FindPeer(uint32_t address, uint16_t port) const
{
	if (!m_pHost)
		return -1;
	// The state is not looked at, so the match need not be connected; FindConnectedPeer asks for
	// that. Addresses are compared in network byte order.
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
		if (m_pHost->peers[i].address.host == address && m_pHost->peers[i].address.port == port)
			return static_cast<int>(i);
	return -1;
}

int CENetTransport::FindConnectedPeer(uint32_t address, uint16_t port) const
{
	if (!m_pHost)
		return -1;
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
	{
		const ENetPeer& peer = m_pHost->peers[i];
		if (peer.state == ENET_PEER_STATE_CONNECTED && peer.address.host == address && peer.address.port == port)
			return static_cast<int>(i);
	}
	return -1;
}

bool CENetTransport::SendBytes(ENetPeer* peer, int channel, const void* data, size_t size)
{
	if (!peer)
		return false;
	// ENet copies the bytes into the packet, so the caller may free or reuse its buffer at once.
	ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
	if (!packet)
		return false;
	if (!QueuePacket(peer, channel, packet))
	{
		// A packet that was not queued still belongs to the caller.
		if (packet->referenceCount == 0)
			enet_packet_destroy(packet);
		return false;
	}
	return true;
}

bool CENetTransport::QueuePacket(ENetPeer* peer, int channel, ENetPacket* packet)
{
	// Without pacing, or for a peer outside this host, the index is -1 and the packet goes
	// straight to ENet.
	const int index = m_PacedSends ? GetPeerIndex(peer) : -1;
	if (index < 0)
		return enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) == 0;
	if (m_Pacing.size() < m_pHost->peerCount)
		m_Pacing.resize(m_pHost->peerCount);
	SPeerPacing& pacing = m_Pacing[static_cast<size_t>(index)];
	// An empty queue means ENet has sent what it was given, so a new batch may begin.
	if (enet_list_empty(&peer->outgoingCommands))
		pacing.m_Handed = 0;
	// A packet may go directly only when nothing waits before it, or it would overtake older ones.
	// If 64 packets were handed over and ENet's queue is not yet empty, the 65th goes to the
	// backlog.
	if (pacing.m_Backlog.empty() && pacing.m_Handed < PACED_SEND_BATCH && peer->reliableDataInTransit < PACED_TRANSIT_BYTES)
	{
		if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0)
			return false;
		++pacing.m_Handed;
		return true;
	}
	// Refused as ENet would refuse it when handed over.
	if (peer->state != ENET_PEER_STATE_CONNECTED || channel < 0 || static_cast<size_t>(channel) >= peer->channelCount ||
	    packet->dataLength > m_pHost->maximumPacketSize)
		return false;
	// A new packet starts with a count of 0. This reference keeps the callers, which destroy a
	// packet still at 0, from freeing one that waits here.
	++packet->referenceCount;
	pacing.m_Backlog.push_back(SPacedPacket{packet, channel});
	++m_BacklogTotal;
	return true;
}

void CENetTransport::FeedBacklogs()
{
	if (!m_pHost || m_BacklogTotal == 0)
		return;
	for (size_t index = 0; index < m_Pacing.size() && index < m_pHost->peerCount; ++index)
	{
		SPeerPacing& pacing = m_Pacing[index];
		if (pacing.m_Backlog.empty())
			continue;
		ENetPeer* peer = &m_pHost->peers[index];
		if (peer->state != ENET_PEER_STATE_CONNECTED)
		{
			ClearBacklog(peer);
			continue;
		}
		// ENet must have emptied its queue and have less than 16384 bytes unacknowledged. The test
		// is made once per peer and batch, not per packet.
		if (!enet_list_empty(&peer->outgoingCommands) || peer->reliableDataInTransit >= PACED_TRANSIT_BYTES)
			continue;
		pacing.m_Handed = 0;
		while (!pacing.m_Backlog.empty() && pacing.m_Handed < PACED_SEND_BATCH)
		{
			// Copied before the pop, which destroys the element in the deque.
			const SPacedPacket waiting = pacing.m_Backlog.front();
			pacing.m_Backlog.pop_front();
			--m_BacklogTotal;
			// A packet refused at this point is dropped and does not use up a place in the batch.
			if (enet_peer_send(peer, static_cast<enet_uint8>(waiting.m_Channel), waiting.m_pPacket) == 0)
				++pacing.m_Handed;
			// ENet holds its own reference now (or refused the packet): drop the backlog's.
			if (--waiting.m_pPacket->referenceCount == 0)
				enet_packet_destroy(waiting.m_pPacket);
		}
	}
}

void CENetTransport::ClearBacklog(const ENetPeer* peer)
{
	const int index = GetPeerIndex(peer);
	if (index < 0 || static_cast<size_t>(index) >= m_Pacing.size())
		return;
	SPeerPacing& pacing = m_Pacing[static_cast<size_t>(index)];
	// A broadcast packet can wait in several backlogs at once, so it is destroyed only when the
	// last reference goes.
	for (const SPacedPacket& waiting : pacing.m_Backlog)
		if (--waiting.m_pPacket->referenceCount == 0)
			enet_packet_destroy(waiting.m_pPacket);
	m_BacklogTotal -= pacing.m_Backlog.size();
	pacing.m_Backlog.clear();
	pacing.m_Handed = 0;
}

void CENetTransport::ClearAllBacklogs()
{
	if (!m_pHost)
		return;
	for (size_t index = 0; index < m_Pacing.size() && index < m_pHost->peerCount; ++index)
		ClearBacklog(&m_pHost->peers[index]);
	m_Pacing.clear();
	m_BacklogTotal = 0;
}

size_t CENetTransport::GetBacklogSize(int index) const
{
	// The pacing table is sized by the first paced send, so a valid peer index can still lie
	// beyond it; nothing waits for that peer then.
	return index >= 0 && static_cast<size_t>(index) < m_Pacing.size() ? m_Pacing[static_cast<size_t>(index)].m_Backlog.size()
	                                                                 : 0;
}

size_t CENetTransport::GetBacklogTotal() const
{
	return m_BacklogTotal;
}

bool CENetTransport::IsMemberPeer(const ENetPeer& peer) const
{
	if (peer.state != ENET_PEER_STATE_CONNECTED)
		return false;
	const int id = GetPeerMachineId(&peer);
	// The id alone is not enough: once its record is erased, a peer that is still connected stops
	// being a member.
	return id != 0 && m_ClientRecords.find(id) != m_ClientRecords.end();
}

void CENetTransport::BroadcastBytes(int channel, const void* data, size_t size)
{
	if (!m_pHost)
		return;
	ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
	if (!packet)
		return;
	if (!m_BroadcastToMembersOnly)
	{
		// ENet takes over the packet here and frees it itself if no peer took it, so it must not
		// be touched afterwards.
		enet_host_broadcast(m_pHost, static_cast<enet_uint8>(channel), packet);
		return;
	}
	// One packet for every member; each queued send holds a reference to it.
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
	{
		ENetPeer& peer = m_pHost->peers[i];
		if (IsMemberPeer(peer))
			QueuePacket(&peer, channel, packet);
	}
	// Still 0 when there was no member or each send was refused; nobody else would free it then.
	if (packet->referenceCount == 0)
		enet_packet_destroy(packet);
}

bool CENetTransport::SendControl(ENetPeer* peer, uint32_t type, int32_t value, const void* payload, size_t payloadSize)
{
	if (!peer)
		return false;
	CBlob message(CONTROL_HEADER_SIZE);
	EncodeControlHeader(message.GetData(), type, value);
	if (payload && payloadSize > 0)
		message.Append(payload, payloadSize);
	return SendBytes(peer, CHANNEL_CONTROL, message.GetData(), message.GetSize());
}

void CENetTransport::BroadcastControl(uint32_t type, int32_t value)
{
	uint8_t header[CONTROL_HEADER_SIZE];
	EncodeControlHeader(header, type, value);
	BroadcastBytes(CHANNEL_CONTROL, header, sizeof(header));
}

bool CENetTransport::SendMessage(const void* data, int size, int peer, bool reliable)
{
	(void)reliable; // every message of the protocol travels reliably
	if (!m_pHost || size < 0)
		return false;
	if (peer == -1)
	{
		// A broadcast answers true without telling whether anyone received it.
		BroadcastBytes(CHANNEL_CONTROL, data, static_cast<size_t>(size));
		return true;
	}
	ENetPeer* target = GetPeer(peer);
	if (!SendBytes(target, CHANNEL_CONTROL, data, static_cast<size_t>(size)))
	{
		NET_LOG << "Failed to send message to " << DescribePeer(target);
		return false;
	}
	return true;
}

int32_t CENetTransport::GetMachineAddress(int machineId) const
{
	auto found = m_ClientRecords.find(machineId);
	// The unsigned address is reinterpreted as signed, so one with its top bit set comes out
	// negative; a caller should compare with -1, not test the sign.
	return found == m_ClientRecords.end() ? -1 : static_cast<int32_t>(found->second.m_Address);
}

uint16_t CENetTransport::GetMachinePort(int machineId) const
{
	auto found = m_ClientRecords.find(machineId);
	return found == m_ClientRecords.end() ? 0xFFFF : found->second.m_Port;
}

uint16_t CENetTransport::GetPort() const
{
	// A host bound to port 0 reports the port the system chose.
	if (m_pHost && m_Port == 0)
		return m_pHost->address.port;
	return m_Port;
}

void CENetTransport::OnConnectionDetected(ENetPeer* peer)
{
	// ENet reuses peer slots. Without this, a newcomer could carry the machine id of the slot's
	// former user and pass for a member.
	if (peer)
		peer->data = nullptr;
	NET_LOG << "CONNECTION DETECTED";
}

bool CENetTransport::SendGameState(int peer)
{
	ENetPeer* target = GetPeer(peer);
	CBlob message(CONTROL_HEADER_SIZE);
	EncodeControlHeader(message.GetData(), MSG_GAME_STATE, 0);
	const CCommandQueue& kept = m_Session.GetKeptCommands();
	if (!kept.IsEmpty())
	{
		CBlob block;
		if (!WriteGameStateBlock(kept, block))
		{
			// A partial state would leave the joining machine out of step for good.
			NET_LOG << "Failed to send gamestate to " << DescribePeer(target);
			return false;
		}
		// The block follows the header in the same packet, so the receiver gets both or neither.
		message.Append(block);
	}
	if (!SendBytes(target, CHANNEL_CONTROL, message.GetData(), message.GetSize()))
	{
		NET_LOG << "Failed to send gamestate to " << DescribePeer(target);
		return false;
	}
	return true;
}

void CENetTransport::SendCommands()
{
	const int count = m_OutgoingQueue.GetSize();
	if (count > 0)
	{
		NET_LOG << "Sending " << count << " commands";
		for (CBlob* blob : m_OutgoingQueue)
			BroadcastBytes(CHANNEL_COMMANDS, blob->GetData(), blob->GetSize());
	}
	// The blobs can be deleted at once, because each broadcast has copied its bytes into a packet.
	m_OutgoingQueue.RemoveAndDeleteAll();
}

bool CENetTransport::SendApplicationMessage(CBlob* payload, int peer)
{
	bool sent = false;
	if (payload)
		sent = SendControl(GetPeer(peer), MSG_APPLICATION, 0, payload->GetData(), payload->GetSize());
	if (!sent)
		NET_LOG << "Failed to send app initmessage";
	// Deleted whether or not the send worked, so the caller must not use the payload after the
	// call. Null is harmless here and counts as a failure.
	delete payload;
	return sent;
}

int CENetTransport::ServiceHostEvents(int timeout, bool logUnhandledEvents)
{
	ENetEvent event;
	int result = 0;
	// Only the first call waits the time-out, so that machines sending more often than it
	// do not keep the host in this loop.
	enet_uint32 wait = static_cast<enet_uint32>(timeout);
	bool first = true;
	// The host is tested on each round because a handler may free it. After the first event, a
	// single-pass transport only takes events already gathered, while others read the socket again
	// without waiting.
	while (m_pHost &&
	       (result = first || !m_OneReceivePassPerService ? enet_host_service(m_pHost, &event, wait)
	                                                      : enet_host_check_events(m_pHost, &event)) > 0)
	{
		wait = 0;
		first = false;
		switch (event.type)
		{
		case ENET_EVENT_TYPE_CONNECT:
			// Cleared before the handler runs, so that whatever the handler queues for the new
			// peer is kept and nothing meant for the slot's former user is sent.
			ClearBacklog(event.peer);
			enet_peer_timeout(event.peer, 0, static_cast<enet_uint32>(m_PeerTimeoutMinimum),
			                  static_cast<enet_uint32>(m_PeerTimeoutMaximum));
			OnConnectionDetected(event.peer);
			break;
		case ENET_EVENT_TYPE_DISCONNECT:
			ClearBacklog(event.peer);
			OnPeerDisconnected(event.peer);
			break;
		case ENET_EVENT_TYPE_RECEIVE:
			if (event.channelID == CHANNEL_CONTROL)
				OnControlPacket(event.peer, event.packet->data, event.packet->dataLength);
			else if (event.channelID == CHANNEL_COMMANDS)
				OnCommandPacket(event.peer, event.packet->data, event.packet->dataLength);
			// The handlers get pointers into the packet, valid only during their call. Packets on
			// other channels are freed unread.
			enet_packet_destroy(event.packet);
			break;
		default:
			if (logUnhandledEvents)
				NET_LOG << "Unhandled network event";
			break;
		}
	}
	// After a failed service call no peer is judged as timed out.
	if (result >= 0)
		DropTimedOutPeers();
	// ENet has just sent what it could: give it the next packets that wait.
	FeedBacklogs();
	return result;
}

void CENetTransport::DropTimedOutPeers()
{
	// ENet compares a silent peer's wait with its time-out only when one of the packets
	// it has not acknowledged is due to be sent again, and those resends come at doubling
	// intervals: over a link whose round trip was slow (a busy machine) the first check
	// past the time-out came up to twice the time-out late (8 s set, 14 s taken). The
	// time-out holds at every service here, as ENet's own rule: the longest a reliable
	// packet may wait for its acknowledgement.
	for (size_t i = 0; m_pHost && i < m_pHost->peerCount; ++i)
	{
		ENetPeer& peer = m_pHost->peers[i];
		// An earliestTimeout of 0 means no reliable packet is overdue. With a maximum of 8000, a
		// packet waiting since 100000 costs the peer its connection at service time 108000, not at
		// 107999. The macro copes with the clock wrapping round.
		if ((peer.state != ENET_PEER_STATE_CONNECTED && peer.state != ENET_PEER_STATE_DISCONNECT_LATER) ||
		    peer.earliestTimeout == 0 ||
		    ENET_TIME_DIFFERENCE(m_pHost->serviceTime, peer.earliestTimeout) < peer.timeoutMaximum)
			continue;
		NET_LOG << "No acknowledgement from " << DescribePeerAddress(&peer) << " within " << peer.timeoutMaximum
		        << " ms: the connection is lost";
		ClearBacklog(&peer);
		// enet_peer_reset raises no disconnect event, so the handler is called by hand, and before
		// the reset, while the peer still has its state and machine id.
		OnPeerDisconnected(&peer);
		enet_peer_reset(&peer);
	}
}

void CENetTransport::OnControlPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	(void)peer;
	(void)data;
	(void)size;
}

void CENetTransport::OnCommandPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	(void)peer;
	(void)data;
	(void)size;
}

void CENetTransport::OnPeerDisconnected(ENetPeer* peer)
{
	(void)peer;
}
