#include "net/enethost.h"

#include "log/logstream.h"
#include "net/command.h"

#include <enet/enet.h>

#include <exception>

#define NET_LOG MakeLogStream("server", __LINE__, LOG_MESSAGING_DEBUG)

namespace
{
uint32_t BindAddressOf(const CString& text)
{
	if (text == CString("localhost"))
		return ENET_HOST_ANY;
	return ResolveAddress(text); // 0 (every local address) when it cannot be resolved
}
}

CHostTransport::CHostTransport(CSession& session, const CString& addressText, uint16_t port, int peerLimit,
                               int incomingBandwidth, int outgoingBandwidth)
	: CENetTransport(session, port)
{
	Create(BindAddressOf(addressText), peerLimit, incomingBandwidth, outgoingBandwidth);
}

CHostTransport::CHostTransport(CSession& session, uint32_t address, uint16_t port, int peerLimit,
                               int incomingBandwidth, int outgoingBandwidth)
	: CENetTransport(session, port)
{
	Create(address, peerLimit, incomingBandwidth, outgoingBandwidth);
}

void CHostTransport::Create(uint32_t bindAddress, int peerLimit, int incomingBandwidth, int outgoingBandwidth)
{
	// Ticks, commands, membership news and application messages go to accepted machines
	// only; the game state goes to each machine as it is accepted.
	m_BroadcastToMembersOnly = true;
	// What a machine sends in answer to what this service relays arrives in the next
	// service, after the session has run the relayed commands: a command is never taken
	// in (and checked) before the commands it answers have run here.
	m_OneReceivePassPerService = true;
	if (!m_ENetHeld)
		return;
	ENetAddress address{};
	address.host = bindAddress;
	address.port = m_Port;
	const size_t peers = static_cast<size_t>(peerLimit > 0 && peerLimit <= ENET_PROTOCOL_MAXIMUM_PEER_ID
	                                             ? peerLimit
	                                             : ENET_PROTOCOL_MAXIMUM_PEER_ID);
	m_pHost = enet_host_create(&address, peers, 2, static_cast<enet_uint32>(incomingBandwidth),
	                           static_cast<enet_uint32>(outgoingBandwidth));
	m_Bound = m_pHost != nullptr;
	ApplyLimits(CHostingSettings());
	if (!m_pHost)
	{
		NET_LOG << "Could not bind the game host to port " << static_cast<int>(m_Port)
		        << "; no machine can join this game";
		m_pHost = enet_host_create(nullptr, 255, 2, static_cast<enet_uint32>(incomingBandwidth),
		                           static_cast<enet_uint32>(outgoingBandwidth));
	}
}

void CHostTransport::ApplyLimits(const CHostingSettings& settings)
{
	if (m_pHost)
		m_pHost->duplicatePeers = static_cast<size_t>(settings.GetConnectionsPerAddress());
	m_RequestWait = std::chrono::seconds(settings.GetRequestWaitSeconds());
	const int timeout = settings.GetPeerTimeoutSeconds() * 1000;
	SetPeerTimeouts(timeout / 2, timeout);
}

size_t CHostTransport::GetConnectionsPerAddress() const
{
	return m_pHost ? m_pHost->duplicatePeers : 0;
}

bool CHostTransport::HasCommandsWaiting() const
{
	return !m_OutgoingQueue.IsEmpty() || !m_OwnCommands.IsEmpty() || !m_ReceivedCommands.IsEmpty();
}

int CHostTransport::GetServiceWait() const
{
	return HasCommandsWaiting() ? 0 : m_ServiceTimeout;
}

int CHostTransport::CountWaitingConnections() const
{
	int count = 0;
	for (size_t i = 0; m_pHost && i < m_ConnectedAt.size() && i < m_pHost->peerCount; ++i)
		if (m_ConnectedAt[i] != std::chrono::steady_clock::time_point{} &&
		    m_pHost->peers[i].state == ENET_PEER_STATE_CONNECTED && GetPeerMachineId(&m_pHost->peers[i]) == 0)
			++count;
	return count;
}

void CHostTransport::OnConnectionDetected(ENetPeer* peer)
{
	CENetTransport::OnConnectionDetected(peer);
	const int index = GetPeerIndex(peer);
	if (index < 0)
		return;
	if (m_ConnectedAt.size() < m_pHost->peerCount)
		m_ConnectedAt.resize(m_pHost->peerCount);
	if (m_ConnectedAt[static_cast<size_t>(index)] == std::chrono::steady_clock::time_point{})
		++m_WaitingConnections;
	m_ConnectedAt[static_cast<size_t>(index)] = std::chrono::steady_clock::now();
}

