#pragma once
// CRebelFaction: a rising of rebels, as the game state's updates drive it. The daily and
// monthly steps do nothing here; a faction reports itself finished when its revolt is
// over, and the daily update then removes it.

class CRebelFaction
{
public:
	explicit CRebelFaction(int id) : m_Id(id) {}
	virtual ~CRebelFaction() = default;
	CRebelFaction(const CRebelFaction&) = delete;
	CRebelFaction& operator=(const CRebelFaction&) = delete;

	int GetId() const { return m_Id; }
	virtual void DailyUpdate() {}
	virtual void MonthlyUpdate() {}
	virtual bool IsFinished() const { return m_Finished; }
	void SetFinished(bool finished) { m_Finished = finished; }

private:
	int m_Id;
	bool m_Finished = false;
};
