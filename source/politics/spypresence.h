#pragma once
// One country's spies in another: level, priority, mission and the date of the last
// mission change.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "text/kyvdate.h"

class CSpyPresence
{
public:
	// The highest spy level.
	static constexpr int MAX_LEVEL = 10;

	CSpyPresence(const CCountryTag& target, const CCountryTag& owner) : m_Target(target), m_Owner(owner) {}

	void Reset()
	{
		m_Level = CFixedPoint();
		m_Priority = 0;
		m_Mission = 0;
		m_LastChange = CKyvDate();
	}

	const CCountryTag& GetTarget() const { return m_Target; }
	const CCountryTag& GetOwner() const { return m_Owner; }
	CFixedPoint GetLevel() const { return m_Level; }
	// Kept within 0 ... MAX_LEVEL.
	void SetLevel(const CFixedPoint& level)
	{
		m_Level = level < CFixedPoint() ? CFixedPoint() : (level > CFixedPoint(MAX_LEVEL) ? CFixedPoint(MAX_LEVEL) : level);
	}
	int GetPriority() const { return m_Priority; }
	void SetPriority(int priority) { m_Priority = priority; }
	int GetMission() const { return m_Mission; }
	void SetMission(int mission) { m_Mission = mission; }
	const CKyvDate& GetLastChange() const { return m_LastChange; }
	void SetLastChange(const CKyvDate& date) { m_LastChange = date; }

private:
	CCountryTag m_Target;
	CCountryTag m_Owner;
	CFixedPoint m_Level;
	int m_Priority = 0;
	int m_Mission = 0;
	CKyvDate m_LastChange;
};
