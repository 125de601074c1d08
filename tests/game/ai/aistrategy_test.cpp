// The computer player's strategy: its goal lists with their caps and normalisation, the
// save form of the three strategies, the war plans, the hostility predicates and the
// goal scorers, on small worlds built in code.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "../country/countrytesthelpers.h"
#include "../diplomacy/statustesthelpers.h"
#include "../map/areatesthelpers.h"

#include "ai/aihardcoded.h"
#include "ai/aistrategy.h"
#include "files/writer.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using AreaTest::CAreaWorld;
using AreaTest::CountryOf;
using AreaTest::TagOf;

namespace
{
// Gives the statements without an enclosing key and braces, so the text can be handed straight to
// Read, and two strategies can be compared by their texts.
std::string Written(const CAIStrategy& strategy)
{
	return WrittenText([&](CWriter& writer) { strategy.Write(writer); });
}

// ReadBlock reads up to the closing brace of its block, which the statements lack and which is
// added here. It goes after them on a line of its own, so the line numbers in error reports are
// those of the caller's text, counted from 1.
void Read(CAIStrategy& strategy, const std::string& statements)
{
	CMemorySource source(statements + "\n}");
	strategy.ReadBlock(source.Reader());
}

// In list order, which the add operations keep sorted from the highest value down, so an expected
// vector checks the order as well as the values.
std::vector<int> Values(const CCountryValueTable& table)
{
	std::vector<int> values;
	for (const CCountryValue* record : table.GetList())
		values.push_back(record->GetValue());
	return values;
}

std::vector<std::string> Tags(const CCountryValueTable& table)
{
	std::vector<std::string> tags;
	for (const CCountryValue* record : table.GetList())
		tags.emplace_back(record->GetCountry().GetTag());
	return tags;
}

// A line of provinces 1 .. 8: GER holds 1-3, FRA 4-6, ITA 7, ENG 8.
class AIStrategyWorld : public ::testing::Test
{
protected:
	// The order matters: the tags are added before FinishCountryList, and the neighbour arrays are
	// sized from the country count, so the list must be complete by then. The six added countries
	// hold no land and serve the tests that need many tags. Each country has its own neighbour
	// array, so the border is entered on both sides.
	AIStrategyWorld() : m_World(8, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}})
	{
		for (const char* tag : {"BEL", "LUX", "FIN", "JAP", "CHI", "CHC"})
			CCountryDataBase::GetInstance().AddTag(tag);
		CCountryDataBase::GetInstance().FinishCountryList();
		m_World.Control("GGGFFFIE");
		CAreaWorld::Build();
		CountryOf('G').SetCapitals(1);
		CountryOf('F').SetCapitals(4);
		m_Strategy.SetTag(TagOf('G'));
		// Germany and France border each other (the country recalculation's flags).
		for (char letter : {'G', 'F'})
			CountryOf(letter).AccessStanding().GetIsNeighbour().assign(static_cast<size_t>(CCountryDataBase::GetInstance().GetCount()), 0);
		CountryOf('G').AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf('F').GetIndex())] = 1;
		CountryOf('F').AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf('G').GetIndex())] = 1;
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(text); }

	CAreaWorld m_World;
	CAIStrategy m_Strategy;
};

TEST_F(AIStrategyWorld, CountryScoresAddUpAndVanishAtZero)
{
	const CCountryTag france = TagOf('F');
	// Through AddThreat a table keeps positive records: a sum of 0 removes the record, and a
	// negative score for an unlisted country adds none. France ends at 30 + 20 = 50 and so moves
	// ahead of Italy's 40.
	m_Strategy.AddThreat(france, 5);
	m_Strategy.AddThreat(france, -5);
	EXPECT_EQ(m_Strategy.GetThreatTable().GetSize(), 0) << "+5 then -5 leaves no record";
	m_Strategy.AddThreat(france, -5);
	EXPECT_EQ(m_Strategy.GetThreatTable().GetSize(), 0) << "a negative score makes no record";
	m_Strategy.AddThreat(TagOf('G'), 50);
	m_Strategy.AddThreat(france, 0);
	EXPECT_EQ(m_Strategy.GetThreatTable().GetSize(), 0) << "the own tag and a score of 0 change nothing";
	m_Strategy.AddThreat(france, 30);
	m_Strategy.AddThreat(TagOf('I'), 40);
	m_Strategy.AddThreat(france, 20);
	EXPECT_EQ(Tags(m_Strategy.GetThreatTable()), (std::vector<std::string>{"FRA", "ITA"})) << "re-sorted";
	EXPECT_EQ(m_Strategy.GetThreat(france), 50);
	EXPECT_EQ(m_Strategy.GetThreat(TagOf('E')), 0);
}

