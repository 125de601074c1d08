// The lobby over the real lobby-server channel: a lobby-server session (mode 3) and a
// lobby client session talk over ENet on 127.0.0.1 with an ephemeral port. The client
// logs in (the password's digest, once), receives its token and the message of the day
// with its line breaks, and later requests carry the token; a "gamelist" of an unlisted
// type does nothing on the client.

#include "lobbyservertesthelpers.h"

#include "net/enetclient.h"
#include "net/metaserver.h"

#include "log/logsinks.h"
#include "../common/silentpeer.h"

#include <functional>
#include <memory>

using namespace LobbyTest;

namespace
{
std::unique_ptr<CSession> MakeSession(const char* name, int mode, int port)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = mode;
	parameters.m_Port = port;
	return std::make_unique<CSession>(parameters);
}

class LobbyMetaserver : public LobbyFixture
{
protected:
	void SetUp() override
	{
		LobbyFixture::SetUp();
		SetNetworkTransportFactory(nullptr);
	}
};
} // namespace

TEST_F(LobbyMetaserver, LoginAndMotdOverLoopback)
{
	auto server = MakeSession("METASESSION", SESSION_MODE_LOBBY_SERVER, 0);
	auto& channel = *static_cast<CMetaserverTransport*>(server->GetTransport());
	channel.SetServiceTimeout(0);
	ASSERT_TRUE(channel.IsBound());
	CTestLobby lobby(*server);

	auto client = MakeSession("METASERVER_CLIENTSESSION", SESSION_MODE_CLIENT, server->GetPort());
	auto& clientChannel = *static_cast<CClientTransport*>(client->GetTransport());
	clientChannel.SetServiceTimeout(0);
	clientChannel.SetWaitPump([&] { lobby.Pass(); });
	ASSERT_TRUE(client->Connect(0));

	CLobbyCredentials credentials;
	CClientLogin login(credentials, "alice");
	CRecordingServer serverMessages;
	CRecordingChannelHandler channels;
	CRecordingGameHandler games;
	// Rounds of both sides until the condition holds; false when they ran out.
	const auto pump = [&](const std::function<bool()>& done) {
		for (int round = 0; round < 20000; ++round)
		{
			if (done())
				return true;
			client->Update();
			lobby.Pass();
		}
		return done();
	};

	client->PostCommand(std::make_unique<CMetaserverRequestLoginCommand>("alice", "alicepw", LOGIN_HANDLER_ID));
	ASSERT_TRUE(pump([&] { return login.m_Result != -1 && !Calls().empty(); }));
	EXPECT_EQ(login.m_Result, 1);
	EXPECT_TRUE(credentials.IsLoggedIn());
	EXPECT_EQ(Calls(), std::vector<std::string>{"motd:" + std::string(CTestLobby::MOTD)});

	// The token bound to this connection is accepted.
	Calls().clear();
	client->PostCommand(std::make_unique<CMetaserverRequestCommand>(credentials, 1));
	ASSERT_TRUE(pump([&] { return !Calls().empty(); }));
	EXPECT_EQ(Calls(), std::vector<std::string>{"channels:1"});

	// Game lists by type: 1 reaches the game list window, 3 nobody.
	Calls().clear();
	for (int kind : {3, 1})
	{
		auto list = std::make_unique<CMetaserverGameListCommand>(kind);
		list->GetGames().Add(MakeGameRecord("anna", 1));
		list->SetTargetAddress(server->GetMachineAddress(2));
		list->SetTargetPort(server->GetMachinePort(2));
		server->PostCommand(std::move(list));
	}
	ASSERT_TRUE(pump([&] { return !Calls().empty(); }));
	EXPECT_EQ(Calls(), std::vector<std::string>{"games:1"});
}

// The settings' limits reach the lobby channel, and the upkeep drops the connections
// that have had no logged-in user for the login time-out: a silent one, and one whose
// user logged out; a logged-in user's stays.
TEST_F(LobbyMetaserver, ConnectionsWithoutALoggedInUserAreDroppedAfterTheTimeout)
{
	CLogCapture capture;
	auto server = MakeSession("METASESSION", SESSION_MODE_LOBBY_SERVER, 0);
	auto& channel = *static_cast<CMetaserverTransport*>(server->GetTransport());
	channel.SetServiceTimeout(0);
	ASSERT_TRUE(channel.IsBound());
	CTestLobby lobby(*server);
	EXPECT_EQ(channel.GetConnectionsPerAddress(), 16);
	EXPECT_EQ(channel.GetSendBacklogLimit(), 2048);
	double now = 1.0e6;
	lobby->SetClock([&] { return now; });
	lobby.Pass();

	auto client = MakeSession("METASERVER_CLIENTSESSION", SESSION_MODE_CLIENT, server->GetPort());
	auto& clientChannel = *static_cast<CClientTransport*>(client->GetTransport());
	clientChannel.SetServiceTimeout(0);
	clientChannel.SetWaitPump([&] { lobby.Pass(); });
	ASSERT_TRUE(client->Connect(0));
	CLobbyCredentials credentials;
	CClientLogin login(credentials, "alice");
	CRecordingServer serverMessages;
	NetTest::CSilentPeer silent(server->GetPort());
	const auto pump = [&](const std::function<bool()>& done) {
		for (int round = 0; round < 20000; ++round)
		{
			if (done())
				return true;
			client->Update();
			silent.Service();
			lobby.Pass();
		}
		return done();
	};
	client->PostCommand(std::make_unique<CMetaserverRequestLoginCommand>("alice", "alicepw", LOGIN_HANDLER_ID));
	ASSERT_TRUE(pump([&] { return login.m_Result == 1 && silent.m_Connected == 1 && NetTest::CountConnected(channel) == 2; }));

	now += 9.0;
	lobby.Pass();
	EXPECT_EQ(NetTest::CountConnected(channel), 2);
	now += 1.5;
	lobby.Pass();
	EXPECT_EQ(NetTest::CountConnected(channel), 1);
	EXPECT_TRUE(capture.Contains("Dropped a connection that did not log in within 10 s: 127.0.0.1:" +
	                             std::to_string(silent.GetPort())));
	ASSERT_TRUE(pump([&] { return silent.m_Lost == 1; }));
	EXPECT_NE(lobby->FindUserByName("alice"), nullptr);

	client->PostCommand(std::make_unique<CMetaserverLogoutCommand>(credentials, "alice"));
	ASSERT_TRUE(pump([&] { return lobby->FindUserByName("alice") == nullptr; }));
	now += 1.5;
	lobby.Pass();
	EXPECT_EQ(NetTest::CountConnected(channel), 0);
}
