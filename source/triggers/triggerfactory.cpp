#include "triggers/triggerfactory.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "triggers/leaflines.h"
#include "triggers/triggerenvironment.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "technology/technologydatabase.h"
#include "triggers/agreementtriggers.h"
#include "triggers/countrytriggers.h"
#include "triggers/datetriggers.h"
#include "triggers/militarytriggers.h"
#include "triggers/politicstriggers.h"
#include "triggers/provincefeaturetriggers.h"
#include "triggers/provincetriggers.h"
#include "triggers/scopetriggers.h"
#include "triggers/wartriggers.h"
#include "triggers/trigger.h"
#include "technology/subunitdefinitions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// What the factory makes for a key of the table.
enum ENodeKind
{
	NODE_LEAF_TO_COME,  // a catalogue condition whose class is not built yet
	NODE_LEAF,          // a catalogue condition, made by the entry's maker
	NODE_LEAF_PROVINCE, // the same, whose integer value names a province
	NODE_AND,
	NODE_OR,
	NODE_NOT,
	NODE_ALWAYS,
	NODE_ANY_CORE,
	NODE_ANY_NEIGHBOR_COUNTRY,
	NODE_ANY_NEIGHBOR_PROVINCE,
	NODE_ANY_OWNED_PROVINCE,
	NODE_PROVINCE_ID,
	NODE_TAG,
};

struct SKeyEntry
{
	const char* m_Text;
	ENodeKind m_Kind;
	CTrigger* (*m_Make)() = nullptr;
};

template <class TTrigger>
CTrigger* Make()
{
	return new TTrigger;
}

