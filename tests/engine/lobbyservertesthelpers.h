#pragma once
// Test support for the lobby server: a database of either back end loaded with the
// account fixture (SQLite in memory always; PostgreSQL when METASERVER_TEST_PG names a
// server, each database in a schema of its own so that parallel runs can share the
// server), and a server-side transport that records what the server sends and takes
// received messages as a network would hand them over (wire bytes with the sender's
// address and port).

#include "lobbytesthelpers.h"
#include "../common/tempfolder.h"

#include "lobby/metaserverapplication.h"
#include "lobby/metaserverdatabase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace LobbyTest
{
// A PostgreSQL server of the test run's own: a throwaway cluster in a temporary folder,
// listening only on 127.0.0.1 at a free port, made on first use and stopped at exit.
// Root cannot run the server, so as root it runs as the postgres user.
class CThrowawayPostgres
{
public:
	bool Start()
	{
		const std::string bin = Run("ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1");
		if (bin.empty())
			return false;
		char pattern[] = "/tmp/zorv-lobbypg-XXXXXX";
		if (mkdtemp(pattern) == nullptr)
			return false;
		m_Folder = pattern;
		m_As = geteuid() == 0 ? "runuser -u postgres -- " : "";
		if (geteuid() == 0 && std::system(("chown postgres: " + m_Folder).c_str()) != 0)
			return false;
		const int port = FreePort();
		m_PgCtl = m_As + bin + "/pg_ctl -D " + m_Folder + "/data";
		const std::string start =
			m_As + bin + "/initdb -D " + m_Folder + "/data -E UTF8 --auth=trust -U postgres >/dev/null 2>&1 && " +
			m_PgCtl + " -l " + m_Folder + "/log -w -o \"-c listen_addresses=127.0.0.1 -p " + std::to_string(port) +
			" -k " + m_Folder + " -c fsync=off\" start >/dev/null 2>&1 && " + m_As + bin +
			"/createdb -h 127.0.0.1 -p " + std::to_string(port) + " -U postgres metaserver_test >/dev/null 2>&1";
		if (std::system(start.c_str()) != 0)
			return false;
		m_Started = true;
		m_Conninfo = "host=127.0.0.1 port=" + std::to_string(port) + " dbname=metaserver_test user=postgres";
		return true;
	}
	~CThrowawayPostgres()
	{
		if (m_Started)
			(void)std::system((m_PgCtl + " -m immediate stop >/dev/null 2>&1").c_str());
		if (!m_Folder.empty())
			(void)std::system(("rm -rf " + m_Folder).c_str());
	}
	const std::string& GetConninfo() const { return m_Conninfo; }

private:
	static std::string Run(const char* command)
	{
		std::string text;
		if (FILE* pipe = popen(command, "r"))
		{
			char buffer[256];
			while (fgets(buffer, sizeof buffer, pipe) != nullptr)
				text += buffer;
			pclose(pipe);
		}
		while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
			text.pop_back();
		return text;
	}
	// A port that was free a moment ago on 127.0.0.1.
	static int FreePort()
	{
		const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t length = sizeof address;
		int port = 55432;
		if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
		    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
			port = ntohs(address.sin_port);
		close(socket);
		return port;
	}

	std::string m_Folder;
	std::string m_As;
	std::string m_PgCtl;
	std::string m_Conninfo;
	bool m_Started = false;
};

// The PostgreSQL server of the tests: METASERVER_TEST_PG when set, else a throwaway
// cluster when the postgresql package is installed; null when there is none.
inline const char* PostgresTestServer()
{
	const char* conninfo = std::getenv("METASERVER_TEST_PG");
	if (conninfo != nullptr && conninfo[0] != '\0')
		return conninfo;
	static CThrowawayPostgres cluster;
	static const bool started = cluster.Start();
	return started ? cluster.GetConninfo().c_str() : nullptr;
}

// Skips a PostgreSQL case when there is no server, and says so once; in CI a missing
// server fails the case instead.
inline bool SkipWithoutPostgres(const std::string& backend)
{
	if (backend != "postgresql" || PostgresTestServer() != nullptr)
		return false;
	if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")
	{
		ADD_FAILURE() << "PostgreSQL is missing: CI runs the lobby's tests on both back ends";
		return true;
	}
	static bool told = false;
	if (!told)
		std::cout << "[ lobby ] no PostgreSQL server (install postgresql or set METASERVER_TEST_PG): "
		             "the PostgreSQL cases are skipped\n";
	told = true;
	return true;
}

inline std::string ReadFixture(const char* name)
{
	std::ifstream file(std::string(ZORV_FIXTURES) + "/lobby/" + name, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// A connected database of the back end with the schema and, when asked, the accounts.
class CTestDatabase
{
public:
	// folder: where an SQLite file goes (empty: in memory).
	CTestDatabase(const std::string& backend, const std::string& folder, bool withAccounts = true)
	{
		m_pDatabase = CreateMetaserverDatabase(CString(backend));
		if (!m_pDatabase)
			return;
		if (backend == "sqlite")
		{
			m_Name = folder.empty() ? ":memory:" : folder + "/lobbytest.db";
			m_Connected = m_pDatabase->Connect(CString(m_Name), "");
		}
		else
		{
			m_Connected = m_pDatabase->Connect(PostgresTestServer(), "");
			if (!m_Connected)
				return;
			static int counter = 0;
			m_Schema = "lobbytest_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
			// A generated test name, not outside text.
			m_pDatabase->Query(CString("CREATE SCHEMA \"" + m_Schema + "\""));
			// Every connection of this name works in the schema, reconnections too.
			m_Name = std::string(PostgresTestServer()) + " options='-csearch_path=" + m_Schema + "'";
			m_Connected = m_pDatabase->Connect(CString(m_Name), "");
		}
		m_pDatabase->CreateSchema();
		if (withAccounts)
			for (const CString& statement : SplitSchemaStatements(ReadFixture("accounts.sql").c_str()))
				m_pDatabase->Query(statement);
	}
	~CTestDatabase()
	{
		if (m_pDatabase && !m_Schema.empty())
		{
			if (!m_pDatabase->IsConnected())
				m_pDatabase->Connect(CString(m_Name), "");
			try
			{
				m_pDatabase->Query(CString("DROP SCHEMA \"" + m_Schema + "\" CASCADE"));
			}
			catch (const CDatabaseException&)
			{
			}
		}
	}
	CMetaserverDatabase& operator*() { return *m_pDatabase; }
	CMetaserverDatabase* operator->() { return m_pDatabase.get(); }
	bool IsConnected() const { return m_Connected; }
	// The name that connects to this database again.
	const std::string& GetName() const { return m_Name; }

private:
	std::unique_ptr<CMetaserverDatabase> m_pDatabase;
	std::string m_Schema;
	std::string m_Name;
	bool m_Connected = false;
};

// What the server posted, in order.
struct SSentCommand
{
	int32_t m_Address;
	uint16_t m_Port;
	std::unique_ptr<CCommand> m_pCommand;
};

// The lobby server's channel in tests: received messages are put in by the test, and
// every command the server posts is kept.
class CRecordingServerTransport : public CSessionTransport
{
public:
	explicit CRecordingServerTransport(CSession& session) : CSessionTransport(session) { s_pLast = this; }
	~CRecordingServerTransport() override
	{
		if (s_pLast == this)
			s_pLast = nullptr;
		for (CReceivedMessage* message : m_ReceivedMessages)
			delete message;
		m_ReceivedMessages.RemoveAll();
	}
	bool Connect(bool, int) override { return true; }
	void Disconnect(int) override {}
	void SendCommand(std::unique_ptr<CCommand> command) override
	{
		const int32_t address = command->GetTargetAddress();
		const uint16_t port = command->GetTargetPort();
		m_Sent.push_back({address, port, std::move(command)});
	}
	void Service(int) override {}
	int GetServerType() override { return SESSION_TYPE_LOBBY_SERVER; }

	// A command as its wire bytes arrive from the connection.
	void Receive(const CCommand& command, int32_t address, uint16_t port)
	{
		CBlob bytes;
		command.Serialise(bytes);
		auto* message = new CReceivedMessage(new CBlob(bytes), m_Session.GetName());
		message->SetSender(address, port);
		m_ReceivedMessages.AddTail(message);
	}

	std::vector<SSentCommand> m_Sent;
	static inline CRecordingServerTransport* s_pLast = nullptr;
	static CSessionTransport* Make(CSession& session, int) { return new CRecordingServerTransport(session); }
};
} // namespace LobbyTest

namespace LobbyTest
{
// The real lobby server on a session, with an SQLite database in memory holding the
// account fixture and a message of the day of two lines.
class CTestLobby
{
public:
	static constexpr const char* MOTD = "Welcome to the lobby.\nBe kind.";

	explicit CTestLobby(CSession& session) : m_Database("sqlite", "")
	{
		m_Folder.WriteFile("motd.txt", "\"" + std::string(MOTD) + "\"\n");
		CMetaserverSettings settings;
		settings.m_Channels.emplace_back("GENERAL", 1);
		SMetaserverOptions options;
		options.m_HashCost = 1;
		options.m_MotdFile = CString(m_Folder / "motd.txt");
		options.m_pConsole = &m_Console;
		m_pServer = std::make_unique<CMetaserverApplication>(settings, *m_Database, session, "test", options);
		m_pServer->Start(0);
	}
	void Pass() { m_pServer->Pass(); }
	CMetaserverApplication& operator*() { return *m_pServer; }
	CMetaserverApplication* operator->() { return m_pServer.get(); }
	CString Column(const char* statement, const BoundValues& values = {})
	{
		return m_Database->Query(statement, values).GetValue(0, 0);
	}

private:
	CTempFolder m_Folder{"lobbytest"};
	CTestDatabase m_Database;
	std::ostringstream m_Console;
	std::unique_ptr<CMetaserverApplication> m_pServer;
};
} // namespace LobbyTest
