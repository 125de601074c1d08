// A unit's values from its sub-units: the rounding of the counter ratings, the combined
// maximum speed and range, the strength factor of combat and the attack delay.

#include "../../common/memorysource.h"
#include "../defstesthelpers.h"

#include "core/random.h"
#include "defs/defines.h"

#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitvaluesdetail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <memory>
#include <vector>


// Raw values are thousandths, so 27000 over 6 is 4500, an exact half that goes down to the even 4,
// while 33000 over 6 is 5500 and goes up to the even 6. Off the half the nearest whole number
// wins: 4.666 gives 5 and 4.333 gives 4. The cap at 9 comes last, so 300 over 25 rates 9 and not
// 12.
TEST(UnitValuesRules, RatingsRoundHalvesToEvenAndStopAtNine)
{
	struct SCase
	{
		const char* name;
		int value;  // raw
		int divisor;
		int rating;
	};
	const SCase cases[] = {
	    {"soft 20 + hard 7 over 6 is 4.5: the even 4", 27000, 6, 4},
	    {"33 over 6 is 5.5: the even 6", 33000, 6, 6},
	    {"28 over 6 is 4.666: 5", 28000, 6, 5},
	    {"26 over 6 is 4.333: 4", 26000, 6, 4},
	    {"nothing rates 0", 0, 16, 0},
	    {"sea attack 300 over 25 is 12: capped at 9", 300000, 25, 9},
	    {"air attack 2.5 over 10 is 0.25: 0", 2500, 10, 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::Rating(CFixedPoint::FromRaw(c.value), c.divisor), c.rating);
	}
	EXPECT_EQ(UnitValues::RoundHalfToEven(CFixedPoint::FromRaw(3500)), 4);
	// 2.5 tells this rounding from the usual half-up, which would give 3; 3.5 gives 4 under both.
	EXPECT_EQ(UnitValues::RoundHalfToEven(CFixedPoint::FromRaw(2500)), 2);
	// Negative halves also go to the even neighbour: -1.5 becomes -2, where adding a half and
	// cutting down would give -1.
	EXPECT_EQ(UnitValues::RoundHalfToEven(CFixedPoint::FromRaw(-1500)), -2);
}

// The result depends on the order of the list, because a combined value of 0 means that nothing
// has been taken yet, while a sub-unit's own speed of 0 still replaces the value before it.
TEST(UnitValuesRules, TheSlowestSubUnitSetsTheCombinedSpeedAndZeroCountsAsNone)
{
	// The rule applied in list order, one sub-unit after the other.
	auto combine = [](std::initializer_list<int> speeds) {
		CFixedPoint combined;
		for (int speed : speeds)
			combined = UnitValues::MinimumValueRule(combined, CFixedPoint(speed));
		return combined.GetRaw();
	};
	// Traced: 0 takes 5, then 0 as the smaller, and that 0 reads as empty again, so the 3 after it
	// is taken as it is.
	EXPECT_EQ(combine({5, 0, 3}), 3000);
	// The same speeds with the 0 last leave 0, since no later sub-unit replaces it. Sorting or
	// reordering the walk would change a unit's speed.
	EXPECT_EQ(combine({5, 3, 0}), 0);
	EXPECT_EQ(combine({4, 6, 2}), 2000);
	EXPECT_EQ(combine({}), 0);
}

// The share of the maximum is cut, not rounded, to a tenth: 57 of 100 is 0.57 and gives 0.5, not
// 0.6. The floor is applied after the cut, so 0.03, which cuts to 0, and the negative quotient of
// a zero maximum both end at 0.1.
TEST(UnitValuesRules, StrengthFactorCutsToWholeTenthsAndKeepsOneTenth)
{
	struct SCase
	{
		const char* name;
		int strength;  // raw
		int maximum;   // raw
		int factor;    // raw
	};
	const SCase cases[] = {
	    {"57 % is 0.5", 57000, 100000, 500},
	    {"3 % is still 0.1", 3000, 100000, 100},
	    {"full strength is 1.0", 300000, 300000, 1000},
	    {"no maximum (the quotient is -0.001) gives 0.1", 5000, 0, 100},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::StrengthFactor(CFixedPoint::FromRaw(c.strength), CFixedPoint::FromRaw(c.maximum)).GetRaw(), c.factor);
	}
}