// Every key of a condition block.
constexpr SKeyEntry KEY_TABLE[] = {
	{"and", NODE_AND},
	{"not", NODE_NOT},
	{"or", NODE_OR},
	{"always", NODE_ALWAYS},
	{"any_core", NODE_ANY_CORE},
	{"any_neighbor_country", NODE_ANY_NEIGHBOR_COUNTRY},
	{"any_neighbor_province", NODE_ANY_NEIGHBOR_PROVINCE},
	{"any_owned_province", NODE_ANY_OWNED_PROVINCE},
	{"province_id", NODE_PROVINCE_ID},
	{"tag", NODE_TAG},
	// Dates, flags, variables, missions and relations.
	{"active_mission", NODE_LEAF_TO_COME},
	{"ai", NODE_LEAF_TO_COME},
	{"check_variable", NODE_LEAF_TO_COME},
	{"date", NODE_LEAF_TO_COME},
	{"exists", NODE_LEAF_TO_COME},
	{"has_global_flag", NODE_LEAF_TO_COME},
	{"is_mission_country", NODE_LEAF_TO_COME},
	{"is_mission_province", NODE_LEAF_TO_COME},
	{"is_threatend", NODE_LEAF_TO_COME},
	{"last_mission", NODE_LEAF_TO_COME},
	{"month", NODE_LEAF_TO_COME},
	{"neighbour", NODE_LEAF_TO_COME},
	{"relation", NODE_LEAF_TO_COME},
	{"remove_fow", NODE_LEAF_TO_COME},
	{"threat", NODE_LEAF_TO_COME},
	{"year", NODE_LEAF_TO_COME},
	// Province ownership and control.
	{"capital", NODE_LEAF_PROVINCE, &Make<CCapitalTrigger>},
	{"controlled_by", NODE_LEAF, &Make<CControlledByTrigger>},
	{"controls", NODE_LEAF_PROVINCE, &Make<CControlsTrigger>},
	{"empty", NODE_LEAF, &Make<CEmptyTrigger>},
	{"has_empty_adjacent_province", NODE_LEAF, &Make<CHasEmptyAdjacentProvinceTrigger>},
	{"is_capital", NODE_LEAF, &Make<CIsCapitalTrigger>},
	{"is_core", NODE_LEAF_PROVINCE, &Make<CIsCoreTrigger>},
	{"owned_by", NODE_LEAF, &Make<COwnedByTrigger>},
	{"owns", NODE_LEAF_PROVINCE, &Make<COwnsTrigger>},
	// Province features, geography, revolts and units.
	{"continent", NODE_LEAF, &Make<CContinentTrigger>},
	{"country_units_in_province", NODE_LEAF, &Make<CCountryUnitsInProvinceTrigger>},
	{"has_building", NODE_LEAF, &Make<CHasBuildingTrigger>},
	{"has_province_flag", NODE_LEAF, &Make<CHasProvinceFlagTrigger>},
	{"has_province_modifier", NODE_LEAF, &Make<CHasProvinceModifierTrigger>},
	{"is_blockaded", NODE_LEAF, &Make<CIsBlockadedTrigger>},
	{"nationalism", NODE_LEAF, &Make<CNationalismTrigger>},
	{"port", NODE_LEAF, &Make<CPortTrigger>},
	{"pure_revolt_risk", NODE_LEAF, &Make<CPureRevoltRiskTrigger>},
	{"region", NODE_LEAF, &Make<CRegionTrigger>},
	{"revolt_risk", NODE_LEAF, &Make<CRevoltRiskTrigger>},
	{"units_in_province", NODE_LEAF, &Make<CUnitsInProvinceTrigger>},
	// Country values.
	{"blockade", NODE_LEAF, &Make<CBlockadeTrigger>},
	{"crude_oil", NODE_LEAF, &Make<CCrudeOilTrigger>},
	{"dissent", NODE_LEAF, &Make<CDissentTrigger>},
	{"energy", NODE_LEAF, &Make<CEnergyTrigger>},
	{"lost_IC", NODE_LEAF, &Make<CLostICTrigger>},
	{"lost_national", NODE_LEAF, &Make<CNationalProvinceTigger>},
	{"manpower", NODE_LEAF, &Make<CManpowerTrigger>},
	{"manpower_percentage", NODE_LEAF, &Make<CManpowerPercentTrigger>},
	{"max_manpower", NODE_LEAF, &Make<CMaxManpowerTrigger>},
	{"max_manpower_greater_than", NODE_LEAF, &Make<CMaxManpowerGreaterThanTrigger>},
	{"metal", NODE_LEAF, &Make<CMetalTrigger>},
	{"money", NODE_LEAF, &Make<CMoneyTrigger>},
	{"national_unity", NODE_LEAF, &Make<CNationalUnityTrigger>},
	{"neutrality", NODE_LEAF, &Make<CNeutralityTrigger>},
	{"num_of_cities", NODE_LEAF, &Make<CNumOfCitiesTrigger>},
	{"num_of_ports", NODE_LEAF, &Make<CNumOfPortsTrigger>},
	{"num_of_revolts", NODE_LEAF, &Make<CNumOfRevoltsTrigger>},
	{"rare_materials", NODE_LEAF, &Make<CRareMaterialsTrigger>},
	{"revolt_percentage", NODE_LEAF, &Make<CNumOfRevoltsFractionTrigger>},
	{"supplies", NODE_LEAF, &Make<CSuppliesTrigger>},
	{"total_ic", NODE_LEAF, &Make<CTotalICTrigger>},
	{"total_num_of_ports", NODE_LEAF, &Make<CTotalNumOfPortsTrigger>},
	{"war_exhaustion", NODE_LEAF, &Make<CWarexhaustionTrigger>},
	// Politics.
	{"government", NODE_LEAF, &Make<CGovernmentTrigger>},
	{"government_in_exile", NODE_LEAF, &Make<CIsGovernmentInExileTrigger>},
	{"has_country_flag", NODE_LEAF, &Make<CHasCountryFlagTrigger>},
	{"has_country_modifier", NODE_LEAF, &Make<CHasCountryModifierTrigger>},
	{"has_leader", NODE_LEAF, &Make<CHasLeaderTrigger>},
	{"ideology", NODE_LEAF, &Make<CIsIdeologyEqualTrigger>},
	{"ideology_group", NODE_LEAF, &Make<CIdeologyGroupTrigger>},
	{"minister_alive", NODE_LEAF, &Make<CIsMinisterAliveTrigger>},
	{"organisation", NODE_LEAF, &Make<CRulingOrganisationTrigger>},
	{"popularity", NODE_LEAF, &Make<CRulingPopularityTrigger>},
	// Military and statistics.
	{"air_battles_fought", NODE_LEAF_TO_COME},
	{"land_battles_fought", NODE_LEAF_TO_COME},
	{"last_air_battle_loser_losses", NODE_LEAF_TO_COME},
	{"last_air_battle_winner_losses", NODE_LEAF_TO_COME},
	{"last_battle_loser_losses", NODE_LEAF_TO_COME},
	{"last_battle_winner_losses", NODE_LEAF_TO_COME},
	{"last_naval_battle_loser_losses", NODE_LEAF_TO_COME},
	{"last_naval_battle_winner_losses", NODE_LEAF_TO_COME},
	{"naval_battles_fought", NODE_LEAF_TO_COME},
	{"num_of_convoys", NODE_LEAF_TO_COME},
	{"out_of_supply_days", NODE_LEAF_TO_COME},
	{"strat_allies_impact", NODE_LEAF_TO_COME},
	{"strat_bomb_impact", NODE_LEAF_TO_COME},
	{"strat_convoy_impact", NODE_LEAF_TO_COME},
	{"total_amount_of_brigades", NODE_LEAF_TO_COME},
	{"total_amount_of_divisions", NODE_LEAF_TO_COME},
	{"total_amount_of_planes", NODE_LEAF_TO_COME},
	{"total_amount_of_ships", NODE_LEAF_TO_COME},
	{"total_defensives", NODE_LEAF_TO_COME},
	{"total_of_ours_sunk", NODE_LEAF_TO_COME},
	{"total_offensives", NODE_LEAF_TO_COME},
	{"total_sea_battles", NODE_LEAF_TO_COME},
	{"total_sunk_by_us", NODE_LEAF_TO_COME},
	{"total_we_bomb", NODE_LEAF_TO_COME},
	{"unit_has_leader", NODE_LEAF_TO_COME},
	{"unit_in_battle", NODE_LEAF_TO_COME},
	// War states.
	{"casus_belli", NODE_LEAF, &Make<CCasusBelliTrigger>},
	{"truce_with", NODE_LEAF, &Make<CTruceWithTrigger>},
	{"war", NODE_LEAF, &Make<CAtWarTrigger>},
	{"war_with", NODE_LEAF, &Make<CWarWithTrigger>},
	// Agreements and factions.
	{"alliance_with", NODE_LEAF, &Make<CAllianceWithTrigger>},
	{"can_create_vassals", NODE_LEAF, &Make<CCanCreateVassalsTrigger>},
	{"faction", NODE_LEAF, &Make<CFactionTrigger>},
	{"faction_progress", NODE_LEAF, &Make<CFactionProgressTrigger>},
	{"guarantee", NODE_LEAF, &Make<CGuaranteeTrigger>},
	{"is_in_any_faction", NODE_LEAF, &Make<CIsInAnyFactionTrigger>},
	{"is_possible_vassal", NODE_LEAF, &Make<CIsPossibleVassalTrigger>},
	{"is_subject", NODE_LEAF, &Make<CIsSubjectTrigger>},
	{"military_access", NODE_LEAF, &Make<CGrantsMilitaryAccessTrigger>},
	{"non_aggression_pact", NODE_LEAF, &Make<CNonAgggressionPactTrigger>},
	{"num_in_faction", NODE_LEAF, &Make<CNumInFactionTrigger>},
	{"num_of_allies", NODE_LEAF, &Make<CNumOfAlliesTrigger>},
	{"num_of_vassals", NODE_LEAF, &Make<CNumOfVassalsTrigger>},
	{"vassal_of", NODE_LEAF, &Make<CVassalOfTrigger>},
};
constexpr int KEY_COUNT = static_cast<int>(sizeof(KEY_TABLE) / sizeof(KEY_TABLE[0]));

