/*
 * Turns one statement of an effect block into an effect object and appends it to the parent
 * effect. The key is tried as a fixed keyword, then as the name of a definition, and last, when
 * its value is a block, as a scope to enter. The kind found this way picks the class to make and,
 * through its KIND_TABLE row, how the value is read. Definitions are looked up while the statement
 * is read, so the databases and the map must be filled before the scripts that name their entries.
 * The one state kept here is the index of keywords by id, built on first use.
 */
#include "effects/effectfactory.h"

#include "effects/blockeffects.h"
#include "effects/countryeffects.h"
#include "effects/diplomaticeffects.h"
#include "effects/eventeffects.h"
#include "effects/flageffects.h"
#include "effects/politicseffects.h"
#include "effects/provinceeffects.h"
#include "effects/scopeeffects.h"
#include "effects/scripteffect.h"
#include "effects/troopeffects.h"
#include "effects/valueeffects.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "rebels/rebeltype.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "triggers/eventscope.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// Every kind of statement the factory knows: the fixed keywords, then the kinds whose
// key is the name of a definition, then the scope keys.
enum EEffectKind
{
	// These values are not indexes into KIND_TABLE: rows are found by comparing m_Kind, so the two
	// orders may differ. EFFECT_CHANGE_TAG, for instance, follows EFFECT_LEAVE_FACTION here, while
	// its row follows create_alliance. A new kind needs an enumerator here, a row in the table and
	// a case in CreateEffect.
	EFFECT_CAPITAL,
	EFFECT_CREATE_REVOLT,
	EFFECT_REMOVE_FOW,
	EFFECT_COUNTRY_EVENT,
	EFFECT_PROVINCE_EVENT,
	EFFECT_KILL_LEADER,
	EFFECT_REMOVE_MINISTER,
	EFFECT_NATIONAL_UNITY,
	EFFECT_SUPPLIES,
	EFFECT_MONEY,
	EFFECT_CRUDE_OIL,
	EFFECT_METAL,
	EFFECT_ENERGY,
	EFFECT_RARE_MATERIALS,
	EFFECT_MANPOWER,
	EFFECT_WAR_EXHAUSTION,
	EFFECT_CHANGE_MANPOWER,
	EFFECT_REVOLT_RISK,
	EFFECT_NEUTRALITY,
	EFFECT_DISSENT,
	EFFECT_ORGANISATION,
	EFFECT_POPULARITY,
	EFFECT_SPLIT_TROOPS,
	EFFECT_FIXED_AI_STRATEGY,
	EFFECT_FORM_GOVERNMENT_IN_EXILE,
	EFFECT_WAR,
	EFFECT_CHANGE_CONTROLLER,
	EFFECT_CREATE_ALLIANCE,
	EFFECT_GUARANTEE,
	EFFECT_END_GUARANTEE,
	EFFECT_MILITARY_ACCESS,
	EFFECT_END_MILITARY_ACCESS,
	EFFECT_NON_AGGRESSION_PACT,
	EFFECT_END_NON_AGGRESSION_PACT,
	EFFECT_LEAVE_ALLIANCE,
	EFFECT_END_WAR,
	EFFECT_CREATE_VASSAL,
	EFFECT_CASUS_BELLI,
	EFFECT_ADD_CASUS_BELLI,
	EFFECT_SECEDE_PROVINCE,
	EFFECT_INHERIT,
	EFFECT_SURRENDER_INHERIT,
	EFFECT_RELEASE,
	EFFECT_ADD_CORE,
	EFFECT_REMOVE_CORE,
	EFFECT_RELEASE_VASSAL,
	EFFECT_GOVERNMENT,
	EFFECT_JOIN_FACTION,
	EFFECT_LEAVE_FACTION,
	EFFECT_CHANGE_TAG,
	EFFECT_REMOVE_PROVINCE_MODIFIER,
	EFFECT_REMOVE_COUNTRY_MODIFIER,
	EFFECT_SET_COUNTRY_FLAG,
	EFFECT_CLR_COUNTRY_FLAG,
	EFFECT_SET_PROVINCE_FLAG,
	EFFECT_CLR_PROVINCE_FLAG,
	EFFECT_SET_GLOBAL_FLAG,
	EFFECT_CLR_GLOBAL_FLAG,
	EFFECT_CHANGE_PROVINCE_NAME,
	EFFECT_LOAD_OOB,
	EFFECT_ADD_PROVINCE_MODIFIER,
	EFFECT_ADD_COUNTRY_MODIFIER,
	EFFECT_RELATION,
	EFFECT_THREAT,
	EFFECT_SET_VARIABLE,
	EFFECT_CHANGE_VARIABLE,
	EFFECT_ADD_AI_STRATEGY,
	EFFECT_RANDOM,
	EFFECT_RANDOM_LIST,
	EFFECT_ANY_COUNTRY,
	EFFECT_RANDOM_COUNTRY,
	EFFECT_ANY_OWNED,
	EFFECT_RANDOM_OWNED,
	EFFECT_ANY_NEIGHBOR_PROVINCE,
	EFFECT_RANDOM_NEIGHBOR_PROVINCE,
	EFFECT_RANDOM_EMPTY_NEIGHBOR_PROVINCE,
	EFFECT_ANY_NEIGHBOR_COUNTRY,
	// Keys that name a definition.
	EFFECT_REPLACE_MINISTER,
	// From here to EFFECT_ADD_SUB_UNIT the kind alone does not say what to make: the definition
	// found for the key goes with it in SNamedDefinition.
	EFFECT_BUILDING,
	EFFECT_IDEOLOGY,
	EFFECT_TECHNOLOGY,
	EFFECT_CREATE_REBELS,
	EFFECT_REGION,
	EFFECT_ADD_SUB_UNIT,
	// A scope to enter.
	EFFECT_CONTEXT,
};

