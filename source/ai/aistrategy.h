#pragma once
// CAIStrategy: a country's grand strategy as the computer player sees it. Every country
// holds three: the hard strategy of its data ("ai_hard_strategy", read only), the event
// strategy that scripts add to ("ai_event_strategy", through "add_ai_strategy") and the
// computed strategy ("ai"), which Recalculate fills from the other two, from scripted
// conditions and from the built-in scorers, and which owns the country's theatres.
//
// A strategy holds a personality, a production mix, scored goal lists (provinces to
// conquer, defend and build in; countries to fear, antagonise, befriend, protect, rival,
// vassalise and ask for military access), planned war targets, wanted sub-unit counts and
// the theatres. Every list is kept highest value first, equal values in the order they
// were inserted; the add operations cap the lists and drop records whose value falls to
// nothing (0 or less for countries, below 1 for provinces and buildings).
//
// Save form (the block the caller opens):
//
//     initialized = yes  consolidate = no  static = no  personality = balanced
//     max_subunits = 40  land_perc = 0.750  air_perc = 0.050  naval_perc = 0.200  armor_bias = 0.250
//     last_evaluation = "1936.1.1.0"  theatres_outdated = no
//     conquer_prov = { id = 12 value = 300 }    defend_prov = { id = 3 value = 100 }
//     building_prov = { key = "industry" id = 7 value = 50 }
//     threat = { id = "SOV" value = 400 }       (also antagonize, befriend, protect, rival,
//                                                vassal, military_access)
//     area_theatre = { ... }                     one per theatre, only while the country
//                                                controls a province
//     war_with = { id = "POL" value = 40.000000 limited = yes }
//
// "personality" reads "military", "capital" and "diplomacy" as 1, 2 and 3 and every other
// value as 4 (balanced); 0 is written as "balanced". An unknown country tag in a record
// reads as the empty tag; unknown keys are skipped with their values, without a report.
//
// Everything here is shared game state: every machine computes it in its country update
// from shared inputs only, so every machine holds the same strategy.

#include "ai/wartargetvalue.h"
#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "country/countrystrategy.h"
#include "country/countrytag.h"
#include "defs/valueholders.h"
#include "files/persistent.h"
#include "map/theatre.h"
#include "text/kyvdate.h"
#include "triggers/aigoals.h"

#include <cstdint>
#include <vector>

class CCountry;
class CDecision;
class COwnerArea;
class CProvince;
class CSubUnitDefinition;
class CUnit;

// A scored country list: the records sorted highest value first (owned), with a lookup
// by the country's database index (not owned). The tables are emptied and filled again at
// every recalculation: records taken off keep their memory for the next ones (Make,
// Release), so that a recalculation makes no new records once the tables have been full.
class CCountryValueTable
{
public:
	CCountryValueTable() = default;
	~CCountryValueTable();
	CCountryValueTable(const CCountryValueTable&) = delete;
	CCountryValueTable& operator=(const CCountryValueTable&) = delete;

	const CList<CCountryValue*>& GetList() const { return m_List; }
	int GetSize() const { return m_List.GetSize(); }
	bool IsEmpty() const { return m_List.IsEmpty(); }
	// The record of the country, or null.
	CCountryValue* Find(const CCountryTag& country) const;
	// The country's value, 0 when it has no record.
	int GetValue(const CCountryTag& country) const;
	// Inserts the record behind every record of an equal or higher value and indexes it.
	void Insert(CCountryValue* record);
	// Unlinks the record from the list and the index (the caller owns it then).
	void Unlink(CCountryValue* record);
	// Takes every record off (kept for Make).
	void Clear();
	// A record of the country and value, not in the table: a kept one, else a new one.
	CCountryValue* Make(const CCountryTag& country, int value);
	// Keeps an unlinked record for Make (the table owns it again).
	void Release(CCountryValue* record);

private:
	friend class CAIStrategy;
	CList<CCountryValue*> m_List;
	std::vector<CCountryValue*> m_Index;  // by country database index
	std::vector<CCountryValue*> m_Spare;  // owned, unlinked
	size_t m_Owned = 0;                   // the records Make has made
};

class CAIStrategy final : public CCountryStrategy, public CAIGoals
{
public:
	enum AIPersonality : int32_t
	{
		PERSONALITY_NONE = 0,
		PERSONALITY_MILITARIST = 1,
		PERSONALITY_INDUSTRIALIST = 2,
		PERSONALITY_DIPLOMAT = 3,
		PERSONALITY_BALANCED = 4,
	};

