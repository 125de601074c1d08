// A lobby exchange over sessions: a lobby-server session (mode 3) and lobby client
// sessions (mode 0) joined by an in-process pipe transport that carries each command's
// wire bytes. The server is the real lobby server (on an SQLite database in memory); the clients
// execute what arrives through their handlers. Login sends a digest once, the server
// answers with a token bound to the connection, later requests carry the token, and
// "banuser" is refused to a connection that is not a logged-in administrator.

#include "lobbyservertesthelpers.h"

#include "core/list.h"
#include "net/session.h"

#include <deque>
#include <map>
#include <memory>

using namespace LobbyTest;

namespace
{
// Carries serialised commands between the sessions of one process: a client's commands
// reach the server as received messages tagged with the client's address and port; the
// server's commands reach the client whose address and port they are aimed at, as
// direct commands. Bytes wait in an inbox until the receiver's Service, as on a network.
class CPipeTransport : public CSessionTransport
{
public:
	CPipeTransport(CSession& session, int mode) : CSessionTransport(session), m_Mode(mode)
	{
		if (mode == 3)
			s_pServer = this;
		else
		{
			m_Address = 0x0100007F;
			m_Port = static_cast<uint16_t>(41000 + s_Clients.size());
			s_Clients.push_back(this);
		}
	}
	~CPipeTransport() override
	{
		if (s_pServer == this)
			s_pServer = nullptr;
		std::erase(s_Clients, this);
		m_DirectCommands.Clear();
		for (CReceivedMessage* message : m_ReceivedMessages)
			delete message;
		m_ReceivedMessages.RemoveAll();
	}

	bool Connect(bool, int) override
	{
		m_Session.SetState(CSession::STATE_RUNNING);
		return true;
	}
	void Disconnect(int) override { m_Session.SetState(CSession::STATE_NOT_CONNECTED); }
	void SendCommand(std::unique_ptr<CCommand> command) override
	{
		CBlob bytes;
		command->Serialise(bytes);
		if (m_Mode != SESSION_MODE_LOBBY_SERVER)
		{
			if (s_pServer)
				s_pServer->m_Inbox.push_back({bytes, m_Address, m_Port});
		}
		else
		{
			for (CPipeTransport* client : s_Clients)
				if (client->m_Address == command->GetTargetAddress() && client->m_Port == command->GetTargetPort())
					client->m_Inbox.push_back({bytes, m_Address, m_Port});
		}
	}
	void Service(int) override
	{
		while (!m_Inbox.empty())
		{
			SPacket packet = std::move(m_Inbox.front());
			m_Inbox.pop_front();
			if (m_Mode == SESSION_MODE_LOBBY_SERVER)
			{
				auto* message = new CReceivedMessage(new CBlob(packet.m_Bytes), m_Session.GetName());
				message->SetSender(packet.m_Address, packet.m_Port);
				m_ReceivedMessages.AddTail(message);
			}
			else
				m_DirectCommands.AddTail(
				    std::unique_ptr<CCommand>(ReadCommandFromBlob(packet.m_Bytes, m_Session.GetName())));
		}
	}
	// Both forms, so that the stand-in fits the transport interface either way.
	int GetServerType() const { return m_Mode == SESSION_MODE_LOBBY_SERVER ? SESSION_TYPE_LOBBY_SERVER : 0; }
	int GetServerType() { return m_Mode == SESSION_MODE_LOBBY_SERVER ? SESSION_TYPE_LOBBY_SERVER : 0; }

	int32_t m_Address = 0x0100007F;
	uint16_t m_Port = 1638;

	static CSessionTransport* Make(CSession& session, int mode) { return new CPipeTransport(session, mode); }

private:
	struct SPacket
	{
		CBlob m_Bytes;
		int32_t m_Address;
		uint16_t m_Port;
	};
	int m_Mode;
	std::deque<SPacket> m_Inbox;
	static inline CPipeTransport* s_pServer = nullptr;
	static inline std::vector<CPipeTransport*> s_Clients;
};

class LobbySession : public LobbyFixture
{
protected:
	void SetUp() override
	{
		LobbyFixture::SetUp();
		SetNetworkTransportFactory(&CPipeTransport::Make);
	}
	void TearDown() override
	{
		SetNetworkTransportFactory(nullptr);
		LobbyFixture::TearDown();
	}

	static CSessionParameters Parameters(const char* name, int mode)
	{
		CSessionParameters parameters;
		parameters.m_SessionName = name;
		parameters.m_Mode = mode;
		parameters.m_AddressText = "127.0.0.1";
		return parameters;
	}
};

} // namespace