// The delay is base + drawn + 72 x (1 - officer ratio) - reduction, in hours. With a base of 24, 5
// drawn and a ratio of 0.5 that is 29 + 36 = 65; with a ratio of 2.0 it is 29 - 72 = -43, which
// the floor lifts to 12. A ratio above 1.0 therefore shortens the delay, and the floor must come
// after every term.
TEST(UnitValuesRules, AttackDelayAddsTheOfficerTermAndNeverFallsBelowTwelveHours)
{
	struct SCase
	{
		const char* name;
		int base;
		int drawn;
		int officerRatio;  // raw
		int reduction;
		int delay;  // raw
	};
	const SCase cases[] = {
	    {"24 hours, nothing drawn, full officers", 24, 0, 1000, 0, 24000},
	    {"24 + 5 drawn, half the officers: + 36 hours", 24, 5, 500, 0, 65000},
	    {"an officer ratio of 2.0 takes 72 hours, then the floor holds", 24, 5, 2000, 0, 12000},
	    {"the technology takes whole hours", 30, 0, 1000, 4, 26000},
	    {"an officer ratio of 1.5 takes 36 hours", 48, 2, 1500, 0, 14000},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::AttackDelay(c.base, c.drawn, CFixedPoint::FromRaw(c.officerRatio), c.reduction).GetRaw(), c.delay);
	}
}

// One step takes 0.25 + speed x bonus hours: 0.25 + 0.5 x 1.2 = 0.85, so 5.000 becomes 4.150. The
// floor stops a fall but does not lift a delay that is already under it: 1.100 less 2.25 ends at
// 1.000, while 0.400 stays 0.400. A plain maximum with 1.000 would break the last case.
TEST(UnitValuesRules, AnAttackingDelayRunsDownToOneHourAndHoldsThere)
{
	struct SCase
	{
		const char* name;
		int delay;  // raw
		int speed;  // raw
		int bonus;  // raw
		int after;  // raw
	};
	const SCase cases[] = {
	    {"no combat speed: a quarter hour", 5000, 0, 1000, 4750},
	    {"speed 0.5 with a bonus of 1.2 takes 0.85 hour", 5000, 500, 1200, 4150},
	    {"never below 1.000", 1100, 2000, 1000, 1000},
	    {"1.000 stays", 1000, 2000, 1000, 1000},
	    {"below 1.000 stays as it is", 400, 2000, 1000, 400},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::AttackingDelayStep(CFixedPoint::FromRaw(c.delay), CFixedPoint::FromRaw(c.speed), CFixedPoint::FromRaw(c.bonus)).GetRaw(), c.after);
	}
}

TEST(UnitValuesRules, ConvoyShipsPresentFollowTheRouteLength)
{
	// 10 escorts and 2 transports on a 20-province route: share 4, 2.5 escorts and 0.5
	// transports raised to 1, 3.5 ships rounded to 4: 2 destroyers and 2 transports.
	const ConvoyRaid::SShipsPresent present = ConvoyRaid::GetShipsPresent(10, 2, 20);
	EXPECT_EQ(present.m_Escorts.GetRaw(), 2500);
	EXPECT_EQ(present.m_Transports.GetRaw(), 1000);
	EXPECT_EQ(present.m_Ships, 4);
	// The 2.5 escorts give 2 destroyers, and the rest of the 4 ships are transports, so the two
	// roundings still add up to the ship count.
	EXPECT_EQ(present.m_Destroyers, 2);

	// A short route carries the whole convoy; no escorts stay none.
	const ConvoyRaid::SShipsPresent whole = ConvoyRaid::GetShipsPresent(0, 3, 4);
	// Zero escorts are not raised to one as a fraction of a transport is. All 3 ships here are
	// transports, which leaves no destroyers.
	EXPECT_EQ(whole.m_Escorts.GetRaw(), 0);
	EXPECT_EQ(whole.m_Ships, 3);
	EXPECT_EQ(whole.m_Destroyers, 0);
}

TEST(UnitValuesRules, ASmallTransportLossCountsAsNoneOrAsOneWholeTransport)
{
	// 2 ships per 100 points of strength: 10 points are 0.2 transports (no loss), 20
	// points 0.4 (one whole transport).
	EXPECT_EQ(ConvoyRaid::GetTransportsLost(CFixedPoint(10)).GetRaw(), 200);
	EXPECT_EQ(ConvoyRaid::GetTransportsLost(CFixedPoint(20)).GetRaw(), 1000);
	// Above one transport the fraction is kept: 75 x 2 / 100 = 1.5, with no raise to 2.
	EXPECT_EQ(ConvoyRaid::GetTransportsLost(CFixedPoint(75)).GetRaw(), 1500);
	// Escorts use the same 2 ships per 100 points but without the raise to a whole ship, so 20
	// points stay 0.4.
	EXPECT_EQ(ConvoyRaid::GetEscortsLost(CFixedPoint(20)).GetRaw(), 400);
}

