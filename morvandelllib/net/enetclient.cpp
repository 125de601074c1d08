/*
 * Runs the client's end of a session over one ENet host and one server peer. Connect first waits
 * for the link and then for a session state that counts as an answer; both waits end early when
 * the link fails. Service handles the events: control packets change the session's state, tick and
 * machines, and command packets go to a queue chosen by that state. Orders travel the other way,
 * held by SendCommand until SendCommands stamps and sends them at the end of Service. The
 * discovery borrows the same host, and Service stands aside while it runs.
 */
#include "net/enetclient.h"

#include "log/logstream.h"
#include "net/command.h"

#include <enet/enet.h>

#include <cstdio>
#include <exception>
#include <thread>

#define NET_LOG MakeLogStream("server", __LINE__, LOG_MESSAGING_DEBUG)

namespace
{
// Refusals count as answers too, so that Connect stops waiting at once; it tells success from
// refusal afterwards. In a state missing here Connect waits until m_AnswerTimeout.
bool IsAnswerState(int state)
{
	return state == CSession::STATE_RUNNING || state == CSession::STATE_GAME_STATE_RECEIVED ||
	       state == CSession::STATE_REJOIN_REFUSED || state == CSession::STATE_BANNED ||
	       state == CSession::STATE_OTHER_VERSION;
}
}

CClientTransport::CClientTransport(CSession& session, const CString& hostName, uint16_t port, int incomingBandwidth,
                                   int outgoingBandwidth)
	: CENetTransport(session, port), m_HostName(hostName)
{
	m_ServerAddress = ResolveAddress(hostName);
	Create(incomingBandwidth, outgoingBandwidth);
}

CClientTransport::CClientTransport(CSession& session, uint32_t address, uint16_t port, int incomingBandwidth,
                                   int outgoingBandwidth)
	: CENetTransport(session, port), m_ServerAddress(address)
{
	// With no host name kept, GetServerType takes the address from the session, so it has to be
	// stored there.
	session.SetHostAddress(static_cast<int32_t>(address));
	Create(incomingBandwidth, outgoingBandwidth);
}

// Leaves m_pHost null when ENet is not held or the host can't be made; the methods that use the
// host test for that.
void CClientTransport::Create(int incomingBandwidth, int outgoingBandwidth)
{
	m_ServiceTimeout = 35;
	if (!m_ENetHeld)
		return;
	// A discovery pass opens one peer per address on this host, up to 255 of them, and would run
	// out of slots with fewer.
	m_pHost = enet_host_create(nullptr, 255, 2, static_cast<enet_uint32>(incomingBandwidth),
	                           static_cast<enet_uint32>(outgoingBandwidth));
	if (!m_pHost)
		NET_LOG << "Could not create the network client";
}

CClientTransport::~CClientTransport()
{
	FreeHost();
	m_QueuedOrders.Clear();
}

ENetPeer* CClientTransport::ServerPeer() const
{
	return m_pServerPeer;
}

