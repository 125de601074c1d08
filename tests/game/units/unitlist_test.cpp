// Unit lists: the counts and sums the AI scripts and the combats ask of a group of units.

#include "../map/areatesthelpers.h"
#include "../../common/memorysource.h"

#include "core/id.h"
#include "defs/defines.h"
#include "lua/luainterface.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// Types are told apart by their index.
std::unique_ptr<CSubUnitDefinition> UnitListMakeType(const char* key, int index, const std::string& statements)
{
	// Each test type gets its own index, passed in here; the two army types, for example, have the
	// same strength and differ only in key, index and speed.
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), index);
	CMemorySource source(statements, false);
	type->ReadBlock(source.Reader());
	return type;
}

// The fixture keeps each unit twice: m_Units owns it, while m_List holds a plain pointer for the
// queries under test. A unit built outside Make is not in m_List.
class UnitList : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The id registry outlives a single test, so it is set up only when no earlier test has
		// done so.
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		UseSampleCountries();
		// The values are chosen to tell the types apart in the results: speeds 4 and 8 for the
		// averages, hulls 3 and 1 for stacking, and one type marked as a transport.
		m_Brigade = UnitListMakeType("list_brigade", 9101, "type = land max_strength = 3 maximum_speed = 4");
		m_Tank = UnitListMakeType("list_tank", 9102, "type = land max_strength = 3 maximum_speed = 8");
		m_Destroyer = UnitListMakeType("list_destroyer", 9103, "type = naval max_strength = 100 hull = 3");
		m_Transport = UnitListMakeType("list_transport", 9104, "type = naval max_strength = 100 hull = 1 transport = yes");
		m_Fighter = UnitListMakeType("list_fighter", 9105, "type = air max_strength = 100 air_attack = 5");
	}
	void TearDown() override
	{
		// Units go in the reverse order of their making. TearDown runs before the fixture's
		// members are destroyed, so the sub-unit types still exist while the units that use them
		// are freed.
		for (auto unit = m_Units.rbegin(); unit != m_Units.rend(); ++unit)
			unit->reset();
	}

	// The returned reference stays valid when later calls grow m_Units, because the vector moves
	// the owning pointers and not the units themselves.
	template <class TUnit>
	TUnit& Make(char owner = 'G')
	{
		auto unit = std::make_unique<TUnit>();
		TUnit& made = *unit;
		made.SetOwner(TagOf(owner));
		m_Units.push_back(std::move(unit));
		m_List.AddTail(&made);
		return made;
	}
	// Ownership leaves the unique_ptr at release, and the raw pointer is handed to the unit. The
	// sub-unit is returned so that a caller can go on to set it up, as the pending losses test
	// does.
	static CSubUnit& Add(CUnit& unit, const CSubUnitDefinition& type, const CFixedPoint& strength,
	                     const CFixedPoint& organisation = CFixedPoint(30))
	{
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		subUnit->SetStrength(strength);
		subUnit->SetOrganisation(organisation);
		unit.AddSubUnit(subUnit);
		return *subUnit;
	}

	std::unique_ptr<CSubUnitDefinition> m_Brigade;
	std::unique_ptr<CSubUnitDefinition> m_Tank;
	std::unique_ptr<CSubUnitDefinition> m_Destroyer;
	std::unique_ptr<CSubUnitDefinition> m_Transport;
	std::unique_ptr<CSubUnitDefinition> m_Fighter;
	std::vector<std::unique_ptr<CUnit>> m_Units;
	CUnitList m_List;
};
}  // namespace