// ---------------------------------------------------------------------------------------
// Values of units made of sub-units of the test types.

namespace
{
// Several tests rest on single fields here. The armour's softness of 0.2 makes a unit hard, the
// artillery's combat width of 0 makes it a support brigade, and its maximum strength of 50 gives
// it half a share of losses. The battleship has both capital and a carrier size, to show which of
// the two decides its category. The keys are looked up by name in the tests, so a renamed key must
// be changed there too.
const char* const TEST_TYPES = "infantry_brigade = { type = land combat_width = 1 max_strength = 100 softness = 1 "
                               "maximum_speed = 4 default_organisation = 30 sprite = Infantry priority = 2 }\n"
                               "armor_brigade = { type = land combat_width = 1 max_strength = 100 softness = 0.2 "
                               "maximum_speed = 6 priority = 5 sprite = Armor }\n"
                               "artillery_brigade = { type = land combat_width = 0 max_strength = 50 softness = 1 "
                               "maximum_speed = 3 }\n"
                               "hq_brigade = { type = land combat_width = 1 max_strength = 100 softness = 1 }\n"
                               "garrison_brigade = { type = land combat_width = 1 max_strength = 100 softness = 1 "
                               "maximum_speed = 2 }\n"
                               "marine_brigade = { type = land combat_width = 1 max_strength = 100 softness = 1 "
                               "maximum_speed = 4 }\n"
                               "destroyer = { type = naval max_strength = 100 }\n"
                               "transport_ship = { type = naval transport = yes max_strength = 100 }\n"
                               "submarine = { type = naval is_sub = yes max_strength = 100 }\n"
                               "carrier = { type = naval carrier_size = 2 max_strength = 100 }\n"
                               "battleship = { type = naval capital = yes carrier_size = 1 max_strength = 100 }\n"
                               "cag = { type = air is_cag = yes max_strength = 100 }\n";

// The test types in the global database, and units made of sub-units of them. The test
// keeps the sub-units and takes them out of their units before either goes.
class UnitValuesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The database is global; types left by another test would shift the indexes and the type
		// count that these tests compare.
		GetSubUnitDataBase().Clear();
		CMemorySource source(TEST_TYPES, false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
	}
	void TearDown() override
	{
		// The order matters: the lists hold plain pointers to sub-units owned by m_SubUnits, so
		// they are emptied first, then the units go, then the sub-units, and last the definitions
		// that the sub-units refer to.
		for (const std::unique_ptr<CUnit>& unit : m_Units)
			unit->RemoveAll();
		m_Units.clear();
		m_SubUnits.clear();
		GetSubUnitDataBase().Clear();
	}

	// A unit the test keeps until its end.
	template <class T>
	T& Make()
	{
		m_Units.push_back(std::make_unique<T>());
		// The cast is valid because the last element was made as a T just above. The reference
		// stays good while more units are added, since the vector moves the owning pointers and
		// not the units.
		return static_cast<T&>(*m_Units.back());
	}

	// Strength is in points, not a share of the maximum. The default of 100 is full strength for
	// most types but twice the artillery's maximum of 50, so tests in which the artillery's
	// strength counts pass 50.
	CSubUnit& Add(CUnit& unit, const char* key, int strength = 100, int organisation = 30)
	{
		const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(CString(key));
		EXPECT_NE(type, nullptr) << key;
		std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*type);
		subUnit->SetDefinition(*type);
		subUnit->SetStrength(CFixedPoint(strength));
		subUnit->SetHighest(CFixedPoint(strength));
		subUnit->SetOrganisation(CFixedPoint(organisation));
		subUnit->SetUnit(&unit);
		unit.AddTail(subUnit.get());
		// The list already holds the raw pointer; moving the owner into the vector does not change
		// the sub-unit's address.
		m_SubUnits.push_back(std::move(subUnit));
		return *m_SubUnits.back();
	}

	// Owns the sub-units, while the units' lists merely point to them. It is declared before
	// m_Units, so even plain member destruction, which runs backwards, drops the units first.
	std::vector<std::unique_ptr<CSubUnit>> m_SubUnits;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
} // namespace