TEST_F(AIStrategyWorld, CapsDropTheLowestAndOfEqualsTheNewest)
{
	// Seven records 10 .. 70, then an eighth above all: the lowest goes.
	const char* tags[] = {"ENG", "FRA", "ITA", "SOV", "USA", "BEL", "LUX", "FIN", "JAP"};
	// Each add inserts by value and then cuts the list back to its cap. With FIN at 100 there are
	// eight records, and the 10 of ENG falls off. JAP then comes in at 20 behind FRA's older 20,
	// is the eighth, and is itself cut.
	for (int i = 0; i < 7; ++i)
		m_Strategy.AddAntagonize(Tag(tags[i]), 10 * (i + 1));
	m_Strategy.AddAntagonize(Tag(tags[7]), 100);
	EXPECT_EQ(Values(m_Strategy.GetAntagonizeTable()), (std::vector<int>{100, 70, 60, 50, 40, 30, 20}));
	// One equal to the lowest sits behind the older equal record and goes itself.
	m_Strategy.AddAntagonize(Tag(tags[8]), 20);
	EXPECT_EQ(m_Strategy.GetAntagonism(Tag(tags[8])), 0);
	EXPECT_EQ(m_Strategy.GetAntagonism(Tag(tags[1])), 20);

	// Befriend keeps 7, or 14 for a diplomat; rivals 4.
	for (int i = 0; i < 9; ++i)
		m_Strategy.AddBefriend(Tag(tags[i]), 10 + i);
	// Each later tag scores higher than those before it, so of the scores 10 to 18 the last seven,
	// 12 to 18, stay, and for the rivals below the last four, 15 to 18.
	EXPECT_EQ(m_Strategy.GetBefriendTable().GetSize(), 7);
	for (int i = 0; i < 9; ++i)
		m_Strategy.AddRival(Tag(tags[i]), 10 + i);
	EXPECT_EQ(Tags(m_Strategy.GetRivalTable()), (std::vector<std::string>{"JAP", "FIN", "LUX", "BEL"}));
	CAIStrategy diplomat(TagOf('G'));
	diplomat.SetPersonality(CAIStrategy::PERSONALITY_DIPLOMAT);
	for (int i = 0; i < 9; ++i)
		diplomat.AddBefriend(Tag(tags[i]), 10 + i);
	EXPECT_EQ(diplomat.GetBefriendTable().GetSize(), 9);
}

TEST_F(AIStrategyWorld, NormalisingScalesBelowTheCeiling)
{
	m_Strategy.AddThreat(TagOf('F'), 800);
	m_Strategy.AddThreat(TagOf('I'), 400);
	m_Strategy.AddThreat(TagOf('E'), 200);
	// NormaliseValues changes the table in place, while the getter gives a const view, hence the
	// cast; the strategy itself is not const. The highest value sets the scale: bringing 800 down
	// to 400 halves every record.
	CAIStrategy::NormaliseValues(const_cast<CCountryValueTable&>(m_Strategy.GetThreatTable()), 400);
	EXPECT_EQ(Values(m_Strategy.GetThreatTable()), (std::vector<int>{400, 200, 100}));
	CAIStrategy::NormaliseValues(const_cast<CCountryValueTable&>(m_Strategy.GetThreatTable()), 400);
	EXPECT_EQ(Values(m_Strategy.GetThreatTable()), (std::vector<int>{400, 200, 100})) << "at the ceiling: unchanged";
	m_Strategy.AddThreat(TagOf('S'), 1);
	// France becomes 801, so the factor is 400 / 801: 200 gives 99.9, 100 gives 49.9 and 1 gives
	// 0.499, listed as 100, 50 and 0. Unlike an add, normalising leaves a record of 0 in the
	// table.
	m_Strategy.AddThreat(TagOf('F'), 401);
	CAIStrategy::NormaliseValues(const_cast<CCountryValueTable&>(m_Strategy.GetThreatTable()), 400);
	EXPECT_EQ(Values(m_Strategy.GetThreatTable()), (std::vector<int>{400, 100, 50, 0})) << "a record may end at 0";
}

TEST_F(AIStrategyWorld, ProvinceGoalsKeepToTheirProvinces)
{
	// Conquest goals are for provinces the country does not hold and defence goals for those it
	// does, so each kind is tried with 2, which is GER's, and 5, which is FRA's.
	m_Strategy.AddConquerProvince(2, 100);
	EXPECT_EQ(m_Strategy.GetConquerValue(2), 0) << "an own province is no conquest";
	m_Strategy.AddConquerProvince(5, 100);
	m_Strategy.AddConquerProvince(5, -99);
	EXPECT_EQ(m_Strategy.GetConquerValue(5), 1);
	m_Strategy.AddConquerProvince(5, -1);
	EXPECT_TRUE(m_Strategy.GetConquerList().IsEmpty()) << "below 1 the record goes";
	m_Strategy.AddDefendProvince(5, 100);
	EXPECT_EQ(m_Strategy.GetDefendValue(5), 0) << "a province held by another is not defended";
	m_Strategy.AddDefendProvince(2, 100);
	EXPECT_EQ(m_Strategy.GetDefendValue(2), 100);
	// A building record is found by building and province together. The two industry adds make 50
	// and pass the fort's 40 in the same province, so industry ends at the head.
	m_Strategy.AddBuildingProvince("industry", 2, 30);
	m_Strategy.AddBuildingProvince("fort", 2, 40);
	m_Strategy.AddBuildingProvince("industry", 2, 20);
	EXPECT_EQ(m_Strategy.GetBuildingValue("industry", 2), 50);
	EXPECT_EQ(m_Strategy.GetBuildingList().GetHeadData()->GetKey(), CString("industry"));
	// The conquer list holds 40 provinces, 60 for a militarist.
	for (int id = 100; id < 170; ++id)
		m_Strategy.AddConquerProvince(id, id);
	// The weights equal the ids, so the 40 highest of 100 to 169 stay, which are 130 to 169. These
	// ids lie outside the eight provinces of the world and are taken all the same.
	EXPECT_EQ(m_Strategy.GetConquerList().GetSize(), 40);
	EXPECT_EQ(m_Strategy.GetConquerList().GetHeadData()->GetProvinceId(), 169);
	m_Strategy.SetPersonality(CAIStrategy::PERSONALITY_MILITARIST);
	for (int id = 100; id < 170; ++id)
		m_Strategy.AddConquerProvince(id, 1000);
	EXPECT_EQ(m_Strategy.GetConquerList().GetSize(), 60);
}