// The table by keyword id, sorted, made once: the keys that are no built-in keyword
// become run-time keywords here, so that every key of the table has an id.
struct SKeyById
{
	int m_Id;
	int m_Entry;
};

const std::vector<SKeyById>& GetKeysById()
{
	static std::vector<SKeyById> keys;
	static std::once_flag once;
	std::call_once(once, [] {
		keys.reserve(KEY_COUNT);
		for (int entry = 0; entry < KEY_COUNT; ++entry)
			keys.push_back({GetOrAddKeywordId(CString(KEY_TABLE[entry].m_Text)), entry});
		std::sort(keys.begin(), keys.end(), [](const SKeyById& a, const SKeyById& b) { return a.m_Id < b.m_Id; });
	});
	return keys;
}

const SKeyEntry* FindEntryById(int id)
{
	const std::vector<SKeyById>& keys = GetKeysById();
	const auto found = std::lower_bound(keys.begin(), keys.end(), id,
	                                    [](const SKeyById& key, int wanted) { return key.m_Id < wanted; });
	if (found == keys.end() || found->m_Id != id)
		return nullptr;
	return &KEY_TABLE[found->m_Entry];
}

// The entry of the statement's key. A word the lexer met before it became a keyword
// carries no keyword id: its text is looked up again.
const SKeyEntry* FindEntry(const CToken& key)
{
	GetKeysById();
	if (const SKeyEntry* entry = FindEntryById(key.GetId()))
		return entry;
	if (key.Is(TOKEN_STRING))
		if (const int id = LookupKeyword(key.GetText(), static_cast<size_t>(key.GetLength())); id != 0)
			return FindEntryById(id);
	return nullptr;
}