// How the value of the statement is read.
enum EValueForm
{
	FORM_VALUE,  // one token, through ReadValue
	FORM_BLOCK,  // a block, through ReadBlock
};

// One row joins what a statement is called, what is made for it and how its value is read. A row
// with null text can't be reached by keyword; its kind comes from FindNamedKind or from the scope
// fallback, and the row then serves to give the form.
struct SEffectKind
{
	const char* m_Text;  // the fixed keyword; null for the kinds of names and scopes
	EEffectKind m_Kind;
	EValueForm m_Form;
};

// The effect language. Append new rows; a kind's row says how its value is read.
constexpr SEffectKind KIND_TABLE[] = {
	{"capital", EFFECT_CAPITAL, FORM_VALUE},
	{"create_revolt", EFFECT_CREATE_REVOLT, FORM_VALUE},
	{"remove_fow", EFFECT_REMOVE_FOW, FORM_VALUE},
	{"country_event", EFFECT_COUNTRY_EVENT, FORM_VALUE},
	{"province_event", EFFECT_PROVINCE_EVENT, FORM_VALUE},
	{"kill_leader", EFFECT_KILL_LEADER, FORM_VALUE},
	{"remove_minister", EFFECT_REMOVE_MINISTER, FORM_VALUE},
	{"national_unity", EFFECT_NATIONAL_UNITY, FORM_VALUE},
	{"supplies", EFFECT_SUPPLIES, FORM_VALUE},
	{"money", EFFECT_MONEY, FORM_VALUE},
	{"crude_oil", EFFECT_CRUDE_OIL, FORM_VALUE},
	{"metal", EFFECT_METAL, FORM_VALUE},
	{"energy", EFFECT_ENERGY, FORM_VALUE},
	{"rare_materials", EFFECT_RARE_MATERIALS, FORM_VALUE},
	{"manpower", EFFECT_MANPOWER, FORM_VALUE},
	{"war_exhaustion", EFFECT_WAR_EXHAUSTION, FORM_VALUE},
	{"change_manpower", EFFECT_CHANGE_MANPOWER, FORM_VALUE},
	{"revolt_risk", EFFECT_REVOLT_RISK, FORM_VALUE},
	{"neutrality", EFFECT_NEUTRALITY, FORM_VALUE},
	{"dissent", EFFECT_DISSENT, FORM_VALUE},
	{"organisation", EFFECT_ORGANISATION, FORM_VALUE},
	{"popularity", EFFECT_POPULARITY, FORM_VALUE},
	{"split_troops", EFFECT_SPLIT_TROOPS, FORM_VALUE},
	{"fixed_ai_strategy", EFFECT_FIXED_AI_STRATEGY, FORM_VALUE},
	{"form_government_in_exile", EFFECT_FORM_GOVERNMENT_IN_EXILE, FORM_VALUE},
	{"war", EFFECT_WAR, FORM_VALUE},
	{"change_controller", EFFECT_CHANGE_CONTROLLER, FORM_VALUE},
	{"create_alliance", EFFECT_CREATE_ALLIANCE, FORM_VALUE},
	{"change_tag", EFFECT_CHANGE_TAG, FORM_VALUE},
	{"guarantee", EFFECT_GUARANTEE, FORM_VALUE},
	{"end_guarantee", EFFECT_END_GUARANTEE, FORM_VALUE},
	{"military_access", EFFECT_MILITARY_ACCESS, FORM_VALUE},
	{"end_military_access", EFFECT_END_MILITARY_ACCESS, FORM_VALUE},
	{"non_aggression_pact", EFFECT_NON_AGGRESSION_PACT, FORM_VALUE},
	{"end_non_aggression_pact", EFFECT_END_NON_AGGRESSION_PACT, FORM_VALUE},
	{"leave_alliance", EFFECT_LEAVE_ALLIANCE, FORM_VALUE},
	{"end_war", EFFECT_END_WAR, FORM_VALUE},
	{"create_vassal", EFFECT_CREATE_VASSAL, FORM_VALUE},
	{"casus_belli", EFFECT_CASUS_BELLI, FORM_VALUE},
	{"add_casus_belli", EFFECT_ADD_CASUS_BELLI, FORM_VALUE},
	{"secede_province", EFFECT_SECEDE_PROVINCE, FORM_VALUE},
	{"inherit", EFFECT_INHERIT, FORM_VALUE},
	{"surrender_inherit", EFFECT_SURRENDER_INHERIT, FORM_VALUE},
	{"release", EFFECT_RELEASE, FORM_VALUE},
	{"add_core", EFFECT_ADD_CORE, FORM_VALUE},
	{"remove_core", EFFECT_REMOVE_CORE, FORM_VALUE},
	{"release_vassal", EFFECT_RELEASE_VASSAL, FORM_VALUE},
	{"government", EFFECT_GOVERNMENT, FORM_VALUE},
	{"join_faction", EFFECT_JOIN_FACTION, FORM_VALUE},
	{"leave_faction", EFFECT_LEAVE_FACTION, FORM_VALUE},
	{"remove_province_modifier", EFFECT_REMOVE_PROVINCE_MODIFIER, FORM_VALUE},
	{"remove_country_modifier", EFFECT_REMOVE_COUNTRY_MODIFIER, FORM_VALUE},
	{"set_country_flag", EFFECT_SET_COUNTRY_FLAG, FORM_VALUE},
	{"clr_country_flag", EFFECT_CLR_COUNTRY_FLAG, FORM_VALUE},
	{"set_province_flag", EFFECT_SET_PROVINCE_FLAG, FORM_VALUE},
	{"clr_province_flag", EFFECT_CLR_PROVINCE_FLAG, FORM_VALUE},
	{"set_global_flag", EFFECT_SET_GLOBAL_FLAG, FORM_VALUE},
	{"clr_global_flag", EFFECT_CLR_GLOBAL_FLAG, FORM_VALUE},
	{"change_province_name", EFFECT_CHANGE_PROVINCE_NAME, FORM_VALUE},
	{"load_oob", EFFECT_LOAD_OOB, FORM_VALUE},
	{"add_province_modifier", EFFECT_ADD_PROVINCE_MODIFIER, FORM_BLOCK},
	{"add_country_modifier", EFFECT_ADD_COUNTRY_MODIFIER, FORM_BLOCK},
	{"relation", EFFECT_RELATION, FORM_BLOCK},
	{"threat", EFFECT_THREAT, FORM_BLOCK},
	{"set_variable", EFFECT_SET_VARIABLE, FORM_BLOCK},
	{"change_variable", EFFECT_CHANGE_VARIABLE, FORM_BLOCK},
	{"add_ai_strategy", EFFECT_ADD_AI_STRATEGY, FORM_BLOCK},
	{"random", EFFECT_RANDOM, FORM_BLOCK},
	{"random_list", EFFECT_RANDOM_LIST, FORM_BLOCK},
	{"any_country", EFFECT_ANY_COUNTRY, FORM_BLOCK},
	{"random_country", EFFECT_RANDOM_COUNTRY, FORM_BLOCK},
	{"any_owned", EFFECT_ANY_OWNED, FORM_BLOCK},
	{"random_owned", EFFECT_RANDOM_OWNED, FORM_BLOCK},
	{"any_neighbor_province", EFFECT_ANY_NEIGHBOR_PROVINCE, FORM_BLOCK},
	{"random_neighbor_province", EFFECT_RANDOM_NEIGHBOR_PROVINCE, FORM_BLOCK},
	{"random_empty_neighbor_province", EFFECT_RANDOM_EMPTY_NEIGHBOR_PROVINCE, FORM_BLOCK},
	{"any_neighbor_country", EFFECT_ANY_NEIGHBOR_COUNTRY, FORM_BLOCK},
	{nullptr, EFFECT_REPLACE_MINISTER, FORM_VALUE},
	{nullptr, EFFECT_BUILDING, FORM_VALUE},
	{nullptr, EFFECT_IDEOLOGY, FORM_BLOCK},
	{nullptr, EFFECT_TECHNOLOGY, FORM_VALUE},
	{nullptr, EFFECT_CREATE_REBELS, FORM_VALUE},
	{nullptr, EFFECT_REGION, FORM_BLOCK},
	{nullptr, EFFECT_ADD_SUB_UNIT, FORM_VALUE},
	{nullptr, EFFECT_CONTEXT, FORM_BLOCK},
};

