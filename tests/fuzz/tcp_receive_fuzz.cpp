// Fuzz target: hostile bytes from a transfer server into the TCP client's receive state
// machine (size header, then data, across partial reads), through a socketpair. The
// input is written in pieces whose sizes come from the input itself. Nothing may crash,
// read past a buffer or allocate what a size field merely claims.

#include "core/exception.h"
#include "net/tcp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	int ends[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
		return 0;
	CTcpClient client(htonl(INADDR_LOOPBACK), 1, 2);
	if (!client.AdoptConnectedSocket(ends[0]))
	{
		close(ends[0]);
		close(ends[1]);
		return 0;
	}
	const uint8_t pieceSize = size > 0 ? static_cast<uint8_t>(data[0] | 1) : 1;
	size_t position = size > 0 ? 1 : 0;
	bool closed = false;
	try
	{
		for (int round = 0; round < 4096 && !client.IsLost(); ++round)
		{
			if (position < size)
			{
				const size_t piece = std::min<size_t>(pieceSize, size - position);
				const ssize_t written = send(ends[1], data + position, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
				if (written > 0)
					position += static_cast<size_t>(written);
			}
			else if (!closed)
			{
				shutdown(ends[1], SHUT_WR);
				closed = true;
			}
			client.Update();
			client.TakeReceived();
			// The client's own id message is read and thrown away.
			uint8_t sink[64];
			while (recv(ends[1], sink, sizeof(sink), MSG_DONTWAIT) > 0)
			{
			}
		}
	}
	catch (const CException&)
	{
		// A lost server or a refused size ends the transfer; that is the expected end.
	}
	close(ends[1]);
	return 0;
}
