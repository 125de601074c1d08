// lobbyprobe: a small lobby client for operators' smoke tests. It logs in, joins
// "GENERAL", says one line, announces a game and launches it, printing what the server
// answers, then logs out:
//
//     lobbyprobe --server 127.0.0.1:1638 --user alice --password secret --say hello
//
// Prints, in order: "loginresponce <result>", the message of the day, "channeluserlist
// GENERAL: <members>", "distributechat <line>", "announcedone <game id>" and
// "gamelaunched". Exit code 0 when every answer came, 1 otherwise.
//
// With --clients N it is the load test instead: N clients, the accounts PREFIX1 ...
// PREFIXN with one password, each on its own connection, log in, join "GENERAL", say
// one line once all have joined, and ask for the open games:
//
//     lobbyprobe --server 127.0.0.1:1638 --clients 1000 --prefix load --password secret
//
// It prints what every client received against what it should have (login answers,
// messages of the day, member lists, chat lines, game lists, lost connections), logins
// per second, the login latency (median and 99th percentile), chat lines delivered per
// second and the time of each step. Exit code 0 when every client received everything
// and none was disconnected. With --flood-lines N the first client then sends N chat
// lines at once; after a few seconds the last one says one more line, which every
// client must receive. It prints how many flood lines a client received at most, how
// many notes the server sent the first client, and, with --server-pid PID, the lobby
// server's memory before and after the flood.
//
// The attacks of an operator's check, each bounded in count and time:
//
//     lobbyprobe --server 127.0.0.1:1638 --silent 4095 --bind 127.0.0.2 --hold 30
//         N connections from one socket that never say a word, each made again as soon
//         as it is lost; prints how many were connected at once at most, how many the
//         server dropped and how many attempts it never answered.
//     lobbyprobe --server 127.0.0.1:1638 --half-open 30 --rate 2000 --bind 127.0.0.2
//         for 30 seconds, 2,000 connection requests a second from one socket that never
//         acknowledges the answers (half-open connections).
//     lobbyprobe --server 127.0.0.1:1638 --user alice --password secret --slow-reader 450
//         logs in, asks for the channel list 450 times at once and reads nothing for
//         --hold seconds (default 5); exit code 0 when the server dropped it.

#include "core/id.h"
#include "net/enetclient.h"
#include "net/lobbycommands.h"
#include "net/lobbycredentials.h"
#include "net/lobbygamerecords.h"
#include "net/lobbyhandlers.h"
#include "net/session.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct SProbe
{
	int m_LoginResult = -1;
	unsigned m_UserId = 0;
	CString m_Token;
	bool m_Motd = false;
	bool m_Members = false;
	bool m_Chat = false;
	int m_GameId = -1;
	bool m_Launched = false;
	bool m_NotConnected = false;
};
SProbe s_Probe;

// One client of the load test: what it has received so far.
struct SLoadClient
{
	int m_LoginResult = -1;
	unsigned m_UserId = 0;
	CString m_Token;
	double m_LoginSent = 0.0;
	double m_LoginAnswered = 0.0;
	int m_Motds = 0;
	bool m_Members = false;
	long m_ChatLines = 0;
	int m_GameLists = 0;
	bool m_Lost = false;
	bool m_NotConnected = false;
	long m_FloodLines = 0;
	long m_AfterFloodLines = 0;
	long m_Notices = 0;
};
// While a load client's session is updated, its answers are this client's (the
// handlers are registered once, under the lobby's fixed ids).
SLoadClient* s_pLoadClient = nullptr;

double SecondsNow()
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class CProbeLogin : public TLoginInterface
{
public:
	void OnLoginResponse(int result, unsigned userId, int, const CString& token) override
	{
		if (SLoadClient* client = s_pLoadClient)
		{
			client->m_LoginResult = result;
			client->m_UserId = userId;
			client->m_Token = token;
			client->m_LoginAnswered = SecondsNow();
			return;
		}
		s_Probe.m_LoginResult = result;
		s_Probe.m_UserId = userId;
		s_Probe.m_Token = token;
		std::cout << "loginresponce " << result << std::endl;
	}
};

class CProbeServer : public CServerInterface
{
public:
	void OnNotConnected() override
	{
		if (s_pLoadClient)
		{
			s_pLoadClient->m_NotConnected = true;
			return;
		}
		s_Probe.m_NotConnected = true;
		std::cout << "notconnected" << std::endl;
	}
	void OnMessageOfTheDay(const CString& text) override
	{
		if (s_pLoadClient)
		{
			++s_pLoadClient->m_Motds;
			return;
		}
		s_Probe.m_Motd = true;
		std::cout << text.GetStdString() << std::endl;
	}
};