// Counts all rows, those with null text included, so it bounds loops over the table but is not the
// number of keywords: 85 rows against 77 keywords.
constexpr int KIND_COUNT = static_cast<int>(sizeof(KIND_TABLE) / sizeof(KIND_TABLE[0]));

// The definition a key names, for the kinds made from a name, and the key itself (for a
// scope to enter).
struct SNamedDefinition
{
	// Set by ReadEffectStatement for every statement. It must not be null for EFFECT_CONTEXT,
	// where CreateEffect dereferences it.
	const CToken* m_pKey = nullptr;
	// Of the definition pointers from here on, at most one ends up non-null: the search stops at
	// its first hit, and a miss stores null again. The field that is set always matches the kind
	// reported with it.
	const CGovernmentPosition* m_pPosition = nullptr;
	const CBuilding* m_pBuilding = nullptr;
	const CIdeology* m_pIdeology = nullptr;
	const CTechnology* m_pTechnology = nullptr;
	const CRebelType* m_pRebelType = nullptr;
	const CRegion* m_pRegion = nullptr;
	const CSubUnitDefinition* m_pSubUnit = nullptr;
};

// The one place where effect objects are made: the new, unread effect of the kind, or
// null for a kind whose class is not there yet.
CScriptEffect* CreateEffect(EEffectKind kind, const SNamedDefinition& named)
{
	// There is no default label, so a kind without a case drops out of the switch to the null
	// return, which the caller must handle.
	switch (kind)
	{
	case EFFECT_CAPITAL: return new CCapitalEffect;
	case EFFECT_CREATE_REVOLT: return new CCreateRevoltEffect;
	case EFFECT_REMOVE_FOW: return new CRemoveFoWEffect;
	case EFFECT_COUNTRY_EVENT: return new CCountryEventEffect;
	case EFFECT_PROVINCE_EVENT: return new CProvinceEventEffect;
	case EFFECT_REMOVE_MINISTER: return new CRemoveMinisterEffect;
	case EFFECT_NATIONAL_UNITY: return new CNationalUnityEffect;
	case EFFECT_SUPPLIES: return new CSuppliesPoolEffect;
	case EFFECT_MONEY: return new CMoneyPoolEffect;
	case EFFECT_CRUDE_OIL: return new COilPoolEffect;
	case EFFECT_METAL: return new CMetalPoolEffect;
	case EFFECT_ENERGY: return new CEnergyPoolEffect;
	case EFFECT_RARE_MATERIALS: return new CRareMaterialsPoolEffect;
	case EFFECT_MANPOWER: return new CManpowerEffect;
	case EFFECT_WAR_EXHAUSTION: return new CWarexhaustionEffect;
	case EFFECT_CHANGE_MANPOWER: return new CChangeManpowerEffect;
	case EFFECT_REVOLT_RISK: return new CRevoltRiskEffect;
	case EFFECT_NEUTRALITY: return new CNeutralityEffect;
	case EFFECT_DISSENT: return new CDissentEffect;
	case EFFECT_ORGANISATION: return new COrganisationEffect;
	case EFFECT_POPULARITY: return new CPopularityEffect;
	case EFFECT_FIXED_AI_STRATEGY: return new CFixedAIStrategyEffect;
	case EFFECT_FORM_GOVERNMENT_IN_EXILE: return new CFormGovernmentInExileAction;
	case EFFECT_WAR: return new CWarEffect;
	case EFFECT_CHANGE_CONTROLLER: return new CChangeControllerEffect;
	case EFFECT_CREATE_ALLIANCE: return new CCreateAllianceEffect;
	case EFFECT_CHANGE_TAG: return new CChangeTagEffect;
	case EFFECT_GUARANTEE: return new CGuaranteeEffect;
	case EFFECT_END_GUARANTEE: return new CEndGuaranteeEffect;
	case EFFECT_MILITARY_ACCESS: return new CGrantMilitaryAccessEffect;
	case EFFECT_END_MILITARY_ACCESS: return new CRevokeMilitaryAccessEffect;
	case EFFECT_NON_AGGRESSION_PACT: return new CStartNonAggressionEffect;
	case EFFECT_END_NON_AGGRESSION_PACT: return new CEndNonAggressionEffect;
	case EFFECT_LEAVE_ALLIANCE: return new CLeaveAllianceEffect;
	case EFFECT_END_WAR: return new CEndWarEffect;
	case EFFECT_CREATE_VASSAL: return new CCreateVassalEffect;
	case EFFECT_CASUS_BELLI: return new CCasusBelliEffect;
	case EFFECT_ADD_CASUS_BELLI: return new CReversedCasusBelliEffect;
	case EFFECT_SECEDE_PROVINCE: return new CSecedeProvinceEffect;
	case EFFECT_INHERIT: return new CInheritEffect;
	case EFFECT_SURRENDER_INHERIT: return new CSurrenderInheritEffect;
	case EFFECT_RELEASE: return new CReleaseEffect;
	case EFFECT_ADD_CORE: return new CAddCoreEffect;
	case EFFECT_REMOVE_CORE: return new CRemCoreEffect;
	case EFFECT_RELEASE_VASSAL: return new CReleaseVassalEffect;
	case EFFECT_GOVERNMENT: return new CGovernmentEffect;
	case EFFECT_JOIN_FACTION: return new CJoinFactionEffect;
	case EFFECT_LEAVE_FACTION: return new CLeaveFactionEffect;
	case EFFECT_REMOVE_PROVINCE_MODIFIER: return new CRemoveProvinceModifierEffect;
	case EFFECT_REMOVE_COUNTRY_MODIFIER: return new CRemoveCountryModifierEffect;
	case EFFECT_SET_COUNTRY_FLAG: return new CSetCountryFlagEffect;
	case EFFECT_CLR_COUNTRY_FLAG: return new CClrCountryFlagEffect;
	case EFFECT_SET_PROVINCE_FLAG: return new CSetProvinceFlagEffect;
	case EFFECT_CLR_PROVINCE_FLAG: return new CClrProvinceFlagEffect;
	case EFFECT_SET_GLOBAL_FLAG: return new CSetGlobalFlagEffect;
	case EFFECT_CLR_GLOBAL_FLAG: return new CClrGlobalFlagEffect;
	case EFFECT_CHANGE_PROVINCE_NAME: return new CRenameProvinceEffect;
	case EFFECT_LOAD_OOB: return new CLoadOOBEffect;
	case EFFECT_ADD_PROVINCE_MODIFIER: return new CAddProvinceModifierEffect;
	case EFFECT_ADD_COUNTRY_MODIFIER: return new CAddCountryModifierEffect;
	case EFFECT_RELATION: return new CRelationEffect;
	case EFFECT_THREAT: return new CThreatEffect;
	case EFFECT_SET_VARIABLE: return new CSetVariableEffect;
	case EFFECT_CHANGE_VARIABLE: return new CChangeVariableEffect;
	case EFFECT_ADD_AI_STRATEGY: return new CAddAIStrategyEffect;
	// The kinds made from a name pass their definition to the constructor, because the key is not
	// part of the value the effect reads later. Each case must use the field that FindNamedKind
	// fills for that same kind; any other field is null.
	case EFFECT_REPLACE_MINISTER: return new CReplaceMinisterEffect(named.m_pPosition);
	case EFFECT_BUILDING: return new CBuildingEffect(named.m_pBuilding);
	case EFFECT_IDEOLOGY: return new CAllOrganisationPopularityEffect(named.m_pIdeology);
	case EFFECT_TECHNOLOGY: return new CTechnologyInvestmentEffect(named.m_pTechnology);
	case EFFECT_CREATE_REBELS: return new CCreateRebelsEffect(named.m_pRebelType);
	case EFFECT_ADD_SUB_UNIT: return new CAddSubUnitEffect(named.m_pSubUnit);
	case EFFECT_KILL_LEADER: return new CKillLeaderEffect;
	case EFFECT_SPLIT_TROOPS: return new CSplitTroopsEffect;
	case EFFECT_RANDOM: return new CRandomEffect;
	case EFFECT_RANDOM_LIST: return new CRandomListEffect;
	case EFFECT_ANY_COUNTRY: return new CAnyCountryEffect;
	case EFFECT_RANDOM_COUNTRY: return new CRandomCountryEffect;
	case EFFECT_ANY_OWNED: return new CAnyOwnedEffect;
	case EFFECT_RANDOM_OWNED: return new CRandomOwnedEffect;
	case EFFECT_ANY_NEIGHBOR_PROVINCE: return new CAnyNeighborProvinceEffect;
	case EFFECT_RANDOM_NEIGHBOR_PROVINCE: return new CRandomNeighborProvinceEffect;
	case EFFECT_RANDOM_EMPTY_NEIGHBOR_PROVINCE: return new CRandomEmptyNeighborProvinceEffect;
	case EFFECT_ANY_NEIGHBOR_COUNTRY: return new CAnyNeighborCountryEffect;
	case EFFECT_REGION: return new CRegionScopeEffect(named.m_pRegion);
	// The scope key itself is the argument here, since no definition stands behind it.
	case EFFECT_CONTEXT: return new CContextEffect(*named.m_pKey);
	}
	// The caller takes null as a request to skip the statement's value, not as an error.
	return nullptr;
}

