#pragma once
// CVictoryConditionManager: the conditions that end a game. Built from two values of the
// defines; the daily check does nothing until the victory subsystem exists.

class CVictoryConditionManager
{
public:
	CVictoryConditionManager(int first, int second) : m_First(first), m_Second(second) {}
	virtual ~CVictoryConditionManager() = default;
	int GetFirst() const { return m_First; }
	int GetSecond() const { return m_Second; }
	virtual void DailyUpdate() {}

private:
	int m_First;
	int m_Second;
};
