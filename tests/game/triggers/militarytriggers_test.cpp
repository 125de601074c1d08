// The conditions on forces and war statistics, on the small world of the condition tests
// with sub-unit types of their own.

#include "triggertesthelpers.h"

#include "ai/aistrategy.h"
#include "combat/combat.h"
#include "units/leader.h"
#include "text/csvtable.h"
#include "text/textdatabase.h"
#include "triggers/militarytriggers.h"
#include "triggers/triggerfactory.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include "../../common/allocationcounter.h"
#include "../../common/logcapture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Adds units to the condition world, with sub-unit types loaded afresh for each test. Countries
// and provinces only list the units; the fixture keeps them alive in m_Units and takes them off
// every list before it deletes them.
class CMilitaryTriggers : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		// The land types include the headquarters, which the brigade and division counts treat
		// differently from the rest; one naval and one air type complete the set.
		LoadTypes("hq_brigade = { type = land }\ninfantry_brigade = { type = land }\ndestroyer = { type = naval }\n"
		          "interceptor = { type = air }\n");
	}
	void TearDown() override
	{
		// The lists hold plain pointers, so they are emptied before m_Units is cleared. GER, FRA
		// and ITA are the countries the tests give units to; a test that uses another one has to
		// add it here.
		for (const char* tag : {"GER", "FRA", "ITA"})
			Country(tag).GetUnits().RemoveAll();
		for (const auto& province : m_Provinces)
			province->GetUnits().RemoveAll();
		// Units go before the types, since their sub-units refer to the definitions that Clear
		// removes next.
		m_Units.clear();
		CSubUnitDataBase::GetInstance().Clear();
		SetTextDatabase(new CTextDatabase());
		CTriggerWorld::TearDown();
	}

	// Replaces the whole type table with the one in the text.
	static void LoadTypes(const std::string& text)
	{
		CSubUnitDataBase::GetInstance().Clear();
		CMemorySource source(text, false, "units.txt");
		CSubUnitDataBase::GetInstance().LoadFile(source.Reader(), CString("units.txt"));
		// Starts at 1, leaving entry 0 as it is. The maximum of 1000 covers the highest strength
		// that the tests hand out.
		for (int index = 1; index < CSubUnitDataBase::GetInstance().GetCount(); ++index)
			CSubUnitDataBase::GetInstance().Get(index).SetMaxStrength(CFixedPoint(1000));
	}
	static const CSubUnitDefinition& Type(const char* key) { return *CSubUnitDataBase::GetInstance().Find(CString(key)); }

	// A unit of the country (and in the province, when given) with sub-units of the types
	// at the strengths.
	template <class TUnit>
	TUnit& AddUnit(const char* tag, const std::vector<std::pair<const char*, double>>& subUnits, int province = 0)
	{
		// The unit is built on the heap, listed by plain pointer under its country and perhaps a
		// province, and at last moved into m_Units, which owns it.
		auto unit = std::make_unique<TUnit>();
		unit->SetOwner(Tag(tag));
		for (const auto& [type, strength] : subUnits)
		{
			// Released from its smart pointer because AddSubUnit takes a plain one; from there on
			// the sub-unit belongs to its unit.
			CSubUnit* subUnit = CSubUnit::CreateFor(Type(type)).release();
			subUnit->SetDefinition(Type(type));
			// Strength is held in thousandths. The added 0.5 rounds to the nearest one, so that
			// 1.499, which a double can't hold exactly, becomes 1499 and not 1498.
			subUnit->SetStrength(CFixedPoint::FromRaw(static_cast<int32_t>(strength * 1000 + 0.5)));
			unit->AddSubUnit(subUnit);
		}
		Country(tag).GetUnits().AddTail(unit.get());
		if (province != 0)
			m_Provinces[static_cast<size_t>(province)]->GetUnits().AddTail(unit.get());
		// Taken before the move, after which unit is empty. The object itself stays where it is,
		// so the reference remains valid.
		TUnit& added = *unit;
		m_Units.push_back(std::move(unit));
		return added;
	}

	// The scope has no separate root, so the country is its own "this". Province 0 stands for no
	// province.
	bool Holds(const std::string& block, const char* tag = "GER", int province = 0)
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		return Parse(block)->Evaluate(scope);
	}
	std::string ToolTip(const std::string& block, bool negated = false)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		const auto root = Parse(block);
		return root->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}

	// Owns the units in the order they were added; a test may pick one by its index.
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