class CProbeChannels : public TChannelHandlerInterface
{
public:
	void OnChannelList(const CLobbyRecordList&) override {}
	void OnChannelUserList(const std::vector<CString>& users, const CString& channel) override
	{
		if (s_pLoadClient)
		{
			s_pLoadClient->m_Members = channel == "GENERAL" && !users.empty();
			return;
		}
		std::cout << "channeluserlist " << channel.GetStdString() << ":";
		for (size_t i = 0; i < users.size(); ++i)
			std::cout << (i == 0 ? " " : ", ") << users[i].GetStdString();
		std::cout << std::endl;
		s_Probe.m_Members = true;
	}
	void OnChannelUsersChange(const CString&, const CString&, bool) override {}
};

class CProbeChat : public CMessageHandlerInterface
{
public:
	void OnChatMessage(const CPersistent& message, bool notice) override
	{
		if (SLoadClient* client = s_pLoadClient)
		{
			const auto* chat = dynamic_cast<const CStandardChatMessage*>(&message);
			const std::string text = chat ? chat->GetMessageText().GetStdString() : std::string();
			if (notice)
				++client->m_Notices;
			else if (text.find(": flood ") != std::string::npos)
				++client->m_FloodLines;
			else if (text.find(": after the flood") != std::string::npos)
				++client->m_AfterFloodLines;
			else
				++client->m_ChatLines;
			return;
		}
		if (const auto* chat = dynamic_cast<const CStandardChatMessage*>(&message))
			std::cout << "distributechat " << chat->GetMessageText().GetStdString() << std::endl;
		s_Probe.m_Chat = true;
	}
};

class CProbeLauncher : public CGameLaunchInterface
{
public:
	void LaunchGame(const CPersistent& game) override
	{
		if (const auto* record = dynamic_cast<const CMetaserverGame*>(&game))
			s_Probe.m_GameId = record->GetIdentity();
		std::cout << "announcedone " << s_Probe.m_GameId << std::endl;
	}
};

class CProbeGames : public CGameHandlerInterface
{
public:
	void OnGameList(const CLobbyRecordList&) override
	{
		if (s_pLoadClient)
			++s_pLoadClient->m_GameLists;
	}
};

// Notes a load client's lost connection.
class CLoadObserver : public CSessionInfoObserver
{
public:
	explicit CLoadObserver(SLoadClient& client) : m_Client(client) {}
	void OnSessionEvent(int event) override
	{
		if (event == SESSION_EVENT_HOST_LOST || event == SESSION_EVENT_SESSION_LOST)
			m_Client.m_Lost = true;
	}

private:
	SLoadClient& m_Client;
};

class CProbeLobby : public CLobbyInterface
{
public:
	void OnGameLaunched() override
	{
		s_Probe.m_Launched = true;
		std::cout << "gamelaunched" << std::endl;
	}
};

int Usage()
{
	std::cerr << "usage: lobbyprobe --server ADDRESS:PORT --user NAME --password TEXT [--say TEXT]\n"
	             "       lobbyprobe --server ADDRESS:PORT --clients N --prefix PREFIX --password TEXT\n"
	             "                  [--flood-lines N] [--server-pid PID]\n"
	             "       lobbyprobe --server ADDRESS:PORT --silent N [--bind ADDRESS] [--hold SECONDS]\n"
	             "       lobbyprobe --server ADDRESS:PORT --half-open SECONDS [--rate N] [--bind ADDRESS]\n"
	             "       lobbyprobe --server ADDRESS:PORT --user NAME --password TEXT --slow-reader N [--hold SECONDS]\n";
	return 2;
}

// A process's resident memory in kB from /proc (0 when it cannot be read), and its peak.
long ReadProcessMemory(int pid, const char* field = "VmRSS:")
{
	if (pid <= 0)
		return 0;
	FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
	if (!status)
		return 0;
	char line[256];
	long value = 0;
	const size_t length = std::strlen(field);
	while (std::fgets(line, sizeof line, status))
		if (std::strncmp(line, field, length) == 0)
			value = std::atol(line + length);
	std::fclose(status);
	return value;
}

// The attacker's socket: an ENet host bound to the address (port 0), with room for that
// many connections.
ENetHost* MakeFloodHost(const std::string& bind, size_t connections)
{
	ENetAddress local{};
	if (enet_address_set_host(&local, bind.c_str()) != 0)
		return nullptr;
	local.port = 0;
	return enet_host_create(&local, connections, 2, 0, 0);
}

