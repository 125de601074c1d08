#pragma once
// CEventManager: the scripted events, as the game state's updates call them. Until the
// event subsystem exists it loads nothing and its daily and monthly steps do nothing;
// the counters tell tests that the steps ran.

class CEventManager
{
public:
	static CEventManager& GetInstance();
	virtual ~CEventManager() = default;

	virtual void Load() {}
	virtual void DailyUpdate() { ++m_DailyRuns; }
	virtual void MonthlyUpdate() { ++m_MonthlyRuns; }

	int GetDailyRuns() const { return m_DailyRuns; }
	int GetMonthlyRuns() const { return m_MonthlyRuns; }

private:
	int m_DailyRuns = 0;
	int m_MonthlyRuns = 0;
};
