#pragma once
// COOBBrowser: the in-game screen's order-of-battle browser, as the unit and leader
// commands use it. Commands only queue units here; the browser applies the queues at
// its next update (a refreshed entry, or an entry moved under the unit's current
// parent). Until the browser's windows exist this class keeps the queues, in the order
// the units were queued, and its frame update empties them; it keeps whether it is open.

#include "core/id.h"
#include "core/string.h"

#include <vector>

class CMouse;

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
	// The browser's frame: applies (here: forgets) what is queued.
	void Update(CMouse* mouse, float frameSeconds);

	bool IsOpen() const { return m_Open; }
	void Open() { m_Open = true; }
	// Hides its three windows and clears the open flag.
	void Close() { m_Open = false; }

private:
	std::vector<SQueuedUnit> m_Refresh;
	std::vector<SQueuedUnit> m_Hierarchy;
	bool m_Open = false;
};
