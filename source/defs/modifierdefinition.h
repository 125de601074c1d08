#pragma once
// Modifier types. A modifier (defs/modifier.h) holds one value per type; each type is a
// CModifierDefinition with the keyword that names it in data files, the localisation
// key of its display name, its index into every modifier's value vector and two
// display flags. The registry is built once at start-up (InitDefinitions) with the 86
// built-in types, before any modifier file is read; the politics subsystem appends one
// type per faction ("suseptibility_" + the faction's tag) while it reads the
// ideologies, and modifiers made before that catch up with CModifier::EnsureAllTypes.
//
// A definition's index equals its position in the registry and never changes during
// the run. The registry owns the definitions.

#include "core/string.h"

// The built-in types by index. Data files name them by keyword ("ic", "org_regain");
// scripts see the same numbers as "_MODIFIER_IC_" and so on (indexes 0 to 81).
enum EModifierType : int
{
	MODIFIER_MINIMUM_REVOLT_RISK = 0,
	MODIFIER_LOCAL_REVOLT_RISK = 1,
	MODIFIER_GLOBAL_REVOLT_RISK = 2,
	MODIFIER_LOCAL_MANPOWER = 3,
	MODIFIER_GLOBAL_MANPOWER = 4,
	MODIFIER_LOCAL_MANPOWER_MODIFIER = 5,
	MODIFIER_GLOBAL_MANPOWER_MODIFIER = 6,
	MODIFIER_ATTRITION = 7,
	MODIFIER_WAR_EXHAUSTION = 8,
	MODIFIER_MAX_WAR_EXHAUSTION = 9,
	MODIFIER_FORT_LEVEL = 10,
	MODIFIER_COASTAL_FORT_LEVEL = 11,
	MODIFIER_INFRASTRUCTURE = 12,
	MODIFIER_LOCAL_INFRASTRUCTURE = 13,
	MODIFIER_GLOBAL_INFRASTRUCTURE = 14,
	MODIFIER_IC = 15,
	MODIFIER_LOCAL_IC = 16,
	MODIFIER_GLOBAL_IC = 17,
	MODIFIER_LOCAL_CRUDE_OIL = 18,
	MODIFIER_GLOBAL_CRUDE_OIL = 19,
	MODIFIER_LOCAL_ENERGY = 20,
	MODIFIER_GLOBAL_ENERGY = 21,
	MODIFIER_LOCAL_METAL = 22,
	MODIFIER_GLOBAL_METAL = 23,
	MODIFIER_LOCAL_RARE_MATERIALS = 24,
	MODIFIER_GLOBAL_RARE_MATERIALS = 25,
	MODIFIER_LOCAL_SUPPLIES = 26,
	MODIFIER_GLOBAL_SUPPLIES = 27,
	MODIFIER_LOCAL_FUEL = 28,
	MODIFIER_GLOBAL_FUEL = 29,
	MODIFIER_LOCAL_MONEY = 30,
	MODIFIER_GLOBAL_MONEY = 31,
	MODIFIER_LOCAL_LEADERSHIP = 32,
	MODIFIER_GLOBAL_LEADERSHIP = 33,
	MODIFIER_LOCAL_LEADERSHIP_MODIFIER = 34,
	MODIFIER_GLOBAL_LEADERSHIP_MODIFIER = 35,
	MODIFIER_DRIFT_SPEED = 36,
	MODIFIER_SUSEPTIBILITY = 37,
	MODIFIER_INCORPORATE_COST = 38,
	MODIFIER_TERRITORIAL_PRIDE = 39,
	MODIFIER_WAR_CONSUMER_GOODS_DEMAND = 40,
	MODIFIER_PEACE_CONSUMER_GOODS_DEMAND = 41,
	MODIFIER_ESPIONAGE_BONUS = 42,
	MODIFIER_DISSENT = 43,
	MODIFIER_NATIONAL_UNITY = 44,
	MODIFIER_NAVAL_CAPACITY = 45,
	MODIFIER_AIR_CAPACITY = 46,
	MODIFIER_ALIGN_TOWARDS = 47,
	MODIFIER_RADAR_LEVEL = 48,
	MODIFIER_SUPPLY_CONSUMPTION = 49,
	MODIFIER_PEACETIME_MANPOWER_ROTATION = 50,
	MODIFIER_UNIT_RECRUITMENT_TIME = 51,
	MODIFIER_UNIT_START_EXPERIENCE = 52,
	MODIFIER_UNIT_REPAIR = 53,
	MODIFIER_COUNTER_INTELLIGENCE = 54,
	MODIFIER_COUNTER_ESPIONAGE = 55,
	MODIFIER_THREAT_IMPACT = 56,
	MODIFIER_PEACE_OFFMAP_INTEL = 57,
	MODIFIER_OFFMAP_LAND_INTEL = 58,
	MODIFIER_OFFMAP_NAVAL_INTEL = 59,
	MODIFIER_OFFMAP_INDUSTRY_INTEL = 60,
	MODIFIER_OFFMAP_POLITICAL_INTEL = 61,
	MODIFIER_COMBAT_MOVEMENT_SPEED = 62,
	MODIFIER_ATTACK_REINFORCE_CHANCE = 63,
	MODIFIER_DEFEND_REINFORCE_CHANCE = 64,
	MODIFIER_COMBAT_WIDTH = 65,
	MODIFIER_ORG_REGAIN = 66,
	MODIFIER_NATIONAL_UNITY_EFFECT = 67,
	MODIFIER_RULING_PARTY_SUPPORT = 68,
	MODIFIER_LAND_ORGANISATION = 69,
	MODIFIER_AIR_ORGANISATION = 70,
	MODIFIER_NAVAL_ORGANISATION = 71,
	MODIFIER_RESEARCH_EFFICIENCY = 72,
	MODIFIER_INDUSTRIAL_EFFICIENCY = 73,
	MODIFIER_LOCAL_ANTI_AIR = 74,
	MODIFIER_LOCAL_PARTISAN_SUPPORT = 75,
	MODIFIER_RESERVES_PENALTY_SIZE = 76,
	MODIFIER_NEUTRALITY_CHANGE = 77,
	MODIFIER_PARTISAN_EFFICENCY = 78,
	MODIFIER_NAVAL_BASE_EFFICIENCY = 79,
	MODIFIER_SUPPLY_THROUGHPUT = 80,
	MODIFIER_OFFICER_RECRUITMENT = 81,
	MODIFIER_NEUTRALITY = 82,
	MODIFIER_GLOBAL_RESOURCES = 83,
	MODIFIER_LOCAL_RESOURCES = 84,
	MODIFIER_REINFORCEMENT_BONUS = 85,

