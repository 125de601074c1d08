#pragma once
// CDefines: the game's tuning constants. The first and last date of the game, the keys
// of the four technology categories that combat experience goes to and of the militia
// sub-unit type, and 321 numbers in eight groups (country, economy, military, diplomacy,
// alignment, map, weather, goods costs). The start-up script builds them as the Lua table
// "defines" (from "common/defines.lua"), and ReadFromLua copies them into the one
// CDefines object; nearly every subsystem reads them through GetInstance.
//
//     defines = {
//         start_date = "1936.1.1.1", end_date = "1948.1.1.1",
//         land_combat = "land_doctrines", ..., base_militia = "militia_brigade",
//         military = { LAND_DOCTRINE_INCREASE = 0.05, ... },
//         map = { SUEZ = 1204, SUEZ_BLOCKER = 1205, ... }, ...
//     }
//
// A value is read by its group and its key's position, as an array access:
//
//     CDefines::GetInstance()->GetMilitaryValue(CDefines::LAND_DOCTRINE_INCREASE)
//
// A reload of the defines replaces the object, so callers ask GetInstance for every use
// and keep no pointer to it.

#include "app/reloaddispatch.h"
#include "core/exception.h"
#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <array>
#include <cstdint>

// The key lists of the groups, in position order. Each expands KEY(name) once per key.
// Group "country": 26 values.
#define ZORV_DEFINES_COUNTRY(KEY) \
	KEY(CORE_LOSE) KEY(CORE_GAIN) KEY(YEARS_OF_NATIONALISM) KEY(YEARS_UNTIL_BROKEN) KEY(REBEL_ACCEPTANCE_MONTHS) \
	KEY(ELECTION_RANDOMNESS) KEY(ELECTION_MINISTER_DISSENT_PENALTY) KEY(MAX_NUMBER_OF_SPIES) \
	KEY(SPY_DETECTION_CHANCE) KEY(SPY_MISSION_CHANGE_DAYS) KEY(SPY_CONNECTION_DETECTION_CHANCE) \
	KEY(SPY_BASE_CONNECTION_DETECTION_CHANCE) KEY(SPY_UNIT_DETECTION_CHANCE) KEY(SPY_INTEL_MISSION_BONUS) \
	KEY(SPY_PARTY_ORGANIZATION_BOOST) KEY(NO_MISSION_SPY_DETECTION_MULTIPLIER) KEY(BASE_TECH_DECAY) \
	KEY(NUKE_UNITY_IMPACT) KEY(MOBILIZE_THREAT_IMPACT) KEY(SPY_THREAT_INCREASE_ACTION) \
	KEY(POPULARITIY_RANDOMNESS) KEY(PARTY_POP_CHANGE_RATE) KEY(MOBILIZATION_BONUS_DAYS) \
	KEY(DEMOBILIZATION_FACTOR) KEY(NUMBER_OF_VICTORY_CONDITIONS) KEY(VICTORY_CONDITIONS_TO_WIN)

// Group "economy": 17 values.
#define ZORV_DEFINES_ECONOMY(KEY) \
	KEY(MAX_PROVINCE_SELL_PRICE) KEY(LEADERSHIP_TO_DIPLOMACY) KEY(IC_TO_MONEY) KEY(IC_TO_CONSUMER_GOODS) \
	KEY(IC_TO_SUPPLIES) KEY(CONVOY_BUILD_COST) KEY(CONVOY_BUILD_TIME) KEY(ESCORT_BUILD_COST) \
	KEY(ESCORT_BUILD_TIME) KEY(LEADERSHIP_TO_SPIES) KEY(BUILDING_REPAIR_SPEED) KEY(LEADERSHIP_TO_OFFICERS) \
	KEY(THREAT_FROM_CONVOYS_MODIFIER) KEY(CONVOY_CONSTRUCTION_SIZE) KEY(MAX_DAILY_TRADE) \
	KEY(CONVOY_PATH_LENGTH_MULT) KEY(CONVOY_TRADE_WEIGHT_MULT)

