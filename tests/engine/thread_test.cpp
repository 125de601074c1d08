// Threads, named critical sections and the component-model set-up.

#include "core/exception.h"
#include "log/logsinks.h"
#include "platform/com.h"
#include "platform/mutex.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Drives worker threads, named re-entrant locks and COM set-up tokens through their public calls,
// with latches fixing the order of steps instead of sleeps. A recording runnable notes its thread
// id and nice value before it signals its start, and tests read those notes after that signal or
// after a join. Lock tests probe from a second thread, because a re-entrant lock admits the thread
// that already holds it. COM tests feed scripted result codes to a token and count how often the
// set-up is undone. Log captures check the messages written on the way.
int NiceOf(pid_t threadId)
{
	// On Linux a nice value belongs to a single thread, so PRIO_PROCESS with a thread id answers
	// for that thread alone. A greater number means a lower priority.
	return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
}

// Records where and how it ran; optionally waits for a gate before finishing.
class CRecordingRunnable : public TRunnable
{
public:
	// The gate is borrowed and may be null, in which case Run ends without waiting. A gate that is
	// given must outlive the run.
	explicit CRecordingRunnable(std::latch* gate = nullptr) : m_pGate(gate) {}

	void Run() override
	{
		// The id and nice value are plain fields. They are written before the latch counts down,
		// and that count-down makes them visible to a thread that returns from WaitStarted.
		m_ThreadId = gettid();
		m_Nice = NiceOf(m_ThreadId);
		m_Runs.fetch_add(1);
		// The latch starts at one, so one object serves one run: counting down again would take it
		// below zero, which std::latch forbids.
		m_Started.count_down();
		if (m_pGate)
			m_pGate->wait();
	}

	void WaitStarted() { m_Started.wait(); }
	int GetRuns() const { return m_Runs.load(); }
	pid_t GetThreadId() const { return m_ThreadId; }
	int GetNice() const { return m_Nice; }

private:
	std::latch* m_pGate;
	std::latch m_Started{1};
	std::atomic<int> m_Runs{0};
	pid_t m_ThreadId = 0;
	int m_Nice = 0;
};
} // namespace

// The closed gate keeps the work inside Run, so IsRunning is asked while the thread surely has not
// finished.
TEST(ThreadTest, RunsTheRunnableOnANewThreadAndReportsRunningUntilItEnds)
{
	std::latch gate(1);
	CRecordingRunnable work(&gate);
	CPosixThread thread;
	thread.SetRunnable(&work);
	EXPECT_FALSE(thread.IsRunning());

	thread.Start();
	work.WaitStarted();
	EXPECT_TRUE(thread.IsRunning());
	EXPECT_NE(work.GetThreadId(), gettid());

	// The gate must open before Join. The other way round the work would wait for the gate and
	// this thread for the work, for ever.
	gate.count_down();
	thread.Join();
	EXPECT_FALSE(thread.IsRunning());
	EXPECT_EQ(work.GetRuns(), 1);
}

// Start is called three times: at first, while the first run is held at the gate or on its way
// there, and after Join. The run count of 1 shows that neither later call ran the work again.
TEST(ThreadTest, StartTwiceOrAfterTheEndCreatesOneThreadOnly)
{
	std::latch gate(1);
	CRecordingRunnable work(&gate);
	CPosixThread thread;
	thread.SetRunnable(&work);
	thread.Start();
	thread.Start();
	work.WaitStarted();
	gate.count_down();
	thread.Join();
	thread.Start();
	thread.Join();
	EXPECT_EQ(work.GetRuns(), 1);
}

// RunThread is called directly here, on the thread that made the object. It answers 0 without
// calling the runnable.
TEST(ThreadTest, RunThreadOnTheCreatorThreadDoesNothing)
{
	CRecordingRunnable work;
	CPosixThread thread;
	thread.SetRunnable(&work);
	EXPECT_EQ(thread.RunThread(), 0u);
	EXPECT_EQ(work.GetRuns(), 0);
}

