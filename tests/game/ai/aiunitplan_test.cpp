// The unit plan: its saved form (the statements in order, the flat objective list, the
// "min" cut, ids outside the map reported and left out), the power ratio, the stance
// texts, when a unit saves its plan, and the forces a plan asks for.
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/aistrategy.h"
#include "units/unitplan.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "gamestate/gamestart.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
using SStatements = std::vector<std::pair<std::string, std::string>>;

// Calls Write directly, with no key and braces around the plan, so that its statements stand at
// the top level, where Statements looks for them.
std::string WrittenPlan(const CUnitPlan& plan)
{
	return WrittenText([&](CWriter& writer) { plan.Write(writer); });
}

// The top-level "key = value" statements of a written plan (a brace value whole).
SStatements Statements(const std::string& text)
{
	SStatements statements;
	// A brace value may hold one further level of braces, and a bare value ends at the next white
	// space. The search goes on behind the whole match, so "objective = { province = 4 priority =
	// 10 }" gives one pair with the key "objective", not three.
	std::regex statement(R"((\w+)\s*=\s*(\{[^{}]*(?:\{[^{}]*\}[^{}]*)*\}|\S+))");
	for (auto it = std::sregex_iterator(text.begin(), text.end(), statement); it != std::sregex_iterator(); ++it)
		statements.emplace_back((*it)[1], (*it)[2]);
	return statements;
}

// Order and repeats are kept: a plan with two objectives shows "objective" twice, so the tests can
// check both the sequence and the number of statements.
std::vector<std::string> Keys(const SStatements& statements)
{
	std::vector<std::string> keys;
	for (const auto& statement : statements)
		keys.push_back(statement.first);
	return keys;
}

// Reads the statements into the plan; the reader's errors as "kind text line" lines.
std::vector<std::string> ReadInto(CUnitPlan& plan, const std::string& text)
{
	CMemorySource source(text);
	// A bad statement does not end the reading. The reader collects its errors, which is why the
	// plan and the list can both be checked afterwards; an empty list means that everything was
	// taken.
	source.Reader().ReadStatements(plan);
	std::vector<std::string> errors;
	for (const CReaderError& error : source.Reader().GetErrors())
		errors.push_back(error.GetKind().GetStdString() + " " + error.GetText().GetStdString() + " " +
		                 std::to_string(error.GetLine()));
	return errors;
}

// The comparison is exact, so a new statement that is written at its default value fails here. The
// optional ones (allow_hq_reorg, the paths, ops_area, fallback_line, objective, min) must stay out
// of a default plan.
TEST(AIUnitPlan, ADefaultPlanWritesItsEightStatementsInOrder)
{
	const SStatements statements = Statements(WrittenPlan(CUnitPlan()));
	const SStatements expected = {{"active", "no"},      {"stance", "2"},          {"air_stance", "1"},
	                              {"naval_stance", "1"}, {"our_power", "0.000"},   {"their_power", "0.000"},
	                              {"embark", "0"},       {"debark", "0"}};
	EXPECT_EQ(statements, expected);
}

TEST(AIUnitPlan, TheFlatObjectiveListReadsInTriplesAndAnObjectiveWritesOnlyWhatIsSet)
{
	CUnitPlan plan;
	// The flat form holds province, priority and a held flag per objective: "12 5 1" is province
	// 12, priority 5, held. It has no place for the invasion number, which therefore comes out as
	// 0.
	EXPECT_TRUE(ReadInto(plan, "objectives = { 12 5 1 40 0 0 }").empty());
	ASSERT_EQ(plan.GetObjectives().GetSize(), 2);
	EXPECT_EQ(plan.GetObjectives().GetHeadData(), CObjective(12, 5, true, 0));
	EXPECT_EQ(plan.GetObjectives().GetTailData(), CObjective(40, 0, false, 0));
	EXPECT_EQ(plan.GetObjectivePriority(12), 5);
	EXPECT_EQ(plan.GetObjectivePriority(40), 0);
	// Province 41 is not in the list, yet it answers 0 just as the listed 40 does. A priority of 0
	// does not tell whether a province is an objective.
	EXPECT_EQ(plan.GetObjectivePriority(41), 0);

	// Priority and invasion 0, not held: the province alone.
	const std::string text = WrittenText([](CWriter& writer) { CObjective(40, 0, false, 0).Write(writer); });
	EXPECT_EQ(Keys(Statements(text)), std::vector<std::string>({"province"}));
	// The constructor takes the held flag before the invasion number, while the written form puts
	// invasion before hold. Swapping the last two arguments would still compile.
	const std::string full = WrittenText([](CWriter& writer) { CObjective(12, 5, true, 7).Write(writer); });
	EXPECT_EQ(Keys(Statements(full)), std::vector<std::string>({"province", "priority", "invasion", "hold"}));
}

