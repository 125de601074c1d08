#pragma once
// The slow password checks of logins, off the server's pass thread: a few worker
// threads run the yescrypt checks, and the pass applies the finished ones in the order
// the logins arrived, so a burst of logins never stops chat, keep-alives or the upkeep.
// The workers touch nothing but the check they are given.

#include "core/string.h"
#include "lobby/passwordhash.h"
#include "net/lobbyrecords.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One login between its account lookup and its answer.
struct SLoginCheck
{
	// The request.
	bool m_InGame = false;
	CMetaserverClientRef m_Client;
	int32_t m_Address = 0;
	uint16_t m_Port = 0;
	CString m_Name;
	CString m_Digest;
	// The account row.
	int m_UserId = 0;
	CString m_Stored;
	bool m_Banned = false;
	// The account's logged-in flag was set: a right password then gets "already logged
	// in", a wrong one "bad password" as for anyone.
	bool m_LoggedIn = false;
	// The check: its result and, when the stored text is to be renewed, the new hash.
	bool m_AllowLegacy = true;
	int m_Cost = 0;
	EPasswordCheck m_Result = EPasswordCheck::Rejected;
	CString m_NewHash;
	std::atomic<bool> m_Done{false};

	// Runs the check (any thread).
	void Run();
};

class CPasswordCheckPool
{
public:
	// threads 0: every check runs at once on the caller's thread.
	explicit CPasswordCheckPool(int threads);
	~CPasswordCheckPool();
	CPasswordCheckPool(const CPasswordCheckPool&) = delete;
	CPasswordCheckPool& operator=(const CPasswordCheckPool&) = delete;

	void Submit(std::shared_ptr<SLoginCheck> check);
	// The finished checks at the front of the queue, in submission order.
	std::vector<std::shared_ptr<SLoginCheck>> TakeFinished();
	// A check of this connection is queued or running.
	bool IsChecking(int32_t address, uint16_t port) const;
	bool IsEmpty() const { return m_Queue.empty(); }
	// Holds the workers: a check that is queued stays unstarted until Resume. The
	// checks of a held pool are still counted as being checked.
	void Pause();
	void Resume();

private:
	void Work();

	std::deque<std::shared_ptr<SLoginCheck>> m_Queue; // pass thread only
	std::mutex m_Mutex;
	std::condition_variable m_Wake;
	std::deque<std::shared_ptr<SLoginCheck>> m_Jobs; // under m_Mutex
	bool m_Stopping = false;                          // under m_Mutex
	bool m_Paused = false;                            // under m_Mutex
	std::vector<std::thread> m_Threads;
};
