// A hosted game against hostile peers on loopback, in small bounded form: silent
// connections and a half-open flood from other loopback addresses cannot keep a proper
// machine out; a connection that never asks to join is dropped after the request wait;
// and a service waits for the network only while the machine has nothing to run.

#include "commandtesthelpers.h"
#include "enettesthelpers.h"

#include "log/logsinks.h"
#include "net/enetclient.h"
#include "net/enethost.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "../common/netpattern.h"

using namespace CommandTest;

namespace
{
using NetTest::LOOPBACK;
using Clock = std::chrono::steady_clock;

// The attackers speak from loopback addresses of their own, as other computers would.
const uint32_t SILENT_ADDRESS = htonl(0x7F000002);    // 127.0.0.2
const uint32_t HALF_OPEN_ADDRESS = htonl(0x7F000003); // 127.0.0.3

std::unique_ptr<CSession> MakeSession(const char* name, int mode, int port, int serviceTimeout = 0)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = mode;
	parameters.m_Port = port;
	parameters.m_Version = CVersion("test");
	auto session = std::make_unique<CSession>(parameters);
	if (mode == SESSION_MODE_HOST)
		static_cast<CHostTransport*>(session->GetTransport())->SetServiceTimeout(serviceTimeout);
	else
		static_cast<CClientTransport*>(session->GetTransport())->SetServiceTimeout(serviceTimeout);
	return session;
}

// Runs the step until done() holds, for at most the given seconds; false when they ran out.
bool RunFor(double seconds, const std::function<void()>& step, const std::function<bool()>& done)
{
	const auto end = Clock::now() + std::chrono::duration<double>(seconds);
	while (!done())
	{
		if (Clock::now() > end)
			return false;
		step();
	}
	return true;
}

// An ENet host of the attacker's, bound to one loopback address.
ENetHost* MakeAttacker(uint32_t address, size_t peers)
{
	ENetAddress bind{};
	bind.host = address;
	bind.port = 0;
	return enet_host_create(&bind, peers, 2, 0, 0);
}

void ServiceQuietly(ENetHost* host)
{
	ENetEvent event;
	while (enet_host_service(host, &event, 0) > 0)
		if (event.type == ENET_EVENT_TYPE_RECEIVE)
			enet_packet_destroy(event.packet);
}

// The host's peers in a state, from one address.
int CountPeers(CSession& host, uint32_t address, ENetPeerState state)
{
	ENetHost* enet = HostChannel(host).GetENetHost();
	int count = 0;
	for (size_t i = 0; i < enet->peerCount; ++i)
		count += enet->peers[i].address.host == address && enet->peers[i].state == state ? 1 : 0;
	return count;
}

int CountBusyPeers(CSession& host, uint32_t address)
{
	ENetHost* enet = HostChannel(host).GetENetHost();
	int count = 0;
	for (size_t i = 0; i < enet->peerCount; ++i)
		count += enet->peers[i].address.host == address && enet->peers[i].state != ENET_PEER_STATE_DISCONNECTED ? 1 : 0;
	return count;
}
} // namespace

