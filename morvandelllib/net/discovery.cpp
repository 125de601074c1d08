/*
 * Scans a network prefix for games over the caller's ENet host, either step by step or in one
 * blocking call. Start builds the candidate list; each Update then tries at most one address and
 * handles the events that have come, until Stop. A candidate's m_Status steers this: below 0 the
 * address is still to be tried, 0 is set on connection, 1 or 2 lets the next plain packet count as
 * the game's name, and 3 means that packet has been dealt with. FindLocalGames keeps its own type
 * and status instead and returns its games by value.
 */
#include "net/discovery.h"

#include "log/logstream.h"
#include "net/enettransport.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <string>

#define NET_LOG MakeLogStream("server", __LINE__, LOG_MESSAGING_DEBUG)

CLocalGameDiscovery::~CLocalGameDiscovery()
{
	ClearGames();
}

CString CLocalGameDiscovery::GetNetworkPrefix() const
{
	if (!m_Prefix.IsEmpty())
		return m_Prefix;
	const std::string own = GetOwnHostAddressText().GetCharPtr();
	const size_t dot = own.rfind('.');
	return dot == std::string::npos ? CString() : CString(own.substr(0, dot + 1));
}

void CLocalGameDiscovery::ClearGames()
{
	// The list holds plain pointers to configurations that Update made with new, so emptying it
	// has to delete them too.
	m_Games.RemoveAndDeleteAll();
}

// An unknown address gets a new entry, so there is always one to return. The push_back may move
// the vector: a reference from an earlier call must not be used after a later one.
CLocalGameDiscovery::SCandidate& CLocalGameDiscovery::FindCandidate(uint32_t address)
{
	for (SCandidate& candidate : m_Candidates)
		if (candidate.m_Address == address)
			return candidate;
	SCandidate added;
	added.m_Address = address;
	m_Candidates.push_back(added);
	return m_Candidates.back();
}

void CLocalGameDiscovery::RemoveGame(uint32_t address, uint16_t port)
{
	const bool wasLocked = m_Games.IsLocked();
	// The list stays locked during the walk, so that a removed node can still lead to the next
	// one. If it was locked before, the purge is left to whoever locked it.
	m_Games.Lock();
	for (CList<CSessionConfiguration*>::CNode* node = m_Games.GetHead(); node; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		CSessionConfiguration* game = node->GetData();
		if (game->GetAddress() == address && static_cast<uint16_t>(game->GetPort()) == port)
		{
			// Below 0 again, so that the next pass tries this address once more.
			FindCandidate(address).m_Status = -1;
			delete game;
			m_Games.RemoveNode(node);
		}
	}
	if (!wasLocked)
		m_Games.UnlockAndPurge();
}

void CLocalGameDiscovery::Start()
{
	m_Candidates.clear();
	ClearGames();
	m_ScanPosition = 0;
	m_Discovering = true;
	const std::string prefix = GetNetworkPrefix().GetCharPtr();
	// With no prefix there are no candidates, but discovery still counts as running until Stop.
	if (prefix.empty())
		return;
	for (int i = 1; i <= 255; ++i)
	{
		SCandidate candidate;
		candidate.m_Text = CString(prefix + std::to_string(i));
		in_addr address{};
		// Skips text that is no IPv4 address: a prefix "192.168.1" without its last dot gives
		// "192.168.11", which has only three parts.
		if (inet_pton(AF_INET, candidate.m_Text.GetCharPtr(), &address) != 1)
			continue;
		// Already in network byte order, as in ENet's address.host, so FindCandidate can compare
		// the two directly.
		candidate.m_Address = address.s_addr;
		m_Candidates.push_back(candidate);
	}
}

void CLocalGameDiscovery::Stop(ENetHost* host)
{
	m_Discovering = false;
	if (!host)
		return;
	// Goes through every peer of the host, not just those of the scan: a server link on the same
	// host ends here as well.
	for (size_t i = 0; i < host->peerCount; ++i)
	{
		enet_peer_disconnect(&host->peers[i], 0);
		enet_peer_reset(&host->peers[i]);
	}
	enet_host_flush(host);
}

