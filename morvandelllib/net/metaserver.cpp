#include "net/metaserver.h"

#include "log/logstream.h"
#include "net/command.h"

#include <enet/enet.h>

#define NET_LOG MakeLogStream("server", __LINE__, LOG_MESSAGING_DEBUG)

CMetaserverTransport::CMetaserverTransport(CSession& session, const CString& addressText, uint16_t port,
                                           int peerLimit)
	: CENetTransport(session, port)
{
	if (!m_ENetHeld)
		return;
	ENetAddress address{};
	address.host = addressText == CString("localhost") ? ENET_HOST_ANY : ResolveAddress(addressText);
	address.port = port;
	const size_t peers = static_cast<size_t>(peerLimit > 0 && peerLimit <= ENET_PROTOCOL_MAXIMUM_PEER_ID
	                                             ? peerLimit
	                                             : ENET_PROTOCOL_MAXIMUM_PEER_ID);
	m_pHost = enet_host_create(&address, peers, 2, 0, 0);
	if (m_pHost)
		NET_LOG << "META SERVER STARTED";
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

void CMetaserverTransport::SendCommand(CCommand* command)
{
	if (!command)
		return;
	command->SetTickstamp(CCommand::StampOfTick(m_Session.GetTick()));
	CBlob* blob = new CBlob;
	command->Serialise(*blob);
	if (command->IsTargetAsynchronous())
	{
		const int index = FindPeer(static_cast<uint32_t>(command->GetTargetAddress()), command->GetTargetPort());
		if (index >= 0)
			SendBytes(GetPeer(index), CHANNEL_COMMANDS, blob->GetData(), blob->GetSize());
		delete command;
		delete blob;
		return;
	}
	m_ReceivedCommands.AddTail(command);
	m_OutgoingQueue.AddTail(blob);
}

void CMetaserverTransport::Service(int mode)
{
	(void)mode;
	m_MachineLeft = false;
	if (m_pHost)
	{
		const int result = ServiceHostEvents(m_ServiceTimeout, false);
		if (result < 0)
			NET_LOG << "Error while updating";
	}
	SendCommands();
	if (m_pHost)
		enet_host_flush(m_pHost);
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
	m_ReceivedMessages.RemoveAll();
}
