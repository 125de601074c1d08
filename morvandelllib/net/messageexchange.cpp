/*
 * Passes commands between exchanges by cloning them twice. Post makes one copy per peer, keeps it
 * in m_Outstanding and puts a bare pointer in the peer's inbox, or in m_Pending when the mutex is
 * busy. The peer's Collect clones that copy for its caller and marks it delivered, after which the
 * poster's own Collect frees it.
 */
#include "net/messageexchange.h"

#include "net/command.h"
#include "platform/mutex.h"
#include "platform/systeminterface.h"

#include <algorithm>

CMessageExchange::CMessageExchange(CString mutexName)
	: m_pMutex(GetSystemInterface()->CreateMutex(std::move(mutexName)))
{
}

CMessageExchange::~CMessageExchange()
{
	// The peers forget this exchange and the copies of it still in their inboxes, so
	// that a peer that outlives it neither posts to it nor collects a deleted copy.
	if (m_pMutex)
		m_pMutex->Lock();
	for (CMessageExchange* peer : m_Peers)
	{
		std::erase(peer->m_Posters, this);
		std::erase_if(peer->m_Inbox, [this](CCommand* command) {
			return std::any_of(m_Outstanding.begin(), m_Outstanding.end(),
			                   [command](const std::unique_ptr<CCommand>& copy) { return copy.get() == command; });
		});
	}
	// The other direction: posters drop their links here and any deferred copies addressed to this
	// exchange.
	for (CMessageExchange* poster : m_Posters)
	{
		std::erase(poster->m_Peers, this);
		std::erase_if(poster->m_Pending, [this](const auto& entry) { return entry.first == this; });
	}
	Unlock();
	// Freed last, when no peer's inbox points to these copies any more.
	m_Outstanding.clear();
}

// Takes no lock, so link exchanges before another thread uses them. A peer added twice gets two
// copies of each post.
void CMessageExchange::AddPeer(CMessageExchange* exchange)
{
	if (!exchange)
		return;
	m_Peers.push_back(exchange);
	exchange->m_Posters.push_back(this);
}

bool CMessageExchange::TryLock()
{
	// Without a system mutex (the default system interface makes none) nothing is shared
	// across threads, and the lock is always free.
	return !m_pMutex || m_pMutex->TryLock();
}

void CMessageExchange::Unlock()
{
	if (m_pMutex)
		m_pMutex->Unlock();
}

void CMessageExchange::DeliverPending()
{
	// Only pointers move; m_Outstanding still owns the copies.
	for (const auto& [peer, command] : m_Pending)
		peer->m_Inbox.push_back(command);
	m_Pending.clear();
}

void CMessageExchange::Post(const CCommand& command)
{
	if (TryLock())
	{
		// Deferred copies go first to keep posting order: if 1 was deferred and 2 gets the lock,
		// the inbox receives 1, 2.
		DeliverPending();
		for (CMessageExchange* peer : m_Peers)
		{
			std::unique_ptr<CCommand> copy = command.Clone(CString());
			peer->m_Inbox.push_back(copy.get());
			m_Outstanding.push_back(std::move(copy));
		}
		Unlock();
		return;
	}
	for (CMessageExchange* peer : m_Peers)
	{
		// Cloned now, because the caller's command may be gone by the time of delivery.
		std::unique_ptr<CCommand> copy = command.Clone(CString());
		m_Pending.emplace_back(peer, copy.get());
		m_Outstanding.push_back(std::move(copy));
	}
}

void CMessageExchange::PostAll(const std::vector<CCommand*>& commands)
{
	for (const CCommand* command : commands)
		if (command)
			Post(*command);
}

CList<CCommand*> CMessageExchange::Collect(const CString&)
{
	CList<CCommand*> result;
	if (TryLock())
	{
		DeliverPending();
		for (CCommand* command : m_Inbox)
		{
			result.AddTail(command->Clone(CString()).release());
			// Must follow the clone, since the poster may delete a delivered copy.
			command->SetDelivered();
		}
		m_Inbox.clear();
		Unlock();
	}
	// Runs even when the mutex was busy and the result is empty.
	DeleteDelivered();
	return result;
}

void CMessageExchange::DeleteDelivered()
{
	// Undelivered copies move to the front in their old order: of 1 to 4 with 1 and 3 delivered, 2
	// and 4 remain.
	const auto delivered =
		std::stable_partition(m_Outstanding.begin(), m_Outstanding.end(),
	                          [](const std::unique_ptr<CCommand>& command) { return !command->IsDelivered(); });
	m_Outstanding.erase(delivered, m_Outstanding.end());
}