TEST_F(AIStrategyWorld, TheSaveFormReadsBackAsWritten)
{
	m_Strategy.SetInitialized(true);
	m_Strategy.SetPersonality(CAIStrategy::PERSONALITY_INDUSTRIALIST);
	m_Strategy.AddConquerProvince(5, 300);
	m_Strategy.AddConquerProvince(7, 100);
	m_Strategy.AddDefendProvince(1, 50);
	m_Strategy.AddBuildingProvince("industry", 2, 20);
	m_Strategy.AddThreat(TagOf('F'), 400);
	m_Strategy.AddAntagonize(TagOf('F'), 90);
	m_Strategy.AddBefriend(TagOf('I'), 70);
	m_Strategy.AddProtect(TagOf('E'), 25);
	m_Strategy.AddRival(TagOf('F'), 60);
	m_Strategy.AddVassal(TagOf('I'), 10);
	m_Strategy.AddMilitaryAccess(TagOf('I'), 120);
	// 40.5 has an exact binary form, so the float can be compared for equality after the trip
	// through text.
	m_Strategy.PrepareLimitedWar(TagOf('F'), 40.5f);
	const std::string text = Written(m_Strategy);
	EXPECT_NE(text.find("personality=capital"), std::string::npos) << text;
	EXPECT_NE(text.find("limited=yes"), std::string::npos) << text;

	CAIStrategy copy(TagOf('G'));
	Read(copy, text);
	EXPECT_EQ(Written(copy), text);
	EXPECT_TRUE(copy.IsInitialized());
	EXPECT_EQ(copy.GetFriendliness(TagOf('I')), 70);
	EXPECT_EQ(copy.GetWarScoreWith(TagOf('F')), 40.5f);
	EXPECT_TRUE(copy.GetWarTarget(TagOf('F'))->IsLimited());
}

TEST_F(AIStrategyWorld, TheCountrysThreeStrategiesSurviveASaveAndLoad)
{
	CCountry& germany = CountryOf('G');
	Read(germany.GetAIHardStrategy(), "personality = military conquer_prov = { id = 5 value = 200 }");
	Read(germany.GetAIEventStrategy(), "befriend = { id = ITA value = 40 } war_with = { id = FRA value = 3.5 }");
	germany.GetAIStrategy().AddThreat(TagOf('F'), 120);
	germany.GetAIStrategy().AddDefendProvince(2, 60);
	const std::string saved = CountryTest::WriteCountry(germany);
	// The line break before the last key keeps the search from matching the end of a longer key.
	for (const char* key : {"ai_hard_strategy=", "ai_event_strategy=", "\nai="})
		EXPECT_NE(saved.find(key), std::string::npos) << key;
	// All three are emptied before the load, so what is found afterwards came from the text and
	// was not simply left standing.
	germany.AccessStrategyState().GetHardStrategy().Reset();
	germany.AccessStrategyState().GetEventStrategy().Reset();
	germany.GetAIStrategy().Reset();
	CountryTest::ReadCountries(saved);
	EXPECT_EQ(CountryTest::WriteCountry(germany), saved);
	EXPECT_EQ(germany.GetAIHardStrategy().GetConquerValue(5), 200);
	EXPECT_EQ(germany.GetAIEventStrategy().GetWarScoreWith(TagOf('F')), 3.5f);
	EXPECT_EQ(germany.GetAIStrategy().GetDefendValue(2), 60);
	germany.AccessStrategyState().GetHardStrategy().Reset();
	germany.AccessStrategyState().GetEventStrategy().Reset();
	germany.GetAIStrategy().Reset();
}

TEST_F(AIStrategyWorld, BadStrategyStatementsReadSafely)
{
	struct SCase
	{
		const char* text;
		int32_t personality;
	};
	// The four keywords give 1 to 4. An unknown word and a whole block in place of a word both end
	// as 4, balanced.
	for (const SCase& test : {SCase{"personality = military", 1}, SCase{"personality = capital", 2},
	                          SCase{"personality = diplomacy", 3}, SCase{"personality = balanced", 4},
	                          SCase{"personality = warlike", 4}, SCase{"personality = { a = b }", 4}})
	{
		CAIStrategy strategy(TagOf('G'));
		Read(strategy, test.text);
		EXPECT_EQ(strategy.GetPersonality(), test.personality) << test.text;
	}
	// A new strategy has personality 0, which has no keyword of its own, so a saved 0 comes back
	// from the file as 4.
	CAIStrategy none(TagOf('G'));
	EXPECT_NE(Written(none).find("personality=balanced"), std::string::npos) << "0 is written as balanced";

	// An unknown key is skipped with its block; an unknown tag names no country.
	CAIStrategy strategy(TagOf('G'));
	// The threat on ENG sits inside the unknown block and must not reach the table. The FRA record
	// and max_subunits after the bad parts show that the reader finds its place again.
	Read(strategy, "plans = { threat = { id = ENG value = 5 } } threat = { id = XYZ value = 9 }"
	               " threat = { id = FRA value = 7 } max_subunits = 12");
	EXPECT_EQ(Tags(strategy.GetThreatTable()), (std::vector<std::string>{"FRA"}));
	EXPECT_EQ(strategy.GetMaxSubUnits(), 12);
}

