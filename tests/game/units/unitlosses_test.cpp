// Units: combat width, losses of a combat round, attrition and experience.

#include "unittestkit.h"
#include "../../common/memorysource.h"

#include "combat/combat.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using UnitTestKit::MakeType;
using UnitTestKit::CMilitaryDefines;

// Units made for a test, with sub-units of a type put into them. After the test the
// sub-units are freed and the lists emptied before the units go.
class UnitLosses : public ::testing::Test
{
protected:
	// The base test class runs this after the test body while m_Units still holds the units, so
	// sub-units made by Add are reachable here and are deleted exactly once.
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			// A unit is itself the list of its sub-units, so the loop empties it through the list
			// interface. The pointer is read before RemoveHead drops the node, and the sub-unit is
			// deleted only when the list no longer holds it.
			CList<CSubUnit*>& subUnits = *unit;
			while (!subUnits.IsEmpty())
			{
				CSubUnit* subUnit = subUnits.GetHeadData();
				subUnits.RemoveHead();
				delete subUnit;
			}
		}
	}

	// The returned reference stays valid when later calls make m_Units grow, because the vector
	// holds pointers and the unit itself does not move on the heap.
	template <class TUnit>
	TUnit& Make()
	{
		auto unit = std::make_unique<TUnit>();
		// Taken before the move below, which leaves the local pointer null.
		TUnit& made = *unit;
		m_Units.push_back(std::move(unit));
		return made;
	}

	// Puts a sub-unit straight into the unit's list and sets its link back to the unit by hand.
	// CreateFor hands over ownership; release() passes it to the list, from which TearDown frees
	// it.
	static CSubUnit& Add(CUnit& unit, const CSubUnitDefinition& type, const CFixedPoint& strength,
	                     const CFixedPoint& organisation = CFixedPoint(30))
	{
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		subUnit->SetStrength(strength);
		subUnit->SetOrganisation(organisation);
		subUnit->SetUnit(&unit);
		unit.AddTail(subUnit);
		return *subUnit;
	}

	std::vector<std::unique_ptr<CUnit>> m_Units;
};
} // namespace

// The sum of the widths counts only above 1: two narrow brigades make 0.25 + 0.25 = 0.5, which is
// raised to 1, while 1.5 + 0.25 = 1.75 stays as it is. An empty army also gives 1, not 0.
TEST_F(UnitLosses, CombatWidthIsAtLeastOne)
{
	CArmy& empty = Make<CArmy>();
	EXPECT_EQ(empty.GetCombatWidth(), CFixedPoint(1));

	const auto narrow = MakeType("test_narrow", "type = land max_strength = 3 combat_width = 0.25");
	const auto wide = MakeType("test_wide", "type = land max_strength = 3 combat_width = 1.5");
	CArmy& small = Make<CArmy>();
	Add(small, *narrow, CFixedPoint(3));
	Add(small, *narrow, CFixedPoint(3));
	EXPECT_EQ(small.GetCombatWidth(), CFixedPoint(1));
	CArmy& large = Make<CArmy>();
	Add(large, *wide, CFixedPoint(3));
	Add(large, *narrow, CFixedPoint(3));
	EXPECT_EQ(large.GetCombatWidth(), CFixedPoint(1.75));
}

// The transports' pending losses go, shared out, to every brigade the fleet carries.
TEST_F(UnitLosses, TransportDamageIsSplitOverTheCarriedBrigades)
{
	const auto transport = MakeType("test_transport", "type = naval max_strength = 100 transport = yes");
	const auto escort = MakeType("test_escort", "type = naval max_strength = 100");
	const auto infantry = MakeType("test_infantry", "type = land max_strength = 3");
	CNavy& fleet = Make<CNavy>();
	CSubUnit& ship = Add(fleet, *transport, CFixedPoint(60), CFixedPoint(50));
	// The escort's 7 points count towards the manpower but must not reach the brigades: they share
	// the transport's 40 alone, 20 each. With the 7 included each would get 23.5 and end at 2.765
	// instead of 2.8.
	Add(fleet, *escort, CFixedPoint(60), CFixedPoint(50)).AddPendingLosses(CFixedPoint(7), CFixedPoint());
	ship.AddPendingLosses(CFixedPoint(40), CFixedPoint(8));
	CArmy& carried = Make<CArmy>();
	CSubUnit& first = Add(carried, *infantry, CFixedPoint(3), CFixedPoint(30));
	CSubUnit& second = Add(carried, *infantry, CFixedPoint(3), CFixedPoint(30));
	fleet.GetTransportedUnits().AddTail(&carried);

	CFixedPoint manpower;
	fleet.ApplyPendingLosses(manpower);
	// Cuts the link from the fleet to the army before TearDown and the end of m_Units; both units
	// are owned there, and the fleet's list only points at the army.
	fleet.GetTransportedUnits().RemoveAll();

	// 40 + 7 points of ship strength, one man each.
	EXPECT_EQ(manpower, CFixedPoint(47));
	EXPECT_EQ(ship.GetStrength(), CFixedPoint(20));
	// 20 pending each: a brigade counts it in hundredths; organisation 8 / (2 x 2).
	for (const CSubUnit* brigade : {&first, &second})
	{
		EXPECT_EQ(brigade->GetStrength(), CFixedPoint(2.8));
		EXPECT_EQ(brigade->GetOrganisation(), CFixedPoint(29.98));
		// Zero pending together with the lowered strength shows that the share is taken off the
		// brigades within the same call, not left for a later one.
		EXPECT_EQ(brigade->GetPendingStrengthLoss(), CFixedPoint());
	}
}

