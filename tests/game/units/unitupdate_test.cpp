// Units' hourly and daily steps: the attack delay, dig-in, rebel clean-up, the paradrop
// organisation cost, trespassing, excess cargo, carrier air groups' orders, and the
// country's walk over its units while units go.

#include "../../common/memorysource.h"
#include "../map/areatesthelpers.h"

#include "combat/combat.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include "unittestkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
using UnitTestKit::MakeType;
using CUpdateDefines = UnitTestKit::CMilitaryDefines;

bool IsQueued(const CUnit& unit)
{
	const auto& queue = CCurrentGameState::GetInstance()->GetPendingDeletions();
	return std::find(queue.begin(), queue.end(), unit.GetId()) != queue.end();
}

// Provinces 1 to 4 in a chain: GER, GER, FRA, GER.
class UnitUpdate : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pWorld = std::make_unique<CAreaWorld>(4, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}});
		m_pWorld->Control("GGFG");
		CAreaWorld::Build();
		m_pInfantry = MakeType("test_infantry", "type = land max_strength = 100 default_organisation = 60 transport_weight = 3");
		m_pLight = MakeType("test_light", "type = land max_strength = 100 transport_weight = 1");
		m_pTransport = MakeType("test_transport", "type = naval max_strength = 100 transport_capability = 6.9");
	}
	void TearDown() override
	{
		for (auto& unit : m_Units)
			unit->SetLocation(nullptr);
		for (int id = 1; id <= 4; ++id)
			m_pWorld->Province(id).GetUnits().RemoveAll();
		m_Units.clear();
		m_pWorld.reset();
	}

	template <class TUnit>
	TUnit& Make(int province, char owner = 'G')
	{
		auto unit = std::make_unique<TUnit>();
		TUnit& made = *unit;
		made.AssignNewId();
		made.SetOwner(TagOf(owner));
		if (province != 0)
			made.SetLocation(&m_pWorld->Province(province));
		m_Units.push_back(std::move(unit));
		return made;
	}

	static CSubUnit& Add(CUnit& unit, const CSubUnitDefinition& type, const CFixedPoint& strength)
	{
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		subUnit->SetStrength(strength);
		unit.AddSubUnit(subUnit);
		return *subUnit;
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
	std::unique_ptr<CSubUnitDefinition> m_pInfantry;
	std::unique_ptr<CSubUnitDefinition> m_pLight;
	std::unique_ptr<CSubUnitDefinition> m_pTransport;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// The hourly and daily walks ahead read the sub-units the last regain met only while
// the list stands as it was then. Here a sub-unit is taken out and destroyed after a regain: the memory
// requests of the next walk go by the list (a read of the destroyed sub-unit would be
// reported under AddressSanitizer), and the next regain takes the hints again.
TEST_F(UnitUpdate, TheRegainsSubUnitHintsAreReadOnlyWhileTheListStandsAsItWas)
{
	CArmy& army = Make<CArmy>(1);
	CSubUnit* subUnits[3] = {};
	for (CSubUnit*& subUnit : subUnits)
		subUnit = &Add(army, *m_pInfantry, CFixedPoint(100));
	EXPECT_FALSE(army.HasCurrentSubUnitHints()) << "no regain yet";
	army.RegainOrganisation();
	EXPECT_TRUE(army.HasCurrentSubUnitHints());

	army.RemoveSubUnit(subUnits[2]);
	delete subUnits[2];
	EXPECT_FALSE(army.HasCurrentSubUnitHints());
	army.PrefetchHourlyMove();
	army.PrefetchHourlyNextProvince();
	CUnit::PrefetchDailyAt(&army);
	army.PrefetchDailySubUnits();
	army.PrefetchDailyTypes();
	army.RegainOrganisation();
	EXPECT_TRUE(army.HasCurrentSubUnitHints());

	// A sub-unit added in place of one taken out leaves the size as it was; the change
	// count still tells.
	army.RemoveSubUnit(subUnits[1]);
	delete subUnits[1];
	Add(army, *m_pInfantry, CFixedPoint(100));
	EXPECT_FALSE(army.HasCurrentSubUnitHints());
	army.PrefetchHourlyMove();
	army.PrefetchHourlyNextProvince();
	army.PrefetchDailySubUnits();
	army.PrefetchDailyTypes();
}

// A regain whose hints hold the whole list reads the sub-units from them, not from the
// list's nodes: it must meet exactly the sub-units the list walk meets. Without supplies
// each regain takes organisation from every sub-unit it meets.
TEST_F(UnitUpdate, ARegainFromItsHintsMeetsTheSubUnitsTheListWalkMeets)
{
	const auto moraleType = MakeType("hint_regain", "type = land max_strength = 100 default_organisation = 60 default_morale = 0.5");
	const auto organisations = [](const std::vector<CSubUnit*>& subUnits) {
		std::vector<int> raw;
		for (const CSubUnit* subUnit : subUnits)
			raw.push_back(subUnit->GetOrganisation().GetRaw());
		return raw;
	};
	for (const int count : {1, 4, 5})
	{
		CArmy& army = Make<CArmy>(1);
		army.SetSuppliesRatio(CFixedPoint());
		std::vector<CSubUnit*> subUnits;
		for (int i = 0; i < count; ++i)
		{
			subUnits.push_back(&Add(army, *moraleType, CFixedPoint(100)));
			subUnits.back()->SetOrganisation(CFixedPoint(30));
		}
		army.RegainOrganisation();
		army.RegainOrganisation();
		EXPECT_EQ(organisations(subUnits), std::vector<int>(static_cast<size_t>(count), 29800)) << count;
	}

	// A sub-unit taken out of a locked list stays linked, marked, until the list is
	// purged: neither the walk nor the hints taken beside it may regain it.
	CArmy& army = Make<CArmy>(1);
	army.SetSuppliesRatio(CFixedPoint());
	std::vector<CSubUnit*> subUnits;
	for (int i = 0; i < 3; ++i)
	{
		subUnits.push_back(&Add(army, *moraleType, CFixedPoint(100)));
		subUnits.back()->SetOrganisation(CFixedPoint(30));
	}
	army.RegainOrganisation();
	army.Lock();
	army.RemoveSubUnit(subUnits[1]);
	army.RegainOrganisation();
	army.RegainOrganisation();
	EXPECT_EQ(organisations(subUnits), (std::vector<int>{29700, 29900, 29700}));
	army.UnlockAndPurge();
	army.RegainOrganisation();
	EXPECT_EQ(organisations(subUnits), (std::vector<int>{29600, 29900, 29600}));
	delete subUnits[1];
}

TEST_F(UnitUpdate, AttackDelayFallsToTheFloorWhileAttackingAndToZeroAfterwards)
{
	const CUpdateDefines defines({{CDefines::COMBAT_MOVEMENT_SPEED, "0.3"}, {CDefines::UNIT_ATTACK_DELAY, "24"}});
	struct SCase
	{
		const char* name;
		bool attacking;  // in combat on the attacking side, with a path and progress
		int delay;       // raw, before
		int after;       // raw
	};
	const SCase cases[] = {
		{"above the floor: 0.250 + (0.5 + 0.3) x 1", true, 3000, 1950},
		{"a step below the floor stops at it", true, 1200, 1000},
		{"the floor holds", true, 1000, 1000},
		{"0 at the start of an attack is set anew, then reduced", true, 0, 24000 - 1050},
		{"out of combat: an hour a hour", false, 2500, 1500},
		{"out of combat: never below 0", false, 400, 0},
	};
	for (const SCase& c : cases)
	{
		CArmy army;  // no owner: officer ratio 1.0, no country bonuses
		CSubUnit* brigade = CSubUnit::CreateFor(*m_pInfantry).release();
		brigade->SetDefinition(*m_pInfantry);
		army.AddSubUnit(brigade);
		CCombat fight(CCombat::LAND, 2);
		fight.SetMovementSpeed(CFixedPoint::FromRaw(500));
		if (c.attacking)
		{
			fight.AddUnit(&army, true);
			army.GetPath().AddTail(3);
			army.SetMovementProgress(CFixedPoint::FromRaw(100));
		}
		army.SetAttackDelayHours(CFixedPoint::FromRaw(c.delay));
		army.UpdateAttackDelay();
		EXPECT_EQ(army.GetAttackDelayHours().GetRaw(), c.after) << c.name;
		army.LeaveAllCombats();
	}
}

TEST_F(UnitUpdate, DigInGrowsByOneADayPastAFractionalCap)
{
	const CUpdateDefines defines({{CDefines::UNIT_DIGIN_CAP, "2.5"}});
	CountryOf('G').SetAtWar(true);
	CArmy& army = Make<CArmy>(1);
	Add(army, *m_pInfantry, CFixedPoint(100));
	for (const int expected : {1000, 2000, 3000, 3000})
	{
		army.DailyUpdate();
		EXPECT_EQ(army.GetDigIn().GetRaw(), expected);
	}
	// Moving or making peace loses it in the next hour.
	CountryOf('G').SetAtWar(false);
	army.HourlyUpdate();
	EXPECT_EQ(army.GetDigIn().GetRaw(), 0);
	army.DailyUpdate();
	EXPECT_EQ(army.GetDigIn().GetRaw(), 0) << "no dig-in in peace";
}

TEST_F(UnitUpdate, RebelsBelowATenthOfAPointOfStrengthGo)
{
	struct SCase
	{
		const char* name;
		char owner;
		int strength;  // raw
		bool queued;
	};
	const SCase cases[] = {
		{"rebels at 0.099", 'R', 99, true},
		{"rebels at 0.100", 'R', 100, false},
		{"others at 0.099", 'G', 99, false},
	};
	for (const SCase& c : cases)
	{
		CArmy& army = Make<CArmy>(4, c.owner);
		Add(army, *m_pInfantry, CFixedPoint::FromRaw(c.strength));
		army.HourlyUpdate();
		EXPECT_EQ(IsQueued(army), c.queued) << c.name;
	}
}

TEST_F(UnitUpdate, AParadropCostsOrganisationOnceOutOfCombat)
{
	const CUpdateDefines defines({{CDefines::PARATROOP_DROP_ORG_MULT, "0.5"}});
	CArmy& army = Make<CArmy>(1);
	CSubUnit& brigade = Add(army, *m_pInfantry, CFixedPoint(100));
	brigade.SetOrganisation(CFixedPoint(40));
	ASSERT_EQ(brigade.GetOrganisation(), CFixedPoint(40));
	army.SetWasParadropped(true);
	CCombat fight(CCombat::LAND, 1);
	army.AddCombat(&fight);
	army.HourlyUpdate();
	EXPECT_TRUE(army.WasParadropped()) << "not while fighting";
	army.RemoveCombat(&fight);
	const CFixedPoint before = brigade.GetOrganisation();
	army.HourlyUpdate();
	EXPECT_FALSE(army.WasParadropped());
	EXPECT_LE(brigade.GetOrganisation().GetRaw(), before.GetRaw() / 2 + 1) << "halved (regain has nothing to add)";
	const CFixedPoint halved = brigade.GetOrganisation();
	army.HourlyUpdate();
	EXPECT_GE(brigade.GetOrganisation().GetRaw(), halved.GetRaw()) << "once for that drop";
}

TEST_F(UnitUpdate, AnArmyWhereItsCountryMayNotBeTrespasses)
{
	CArmy& army = Make<CArmy>(3);  // FRA's province, no access
	Add(army, *m_pInfantry, CFixedPoint(100));
	ASSERT_FALSE(CountryOf('G').CanMoveInto(&m_pWorld->Province(3)));
	army.HourlyUpdate();
	EXPECT_TRUE(army.IsTrespassing());
	m_pWorld->Province(3).SetController(TagOf('G'));
	m_pWorld->Province(3).SetOwner(TagOf('G'));
	ASSERT_TRUE(CountryOf('G').CanMoveInto(&m_pWorld->Province(3)));
	army.HourlyUpdate();
	EXPECT_FALSE(army.IsTrespassing()) << "access returned";
}

TEST_F(UnitUpdate, AnOverloadedFleetDropsCargoFrontFirst)
{
	CNavy& fleet = Make<CNavy>(0);
	Add(fleet, *m_pTransport, CFixedPoint(100));
	CArmy& heavy = Make<CArmy>(0);
	CSubUnit& first = Add(heavy, *m_pInfantry, CFixedPoint(100));
	CSubUnit& second = Add(heavy, *m_pInfantry, CFixedPoint(100));
	CArmy& light = Make<CArmy>(0);
	Add(light, *m_pLight, CFixedPoint(100));
	fleet.GetTransportedUnits().AddTail(&heavy);
	fleet.GetTransportedUnits().AddTail(&light);
	ASSERT_EQ(fleet.GetWholeTransportCapability(), 6);

	fleet.DropExcessCargo();  // weight 3 + 3 + 1 = 7 above 6
	EXPECT_EQ(heavy.GetSize(), 1);
	EXPECT_EQ(heavy.GetHeadData(), &second) << "the first brigade went";
	(void)first;
	EXPECT_EQ(light.GetSize(), 1);
	EXPECT_FALSE(IsQueued(heavy));

	// A unit emptied by the drop goes at the end of the tick.
	CArmy& more = Make<CArmy>(0);
	Add(more, *m_pInfantry, CFixedPoint(100));
	Add(more, *m_pInfantry, CFixedPoint(100));
	fleet.GetTransportedUnits().AddHead(&more);  // 6 + 3 + 1 = 10
	fleet.DropExcessCargo();
	EXPECT_TRUE(more.HasNoSubUnits());
	EXPECT_TRUE(IsQueued(more));
	EXPECT_EQ(heavy.GetSize(), 1);
	fleet.GetTransportedUnits().RemoveAll();
}

TEST_F(UnitUpdate, AnAirGroupOnACarrierAlwaysHasARealOrder)
{
	const auto carrier = MakeType("test_carrier", "type = naval max_strength = 100 carrier_size = 2");
	const auto wing = MakeType("test_wing", "type = air max_strength = 100");
	CNavy& fleet = Make<CNavy>(0);
	CSubUnit& ship = Add(fleet, *carrier, CFixedPoint(100));
	ASSERT_TRUE(ship.IsShip());
	CAir& air = Make<CAir>(0);
	Add(air, *wing, CFixedPoint(100));
	air.SetBase(&static_cast<CShip&>(ship).GetCarrierBase());
	air.SetOrder(nullptr);
	air.HourlyUpdate();
	ASSERT_NE(air.GetOrder(), nullptr);
	EXPECT_TRUE(air.GetOrder()->IsRealOrder());
	EXPECT_EQ(air.GetOrder()->GetOrderType(), GetKeywordId("carrier_protection"));

	// In a naval combat the carrier's air groups join the fleet's side.
	static_cast<CShip&>(ship).GetCarrierBase().AddUnit(&air);
	CNavy& enemy = Make<CNavy>(0, 'F');
	CCombat battle(CCombat::NAVAL, 3);
	battle.AddUnit(&fleet, true);
	battle.AddUnit(&enemy, false);
	fleet.HourlyUpdate();
	EXPECT_TRUE(air.GetCombatList().Contains(&battle));
	EXPECT_TRUE(battle.GetAttacker().GetUnits().Contains(&air));
	static_cast<CShip&>(ship).GetCarrierBase().RemoveUnit(&air);
	air.SetBase(nullptr);
	air.LeaveAllCombats();
	fleet.LeaveAllCombats();
	enemy.LeaveAllCombats();
}
