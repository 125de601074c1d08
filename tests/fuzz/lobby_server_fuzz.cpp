// Fuzz target: any bytes as lobby messages into a real lobby server on SQLite in memory.
// The first byte picks the sender: the connection of a logged-in user (alice) or one
// that never logged in; the rest is the message's wire bytes. Then the server's pass
// runs: it rebuilds the command, executes it and runs the upkeep.
//
// Nothing a client sends may grow the keyword table: its size is the same after every
// input as before it, or the run stops. The seeds are the wire forms of every lobby
// command, with alice's credentials (tests/fuzz/corpus/lobby_server_fuzz/).

#include "core/id.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "lobby/metaserverapplication.h"
#include "lobby/metaserverdatabase.h"
#include "log/logsinks.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/lobbycommands.h"
#include "net/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace
{
// The token of alice's connection: fixed, so that the seeds carry it.
const char* const ALICE_TOKEN = "0123456789abcdef0123456789abcdef";
constexpr int32_t HOME = 0x0100007F;

// The server's channel: received messages are put in, what the server sends is dropped.
class CFuzzTransport : public CSessionTransport
{
public:
	explicit CFuzzTransport(CSession& session) : CSessionTransport(session) {}
	~CFuzzTransport() override
	{
		for (CReceivedMessage* message : m_ReceivedMessages)
			delete message;
		m_ReceivedMessages.RemoveAll();
	}
	bool Connect(bool, int) override { return true; }
	void Disconnect(int) override {}
	void SendCommand(std::unique_ptr<CCommand>) override {}
	void Service(int) override {}
	int GetServerType() override { return SESSION_TYPE_LOBBY_SERVER; }
	void Receive(const uint8_t* data, size_t size, uint16_t port)
	{
		auto* message = new CReceivedMessage(new CBlob(data, size), m_Session.GetName());
		message->SetSender(HOME, port);
		m_ReceivedMessages.AddTail(message);
	}
	static CSessionTransport* Make(CSession& session, int) { return new CFuzzTransport(session); }
};

struct SSetup
{
	SSetup()
	{
		SetLogSink(new CNullLogSink());
		InitIdRegistry(0, 1);
		RegisterLobbyCommands();
		SetNetworkTransportFactory(&CFuzzTransport::Make);
		CSessionParameters parameters;
		parameters.m_SessionName = "METASESSION";
		parameters.m_Mode = SESSION_MODE_LOBBY_SERVER;
		m_pSession = std::make_unique<CSession>(parameters);
		m_pTransport = static_cast<CFuzzTransport*>(m_pSession->GetTransport());
		m_pDatabase = CreateSqliteDatabase();
		m_pDatabase->Connect(":memory:", "");
		CMetaserverSettings settings;
		settings.m_Channels.emplace_back("GENERAL", 1);
		SMetaserverOptions options;
		options.m_HashCost = 1;
		options.m_MotdFile = "";
		options.m_pConsole = &m_Console;
		m_pServer = std::make_unique<CMetaserverApplication>(settings, *m_pDatabase, *m_pSession, "fuzz", options);
		m_pServer->Start(0);
		m_pDatabase->Query("INSERT INTO \"users\" (\"username\", \"password\", \"type\") VALUES (?, ?, ?)",
		                   {"alice", HashLobbyPassword(MakeLobbyPasswordDigest("alicepw"), 1), "admin"});
		m_pDatabase->Query("INSERT INTO \"diplomacy_users\" (\"id\") VALUES (?)", {1});
		LogInAlice();
		// One request through the whole path first, so that the words this machine's own
		// command code uses exist before the first input is measured.
		CBlob bytes;
		CMetaserverKeepAliveCommand(CLobbyCredentials("alice", ALICE_TOKEN)).Serialise(bytes);
		m_pTransport->Receive(bytes.GetData(), bytes.GetSize(), 50001);
		m_pServer->Pass();
		// The command base's own run-time key, which its reader makes on first use.
		GetOrAddKeywordId("sender");
	}

	// alice is logged in on port 50001 with the fixed token, whatever the last input did.
	void LogInAlice()
	{
		if (m_pServer->FindUserByName("alice") != nullptr)
			return;
		auto alice = std::make_unique<CMetaserverUser>("alice", ALICE_TOKEN, 1, HOME, 50001, CString());
		alice->SetType(2);
		m_pServer->AddUser(std::move(alice));
	}

	std::ostringstream m_Console;
	std::unique_ptr<CSession> m_pSession;
	CFuzzTransport* m_pTransport = nullptr;
	std::unique_ptr<CMetaserverDatabase> m_pDatabase;
	std::unique_ptr<CMetaserverApplication> m_pServer;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SSetup setup;
	if (size < 1)
		return 0;
	const int keywordsBefore = GetNextFreeKeywordId();
	setup.LogInAlice();
	setup.m_pTransport->Receive(data + 1, size - 1, (data[0] & 1) != 0 ? 50002 : 50001);
	setup.m_pServer->Pass();
	setup.m_Console.str(std::string());
	if (GetNextFreeKeywordId() != keywordsBefore)
	{
		std::fprintf(stderr, "the keyword table grew from %d to %d ids\n", keywordsBefore, GetNextFreeKeywordId());
		std::abort();
	}
	return 0;
}
