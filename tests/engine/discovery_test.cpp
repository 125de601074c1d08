// Local game discovery over loopback: the scan takes its network prefix as a parameter
// (tests use "127.0.0." only), finds a host's game with its type, status and name, and
// drops exactly that game when its host leaves.

#include "net/discovery.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <functional>
#include <memory>

#include "../common/netpattern.h"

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
} // namespace

TEST(Discovery, CandidatesFollowThePrefix)
{
	CLocalGameDiscovery discovery;
	discovery.SetNetworkPrefix("127.0.0.");
	EXPECT_EQ(discovery.GetNetworkPrefix(), CString("127.0.0."));
	discovery.Start();
	EXPECT_TRUE(discovery.IsDiscovering());
	const auto& candidates = discovery.GetCandidates();
	ASSERT_EQ(candidates.size(), 255u);
	EXPECT_EQ(candidates.front().m_Text, CString("127.0.0.1"));
	EXPECT_EQ(candidates.back().m_Text, CString("127.0.0.255"));
	EXPECT_EQ(candidates.front().m_Address, NetTest::LOOPBACK);
	for (const auto& candidate : candidates)
		EXPECT_EQ(candidate.m_Status, -1);
	discovery.Stop(nullptr);
	EXPECT_FALSE(discovery.IsDiscovering());
}

TEST(Discovery, FindsTheLoopbackGameAndForgetsItWhenTheHostLeaves)
{
	auto host = MakeSession("Host", SESSION_MODE_HOST, 0);
	auto& hostChannel = *static_cast<CHostTransport*>(host->GetTransport());
	hostChannel.SetServiceTimeout(0);
	ASSERT_TRUE(hostChannel.IsBound());
	auto scanner = MakeSession("Scanner", SESSION_MODE_CLIENT, host->GetPort());
	auto& channel = *static_cast<CClientTransport*>(scanner->GetTransport());
	channel.GetDiscovery().SetNetworkPrefix("127.0.0.");
	channel.GetDiscovery().SetServiceTimeout(0);

	scanner->StartDiscovery(3);
	EXPECT_TRUE(scanner->IsDiscovering());
	CList<CSessionConfiguration*> found;
	auto pump = [&](const std::function<bool()>& done) {
		for (int round = 0; round < 20000; ++round)
		{
			found = scanner->GetDiscoveredSessions();
			if (done())
				return true;
			host->Update();
			scanner->Update(); // does nothing while the scan runs
		}
		return false;
	};
	ASSERT_TRUE(pump([&] { return found.GetSize() == 1; }));
	const CSessionConfiguration& game = *found.GetHeadData();
	EXPECT_EQ(game.GetGameName(), CString("Default Game"));
	EXPECT_EQ(game.GetAddressText(), CString("127.0.0.1"));
	EXPECT_EQ(game.GetAddress(), NetTest::LOOPBACK);
	EXPECT_EQ(game.GetPort(), host->GetPort());
	EXPECT_EQ(game.GetType(), 3);
	EXPECT_EQ(game.GetStatus(), 1);
	EXPECT_EQ(game.GetBasicType(), 0);
	// Another kind of game is not reported.
	scanner->StartDiscovery(6);
	ASSERT_TRUE(pump([&] { return channel.UpdateDiscovery().GetSize() == 1; }));
	EXPECT_TRUE(scanner->GetDiscoveredSessions().IsEmpty());
	scanner->StartDiscovery(3);
	ASSERT_TRUE(pump([&] { return found.GetSize() == 1; }));

	// The host leaves: its game leaves the list and its address may be tried again.
	host->Disconnect(0);
	ASSERT_TRUE(pump([&] { return found.IsEmpty(); }));
	EXPECT_EQ(channel.GetDiscovery().GetCandidates().front().m_Status, -1);
	scanner->StopDiscovery();
	EXPECT_FALSE(scanner->IsDiscovering());
}
