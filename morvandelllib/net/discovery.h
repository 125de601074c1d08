#pragma once
// CLocalGameDiscovery: finds games hosted on the local network without a server list.
// It tries every address of one network prefix ("192.168.1." gives .1 to .255) on the
// game port through the client channel's ENet host, asks each host that answers for its
// game (type, status and name), and keeps the games found as session configurations.
//
// The prefix is a parameter: by default it is the prefix of this computer's own
// address, and a caller (tests) may set any other, such as "127.0.0.". Games are keyed
// by the host's address and port, so a host that leaves removes its own entry only.

#include "core/list.h"
#include "core/string.h"
#include "net/sessionconfig.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

class CLocalGameDiscovery
{
public:
	struct SCandidate
	{
		uint32_t m_Address = 0; // network byte order
		CString m_Text;
		int m_Status = -1;
		int m_Type = 0;
	};

	CLocalGameDiscovery() = default;
	~CLocalGameDiscovery();
	CLocalGameDiscovery(const CLocalGameDiscovery&) = delete;
	CLocalGameDiscovery& operator=(const CLocalGameDiscovery&) = delete;

	// The network prefix, up to and including its last "."; empty means this computer's.
	void SetNetworkPrefix(const CString& prefix) { m_Prefix = prefix; }
	CString GetNetworkPrefix() const;
	// Time-out of one ENet service call, in milliseconds (35 by default).
	void SetServiceTimeout(int milliseconds) { m_ServiceTimeout = milliseconds; }
	// Seconds after the last attempt before a finished pass starts again (5 by default).
	void SetRetryDelay(std::chrono::milliseconds delay) { m_RetryDelay = delay; }

	void Start();
	// One scan step and one service of the host; the games found so far.
	const CList<CSessionConfiguration*>& Update(ENetHost* host, const CString& sessionName, uint16_t port);
	void Stop(ENetHost* host);
	bool IsDiscovering() const { return m_Discovering; }
	const CList<CSessionConfiguration*>& GetGames() const { return m_Games; }
	const std::vector<SCandidate>& GetCandidates() const { return m_Candidates; }

	// The blocking scan of .1 to .254; pump (may be empty) runs between service calls so
	// that a host in the same process can answer.
	std::vector<CSessionConfiguration> FindLocalGames(ENetHost* host, const CString& sessionName, uint16_t port,
	                                                  const std::function<void()>& pump);

private:
	SCandidate& FindCandidate(uint32_t address);
	void RemoveGame(uint32_t address, uint16_t port);
	void ClearGames();

	CString m_Prefix;
	bool m_Discovering = false;
	std::vector<SCandidate> m_Candidates;
	size_t m_ScanPosition = 0;
	std::chrono::steady_clock::time_point m_LastAttempt{};
	std::chrono::milliseconds m_RetryDelay{5000};
	int m_ServiceTimeout = 35;
	CList<CSessionConfiguration*> m_Games;
};