TEST_F(UnitList, AnEmptyListCountsNothing)
{
	const CUnitList empty;
	const CCountryTag germany = TagOf('G');
	EXPECT_EQ(empty.GetTotalStrength(), CFixedPoint());
	for (const int count :
	     {empty.GetTotalAmountOfDivisions(), empty.GetTotalAmountOfArmies(), empty.GetTotalAmountOfFightingArmies(),
	      empty.GetTotalNumOfRegiments(), empty.GetTotalNumOfShips(), empty.GetTotalNumOfPlanes(), empty.GetTotalNumOfWarShips(),
	      empty.GetTotalNumOfTransports(), empty.GetCount(*m_Brigade), empty.GetTotalSubUnitCount(),
	      empty.GetTotalSubUnitCountForNavalRule(), empty.GetTotalTransportWeight(),
	      empty.GetTotalTransportCapability(), empty.GetEnemyArmyStrength(germany), empty.GetEnemyNavyStrength(germany),
	      empty.GetEnemyAirStrength(germany), empty.GetTotalRegimentsWhere(germany)})
		EXPECT_EQ(count, 0);
	// The averages are the delicate ones here: with no sub-units to divide by they must still
	// answer zero.
	for (const CFixedPoint& sum :
	     {empty.GetTotalArmyStrength(), empty.GetTotalArmyStrengthWithDescendants(), empty.GetTotalOfType(*m_Brigade),
	      empty.GetAverageOrganisation(), empty.GetAverageSpeed(), empty.GetTotalCombatWidth(),
	      empty.GetFriendlyAirAttack(germany)})
		EXPECT_EQ(sum, CFixedPoint());
	CArmy army;
	// An empty list answers no, although "all of none" could be read as yes, and it does so with
	// or without an opponent.
	EXPECT_FALSE(empty.CanAllEngage(&army, true));
	EXPECT_FALSE(empty.CanAllEngage(nullptr, true));
}

TEST_F(UnitList, OneBrigadeIsAnArmyButNoDivision)
{
	CArmy& army = Make<CArmy>();
	Add(army, *m_Brigade, CFixedPoint(3));
	EXPECT_EQ(m_List.GetTotalAmountOfArmies(), 1);
	EXPECT_EQ(m_List.GetTotalAmountOfDivisions(), 0);
	EXPECT_EQ(m_List.GetTotalNumOfRegiments(), 1);
	// The list holds the same army as before; the second brigade alone turns it into a division,
	// so the counts are taken from the unit's present sub-units.
	Add(army, *m_Tank, CFixedPoint(3));
	EXPECT_EQ(m_List.GetTotalAmountOfDivisions(), 1);
	EXPECT_EQ(m_List.GetTotalNumOfRegiments(), 2);
}

// A headquarters is an army unit but holds no front: the foreign minister counts an enemy
// whose land units are headquarters alone as one without an army.
TEST_F(UnitList, HeadquartersAreArmiesButNoFightingArmies)
{
	CArmy& theatre = Make<CArmy>();
	theatre.SetCommandLevel(CUnit::LEVEL_THEATRE);
	Add(theatre, *m_Brigade, CFixedPoint(3));
	CArmy& corps = Make<CArmy>();
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	Add(corps, *m_Brigade, CFixedPoint(3));
	// The fleet is there to show that it enters neither army count: the total stays at the two
	// headquarters.
	CNavy& fleet = Make<CNavy>();
	Add(fleet, *m_Destroyer, CFixedPoint(50));
	EXPECT_EQ(m_List.GetTotalAmountOfArmies(), 2);
	EXPECT_EQ(m_List.GetTotalAmountOfFightingArmies(), 0);
	// This army keeps its default command level, which makes it a fighting army. With a single
	// brigade it is still no division, so the two counts differ.
	CArmy& division = Make<CArmy>();
	Add(division, *m_Brigade, CFixedPoint(3));
	EXPECT_EQ(m_List.GetTotalAmountOfFightingArmies(), 1);
	EXPECT_EQ(m_List.GetTotalAmountOfDivisions(), 0);
}