// A goal's weight below 0 is one no add operation makes: the record is reported with its
// line and refused. A share of the production mix out of 0 to 1 is reported and clamped.
TEST_F(AIStrategyWorld, WeightsAndSharesOutOfRangeAreReported)
{
	CCapturedLog log;
	CAIStrategy strategy(TagOf('G'));
	Read(strategy, "befriend = { id = FRA value = -1 }\nbefriend = { id = ITA value = 0 }"
	               " befriend = { id = ENG value = 30 }\nconquer_prov = { id = 4 value = -2147483648 }"
	               " conquer_prov = { id = 5 value = 9 }\nbuilding_prov = { key = industry id = 2 value = -3 }"
	               "\nland_perc = -1 air_perc = 1000 naval_perc = 0.25 max_subunits = -1");
	EXPECT_EQ(Tags(strategy.GetBefriendTable()), (std::vector<std::string>{"ENG", "ITA"}));
	ASSERT_EQ(strategy.GetConquerList().GetSize(), 1);
	EXPECT_EQ(strategy.GetConquerList().GetHeadData()->GetProvinceId(), 5);
	EXPECT_TRUE(strategy.GetBuildingList().IsEmpty());
	EXPECT_EQ(strategy.GetLandShare().GetRaw(), 0);
	// The text's 1000 is the number 1000, clamped to 1, and 1 has the raw value 1000; the two only
	// look alike. Reading does not scale the shares to a sum of 1: they stay at 0, 1 and 0.25.
	EXPECT_EQ(strategy.GetAirShare().GetRaw(), 1000);
	EXPECT_EQ(strategy.GetNavalShare().GetRaw(), 250);
	EXPECT_EQ(strategy.GetMaxSubUnits(), 0);
	for (const char* line : {"Error: out of range: value = -1 (0 to 2147483647), refused, file: test.txt line: 1",
	                         "Error: out of range: value = -2147483648 (0 to 2147483647), refused, file: test.txt line: 3",
	                         "Error: out of range: value = -3 (0 to 2147483647), refused, file: test.txt line: 4",
	                         "Error: out of range: land_perc = -1 (0 to 1), clamped, file: test.txt line: 5",
	                         "Error: out of range: air_perc = 1000 (0 to 1), clamped, file: test.txt line: 5",
	                         "Error: out of range: max_subunits = -1 (0 to 2147483647), clamped, file: test.txt line: 5"})
		EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, line), 1) << line << "\n" << log.GetAllText();
	// Three refusals and three clamps; a seventh report would mean that one of the valid values,
	// such as 0 or 0.25, was taken for an error.
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "out of range"), 6) << log.GetAllText();
}

TEST_F(AIStrategyWorld, TheatresAreSavedAlsoForACountryThatControlsNoProvince)
{
	// Provinces 1 and 2 belong to GER, so the first strategy reads a theatre that fits its own
	// land. The same text then goes to a strategy whose country holds none.
	const std::string block = "area_theatre = { provinces = { 1 2 } country = \"GER\" }";
	CAIStrategy strategy(TagOf('G'));
	Read(strategy, block);
	ASSERT_EQ(strategy.GetTheatres().GetSize(), 1);
	EXPECT_NE(Written(strategy).find("area_theatre"), std::string::npos);

	CAIStrategy soviet(TagOf('S'));  // the Soviet Union holds nothing here
	Read(soviet, block + " initialized = yes");
	// A country that lost every province keeps its theatres until its next rebuild (its
	// planners go on with them): a save holds them, and a load keeps them.
	EXPECT_EQ(soviet.GetTheatres().GetSize(), 1);
	EXPECT_TRUE(soviet.IsInitialized()) << "the statements after it are read";
	EXPECT_NE(Written(soviet).find("area_theatre"), std::string::npos);
}

