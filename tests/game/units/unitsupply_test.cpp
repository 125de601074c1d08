// Units' supply and fuel: daily needs, the daily draw from a province's stock, combat
// membership, and whether a unit may step into or be ordered to a province.

#include "../../common/memorysource.h"
#include "../map/areatesthelpers.h"

#include "combat/combat.h"
#include "defs/defines.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include "unittestkit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
using UnitTestKit::MakeType;
using CSupplyDefines = UnitTestKit::CMilitaryDefines;

// Provinces 1 to 4 in a chain, German; province 3 is sea.
class UnitSupply : public ::testing::Test
{
protected:
	// Each test gets a fresh world in which all four provinces, the sea one included, draw from
	// province 1. A test that needs a stock of its own makes its province its own source and fills
	// that province's pool, as the tests with province 2 do.
	void SetUp() override
	{
		m_pWorld = std::make_unique<CAreaWorld>(4, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}});
		// One letter per province in order, so the dot falls on province 3, the sea province.
		m_pWorld->Control("GG.G");
		m_pWorld->Province(3).GetTemplate()->SetLand(false);
		CAreaWorld::Build();
		for (int id = 1; id <= 4; ++id)
			m_pWorld->Province(id).SetSupplySource(1);
		// The consumptions are daily needs at full strength. The checks compare raw values, which
		// are thousandths, so the tank's 30 appears there as 30000 and its fuel of 2 as 2000.
		m_pInfantry = MakeType("test_infantry", "type = land max_strength = 100 supply_consumption = 10");
		m_pTank = MakeType("test_tank", "type = land max_strength = 100 supply_consumption = 30 fuel_consumption = 2");
		m_pShip = MakeType("test_ship", "type = naval max_strength = 100 supply_consumption = 4 fuel_consumption = 1");
	}
	// The order matters. The provinces' lists and the units point at each other without owning, so
	// both links are cut before the units are destroyed, and the world goes last because the
	// units' locations lie in it.
	void TearDown() override
	{
		for (int id = 1; id <= 4; ++id)
			m_pWorld->Province(id).GetUnits().RemoveAll();
		for (auto& unit : m_Units)
			unit->SetLocation(nullptr);
		m_Units.clear();
		m_pWorld.reset();
	}

	// Builds a German unit with one sub-unit of the given type. Province 0 leaves the unit off the
	// map. The fixture owns the unit until TearDown, and since each unit is its own heap object,
	// the returned reference stays valid while more units are made. Anything local that a test
	// hangs on a unit must therefore be detached before the test ends.
	template <class TUnit>
	TUnit& Make(int province, const CSubUnitDefinition& type, const CFixedPoint& strength)
	{
		auto unit = std::make_unique<TUnit>();
		TUnit& made = *unit;
		made.SetOwner(TagOf('G'));
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		// Set after the definition, because the strength is clamped to the type's maximum.
		subUnit->SetStrength(strength);
		subUnit->SetUnit(&made);
		made.AddTail(subUnit);  // the unit owns its sub-units
		if (province != 0)
			made.SetLocation(&m_pWorld->Province(province));
		m_Units.push_back(std::move(unit));
		return made;
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
	std::unique_ptr<CSubUnitDefinition> m_pInfantry;
	std::unique_ptr<CSubUnitDefinition> m_pTank;
	std::unique_ptr<CSubUnitDefinition> m_pShip;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// An army's supplies scale with strength: the tank brigade at 50 of 100 needs 30 × 0.5 = 15, raw
// 15000. The ship's 4 stays 4 at either strength, and fuel stays whole for both kinds.
TEST_F(UnitSupply, AFleetsNeedIgnoresStrengthAndAnArmyAtHalfStrengthNeedsHalf)
{
	struct SCase
	{
		const char* name;
		bool fleet;
		int strength;
		int supplies;  // raw
		int fuel;      // raw
	};
	const SCase cases[] = {
		{"full army", false, 100, 30000, 2000},
		{"army at half strength", false, 50, 15000, 2000},
		{"full fleet", true, 100, 4000, 1000},
		{"fleet at half strength", true, 50, 4000, 1000},
	};
	for (const SCase& c : cases)
	{
		CUnit& unit = c.fleet ? static_cast<CUnit&>(Make<CNavy>(0, *m_pShip, CFixedPoint(c.strength)))
		                      : static_cast<CUnit&>(Make<CArmy>(0, *m_pTank, CFixedPoint(c.strength)));
		EXPECT_EQ(unit.GetSupplyConsumption().GetRaw(), c.supplies) << c.name;
		EXPECT_EQ(unit.GetFuelConsumption().GetRaw(), c.fuel) << c.name << ": fuel ignores strength";
		EXPECT_EQ(unit.GetSupplyConsumption(true).GetRaw(), c.supplies) << c.name << ": no modifiers here";
	}
	// With no sub-units the needs are plain zeros, so a caller may ask an empty army without
	// checking first.
	CArmy empty;
	EXPECT_EQ(empty.GetSupplyConsumption().GetRaw(), 0);
	EXPECT_EQ(empty.GetFuelConsumption().GetRaw(), 0);
}

// The army group's leader saves 0.05 of the supplies a point of skill, scaled by the
// link to him (whole here, where the provinces lie at no distance), for an army on the
// map; without skill nothing changes. A brigade's own figure takes its unit's factor.
TEST_F(UnitSupply, TheArmyGroupsLeaderSavesSuppliesByHisSkill)
{
	struct SCase
	{
		const char* name;
		int skill;
		int armyProvince;
		// With skill 4 the saving is 4 × 0.05 = 0.2, so 30 × 0.8 = 24, raw 24000. Off the map the
		// same leader saves nothing.
		int supplies;  // raw, of 30 a day
	};
	const SCase cases[] = {
		{"no skill", 0, 1, 30000},
		{"skill 4", 4, 1, 24000},
		{"skill 4, the army off the map", 4, 0, 30000},
	};
	for (const SCase& c : cases)
	{
		CArmy& army = Make<CArmy>(c.armyProvince, *m_pTank, CFixedPoint(100));
		CArmy& group = Make<CArmy>(2, *m_pInfantry, CFixedPoint(100));
		// The group is an ordinary army raised to that level. Its own infantry does not enter the
		// checked figure, which is the subordinate army's alone.
		group.SetCommandLevel(CUnit::LEVEL_ARMYGROUP);
		CLeader leader(9201);
		leader.SetSkill(c.skill);
		group.SetLeader(&leader);
		army.SetParent(&group);
		EXPECT_EQ(army.GetSupplyConsumption().GetRaw(), c.supplies) << c.name;
		EXPECT_EQ(army.GetHeadData()->GetSupplyConsumption().GetRaw(), c.supplies) << c.name << ": its one brigade";
		// Both links are undone in each pass, because the leader is a local of the loop body while
		// the two armies live on until TearDown.
		army.SetParent(nullptr);
		group.SetLeader(nullptr);
	}
}

TEST_F(UnitSupply, StrategicRedeploymentNeedsNoFuelAndScaledSupplies)
{
	// The define holds as long as this object does. With 0.5 the tank's 30 becomes 15, while its
	// fuel drops to 0 instead of being halved.
	const CSupplyDefines defines({{CDefines::STRAT_REDEP_SUPPLY_MOD, "0.5"}});
	CArmy& army = Make<CArmy>(0, *m_pTank, CFixedPoint(100));
	army.SetOrder(CreateOrder(&army, GetKeywordId("strategic_redeployment"), 2));
	EXPECT_EQ(army.GetSupplyConsumption().GetRaw(), 15000);
	EXPECT_EQ(army.GetFuelConsumption().GetRaw(), 0);
	// A fleet under the same order type keeps its needs: the rule is the army's.
	CNavy& fleet = Make<CNavy>(0, *m_pShip, CFixedPoint(100));
	fleet.SetOrder(CreateOrder(&fleet, GetKeywordId("strategic_redeployment"), 2));
	EXPECT_EQ(fleet.GetSupplyConsumption().GetRaw(), 4000);
	EXPECT_EQ(fleet.GetFuelConsumption().GetRaw(), 1000);
}

// The ratio is the stock left over the whole demand, and the demand is not lowered by earlier
// draws. The first army gets 20 / 40 = 0.5 and takes 10 × 0.5 = 5. The second finds 15 / 40 =
// 0.375 and takes 30 × 0.375 = 11.25, leaving 3.75. The order of the two calls therefore decides
// who is better supplied.
TEST_F(UnitSupply, TwoUnitsDrawInTurnFromAStockBelowTheDemand)
{
	const auto light = MakeType("test_light", "type = land max_strength = 100 supply_consumption = 10");
	CArmy& first = Make<CArmy>(2, *light, CFixedPoint(100));
	CArmy& second = Make<CArmy>(2, *m_pTank, CFixedPoint(100));
	CProvince& here = m_pWorld->Province(2);
	here.SetSupplySource(2);
	here.GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(20));
	// Set by hand to the sum of both armies' needs, 10 + 30. The draw reads this figure, so it has
	// to be in place before the first call.
	here.GetDemand().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(40));

	first.DrawDailySupplies();
	EXPECT_EQ(first.GetSuppliesRatio().GetRaw(), 500);
	EXPECT_EQ(here.GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 15000) << "the first takes 5";
	second.DrawDailySupplies();
	EXPECT_EQ(second.GetSuppliesRatio().GetRaw(), 375);
	EXPECT_EQ(here.GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 3750) << "the second takes 11.25";
	// The needs are booked for the province's controller.
	EXPECT_EQ(CountryOf('G').GetGoodsPool(CCountry::POOL_UNIT_NEED).Get(CGoodsPool::_SUPPLIES_).GetRaw(), 40000);
}

