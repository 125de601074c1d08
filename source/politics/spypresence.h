#pragma once
// One country's spies in another: level, priority, mission and the date of the last
// mission change. Every country keeps one presence per country of the database, its own
// included (its spies at home).
//
// What the spies do to the countries (IsHostile, GetEffectiveness, the missions, the
// sweeps and the sweep view) reads and changes whole countries: it is worked out beside
// them, in country/countryspies.cpp.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "text/kyvdate.h"

#include <cstdint>
#include <vector>

class CCountry;
class CModifier;
class CSpyPresence;

// A country's view of the others for its sweeps of one day: the countries whose spies
// its own can catch (those that exist, other than itself), in country index order, each
// with its block of presences and whether the owner counts it a friend (military access
// included). It is worked out on the first sweep that asks and kept for the rest of the
// day's missions, which change levels, parties and threat but never who exists or who is
// a friend; a sweep then walks one short list instead of asking the friendship rules anew
// in every host.
class CSpySweepView
{
public:
	struct SCandidate
	{
		CCountry* country;
		CSpyPresence* presences;  // the country's presences by host index
		int32_t presenceCount;
		int32_t index;            // the country's index
		bool friendly;
	};
	// The list goes into buffer, which the caller keeps (it only grows).
	CSpySweepView(CCountry& owner, std::vector<SCandidate>& buffer) : m_Owner(owner), m_Candidates(buffer) {}
	CSpySweepView(const CSpySweepView&) = delete;
	CSpySweepView& operator=(const CSpySweepView&) = delete;

	const CCountry& GetOwner() const { return m_Owner; }
	// The candidates in country index order, followed by READ_AHEAD places that copy the
	// last with no presences (a sweep reads that far ahead of the candidate it is at).
	static constexpr int READ_AHEAD = 8;
	const SCandidate* GetCandidates();
	int GetCount() const { return m_Count; }

private:
	CCountry& m_Owner;
	std::vector<SCandidate>& m_Candidates;
	int m_Count = -1;  // -1 until worked out
};

// What a presence's spies do, in this order.
enum SpyMission : int
{
	SPYMISSION_NONE = 0,
	SPYMISSION_COUNTER_ESPIONAGE = 1,
	SPYMISSION_MILITARY = 2,
	SPYMISSION_TECH = 3,
	SPYMISSION_POLITICAL = 4,
	SPYMISSION_BOOST_RULING_PARTY = 5,
	SPYMISSION_BOOST_OUR_PARTY = 6,
	SPYMISSION_LOWER_NATIONAL_UNITY = 7,
	SPYMISSION_SUPPORT_RESISTANCE = 8,
	SPYMISSION_DISRUPT_RESEARCH = 9,
	SPYMISSION_DISRUPT_PRODUCTION = 10,
	SPYMISSION_LOWER_NEUTRALITY = 11,
	SPYMISSION_INCREASE_THREAT = 12,
	SPYMISSION_RAISE_NATIONAL_UNITY = 13,
	SPYMISSION_MAX = 14  // the number of missions
};

// The localised title and description of a mission; a value outside 0 .. 13 gives the
// texts of SPYMISSION_NONE.
CString GetSpyMissionTitle(int mission);
CString GetSpyMissionDescription(int mission);

class CSpyPresence
{
public:
	// The highest spy level and the highest priority.
	static constexpr int MAX_SPY_LEVEL = 10;
	static constexpr int MAX_SPY_PRIORITY = 3;

	CSpyPresence(const CCountryTag& host, const CCountryTag& owner) : m_Host(host), m_Owner(owner) {}

	// Level, priority and mission 0; the change date is the default date, so a new
	// presence may change its mission at once.
	void Reset()
	{
		m_Level = CFixedPoint();
		m_Priority = 0;
		m_Mission = SPYMISSION_NONE;
		m_LastMissionChange = CKyvDate();
	}

	// The country where the spies are, and the country whose spies they are.
	const CCountryTag& GetHost() const { return m_Host; }
	const CCountryTag& GetTarget() const { return m_Host; }
	const CCountryTag& GetOwner() const { return m_Owner; }
	CFixedPoint GetLevel() const { return m_Level; }
	// Kept within 0 ... MAX_SPY_LEVEL.
	void SetLevel(const CFixedPoint& level)
	{
		m_Level = level < CFixedPoint() ? CFixedPoint() : (level > CFixedPoint(MAX_SPY_LEVEL) ? CFixedPoint(MAX_SPY_LEVEL) : level);
	}
	// Adds spies (or takes them away), kept within 0 ... MAX_SPY_LEVEL.
	void AddLevel(const CFixedPoint& spies) { SetLevel(m_Level + spies); }
	int GetPriority() const { return m_Priority; }
	// 0 ... MAX_SPY_PRIORITY; the change-priority command checks the range.
	void SetPriority(int priority) { m_Priority = priority; }
	SpyMission GetMission() const { return m_Mission; }
	// Only the missions 0 ... 13 are taken (anything else would be stored and do nothing);
	// answers whether it was. Loading a save and setting a country up use it.
	bool SetMission(int mission);
	// The change-mission command: the mission (0 ... 13 only) and the day of the change.
	bool ChangeMission(int mission, const CKyvDate& today);
	const CKyvDate& GetLastMissionChangeDate() const { return m_LastMissionChange; }
	void SetLastMissionChangeDate(const CKyvDate& date) { m_LastMissionChange = date; }

	// Whether the mission may be given to spies of the one country in the other (either
	// order): counter-espionage and the ruling party's boost anywhere; lowering neutrality
	// and raising national unity at home only; the rest abroad only; a value outside
	// 0 ... 13 never.
	static bool MissionAllowed(int mission, const CCountryTag& first, const CCountryTag& second);
	// Whether the mission works against the host: every mission from 2 to 12, and
	// counter-espionage abroad in a country that does not count the owner a friend.
	bool IsHostile() const;
	// Level / MAX_SPY_LEVEL less the host's counter-intelligence.
	CFixedPoint GetEffectiveness() const;
	CString GetMissionTitle() const { return GetSpyMissionTitle(m_Mission); }
	CString GetMissionDescription() const { return GetSpyMissionDescription(m_Mission); }

	// The modifier the mission puts on the host, scaled by the level, added to the host's
	// total (which lists it for its tooltips); nothing for the other missions.
	void AddModifiers(CModifier& total) const;
	// The day's work of the spies of owner in host: counter-espionage sweeps, the party
	// missions raise a party's organisation in the host, a threat mission raises the
	// host's threat from its seat; the modifier missions act through the host's modifiers
	// and the intelligence missions through what others read.
	void ExecuteMission(CCountry& owner, CCountry& host);
	// The same with the owner's view of the day for its sweeps (view.GetOwner() is owner).
	void ExecuteMission(CCountry& owner, CCountry& host, CSpySweepView& view);
	// A sweep for other countries' spies in host by the spies of owner there, with the
	// game's synchronised random draws: a caught presence loses one level; caught at
	// home, the owner's count of spies caught grows; the local player hears of it.
	void CounterEspionage(CCountry& owner, CCountry& host);
	// The same with the owner's view of the day (view.GetOwner() is owner).
	void CounterEspionage(CCountry& owner, CCountry& host, CSpySweepView& view);

private:
	CCountryTag m_Host;
	CCountryTag m_Owner;
	CFixedPoint m_Level;
	int m_Priority = 0;
	SpyMission m_Mission = SPYMISSION_NONE;
	CKyvDate m_LastMissionChange;
};