// Organisation lost in combat costs no manpower and no officers.
TEST_F(UnitLosses, ArmyLosingOnlyOrganisationKeepsManpowerAndOfficers)
{
	// A rate other than zero matters here: with no officer loss set, the unchanged officer count
	// below would prove nothing.
	const CMilitaryDefines defines({{CDefines::OFFICER_COMBAT_LOSS, "1"}});
	CCountry* country = CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	ASSERT_NE(country, nullptr);
	const CFixedPoint officers = country->GetOfficers();
	const CFixedPoint manpower = country->GetManpower();
	const auto infantry = MakeType("test_infantry", "type = land max_strength = 3 officers = 100 build_cost_manpower = 1");
	CArmy& army = Make<CArmy>();
	// Ties the army to the country whose stocks are compared below; without an owner those
	// comparisons could not fail.
	army.SetOwner(country->GetTag());
	CSubUnit& brigade = Add(army, *infantry, CFixedPoint(3), CFixedPoint(30));
	// Pending organisation loss is counted in hundredths for a brigade: 500 takes off 5, so 30
	// becomes 25.
	brigade.AddPendingLosses(CFixedPoint(), CFixedPoint(500));

	CFixedPoint lost;
	army.ApplyPendingLosses(lost);
	EXPECT_EQ(lost, CFixedPoint());
	EXPECT_EQ(brigade.GetOrganisation(), CFixedPoint(25));
	EXPECT_EQ(country->GetOfficers(), officers);
	EXPECT_EQ(country->GetManpower(), manpower);
}

// Attrition wears down armies out of combat only; here no province, no loss.
TEST_F(UnitLosses, AttritionSparesFleetsAirUnitsAndArmiesInCombat)
{
	const auto ships = MakeType("test_ship", "type = naval max_strength = 100");
	const auto planes = MakeType("test_plane", "type = air max_strength = 100");
	const auto infantry = MakeType("test_infantry", "type = land max_strength = 3");
	CNavy& fleet = Make<CNavy>();
	Add(fleet, *ships, CFixedPoint(50));
	CAir& air = Make<CAir>();
	Add(air, *planes, CFixedPoint(50));
	CArmy& fighting = Make<CArmy>();
	Add(fighting, *infantry, CFixedPoint(2));
	CCombat fight(CCombat::LAND, 1);
	fighting.AddCombat(&fight);
	for (CUnit* unit : std::vector<CUnit*>{&fleet, &air, &fighting})
	{
		// Starts at 5 so that the check for zero proves that ApplyAttrition writes the result
		// itself, even when it spares the unit.
		CFixedPoint lost = CFixedPoint(5);
		unit->ApplyAttrition(lost);
		EXPECT_EQ(lost, CFixedPoint());
		EXPECT_EQ(unit->GetHead()->GetData()->GetStrength(), unit == &fighting ? CFixedPoint(2) : CFixedPoint(50));
	}
}