void CHostTransport::DropSilentConnections()
{
	if (m_WaitingConnections == 0 || !m_pHost)
		return;
	const auto now = std::chrono::steady_clock::now();
	for (size_t i = 0; i < m_ConnectedAt.size() && i < m_pHost->peerCount; ++i)
	{
		auto& since = m_ConnectedAt[i];
		if (since == std::chrono::steady_clock::time_point{})
			continue;
		ENetPeer& peer = m_pHost->peers[i];
		const bool waiting = peer.state == ENET_PEER_STATE_CONNECTED && GetPeerMachineId(&peer) == 0;
		if (waiting && now - since < m_RequestWait)
			continue;
		since = {};
		--m_WaitingConnections;
		if (!waiting)
			continue;
		const auto wait = m_RequestWait.count();
		const CString seconds = wait % 1000 == 0 ? CString(std::to_string(wait / 1000).c_str())
		                                         : CString(static_cast<double>(wait) / 1000.0, 3);
		NET_LOG << "Dropped connection " << DescribePeerAddress(&peer) << ": it did not ask to join within " << seconds
		        << " s";
		// Reset at once: the slot is free for the next machine without waiting for an answer.
		ClearBacklog(&peer);
		enet_peer_disconnect_now(&peer, 0);
	}
}

CHostTransport::~CHostTransport()
{
	FreeHost();
	m_OwnCommands.Clear();
}

bool CHostTransport::Connect(bool reconnect, int value)
{
	(void)reconnect;
	(void)value;
	return m_Bound;
}

void CHostTransport::Disconnect(int milliseconds)
{
	(void)milliseconds;
	if (!m_pHost)
		return;
	// The disconnect notices go out before the peers are dropped, so that the machines
	// learn at once that the game is over instead of waiting for their time-out.
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
		if (m_pHost->peers[i].state == ENET_PEER_STATE_CONNECTED)
			enet_peer_disconnect(&m_pHost->peers[i], 0);
	enet_host_flush(m_pHost);
	for (size_t i = 0; i < m_pHost->peerCount; ++i)
		enet_peer_reset(&m_pHost->peers[i]);
}

int32_t CHostTransport::GetOwnAddress() const
{
	return static_cast<int32_t>(GetOwnHostAddress());
}

void CHostTransport::SendCommand(std::unique_ptr<CCommand> command)
{
	if (!command)
		return;
	// The host's own commands carry its machine id to every machine.
	command->SetSenderMachine(m_Session.GetMachineId());
	command->OnStampedByHost();
	command->SetTickstamp(CCommand::StampOfTick(m_Session.GetTick()));
	if (command->IsTargetAsynchronous())
	{
		CBlob blob;
		command->Serialise(blob);
		const int index = FindPeer(static_cast<uint32_t>(command->GetTargetAddress()), command->GetTargetPort());
		if (index >= 0)
			SendBytes(GetPeer(index), CHANNEL_COMMANDS, blob.GetData(), blob.GetSize());
		return;
	}
	command->SetIdentity(++m_CommandCounter);
	CBlob* blob = new CBlob;
	command->Serialise(*blob);
	m_OutgoingQueue.AddTail(blob);
	m_OwnCommands.AddTail(command->Clone(m_Session.GetName()));
}

CCommandQueue& CHostTransport::GetReceivedCommands()
{
	// Every command the session takes on the host is issued in the host session's name.
	for (CCommand* command : m_ReceivedCommands)
		if (command->GetIssuer() != m_Session.GetName())
			command->SetIssuer(m_Session.GetName());
	return m_ReceivedCommands;
}

void CHostTransport::Service(int mode)
{
	(void)mode;
	if (!m_OutgoingQueue.IsEmpty())
	{
		for (CCommand* command : m_OwnCommands)
			m_ReceivedCommands.AddTail(command->Clone(m_Session.GetName()));
		m_OwnCommands.Clear();
		SendCommands();
	}
	m_MachineLeft = false;
	if (m_pHost)
	{
		// Commands waiting to run (the host's own, just moved) are not held up by a wait
		// for the network: what has come is taken, and the session runs them at once.
		const int result = ServiceHostEvents(GetServiceWait(), true);
		if (result < 0)
			NET_LOG << "Network service call failed";
		DropSilentConnections();
		enet_host_flush(m_pHost);
	}
	if (m_TickCounter == m_TickPeriod)
		BroadcastControl(MSG_TICK, m_Session.GetTick());
	m_Session.AdvanceTick();
	m_TickCounter = m_TickCounter == m_TickPeriod ? 0 : m_TickCounter + 1;
	if (m_MachineLeft)
		m_Session.NotifyObservers(SESSION_EVENT_MACHINES_LEFT);
	m_MachineLeft = false;
}

void CHostTransport::OnControlPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	HandleControlPacket(peer, data, size);
}

