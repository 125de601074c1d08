#pragma once
// COOBBrowser: the in-game screen's order-of-battle browser, as the unit and leader
// commands use it. Commands only queue units here; the browser applies the queues at
// its next update (a refreshed entry, or an entry moved under the unit's current
// parent). Until the browser's window exists this class keeps the queues, in the order
// the units were queued, and Update empties them.

#include "core/id.h"
#include "core/string.h"

#include <vector>

class COOBBrowser
{
public:
	struct SQueuedUnit
	{
		CID m_Id;
		CString m_Name;
	};

	// The unit's entry is refreshed at the next update.
	void RefreshUnit(const CID& unit, const CString& name);
	// The unit's entry moves under its current parent at the next update.
	void QueueHierarchyChange(const CID& unit, const CString& name);

	const std::vector<SQueuedUnit>& GetRefreshQueue() const { return m_Refresh; }
	const std::vector<SQueuedUnit>& GetHierarchyQueue() const { return m_Hierarchy; }
	// Applies (here: forgets) what is queued.
	void Update();

private:
	std::vector<SQueuedUnit> m_Refresh;
	std::vector<SQueuedUnit> m_Hierarchy;
};
