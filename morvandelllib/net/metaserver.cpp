/*
 * Runs the server end of a lobby session on one ENet host, which the constructor binds. Service is
 * the heartbeat: it takes in the host's events, sends the queued commands and tells the session's
 * observers when machines have left. A connection request goes through AcceptMachine, whose client
 * record is what later lets that peer's command packets through as unparsed messages. Departures,
 * whether seen by ENet or forced by DropConnection, meet in HandleDisconnect, which updates the
 * session and raises m_MachineLeft for the next Service.
 */
#include "net/metaserver.h"

#include "log/logstream.h"
#include "net/command.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <string>

#define NET_LOG MakeLogStream("server", __LINE__, LOG_MESSAGING_DEBUG)
// What an operator reads: the limits the server enforces.
#define LIMIT_LOG LOG_STREAM(LOG_METASERVER)

namespace
{
double SteadySeconds()
{
	using namespace std::chrono;
	// Only the difference between two readings matters, and a steady clock does not jump when the
	// system time is set.
	return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

CString FormatIPv4Address(uint32_t address)
{
	uint8_t bytes[4];
	std::memcpy(bytes, &address, sizeof(bytes));
	return CString(std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
	               std::to_string(bytes[3]));
}

CString FormatPeerAddress(uint32_t address, uint16_t port)
{
	return FormatIPv4Address(address) + ":" + CString(std::to_string(port));
}

CMetaserverTransport::CMetaserverTransport(CSession& session, const CString& addressText, uint16_t port,
                                           int peerLimit)
	: CENetTransport(session, port), m_Clock(&SteadySeconds)
{
	if (!m_ENetHeld)
		return;
	ENetAddress address{};
	address.host = addressText == CString("localhost") ? ENET_HOST_ANY : ResolveAddress(addressText);
	address.port = port;
	// ENet can number at most 4095 peers. A limit of 200 is taken as it is, while 0, a negative
	// value or the default 10000 all give 4095.
	const size_t peers = static_cast<size_t>(peerLimit > 0 && peerLimit <= ENET_PROTOCOL_MAXIMUM_PEER_ID
	                                             ? peerLimit
	                                             : ENET_PROTOCOL_MAXIMUM_PEER_ID);
	m_pHost = enet_host_create(&address, peers, 2, 0, 0);
	if (m_pHost)
	{
		// One entry per peer slot, sized once here; an index from GetPeerIndex fits it for the
		// life of the host.
		m_ConnectedAt.assign(m_pHost->peerCount, 0.0);
		NET_LOG << "META SERVER STARTED";
	}
	else
		NET_LOG << "Could not bind the lobby server to port " << static_cast<int>(port);
}

CMetaserverTransport::~CMetaserverTransport()
{
	FreeHost();
}

bool CMetaserverTransport::Connect(bool reconnect, int value)
{
	(void)reconnect;
	(void)value;
	// Binding happened in the constructor, so there is nothing left to do but report how it went.
	return IsBound();
}

void CMetaserverTransport::Disconnect(int milliseconds)
{
	(void)milliseconds;
	if (!m_pHost)
		return;
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
	{
		enet_peer_disconnect(&m_pHost->peers[i], 0);
		enet_peer_reset(&m_pHost->peers[i]);
	}
	enet_host_flush(m_pHost);
}

void CMetaserverTransport::SetConnectionsPerAddress(int limit)
{
	constexpr size_t every = ENET_PROTOCOL_MAXIMUM_PEER_ID;
	// "No limit" is stored as ENet's own maximum, which GetConnectionsPerAddress turns back into
	// 0. A limit of 3 stays 3; 0 and 5000 are both stored as 4095 and read back as 0.
	if (m_pHost)
		m_pHost->duplicatePeers = limit > 0 && static_cast<size_t>(limit) < every ? static_cast<size_t>(limit) : every;
}

int CMetaserverTransport::GetConnectionsPerAddress() const
{
	if (!m_pHost || m_pHost->duplicatePeers >= static_cast<size_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID))
		return 0;
	return static_cast<int>(m_pHost->duplicatePeers);
}

void CMetaserverTransport::SetSendBacklogLimit(int packets)
{
	m_SendBacklogLimit = packets > 0 ? packets : 0;
	if (m_SendBacklogLimit > 0)
		SetPacedSends(true);
}

void CMetaserverTransport::SetClock(std::function<double()> clock)
{
	// m_Clock must stay callable, since calling an empty std::function throws; an empty clock
	// therefore brings the steady one back. Times already in m_ConnectedAt are not converted, so
	// change the clock before connections come in.
	m_Clock = clock ? std::move(clock) : std::function<double()>(&SteadySeconds);
}

void CMetaserverTransport::OnConnectionDetected(ENetPeer* peer)
{
	CENetTransport::OnConnectionDetected(peer);
	const int index = GetPeerIndex(peer);
	// Slots are reused, so the time of the slot's former connection has to be overwritten here, or
	// a newcomer could look overdue at once.
	if (index >= 0 && static_cast<size_t>(index) < m_ConnectedAt.size())
		m_ConnectedAt[static_cast<size_t>(index)] = m_Clock();
}

void CMetaserverTransport::DropConnection(ENetPeer* peer)
{
	if (!peer || peer->state == ENET_PEER_STATE_DISCONNECTED)
		return;
	// The bookkeeping is done by hand and first, because enet_peer_disconnect_now resets the slot
	// and raises no disconnect event that would lead to HandleDisconnect later.
	HandleDisconnect(peer);
	ClearBacklog(peer);
	enet_peer_disconnect_now(peer, 0);
}

int CMetaserverTransport::DropConnectionsWithoutLogin(double timeout,
                                                      const std::function<bool(uint32_t, uint16_t)>& keep)
{
	if (!m_pHost || timeout <= 0)
		return 0;
	const double now = m_Clock();
	int dropped = 0;
	for (size_t i = 0; i < m_pHost->peerCount && i < m_ConnectedAt.size(); ++i)
	{
		ENetPeer& peer = m_pHost->peers[i];
		// The keep test runs last, only for fully connected peers that are old enough. With a
		// timeout of 30 and a connection made at 100, it is left alone at 129.9 and put to keep
		// from 130 on.
		if (peer.state != ENET_PEER_STATE_CONNECTED || now - m_ConnectedAt[i] < timeout ||
		    keep(peer.address.host, peer.address.port))
			continue;
		LIMIT_LOG << "Dropped a connection that did not log in within " << static_cast<int>(timeout)
		          << " s: " << FormatPeerAddress(peer.address.host, peer.address.port) << "\n";
		DropConnection(&peer);
		++dropped;
	}
	return dropped;
}

void CMetaserverTransport::SendCommand(std::unique_ptr<CCommand> command)
{
	if (!command)
		return;
	// The stamp must be set before serialising, or the bytes sent would not carry it.
	command->SetTickstamp(CCommand::StampOfTick(m_Session.GetTick()));
	CBlob* blob = new CBlob;
	command->Serialise(*blob);
	if (command->IsTargetAsynchronous())
	{
		// A command aimed at one client is sent right away and never runs on the server. When no
		// connected peer has that address and port, it is discarded.
		const int index =
			FindConnectedPeer(static_cast<uint32_t>(command->GetTargetAddress()), command->GetTargetPort());
		ENetPeer* peer = GetPeer(index);
		if (peer)
		{
			SendBytes(peer, CHANNEL_COMMANDS, blob->GetData(), blob->GetSize());
			// A peer that does not take what it is sent would hold it here for ever.
			if (m_SendBacklogLimit > 0 && GetBacklogSize(index) >= static_cast<size_t>(m_SendBacklogLimit))
			{
				LIMIT_LOG << "Dropped a slow reader: " << FormatPeerAddress(peer->address.host, peer->address.port)
				          << ", " << m_SendBacklogLimit << " packets waiting\n";
				DropConnection(peer);
			}
		}
		delete blob;
		return;
	}
	// Everything else takes two ways: the command itself waits to be run by the local session, and
	// its bytes wait for SendCommands in the next Service.
	m_ReceivedCommands.AddTail(std::move(command));
	m_OutgoingQueue.AddTail(blob);
}

void CMetaserverTransport::Service(int mode)
{
	(void)mode;
	// Connections dropped since the last service (DropConnection) are reported too.
	if (m_pHost)
	{
		const int result = ServiceHostEvents(m_ServiceTimeout, false);
		if (result < 0)
			NET_LOG << "Error while updating";
	}
	SendCommands();
	if (m_pHost)
		enet_host_flush(m_pHost);
	// However many machines left since the last service, observers get one event; the ids wait in
	// the session's list of departed machines.
	if (m_MachineLeft)
		m_Session.NotifyObservers(SESSION_EVENT_MACHINES_LEFT);
	m_MachineLeft = false;
}

void CMetaserverTransport::OnControlPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	HandleControlPacket(peer, data, size);
}

