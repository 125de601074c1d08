// The ENet channels over loopback in one process: a host and its clients exchange
// commands and execute one identity sequence; a late joiner synchronises from the game
// state; kicks, bans and refused peers; the packet paths fed with hostile bytes; the
// type and version query; the TCP transfer's machine-id check through a real session.

#include "commandtesthelpers.h"
#include "enettesthelpers.h"

#include "log/logsinks.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/filetransfer.h"
#include "net/tcp.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "../common/eventrecorder.h"
#include "../common/keywordtable.h"
#include "../common/netpattern.h"

using namespace CommandTest;

namespace
{
using NetTest::LOOPBACK;
constexpr int ROUNDS = 20000;

using NetTest::CEventRecorder;

std::unique_ptr<CSession> MakeHost(const char* name, const CVersion& version = CVersion("test"))
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_HOST;
	parameters.m_Port = 0; // the system picks a free port
	parameters.m_Version = version;
	auto session = std::make_unique<CSession>(parameters);
	static_cast<CHostTransport*>(session->GetTransport())->SetServiceTimeout(0);
	return session;
}

std::unique_ptr<CSession> MakeClient(const char* name, const CSession& host,
                                     const CVersion& version = CVersion("test"))
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_CLIENT;
	parameters.m_Port = host.GetPort();
	parameters.m_Version = version;
	auto session = std::make_unique<CSession>(parameters);
	auto* channel = static_cast<CClientTransport*>(session->GetTransport());
	channel->SetServiceTimeout(0);
	return session;
}

// Updates every session once per round until done() holds; false when the rounds ran out.
bool Pump(const std::vector<CSession*>& sessions, const std::function<bool()>& done, int rounds = ROUNDS)
{
	for (int round = 0; round < rounds; ++round)
	{
		if (done())
			return true;
		for (CSession* session : sessions)
			session->Update();
	}
	return done();
}