// The row of a kind, by linear search; the first match wins, so a kind should have one row.
const SEffectKind& KindOf(EEffectKind kind)
{
	for (const SEffectKind& row : KIND_TABLE)
		if (row.m_Kind == kind)
			return row;
	// Reached just by a kind without a row, which would then be read in the form of the first row,
	// as a single token. Every enumerator has a row now, and a new one must get its own, above all
	// if it takes a block.
	return KIND_TABLE[0];
}

// The fixed keywords by token id, sorted, made once: a keyword that is not built in
// becomes a run-time keyword here, so that every fixed keyword has an id.
struct SKeywordEntry
{
	// The token id, by which the list is sorted and searched.
	int m_Id;
	// The index into KIND_TABLE. It is stored because sorting by id loses the order of the table.
	int m_Row;
};

// The sorted index behind FindKeywordById. After the one-time build the vector is not changed
// again, so pointers to its entries stay valid for the rest of the run.
const std::vector<SKeywordEntry>& GetKeywordsById()
{
	static std::vector<SKeywordEntry> keywords;
	static std::once_flag once;
	// call_once makes a second thread that arrives during the build wait for it to end, so no
	// caller sees a half-filled or unsorted list.
	std::call_once(once, [] {
		// Rows with null text are left out: their keys are names from the databases or scopes, and
		// registering them needs a text they don't have.
		for (int row = 0; row < KIND_COUNT; ++row)
			if (KIND_TABLE[row].m_Text != nullptr)
				keywords.push_back({GetOrAddKeywordId(KIND_TABLE[row].m_Text), row});
		// The ids follow the keyword registry and not the table, so the list has to be sorted
		// before lower_bound can be used on it.
		std::sort(keywords.begin(), keywords.end(),
		          [](const SKeywordEntry& a, const SKeywordEntry& b) { return a.m_Id < b.m_Id; });
	});
	return keywords;
}

