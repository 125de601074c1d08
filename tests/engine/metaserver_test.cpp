// The lobby server's channel over loopback: lobby clients are accepted with a machine
// id, their command packets reach the lobby server unparsed with the sender's address
// and port, banned or never-accepted peers are not heard, replies aimed at one client
// reach it, and a client that leaves is recorded.

#include "commandtesthelpers.h"

#include "log/logsinks.h"
#include "net/enetclient.h"
#include "net/metaserver.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <functional>
#include <memory>

#include "../common/eventrecorder.h"
#include "../common/netpattern.h"
#include "../common/silentpeer.h"

using namespace CommandTest;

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

bool Pump(const std::vector<CSession*>& sessions, const std::function<bool()>& done)
{
	for (int round = 0; round < 20000; ++round)
	{
		if (done())
			return true;
		for (CSession* session : sessions)
			session->Update();
	}
	return done();
}

using NetTest::CEventRecorder;
} // namespace

TEST(Metaserver, LobbyClientsAreHeardOnlyOnceAccepted)
{
	CPrototypeScope scope;
	CLogCapture capture;
	auto server = MakeSession("Lobby", SESSION_MODE_LOBBY_SERVER, 0);
	auto& channel = *static_cast<CMetaserverTransport*>(server->GetTransport());
	channel.SetServiceTimeout(0);
	ASSERT_TRUE(channel.IsBound());
	EXPECT_TRUE(capture.Contains("META SERVER STARTED"));
	EXPECT_EQ(server->GetSessionType(), SESSION_TYPE_LOBBY_SERVER);
	EXPECT_EQ(server->GetState(), CSession::STATE_NOT_CONNECTED);
	CEventRecorder serverEvents;
	server->AddObserver(&serverEvents);

	auto client = MakeSession("LobbyClient", SESSION_MODE_CLIENT, server->GetPort());
	auto& clientChannel = *static_cast<CClientTransport*>(client->GetTransport());
	clientChannel.SetServiceTimeout(0);
	clientChannel.SetWaitPump([&] { server->Update(); });
	EXPECT_EQ(client->GetServerType(), SESSION_TYPE_LOBBY_SERVER);
	ASSERT_TRUE(client->Connect(0));
	EXPECT_EQ(client->GetMachineId(), 2);
	EXPECT_EQ(client->GetState(), CSession::STATE_GAME_STATE_RECEIVED);
	EXPECT_TRUE(capture.Contains("Assigning machine id 2"));
	EXPECT_TRUE(capture.Contains("New Client Connected"));

	// Two packets arrive as two messages, in order, tagged with the sender.
	client->PostCommand(MakeAsynchronous(1));
	client->PostCommand(MakeAsynchronous(2));
	ASSERT_TRUE(Pump({server.get(), client.get()}, [&] { return channel.GetReceivedMessages().GetSize() == 2; }));
	CList<CReceivedMessage*> messages;
	server->FetchIncomingMessages(messages);
	EXPECT_FALSE(server->HasIncomingMessages());
	ASSERT_EQ(messages.GetSize(), 2);
	int expectedPayload = 1;
	for (CReceivedMessage* message : messages)
	{
		EXPECT_EQ(message->GetSenderAddress(), static_cast<int32_t>(NetTest::LOOPBACK));
		EXPECT_EQ(message->GetSenderPort(), server->GetMachinePort(2));
		std::unique_ptr<CCommand> command(CreateCommandFromMessage(*message));
		ASSERT_NE(command, nullptr);
		EXPECT_EQ(static_cast<CTestCommand*>(command.get())->GetPayload(), expectedPayload++);
		EXPECT_EQ(command->GetTargetPort(), message->GetSenderPort());
	}
	messages.RemoveAndDeleteAll();

	// A reply aimed at the client reaches it and runs there at once.
	server->PostCommand(MakeAsynchronous(5, server->GetMachineAddress(2), server->GetMachinePort(2)));
	ASSERT_TRUE(Pump({server.get(), client.get()}, [&] { return !Executed().empty(); }));
	EXPECT_EQ(Executed().back().m_Payload, 5);
	EXPECT_EQ(Executed().back().m_Issuer, CString("LobbyClient"));
	// A reply to nobody is dropped without a trace.
	server->PostCommand(MakeAsynchronous(6, server->GetMachineAddress(2), 1));
	EXPECT_EQ(channel.GetOutgoingCount(), 0u);

	// Packets of a peer without a machine id are not heard.
	CBlob bytes;
	std::unique_ptr<CCommand>(MakeAsynchronous(9))->Serialise(bytes);
	channel.HandleCommandPacket(0, NetTest::LOOPBACK, 1, bytes.GetData(), bytes.GetSize());
	channel.HandleCommandPacket(7, NetTest::LOOPBACK, 1, bytes.GetData(), bytes.GetSize());
	EXPECT_FALSE(server->HasIncomingMessages());

	// A banned address gets message 17 and no machine id.
	server->BanMachine(2);
	auto banned = MakeSession("Banned", SESSION_MODE_CLIENT, server->GetPort());
	auto& bannedChannel = *static_cast<CClientTransport*>(banned->GetTransport());
	bannedChannel.SetServiceTimeout(0);
	bannedChannel.SetWaitPump([&] { server->Update(); });
	EXPECT_FALSE(banned->Connect(0));
	EXPECT_EQ(banned->GetState(), CSession::STATE_BANNED);
	EXPECT_EQ(banned->GetMachineId(), 1);
	EXPECT_EQ(server->GetMachines().GetSize(), 1);

	// The lobby client leaves: its address is kept for the lobby server, event 5.
	client->Disconnect(3000);
	ASSERT_TRUE(Pump({server.get()}, [&] { return server->GetMachines().IsEmpty(); }));
	EXPECT_TRUE(capture.Contains("Client Dissconnneced"));
	EXPECT_EQ(server->TakeDepartedAddress(2).first, static_cast<int32_t>(NetTest::LOOPBACK));
	EXPECT_TRUE(serverEvents.Saw(SESSION_EVENT_MACHINES_LEFT));
	server->RemoveObserver(&serverEvents);
}