// --silent: connections that never say a word, each made again as soon as it is lost,
// for the hold time; at most 20 attempts per connection in all.
int RunSilent(const std::string& address, int port, int count, const std::string& bind, double hold)
{
	if (enet_initialize() != 0)
		return 1;
	ENetHost* host = MakeFloodHost(bind, size_t(count));
	ENetAddress server{};
	if (!host || enet_address_set_host(&server, address.c_str()) != 0)
	{
		std::cerr << "lobbyprobe: cannot open the flood's socket on " << bind << "\n";
		return 1;
	}
	server.port = uint16_t(port);
	long attempts = 0;
	for (int i = 0; i < count; ++i)
		attempts += enet_host_connect(host, &server, 2, 0) ? 1 : 0;
	const long maximumAttempts = 20L * count;
	int connected = 0;
	int mostConnected = 0;
	long dropped = 0;
	long unanswered = 0;
	const double deadline = SecondsNow() + hold;
	while (SecondsNow() < deadline)
	{
		ENetEvent event;
		while (enet_host_service(host, &event, 5) > 0)
		{
			if (event.type == ENET_EVENT_TYPE_CONNECT)
			{
				event.peer->data = host;
				mostConnected = std::max(mostConnected, ++connected);
			}
			else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
			{
				if (event.peer->data)
				{
					--connected;
					++dropped;
				}
				else
					++unanswered;
				event.peer->data = nullptr;
				if (attempts < maximumAttempts && enet_host_connect(host, &server, 2, 0))
					++attempts;
			}
			else if (event.type == ENET_EVENT_TYPE_RECEIVE)
				enet_packet_destroy(event.packet);
		}
	}
	std::printf("silent attempts %ld\n", attempts);
	std::printf("silent connected at once at most %d\n", mostConnected);
	std::printf("silent dropped by the server %ld\n", dropped);
	std::printf("silent attempts not answered %ld\n", unanswered);
	enet_host_destroy(host);
	enet_deinitialize();
	return 0;
}

// --half-open: connection requests from one socket whose answers are never read, so
// that the server holds each one half-open until it gives up on it.
int RunHalfOpen(const std::string& address, int port, double seconds, int rate, const std::string& bind)
{
	constexpr size_t SLOTS = 64;
	if (enet_initialize() != 0)
		return 1;
	ENetHost* host = MakeFloodHost(bind, SLOTS);
	ENetAddress server{};
	if (!host || enet_address_set_host(&server, address.c_str()) != 0)
	{
		std::cerr << "lobbyprobe: cannot open the flood's socket on " << bind << "\n";
		return 1;
	}
	server.port = uint16_t(port);
	const long total = long(seconds * rate);
	const double start = SecondsNow();
	long sent = 0;
	size_t next = 0;
	while (sent < total && SecondsNow() - start < seconds + 1.0)
	{
		// Due by now at the rate.
		const long due = std::min(total, long((SecondsNow() - start) * rate) + 1);
		for (; sent < due; ++sent)
		{
			// A slot is reset and asked again: a new request, never acknowledged.
			enet_peer_reset(&host->peers[next]);
			next = (next + 1) % SLOTS;
			enet_host_connect(host, &server, 2, 0);
			enet_host_flush(host);
		}
		usleep(1000);
	}
	std::printf("half-open requests %ld in %.1f s\n", sent, SecondsNow() - start);
	enet_host_destroy(host);
	enet_deinitialize();
	return 0;
}

double Percentile(std::vector<double> values, double fraction)
{
	if (values.empty())
		return 0.0;
	std::sort(values.begin(), values.end());
	const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * double(values.size() - 1) + 0.5));
	return values[index];
}

// The load test's steps. Every worker process finishes a step for its clients, says so
// to the coordinator, and goes on servicing its connections until all workers have
// finished it; then all start the next step together.
enum ELoadStep
{
	LOAD_CONNECT,
	LOAD_LOGIN,
	LOAD_JOIN,
	LOAD_CHAT,
	LOAD_GAME_LIST,
	LOAD_STEPS,
	// With a flood only.
	LOAD_FLOOD = LOAD_STEPS,
	LOAD_AFTER_FLOOD,
	LOAD_STEPS_WITH_FLOOD,
};
const char* const LOAD_STEP_NAMES[LOAD_STEPS_WITH_FLOOD] = {"connections", "logins", "joins", "chat", "game lists",
                                                            "flood", "after the flood"};
// How long the clients take in what the flood brings before the line after it.
constexpr double FLOOD_SETTLE_SECONDS = 3.0;

// Writes a whole line to a pipe.
void WriteLine(int fd, const std::string& line)
{
	const std::string text = line + "\n";
	size_t written = 0;
	while (written < text.size())
	{
		const ssize_t result = write(fd, text.data() + written, text.size() - written);
		if (result <= 0)
			return;
		written += size_t(result);
	}
}

// Reads one line from a pipe (blocking); empty at its end.
std::string ReadLine(int fd)
{
	std::string line;
	char c = 0;
	while (read(fd, &c, 1) == 1 && c != '\n')
		line += c;
	return line;
}