// Finds the entry of an id by binary search, or null when the id belongs to no effect keyword.
const SKeywordEntry* FindKeywordById(int id)
{
	const std::vector<SKeywordEntry>& keywords = GetKeywordsById();
	const auto found = std::lower_bound(keywords.begin(), keywords.end(), id,
	                                    [](const SKeywordEntry& entry, int wanted) { return entry.m_Id < wanted; });
	// lower_bound gives the first entry whose id is not less than the one wanted, so equality must
	// still be checked. With ids 12, 40 and 77, a search for 40 stops at 40 and matches, one for
	// 50 stops at 77 and gives null, and one for 90 reaches the end and gives null.
	return found != keywords.end() && found->m_Id == id ? &*found : nullptr;
}

// The fixed keyword of the statement's key. A word the lexer met before it became a
// keyword carries no keyword id: its text is looked up again.
const SKeywordEntry* FindKeyword(const CToken& key)
{
	// The quick way: a key that already carries its keyword id needs no text lookup. This call
	// also builds the index on first use, so the run-time keywords are registered before the text
	// lookup below asks for them.
	if (const SKeywordEntry* entry = FindKeywordById(key.GetId()))
		return entry;
	// Just string tokens are looked up by text. An id of 0 means that the text is no keyword; a
	// non-zero id may still belong to a keyword of another part of the language, in which case
	// FindKeywordById gives null.
	if (key.Is(TOKEN_STRING))
		if (const int id = LookupKeyword(key.GetText(), static_cast<size_t>(key.GetLength())); id != 0)
			return FindKeywordById(id);
	// Null sends the caller on to the names of definitions.
	return nullptr;
}