// Joins without blocking: the handshake runs while the host is pumped; then synchronises.
void Join(CSession& client, std::vector<CSession*> others)
{
	ClientChannel(client).BeginConnect();
	others.push_back(&client);
	ASSERT_TRUE(Pump(others, [&] { return client.GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	client.Synchronise();
	ASSERT_EQ(client.GetState(), CSession::STATE_RUNNING);
}

// The identities a session executed, in order, from the given position of the record.
std::vector<int> IdentitiesOf(const CString& issuer, size_t from = 0)
{
	std::vector<int> identities;
	for (size_t i = from; i < Executed().size(); ++i)
		if (Executed()[i].m_Issuer == issuer)
			identities.push_back(Executed()[i].m_Identity);
	return identities;
}

size_t CountOf(const CString& issuer)
{
	return IdentitiesOf(issuer).size();
}

std::vector<int> KeptIdentities(const CSession& session)
{
	std::vector<int> identities;
	for (CCommand* command : session.GetKeptCommands())
		identities.push_back(command->GetIdentity());
	return identities;
}

int ConnectedPeers(CSession& host)
{
	ENetHost* enet = HostChannel(host).GetENetHost();
	int count = 0;
	for (size_t i = 0; i < enet->peerCount; ++i)
		count += enet->peers[i].state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
	return count;
}
} // namespace

TEST(ENetSession, HostAndClientsExecuteOneSequenceAndALateJoinerFollows)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	ASSERT_TRUE(HostChannel(*host).IsBound());
	ASSERT_NE(host->GetPort(), 0);
	EXPECT_TRUE(host->Connect(0));
	auto first = MakeClient("First", *host);
	auto second = MakeClient("Second", *host);
	Join(*first, {host.get()});
	Join(*second, {host.get(), first.get()});
	EXPECT_EQ(first->GetMachineId(), 2);
	EXPECT_EQ(second->GetMachineId(), 3);
	const std::vector<int> machines{1, 2, 3};
	for (CSession* session : {host.get(), first.get(), second.get()})
	{
		std::vector<int> listed;
		for (int id : session->GetMachines())
			listed.push_back(id);
		EXPECT_EQ(listed, machines) << session->GetName();
	}

	std::vector<CSession*> all{host.get(), first.get(), second.get()};
	for (int i = 0; i < 20; ++i)
	{
		for (CSession* session : all)
			session->PostCommand(i % 4 == 0 ? MakeKept(i) : MakeOrdered(i));
		for (CSession* session : all)
			session->Update();
	}
	ASSERT_TRUE(Pump(all, [&] {
		return CountOf("Host") == 60 && CountOf("First") == 60 && CountOf("Second") == 60;
	}));
	std::vector<int> expected;
	for (int identity = 2; identity <= 61; ++identity)
		expected.push_back(identity);
	EXPECT_EQ(IdentitiesOf("Host"), expected);
	EXPECT_EQ(IdentitiesOf("First"), expected);
	EXPECT_EQ(IdentitiesOf("Second"), expected);
	ASSERT_EQ(host->GetKeptCommands().GetSize(), 15);

	// A third machine joins late: it replays the host's kept commands from the game
	// state and then follows the same stream.
	auto late = MakeClient("Late", *host);
	CEventRecorder lateEvents;
	late->AddObserver(&lateEvents);
	Join(*late, all);
	EXPECT_EQ(late->GetMachineId(), 4);
	EXPECT_EQ(KeptIdentities(*late), KeptIdentities(*host));
	EXPECT_EQ(IdentitiesOf("Late"), KeptIdentities(*host));
	EXPECT_EQ(lateEvents.Count(SESSION_EVENT_GAME_STATE_ARRIVED), 1);
	EXPECT_EQ(lateEvents.Count(SESSION_EVENT_RUNNING), 1);

	all.push_back(late.get());
	const size_t mark = Executed().size();
	for (int i = 0; i < 5; ++i)
		for (CSession* session : all)
			session->PostCommand(MakeOrdered(100 + i));
	ASSERT_TRUE(Pump(all, [&] {
		for (CSession* session : all)
			if (IdentitiesOf(session->GetName(), mark).size() != 20)
				return false;
		return true;
	}));
	const std::vector<int> tail = IdentitiesOf("Host", mark);
	EXPECT_EQ(tail.front(), 62);
	EXPECT_EQ(IdentitiesOf("First", mark), tail);
	EXPECT_EQ(IdentitiesOf("Second", mark), tail);
	EXPECT_EQ(IdentitiesOf("Late", mark), tail);

	// Kick: the machine is told, goes to state 8 with event 9, and leaves every list.
	host->KickMachine(4);
	ASSERT_TRUE(Pump(all, [&] { return late->GetState() == CSession::STATE_KICKED; }));
	EXPECT_EQ(lateEvents.Count(SESSION_EVENT_KICKED), 1);
	for (CSession* session : {host.get(), first.get(), second.get()})
		EXPECT_FALSE(session->GetMachines().Contains(4)) << session->GetName();
	EXPECT_EQ(host->GetMachineAddress(4), -1);
	late->RemoveObserver(&lateEvents);
}

TEST(ENetSession, ALateJoinerGetsCommandsRelayedBeforeItWasAccepted)
{
	// A command the host has relayed but not executed yet when a machine is accepted is
	// in no game state; the new machine must still get it.
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	auto first = MakeClient("First", *host);
	Join(*first, {host.get()});
	auto late = MakeClient("Late", *host);
	ClientChannel(*late).BeginConnect();
	host->PostCommand(MakeKept(7));
	first->PostCommand(MakeKept(8));
	std::vector<CSession*> all{host.get(), first.get(), late.get()};
	ASSERT_TRUE(Pump(all, [&] { return late->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	late->Synchronise();
	ASSERT_TRUE(Pump(all, [&] { return CountOf("Host") == 2 && CountOf("First") == 2 && CountOf("Late") >= 2; }));
	host->PostCommand(MakeOrdered(9));
	ASSERT_TRUE(Pump(all, [&] { return CountOf("Late") == 3 && CountOf("First") == 3; }));
	EXPECT_EQ(IdentitiesOf("Late"), IdentitiesOf("Host"));
	EXPECT_EQ(IdentitiesOf("First"), IdentitiesOf("Host"));
}

TEST(ENetSession, BannedAddressIsRefusedDisconnectedAndNotHeard)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	auto first = MakeClient("First", *host);
	CEventRecorder firstEvents;
	first->AddObserver(&firstEvents);
	Join(*first, {host.get()});
	ASSERT_EQ(host->GetMachineAddress(2), static_cast<int32_t>(LOOPBACK));

	// The screens ban, then kick. The kicked machine is dropped by the host at once.
	host->BanMachine(2);
	EXPECT_TRUE(host->IsAddressBanned(static_cast<int32_t>(LOOPBACK)));
	host->KickMachine(2);
	ASSERT_TRUE(Pump({host.get(), first.get()}, [&] { return first->GetState() == CSession::STATE_KICKED; }));
	EXPECT_EQ(firstEvents.Count(SESSION_EVENT_KICKED), 1);
	first->RemoveObserver(&firstEvents);

	// Another machine from the banned address: message 17, state 9, Connect fails; the
	// host then disconnects it and hears nothing it sends.
	CLogCapture capture;
	auto banned = MakeClient("Banned", *host);
	CClientTransport& channel = ClientChannel(*banned);
	channel.SetWaitPump([&] {
		host->Update();
		first->Update();
	});
	EXPECT_FALSE(banned->Connect(0));
	EXPECT_EQ(banned->GetState(), CSession::STATE_BANNED);
	EXPECT_TRUE(capture.Contains("Banned client attempt"));
	EXPECT_TRUE(capture.Contains("Connection Failed"));
	EXPECT_EQ(host->GetMachines().GetSize(), 1);

	const size_t executedBefore = CountOf("Host");
	first->PostCommand(MakeOrdered(1));
	first->Update();
	ASSERT_TRUE(Pump({host.get(), first.get(), banned.get()}, [&] { return ConnectedPeers(*host) == 0; }));
	EXPECT_EQ(CountOf("Host"), executedBefore);
	// Packets of a peer that carries no machine id are dropped unread.
	CBlob packet;
	std::unique_ptr<CCommand> command(MakeOrdered(1));
	command->SetIdentity(5);
	command->Serialise(packet);
	HostChannel(*host).HandleCommandPacket(0, packet.GetData(), packet.GetSize());
	HostChannel(*host).HandleCommandPacket(2, packet.GetData(), packet.GetSize());
	EXPECT_TRUE(HostChannel(*host).GetReceivedCommands().IsEmpty());
}

TEST(ENetSession, BlockingConnectAnswersWithTheSessionState)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	host->PostCommand(MakeKept(3));
	host->Update();
	auto client = MakeClient("Client", *host);
	ClientChannel(*client).SetWaitPump([&] { host->Update(); });
	CLogCapture capture;
	ASSERT_TRUE(client->Connect(0));
	EXPECT_EQ(client->GetState(), CSession::STATE_GAME_STATE_RECEIVED);
	EXPECT_TRUE(capture.Contains("Found server..."));
	EXPECT_TRUE(capture.Contains("Requesting machine id"));
	EXPECT_TRUE(capture.Contains("Connection Succeeded"));
	ASSERT_NE(client->GetGameStateData(), nullptr);
	client->Synchronise();
	EXPECT_EQ(KeptIdentities(*client), (std::vector<int>{2}));
	EXPECT_TRUE(capture.Contains("REQUESTING SYNCHED"));

	testing::internal::CaptureStdout();
	client->Disconnect(3000);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "");
	EXPECT_TRUE(capture.Contains("Disconnection succeeded."));
	EXPECT_EQ(client->GetState(), CSession::STATE_NOT_CONNECTED);
}

TEST(ENetSession, TypeQueryComparesVersions)
{
	CVersion hostVersion("test");
	hostVersion.SetExecutable(11);
	hostVersion.SetData(22);
	auto host = MakeHost("Host", hostVersion);

	auto same = MakeClient("Same", *host, hostVersion);
	ClientChannel(*same).SetWaitPump([&] { host->Update(); });
	EXPECT_EQ(same->GetServerType(), SESSION_TYPE_HOST);
	EXPECT_EQ(same->GetState(), CSession::STATE_NOT_CONNECTED);

	CLogCapture capture;
	auto other = MakeClient("Other", *host, CVersion("test"));
	ClientChannel(*other).SetWaitPump([&] { host->Update(); });
	EXPECT_EQ(other->GetServerType(), SESSION_TYPE_HOST);
	EXPECT_EQ(other->GetState(), CSession::STATE_OTHER_VERSION);
	EXPECT_TRUE(other->GetPeerVersion().IsSameVersion(hostVersion));
	EXPECT_TRUE(capture.Contains("Bad bad version"));
	EXPECT_TRUE(capture.Contains("exe: 11"));
	EXPECT_TRUE(capture.Contains("file: 22"));
	EXPECT_TRUE(capture.Contains("Type received 3"));
}

TEST(ENetClient, BlockingScanFindsTheLoopbackGame)
{
	auto host = MakeHost("Host");
	auto scanner = MakeClient("Scanner", *host);
	CClientTransport& channel = ClientChannel(*scanner);
	channel.GetDiscovery().SetNetworkPrefix("127.0.0.");
	channel.GetDiscovery().SetServiceTimeout(0);
	channel.SetWaitPump([&] { host->Update(); });
	const std::vector<CSessionConfiguration> games = scanner->GetTransport()->FindLocalGames();
	ASSERT_EQ(games.size(), 1u);
	EXPECT_EQ(games[0].GetGameName(), CString("Default Game"));
	EXPECT_EQ(games[0].GetAddressText(), CString("127.0.0.1"));
	EXPECT_EQ(games[0].GetType(), 3);
}

TEST(ENetHost, HostilePacketsAreDroppedAndAuthorityCommandsRefused)
{
	CPrototypeScope scope;
	// A command type that only the host may issue.
	class CAuthorityCommand : public CTestCommand
	{
	public:
		using CTestCommand::CTestCommand;
		bool IsAuthorityOnly() const override { return true; }
		std::unique_ptr<CCommand> Clone(const CString&) const override { return std::make_unique<CAuthorityCommand>(*this); }
	};
	// In place of the scope's prototype of the key (a second one would be refused).
	DeleteCommandPrototypes();
	RegisterCommandPrototype(MakeOrdered(0).release());
	RegisterCommandPrototype(MakeAsynchronous(0).release());
	RegisterCommandPrototype(new CAuthorityCommand(KW_daily_tick, false, true, 0));

	auto host = MakeHost("Host");
	auto first = MakeClient("First", *host);
	Join(*first, {host.get()});
	CHostTransport& channel = HostChannel(*host);
	CLogCapture capture;

	std::unique_ptr<CCommand> tick(new CAuthorityCommand(KW_daily_tick, false, true, 1));
	tick->SetIdentity(5);
	CBlob tickBytes;
	tick->Serialise(tickBytes);
	channel.HandleCommandPacket(2, tickBytes.GetData(), tickBytes.GetSize());
	EXPECT_TRUE(channel.GetReceivedCommands().IsEmpty());

	// Garbage, a truncated command and short control packets are dropped.
	const uint8_t garbage[] = {0xFF, 0x7F, 0x03, 0x00, 0x01};
	channel.HandleCommandPacket(2, garbage, sizeof(garbage));
	channel.HandleCommandPacket(2, tickBytes.GetData(), tickBytes.GetSize() / 2);
	channel.HandleControlPacket(nullptr, garbage, sizeof(garbage));
	channel.HandleControlPacket(nullptr, nullptr, 0);
	EXPECT_TRUE(channel.GetReceivedCommands().IsEmpty());

	// An ordinary command of the machine is renumbered and taken; a repeat of its
	// identity is out of order.
	std::unique_ptr<CCommand> move(MakeOrdered(4));
	move->SetIdentity(5);
	CBlob moveBytes;
	move->Serialise(moveBytes);
	channel.HandleCommandPacket(2, moveBytes.GetData(), moveBytes.GetSize());
	channel.HandleCommandPacket(2, moveBytes.GetData(), moveBytes.GetSize());
	ASSERT_EQ(channel.GetReceivedCommands().GetSize(), 1);
	EXPECT_EQ(channel.GetReceivedCommands().GetHeadData()->GetIdentity(), 2);
	EXPECT_TRUE(capture.Contains("Out of order message with id 5 Last id processed from client 2 was 5"));

	// An asynchronous command whose identity was never set is out of order on arrival.
	std::unique_ptr<CCommand> direct(MakeAsynchronous(1));
	CBlob directBytes;
	direct->Serialise(directBytes);
	SClientRecord fresh;
	fresh.m_MachineId = 3;
	channel.AddClientRecord(fresh);
	channel.HandleCommandPacket(3, directBytes.GetData(), directBytes.GetSize());
	EXPECT_EQ(channel.GetReceivedCommands().GetSize(), 1);

	// A control type the host does not know is reported.
	uint8_t unknown[CONTROL_HEADER_SIZE];
	EncodeControlHeader(unknown, 99, 0);
	channel.HandleControlPacket(nullptr, unknown, sizeof(unknown));
	EXPECT_TRUE(capture.Contains("Unknown message received"));

	// Posted on the host: numbered after the relayed command, stamped 0 above tick 32767.
	host->SetTick(40000);
	host->PostCommand(MakeOrdered(8));
	channel.Service(0);
	std::vector<std::pair<int, int>> stamped;
	for (CCommand* command : channel.GetReceivedCommands())
		stamped.emplace_back(command->GetIdentity(), command->GetTickstamp());
	EXPECT_EQ(stamped, (std::vector<std::pair<int, int>>{{2, 0xFFFF}, {3, 0}}));
}

TEST(ENetClient, ControlMessagesMoveTheSession)
{
	CPrototypeScope scope;
	CSessionParameters parameters;
	parameters.m_SessionName = "Alone";
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_CLIENT;
	parameters.m_Port = 1;
	CSession session(parameters);
	CClientTransport& channel = ClientChannel(session);
	CEventRecorder events;
	session.AddObserver(&events);
	auto send = [&](uint32_t type, int32_t value, const CBlob& payload = CBlob()) {
		CBlob packet(CONTROL_HEADER_SIZE);
		EncodeControlHeader(packet.GetData(), type, value);
		packet.Append(payload);
		channel.HandleControlPacket(packet.GetData(), packet.GetSize());
	};

	send(MSG_ASSIGN_MACHINE_ID, 3);
	EXPECT_EQ(session.GetMachineId(), 3);
	EXPECT_EQ(session.GetState(), CSession::STATE_WAITING_FOR_GAME_STATE);
	send(MSG_TICK_RESET, 40);
	send(MSG_TICK, 40);
	EXPECT_EQ(session.GetTick(), 41);
	send(MSG_TICK, 70);
	EXPECT_EQ(session.GetTick(), 70);
	send(MSG_MACHINE_PRESENT, 5);
	EXPECT_TRUE(session.GetMachines().Contains(5));
	send(MSG_KICK, 5);
	EXPECT_FALSE(session.GetMachines().Contains(5));
	// A host may send any id and tick, the largest too: what follows them wraps around
	// (the sanitizer build fails on an overflow).
	send(MSG_MACHINE_PRESENT, INT32_MAX);
	EXPECT_EQ(session.TakeNextMachineId(), INT32_MIN);
	EXPECT_EQ(session.TakeNextMachineId(), INT32_MIN + 1);
	send(MSG_KICK, INT32_MAX);
	send(MSG_TICK_RESET, INT32_MAX);
	send(MSG_TICK, INT32_MAX);
	EXPECT_EQ(session.GetTick(), INT32_MIN);
	send(MSG_TICK, 70);
	EXPECT_EQ(session.GetTick(), 70);
	send(MSG_VERSION_CHECK, 0); // nothing held: nothing happens
	EXPECT_EQ(session.GetState(), CSession::STATE_WAITING_FOR_GAME_STATE);
	// A game state of exactly the header carries no data but still moves to state 6.
	send(MSG_GAME_STATE, 0);
	EXPECT_EQ(session.GetState(), CSession::STATE_GAME_STATE_RECEIVED);
	EXPECT_EQ(session.GetGameStateData(), nullptr);
	EXPECT_EQ(events.Count(SESSION_EVENT_GAME_STATE_ARRIVED), 1);

	// A version block of another version, then the version check: state 10.
	CVersion other("other");
	CBlob block;
	WriteVersionBlock(other, block);
	send(MSG_APPLICATION, 0, block);
	send(MSG_VERSION_CHECK, 0);
	EXPECT_EQ(session.GetState(), CSession::STATE_OTHER_VERSION);
	EXPECT_EQ(session.GetPeerVersion().GetName(), CString("other"));
	send(MSG_BANNED, 0);
	EXPECT_EQ(session.GetState(), CSession::STATE_BANNED);
	send(MSG_REJOIN_REFUSED, 0);
	EXPECT_FALSE(session.Update());
	EXPECT_EQ(events.Count(SESSION_EVENT_REJOIN_REFUSED), 1);
	send(MSG_ASSIGN_MACHINE_ID, INT32_MAX);
	EXPECT_EQ(session.GetMachineId(), INT32_MAX);
	EXPECT_EQ(session.TakeNextMachineId(), INT32_MIN);
	session.RemoveObserver(&events);
}

TEST(ENetClient, TickStampAndIdentityOfQueuedOrders)
{
	CPrototypeScope scope;
	CSessionParameters parameters;
	parameters.m_SessionName = "Alone";
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_CLIENT;
	parameters.m_Port = 1;
	CSession session(parameters);
	CClientTransport& channel = ClientChannel(session);
	session.PostCommand(MakeOrdered(1));
	session.PostCommand(MakeOrdered(2));
	EXPECT_EQ(channel.GetQueuedOrderCount(), 2);
	EXPECT_FALSE(channel.IsTickstampConfirmed(100));
	CLogCapture capture;
	session.SetTick(40000);
	channel.SendCommands();
	// Without a link the orders are reported as not sent, and nothing is queued again.
	EXPECT_TRUE(capture.Contains("Sending 2 commands on tick 40000"));
	EXPECT_TRUE(capture.Contains("Error while sending orders."));
	EXPECT_EQ(channel.GetQueuedOrderCount(), 0);
	EXPECT_TRUE(channel.IsTickstampConfirmed(40001));
}

namespace
{
// The session as the transfer sees it, with the posts recorded.
class CRecordingHook : public CSessionLargeFileHook
{
public:
	using CSessionLargeFileHook::CSessionLargeFileHook;
	void PostStartTransfer(CLargeFile&, int32_t kind) override { m_Starts.push_back(kind); }
	void PostSendChunk(CLargeFile&, const CBlob&) override {}
	void PostChunkReceived(int32_t, float, bool) override {}
	std::vector<int32_t> m_Starts;
};
} // namespace

TEST(ENetSession, TransferPeerMustComeFromTheMachinesAddress)
{
	CPrototypeScope scope;
	SEndpointGuard guard;
	auto host = MakeHost("Host");
	auto first = MakeClient("First", *host);
	Join(*first, {host.get()});
	CRecordingHook hook(*host);
	EXPECT_EQ(hook.GetMachineAddress(2), LOOPBACK);
	EXPECT_EQ(hook.GetMachineAddress(9), 0u);
	EXPECT_EQ(hook.GetMachinePort(9), 0xFFFF);

	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	CLogCapture capture;
	CTcpLargeFile file(CID(), 2);
	file.Attach(&hook);
	auto* server = dynamic_cast<CTcpServer*>(CTcpLargeFile::GetTcpEndpoint());
	ASSERT_NE(server, nullptr);

	// Another loopback address claims machine 2: refused.
	const int impostor = socket(AF_INET, SOCK_STREAM, 0);
	ASSERT_GE(impostor, 0);
	sockaddr_in local{};
	local.sin_family = AF_INET;
	local.sin_addr.s_addr = htonl(0x7F000002);
	ASSERT_EQ(bind(impostor, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
	sockaddr_in remote{};
	remote.sin_family = AF_INET;
	remote.sin_addr.s_addr = LOOPBACK;
	remote.sin_port = htons(static_cast<uint16_t>(server->GetLocalPort()));
	ASSERT_EQ(connect(impostor, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)), 0);
	const uint8_t claim[8] = {0, 0, 0, 0, 2, 0, 0, 0};
	ASSERT_EQ(send(impostor, claim, sizeof(claim), MSG_NOSIGNAL), 8);
	bool refused = false;
	for (int round = 0; round < NetTest::MAX_ROUNDS && !refused; ++round)
	{
		file.Update();
		refused = capture.Contains("TCP: Refused id 2 for socket 0");
	}
	close(impostor);
	EXPECT_TRUE(refused);

	// The machine's own address is accepted and receives the blob.
	const CBlob pattern = NetTest::MakePattern(3000, 7);
	file.Send(pattern);
	CTcpClient genuine(LOOPBACK, server->GetLocalPort(), 2);
	genuine.Start();
	CBlob* received = nullptr;
	for (int round = 0; round < NetTest::MAX_ROUNDS && !received; ++round)
	{
		file.Update();
		genuine.Update();
		received = genuine.TakeReceived();
	}
	ASSERT_NE(received, nullptr);
	ASSERT_EQ(received->GetSize(), pattern.GetSize());
	EXPECT_EQ(std::memcmp(received->GetData(), pattern.GetData(), pattern.GetSize()), 0);
}

TEST(ENetHost, AHostThatCannotBindSaysSo)
{
	CLogCapture capture;
	auto first = MakeHost("First");
	ASSERT_TRUE(HostChannel(*first).IsBound());
	CSessionParameters parameters;
	parameters.m_SessionName = "Second";
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_HOST;
	parameters.m_Port = first->GetPort();
	CSession second(parameters);
	// The game goes on unbound, but the caller learns that no machine can join.
	EXPECT_FALSE(HostChannel(second).IsBound());
	EXPECT_NE(HostChannel(second).GetENetHost(), nullptr);
	EXPECT_FALSE(second.Connect(0));
	EXPECT_TRUE(first->Connect(0));
	EXPECT_TRUE(capture.Contains("no machine can join"));
	EXPECT_EQ(second.GetState(), CSession::STATE_RUNNING);
}

TEST(ENetHost, ENetStaysInitialisedWhileAnyChannelLives)
{
	const int before = GetENetReferenceCount();
	auto host = MakeHost("Host");
	auto client = MakeClient("Client", *host);
	EXPECT_EQ(GetENetReferenceCount(), before + 2);
	// Destroying one channel leaves the library to the other, which still works.
	host.reset();
	EXPECT_EQ(GetENetReferenceCount(), before + 1);
	auto again = MakeHost("Again");
	auto late = MakeClient("Late", *again);
	CPrototypeScope scope;
	Join(*late, {again.get()});
	EXPECT_EQ(late->GetMachineId(), 2);
	client.reset();
	late.reset();
	again.reset();
	EXPECT_EQ(GetENetReferenceCount(), before);
}

TEST(ENetSession, AClientLearnsWhenTheHostEndsTheGame)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	auto client = MakeClient("Client", *host);
	Join(*client, {host.get()});
	CEventRecorder events;
	client->AddObserver(&events);
	CLogCapture capture;
	host->Disconnect(3000);
	ASSERT_TRUE(Pump({client.get()}, [&] { return events.Count(SESSION_EVENT_SESSION_LOST) == 1; }));
	EXPECT_EQ(events.m_Events, (std::vector<ESessionEvent>{SESSION_EVENT_HOST_LOST, SESSION_EVENT_SESSION_LOST}));
	EXPECT_TRUE(capture.Contains("Server lost!"));
	EXPECT_EQ(client->GetState(), CSession::STATE_RUNNING);
	client->RemoveObserver(&events);
}

TEST(ENetSession, TheHostStampsEveryCommandWithTheMachineItCameFrom)
{
	CPrototypeScope scope;
	struct SSeen
	{
		CString m_Issuer;
		int m_Payload;
		int m_Sender;
		bool operator==(const SSeen&) const = default;
	};
	static std::vector<SSeen> seen;
	seen.clear();
	// Records the sender machine each session sees when it executes the command.
	class CSenderCommand : public CTestCommand
	{
	public:
		explicit CSenderCommand(int payload) : CTestCommand(KW_move_order, false, false, payload), m_Payload(payload) {}
		void ReadToken(CReader& reader, int key) override
		{
			if (key == KW_amount)
				reader.ReadInt(m_Payload);
			CTestCommand::ReadToken(reader, key);
		}
		void Execute() override { seen.push_back({GetIssuer(), m_Payload, GetSenderMachine()}); }
		std::unique_ptr<CCommand> Clone(const CString&) const override { return std::make_unique<CSenderCommand>(*this); }

	private:
		int m_Payload;
	};
	// In place of the scope's prototype of the key (a second one would be refused).
	DeleteCommandPrototypes();
	RegisterCommandPrototype(new CSenderCommand(0));

	auto host = MakeHost("Host");
	auto first = MakeClient("First", *host);
	Join(*first, {host.get()});

	// The client claims to be machine 1; the host's own command is unstamped until sent.
	auto forged = std::make_unique<CSenderCommand>(20);
	forged->SetSenderMachine(1);
	first->PostCommand(std::move(forged));
	auto own = std::make_unique<CSenderCommand>(10);
	EXPECT_EQ(own->GetSenderMachine(), -1);
	host->PostCommand(std::move(own));
	ASSERT_TRUE(Pump({host.get(), first.get()}, [&] { return seen.size() == 4; }));

	auto senderOf = [&](const char* issuer, int payload) {
		for (const SSeen& entry : seen)
			if (entry.m_Issuer == issuer && entry.m_Payload == payload)
				return entry.m_Sender;
		return -99;
	};
	EXPECT_EQ(senderOf("Host", 20), 2);
	EXPECT_EQ(senderOf("First", 20), 2);
	EXPECT_EQ(senderOf("Host", 10), 1);
	EXPECT_EQ(senderOf("First", 10), 1);
}

TEST(ENetHost, AClaimedSenderInThePacketIsOverwritten)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	auto first = MakeClient("First", *host);
	Join(*first, {host.get()});
	CHostTransport& channel = HostChannel(*host);

	std::unique_ptr<CCommand> move(MakeOrdered(4));
	move->SetIdentity(7);
	move->SetSenderMachine(1);
	CBlob bytes;
	move->Serialise(bytes);
	channel.HandleCommandPacket(2, bytes.GetData(), bytes.GetSize());
	ASSERT_EQ(channel.GetReceivedCommands().GetSize(), 1);
	EXPECT_EQ(channel.GetReceivedCommands().GetHeadData()->GetSenderMachine(), 2);

	// An unstamped command keeps the older wire form: no sender key at all.
	std::unique_ptr<CCommand> plain(MakeOrdered(4));
	CBlob plainBytes;
	plain->Serialise(plainBytes);
	EXPECT_LT(plainBytes.GetSize(), bytes.GetSize());
	std::unique_ptr<CCommand> back(ReadCommandFromBlob(plainBytes, "Reader"));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->GetSenderMachine(), -1);
}