TEST(ThreadTest, RunThreadOnAnotherThreadRunsTheWorkAndAnswersOne)
{
	CRecordingRunnable work;
	CPosixThread thread;
	thread.SetRunnable(&work);
	// 7 is neither of the two answers, so the later check proves that RunThread's result was
	// really stored. The join comes before the read, so the plain variable is not shared at that
	// moment.
	uint32_t result = 7;
	std::thread([&] { result = thread.RunThread(); }).join();
	EXPECT_EQ(result, 1u);
	EXPECT_EQ(work.GetRuns(), 1);
}

TEST(ThreadTest, AThreadWithoutRunnableEndsQuietly)
{
	CPosixThread thread;
	thread.Start();
	thread.Join();
	EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, DestructorWaitsForTheWorkToFinish)
{
	std::atomic<bool> finished{false};
	struct CWork : TRunnable
	{
		std::atomic<bool>* done;
		void Run() override
		{
			// Volatile keeps the compiler from dropping the loop, so the work takes some time and
			// the destructor is likely to begin while it still runs.
			volatile unsigned sum = 0;
			for (unsigned i = 0; i < 200000; ++i)
				sum = sum + i;
			done->store(true);
		}
	} work;
	work.done = &finished;
	{
		// The inner block destroys the thread before the flag is checked, with no Join by the
		// test. The work and the flag are declared outside it and so outlive the thread.
		CPosixThread thread;
		thread.SetRunnable(&work);
		thread.Start();
	}
	EXPECT_TRUE(finished.load());
}

TEST(ThreadTest, StoredPriorityDecidesTheLevelTheThreadStartsAt)
{
	const int creatorNice = NiceOf(gettid());
	// 19 is the greatest nice value on Linux. From there no thread can start lower, so the
	// "greater than the creator" checks could not hold.
	if (creatorNice >= 19)
		GTEST_SKIP() << "already at the lowest priority";

	struct SCase
	{
		int stored;           // 0 means never set
		bool belowNormal;
		bool logsAboveNormal;
	};
	// Priority 1 starts at the creator's level. 2 starts there too but logs a line about "above
	// normal". Never set, -1 and 7 all start below the creator's level.
	const SCase cases[] = {
		{0, true, false},
		{1, false, false},
		{2, false, true},
		{-1, true, false},
		{7, true, false},
	};
	for (const SCase& c : cases)
	{
		CLogCapture log;
		CRecordingRunnable work;
		CPosixThread thread;
		thread.SetRunnable(&work);
		if (c.stored != 0)
			thread.SetPriority(c.stored);
		thread.Start();
		thread.Join();
		if (c.belowNormal)
			EXPECT_GT(work.GetNice(), creatorNice) << "stored " << c.stored;
		else
			EXPECT_EQ(work.GetNice(), creatorNice) << "stored " << c.stored;
		EXPECT_EQ(log.Contains("above normal"), c.logsAboveNormal) << "stored " << c.stored;
	}
}

TEST(ThreadTest, SetPriorityOnARunningThreadTakesEffectAtOnce)
{
	const int creatorNice = NiceOf(gettid());
	if (creatorNice >= 19)
		GTEST_SKIP() << "already at the lowest priority";
	std::latch gate(1);
	CRecordingRunnable work(&gate);
	CPosixThread thread;
	thread.SetRunnable(&work);
	thread.SetPriority(1);
	thread.Start();
	work.WaitStarted();
	EXPECT_EQ(work.GetNice(), creatorNice);

	// GetNice still answers the value noted at the start, so the check below asks the system
	// again. The gate keeps the thread alive meanwhile, and with it the thread id.
	thread.SetPriority(THREAD_PRIORITY_BELOW_NORMAL);
	EXPECT_GT(NiceOf(work.GetThreadId()), creatorNice);
	gate.count_down();
	thread.Join();
}

