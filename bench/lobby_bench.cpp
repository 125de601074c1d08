// The lobby server in process on SQLite in memory (its sends are dropped): a "keepalive"
// through the whole pass (rebuild, credential check, upkeep), chat fan-out to a channel
// of 10, 100 and 1,000 members, logins (yescrypt at cost 1 and at libxcrypt's default),
// the ladder standings and one rank among 100,000 ladder rows, and the "launch" unit
// of a game with 8 players. And the load test on loopback: the real server and
// lobbyprobe's 1,000 clients (ZORV_LOAD_CLIENTS sets another number), each logging in,
// joining "GENERAL", saying a line and asking for the open games, on SQLite (0) and on
// PostgreSQL (1).

#include "core/id.h"
#include "files/blob.h"
#include "lobby/metaserverapplication.h"
#include "lobby/metaserverdatabase.h"
#include "lobby/passwordhash.h"
#include "log/logsinks.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/lobbycommands.h"
#include "net/session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// Times a lobby server's handling of single commands, mostly inside this process. SBenchLobby
// wires a session, a database and the server together, and CBenchTransport takes the network's
// place: a benchmark queues serialised bytes with Receive, then calls Pass so that the server
// works on them. The messages of a user repeat the name, token, address and port under which
// SBenchLobby logged that user in. The load test at the end uses none of this; it runs a shell
// script and picks its figures out of the printed text.
constexpr int32_t HOME = 0x0100007F;

class CBenchTransport : public CSessionTransport
{
public:
	explicit CBenchTransport(CSession& session) : CSessionTransport(session) {}
	// The queue holds raw pointers, so messages that no pass has taken are deleted here. The list
	// is then emptied because it belongs to the base class, whose destructor runs next and must
	// not find dangling pointers.
	~CBenchTransport() override
	{
		for (CReceivedMessage* message : m_ReceivedMessages)
			delete message;
		m_ReceivedMessages.RemoveAll();
	}
	bool Connect(bool, int) override { return true; }
	void Disconnect(int) override {}
	// The command arrives by value in a unique_ptr, so it is destroyed when the call returns and
	// only the count remains.
	void SendCommand(std::unique_ptr<CCommand>) override { ++m_Sent; }
	void Service(int) override {}
	int GetServerType() override { return SESSION_TYPE_LOBBY_SERVER; }
	// Copies the bytes into a new blob, so a benchmark can serialise a command once and queue the
	// same buffer in every iteration. The port tells users apart: user n sends from 20000 + n.
	void Receive(const CBlob& bytes, uint16_t port)
	{
		auto* message = new CReceivedMessage(new CBlob(bytes), m_Session.GetName());
		message->SetSender(HOME, port);
		m_ReceivedMessages.AddTail(message);
	}
	static CSessionTransport* Make(CSession& session, int) { return new CBenchTransport(session); }
	long m_Sent = 0;
};

// Pads the user number with zeros to 32 characters: user 7 gets 31 zeros and "7". AddUser and
// Credentials both take their token from here, so a command's credentials match the logged-in user
// without a login exchange.
CString TokenOf(int user)
{
	std::string token = std::to_string(user);
	return CString(std::string(32 - token.size(), '0') + token);
}

