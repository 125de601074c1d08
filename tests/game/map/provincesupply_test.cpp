// The province's supply, presence and night queries, and the supply source search of the
// countries, on small worlds built in code.

#include "units/subunit.h"
#include "areatesthelpers.h"
#include "../../common/allocationcounter.h"

#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/map.h"
#include "map/region.h"
#include "politics/faction.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace AreaTest;

namespace
{
// Military defines by key, every other one 0.
void SetMilitaryDefines(const std::map<int, const char*>& values)
{
	// Starts from a fresh instance, so values read by an earlier call or test don't mix with the
	// ones given here.
	CDefines::DestroyInstance();
	int count = 0;
	// The block is a plain list of values in key order, so it has to reach the highest key given:
	// with keys 2 and 5 count is 6, and places 0, 1, 3 and 4 are filled with "0". Keys above the
	// highest are not written at all. An empty map gives an empty block.
	for (const auto& [key, value] : values)
		count = std::max(count, key + 1);
	std::string text = "military = {";
	for (int key = 0; key < count; ++key)
	{
		// The position in the text decides which define a value belongs to, so a missing key must
		// still write its "0". Leaving it out would shift each later value down by one define.
		const auto found = values.find(key);
		text += " ";
		text += found == values.end() ? "0" : found->second;
	}
	text += " }";
	DefsTest::ReadFields(*CDefines::GetInstance(), text);
}

// Adds to the province's own modifier. Values are fixed point with three decimals, so a raw 500 is
// 0.500. The definitions must have been set up first, which the fixture's SetUp does.
void AddLocal(CProvince& province, int type, const CFixedPoint& value)
{
	province.GetLocalModifier().AddValue(value, CModifierDefinition::Get(type));
}

// A brigade of the type and strength, in the unit (which deletes it).
CSubUnit& AddBrigade(CUnit& unit, const CSubUnitDefinition& type, const CFixedPoint& strength)
{
	// release() hands the brigade over as a raw pointer, and AddSubUnit below makes the unit its
	// owner. The returned reference is therefore good for as long as the unit keeps the brigade.
	CSubUnit* brigade = CSubUnit::CreateFor(type).release();
	brigade->SetDefinition(type);
	brigade->SetStrength(strength);
	unit.AddSubUnit(brigade);
	return *brigade;
}

// Sets up the modifier definitions before each test and drops the defines after it, so the
// military values of one test don't reach the next. The worlds are built in the tests themselves,
// mostly one per case, so that a case starts without the owners, units and modifiers of the one
// before.
class ProvinceSupplyTest : public ::testing::Test
{
protected:
	void SetUp() override { CModifierDefinition::InitDefinitions(); }
	void TearDown() override { CDefines::DestroyInstance(); }
};
} // namespace

// Away from a capital the expected value is the impact define x d, times 1.500 when owner and
// controller are the same. Half infrastructure gives 2.000 x 25 = 50.000; full infrastructure
// gives d = 100, so 2.000 x 100 x 1.500 = 300.000. A capital gets its fixed 99999.000 without
// regard to the defines.
TEST_F(ProvinceSupplyTest, ThroughputFollowsInfrastructureOwnershipAndTheCapitalFlag)
{
	SetMilitaryDefines({{CDefines::INFRA_THROUGHPUT_IMPACT, "2.000"},
	                    {CDefines::OWNED_AND_CONTROLLED_THROUGHPUT_CAP_BONUS, "1.500"}});
	struct SCase
	{
		const char* name;
		bool capital;
		int infrastructure;       // raw
		int localInfrastructure;  // raw
		char controller;          // the owner is GER
		int expected;             // raw
	};
	const SCase cases[] = {
	    {"a capital, whatever its infrastructure", true, 0, 0, 'E', 99999000},
	    {"no infrastructure: b = 0.010, d = 1.000", false, 0, 0, 'E', 2000},
	    {"no infrastructure, owned and controlled", false, 0, 0, 'G', 3000},
	    {"half infrastructure: c = 5, d = 25", false, 500, 0, 'E', 50000},
	    {"full infrastructure and +50 % stays capped at 1.000", false, 1000, 500, 'G', 300000},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(1, {});
		CProvince& province = world.Province(1);
		// The owner is GER in each case, so the controller letter alone decides whether the bonus
		// for owned and controlled land applies.
		province.SetOwner(TagOf('G'));
		province.SetController(TagOf(c.controller));
		province.SetCapital(c.capital);
		AddLocal(province, MODIFIER_INFRASTRUCTURE, CFixedPoint::FromRaw(c.infrastructure));
		// The local value goes on top of the infrastructure. In the last case the two would exceed
		// 1.000, and the expected 300.000 holds only if the result is cut back to 1.000 before the
		// throughput is worked out.
		AddLocal(province, MODIFIER_LOCAL_INFRASTRUCTURE, CFixedPoint::FromRaw(c.localInfrastructure));
		EXPECT_EQ(province.GetSupplyThroughput().GetRaw(), c.expected);
	}
}

