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
// and none was disconnected.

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
		if (s_pLoadClient)
		{
			if (!notice)
				++s_pLoadClient->m_ChatLines;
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
	             "       lobbyprobe --server ADDRESS:PORT --clients N --prefix PREFIX --password TEXT\n";
	return 2;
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
};
const char* const LOAD_STEP_NAMES[LOAD_STEPS] = {"connections", "logins", "joins", "chat", "game lists"};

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

// One worker: clients first ... last - 1 of count. Reports each step on up and waits
// for "go" or "stop" on down; at the end writes its counts and login latencies.
int RunLoadWorker(const std::string& address, int port, int first, int last, int count, const std::string& prefix,
                  const std::string& password, int up, int down)
{
	CProbeLogin login;
	CProbeServer serverMessages;
	CProbeChannels channels;
	CProbeChat chat;
	CProbeGames games;
	const size_t size = size_t(last - first);
	std::vector<SLoadClient> clients(size);
	std::vector<std::unique_ptr<CSession>> sessions;
	std::vector<std::unique_ptr<CLoadObserver>> observers;
	for (size_t i = 0; i < size; ++i)
	{
		CSessionParameters parameters;
		parameters.m_SessionName = CString("METASERVER_CLIENTSESSION_" + std::to_string(first + int(i) + 1));
		parameters.m_AddressText = CString(address);
		parameters.m_Mode = SESSION_MODE_CLIENT;
		parameters.m_Port = port;
		parameters.m_PeerLimit = 1;
		parameters.m_Version = MakeLobbyVersion();
		sessions.push_back(std::make_unique<CSession>(parameters));
		observers.push_back(std::make_unique<CLoadObserver>(clients[i]));
		sessions.back()->AddObserver(observers.back().get());
		// Every client is serviced in turn without waiting; all connect at once.
		auto* transport = dynamic_cast<CClientTransport*>(sessions.back()->GetTransport());
		if (!transport)
			return 1;
		transport->SetServiceTimeout(0);
		// A client is serviced once a round: its socket holds what arrives meanwhile.
		if (ENetHost* host = transport->GetENetHost())
			enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 1024 * 1024);
		transport->BeginConnect();
	}
	// A round over every connection; a short rest after it leaves the processor to the
	// server (the connections are polled, not waited on).
	auto updateAll = [&] {
		for (size_t i = 0; i < sessions.size(); ++i)
		{
			s_pLoadClient = &clients[i];
			sessions[i]->Update();
		}
		s_pLoadClient = nullptr;
		usleep(1000);
	};
	const auto connected = [&](size_t i) {
		const int state = sessions[i]->GetState();
		return state == CSession::STATE_GAME_STATE_RECEIVED || state == CSession::STATE_RUNNING;
	};
	auto name = [&](size_t i) { return CString(prefix + std::to_string(first + int(i) + 1)); };
	auto credentials = [&](size_t i) { return CLobbyCredentials(name(i), clients[i].m_Token); };
	const auto anyLost = [&] {
		return std::any_of(clients.begin(), clients.end(),
		                   [](const SLoadClient& client) { return client.m_Lost || client.m_NotConnected; });
	};
	// Services the connections until every client of the worker is done with the step
	// (or the time is over, or one is lost), reports it, then services them until the
	// coordinator answers. True on "go".
	const double timeLimit = 120.0 + count * 0.2;
	auto finishStep = [&](const std::function<bool(size_t)>& done) {
		const double deadline = SecondsNow() + timeLimit;
		bool ok = false;
		for (;;)
		{
			updateAll();
			bool all = true;
			for (size_t i = 0; i < size && all; ++i)
				all = done(i);
			if (all)
			{
				ok = true;
				break;
			}
			if (anyLost() || SecondsNow() > deadline)
				break;
		}
		WriteLine(up, ok ? "done" : "failed");
		for (;;)
		{
			pollfd wait{down, POLLIN, 0};
			if (poll(&wait, 1, 0) > 0)
				return ReadLine(down) == "go";
			updateAll();
		}
	};

	bool going = finishStep(connected);
	if (going)
	{
		for (size_t i = 0; i < size; ++i)
		{
			clients[i].m_LoginSent = SecondsNow();
			sessions[i]->PostCommand(new CMetaserverRequestLoginCommand(name(i), CString(password), LOGIN_HANDLER_ID));
		}
		going = finishStep([&](size_t i) { return clients[i].m_LoginResult != -1 && clients[i].m_Motds > 0; });
	}
	if (going)
	{
		for (size_t i = 0; i < size; ++i)
			sessions[i]->PostCommand(new CMetaserverJoinChannelCommand(credentials(i), clients[i].m_UserId, "GENERAL",
			                                                           CHANNEL_HANDLER_ID, ""));
		going = finishStep([&](size_t i) { return clients[i].m_Members; });
	}
	if (going)
	{
		for (size_t i = 0; i < size; ++i)
			sessions[i]->PostCommand(new CMetaserverMessageCommand(
			    credentials(i), CString("line " + std::to_string(first + int(i) + 1)), clients[i].m_UserId));
		going = finishStep([&](size_t i) { return clients[i].m_ChatLines >= count; });
	}
	if (going)
	{
		for (size_t i = 0; i < size; ++i)
			sessions[i]->PostCommand(new CMetaserverRequestCommand(credentials(i), 2));
		going = finishStep([&](size_t i) { return clients[i].m_GameLists > 0; });
	}

	// The counts and the latencies, then the logouts.
	long logins = 0;
	long motds = 0;
	long members = 0;
	long lines = 0;
	long lists = 0;
	long lost = 0;
	std::string latencies = "latencies";
	for (const SLoadClient& client : clients)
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
	WriteLine(up, "counts " + std::to_string(logins) + " " + std::to_string(motds) + " " + std::to_string(members) +
	                  " " + std::to_string(lines) + " " + std::to_string(lists) + " " + std::to_string(lost));
	WriteLine(up, latencies);
	for (size_t i = 0; i < size; ++i)
		if (clients[i].m_LoginResult == 1)
			sessions[i]->PostCommand(new CMetaserverLogoutCommand(credentials(i), name(i)));
	for (int round = 0; round < 10; ++round)
		updateAll();
	for (auto& session : sessions)
		session->Disconnect(0);
	return 0;
}

