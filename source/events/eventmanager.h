#pragma once
// CEventManager: the scripted events, as the game state's updates call them. Until the
// events files are read it holds the events that are added to it (none in a game yet).
// FireEvent records each fired event with a copy of its scope; the daily check asks
// every event that can happen for a country its chance over one day.

#include "effects/eventscope.h"

#include <cstdint>
#include <deque>
#include <vector>

class CEvent;

class CEventManager
{
public:
	// One fired event: its id and the scope it was fired in.
	struct SFiredEvent
	{
		int32_t m_EventId;
		CEventScope m_Scope;
	};

	static CEventManager& GetInstance();
	virtual ~CEventManager() = default;

	virtual void Load() {}
	// For every country that owns a province and every event whose trigger holds for it:
	// the event fires when a draw of the game random is below its chance over one day.
	virtual void DailyUpdate();
	virtual void MonthlyUpdate() { ++m_MonthlyRuns; }

	// Fires the event in a copy of the scope.
	void FireEvent(const CEvent& event, const CEventScope& scope);

	// The events the daily check asks (not owned).
	void AddEvent(const CEvent* event) { m_Events.push_back(event); }
	void RemoveEvents() { m_Events.clear(); }

	const std::deque<SFiredEvent>& GetFiredEvents() const { return m_Fired; }
	void ClearFiredEvents() { m_Fired.clear(); }

	int GetDailyRuns() const { return m_DailyRuns; }
	int GetMonthlyRuns() const { return m_MonthlyRuns; }

private:
	std::vector<const CEvent*> m_Events;
	std::deque<SFiredEvent> m_Fired;  // a deque: each record's THIS pointer stays valid
	int m_DailyRuns = 0;
	int m_MonthlyRuns = 0;
};