TEST_F(UnitValuesTest, AUnitWithoutSubUnitsHasItsEmptyValues)
{
	CArmy& army = Make<CArmy>();
	CNavy& navy = Make<CNavy>();
	CAir& air = Make<CAir>();
	EXPECT_EQ(army.GetAverageOrganisation().GetRaw(), 0);
	EXPECT_EQ(army.GetAverageStrength().GetRaw(), 0);
	EXPECT_EQ(army.GetAverageExperience().GetRaw(), 0);
	EXPECT_EQ(army.GetCombatPower().GetRaw(), 0);
	// With nothing to compare, the two lowest values come back as high ceilings of 100 and 100000
	// points and not as 0. A test for a low value therefore does not catch an empty unit.
	EXPECT_EQ(army.GetLowestOrganisation(), CFixedPoint(100));
	EXPECT_EQ(army.GetLowestStrength(), CFixedPoint(100000));
	EXPECT_EQ(army.GetWeakestSubUnit(), nullptr);
	// An empty unit gets 9, apart from the classes 0 to 7 that units with sub-units receive in the
	// tests below.
	EXPECT_EQ(army.ClassifyComposition(), 9);
	// Without sub-units nothing is left to survive the losses, so the answer is true even when no
	// loss is pending.
	EXPECT_TRUE(army.IsDestroyedByPendingLosses());
	EXPECT_EQ(army.GetGraphicalCultureName(), CString("Generic"));
	EXPECT_EQ(army.GetSpriteName(), CString("Infantry"));
	EXPECT_EQ(navy.GetSpriteName(), CString("Destroyer"));
	EXPECT_EQ(air.GetSpriteName(), CString("Fighter"));
	EXPECT_EQ(army.GetFirstSubUnitDefinition(), nullptr);
	EXPECT_EQ(army.GetTypeNameForLevel(9), CString("unknown"));
	// An empty air unit does not pass as a group of carrier wings, although none of its sub-units
	// is anything else.
	EXPECT_FALSE(air.IsCarrierAirGroup());
	EXPECT_FALSE(army.HasCombatReadySubUnit());
}

// Strengths of 60, 90 and 30 have a mean of 180 / 3 = 60, and organisations of 30, 60 and 12 a
// mean of 102 / 3 = 34. The last sub-unit is lowest in both, so the weakest one is not simply the
// head of the list.
TEST_F(UnitValuesTest, MeansSumsAndTheWeakestSubUnit)
{
	CArmy& army = Make<CArmy>();
	Add(army, "infantry_brigade", 60, 30);
	Add(army, "armor_brigade", 90, 60);
	CSubUnit& weak = Add(army, "infantry_brigade", 30, 12);
	EXPECT_EQ(army.GetAverageStrength(), CFixedPoint(60));
	EXPECT_EQ(army.GetAverageOrganisation(), CFixedPoint(34));
	EXPECT_EQ(army.GetLowestOrganisation(), CFixedPoint(12));
	EXPECT_EQ(army.GetLowestStrength(), CFixedPoint(30));
	EXPECT_EQ(army.GetWeakestSubUnit(), &weak);
	const CSubUnitDefinition& infantry = *GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
	EXPECT_EQ(army.GetStrengthOfType(infantry), CFixedPoint(90));
	EXPECT_EQ(army.GetCountOfType(infantry), 2);
	EXPECT_TRUE(army.HasSubUnitOfType(infantry.GetIndex()));
	std::vector<int> counts;
	army.CountSubUnitsByType(counts);
	// The counts have one slot for each type in the database, not for each type in the unit, so a
	// type's index can be used directly.
	ASSERT_EQ(static_cast<int>(counts.size()), GetSubUnitDataBase().GetCount());
	EXPECT_EQ(counts[static_cast<size_t>(infantry.GetIndex())], 2);
	EXPECT_EQ(army.GetFirstSubUnitDefinition(), &army.GetHead()->GetData()->GetDefinition());
	EXPECT_EQ(army.GetTypeNameForLevel(3), CString("infantry_brigade"));
	EXPECT_EQ(army.GetTypeNameForLevel(2), CString("unknown"));
}