TEST_F(AIStrategyWorld, WarPlansSkipPuppetsAndFactionPartners)
{
	// The flag is cleared first, so finding it set afterwards is the work of PrepareWar.
	m_Strategy.SetTheatresOutdated(false);
	m_Strategy.PrepareWar(TagOf('F'), 10.0f);
	m_Strategy.PrepareWar(TagOf('F'), 25.0f);
	ASSERT_EQ(m_Strategy.GetWarTargets().GetSize(), 1) << "a second plan only replaces the score";
	// 25 and not 35: planning again does not add the scores up as the goal tables do. Without a
	// plan the score reads -1, as for Italy below.
	EXPECT_EQ(m_Strategy.GetWarScoreWith(TagOf('F')), 25.0f);
	EXPECT_TRUE(m_Strategy.AreTheatresOutdated()) << "France is a neighbour";
	EXPECT_TRUE(m_Strategy.IsPreparingWarWith(TagOf('F')));
	EXPECT_TRUE(m_Strategy.IsPreparingWar());
	EXPECT_EQ(m_Strategy.GetWarScoreWith(TagOf('I')), -1.0f);

	CAreaWorld::MakeVassal('I', 'G');
	m_Strategy.PrepareWar(TagOf('I'), 10.0f);
	EXPECT_EQ(m_Strategy.GetWarTarget(TagOf('I')), nullptr) << "no war against the own puppet";
	// The faction's member list and the country's faction pointer are separate, so both are set.
	// The faction is a local object, so the two pointers go back to null before the test ends.
	CFaction faction(CString("axis"));
	faction.AddMember(TagOf('G'));
	faction.AddMember(TagOf('E'));
	CountryOf('G').SetFaction(&faction);
	CountryOf('E').SetFaction(&faction);
	m_Strategy.PrepareWar(TagOf('E'), 10.0f);
	EXPECT_EQ(m_Strategy.GetWarTarget(TagOf('E')), nullptr) << "no war against a faction partner";
	m_Strategy.PrepareWar(TagOf('S'), 10.0f);
	EXPECT_EQ(m_Strategy.GetWarTarget(TagOf('S')), nullptr) << "no war against a country without provinces";
	CountryOf('G').SetFaction(nullptr);
	CountryOf('E').SetFaction(nullptr);
	CountryOf('I').AccessStanding().SetHasOverlord(false);
	CountryOf('I').AccessStanding().SetOverlord(CCountryTag());

	// The war is entered in GER's own status. While it lasts the plan does not count as one in
	// preparation. The relation is emptied again before the cancelling, so the answer after that
	// comes from the missing plan and not from the war.
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('F').GetIndex()), "war = yes");
	EXPECT_FALSE(m_Strategy.IsPreparingWarWith(TagOf('F'))) << "a running war is no longer prepared";
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('F').GetIndex()), "");
	m_Strategy.CancelPrepareWar(TagOf('F'));
	EXPECT_FALSE(m_Strategy.IsPreparingWarWith(TagOf('F')));
	EXPECT_TRUE(m_Strategy.GetWarTargets().IsEmpty());
}

TEST_F(AIStrategyWorld, AddedStrategiesMergeThroughTheCappedOperations)
{
	// The data goes in through the add operations, so its values add to what is there, 10 + 30 =
	// 40 for France, and the rule against own provinces applies to it as well.
	CAIStrategy data(TagOf('G'));
	Read(data, "personality = diplomacy threat = { id = FRA value = 30 } befriend = { id = ITA value = 20 }"
	           " conquer_prov = { id = 5 value = 70 } conquer_prov = { id = 2 value = 70 }");
	m_Strategy.AddThreat(TagOf('F'), 10);
	m_Strategy.AddStrategyData(data);
	EXPECT_EQ(m_Strategy.GetThreat(TagOf('F')), 40);
	EXPECT_EQ(m_Strategy.GetFriendliness(TagOf('I')), 20);
	EXPECT_EQ(m_Strategy.GetConquerValue(5), 70);
	EXPECT_EQ(m_Strategy.GetConquerValue(2), 0) << "the own province stays out";
	EXPECT_EQ(m_Strategy.GetPersonality(), CAIStrategy::PERSONALITY_DIPLOMAT);
	CAIStrategy plain(TagOf('G'));
	m_Strategy.AddStrategyData(plain);
	EXPECT_EQ(m_Strategy.GetPersonality(), CAIStrategy::PERSONALITY_DIPLOMAT) << "personality 0 is not copied";
}

// Potential enemies --------------------------------------------------------------------------