	// List caps.
	static constexpr int MAX_CONQUER = 40;
	static constexpr int MAX_CONQUER_MILITARIST = 60;
	static constexpr int MAX_DEFEND = 1000;
	static constexpr int MAX_ANTAGONIZE = 7;
	static constexpr int MAX_RIVAL = 4;
	static constexpr int MAX_BEFRIEND = 7;
	static constexpr int MAX_BEFRIEND_DIPLOMAT = 14;
	static constexpr int MAX_PROTECT = 6;
	static constexpr int MAX_PROTECT_DIPLOMAT = 12;
	static constexpr int MAX_VASSALS = 10;
	static constexpr int MAX_MILITARY_ACCESS = 10;
	// The ceiling the scorers normalise their tables to.
	static constexpr int NORMALISED_CEILING = 400;

	// Empty lists, personality 0, no shares, theatres dirty, the evaluation date from the
	// defines' start date of a new strategy.
	CAIStrategy();
	explicit CAIStrategy(const CCountryTag& tag);
	~CAIStrategy() override;
	CAIStrategy(const CAIStrategy&) = delete;
	CAIStrategy& operator=(const CAIStrategy&) = delete;

	// Identity ---------------------------------------------------------------------------
	const CCountryTag& GetCountryTag() const override { return m_Tag; }
	// The owning country, or null for the empty tag.
	CCountry* GetCountry() const;

	// Persistence ------------------------------------------------------------------------
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A block read gives the strategy the block's contents: what it held before goes
	// first (the evaluation date stays).
	void ReadBlock(CReader& reader) override;

	// Destroys the goal records, zeroes the wanted sub-units, max sub-units and shares;
	// with all also the war targets and the theatres, and marks the theatres dirty.
	void Clear(bool all = true);
	// Clear(true), the flags and the evaluation date back to a new strategy's.
	void Reset() override;
	// Adds every record of the other strategy through the add operations, list by list
	// (conquer, defend, building, threat uncapped, then the capped country lists).
	void AddStrategy(const CAIStrategy& other);
	// What "add_ai_strategy" does to the event strategy: AddStrategy, and the block's
	// personality when it is not 0.
	void AddStrategyData(const CAIStrategy& data);

	// Recalculation ----------------------------------------------------------------------
	// Computes personality, production mix, max sub-units and goals afresh and stamps the
	// date; nothing for the empty tag, "REB", a country without provinces or one whose
	// capital area is not valid.
	void Recalculate(const CKyvDate& today) override;
	void CalcPersonality();
	void CalcProductionMix();
	void CalcMaxSubUnits();
	// Goal scoring: the hard and event strategies, the goals of the mission and of the
	// faction's victory conditions, military access, and unless static the scorers with
	// their tables normalised to 400.
	void CalcGoals();
	void CalcThreats();
	void CalcAntagonism();
	void CalcFriendship();
	void CalcProtection();
	void CalcMilitaryAccess();

	// Set by every completed recalculation; the country recalculates a strategy that is
	// neither initialized nor static.
	bool IsInitialized() const { return m_Initialized; }
	void SetInitialized(bool initialized) { m_Initialized = initialized; }
	// A static strategy keeps its personality and runs no scorer ("fixed_ai_strategy").
	bool IsStatic() const { return m_Static; }
	void SetStatic(bool isStatic) { m_Static = isStatic; }
	bool IsConsolidate() const { return m_Consolidate; }
	void SetConsolidate(bool consolidate) { m_Consolidate = consolidate; }
	// Asks for a recalculation at the country's next daily step; counted, so that callers
	// can be seen asking.
	void RequestRecalculation()
	{
		++m_RecalculationRequests;
		m_Initialized = false;
	}
	int GetRecalculationRequests() const { return m_RecalculationRequests; }

	// Personality and production mix ----------------------------------------------------
	int32_t GetPersonality() const { return m_Personality; }
	void SetPersonality(int32_t personality) { m_Personality = personality; }
	bool IsMilitarist() const { return m_Personality == PERSONALITY_MILITARIST; }
	bool IsIndustrialist() const { return m_Personality == PERSONALITY_INDUSTRIALIST; }
	bool IsDiplomat() const override { return m_Personality == PERSONALITY_DIPLOMAT; }
	bool IsBalanced() const { return m_Personality == PERSONALITY_BALANCED; }
	int32_t GetMaxSubUnits() const { return m_MaxSubUnits; }
	const CFixedPoint& GetLandShare() const { return m_LandShare; }
	const CFixedPoint& GetAirShare() const { return m_AirShare; }
	const CFixedPoint& GetNavalShare() const { return m_NavalShare; }
	const CFixedPoint& GetArmourBias() const { return m_ArmourBias; }

