// Fuzz target: hostile peers of the large-file server. Up to eight connections (socketpair
// ends taken into the server's slots) send what the input says: id messages whole or in
// pieces, stray bytes after an id, hang-ups; between the steps the server updates, sends
// blobs to the ids it knows and closes ids. Nothing may crash, read past a buffer, leak a
// slot or throw anything but the transfer's own exception.

#include "core/exception.h"
#include "net/tcp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr int CONNECTIONS = 8;
constexpr int STEPS = 256;

// The peer ends of the connections; -1 once hung up.
struct SPeers
{
	std::array<int, CONNECTIONS> ends{};
	SPeers() { ends.fill(-1); }
	~SPeers()
	{
		for (int end : ends)
			if (end >= 0)
				close(end);
	}
	void Drain() const
	{
		uint8_t sink[2048];
		for (int end : ends)
			if (end >= 0)
				while (recv(end, sink, sizeof(sink), MSG_DONTWAIT) > 0)
				{
				}
	}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CTcpServer server(0, htonl(INADDR_LOOPBACK));
	try
	{
		server.Start();
	}
	catch (const CException&)
	{
		return 0;
	}
	// Ids below 16 belong to machines the session knows.
	server.SetIdCheck([](int32_t id, uint32_t) { return id < 16; });
	SPeers peers;
	size_t position = 0;
	const auto next = [&]() -> uint8_t { return position < size ? data[position++] : 0; };
	try
	{
		for (int step = 0; step < STEPS && position < size; ++step)
		{
			const uint8_t op = next();
			const int connection = op % CONNECTIONS;
			switch ((op >> 3) % 6)
			{
			case 0:
			{
				// A new connection in that place (the old one hangs up).
				if (peers.ends[connection] >= 0)
					close(peers.ends[connection]);
				peers.ends[connection] = -1;
				int pair[2];
				if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
					break;
				peers.ends[connection] = pair[1];
				server.AdoptConnectedSocket(pair[0], htonl(INADDR_LOOPBACK));
				break;
			}
			case 1:
			{
				// Bytes from the input, as many as the next byte says.
				const size_t wanted = next() % 32;
				const size_t length = std::min<size_t>(wanted, size - position);
				if (peers.ends[connection] >= 0 && length > 0)
					send(peers.ends[connection], data + position, length, MSG_NOSIGNAL | MSG_DONTWAIT);
				position += length;
				break;
			}
			case 2:
			{
				// A whole id message.
				const uint8_t id[8] = {0, 0, 0, 0, next(), 0, 0, static_cast<uint8_t>(next() & 0x80)};
				if (peers.ends[connection] >= 0)
					send(peers.ends[connection], id, sizeof(id), MSG_NOSIGNAL | MSG_DONTWAIT);
				break;
			}
			case 3:
				if (peers.ends[connection] >= 0)
					close(peers.ends[connection]);
				peers.ends[connection] = -1;
				break;
			case 4:
			{
				CBlob* blob = new CBlob(static_cast<size_t>(next()) * 64);
				if (!server.SendTo(blob, next() % 20))
					delete blob;
				break;
			}
			default: server.CloseConnection(next() % 20); break;
			}
			server.Update();
			peers.Drain();
		}
		for (int round = 0; round < 8; ++round)
		{
			server.Update();
			peers.Drain();
		}
	}
	catch (const CException&)
	{
		// A peer that vanished in the middle of a send ends that transfer with the transfer's
		// own exception; the server goes on.
	}
	// Every used slot holds an open socket of a connection; none is counted twice.
	int used = 0;
	for (int i = 0; i < TCP_SLOT_COUNT; ++i)
		used += server.GetSlot(i).socket >= 0 ? 1 : 0;
	if (used != server.GetConnectionCount() || used > CONNECTIONS)
		__builtin_trap();
	return 0;
}