// The load test (see the top of this file): the clients spread over worker processes of
// at most 250 clients each, which this process coordinates and sums up.
int RunLoad(const std::string& address, int port, int count, const std::string& prefix, const std::string& password)
{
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
			_exit(RunLoadWorker(address, port, first, last, count, prefix, password, up[1], down[0]));
		}
		close(up[1]);
		close(down[0]);
		started.push_back(SWorker{pid, up[0], down[1]});
	}
	// The steps: every worker reports; all go on only when all finished.
	bool complete = true;
	double stepSeconds[LOAD_STEPS] = {};
	double stepStart = SecondsNow();
	for (int step = 0; step < LOAD_STEPS; ++step)
	{
		bool all = true;
		for (const SWorker& worker : started)
			all = ReadLine(worker.up) == "done" && all;
		stepSeconds[step] = SecondsNow() - stepStart;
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
	for (int step = 0; step < LOAD_STEPS; ++step)
		std::printf("%s %s %.2f", step ? "," : "", LOAD_STEP_NAMES[step], stepSeconds[step]);
	std::printf("\n");
	const bool everything = complete && logins == count && motds == count && members == count &&
	                        lines == expectedLines && lists == count && lost == 0;
	return everything ? 0 : 1;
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
		else
			return Usage();
	}
	const size_t colon = server.rfind(':');
	if ((user.empty() && clients <= 0) || colon == std::string::npos)
		return Usage();

	if (clients > 0)
	{
		// The worker processes inherit the registry and the command table.
		InitIdRegistry(0, 1);
		RegisterLobbyCommands();
		return RunLoad(server.substr(0, colon), std::atoi(server.substr(colon + 1).c_str()), clients, prefix, password);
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

	session.PostCommand(new CMetaserverRequestLoginCommand(CString(user), CString(password), LOGIN_HANDLER_ID));
	if (!waitFor([] { return s_Probe.m_LoginResult != -1; }) || s_Probe.m_LoginResult != 1)
		return 1;
	if (!waitFor([] { return s_Probe.m_Motd; }))
		return 1;
	const CLobbyCredentials credentials(CString(user), s_Probe.m_Token);
	session.PostCommand(
		new CMetaserverJoinChannelCommand(credentials, s_Probe.m_UserId, "GENERAL", CHANNEL_HANDLER_ID, ""));
	if (!waitFor([] { return s_Probe.m_Members; }))
		return 1;
	session.PostCommand(new CMetaserverMessageCommand(credentials, CString(say), s_Probe.m_UserId));
	if (!waitFor([] { return s_Probe.m_Chat; }))
		return 1;
	auto* game = new CMetaserverGame(2, 0, 0, "probe game", CString(user), false, "", {});
	session.PostCommand(new CMetaserverAnnounceCommand(credentials, game, true));
	if (!waitFor([] { return s_Probe.m_GameId != -1; }))
		return 1;
	session.PostCommand(new CMetaserverLaunchCommand(credentials, nullptr, s_Probe.m_GameId));
	if (!waitFor([] { return s_Probe.m_Launched; }))
		return 1;
	session.PostCommand(new CMetaserverLogoutCommand(credentials, CString(user)));
	for (int i = 0; i < 10; ++i)
		session.Update();
	session.Disconnect(100);
	return 0;
}