// The base is capped at 12 before the random part: g = 12 / 3 + (r mod 6) + 1.
TEST_F(UnitLosses, ExperienceBaseIsCappedBeforeTheRandomPart)
{
	const CMilitaryDefines defines({{CDefines::EXP_GAIN_LAND, "1"}, {CDefines::EXP_GAIN_DIV, "1"}});
	const auto infantry = MakeType("test_infantry", "type = land max_strength = 3");
	// The game's random generator is shared by the whole program, so its seed and draw count are
	// kept and put back at the end.
	const int seed = GetGameRandomSeed();
	const int64_t count = GetGameRandomCount();
	SetGameRandomSeed(3);
	SeedGameRandom();
	// A second generator with the same seed gives the same numbers as the game's. It must be drawn
	// once per army, before or after GainExperience but in the same order, or the two drift apart.
	CSimpleRandom mirror;
	mirror.Seed(3);
	for (const int amount : {50, 12, 3})
	{
		CArmy& army = Make<CArmy>();
		CSubUnit& brigade = Add(army, *infantry, CFixedPoint(3));
		// The mask clears the sign bit, so the remainder is never negative and r lies between 0
		// and 5.
		const int r = (mirror.GetInteger() & 0x7fffffff) % 6;
		const CFixedPoint base = CFixedPoint(amount < 12 ? amount : 12);
		// A raw value of 10 is 0.01. For amounts 50 and 12 the base is 12, giving (4 + r + 1) x
		// 0.01, from 0.05 to 0.10; for amount 3 it is (1 + r + 1) x 0.01, from 0.02 to 0.07.
		const CFixedPoint expected = (base / CFixedPoint(3) + CFixedPoint(r) + CFixedPoint(1)) * CFixedPoint::FromRaw(10);
		army.GainExperience(CFixedPoint(amount));
		EXPECT_EQ(brigade.GetExperience(), expected) << amount;
		// The highest possible gain: (12 / 3 + 5 + 1) x 0.01 = 0.1. Without the cap, amount 50
		// would go above it.
		EXPECT_LE(brigade.GetExperience(), CFixedPoint(0.1)) << amount;
	}
	// One draw for each of the three armies, which have one brigade each; the count also has to
	// start from zero at the seeding above.
	EXPECT_EQ(GetGameRandomCount(), 3);
	// Seed and count go back first, because RestoreGameRandom takes no arguments and works from
	// what is stored.
	SetGameRandomSeed(seed);
	SetGameRandomCount(count);
	RestoreGameRandom();
}

// Ships gain experience only while they aim at a target.
TEST_F(UnitLosses, ShipsWithoutTargetGainNoExperience)
{
	// Both gains are set above zero, so the missing target is what keeps the ship's experience at
	// zero.
	const CMilitaryDefines defines({{CDefines::EXP_GAIN_NAVAL, "1"}, {CDefines::EXP_GAIN_DIV, "1"}});
	const auto ships = MakeType("test_ship", "type = naval max_strength = 100");
	CNavy& fleet = Make<CNavy>();
	CSubUnit& idle = Add(fleet, *ships, CFixedPoint(50));
	fleet.GainExperience(CFixedPoint(6));
	EXPECT_EQ(idle.GetExperience(), CFixedPoint());
}

// Officers in stock over the officers the sub-units need (their types' "officers"),
// capped at 2.0; 1.0 when none are needed.
TEST(OfficerRatio, IsCappedAtTwoAndOneWithoutNeed)
{
	CCountry* country = CCountryDataBase::GetInstance().FindTag(CString("ENG")).GetCountry();
	ASSERT_NE(country, nullptr);
	const CFixedPoint officers = country->GetOfficers();
	CSubUnitDefinition brigade(CString("ratio_brigade"), 9200);
	brigade.SetKind(CSubUnitDefinition::KIND_LAND);
	brigade.SetMaxStrength(CFixedPoint(3));
	brigade.SetOfficers(CFixedPoint(100));
	const auto addBrigades = [&brigade](CUnit& unit, int count) {
		for (int i = 0; i < count; ++i)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(brigade).release();
			subUnit->SetDefinition(brigade);
			unit.AddSubUnit(subUnit);
		}
	};
	// This army lives on the stack while the country's list points at it, so it has to leave that
	// list before the test returns.
	CArmy army;
	addBrigades(army, 4);
	country->GetUnits().AddTail(&army);
	struct SCase
	{
		CFixedPoint officers;
		CFixedPoint ratio;
	};
	// Four brigades of 100 need 400 officers: 200 / 400 = 0.5, 600 / 400 = 1.5, and 3000 / 400 =
	// 7.5 is cut to 2. An empty stock gives 0, unlike an absent need, which gives 1.
	const SCase cases[] = {
		{CFixedPoint(200), CFixedPoint(0.5)},
		{CFixedPoint(600), CFixedPoint(1.5)},
		{CFixedPoint(3000), CFixedPoint(2)},
		{CFixedPoint(), CFixedPoint()},
	};
	for (const SCase& test : cases)
	{
		country->SetOfficers(test.officers);
		// The recount brings the need up to date with the units in the country's list before the
		// ratio is read.
		country->RecountUnits();
		EXPECT_EQ(country->GetOfficerRatio(), test.ratio) << test.officers.Get();
	}
	// The need moves with the brigades while the stock stays.
	country->SetOfficers(CFixedPoint(600));
	country->RecountUnits();
	EXPECT_EQ(country->GetOfficerRatio(), CFixedPoint(1.5));
	addBrigades(army, 2);
	country->RecountUnits();
	EXPECT_EQ(country->GetOfficerRatio(), CFixedPoint(1)) << "600 officers for 6 brigades of 100";
	country->GetUnits().Remove(&army);
	country->RecountUnits();
	// Zero here also shows that no other unit of the country added to the need in the cases above.
	EXPECT_EQ(country->GetOfficersNeeded(), 0);
	EXPECT_EQ(country->GetOfficerRatio(), CFixedPoint(1));
	country->SetOfficers(officers);
}