const CList<CSessionConfiguration*>& CLocalGameDiscovery::Update(ENetHost* host, const CString& sessionName,
                                                                 uint16_t port)
{
	if (!host)
		return m_Games;
	const auto now = std::chrono::steady_clock::now();
	if (m_ScanPosition >= m_Candidates.size())
	{
		// Counted from the last connection attempt, which leaves the last addresses time to answer
		// before a new pass.
		if (now - m_LastAttempt > m_RetryDelay)
		{
			NET_LOG << "Local games: Retry...";
			// Unanswered attempts still hold peer slots, and enet_host_connect returns null when
			// none is free. Connected peers keep theirs, since their games may be listed.
			for (size_t i = 0; i < host->peerCount; ++i)
				if (host->peers[i].state != ENET_PEER_STATE_CONNECTED &&
				    host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
					enet_peer_reset(&host->peers[i]);
			m_ScanPosition = 0;
		}
	}
	else
	{
		SCandidate& candidate = m_Candidates[m_ScanPosition++];
		// Hosts that have answered are passed over, so a new pass tries only the silent ones and
		// those that left.
		if (candidate.m_Status < 0)
		{
			ENetAddress address{};
			address.host = candidate.m_Address;
			address.port = port;
			enet_host_connect(host, &address, 2, 0);
			m_LastAttempt = now;
		}
	}
	if (!m_Discovering)
		return m_Games;

	ENetEvent event;
	// Each call may wait for the time-out; the loop ends with the first one that brings no event
	// or fails.
	while (enet_host_service(host, &event, static_cast<enet_uint32>(m_ServiceTimeout)) > 0)
	{
		switch (event.type)
		{
		case ENET_EVENT_TYPE_CONNECT:
		{
			NET_LOG << "Local games: Found server...";
			uint8_t header[CONTROL_HEADER_SIZE];
			EncodeControlHeader(header, MSG_GAME_INFO_REQUEST, 0);
			// ENet takes the packet over only when the send succeeds; otherwise it has to be
			// destroyed here.
			if (ENetPacket* packet = enet_packet_create(header, sizeof(header), ENET_PACKET_FLAG_RELIABLE))
				if (enet_peer_send(event.peer, CHANNEL_CONTROL, packet) != 0)
					enet_packet_destroy(packet);
			FindCandidate(event.peer->address.host).m_Status = 0;
			break;
		}
		case ENET_EVENT_TYPE_RECEIVE:
			if (event.channelID == CHANNEL_CONTROL)
			{
				const uint8_t* data = event.packet->data;
				const size_t size = event.packet->dataLength;
				SCandidate& candidate = FindCandidate(event.peer->address.host);
				uint32_t type = 0;
				int32_t value = 0;
				const bool hasHeader = DecodeControlHeader(data, size, type, value);
				if (hasHeader && type == MSG_SERVER_TYPE)
				{
					NET_LOG << "Got gametype...";
					candidate.m_Type = value;
				}
				else if (hasHeader && type == MSG_GAME_STATUS)
				{
					NET_LOG << "Got gamestatus...";
					candidate.m_Status = value;
				}
				else if (candidate.m_Status == 1 || candidate.m_Status == 2)
				{
					NET_LOG << "Added game...";
					const CString name(reinterpret_cast<const char*>(data), static_cast<int>(size));
					auto* game = new CSessionConfiguration(sessionName, candidate.m_Text, port, name,
					                                       event.peer->address.host, candidate.m_Type, 0,
					                                       candidate.m_Status, CVersion(), false);
					bool known = false;
					// A host that is already listed keeps its entry, and the new configuration is
					// dropped.
					for (CSessionConfiguration* listed : m_Games)
						known = known || listed->IsSameHost(*game);
					if (known)
						delete game;
					else
						m_Games.AddTail(game);
					candidate.m_Status = 3;
				}
			}
			enet_packet_destroy(event.packet);
			break;
		case ENET_EVENT_TYPE_DISCONNECT:
			RemoveGame(event.peer->address.host, event.peer->address.port);
			event.peer->data = nullptr;
			break;
		default: break;
		}
	}
	return m_Games;
}

std::vector<CSessionConfiguration> CLocalGameDiscovery::FindLocalGames(ENetHost* host, const CString& sessionName,
                                                                      uint16_t port,
                                                                      const std::function<void()>& pump)
{
	std::vector<CSessionConfiguration> found;
	if (!host)
		return found;
	const std::string prefix = GetNetworkPrefix().GetCharPtr();
	if (prefix.empty())
		return found;
	int type = 0;
	int status = 0;
	// Each address takes at least one service call, so with the default 35 ms a silent network
	// needs about 254 * 35 = 8890 ms.
	for (int i = 1; i <= 254; ++i)
	{
		const std::string text = prefix + std::to_string(i);
		ENetAddress address{};
		in_addr parsed{};
		if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
			continue;
		address.host = parsed.s_addr;
		address.port = port;
		enet_host_connect(host, &address, 2, 0);
		ENetEvent event;
		for (;;)
		{
			if (pump)
				pump();
			// No event within the time-out, or an error, moves the scan on to the next address.
			if (enet_host_service(host, &event, static_cast<enet_uint32>(m_ServiceTimeout)) <= 0)
				break;
			if (event.type == ENET_EVENT_TYPE_CONNECT)
			{
				NET_LOG << "Found server...";
				uint8_t header[CONTROL_HEADER_SIZE];
				EncodeControlHeader(header, MSG_GAME_INFO_REQUEST, 0);
				if (ENetPacket* packet = enet_packet_create(header, sizeof(header), ENET_PACKET_FLAG_RELIABLE))
					if (enet_peer_send(event.peer, CHANNEL_CONTROL, packet) != 0)
						enet_packet_destroy(packet);
			}
			else if (event.type == ENET_EVENT_TYPE_RECEIVE)
			{
				if (event.channelID == CHANNEL_CONTROL)
				{
					uint32_t messageType = 0;
					int32_t value = 0;
					const bool hasHeader =
						DecodeControlHeader(event.packet->data, event.packet->dataLength, messageType, value);
					if (hasHeader && messageType == MSG_SERVER_TYPE)
					{
						NET_LOG << "Got gametype...";
						type = value;
					}
					else if (hasHeader && messageType == MSG_GAME_STATUS)
					{
						NET_LOG << "Got gamestatus...";
						status = value;
					}
					else if (status != 0)
					{
						NET_LOG << "Added game...";
						const CString name(reinterpret_cast<const char*>(event.packet->data),
						                   static_cast<int>(event.packet->dataLength));
						// Answers of an earlier address may arrive while a later one is
						// tried: the game is named by the peer that sent it.
						char peerText[INET_ADDRSTRLEN] = {};
						in_addr peerAddress{};
						peerAddress.s_addr = event.peer->address.host;
						inet_ntop(AF_INET, &peerAddress, peerText, sizeof(peerText));
						found.emplace_back(sessionName, CString(peerText), port, name, event.peer->address.host,
						                   type, 0, status, CVersion(), false);
						// One status admits one name: a further plain packet adds nothing until
						// another status has come.
						status = 0;
					}
				}
				enet_packet_destroy(event.packet);
			}
			else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
				event.peer->data = nullptr;
		}
	}
	// Frees the slots of all peers, answered or not, so the host has room for later connections.
	for (size_t i = 0; i < host->peerCount; ++i)
	{
		enet_peer_disconnect(&host->peers[i], 0);
		enet_peer_reset(&host->peers[i]);
	}
	enet_host_flush(host);
	return found;
}