// Group "military": 133 values.
#define ZORV_DEFINES_MILITARY(KEY) \
	KEY(MAX_MANPOWER) KEY(HISTORICAL_MODEL_MAX) KEY(BASE_CHANCE_TO_AVOID_HIT) KEY(CHANCE_TO_AVOID_HIT_AT_NO_DEF) \
	KEY(RIVER_CROSSING_PENALTY) KEY(AMPHIBIOUS_LANDING_PENALTY) KEY(PARADROP_PENALTY) \
	KEY(MULTIPLE_COMBATS_PENALTY) KEY(ENVELOPMENT_PENALTY) KEY(ENCIRCLED_PENALTY) KEY(DIG_IN_FACTOR) \
	KEY(COMBAT_SUPPLY_LACK_IMPACT) KEY(COMBAT_DISSENT_IMPACT) KEY(COMBINED_ARMS_BONUS) KEY(SUPPLY_TAX) \
	KEY(SUPPLYPOOL_DAYS) KEY(SUPPLY_SAME_AREA_DIST_CUTOFF) KEY(PARASUPPLYPOOL_DAYS) KEY(RADAR_RANGE) \
	KEY(BASE_RADIO_STRENGTH) KEY(EXP_GAIN_LAND) KEY(EXP_GAIN_NAVAL) KEY(EXP_GAIN_AIR) KEY(EXP_GAIN_DIV) \
	KEY(EXP_GAIN_LEADER) KEY(PRIDE_BONUS_EXP) KEY(PRIDE_BASE_REDESIGNATION_DISSENT) KEY(LAND_SPEED_MODIFIER) \
	KEY(NAVAL_SPEED_MODIFIER) KEY(AIR_SPEED_MODIFIER) KEY(MINIMUM_STRENGTH) KEY(BRIGADES_IN_DIVISION) \
	KEY(COMBAT_LEADER_IMPACT) KEY(COMBAT_MOVEMENT_SPEED) KEY(COMBAT_PUSHBACK_DAMAGE) \
	KEY(COMBAT_PUSHBACK_CHANCE_FOR_DAMAGE) KEY(UNIT_ATTACK_DELAY) KEY(UNIT_ATTACK_DELAY_MODIFY) \
	KEY(PARATROOP_MISSION_DELAY) KEY(PARATROOP_DROP_ORG_MULT) KEY(PARATROOP_MISSION_ORG_REQ) KEY(UNIT_DIGIN_CAP) \
	KEY(BOMB_STRATEGIC_RESOURCES) KEY(BOMB_STRATEGIC_PRODUCTION) KEY(BOMB_STRATEGIC_BUILDINGS) \
	KEY(OFFICER_COMBAT_LOSS) KEY(AGGRESSIVE_ORGANISATION_LIMIT) KEY(DEFENSIVE_ORGANISATION_LIMIT) \
	KEY(PASSIVE_ORGANISATION_LIMIT) KEY(AGGRESSIVE_STRENGTH_LIMIT) KEY(DEFENSIVE_STRENGTH_LIMIT) \
	KEY(PASSIVE_STRENGTH_LIMIT) KEY(LAND_COMBAT_THREAT_IMPACT) KEY(NAVAL_COMBAT_THREAT_IMPACT) \
	KEY(AIR_COMBAT_THREAT_IMPACT) KEY(BOMBING_THREAT_IMPACT) KEY(LAND_DOCTRINE_INCREASE) \
	KEY(NAVAL_DOCTRINE_INCREASE) KEY(AIR_DOCTRINE_INCREASE) KEY(BOMBING_DOCTRINE_INCREASE) \
	KEY(COMBAT_DIFFICULTY_IMPACT) KEY(BASE_COMBAT_WIDTH) KEY(ADDITIONAL_COMBAT_WIDTH) KEY(RETREAT_PROGRESS) \
	KEY(BASE_NIGHT_PENALTY) KEY(BASE_FORT_PENALTY) KEY(BASE_STACKING_PENALTY) KEY(RADAR_COMBAT_IMPACT) \
	KEY(COMBAT_EVENT_DURATION) KEY(STRAT_RAIDER_FOUGHT_IMPACT) KEY(STRAT_BOMBER_FOUGHT_IMPACT) \
	KEY(STRAT_AIR_RAIDER_FOUGHT_IMPACT) KEY(STRAT_NO_ALLIES_HELP_PENALTY) KEY(STRAT_ALLIES_HELP) \
	KEY(STRAT_BOMBING_PENALTY) KEY(STRAT_CONVOY_DAMAGE) KEY(LAND_COMBAT_ORG_DICE_SIZE) \
	KEY(LAND_COMBAT_STR_DICE_SIZE) KEY(LAND_COMBAT_STR_ARMOR_ON_SOFT_DICE_SIZE) \
	KEY(LAND_COMBAT_ORG_ARMOR_ON_SOFT_DICE_SIZE) KEY(LAND_COMBAT_STR_DAMAGE_MODIFIER) \
	KEY(LAND_COMBAT_ORG_DAMAGE_MODIFIER) KEY(AIR_COMBAT_ORG_DICE_SIZE) KEY(AIR_COMBAT_STR_DICE_SIZE) \
	KEY(AIR_COMBAT_CRITICAL_HIT_DAMAGE_MUL) KEY(AIR_COMBAT_CRITICAL_HIT_DAMAGE_CHANCE) \
	KEY(AIR_COMBAT_ORG_DAMAGE_MODIFIER) KEY(AIR_COMBAT_STR_DAMAGE_MODIFIER) KEY(AIR_COMBAT_NAV_SURPRISE_CHANCE) \
	KEY(AIR_COMBAT_NAV_SURPRISE_BONUS) KEY(AIR_COMBAT_NAV_SURPRISE_ROUNDS) KEY(AIR_COMBAT_CAG_ORG_DAMAGE_MOD) \
	KEY(AIR_COMBAT_CAG_STR_DAMAGE_MOD) KEY(NAVAL_COMBAT_ORG_DICE_SIZE) KEY(NAVAL_COMBAT_STR_DICE_SIZE) \
	KEY(NAVAL_COMBAT_CRITICAL_HIT_DAMAGE_CHANCE) KEY(NAVAL_COMBAT_CRITICAL_HIT_DAMAGE_MUL) \
	KEY(NAVAL_COMBAT_ORG_DAMAGE_MODIFIER) KEY(NAVAL_COMBAT_STR_DAMAGE_MODIFIER) \
	KEY(NAVAL_COMBAT_SUB_SURPRISE_CHANCE) KEY(NAVAL_COMBAT_SUB_SURPRISE_BONUS) \
	KEY(NAVAL_COMBAT_SUB_SURPRISE_ROUNDS) KEY(AIR_COMBAT_ON_BOMBING) KEY(BASE_PROXIMITY_BONUS) \
	KEY(INTERCEPT_ATTACK_BONUS) KEY(AIR_SUP_DEFEND_BONUS) KEY(SHORE_BOMBARDMENT_MOD) KEY(SHORE_BOMBARDMENT_CAP) \
	KEY(AIR_STACKING_PENALTY) KEY(NAVAL_STACKING_PENALTY) KEY(NAVAL_STACK_POS_HULL_LIMIT) \
	KEY(NAVAL_STACK_POS_PENALTY_HULL_MULT) KEY(STRAT_REDEP_BASE_SPEED) KEY(STRAT_REDEP_SUPPLY_MOD) \
	KEY(STRAT_REDEP_ORG_LOSS) KEY(AIR_RANK_1) KEY(AIR_RANK_2) KEY(AIR_RANK_3) KEY(AIR_RANK_4) KEY(NAVAL_RANK_1) \
	KEY(NAVAL_RANK_2) KEY(NAVAL_RANK_3) KEY(NAVAL_RANK_4) KEY(RADIO_CORPS_LEADER_DISTANCE) \
	KEY(RADIO_ARMY_LEADER_DISTANCE) KEY(RADIO_ARMYGROUP_LEADER_DISTANCE) KEY(RADIO_THEATHRE_LEADER_DISTANCE) \
	KEY(OWNED_AND_CONTROLLED_THROUGHPUT_CAP_BONUS) KEY(INFRA_THROUGHPUT_IMPACT) KEY(SURPRISE_BONUS) \
	KEY(AIR_SUPPLY_FACTOR) KEY(UNIT_UPGRADE_COST) KEY(UNIT_UPGRADE_TIME)