TEST_F(AIStrategyWorld, PotentialEnemiesFollowFactionsTablesAndOverlords)
{
	// The factions are local, so the countries must drop them before the test ends. The join
	// helper below fills the member list and the country's pointer together, as one without the
	// other would be half a membership.
	CFaction allies(CString("allies"));
	CFaction axis(CString("axis"));
	const auto join = [](CFaction& faction, char letter) {
		faction.AddMember(TagOf(letter));
		CountryOf(letter).SetFaction(&faction);
	};
	CAIStrategy soviet(TagOf('S'));
	// The Soviet Union outside every faction: judged by alignment; the points differ in y
	// only (0 / 200), which is a distance of 200.
	CountryOf('S').SetAlignmentPosition({CFixedPoint(0), CFixedPoint(0)});
	// The squared distances from (0, 0) are 40000 here and 20000 for England, so the roots are 200
	// and 141.421; the first is far enough for an enemy and the second is not.
	CountryOf('F').SetAlignmentPosition({CFixedPoint(0), CFixedPoint(200)});
	CountryOf('E').SetAlignmentPosition({CFixedPoint(100), CFixedPoint(100)});
	EXPECT_TRUE(soviet.IsPotentialEnemy(TagOf('F'))) << "distance 200";
	EXPECT_FALSE(soviet.IsPotentialEnemy(TagOf('E'))) << "distance 141.421";
	EXPECT_TRUE(soviet.IsPotentialEnemy(TagOf('I'))) << "Italy, not a puppet";
	EXPECT_FALSE(soviet.IsPotentialEnemy(TagOf('S')));

	// A country at war with a faction member judges nobody by distance or ideology.
	join(axis, 'G');
	// The war takes three entries: the status on both sides and the Soviet list of countries it is
	// at war with. All are undone further down, so the later answers do not rest on this war.
	StatusTest::Replace(*CountryOf('S').GetRelation(TagOf('G').GetIndex()), "war = yes");
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('S').GetIndex()), "war = yes");
	CountryOf('S').AccessStanding().GetAtWarWith().AddTail(TagOf('G'));
	EXPECT_FALSE(soviet.IsPotentialEnemy(TagOf('F')));
	EXPECT_FALSE(soviet.IsPotentialEnemy(TagOf('I')));
	EXPECT_TRUE(soviet.IsPotentialEnemy(TagOf('G'))) << "the enemy itself stays one";
	CountryOf('S').AccessStanding().GetAtWarWith().RemoveAll();
	StatusTest::Replace(*CountryOf('S').GetRelation(TagOf('G').GetIndex()), "");
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('S').GetIndex()), "");

	// In a faction: another faction's member is an enemy, the table decides the rest, and
	// a puppet is judged by its overlord.
	join(allies, 'S');
	EXPECT_TRUE(soviet.IsPotentialEnemy(TagOf('G')));
	EXPECT_FALSE(soviet.IsPotentialEnemy(TagOf('F'))) << "no faction, not in the Soviet table";
	EXPECT_TRUE(soviet.IsPotentialEnemy(Tag("FIN"))) << "in the Soviet table";
	CountryOf('F').AccessStanding().SetHasOverlord(true);
	CountryOf('F').AccessStanding().SetOverlord(TagOf('G'));
	EXPECT_TRUE(soviet.IsPotentialEnemy(TagOf('F'))) << "a German puppet counts as Germany";
	axis.RemoveMember(TagOf('G'));
	CountryOf('G').SetFaction(nullptr);
	// With Germany out of the axis its puppet follows it: the two answers must agree, and both are
	// false.
	EXPECT_EQ(soviet.IsPotentialEnemy(TagOf('F')), soviet.IsPotentialEnemy(TagOf('G')));
	EXPECT_FALSE(soviet.IsPotentialEnemy(TagOf('F')));
	CountryOf('F').AccessStanding().SetHasOverlord(false);
	CountryOf('F').AccessStanding().SetOverlord(CCountryTag());

	// France in a faction and the low countries: Belgium is a potential enemy while Germany
	// stands outside France's faction, holds land and is not at war with Belgium.
	CAIStrategy french(TagOf('F'));
	join(allies, 'F');
	CCountry& belgium = *Tag("BEL").GetCountry();
	m_World.Province(7).SetOwner(Tag("BEL"));
	m_World.Province(7).SetController(Tag("BEL"));
	EXPECT_TRUE(french.IsPotentialEnemy(Tag("BEL")));
	join(allies, 'G');
	EXPECT_FALSE(french.IsPotentialEnemy(Tag("BEL"))) << "Germany in France's faction";
	// Germany leaves the faction again, which by itself would make Belgium an enemy once more, so
	// the next answer comes from the overlord.
	allies.RemoveMember(TagOf('G'));
	CountryOf('G').SetFaction(nullptr);
	belgium.AccessStanding().SetHasOverlord(true);
	belgium.AccessStanding().SetOverlord(TagOf('F'));
	EXPECT_FALSE(french.IsPotentialEnemy(Tag("BEL"))) << "France's own puppet";
	belgium.AccessStanding().SetHasOverlord(false);
	belgium.AccessStanding().SetOverlord(CCountryTag());
	for (char letter : {'S', 'F'})
		CountryOf(letter).SetFaction(nullptr);
}

TEST_F(AIStrategyWorld, HostilityComesFromWarsAndPlans)
{
	EXPECT_FALSE(m_Strategy.IsHostileTo(TagOf('F')));
	// A plan alone is enough for hostility. It is cancelled before the war with Italy is set up,
	// so each cause is seen by itself.
	m_Strategy.PrepareWar(TagOf('F'), 5.0f);
	EXPECT_TRUE(m_Strategy.IsHostileTo(TagOf('F'))) << "a planned war";
	EXPECT_TRUE(m_Strategy.IsPotentialEnemy(TagOf('F')));
	m_Strategy.CancelPrepareWar(TagOf('F'));
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('I').GetIndex()), "war = yes");
	StatusTest::Replace(*CountryOf('I').GetRelation(TagOf('G').GetIndex()), "war = yes");
	EXPECT_TRUE(m_Strategy.IsHostileTo(TagOf('I')));
	StatusTest::Replace(*CountryOf('G').GetRelation(TagOf('I').GetIndex()), "");
	StatusTest::Replace(*CountryOf('I').GetRelation(TagOf('G').GetIndex()), "");
}