TEST_F(UnitSupply, AStationaryArmyGetsItsFuelRatioButTakesNoFuel)
{
	CArmy& army = Make<CArmy>(2, *m_pTank, CFixedPoint(100));
	CProvince& here = m_pWorld->Province(2);
	here.SetSupplySource(2);
	here.GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(100));
	here.GetPool().Set(CGoodsPool::_FUEL_, CFixedPoint(1));
	// Only the fuel demand is set. The supplies have none, and their ratio is expected to be
	// whole, with the full 30 taken from 100.
	here.GetDemand().Set(CGoodsPool::_FUEL_, CFixedPoint(2));

	army.DrawDailySupplies();
	EXPECT_EQ(army.GetSuppliesRatio().GetRaw(), 1000);
	EXPECT_EQ(army.GetFuelRatio().GetRaw(), 500) << "1 of the needed 2";
	EXPECT_EQ(here.GetPool().Get(CGoodsPool::_FUEL_).GetRaw(), 1000) << "no fuel taken while standing";
	EXPECT_EQ(here.GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 70000);

	// A path to the neighbouring province makes the army count as moving. As the first draw left
	// the fuel untouched, the ratio is 1 / 2 again, and the army now takes 2 × 0.5 = 1, which
	// empties the stock.
	CList<int> path;
	path.AddTail(1);
	army.AddMovement(path, true);
	army.DrawDailySupplies();
	EXPECT_EQ(army.GetFuelRatio().GetRaw(), 500);
	EXPECT_EQ(here.GetPool().Get(CGoodsPool::_FUEL_).GetRaw(), 0) << "on the move it takes its share";
}