// Group "diplomacy": 62 values.
#define ZORV_DEFINES_DIPLOMACY(KEY) \
	KEY(WARDEC_BELIGERENCY) KEY(WARDEC_WAR_DIPLOMACY_HIT) KEY(WARDEC_INFLUENCE_COST) \
	KEY(JOIN_ALLIANCE_INFLUENCE_COST) KEY(LEAVE_ALLIANCE_INFLUENCE_COST) KEY(GUARANTEE_INFLUENCE_COST) \
	KEY(REVOKE_GUARANTEE_INFLUENCE_COST) KEY(CALLALLY_INFLUENCE_COST) KEY(NAP_INFLUENCE_COST) \
	KEY(PURCHASE_INFLUENCE_COST) KEY(EMBARGO_INFLUENCE_COST) KEY(MILACCESS_INFLUENCE_COST) \
	KEY(INFLUENCE_INFLUENCE_COST) KEY(RELATION_INFLUENCE_COST) KEY(JOINBLOCK_INFLUENCE_COST) \
	KEY(ALLIANCE_NEUTRALITY_LIMIT) KEY(ALLIANCE_RELATION_CHANGE) KEY(ALLIANCE_REJECT_RELATION_CHANGE) \
	KEY(GUARANTEE_NEUTRALITY_LIMIT) KEY(NAP_RELATION_CHANGE) KEY(LEAVE_NAP_RELATION_CHANGE) \
	KEY(NAP_JOIN_INFLUENCE_COST) KEY(NAP_REJECT_RELATION_CHANGE) KEY(LEAVE_NAP_INFLUENCE_COST) \
	KEY(LEAVE_NAP_THREAT_COST) KEY(MILACC_ACCEPT_RELATION_CHANGE) KEY(MILACC_DECLINE_RELATION_CHANGE) \
	KEY(MILACC_CANCEL_RELATION_CHANGE) KEY(REVOKE_GUARANTEE_RELATION_CHANGE) \
	KEY(DAYS_OF_INFLUENCE_RELATION_CHANGE) KEY(DAYS_OF_ALIGN_RELATION_CHANGE) KEY(ALIGN_INFLUENCE_COST) \
	KEY(EMBARGO_RELATION_CHANGE) KEY(EMBARGO_NETRALITY) KEY(EMBARGO_THREAT_COST) \
	KEY(JOIN_FACTION_INFLUENCE_COST) KEY(INVITE_FACTION_INFLUENCE_COST) KEY(JOIN_FACTION_NEUTRALITY) \
	KEY(INVITE_FACTION_NEUTRALITY) KEY(TRADE_RELATION_CHANGES) KEY(TRADE_INFLUENCE_COST) \
	KEY(TRADE_CANCEL_INFLUENCE_COST) KEY(TRADE_CANCEL_RELATION_COST) KEY(EXPEDITION_INFLUENCE_COST) \
	KEY(EXPEDITION_RETURN_TIME) KEY(EXPEDITION_RECLAIM_TIME) KEY(LICENCE_INFLUENCE_COST) \
	KEY(SHARE_TECH_INFLUENCE_COST) KEY(SHARE_TECH_LEADERSHIP_COST) KEY(ALLOW_DEBT_INFLUENCE_COST) \
	KEY(REVOKE_DEBT_INFLUENCE_COST) KEY(YEARS_TO_REPAY_DEBT) KEY(INFLUENCE_UPKEEP) \
	KEY(REGULAR_CONSTRUCTION_THREAT_IMPACT) KEY(NEUT_INCREASE_DIFF_CONTINENT) KEY(NEUT_REDUCTION_AT_CLAIMS) \
	KEY(NAP_EXPIRY_MONTHS) KEY(NAP_UNBREAKABLE_MONTHS) KEY(NAP_FORCE_BALANCE_RULE_MONTHS) \
	KEY(NAP_BREAK_FORCE_BALANCE_1) KEY(NAP_BREAK_FORCE_BALANCE_2) KEY(NAP_BREAK_FORCE_BALANCE_3)

