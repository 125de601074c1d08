// Commands handed between two linked exchanges in one process: in order, each copy
// deleted once by its poster after delivery, a busy mutex deferring delivery without
// losing or reordering anything, one copy per peer.

#include "net/messageexchange.h"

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