TEST_F(CMilitaryTriggers, EveryKeyOfTheFamilyIsBuiltAndASubUnitTypeIsAKey)
{
	CCapturedLog log;
	// The last key is neither a fixed one nor a loaded type, so it is reported and left out: six
	// keys give five children.
	const auto root = Parse("total_amount_of_divisions = 1 unit_in_battle = yes strat_bomb_impact = 0.5 "
	                        "last_naval_battle_loser_losses = 3 destroyer = 2 no_such_type = 1",
	                        "events/army.txt");
	ASSERT_EQ(root->GetSize(), 5);
	auto child = root->begin();
	EXPECT_NE(dynamic_cast<CAmountOfDivisionsTrigger*>(*child), nullptr);
	EXPECT_NE(dynamic_cast<CUnitInBattleTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CStatBombImpactTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CLastNavalBattleLoserLossesTrigger*>(*++child), nullptr);
	// "destroyer" is a key only because SetUp loaded a type of that name, so the types have to be
	// in place before the block is parsed.
	const auto* subUnit = dynamic_cast<CSubUnitTrigger*>(*++child);
	ASSERT_NE(subUnit, nullptr);
	// The condition points at the definition in the type table itself, not at a copy.
	EXPECT_EQ(subUnit->_pSubUnitDefinition, &Type("destroyer"));
	EXPECT_EQ(subUnit->_nValue, 2);
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "Unknown trigger-type no_such_type in events/army.txt\n");
	for (const char* key : {"air_battles_fought", "land_battles_fought", "last_air_battle_loser_losses",
	                        "last_air_battle_winner_losses", "last_battle_loser_losses", "last_battle_winner_losses",
	                        "last_naval_battle_loser_losses", "last_naval_battle_winner_losses", "naval_battles_fought",
	                        "num_of_convoys", "out_of_supply_days", "strat_allies_impact", "strat_bomb_impact",
	                        "strat_convoy_impact", "total_amount_of_brigades", "total_amount_of_divisions",
	                        "total_amount_of_planes", "total_amount_of_ships", "total_defensives", "total_of_ours_sunk",
	                        "total_offensives", "total_sea_battles", "total_sunk_by_us", "total_we_bomb",
	                        "unit_has_leader", "unit_in_battle"})
		EXPECT_TRUE(IsTriggerKeywordBuilt(key)) << key;
}

TEST_F(CMilitaryTriggers, SubUnitCountsShipsWholeAndBrigadesByStrength)
{
	// GER gets three destroyers of very unequal strength and 1.5 + 1.499 = 2.999 of infantry. That
	// tells the two ways of counting apart: ships by number, land sub-units by the sum of their
	// strength.
	AddUnit<CNavy>("GER", {{"destroyer", 0.2}, {"destroyer", 1000}});
	AddUnit<CNavy>("GER", {{"destroyer", 5}});
	AddUnit<CArmy>("GER", {{"infantry_brigade", 1.5}, {"infantry_brigade", 1.499}, {"hq_brigade", 9}});
	AddUnit<CArmy>("FRA", {{"infantry_brigade", 250}});
	AddUnit<CArmy>("ITA", {{"infantry_brigade", 250.7}});
	struct SCase
	{
		const char* block;
		const char* tag;
		bool holds;
	};
	const SCase cases[] = {
		{"destroyer = 3", "GER", true},           // three ships, however damaged
		{"destroyer = 4", "GER", false},
		{"destroyer = 0", "USA", true},           // no units at all
		{"destroyer = -2", "USA", true},
		{"infantry_brigade = 3", "GER", false},   // 2.999 of strength
		{"infantry_brigade = 2", "GER", true},
		{"infantry_brigade = 250", "FRA", true},
		{"interceptor = 1", "GER", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag), test.holds) << test.block << " " << test.tag;

	// "this" takes the root country's count cut to a whole number: 250.7 needs 250.
	const auto root = Parse("infantry_brigade = this");
	CEventScope italy(0);
	italy._Country = Tag("ITA");
	// Copied from Italy's scope, so "this" stays ITA while FRA is the country asked.
	CEventScope france(italy);
	france._Country = Tag("FRA");
	EXPECT_TRUE(root->Evaluate(france));
	// Index 3 is FRA's army, the fourth unit added. At 249.999 it falls just short of ITA's 250,
	// whereas 250 was enough before.
	m_Units[3]->GetHeadData()->SetStrength(CFixedPoint::FromRaw(249999));
	EXPECT_FALSE(root->Evaluate(france));
	EXPECT_EQ(root->GetHeadData()->GetToolTip(france, false, 0).GetStdString(),
	          "HAVE_MORE \xA7Yinfantry_brigade\xA7W THAN\xA7YITA\xA7W\n");
}