namespace
{
// The connected peer of a channel's ENet host (a client's link to its host).
ENetPeer* ConnectedPeerOf(CENetTransport& channel)
{
	ENetHost* enet = channel.GetENetHost();
	for (size_t i = 0; i < enet->peerCount; ++i)
		if (enet->peers[i].state == ENET_PEER_STATE_CONNECTED)
			return &enet->peers[i];
	return nullptr;
}

// An ordered test command with the identity, its block opened by "key text = 1"
// statements, one per text, each key sent as a keyword text record.
CBlob CommandWithKeywordTexts(int payload, int identity, int firstText, int count)
{
	std::unique_ptr<CCommand> command(MakeOrdered(payload));
	command->SetIdentity(identity);
	CBlob plain;
	command->Serialise(plain);
	// key "=" "{": the statements go in right after the brace.
	constexpr size_t OPENED = 6;
	EXPECT_EQ(plain.GetData()[4], TOKEN_OPEN_BRACE);
	std::vector<uint8_t> bytes(plain.GetData(), plain.GetData() + OPENED);
	for (int i = firstText; i < firstText + count; ++i)
	{
		const std::string text = "peer_word_" + std::to_string(i);
		bytes.insert(bytes.end(), {TOKEN_KEYWORD_TEXT, 0, static_cast<uint8_t>(text.size()), 0});
		bytes.insert(bytes.end(), text.begin(), text.end());
		bytes.insert(bytes.end(), {TOKEN_EQUALS, 0, TOKEN_INT, 0, 1, 0, 0, 0});
	}
	bytes.insert(bytes.end(), plain.GetData() + OPENED, plain.GetData() + plain.GetSize());
	return CBlob(bytes.data(), bytes.size());
}

std::vector<int> PayloadsOf(const CString& issuer, size_t from)
{
	std::vector<int> payloads;
	for (size_t i = from; i < Executed().size(); ++i)
		if (Executed()[i].m_Issuer == issuer)
			payloads.push_back(Executed()[i].m_Payload);
	return payloads;
}

class ENetKeywords : public RunTimeKeywordTest
{
};
} // namespace

