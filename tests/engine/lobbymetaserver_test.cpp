// The lobby over the real lobby-server channel: a lobby-server session (mode 3) and a
// lobby client session talk over ENet on 127.0.0.1 with an ephemeral port. The client
// logs in (the password's digest, once), receives its token and the message of the day
// with its line breaks, and later requests carry the token; a "gamelist" of an unlisted
// type does nothing on the client.

#include "lobbyservertesthelpers.h"

#include "net/enetclient.h"
#include "net/metaserver.h"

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

	client->PostCommand(new CMetaserverRequestLoginCommand("alice", "alicepw", LOGIN_HANDLER_ID));
	ASSERT_TRUE(pump([&] { return login.m_Result != -1 && !Calls().empty(); }));
	EXPECT_EQ(login.m_Result, 1);
	EXPECT_TRUE(credentials.IsLoggedIn());
	EXPECT_EQ(Calls(), std::vector<std::string>{"motd:" + std::string(CTestLobby::MOTD)});

	// The token bound to this connection is accepted.
	Calls().clear();
	client->PostCommand(new CMetaserverRequestCommand(credentials, 1));
	ASSERT_TRUE(pump([&] { return !Calls().empty(); }));
	EXPECT_EQ(Calls(), std::vector<std::string>{"channels:1"});

	// Game lists by type: 1 reaches the game list window, 3 nobody.
	Calls().clear();
	for (int kind : {3, 1})
	{
		auto* list = new CMetaserverGameListCommand(kind);
		list->GetGames().Add(MakeGameRecord("anna", 1));
		list->SetTargetAddress(server->GetMachineAddress(2));
		list->SetTargetPort(server->GetMachinePort(2));
		server->PostCommand(list);
	}
	ASSERT_TRUE(pump([&] { return !Calls().empty(); }));
	EXPECT_EQ(Calls(), std::vector<std::string>{"games:1"});
}
