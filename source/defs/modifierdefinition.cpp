/*
 * Builds the registry of modifier types from a constant table and answers lookups by index and by
 * keyword id. InitDefinitions turns each table row into a heap-allocated definition, and Register
 * appends it to a vector and notes it in a keyword table; types made at run time take the same
 * path after the built-in ones. Both containers sit in one SRegistry, created on first use, and
 * must change together, because a keyword slot holds a position in the vector. The null definition
 * and the script constant names stay outside the registry.
 */
#include "defs/modifierdefinition.h"

#include "defs/settings.h"
#include "files/keywords.h"
#include "text/localisedtext.h"

#include <memory>
#include <vector>

namespace
{
// A row carries no index of its own: its position in the table becomes the definition's index, so
// the rows must stand in EModifierType order.
struct SBuiltInType
{
	// Goes through GetKeywordId when the definition is built; the definition keeps only the id.
	const char* m_Keyword;
	// Used for the display name alone, never for lookup, which is why two types can share one. It
	// need not follow the keyword: "local_anti_air" has "MODIFIER_LOCAL_AA".
	const char* m_Key;
	bool m_Percent;
	// Tells which sign is favourable: false for "attrition", where a rise is bad, true for
	// "fort_level".
	bool m_PositiveIsGood;
};

// The built-in types, by index. The spellings are the data files' own, "suseptibility"
// and "EFFICENCY" included; two types share the key "MANPOWER".
const SBuiltInType BUILT_IN_TYPES[MODIFIER_BUILT_IN_COUNT] = {
	{"minimum_revolt_risk", "MINIMUM_REVOLT_RISK", false, false},
	{"local_revolt_risk", "LOCAL_REVOLT_RISK", false, false},
	{"global_revolt_risk", "GLOBAL_REVOLT_RISK", false, false},
	{"local_manpower", "MANPOWER", false, true},
	{"global_manpower", "MANPOWER", false, true},
	{"local_manpower_modifier", "LOCAL_MANPOWER", true, true},
	{"global_manpower_modifier", "GLOBAL_MANPOWER", true, true},
	{"attrition", "ATTRITION", false, false},
	{"war_exhaustion", "WAR_EXHAUSTION", false, false},
	{"max_war_exhaustion", "MAX_WAR_EXHAUSTION", false, false},
	{"fort_level", "FORT_LEVEL", false, true},
	{"coastal_fort_level", "COASTAL_FORT_LEVEL", false, true},
	{"infrastructure", "MODIFIER_INFRASTRUCTURE", false, true},
	{"local_infrastructure", "MODIFIER_LOCAL_INFRASTRUCTURE", true, true},
	{"global_infrastructure", "MODIFIER_GLOBAL_INFRASTRUCTURE", true, true},
	{"ic", "MODIFIER_IC", false, true},
	{"local_ic", "MODIFIER_LOCAL_IC", true, true},
	{"global_ic", "MODIFIER_GLOBAL_IC", true, true},
	{"local_crude_oil", "MODIFIER_LOCAL_CRUDE_OIL", true, true},
	{"global_crude_oil", "MODIFIER_GLOBAL_CRUDE_OIL", true, true},
	{"local_energy", "MODIFIER_LOCAL_ENERGY", true, true},
	{"global_energy", "MODIFIER_GLOBAL_ENERGY", true, true},
	{"local_metal", "MODIFIER_LOCAL_METAL", true, true},
	{"global_metal", "MODIFIER_GLOBAL_METAL", true, true},
	{"local_rare_materials", "MODIFIER_LOCAL_RARE_MATERIALS", true, true},
	{"global_rare_materials", "MODIFIER_GLOBAL_RARE_MATERIALS", true, true},
	{"local_supplies", "MODIFIER_LOCAL_SUPPLIES", true, true},
	{"global_supplies", "MODIFIER_GLOBAL_SUPPLIES", true, true},
	{"local_fuel", "MODIFIER_LOCAL_FUEL", true, true},
	{"global_fuel", "MODIFIER_GLOBAL_FUEL", true, true},
	{"local_money", "MODIFIER_LOCAL_MONEY", true, true},
	{"global_money", "MODIFIER_GLOBAL_MONEY", true, true},
	{"local_leadership", "MODIFIER_LOCAL_LEADERSHIP", false, true},
	{"global_leadership", "MODIFIER_GLOBAL_LEADERSHIP", false, true},
	{"local_leadership_modifier", "MODIFIER_LOCAL_LEADERSHIP_MODIFIER", true, true},
	{"global_leadership_modifier", "MODIFIER_GLOBAL_LEADERSHIP_MODIFIER", true, true},
	{"drift_speed", "MODIFIER_DRIFT_SPEED", true, true},
	{"suseptibility", "MODIFIER_SUSEPTIBILITY", true, true},
	{"incorporate_cost", "MODIFIER_INCORPORATE_COST", true, false},
	{"territorial_pride", "MODIFIER_TERRITORIAL_PRIDE", true, true},
	{"war_consumer_goods_demand", "MODIFIER_WAR_CONSUMER_GOODS_DEMAND", true, false},
	{"peace_consumer_goods_demand", "MODIFIER_PEACE_CONSUMER_GOODS_DEMAND", true, false},
	{"espionage_bonus", "MODIFIER_ESPIONAGE_BONUS", true, true},
	{"dissent", "MODIFIER_DISSENT", true, false},
	{"national_unity", "MODIFIER_NATIONAL_UNITY", false, true},
	{"naval_capacity", "MODIFIER_NAVAL_CAPACITY", false, true},
	{"air_capacity", "MODIFIER_AIR_CAPACITY", false, true},
	{"align_towards", "MODIFIER_ALIGN_TOWARDS", false, true},
	{"radar_level", "MODIFIER_RADAR_LEVEL", false, true},
	{"supply_consumption", "MODIFIER_SUPPLY_CONSUMPTION", true, false},
	{"peacetime_manpower_rotation", "MODIFIER_PEACETIME_MANPOWER_ROTATION", true, false},
	{"unit_recruitment_time", "MODIFIER_UNIT_RECRUITMENT_TIME", true, false},
	{"unit_start_experience", "MODIFIER_UNIT_START_EXPERIENCE", false, true},
	{"unit_repair", "MODIFIER_UNIT_REPAIR", true, true},
	{"counter_intelligence", "MODIFIER_COUNTER_INTELLIGENCE", true, true},
	{"counter_espionage", "MODIFIER_COUNTER_ESPIONAGE", true, true},
	{"threat_impact", "MODIFIER_THREAT_IMPACT", true, false},
	{"peace_offmap_intel", "MODIFIER_PEACE_OFFMAP_INTEL", true, true},
	{"offmap_land_intel", "MODIFIER_OFFMAP_LAND_INTEL", true, true},
	{"offmap_naval_intel", "MODIFIER_OFFMAP_NAVAL_INTEL", true, true},
	{"offmap_industry_intel", "MODIFIER_OFFMAP_INDUSTRY_INTEL", true, true},
	{"offmap_political_intel", "MODIFIER_OFFMAP_POLITICAL_INTEL", true, true},
	{"combat_movement_speed", "MODIFIER_COMBAT_MOVEMENT_SPEED", true, true},
	{"attack_reinforce_chance", "MODIFIER_ATTACK_REINFORCE_CHANCE", true, true},
	{"defend_reinforce_chance", "MODIFIER_DEFEND_REINFORCE_CHANCE", true, true},
	{"combat_width", "MODIFIER_COMBAT_WIDTH", true, true},
	{"org_regain", "MODIFIER_ORG_REGAIN", true, true},
	{"national_unity_effect", "MODIFIER_NATIONAL_UNITY_EFFECT", true, false},
	{"ruling_party_support", "MODIFIER_RULING_PARTY_SUPPORT", true, true},
	{"land_organisation", "MODIFIER_LAND_ORGANISATION", true, true},
	{"air_organisation", "MODIFIER_AIR_ORGANISATION", true, true},
	{"naval_organisation", "MODIFIER_NAVAL_ORGANISATION", true, true},
	{"research_efficiency", "MODIFIER_RESEARCH_EFFICIENCY", true, true},
	{"industrial_efficiency", "MODIFIER_INDUSTRIAL_EFFICIENCY", true, true},
	{"local_anti_air", "MODIFIER_LOCAL_AA", false, true},
	{"local_partisan_support", "MODIFIER_LOCAL_PARTISAN_SUPPORT", false, false},
	{"reserves_penalty_size", "MODIFIER_RESERVES_PENALTY_SIZE", true, false},
	{"neutrality_change", "MODIFIER_NEUTRALITY_CHANGE", false, false},
	{"partisan_efficiency", "MODIFIER_PARTISAN_EFFICENCY", false, false},
	{"naval_base_efficiency", "MODIFIER_NAVAL_BASE_EFFICIENCY", true, true},
	{"supply_throughput", "MODIFIER_SUPPLY_THROUGHPUT", true, true},
	{"officer_recruitment", "MODIFIER_OFFICER_RECRUITMENT", true, true},
	{"neutrality", "MODIFIER_NEUTRALITY", true, false},
	{"global_resources", "MODIFIER_GLOBAL_RESOURCES", true, true},
	{"local_resources", "MODIFIER_LOCAL_RESOURCES", true, true},
	{"reinforcement_bonus", "MODIFIER_REINFORCEMENT_BONUS", true, true},
};

// The position in this list is the type's index, so a name inserted in the middle would shift the
// numbers of all names after it. The spellings are independent of the table above: index 78 is
// "EFFICENCY" here, as in its localisation key, while its data keyword is "partisan_efficiency".
const char* const LUA_CONSTANT_NAMES[] = {
	"_MODIFIER_MINIMUM_REVOLT_RISK_",
	"_MODIFIER_LOCAL_REVOLT_RISK_",
	"_MODIFIER_GLOBAL_REVOLT_RISK_",
	"_MODIFIER_LOCAL_MANPOWER_",
	"_MODIFIER_GLOBAL_MANPOWER_",
	"_MODIFIER_LOCAL_MANPOWER_MODIFIER_",
	"_MODIFIER_GLOBAL_MANPOWER_MODIFIER_",
	"_MODIFIER_ATTRITION_",
	"_MODIFIER_WAR_EXHAUSTION_",
	"_MODIFIER_MAX_WAR_EXHAUSTION_",
	"_MODIFIER_FORT_LEVEL_",
	"_MODIFIER_COASTAL_FORT_LEVEL_",
	"_MODIFIER_INFRASTRUCTURE_",
	"_MODIFIER_LOCAL_INFRASTRUCTURE_",
	"_MODIFIER_GLOBAL_INFRASTRUCTURE_",
	"_MODIFIER_IC_",
	"_MODIFIER_LOCAL_IC_",
	"_MODIFIER_GLOBAL_IC_",
	"_MODIFIER_LOCAL_CRUDE_OIL_",
	"_MODIFIER_GLOBAL_CRUDE_OIL_",
	"_MODIFIER_LOCAL_ENERGY_",
	"_MODIFIER_GLOBAL_ENERGY_",
	"_MODIFIER_LOCAL_METAL_",
	"_MODIFIER_GLOBAL_METAL_",
	"_MODIFIER_LOCAL_RARE_MATERIALS_",
	"_MODIFIER_GLOBAL_RARE_MATERIALS_",
	"_MODIFIER_LOCAL_SUPPLIES_",
	"_MODIFIER_GLOBAL_SUPPLIES_",
	"_MODIFIER_LOCAL_FUEL_",
	"_MODIFIER_GLOBAL_FUEL_",
	"_MODIFIER_LOCAL_MONEY_",
	"_MODIFIER_GLOBAL_MONEY_",
	"_MODIFIER_LOCAL_LEADERSHIP_",
	"_MODIFIER_GLOBAL_LEADERSHIP_",
	"_MODIFIER_LOCAL_LEADERSHIP_MODIFIER_",
	"_MODIFIER_GLOBAL_LEADERSHIP_MODIFIER_",
	"_MODIFIER_DRIFT_SPEED_",
	"_MODIFIER_SUSEPTIBILITY_",
	"_MODIFIER_INCORPORATE_COST_",
	"_MODIFIER_TERRITORIAL_PRIDE_",
	"_MODIFIER_WAR_CONSUMER_GOODS_DEMAND_",
	"_MODIFIER_PEACE_CONSUMER_GOODS_DEMAND_",
	"_MODIFIER_ESPIONAGE_BONUS_",
	"_MODIFIER_DISSENT_",
	"_MODIFIER_NATIONAL_UNITY_",
	"_MODIFIER_NAVAL_CAPACITY_",
	"_MODIFIER_AIR_CAPACITY_",
	"_MODIFIER_ALIGN_TOWARDS_",
	"_MODIFIER_RADAR_LEVEL_",
	"_MODIFIER_SUPPLY_CONSUMPTION_",
	"_MODIFIER_PEACETIME_MANPOWER_ROTATION_",
	"_MODIFIER_UNIT_RECRUITMENT_TIME_",
	"_MODIFIER_UNIT_START_EXPERIENCE_",
	"_MODIFIER_UNIT_REPAIR_",
	"_MODIFIER_COUNTER_INTELLIGENCE_",
	"_MODIFIER_COUNTER_ESPIONAGE_",
	"_MODIFIER_THREAT_IMPACT_",
	"_MODIFIER_PEACE_OFFMAP_INTEL_",
	"_MODIFIER_OFFMAP_LAND_INTEL_",
	"_MODIFIER_OFFMAP_NAVAL_INTEL_",
	"_MODIFIER_OFFMAP_INDUSTRY_INTEL_",
	"_MODIFIER_OFFMAP_POLITICAL_INTEL_",
	"_MODIFIER_COMBAT_MOVEMENT_SPEED_",
	"_MODIFIER_ATTACK_REINFORCE_CHANCE_",
	"_MODIFIER_DEFEND_REINFORCE_CHANCE_",
	"_MODIFIER_COMBAT_WIDTH_",
	"_MODIFIER_ORG_REGAIN_",
	"_MODIFIER_NATIONAL_UNITY_EFFECT_",
	"_MODIFIER_RULING_PARTY_SUPPORT_",
	"_MODIFIER_LAND_ORGANISATION_",
	"_MODIFIER_AIR_ORGANISATION_",
	"_MODIFIER_NAVAL_ORGANISATION_",
	"_MODIFIER_RESEARCH_EFFICIENCY_",
	"_MODIFIER_INDUSTRIAL_EFFICIENCY_",
	"_MODIFIER_LOCAL_ANTI_AIR_",
	"_MODIFIER_LOCAL_PARTISAN_SUPPORT_",
	"_MODIFIER_RESERVES_PENALTY_SIZE_",
	"_MODIFIER_NEUTRALITY_CHANGE_",
	"_MODIFIER_PARTISAN_EFFICENCY_",
	"_MODIFIER_NAVAL_BASE_EFFICIENCY_",
	"_MODIFIER_SUPPLY_THROUGHPUT_",
	"_MODIFIER_OFFICER_RECRUITMENT_",
};
constexpr int LUA_CONSTANT_COUNT = static_cast<int>(sizeof LUA_CONSTANT_NAMES / sizeof LUA_CONSTANT_NAMES[0]);
// The array takes its size from its initialisers, so a name added or dropped by accident stops the
// build here. Only the count is checked; two names swapped would still compile.
static_assert(LUA_CONSTANT_COUNT == 82);

// The registry owns its definitions, and frees whatever is left of them at exit.
struct SRegistry
{
	// DeleteAll empties the vector after deleting, so a registry already shut down leaves nothing
	// here to delete twice.
	~SRegistry()
	{
		for (CModifierDefinition* definition : m_Definitions)
			delete definition;
	}
	// The position in this vector is the definition's index, so entries are only appended, or all
	// cleared at once.
	std::vector<CModifierDefinition*> m_Definitions;
	// By keyword id: one more than the index of the first definition of that keyword, 0
	// for none; lookups by keyword run for every unit every hour.
	std::vector<int> m_ByKeyword;
};

// The registry once made; null before the first use.
SRegistry* g_pRegistry = nullptr;

// Every access that may be the first comes through here, since this call is what creates the
// registry and sets the shortcut pointer.
SRegistry& RegistryRecord()
{
	// A local static is made on the first call, so code running during static initialisation can
	// already use the registry.
	static SRegistry registry;
	g_pRegistry = &registry;
	return registry;
}

// Gives the definitions alone. A caller that changes the vector through this must keep m_ByKeyword
// in step, as DeleteAll does.
std::vector<CModifierDefinition*>& Registry()
{
	return RegistryRecord().m_Definitions;
}
}  // namespace