// The local hour wraps at 24: 18 + 12 = 30 is local 6. The rows fit a day from 6 to 18, both
// included, that grows or shrinks by half the day term at each end. At the pole in June the term
// is -12.000, so 6 hours go at each end and local 12 alone is day. At latitude 0 the month has no
// effect.
TEST_F(ProvinceSupplyTest, NightFollowsLatitudeMonthAndHour)
{
	// A province at the map's left edge: its local hour is the hour + 12. A southern
	// province takes the month half a year on: January has the factor of July.
	struct SCase
	{
		const char* name;
		int latitude;  // raw
		const char* date;
		bool night;
	};
	const SCase cases[] = {
	    {"latitude 0, local 6: day", 0, "1936.1.1.18", false},
	    {"latitude 0, local 5: night", 0, "1936.1.1.17", true},
	    {"latitude 0, local 18: day", 0, "1936.1.1.6", false},
	    {"latitude 0, local 19: night", 0, "1936.1.1.7", true},
	    {"latitude 0, local 12: day", 0, "1936.1.1.0", false},
	    {"latitude 0, local 0: night", 0, "1936.1.1.12", true},
	    {"the pole in its summer: always day", 1000, "1936.12.1.12", false},
	    {"the pole in its winter: local noon is day", 1000, "1936.6.1.0", false},
	    {"the pole in its winter: local 13 is night", 1000, "1936.6.1.1", true},
	    {"latitude 0.250 in winter: local 7 is day", 250, "1936.6.1.19", false},
	    {"latitude 0.250 in winter: local 6 is night", 250, "1936.6.1.18", true},
	    {"latitude 0.250 in winter: local 17 is day", 250, "1936.6.1.5", false},
	    {"latitude 0.250 in winter: local 18 is night", 250, "1936.6.1.6", true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(1, {});
		CProvince& province = world.Province(1);
		province.SetLatitude(CFixedPoint::FromRaw(c.latitude));
		EXPECT_EQ(province.IsNightAt(CKyvDate(c.date)), c.night);
	}
}

// Sunrise and sunset are whole hours inside the day, while the night test counts the hours at the
// edges as day too. Code that needs to agree with IsNight can't take its limits from
// GetSunriseHour and GetSunsetHour: at latitude 0.250 in June they say 8 to 16, but local 7 is not
// night.
TEST_F(ProvinceSupplyTest, SunriseAndSunsetTruncateOtherwiseThanTheNightWindow)
{
	CAreaWorld world(1, {});
	CProvince& province = world.Province(1);
	province.SetLatitude(CFixedPoint::FromRaw(250));
	// June in the southern half: the day term is 0.250 x -12.000 = -3.000.
	CProvince::SetCurrentTime(0, 5);
	EXPECT_EQ(province.GetSunriseHour(), 8);
	EXPECT_EQ(province.GetSunsetHour(), 16);
	// The night test's window reaches one hour further at each end (7 to 17).
	CProvince::SetCurrentTime(19, 5);
	// Hour 19 is local 7, one hour before the sunrise of 8 read above, and still counts as day.
	EXPECT_FALSE(province.IsNight());
	// The current time is static and shared by all provinces, so it goes back to hour 0 of month 0
	// (January) here. That also serves the last two checks, as latitude 0 gives 6 and 18 in any
	// month.
	CProvince::SetCurrentTime(0, 0);
	province.SetLatitude(CFixedPoint());
	EXPECT_EQ(province.GetSunriseHour(), 6);
	EXPECT_EQ(province.GetSunsetHour(), 18);
}

// IsNight reads the shared current time, IsNightAt takes its time from the date passed in. The
// test asks for a date with the opposite answer, then checks that the stored hour and month and
// the answer of IsNight are as before.
TEST_F(ProvinceSupplyTest, NightAtADateChangesNothing)
{
	CAreaWorld world(1, {});
	CProvince& province = world.Province(1);
	province.SetLatitude(CFixedPoint::FromRaw(1000));
	// Months count from 0 here, so 5 is June, the same month as "1936.6.1.1" below. Hour 1 is
	// local 13, which at the pole in its winter is night.
	CProvince::SetCurrentTime(1, 5);
	const bool before = province.IsNight();
	// Another hour and month: the answer for that date, the stored time untouched.
	EXPECT_FALSE(province.IsNightAt(CKyvDate("1936.12.1.1")));
	EXPECT_EQ(CProvince::GetCurrentHour(), 1);
	EXPECT_EQ(CProvince::GetCurrentMonth(), 5);
	EXPECT_EQ(province.IsNight(), before);
	EXPECT_EQ(province.IsNight(), province.IsNightAt(CKyvDate("1936.6.1.1")));
	EXPECT_TRUE(before);
	// Puts the shared time back, as it would otherwise carry over into later tests.
	CProvince::SetCurrentTime(0, 0);
}

// Half strength gives 40 x 0.500 = 20, and a tenth of that is 2.000. The ratio counts, not the
// size: 0.500 of a maximum of 2.000 is a quarter, so 40 x 0.250 / 10 = 1.000.
TEST_F(ProvinceSupplyTest, LocalPresenceAddsSuppressionTimesStrengthRatio)
{
	// Suppression of the lead sub-unit's type x the unit's strength ratio, a tenth of the
	// sum.
	struct SCase
	{
		const char* name;
		int strength;     // raw
		int maxStrength;  // raw
		char country;
		int expected;     // raw
	};
	const SCase cases[] = {
	    {"half strength", 50000, 100000, 'G', 2000},
	    {"full strength", 100000, 100000, 'G', 4000},
	    {"no strength left", 0, 100000, 'G', 0},
	    {"a quarter of a small maximum", 500, 2000, 'G', 1000},
	    {"an enemy's unit does not count", 100000, 100000, 'F', 0},
	};
	CSubUnitDefinition infantry("infantry_suppressing", 1);
	infantry.SetSuppression(CFixedPoint(40));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(1, {});
		// The war is what shuts out the last case: FRA's unit at full strength would otherwise be
		// worth 4.000, like GER's.
		CAreaWorld::Relate('G', 'F', "war");
		world.Control("G");
		CUnit unit(GetKeywordId("division"));
		unit.SetOwner(TagOf(c.country));
		CSubUnit* brigade = CSubUnit::CreateFor(infantry).release();
		brigade->SetDefinition(infantry);
		// The maximum differs from case to case and is set before the strength, so that the
		// strength is given against the maximum it belongs to.
		brigade->GetDefinition().SetMaxStrength(CFixedPoint::FromRaw(c.maxStrength));
		brigade->SetStrength(CFixedPoint::FromRaw(c.strength));
		unit.AddSubUnit(brigade);
		world.Province(1).GetUnits().AddTail(&unit);
		EXPECT_EQ(world.Province(1).GetLocalFriendlyPresence().GetRaw(), c.expected);
		// The list holds a pointer to a unit that lives on the stack and is destroyed before the
		// world, so it is emptied first.
		world.Province(1).GetUnits().RemoveAll();
	}
}