// The quotient is cut, not rounded: 12500 x 1000 / 8000 is 1562.5 and gives 1562. An enemy power
// of zero or below returns our power unchanged, so nothing is divided by zero.
TEST(AIUnitPlan, PowerRatioHasThreeDecimalsAndIsOurPowerWithoutAnEnemy)
{
	struct SCase
	{
		int32_t ours;
		int32_t theirs;
		int32_t ratio;
	};
	// Raw thousandths. The last case would overflow 32 bits in ours x 1000.
	const SCase cases[] = {
		{12500, 8000, 1562}, {8000, 0, 8000}, {8000, -1000, 8000}, {0, 4000, 0}, {3000000, 1500, 2000000},
	};
	for (const SCase& c : cases)
	{
		CUnitPlan plan;
		plan.SetOurPower(CFixedPoint::FromRaw(c.ours));
		plan.SetTheirPower(CFixedPoint::FromRaw(c.theirs));
		EXPECT_EQ(plan.GetPowerRatio().GetRaw(), c.ratio) << c.ours << " / " << c.theirs;
	}
}

// The land stances run from 0 to 4, the air and naval ones from 0 to 2. Numbers just past the ends
// are asked for as names and descriptions, which must come back as empty strings.
TEST(AIUnitPlan, StanceTextsAreTheirKeysAndEmptyOutsideTheRange)
{
	EXPECT_STREQ(GetLandStanceKey(0, false), "STANCE_WITHDRAW");
	EXPECT_STREQ(GetLandStanceKey(4, true), "STANCE_BLITZ_DESC");
	EXPECT_STREQ(GetAirStanceKey(2, false), "STANCE_AIR_ATTACK");
	EXPECT_STREQ(GetNavalStanceKey(0, true), "STANCE_NAVAL_PREPARE_DESC");
	EXPECT_TRUE(GetLandStanceName(5).IsEmpty());
	EXPECT_TRUE(GetLandStanceName(-1).IsEmpty());
	EXPECT_TRUE(GetAirStanceName(3).IsEmpty());
	EXPECT_TRUE(GetNavalStanceDescription(3).IsEmpty());
}

TEST(AIUnitPlan, DeactivationPutsEveryFieldBackAndAnswersTheFlag)
{
	CUnitPlan plan;
	// No game is loaded in this test, so the text leaves out ops_area and fallback_line, which are
	// resolved to provinces. The path, embark and objective numbers are read without a map.
	EXPECT_TRUE(ReadInto(plan, "active = yes allow_hq_reorg = yes stance = 4 air_stance = 2 naval_stance = 0 "
	                           "path = { 3 4 } path2 = { 5 } our_power = 7.5 their_power = 2 embark = 3 debark = 9 "
	                           "objective = { province = 4 priority = 10 }")
	                .empty());
	// Activating a plan that is already active must not touch its fields, so the stance is still
	// the 4 that was read. Only the switch to inactive resets them.
	EXPECT_TRUE(plan.SetActive(true));
	EXPECT_EQ(plan.GetStance(), 4);
	EXPECT_FALSE(plan.SetActive(false));
	// Comparing the written forms checks the reset of all fields that have a statement at once,
	// without naming their defaults here.
	EXPECT_EQ(Statements(WrittenPlan(plan)), Statements(WrittenPlan(CUnitPlan())));
}

// On the sample game: provinces that exist, the sub-unit database and units.
class AIUnitPlanGame : public ::testing::Test
{
protected:
	// A failed ASSERT in SetUp keeps the test body from running, so the tests can use the game
	// state without checking it again.
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	}
	void TearDown() override { m_pGame.reset(); }

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }
	// The unit gets its id before it enters the country's list, and its location last. The tag,
	// keyword and province must exist in the sample data, since the results of the lookups are
	// used unchecked.
	static CUnit& AddUnit(const char* tag, const char* keyword, int province)
	{
		CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId(keyword));
		unit->AssignNewId();
		Country(tag).AddUnit(unit);
		unit->SetLocation(CProvince::FindById(province));
		return *unit;
	}
	static void AddSubUnits(CUnit& unit, const char* type, int count)
	{
		const CSubUnitDefinition& definition = *GetSubUnitDataBase().Find(CString(type));
		for (int i = 0; i < count; ++i)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(definition).release();
			subUnit->SetDefinition(definition);
			unit.AddSubUnit(subUnit);
			// Strength and organisation are filled up after the sub-unit has joined, so the
			// maximums are read with the sub-unit in its unit.
			subUnit->SetStrength(subUnit->GetMaxStrength());
			subUnit->SetOrganisation(subUnit->GetMaxOrganisation());
		}
	}

	// Declared before the game and so destroyed after it: the folder outlives the game that was
	// loaded from it.
	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
};