// A lobby server with `users` accounts "u1" ... (password "pw", hash cost 1), the first
// `loggedIn` of them logged in from ports 20001 ...
struct SBenchLobby
{
	explicit SBenchLobby(int users, int loggedIn, int hashCost = 1)
	{
		m_pOldSink = ExchangeLogSink(new CNullLogSink());
		ShutdownIdRegistry();
		InitIdRegistry(0, 1);
		DeleteCommandPrototypes();
		RegisterLobbyCommands();
		// The factory has to be in place before the session is built: the unchecked cast below
		// relies on the session's transport being a CBenchTransport.
		SetNetworkTransportFactory(&CBenchTransport::Make);
		CSessionParameters parameters;
		parameters.m_SessionName = "METASESSION";
		parameters.m_Mode = SESSION_MODE_LOBBY_SERVER;
		m_pSession = std::make_unique<CSession>(parameters);
		m_pTransport = static_cast<CBenchTransport*>(m_pSession->GetTransport());
		m_pDatabase = CreateSqliteDatabase();
		// An in-memory SQLite database starts empty, so no accounts are carried over from one
		// benchmark to the next.
		m_pDatabase->Connect(":memory:", "");
		CMetaserverSettings settings;
		settings.m_Channels.emplace_back("GENERAL", 1);
		SMetaserverOptions options;
		options.m_HashCost = hashCost;
		options.m_MotdFile = "";
		options.m_pConsole = &m_Console;
		m_pServer = std::make_unique<CMetaserverApplication>(settings, *m_pDatabase, *m_pSession, "bench", options);
		m_pServer->Start(0);
		// Hashed once and shared by the accounts, which have the same password; the ladder
		// benchmark would otherwise pay for 100,000 hashes during setup.
		const CString hash = HashLobbyPassword(MakeLobbyPasswordDigest("pw"), hashCost);
		// One transaction around the inserts saves a commit per statement.
		CDbTransaction transaction(*m_pDatabase);
		for (int user = 1; user <= users; ++user)
		{
			m_pDatabase->Query("INSERT INTO \"users\" (\"username\", \"password\") VALUES (?, ?)",
			                   {"u" + CString(user), hash});
			// Uses the loop number as the account's id, though the insert above names no id. This
			// relies on the new table numbering its rows from 1 in insertion order.
			m_pDatabase->Query("INSERT INTO \"diplomacy_users\" (\"id\") VALUES (?)", {user});
		}
		transaction.Commit();
		// Adds the users directly, without a login command or a password check. The port must fit
		// 16 bits, so loggedIn may be at most 45535; the largest value used here is 1,000.
		for (int user = 1; user <= loggedIn; ++user)
			m_pServer->AddUser(std::make_unique<CMetaserverUser>("u" + CString(user), TokenOf(user), user, HOME,
			                                                     static_cast<uint16_t>(20000 + user), CString()));
	}
	// The server goes first because it was built on references to the session and the database;
	// the database itself goes last, as a member. The factory and the command prototypes are
	// global and are cleared for whatever runs next.
	~SBenchLobby()
	{
		m_pServer.reset();
		m_pSession.reset();
		SetNetworkTransportFactory(nullptr);
		SetLobbyRequestExecutor(nullptr);
		DeleteCommandPrototypes();
		// The exchange puts the old sink back and returns the null sink installed by the
		// constructor, which is deleted.
		delete ExchangeLogSink(m_pOldSink);
	}
	// Serialises, queues and runs one pass, so the command's effect is there for the next setup
	// step. The timed loops queue ready-made bytes instead, to keep serialising out of the
	// measurement.
	void Deliver(const CCommand& command, int user)
	{
		CBlob bytes;
		command.Serialise(bytes);
		m_pTransport->Receive(bytes, static_cast<uint16_t>(20000 + user));
		m_pServer->Pass();
	}
	CLobbyCredentials Credentials(int user) { return CLobbyCredentials("u" + CString(user), TokenOf(user)); }

	CLogSink* m_pOldSink = nullptr;
	std::ostringstream m_Console;
	std::unique_ptr<CSession> m_pSession;
	// Borrowed from the session and not deleted here; it must not be used once m_pSession is
	// reset.
	CBenchTransport* m_pTransport = nullptr;
	std::unique_ptr<CMetaserverDatabase> m_pDatabase;
	std::unique_ptr<CMetaserverApplication> m_pServer;
};