TEST_F(AIStrategyWorld, ReadinessAndDefenceWithoutTroops)
{
	// No units on either side: 0 against 0 is ready, but every front province is
	// unguarded, so the front test fails first.
	EXPECT_FALSE(m_Strategy.IsReadyForWarWith(TagOf('F').GetIndex()));
	// GER ends at province 3 and ENG holds 8, with FRA and ITA between them, so no front province
	// can fail the test.
	EXPECT_TRUE(m_Strategy.IsReadyForWarWith(TagOf('E').GetIndex())) << "no front with England";
	EXPECT_EQ(m_Strategy.GetAreaDefencePriority(nullptr), 0);
	EXPECT_EQ(m_Strategy.GetAreaDefencePriority(m_World.Province(1).GetOwnerArea()), 1) << "the minimum";
}

// Hard-coded rules -------------------------------------------------------------------------

TEST_F(AIStrategyWorld, HistoricalProvincesOutsideTheMapDoNotApply)
{
	// The full map's ids lie beyond this world: no lookup finds a province.
	const AIHardCoded::SProvinces& ids = AIHardCoded::Provinces();
	for (int id : {ids.m_GermanNavyEngland, ids.m_GermanNavyBaltic, ids.m_SovietNavy, ids.m_GermanTheatreFirst,
	               ids.m_GermanTheatreSecond, ids.m_AmericanTheatreFirst, ids.m_AmericanTheatreSecond})
		EXPECT_EQ(AIHardCoded::FindProvince(id), nullptr) << id;
	EXPECT_EQ(AIHardCoded::FindProvince(0), nullptr);
	EXPECT_NE(AIHardCoded::FindProvince(8), nullptr);
	EXPECT_TRUE(AIHardCoded::Is(TagOf('G'), AIHardCoded::TAG_GER));
	// The null tag stands for no country. It must not pass as equal to a tag the game lacks, or a
	// rule for that country would apply to nobody.
	EXPECT_FALSE(AIHardCoded::Is(CCountryTag(), AIHardCoded::TAG_SCH)) << "a tag the game lacks never matches";
}

// Scoring ----------------------------------------------------------------------------------

TEST_F(AIStrategyWorld, AFascistFactionLeaderNextDoorIsAThreat)
{
	CIdeologyGroup fascism(CString("fascism"), 1);
	CFaction axis(&fascism);
	axis.AddMember(TagOf('F'));
	CountryOf('F').SetFaction(&axis);
	// France borders Germany with one province (3-4); equal strength (no units).
	m_Strategy.CalcThreats();
	// 400 for the leader + (25 x 1 + 100) x 1.5 (the capital areas border), strength 1.
	EXPECT_EQ(m_Strategy.GetThreat(TagOf('F')), 588);
	// Not a neighbour and no bigger than Germany: nothing, however close.
	CountryOf('F').AccessStanding().GetIsNeighbour().assign(CountryOf('F').AccessStanding().GetIsNeighbour().size(), 0);
	// Only France's own neighbour array was cleared, while Germany's still lists France, so it is
	// the other country's array that decides. A new strategy is used because scores add up on
	// existing records.
	CAIStrategy again(TagOf('G'));
	again.CalcThreats();
	EXPECT_EQ(again.GetThreat(TagOf('F')), 0);
	CountryOf('F').SetFaction(nullptr);
}

// The strength term weighs regiments on both sides: ((theirs + 1) / 2) / ((ours + 1) / 2),
// times the border score (25 x 1 + 100) x 1.5 of the capital areas that touch. The
// counts follow the armies from one scoring to the next: a new army, a regiment joining
// one that stands listed already, an army gone.
TEST_F(AIStrategyWorld, ThreatsWeighTheRegimentsEachCountryHasNow)
{
	CArmy german;
	german.AddSubUnit(new CRegiment());
	CountryOf('G').GetUnits().AddTail(&german);
	auto threatOfFrance = [] {
		CAIStrategy strategy(TagOf('G'));
		strategy.CalcThreats();
		return strategy.GetThreat(TagOf('F'));
	};
	// The base is 125 x 1.5 = 187.5. It is multiplied by 0.5, 2 and 2.5 in turn, giving 93.75, 375
	// and 468.75, which round to 94, 375 and 469.
	EXPECT_EQ(threatOfFrance(), 94) << "no French regiment: 0.5 against 1";
	CArmy french;
	for (int i = 0; i < 3; ++i)
		french.AddSubUnit(new CRegiment());
	CountryOf('F').GetUnits().AddTail(&french);
	EXPECT_EQ(threatOfFrance(), 375) << "three: 2 against 1";
	french.AddSubUnit(new CRegiment());
	EXPECT_EQ(threatOfFrance(), 469) << "a fourth in the same army: 2.5 against 1";
	// The unit lists hold the addresses of local armies, so each is taken out again before the
	// armies are destroyed.
	CountryOf('F').GetUnits().Remove(&french);
	EXPECT_EQ(threatOfFrance(), 94) << "the army gone";
	CountryOf('G').GetUnits().Remove(&german);
}