// Group "alignment": 11 values.
#define ZORV_DEFINES_ALIGNMENT(KEY) \
	KEY(ALIGNMENT_INTERVAL) KEY(RELATION_WEIGHT) KEY(IDEOLOGY_WEIGHT) KEY(PROXIMITY_WEIGHT) \
	KEY(REVANCHISM_WEIGHT) KEY(THREAT_WEIGHT) KEY(REPULSION_WEIGHT) KEY(FACTION_JOIN_DIST) KEY(WAR_THREAT) \
	KEY(LARGE_COUNTRY_IC) KEY(REPULSION_IC_FACTOR)

// Group "map": 10 values.
#define ZORV_DEFINES_MAP(KEY) \
	KEY(SUEZ) KEY(SUEZ_BLOCKER) KEY(PANAMA) KEY(PANAMA_BLOCKER) KEY(BALTIC) KEY(BALTIC_BLOCKER) KEY(BLACKSEA) \
	KEY(BLACKSEA_BLOCKER) KEY(GIBRALTAR) KEY(GIBRALTAR_BLOCKER)

// Group "weather": 55 values.
#define ZORV_DEFINES_WEATHER(KEY) \
	KEY(PRESSUREMIN) KEY(PRESSUREMAX) KEY(PRESSUREDEFAULT) KEY(PRESSURESTEP) KEY(PRESSUREREDUCTION) \
	KEY(PRESSUREPROPAGATION) KEY(PRESSURETHRESHOLD) KEY(MAXHUMIDITY) KEY(MINHUMIDITY) KEY(MAXFROMEACHPRESSURE) \
	KEY(HIGHTEMPERATUREATTRITIONTHRESHOLD) KEY(LOWTEMPERATUREATTRITIONTHRESHOLD) KEY(WINDATTRITIONTHRESHOLD) \
	KEY(CLOUDCOVERAGETEMPERATUREDROP) KEY(LANDRAINIMPACTMODIFIER) KEY(LANDRAINIMPACTCAP) \
	KEY(LANDLOWTEMPERATURETHRESHOLD) KEY(LANDLOWTEMPERATUREIMPACT) KEY(LANDHIGHTEMPERATURETHRESHOLD) \
	KEY(LANDHIGHTEMPERATUREIMPACT) KEY(AIRLOWTEMPERATURETHRESHOLD) KEY(AIRLOWTEMPERATUREIMPACT) \
	KEY(AIRHIGHTEMPERATURETHRESHOLD) KEY(AIRHIGHTEMPERATUREIMPACT) KEY(AIRWINDSPEEDMODIFIER) \
	KEY(AIRCLOUDMODIFIER) KEY(AIRRAINMODIFIER) KEY(BOMBLOWTEMPERATURETHRESHOLD) KEY(BOMBLOWTEMPERATUREIMPACT) \
	KEY(BOMBHIGHTEMPERATURETHRESHOLD) KEY(BOMBHIGHTEMPERATUREIMPACT) KEY(BOMBWINDSPEEDMODIFIER) \
	KEY(BOMBCLOUDMODIFIER) KEY(BOMBRAINMODIFIER) KEY(NAVALWINDSPEEDMODIFIER) KEY(NAVALRAINMODIFIER) \
	KEY(MUDDYNESSMOVEMENTMODIFIER) KEY(COLDMOVEMENTMODIFIER) KEY(HOURLYFROZENINCREASE) KEY(HOURLYTHAW) \
	KEY(TEMPERATURECHANGESPEED) KEY(WEATHERMOVEMENTDELAY) KEY(LOWPRESSUREBASE) KEY(LOWPRESSUREOFFSET) \
	KEY(ALLOWEDTOFLYTHRESHOLD) KEY(SPOTTINGCLOUDMODIFIER) KEY(SPOTTINGRAINMODIFIER) \
	KEY(MUDDYNESSSUPPLYTAXMODIFIER) KEY(FIRINGRANGEMODIFIER) KEY(GFX_RAIN_LIMIT) KEY(GFX_SNOW_LIMIT) \
	KEY(GFX_STORM_LIMIT) KEY(GFX_SNOW_STORM_LIMIT) KEY(GFX_PARTIAL_CLOUD_LIMIT) KEY(GFX_CLOUD_LIMIT)