// With paced sends a burst to one client (a full channel's chat lines) waits in the
// client's backlog beyond a small batch, still arrives whole and in order, and what
// waits for a client that leaves is dropped with it.
TEST(Metaserver, PacedSendsDeliverABurstInOrderAndDropItWithTheClient)
{
	constexpr int BURST = 600;
	CPrototypeScope scope;
	CLogCapture capture;
	auto server = MakeSession("Lobby", SESSION_MODE_LOBBY_SERVER, 0);
	auto& channel = *static_cast<CMetaserverTransport*>(server->GetTransport());
	channel.SetServiceTimeout(0);
	channel.SetPacedSends(true);
	ASSERT_TRUE(channel.IsBound());

	auto client = MakeSession("LobbyClient", SESSION_MODE_CLIENT, server->GetPort());
	auto& clientChannel = *static_cast<CClientTransport*>(client->GetTransport());
	clientChannel.SetServiceTimeout(0);
	clientChannel.SetWaitPump([&] { server->Update(); });
	ASSERT_TRUE(client->Connect(0));
	Executed().clear();

	const int32_t address = server->GetMachineAddress(2);
	const uint16_t port = server->GetMachinePort(2);
	const int peer = channel.FindPeer(static_cast<uint32_t>(address), port);
	ASSERT_GE(peer, 0);
	for (int i = 0; i < BURST; ++i)
		server->PostCommand(MakeAsynchronous(i, address, port));
	EXPECT_GE(channel.GetBacklogSize(peer), static_cast<size_t>(BURST - CENetTransport::PACED_SEND_BATCH));
	EXPECT_EQ(channel.GetBacklogTotal(), channel.GetBacklogSize(peer));

	ASSERT_TRUE(Pump({server.get(), client.get()}, [&] { return Executed().size() >= static_cast<size_t>(BURST); }));
	EXPECT_EQ(channel.GetBacklogTotal(), 0u);
	ASSERT_EQ(Executed().size(), static_cast<size_t>(BURST));
	for (int i = 0; i < BURST; ++i)
		EXPECT_EQ(Executed()[static_cast<size_t>(i)].m_Payload, i) << "at " << i;

	// A second burst, then the client goes: nothing waits for its slot afterwards.
	for (int i = 0; i < BURST; ++i)
		server->PostCommand(MakeAsynchronous(i, address, port));
	EXPECT_GT(channel.GetBacklogTotal(), 0u);
	client->Disconnect(3000);
	ASSERT_TRUE(Pump({server.get()}, [&] { return server->GetMachines().IsEmpty(); }));
	EXPECT_EQ(channel.GetBacklogTotal(), 0u);
	EXPECT_EQ(channel.GetBacklogSize(peer), 0u);
}

using NetTest::CountConnected;
using NetTest::CSilentPeer;

