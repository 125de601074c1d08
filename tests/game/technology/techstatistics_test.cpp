// Technology statistics: what a technology's block sets (statistics, flags, combat
// events by name, order kinds), the sum a research state makes of them, and the effects
// text of the technology screen for a number of levels.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "technology/combatevents.h"
#include "country/country.h"
#include "defs/settings.h"
#include "text/localisedtext.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "technology/technologydatabase.h"
#include "technology/techstatistics.h"
#include "technology/subunitdefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string GREEN_PLUS = "\xA7G+";
const std::string GREEN = "\xA7G";
const std::string RED = "\xA7R";
const std::string RED_PLUS = "\xA7R+";
const std::string WHITE = "\xA7W";

class TechStatistics : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CMemorySource events("ambush = { defender = 0.25 }\nbreakthrough = { is_attacker = yes attacker = 0.2 }\n", false,
		                     "combat_events.txt");
		CCombatEventDataBase::GetInstance().Load(events.Reader());
	}
	void TearDown() override { CCombatEventDataBase::Destroy(); }

	// The statements of a technology's block, as its reader hands them on.
	static CTechStatistics Read(const std::string& statements)
	{
		CTechStatistics statistics;
		CMemorySource source(statements + "}\n", false, "t.txt");
		statistics.ReadBlock(source.Reader());
		return statistics;
	}
	static std::vector<std::string> Lines(const CString& text)
	{
		std::vector<std::string> lines;
		std::string line;
		for (char c : text.GetStdString())
		{
			if (c == '\n')
			{
				lines.push_back(line);
				line.clear();
			}
			else
				line += c;
		}
		EXPECT_TRUE(line.empty()) << "the text ends in a newline";
		return lines;
	}
	static std::string Text(const char* key) { return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings()).GetStdString(); }
};
}  // namespace

// Every key lands in its own value: statistics by file key (with the data's spellings),
// flags by "yes", combat events by name, order kinds in their blocks; a later value
// replaces an earlier one.
TEST_F(TechStatistics, KeysSetTheirValues)
{
	CCapturedLog log;
	const CTechStatistics statistics = Read("ground_defence_effiency = 0.1\n ic_modifier = 0.05\n ic_modifier = 0.07\n"
	                                        " naval_air_target_chance = -0.2\n allow_escorts = yes\n listening_station = no\n"
	                                        " breakthrough = 2.5\n support_attack = { efficiency = 0.1 reduction_modifier = -0.05 other = 1 }\n"
	                                        " join_air = { efficiency = 0.3 }\n");
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	EXPECT_EQ(statistics.GetStatistic(TECH_GROUND_DEFENCE_EFFICIENCY), CFixedPoint::FromRaw(100));
	EXPECT_EQ(statistics.GetIcModifier(), CFixedPoint::FromRaw(70));
	EXPECT_EQ(statistics.GetStatistic(TECH_NAVAL_AIR_TARGET_CHANCE), CFixedPoint::FromRaw(-200));
	EXPECT_TRUE(statistics.AllowsEscorts());
	EXPECT_FALSE(statistics.HasListeningStation());
	const CCombatEvent& breakthrough = CCombatEventDataBase::GetInstance().FindByName("breakthrough");
	EXPECT_EQ(statistics.GetCombatEventModifier(breakthrough), CFixedPoint::FromRaw(2500));
	EXPECT_EQ(statistics.GetCombatEventModifier(breakthrough.GetIndex() - 1), CFixedPoint());
	EXPECT_EQ(statistics.GetCombatEventModifier(99), CFixedPoint());
	EXPECT_EQ(statistics.GetOrderKindEfficiency(1), CFixedPoint::FromRaw(100));
	EXPECT_EQ(statistics.GetOrderKindReductionModifier(1), CFixedPoint::FromRaw(-50));
	EXPECT_EQ(statistics.GetOrderKindEfficiency(32), CFixedPoint::FromRaw(300));
	EXPECT_EQ(statistics.GetOrderKindEfficiency(33), CFixedPoint());
	EXPECT_EQ(statistics.GetOrderKindEfficiency(-1), CFixedPoint());

	// Every file key finds its statistic by keyword.
	for (int statistic = 0; statistic < TECH_STATISTIC_COUNT; ++statistic)
		EXPECT_EQ(CTechStatistics::FindStatistic(GetOrAddKeywordId(CTechStatistics::GetStatisticKey(static_cast<ETechStatistic>(statistic)))),
		          statistic);
	EXPECT_EQ(CTechStatistics::FindStatistic(GetOrAddKeywordId("ground_defence_efficiency")), -1);
	const struct
	{
		const char* keyword;
		int kind;
	} kinds[] = {{"none", 0}, {"support_attack", 1}, {"move_order", 3}, {"strategic_bomb", 14}, {"join_air", 32}, {"attack", 33}};
	for (const auto& test : kinds)
		EXPECT_EQ(CTechStatistics::FindOrderKind(CString(test.keyword)), test.kind) << test.keyword;
}

