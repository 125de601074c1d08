/*
 * Reads sub-unit types from text files and answers for their statistics, adjusters, substitutes
 * and upgrade targets. The STATISTICS table drives both the reading of a type's values and the
 * lines of its statistics text. LoadFolders clears the database, appends the types in reading
 * order behind the null type at index 0, and only then reads the upgrade pairs, which name types
 * by key, and extends them to indirect targets. A definition can also hold a change or a sum:
 * m_Change lets ReadToken accept negative values, and Add, Scale and DivideAverages combine
 * definitions.
 */
#include "technology/subunitdefinitions.h"

#include "defs/directorysettings.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/terrain.h"
#include "technology/folderfiles.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace
{
using PlayerText::Localise;
// How a statistic is read and shown: its keyword, the localisation key of its line in
// the statistics text (none for those not shown), the decimals shown, whether a
// positive value is good (green), the localised unit after the value, and a display
// factor (the morale is shown as a percentage).
struct SStatisticInfo
{
	const char* keyword;
	const char* textKey;
	int decimals;
	bool positiveIsGood;
	const char* unitKey;
	int displayFactor;
};

// Indexed by ESubUnitStatistic, so the rows must stand in the enum's order: a row out of place
// would read one keyword into another statistic. A missing row would leave a null keyword at the
// end, which FindStatistic hands to strlen. As an example of the last column, a default_morale of
// 0.3 is shown as 30 with "%".
constexpr SStatisticInfo STATISTICS[SUB_UNIT_STATISTIC_COUNT] = {
	{"completion_size", nullptr, 0, true, nullptr, 1},
	{"combat_width", "COMBAT_WIDTH", 2, false, nullptr, 1},
	{"max_strength", "MAX_STRENGTH", 0, true, nullptr, 1},
	{"default_organisation", "DEFAULT_ORG", 1, true, nullptr, 1},
	{"default_morale", "DEFAULT_MORALE", 1, true, "%", 100},
	{"build_cost_ic", "BUILD_COST_IC", 2, false, "IC", 1},
	{"build_cost_manpower", "BUILD_COST_MP", 2, false, nullptr, 1},
	{"build_time", "BUILD_TIME", 0, false, "DAYS", 1},
	{"maximum_speed", "MAXIMUM_SPEED", 2, true, "KPH", 1},
	{"transport_weight", "TRANSPORT_WEIGHT", 2, false, nullptr, 1},
	{"supply_consumption", "SUPPLY_CONSUMPTION", 2, false, nullptr, 1},
	{"fuel_consumption", "FUEL_CONSUMPTION", 2, false, nullptr, 1},
	{"officers", "NEEDED_OFFICERS", 0, true, nullptr, 1},
	{"defensiveness", "DEFENSIVENESS", 2, true, nullptr, 1},
	{"toughness", "TOUGHNESS", 2, true, nullptr, 1},
	{"softness", "SOFTNESS", 2, false, nullptr, 1},
	{"air_defence", "AIR_DEFENCE", 2, true, nullptr, 1},
	{"suppression", "SUPPRESSION", 2, true, nullptr, 1},
	{"soft_attack", "SOFT_ATTACK", 2, true, nullptr, 1},
	{"hard_attack", "HARD_ATTACK", 2, true, nullptr, 1},
	{"air_attack", "AIR_ATTACK", 2, true, nullptr, 1},
	{"transport_capability", "TRANSPORT_CAPABILITY", 2, true, nullptr, 1},
	{"range", "RANGE", 0, true, "KM", 1},
	{"distance", "DISTANCE", 1, true, "KM", 1},
	{"surface_detection", "SURFACE_DETECTION", 2, true, nullptr, 1},
	{"air_detection", "AIR_DETECTION", 2, true, nullptr, 1},
	{"sub_detection", "SUB_DETECTION", 2, true, nullptr, 1},
	{"visibility", "VISIBILITY", 2, false, nullptr, 1},
	{"sea_defence", "SEA_DEFENCE", 2, true, nullptr, 1},
	{"convoy_attack", "CONVOY_ATTACK", 2, true, nullptr, 1},
	{"sea_attack", "SEA_ATTACK", 2, true, nullptr, 1},
	{"sub_attack", "SUB_ATTACK", 2, true, nullptr, 1},
	{"shore_bombardment", "SHORE_BOMBARDMENT", 2, true, nullptr, 1},
	{"surface_defence", "SURFACE_DEFENCE", 2, true, nullptr, 1},
	{"hull", "HULL", 2, true, nullptr, 1},
	{"strategic_attack", "STRATEGIC_ATTACK", 2, true, nullptr, 1},
	{"radio_strength", "RADIO_STRENGTH", 2, false, nullptr, 1},
	{"positioning", "POSITIONING", 2, true, nullptr, 1},
	{"carrier_size", "CARRIER_CAPACITY", 2, true, nullptr, 1},
};

// Every statistic is a size, a cost, a time, a speed or a strength: none is below 0 (a
// technology's change of one is, down to minus the bound), and none beyond this bound,
// under which sums and products of a division's sub-units keep to the fixed-point
// range. The build priority is a small count.
constexpr double MAX_STATISTIC = 100000.0;
constexpr int MAX_PRIORITY = 1000;

// The order of the lines of the statistics text.
constexpr ESubUnitStatistic TOOLTIP_ORDER[] = {
	STAT_MAX_STRENGTH, STAT_OFFICERS, STAT_DEFAULT_ORGANISATION, STAT_DEFAULT_MORALE, STAT_BUILD_COST_IC,
	STAT_BUILD_COST_MANPOWER, STAT_BUILD_TIME, STAT_MAXIMUM_SPEED, STAT_TRANSPORT_WEIGHT, STAT_SUPPLY_CONSUMPTION,
	STAT_FUEL_CONSUMPTION, STAT_DEFENSIVENESS, STAT_TOUGHNESS, STAT_SOFTNESS, STAT_AIR_DEFENCE, STAT_SUPPRESSION,
	STAT_SOFT_ATTACK, STAT_HARD_ATTACK, STAT_AIR_ATTACK, STAT_COMBAT_WIDTH, STAT_TRANSPORT_CAPABILITY, STAT_RANGE,
	STAT_DISTANCE, STAT_SURFACE_DETECTION, STAT_AIR_DETECTION, STAT_SUB_DETECTION, STAT_VISIBILITY, STAT_SEA_DEFENCE,
	STAT_CONVOY_ATTACK, STAT_SEA_ATTACK, STAT_SUB_ATTACK, STAT_SHORE_BOMBARDMENT, STAT_SURFACE_DEFENCE,
	STAT_STRATEGIC_ATTACK, STAT_RADIO_STRENGTH, STAT_HULL, STAT_POSITIONING, STAT_CARRIER_SIZE};

// Indexed by EWellKnown and therefore in its order. LoadFile files a type under the position of
// its key here, and GetAICategory and GetSubstituteIndex ask for it by the enum's names.
constexpr const char* WELL_KNOWN_KEYS[CSubUnitDataBase::WELL_KNOWN_COUNT] = {
	"armor_brigade", "heavy_armor_brigade", "infantry_brigade", "motorized_brigade", "mechanized_brigade",
	"bergsjaeger_brigade", "marine_brigade", "paratrooper_brigade", "police_brigade", "garrison_brigade",
	"militia_brigade", "tactical_bomber", "cas", "cag", "strategic_bomber", "naval_bomber", "interceptor", "multi_role",
	"transport_plane", "hq_brigade", "cavalry_brigade", "anti_tank_brigade", "light_armor_brigade", "transport_ship",
	"submarine", "nuclear_submarine", "battleship", "battlecruiser", "heavy_cruiser", "light_cruiser", "destroyer",
	"carrier"};

// The number of terrain adjusters a new definition starts with, 0 while there is no map.
int TerrainCount()
{
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? static_cast<int>(map->GetTerrains().size()) : 0;
}

// The statistic of a statement's key, or SUB_UNIT_STATISTIC_COUNT. Every statistic's
// keyword is a built-in one, so the key's built-in id tells it (as CReader::IsKey would
// by the keyword's text), from a table by id filled at the first call: a sub-unit type's
// statement tested the statistics' texts one by one, about 5,000 instructions a key.
ESubUnitStatistic FindStatistic(const CReader& reader, int key)
{
	// One byte per keyword id holds the statistic's number, or SUB_UNIT_STATISTIC_COUNT for a
	// keyword that is no statistic, so that count must stay below 256.
	static const std::array<uint8_t, FIRST_RUN_TIME_KEYWORD_ID> statisticOfKeyword = [] {
		std::array<uint8_t, FIRST_RUN_TIME_KEYWORD_ID> table;
		table.fill(SUB_UNIT_STATISTIC_COUNT);
		for (int statistic = 0; statistic < SUB_UNIT_STATISTIC_COUNT; ++statistic)
		{
			const char* keyword = STATISTICS[statistic].keyword;
			const int id = LookupKeyword(keyword, std::strlen(keyword));
			if (IsBuiltInKeywordId(id))
				table[static_cast<size_t>(id)] = static_cast<uint8_t>(statistic);
		}
		return table;
	}();
	const int id = GetBuiltInKey(reader, key);
	// An id of 0 or less has no place in the table. Above that there is no check: the line relies
	// on GetBuiltInKey answering only ids below FIRST_RUN_TIME_KEYWORD_ID.
	return id > 0 ? static_cast<ESubUnitStatistic>(statisticOfKeyword[static_cast<size_t>(id)]) : SUB_UNIT_STATISTIC_COUNT;
}

// "yes" sets a flag; any other value leaves it.
void ReadYesFlag(CReader& reader, bool& flag)
{
	CString value;
	if (reader.ReadString(value) && value == "yes")
		flag = true;
}

// One shared adjuster that nobody changes, so that GetTerrainAdjuster can return a reference even
// for a terrain the type has no entry for.
const CUnitAdjuster& DefaultAdjuster()
{
	static const CUnitAdjuster adjuster;
	return adjuster;
}

// One line of the statistics text; empty for 0.
CString FormatStatLine(const CString& prefix, ESubUnitStatistic statistic, const CFixedPoint& value, bool showSigns)
{
	const SStatisticInfo& info = STATISTICS[statistic];
	if (value.GetRaw() == 0 || info.textKey == nullptr)
		return CString();
	CString line = prefix;
	line += Localise(info.textKey);
	// The colour tells good from bad, not the sign: fuel_consumption has positiveIsGood false, so
	// a value of 2 is red and -2 is green.
	const bool good = value.GetRaw() > 0 ? info.positiveIsGood : !info.positiveIsGood;
	line += good ? " \xA7G" : " \xA7R";
	if (value.GetRaw() > 0 && showSigns)
		line += "+";
	const CFixedPoint shown = info.displayFactor == 1 ? value : value * CFixedPoint(info.displayFactor);
	line += CString(shown, info.decimals);
	line += "\xA7W ";
	// "%" is shown as it stands; other units are localisation keys.
	if (info.unitKey != nullptr)
		line += std::strcmp(info.unitKey, "%") == 0 ? CString("%") : Localise(info.unitKey);
	line += " \n";
	return line;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// CSubUnitDefinition

CSubUnitDefinition::CSubUnitDefinition(const CString& key, int index)
	: m_Key(key), m_Index(index), m_KeywordId(key.IsEmpty() ? 0 : GetOrAddKeywordId(key)), m_Sprite("Infantry")
{
	// One adjuster for each terrain known now. A definition made before the map exists starts with
	// none, and AccessTerrainAdjuster adds them when a block asks for one. An empty key adds no
	// keyword and keeps the id 0.
	m_TerrainAdjusters.resize(static_cast<size_t>(TerrainCount()));
}

CSubUnitDefinition::~CSubUnitDefinition() = default;

// Looks the key up once, at construction. m_Id is set only for a built-in keyword and is 0
// otherwise, so m_BuiltIn must be asked before the id is compared with anything. A null pointer
// counts as the empty key.
CSubUnitKey::CSubUnitKey(const char* key) : m_Key(key != nullptr ? key : "")
{
	const int id = LookupKeyword(m_Key.GetCharPtr(), static_cast<size_t>(m_Key.GetLength()));
	m_BuiltIn = id > 0 && id < FIRST_RUN_TIME_KEYWORD_ID;
	m_Id = m_BuiltIn ? id : 0;
}

// Takes one statement of a type's block. The tests run from the statistics through the fixed keys
// to the terrain names, which come from the map and are known only at run time; a terrain named
// like an earlier key would therefore never be reached.
void CSubUnitDefinition::ReadToken(CReader& reader, int key)
{
	const ESubUnitStatistic statistic = FindStatistic(reader, key);
	if (statistic == STAT_DISTANCE)
	{
		// Read in hundreds of the shown unit.
		CFixedPoint value;
		// A distance of 15 in the file is stored as 1500. The bounds are divided by 100 to match,
		// so that the largest accepted value, 1000, becomes exactly MAX_STATISTIC. When the read
		// fails the statistic keeps its former value.
		if (ReadFixedPointInRange(reader, value, m_Change ? -MAX_STATISTIC / 100 : 0.0, MAX_STATISTIC / 100))
			m_Statistics[STAT_DISTANCE] = CFixedPoint::FromRaw(value.GetRaw() * 100);
	}
	else if (statistic != SUB_UNIT_STATISTIC_COUNT)
		ReadFixedPointInRange(reader, m_Statistics[statistic], m_Change ? -MAX_STATISTIC : 0.0, MAX_STATISTIC);
	else if (reader.IsKey(key, "priority"))
	{
		if (reader.ReadInt(m_Priority))
			m_Priority = ClampToRange(reader, m_Priority, 0, MAX_PRIORITY);
	}
	else if (reader.IsKey(key, "sprite"))
		reader.ReadString(m_Sprite);
	else if (reader.IsKey(key, "type"))
	{
		// Each statement can only add a flag and none clears one, so a block with two type
		// statements belongs to both. Other values are passed over without a message.
		CString value;
		reader.ReadString(value);
		if (value == "land")
			m_Land = true;
		else if (value == "naval")
			m_Naval = true;
		else if (value == "air")
			m_Air = true;
	}
	else if (reader.IsKey(key, "capital"))
		ReadYesFlag(reader, m_Capital);
	else if (reader.IsKey(key, "transport"))
		ReadYesFlag(reader, m_Transport);
	else if (reader.IsKey(key, "is_sub"))
		ReadYesFlag(reader, m_Sub);
	else if (reader.IsKey(key, "is_cag"))
		ReadYesFlag(reader, m_Cag);
	else if (reader.IsKey(key, "is_rocket"))
		ReadYesFlag(reader, m_Rocket);
	else if (reader.IsKey(key, "is_bomber"))
		ReadYesFlag(reader, m_Bomber);
	else if (reader.IsKey(key, "can_paradrop"))
		ReadYesFlag(reader, m_CanParadrop);
	else if (reader.IsKey(key, "can_be_pride"))
		ReadYesFlag(reader, m_CanBePride);
	else if (reader.IsKey(key, "is_buildable"))
	{
		// Set both ways, unlike the flags read by ReadYesFlag: any value but "yes" makes the type
		// not buildable.
		CString value;
		reader.ReadString(value);
		m_Buildable = value == "yes";
	}
	else if (reader.IsKey(key, "active"))
	{
		// Only "no" has an effect; a later "yes" does not make the type active again.
		CString value;
		if (reader.ReadString(value) && value == "no")
			m_Inactive = true;
	}
	else if (reader.IsKey(key, "on_completion"))
	{
		// Taken before the value is read, so that the message names the line the statement began
		// on.
		const int line = reader.GetLineNumber();
		CString value;
		reader.ReadString(value);
		// The categories must be in the technology database before the unit files are read, or
		// their names are reported as unknown here. An unknown name leaves m_OnCompletion as it
		// was, while "nocategory" sets it to 0.
		if (const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategory(value))
			m_OnCompletion = category->GetIndex();
		else if (value == "nocategory")
			m_OnCompletion = 0;
		else
			LOG_STREAM(LOG_ERROR) << "Unknown on_completion '" << value << "' in " << reader.GetFileName() << ":"
			                      << line << "\n";
	}
	else if (reader.IsKey(key, "night"))
		reader.ReadObject(m_Night);
	else if (reader.IsKey(key, "fort"))
		reader.ReadObject(m_Fort);
	else if (reader.IsKey(key, "river"))
		reader.ReadObject(m_River);
	else if (reader.IsKey(key, "amphibious"))
		reader.ReadObject(m_Amphibious);
	else
	{
		const CMap* map = CMap::GetInstance();
		const CTerrain* terrain = map != nullptr ? map->FindTerrain(reader.GetKey().GetString()) : nullptr;
		// The index is tested because AccessTerrainAdjuster turns a negative one into 0, and the
		// block would then change the adjuster of another terrain.
		if (terrain != nullptr && terrain->GetIndex() >= 0)
			reader.ReadObject(AccessTerrainAdjuster(terrain->GetIndex()));
		else if (map == nullptr && reader.GetValue().Is(TOKEN_OPEN_BRACE))
			// Without a map there are no terrains to adjust for, and no terrain name
			// can be told from a mistake: the block is passed over.
			reader.SkipBlock();
		else
		{
			LOG_STREAM(LOG_ERROR) << "Unknown keyword '" << reader.GetKey().GetString() << "' in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
			// Passed over as a whole, so that keys inside an unknown block are not taken for the
			// type's own.
			reader.SkipBlock();
		}
	}
}

CString CSubUnitDefinition::GetName() const
{
	return Localise(m_Key);
}

CString CSubUnitDefinition::GetShortName() const
{
	return Localise(m_Key + "_short");
}

CString CSubUnitDefinition::GetDescription() const
{
	// No underscore here, unlike the short name: the key "cas" gives "casDESCR" beside
	// "cas_short".
	return Localise(m_Key + "DESCR");
}

// Joins three parts: the statistics in TOOLTIP_ORDER, the four fixed conditions, and the terrains
// of the map. Whatever has an empty text gets no line. The prefix and showSigns reach only the
// statistics; the adjusters write their own text.
CString CSubUnitDefinition::GetTooltipText(const CString& prefix, bool showSigns) const
{
	CString text;
	for (ESubUnitStatistic statistic : TOOLTIP_ORDER)
		text += FormatStatLine(prefix, statistic, m_Statistics[statistic], showSigns);
	const struct
	{
		const char* key;
		const CUnitAdjuster& adjuster;
	} conditions[] = {{"NIGHT_ADJUSTER", m_Night},
	                  {"FORT_ADJUSTER", m_Fort},
	                  {"RIVER_ADJUSTER", m_River},
	                  {"AMPH_ADJUSTER", m_Amphibious}};
	for (const auto& condition : conditions)
	{
		const CString adjusterText = condition.adjuster.GetText();
		if (!adjusterText.IsEmpty())
			text += Localise(condition.key) + ": " + adjusterText + "\n";
	}
	// Terrain names come from the map, so without one the terrain adjusters are left out even if
	// the type holds some.
	if (const CMap* map = CMap::GetInstance())
		for (const CTerrain* terrain : map->GetTerrains())
		{
			if (terrain == nullptr)
				continue;
			const CString adjusterText = GetTerrainAdjuster(terrain->GetIndex()).GetText();
			if (!adjusterText.IsEmpty())
				text += terrain->GetName() + ": " + adjusterText + "\n";
		}
	return text;
}

CString CSubUnitDefinition::GetSpeedText() const
{
	return CString(GetMaximumSpeed(), 0);
}

// Reading never grows the list, unlike AccessTerrainAdjuster: an index outside it answers the
// default adjuster.
const CUnitAdjuster& CSubUnitDefinition::GetTerrainAdjuster(int terrainIndex) const
{
	if (terrainIndex < 0 || terrainIndex >= GetTerrainAdjusterCount())
		return DefaultAdjuster();
	return m_TerrainAdjusters[static_cast<size_t>(terrainIndex)];
}

// For writing. The list grows to reach the index, so that 5 on a list of 3 makes it 6 long, and a
// negative index counts as 0. Growing may move the elements, so a reference to an adjuster taken
// earlier must not be used after this call.
CUnitAdjuster& CSubUnitDefinition::AccessTerrainAdjuster(int terrainIndex)
{
	const size_t index = static_cast<size_t>(std::max(terrainIndex, 0));
	if (index >= m_TerrainAdjusters.size())
		m_TerrainAdjusters.resize(index + 1);
	return m_TerrainAdjusters[index];
}

// Copies the identity too: key, index and keyword id become those of the other type. The copy
// still has its own address, so the tests by address in GetAICategory and GetSubstituteIndex do
// not take it for the well-known type. m_Change stays the target's own. A field added to the class
// has to be added here as well.
void CSubUnitDefinition::CopyFrom(const CSubUnitDefinition& other)
{
	m_Key = other.m_Key;
	m_Index = other.m_Index;
	m_KeywordId = other.m_KeywordId;
	m_Air = other.m_Air;
	m_Land = other.m_Land;
	m_Naval = other.m_Naval;
	m_Capital = other.m_Capital;
	m_Transport = other.m_Transport;
	m_Sub = other.m_Sub;
	m_Cag = other.m_Cag;
	m_Rocket = other.m_Rocket;
	m_Buildable = other.m_Buildable;
	m_Bomber = other.m_Bomber;
	m_CanParadrop = other.m_CanParadrop;
	m_CanBePride = other.m_CanBePride;
	m_OnCompletion = other.m_OnCompletion;
	m_Inactive = other.m_Inactive;
	m_Components = other.m_Components;
	m_TerrainAdjusters = other.m_TerrainAdjusters;
	m_Night = other.m_Night;
	m_Fort = other.m_Fort;
	m_River = other.m_River;
	m_Amphibious = other.m_Amphibious;
	m_Statistics = other.m_Statistics;
	m_Priority = other.m_Priority;
	m_Sprite = other.m_Sprite;
}

// Multiplies the statistics and the adjusters, but not the completion size, the priority or the
// flags. The cost floors are not applied here, so a small factor can bring a cost below them until
// the next Add.
void CSubUnitDefinition::Scale(const CFixedPoint& factor)
{
	for (int statistic = 0; statistic < SUB_UNIT_STATISTIC_COUNT; ++statistic)
		if (statistic != STAT_COMPLETION_SIZE)
			m_Statistics[static_cast<size_t>(statistic)] *= factor;
	for (CUnitAdjuster& adjuster : m_TerrainAdjusters)
		adjuster.Scale(factor);
	for (CUnitAdjuster* adjuster : {&m_Night, &m_Fort, &m_River, &m_Amphibious})
		adjuster->Scale(factor);
}

// Sums another definition's statistics and adjusters into this one, the completion size excepted.
// Organisation, morale and softness are summed like the rest; after the last type of a group
// DivideAverages turns those sums into means.
void CSubUnitDefinition::Add(const CSubUnitDefinition& other)
{
	for (int statistic = 0; statistic < SUB_UNIT_STATISTIC_COUNT; ++statistic)
		if (statistic != STAT_COMPLETION_SIZE)
			m_Statistics[static_cast<size_t>(statistic)] += other.m_Statistics[static_cast<size_t>(statistic)];
	// The lists can differ in length when the two were made under different terrain counts;
	// without this the loop below would write past the end of the shorter one.
	if (m_TerrainAdjusters.size() < other.m_TerrainAdjusters.size())
		m_TerrainAdjusters.resize(other.m_TerrainAdjusters.size());
	for (size_t terrain = 0; terrain < other.m_TerrainAdjusters.size(); ++terrain)
		m_TerrainAdjusters[terrain].Add(other.m_TerrainAdjusters[terrain]);
	m_Night.Add(other.m_Night);
	m_Fort.Add(other.m_Fort);
	m_River.Add(other.m_River);
	m_Amphibious.Add(other.m_Amphibious);
	m_Priority += other.m_Priority;
	if (other.m_Priority > m_Priority)
	{
		m_Priority = other.m_Priority;
		m_Sprite = other.m_Sprite;
	}
	// A change may carry negative values, so the sums are brought back above the floors after each
	// addition.
	ClampCosts();
}

// Keeps both costs at 0.1 or more and the build time at 1 or more. A cost of 0.3 with a change of
// -0.5 gives -0.2 and is raised to 0.1.
void CSubUnitDefinition::ClampCosts()
{
	const CFixedPoint tenth = CFixedPoint::FromRaw(100);
	m_Statistics[STAT_BUILD_COST_IC] = std::max(m_Statistics[STAT_BUILD_COST_IC], tenth);
	m_Statistics[STAT_BUILD_COST_MANPOWER] = std::max(m_Statistics[STAT_BUILD_COST_MANPOWER], tenth);
	m_Statistics[STAT_BUILD_TIME] = std::max(m_Statistics[STAT_BUILD_TIME], CFixedPoint(1));
}

// Turns the sums made by Add into means, for the values that do not add up over a group; strength,
// costs and attacks stay sums. Softness 1 and 0.5 sum to 1.5, and a count of 2 makes that 0.75.
// The count is the number of types added and must not be 0.
void CSubUnitDefinition::DivideAverages(const CFixedPoint& count)
{
	m_Statistics[STAT_DEFAULT_ORGANISATION] /= count;
	m_Statistics[STAT_DEFAULT_MORALE] /= count;
	m_Statistics[STAT_SOFTNESS] /= count;
	for (CUnitAdjuster& adjuster : m_TerrainAdjusters)
		adjuster.Divide(count);
	for (CUnitAdjuster* adjuster : {&m_Night, &m_Fort, &m_River, &m_Amphibious})
		adjuster->Divide(count);
}

// A single number to compare types by, with a formula for land, one for air and one for the rest;
// land is tested first for a type with several flags. Soft attack 4, hard attack 1, defensiveness
// 3, toughness 2 and softness 0.75 give (5 + 0.5) * 1.25 = 6.875, so a less soft type counts for
// more. The fixed 0.5 keeps an unarmed aircraft, or an unarmed ship with some hull, above 0.
CFixedPoint CSubUnitDefinition::GetCombatValue() const
{
	if (m_Land)
		return (GetSoftAttack() + GetHardAttack() + (GetDefensiveness() + GetToughness()) / CFixedPoint(10)) *
		       (CFixedPoint(2) - GetSoftness());
	if (m_Air)
		return GetAirAttack() + GetAirDefence() + CFixedPoint::FromRaw(500);
	return (CFixedPoint::FromRaw(500) + GetSeaAttack() + GetSeaDefence()) * GetHull();
}

// The first match wins, so the order matters: radio strength comes first, then the named types,
// and the statistics sort only what is left. Softness 0.9, width 1 and speed 5 give 2; the same
// type with speed 6 gives 4.
int CSubUnitDefinition::GetAICategory() const
{
	if (GetRadioStrength() > CFixedPoint(1))
		return 0;
	const CSubUnitDataBase& types = GetSubUnitDataBase();
	const auto is = [&](CSubUnitDataBase::EWellKnown which) {
		// A well-known slot that no file filled holds the null type. Without IsValid the null type
		// would match each such slot and be taken for a police brigade.
		return this == &types.GetWellKnown(which) && IsValid();
	};
	if (is(CSubUnitDataBase::POLICE_BRIGADE) || is(CSubUnitDataBase::GARRISON_BRIGADE) ||
	    is(CSubUnitDataBase::MILITIA_BRIGADE))
		return 5;
	if (is(CSubUnitDataBase::BERGSJAEGER_BRIGADE))
		return 6;
	if (is(CSubUnitDataBase::MARINE_BRIGADE))
		return 7;
	if (is(CSubUnitDataBase::PARATROOPER_BRIGADE))
		return 8;
	if (GetSoftness() < CFixedPoint::FromRaw(500))
		return 3;
	if (GetCombatWidth() < CFixedPoint(1))
		return 1;
	if (GetMaximumSpeed() < CFixedPoint(6))
		return 2;
	return 4;
}

// ---------------------------------------------------------------------------------------
// The null type

CNullSubUnitDefinition::CNullSubUnitDefinition() : CSubUnitDefinition(CString("no_sub_unit"), 0) {}

CNullSubUnitDefinition::~CNullSubUnitDefinition() = default;

// Made at the first call, so it starts with the terrain count of that moment.
CSubUnitDefinition& GetNullSubUnitDefinition()
{
	// Never freed before exit: every database and sub-unit may point at it.
	static CNullSubUnitDefinition* nullDefinition = new CNullSubUnitDefinition();
	return *nullDefinition;
}

// ---------------------------------------------------------------------------------------
// CSubUnitDataBase

const char* CSubUnitDataBase::GetWellKnownKey(EWellKnown which)
{
	return which >= 0 && which < WELL_KNOWN_COUNT ? WELL_KNOWN_KEYS[which] : "";
}

CSubUnitDataBase::CSubUnitDataBase()
{
	// Puts the null type at index 0, which GetDefinitionByIndex falls back on. For the shared
	// database this runs while DataBaseHolder is still empty, so nothing called from Clear may ask
	// for GetSubUnitDataBase: it would start building another one, without end.
	Clear();
}

CSubUnitDataBase::~CSubUnitDataBase() = default;

CSubUnitDataBase& CSubUnitDataBase::GetInstance()
{
	return GetSubUnitDataBase();
}

namespace
{
// The one place the shared database lives, used by both GetSubUnitDataBase and
// DestroySubUnitDataBase.
std::unique_ptr<CSubUnitDataBase>& DataBaseHolder()
{
	static std::unique_ptr<CSubUnitDataBase> database;
	return database;
}
}  // namespace

CSubUnitDataBase& GetSubUnitDataBase()
{
	std::unique_ptr<CSubUnitDataBase>& database = DataBaseHolder();
	if (!database)
		database = std::make_unique<CSubUnitDataBase>();
	return *database;
}

// Frees the database and its types; references to them must not be used afterwards. The next
// GetSubUnitDataBase makes a new one that holds only the null type.
void DestroySubUnitDataBase()
{
	DataBaseHolder().reset();
}

void CSubUnitDataBase::Clear()
{
	// A technology read against these types would point at freed memory.
	CTechnologyDataBase::ForgetSubUnitTypes();
	// From here until the lines below have run, the other tables still point at freed types, so
	// nothing may look a type up in between.
	m_Owned.clear();
	m_Definitions.assign(1, &GetNullSubUnitDefinition());
	m_Entries.clear();
	m_Buckets.fill(-1);
	// An unfilled slot points at the null type and never at nothing, so GetSubstituteIndex can ask
	// it for its index without a check and gets 0.
	m_WellKnown.fill(&GetNullSubUnitDefinition());
	m_Upgrades.clear();
}

// Adds each byte and multiplies by 61, wrapping at 32 bits: "ab" gives (97 * 61 + 98) * 61 =
// 366915 before the remainder is taken. The cast to signed char makes bytes above 127 count as
// negative whether or not plain char is signed on the platform.
unsigned CSubUnitDataBase::GetBucket(const CString& key)
{
	uint32_t hash = 0;
	for (char c : key.GetStdString())
	{
		hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
		hash *= 61u;
	}
	return hash % BUCKET_COUNT;
}

// Takes ownership and appends the type, so its place in m_Definitions is the count before the
// call; the index given to its constructor must be that same number. The new entry goes to the
// head of its bucket's chain, so of two types with one key FindByKey answers the later, while the
// earlier can still be reached by index.
void CSubUnitDataBase::Add(std::unique_ptr<CSubUnitDefinition> definition)
{
	if (!definition)
		return;
	// Taken before the move, which leaves definition null.
	CSubUnitDefinition* added = definition.get();
	m_Owned.push_back(std::move(definition));
	m_Definitions.push_back(added);
	const unsigned bucket = GetBucket(added->GetKey());
	m_Entries.push_back({added, m_Buckets[bucket]});
	m_Buckets[bucket] = static_cast<int>(m_Entries.size()) - 1;
}

// Null when there is no such type, unlike GetDefinitionByIndex, which answers the null type.
CSubUnitDefinition* CSubUnitDataBase::FindByKey(const CString& key) const
{
	for (int entry = m_Buckets[GetBucket(key)]; entry >= 0; entry = m_Entries[static_cast<size_t>(entry)].m_Next)
		if (m_Entries[static_cast<size_t>(entry)].m_Definition->GetKey() == key)
			return m_Entries[static_cast<size_t>(entry)].m_Definition;
	return nullptr;
}

CSubUnitDefinition& CSubUnitDataBase::GetDefinitionByIndex(int index) const
{
	if (index < 0 || index >= GetCount())
		return *m_Definitions[0];
	return *m_Definitions[static_cast<size_t>(index)];
}

const std::vector<int>& CSubUnitDataBase::GetUpgradeTargets(int index) const
{
	// Lasts as long as the program, so a reference to it can be returned for an index without a
	// list.
	static const std::vector<int> none;
	if (index < 0 || static_cast<size_t>(index) >= m_Upgrades.size())
		return none;
	return m_Upgrades[static_cast<size_t>(index)];
}

// The index of the well-known type that stands for this one, or the index itself for a type that
// stands for itself. If no file defined the well-known type, the answer is 0, the null type's
// index.
int CSubUnitDataBase::GetSubstituteIndex(int index) const
{
	const CSubUnitDefinition& type = GetDefinitionByIndex(index);
	const auto is = [&](EWellKnown which) { return &type == m_WellKnown[which] && type.IsValid(); };
	if (type.IsNaval())
	{
		if (type.IsCarrier())
			return m_WellKnown[CARRIER]->GetIndex();
		// Asked before IsCapital, or a heavy cruiser marked as capital would become a battleship.
		if (is(HEAVY_CRUISER))
			return index;
		if (type.IsCapital())
			return m_WellKnown[BATTLESHIP]->GetIndex();
		// Transports and submarines fall through and keep their own index.
		if (!type.IsTransport() && !type.IsSub())
			return m_WellKnown[DESTROYER]->GetIndex();
		return index;
	}
	// Land types without combat width, and the headquarters, keep their own index.
	if (type.IsLand() && type.GetCombatWidth().GetRaw() > 0 && !is(HQ_BRIGADE))
	{
		// Softness decides first: a type at 0.4 becomes armor even if it can paradrop, and one at
		// exactly 0.5 goes on to the tests below.
		if (type.GetSoftness() < CFixedPoint::FromRaw(500))
			return m_WellKnown[ARMOR_BRIGADE]->GetIndex();
		if (type.CanParadrop() || is(BERGSJAEGER_BRIGADE) || is(MARINE_BRIGADE))
			return index;
		return m_WellKnown[INFANTRY_BRIGADE]->GetIndex();
	}
	return index;
}

// Appends the types of one file to those already there and returns how many it read; the caller
// clears the database beforehand if it wants to start anew.
int CSubUnitDataBase::LoadFile(CReader& reader, const CString& path)
{
	int count = 0;
	for (;;)
	{
		// Only a look ahead: a closing brace or the end of the file stops the loop without being
		// consumed.
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		const CString key = reader.GetKey().GetString();
		// GetCount() is the place Add will give the definition below, so nothing else may be added
		// in between.
		auto definition = std::make_unique<CSubUnitDefinition>(key, GetCount());
		for (int which = 0; which < WELL_KNOWN_COUNT; ++which)
			if (key == WELL_KNOWN_KEYS[which])
				m_WellKnown[static_cast<size_t>(which)] = definition.get();
		reader.ReadObject(*definition);
		Add(std::move(definition));
		++count;
	}
	LOG_STREAM(LOG_SETUP) << "UNITS loaded " << path << "' #" << count << "\n";
	return count;
}

// Reads "unit_upgrades = { upgrade = { base = cas target = multi_role } }" into lists of target
// indices by base index. The types must be loaded already, since both names are looked up here.
// Anything else at the start of the file leaves the lists as they are.
void CSubUnitDataBase::LoadUpgrades(CReader& reader)
{
	// Done before the early returns, so that there is a list for each type even when the file
	// gives no upgrades.
	m_Upgrades.resize(static_cast<size_t>(GetCount()));
	if (!reader.ReadNext() || !reader.IsKey(reader.GetKey().GetId(), "unit_upgrades"))
		return;
	if (!reader.GetValue().Is(TOKEN_OPEN_BRACE))
		return;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		if (!reader.IsKey(reader.GetKey().GetId(), "upgrade") || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader.SkipBlock();
			continue;
		}
		CString base;
		CString target;
		for (;;)
		{
			const CToken& inner = reader.PeekToken();
			if (inner.Is(TOKEN_CLOSE_BRACE) || inner.Is(TOKEN_END_OF_FILE))
				break;
			if (!reader.ReadNext())
				break;
			const int key = reader.GetKey().GetId();
			if (reader.IsKey(key, "base"))
				reader.ReadString(base);
			else if (reader.IsKey(key, "target"))
				reader.ReadString(target);
			else
				reader.SkipBlock();
		}
		// Consumes the closing brace the inner loop only looked at. Left in place, it would end
		// the outer loop after the first upgrade.
		reader.GetLexer().ReadToken();
		const CSubUnitDefinition* from = base.IsEmpty() ? nullptr : FindByKey(base);
		const CSubUnitDefinition* to = target.IsEmpty() ? nullptr : FindByKey(target);
		// A pair with a missing or unknown name is dropped without a message.
		if (from != nullptr && to != nullptr)
			m_Upgrades[static_cast<size_t>(from->GetIndex())].push_back(to->GetIndex());
	}
}

// Adds the indirect targets: with 1 to 2 and 2 to 3, the list of 1 grows from {2} to {2, 3}.
// Passes repeat until one adds nothing. That comes to an end even for a cycle, because a target
// already in the list is not added again; the types of a cycle then have themselves among their
// targets.
void CSubUnitDataBase::CloseUpgrades()
{
	m_Upgrades.resize(static_cast<size_t>(GetCount()));
	for (bool added = true; added;)
	{
		added = false;
		for (std::vector<int>& list : m_Upgrades)
		{
			// Targets added during this pass are followed in the next one, which is certain to
			// come because added is set. Positions are used instead of iterators since push_back
			// may move the elements.
			const size_t size = list.size();
			for (size_t position = 0; position < size; ++position)
			{
				const int via = list[position];
				if (via < 0 || static_cast<size_t>(via) >= m_Upgrades.size())
					continue;
				// A copy: the list of via may be this very list.
				const std::vector<int> further = m_Upgrades[static_cast<size_t>(via)];
				for (int target : further)
					if (std::find(list.begin(), list.end(), target) == list.end())
					{
						list.push_back(target);
						added = true;
					}
			}
		}
	}
}

// Replaces the whole database, so references to its former types end here. Files are read in the
// order ListFolderTextFiles gives, which decides both the indices and which of two types with one
// key is found. With upgrades null the target lists stay empty.
void CSubUnitDataBase::LoadFolders(const CString& gameFolder, const CString& modFolder, int mode, CReader* upgrades)
{
	Clear();
	for (const CString& path : ListFolderTextFiles(gameFolder, modFolder, mode))
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		LoadFile(reader, path);
	}
	// Sized only now, when the number of types is final.
	m_Upgrades.assign(static_cast<size_t>(GetCount()), {});
	if (upgrades != nullptr)
		LoadUpgrades(*upgrades);
	CloseUpgrades();
}

void CSubUnitDataBase::Load(CReader* upgrades)
{
	const CDirectorySettings* folders = CDirectorySettings::GetInstance();
	if (folders == nullptr)
	{
		// Without directory settings the game's "units" folder is read alone, with no mod.
		LoadFolders(CString("units"), CString(), FOLDER_MODE_GAME, upgrades);
		return;
	}
	LoadFolders(folders->GetFolder(FOLDER_UNITS), folders->GetModFolder(FOLDER_UNITS), folders->GetFolderMode(FOLDER_UNITS),
	            upgrades);
}