TEST(ENetHostLimits, SilentAndHalfOpenFloodsLeaveRoomForAProperMachine)
{
	CPrototypeScope scope;
	CLogCapture capture;
	auto host = MakeSession("LimitsHost", SESSION_MODE_HOST, 0);
	ASSERT_TRUE(HostChannel(*host).IsBound());
	EXPECT_EQ(HostChannel(*host).GetConnectionsPerAddress(),
	          static_cast<size_t>(CHostingSettings::DEFAULT_CONNECTIONS_PER_ADDRESS));
	ENetAddress target{};
	target.host = LOOPBACK;
	target.port = static_cast<enet_uint16>(host->GetPort());

	// 32 connections from one address that complete their handshake and then say nothing.
	ENetHost* silent = MakeAttacker(SILENT_ADDRESS, 32);
	ASSERT_NE(silent, nullptr);
	std::vector<ENetPeer*> silentLinks;
	for (int i = 0; i < 32; ++i)
		silentLinks.push_back(enet_host_connect(silent, &target, 2, 0));
	// 64 connection attempts from one socket that never answer the host's reply.
	ENetHost* halfOpen = MakeAttacker(HALF_OPEN_ADDRESS, 64);
	ASSERT_NE(halfOpen, nullptr);
	for (int i = 0; i < 64; ++i)
		enet_host_connect(halfOpen, &target, 2, 0);
	enet_host_flush(halfOpen);

	const auto step = [&] {
		host->Update();
		ServiceQuietly(silent);
	};
	// Until the host has taken what it allows and the rest have been turned away.
	ASSERT_TRUE(RunFor(10.0, step, [&] {
		return CountPeers(*host, SILENT_ADDRESS, ENET_PEER_STATE_CONNECTED) == 4 && CountBusyPeers(*host, HALF_OPEN_ADDRESS) > 0;
	}));
	RunFor(0.2, step, [] { return false; });
	EXPECT_EQ(CountBusyPeers(*host, SILENT_ADDRESS), 4);
	EXPECT_LE(CountBusyPeers(*host, HALF_OPEN_ADDRESS), 4);
	EXPECT_EQ(HostChannel(*host).CountWaitingConnections(), 4);

	// A proper machine joins while both floods are held.
	auto guest = MakeSession("LimitsGuest", SESSION_MODE_CLIENT, host->GetPort());
	ClientChannel(*guest).BeginConnect();
	ASSERT_TRUE(RunFor(10.0, [&] {
		step();
		guest->Update();
	}, [&] { return guest->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	guest->Synchronise();
	EXPECT_EQ(guest->GetState(), CSession::STATE_RUNNING);
	EXPECT_EQ(guest->GetMachineId(), 2);
	EXPECT_TRUE(host->IsMachinePresent(2));

	// The silent connections go once the request wait is over; the machine stays.
	HostChannel(*host).SetRequestWait(std::chrono::milliseconds(100));
	ASSERT_TRUE(RunFor(10.0, [&] {
		step();
		guest->Update();
	}, [&] { return CountBusyPeers(*host, SILENT_ADDRESS) == 0; }));
	EXPECT_EQ(HostChannel(*host).CountWaitingConnections(), 0);
	EXPECT_TRUE(capture.Contains("Dropped connection 127.0.0.2:"));
	EXPECT_TRUE(capture.Contains(": it did not ask to join within 0.100 s"));
	EXPECT_TRUE(host->IsMachinePresent(2));
	host->PostCommand(MakeOrdered(1));
	ASSERT_TRUE(RunFor(10.0, [&] {
		step();
		guest->Update();
	}, [&] {
		size_t count = 0;
		for (const SExecuted& executed : Executed())
			count += executed.m_Issuer == CString("LimitsGuest") ? 1 : 0;
		return count == 1;
	}));
	// The four the host had taken were told that they are over (the others are still
	// trying to be let in).
	int dropped = 0;
	for (ENetPeer* link : silentLinks)
		dropped += link->state == ENET_PEER_STATE_DISCONNECTED ? 1 : 0;
	EXPECT_EQ(dropped, 4);
	enet_host_destroy(halfOpen);
	enet_host_destroy(silent);
}

TEST(ENetHostLimits, TheSettingsGiveTheLimits)
{
	CSessionParameters parameters;
	parameters.m_SessionName = "SettingsHost";
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_HOST;
	parameters.m_Port = 0;
	parameters.m_Hosting.SetConnectionsPerAddress(9);
	parameters.m_Hosting.SetRequestWaitSeconds(3);
	parameters.m_Hosting.SetPeerTimeoutSeconds(5);
	CSession host(parameters);
	CHostTransport& channel = HostChannel(host);
	EXPECT_EQ(channel.GetConnectionsPerAddress(), 9u);
	EXPECT_EQ(channel.GetRequestWait(), std::chrono::seconds(3));
	EXPECT_EQ(channel.GetPeerTimeoutMaximum(), 5000);
}

// A service waits its time-out only while the machine has nothing to run: a command just
// posted is carried out at once, however long the time-out. The time-out is long here:
// a service that waited it would take seconds.
TEST(ENetHostLimits, AServiceWaitsOnlyWhenNothingIsToBeRun)
{
	CPrototypeScope scope;
	constexpr int LONG_WAIT_MS = 4000;
	auto host = MakeSession("IdleHost", SESSION_MODE_HOST, 0, LONG_WAIT_MS);
	auto guest = MakeSession("IdleGuest", SESSION_MODE_CLIENT, host->GetPort());
	ClientChannel(*guest).BeginConnect();
	HostChannel(*host).SetServiceTimeout(0);
	ASSERT_TRUE(RunFor(10.0, [&] {
		host->Update();
		guest->Update();
	}, [&] { return guest->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	guest->Synchronise();
	HostChannel(*host).SetServiceTimeout(LONG_WAIT_MS);
	ClientChannel(*guest).SetServiceTimeout(LONG_WAIT_MS);
	EXPECT_EQ(HostChannel(*host).GetServiceWait(), LONG_WAIT_MS);
	EXPECT_EQ(ClientChannel(*guest).GetServiceWait(), LONG_WAIT_MS);

	const auto secondsOf = [](const std::function<void()>& call) {
		const auto start = Clock::now();
		call();
		return std::chrono::duration<double>(Clock::now() - start).count();
	};
	for (int hour = 0; hour < 3; ++hour)
	{
		host->PostCommand(MakeOrdered(hour));
		EXPECT_EQ(HostChannel(*host).GetServiceWait(), 0);
		const size_t before = Executed().size();
		EXPECT_LT(secondsOf([&] { host->Update(); }), LONG_WAIT_MS / 2000.0);
		ASSERT_EQ(Executed().size(), before + 1);
		EXPECT_EQ(Executed().back().m_Issuer, CString("IdleHost"));
	}
	// The joining machine's own order goes out at once too.
	guest->PostCommand(MakeOrdered(10));
	EXPECT_EQ(ClientChannel(*guest).GetServiceWait(), 0);
	EXPECT_LT(secondsOf([&] { guest->Update(); }), LONG_WAIT_MS / 2000.0);
	EXPECT_EQ(ClientChannel(*guest).GetQueuedOrderCount(), 0);
}

// A joining machine that falls silent is let go once the host's packet to it has waited
// the peer time-out of the settings for its acknowledgement, not before, and soon after,
// also over a link whose round trip was measured slow (ENet sends again at doubling
// intervals and looked at the time-out only then: over a busy machine's link a time-out
// of 8 s let a silent machine go after 10 to 14 s).
TEST(ENetHostLimits, ASilentMachineGoesAtThePeerTimeOutOverASlowLink)
{
	CPrototypeScope scope;
	CSessionParameters parameters;
	parameters.m_SessionName = "TimeOutHost";
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_HOST;
	parameters.m_Port = 0;
	parameters.m_Version = CVersion("test");
	parameters.m_Hosting.SetPeerTimeoutSeconds(2);
	CSession host(parameters);
	HostChannel(host).SetServiceTimeout(0);
	auto guest = MakeSession("TimeOutGuest", SESSION_MODE_CLIENT, host.GetPort());
	ClientChannel(*guest).BeginConnect();
	ASSERT_TRUE(RunFor(10.0, [&] {
		host.Update();
		guest->Update();
	}, [&] { return guest->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	guest->Synchronise();
	ASSERT_TRUE(RunFor(10.0, [&] {
		host.Update();
		guest->Update();
	}, [&] { return host.IsMachinePresent(2); }));

	// Until the guest has acknowledged everything the host sent; then it says nothing more.
	ENetHost* enet = HostChannel(host).GetENetHost();
	ENetPeer* link = nullptr;
	for (size_t i = 0; i < enet->peerCount; ++i)
		if (enet->peers[i].state == ENET_PEER_STATE_CONNECTED)
			link = &enet->peers[i];
	ASSERT_NE(link, nullptr);
	ASSERT_TRUE(RunFor(10.0, [&] {
		host.Update();
		guest->Update();
	}, [&] { return enet_list_empty(&link->sentReliableCommands) && link->reliableDataInTransit == 0; }));
	// The round trip as a busy machine's link gives it: a packet is sent again after
	// rtt + 4 x variance = 1.5 s, then after 3 s more, and so on.
	link->roundTripTime = 500;
	link->roundTripTimeVariance = 250;
	// One command to the silent machine, then the host's services.
	host.PostCommand(MakeOrdered(1));
	const auto sent = Clock::now();
	const auto secondsSilent = [&] { return std::chrono::duration<double>(Clock::now() - sent).count(); };
	ASSERT_TRUE(RunFor(30.0, [&] { host.Update(); }, [&] { return !host.IsMachinePresent(2); }));
	const double gone = secondsSilent();
	EXPECT_GE(gone, 1.9);
	// With room for a loaded machine.
	EXPECT_LT(gone, 3.5);
}