namespace
{
// Runs a helper thread that takes a mutex and holds it until released.
class CLockHolder
{
public:
	// Returns once the helper thread has the mutex, so a caller may test for contention straight
	// away. Locking and unlocking both happen on the helper thread, since a held mutex must be
	// freed by its holder.
	explicit CLockHolder(CMutex& mutex)
		: m_Thread([this, &mutex] {
			  mutex.Lock();
			  m_Locked.count_down();
			  m_Release.wait();
			  mutex.Unlock();
		  })
	{
		m_Locked.wait();
	}
	~CLockHolder() { Release(); }

	// May be called early and again by the destructor: after the first join the thread is no
	// longer joinable and the call returns at once.
	void Release()
	{
		if (!m_Thread.joinable())
			return;
		m_Release.count_down();
		m_Thread.join();
	}

private:
	std::latch m_Locked{1};
	std::latch m_Release{1};
	// Declared last because members are built in declaration order: the thread starts using both
	// latches as soon as it is made.
	std::thread m_Thread;
};

// launch::async forces another thread, as a deferred call would run on this one and pass a
// re-entrant lock. A lock that was gained is given back before the answer, so probing leaves the
// mutex as it was.
bool TryLockElsewhere(CMutex& mutex)
{
	return std::async(std::launch::async, [&mutex] {
		if (!mutex.TryLock())
			return false;
		mutex.Unlock();
		return true;
	}).get();
}
} // namespace

TEST(LockTest, ObjectsOfOneNameShareTheirSection)
{
	CPosixCriticalSection first("LockTest.shared");
	CPosixCriticalSection second("LockTest.shared");
	CPosixCriticalSection other("LockTest.other");
	EXPECT_EQ(second.GetName(), CString("LockTest.shared"));

	CLockHolder holder(first);
	EXPECT_FALSE(second.TryLock());
	EXPECT_FALSE(TryLockElsewhere(second));
	EXPECT_TRUE(other.TryLock());
	other.Unlock();

	holder.Release();
	EXPECT_TRUE(second.TryLock());
	second.Unlock();
}

// The two objects count on one section: Lock, TryLock and Lock make three holds. Two unlocks
// through the alias leave one, so another thread is still refused until the last unlock.
TEST(LockTest, TheHoldingThreadMayLockAgain)
{
	CPosixCriticalSection section("LockTest.reentrant");
	CPosixCriticalSection alias("LockTest.reentrant");
	section.Lock();
	EXPECT_TRUE(alias.TryLock());
	alias.Lock();
	EXPECT_FALSE(TryLockElsewhere(section));
	alias.Unlock();
	alias.Unlock();
	EXPECT_FALSE(TryLockElsewhere(section));
	section.Unlock();
	EXPECT_TRUE(TryLockElsewhere(section));
}

TEST(LockTest, ANameIsRegisteredWhileObjectsOfItLive)
{
	const CString name("LockTest.lifetime");
	EXPECT_EQ(GetCriticalSectionUseCount(name), 0);
	{
		CPosixCriticalSection first(name);
		{
			CPosixCriticalSection second(name);
			EXPECT_EQ(GetCriticalSectionUseCount(name), 2);
		}
		EXPECT_EQ(GetCriticalSectionUseCount(name), 1);
	}
	EXPECT_EQ(GetCriticalSectionUseCount(name), 0);

	// The name was dropped when its count fell to 0; using it again starts at 1 with an unlocked
	// section.
	CPosixCriticalSection third(name);
	EXPECT_EQ(GetCriticalSectionUseCount(name), 1);
	EXPECT_TRUE(TryLockElsewhere(third));
}

// The counter is a plain int, so a total of 8 * 200 = 1600 depends on the lock. Making the section
// anew in each round also lets the name's count rise and fall while other threads look it up.
TEST(LockTest, SectionsMadeOnManyThreadsAtOnceStayConsistent)
{
	const CString name("LockTest.concurrent");
	constexpr int threadCount = 8;
	std::latch ready(threadCount);
	int counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
		threads.emplace_back([&] {
			ready.arrive_and_wait();
			for (int i = 0; i < 200; ++i)
			{
				CPosixCriticalSection section(name);
				// Declared after the section, so it is destroyed first and unlocks before the
				// section object goes away.
				CMutexLock lock(&section);
				++counter;
			}
		});
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(counter, threadCount * 200);
	EXPECT_EQ(GetCriticalSectionUseCount(name), 0);
}

