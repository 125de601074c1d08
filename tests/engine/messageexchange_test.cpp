// Commands handed between two linked exchanges in one process: in order, each copy
// deleted once by its poster after delivery, a busy mutex deferring delivery without
// losing or reordering anything, one copy per peer. Two sessions over linked transports
// running one sequence; which machines a transport counts as present; the owned
// network message holder.

#include "net/messageexchange.h"

#include "net/linkedtransport.h"
#include "net/metaserver.h"
#include "net/networkmessage.h"

#include "platform/mutex.h"

#include "commandtesthelpers.h"
#include "scriptfolder.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace CommandTest;

constexpr const char* MUTEX = "PeripheryMessageExchange";

class CMutexSystemInterface : public CDiscTestSystemInterface
{
public:
	CMutexSystemInterface() { SetSystemInterface(this); }
	~CMutexSystemInterface() override { SetSystemInterface(nullptr); }
	CMutex* CreateMutex(CString name) override { return new CPosixCriticalSection(name); }
};

// Holds the named mutex on a thread of its own until released.
class CMutexHolder
{
public:
	CMutexHolder()
	{
		std::promise<void> held;
		std::future<void> isHeld = held.get_future();
		m_Thread = std::thread([this, &held] {
			CPosixCriticalSection section(MUTEX);
			section.Lock();
			held.set_value();
			m_Release.get_future().wait();
			section.Unlock();
		});
		isHeld.wait();
	}
	~CMutexHolder() { Release(); }
	void Release()
	{
		if (!m_Thread.joinable())
			return;
		m_Release.set_value();
		m_Thread.join();
	}

private:
	std::promise<void> m_Release;
	std::thread m_Thread;
};

std::vector<int> Payloads(CList<CCommand*>& commands)
{
	std::vector<int> payloads;
	for (CCommand* command : commands)
		payloads.push_back(static_cast<CTestCommand*>(command)->GetPayload());
	commands.RemoveAndDeleteAll();
	return payloads;
}

class PeripheryMessageExchange : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_First.AddPeer(&m_Second);
		m_Second.AddPeer(&m_First);
	}

	CMutexSystemInterface m_System;
	CPrototypeScope m_Scope;
	CMessageExchange m_First{MUTEX};
	CMessageExchange m_Second{MUTEX};
};
} // namespace

TEST_F(PeripheryMessageExchange, PostsArriveInOrderAndThePosterDeletesEachCopyOnceAfterDelivery)
{
	std::unique_ptr<CTestCommand> commands[3] = {std::unique_ptr<CTestCommand>(MakeOrdered(1)),
	                                              std::unique_ptr<CTestCommand>(MakeOrdered(2)),
	                                              std::unique_ptr<CTestCommand>(MakeOrdered(3))};
	m_First.Post(*commands[0]);
	m_First.PostAll({commands[1].get(), commands[2].get()});
	EXPECT_EQ(m_First.GetOutstandingCount(), 3);
	// Nothing comes back to the poster.
	CList<CCommand*> none = m_First.Collect();
	EXPECT_TRUE(none.IsEmpty());
	CList<CCommand*> arrived = m_Second.Collect("second");
	EXPECT_EQ(Payloads(arrived), (std::vector<int>{1, 2, 3}));
	// Delivered, the copies stay until the poster's next collect.
	EXPECT_EQ(m_First.GetOutstandingCount(), 3);
	CList<CCommand*> empty = m_First.Collect();
	EXPECT_TRUE(empty.IsEmpty());
	EXPECT_EQ(m_First.GetOutstandingCount(), 0);
	CList<CCommand*> again = m_Second.Collect();
	EXPECT_TRUE(again.IsEmpty());
	// The other way round as well.
	m_Second.Post(*commands[2]);
	CList<CCommand*> back = m_First.Collect();
	EXPECT_EQ(Payloads(back), (std::vector<int>{3}));
}

TEST_F(PeripheryMessageExchange, ABusyMutexOnlyDefersDelivery)
{
	std::unique_ptr<CTestCommand> first(MakeOrdered(10));
	std::unique_ptr<CTestCommand> second(MakeOrdered(20));
	{
		CMutexHolder holder;
		m_First.Post(*first);
		EXPECT_EQ(m_Second.GetInboxCount(), 0);
		EXPECT_EQ(m_First.GetPendingCount(), 1);
		EXPECT_EQ(m_First.GetOutstandingCount(), 1);
		// A collect that finds the mutex busy leaves its inbox for the next one.
		CList<CCommand*> nothing = m_Second.Collect();
		EXPECT_TRUE(nothing.IsEmpty());
	}
	// The parked copy goes first, then the new post.
	m_First.Post(*second);
	EXPECT_EQ(m_First.GetPendingCount(), 0);
	CList<CCommand*> arrived = m_Second.Collect();
	EXPECT_EQ(Payloads(arrived), (std::vector<int>{10, 20}));
	// A parked copy also reaches its peer through the poster's collect.
	{
		CMutexHolder holder;
		m_First.Post(*first);
	}
	CList<CCommand*> own = m_First.Collect();
	EXPECT_TRUE(own.IsEmpty());
	EXPECT_EQ(m_Second.GetInboxCount(), 1);
}