// An accepted machine that sends 100,000 keyword texts the host has never seen: the
// keyword table does not grow, the texts are skipped as unknown keys, the commands
// around them are read and executed, and the game's own new words still get ids.
TEST_F(ENetKeywords, AMachinesTextsNeverGrowTheKeywordTable)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	auto client = MakeClient("Client", *host);
	Join(*client, {host.get()});
	// One ordinary command first, so that the words every relay uses are made.
	client->PostCommand(MakeOrdered(1));
	ASSERT_TRUE(Pump({host.get(), client.get()}, [&] { return CountOf("Host") == 1 && CountOf("Client") == 1; }));
	const size_t mark = Executed().size();
	const int before = GetNextFreeKeywordId();

	ENetPeer* link = ConnectedPeerOf(ClientChannel(*client));
	ASSERT_NE(link, nullptr);
	constexpr int PACKETS = 100;
	constexpr int TEXTS_PER_PACKET = 1000;
	std::vector<int> expected;
	for (int i = 0; i < PACKETS; ++i)
	{
		const CBlob bytes = CommandWithKeywordTexts(500 + i, 1000 + i, i * TEXTS_PER_PACKET, TEXTS_PER_PACKET);
		ENetPacket* packet = enet_packet_create(bytes.GetData(), bytes.GetSize(), ENET_PACKET_FLAG_RELIABLE);
		ASSERT_EQ(enet_peer_send(link, CHANNEL_COMMANDS, packet), 0);
		expected.push_back(500 + i);
	}
	ASSERT_TRUE(Pump({host.get(), client.get()}, [&] {
		return PayloadsOf("Host", mark).size() == PACKETS && PayloadsOf("Client", mark).size() == PACKETS;
	}));
	EXPECT_EQ(PayloadsOf("Host", mark), expected);
	EXPECT_EQ(PayloadsOf("Client", mark), expected);
	EXPECT_EQ(GetNextFreeKeywordId(), before);
	EXPECT_EQ(LookupKeyword("peer_word_0", 11), 0);
	EXPECT_EQ(LookupKeyword("peer_word_99999", 15), 0);

	const int own = GetOrAddKeywordId("zorv_game_word");
	EXPECT_EQ(own, before);
	EXPECT_EQ(GetKeywordText(own), CString("zorv_game_word"));
	EXPECT_EQ(LookupKeyword("move_order", 10), KW_move_order);
}