TEST_F(AIUnitPlanGame, WriteReadWriteIsByteIdenticalWithEveryField)
{
	const int types = GetSubUnitDataBase().GetCount();
	ASSERT_GE(types, 3);
	CUnitPlan plan;
	// The list has one entry per sub-unit type, at the index of the type. Its length depends on
	// the loaded database, so it is set from code instead of being part of the text below.
	std::vector<int32_t> min(static_cast<size_t>(types), 0);
	min[1] = 4;
	min[2] = 1;
	const std::string text = "active = yes allow_hq_reorg = yes stance = 3 air_stance = 0 naval_stance = 2 "
	                         "path = { 14 15 } path2 = { 16 } our_power = 12.5 their_power = 8.25 embark = 13 "
	                         "debark = 18 ops_area = { 14 15 16 } fallback_line = { 13 } "
	                         "objective = { province = 27 priority = 400 hold = yes } "
	                         "objective = { province = 24 invasion = 20 }";
	ASSERT_TRUE(ReadInto(plan, text).empty());
	plan.SetMin(min);
	const std::string first = WrittenPlan(plan);
	CUnitPlan again;
	ASSERT_TRUE(ReadInto(again, first).empty()) << first;
	// Written text is compared with written text, not with the input, whose spacing and decimals
	// may differ from what Write produces. "min" was set by code, so its way through the reader is
	// checked here too.
	EXPECT_EQ(WrittenPlan(again), first);
	EXPECT_EQ(Keys(Statements(first)),
	          std::vector<std::string>({"active", "allow_hq_reorg", "stance", "air_stance", "naval_stance", "path",
	                                    "path2", "our_power", "their_power", "embark", "debark", "ops_area",
	                                    "fallback_line", "objective", "objective", "min"}));
}

TEST_F(AIUnitPlanGame, ALongMinListIsCutAndBadKeysAndIdsAreReportedAndSkipped)
{
	const int types = GetSubUnitDataBase().GetCount();
	std::string longMin = "min = {";
	// Each entry is its own index, so the last value kept, types - 1, proves that the five surplus
	// entries were cut from the end. The cut is not reported as an error.
	for (int i = 0; i < types + 5; ++i)
		longMin += " " + std::to_string(i);
	longMin += " }";
	CUnitPlan plan;
	EXPECT_TRUE(ReadInto(plan, longMin).empty());
	ASSERT_EQ(plan.GetMin().size(), static_cast<size_t>(types));
	EXPECT_EQ(plan.GetMin().back(), types - 1);

	const int outside = GetCurrentGameState()->GetProvinceSlotCount() + 10;
	// The line breaks matter, as the expected errors name the line. An id error carries the key
	// and not the id, so the two bad ids of ops_area (past the last slot, and 0) give the same
	// entry twice; a malformed value is named by itself.
	const std::string bad = "stance = 3\nspeed = 7\nops_area = { 14 " + std::to_string(outside) +
	                        " 0 15 }\nfallback_line = { -4 13 }\nair_stance = fast\nembark = 2\n";
	CUnitPlan read;
	const std::vector<std::string> errors = ReadInto(read, bad);
	const std::vector<std::string> expected = {"Unexpected speed 2", "Unexpected ops_area 3", "Unexpected ops_area 3",
	                                           "Unexpected fallback_line 4", "Malformed fast 5"};
	EXPECT_EQ(errors, expected);
	EXPECT_EQ(read.GetStance(), 3);
	EXPECT_EQ(read.GetEmbark(), 2) << "the statements after the errors are read";
	std::vector<int> area;
	for (const CProvince* province : read.GetOpsArea())
		area.push_back(province->GetId());
	EXPECT_EQ(area, std::vector<int>({14, 15}));
	ASSERT_EQ(read.GetFallbackLine().GetSize(), 1);
	EXPECT_EQ(read.GetFallbackLine().GetHeadData()->GetId(), 13);
}

TEST_F(AIUnitPlanGame, OnlyAnActivePlanOfAnHQIsSaved)
{
	struct SCase
	{
		const char* keyword;
		int level;
		bool active;
		bool saved;
	};
	const SCase cases[] = {
		{"corps", CUnit::LEVEL_CORPS, true, true},          {"theatre", CUnit::LEVEL_THEATRE, true, true},
		{"corps", CUnit::LEVEL_CORPS, false, false},        {"division", CUnit::LEVEL_DIVISION, true, false},
		{"division", CUnit::LEVEL_DIVISION, false, false},
	};
	for (const SCase& c : cases)
	{
		CUnit& unit = AddUnit("GER", c.keyword, 14);
		unit.SetCommandLevel(c.level);
		// The flag comes before the stance because deactivating resets the plan. This way the
		// inactive corps still has a stance of 3, and its missing plan must be due to the flag and
		// not to default values.
		unit.GetPlan().SetActive(c.active);
		unit.GetPlan().SetStance(3);
		const std::string text = WrittenText([&](CWriter& writer) { unit.Write(writer); });
		EXPECT_EQ(text.find("plan"), c.saved ? text.find("plan") : std::string::npos) << c.keyword << " " << c.active;
		EXPECT_EQ(text.find("plan") != std::string::npos, c.saved) << c.keyword << " " << c.active;
	}
}