// Both have 40 points of a maximum of 100, so the list order decides. A search that replaced its
// candidate on equal values would return the armour instead.
TEST_F(UnitValuesTest, TheFirstOfEquallyWeakSubUnitsIsTheWeakest)
{
	CArmy& army = Make<CArmy>();
	CSubUnit& first = Add(army, "infantry_brigade", 40);
	Add(army, "armor_brigade", 40);
	EXPECT_EQ(army.GetWeakestSubUnit(), &first);
}

// The order of the checks is part of the rule. The headquarters case has a mean softness of (0.2 +
// 0.2 + 1) / 3 = 0.467, the same as the hard case, yet gets class 0. Marines and garrisons beat
// the count of line brigades. Two line brigades of three are a majority, while one of two is not
// and falls to class 1.
TEST_F(UnitValuesTest, CompositionClasses)
{
	struct SCase
	{
		const char* name;
		std::vector<const char*> keys;
		int composition;
	};
	const std::vector<SCase> cases = {
	    {"a headquarters anywhere is class 0", {"armor_brigade", "armor_brigade", "hq_brigade"}, 0},
	    {"hard on average is class 3", {"armor_brigade", "armor_brigade", "infantry_brigade"}, 3},
	    {"a garrison brigade is class 5", {"infantry_brigade", "garrison_brigade"}, 5},
	    {"marines are class 7", {"marine_brigade", "infantry_brigade"}, 7},
	    {"mostly line brigades are class 2", {"infantry_brigade", "infantry_brigade", "artillery_brigade"}, 2},
	    {"half support brigades is class 1", {"infantry_brigade", "artillery_brigade"}, 1},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CArmy& army = Make<CArmy>();
		for (const char* key : c.keys)
			Add(army, key);
		EXPECT_EQ(army.ClassifyComposition(), c.composition);
	}
}

namespace
{
// The types a unit keeps with its class, against its sub-units as they stand.
std::vector<int> KeptTypes(const CUnit& unit)
{
	std::vector<int> types;
	// The types come through the unit's own walk, which may use what it has kept instead of its
	// sub-units.
	unit.ForEachSubUnitType([&types](int index) { types.push_back(index); });
	return types;
}

std::vector<int> ListedTypes(const CUnit& unit)
{
	std::vector<int> types;
	// Reads each definition from the sub-unit itself and so serves as the reference. The two
	// vectors are compared element by element, so order and duplicates must agree as well.
	for (const CSubUnit* subUnit : unit)
		types.push_back(subUnit->GetDefinition().GetIndex());
	return types;
}
} // namespace