TEST_F(UnitSupply, AHubHeldByAnEnemyCutsBothRatios)
{
	// The army stands in a province the enemy holds and that is its own supply source.
	m_pWorld->Province(2).SetController(TagOf('F'));
	CAreaWorld::Relate('G', 'F', "war = yes");
	CArmy& army = Make<CArmy>(2, *m_pTank, CFixedPoint(100));
	m_pWorld->Province(2).SetSupplySource(2);
	// More than the 30 needed, so a supplies ratio of 0 cannot come from a shortage.
	m_pWorld->Province(2).GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(100));
	// Shows that the province still names itself as source, so the cut below is due to who holds
	// it and not to a missing source.
	ASSERT_EQ(m_pWorld->Province(2).GetSupplySource(), 2);
	army.DrawDailySupplies();
	EXPECT_EQ(army.GetSuppliesRatio().GetRaw(), 0);
	EXPECT_EQ(army.GetFuelRatio().GetRaw(), 0);
	EXPECT_EQ(m_pWorld->Province(2).GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 100000) << "nothing taken";
}

TEST_F(UnitSupply, AnAlliedGroupsHubInAnAllysLandSuppliesTheOthersDivisions)
{
	// GER holds 1 and 2 (its capital), its vassal ITA 3 and 4: one allied group, whose hub
	// is GER's capital. ITA has no naval base, so the hub is the only source it can have.
	m_pWorld.reset();
	// The first world is dropped before this one is built. Assignment alone would construct the
	// new world while the old one still lived, and the static calls such as Build act on state
	// that both would share. The sea province and the sources given in SetUp are not set again
	// here.
	m_pWorld = std::make_unique<CAreaWorld>(4, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}});
	CAreaWorld::MakeVassal('I', 'G');
	m_pWorld->Control("GGII");
	CountryOf('G').SetCapital(2);
	CountryOf('G').SetActingCapital(2);
	CAreaWorld::Build();
	// The recorded id and the source that counts are asked separately, because they may differ:
	// the end of this test expects 0 from the second one once the group has broken up.
	ASSERT_EQ(m_pWorld->Province(4).GetSupplySourceId(), 2);
	EXPECT_EQ(m_pWorld->Province(4).GetSupplySource(), 2) << "the group's hub, though GER holds it";

	CArmy& army = Make<CArmy>(4, *m_pInfantry, CFixedPoint(100));
	// Make gives every unit to Germany, so the owner is changed before the draw. The owner decides
	// which national pool pays.
	army.SetOwner(TagOf('I'));
	CProvince& here = m_pWorld->Province(4);
	here.GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(100));
	CountryOf('I').GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(50));
	// The hub holder's pool was not set by this test, so its gain is measured as a difference.
	const int64_t hubPoolBefore = CountryOf('G').GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw();
	army.DrawDailySupplies();
	EXPECT_EQ(army.GetSuppliesRatio().GetRaw(), 1000);
	EXPECT_EQ(here.GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 90000) << "10 taken where it stands";
	EXPECT_EQ(CountryOf('I').GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 40000) << "ITA pays for them";
	EXPECT_EQ(CountryOf('G').GetPool().Get(CGoodsPool::_SUPPLIES_).GetRaw() - hubPoolBefore, 10000)
	    << "to the hub's controller";

	// At war the two fall into groups of their own: the old hub, still recorded until the
	// next daily update, no longer counts.
	CountryOf('I').AccessStanding().SetHasOverlord(false);
	CountryOf('I').AccessStanding().SetOverlord(CCountryTag());
	CAreaWorld::Relate('G', 'I', "war");
	CAreaWorld::Build();
	EXPECT_EQ(m_pWorld->Province(4).GetSupplySource(), 0);
}