// Group "goods_cost": 7 values.
#define ZORV_DEFINES_GOODS_COST(KEY) \
	KEY(SUPPLIES) KEY(FUEL) KEY(MONEY) KEY(CRUDE_OIL) KEY(METAL) KEY(ENERGY) KEY(RARE_MATERIALS)

// The defines cannot be read: the Lua table, one of its group sub-tables or one of its
// seven texts is missing or has the wrong type. The start-up stops with the message.
class CDefinesException : public CException
{
public:
	using CException::CException;
};

class CDefines : public CPersistent
{
public:
#define ZORV_DEFINES_ENUMERATOR(name) name,
	enum ECountry : int
	{
		ZORV_DEFINES_COUNTRY(ZORV_DEFINES_ENUMERATOR) COUNTRY_COUNT
	};
	enum EEconomy : int
	{
		ZORV_DEFINES_ECONOMY(ZORV_DEFINES_ENUMERATOR) ECONOMY_COUNT
	};
	enum EMilitary : int
	{
		ZORV_DEFINES_MILITARY(ZORV_DEFINES_ENUMERATOR) MILITARY_COUNT
	};
	enum EDiplomacy : int
	{
		ZORV_DEFINES_DIPLOMACY(ZORV_DEFINES_ENUMERATOR) DIPLOMACY_COUNT
	};
	enum EAlignment : int
	{
		ZORV_DEFINES_ALIGNMENT(ZORV_DEFINES_ENUMERATOR) ALIGNMENT_COUNT
	};
	enum EMap : int
	{
		ZORV_DEFINES_MAP(ZORV_DEFINES_ENUMERATOR) MAP_COUNT
	};
	enum EWeather : int
	{
		ZORV_DEFINES_WEATHER(ZORV_DEFINES_ENUMERATOR) WEATHER_COUNT
	};
	enum EGoodsCost : int
	{
		ZORV_DEFINES_GOODS_COST(ZORV_DEFINES_ENUMERATOR) GOODS_COST_COUNT
	};
#undef ZORV_DEFINES_ENUMERATOR