void ReportUnknown(CReader& reader)
{
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "Unknown trigger-type " << reader.GetKey().GetString() << " in " << reader.GetFileName() << "\n";
	reader.SkipBlock();
}

// A province id of the data that names no province: an error of the data, reported with
// the file and line (the condition is false for it). Files read before the map (the songs
// among them) have nothing to check their ids against: they are not reported.
void ReportBadProvince(CReader& reader, int32_t id)
{
	if (GetTriggerEnvironment().GetProvinceSlotCount() == 0)
		return;
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "province id " << id << " names no province in " << reader.GetFileName() << " - line "
		<< reader.GetLineNumber() << "\n";
}

CTrigger* MakeNode(const SKeyEntry& entry)
{
	switch (entry.m_Kind)
	{
	case NODE_LEAF:
	case NODE_LEAF_PROVINCE:
		return entry.m_Make();
	case NODE_AND:
		return new CAndTrigger;
	case NODE_OR:
		return new COrTrigger;
	case NODE_NOT:
		return new CNotTrigger;
	case NODE_ALWAYS:
		return new CAlwaysTrigger;
	case NODE_ANY_CORE:
		return new CAnyCoreTrigger;
	case NODE_ANY_NEIGHBOR_COUNTRY:
		return new CAnyNeighborCountryTrigger;
	case NODE_ANY_NEIGHBOR_PROVINCE:
		return new CAnyNeighborProvinceTrigger;
	case NODE_ANY_OWNED_PROVINCE:
		return new CAnyOwnedProvinceTrigger;
	case NODE_PROVINCE_ID:
		return new CProvinceIdTrigger;
	case NODE_TAG:
		return new CTagTrigger;
	case NODE_LEAF_TO_COME:
		break;
	}
	return nullptr;
}

bool ReadsBlock(ENodeKind kind)
{
	switch (kind)
	{
	case NODE_AND:
	case NODE_OR:
	case NODE_NOT:
	case NODE_ANY_CORE:
	case NODE_ANY_NEIGHBOR_COUNTRY:
	case NODE_ANY_NEIGHBOR_PROVINCE:
	case NODE_ANY_OWNED_PROVINCE:
		return true;
	default:
		return false;
	}
}

// Lets the child read its value: a block through the reader (a value that is no block
// is recorded as malformed), anything else as one token.
void ReadChild(CTrigger& child, CReader& reader, bool block)
{
	if (block)
		reader.ReadObject(child);
	else if (reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		reader.ReportMalformed();
		reader.SkipBlock();
	}
	else if (reader.HasValue())
		child.ReadValue(reader.GetValue());
}

// The government position whose key is the statement's key, or null.
const CGovernmentPosition* FindPositionKey(const CToken& key)
{
	const int keyword = LookupKeyword(key.GetText(), static_cast<size_t>(key.GetLength()));
	return keyword != 0 ? CGovernmentPositionDataBase::GetInstance().FindByKeyword(keyword) : nullptr;
}

// The leaf of a definition named by the key, given its value: one token, or a block for
// an ideology's thresholds. False when no definition has the key.
template <class TLeaf, class TDefinition>
bool ReadNamedLeaf(CTrigger& parent, CReader& reader, const TDefinition* definition, bool block = false)
{
	if (definition == nullptr)
		return false;
	auto* child = new TLeaf(*definition);
	parent.AddTail(child);
	ReadChild(*child, reader, block);
	return true;
}

// Catalogue leaves made by their family's own table, for the keys of the table above
// that are marked as still to come: military and statistics conditions; dates, flags,
// variables, missions and relations. block is set for a leaf that reads a braced block.
CTrigger* MakeFamilyLeaf(const char* text, bool& block)
{
	block = false;
	if (CTrigger* leaf = MakeMilitaryTrigger(text))
		return leaf;
	return MakeDateFlagTrigger(text, block);
}