TEST_F(CMilitaryTriggers, SubUnitGoalAsksForTheWholeTargetOnlyForItsOwnFailingCondition)
{
	// GER has 1 of the 4 asked for, so a goal for the shortfall would read 3 and can be told from
	// one for the full target.
	AddUnit<CArmy>("GER", {{"infantry_brigade", 1}});
	struct SCase
	{
		const char* block;
		const char* strategyTag;
		int wanted;
	};
	const SCase cases[] = {
		{"infantry_brigade = 4", "GER", 4},           // the target, not the shortfall of 3
		{"not = { infantry_brigade = 4 }", "GER", 0},  // under a NOT
		{"infantry_brigade = 4", "FRA", 0},           // another country's scope
		{"infantry_brigade = 1", "GER", 0},           // holds already
	};
	for (const SCase& test : cases)
	{
		// A new strategy for each row, or the wants of one row would count in the next.
		CAIStrategy strategy;
		strategy.SetTag(Tag(test.strategyTag));
		CEventScope scope(0);
		scope._Country = Tag("GER");
		Parse(test.block)->AddAIGoals(strategy, scope, false, 1);
		EXPECT_EQ(strategy.GetWantedSubUnits(Type("infantry_brigade").GetIndex()), test.wanted) << test.block;
	}
}

TEST_F(CMilitaryTriggers, UnitCountsAndTheirLines)
{
	// Three armies, but two divisions: the one with a headquarters doesn't count. Its infantry
	// still counts as a brigade, which gives 1 + 1 + 3 = 5. Ships and planes are counted by
	// sub-unit, 2 and 1.
	AddUnit<CArmy>("GER", {{"infantry_brigade", 1}, {"hq_brigade", 1}});
	AddUnit<CArmy>("GER", {{"infantry_brigade", 1}});
	AddUnit<CArmy>("GER", {{"infantry_brigade", 1}, {"infantry_brigade", 1}, {"infantry_brigade", 1}});
	AddUnit<CNavy>("GER", {{"destroyer", 1}, {"destroyer", 1}});
	AddUnit<CAir>("GER", {{"interceptor", 1}});
	struct SCase
	{
		const char* block;
		bool holds;
	};
	// Fractions are cut toward zero before the comparison: 2.9 ships ask for 2, and both -0.5 and
	// 0.9 ask for 0, which a country without any convoys fulfils.
	const SCase cases[] = {
		{"total_amount_of_divisions = 2", true},   {"total_amount_of_divisions = 3", false},
		{"total_amount_of_brigades = 5", true},    {"total_amount_of_brigades = 6", false},  // no headquarters
		{"total_amount_of_ships = 2.9", true},     {"total_amount_of_ships = 3", false},
		{"total_amount_of_planes = 1", true},      {"total_amount_of_planes = 2", false},
		{"total_amount_of_ships = -0.5", true},    {"num_of_convoys = 0.9", true},
		{"num_of_convoys = 1", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block), test.holds) << test.block;
	// The line shows the value after cutting, 2 and not 2.9.
	EXPECT_EQ(ToolTip("total_amount_of_ships = 2.9"), "TOTAL_NUM_OF_SHIPS_MORE\xA7Y" "2\xA7W\n");
	EXPECT_EQ(ToolTip("total_amount_of_ships = 2.9", true), "TOTAL_NUM_OF_SHIPS_LESS\xA7Y" "2\xA7W\n");

	// With texts loaded, the keys turn into sentences with country and value filled in. The
	// current number is added from a text of its own, which the brigade line uses too, and which
	// brings its own leading space.
	SetTextDatabase(new CTextDatabase(CCsvTable("AMOUNT_OF_DIVISIONS_IS_ATLEAST_TRIGGER;$COUNTRY$ has $VALUE$ divisions;\n"
	                                            "AMOUNT_OF_BRIGADES_IS_NOT_TRIGGER;$COUNTRY$ lacks $VALUE$ brigades;\n"
	                                            "CURRENT_NUMBER_OF_DIVISIONS; (now $CURRENT$)\n;",
	                                            1),
	                                  1));
	EXPECT_EQ(ToolTip("total_amount_of_divisions = 3"), "GER has 3 divisions (now 2)");
	EXPECT_EQ(ToolTip("total_amount_of_brigades = 9", true), "GER lacks 9 brigades (now 5)");

	// Without a headquarters type every land sub-unit is a brigade.
	LoadTypes("infantry_brigade = { type = land }\n");
	// The reloaded table has no headquarters type, so the sub-unit left out before now counts: 5 +
	// 1 = 6.
	EXPECT_TRUE(Holds("total_amount_of_brigades = 6"));
}