TEST_F(PeripheryMessageExchange, EveryPeerGetsACopyOfItsOwnAlsoWhenDeferred)
{
	CMessageExchange third(MUTEX);
	m_First.AddPeer(&third);
	std::unique_ptr<CTestCommand> command(MakeOrdered(5));
	{
		CMutexHolder holder;
		m_First.Post(*command);
		EXPECT_EQ(m_First.GetOutstandingCount(), 2);
		EXPECT_EQ(m_First.GetPendingCount(), 2);
	}
	// The receivers' collects do not deliver the poster's parked copies; its own does.
	CList<CCommand*> early = m_Second.Collect();
	EXPECT_TRUE(early.IsEmpty());
	CList<CCommand*> delivering = m_First.Collect();
	EXPECT_TRUE(delivering.IsEmpty());
	EXPECT_EQ(m_First.GetPendingCount(), 0);
	CList<CCommand*> atSecond = m_Second.Collect();
	CList<CCommand*> atThird = third.Collect();
	EXPECT_EQ(Payloads(atSecond), (std::vector<int>{5}));
	EXPECT_EQ(Payloads(atThird), (std::vector<int>{5}));
	CList<CCommand*> own = m_First.Collect();
	EXPECT_EQ(m_First.GetOutstandingCount(), 0);
	// A peer gone before collecting takes its copies' places with it.
	{
		CMessageExchange gone(MUTEX);
		m_First.AddPeer(&gone);
		gone.AddPeer(&m_First);
		gone.Post(*command);
		EXPECT_EQ(m_First.GetInboxCount(), 1);
	}
	EXPECT_EQ(m_First.GetInboxCount(), 0);
	m_First.Post(*command);
	CList<CCommand*> atSecondAgain = m_Second.Collect();
	EXPECT_EQ(Payloads(atSecondAgain), (std::vector<int>{5}));
}

namespace
{
CSessionParameters LinkedParameters(const char* name)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_Mode = SESSION_MODE_LOCAL;
	return parameters;
}

// Type, identity and payload of what the named session executed, in order.
std::vector<std::vector<int>> RunBy(const char* issuer)
{
	std::vector<std::vector<int>> run;
	for (const SExecuted& executed : Executed())
		if (executed.m_Issuer == CString(issuer))
			run.push_back({executed.m_Type, executed.m_Identity, executed.m_Payload});
	return run;
}

// Alpha holds a local transport and, beside it, a transport linked to Beta, whose only
// transport is linked to Alpha.
class PeripheryLinkedSessions : public ::testing::Test
{
protected:
	PeripheryLinkedSessions()
	{
		m_Beta.SetTransport(new CLinkedTransport(m_Beta, &m_BetaExchange));
		m_Alpha.SetLinkedTransport(new CLinkedTransport(m_Alpha, &m_AlphaExchange, &m_BetaExchange));
	}

	CMutexSystemInterface m_System;
	CPrototypeScope m_Scope;
	CMessageExchange m_AlphaExchange{MUTEX};
	CMessageExchange m_BetaExchange{MUTEX};
	CSession m_Alpha{LinkedParameters("Alpha")};
	CSession m_Beta{LinkedParameters("Beta")};
};
} // namespace

TEST_F(PeripheryLinkedSessions, BothSessionsRunOneSequenceInTheOrderOfTheHolder)
{
	m_Beta.PostCommand(MakeOrdered(1));
	m_Alpha.PostCommand(MakeOrdered(2));
	m_Beta.PostCommand(MakeKept(3));
	m_Beta.Update();
	EXPECT_TRUE(Executed().empty());
	m_Alpha.Update();
	// Alpha's own command was numbered when posted; Beta's follow in posting order.
	const std::vector<std::vector<int>> expected{
		{KW_move_order, 1, 2}, {KW_move_order, 2, 1}, {KW_daily_tick, 3, 3}};
	EXPECT_EQ(RunBy("Alpha"), expected);
	EXPECT_TRUE(RunBy("Beta").empty());
	m_Beta.Update();
	EXPECT_EQ(RunBy("Beta"), expected);
	ASSERT_EQ(m_Beta.GetKeptCommands().GetSize(), 1);
	EXPECT_EQ(m_Beta.GetKeptCommands().GetHeadData()->GetIdentity(), 3);
	EXPECT_EQ(m_Beta.GetLastIdentity(), 3);

	// A busy mutex holds everything back on both sides; nothing is lost or reordered.
	{
		CMutexHolder holder;
		m_Beta.PostCommand(MakeOrdered(4));
		m_Alpha.PostCommand(MakeOrdered(5));
		m_Alpha.Update();
		m_Beta.Update();
		m_Beta.PostCommand(MakeOrdered(6));
	}
	EXPECT_EQ(RunBy("Alpha").size(), 4u);
	EXPECT_EQ(RunBy("Beta").size(), 3u);
	for (int round = 0; round < 3; ++round)
	{
		m_Beta.Update();
		m_Alpha.Update();
	}
	m_Beta.Update();
	const std::vector<std::vector<int>> alpha = RunBy("Alpha");
	ASSERT_EQ(alpha.size(), 6u);
	EXPECT_EQ(alpha[3], (std::vector<int>{KW_move_order, 4, 5}));
	EXPECT_EQ(alpha[4], (std::vector<int>{KW_move_order, 5, 4}));
	EXPECT_EQ(alpha[5], (std::vector<int>{KW_move_order, 6, 6}));
	EXPECT_EQ(RunBy("Beta"), alpha);
	// Every copy posted was delivered and deleted by its poster.
	m_Alpha.Update();
	m_Beta.Update();
	EXPECT_EQ(m_AlphaExchange.GetOutstandingCount(), 0);
	EXPECT_EQ(m_BetaExchange.GetOutstandingCount(), 0);
	EXPECT_EQ(m_Alpha.GetHeldCommandCount(), 0);
	EXPECT_EQ(m_Beta.GetHeldCommandCount(), 0);
}