// A key that is no statistic, combat event or order kind is reported with file and line,
// and its block goes whole: the statements inside do not count.
TEST_F(TechStatistics, UnknownKeysAreReportedAndTheirBlocksPassedOver)
{
	CCapturedLog log;
	const CTechStatistics statistics = Read("ic_modifier = 0.1\n surprise = { ic_modifier = 5 inner = { x = 1 } }\n"
	                                        " nullCombatEvent = 3\n dig_in_cap = 2\n");
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unkown token 'surprise' in t.txt:2\n",
	                                                           "Unkown token 'nullCombatEvent' in t.txt:3\n"}));
	EXPECT_EQ(statistics.GetIcModifier(), CFixedPoint::FromRaw(100));
	EXPECT_EQ(statistics.GetStatistic(TECH_DIG_IN_CAP), CFixedPoint(2));
}

// A research state's sum: every value plus the other's times the factor, cut toward
// zero; the flags join only for a factor above 0.
TEST_F(TechStatistics, AddSumsValuesTimesTheFactor)
{
	const CTechStatistics technology = Read("ic_modifier = 0.05\n supply_transfer_cost = -0.001\n allow_escorts = yes\n"
	                                        " ambush = 2\n support_attack = { efficiency = 0.1 reduction_modifier = -0.05 }\n");
	CTechStatistics sum;
	sum.Add(technology, CFixedPoint::FromRaw(-1000));
	EXPECT_FALSE(sum.AllowsEscorts());
	EXPECT_EQ(sum.GetIcModifier(), CFixedPoint::FromRaw(-50));
	sum.Add(technology, CFixedPoint(4));
	EXPECT_TRUE(sum.AllowsEscorts());
	EXPECT_EQ(sum.GetIcModifier(), CFixedPoint::FromRaw(150));
	EXPECT_EQ(sum.GetStatistic(TECH_SUPPLY_TRANSFER_COST), CFixedPoint::FromRaw(-3));
	EXPECT_EQ(sum.GetCombatEventModifier(CCombatEventDataBase::GetInstance().FindByName("ambush")), CFixedPoint(6));
	EXPECT_EQ(sum.GetOrderKindEfficiency(1), CFixedPoint::FromRaw(300));
	EXPECT_EQ(sum.GetOrderKindReductionModifier(1), CFixedPoint::FromRaw(-150));
	// A half of 0.001 is cut to 0.
	sum.Clear();
	sum.Add(technology, CFixedPoint::FromRaw(500));
	EXPECT_EQ(sum.GetStatistic(TECH_SUPPLY_TRANSFER_COST), CFixedPoint());
	EXPECT_TRUE(sum.AllowsEscorts());
	sum.Clear();
	EXPECT_FALSE(sum.AllowsEscorts());
	EXPECT_EQ(sum.GetOrderKindEfficiency(1), CFixedPoint());
}