// The kind of a key that is no fixed keyword, from the definitions it may name, in the
// order: government positions, buildings, ideologies, technologies, rebel types,
// regions, sub-unit types; false when it names none.
bool FindNamedKind(const CToken& key, EEffectKind& kind, SNamedDefinition& named)
{
	// Government positions are searched by keyword id, unlike the other definitions, which are
	// searched by the text of the key.
	const int keyword = LookupKeyword(key.GetText(), static_cast<size_t>(key.GetLength()));
	// A text that is no keyword can't name a position, so that search is skipped and the position
	// stays null.
	if (keyword != 0)
		if ((named.m_pPosition = CGovernmentPositionDataBase::GetInstance().FindByKeyword(keyword)) != nullptr)
		{
			kind = EFFECT_REPLACE_MINISTER;
			return true;
		}
	// From here on the key is compared as text with the names in each database.
	const CString name = key.GetString();
	// Each condition stores its result and tests it, and the first hit ends the chain, so the
	// order settles a name used twice: one that is both a building and a technology reads as the
	// building. Regions are searched just when a map exists; without one the chain goes on to the
	// sub-unit types.
	if ((named.m_pBuilding = CBuildingDataBase::GetInstance().FindBuilding(name)) != nullptr)
		kind = EFFECT_BUILDING;
	else if ((named.m_pIdeology = CIdeologyDataBase::GetInstance().FindIdeology(name)) != nullptr)
		kind = EFFECT_IDEOLOGY;
	else if ((named.m_pTechnology = CTechnologyDataBase::GetInstance().FindTechnology(name)) != nullptr)
		kind = EFFECT_TECHNOLOGY;
	else if ((named.m_pRebelType = CRebelTypeDataBase::GetInstance().Find(name)) != nullptr)
		kind = EFFECT_CREATE_REBELS;
	else if (CMap* map = CMap::GetInstance(); map != nullptr && (named.m_pRegion = map->FindRegion(name)) != nullptr)
		kind = EFFECT_REGION;
	else if ((named.m_pSubUnit = CSubUnitDataBase::GetInstance().Find(name)) != nullptr)
		kind = EFFECT_ADD_SUB_UNIT;
	else
		return false;
	// A hit in the chain has set both the kind and its definition; on the false return above, the
	// kind keeps the value the caller gave it.
	return true;
}