void CClientTransport::Wait(int milliseconds)
{
	if (m_WaitPump)
		m_WaitPump();
	// A service with a time-out has just waited on the socket for the network: a sleep on
	// top would only hold back what came meanwhile.
	else if (m_ServiceTimeout <= 0)
		std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Only starts the attempt: the link counts as up when Service sees the connect event of
// m_pServerPeer. An address of 0, or no free peer, leaves m_Connecting false, which ends Connect's
// first wait at once.
void CClientTransport::BeginConnect()
{
	m_UpdateWatchRunning = true;
	m_LastServiceEnd = std::chrono::steady_clock::now();
	m_Session.SetJoinedServerAddress(static_cast<int32_t>(m_ServerAddress));
	m_LinkUp = false;
	m_Connecting = false;
	m_pServerPeer = nullptr;
	if (!m_pHost || m_ServerAddress == 0)
		return;
	ENetAddress address{};
	address.host = m_ServerAddress;
	address.port = m_Port;
	m_pServerPeer = enet_host_connect(m_pHost, &address, 2, 0);
	m_Connecting = m_pServerPeer != nullptr;
	// enet_host_connect only queues the request; the flush sends it now.
	enet_host_flush(m_pHost);
}

bool CClientTransport::Connect(bool reconnect, int value)
{
	(void)reconnect;
	(void)value;
	BeginConnect();
	using Clock = std::chrono::steady_clock;
	const auto linkStart = Clock::now();
	while (m_Connecting && !m_LinkUp && Clock::now() - linkStart < m_LinkTimeout)
	{
		Service(0);
		Wait(35);
	}
	bool result = false;
	if (m_LinkUp)
	{
		const auto answerStart = Clock::now();
		// m_LinkUp is tested in each round, so a server lost while the answer is awaited ends the
		// wait before the time-out.
		while (m_LinkUp && !IsAnswerState(m_Session.GetState()) && Clock::now() - answerStart < m_AnswerTimeout)
		{
			m_Session.Update();
			Wait(30);
		}
		// A refusal keeps its state for the caller to read, but is not a connection.
		const int state = m_Session.GetState();
		result = state == CSession::STATE_RUNNING || state == CSession::STATE_GAME_STATE_RECEIVED;
	}
	if (result)
		NET_LOG << "Connection Succeeded";
	else
	{
		NET_LOG << "Connection Failed";
		m_Connecting = false;
		if (m_pHost && m_pServerPeer)
		{
			enet_host_flush(m_pHost);
			enet_peer_disconnect(m_pServerPeer, 0);
			// Frees the peer slot at once, without a disconnect event to wait for.
			enet_peer_reset(m_pServerPeer);
		}
		m_LinkUp = false;
	}
	return result;
}

// Waits for the server to confirm. Without a pump the service call itself blocks for the given
// time; with one it only polls, the pump runs between polls and the clock sets the limit. Only a
// confirmed disconnect sets STATE_NOT_CONNECTED; after a time-out the peer is reset and the
// session's state is left alone.
void CClientTransport::Disconnect(int milliseconds)
{
	if (!m_pHost || !m_pServerPeer)
		return;
	// enet_peer_disconnect discards what is still queued for the peer, so that has to go out
	// first.
	enet_host_flush(m_pHost);
	enet_peer_disconnect(m_pServerPeer, 0);
	const auto start = std::chrono::steady_clock::now();
	ENetEvent event;
	for (;;)
	{
		const int result = enet_host_service(m_pHost, &event, m_WaitPump ? 0 : static_cast<enet_uint32>(milliseconds));
		if (result > 0)
		{
			// Packets that arrive during the wait are not read any more, but each still has to be
			// destroyed.
			if (event.type == ENET_EVENT_TYPE_RECEIVE)
				enet_packet_destroy(event.packet);
			else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == m_pServerPeer)
			{
				// A normal run prints nothing on the terminal: the line goes to the log.
				NET_LOG << "Disconnection succeeded.\n";
				m_Session.SetState(CSession::STATE_NOT_CONNECTED);
				m_LinkUp = false;
				m_Connecting = false;
				return;
			}
			continue;
		}
		if (!m_WaitPump || result < 0 ||
		    std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(milliseconds))
			break;
		m_WaitPump();
	}
	enet_peer_reset(m_pServerPeer);
	m_LinkUp = false;
	m_Connecting = false;
}

void CClientTransport::SendCommand(std::unique_ptr<CCommand> command)
{
	if (!command)
		return;
	// An asynchronous command goes out at once, unstamped by this class, and is gone afterwards
	// even if the send fails. Any other waits for the next SendCommands.
	if (command->IsTargetAsynchronous())
	{
		CBlob blob;
		command->Serialise(blob);
		if (!m_LinkUp || !SendBytes(ServerPeer(), CHANNEL_COMMANDS, blob.GetData(), blob.GetSize()))
			NET_LOG << "Failed to post order!";
	}
	else
	{
		command->SetIdentity(++m_OrderCounter);
		m_QueuedOrders.AddTail(std::move(command));
	}
	// Makes IsTickstampConfirmed answer false until SendCommands has sent an order again.
	m_Sent = false;
}