// The class, the marks of the built-in types and the sub-units' types are kept from one
// question to the next and follow every change of the sub-units: one joining or leaving,
// one put in another's place, a type set anew.
TEST_F(UnitValuesTest, TheCompositionClassFollowsTheSubUnits)
{
	// This second unit holds the marine and the headquarters until they are moved, so they arrive
	// in the army with their types already set.
	CArmy& other = Make<CArmy>();
	CSubUnit& marine = Add(other, "marine_brigade");
	CArmy& army = Make<CArmy>();
	CSubUnit& first = Add(army, "infantry_brigade");
	Add(army, "infantry_brigade");
	Add(army, "artillery_brigade");
	CSubUnit& hq = Add(other, "hq_brigade");
	ASSERT_EQ(army.ClassifyComposition(), 2);
	// The repeated question has no change before it and must give the same class from what was
	// kept.
	EXPECT_EQ(army.ClassifyComposition(), 2);
	// Sub-units pass from one unit to another with their types.
	auto move = [&](CSubUnit& subUnit) {
		other.Remove(&subUnit);
		subUnit.SetUnit(&army);
		army.AddTail(&subUnit);
	};
	EXPECT_EQ(KeptTypes(army), ListedTypes(army));
	move(hq);
	EXPECT_EQ(army.ClassifyComposition(), 0) << "a sub-unit joins";
	EXPECT_EQ(KeptTypes(army), ListedTypes(army)) << "a sub-unit joins";
	army.Remove(&hq);
	EXPECT_EQ(army.ClassifyComposition(), 2) << "it leaves";
	EXPECT_EQ(KeptTypes(army), ListedTypes(army)) << "it leaves";
	// Nothing is asked between this removal and the marine's arrival. The army goes from 3
	// sub-units to 2 and back to 3, so a check by count alone would still answer with the old
	// class 2.
	army.Remove(&first);
	move(marine);
	EXPECT_EQ(army.ClassifyComposition(), 7) << "one in another's place, the same count";
	EXPECT_EQ(KeptTypes(army), ListedTypes(army)) << "one in another's place";
	EXPECT_FALSE(army.HasSubUnitKeyMark(CUnit::KEY_MARK_GARRISON));
	// This sub-unit has left the army, so its new type must not show in the army's class.
	first.SetDefinition(*GetSubUnitDataBase().FindByKey(CString("garrison_brigade")));
	EXPECT_EQ(army.ClassifyComposition(), 7) << "a sub-unit no longer in the unit";
	// The list itself does not change here, so the new type alone has to make the kept class out
	// of date. The army is now garrison, artillery and marine, and class 5 shows that a garrison
	// goes before marines.
	army.GetHead()->GetData()->SetDefinition(*GetSubUnitDataBase().FindByKey(CString("garrison_brigade")));
	EXPECT_EQ(KeptTypes(army), ListedTypes(army)) << "a type set anew";
	EXPECT_EQ(army.ClassifyComposition(), 5) << "a type set anew";
	EXPECT_TRUE(army.HasSubUnitKeyMark(CUnit::KEY_MARK_GARRISON));
	EXPECT_FALSE(army.HasSubUnitKeyMark(CUnit::KEY_MARK_MILITIA));
	// The mark must go with the last garrison brigade and not merely be added to as sub-units
	// join.
	army.Remove(army.GetHead()->GetData());
	EXPECT_FALSE(army.HasSubUnitKeyMark(CUnit::KEY_MARK_GARRISON)) << "the garrison leaves";
	// More sub-units than the unit keeps types of: read from the sub-units, in order.
	for (int added = 0; added < 7; ++added)
		Add(army, added % 2 == 0 ? "infantry_brigade" : "artillery_brigade");
	EXPECT_EQ(KeptTypes(army), ListedTypes(army)) << "a large unit";
	army.GetTail()->GetData()->SetDefinition(*GetSubUnitDataBase().FindByKey(CString("garrison_brigade")));
	// The tail is the ninth sub-unit: two were left and seven joined. A change that far back must
	// be seen too.
	EXPECT_EQ(KeptTypes(army), ListedTypes(army)) << "a large unit's type set anew";
}

// A type counts in one category: the battleship's carrier size does not put it beside the carrier,
// since its capital field takes it to category 4. Transports are category 1 and submarines
// category 0.
TEST_F(UnitValuesTest, NavalCategories)
{
	CNavy& navy = Make<CNavy>();
	Add(navy, "destroyer");
	Add(navy, "transport_ship");
	Add(navy, "transport_ship");
	Add(navy, "carrier");
	Add(navy, "battleship");
	int counts[CUnit::NAVAL_CATEGORY_COUNT] = {};
	navy.CountByNavalCategory(counts);
	EXPECT_EQ(counts[0], 0);
	EXPECT_EQ(counts[1], 2);
	EXPECT_EQ(counts[2], 1);
	EXPECT_EQ(counts[3], 1);
	EXPECT_EQ(counts[4], 1);
	EXPECT_FALSE(navy.HasNavalCategory(0));
	EXPECT_TRUE(navy.HasNavalCategory(1));
	EXPECT_TRUE(navy.HasNavalCategory(2));
	EXPECT_TRUE(navy.HasNavalCategory(3));
	EXPECT_TRUE(navy.HasNavalCategory(4));
	EXPECT_FALSE(navy.HasNavalCategory(5));
	EXPECT_TRUE(navy.HasCarrierSubUnit());
	// The destroyer, the carrier and the battleship; the two transports are counted apart.
	EXPECT_EQ(navy.GetWarshipCount(), 3);
	EXPECT_EQ(navy.GetTransportShipCount(), 2);

	CFixedPoint totals[CUnit::NAVAL_CATEGORY_COUNT];
	// The tally needs no unit: it adds the given amount to the slot of the type's category, so the
	// caller must start from zeroed totals, as the default values here are.
	CUnit::TallyNavalCategory(totals, *GetSubUnitDataBase().FindByKey(CString("submarine")), CFixedPoint(3));
	CUnit::TallyNavalCategory(totals, *GetSubUnitDataBase().FindByKey(CString("battleship")), CFixedPoint(2));
	EXPECT_EQ(totals[0], CFixedPoint(3));
	EXPECT_EQ(totals[4], CFixedPoint(2));
}

