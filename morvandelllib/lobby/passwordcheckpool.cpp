/*
 * Runs login password checks on worker threads and hands them back in submission order. Submit
 * puts a check in m_Queue, which keeps that order without a lock, and, when there are workers,
 * also in m_Jobs, from which they take work under the mutex. Both queues share ownership, and the
 * check's m_Done flag tells TakeFinished that a worker is through with it.
 */
#include "lobby/passwordcheckpool.h"

void SLoginCheck::Run()
{
	m_Result = CheckLobbyPassword(m_Digest, m_Stored, m_AllowLegacy, m_Cost);
	if (m_Result == EPasswordCheck::AcceptedRehash && !m_Banned)
		m_NewHash = HashLobbyPassword(m_Digest, m_Cost);
	// Stored last: the release pairs with the acquire load in TakeFinished, which makes m_Result
	// and m_NewHash visible there.
	m_Done.store(true, std::memory_order_release);
}

CPasswordCheckPool::CPasswordCheckPool(int threads)
{
	for (int i = 0; i < threads; ++i)
		m_Threads.emplace_back([this] { Work(); });
}

CPasswordCheckPool::~CPasswordCheckPool()
{
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		m_Stopping = true;
	}
	m_Wake.notify_all();
	for (std::thread& thread : m_Threads)
		thread.join();
}

void CPasswordCheckPool::Submit(std::shared_ptr<SLoginCheck> check)
{
	m_Queue.push_back(check);
	if (m_Threads.empty())
	{
		check->Run();
		return;
	}
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		m_Jobs.push_back(std::move(check));
	}
	m_Wake.notify_one();
}

std::vector<std::shared_ptr<SLoginCheck>> CPasswordCheckPool::TakeFinished()
{
	std::vector<std::shared_ptr<SLoginCheck>> finished;
	// Stops at the first unfinished check: with A running and B done, nothing is returned until A
	// is done, then both are.
	while (!m_Queue.empty() && m_Queue.front()->m_Done.load(std::memory_order_acquire))
	{
		finished.push_back(std::move(m_Queue.front()));
		m_Queue.pop_front();
	}
	return finished;
}

bool CPasswordCheckPool::IsChecking(int32_t address, uint16_t port) const
{
	for (const auto& check : m_Queue)
		if (check->m_Address == address && check->m_Port == port)
			return true;
	return false;
}

void CPasswordCheckPool::Pause()
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	m_Paused = true;
}

void CPasswordCheckPool::Resume()
{
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		m_Paused = false;
	}
	m_Wake.notify_all();
}

void CPasswordCheckPool::Work()
{
	for (;;)
	{
		std::shared_ptr<SLoginCheck> check;
		{
			std::unique_lock<std::mutex> lock(m_Mutex);
			m_Wake.wait(lock, [this] { return m_Stopping || (!m_Paused && !m_Jobs.empty()); });
			// Stopping wins over waiting jobs and over a pause, so checks not yet started are
			// dropped at destruction.
			if (m_Stopping)
				return;
			check = std::move(m_Jobs.front());
			m_Jobs.pop_front();
		}
		check->Run();
	}
}