void CClientTransport::SendCommands()
{
	const int count = m_QueuedOrders.GetSize();
	if (count > 0)
		NET_LOG << "Sending " << count << " commands" << " on tick " << m_Session.GetTick();
	for (CCommand* order : m_QueuedOrders)
	{
		// Stamped when sent, not when queued: an order given in tick 10 and sent in tick 12 gets
		// the stamp of 12. This has to come before Serialise writes the order out.
		order->SetTickstamp(CCommand::StampOfTick(m_Session.GetTick()));
		m_LastSentTick = m_Session.GetTick();
		m_Sent = true;
		CBlob blob;
		order->Serialise(blob);
		NET_LOG << m_Session.GetName() << " Sending packet size " << static_cast<int>(blob.GetSize());
		if (!m_LinkUp || !SendBytes(ServerPeer(), CHANNEL_COMMANDS, blob.GetData(), blob.GetSize()))
			NET_LOG << "Error while sending orders.";
		if (m_pHost)
			enet_host_flush(m_pHost);
	}
	// Orders whose send failed are dropped as well; nothing is tried again.
	m_QueuedOrders.Clear();
}

// m_PendingCommands is left out: those wait for the game state, and counting them would keep
// Service from waiting on the socket until it comes.
bool CClientTransport::HasCommandsWaiting() const
{
	return !m_QueuedOrders.IsEmpty() || !m_ReceivedCommands.IsEmpty() || !m_DirectCommands.IsEmpty();
}

// An idle client waits up to m_ServiceTimeout, 35 ms as set in Create; with anything to do the
// answer is 0 and Service only polls.
int CClientTransport::GetServiceWait() const
{
	// A game state that has arrived is something to run as well.
	const bool busy = HasCommandsWaiting() || m_Session.GetState() == CSession::STATE_GAME_STATE_RECEIVED ||
	                  m_Session.IsSynchronising();
	return busy ? 0 : m_ServiceTimeout;
}

bool CClientTransport::IsTickstampConfirmed(uint16_t tickstamp)
{
	return m_Sent && m_LastSentTick < tickstamp;
}