TEST_F(CMilitaryTriggers, StatisticsAndTheLastBattles)
{
	CCountry& germany = Country("GER");
	// One incident an area; the impacts are their sums limited to -2 .. 2.
	CMemorySource impacts("convoy = { 1936.1.1.0 = 0.5 } alliance = { 1936.1.1.0 = -3 } ground_bombing = { 1936.1.1.0 = 7 }", false);
	germany.GetStrategicWarfare().ReadBlock(impacts.Reader());
	// In this order the rows below read them back: 2 sea battles, 1 offensive, 0 defensives, 3
	// bombings.
	germany.GetWarRecord().SetCombatCounts(2, 1, 0, 3);
	// The first number is the kind of battle, 1 for land, 2 for naval and 3 for air; SetLastBattle
	// below uses the same ones.
	germany.GetWarRecord().SetBattlesFought(1, 4);
	germany.GetWarRecord().SetBattlesFought(3, 1);
	germany.GetWarRecord().SetBattlesFought(2, 0);
	// The losses of the winner come first, then those of the loser.
	GetCurrentGameState()->SetLastBattle(1, 100, 7);
	GetCurrentGameState()->SetLastBattle(2, 3, 50);
	GetCurrentGameState()->SetLastBattle(3, 0, 1);
	struct SCase
	{
		const char* block;
		bool holds;
	};
	// Totals and impacts hold from the value upward, so "land_battles_fought = 4" is true with 4.
	// Losses in the last battle must be above it: with 100 lost, 99 holds and 100 does not.
	const SCase cases[] = {
		{"strat_convoy_impact = 0.5", true},  {"strat_convoy_impact = 0.501", false},
		{"strat_allies_impact = -2", true},   {"strat_allies_impact = -1.999", false},  // -3 limited to -2
		{"strat_bomb_impact = 2", true},      {"strat_bomb_impact = 2.001", false},     // 7 limited to 2
		{"total_sea_battles = 2.9", true},    {"total_sea_battles = 3", false},
		{"total_offensives = 1", true},       {"total_defensives = 0.5", true},
		{"total_defensives = 1", false},      {"total_we_bomb = 3", true},
		{"land_battles_fought = 4", true},    {"land_battles_fought = 5", false},
		{"land_battles_fought = this", true}, {"air_battles_fought = 2", false},
		{"naval_battles_fought = 0", true},
		{"last_battle_winner_losses = 99", true},       {"last_battle_winner_losses = 100", false},
		{"last_battle_loser_losses = 6", true},         {"last_naval_battle_loser_losses = 50", false},
		{"last_naval_battle_winner_losses = 2", true},  {"last_air_battle_loser_losses = 0", true},
		{"last_air_battle_winner_losses = 0", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block), test.holds) << test.block;
	GetCurrentGameState()->SetLastBattle(1, 101, 7);
	// One more loss than before, 101, is above 100.
	EXPECT_TRUE(Holds("last_battle_winner_losses = 100"));
	EXPECT_EQ(ToolTip("strat_convoy_impact = 0.5"), "TOTAL_CONVOY_IMPACT_MORE\xA7Y" "0.5\xA7W\n");
	EXPECT_EQ(ToolTip("last_battle_winner_losses = 100", true), "LAST_BATTLE_WINNER_LOSSES_LESS\xA7Y" "100\xA7W\n");
	// The last battles belong to the game state that the tests share, so they are set back to
	// zero.
	GetCurrentGameState()->SetLastBattle(1, 0, 0);
	GetCurrentGameState()->SetLastBattle(2, 0, 0);
	GetCurrentGameState()->SetLastBattle(3, 0, 0);
	germany.GetStrategicWarfare().Clear();
}