void CHostTransport::OnCommandPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	HandleCommandPacket(GetPeerMachineId(peer), data, size);
}

void CHostTransport::OnPeerDisconnected(ENetPeer* peer)
{
	HandleDisconnect(peer);
}

void CHostTransport::HandleControlPacket(ENetPeer* peer, const uint8_t* data, size_t size)
{
	uint32_t type = 0;
	int32_t value = 0;
	if (!DecodeControlHeader(data, size, type, value))
		return;
	switch (type)
	{
	case MSG_CONNECTION_REQUEST:
		if (peer && m_Session.IsAddressBanned(static_cast<int32_t>(peer->address.host)))
		{
			NET_LOG << "Banned client attempt";
			if (!SendControl(peer, MSG_BANNED, 0))
				NET_LOG << "Failed to send ban to " << DescribePeer(peer);
			// The peer leaves once the ban message has gone out; until then it carries no
			// machine id, so nothing it sends is heard.
			enet_peer_disconnect_later(peer, 0);
		}
		else if (peer && GetPeerMachineId(peer) == 0)
		{
			NET_LOG << "Connection request received";
			AcceptMachine(peer);
		}
		break;
	case MSG_REJOIN: SendControl(peer, MSG_REJOIN_REFUSED, 0); break;
	case MSG_TYPE_REQUEST:
		NET_LOG << "Type request received.";
		if (!SendControl(peer, MSG_SERVER_TYPE, m_Session.GetSessionType()))
			NET_LOG << "Failed to send type to " << DescribePeer(peer);
		break;
	case MSG_VERSION_REQUEST:
	{
		CBlob version;
		WriteVersionBlock(m_Session.GetVersion(), version);
		if (!SendControl(peer, MSG_APPLICATION, 0, version.GetData(), version.GetSize()))
			NET_LOG << "Failed to send version";
		NET_LOG << "Type request received.";
		if (!SendControl(peer, MSG_SERVER_TYPE, m_Session.GetSessionType()))
			NET_LOG << "Failed to send type to " << DescribePeer(peer);
		break;
	}
	case MSG_GAME_INFO_REQUEST:
	{
		NET_LOG << "Gameinfo request received.";
		if (!SendControl(peer, MSG_SERVER_TYPE, m_Session.GetSessionType()))
			NET_LOG << "Failed to send game info to " << DescribePeer(peer);
		SendControl(peer, MSG_GAME_STATUS, m_Session.GetConfiguration().GetStatus());
		const CString& name = m_Session.GetConfiguration().GetGameName();
		if (!SendBytes(peer, CHANNEL_CONTROL, name.GetCharPtr(), static_cast<size_t>(name.GetLength())))
			NET_LOG << "Failed to send game info to " << DescribePeer(peer);
		break;
	}
	default: NET_LOG << "Unknown message received"; break;
	}
}

void CHostTransport::AnnounceBackupHost(int machineId, uint32_t address)
{
	BroadcastControl(MSG_BACKUP_HOST_ID, machineId);
	m_BackupHostId = machineId & 0xFFFF;
	m_Session.SetHostAddress(static_cast<int32_t>(address));
	BroadcastControl(MSG_BACKUP_HOST_ADDRESS, static_cast<int32_t>(address));
}

void CHostTransport::AcceptMachine(ENetPeer* peer)
{
	const int id = m_Session.TakeNextMachineId();
	SendControl(peer, MSG_ASSIGN_MACHINE_ID, id);
	for (int present : m_Session.GetMachines())
		SendControl(peer, MSG_MACHINE_PRESENT, present);
	SClientRecord record;
	record.m_Address = peer->address.host;
	record.m_Port = peer->address.port;
	record.m_MachineId = id;
	m_ClientRecords[id] = record;
	m_Session.AddMachine(id);
	// A member from here on: the broadcasts that announce it reach it too.
	SetPeerMachineId(peer, id);
	BroadcastControl(MSG_MACHINE_PRESENT, id);
	if (m_BackupHostId != 0)
		AnnounceBackupHost(m_BackupHostId, static_cast<uint32_t>(m_Session.GetHostAddress()));
	else
		AnnounceBackupHost(id, peer->address.host);
	SendControl(peer, MSG_TICK_RESET, m_Session.GetTick());
	enet_host_flush(m_pHost);
	const int index = GetPeerIndex(peer);
	if (SendGameState(index))
	{
		// Commands relayed before this machine was accepted and not yet executed here are
		// in no game state; the new machine gets them after its state.
		for (CCommand* command : m_ReceivedCommands)
		{
			if (command->IsTargetAsynchronous())
				continue;
			CBlob blob;
			command->Serialise(blob);
			SendBytes(peer, CHANNEL_COMMANDS, blob.GetData(), blob.GetSize());
		}
	}
	m_Session.SetLastAcceptedPeer(index);
	m_Session.NotifyObservers(SESSION_EVENT_MACHINE_CONNECTED);
	enet_host_flush(m_pHost);
	NET_LOG << "New Client Connected";
}