void CClientTransport::Service(int mode)
{
	(void)mode;
	// The discovery services the same host itself; two readers would take each other's events.
	if (m_Discovery.IsDiscovering() || !m_pHost)
		return;
	const auto now = std::chrono::steady_clock::now();
	if (m_UpdateWatchRunning && now - m_LastServiceEnd > std::chrono::seconds(1))
	{
		const double seconds = std::chrono::duration<double>(now - m_LastServiceEnd).count();
		NET_LOG << "Long update! " << CString(seconds, 2) << " since last update. ";
	}
	m_UpdateWatchRunning = false;
	m_KickedSelf = false;
	ENetEvent event;
	int result = 0;
	// Only the first call waits the time-out: the later ones take what has already come.
	// A host that sends more often than the time-out would otherwise keep this loop going
	// for as long as it sends, and nothing it sent would be carried out meanwhile. And it
	// waits only while this machine has nothing to do: orders of its own to send, or
	// commands that wait to be carried out, go at once.
	enet_uint32 timeout = static_cast<enet_uint32>(GetServiceWait());
	// The state is tested before each event, since a packet just handled may have set
	// STATE_BANNED; nothing after it is read.
	while (m_Session.GetState() != CSession::STATE_BANNED && (result = enet_host_service(m_pHost, &event, timeout)) > 0)
	{
		timeout = 0;
		switch (event.type)
		{
		case ENET_EVENT_TYPE_CONNECT:
			// Connections of other peers are ignored, and the link is raised only once per
			// attempt.
			if (m_Connecting && !m_LinkUp && event.peer == m_pServerPeer)
			{
				NET_LOG << "Found server...";
				m_LinkUp = true;
				// A server that stops acknowledging is given up after 30 to 60 seconds; the 0
				// keeps ENet's default for the retry limit.
				enet_peer_timeout(event.peer, 0, 30000, 60000);
				SendControl(event.peer, MSG_CONNECTION_REQUEST, 0);
				enet_host_flush(m_pHost);
				NET_LOG << "Requesting machine id";
			}
			break;
		case ENET_EVENT_TYPE_DISCONNECT:
			event.peer->data = nullptr;
			if (event.peer != m_pServerPeer)
				break;
			if (!m_LinkUp)
			{
				// The server never answered: the connection attempt is over.
				m_Connecting = false;
				break;
			}
			NET_LOG << "Server lost!";
			m_LinkUp = false;
			m_Connecting = false;
			m_Session.SetHostLost();
			// Leaves before SendCommands, as there is no server to send to. The watch stays
			// stopped, so the gap before the next call isn't logged as a long update.
			return;
		case ENET_EVENT_TYPE_RECEIVE:
			if (event.peer == m_pServerPeer && event.channelID == CHANNEL_COMMANDS)
				HandleCommandPacket(event.packet->data, event.packet->dataLength);
			else if (event.peer == m_pServerPeer && event.channelID == CHANNEL_CONTROL)
				HandleControlPacket(event.packet->data, event.packet->dataLength);
			// Done for every packet, including those of other peers or channels. The data ends
			// here, so the handlers must copy what they keep.
			enet_packet_destroy(event.packet);
			break;
		default: break;
		}
	}
	if (result < 0)
		NET_LOG << "Error while updating";
	// After the events, so that the orders are stamped with the tick the server's messages have
	// just set.
	SendCommands();
	// A kick is carried out only here: the packets that came with it have been handled and the
	// waiting orders sent before the peer is disconnected.
	if (m_KickedSelf)
	{
		m_Session.SetState(CSession::STATE_KICKED);
		if (m_pServerPeer)
			enet_peer_disconnect(m_pServerPeer, 0);
		enet_host_flush(m_pHost);
		m_LinkUp = false;
		m_KickedSelf = false;
	}
	m_UpdateWatchRunning = true;
	m_LastServiceEnd = std::chrono::steady_clock::now();
}

// Gives null for bytes that can't be read as a command. An exception let through would leave
// Service before the packet is destroyed. The caller owns the result.
CCommand* CClientTransport::ReadCommand(const uint8_t* data, size_t size) const
{
	try
	{
		return ReadCommandFromBlob(CBlob(data, size), m_Session.GetName());
	}
	catch (const std::exception&)
	{
		return nullptr;
	}
}

// While the game state is awaited, commands are held in m_PendingCommands; once it has arrived,
// they are split by target. In states not listed here they are dropped. AddTail ignores the null
// of an unreadable command.
void CClientTransport::HandleCommandPacket(const uint8_t* data, size_t size)
{
	switch (m_Session.GetState())
	{
	case CSession::STATE_RUNNING:
		m_ReceivedCommands.AddTail(std::unique_ptr<CCommand>(ReadCommand(data, size)));
		break;
	case CSession::STATE_WAITING_FOR_GAME_STATE:
		m_PendingCommands.AddTail(std::unique_ptr<CCommand>(ReadCommand(data, size)));
		break;
	case CSession::STATE_GAME_STATE_RECEIVED:
		NET_LOG << "EARLY COMMAND RECEIVED";
		if (std::unique_ptr<CCommand> command{ReadCommand(data, size)})
		{
			if (command->IsTargetAsynchronous())
				m_DirectCommands.AddTail(std::move(command));
			else
				m_Session.AddEarlyCommand(std::move(command));
		}
		break;
	default: break;
	}
}