// A peer that connects but is never given a machine id hears nothing of the game:
// no membership news, ticks or commands, while an accepted machine gets all of them.
TEST(ENetHost, APeerThatOnlyConnectedHearsNothing)
{
	CPrototypeScope scope;
	auto host = MakeHost("Host");
	ENetHost* stranger = enet_host_create(nullptr, 1, 2, 0, 0);
	ASSERT_NE(stranger, nullptr);
	ENetAddress address{};
	address.host = LOOPBACK;
	address.port = static_cast<enet_uint16>(host->GetPort());
	ENetPeer* strangerLink = enet_host_connect(stranger, &address, 2, 0);
	ASSERT_NE(strangerLink, nullptr);
	int heard = 0;
	const auto serviceStranger = [&] {
		ENetEvent event;
		while (enet_host_service(stranger, &event, 0) > 0)
			if (event.type == ENET_EVENT_TYPE_RECEIVE)
			{
				++heard;
				enet_packet_destroy(event.packet);
			}
	};
	ASSERT_TRUE(Pump({host.get()}, [&] {
		serviceStranger();
		return strangerLink->state == ENET_PEER_STATE_CONNECTED && ConnectedPeers(*host) == 1;
	}));

	// A machine joins and the game runs: commands of both machines and several ticks.
	auto member = MakeClient("Member", *host);
	Join(*member, {host.get()});
	for (int i = 0; i < 5; ++i)
	{
		host->PostCommand(MakeOrdered(i));
		member->PostCommand(MakeOrdered(10 + i));
	}
	ASSERT_TRUE(Pump({host.get(), member.get()}, [&] {
		serviceStranger();
		return CountOf("Member") == 10 && CountOf("Host") == 10;
	}));
	// Whatever the member was sent has arrived; the stranger gets its chance too, over
	// enough services for the host to spread its tick several times.
	for (int round = 0; round < 100; ++round)
	{
		host->Update();
		member->Update();
		serviceStranger();
	}
	EXPECT_EQ(heard, 0);
	EXPECT_EQ(strangerLink->state, ENET_PEER_STATE_CONNECTED);
	EXPECT_EQ(member->GetMachines().GetSize(), 2);
	EXPECT_EQ(host->GetMachines().GetSize(), 2);
	enet_host_destroy(stranger);
}