TEST_F(UnitValuesTest, AnAirGroupOfCarrierWingsOnly)
{
	CAir& air = Make<CAir>();
	Add(air, "cag");
	EXPECT_TRUE(air.IsCarrierAirGroup());
	Add(air, "infantry_brigade");
	// One sub-unit of another kind is enough to lose the status, whatever the other wings are.
	EXPECT_FALSE(air.IsCarrierAirGroup());
}

TEST_F(UnitValuesTest, ArmiesAreReadyByTheirLineBrigadesOnly)
{
	CArmy& support = Make<CArmy>();
	Add(support, "artillery_brigade", 50, 30);
	// The artillery has full strength and organisation 30, but with a combat width of 0 it is no
	// line brigade and cannot make the army ready.
	EXPECT_FALSE(support.HasCombatReadySubUnit());

	CArmy& worn = Make<CArmy>();
	Add(worn, "infantry_brigade", 100, 0);
	Add(worn, "infantry_brigade", 100, 1);
	// Mean organisation 0.5: below 1.0.
	EXPECT_FALSE(worn.HasCombatReadySubUnit());

	CNavy& navy = Make<CNavy>();
	Add(navy, "destroyer", 100, 0);
	EXPECT_FALSE(navy.HasCombatReadySubUnit());
	Add(navy, "destroyer", 100, 1);
	// The organisations 0 and 1 have the same mean of 0.5 that fails the army above. A navy is
	// ready through a single ship with organisation 1 and is not held to the mean.
	EXPECT_TRUE(navy.HasCombatReadySubUnit());
}

TEST_F(UnitValuesTest, LossesAreSharedByMaximumStrengthAndOrganisationEqually)
{
	CArmy& army = Make<CArmy>();
	Add(army, "infantry_brigade");
	Add(army, "infantry_brigade");
	Add(army, "artillery_brigade", 50);
	// The losses are noted on the sub-units as pending, which is what the loop reads back; the
	// strengths themselves are not checked here.
	army.DistributeLosses(CFixedPoint(25), CFixedPoint(3));
	// Maximum strengths 100, 100, 50 of 250: 10, 10 and 5 of the strength loss; 0.333 each
	// of the organisation loss.
	const int strength[] = {10000, 10000, 5000};
	int at = 0;
	for (const CSubUnit* subUnit : army)
	{
		EXPECT_EQ(subUnit->GetPendingStrengthLoss().GetRaw(), strength[at]);
		// A third is cut to 0.333 before it is multiplied, so each sub-unit gets 3 x 0.333 = 0.999
		// and not 1.000. The three together take 2.997, and the remainder is given to none of
		// them.
		EXPECT_EQ(subUnit->GetPendingOrganisationLoss().GetRaw(), 999);
		++at;
	}
}

TEST_F(UnitValuesTest, CombatModifiersMultiplyTheFactorsUntilCleared)
{
	CArmy& army = Make<CArmy>();
	army.AddCombatModifier(CFixedPoint(1), CFixedPoint::FromRaw(500), CFixedPoint::FromRaw(-200));
	army.AddCombatModifier(CFixedPoint(2), CFixedPoint::FromRaw(100), CFixedPoint());
	// Each modifier is a factor of 1 + value, and the factors multiply: 1.5 x 1.1 = 1.65, where a
	// sum would give 1.6. The defence is 0.8 x 1.0. The first argument, 1 or 2, has no part in
	// either product.
	EXPECT_EQ(army.GetAttackMultiplier().GetRaw(), 1650);
	EXPECT_EQ(army.GetDefenceMultiplier().GetRaw(), 800);
	EXPECT_EQ(army.GetCombatModifiers().size(), 2u);
	army.ClearCombatModifiers();
	// Clearing must reset both products to 1.0 along with the list, or the next combat would start
	// from the old factors.
	EXPECT_EQ(army.GetAttackMultiplier().GetRaw(), 1000);
	EXPECT_EQ(army.GetDefenceMultiplier().GetRaw(), 1000);
	EXPECT_TRUE(army.GetCombatModifiers().empty());
}

TEST_F(UnitValuesTest, CombatPowerWeighsEachTypeByStrengthAndOrganisation)
{
	CArmy& army = Make<CArmy>();
	const CSubUnitDefinition& infantry = *GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
	Add(army, "infantry_brigade", 50, 50);
	// combat value x 0.5 x 0.5.
	EXPECT_EQ(army.GetCombatPower(), infantry.GetCombatValue() * CFixedPoint::FromRaw(500) * CFixedPoint::FromRaw(500));
}

