#pragma once
// Helpers of the network session tests: a session's transport seen as the host's or the
// client's channel, and a guard that gives the large-file TCP endpoint back after a test.

#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/filetransfer.h"

inline CClientTransport& ClientChannel(CSession& session)
{
	return *static_cast<CClientTransport*>(session.GetTransport());
}

inline CHostTransport& HostChannel(CSession& session)
{
	return *static_cast<CHostTransport*>(session.GetTransport());
}

// Releases the large-file endpoint and puts its port back to the default when it goes out of scope.
struct SEndpointGuard
{
	~SEndpointGuard()
	{
		CTcpLargeFile::ReleaseTcpEndpoint();
		CTcpLargeFile::SetTcpPort(LARGE_FILE_TCP_PORT);
	}
};