// The warnings of the setup log: data that reads but does nothing (yet).
void WarnUnknownScope(const CReader& reader)
{
	// Written to the setup log as a warning, while an unknown key without a block goes to the
	// error log: here the statement is still read and gets an effect object.
	MakeLogStream(__FILE__, __LINE__, LOG_SETUP)
		<< "Warning: effect-type '" << reader.GetKey().GetString()
		<< "' names no effect and no scope; its block never runs, in " << reader.GetFileName() << " - line "
		<< reader.GetLineNumber() << "\n";
}

// Lets the child read the statement's value in the form of its kind. A value of the
// wrong form is malformed and skipped whole.
void ReadChildValue(CScriptEffect& child, CReader& reader, EValueForm form)
{
	// Three outcomes follow besides the block: a brace where one token belongs is reported and
	// skipped, a plain token goes to the child, and a missing value leaves the child as it was
	// made.
	if (form == FORM_BLOCK)
		reader.ReadObject(child);
	else if (reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		// The report comes first, while the reader is still at the offending statement. Skipping
		// the block then keeps its contents from being taken for further statements: for "money =
		// { x = 1 }" the inner x is never read as an effect.
		reader.ReportMalformed();
		reader.SkipBlock();
	}
	else if (reader.HasValue())
		child.ReadValue(reader.GetValue());
}
}  // namespace