TEST(ENetSession, MachinesArePresentFromJoiningUntilTheyAreDropped)
{
	CPrototypeScope scope;
	auto host = MakeHost("PresenceHost");
	ASSERT_TRUE(HostChannel(*host).IsBound());
	auto client = MakeClient("PresenceClient", *host);
	EXPECT_TRUE(host->IsMachinePresent(0));
	EXPECT_TRUE(host->IsMachinePresent(1));
	EXPECT_FALSE(host->IsMachinePresent(2));
	EXPECT_FALSE(client->IsMachinePresent(0));
	Join(*client, {host.get()});
	ASSERT_EQ(client->GetMachineId(), 2);
	EXPECT_TRUE(host->IsMachinePresent(2));
	EXPECT_TRUE(client->IsMachinePresent(0));
	EXPECT_TRUE(client->IsMachinePresent(1));
	EXPECT_TRUE(client->IsMachinePresent(2));
	EXPECT_FALSE(client->IsMachinePresent(3));

	host->KickMachine(2);
	EXPECT_FALSE(host->IsMachinePresent(2));
	EXPECT_TRUE(host->IsMachinePresent(1));
	ASSERT_TRUE(Pump({host.get(), client.get()}, [&] { return client->GetState() == CSession::STATE_KICKED; }));
	ASSERT_TRUE(Pump({host.get(), client.get()}, [&] { return !client->IsMachinePresent(0); }));
	EXPECT_FALSE(client->IsMachinePresent(1));
}