// One address gets only its share of the server's connections: the attempts beyond it
// are not answered, however long they try.
TEST(Metaserver, OneAddressHoldsAtMostItsShareOfConnections)
{
	CPrototypeScope scope;
	auto server = MakeSession("Lobby", SESSION_MODE_LOBBY_SERVER, 0);
	auto& channel = *static_cast<CMetaserverTransport*>(server->GetTransport());
	channel.SetServiceTimeout(0);
	ASSERT_TRUE(channel.IsBound());
	channel.SetConnectionsPerAddress(3);
	EXPECT_EQ(channel.GetConnectionsPerAddress(), 3);

	CSilentPeer flood(server->GetPort(), 6);
	// Until the share is taken (however long a loaded machine takes for the handshakes),
	// then a while longer, in which the attempts beyond it keep trying.
	const auto serveUntil = [&](auto deadline, auto done) {
		while (!done() && std::chrono::steady_clock::now() < deadline)
		{
			server->Update();
			flood.Service();
		}
	};
	serveUntil(std::chrono::steady_clock::now() + std::chrono::seconds(60), [&] { return flood.m_Connected >= 3; });
	ASSERT_EQ(flood.m_Connected, 3);
	serveUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1500), [] { return false; });
	EXPECT_EQ(flood.m_Connected, 3);
	EXPECT_EQ(CountConnected(channel), 3);
	// 0 lifts the limit.
	channel.SetConnectionsPerAddress(0);
	EXPECT_EQ(channel.GetConnectionsPerAddress(), 0);
}

// A connection that stays without a login for the time-out is dropped at once (its slot
// free, the departure reported at the next service), and so is a connection whose send
// backlog reaches the cap.
TEST(Metaserver, SilentConnectionsAndSlowReadersAreDropped)
{
	CPrototypeScope scope;
	CLogCapture capture;
	auto server = MakeSession("Lobby", SESSION_MODE_LOBBY_SERVER, 0);
	auto& channel = *static_cast<CMetaserverTransport*>(server->GetTransport());
	channel.SetServiceTimeout(0);
	ASSERT_TRUE(channel.IsBound());
	double now = 100.0;
	channel.SetClock([&] { return now; });
	CEventRecorder serverEvents;
	server->AddObserver(&serverEvents);

	CSilentPeer first(server->GetPort());
	CSilentPeer second(server->GetPort());
	ASSERT_TRUE(Pump({server.get()}, [&] {
		first.Service();
		second.Service();
		return first.m_Connected == 1 && second.m_Connected == 1 && CountConnected(channel) == 2;
	}));
	const auto keepSecond = [&](uint32_t, uint16_t port) { return port == second.GetPort(); };
	now += 9.5;
	EXPECT_EQ(channel.DropConnectionsWithoutLogin(10, keepSecond), 0);
	now += 0.5;
	EXPECT_EQ(channel.DropConnectionsWithoutLogin(10, keepSecond), 1);
	EXPECT_TRUE(capture.Contains("Dropped a connection that did not log in within 10 s: 127.0.0.1:" +
	                             std::to_string(first.GetPort())));
	EXPECT_EQ(CountConnected(channel), 1);
	ASSERT_TRUE(Pump({server.get()}, [&] {
		first.Service();
		return first.m_Lost == 1;
	}));
	EXPECT_EQ(second.m_Lost, 0);

	// A lobby client that takes nothing while the server sends it more than the cap.
	channel.SetSendBacklogLimit(50);
	EXPECT_TRUE(channel.GetPacedSends());
	auto client = MakeSession("LobbyClient", SESSION_MODE_CLIENT, server->GetPort());
	auto& clientChannel = *static_cast<CClientTransport*>(client->GetTransport());
	clientChannel.SetServiceTimeout(0);
	clientChannel.SetWaitPump([&] { server->Update(); });
	ASSERT_TRUE(client->Connect(0));
	const int machine = client->GetMachineId();
	const int32_t address = server->GetMachineAddress(machine);
	const uint16_t port = server->GetMachinePort(machine);
	serverEvents.m_Events.clear();
	for (int i = 0; i < 200; ++i)
		server->PostCommand(MakeAsynchronous(i, address, port));
	EXPECT_TRUE(capture.Contains("Dropped a slow reader: 127.0.0.1:" + std::to_string(port) + ", 50 packets waiting"));
	EXPECT_EQ(channel.GetBacklogTotal(), 0u);
	EXPECT_FALSE(serverEvents.Saw(SESSION_EVENT_MACHINES_LEFT));
	server->Update();
	EXPECT_TRUE(serverEvents.Saw(SESSION_EVENT_MACHINES_LEFT));
	EXPECT_EQ(server->TakeDepartedAddress(machine).second, port);
	EXPECT_TRUE(server->GetMachines().IsEmpty());
	server->RemoveObserver(&serverEvents);
}