TEST(LockTest, ASectionMadeBeforeTheSystemIsUpWarnsOnce)
{
	const char* warning = "Warning: Critical section created before system initialized. Memory may leak. ";
	// Takes the registry away to stand for the time before start-up. It must be created again
	// below, after both early sections are gone, or later tests would run without it.
	ReleaseCriticalSectionRegistry();
	{
		CLogCapture log;
		CPosixCriticalSection first("LockTest.early");
		CPosixCriticalSection second("LockTest.early2");
		ASSERT_EQ(log.GetRecords().size(), 1u);
		EXPECT_EQ(log.GetRecords()[0].category, LOG_KERNEL_DEBUG);
		EXPECT_EQ(log.GetRecords()[0].text, CString(warning));
		EXPECT_TRUE(TryLockElsewhere(first));
	}
	CreateCriticalSectionRegistry();
	{
		CLogCapture log;
		CPosixCriticalSection section("LockTest.late");
		EXPECT_FALSE(log.Contains("Warning"));
	}
}

TEST(LockTest, MutexLockHoldsForItsScopeAndToleratesNull)
{
	CPosixCriticalSection section("LockTest.scoped");
	{
		CMutexLock lock(&section);
		EXPECT_FALSE(TryLockElsewhere(section));
	}
	EXPECT_TRUE(TryLockElsewhere(section));
	CMutexLock none(nullptr);
}

namespace
{
// Answers scripted results and records the options it was called with.
class CScriptedComInitializer : public CComInitializer
{
public:
	explicit CScriptedComInitializer(std::vector<int32_t> results) : m_Results(std::move(results)) {}

	// Answers the next scripted result on each call. at() throws if a token asks more often than
	// the script foresees, so a surplus retry cannot pass unseen.
	int32_t Initialize(uint32_t options) override
	{
		m_Options.push_back(options);
		return m_Results.at(m_Options.size() - 1);
	}
	void Uninitialize() override { ++m_Uninitialized; }

	std::vector<int32_t> m_Results;
	std::vector<uint32_t> m_Options;
	int m_Uninitialized = 0;
};
} // namespace

TEST(ThreadComTest, SetUpFollowsTheResultCodes)
{
	struct SCase
	{
		std::vector<int32_t> results;
		std::vector<uint32_t> options;
		bool own;
		bool retried;  // logs the fallback to the apartment model
	};
	// A changed-mode result leads to a second try with the apartment model, and the last result
	// decides ownership: OK is an own set-up, already-done is not.
	const SCase cases[] = {
		{{COM_RESULT_OK}, {COM_MULTITHREADED}, true, false},
		{{COM_RESULT_ALREADY_DONE}, {COM_MULTITHREADED}, false, false},
		{{COM_RESULT_CHANGED_MODE, COM_RESULT_ALREADY_DONE}, {COM_MULTITHREADED, COM_APARTMENT_THREADED}, false, true},
		{{COM_RESULT_CHANGED_MODE, COM_RESULT_OK}, {COM_MULTITHREADED, COM_APARTMENT_THREADED}, true, true},
	};
	for (const SCase& c : cases)
	{
		CScriptedComInitializer initializer(c.results);
		CLogCapture log;
		{
			// The inner block ends the token's life before the undo calls are counted.
			CComToken token(initializer);
			token.Initialize();
			EXPECT_EQ(token.IsOwnInitialization(), c.own);
		}
		EXPECT_EQ(initializer.m_Options, c.options);
		// Only a set-up this process did itself is undone.
		EXPECT_EQ(initializer.m_Uninitialized, c.own ? 1 : 0);
		if (c.retried)
		{
			ASSERT_EQ(log.GetRecords().size(), 1u);
			EXPECT_EQ(log.GetRecords()[0].category, LOG_KERNEL_RELEASE);
			EXPECT_EQ(log.GetRecords()[0].text, CString("Multithread failed, trying apatmentthreaded..."));
		}
		else
		{
			EXPECT_TRUE(log.GetRecords().empty());
		}
	}
}