TEST_F(CMilitaryTriggers, ProvinceUnitsAndSupply)
{
	// Province 2 (GER's): a French unit in combat and a German unit with a leader.
	CArmy& french = AddUnit<CArmy>("FRA", {{"infantry_brigade", 1}}, 2);
	CArmy& german = AddUnit<CArmy>("GER", {{"infantry_brigade", 1}}, 2);
	// Leader and combat are locals, while the units live on until TearDown. Both have to be
	// detached before the test ends, or the units would keep pointers to objects that are gone.
	CLeader leader;
	german.SetLeader(&leader);
	CCombat fight(CCombat::LAND, 2);
	CCombat* combat = &fight;
	french.AddCombat(combat);
	EXPECT_FALSE(Holds("unit_in_battle = yes", "GER", 2));  // not the owner's unit
	EXPECT_TRUE(Holds("unit_has_leader = no", "GER", 2));   // any owner; the value is ignored
	// Now a unit of the province's owner is fighting too, which is what the condition asks for.
	// The next line shows that its value, "no", isn't looked at.
	german.AddCombat(combat);
	EXPECT_TRUE(Holds("unit_in_battle = no", "GER", 2));
	// Without a province there are no units to find, so it is false even with yes.
	EXPECT_FALSE(Holds("unit_in_battle = yes", "GER", 0));
	// Province 3 has no units in this test.
	EXPECT_FALSE(Holds("unit_has_leader = yes", "GER", 3));
	german.RemoveCombat(combat);
	french.RemoveCombat(combat);
	german.SetLeader(nullptr);

	CProvince& bonn = *m_Provinces[2];
	// The days must exceed the value: 1 is above 0, but 2 is not above 2. The rows with "this"
	// answer like those with 0; if the province were compared with itself, the last one would be
	// false.
	const struct
	{
		int days;
		const char* block;
		bool holds;
	} cases[] = {
		{0, "out_of_supply_days = 0", false}, {1, "out_of_supply_days = 0", true},
		{2, "out_of_supply_days = 2", false}, {3, "out_of_supply_days = 2", true},
		{0, "out_of_supply_days = this", false}, {1, "out_of_supply_days = this", true},
	};
	for (const auto& test : cases)
	{
		bonn.SetOutOfSupplyDays(test.days);
		EXPECT_EQ(Holds(test.block, "GER", 2), test.holds) << test.block << " at " << test.days;
	}
	// False although 0 is above -5: without a province nothing is compared.
	EXPECT_FALSE(Holds("out_of_supply_days = -5", "GER", 0));
	EXPECT_EQ(ToolTip("out_of_supply_days = 2"), "OUT_OF_SUPPLY_DAYS_MORE\xA7Y" "2\xA7W DAYS\n");
	bonn.SetOutOfSupplyDays(0);
}