// One worker of the load test: the clients first ... last - 1 of count, their sessions,
// and the pipes to the coordinator (up: the worker's reports; down: "go" or "stop").
class CLoadWorker
{
public:
	CLoadWorker(const std::string& address, int port, int first, int last, int count, const std::string& prefix,
	            const std::string& password, int flood, int up, int down)
	    : m_Address(address), m_Port(port), m_First(first), m_Last(last), m_Count(count), m_Prefix(prefix),
	      m_Password(password), m_Flood(flood), m_Up(up), m_Down(down), m_Size(size_t(last - first)),
	      m_Clients(m_Size)
	{
	}
	// Makes the clients' sessions; all connect at once. False when a session has no
	// client transport.
	bool Connect();
	// The steps after the connections, each only when all workers finished the one before.
	void RunSteps();
	// Writes the counts, the login latencies and what the flood brought.
	void Report();
	// The logouts, a few rounds for them to leave, then the disconnections.
	void LogOut();

private:
	// A round over every connection; a short rest after it leaves the processor to the
	// server (the connections are polled, not waited on).
	void UpdateAll();
	bool IsConnected(size_t i) const
	{
		const int state = m_Sessions[i]->GetState();
		return state == CSession::STATE_GAME_STATE_RECEIVED || state == CSession::STATE_RUNNING;
	}
	CString Name(size_t i) const { return CString(m_Prefix + std::to_string(m_First + int(i) + 1)); }
	CLobbyCredentials Credentials(size_t i) const { return CLobbyCredentials(Name(i), m_Clients[i].m_Token); }
	bool AnyLost() const
	{
		return std::any_of(m_Clients.begin(), m_Clients.end(),
		                   [](const SLoadClient& client) { return client.m_Lost || client.m_NotConnected; });
	}
	// Services the connections until every client of the worker is done with the step
	// (or the time is over, or one is lost), reports it, then services them until the
	// coordinator answers. True on "go".
	bool FinishStep(const std::function<bool(size_t)>& done);
	bool LogIn();
	bool Join();
	bool Chat();
	bool AskForGames();
	// The first worker's first client sends the flood; the others wait for it to settle.
	bool Flood();
	// The last worker's last client says the line after the flood, which all must receive.
	bool SayAfterFlood();

	const std::string& m_Address;
	int m_Port;
	int m_First;
	int m_Last;
	int m_Count;
	const std::string& m_Prefix;
	const std::string& m_Password;
	int m_Flood;
	int m_Up;
	int m_Down;
	size_t m_Size;
	std::vector<SLoadClient> m_Clients;
	std::vector<std::unique_ptr<CSession>> m_Sessions;
	std::vector<std::unique_ptr<CLoadObserver>> m_Observers;
};

bool CLoadWorker::Connect()
{
	for (size_t i = 0; i < m_Size; ++i)
	{
		CSessionParameters parameters;
		parameters.m_SessionName = CString("METASERVER_CLIENTSESSION_" + std::to_string(m_First + int(i) + 1));
		parameters.m_AddressText = CString(m_Address);
		parameters.m_Mode = SESSION_MODE_CLIENT;
		parameters.m_Port = m_Port;
		parameters.m_PeerLimit = 1;
		parameters.m_Version = MakeLobbyVersion();
		m_Sessions.push_back(std::make_unique<CSession>(parameters));
		m_Observers.push_back(std::make_unique<CLoadObserver>(m_Clients[i]));
		m_Sessions.back()->AddObserver(m_Observers.back().get());
		// Every client is serviced in turn without waiting; all connect at once.
		auto* transport = dynamic_cast<CClientTransport*>(m_Sessions.back()->GetTransport());
		if (!transport)
			return false;
		transport->SetServiceTimeout(0);
		// A client is serviced once a round: its socket holds what arrives meanwhile.
		if (ENetHost* host = transport->GetENetHost())
			enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 1024 * 1024);
		transport->BeginConnect();
	}
	return true;
}

void CLoadWorker::UpdateAll()
{
	for (size_t i = 0; i < m_Sessions.size(); ++i)
	{
		s_pLoadClient = &m_Clients[i];
		m_Sessions[i]->Update();
	}
	s_pLoadClient = nullptr;
	usleep(1000);
}

bool CLoadWorker::FinishStep(const std::function<bool(size_t)>& done)
{
	const double timeLimit = 120.0 + m_Count * 0.2;
	const double deadline = SecondsNow() + timeLimit;
	bool ok = false;
	for (;;)
	{
		UpdateAll();
		bool all = true;
		for (size_t i = 0; i < m_Size && all; ++i)
			all = done(i);
		if (all)
		{
			ok = true;
			break;
		}
		if (AnyLost() || SecondsNow() > deadline)
			break;
	}
	WriteLine(m_Up, ok ? "done" : "failed");
	for (;;)
	{
		pollfd wait{m_Down, POLLIN, 0};
		if (poll(&wait, 1, 0) > 0)
			return ReadLine(m_Down) == "go";
		UpdateAll();
	}
}