TEST_F(UnitList, CountsByKindAndType)
{
	// Two brigades, three ships and one wing make the six sub-units expected below; the one
	// transport separates the three ships from the two warships.
	CArmy& army = Make<CArmy>();
	Add(army, *m_Brigade, CFixedPoint(2));
	Add(army, *m_Tank, CFixedPoint(1.5));
	CNavy& fleet = Make<CNavy>();
	Add(fleet, *m_Destroyer, CFixedPoint(50));
	Add(fleet, *m_Destroyer, CFixedPoint(40));
	Add(fleet, *m_Transport, CFixedPoint(100));
	CAir& air = Make<CAir>();
	Add(air, *m_Fighter, CFixedPoint(100));

	EXPECT_EQ(m_List.GetTotalAmountOfArmies(), 1);
	EXPECT_EQ(m_List.GetTotalNumOfRegiments(), 2);
	EXPECT_EQ(m_List.GetTotalNumOfShips(), 3);
	EXPECT_EQ(m_List.GetTotalNumOfWarShips(), 2);
	EXPECT_EQ(m_List.GetTotalNumOfTransports(), 1);
	EXPECT_EQ(m_List.GetTotalNumOfPlanes(), 1);
	EXPECT_EQ(m_List.GetTotalSubUnitCount(), 6);
	EXPECT_EQ(m_List.GetTotalSubUnitCountForNavalRule(), 6);
	EXPECT_EQ(m_List.GetCount(*m_Destroyer), 2);
	EXPECT_EQ(m_List.GetCount(*m_Tank), 1);
	// A fleet counts ships of the type, other units their strength of it.
	EXPECT_EQ(m_List.GetTotalOfType(*m_Destroyer), CFixedPoint(2));
	EXPECT_EQ(m_List.GetTotalOfType(*m_Tank), CFixedPoint(1.5));
}

// Each unit's mean organisation weighs by its sub-units; breaking-off units are slow to no one.
TEST_F(UnitList, AveragesWeighBySubUnits)
{
	CArmy& large = Make<CArmy>();
	for (int i = 0; i < 4; ++i)
		Add(large, *m_Brigade, CFixedPoint(3), CFixedPoint(20));
	CArmy& small = Make<CArmy>();
	Add(small, *m_Tank, CFixedPoint(3), CFixedPoint(70));
	// By sub-units this is (4 x 20 + 1 x 70) / 5 = 30. A plain mean of the two units would give
	// 45.
	EXPECT_EQ(m_List.GetAverageOrganisation(), CFixedPoint(30));
	// Speeds 4, 4, 4, 4, 8: 24 / 5.
	EXPECT_EQ(m_List.GetAverageSpeed(), CFixedPoint(4.8));
	// A unit breaking off leaves both the sum and the divisor: 16 / 4 = 4.
	small.SetDisengage(2);
	EXPECT_EQ(m_List.GetAverageSpeed(), CFixedPoint(4));
	large.SetDisengage(1);
	EXPECT_EQ(m_List.GetAverageSpeed(), CFixedPoint()) << "every unit breaks off";
}

// Enemies' army units: their sub-units count; the rebels are everybody's enemies and
// everybody is theirs.
TEST_F(UnitList, RegimentsOfEnemiesCountByOwner)
{
	Add(Make<CArmy>('R'), *m_Brigade, CFixedPoint(0.6));
	Add(Make<CArmy>('R'), *m_Brigade, CFixedPoint(0.6));
	CArmy& german = Make<CArmy>('G');
	Add(german, *m_Brigade, CFixedPoint(3));
	Add(german, *m_Brigade, CFixedPoint(3));
	Add(Make<CNavy>('R'), *m_Destroyer, CFixedPoint(40.5));
	// The rebel fleet's destroyer is left out, otherwise this would be 3. Strength plays no part
	// either: brigades at 0.6 count in full.
	EXPECT_EQ(m_List.GetTotalRegimentsWhere(TagOf('G')), 2);
	EXPECT_EQ(m_List.GetTotalRegimentsWhere(TagOf('R')), 2);
	EXPECT_EQ(m_List.GetTotalRegimentsWhere(TagOf('E')), 2) << "England is at war with nobody but the rebels";
}

TEST_F(UnitList, FriendlyAirAttackCountsFriendsOnly)
{
	Add(Make<CAir>('G'), *m_Fighter, CFixedPoint(100));
	Add(Make<CAir>('R'), *m_Fighter, CFixedPoint(100));
	// The fighter type has an air attack of 5; counting the rebel wing as well would double the
	// result.
	EXPECT_EQ(m_List.GetFriendlyAirAttack(TagOf('G')), CFixedPoint(5));
}