TEST_F(AIStrategyWorld, AStaticStrategyMergesButDoesNotScore)
{
	CountryOf('G').GetAIHardStrategy().AddThreat(TagOf('F'), 30);
	CountryOf('G').GetAIEventStrategy().AddThreat(TagOf('F'), 20);
	CountryOf('G').GetAIEventStrategy().AddBefriend(TagOf('I'), -5);
	CAIStrategy& strategy = CountryOf('G').GetAIStrategy();
	// Static turns the scorers off but not the merge: 30 + 20 = 50 is exactly the data's share,
	// and the strategy still counts as initialised. Neither source has a personality, and the
	// result is balanced.
	strategy.SetStatic(true);
	strategy.Recalculate(CKyvDate("1936.1.2"));
	EXPECT_TRUE(strategy.IsInitialized());
	EXPECT_EQ(strategy.GetThreat(TagOf('F')), 50) << "hard and event strategies add up";
	EXPECT_EQ(strategy.GetPersonality(), CAIStrategy::PERSONALITY_BALANCED);
	strategy.SetStatic(false);
	strategy.Recalculate(CKyvDate("1936.1.12"));
	EXPECT_EQ(strategy.GetLastEvaluation(), CKyvDate("1936.1.12"));
	for (const CCountryValueTable* table : {&strategy.GetThreatTable(), &strategy.GetAntagonizeTable(),
	                                        &strategy.GetBefriendTable(), &strategy.GetRivalTable()})
		for (const CCountryValue* record : table->GetList())
			EXPECT_LE(record->GetValue(), 400);
	// Only a lower bound is checked, because what the scorers add depends on the whole world; 50
	// is the merged part.
	EXPECT_GE(strategy.GetThreat(TagOf('F')), 50) << "the scorer adds to the merged record";
	CountryOf('G').AccessStrategyState().GetHardStrategy().Reset();
	CountryOf('G').AccessStrategyState().GetEventStrategy().Reset();
	strategy.Reset();
}

TEST_F(AIStrategyWorld, RebelsAndCountriesWithoutLandAreNotRecalculated)
{
	// This country holds no land, so Recalculate leaves the lists alone: the threat of 10 stays
	// and the strategy is not marked as initialised. The rebels are turned away likewise.
	CAIStrategy soviet(TagOf('S'));
	soviet.AddThreat(TagOf('G'), 10);
	soviet.Recalculate(CKyvDate("1936.1.2"));
	EXPECT_FALSE(soviet.IsInitialized());
	EXPECT_EQ(soviet.GetThreat(TagOf('G')), 10) << "the old lists stay";
	CAIStrategy rebels(TagOf('R'));
	rebels.Recalculate(CKyvDate("1936.1.2"));
	EXPECT_FALSE(rebels.IsInitialized());
}
}  // namespace

// The sample world -----------------------------------------------------------------------

namespace
{
TEST(AIStrategySample, EveryCountryWithLandGetsAStrategyFromItsData)
{
	CTempFolder folder("zorv-ai-strategy");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	std::ostringstream table;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
	{
		// The list can hold null entries and countries without a tag. Those without land and the
		// rebels are passed over because Recalculate leaves them uninitialised, which would fail
		// the assertion below.
		if (country == nullptr || country->GetTag().IsNull() || country->GetNumberOfOwnedProvinces() == 0 ||
		    country->GetTag().IsRebel())
			continue;
		CAIStrategy& strategy = country->GetAIStrategy();
		strategy.Recalculate(CKyvDate("1936.1.2"));
		ASSERT_TRUE(strategy.IsInitialized()) << country->GetTag().GetTag();
		// The sum is compared exactly, in thousandths: shares cut to 0.333 each would make 0.999
		// and fail, so a rounding remainder has to go to one of the three.
		EXPECT_EQ(strategy.GetLandShare() + strategy.GetAirShare() + strategy.GetNavalShare(), CFixedPoint(1));
		// Inside this loop the name table means the goal list and hides the text stream of the
		// same name, which is in use again after it.
		for (const CCountryValueTable* table : {&strategy.GetThreatTable(), &strategy.GetAntagonizeTable(),
		                                        &strategy.GetBefriendTable(), &strategy.GetProtectTable(),
		                                        &strategy.GetRivalTable(), &strategy.GetVassalTable()})
			if (!table->IsEmpty())
			{
				// The lists are sorted from the highest value down, so the head stands for the
				// whole table.
				EXPECT_LE(table->GetList().GetHeadData()->GetValue(), 400) << country->GetTag().GetTag();
			}
		table << country->GetTag().GetTag() << " " << strategy.GetPersonality() << " "
		      << strategy.GetLandShare().GetRaw() << "/" << strategy.GetAirShare().GetRaw() << "/"
		      << strategy.GetNavalShare().GetRaw() << " armour " << strategy.GetArmourBias().GetRaw() << " threat "
		      << strategy.GetThreatTable().GetSize() << " antagonize " << strategy.GetAntagonizeTable().GetSize()
		      << " befriend " << strategy.GetBefriendTable().GetSize() << "\n";
	}
	// The hard strategies of the data take part: Germany's claims on France, France's
	// fear of Germany.
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	EXPECT_GE(germany.GetCountry()->GetAIStrategy().GetConquerValue(6), 300) << table.str();
	EXPECT_GT(france.GetCountry()->GetAIStrategy().GetThreat(germany), 0) << table.str();
	EXPECT_EQ(germany.GetCountry()->GetAIHardStrategy().GetPersonality(), CAIStrategy::PERSONALITY_MILITARIST);
}
}  // namespace