	MODIFIER_BUILT_IN_COUNT = 86,
};

class CModifierDefinition
{
public:
	CModifierDefinition(int keyword, int index, const CString& key, bool percent, bool positiveIsGood);
	virtual ~CModifierDefinition();
	CModifierDefinition(const CModifierDefinition&) = delete;
	CModifierDefinition& operator=(const CModifierDefinition&) = delete;

	// True for every definition but the null one.
	virtual bool IsValid() const;

	// Builds the 86 built-in types in index order, adding their keywords to the keyword
	// table where the built-in list lacks them. Does nothing when the registry already
	// holds a definition.
	static void InitDefinitions();
	// Number of registered types (0 before InitDefinitions).
	static int GetCount();
	// The definition at an index from 0 to GetCount() - 1; callers pass a registered
	// index (no check).
	static CModifierDefinition* Get(int index);
	// The definition at an index, or null outside 0 .. GetCount() - 1.
	static CModifierDefinition* Find(int index);
	// The first definition, in index order, whose keyword id is the given one; null
	// when none has it.
	static CModifierDefinition* FindByKeyword(int keyword);
	// Appends a definition made by the caller, who gives it index = GetCount() before
	// the call. The registry takes it over.
	static void Register(CModifierDefinition* definition);
	// Appends a type made at run time (a faction's susceptibility) after the built-in
	// types, which it builds first when they are not there yet, so that they keep their
	// indices whatever file is read first. Returns the new type's index.
	static int RegisterRunTimeType(int keyword, const CString& key, bool percent, bool positiveIsGood);
	// Deletes every definition and empties the registry (shutdown).
	static void DeleteAll();
	// The null definition ("NONE", keyword "none", index 0, flags false), made on first
	// use; it is not in the registry.
	static CModifierDefinition* GetNullDefinition();

	// The display name: the localised text of the key in the player's language and
	// grammar; the key itself when no localisation file has it.
	CString GetLocalisedName() const;

	const CString& GetKey() const { return m_Key; }
	int GetKeyword() const { return m_Keyword; }
	int GetIndex() const { return m_Index; }
	bool IsPercent() const { return m_Percent; }
	bool IsPositiveGood() const { return m_PositiveIsGood; }

private:
	CString m_Key;
	int m_Keyword;
	int m_Index;
	bool m_Percent;
	bool m_PositiveIsGood;
};

// The definition that stands in for a value entry not bound to a real type yet.
class CNullModifier : public CModifierDefinition
{
public:
	CNullModifier();
	bool IsValid() const override;
};

// The script constant of a built-in type: "_MODIFIER_" + its keyword in capitals + "_"
// ("_MODIFIER_PARTISAN_EFFICENCY_" for index 78); null for indexes 82 and up, which
// scripts do not see. For the Lua registration of CModifier.
const char* GetModifierLuaConstantName(int index);