TEST_F(UnitList, NavalStackingPenaltyStartsAboveTheHullLimit)
{
	GetLuaState(0)->RunString(
	    "defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
	    " naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
	    " country = {}, economy = {}, diplomacy = {}, alignment = {}, map = {}, weather = {},"
	    " goods_cost = {}, military = { NAVAL_STACK_POS_HULL_LIMIT = 10, NAVAL_STACK_POS_PENALTY_HULL_MULT = 0.5 } }");
	// The defines are a single shared instance, so the old one is dropped before the values are
	// read again from the Lua table set just above.
	CDefines::DestroyInstance();
	CDefines::GetInstance()->ReadFromLua();
	CNavy& fleet = Make<CNavy>();
	Add(fleet, *m_Destroyer, CFixedPoint(100));
	Add(fleet, *m_Transport, CFixedPoint(100));
	const CFixedPoint combinedHull = fleet.GetCombined().GetHull();
	// This guards the premise: with a first fleet already at the limit, the zero penalty expected
	// next would not test the case below it.
	ASSERT_LT(combinedHull, CFixedPoint(10));
	EXPECT_EQ(m_List.GetNavalStackingPenalty(), CFixedPoint()) << "below the limit";
	CNavy& second = Make<CNavy>();
	for (int i = 0; i < 4; ++i)
		Add(second, *m_Destroyer, CFixedPoint(100));
	// The hulls of all fleets in the list are added before the limit is taken off, and only the
	// excess is charged. A total of 14, for instance, would cost (14 - 10) x 0.5 = 2.
	const CFixedPoint total = combinedHull + second.GetCombined().GetHull();
	ASSERT_GT(total, CFixedPoint(10));
	EXPECT_EQ(m_List.GetNavalStackingPenalty(), (total - CFixedPoint(10)) * CFixedPoint(0.5));
	// Both the instance and the Lua table are removed, so that later tests do not run on these
	// limits.
	CDefines::DestroyInstance();
	GetLuaState(0)->RunString("defines = nil");
}

TEST_F(UnitList, TrespassersAreMarkedWhereTheirCountryMayNotGo)
{
	CAreaWorld world(2, {{1, 2}});
	// One letter per province: the first is German, the second English.
	world.Control("GE");
	CArmy& home = Make<CArmy>('G');
	home.SetLocation(&world.Province(1));
	CArmy& abroad = Make<CArmy>('G');
	abroad.SetLocation(&world.Province(2));
	// This army is never given a location, and marking has to pass over it without a province to
	// ask about.
	CArmy& nowhere = Make<CArmy>('G');
	m_List.MarkTrespassers();
	EXPECT_FALSE(home.IsTrespassing());
	EXPECT_TRUE(abroad.IsTrespassing()) << "English ground, no access";
	EXPECT_FALSE(nowhere.IsTrespassing());
	// The world is local to this test and is destroyed before TearDown frees the armies, so they
	// must let go of its provinces first.
	home.SetLocation(static_cast<CProvince*>(nullptr));
	abroad.SetLocation(static_cast<CProvince*>(nullptr));
}

TEST_F(UnitList, PendingLossesAreAppliedAndSummed)
{
	CNavy& fleet = Make<CNavy>();
	Add(fleet, *m_Destroyer, CFixedPoint(60), CFixedPoint(50)).AddPendingLosses(CFixedPoint(7), CFixedPoint());
	CNavy& other = Make<CNavy>();
	Add(other, *m_Destroyer, CFixedPoint(60), CFixedPoint(50)).AddPendingLosses(CFixedPoint(5), CFixedPoint());
	// Losses only wait on the sub-unit until this call, which takes them off and returns their
	// sum: 60 - 7 = 53 and 60 - 5 = 55, together 12.
	EXPECT_EQ(m_List.ApplyPendingLosses(), CFixedPoint(12));
	EXPECT_EQ(fleet.GetHeadData()->GetStrength(), CFixedPoint(53));
	EXPECT_EQ(other.GetHeadData()->GetStrength(), CFixedPoint(55));

	// After the first round 53 strength is left, so a loss of 59.95 is more than the ship has.
	fleet.GetHeadData()->AddPendingLosses(CFixedPoint(59.95), CFixedPoint());
	// Asking for a type that is not there returns zero and leaves the destroyer's loss waiting for
	// the next call.
	EXPECT_EQ(m_List.ApplyLossesOfType(*m_Transport), CFixedPoint()) << "no transports";
	m_List.ApplyLossesOfType(*m_Destroyer);
	// Applying losses does not stand in for removal; this separate step takes out the wrecks and
	// has to come after it.
	m_List.RemoveDestroyedSubUnits(true);
	EXPECT_TRUE(fleet.HasNoSubUnits()) << "a ship below 0.1 strength goes";
	// The survivor is the other fleet's destroyer at 55.
	EXPECT_EQ(m_List.GetTotalSubUnitCount(), 1);
}