// Only fills the fields; the object is not registered by being made. The index is taken as given,
// so the caller must pass the position that Register will give it.
CModifierDefinition::CModifierDefinition(int keyword, int index, const CString& key, bool percent, bool positiveIsGood)
	: m_Key(key), m_Keyword(keyword), m_Index(index), m_Percent(percent), m_PositiveIsGood(positiveIsGood)
{
}

CModifierDefinition::~CModifierDefinition() = default;

bool CModifierDefinition::IsValid() const
{
	return true;
}

void CModifierDefinition::InitDefinitions()
{
	// Makes repeated calls harmless: a second pass would append the built-in types again at
	// positions 86 and up while their index fields said 0 and up. After DeleteAll the registry is
	// empty, and a new call builds it again.
	if (!Registry().empty())
		return;
	// Saves regrowth during the loop; types added later can still make the vector grow.
	Registry().reserve(MODIFIER_BUILT_IN_COUNT);
	for (int index = 0; index < MODIFIER_BUILT_IN_COUNT; ++index)
	{
		const SBuiltInType& type = BUILT_IN_TYPES[index];
		// The loop counter equals the registry's size at this point, because the registry started
		// empty and each pass appends one definition. That keeps index and position equal.
		Register(new CModifierDefinition(GetKeywordId(type.m_Keyword), index, type.m_Key, type.m_Percent,
		                                 type.m_PositiveIsGood));
	}
}

