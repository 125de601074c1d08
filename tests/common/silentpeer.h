#pragma once
// Bare ENet peers for the lobby server's tests: connections that never speak, and a count
// of the server's connections.

#include "net/metaserver.h"

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>

namespace NetTest
{
// A bare ENet peer on its own socket that connects to the server and then says nothing.
class CSilentPeer
{
public:
	CSilentPeer(uint16_t serverPort, size_t connections = 1)
	{
		m_pHost = enet_host_create(nullptr, connections, 2, 0, 0);
		ENetAddress address{};
		enet_address_set_host(&address, "127.0.0.1");
		address.port = serverPort;
		if (m_pHost)
			for (size_t i = 0; i < connections; ++i)
				enet_host_connect(m_pHost, &address, 2, 0);
	}
	~CSilentPeer()
	{
		if (m_pHost)
			enet_host_destroy(m_pHost);
	}
	// Serves the socket once: counts connections made and lost.
	void Service()
	{
		ENetEvent event;
		while (m_pHost && enet_host_service(m_pHost, &event, 0) > 0)
		{
			if (event.type == ENET_EVENT_TYPE_CONNECT)
				++m_Connected;
			else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
				++m_Lost;
			else if (event.type == ENET_EVENT_TYPE_RECEIVE)
				enet_packet_destroy(event.packet);
		}
	}
	// The port the system gave the socket.
	uint16_t GetPort() const
	{
		ENetAddress bound{};
		return m_pHost && enet_socket_get_address(m_pHost->socket, &bound) == 0 ? bound.port : 0;
	}
	int m_Connected = 0;
	int m_Lost = 0;

private:
	ENetHost* m_pHost = nullptr;
};

// The server's connections in the connected state.
inline int CountConnected(CMetaserverTransport& channel)
{
	int count = 0;
	for (size_t i = 0; i < channel.GetENetHost()->peerCount; ++i)
		count += channel.GetENetHost()->peers[i].state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
	return count;
}
} // namespace NetTest