TEST_F(UnitValuesTest, StrengthFactorOfAUnitIsItsShareOfFullStrengthInWholeTenths)
{
	CArmy& army = Make<CArmy>();
	Add(army, "infantry_brigade", 57);
	EXPECT_EQ(army.GetStrengthFactor().GetRaw(), 500);
	CArmy& shattered = Make<CArmy>();
	Add(shattered, "infantry_brigade", 3);
	EXPECT_EQ(shattered.GetStrengthFactor().GetRaw(), 100);
}

namespace
{
// Military defines by key, every other one 0.
void SetMilitaryDefines(const std::map<int, const char*>& values)
{
	// Dropping the instance first makes the read below fill a new one, so values set by an earlier
	// case do not linger.
	CDefines::DestroyInstance();
	int count = 0;
	for (const auto& [key, value] : values)
		count = std::max(count, key + 1);
	std::string text = "military = {";
	// The values are read by position, so each key below the highest needs an entry and gaps are
	// written as 0. Keys 1 and 3, for example, give four entries: 0, the first value, 0, the
	// second value.
	for (int key = 0; key < count; ++key)
	{
		const auto found = values.find(key);
		text += " ";
		text += found == values.end() ? "0" : found->second;
	}
	text += " }";
	DefsTest::ReadFields(*CDefines::GetInstance(), text);
}
} // namespace

// The number of draws is tested as well as the delay, because every draw moves the shared random
// sequence on and so changes what later draws return. The armies have no country, so the officer
// ratio is 1.0 and adds no hours. In the paradrop case the 6 hours replace the 24 and are then
// raised to 12.
TEST_F(UnitValuesTest, AttackDelayDrawsOnlyWhenTheRandomRangeIsAtLeastOneHour)
{
	struct SCase
	{
		const char* name;
		const char* modify;
		bool paradropped;
		int draws;
		int lowest;   // raw
		int highest;  // raw
	};
	const SCase cases[] = {
	    {"a range below one hour: no draw, no random part", "0.900", false, 0, 24000, 24000},
	    {"a range of 6 hours: one draw, 0 to 5 hours more", "6.000", false, 1, 24000, 29000},
	    {"a paradropped unit starts from the paradrop delay, floored at 12", "0.000", true, 0, 12000, 12000},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		SetMilitaryDefines({{CDefines::UNIT_ATTACK_DELAY, "24.000"},
		                    {CDefines::UNIT_ATTACK_DELAY_MODIFY, c.modify},
		                    {CDefines::PARATROOP_MISSION_DELAY, "6.000"}});
		// A fixed seed gives the same draws on every run; the bounds below hold for any value
		// drawn from 0 to 5.
		SetGameRandomSeed(11);
		SeedGameRandom();
		CArmy& army = Make<CArmy>();
		army.SetWasParadropped(c.paradropped);
		// The count is taken after seeding and compared as a difference, so its starting value
		// does not matter.
		const int64_t before = GetGameRandomCount();
		army.SetAttackDelay();
		EXPECT_EQ(GetGameRandomCount() - before, c.draws);
		EXPECT_GE(army.GetAttackDelayHours().GetRaw(), c.lowest);
		EXPECT_LE(army.GetAttackDelayHours().GetRaw(), c.highest);
		// The random part is in whole hours, so no fraction of the define or of the draw may reach
		// the delay.
		EXPECT_EQ(army.GetAttackDelayHours().GetRaw() % 1000, 0);
	}
	// The defines are global, so they are dropped here to keep these values out of the tests that
	// follow.
	CDefines::DestroyInstance();
}

TEST_F(UnitValuesTest, TheRequiredStrengthRatioFallsWithExperience)
{
	// No country: the officer ratio is 1.0, so 1 - 0.5 = 0.5, less 0.003 per point of
	// mean experience.
	CArmy& army = Make<CArmy>();
	// An army without sub-units has a mean experience of 0, so the base of 0.5 stands.
	EXPECT_EQ(army.CalculateRequiredStrengthRatio().GetRaw(), 500);
	Add(army, "infantry_brigade").SetExperience(CFixedPoint(20));
	Add(army, "infantry_brigade").SetExperience(CFixedPoint(40));
	// The mean of 20 and 40 is 30, and 30 x 0.003 = 0.09 off 0.5 leaves 0.41. Using the sum of 60
	// would give 0.32.
	EXPECT_EQ(army.CalculateRequiredStrengthRatio().GetRaw(), 410);
}
