#pragma once
// Threads. A thread object runs a TRunnable on a new operating-system thread; the
// system interface hands them out (CreateThread), not yet started. Anything the
// runnable shares with the main thread must be guarded by the caller with a named
// mutex.
//
//     std::unique_ptr<CThread> thread(GetSystemInterface()->CreateThread());
//     thread->SetRunnable(&work);   // not owned
//     thread->Start();
//     ...
//     thread->Join();

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The work a thread runs.
class TRunnable
{
public:
	virtual ~TRunnable();
	virtual void Run() = 0;
};

// Thread priorities as SetPriority takes them on a running thread (the operating
// system's relative levels), and as Start maps a stored value: 1 normal, 2 above
// normal, anything else below normal.
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;

// The thread interface.
class CThread
{
public:
	virtual void Start() = 0;
	virtual void SetRunnable(TRunnable* runnable) = 0;
	virtual void Join() = 0;
	virtual void SetPriority(int priority) = 0;
	virtual bool IsRunning() = 0;
	// The body run on the new thread: the runnable's Run, answering 1. On the thread
	// that created the object it does nothing and answers 0.
	virtual uint32_t RunThread() = 0;
	virtual ~CThread();
};

// A thread over std::thread. Priorities map to nice values of the thread: below
// normal runs with a higher nice value than its creator; above normal would need
// privileges a game does not have, so it runs at normal priority and says so in the
// log.
class CPosixThread : public CThread
{
public:
	// Made on the thread that will own it.
	CPosixThread();
	// Waits for the thread to end (see Join); a runnable should be told to finish its
	// work before its thread object is destroyed.
	~CPosixThread() override;
	CPosixThread(const CPosixThread&) = delete;
	CPosixThread& operator=(const CPosixThread&) = delete;

	// Starts the thread once; later calls do nothing. Throws CThreadException
	// "Thread Creation failed!" when the system refuses.
	void Start() override;
	void SetRunnable(TRunnable* runnable) override;
	// Waits without limit for the thread to end; nothing when it never started.
	void Join() override;
	// Stores the value for Start; on a running thread applies it as a relative level
	// (below zero below normal, zero normal, above zero above normal).
	void SetPriority(int priority) override;
	// True from Start until the body has returned.
	bool IsRunning() override;
	uint32_t RunThread() override;

	// How long the destructor waits before it reports a thread that will not end.
	static constexpr int WAIT_TIME_MS = 2000;

private:
	void ThreadMain();
	void ApplyLevel(int level, int threadId);
	void MarkFinished();

	std::thread m_Thread;
	std::thread::id m_CreatorThread;
	std::atomic<int> m_ThreadId{0};  // kernel id of the started thread; 0 before
	std::atomic<bool> m_Running{false};
	std::mutex m_StateMutex;          // guards the start, the priority and the finish signal
	std::condition_variable m_Finished;
	TRunnable* m_pRunnable = nullptr;
	bool m_Started = false;
	int m_Priority = 0;               // 0 until set
	int m_BaseNice = 0;               // the nice value the thread inherited: normal priority
};