TEST_F(LobbySession, LoginMotdTokenAndBanOverTheSessions)
{
	CSession server(Parameters("METASESSION", SESSION_MODE_LOBBY_SERVER));
	CSession client(Parameters("METASERVER_CLIENTSESSION", SESSION_MODE_CLIENT));
	ASSERT_TRUE(client.Connect(0));
	CTestLobby lobby(server);

	CLobbyCredentials credentials;
	auto login = std::make_unique<CClientLogin>(credentials, "alice");
	CRecordingServer serverMessages;
	CRecordingChannelHandler channels;
	const auto exchange = [&] {
		for (int round = 0; round < 3; ++round)
		{
			client.Update();
			lobby.Pass();
		}
		client.Update();
	};

	// Login: the digest travels once; the answer brings a token and the message of the
	// day, with its line breaks.
	client.PostCommand(std::make_unique<CMetaserverRequestLoginCommand>("alice", "alicepw", LOGIN_HANDLER_ID));
	exchange();
	EXPECT_EQ(login->m_Result, 1);
	ASSERT_TRUE(credentials.IsLoggedIn());
	EXPECT_EQ(credentials.GetToken().GetLength(), 32);
	EXPECT_EQ(Calls(), std::vector<std::string>{"motd:" + std::string(CTestLobby::MOTD)});

	// A later request carries the token and is accepted.
	Calls().clear();
	client.PostCommand(std::make_unique<CMetaserverRequestCommand>(credentials, 1));
	exchange();
	EXPECT_EQ(Calls(), std::vector<std::string>{"channels:1"});

	// The same user name and token from another connection is not accepted.
	CSession thief(Parameters("THIEF_CLIENTSESSION", SESSION_MODE_CLIENT));
	ASSERT_TRUE(thief.Connect(0));
	Calls().clear();
	thief.PostCommand(std::make_unique<CMetaserverRequestCommand>(credentials, 1));
	for (int round = 0; round < 3; ++round)
	{
		thief.Update();
		lobby.Pass();
	}
	thief.Update();
	EXPECT_EQ(Calls(), std::vector<std::string>{"notconnected"});

	// "banuser" from a connection that is not an administrator's is refused.
	Calls().clear();
	client.PostCommand(std::make_unique<CMetaserverBanUserCommand>("erin", true));
	exchange();
	EXPECT_EQ(lobby.Column("SELECT \"status\" FROM \"users\" WHERE \"username\" = ?", {"erin"}), "normal");
	EXPECT_EQ(Calls(), std::vector<std::string>{"notconnected"});

	// A wrong password gets no token.
	CLobbyCredentials otherCredentials;
	Calls().clear();
	login.reset();
	login = std::make_unique<CClientLogin>(otherCredentials, "erin");
	client.PostCommand(std::make_unique<CMetaserverRequestLoginCommand>("erin", "wrong", LOGIN_HANDLER_ID));
	exchange();
	EXPECT_EQ(login->m_Result, 2);
	EXPECT_FALSE(otherCredentials.IsLoggedIn());
	EXPECT_TRUE(Calls().empty());
}

TEST_F(LobbySession, AdministratorMayBanAndUnlistedGameListDoesNothing)
{
	CSession server(Parameters("METASESSION", SESSION_MODE_LOBBY_SERVER));
	CSession client(Parameters("METASERVER_CLIENTSESSION", SESSION_MODE_CLIENT));
	ASSERT_TRUE(client.Connect(0));
	CTestLobby lobby(server);
	CLobbyCredentials credentials;
	CClientLogin login(credentials, "carol");
	CRecordingGameHandler games;
	const auto exchange = [&] {
		for (int round = 0; round < 3; ++round)
		{
			client.Update();
			lobby.Pass();
		}
		client.Update();
	};

	client.PostCommand(std::make_unique<CMetaserverRequestLoginCommand>("carol", "carolpw", LOGIN_HANDLER_ID));
	exchange();
	ASSERT_TRUE(credentials.IsLoggedIn());
	client.PostCommand(std::make_unique<CMetaserverBanUserCommand>("erin", true));
	exchange();
	EXPECT_EQ(lobby.Column("SELECT \"status\" FROM \"users\" WHERE \"username\" = ?", {"erin"}), "ban");

	// Game lists reach the game list window by type; type 3 reaches nobody.
	Calls().clear();
	for (int kind : {1, 3})
	{
		auto list = std::make_unique<CMetaserverGameListCommand>(kind);
		list->GetGames().Add(MakeGameRecord("anna", 1));
		list->SetTargetAddress(0x0100007F);
		list->SetTargetPort(41000);
		server.PostCommand(std::move(list));
	}
	exchange();
	EXPECT_EQ(Calls(), std::vector<std::string>{"games:1"});
}