void CMetaserverTransport::OnCommandPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	HandleCommandPacket(GetPeerMachineId(peer), peer->address.host, peer->address.port, data, size);
}

void CMetaserverTransport::OnPeerDisconnected(ENetPeer* peer)
{
	HandleDisconnect(peer);
}

void CMetaserverTransport::HandleControlPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	uint32_t type = 0;
	int32_t value = 0;
	if (!DecodeControlHeader(data, size, type, value))
		return;
	switch (type)
	{
	case MSG_CONNECTION_REQUEST:
		// The ban is tested before an id is handed out. The delayed disconnect lets the refusal go
		// out first, and a repeated request from a peer that already has an id is ignored.
		if (peer && m_Session.IsAddressBanned(static_cast<int32_t>(peer->address.host)))
		{
			SendControl(peer, MSG_BANNED, 0);
			enet_peer_disconnect_later(peer, 0);
		}
		else if (peer && GetPeerMachineId(peer) == 0)
			AcceptMachine(peer);
		break;
	case MSG_TYPE_REQUEST:
		NET_LOG << "Type requested";
		SendControl(peer, MSG_SERVER_TYPE, m_Session.GetSessionType());
		break;
	case MSG_VERSION_REQUEST:
	{
		NET_LOG << "Sending Version...";
		CBlob version;
		WriteVersionBlock(m_Session.GetVersion(), version);
		if (!SendControl(peer, MSG_APPLICATION, 0, version.GetData(), version.GetSize()))
			NET_LOG << "Failed to send version";
		NET_LOG << "Sending Type...";
		if (!SendControl(peer, MSG_SERVER_TYPE, m_Session.GetSessionType()))
			NET_LOG << "Failed to send type to " << DescribePeer(peer);
		break;
	}
	default: break;
	}
}