void CLoadWorker::RunSteps()
{
	bool going = FinishStep([this](size_t i) { return IsConnected(i); });
	if (going)
		going = LogIn();
	if (going)
		going = Join();
	if (going)
		going = Chat();
	if (going)
		going = AskForGames();
	if (going && m_Flood > 0)
		going = Flood();
	if (going && m_Flood > 0)
		SayAfterFlood();
}

bool CLoadWorker::LogIn()
{
	for (size_t i = 0; i < m_Size; ++i)
	{
		m_Clients[i].m_LoginSent = SecondsNow();
		m_Sessions[i]->PostCommand(
		    std::make_unique<CMetaserverRequestLoginCommand>(Name(i), CString(m_Password), LOGIN_HANDLER_ID));
	}
	return FinishStep([this](size_t i) { return m_Clients[i].m_LoginResult != -1 && m_Clients[i].m_Motds > 0; });
}

bool CLoadWorker::Join()
{
	for (size_t i = 0; i < m_Size; ++i)
		m_Sessions[i]->PostCommand(std::make_unique<CMetaserverJoinChannelCommand>(
		    Credentials(i), m_Clients[i].m_UserId, "GENERAL", CHANNEL_HANDLER_ID, ""));
	return FinishStep([this](size_t i) { return m_Clients[i].m_Members; });
}

bool CLoadWorker::Chat()
{
	for (size_t i = 0; i < m_Size; ++i)
		m_Sessions[i]->PostCommand(std::make_unique<CMetaserverMessageCommand>(
		    Credentials(i), CString("line " + std::to_string(m_First + int(i) + 1)), m_Clients[i].m_UserId));
	return FinishStep([this](size_t i) { return m_Clients[i].m_ChatLines >= m_Count; });
}

bool CLoadWorker::AskForGames()
{
	for (size_t i = 0; i < m_Size; ++i)
		m_Sessions[i]->PostCommand(std::make_unique<CMetaserverRequestCommand>(Credentials(i), 2));
	return FinishStep([this](size_t i) { return m_Clients[i].m_GameLists > 0; });
}

bool CLoadWorker::Flood()
{
	const double start = SecondsNow();
	if (m_First == 0)
		for (int line = 0; line < m_Flood; ++line)
			m_Sessions[0]->PostCommand(std::make_unique<CMetaserverMessageCommand>(
			    Credentials(0), CString("flood " + std::to_string(line)), m_Clients[0].m_UserId));
	return FinishStep([start](size_t) { return SecondsNow() - start >= FLOOD_SETTLE_SECONDS; });
}

bool CLoadWorker::SayAfterFlood()
{
	if (m_Last == m_Count)
		m_Sessions[m_Size - 1]->PostCommand(std::make_unique<CMetaserverMessageCommand>(
		    Credentials(m_Size - 1), "after the flood", m_Clients[m_Size - 1].m_UserId));
	return FinishStep([this](size_t i) { return m_Clients[i].m_AfterFloodLines > 0; });
}

void CLoadWorker::Report()
{
	long logins = 0;
	long motds = 0;
	long members = 0;
	long lines = 0;
	long lists = 0;
	long lost = 0;
	std::string latencies = "latencies";
	for (const SLoadClient& client : m_Clients)
	{
		logins += client.m_LoginResult == 1 ? 1 : 0;
		motds += client.m_Motds > 0 ? 1 : 0;
		members += client.m_Members ? 1 : 0;
		lines += client.m_ChatLines;
		lists += client.m_GameLists > 0 ? 1 : 0;
		lost += client.m_Lost || client.m_NotConnected ? 1 : 0;
		if (client.m_LoginAnswered > 0.0)
			latencies += " " + std::to_string((client.m_LoginAnswered - client.m_LoginSent) * 1000.0);
	}
	WriteLine(m_Up, "counts " + std::to_string(logins) + " " + std::to_string(motds) + " " + std::to_string(members) +
	                    " " + std::to_string(lines) + " " + std::to_string(lists) + " " + std::to_string(lost));
	WriteLine(m_Up, latencies);
	long floodMost = 0;
	long notices = 0;
	long afterFlood = 0;
	for (const SLoadClient& client : m_Clients)
	{
		floodMost = std::max(floodMost, client.m_FloodLines);
		notices += client.m_Notices;
		afterFlood += client.m_AfterFloodLines > 0 ? 1 : 0;
	}
	WriteLine(m_Up,
	          "flood " + std::to_string(floodMost) + " " + std::to_string(notices) + " " + std::to_string(afterFlood));
}

