#include "platform/thread.h"

#include "core/exception.h"
#include "log/logstream.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace
{
// How much nicer than its creator a below-normal thread runs. One nice step changes a
// thread's share by only about a quarter; five steps give the clear back seat that a
// below-normal thread has against normal ones.
constexpr int BELOW_NORMAL_NICE_STEP = 5;
constexpr int MAX_NICE = 19;

int GetNice(int threadId)
{
	errno = 0;
	const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
	return (nice == -1 && errno != 0) ? 0 : nice;
}
} // namespace

TRunnable::~TRunnable() = default;

CThread::~CThread() = default;

CPosixThread::CPosixThread()
	: m_CreatorThread(std::this_thread::get_id())
{
}

CPosixThread::~CPosixThread()
{
	if (!m_Thread.joinable())
		return;
	{
		std::unique_lock<std::mutex> lock(m_StateMutex);
		if (!m_Finished.wait_for(lock, std::chrono::milliseconds(WAIT_TIME_MS), [this] { return !m_Running.load(); }))
			MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE)
				<< "Thread still running after " << WAIT_TIME_MS << " ms; waiting for it to end.";
	}
	// The body still uses this object, so it must end before the object goes.
	Join();
}

void CPosixThread::Start()
{
	std::lock_guard<std::mutex> lock(m_StateMutex);
	if (m_Started)
		return;
	m_Running = true;
	try
	{
		m_Thread = std::thread(&CPosixThread::ThreadMain, this);
	}
	catch (const std::system_error&)
	{
		m_Running = false;
		throw CThreadException(__LINE__, __FILE__, "Thread Creation failed!");
	}
	m_Started = true;
}

void CPosixThread::SetRunnable(TRunnable* runnable)
{
	m_pRunnable = runnable;
}

void CPosixThread::Join()
{
	if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
		m_Thread.join();
}

void CPosixThread::SetPriority(int priority)
{
	std::lock_guard<std::mutex> lock(m_StateMutex);
	m_Priority = priority;
	const int threadId = m_ThreadId.load();
	if (threadId != 0 && m_Running)
		ApplyLevel(priority, threadId);
}

bool CPosixThread::IsRunning()
{
	return m_Running;
}

uint32_t CPosixThread::RunThread()
{
	if (std::this_thread::get_id() == m_CreatorThread)
		return 0;
	// A thread started without work has nothing to run.
	if (!m_pRunnable)
		return 0;
	m_pRunnable->Run();
	return 1;
}

void CPosixThread::ThreadMain()
{
	{
		std::lock_guard<std::mutex> lock(m_StateMutex);
		const int threadId = static_cast<int>(gettid());
		m_BaseNice = GetNice(threadId);
		m_ThreadId = threadId;
		// The stored value counts from 1 (normal); a value never set runs below normal.
		const int level = m_Priority == 1   ? THREAD_PRIORITY_NORMAL
		                  : m_Priority == 2 ? THREAD_PRIORITY_ABOVE_NORMAL
		                                    : THREAD_PRIORITY_BELOW_NORMAL;
		ApplyLevel(level, threadId);
	}
	RunThread();
	MarkFinished();
}

void CPosixThread::ApplyLevel(int level, int threadId)
{
	if (level > THREAD_PRIORITY_NORMAL)
		MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE)
			<< "Thread priority above normal is not available; the thread runs at normal priority.";
	const int nice = level < THREAD_PRIORITY_NORMAL ? std::min(m_BaseNice + BELOW_NORMAL_NICE_STEP, MAX_NICE) : m_BaseNice;
	// Going back up from below normal may be refused without privileges; the thread
	// then stays below normal, which is harmless.
	setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice);
}

void CPosixThread::MarkFinished()
{
	std::lock_guard<std::mutex> lock(m_StateMutex);
	m_Running = false;
	m_Finished.notify_all();
}