void CMetaserverTransport::AcceptMachine(ENetPeer* peer)
{
	const int id = m_Session.TakeNextMachineId();
	SendControl(peer, MSG_ASSIGN_MACHINE_ID, id);
	NET_LOG << "Assigning machine id " << id;
	SClientRecord record;
	record.m_Address = peer->address.host;
	record.m_Port = peer->address.port;
	record.m_MachineId = id;
	m_ClientRecords[id] = record;
	m_Session.AddMachine(id);
	SetPeerMachineId(peer, id);
	// Flushed so that the id is on its way before the game state that follows.
	enet_host_flush(m_pHost);
	const int index = GetPeerIndex(peer);
	SendGameState(index);
	m_Session.SetLastAcceptedPeer(index);
	m_Session.NotifyObservers(SESSION_EVENT_MACHINE_CONNECTED);
	enet_host_flush(m_pHost);
	NET_LOG << "New Client Connected";
}

void CMetaserverTransport::HandleDisconnect(ENetPeer* peer)
{
	// An id of 0 means the peer was never accepted, so the session has nothing to forget and no
	// departure is reported.
	const int id = GetPeerMachineId(peer);
	if (id != 0)
	{
		auto found = m_ClientRecords.find(id);
		m_Session.RemoveMachine(id);
		if (found != m_ClientRecords.end())
		{
			m_Session.AddDepartedAddress(id, static_cast<int>(found->second.m_Address), found->second.m_Port);
			m_ClientRecords.erase(found);
		}
		NET_LOG << "Client Dissconnneced";
		m_MachineLeft = true;
	}
	if (peer)
		peer->data = nullptr;
}

void CMetaserverTransport::HandleCommandPacket(int machineId, uint32_t address, uint16_t port, const uint8_t* data,
                                               size_t size)
{
	// Only accepted lobby clients are heard.
	if (machineId == 0 || m_ClientRecords.find(machineId) == m_ClientRecords.end())
		return;
	NET_LOG << "COMMAND RECEIVED";
	auto* message = new CReceivedMessage(new CBlob(data, size), m_Session.GetName());
	message->SetSender(static_cast<int32_t>(address), port);
	m_ReceivedMessages.AddTail(message);
}

void CMetaserverTransport::TakeReceivedMessages(CList<CReceivedMessage*>& target)
{
	for (CReceivedMessage* message : m_ReceivedMessages)
		target.AddTail(message);
	// Only the pointers are dropped; the messages now belong to the holder of target.
	m_ReceivedMessages.RemoveAll();
}