void CLoadWorker::LogOut()
{
	for (size_t i = 0; i < m_Size; ++i)
		if (m_Clients[i].m_LoginResult == 1)
			m_Sessions[i]->PostCommand(std::make_unique<CMetaserverLogoutCommand>(Credentials(i), Name(i)));
	for (int round = 0; round < 10; ++round)
		UpdateAll();
	for (auto& session : m_Sessions)
		session->Disconnect(0);
}

// One worker: clients first ... last - 1 of count. Reports each step on up and waits
// for "go" or "stop" on down; at the end writes its counts and login latencies.
int RunLoadWorker(const std::string& address, int port, int first, int last, int count, const std::string& prefix,
                  const std::string& password, int flood, int up, int down)
{
	// The answers' handlers (registered under the lobby's fixed ids), made before the
	// sessions that deliver to them.
	CProbeLogin login;
	CProbeServer serverMessages;
	CProbeChannels channels;
	CProbeChat chat;
	CProbeGames games;
	CLoadWorker worker(address, port, first, last, count, prefix, password, flood, up, down);
	if (!worker.Connect())
		return 1;
	worker.RunSteps();
	// The counts and the latencies, then the logouts.
	worker.Report();
	worker.LogOut();
	return 0;
}

// The load test (see the top of this file): the clients spread over worker processes of
// at most 250 clients each, which this process coordinates and sums up.
int RunLoad(const std::string& address, int port, int count, const std::string& prefix, const std::string& password,
            int flood, int serverPid)
{
	const int steps = flood > 0 ? LOAD_STEPS_WITH_FLOOD : LOAD_STEPS;
	// One socket per client.
	rlimit limit{};
	if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max)
	{
		limit.rlim_cur = limit.rlim_max;
		setrlimit(RLIMIT_NOFILE, &limit);
	}
	const int workers = std::max(1, (count + 249) / 250);
	struct SWorker
	{
		pid_t pid = -1;
		int up = -1;
		int down = -1;
	};
	std::vector<SWorker> started;
	std::fflush(stdout);
	for (int w = 0; w < workers; ++w)
	{
		int up[2];
		int down[2];
		if (pipe(up) != 0 || pipe(down) != 0)
			return 1;
		const pid_t pid = fork();
		if (pid < 0)
			return 1;
		if (pid == 0)
		{
			close(up[0]);
			close(down[1]);
			for (const SWorker& other : started)
			{
				close(other.up);
				close(other.down);
			}
			const int first = int(int64_t(count) * w / workers);
			const int last = int(int64_t(count) * (w + 1) / workers);
			_exit(RunLoadWorker(address, port, first, last, count, prefix, password, flood, up[1], down[0]));
		}
		close(up[1]);
		close(down[0]);
		started.push_back(SWorker{pid, up[0], down[1]});
	}
	// The steps: every worker reports; all go on only when all finished.
	bool complete = true;
	double stepSeconds[LOAD_STEPS_WITH_FLOOD] = {};
	long memoryAfter[LOAD_STEPS_WITH_FLOOD] = {};
	double stepStart = SecondsNow();
	for (int step = 0; step < steps; ++step)
	{
		bool all = true;
		for (const SWorker& worker : started)
			all = ReadLine(worker.up) == "done" && all;
		stepSeconds[step] = SecondsNow() - stepStart;
		memoryAfter[step] = ReadProcessMemory(serverPid);
		stepStart = SecondsNow();
		for (const SWorker& worker : started)
			WriteLine(worker.down, all ? "go" : "stop");
		if (!all)
		{
			complete = false;
			std::printf("step not finished: %s\n", LOAD_STEP_NAMES[step]);
			break;
		}
	}
	long totals[6] = {};
	std::vector<double> latencies;
	long floodMost = 0;
	long floodNotes = 0;
	long afterFlood = 0;
	for (const SWorker& worker : started)
	{
		std::istringstream counts(ReadLine(worker.up));
		std::string word;
		counts >> word;
		for (long& total : totals)
		{
			long value = 0;
			counts >> value;
			total += value;
		}
		std::istringstream values(ReadLine(worker.up));
		values >> word;
		double value = 0.0;
		while (values >> value)
			latencies.push_back(value);
		std::istringstream floodLine(ReadLine(worker.up));
		long most = 0;
		long notes = 0;
		long after = 0;
		floodLine >> word >> most >> notes >> after;
		floodMost = std::max(floodMost, most);
		floodNotes += notes;
		afterFlood += after;
	}
	for (const SWorker& worker : started)
	{
		int status = 0;
		waitpid(worker.pid, &status, 0);
		complete = complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
		close(worker.up);
		close(worker.down);
	}
	const long logins = totals[0];
	const long motds = totals[1];
	const long members = totals[2];
	const long lines = totals[3];
	const long lists = totals[4];
	const long lost = totals[5];
	const long expectedLines = long(count) * count;
	std::printf("clients %d in %d processes\n", count, workers);
	std::printf("logins %ld of %d\n", logins, count);
	std::printf("messages of the day %ld of %d\n", motds, count);
	std::printf("member lists %ld of %d\n", members, count);
	std::printf("chat lines %ld of %ld\n", lines, expectedLines);
	std::printf("game lists %ld of %d\n", lists, count);
	std::printf("disconnected %ld\n", lost);
	const double loginSeconds = stepSeconds[LOAD_LOGIN];
	const double chatSeconds = stepSeconds[LOAD_CHAT];
	std::printf("logins per second %.1f\n", loginSeconds > 0 ? count / loginSeconds : 0.0);
	std::printf("login latency median %.1f ms, 99th percentile %.1f ms\n", Percentile(latencies, 0.5),
	            Percentile(latencies, 0.99));
	std::printf("chat lines delivered per second %.0f\n", chatSeconds > 0 ? double(lines) / chatSeconds : 0.0);
	std::printf("seconds:");
	for (int step = 0; step < steps; ++step)
		std::printf("%s %s %.2f", step ? "," : "", LOAD_STEP_NAMES[step], stepSeconds[step]);
	std::printf("\n");
	if (flood > 0)
	{
		std::printf("flood lines sent %d\n", flood);
		std::printf("flood lines received by a client at most %ld\n", floodMost);
		std::printf("notes to the flooding client %ld\n", floodNotes);
		std::printf("chat after the flood %ld of %d\n", afterFlood, count);
	}
	if (serverPid > 0)
	{
		std::printf("server memory after the chat %ld kB\n", memoryAfter[LOAD_CHAT]);
		if (flood > 0)
			std::printf("server memory after the flood %ld kB\n", memoryAfter[LOAD_AFTER_FLOOD]);
		std::printf("server peak memory %ld kB\n", ReadProcessMemory(serverPid, "VmHWM:"));
	}
	const bool everything = complete && logins == count && motds == count && members == count &&
	                        lines == expectedLines && lists == count && lost == 0 &&
	                        (flood == 0 || afterFlood == count);
	return everything ? 0 : 1;
}
// --slow-reader: asks for many answers at once, then reads nothing for a while. The
// requests leave as far as the network layer's window lets them without reading; the
// server's answers pile up for this connection. True when the server then dropped it.
int RunSlowReader(CSession& session, const CLobbyCredentials& credentials, int requests, double hold)
{
	auto* transport = dynamic_cast<CClientTransport*>(session.GetTransport());
	ENetHost* host = transport ? transport->GetENetHost() : nullptr;
	if (!host)
		return 1;
	// Each request goes to ENet at once; flushes send them without reading anything.
	for (int i = 0; i < requests; ++i)
		session.PostCommand(std::make_unique<CMetaserverRequestCommand>(credentials, 1));
	const double deadline = SecondsNow() + hold;
	while (SecondsNow() < deadline)
	{
		enet_host_flush(host);
		usleep(10000);
	}
	// Now read: the server's disconnection is waiting, if it came.
	bool dropped = false;
	const double end = SecondsNow() + 3.0;
	while (!dropped && SecondsNow() < end)
	{
		ENetEvent event;
		while (enet_host_service(host, &event, 10) > 0)
		{
			if (event.type == ENET_EVENT_TYPE_DISCONNECT)
				dropped = true;
			else if (event.type == ENET_EVENT_TYPE_RECEIVE)
				enet_packet_destroy(event.packet);
		}
	}
	std::cout << (dropped ? "slow reader dropped" : "slow reader still connected") << std::endl;
	return dropped ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
	std::string server = "127.0.0.1:1638";
	std::string user;
	std::string password;
	std::string say = "hello";
	int clients = 0;
	std::string prefix = "load";
	int flood = 0;
	int serverPid = 0;
	int silent = 0;
	double halfOpen = 0.0;
	int rate = 2000;
	std::string bind = "127.0.0.1";
	double hold = -1.0;
	int slowReader = 0;
	for (int i = 1; i + 1 < argc; i += 2)
	{
		const std::string option = argv[i];
		if (option == "--server")
			server = argv[i + 1];
		else if (option == "--user")
			user = argv[i + 1];
		else if (option == "--password")
			password = argv[i + 1];
		else if (option == "--say")
			say = argv[i + 1];
		else if (option == "--clients")
			clients = std::atoi(argv[i + 1]);
		else if (option == "--prefix")
			prefix = argv[i + 1];
		else if (option == "--flood-lines")
			flood = std::atoi(argv[i + 1]);
		else if (option == "--server-pid")
			serverPid = std::atoi(argv[i + 1]);
		else if (option == "--silent")
			silent = std::atoi(argv[i + 1]);
		else if (option == "--half-open")
			halfOpen = std::atof(argv[i + 1]);
		else if (option == "--rate")
			rate = std::atoi(argv[i + 1]);
		else if (option == "--bind")
			bind = argv[i + 1];
		else if (option == "--hold")
			hold = std::atof(argv[i + 1]);
		else if (option == "--slow-reader")
			slowReader = std::atoi(argv[i + 1]);
		else
			return Usage();
	}
	const size_t colon = server.rfind(':');
	if ((user.empty() && clients <= 0 && silent <= 0 && halfOpen <= 0.0) || colon == std::string::npos)
		return Usage();
	const std::string serverAddress = server.substr(0, colon);
	const int serverPort = std::atoi(server.substr(colon + 1).c_str());
	// The attacks are bounded: ENet's connection count, a minute, 100,000 requests a second.
	if (silent > 0)
		return RunSilent(serverAddress, serverPort, std::min(silent, int(ENET_PROTOCOL_MAXIMUM_PEER_ID)), bind,
		                 std::clamp(hold < 0 ? 10.0 : hold, 0.0, 60.0));
	if (halfOpen > 0.0)
		return RunHalfOpen(serverAddress, serverPort, std::min(halfOpen, 60.0), std::clamp(rate, 1, 100000), bind);

	if (clients > 0)
	{
		// The worker processes inherit the registry and the command table.
		InitIdRegistry(0, 1);
		RegisterLobbyCommands();
		return RunLoad(serverAddress, serverPort, clients, prefix, password, std::max(flood, 0), serverPid);
	}
	InitIdRegistry(0, 1);
	RegisterLobbyCommands();
	CSessionParameters parameters;
	parameters.m_SessionName = "METASERVER_CLIENTSESSION";
	parameters.m_AddressText = CString(server.substr(0, colon));
	parameters.m_Mode = SESSION_MODE_CLIENT;
	parameters.m_Port = std::atoi(server.substr(colon + 1).c_str());
	parameters.m_PeerLimit = 1;
	parameters.m_Version = MakeLobbyVersion();
	CSession session(parameters);
	if (!session.Connect(0))
	{
		std::cerr << "lobbyprobe: cannot reach " << server << "\n";
		return 1;
	}
	CProbeLogin login;
	CProbeServer serverMessages;
	CProbeChannels channels;
	CProbeChat chat;
	CProbeLauncher launcher;
	CProbeLobby lobby;

	// Updates the session until the condition holds; false after ten seconds.
	const auto waitFor = [&](const std::function<bool()>& done) {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (!done())
		{
			if (s_Probe.m_NotConnected || std::chrono::steady_clock::now() > deadline)
				return false;
			session.Update();
		}
		return true;
	};

	session.PostCommand(
	    std::make_unique<CMetaserverRequestLoginCommand>(CString(user), CString(password), LOGIN_HANDLER_ID));
	if (!waitFor([] { return s_Probe.m_LoginResult != -1; }) || s_Probe.m_LoginResult != 1)
		return 1;
	if (!waitFor([] { return s_Probe.m_Motd; }))
		return 1;
	const CLobbyCredentials credentials(CString(user), s_Probe.m_Token);
	if (slowReader > 0)
		return RunSlowReader(session, credentials, std::min(slowReader, 100000), std::clamp(hold < 0 ? 5.0 : hold, 0.0, 60.0));
	session.PostCommand(
		std::make_unique<CMetaserverJoinChannelCommand>(credentials, s_Probe.m_UserId, "GENERAL", CHANNEL_HANDLER_ID, ""));
	if (!waitFor([] { return s_Probe.m_Members; }))
		return 1;
	session.PostCommand(std::make_unique<CMetaserverMessageCommand>(credentials, CString(say), s_Probe.m_UserId));
	if (!waitFor([] { return s_Probe.m_Chat; }))
		return 1;
	auto* game = new CMetaserverGame(2, 0, 0, "probe game", CString(user), false, "", {});
	session.PostCommand(std::make_unique<CMetaserverAnnounceCommand>(credentials, game, true));
	if (!waitFor([] { return s_Probe.m_GameId != -1; }))
		return 1;
	session.PostCommand(std::make_unique<CMetaserverLaunchCommand>(credentials, nullptr, s_Probe.m_GameId));
	if (!waitFor([] { return s_Probe.m_Launched; }))
		return 1;
	session.PostCommand(std::make_unique<CMetaserverLogoutCommand>(credentials, CString(user)));
	for (int i = 0; i < 10; ++i)
		session.Update();
	session.Disconnect(100);
	return 0;
}