void CClientTransport::HandleControlPacket(const uint8_t* data, size_t size)
{
	uint32_t type = 0;
	int32_t value = 0;
	if (!DecodeControlHeader(data, size, type, value))
		return;
	switch (type)
	{
	case MSG_ASSIGN_MACHINE_ID:
		m_Session.SetMachineId(value);
		// The next id follows the highest news from the server: it is set from this client's own
		// id here and again from each machine announced later.
		m_Session.SetNextMachineId(NextWrapping(value));
		m_Session.SetState(CSession::STATE_WAITING_FOR_GAME_STATE);
		NET_LOG << "ASYNCHRONOUSLY_CONNECTED";
		break;
	case MSG_BACKUP_HOST_ADDRESS: m_Session.SetHostAddress(value); break;
	case MSG_MACHINE_PRESENT:
		m_Session.AddMachine(value);
		m_Session.SetNextMachineId(NextWrapping(value));
		break;
	case MSG_MACHINE_LEFT: m_Session.RemoveMachine(value); break;
	case MSG_TICK_RESET:
		m_Session.SetTick(value);
		m_LastTickHeard = value;
		NET_LOG << "Tick reset to " << value;
		break;
	case MSG_TICK:
		// The server is expected to name the tick last heard, which moves the session on by
		// AdvanceTick; any other value is a jump. With m_LastTickHeard at 7, a 7 advances and a 9
		// sets the tick to 9. The session's new tick is what the next message is compared with.
		if (value == m_LastTickHeard)
			m_Session.AdvanceTick();
		else
			m_Session.SetTick(value);
		m_LastTickHeard = m_Session.GetTick();
		break;
	case MSG_REJOIN_REFUSED: m_Session.SetState(CSession::STATE_REJOIN_REFUSED); break;
	case MSG_GAME_STATE:
		NET_LOG << "Reading Game State";
		if (size > CONTROL_HEADER_SIZE)
			m_Session.SetGameStateData(new CBlob(data + CONTROL_HEADER_SIZE, size - CONTROL_HEADER_SIZE));
		// A version mismatch found earlier must stay readable for Connect's caller. Without data
		// after the header the state still changes, but no game state is stored.
		if (m_Session.GetState() != CSession::STATE_OTHER_VERSION)
			m_Session.SetState(CSession::STATE_GAME_STATE_RECEIVED);
		NET_LOG << "WAITING FOR SYNCHCOMPLETE";
		break;
	case MSG_KICK:
		if (value == m_Session.GetMachineId())
			m_KickedSelf = true;
		else
			m_Session.RemoveMachine(value);
		break;
	case MSG_BANNED: m_Session.SetState(CSession::STATE_BANNED); break;
	case MSG_APPLICATION:
	{
		NET_LOG << "Application Message received";
		const CBlob payload(data + CONTROL_HEADER_SIZE, size - CONTROL_HEADER_SIZE);
		m_Session.AddApplicationMessage(new CApplicationMessage(payload));
		break;
	}
	case MSG_VERSION_CHECK:
	{
		// The message itself carries no version: it is the first application message in the list
		// that is compared, so that one has to come earlier. With an empty list, an unreadable
		// block or an equal version nothing changes.
		CList<CApplicationMessage*>& messages = m_Session.GetApplicationMessages();
		if (messages.IsEmpty())
			break;
		const CBlob& payload = messages.GetHeadData()->GetPayload();
		CVersion other;
		if (ReadVersionBlock(payload.GetData(), payload.GetSize(), other) &&
		    !other.IsSameVersion(m_Session.GetVersion()))
		{
			m_Session.SetState(CSession::STATE_OTHER_VERSION);
			m_Session.SetPeerVersion(other);
		}
		break;
	}
	default: break;
	}
}