// A service call waits its time-out only while nothing has come: what has come is taken
// and the call returns, so that a peer sending more often than the time-out cannot keep
// the other machine inside the call (where nothing it sent is carried out). The time-out
// is long here: a call that waited it again after the last packet would take seconds.
TEST(ENetSession, AServiceCallTakesWhatHasComeWithoutWaitingItsTimeOutAgain)
{
	CPrototypeScope scope;
	auto host = MakeHost("WaitHost");
	auto client = MakeClient("WaitClient", *host);
	Join(*client, {host.get()});
	constexpr int LONG_WAIT_MS = 4000;
	auto secondsOfUpdate = [](CSession& session) {
		const auto start = std::chrono::steady_clock::now();
		session.Update();
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	};

	// The host's commands reach the client, which waits long for its first packet only.
	for (int i = 0; i < 5; ++i)
		host->PostCommand(MakeOrdered(i));
	host->Update();
	ClientChannel(*client).SetServiceTimeout(LONG_WAIT_MS);
	EXPECT_LT(secondsOfUpdate(*client), LONG_WAIT_MS / 2000.0);
	ClientChannel(*client).SetServiceTimeout(0);
	ASSERT_TRUE(Pump({host.get(), client.get()}, [&] { return CountOf("WaitClient") == 5; }));

	// The same on the host for what a client sends.
	for (int i = 0; i < 5; ++i)
		client->PostCommand(MakeOrdered(10 + i));
	client->Update();
	HostChannel(*host).SetServiceTimeout(LONG_WAIT_MS);
	EXPECT_LT(secondsOfUpdate(*host), LONG_WAIT_MS / 2000.0);
	HostChannel(*host).SetServiceTimeout(0);
	ASSERT_TRUE(Pump({host.get(), client.get()}, [&] { return CountOf("WaitHost") == 10 && CountOf("WaitClient") == 10; }));
}