void BM_LobbyKeepAlive(benchmark::State& state)
{
	SBenchLobby lobby(10, 10);
	CBlob bytes;
	CMetaserverKeepAliveCommand(lobby.Credentials(1)).Serialise(bytes);
	for (auto _ : state)
	{
		lobby.m_pTransport->Receive(bytes, 20001);
		lobby.m_pServer->Pass();
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LobbyKeepAlive);

void BM_LobbyChatFanOut(benchmark::State& state)
{
	const int members = static_cast<int>(state.range(0));
	SBenchLobby lobby(members, members);
	for (int user = 1; user <= members; ++user)
		lobby.Deliver(CMetaserverJoinChannelCommand(lobby.Credentials(user), static_cast<unsigned>(user), "GENERAL",
		                                            CID{28, 29}, ""),
		              user);
	CBlob bytes;
	CMetaserverMessageCommand(lobby.Credentials(1), "hello everybody", 1).Serialise(bytes);
	// The joins above also made the server send, so their count is subtracted. What remains is
	// every command sent during the loop, whatever its kind, and kIsRate divides it by the elapsed
	// time.
	const long before = lobby.m_pTransport->m_Sent;
	for (auto _ : state)
	{
		lobby.m_pTransport->Receive(bytes, 20001);
		lobby.m_pServer->Pass();
	}
	state.counters["lines/s"] =
		benchmark::Counter(static_cast<double>(lobby.m_pTransport->m_Sent - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LobbyChatFanOut)->Arg(10)->Arg(100)->Arg(1000);

void BM_LobbyLogin(benchmark::State& state)
{
	// The argument sets the cost both for the stored hash and for the server's options. Nobody is
	// logged in at the start, so the first iteration measures a real login too.
	SBenchLobby lobby(1, 0, static_cast<int>(state.range(0)));
	CBlob login;
	CMetaserverRequestLoginCommand("u1", "pw", CID{44, 39}).Serialise(login);
	for (auto _ : state)
	{
		lobby.m_pTransport->Receive(login, 20001);
		lobby.m_pServer->Pass();
		state.PauseTiming();
		// Logs the user out again outside the timing, so that each iteration starts from the same
		// state.
		lobby.m_pServer->LogoutUser(lobby.m_pServer->FindUserByName("u1"));
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LobbyLogin)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LobbyLadder(benchmark::State& state)
{
	SBenchLobby lobby(100000, 1);
	{
		CDbTransaction transaction(*lobby.m_pDatabase);
		// The last value repeats every 5,000 users, so 20 rows share each one. User 7 gets 7.5,
		// with 140 rows below and 99,840 above, which puts the user asked for in the rank query
		// near the bottom.
		for (int user = 1; user <= 100000; ++user)
			lobby.m_pDatabase->Query("INSERT INTO \"diplomacy_ladder\" VALUES (?, ?, ?, ?, ?, ?, ?)",
			                         {user, 1, 0, 0, 0, 0, CString(static_cast<double>(user % 5000) + 0.5, 3)});
		transaction.Commit();
	}
	const bool rank = state.range(0) == 1;
	CBlob bytes;
	if (rank)
		CMetaserverFindUserCommand(lobby.Credentials(1), "u7", 1).Serialise(bytes);
	else
		CMetaserverRequestCommand(lobby.Credentials(1), 6).Serialise(bytes);
	for (auto _ : state)
	{
		lobby.m_pTransport->Receive(bytes, 20001);
		lobby.m_pServer->Pass();
	}
	state.SetLabel(rank ? "one rank" : "standings");
}
BENCHMARK(BM_LobbyLadder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LobbyLaunchEightPlayers(benchmark::State& state)
{
	SBenchLobby lobby(8, 8);
	auto* game = new CMetaserverGame(2, 0, 0, "bench", "u1", true, "", {});
	lobby.Deliver(CMetaserverAnnounceCommand(lobby.Credentials(1), game, true), 1);
	// The server assigns the game's id, so it is read back here; the announcement must have been
	// accepted in the pass just run.
	const int gameId = lobby.m_pServer->FindAnnouncedGame("u1")->GetIdentity();
	for (int user = 2; user <= 8; ++user)
		lobby.Deliver(CMetaserverJoinGameCommand(lobby.Credentials(user), "u1", "", true), user);
	CBlob bytes;
	CMetaserverLaunchCommand(lobby.Credentials(1), nullptr, gameId).Serialise(bytes);
	// The announcement and the seven joins ran once, before the timing; every iteration launches
	// the same game id.
	for (auto _ : state)
	{
		lobby.m_pTransport->Receive(bytes, 20001);
		lobby.m_pServer->Pass();
	}
}
BENCHMARK(BM_LobbyLaunchEightPlayers)->Unit(benchmark::kMicrosecond);

// The figure after a label in the load test's output (0 when it is missing).
double FigureAfter(const std::string& output, const std::string& label)
{
	const size_t at = output.find(label);
	// Parsing starts right after the label and stops at the first character that is not part of a
	// number, so "logins per second 412.5 x" gives 412.5. Text that is not a number also gives 0.
	return at == std::string::npos ? 0.0 : std::atof(output.c_str() + at + label.size());
}

void BM_LobbyLoadOnLoopback(benchmark::State& state)
{
	// The programs are built beside the benchmarks: build/metaserver and build/tools.
	std::error_code error;
	// Linux links /proc/self/exe to the running program; the two parent steps lead from
	// build/<folder>/<program> to build. If the link cannot be read, error is set and checked
	// below.
	const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path();
	const std::filesystem::path metaserver = build / "metaserver" / "metaserver";
	const std::filesystem::path probe = build / "tools" / "lobbyprobe";
	const std::filesystem::path source(ZORV_SOURCE_DIR);
	if (error || !std::filesystem::exists(metaserver) || !std::filesystem::exists(probe))
	{
		state.SkipWithError("metaserver or lobbyprobe is not built beside the benchmarks");
		return;
	}
	const char* clients = std::getenv("ZORV_LOAD_CLIENTS");
	const std::string backend = state.range(0) == 0 ? "sqlite" : "postgresql";
	state.SetLabel(backend);
	// The variables before bash reach the script as its environment. Standard error is merged into
	// the pipe, so messages printed there are searched and shown as well.
	const std::string command = "ZORV_LOAD_BACKEND=" + backend + " ZORV_LOAD_CLIENTS=" +
	                            std::string(clients ? clients : "1000") + " bash '" +
	                            (source / "tests" / "e2e" / "metaserver.sh").string() + "' load '" +
	                            metaserver.string() + "' '" + probe.string() + "' '" +
	                            (source / "metaserver" / "example").string() + "' 2>&1";
	for (auto _ : state)
	{
		std::string output;
		// If the pipe cannot be opened, output stays empty: the figures become 0 and the missing
		// "load: passed" reports the run as failed.
		if (FILE* pipe = popen(command.c_str(), "r"))
		{
			char buffer[4096];
			size_t read = 0;
			while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
				output.append(buffer, read);
			pclose(pipe);
		}
		state.counters["logins_per_s"] = FigureAfter(output, "logins per second ");
		state.counters["login_median_ms"] = FigureAfter(output, "login latency median ");
		state.counters["login_p99_ms"] = FigureAfter(output, "99th percentile ");
		state.counters["chat_lines_per_s"] = FigureAfter(output, "chat lines delivered per second ");
		state.counters["server_peak_kB"] = FigureAfter(output, "server peak memory ");
		// The leading newline ties the label to the start of a line, so the word inside another
		// sentence does not match.
		state.counters["disconnected"] = FigureAfter(output, "\ndisconnected ");
		// Tested before the pass line, so that a skipped run is reported as lacking a server and
		// not as a failed load.
		if (output.find("skipped: ") != std::string::npos)
		{
			state.SkipWithError("no PostgreSQL server");
			continue;
		}
		if (output.find("load: passed") == std::string::npos)
		{
			std::fputs(output.c_str(), stderr);
			state.SkipWithError("not every client received everything (the output is above)");
		}
	}
}
// A single iteration is one complete load test; the counters are assigned, not summed, so with
// more iterations only the last run's figures would remain.
BENCHMARK(BM_LobbyLoadOnLoopback)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