// The effects text: one line per value, its number scaled by the levels and by 100
// where a percentage, cut to the row's decimals, coloured by whether the stored value
// is good, with its suffix and "§W".
TEST_F(TechStatistics, EffectsTextLines)
{
	const struct
	{
		const char* statement;
		int levels;
		std::string line;
	} cases[] = {
		{"ic_modifier = 0.05", 3, Text("IC_MOD_TECH") + ": " + GREEN_PLUS + "15.00%" + WHITE},
		{"supply_transfer_cost = -0.1", 1, Text("SUPPLY_TRANSFER_COST_TECH") + ": " + GREEN + "-0.10" + WHITE},
		{"supply_transfer_cost = 0.1", 1, Text("SUPPLY_TRANSFER_COST_TECH") + ": " + RED_PLUS + "0.10" + WHITE},
		{"maximum_attrition = 0.02", 1, Text("MAX_ATTRITION_TECH") + ": " + RED_PLUS + "2.00%" + WHITE},
		{"maximum_attrition = -0.02", 1, Text("MAX_ATTRITION_TECH") + ": " + GREEN + "-2.00%" + WHITE},
		{"attack_delay = 2", 2, Text("ATTACK_DELAY_FROM_TECH") + ": " + GREEN + "4 " + Text("AD_HOURS") + WHITE},
		{"division_size = 1", 1, Text("DIVISION_SIZE_FROM_TECH") + ": " + GREEN_PLUS + "1" + WHITE},
		{"division_size = -1", 1, Text("DIVISION_SIZE_FROM_TECH") + ": " + RED + "-1" + WHITE},
		{"radio_strength = 5", 1, Text("RADIO_STRENGTH_TECH") + ": " + GREEN_PLUS + "5%" + WHITE},
		{"encryption = 1.25", 1, Text("ENCRYPTION_TECH") + ": " + GREEN_PLUS + "1.2" + WHITE},
		{"ic_modifier = 0.05", 0, Text("IC_MOD_TECH") + ": " + GREEN_PLUS + "0.00%" + WHITE},
		{"allow_escorts = yes", 1, Text("ALLOW_ESCORTS_TECH") + WHITE},
		{"ambush = 10", 1, CCombatEventDataBase::GetInstance().FindByName("ambush").GetName().GetStdString() + ": " + GREEN_PLUS + "10%" + WHITE},
		{"strategic_bomb = { efficiency = 0.1 }", 1, Text("STRAT_BOMB") + Text("ORD_EFF") + " " + GREEN_PLUS + "10.0%" + WHITE},
		{"strategic_bomb = { efficiency = -0.1 }", 1, Text("STRAT_BOMB") + Text("ORD_EFF") + " " + RED + "-10.0%" + WHITE},
		{"move_order = { reduction_modifier = -0.05 }", 2, Text("MOVE_ORDER") + Text("ORD_RED") + " " + GREEN + "-10.0%" + WHITE},
		{"move_order = { reduction_modifier = 0.05 }", 1, Text("MOVE_ORDER") + Text("ORD_RED") + " " + RED_PLUS + "5.0%" + WHITE},
	};
	for (const auto& test : cases)
		EXPECT_EQ(Lines(Read(test.statement).GetEffectsText(test.levels)), std::vector<std::string>{test.line})
		    << test.statement << " x " << test.levels;

	// The order of the lines is the screen's, not the file's; zero values give none.
	const CTechStatistics several = Read("ic_modifier = 0.1\n listening_station = yes\n dig_in_cap = 1\n"
	                                     " supply_throughput = 0\n ground_defence_effiency = 0.1\n");
	EXPECT_EQ(Lines(several.GetEffectsText(1)),
	          (std::vector<std::string>{Text("GDE_FROM_TECH") + ": " + GREEN + "10.00%" + WHITE,
	                                    Text("DIGIN_FROM_TECH") + ": " + GREEN + "1" + WHITE,
	                                    Text("LISTENING_STATION_TECH") + WHITE,
	                                    Text("IC_MOD_TECH") + ": " + GREEN_PLUS + "10.00%" + WHITE}));
	EXPECT_EQ(CTechStatistics().GetEffectsText(1), CString());
}

