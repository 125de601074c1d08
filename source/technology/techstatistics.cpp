/*
 * Keeps one set of technology effects: statistics, two flags, combat event modifiers and two
 * values per order kind. ReadToken fills a set from a file statement by statement, Add folds one
 * set into another times a factor, and GetEffectsText turns a set into coloured lines for the
 * player. A single table, indexed by ETechStatistic, gives both the file keys for reading and the
 * format of the lines, so reading and display cannot disagree about which statistic is meant. The
 * combat events should be loaded before sets are made, as the constructor sizes its array by them.
 */
#include "technology/techstatistics.h"

#include "defs/orderkinds.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "technology/combatevents.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
// The hex escape ends at the letter because G, R and W are no hex digits; a colour letter from A
// to F would be swallowed by it and need a split literal.
const char* const GREEN = "\xA7G";
const char* const GREEN_PLUS = "\xA7G+";
const char* const RED = "\xA7R";
const char* const RED_PLUS = "\xA7R+";
const char* const WHITE = "\xA7W";

// How a line shows whether a change is good: always green; green with "+" above 0 and
// red otherwise; or the other way round, for the statistics where less is better.
enum EColourRule
{
	COLOUR_FIXED,
	COLOUR_SIGNED,
	COLOUR_INVERTED
};

// What follows the number in a line: nothing, a bare percent sign, or a space and the localised
// word for hours.
enum ESuffix
{
	SUFFIX_NONE,
	SUFFIX_PERCENT,
	SUFFIX_HOURS
};

// The format of one statistic. The table below is indexed by the enum, so a new statistic needs
// its row at the same position; a missing last row would still compile and be filled with zeros
// and null texts.
struct SStatisticRow
{
	const char* key;
	// A localisation key, looked up when the line is written, not the text itself.
	const char* description;
	EColourRule colour;
	// Set for a value stored as a fraction: 0.05 is shown as 5. It is independent of the suffix:
	// radar_efficiency is scaled without a percent sign, and radio_strength has the sign without
	// scaling.
	bool hundredfold;
	int decimals;
	ESuffix suffix;
};