void CHostTransport::HandleDisconnect(ENetPeer* peer)
{
	const int index = GetPeerIndex(peer);
	if (index >= 0 && static_cast<size_t>(index) < m_ConnectedAt.size() &&
	    m_ConnectedAt[static_cast<size_t>(index)] != std::chrono::steady_clock::time_point{})
	{
		m_ConnectedAt[static_cast<size_t>(index)] = {};
		--m_WaitingConnections;
	}
	const int id = GetPeerMachineId(peer);
	if (id != 0)
	{
		const SClientRecord record = m_ClientRecords[id];
		const int remaining = m_Session.RemoveMachine(id);
		m_Session.AddDepartedAddress(id, static_cast<int>(record.m_Address), record.m_Port);
		if (id == m_BackupHostId && remaining != 0)
		{
			auto found = m_ClientRecords.find(remaining);
			if (found != m_ClientRecords.end())
				AnnounceBackupHost(remaining, found->second.m_Address);
		}
		BroadcastControl(MSG_MACHINE_LEFT, id);
		m_ClientRecords.erase(id);
		NET_LOG << "Client Dissconnneced";
		m_MachineLeft = true;
	}
	if (peer)
		peer->data = nullptr;
}

void CHostTransport::HandleCommandPacket(int machineId, const uint8_t* data, size_t size)
{
	// Only accepted machines are heard: a peer that never got an id (or was banned or
	// kicked) has no record, and its commands are dropped.
	auto found = m_ClientRecords.find(machineId);
	if (machineId == 0 || found == m_ClientRecords.end())
		return;
	NET_LOG << "COMMAND RECEIVED";
	CCommand* command = nullptr;
	try
	{
		command = ReadCommandFromBlob(CBlob(data, size), m_Session.GetName());
	}
	catch (const std::exception&)
	{
		command = nullptr;
	}
	if (!command)
		return;
	// The sender is the peer the packet came from, whatever the command claims; the
	// stamp travels with the relay, so every machine checks the same sender.
	command->SetSenderMachine(machineId);
	command->OnStampedByHost();
	// A command that its sender may not give (or that is out of range now) still goes
	// into the stream: every machine then refuses it at the same point, with its log
	// line, and nothing changes anywhere.
	if (!command->IsValid())
		NET_LOG << "Relaying refused command " << command->GetType() << " from client " << machineId;
	if (command->IsAuthorityOnly())
	{
		// Ticks, seeds, start and quit come from the host alone.
		NET_LOG << "Dropped authority command " << command->GetType() << " from client " << machineId;
		delete command;
		return;
	}
	SClientRecord& record = found->second;
	const uint32_t identity = static_cast<uint32_t>(command->GetIdentity());
	if (identity <= record.m_LastIdentity)
	{
		NET_LOG << "Out of order message with id " << static_cast<int64_t>(identity) << " Last id processed from client "
		        << machineId << " was " << static_cast<int64_t>(record.m_LastIdentity);
		delete command;
		return;
	}
	if (!command->IsTargetAsynchronous())
		record.m_LastIdentity = identity;
	command->SetIdentity(++m_CommandCounter);
	m_ReceivedCommands.AddTail(std::unique_ptr<CCommand>(command)); // still read below
	if (!command->IsTargetAsynchronous())
	{
		CBlob blob;
		command->Serialise(blob);
		NET_LOG << "New Command to all";
		BroadcastBytes(CHANNEL_COMMANDS, blob.GetData(), blob.GetSize());
	}
}

void CHostTransport::KickMachine(int machineId)
{
	BroadcastControl(MSG_KICK, machineId);
	if (m_pHost)
		enet_host_flush(m_pHost);
	m_Session.RemoveMachine(machineId);
	// The kicked machine is heard no more; its peer leaves once the kick has gone out.
	auto found = m_ClientRecords.find(machineId);
	if (found != m_ClientRecords.end() && m_pHost)
	{
		for (size_t i = 0; i < m_pHost->peerCount; ++i)
		{
			ENetPeer* peer = &m_pHost->peers[i];
			if (GetPeerMachineId(peer) == machineId)
			{
				peer->data = nullptr;
				enet_peer_disconnect_later(peer, 0);
			}
		}
		m_ClientRecords.erase(found);
	}
}

bool CHostTransport::IsMachinePresent(int kind, int machineId)
{
	(void)kind;
	return machineId == 0 || m_Session.GetMachines().Contains(machineId);
}
