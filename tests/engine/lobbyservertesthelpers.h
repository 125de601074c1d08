#pragma once
// Test support for the lobby server: a database of either back end loaded with the
// account fixture (SQLite in memory always; PostgreSQL when METASERVER_TEST_PG names a
// server, each database in a schema of its own so that parallel runs can share the
// server), and a server-side transport that records what the server sends and takes
// received messages as a network would hand them over (wire bytes with the sender's
// address and port).

#include "lobbytesthelpers.h"

#include "lobby/metaserverapplication.h"
#include "lobby/metaserverdatabase.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace LobbyTest
{
inline const char* PostgresTestServer()
{
	const char* conninfo = std::getenv("METASERVER_TEST_PG");
	return conninfo != nullptr && conninfo[0] != '\0' ? conninfo : nullptr;
}

// Skips a PostgreSQL case when no server is given; says so once.
inline bool SkipWithoutPostgres(const std::string& backend)
{
	if (backend != "postgresql" || PostgresTestServer() != nullptr)
		return false;
	static bool told = false;
	if (!told)
		std::cout << "[ lobby ] METASERVER_TEST_PG is not set: the PostgreSQL cases are skipped\n";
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
	void SendCommand(CCommand* command) override
	{
		m_Sent.push_back({command->GetTargetAddress(), command->GetTargetPort(), std::unique_ptr<CCommand>(command)});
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