// Reads the statement the reader stands on and adds its effect to the parent's end, so effects
// keep the order of the script. The key is resolved before any object is made, which lets an
// unknown key return without touching the parent. The last parameter is unused.
void ReadEffectStatement(CScriptEffect& parent, CReader& reader, int)
{
	const CToken& key = reader.GetKey();
	// The kind that holds when neither a keyword nor a definition matches: FindNamedKind changes
	// it just on a hit.
	EEffectKind kind = EFFECT_CONTEXT;
	SNamedDefinition named;
	named.m_pKey = &key;
	// For a definition or a scope the type stays the key's own token id; a fixed keyword replaces
	// it below.
	int type = key.GetId();
	// Fixed keywords come first, so they win over definitions of the same name: a building called
	// "metal" could not be reached by this key, which would read as the metal effect.
	if (const SKeywordEntry* keyword = FindKeyword(key))
	{
		kind = KIND_TABLE[keyword->m_Row].m_Kind;
		// The id comes from the index and not from the key, because a key matched by its text
		// carries a different id. Both ways of finding a keyword thus give the child the same
		// type.
		type = keyword->m_Id;
	}
	else if (!FindNamedKind(key, kind, named))
	{
		// A scope is entered with a block, so an unmatched key with a plain token or no value
		// can't be a scope and counts as an unknown effect.
		if (!reader.HasValue() || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Unknown effect-type '" << key.GetString() << "' in " << reader.GetFileName() << "\n";
			// Nothing has been made at this point, so the parent keeps its effects as they were.
			return;
		}
		kind = EFFECT_CONTEXT;
		// An unknown scope is just warned about. The context effect is made all the same, and
		// reading its block into that object moves the reader past it.
		if (!CScopeTarget(key).IsKnown())
			WarnUnknownScope(reader);
	}

	// The form must come from the row of the final kind, since a definition or a scope has no
	// keyword entry to lead to one.
	const SEffectKind& row = KindOf(kind);
	CScriptEffect* child = CreateEffect(kind, named);
	if (child == nullptr)
	{
		// Without an object to read into, the value is passed over and the parent gets no child.
		reader.SkipBlock();
		return;
	}
	// The child joins the parent while still unread and is not taken out again, so a malformed
	// value leaves an effect in its default state in the list.
	parent.AddTail(child);
	// The type is set before the value is read, so it is already in place while the child reads.
	child->SetType(type);
	ReadChildValue(*child, reader, row.m_Form);
}

// The number of fixed keywords. Rows for definitions and scopes have null text and don't count: 85
// rows less 8 gives 77.
int GetEffectKeywordCount()
{
	int count = 0;
	for (const SEffectKind& row : KIND_TABLE)
		if (row.m_Text != nullptr)
			++count;
	return count;
}

// Tells whether a text is a fixed effect keyword, ignoring case: "Money" matches "money". It
// compares with the table itself and so neither needs nor builds the index of ids. Names of
// definitions and scopes give false, although ReadEffectStatement accepts them as keys.
bool IsEffectKeyword(const char* text)
{
	// The null test must come before the comparison, which would otherwise build a string from a
	// null text for the rows of names and scopes.
	for (const SEffectKind& row : KIND_TABLE)
		if (row.m_Text != nullptr && CString(row.m_Text).CompareNoCase(CString(text)) == 0)
			return true;
	return false;
}