// Within the daily pass a province's own presence is worked out once and read again by
// the provinces near it: any change of what it reads shows in the next reading, as it
// would without the pass.
TEST_F(ProvinceSupplyTest, APresencePassSeesEveryChangeOfWhatThePresenceReads)
{
	struct SCase
	{
		const char* name;
		char owner;  // of the unit standing there first
		std::function<void(CProvince&, CUnit&, CSubUnit&, CUnit&)> change;
	};
	const SCase cases[] = {
	    {"a brigade's strength", 'G',
	     [](CProvince&, CUnit&, CSubUnit& brigade, CUnit&) { brigade.SetStrength(CFixedPoint::FromRaw(25000)); }},
	    {"a unit arrives", 'G',
	     [](CProvince& province, CUnit&, CSubUnit&, CUnit& other) { province.GetUnits().AddTail(&other); }},
	    {"a unit leaves", 'G',
	     [](CProvince& province, CUnit& unit, CSubUnit&, CUnit&) { province.GetUnits().Remove(&unit); }},
	    {"one unit for another", 'G',
	     [](CProvince& province, CUnit& unit, CSubUnit&, CUnit& other) {
		     // The number of units is 1 before and after, so a check on the list's size alone
		     // would miss this change.
		     province.GetUnits().Remove(&unit);
		     province.GetUnits().AddTail(&other);
	     }},
	    {"the unit's owner", 'G', [](CProvince&, CUnit& unit, CSubUnit&, CUnit&) { unit.SetOwner(TagOf('F')); }},
	    {"the province's controller", 'G',
	     [](CProvince& province, CUnit&, CSubUnit&, CUnit&) {
		     province.SetController(TagOf('F'), CKyvDate(), false, false, false);
	     }},
	    {"military access through the controller", 'I',
	     [](CProvince&, CUnit&, CSubUnit&, CUnit&) {
		     // The unit's owner starts without access through GER, the controller. Granting it
		     // changes neither the unit nor the province, so the kept value has to follow the
		     // relation as well.
		     CountryOf('I').GetRelation(TagOf('G').GetIndex())->SetMilitaryAccess(true);
	     }},
	};
	CSubUnitDefinition infantry("infantry_in_pass", 1);
	infantry.SetSuppression(CFixedPoint(40));
	infantry.SetMaxStrength(CFixedPoint(100));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(2, {{1, 2}});
		CAreaWorld::Relate('G', 'F', "war");
		world.Control("GG");
		CUnit unit(GetKeywordId("division"));
		unit.SetOwner(TagOf(c.owner));
		CSubUnit& brigade = AddBrigade(unit, infantry, CFixedPoint(100));
		CUnit other(GetKeywordId("division"));
		other.SetOwner(TagOf('G'));
		// Half the strength of the first brigade, so that exchanging the units shows: 40 x 1.000 /
		// 10 = 4.000 becomes 40 x 0.500 / 10 = 2.000. With equal strengths the case would change
		// nothing.
		AddBrigade(other, infantry, CFixedPoint(50));
		CProvince& province = world.Province(1);
		province.GetUnits().AddTail(&unit);
		CFixedPoint inPass;
		CFixedPoint unchanged;
		{
			// The pass lasts as long as this object, so the block ends it. The comparison after
			// the block then reads the presence without a pass.
			const CProvince::CPresencePass pass;
			const CFixedPoint before = province.GetLocalFriendlyPresence();
			// Nothing has changed since the first reading, so this one may come from the kept
			// value and must be equal to it.
			unchanged = province.GetLocalFriendlyPresence();
			EXPECT_EQ(unchanged.GetRaw(), before.GetRaw());
			c.change(province, unit, brigade, other);
			inPass = province.GetLocalFriendlyPresence();
			EXPECT_NE(inPass.GetRaw(), before.GetRaw()) << "the case must change the presence";
		}
		EXPECT_EQ(inPass.GetRaw(), province.GetLocalFriendlyPresence().GetRaw()) << "as read outside a pass";
		province.GetUnits().RemoveAll();
	}
}