// In the order of ETechStatistic. The file keys and description keys are the data's
// own spellings.
constexpr SStatisticRow STechStatisticsTATISTICS[TECH_STATISTIC_COUNT] = {
	{"ground_defence_effiency", "GDE_FROM_TECH", COLOUR_FIXED, true, 2, SUFFIX_PERCENT},
	{"supply_transfer_cost", "SUPPLY_TRANSFER_COST_TECH", COLOUR_INVERTED, false, 2, SUFFIX_NONE},
	{"supply_throughput", "SUPPLY_THROUGHPUT_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"dig_in_cap", "DIGIN_FROM_TECH", COLOUR_FIXED, false, 0, SUFFIX_NONE},
	{"attack_delay", "ATTACK_DELAY_FROM_TECH", COLOUR_FIXED, false, 0, SUFFIX_HOURS},
	{"division_size", "DIVISION_SIZE_FROM_TECH", COLOUR_SIGNED, false, 0, SUFFIX_NONE},
	{"refinery_efficiency", "REFINERY_EFFICIENCY_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"radar_efficiency", "RADAR_EFFICIENCY_TECH", COLOUR_SIGNED, true, 2, SUFFIX_NONE},
	{"radio_strength", "RADIO_STRENGTH_TECH", COLOUR_SIGNED, false, 0, SUFFIX_PERCENT},
	{"encryption", "ENCRYPTION_TECH", COLOUR_SIGNED, false, 1, SUFFIX_NONE},
	{"decryption", "DECRYPTION_TECH", COLOUR_SIGNED, false, 1, SUFFIX_NONE},
	{"convoy_build_cost", "CONVOY_COST_TECH", COLOUR_SIGNED, false, 0, SUFFIX_NONE},
	{"convoy_build_time", "CONVOY_TIME_TECH", COLOUR_SIGNED, false, 0, SUFFIX_NONE},
	{"escort_build_cost", "ESCORT_COST_TECH", COLOUR_SIGNED, false, 0, SUFFIX_NONE},
	{"escort_build_time", "ESCORT_TIME_TECH", COLOUR_SIGNED, false, 0, SUFFIX_NONE},
	{"attack_movement_speed", "ATTACK_MOVEMENT_SPEED_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"reinforce_chance", "REINFORCE_CHANCE_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"combined_arms_bonus", "COMBINED_ARMS_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"unit_cooperation", "UNIT_COOP_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"targeting_chance", "TARGET_CHANCE_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"targeting_choice", "TARGET_CHOICE_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"escort_efficiency", "ESCORT_EFFICIENCY_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"naval_base_efficiency", "NAVAL_BASE_EFF_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"casualty_trickleback", "CASUALTY_TRICKLEBACK_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"maximum_attrition", "MAX_ATTRITION_TECH", COLOUR_INVERTED, true, 2, SUFFIX_PERCENT},
	{"manpower_gain", "MANPOWER_GAIN_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"ic_modifier", "IC_MOD_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"ic_efficiency", "IC_EFFICIENCY_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"energy_to_oil_conversion", "ENERGY_TO_OIL_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"ic_to_supplies", "IC_TO_SUPPLIES_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"provincial_aa_efficiency", "PROV_AA_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"combat_efficiency", "COMBAT_EFF_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"research_efficiency", "RESEARC_EFF_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"metal_production", "METAL_PROD_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"rares_production", "RARES_PROD_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"energy_production", "ENERGY_PROD_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"leadership_gain", "LEADERSHIP_GAIN_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"nuclear_production", "NUKE_PROD_GAIN_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"radar_impact", "RADAR_IMPACT_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"repair_rate", "REPAIR_RATE_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"bomber_targeting", "BOMBER_TARGET_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"fighter_targeting", "FIGHTER_TARGET_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"frontline_focus", "FRONTLINE_FOCUS_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"reserve_focus", "RESERVE_FOCUS_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
	{"naval_air_target_chance", "NAVAL_AIR_TARGET_CHANCE_TECH", COLOUR_SIGNED, true, 2, SUFFIX_PERCENT},
};

// The two flags in the line order below.
constexpr int LINE_ALLOW_ESCORTS = -1;
// Both flags are negative so that they cannot be mistaken for a table index, and GetEffectsText
// picks them out with one test for below 0.
constexpr int LINE_LISTENING_STATION = -2;

// The order of the statistics lines of the effects text (the technology screen groups
// them by what they touch), the two flags among them.
constexpr int LINE_ORDER[] = {
	TECH_GROUND_DEFENCE_EFFICIENCY, TECH_DIG_IN_CAP, TECH_ATTACK_DELAY, TECH_DIVISION_SIZE,
	TECH_SUPPLY_TRANSFER_COST, TECH_SUPPLY_THROUGHPUT, TECH_REFINERY_EFFICIENCY, TECH_RADAR_EFFICIENCY,
	TECH_RADIO_STRENGTH, TECH_DECRYPTION, TECH_ENCRYPTION, TECH_CONVOY_BUILD_COST,
	TECH_CONVOY_BUILD_TIME, TECH_ESCORT_BUILD_COST, TECH_ESCORT_BUILD_TIME, TECH_ATTACK_MOVEMENT_SPEED,
	TECH_REINFORCE_CHANCE, TECH_COMBINED_ARMS_BONUS, TECH_UNIT_COOPERATION, TECH_NAVAL_BASE_EFFICIENCY,
	TECH_TARGETING_CHANCE, TECH_TARGETING_CHOICE, TECH_ESCORT_EFFICIENCY, LINE_ALLOW_ESCORTS,
	LINE_LISTENING_STATION, TECH_CASUALTY_TRICKLEBACK, TECH_MAXIMUM_ATTRITION, TECH_MANPOWER_GAIN,
	TECH_IC_MODIFIER, TECH_IC_EFFICIENCY, TECH_ENERGY_TO_OIL_CONVERSION, TECH_IC_TO_SUPPLIES,
	TECH_PROVINCIAL_AA_EFFICIENCY, TECH_COMBAT_EFFICIENCY, TECH_RESEARCH_EFFICIENCY, TECH_METAL_PRODUCTION,
	TECH_RARES_PRODUCTION, TECH_ENERGY_PRODUCTION, TECH_LEADERSHIP_GAIN, TECH_NUCLEAR_PRODUCTION,
	TECH_RADAR_IMPACT, TECH_REPAIR_RATE, TECH_BOMBER_TARGETING, TECH_FIGHTER_TARGETING,
	TECH_FRONTLINE_FOCUS, TECH_RESERVE_FOCUS, TECH_NAVAL_AIR_TARGET_CHANCE,
};
// Catches a new statistic that was not given a place in the order. It compares counts alone, so
// one statistic listed twice in place of another would pass.
static_assert(sizeof(LINE_ORDER) / sizeof(LINE_ORDER[0]) == TECH_STATISTIC_COUNT + 2);

// The order kinds are the kind table's: one index per kind for both.
static_assert(CTechStatistics::ORDER_KIND_COUNT == ORDER_KIND_COUNT);

// The keyword ids of the statistics' file keys, looked up once.
const std::array<int, TECH_STATISTIC_COUNT>& StatisticKeywords()
{
	// The lambda runs on the first call alone. Besides collecting the ids it registers the keys as
	// keywords, which ReadToken relies on before it looks a key up.
	static const std::array<int, TECH_STATISTIC_COUNT> keywords = [] {
		std::array<int, TECH_STATISTIC_COUNT> ids{};
		for (int statistic = 0; statistic < TECH_STATISTIC_COUNT; ++statistic)
			ids[static_cast<size_t>(statistic)] = GetOrAddKeywordId(STechStatisticsTATISTICS[statistic].key);
		return ids;
	}();
	return keywords;
}

// The keyword id of the current statement's key, whether or not the lexer knew it as
// a keyword; 0 for a word that is none.
int KeyKeyword(const CReader& reader)
{
	const CToken& key = reader.GetKey();
	return LookupKeyword(key.GetText(), static_cast<size_t>(key.GetLength()));
}

// Adds a scaled share: 0.1 with another 0.05 at factor 3 becomes 0.25.
void Accumulate(CFixedPoint& value, const CFixedPoint& other, const CFixedPoint& factor)
{
	value = value + other * factor;
}

// "§G+"/"§R" for a change that is good when above 0, "§G"/"§R+" for one that is good
// when below 0.
const char* ColourCode(EColourRule rule, const CFixedPoint& stored)
{
	// The value judged is that of one level, before scaling. A signed or inverted 0 would come out
	// red, but GetEffectsText leaves out zero values before it asks for a colour.
	switch (rule)
	{
	case COLOUR_FIXED:
		return GREEN;
	case COLOUR_SIGNED:
		return stored > CFixedPoint() ? GREEN_PLUS : RED;
	case COLOUR_INVERTED:
		return stored < CFixedPoint() ? GREEN : RED_PLUS;
	}
	// Reached by no named rule; it gives the function a result for a value outside the enum.
	return GREEN;
}

// Effects grow in proportion to the level: 0.05 at 3 levels is 0.15.
CFixedPoint Times(const CFixedPoint& value, int levels)
{
	return value * CFixedPoint(levels);
}
}  // namespace

// The array has one element per combat event known now. A set made earlier has a shorter one,
// which SetCombatEventModifier grows and which Add and GetCombatEventModifier allow for.
CTechStatistics::CTechStatistics()
	: m_CombatEvents(static_cast<size_t>(CCombatEventDataBase::GetInstance().GetCount()))
{
}

CTechStatistics::~CTechStatistics() = default;

// Answers the ETechStatistic index, as the keyword array follows the table's order, or -1 when
// nothing matches. Keyword 0 is what KeyKeyword gives for an unknown word, so it is turned away
// before the search.
int CTechStatistics::FindStatistic(int keyword)
{
	if (keyword == 0)
		return -1;
	const std::array<int, TECH_STATISTIC_COUNT>& keywords = StatisticKeywords();
	for (int statistic = 0; statistic < TECH_STATISTIC_COUNT; ++statistic)
		if (keywords[static_cast<size_t>(statistic)] == keyword)
			return statistic;
	return -1;
}

// The argument indexes the table directly, so it must be a real statistic, below
// TECH_STATISTIC_COUNT.
const char* CTechStatistics::GetStatisticKey(ETechStatistic statistic)
{
	return STechStatisticsTATISTICS[statistic].key;
}

// Not found is ORDER_KIND_COUNT here, not -1 as in FindStatistic. The order kind getters and
// setters treat that value as out of range.
int CTechStatistics::FindOrderKind(const CString& keyword)
{
	for (int kind = 0; kind < ORDER_KIND_COUNT; ++kind)
		if (keyword == GetOrderKindKeyword(kind))
			return kind;
	return ORDER_KIND_COUNT;
}

// Tries the key as a statistic, a flag, a combat event and an order kind, in that order, and the
// first match takes the value. The key comes from the reader itself, so the second parameter is
// left unnamed. A repeated key overwrites the earlier value; adding up is the work of Add.
void CTechStatistics::ReadToken(CReader& reader, int)
{
	// The file keys are keywords from here on, whatever the lexer knew when it met them.
	StatisticKeywords();
	static const int allowEscorts = GetOrAddKeywordId("allow_escorts");
	static const int listeningStation = GetOrAddKeywordId("listening_station");
	static const int efficiency = GetOrAddKeywordId("efficiency");
	static const int reduction = GetOrAddKeywordId("reduction_modifier");
	// Has to come after the registrations above: a key not yet added would be looked up as 0 and
	// so be taken for no statistic or flag.
	const int keyword = KeyKeyword(reader);
	const int statistic = FindStatistic(keyword);
	if (statistic >= 0)
	{
		reader.ReadFixedPoint(m_Values[static_cast<size_t>(statistic)]);
		return;
	}
	const CString key = reader.GetKey().GetString();
	if (keyword == allowEscorts || keyword == listeningStation)
	{
		CString value;
		reader.ReadString(value);
		(keyword == allowEscorts ? m_AllowEscorts : m_ListeningStation) = value == "yes";
		return;
	}
	// The lookup answers a reference even when no event has the name, so IsValid decides whether
	// this branch applies.
	const CCombatEvent& event = CCombatEventDataBase::GetInstance().FindByName(key);
	if (event.IsValid())
	{
		CFixedPoint value;
		reader.ReadFixedPoint(value);
		SetCombatEventModifier(event.GetIndex(), value);
		return;
	}
	// An order kind has a block of its own, such as { efficiency = 0.1 reduction_modifier = -0.05
	// }. Other statements inside it are skipped whole without a message, and a value that is no
	// block ends the statement with nothing set.
	const int kind = FindOrderKind(key);
	if (kind < ORDER_KIND_COUNT)
	{
		if (!reader.EnterBlock())
			return;
		while (reader.ReadNextInBlock())
		{
			const int inner = KeyKeyword(reader);
			if (inner == efficiency)
				reader.ReadFixedPoint(m_OrderEfficiency[static_cast<size_t>(kind)]);
			else if (inner == reduction)
				reader.ReadFixedPoint(m_OrderReduction[static_cast<size_t>(kind)]);
			else
				reader.SkipBlock();
		}
		return;
	}
	LOG_STREAM(LOG_ERROR) << "Unkown token '" << key << "' in " << reader.GetFileName() << ":" << reader.GetLineNumber()
	                      << "\n";
	// The whole value goes, a block with everything in it, so that its statements are
	// not taken for the technology's and its "}" does not end the technology.
	reader.SkipBlock();
}

// Returns the set to the neutral state that Add builds on. The combat event array keeps its length
// and has its elements zeroed.
void CTechStatistics::Clear()
{
	m_Values.fill(CFixedPoint());
	m_AllowEscorts = false;
	m_ListeningStation = false;
	std::fill(m_CombatEvents.begin(), m_CombatEvents.end(), CFixedPoint());
	m_OrderEfficiency.fill(CFixedPoint());
	m_OrderReduction.fill(CFixedPoint());
}

// Adds the other set times the factor, so a value of 0.05 with factor 2 raises the sum by 0.1. A
// negative factor lowers the numbers in the same way.
void CTechStatistics::Add(const CTechStatistics& other, const CFixedPoint& factor)
{
	for (size_t statistic = 0; statistic < m_Values.size(); ++statistic)
		Accumulate(m_Values[statistic], other.m_Values[statistic], factor);
	// The two arrays can differ in length when one set was made before the events were loaded. The
	// shorter length keeps both in bounds; events beyond it are not added.
	const size_t events = std::min(m_CombatEvents.size(), other.m_CombatEvents.size());
	for (size_t event = 0; event < events; ++event)
		Accumulate(m_CombatEvents[event], other.m_CombatEvents[event], factor);
	for (size_t kind = 0; kind < m_OrderEfficiency.size(); ++kind)
	{
		Accumulate(m_OrderEfficiency[kind], other.m_OrderEfficiency[kind], factor);
		Accumulate(m_OrderReduction[kind], other.m_OrderReduction[kind], factor);
	}
	// A flag cannot be scaled, so a factor above 0 switches it on and other factors leave it
	// alone. Taking a technology off with a negative factor therefore does not withdraw its flags;
	// that needs Clear and a fresh sum.
	if (factor > CFixedPoint())
	{
		m_AllowEscorts = m_AllowEscorts || other.m_AllowEscorts;
		m_ListeningStation = m_ListeningStation || other.m_ListeningStation;
	}
}

// An index outside the array reads as 0, the same as an event without a modifier.
CFixedPoint CTechStatistics::GetCombatEventModifier(int eventIndex) const
{
	if (eventIndex < 0 || static_cast<size_t>(eventIndex) >= m_CombatEvents.size())
		return CFixedPoint();
	return m_CombatEvents[static_cast<size_t>(eventIndex)];
}

CFixedPoint CTechStatistics::GetCombatEventModifier(const CCombatEvent& event) const
{
	return GetCombatEventModifier(event.GetIndex());
}

// Negative indices are ignored. With 3 elements, setting event 5 grows the array to 6 and leaves
// elements 3 and 4 at 0.
void CTechStatistics::SetCombatEventModifier(int eventIndex, const CFixedPoint& value)
{
	if (eventIndex < 0)
		return;
	// A set made before the events were loaded grows to hold them.
	if (static_cast<size_t>(eventIndex) >= m_CombatEvents.size())
		m_CombatEvents.resize(static_cast<size_t>(eventIndex) + 1);
	m_CombatEvents[static_cast<size_t>(eventIndex)] = value;
}

// A kind out of range gives 0, so the result of a failed FindOrderKind can be passed on.
CFixedPoint CTechStatistics::GetOrderKindEfficiency(int kind) const
{
	return kind >= 0 && kind < ORDER_KIND_COUNT ? m_OrderEfficiency[static_cast<size_t>(kind)] : CFixedPoint();
}

CFixedPoint CTechStatistics::GetOrderKindReductionModifier(int kind) const
{
	return kind >= 0 && kind < ORDER_KIND_COUNT ? m_OrderReduction[static_cast<size_t>(kind)] : CFixedPoint();
}

// A kind out of range is ignored, as in the reduction setter below.
void CTechStatistics::SetOrderKindEfficiency(int kind, const CFixedPoint& value)
{
	if (kind >= 0 && kind < ORDER_KIND_COUNT)
		m_OrderEfficiency[static_cast<size_t>(kind)] = value;
}

void CTechStatistics::SetOrderKindReductionModifier(int kind, const CFixedPoint& value)
{
	if (kind >= 0 && kind < ORDER_KIND_COUNT)
		m_OrderReduction[static_cast<size_t>(kind)] = value;
}

// Writes the statistics and flags in LINE_ORDER, then the combat events, then the order kinds, one
// line per effect, for the given number of levels. Every line ends by switching the colour back to
// white. A research_efficiency of 0.05 at 2 levels becomes 0.1, then 10, and is shown green as
// +10.00%.
CString CTechStatistics::GetEffectsText(int levels) const
{
	CString text;
	for (const int line : LINE_ORDER)
	{
		if (line < 0)
		{
			// A flag has no amount, so its line is the same for every number of levels.
			const bool set = line == LINE_ALLOW_ESCORTS ? m_AllowEscorts : m_ListeningStation;
			if (set)
				text += Localise(line == LINE_ALLOW_ESCORTS ? "ALLOW_ESCORTS_TECH" : "LISTENING_STATION_TECH") + WHITE + "\n";
			continue;
		}
		const SStatisticRow& row = STechStatisticsTATISTICS[line];
		const CFixedPoint stored = m_Values[static_cast<size_t>(line)];
		// The stored value is tested, not the scaled one, so with 0 levels a statistic the
		// technology has still gets its line, showing 0.
		if (stored == CFixedPoint())
			continue;
		CFixedPoint value = Times(stored, levels);
		if (row.hundredfold)
			value = value * CFixedPoint(100);
		text += Localise(row.description) + ": " + ColourCode(row.colour, stored) + CString(value, row.decimals);
		if (row.suffix == SUFFIX_PERCENT)
			text += "%";
		else if (row.suffix == SUFFIX_HOURS)
			text += CString(" ") + Localise("AD_HOURS");
		// Wrapping the first literal makes this string concatenation; two character pointers
		// cannot be added.
		text += CString(WHITE) + "\n";
	}

	const CCombatEventDataBase& events = CCombatEventDataBase::GetInstance();
	for (size_t event = 1; event < m_CombatEvents.size(); ++event)
	{
		const CFixedPoint stored = m_CombatEvents[event];
		if (stored == CFixedPoint())
			continue;
		// Event modifiers are not multiplied by 100: a stored 5 at 2 levels reads 10%.
		text += events.GetByIndex(static_cast<int>(event)).GetName() + ": " + GREEN_PLUS +
		        CString(Times(stored, levels), 0) + "%" + WHITE + "\n";
	}

	for (int kind = 0; kind < ORDER_KIND_COUNT; ++kind)
	{
		const CFixedPoint efficiency = m_OrderEfficiency[static_cast<size_t>(kind)];
		const CFixedPoint reduction = m_OrderReduction[static_cast<size_t>(kind)];
		// Efficiency is a fraction and good above 0: 0.125 at 1 level is shown green as +12.5%.
		if (efficiency != CFixedPoint())
			text += GetOrderKindName(kind) + Localise("ORD_EFF") +
			        (efficiency > CFixedPoint() ? " \xA7G+" : " \xA7R") +
			        CString(Times(efficiency, levels) * CFixedPoint(100), 1) + "%" + WHITE + "\n";
		// Here the signs turn round, as a reduction is good below 0: -0.05 at 2 levels is shown
		// green as -10.0%. The minus comes from the number itself, so the green code has no "+".
		if (reduction != CFixedPoint())
			text += GetOrderKindName(kind) + Localise("ORD_RED") +
			        (reduction < CFixedPoint() ? " \xA7G" : " \xA7R+") +
			        CString(Times(reduction, levels) * CFixedPoint(100), 1) + "%" + WHITE + "\n";
	}
	return text;
}