TEST_F(UnitSupply, TheArcadeSettingDrawsFromTheNationalPool)
{
	// The setting belongs to the game state singleton, which outlives the fixture, so the last
	// line must put it back for the tests that follow. The checks between are EXPECTs, which do
	// not leave the test on failure.
	CCurrentGameState::GetInstance()->GetGamePlaySettings().m_Arcade = 1;
	CArmy& army = Make<CArmy>(2, *m_pTank, CFixedPoint(100));
	CGoodsPool& national = CountryOf('G').GetPool();
	// The need of 30 meets a stock of 12, so the ratio is 12 / 30 = 0.4 and the pool is emptied.
	// The province's own pool is not filled at all.
	national.Set(CGoodsPool::_SUPPLIES_, CFixedPoint(12));
	national.Set(CGoodsPool::_FUEL_, CFixedPoint(5));
	army.DrawDailySupplies();
	EXPECT_EQ(army.GetSuppliesRatio().GetRaw(), 400) << "12 of 30";
	EXPECT_EQ(national.Get(CGoodsPool::_SUPPLIES_).GetRaw(), 0);
	EXPECT_EQ(army.GetFuelRatio().GetRaw(), 1000) << "standing still: fuel is not drawn";
	EXPECT_EQ(national.Get(CGoodsPool::_FUEL_).GetRaw(), 5000);
	CCurrentGameState::GetInstance()->GetGamePlaySettings().m_Arcade = 0;
}