	// Scored lists -----------------------------------------------------------------------
	// Nothing for the own country or a delta of 0. An existing record gets the delta and
	// is removed when it falls to 0 or less, else re-sorted; a new record is made only for
	// a positive delta.
	void AddCountryValue(CCountryValueTable& table, const CCountryTag& country, int delta);
	// Nothing for a delta of 0; the province's record gets the delta (made when missing)
	// and is destroyed when below 1.
	static void AddProvinceValue(CList<CProvinceValue*>& list, int province, int delta);
	// As AddProvinceValue, matched on the province and the exact key.
	static void AddBuildingValue(CList<CStringIntInt*>& list, const CString& key, int province, int delta);
	// When the highest value exceeds the ceiling: it becomes the ceiling and every other
	// value is divided by (highest / ceiling), rounded; order and records stay.
	static void NormaliseValues(CList<CCountryValue*>& list, int ceiling);
	static void NormaliseValues(CCountryValueTable& table, int ceiling) { NormaliseValues(table.m_List, ceiling); }

	// The capped add operations: the tail (lowest; of equals the newest) goes while the
	// list is longer than its cap.
	void AddConquerProvince(int province, int delta);  // not for the own country's provinces
	void AddDefendProvince(int province, int delta);   // only for provinces it controls
	void AddBuildingProvince(const CString& key, int province, int delta);
	void AddThreat(const CCountryTag& country, int delta);  // uncapped
	void AddAntagonize(const CCountryTag& country, int delta) override;
	void AddRival(const CCountryTag& country, int delta);
	void AddBefriend(const CCountryTag& country, int delta) override;
	void AddProtect(const CCountryTag& country, int delta);
	void AddVassal(const CCountryTag& country, int delta) override;
	void AddMilitaryAccess(const CCountryTag& country, int delta);
	// The names the scripted conditions use for the conquer and building lists.
	void AddProvinceGoal(int province, int delta) override { AddConquerProvince(province, delta); }
	void AddBuildingValue(const CString& key, int province, int delta) override
	{
		AddBuildingProvince(key, province, delta);
	}

	// Lookups: the record's value, 0 when there is none.
	int GetThreat(const CCountryTag& country) const { return m_Threat.GetValue(country); }
	int GetAntagonism(const CCountryTag& country) const { return m_Antagonize.GetValue(country); }
	int GetFriendliness(const CCountryTag& country) const { return m_Befriend.GetValue(country); }
	int GetFriendship(const CCountryTag& country) const { return m_Befriend.GetValue(country); }
	int GetProtectionism(const CCountryTag& country) const { return m_Protect.GetValue(country); }
	int GetRivalry(const CCountryTag& country) const { return m_Rival.GetValue(country); }
	int GetVassalValue(const CCountryTag& country) const { return m_Vassal.GetValue(country); }
	int GetAccessScore(const CCountryTag& country) const { return m_MilitaryAccess.GetValue(country); }
	int GetConquerValue(int province) const;
	int GetDefendValue(int province) const;
	int GetProvinceGoal(int province) const { return GetConquerValue(province); }
	int GetBuildingValue(const CString& key, int province) const;

	const CList<CProvinceValue*>& GetConquerList() const { return m_Conquer; }
	const CList<CProvinceValue*>& GetProvinceGoals() const { return m_Conquer; }
	const CList<CProvinceValue*>& GetDefendList() const { return m_Defend; }
	const CList<CStringIntInt*>& GetBuildingList() const { return m_Buildings; }
	const CCountryValueTable& GetThreatTable() const { return m_Threat; }
	const CCountryValueTable& GetAntagonizeTable() const { return m_Antagonize; }
	const CCountryValueTable& GetBefriendTable() const { return m_Befriend; }
	const CCountryValueTable& GetProtectTable() const { return m_Protect; }
	const CCountryValueTable& GetRivalTable() const { return m_Rival; }
	const CCountryValueTable& GetVassalTable() const { return m_Vassal; }
	const CCountryValueTable& GetMilitaryAccessTable() const { return m_MilitaryAccess; }
	// The rival and threat records highest first (the missions aimed at countries walk them).
	const CList<CCountryValue*>& GetRivals() const { return m_Rival.GetList(); }
	const CList<CCountryValue*>& GetThreats() const { return m_Threat.GetList(); }

	// Wanted sub-units, by the definition's index in the sub-unit database.
	int GetWantedSubUnits(const CSubUnitDefinition& subUnit) const;
	int GetWantedSubUnits(int typeIndex) const;
	void AddSubUnit(const CSubUnitDefinition& subUnit, int count) override;