// The sole owner of the units standing in a province and its armies, and whether an air
// group stands there, are kept from one question to the next and follow arrivals,
// departures and changes of owner.
TEST_F(ProvinceSupplyTest, TheSoleUnitOwnerAndItsArmiesFollowTheUnits)
{
	CAreaWorld world(1, {});
	world.Control("G");
	CProvince& province = world.Province(1);
	CArmy first;
	CArmy second;
	CArmy third;
	CAir wing;
	// The list type is spelled out because the braces mix CArmy and CAir pointers, from which no
	// common type can be deduced.
	for (CUnit* unit : std::initializer_list<CUnit*>{&first, &second, &third, &wing})
		unit->SetOwner(TagOf('G'));
	// Starts at a value that is no possible count, so the 0 expected below must have been written
	// by the call.
	int armies = -1;
	EXPECT_EQ(province.GetSoleUnitOwner(armies), -2) << "no unit";
	EXPECT_EQ(armies, 0);
	EXPECT_FALSE(province.HoldsAirUnits());
	province.AddUnit(&first, false);
	EXPECT_FALSE(province.HoldsAirUnits()) << "an army alone";
	province.AddUnit(&wing, false);
	EXPECT_TRUE(province.HoldsAirUnits()) << "the air wing arrives";
	const int germany = TagOf('G').GetIndex();
	EXPECT_EQ(province.GetSoleUnitOwner(armies), germany);
	EXPECT_EQ(armies, 1) << "the air wing is no army";
	province.AddUnit(&second, false);
	EXPECT_EQ(province.GetSoleUnitOwner(armies), germany);
	EXPECT_EQ(armies, 2) << "an army arrives";
	// The unit changes owner while it stands in the province, without any call on the province
	// itself.
	second.SetOwner(TagOf('F'));
	EXPECT_EQ(province.GetSoleUnitOwner(armies), -1) << "another owner";
	// One unit leaves and another arrives between two questions, so the number of units is the
	// same at both while the owners differ.
	province.RemoveUnit(&second, false);
	province.AddUnit(&third, false);
	EXPECT_EQ(province.GetSoleUnitOwner(armies), germany) << "one unit for another";
	EXPECT_EQ(armies, 2);
	province.RemoveUnit(&wing, false);
	EXPECT_FALSE(province.HoldsAirUnits()) << "the air wing leaves";
	// A list changed past AddUnit still shows.
	province.GetUnits().AddTail(&wing);
	EXPECT_TRUE(province.HoldsAirUnits()) << "the air wing put straight into the list";
	// Taken out the way it was put in, straight from the list, as it did not come through AddUnit
	// this time.
	province.GetUnits().Remove(&wing);
	for (CUnit* unit : std::initializer_list<CUnit*>{&first, &third})
		province.RemoveUnit(unit, false);
	province.AddUnit(&second, false);
	EXPECT_EQ(province.GetSoleUnitOwner(armies), TagOf('F').GetIndex());
	EXPECT_EQ(armies, 1);
	province.RemoveUnit(&second, false);
	EXPECT_EQ(province.GetSoleUnitOwner(armies), -2);
}