int CModifierDefinition::GetCount()
{
	// Without the guarded static once the registry is made: every value read asks this.
	const SRegistry* registry = g_pRegistry;
	// Both branches reach the same object; the slower one runs only before the registry is first
	// used, and creates it.
	return static_cast<int>((registry != nullptr ? *registry : RegistryRecord()).m_Definitions.size());
}

CModifierDefinition* CModifierDefinition::Get(int index)
{
	return Registry()[static_cast<size_t>(index)];
}

CModifierDefinition* CModifierDefinition::Find(int index)
{
	// Covers run-time types as well, since the bound is the current count and not the built-in
	// one.
	if (index < 0 || index >= GetCount())
		return nullptr;
	return Get(index);
}

CModifierDefinition* CModifierDefinition::FindByKeyword(int keyword)
{
	const SRegistry& registry = RegistryRecord();
	// The table reaches only as far as the highest keyword registered, so a larger id is simply
	// unknown. The negative test comes first because the cast would turn -1 into a huge number.
	if (keyword < 0 || static_cast<size_t>(keyword) >= registry.m_ByKeyword.size())
		return nullptr;
	const int slot = registry.m_ByKeyword[static_cast<size_t>(keyword)];
	// Slots are one-based so that 0 can mean "none": slot 16 stands for index 15, MODIFIER_IC.
	return slot > 0 ? registry.m_Definitions[static_cast<size_t>(slot - 1)] : nullptr;
}