// The statement's key as a catalogue leaf of a family table, appended to the parent and
// given its value; false when the key is none of theirs.
bool ReadFamilyLeaf(CTrigger& parent, CReader& reader)
{
	const SKeyEntry* entry = FindEntry(reader.GetKey());
	if (entry == nullptr || entry->m_Kind != NODE_LEAF_TO_COME)
		return false;
	bool block = false;
	CTrigger* child = MakeFamilyLeaf(entry->m_Text, block);
	if (child == nullptr)
		return false;
	parent.AddTail(child);
	ReadChild(*child, reader, block);
	return true;
}

}  // namespace

void ReadTriggerStatement(CTrigger& parent, CReader& reader, int)
{
	const CToken& key = reader.GetKey();
	if (ReadFamilyLeaf(parent, reader))
		return;

	if (const SKeyEntry* entry = FindEntry(key))
	{
		CTrigger* child = MakeNode(*entry);
		if (!child)
		{
			ReportUnknown(reader);
			return;
		}
		parent.AddTail(child);
		ReadChild(*child, reader, ReadsBlock(entry->m_Kind));
		if (entry->m_Kind == NODE_PROVINCE_ID && !child->_bThis && !child->_bFrom)
		{
			auto* provinceId = static_cast<CProvinceIdTrigger*>(child);
			if (!IsKnownProvinceId(provinceId->_nValue))
				ReportBadProvince(reader, provinceId->_nValue);
		}
		// A province number of a catalogue condition ("is_core = GER" has none).
		if (entry->m_Kind == NODE_LEAF_PROVINCE && !child->_bThis && !child->_bFrom)
		{
			const int32_t id = static_cast<CIntTrigger*>(child)->_nValue;
			if (id != 0 && !IsKnownProvinceId(id))
				ReportBadProvince(reader, id);
		}
		return;
	}

	// Names, in order: government positions, buildings, ideologies, technologies,
	// regions of the map, sub-unit types, law groups, then the context keys.
	if (ReadNamedLeaf<CGovernmentPositionTrigger>(parent, reader, FindPositionKey(key)))
		return;
	const CString name = key.GetString();
	if (const CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(name))
	{
		auto* child = new CBuildingTrigger(building);
		parent.AddTail(child);
		ReadChild(*child, reader, false);
		return;
	}
	if (ReadNamedLeaf<CAllOrganisationPopularityTrigger>(parent, reader, CIdeologyDataBase::GetInstance().FindIdeology(name), true))
		return;
	if (ReadNamedLeaf<CTechnologyTrigger>(parent, reader, CTechnologyDataBase::GetInstance().FindTechnology(name)))
		return;
	if (CMap* map = CMap::GetInstance())
		if (const CRegion* region = map->FindRegion(name))
		{
			auto* child = new CRegionScopeTrigger(region);
			parent.AddTail(child);
			ReadChild(*child, reader, true);
			return;
		}
	if (ReadNamedLeaf<CSubUnitTrigger>(parent, reader, CSubUnitDataBase::GetInstance().Find(name)))
		return;
	if (ReadNamedLeaf<CLawTrigger>(parent, reader, CLawDataBase::GetInstance().FindLawGroup(name)))
		return;
	const CScopeTarget target(key);
	if (!target.IsKnown())
	{
		ReportUnknown(reader);
		return;
	}
	auto* child = new CContextTrigger(key);
	parent.AddTail(child);
	if (key.Is(TOKEN_INT) && !IsKnownProvinceId(target.GetProvince()))
		ReportBadProvince(reader, target.GetProvince());
	ReadChild(*child, reader, true);
}

int GetTriggerKeywordCount()
{
	return KEY_COUNT;
}

namespace
{
const SKeyEntry* FindEntryByText(const char* text)
{
	for (const SKeyEntry& entry : KEY_TABLE)
		if (CString(entry.m_Text).CompareNoCase(CString(text)) == 0)
			return &entry;
	return nullptr;
}
}  // namespace

namespace
{
bool IsFamilyLeafBuilt(const char* text)
{
	bool block = false;
	const std::unique_ptr<CTrigger> leaf(MakeFamilyLeaf(text, block));
	return leaf != nullptr;
}
}  // namespace

bool IsTriggerKeyword(const char* text)
{
	return FindEntryByText(text) != nullptr;
}

bool IsTriggerKeywordBuilt(const char* text)
{
	const SKeyEntry* entry = FindEntryByText(text);
	return entry && (entry->m_Kind != NODE_LEAF_TO_COME || IsFamilyLeafBuilt(entry->m_Text));
}