TEST_F(UnitSupply, CombatMembershipKeepsEachCombatOnceAndBombingsApart)
{
	CArmy& army = Make<CArmy>(2, *m_pInfantry, CFixedPoint(100));
	CArmy& enemy = Make<CArmy>(2, *m_pInfantry, CFixedPoint(100));
	enemy.SetOwner(TagOf('F'));
	CCombat fight(CCombat::LAND, 2);
	CCombat bombing(CCombat::AIR, 2, true);
	// AddCombat tells only the unit: neither side of the combat lists the army yet. Adding the
	// same combat twice leaves one entry, and the bombing is kept in its own slot instead of the
	// list.
	army.AddCombat(&fight);
	army.AddCombat(&fight);
	army.AddCombat(&bombing);
	EXPECT_EQ(army.GetCombatList().GetSize(), 1);
	EXPECT_EQ(army.GetBombing(), &bombing);
	EXPECT_TRUE(army.IsInCombat());
	EXPECT_TRUE(army.IsEngagedInCombat(false)) << "a combat without the owner on a side counts";

	army.RemoveCombat(&fight);
	army.RemoveCombat(&bombing);
	EXPECT_FALSE(army.IsInCombat());
	EXPECT_EQ(army.GetBombing(), nullptr);
	EXPECT_FALSE(army.IsEngagedInCombat(true));

	// A side with a country on the other side engages; an empty other side does not.
	fight.AddUnit(&army, true);
	// Now that the army is on a side, an empty opposite side means not engaged, unlike the combat
	// above in which the owner was on neither side.
	EXPECT_FALSE(army.IsEngagedInCombat(false)) << "nobody defends yet";
	fight.AddUnit(&enemy, false);
	EXPECT_TRUE(army.IsEngagedInCombat(false));
	EXPECT_TRUE(army.IsAttackerInLocalCombat()) << "no local combat listed: the unit's first combat answers";
	EXPECT_FALSE(enemy.IsAttackerInLocalCombat());

	fight.RemoveUnit(&enemy, true);
	EXPECT_TRUE(fight.HasEnded()) << "the defenders' last unit left";
	EXPECT_FALSE(enemy.IsInCombat());
	// Works both ways: the army forgets the combat and the combat's attacker side loses the army.
	// This has to happen before the test ends, since the combat is a local and the army outlives
	// it.
	army.LeaveAllCombats();
	EXPECT_FALSE(army.IsInCombat());
	EXPECT_TRUE(fight.GetAttacker().GetUnits().IsEmpty());
}

TEST_F(UnitSupply, EnteringAndOrderingTests)
{
	// An army on a sea province, as if aboard ship. In the chain, province 3 touches 2 and 4, so
	// province 1 is out of reach.
	CArmy& atSea = Make<CArmy>(3, *m_pInfantry, CFixedPoint(100));
	EXPECT_TRUE(atSea.CanEnterProvince(&m_pWorld->Province(2))) << "a shore of its sea province";
	EXPECT_FALSE(atSea.CanEnterProvince(&m_pWorld->Province(1))) << "not next to its sea province";

	CArmy& retreating = Make<CArmy>(1, *m_pInfantry, CFixedPoint(100));
	retreating.SetRetreating(true);
	// The army's own location is accepted even while it retreats, whereas the neighbouring
	// province is refused and a null target gives false.
	EXPECT_TRUE(retreating.CanMoveTo(&m_pWorld->Province(1), false, false)) << "its own location";
	EXPECT_FALSE(retreating.CanMoveTo(&m_pWorld->Province(2), false, false)) << "retreating";
	EXPECT_FALSE(retreating.CanMoveTo(nullptr, false, false));

	CArmy empty;
	empty.SetOwner(TagOf('G'));
	empty.SetLocation(&m_pWorld->Province(1));
	EXPECT_FALSE(empty.CanMoveTo(&m_pWorld->Province(2), false, false)) << "no sub-units";
	// This army is a local that TearDown does not know, so it is taken off the province by hand
	// before it is destroyed.
	empty.SetLocation(nullptr);

	// Enemy-held ground needs supplies and fuel in hand.
	m_pWorld->Province(2).SetController(TagOf('F'));
	// Province 2 turns hostile only here, because the checks above rely on it being Germany's own.
	CAreaWorld::Relate('G', 'F', "war = yes");
	CArmy& tanks = Make<CArmy>(1, *m_pTank, CFixedPoint(100));
	struct SCase
	{
		const char* name;
		int supplies;
		int fuel;
		int strength;  // of the one brigade, raw (its highest is 100)
		bool enters;
	};
	// Each row after the first spoils one value of the row that enters. In the last, a strength of
	// 1 against a highest of 100 is one hundredth of its best, too little for hostile ground even
	// with full supplies and fuel.
	const SCase cases[] = {
		{"supplied and fuelled", 1000, 1000, 100000, true},
		{"out of supplies", 0, 1000, 100000, false},
		{"out of fuel", 1000, 0, 100000, false},
		{"too weak for enemy ground", 1000, 1000, 1000, false},
	};
	for (const SCase& c : cases)
	{
		// The same brigade serves all cases, so all three values are set in every pass and none
		// carries over from the row before.
		tanks.SetSuppliesRatio(CFixedPoint::FromRaw(c.supplies));
		tanks.SetFuelRatio(CFixedPoint::FromRaw(c.fuel));
		tanks.GetHeadData()->SetStrength(CFixedPoint::FromRaw(c.strength));
		EXPECT_EQ(tanks.CanEnterProvince(&m_pWorld->Province(2)), c.enters) << c.name;
	}
}