void CModifierDefinition::Register(CModifierDefinition* definition)
{
	SRegistry& registry = RegistryRecord();
	// Appended before the keyword is looked at, so a definition with a negative keyword is still
	// owned and reachable by index, though not by keyword.
	registry.m_Definitions.push_back(definition);
	const int keyword = definition->m_Keyword;
	if (keyword < 0)
		return;
	// Grows the table just enough, with empty slots in between: keyword 120 on a table of 50 gives
	// 121 entries, the last valid position being 120.
	if (static_cast<size_t>(keyword) >= registry.m_ByKeyword.size())
		registry.m_ByKeyword.resize(static_cast<size_t>(keyword) + 1, 0);
	// The first definition of a keyword is the one found.
	int& slot = registry.m_ByKeyword[static_cast<size_t>(keyword)];
	// The size already counts the new definition, so it is its index plus one, the form
	// FindByKeyword expects. A later definition with the same keyword leaves the slot alone.
	if (slot == 0)
		slot = static_cast<int>(registry.m_Definitions.size());
}

int CModifierDefinition::RegisterRunTimeType(int keyword, const CString& key, bool percent, bool positiveIsGood)
{
	// Must come before the count is read. With an empty registry, the new type would otherwise
	// take index 0 and InitDefinitions would then do nothing; this way the first run-time type
	// gets 86.
	InitDefinitions();
	const int index = GetCount();
	Register(new CModifierDefinition(keyword, index, key, percent, positiveIsGood));
	return index;
}

