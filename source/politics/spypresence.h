#pragma once
// One country's spies in another: level, priority, mission and the date of the last
// mission change.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "text/kyvdate.h"

class CCountry;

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
	// Adds spies (or takes them away), kept within 0 ... MAX_LEVEL.
	void AddLevel(const CFixedPoint& spies) { SetLevel(m_Level + spies); }
	int GetPriority() const { return m_Priority; }
	void SetPriority(int priority) { m_Priority = priority; }
	int GetMission() const { return m_Mission; }
	void SetMission(int mission) { m_Mission = mission; }
	const CKyvDate& GetLastChange() const { return m_LastChange; }
	void SetLastChange(const CKyvDate& date) { m_LastChange = date; }

	// Missions by number.
	enum EMission : int
	{
		SPYMISSION_NONE = 0,
		SPYMISSION_COUNTER_ESPIONAGE = 1,
		SPYMISSION_INCREASE_THREAT = 12,
	};
	// Whether the mission works against the host: every mission from 2 to 12, and
	// counter-espionage abroad in a country that does not count the owner a friend.
	bool IsHostile(const CCountry& owner, const CCountry& host) const;
	// The day's work of the spies of owner in host: counter-espionage sweeps, a threat
	// mission raises the host's threat from its seat; the modifier missions act through
	// the host's modifiers and the intelligence missions through what others read.
	// (Party support missions wait for the parties' daily support values.)
	void ExecuteMission(CCountry& owner, CCountry& host);
	// A sweep for other countries' spies in host by the spies of owner there, with the
	// game's synchronised random draws: a caught presence loses one level; caught at
	// home, the owner's count of spies caught grows; the local player hears of it.
	void CounterEspionage(CCountry& owner, CCountry& host);

private:
	CCountryTag m_Target;
	CCountryTag m_Owner;
	CFixedPoint m_Level;
	int m_Priority = 0;
	int m_Mission = 0;
	CKyvDate m_LastChange;
};