// Asks through a peer of its own and returns 0 when no type is learnt within about five seconds.
// It reads the host's events itself and passes over those of other peers, so it belongs before a
// connection, not during one.
int CClientTransport::GetServerType()
{
	if (!m_pHost)
		return 0;
	const uint32_t address =
		!m_HostName.IsEmpty() ? ResolveAddress(m_HostName) : static_cast<uint32_t>(m_Session.GetHostAddress());
	if (address == 0)
		return 0;
	// Kept for later: a following BeginConnect uses this address.
	m_ServerAddress = address;
	ENetAddress target{};
	target.host = address;
	target.port = m_Port;
	ENetPeer* query = enet_host_connect(m_pHost, &target, 2, 0);
	if (!query)
		return 0;
	// With a pump the service must not block, or a server in the same process would get no turn to
	// answer.
	const int timeout = m_WaitPump ? 0 : 20;
	int result = 0;
	bool connected = false;
	const auto start = std::chrono::steady_clock::now();
	while (result == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
	{
		ENetEvent event;
		// Once the type has come, nothing more is waited for.
		while (result == 0 && enet_host_service(m_pHost, &event, static_cast<enet_uint32>(timeout)) > 0)
		{
			if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == query)
			{
				connected = true;
				SendControl(query, MSG_VERSION_REQUEST, 0);
			}
			else if (event.type == ENET_EVENT_TYPE_RECEIVE)
			{
				uint32_t type = 0;
				int32_t value = 0;
				if (event.peer == query && event.channelID == CHANNEL_CONTROL &&
				    DecodeControlHeader(event.packet->data, event.packet->dataLength, type, value))
				{
					if (type == MSG_APPLICATION)
					{
						NET_LOG << "Version message received";
						CVersion other;
						// A different version is recorded in the session but doesn't end the
						// query, which still waits for the type.
						if (ReadVersionBlock(event.packet->data + CONTROL_HEADER_SIZE,
						                     event.packet->dataLength - CONTROL_HEADER_SIZE, other) &&
						    !other.IsSameVersion(m_Session.GetVersion()))
						{
							const CVersion& own = m_Session.GetVersion();
							m_Session.SetState(CSession::STATE_OTHER_VERSION);
							m_Session.SetPeerVersion(other);
							NET_LOG << "Bad bad version";
							NET_LOG << "Other Version " << other.GetText();
							NET_LOG << "exe: " << other.GetExecutable();
							NET_LOG << "file: " << other.GetData();
							NET_LOG << "My Version " << own.GetText();
							NET_LOG << "exe: " << own.GetExecutable();
							NET_LOG << "file: " << own.GetData();
						}
					}
					else if (type == MSG_SERVER_TYPE)
						result = value;
				}
				enet_packet_destroy(event.packet);
			}
			NET_LOG << "Type received " << result;
		}
		if (result == 0)
			Wait(0);
	}
	enet_host_flush(m_pHost);
	// A query that never connected (no game on the port) has nothing to take leave of.
	if (!connected)
	{
		enet_peer_reset(query);
		return result;
	}
	enet_peer_disconnect(query, 0);
	bool disconnected = false;
	// With a pump at most 100 rounds, each a poll; without one, the first call that brings nothing
	// within 3000 ms ends the wait.
	for (int round = 0; round < 100 && !disconnected; ++round)
	{
		ENetEvent event;
		const int serviced = enet_host_service(m_pHost, &event, m_WaitPump ? 0 : 3000);
		if (serviced <= 0)
		{
			if (!m_WaitPump)
				break;
			m_WaitPump();
			continue;
		}
		if (event.type == ENET_EVENT_TYPE_RECEIVE)
			enet_packet_destroy(event.packet);
		else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == query)
			disconnected = true;
	}
	// Without a confirmation the slot is freed by hand.
	if (!disconnected)
		enet_peer_reset(query);
	return result;
}

std::vector<CSessionConfiguration> CClientTransport::FindLocalGames()
{
	// Ends by resetting all peers of the host, the server's included, so it is meant for use
	// without a connection.
	return m_Discovery.FindLocalGames(m_pHost, m_Session.GetName(), m_Port, m_WaitPump);
}

void CClientTransport::StartDiscovery()
{
	// From here until StopDiscovery, Service returns at once and UpdateDiscovery has to be called
	// instead.
	m_Discovery.Start();
}

void CClientTransport::StopDiscovery()
{
	m_Discovery.Stop(m_pHost);
}

const CList<CSessionConfiguration*>& CClientTransport::UpdateDiscovery()
{
	return m_Discovery.Update(m_pHost, m_Session.GetName(), m_Port);
}

bool CClientTransport::IsMachinePresent(int kind, int machineId)
{
	(void)kind;
	// Machine 0 is judged by the link alone, without a look at the session's machine list.
	if (machineId == 0)
		return m_LinkUp;
	return m_LinkUp && m_Session.GetMachines().Contains(machineId);
}
