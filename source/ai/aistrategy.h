#pragma once
// An AI strategy of a country, as far as countries need it until the AI subsystem is
// built: it knows its country and keeps its block as read.

#include "country/countrytag.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

#include <cstdint>
#include <vector>

class CSubUnitDefinition;

class CAIStrategy : public COpaqueBlock
{
public:
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }
	const CCountryTag& GetTag() const { return m_Tag; }
	void Reset()
	{
		Clear();
		m_LastEvaluation = CKyvDate();
		m_TheatresOutdated = false;
		m_Evaluated = false;
		m_Blocked = false;
		m_PreparedWars.clear();
		m_Rivals.clear();
		m_Threats.clear();
	}

	// Re-evaluates the strategy, stamps the date and marks it evaluated; the evaluation
	// itself joins with the AI.
	void Recalculate(const CKyvDate& today)
	{
		m_LastEvaluation = today;
		m_Evaluated = true;
	}
	// The two flags the country's daily step reads: a strategy not yet evaluated (new,
	// or asked for a re-evaluation) and not blocked is evaluated that day.
	bool IsEvaluated() const { return m_Evaluated; }
	bool IsBlocked() const { return m_Blocked; }
	void SetBlocked(bool blocked) { m_Blocked = blocked; }
	const CKyvDate& GetLastEvaluation() const { return m_LastEvaluation; }
	// Set when the theatres need recomputing; the hourly update consumes it.
	bool AreTheatresOutdated() const { return m_TheatresOutdated; }
	void SetTheatresOutdated(bool outdated) { m_TheatresOutdated = outdated; }

	// Diplomacy: whom the strategy counts as a potential enemy, and the re-evaluations asked for
	// A country the strategy's own country is at war with is a potential enemy (the
	// wider judgement joins with the AI).
	bool IsPotentialEnemy(const CCountryTag& tag) const;
	// Asks for a re-evaluation at the next AI step; counted, so that callers can be seen
	// asking.
	void RequestRecalculation()
	{
		++m_RecalculationRequests;
		m_Evaluated = false;
	}
	int GetRecalculationRequests() const { return m_RecalculationRequests; }
	// Strategy data a script adds ("add_ai_strategy"): its statements are kept after the
	// ones held already, to be weighed when the AI evaluates the strategy.
	void AddStrategyData(const CAIStrategy& data) { Append(data); }

private:
	int m_RecalculationRequests = 0;
	CCountryTag m_Tag;
	CKyvDate m_LastEvaluation;
	bool m_TheatresOutdated = false;
	bool m_Evaluated = false;
	bool m_Blocked = false;

	// Goal lists -------------------------------------------------------------------------
	// What conditions ask the strategy to pursue (a mission's, a victory condition's).
	// Each list stays sorted by value, highest first, ties by the order of entry.
public:
	enum EPersonality : int32_t
	{
		PERSONALITY_NONE = 0,
		PERSONALITY_DIPLOMAT = 3,
	};
	static constexpr int MAX_PROVINCE_GOALS = 40;
	static constexpr int MAX_PROVINCE_GOALS_MILITARIST = 60;
	static constexpr int MAX_ANTAGONIZE = 7;
	static constexpr int MAX_BEFRIEND = 7;
	static constexpr int MAX_BEFRIEND_DIPLOMAT = 14;
	static constexpr int MAX_VASSALS = 10;

	struct SGoal
	{
		int32_t m_Key;     // province id, or country index
		int32_t m_Value;
	};
	struct SBuildingGoal
	{
		CString m_Building;
		int32_t m_Province;
		int32_t m_Value;
	};

	const CCountryTag& GetCountryTag() const { return m_Tag; }
	int32_t GetPersonality() const { return m_Personality; }
	void SetPersonality(int32_t personality) { m_Personality = personality; }
	bool IsMilitarist() const { return m_Militarist; }
	void SetMilitarist(bool militarist) { m_Militarist = militarist; }

	// Nothing for a province the strategy's country owns; otherwise adds the weight to
	// the province's goal (made when missing), drops a goal below 1 and keeps at most 60
	// goals for a militarist strategy, 40 for any other.
	void AddProvinceGoal(int32_t province, int32_t weight);
	// Nothing for the own country or a weight of 0; a new entry only for a positive
	// weight; an entry below 1 is dropped; at most 7 entries ("befriend": 14 for the
	// diplomat personality), the lowest dropped first.
	void AddAntagonize(const CCountryTag& country, int32_t weight);
	void AddBefriend(const CCountryTag& country, int32_t weight);
	int32_t GetAntagonism(const CCountryTag& country) const;
	int32_t GetFriendship(const CCountryTag& country) const;
	// Adds the weight to the country's vassal value; at most 10 entries.
	void AddVassal(const CCountryTag& country, int32_t weight);
	int32_t GetVassalValue(const CCountryTag& country) const;
	// Nothing for a weight of 0; adds the weight to the wish for the building in the
	// province (made when missing) and drops a wish below 1.
	void AddBuildingValue(const CString& building, int32_t province, int32_t weight);
	int32_t GetBuildingValue(const CString& building, int32_t province) const;
	// Adds the count to the wanted number of sub-units of the type; no bound.
	void AddSubUnit(const CSubUnitDefinition& subUnit, int32_t count);
	int32_t GetWantedSubUnits(int32_t typeIndex) const;
	const std::vector<SGoal>& GetProvinceGoals() const { return m_ProvinceGoals; }
	int32_t GetProvinceGoal(int32_t province) const;
	void ClearGoals();

private:
	int32_t m_Personality = PERSONALITY_NONE;
	bool m_Militarist = false;
	std::vector<SGoal> m_ProvinceGoals;
	std::vector<SGoal> m_Antagonize;
	std::vector<SGoal> m_Befriend;
	std::vector<SGoal> m_Vassals;
	std::vector<SBuildingGoal> m_BuildingGoals;
	std::vector<int32_t> m_WantedSubUnits;

	// War plans -------------------------------------------------------------------------
	// The countries the strategy prepares a war against, in the order the plans were made
	// (the planning itself joins with the AI).
public:
	bool IsPreparingWarWith(const CCountryTag& country) const
	{
		for (const CCountryTag& planned : m_PreparedWars)
			if (planned.GetIndex() == country.GetIndex())
				return true;
		return false;
	}
	void PrepareWarWith(const CCountryTag& country)
	{
		if (!IsPreparingWarWith(country))
			m_PreparedWars.push_back(country);
	}
	void CancelPrepareWar(const CCountryTag& country)
	{
		std::erase_if(m_PreparedWars, [&](const CCountryTag& planned) { return planned.GetIndex() == country.GetIndex(); });
	}
	// Asks for the theatres to be worked out again (the hourly update does it).
	void CalcTheatres(bool force)
	{
		(void)force;
		m_TheatresOutdated = true;
	}

private:
	std::vector<CCountryTag> m_PreparedWars;

	// Rivals and threats ----------------------------------------------------------------
	// The countries the strategy counts as its rivals and as threats to it, in the order
	// it names them (the missions aimed at countries walk them; filling them joins with
	// the AI).
public:
	const std::vector<CCountryTag>& GetRivals() const { return m_Rivals; }
	const std::vector<CCountryTag>& GetThreats() const { return m_Threats; }
	void AddRival(const CCountryTag& country) { m_Rivals.push_back(country); }
	void AddThreat(const CCountryTag& country) { m_Threats.push_back(country); }

private:
	std::vector<CCountryTag> m_Rivals;
	std::vector<CCountryTag> m_Threats;
};