	// The groups, in the order they are read.
	enum EGroup : int
	{
		GROUP_COUNTRY,
		GROUP_ECONOMY,
		GROUP_MILITARY,
		GROUP_DIPLOMACY,
		GROUP_ALIGNMENT,
		GROUP_MAP,
		GROUP_WEATHER,
		GROUP_GOODS_COST,
		GROUP_COUNT
	};

	// The one object, made on first use with every value 0, every text empty and both
	// dates default-constructed. Inline: the hourly combat and unit steps ask it for
	// nearly every value they read.
	static CDefines* GetInstance()
	{
		CDefines* instance = s_pInstance;
		return instance != nullptr ? instance : MakeInstance();
	}
	// Deletes the object; the next GetInstance makes a fresh one.
	static void DestroyInstance();

	const CKyvDate& GetStartDate() const { return m_StartDate; }
	const CKyvDate& GetEndDate() const { return m_EndDate; }
	// Keys of technology categories ("land_combat", "naval_combat", "air_combat",
	// "bombing") and of the militia sub-unit type ("base_militia").
	const CString& GetLandCombatCategory() const { return m_LandCombatCategory; }
	const CString& GetNavalCombatCategory() const { return m_NavalCombatCategory; }
	const CString& GetAirCombatCategory() const { return m_AirCombatCategory; }
	const CString& GetBombingCategory() const { return m_BombingCategory; }
	const CString& GetBaseMilitiaType() const { return m_BaseMilitiaType; }