TEST_F(UnitList, StrengthSumsByKind)
{
	CArmy& army = Make<CArmy>();
	Add(army, *m_Brigade, CFixedPoint(2));
	Add(army, *m_Tank, CFixedPoint(1.5));
	CNavy& fleet = Make<CNavy>();
	Add(fleet, *m_Destroyer, CFixedPoint(50));
	Add(fleet, *m_Transport, CFixedPoint(100));
	EXPECT_EQ(m_List.GetTotalArmyStrength(), CFixedPoint(3.5));
	// Strengths are added as they stand, not scaled by each type's maximum: 3.5 + 50 + 100.
	EXPECT_EQ(m_List.GetTotalStrength(), CFixedPoint(153.5));
}

// The army strength below a unit adds every army unit down the tree, not fleets.
TEST_F(UnitList, ArmyStrengthWithDescendantsWalksTheTree)
{
	CArmy& corps = Make<CArmy>();
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	Add(corps, *m_Brigade, CFixedPoint(1));
	// The division and the fleet are not made through Make, so they are not in the list themselves
	// and can be reached only through the corps.
	CArmy division;
	division.SetOwner(TagOf('G'));
	Add(division, *m_Brigade, CFixedPoint(2));
	division.AttachTo(&corps);
	CNavy fleet;
	fleet.SetOwner(TagOf('G'));
	Add(fleet, *m_Destroyer, CFixedPoint(50));
	fleet.AttachTo(&corps);
	EXPECT_EQ(m_List.GetTotalArmyStrength(), CFixedPoint(1));
	// The corps' 1 and the division's 2 make 3; the attached fleet's 50 stays out.
	EXPECT_EQ(m_List.GetTotalArmyStrengthWithDescendants(), CFixedPoint(3));
	// Both units are locals that die before the corps does, so they are detached while all three
	// still exist.
	division.DetachFromParent();
	fleet.DetachFromParent();
}

// Two enemy brigades at 0.6 each: 1 whole strength point; rebels are everybody's enemy.
TEST_F(UnitList, EnemyStrengthCountsWholePointsOfEnemiesByKind)
{
	Add(Make<CArmy>('R'), *m_Brigade, CFixedPoint(0.6));
	Add(Make<CArmy>('R'), *m_Brigade, CFixedPoint(0.6));
	Add(Make<CArmy>('G'), *m_Brigade, CFixedPoint(3));
	Add(Make<CNavy>('R'), *m_Destroyer, CFixedPoint(40.5));
	Add(Make<CAir>('R'), *m_Fighter, CFixedPoint(99.9));
	const CCountryTag germany = TagOf('G');
	// The sum is cut, not each brigade: 0.6 + 0.6 = 1.2 gives 1, while cutting first would give 0.
	// In the same way 40.5 gives 40 and 99.9 gives 99.
	EXPECT_EQ(m_List.GetEnemyArmyStrength(germany), 1);
	EXPECT_EQ(m_List.GetEnemyNavyStrength(germany), 40);
	EXPECT_EQ(m_List.GetEnemyAirStrength(germany), 99);
	EXPECT_EQ(m_List.GetEnemyArmyStrength(TagOf('R')), 3) << "the German brigade, for the rebels";
	// The only fleet in the list is the rebels' own, and they are not their own enemy.
	EXPECT_EQ(m_List.GetEnemyNavyStrength(TagOf('R')), 0);
	EXPECT_EQ(m_List.GetEnemyArmyStrength(TagOf('E')), 1) << "England is at war with nobody but the rebels";
}