// Brigades and wings may be reinforced below full strength in a unit that is not
// fighting as an army, retreating or being carried; ships only in port.
TEST_F(UnitLosses, ReinforcementNeedsAUnitThatMayTakeIt)
{
	const auto infantry = MakeType("test_infantry", "type = land max_strength = 3");
	const auto ships = MakeType("test_ship", "type = naval max_strength = 100");
	CArmy& army = Make<CArmy>();
	CSubUnit& weak = Add(army, *infantry, CFixedPoint(2));
	CSubUnit& full = Add(army, *infantry, CFixedPoint(3));
	// Each condition below is switched on alone and off again before the next, so every refusal
	// has a single cause. The weak brigade has 2 of 3 strength and the full one 3 of 3.
	EXPECT_TRUE(weak.CanReinforce());
	EXPECT_FALSE(full.CanReinforce());
	CCombat fight(CCombat::LAND, 1);
	army.AddCombat(&fight);
	EXPECT_FALSE(weak.CanReinforce());
	army.RemoveCombat(&fight);
	army.SetRetreating(true);
	EXPECT_FALSE(weak.CanReinforce());
	army.SetRetreating(false);
	CNavy& fleet = Make<CNavy>();
	army.SetCarryingFleet(&fleet);
	EXPECT_FALSE(weak.CanReinforce());
	army.SetCarryingFleet(nullptr);
	// With all conditions undone the brigade may reinforce again, so none of them left a trace.
	EXPECT_TRUE(weak.CanReinforce());
	// A fleet at sea (here: nowhere) does not repair its ships.
	CSubUnit& damaged = Add(fleet, *ships, CFixedPoint(50));
	// The ship has 50 of 100 strength, so it is not refused for being full.
	EXPECT_FALSE(damaged.CanReinforce());
}

// Targeting: the leader's part, and for ships and wings the country's technology.
TEST(SubUnitTargeting, ShipsAndWingsAddTheirTechnology)
{
	CCountry* country = CCountryDataBase::GetInstance().FindTag(CString("ITA")).GetCountry();
	ASSERT_NE(country, nullptr);
	// The id is added when the keyword is not yet known, so the test does not depend on what was
	// loaded before.
	const int choice = GetOrAddKeywordId(CString("targeting_choice"));
	const int bomber = GetOrAddKeywordId(CString("bomber_targeting"));
	const int fighter = GetOrAddKeywordId(CString("fighter_targeting"));
	country->SetTechStatistic(choice, CFixedPoint(0.2));
	country->SetTechStatistic(bomber, CFixedPoint(0.05));
	country->SetTechStatistic(fighter, CFixedPoint(0.1));
	// These sub-units belong to no unit and have no leader, so only the technology part can show.
	CShip ship;
	ship.SetOwner(country->GetTag());
	CWing wing;
	wing.SetOwner(country->GetTag());
	CRegiment regiment;
	regiment.SetOwner(country->GetTag());
	EXPECT_EQ(ship.GetTargetingSkill(), CFixedPoint(0.2));
	// A wing adds both of its own values, 0.05 + 0.1 = 0.15, and leaves out the 0.2 that the ship
	// uses.
	EXPECT_EQ(wing.GetTargetingSkill(), CFixedPoint(0.15));
	EXPECT_EQ(regiment.GetTargetingSkill(), CFixedPoint());
	// The country belongs to the shared database and outlives the test, so the values set above
	// are zeroed for the tests that follow.
	for (const int key : {choice, bomber, fighter})
		country->SetTechStatistic(key, CFixedPoint());
}