TEST_F(CMilitaryTriggers, SunkShipsCountForTheSinkersOwnerWhileTheSinkerExists)
{
	auto sinker = std::unique_ptr<CSubUnit>(CSubUnit::CreateFor(Type("destroyer")).release());
	sinker->SetOwner(Tag("FRA"));
	// The sinker gets its id before any sunk ship names it, as the condition has to find it again
	// later and see whether it still exists.
	sinker->AssignNewId();
	for (int ship = 0; ship < 2; ++ship)
	{
		// Handed over for good: DisposeSubUnit takes the plain pointer, and the game state keeps
		// the ship as sunk, which is where both conditions find it.
		CSubUnit* sunk = CSubUnit::CreateFor(Type("destroyer")).release();
		sunk->SetDefinition(Type("destroyer"));
		sunk->SetOwner(Tag("GER"));
		sunk->SetSunkBy(sinker.get());
		GetCurrentGameState()->DisposeSubUnit(sunk);
	}
	// FRA owns the sinker and GER the lost ships, so each total holds for one of them and fails
	// for the other.
	EXPECT_TRUE(Holds("total_sunk_by_us = 2", "FRA"));
	EXPECT_FALSE(Holds("total_sunk_by_us = 1", "GER"));
	EXPECT_TRUE(Holds("total_of_ours_sunk = 2", "GER"));
	EXPECT_FALSE(Holds("total_of_ours_sunk = 1", "FRA"));
	// The sinker is deleted. FRA's total falls below 1, while GER's losses stay at 2 because they
	// depend on the owner of the sunk ships.
	sinker.reset();
	EXPECT_FALSE(Holds("total_sunk_by_us = 1", "FRA"));
	EXPECT_TRUE(Holds("total_of_ours_sunk = 2", "GER"));
	// Drops the sunk ships before TearDown clears the types they refer to, and keeps them out of
	// the counts of later tests.
	GetCurrentGameState()->Reset();
}

TEST_F(CMilitaryTriggers, EvaluatingAllocatesNothingOnceWarm)
{
	// Gives the counting conditions something to walk through: an army with a headquarters that
	// stands in the province, and a navy.
	AddUnit<CArmy>("GER", {{"infantry_brigade", 1}, {"hq_brigade", 1}}, 2);
	AddUnit<CNavy>("GER", {{"destroyer", 1}});
	// An OR stops at the first child that holds, so the values are chosen to make the first 44
	// fail. The last compares GER's infantry with itself and holds. A condition added here must
	// fail and come before that one.
	const auto root = Parse(
	    "or = { destroyer = 3 total_amount_of_divisions = 9 total_amount_of_brigades = 9 "
	    "total_amount_of_ships = 9 total_amount_of_planes = 9 num_of_convoys = 9 total_sunk_by_us = 9 "
	    "total_of_ours_sunk = 9 strat_convoy_impact = 1 strat_allies_impact = 1 strat_bomb_impact = 1 "
	    "total_sea_battles = 9 total_offensives = 9 total_we_bomb = 9 total_defensives = 9 land_battles_fought = 9 "
	    "air_battles_fought = 9 naval_battles_fought = 9 last_battle_winner_losses = 9 last_battle_loser_losses = 9 "
	    "last_air_battle_winner_losses = 9 last_air_battle_loser_losses = 9 last_naval_battle_winner_losses = 9 "
	    "last_naval_battle_loser_losses = 9 out_of_supply_days = 9 unit_in_battle = yes unit_has_leader = yes "
	    "year = 3000 month = 12 date = 3000.1.1 has_global_flag = a_rather_long_flag_name check_variable = { which = "
	    "a_rather_long_variable_name value = 1 } ai = maybe exists = USA remove_fow = yes is_mission_country = yes "
	    "is_mission_province = yes active_mission = some_mission last_mission = a_rather_long_mission_name "
	    "relation = { who = FRA value = 90 } relation = { who = this value = 90 } neighbour = ITA "
	    "threat = { which = FRA value = 90 } is_threatend = 90 infantry_brigade = this }");
	// Every condition is asked: only the last one holds.
	ASSERT_EQ(root->GetHeadData()->GetSize(), 45);
	CEventScope scope(0);
	scope._Country = Tag("GER");
	scope._nProvince = 2;
	// The first run warms up: what is allocated once and then kept is created here, before the
	// count is taken.
	EXPECT_TRUE(root->Evaluate(scope));
	const uint64_t before = GetThreadAllocationCount();
	// Ten rounds, so that a condition that allocates only now and then has more chances to show.
	for (int round = 0; round < 10; ++round)
		EXPECT_TRUE(root->Evaluate(scope));
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
}