	// War targets ------------------------------------------------------------------------
	void PrepareWar(const CCountryTag& target, float value) { PrepareWarDecision(target, value, nullptr, false); }
	void PrepareLimitedWar(const CCountryTag& target, float value) { PrepareWarDecision(target, value, nullptr, true); }
	// Nothing for the empty tag, a target without provinces, the own puppet or a faction
	// partner. An existing record only gets the new value; a new one is appended, and a
	// neighbour as target marks the theatres dirty.
	void PrepareWarDecision(const CCountryTag& target, float value, CDecision* decision, bool limited);
	// Drops the record; a neighbour as target marks the theatres dirty.
	void CancelPrepareWar(const CCountryTag& target);
	// Some target is neither the own puppet nor a faction partner.
	bool IsPreparingWar() const;
	// Not while at war with the target already; else a record exists and the target owns a
	// province and is no government in exile.
	bool IsPreparingWarWith(const CCountryTag& target) const;
	// The record's value, -1 when there is none.
	float GetWarScoreWith(const CCountryTag& target) const;
	CCountryWarTargetValue* GetWarTarget(const CCountryTag& target) const;
	const CList<CCountryWarTargetValue*>& GetWarTargets() const { return m_WarTargets; }

	// Hostility and readiness ------------------------------------------------------------
	// At war now, or unfriendly and bound to a war by the faction or the plans.
	bool IsHostileTo(const CCountryTag& other) const;
	// Whom to plan fronts against; a puppet is judged by its overlord.
	bool IsPotentialEnemy(const CCountryTag& other) const;
	// The front is guarded (at most 30 % of front provinces without ready land units) and
	// the own ready strength there is at least the other's next to it.
	bool IsReadyForWarWith(int countryIndex) const;
	// 1 to 10, how urgently the area needs defending; 0 for a null area.
	int GetAreaDefencePriority(const COwnerArea* area) const;
	// The strategy's value of an enemy-held owner area for the transports that would carry
	// an invasion there: the divisions the area needs, as for its defence priority (the
	// enemy's divisions in it less half of ours next to it, at least 1, or 5 for a
	// defended capital area). 0 for a null area.
	int GetAreaValue(const COwnerArea* area) const { return GetAreaDefencePriority(area); }

	// Theatres ---------------------------------------------------------------------------
	// The country's theatres and their rebuild flag are kept by the base; they are read and
	// written here as "area_theatre" blocks and built and kept up by the theatre planner,
	// defined in aitheatres.cpp.
	// Full rebuild of the theatres (force: even when the game is running and there are
	// theatres already).
	void CalcTheatres(bool force) override;
	// Keeps the theatres in step with the provinces the country controls.
	void UpdateTheatres(bool reassign);
	// Headquarters and priority shares; full once a day at the country's hour.
	void UpdateTheatreWeights(bool full) override;
	void AssignProvinceToTheatre(CProvince& province);
	// Share of b's provinces that are also a's; 0 when either has none.
	static CFixedPoint GetTheatreOverlap(const CTheatre& a, const CTheatre& b);
	CTheatre* FindTheatreOfHeadquarters(const CUnit& unit) const;
	void NotifyWarAllies();

private:
	// The tail of a country table goes while it is longer than the cap.
	static void TrimTable(CCountryValueTable& table, int cap);
	void ReadCountryRecord(CReader& reader, CCountryValueTable& table);

	bool m_Consolidate = false;
	int32_t m_Personality = PERSONALITY_NONE;
	CList<CProvinceValue*> m_Conquer;
	CList<CProvinceValue*> m_Defend;
	CCountryValueTable m_Threat;
	CCountryValueTable m_Antagonize;
	CCountryValueTable m_Befriend;
	CCountryValueTable m_Protect;
	CCountryValueTable m_Vassal;
	CCountryValueTable m_MilitaryAccess;
	// While a block is read: the "theatres_outdated" value read (1 yes, 0 no, -1 none).
	int m_OutdatedRead = -1;
	int32_t m_MaxSubUnits = 0;
	CFixedPoint m_LandShare;
	CFixedPoint m_AirShare;
	CFixedPoint m_NavalShare;
	CFixedPoint m_ArmourBias;
	CList<CStringIntInt*> m_Buildings;
	CCountryValueTable m_Rival;
	std::vector<int32_t> m_WantedSubUnits;
	CList<CCountryWarTargetValue*> m_WarTargets;
	int m_RecalculationRequests = 0;
};