// A technology's effects: the enabled types for one level, each sub-unit change scaled by
// the levels, then the statistics; levels -1 read as 1.
TEST_F(TechStatistics, TechnologyEffectsDescription)
{
	GetSubUnitDataBase().Clear();
	{
		CMemorySource types("armor_brigade = { type = land }\n", false, "units.txt");
		GetSubUnitDataBase().LoadFile(types.Reader(), CString("units.txt"));
	}
	CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	database.Clear();
	CMemorySource source("tank_engines = { id = 1 activate_unit = armor_brigade armor_brigade = { maximum_speed = 1 }\n"
	                     " ic_modifier = 0.01 }\n",
	                     false, "t.txt");
	database.LoadTechnologyFile(source.Reader(), CString("t.txt"));
	const CTechnology& engines = *database.FindTechnology("tank_engines");
	const std::vector<std::string> one = Lines(engines.GetEffectsDescription(1));
	const std::vector<std::string> minusOne = Lines(engines.GetEffectsDescription(-1));
	const std::vector<std::string> two = Lines(engines.GetEffectsDescription(2));
	ASSERT_GE(one.size(), 3u);
	EXPECT_EQ(one.front(), Text("ENABLE_UNIT_TECH") + " \xA7Y" + GetSubUnitDataBase().FindByKey(CString("armor_brigade"))->GetName().GetStdString() + WHITE);
	EXPECT_EQ(one.back(), Text("IC_MOD_TECH") + ": " + GREEN_PLUS + "1.00%" + WHITE);
	EXPECT_EQ(minusOne, one);
	ASSERT_EQ(two.size(), one.size() - 1);
	EXPECT_EQ(two.back(), Text("IC_MOD_TECH") + ": " + GREEN_PLUS + "2.00%" + WHITE);
	EXPECT_NE(two.front(), one[1]);  // the speed change doubled
	database.Clear();
	CTechnologyDataBase::DestroyInstance();
	GetSubUnitDataBase().Clear();
}

// A country's statistics read by keyword (the units' and provinces' way) and by index.
TEST_F(TechStatistics, ACountryReadsItsSumsByKeywordAndIndex)
{
	CCountry country(CCountryTag("TST", 0));
	const int attrition = GetOrAddKeywordId("maximum_attrition");
	EXPECT_EQ(country.GetTechStatistic(attrition), CFixedPoint());
	country.SetTechStatistic(attrition, CFixedPoint::FromRaw(500));
	country.SetTechStatistic(GetOrAddKeywordId("no_statistic_at_all"), CFixedPoint(3));
	EXPECT_EQ(country.GetTechStatistic(attrition), CFixedPoint::FromRaw(500));
	EXPECT_EQ(country.GetTechStatistics().GetStatistic(TECH_MAXIMUM_ATTRITION), CFixedPoint::FromRaw(500));
	EXPECT_EQ(country.GetTechStatistic(GetOrAddKeywordId("no_statistic_at_all")), CFixedPoint());
	EXPECT_EQ(country.GetCombatEventModifier(1), CFixedPoint());
	country.AccessTechStatistics().SetCombatEventModifier(1, CFixedPoint(2));
	country.AccessTechStatistics().SetOrderKindEfficiency(1, CFixedPoint::FromRaw(100));
	country.AccessTechStatistics().SetOrderKindReductionModifier(3, CFixedPoint::FromRaw(-100));
	EXPECT_EQ(country.GetCombatEventModifier(1), CFixedPoint(2));
	EXPECT_EQ(country.GetOrderKindEfficiency(1), CFixedPoint::FromRaw(100));
	EXPECT_EQ(country.GetOrderKindReductionModifier(3), CFixedPoint::FromRaw(-100));
	EXPECT_EQ(country.GetOrderKindReductionModifier(33), CFixedPoint());
}