// Pointers handed out by Get, Find or FindByKeyword dangle after this. The null definition is
// untouched.
void CModifierDefinition::DeleteAll()
{
	for (CModifierDefinition* definition : Registry())
		delete definition;
	Registry().clear();
	// Slots left behind would point into the emptied vector, and FindByKeyword would read past its
	// end.
	RegistryRecord().m_ByKeyword.clear();
}

CModifierDefinition* CModifierDefinition::GetNullDefinition()
{
	// The smart pointer is const, not the object, so callers get a mutable definition. They must
	// not delete it.
	static const std::unique_ptr<CNullModifier> definition = std::make_unique<CNullModifier>();
	return definition.get();
}

CString CModifierDefinition::GetLocalisedName() const
{
	// Looked up anew on each call, with the text settings of that moment; nothing is cached.
	return CLocalisedText(m_Key).Format(CSettings::GetTextSettings());
}

// Index 0 is also that of MODIFIER_MINIMUM_REVOLT_RISK, so test IsValid, not the index, to tell
// the null definition from a real type.
CNullModifier::CNullModifier() : CModifierDefinition(KW_none, 0, "NONE", false, false)
{
}

bool CNullModifier::IsValid() const
{
	return false;
}

const char* GetModifierLuaConstantName(int index)
{
	// Index 81 gives "_MODIFIER_OFFICER_RECRUITMENT_", 82 gives null; run-time types, from 86 up,
	// give null too.
	if (index < 0 || index >= LUA_CONSTANT_COUNT)
		return nullptr;
	return LUA_CONSTANT_NAMES[index];
}