// The floor is the minimum or 0, whichever is higher. A local risk of 0.500 with a minimum of
// 2.000 gives 2.000; -0.500 with a minimum of -2.000 gives 0, not -0.500. GetPureRevoltRisk
// returns the local value without the floor, so it can be negative.
TEST_F(ProvinceSupplyTest, RevoltRiskIsFlooredByAPositiveMinimum)
{
	struct SCase
	{
		const char* name;
		int local;    // raw local revolt risk
		int minimum;  // raw minimum revolt risk
		int expected;
	};
	const SCase cases[] = {
	    {"above the minimum", 3000, 1000, 3000},
	    {"below the minimum", 500, 2000, 2000},
	    {"a negative minimum counts as 0", -500, -2000, 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(1, {});
		world.Control("G");
		AddLocal(world.Province(1), MODIFIER_LOCAL_REVOLT_RISK, CFixedPoint::FromRaw(c.local));
		AddLocal(world.Province(1), MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint::FromRaw(c.minimum));
		EXPECT_EQ(world.Province(1).GetPureRevoltRisk().GetRaw(), c.local);
		EXPECT_EQ(world.Province(1).GetRevoltRisk().GetRaw(), c.expected);
	}
}

// The manpower is multiplied by 1 + the modifier: 4 x 1.500 = 6.000. After the second value the
// sum is 0.500 - 3.000 = -2.500, and 4 x -1.500 would be -6.000, so the result is held at 0.
TEST_F(ProvinceSupplyTest, ManpowerWithAModifierSumBelowMinusOneIsZero)
{
	CAreaWorld world(1, {});
	world.Control("G");
	CProvince& province = world.Province(1);
	province.SetManpower(CFixedPoint(4));
	AddLocal(province, MODIFIER_LOCAL_MANPOWER_MODIFIER, CFixedPoint::FromRaw(500));
	EXPECT_EQ(province.GetEffectiveManpower().GetRaw(), 6000);
	AddLocal(province, MODIFIER_LOCAL_MANPOWER_MODIFIER, CFixedPoint::FromRaw(-3000));
	EXPECT_EQ(province.GetEffectiveManpower().GetRaw(), 0);
}

TEST_F(ProvinceSupplyTest, SupplyTaxOfAnOwnedProvinceIsHalved)
{
	SetMilitaryDefines({{CDefines::SUPPLY_TAX, "0.400"}});
	CAreaWorld world(2, {{1, 2}});
	world.Control("GF");
	// Province 2 now belongs to GER while FRA controls it. Ownership alone does not halve the tax:
	// it pays the full 0.400, province 1 with one owner and controller 0.200.
	world.Province(2).SetOwner(TagOf('G'));
	EXPECT_EQ(world.Province(1).GetSupplyTax().GetRaw(), 200);
	EXPECT_EQ(world.Province(2).GetSupplyTax().GetRaw(), 400);
}

// A province's weight: its whole manpower + 1, plus its whole industry at home (the seat
// of government's area or continent), a fifth of manpower + 1 elsewhere, and at least 1.
TEST_F(ProvinceSupplyTest, TheWeightCountsManpowerAndIndustryAtHomeAndAFifthAbroad)
{
	CContinent europe("europe");
	CContinent asia("asia");
	struct SCase
	{
		const char* name;
		int province;
		CContinent* continent;  // of the province; the seat's is Europe
		int manpower;           // raw
		int expected;
	} const cases[] = {
	    {"the seat's own area", 2, &asia, 3500, 3 + 1 + 4},
	    {"cut off, on the seat's continent", 4, &europe, 3500, 3 + 1 + 4},
	    {"cut off, overseas: a fifth, without industry", 4, &asia, 12900, (12 + 1) / 5},
	    {"overseas and small: at least 1", 4, &asia, 2000, 1},
	    {"no owner", 5, &europe, 9000, 1},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
		// GER's land falls into two areas, 1 with 2 and 4 alone, cut apart by FRA's province 3.
		// Province 5 has no owner.
		world.Control("GGFG.");
		CAreaWorld::Build();
		CountryOf('G').SetActingCapital(1);
		world.Province(1).SetContinent(&europe);
		CProvince& province = world.Province(c.province);
		province.SetContinent(c.continent);
		province.SetManpower(CFixedPoint::FromRaw(c.manpower));
		AddLocal(province, MODIFIER_IC, CFixedPoint(4));
		EXPECT_EQ(province.GetWeight(), c.expected);
	}
}

// The supply source search over owner areas.
TEST_F(ProvinceSupplyTest, SupplySourcesFollowTheAreas)
{
	struct SCase
	{
		const char* name;
		const char* control;
		bool ring;  // province 6 borders province 1
		std::function<void()> setUp;
		int province;
		int expected;
	};
	const SCase cases[] = {
	    {"the capital's own area", "GGG.FF", true, [] { CountryOf('G').SetActingCapital(2); }, 3, 2},
	    {"a cut-off area without base next to enemies", "GGFFGG", false,
	     [] {
		     CountryOf('G').SetActingCapital(1);
		     CAreaWorld::Relate('G', 'F', "war");
	     },
	     6, 0},
	    {"a vassal's cut-off area takes the overlord's source", "GGII", false,
	     [] {
		     CountryOf('G').SetActingCapital(1);
		     CountryOf('I').SetActingCapital(0);
		     CAreaWorld::MakeVassal('I', 'G');
	     },
	     4, 1},
	    {"a ring of areas is walked once", "GFGFGF", true,
	     [] {
		     CountryOf('G').SetActingCapital(0);
		     CountryOf('F').SetActingCapital(0);
		     CAreaWorld::Relate('G', 'F', "alliance");
	     },
	     1, 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
		if (c.ring)
			world.Link(6, 1);
		// Runs after the world exists, as it reaches for its countries, and before Control and
		// Build, so capitals and relations are in place when the areas are made.
		c.setUp();
		world.Control(c.control);
		CAreaWorld::Build();
		CProvince& province = world.Province(c.province);
		// Read directly before the search, so that an allocation made by the set-up is not counted
		// against it.
		const uint64_t before = GetThreadAllocationCount();
		EXPECT_EQ(province.GetController().GetCountry()->FindSupplySource(&province), c.expected);
		EXPECT_EQ(GetThreadAllocationCount(), before) << "the search allocated";
		// The search entered the province's own area first.
		const uint64_t stamp = province.GetOwnerArea()->GetSupplySearchStamp();
		EXPECT_GT(stamp, 0u);
		// A second search marks with a new stamp: nothing of the first one blocks it.
		EXPECT_EQ(province.GetController().GetCountry()->FindSupplySource(&province), c.expected);
		EXPECT_GT(province.GetOwnerArea()->GetSupplySearchStamp(), stamp);
	}
}

TEST_F(ProvinceSupplyTest, AProvinceWithoutOwnerHasNoSource)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	CountryOf('G').SetActingCapital(1);
	CAreaWorld::Build();
	// Province 2 borders GER's capital, so it would have a source if it still had an owner.
	world.Province(2).SetOwner(CCountryTag(), CKyvDate(), false, true);
	// Read after the change of owner, so that a search started by that change is not mistaken for
	// the one tested here.
	const uint64_t stamp = world.Province(2).GetOwnerArea()->GetSupplySearchStamp();
	EXPECT_EQ(CountryOf('G').FindSupplySource(&world.Province(2)), 0);
	// No area was entered.
	EXPECT_EQ(world.Province(2).GetOwnerArea()->GetSupplySearchStamp(), stamp);
}

TEST_F(ProvinceSupplyTest, TheDailyUpdateCountsDaysWithoutSource)
{
	CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	CountryOf('G').SetActingCapital(1);
	CAreaWorld::Relate('G', 'F', "war");
	world.Control("GGFF");
	CAreaWorld::Build();
	CProvince& cut = world.Province(3);
	// GER owns the province but FRA holds it, and FRA's area has no capital, so no source is
	// found.
	cut.SetOwner(TagOf('G'));
	// The set-up may already have counted days without supply, so the test checks the increase,
	// not a total.
	const int before = cut.GetOutOfSupplyDays();
	cut.UpdateSupplySource();
	cut.UpdateSupplySource();
	EXPECT_EQ(cut.GetSupplySourceId(), 0);
	EXPECT_EQ(cut.GetOutOfSupplyDays(), before + 2);
	world.Province(2).UpdateSupplySource();
	EXPECT_EQ(world.Province(2).GetSupplySourceId(), 1);
	EXPECT_EQ(world.Province(2).GetOutOfSupplyDays(), 0);
}

TEST_F(ProvinceSupplyTest, AChangeOfControllerMovesTheSupplySource)
{
	// GER holds 1 and 2 with its capital at 1, FRA 3 and 4 with its capital at 4; the
	// two are at war. Province 2 falls to FRA and joins FRA's area.
	CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	CountryOf('G').SetActingCapital(1);
	CountryOf('F').SetActingCapital(4);
	CAreaWorld::Relate('G', 'F', "war");
	world.Control("GGFF");
	CAreaWorld::Build();
	for (int id = 1; id <= 4; ++id)
		world.Province(id).UpdateSupplySource();
	EXPECT_EQ(world.Province(2).GetSupplySourceId(), 1);
	// No UpdateSupplySource follows: the change of controller itself must move the source from 1
	// to 4, and the days without supply must be 0 at once.
	world.Province(2).SetController(TagOf('F'), CKyvDate(), true, true, true);
	EXPECT_EQ(world.Province(2).GetSupplySourceId(), 4);
	EXPECT_EQ(world.Province(2).GetSupplySource(), 4);
	EXPECT_EQ(world.Province(2).GetOutOfSupplyDays(), 0);
}

// All four provinces must end up with the same hub, even those beside the losing capital. Without
// a faction GER's 1002000 beats FRA's 2000; as faction leader FRA has 10002000 and wins although
// it is a subject.
TEST_F(ProvinceSupplyTest, TheDailyUpdateTakesTheAlliedGroupsHub)
{
	// GER holds 1 and 2 with its capital at 1, its vassal FRA 3 and 4 with its capital
	// at 4: one allied group of two areas. An independent capital scores 1002000, a
	// subject's 2000, and a faction leader's 10000000 more.
	struct SCase
	{
		const char* name;
		bool frenchLeadFaction;
		int hub;
	};
	const SCase cases[] = {
	    {"the independent capital beats the subject's", false, 1},
	    {"the faction leader's capital wins", true, 4},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
		CAreaWorld::MakeVassal('F', 'G');
		CountryOf('G').SetCapital(1);
		CountryOf('G').SetActingCapital(1);
		CountryOf('F').SetCapital(4);
		CountryOf('F').SetActingCapital(4);
		CFaction faction("allies");
		// The faction is a local object that is destroyed before the world, so the countries' own
		// pointers are kept here and put back at the end of the case.
		CFaction* const frenchFaction = CountryOf('F').GetFaction();
		CFaction* const germanFaction = CountryOf('G').GetFaction();
		if (c.frenchLeadFaction)
		{
			// FRA joins before GER: the case needs it as the leader, with GER a plain member.
			faction.AddMember(TagOf('F'));
			faction.AddMember(TagOf('G'));
			CountryOf('F').SetFaction(&faction);
			CountryOf('G').SetFaction(&faction);
		}
		world.Control("GGFF");
		CAreaWorld::Build();
		for (int id = 1; id <= 4; ++id)
		{
			// Clears what the set-up may have found, so that the hub read below comes from this
			// update.
			world.Province(id).SetSupplySource(0);
			world.Province(id).UpdateSupplySource();
			EXPECT_EQ(world.Province(id).GetSupplySourceId(), c.hub) << id;
		}
		CountryOf('F').SetFaction(frenchFaction);
		CountryOf('G').SetFaction(germanFaction);
	}
}