TEST(ThreadComTest, AFailedSetUpLogsTheCodeTwiceAndThrows)
{
	// The code is above the int32_t range and is cast to a negative number; the expected message
	// shows it as unsigned hexadecimal digits in both places.
	CScriptedComInitializer initializer({static_cast<int32_t>(0x80004005u)});
	CLogCapture log;
	CComToken token(initializer);
	try
	{
		token.Initialize();
		FAIL() << "no exception";
	}
	catch (const CComInitException& exception)
	{
		EXPECT_EQ(exception.GetDescription(), CString("Com initialization failed!"));
	}
	const CString expected("Com Initialisation failed with error code hex = 0x80004005 long = 80004005");
	EXPECT_EQ(log.GetAllText(LOG_MORVANDELL_ERROR), expected);
	EXPECT_EQ(log.GetAllText(LOG_KERNEL_RELEASE), expected);
	EXPECT_FALSE(token.IsOwnInitialization());
}

TEST(ThreadComTest, TheProcessWideSetUpHappensOnceAndNeedsNoUndo)
{
	CComToken& first = EnsureComInitialized();
	CComToken& second = EnsureComInitialized();
	EXPECT_EQ(&first, &second);
	EXPECT_FALSE(first.IsOwnInitialization());
}

// The owner of a set-up token: reset to the token held, to none, twice to none, and
// handed from one owner to another; only a token of an own set-up undoes it, once.
TEST(PeripheryComOwner, ResetsAndHandOversUndoAnOwnSetUpExactlyOnce)
{
	CScriptedComInitializer own({COM_RESULT_OK, COM_RESULT_OK, COM_RESULT_OK});
	{
		CComTokenOwner owner(new CComToken(own));
		owner.Get()->Initialize();
		CComToken* held = owner.Get();
		// Resetting to the token already held must neither delete nor undo it, so the pointer
		// stays the same and the undo count stays 0.
		owner.Reset(held);
		EXPECT_EQ(owner.Get(), held);
		EXPECT_EQ(own.m_Uninitialized, 0);
		owner.Reset(nullptr);
		EXPECT_EQ(owner.Get(), nullptr);
		EXPECT_EQ(own.m_Uninitialized, 1);
		owner.Reset(nullptr);
		EXPECT_EQ(own.m_Uninitialized, 1);
	}
	EXPECT_EQ(own.m_Uninitialized, 1);
	{
		CComTokenOwner source(new CComToken(own));
		source.Get()->Initialize();
		CComTokenOwner target;
		// A move leaves the giving owner empty. Of the three owners at the end of this block only
		// the last holds the token, so the undo count goes from 1 to 2 and no further.
		target = std::move(source);
		EXPECT_EQ(source.Get(), nullptr);
		ASSERT_NE(target.Get(), nullptr);
		EXPECT_TRUE(target.Get()->IsOwnInitialization());
		CComTokenOwner moved(std::move(target));
		EXPECT_EQ(target.Get(), nullptr);
		EXPECT_EQ(own.m_Uninitialized, 1);
	}
	EXPECT_EQ(own.m_Uninitialized, 2);
	// Set up before the first request: nothing is undone.
	CScriptedComInitializer before({COM_RESULT_ALREADY_DONE});
	{
		CComTokenOwner owner(new CComToken(before));
		owner.Get()->Initialize();
		EXPECT_FALSE(owner.Get()->IsOwnInitialization());
	}
	EXPECT_EQ(before.m_Uninitialized, 0);
}
