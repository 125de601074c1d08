#pragma once
// CMessageExchange: commands handed between linked transports inside one process. An
// exchange posts copies of a command into the inboxes of its peers and collects copies
// of what its peers posted to it. What two exchanges share is guarded by a named mutex
// (exchanges that work together are made with the same name); neither posting nor
// collecting ever waits for it: a busy mutex only defers the delivery to the next post
// or collect that takes it.
//
// Every copy a post makes stays the poster's until a receiver has marked it delivered;
// the poster deletes it at its next collect after that. A receiver owns only the further
// copies its collect answers. Each peer gets a copy of its own, also when the post was
// deferred.

#include "core/list.h"
#include "core/string.h"

#include <memory>
#include <utility>
#include <vector>

class CCommand;
class CMutex;

class CMessageExchange
{
public:
	explicit CMessageExchange(CString mutexName);
	~CMessageExchange();
	CMessageExchange(const CMessageExchange&) = delete;
	CMessageExchange& operator=(const CMessageExchange&) = delete;

	// The exchange receives what this one posts (not owned).
	void AddPeer(CMessageExchange* exchange);
	void Post(const CCommand& command);
	void PostAll(const std::vector<CCommand*>& commands);
	// Copies of what arrived since the last call (the caller owns the list's commands),
	// and the copies of this exchange that were delivered are deleted. The text is the
	// caller's name and changes nothing.
	CList<CCommand*> Collect(const CString& name = CString());

	int GetPendingCount() const { return static_cast<int>(m_Pending.size()); }
	int GetOutstandingCount() const { return static_cast<int>(m_Outstanding.size()); }
	int GetInboxCount() const { return static_cast<int>(m_Inbox.size()); }

private:
	bool TryLock();
	void Unlock();
	// Hands the deferred copies to their peers (with the mutex held).
	void DeliverPending();
	void DeleteDelivered();

	std::vector<CMessageExchange*> m_Peers;
	// The exchanges that post to this one (those it is a peer of).
	std::vector<CMessageExchange*> m_Posters;
	std::vector<CCommand*> m_Inbox;
	std::vector<std::pair<CMessageExchange*, CCommand*>> m_Pending;
	std::vector<std::unique_ptr<CCommand>> m_Outstanding;
	std::unique_ptr<CMutex> m_pMutex;
};