TEST_F(AIUnitPlanGame, UnitWeightsFollowTheCommandLevel)
{
	CUnit& theatre = AddUnit("ENG", "theatre", 3);
	EXPECT_EQ(CUnitPlan::GetUnitWeight(theatre), 9) << "a theatre without children";
	CUnit& army = AddUnit("ENG", "army", 3);
	army.SetCommandLevel(CUnit::LEVEL_ARMY);
	EXPECT_EQ(CUnitPlan::GetUnitWeight(army), 27);
	struct SCase
	{
		int level;
		int weight;
	};
	// The weight triples with each step from division to army group: 3, 9, 27, 81. These units are
	// all made with the keyword "corps", which shows that the level set afterwards decides; fleets
	// and air units weigh nothing.
	for (const SCase& c : {SCase{CUnit::LEVEL_DIVISION, 3}, SCase{CUnit::LEVEL_CORPS, 9},
	                       SCase{CUnit::LEVEL_ARMYGROUP, 81}, SCase{CUnit::LEVEL_NAVY, 0}, SCase{CUnit::LEVEL_AIR, 0}})
	{
		CUnit& unit = AddUnit("ENG", "corps", 3);
		unit.SetCommandLevel(c.level);
		EXPECT_EQ(CUnitPlan::GetUnitWeight(unit), c.weight) << c.level;
	}
}

TEST_F(AIUnitPlanGame, ForceWishesOfAnHQAtPeaceWithoutAnOpsArea)
{
	// England is at peace in the sample game and has no threat or antagonism records:
	// T = 0.2. A corps: W = trunc(9 x 0.2) = 1, raised to 3; f = 1; no air wish.
	CCountry& england = Country("ENG");
	ASSERT_FALSE(england.IsAtWar());
	// Without threat or antagonism records (the sample data gives England some).
	england.GetAIStrategy().Clear(true);
	england.SetOfficers(CFixedPoint(100000));
	england.SetOfficersNeeded(1);
	ASSERT_TRUE(england.GetAIStrategy().GetThreatTable().IsEmpty());
	ASSERT_TRUE(england.GetAIStrategy().GetAntagonizeTable().IsEmpty());
	CUnit& corps = AddUnit("ENG", "corps", 3);
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	CUnit& division = AddUnit("ENG", "division", 3);
	division.SetCommandLevel(CUnit::LEVEL_DIVISION);
	AddSubUnits(division, "infantry_brigade", 2);
	// The brigades belong to the division and reach the corps through this link, so it has to be
	// made before the requirements are calculated.
	division.AttachTo(&corps);
	CUnitPlan& plan = corps.GetPlan();
	plan.SetActive(true);
	plan.SetStance(CUnitPlan::STANCE_DEFEND);
	plan.UpdateForceRequirements(corps);
	ASSERT_EQ(plan.GetMin().size(), static_cast<size_t>(GetSubUnitDataBase().GetCount()));
	EXPECT_GT(plan.GetOurPower().GetRaw(), 0) << "our two brigades count";
	EXPECT_EQ(plan.GetTheirPower().GetRaw(), 0);
	int wished = 0;
	for (int32_t count : plan.GetMin())
		wished += count;
	// otherWish 3 against two infantry brigades, with otherFloor 1: nothing more.
	EXPECT_EQ(wished, 0);

	// A theatre with no children weighs 9 too, and wishes air: 9 x 0.2 = 1, raised to 3.
	CUnit& theatre = AddUnit("ENG", "theatre", 3);
	theatre.GetPlan().SetActive(true);
	theatre.GetPlan().UpdateForceRequirements(theatre);
	const CSubUnitDataBase& types = GetSubUnitDataBase();
	// The list is indexed by type, so the places of the two aircraft types are looked up in the
	// database instead of being fixed here.
	const int tactical = types.GetWellKnown(CSubUnitDataBase::TACTICAL_BOMBER).GetIndex();
	const int interceptor = types.GetWellKnown(CSubUnitDataBase::INTERCEPTOR).GetIndex();
	ASSERT_GT(tactical, 0);
	ASSERT_GT(interceptor, 0);
	// airWish 3, floor 1; fighters 1 and 0: tactical bombers up to min(2, 1) = 1.
	EXPECT_EQ(theatre.GetPlan().GetMin()[static_cast<size_t>(tactical)], 1);
	EXPECT_EQ(theatre.GetPlan().GetMin()[static_cast<size_t>(interceptor)], 0);
}
}  // namespace