	CFixedPoint GetCountryValue(ECountry key) const { return m_Country[key]; }
	CFixedPoint GetEconomyValue(EEconomy key) const { return m_Economy[key]; }
	CFixedPoint GetMilitaryValue(EMilitary key) const { return m_Military[key]; }
	CFixedPoint GetDiplomacyValue(EDiplomacy key) const { return m_Diplomacy[key]; }
	CFixedPoint GetAlignmentValue(EAlignment key) const { return m_Alignment[key]; }
	// Province ids: a sea passage and the province that blocks it. Once checked against
	// the map (CheckMapValues), every id names a province of it or is 0: no passage, or a
	// blocker that never blocks.
	int GetMapValue(EMap key) const { return m_Map[key]; }
	// Checks the "map" ids against the map's province count: an id outside 1 .. count - 1
	// is named in an Error line and becomes 0, so that its passage stays open (an id of 0
	// names nothing and is quiet). The count is kept, and the ids a later read brings in
	// (the Lua table, the token form, a reload of the defines) are checked against it as
	// they arrive. A count below 2 (a map without provinces) is no check.
	void CheckMapValues(int provinceCount);
	// The province count the map ids are checked against; 0 before any check.
	int GetMapCheckCount() const { return m_MapCheckCount; }
	CFixedPoint GetWeatherValue(EWeather key) const { return m_Weather[key]; }
	// One value per goods category, in the order of the goods pools.
	CFixedPoint GetGoodsCostValue(EGoodsCost key) const { return m_GoodsCost[key]; }

	// The groups and their keys by position, for diagnostics and tests.
	static const char* GetGroupName(EGroup group);
	static int GetGroupSize(EGroup group);
	static const char* GetKeyName(EGroup group, int position);
	// The stored value at a position: the raw thousandths of a fixed-point value, the
	// int of the map group; 0 outside the group.
	int32_t GetRawValue(EGroup group, int position) const;

	// Fills the object from the Lua table "defines" of the Lua state 0. Every number of
	// every group is assigned: a key that is missing or is no Lua number (a numeric text
	// included) reads as 0. Throws CDefinesException when the table, a group sub-table or
	// one of the seven texts is missing or no text.
	void ReadFromLua();

	// The token form: "start_date" and "end_date" with a date text, each group name with
	// a brace list of its values in position order. Other keys are skipped silently.
	void ReadToken(CReader& reader, int key) override;

private:
	friend class CDefinesReloader;

	CDefines() = default;
	CDefines(const CDefines&) = delete;
	CDefines& operator=(const CDefines&) = delete;

	static CDefines*& Instance() { return s_pInstance; }
	// Makes the object that GetInstance answers when there is none yet.
	static CDefines* MakeInstance();

	static inline CDefines* s_pInstance = nullptr;

	CKyvDate m_StartDate;
	CKyvDate m_EndDate;
	CString m_LandCombatCategory;
	CString m_NavalCombatCategory;
	CString m_AirCombatCategory;
	CString m_BombingCategory;
	CString m_BaseMilitiaType;
	std::array<CFixedPoint, ECONOMY_COUNT> m_Economy{};
	std::array<CFixedPoint, MILITARY_COUNT> m_Military{};
	std::array<CFixedPoint, DIPLOMACY_COUNT> m_Diplomacy{};
	std::array<CFixedPoint, COUNTRY_COUNT> m_Country{};
	std::array<CFixedPoint, ALIGNMENT_COUNT> m_Alignment{};
	std::array<CFixedPoint, WEATHER_COUNT> m_Weather{};
	std::array<int, MAP_COUNT> m_Map{};
	int m_MapCheckCount = 0;
	std::array<CFixedPoint, GOODS_COST_COUNT> m_GoodsCost{};
};

// Rebuilds the defines when "defines" is reloaded (ReloadFile("defines")): runs
// "common/defines.lua" (relative to the working folder) in every Lua state and reads the
// table into a fresh CDefines, which then replaces the old one. The application makes
// one and registers it under "defines".
class CDefinesReloader : public CReloadDispatcher
{
public:
	// False when the script failed or the table could not be read. A table that cannot
	// be read leaves the old object in place; a failed script leaves the previous table
	// in the Lua state, which is then read again.
	bool Reload() override;
};