TEST_F(PeripheryLinkedSessions, TheLinkedTransportConnectsReportsAndReplacesItsReceivedList)
{
	auto* transport = static_cast<CLinkedTransport*>(m_Beta.GetTransport());
	EXPECT_EQ(transport->GetExchange(), &m_BetaExchange);
	m_Beta.Disconnect(3000);
	EXPECT_EQ(m_Beta.GetState(), CSession::STATE_NOT_CONNECTED);
	EXPECT_TRUE(m_Beta.Connect(0));
	EXPECT_EQ(m_Beta.GetState(), CSession::STATE_RUNNING);
	EXPECT_EQ(m_Beta.GetServerType(), SESSION_TYPE_HOST);

	// What a service collects replaces what was left unread, issued under the session's name.
	std::unique_ptr<CTestCommand> command(MakeOrdered(7));
	m_AlphaExchange.Post(*command);
	transport->GetReceivedCommands().AddTail(MakeOrdered(99));
	transport->Service(0);
	ASSERT_EQ(transport->GetReceivedCommands().GetSize(), 1);
	CCommand* arrived = transport->GetReceivedCommands().GetHeadData();
	EXPECT_EQ(static_cast<CTestCommand*>(arrived)->GetPayload(), 7);
	EXPECT_EQ(arrived->GetIssuer(), CString("Beta"));
	// Posting copies; the caller keeps its commands.
	transport->PostCommands({command.get(), arrived});
	CList<CCommand*> atAlpha = m_AlphaExchange.Collect();
	EXPECT_EQ(Payloads(atAlpha), (std::vector<int>{7, 7}));
}

TEST_F(PeripheryLinkedSessions, EachTransportSaysWhichMachinesArePresent)
{
	CSession local(LinkedParameters("Local"));
	CSession lobby(LinkedParameters("Lobby"));
	lobby.SetTransport(new CMetaserverTransport(lobby, "127.0.0.1", 0, 4));
	CSession bare(LinkedParameters("Bare"));
	bare.SetTransport(nullptr);
	struct SCase
	{
		CSession* m_pSession;
		int m_Machine;
		bool m_Present;
	};
	const SCase cases[] = {
		{&local, 0, true},  {&local, 1, true},   {&local, 2, false},   {&m_Beta, 0, true},
		{&m_Beta, 1, true}, {&m_Beta, 3, false}, {&lobby, 0, true},    {&lobby, 12345, true},
		{&bare, 0, false},  {&bare, 1, false},
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(entry.m_pSession->IsMachinePresent(entry.m_Machine), entry.m_Present)
			<< entry.m_pSession->GetName() << " machine " << entry.m_Machine;
}

TEST(PeripheryNetworkMessage, TheHolderOwnsOneMessageAndHandsItOnByMoving)
{
	SNetworkMessagePtr holder;
	EXPECT_EQ(holder.Get(), nullptr);
	auto* first = new SNetworkMessage{{1, 2, 3, 4, 5, 6, 7, 8}, {}, "first"};
	EXPECT_EQ(&holder.Set(first), &holder);
	EXPECT_EQ(holder.Get(), first);
	// Setting the same message again keeps it; another one replaces (and deletes) it.
	holder.Set(first);
	EXPECT_EQ(holder.Get(), first);
	auto* second = new SNetworkMessage{{9}, {1}, "second"};
	holder.Set(second);
	EXPECT_EQ(holder.Get(), second);

	SNetworkMessagePtr moved(std::move(holder));
	EXPECT_EQ(holder.Get(), nullptr);
	ASSERT_EQ(moved.Get(), second);
	EXPECT_EQ(moved.Get()->m_Text, CString("second"));
	SNetworkMessagePtr assigned(new SNetworkMessage{});
	assigned = std::move(moved);
	EXPECT_EQ(assigned.Get(), second);
	EXPECT_EQ(moved.Get(), nullptr);

	std::unique_ptr<SNetworkMessage> taken(assigned.Take());
	EXPECT_EQ(taken.get(), second);
	EXPECT_EQ(assigned.Get(), nullptr);
	assigned.Set(new SNetworkMessage{});
	assigned.Release();
	EXPECT_EQ(assigned.Get(), nullptr);
}
