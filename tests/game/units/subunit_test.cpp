// Sub-units: brigades, ships and wings.

#include "map/unitbaseprovince.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "country/country.h"
#include "country/countrytag.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "unittestkit.h"
#include "../defstesthelpers.h"

#include "core/random.h"
#include "defs/defines.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A sub-unit type read from the statements of its block ("max_strength = 3 ...").
std::unique_ptr<CSubUnitDefinition> MakeType(const char* key, const std::string& statements)
{
	// The statements have no key or braces around them: the block's content goes straight to
	// ReadBlock, and the key comes from the constructor instead. A value the statements leave out
	// keeps what the constructor gave it.
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), 1);
	CMemorySource source(statements, false);
	type->ReadBlock(source.Reader());
	return type;
}

// A sub-unit of the class the type asks for, given the type and a strength and
// organisation (set within the type's maximum strength).
std::unique_ptr<CSubUnit> MakeSubUnit(const CSubUnitDefinition& type, const CFixedPoint& strength,
                                      const CFixedPoint& organisation = CFixedPoint(30))
{
	// The type has to be set before the strength, because SetStrength clamps to the maximum of the
	// current type. Without a type that maximum is 0.001, as MaxStrengthHasAFloor shows. The
	// organisation is stored as given, even when the type names no default_organisation.
	std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(type);
	subUnit->SetDefinition(type);
	subUnit->SetStrength(strength);
	subUnit->SetOrganisation(organisation);
	return subUnit;
}
} // namespace

// Two ways lead to a class: the kind of a type, and a command level, where 4 gives a regiment, 5 a
// ship and 6 a wing. Both have to agree on the three classes.
TEST(SubUnit, ClassFollowsTheDefinitionKind)
{
	CSubUnitDefinition land(CString("land_test"), 1);
	land.SetKind(CSubUnitDefinition::KIND_LAND);
	CSubUnitDefinition naval(CString("naval_test"), 2);
	naval.SetKind(CSubUnitDefinition::KIND_NAVAL);
	CSubUnitDefinition air(CString("air_test"), 3);
	air.SetKind(CSubUnitDefinition::KIND_AIR);

	EXPECT_TRUE(CSubUnit::CreateFor(land)->IsRegiment());
	EXPECT_TRUE(CSubUnit::CreateFor(naval)->IsShip());
	EXPECT_TRUE(CSubUnit::CreateFor(air)->IsWing());
	EXPECT_TRUE(CSubUnit::CreateForCommandLevel(4)->IsRegiment());
	EXPECT_TRUE(CSubUnit::CreateForCommandLevel(5)->IsShip());
	EXPECT_TRUE(CSubUnit::CreateForCommandLevel(6)->IsWing());
}

// These factors turn lost strength into lost men. ApplyPendingLosses reports its result by them,
// so one point of a regiment's strength costs 100 men and one point of a ship's costs 1.
TEST(SubUnit, ManpowerPerStrengthByKind)
{
	EXPECT_EQ(CRegiment().GetManpowerPerStrength(), CFixedPoint(100));
	EXPECT_EQ(CShip().GetManpowerPerStrength(), CFixedPoint(1));
	EXPECT_EQ(CWing().GetManpowerPerStrength(), CFixedPoint(1));
}

TEST(SubUnit, NewSubUnitStartsFullWithNoModel)
{
	// The starting strength of 100 stands although a regiment with no type has a maximum of 0.001:
	// the clamp belongs to setting and reading a strength, not to construction.
	CRegiment regiment;
	EXPECT_EQ(regiment.GetStrength(), CFixedPoint(100));
	EXPECT_EQ(regiment.GetOrganisation(), CFixedPoint(100));
	EXPECT_EQ(regiment.GetExperience(), CFixedPoint());
	// -1 means no model, since 0 could be taken for a real index. GetDefinition returns a
	// reference even when no type is set, and the empty key is what tells this state apart.
	EXPECT_EQ(regiment.GetHistoricalModel(), -1);
	EXPECT_TRUE(regiment.GetName().IsEmpty());
	EXPECT_TRUE(regiment.GetDefinition().GetKey().IsEmpty());
	EXPECT_EQ(regiment.GetUnit(), nullptr);
}

TEST(SubUnit, ShipCarriesAnAirBase)
{
	CShip ship;
	EXPECT_TRUE(ship.GetCarrierBase().IsCarrier());
	// The downcast is valid because the base has just reported itself a carrier. Comparing
	// addresses proves that the base refers back to this very ship and not to a copy.
	EXPECT_EQ(&static_cast<const CUnitBaseCarrier&>(ship.GetCarrierBase()).GetShip(), &ship);
	EXPECT_TRUE(ship.GetCarrierBase().GetUnits().IsEmpty());
}

// Both the setter and the adder stop at 100: 95 + 20 gives 100, not 115. The ten points of pride
// are not held by that cap, so code that reads experience must be ready for more than 100; here 95
// + 10 gives 105.
TEST(SubUnit, ExperienceCapsAtHundredAndPrideAddsTen)
{
	CRegiment regiment;
	regiment.SetExperience(CFixedPoint(150));
	EXPECT_EQ(regiment.GetExperience(), CFixedPoint(100));
	regiment.SetExperience(CFixedPoint(95));
	regiment.AddExperience(CFixedPoint(20));
	EXPECT_EQ(regiment.GetExperience(), CFixedPoint(100));

	CShip ship;
	ship.SetExperience(CFixedPoint(95));
	ship.SetPride(true);
	EXPECT_EQ(ship.GetExperience(), CFixedPoint(105));
}

// The setter stops at zero below but has no limit above, so callers that need one must apply it
// themselves. Two other paths do have one: reading from a file stops at 1000, and
// RegainOrganisation stops at the type's maximum.
TEST(SubUnit, OrganisationHasNoUpperClamp)
{
	CRegiment regiment;
	regiment.SetOrganisation(CFixedPoint(-1));
	EXPECT_EQ(regiment.GetOrganisation(), CFixedPoint());
	regiment.SetOrganisation(CFixedPoint(500));
	EXPECT_EQ(regiment.GetOrganisation(), CFixedPoint(500));
}

// With no type the maximum is one raw unit, 0.001, and not zero, so dividing a strength by it
// never divides by zero.
TEST(SubUnit, MaxStrengthHasAFloor)
{
	CRegiment regiment;
	EXPECT_EQ(regiment.GetMaxStrength(), CFixedPoint::FromRaw(1));
}


TEST(SubUnit, StrengthIsClampedAndRaisesHighest)
{
	struct SCase
	{
		CFixedPoint set;
		CFixedPoint stored;
		CFixedPoint highest;
	};
	// With a maximum of 3, -5 is stored as 0 and leaves the highest at 1, 2 is stored as it is and
	// lifts the highest to 2, and 7 becomes 3. In that last case the highest follows the clamped 3
	// and not the 7 asked for.
	const SCase cases[] = {
		{CFixedPoint(-5), CFixedPoint(), CFixedPoint(1)},
		{CFixedPoint(2), CFixedPoint(2), CFixedPoint(2)},
		{CFixedPoint(7), CFixedPoint(3), CFixedPoint(3)},
	};
	const auto type = MakeType("strength_test", "max_strength = 3");
	for (const SCase& test : cases)
	{
		CRegiment regiment;
		regiment.SetDefinition(*type);
		// Starts the highest below the type's maximum; otherwise a raise to 2 or 3 could not be
		// told from a value that was already there.
		regiment.SetHighest(CFixedPoint(1));
		regiment.SetStrength(test.set);
		EXPECT_EQ(regiment.GetStrength(), test.stored) << test.set.Get();
		EXPECT_EQ(regiment.GetHighest(), test.highest) << test.set.Get();
	}
}

TEST(SubUnitValues, PendingLossesOfRegimentsAndWingsCountInHundredths)
{
	struct SCase
	{
		const char* kind;
		int pending;
		bool destroyed;
	};
	// All cases start at strength 3. For land and air the pending points are divided by 100: 200
	// makes 2, which is survived, and 301 makes 3.01, which is not. Ships take them whole, and a
	// loss of exactly 3 does not yet destroy one, so the loss must exceed the strength.
	const SCase cases[] = {
		{"land", 200, false},
		{"land", 301, true},
		{"air", 301, true},
		{"naval", 4, true},
		{"naval", 3, false},
	};
	for (const SCase& test : cases)
	{
		// The maximum of 100 is far above the strength of 3, so the clamp in SetStrength plays no
		// part in the outcome.
		const auto type = MakeType("loss_test", std::string("type = ") + test.kind + " max_strength = 100");
		std::unique_ptr<CSubUnit> subUnit = MakeSubUnit(*type, CFixedPoint(3));
		subUnit->AddPendingLosses(CFixedPoint(test.pending), CFixedPoint());
		EXPECT_EQ(subUnit->IsDestroyedByPendingLosses(), test.destroyed) << test.kind << " " << test.pending;
	}
}

TEST(SubUnitValues, ApplyingLossesTakesNoMoreThanIsLeftAndReportsManpower)
{
	struct SCase
	{
		const char* kind;
		CFixedPoint strength;
		CFixedPoint pendingStrength;
		CFixedPoint pendingOrganisation;
		CFixedPoint strengthAfter;
		CFixedPoint organisationAfter;
		// The strength really taken times the manpower per strength point, not the loss asked for:
		// in the first case 50 pending points are 0.5 of strength, but 0.3 is all there is, so 0.3
		// x 100 = 30.
		CFixedPoint manpower;
	};
	const SCase cases[] = {
		// A regiment of 0.3 hit by 50: loses the 0.3 left, 30 men.
		{"land", CFixedPoint::FromRaw(300), CFixedPoint(50), CFixedPoint(), CFixedPoint(), CFixedPoint(30), CFixedPoint(30)},
		// 100 points of organisation loss are one point for a regiment.
		{"land", CFixedPoint(3), CFixedPoint(100), CFixedPoint(100), CFixedPoint(2), CFixedPoint(29), CFixedPoint(100)},
		// Ships take losses as they are and count one man per point.
		{"naval", CFixedPoint(3), CFixedPoint(2), CFixedPoint(40), CFixedPoint(1), CFixedPoint(), CFixedPoint(2)},
		// Organisation alone costs no manpower.
		{"air", CFixedPoint(3), CFixedPoint(), CFixedPoint(500), CFixedPoint(3), CFixedPoint(25), CFixedPoint()},
	};
	for (const SCase& test : cases)
	{
		const auto type = MakeType("apply_test", std::string("type = ") + test.kind + " max_strength = 100");
		std::unique_ptr<CSubUnit> subUnit = MakeSubUnit(*type, test.strength, CFixedPoint(30));
		// Kept from before the loss, because losses must lower the strength without touching the
		// highest. The gap between the two records how far a sub-unit has been worn down.
		const CFixedPoint highest = subUnit->GetHighest();
		subUnit->AddPendingLosses(test.pendingStrength, test.pendingOrganisation);
		EXPECT_EQ(subUnit->ApplyPendingLosses(), test.manpower) << test.kind;
		EXPECT_EQ(subUnit->GetStrength(), test.strengthAfter) << test.kind;
		EXPECT_EQ(subUnit->GetOrganisation(), test.organisationAfter) << test.kind;
		// Applying uses up what was pending. If it stayed, the next call would take the same
		// losses a second time.
		EXPECT_EQ(subUnit->GetPendingStrengthLoss(), CFixedPoint());
		EXPECT_EQ(subUnit->GetPendingOrganisationLoss(), CFixedPoint());
		EXPECT_EQ(subUnit->GetHighest(), highest);
	}
}

TEST(SubUnitValues, CombatModifiersMultiplyTheFactors)
{
	CRegiment regiment;
	// The factors of a new sub-unit are 0 until ClearCombatModifiers sets them to 1. It therefore
	// has to run before the first modifier is added, since a product that starts from 0 stays 0.
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint());
	regiment.ClearCombatModifiers();
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint(1));
	EXPECT_EQ(regiment.GetDefenceFactor(), CFixedPoint(1));
	// Each modifier multiplies its factor by one plus its value. Attack becomes 1.5 x 2 = 3, where
	// adding the modifiers up would give 2.5; defence becomes 0.75 x 1 = 0.75.
	regiment.AddCombatModifier(3, CFixedPoint(0.5), CFixedPoint(-0.25));
	regiment.AddCombatModifier(5, CFixedPoint(1), CFixedPoint());
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint(3));
	EXPECT_EQ(regiment.GetDefenceFactor(), CFixedPoint(0.75));
	// The modifiers are also kept as a list in the order they were added, so the second entry is
	// the one of kind 5. Clearing has to empty this list as well as reset the factors.
	ASSERT_EQ(regiment.GetCombatModifiers().size(), 2u);
	EXPECT_EQ(regiment.GetCombatModifiers()[1].m_Kind, 5);
	regiment.ClearCombatModifiers();
	EXPECT_TRUE(regiment.GetCombatModifiers().empty());
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint(1));
}

TEST(SubUnitValues, CombatReadyNeedsStrengthAndOrganisation)
{
	struct SCase
	{
		CFixedPoint strength;
		CFixedPoint organisation;
		bool ready;
	};
	// Both limits are inclusive and both must be met: a strength of 0.1 with an organisation of 1
	// is ready, while a strength of 0.099, or an organisation of 0.999 at full strength, is not.
	const SCase cases[] = {
		{CFixedPoint::FromRaw(100), CFixedPoint(1), true},
		{CFixedPoint::FromRaw(99), CFixedPoint(1), false},
		{CFixedPoint(3), CFixedPoint::FromRaw(999), false},
	};
	const auto type = MakeType("ready_test", "max_strength = 3");
	for (const SCase& test : cases)
		EXPECT_EQ(MakeSubUnit(*type, test.strength, test.organisation)->IsCombatReady(), test.ready) << test.strength.Get();
}

TEST(SubUnitValues, HitTestDrawsTwiceAndCapsTheAvoidChanceAt99)
{
	// A chance of 150 in 100 would rule out hits altogether. Capped at 99 it leaves one roll in a
	// hundred that hits, the roll of 99.
	const UnitTestKit::CMilitaryDefines chance({{CDefines::CHANCE_TO_AVOID_HIT_AT_NO_DEF, "150"}});
	// The generator is shared by the whole program, so its seed and position are kept here and put
	// back at the end of the test.
	const int seed = GetGameRandomSeed();
	const int64_t count = GetGameRandomCount();
	SetGameRandomSeed(77);
	SeedGameRandom();
	// A private generator with the same seed yields the same numbers as the game's, which lets the
	// test predict each shot without drawing from the game's sequence.
	CSimpleRandom mirror;
	mirror.Seed(77);
	int hits = 0;
	for (int shot = 0; shot < 1000; ++shot)
	{
		// IsHit draws two numbers and decides by the second, so the mirror drops one first.
		// Leaving this out would put the two sequences out of step from the first shot.
		mirror.GetInteger();
		// Clearing the sign bit keeps the remainder below in 0 to 99; a negative number would give
		// a negative remainder, which could never equal 99.
		const int r = mirror.GetInteger() & 0x7fffffff;
		const bool hit = CSubUnit::IsHit();
		EXPECT_EQ(hit, r % 100 == 99) << shot;
		hits += hit ? 1 : 0;
	}
	// 1000 shots at two draws each, counted from 0 after the seeding above. The number of draws
	// matters as much as the result, because the count is part of what is restored later.
	EXPECT_EQ(GetGameRandomCount(), 2000);
	// Makes sure both outcomes came up, so the comparison in the loop was not met by misses or
	// hits alone.
	EXPECT_GT(hits, 0);
	EXPECT_LT(hits, 1000);
	// Seed and count are set first, because RestoreGameRandom takes no arguments and has to find
	// both in place.
	SetGameRandomSeed(seed);
	SetGameRandomCount(count);
	RestoreGameRandom();
}

namespace
{
// The global type database holds two types for the test and is emptied after it.
class SubUnitSaves : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Cleared before loading as well as after the test, so types left by an earlier test
		// cannot mix with these two.
		GetSubUnitDataBase().Clear();
		CMemorySource source("infantry_brigade = { type = land max_strength = 3 default_organisation = 30 }\n"
		                     "destroyer = { type = naval max_strength = 2 default_organisation = 40 }\n",
		                     false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
		// Reading sub-units moves the game's id counter on. It is remembered here and set back in
		// TearDown, so the ids other tests get do not depend on which of these tests ran.
		m_Counter = GetSubUnitCounter();
	}
	void TearDown() override
	{
		GetSubUnitDataBase().Clear();
		SetSubUnitCounter(m_Counter);
	}

	// A sub-unit of the class the block's type asks for, read from the block's statements.
	static std::unique_ptr<CSubUnit> Read(const std::string& statements, bool ship = false)
	{
		// The flag picks the class before anything is read, and the type named in the statements
		// does not change it. A block of a naval type therefore needs ship = true.
		std::unique_ptr<CSubUnit> subUnit = ship ? std::unique_ptr<CSubUnit>(new CShip) : std::unique_ptr<CSubUnit>(new CRegiment);
		DefsTest::ReadFields(*subUnit, statements);
		return subUnit;
	}

	// The game's sub-unit counter as it stood before the test.
	int m_Counter = 0;
};
} // namespace

// What a sub-unit writes it reads back the same, in text and in binary.
TEST_F(SubUnitSaves, WrittenBlockReadsBackTheSame)
{
	const std::string block = "id = { id = 9000 type = 41 } name = \"1st Brigade\" type = infantry_brigade organisation = 20.500"
	                          " strength = 2.250 highest = 2.750 experience = 12.125 is_reserve = yes pride = yes";
	const std::unique_ptr<CSubUnit> first = Read(block);
	EXPECT_EQ(first->GetName(), CString("1st Brigade"));
	EXPECT_EQ(first->GetDefinition().GetKey(), CString("infantry_brigade"));
	EXPECT_EQ(first->GetStrength(), CFixedPoint(2.25));
	EXPECT_EQ(first->GetHighest(), CFixedPoint(2.75));
	EXPECT_EQ(first->GetOrganisation(), CFixedPoint(20.5));
	EXPECT_TRUE(first->IsReserve());
	EXPECT_TRUE(first->IsPride());
	// CID takes the type first and the number second, the reverse of the order in the written
	// block.
	EXPECT_EQ(first->GetId(), CID(41, 9000));
	for (const bool binary : {false, true})
	{
		// Compares the whole written block instead of single getters, so a field that is written
		// but not read back, or read back changed, shows up as a difference.
		const std::string written = DefsTest::WrittenFields(*first, binary);
		std::unique_ptr<CSubUnit> second(new CRegiment);
		DefsTest::ReadFields(*second, written, binary);
		EXPECT_EQ(DefsTest::WrittenFields(*second, binary), written) << binary;
	}
	const std::string text = DefsTest::WrittenFields(*first);
	// The keys in their written order; the flags only when set.
	const char* const order[] = {"id", "name", "type", "organisation", "strength", "highest", "experience", "is_reserve", "pride"};
	// Each search starts where the previous key was found, so a key that comes too early is missed
	// and fails the test. It also means that "type=" is looked for after the name and cannot match
	// the type inside the id block.
	size_t at = 0;
	for (const char* key : order)
	{
		const size_t found = text.find(std::string(key) + "=", at);
		ASSERT_NE(found, std::string::npos) << key << " in " << text;
		at = found;
	}
	// A brigade with nothing but a type leaves the optional keys out altogether instead of writing
	// them as no or empty.
	const std::string plain = DefsTest::WrittenFields(*Read("type = infantry_brigade"));
	EXPECT_EQ(plain.find("is_reserve"), std::string::npos);
	EXPECT_EQ(plain.find("pride"), std::string::npos);
	EXPECT_EQ(plain.find("builder"), std::string::npos);
	EXPECT_EQ(plain.find("sunk_by"), std::string::npos);
	EXPECT_EQ(plain.find("home"), std::string::npos);
}

// Values from a file are brought into their ranges when read.
TEST_F(SubUnitSaves, StrengthAndOrganisationAreClampedWhenRead)
{
	struct SCase
	{
		const char* values;
		CFixedPoint strength;
		CFixedPoint organisation;
	};
	// Strength is held between 0 and the type's maximum of 3, organisation between 0 and 1000. The
	// type's default_organisation of 30 is no limit here: 45 and 250 are both kept.
	const SCase cases[] = {
		{"strength = 9 organisation = -4", CFixedPoint(3), CFixedPoint()},
		{"strength = -1 organisation = 2500", CFixedPoint(), CFixedPoint(1000)},
		{"strength = 2 organisation = 250", CFixedPoint(2), CFixedPoint(250)},
		{"strength = 1.5 organisation = 45", CFixedPoint(1.5), CFixedPoint(45)},
	};
	for (const SCase& test : cases)
	{
		const std::unique_ptr<CSubUnit> subUnit = Read(std::string("type = infantry_brigade ") + test.values);
		EXPECT_EQ(subUnit->GetStrength(), test.strength) << test.values;
		EXPECT_EQ(subUnit->GetOrganisation(), test.organisation) << test.values;
		EXPECT_GE(subUnit->GetHighest(), subUnit->GetStrength()) << test.values;
	}
}

// The highest strength is the one read, raised to the clamped strength: a brigade of the
// order of battle (no strength given, so full) stands at its full strength and is no
// shattered remnant of a 100-point one, which would bar it from enemy ground for good.
TEST_F(SubUnitSaves, HighestStrengthReadIsRaisedOnlyToTheClampedStrength)
{
	struct SCase
	{
		const char* values;
		CFixedPoint strength;
		CFixedPoint highest;
	};
	// A highest of 2.75 is above the strength of 1.5 and stays; a highest of 1 is below the
	// strength of 2 and is raised to it. With strength = 9 the highest becomes 3, since the
	// strength is clamped before the two are compared.
	const SCase cases[] = {
		{"", CFixedPoint(3), CFixedPoint(3)},
		{"strength = 9", CFixedPoint(3), CFixedPoint(3)},
		{"strength = 1.5", CFixedPoint(1.5), CFixedPoint(1.5)},
		{"strength = 1.5 highest = 2.75", CFixedPoint(1.5), CFixedPoint(2.75)},
		{"strength = 2 highest = 1", CFixedPoint(2), CFixedPoint(2)},
	};
	for (const SCase& test : cases)
	{
		const std::unique_ptr<CSubUnit> subUnit = Read(std::string("type = infantry_brigade ") + test.values);
		EXPECT_EQ(subUnit->GetStrength(), test.strength) << test.values;
		EXPECT_EQ(subUnit->GetHighest(), test.highest) << test.values;
	}
}

TEST_F(SubUnitSaves, UnknownTypeIsReportedAndLeavesNoType)
{
	// The capture has to exist before the read, which is when the error is logged.
	CCapturedLog log;
	const std::unique_ptr<CSubUnit> subUnit = Read("type = flying_castle strength = 2");
	EXPECT_FALSE(subUnit->IsTypeKnown());
	// The strength in the block does not help: without a type the maximum falls back to its floor
	// of 0.001.
	EXPECT_EQ(subUnit->GetMaxStrength(), CFixedPoint::FromRaw(1));
	const std::vector<std::string> errors = log.Lines(LOG_ERROR);
	// Stops the test when the count is wrong, because the next line reads the first element.
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "Unknown sub-unit type 'flying_castle' in test.txt:1\n");
	EXPECT_TRUE(Read("type = infantry_brigade")->IsTypeKnown());
}

// Read ids keep the game's counter above them; a block without one takes the counter's.
TEST_F(SubUnitSaves, IdsKeepTheCounterAboveThem)
{
	// A low start makes the steps visible: id 500 lifts the counter to 501, id 7 leaves it there,
	// and a block without an id takes 501 and moves the counter on to 502.
	SetSubUnitCounter(10);
	const std::unique_ptr<CSubUnit> high = Read("id = { id = 500 type = 41 } type = infantry_brigade");
	EXPECT_EQ(high->GetId(), CID(41, 500));
	EXPECT_EQ(GetSubUnitCounter(), 501);
	const std::unique_ptr<CSubUnit> low = Read("id = { id = 7 type = 41 } type = infantry_brigade");
	EXPECT_EQ(GetSubUnitCounter(), 501);
	const std::unique_ptr<CSubUnit> fresh = Read("type = infantry_brigade");
	EXPECT_EQ(fresh->GetId(), CID(41, 501));
	EXPECT_EQ(GetSubUnitCounter(), 502);
	// The highest id of all (an edited save's) is kept and leaves the counter, for the
	// sub-unit and for a unit alike.
	const std::unique_ptr<CSubUnit> highest = Read("id = { id = 2147483647 type = 41 } type = infantry_brigade");
	// The counter is meant to stand one above the ids read, but one above 2147483647 does not fit
	// in an int, so this id is kept without moving the counter.
	EXPECT_EQ(highest->GetId(), CID(41, 2147483647));
	EXPECT_EQ(GetSubUnitCounter(), 502);
	CArmy army;
	army.SetId(CID(CUnit::ID_TYPE, 2147483647));
	EXPECT_EQ(GetSubUnitCounter(), 502);
	// One less is the largest id that can still move the counter, which then stands at its last
	// value, 2147483647. Units and sub-units share this one counter.
	army.SetId(CID(CUnit::ID_TYPE, 2147483646));
	EXPECT_EQ(GetSubUnitCounter(), 2147483647);
}

// A counter at its end stays there; new units and sub-units take numbers nothing holds.
TEST_F(SubUnitSaves, ACounterAtItsEndNeverWrapsIntoTakenIds)
{
	// The registry belongs to the whole program. The test starts it if nobody has, and shuts it
	// down only in that case, so a registry that was already running is left alone.
	const bool started = !IsIdRegistryInitialised();
	if (started)
		InitIdRegistry(0, 0);
	const std::unique_ptr<CSubUnit> first = Read("id = { id = 1 type = 41 } type = infantry_brigade");
	CArmy highest;
	// Brings the counter to its end in one step; the first sub-unit holds id 1, the number next to
	// where a wrapped counter might start again.
	highest.SetId(CID(CUnit::ID_TYPE, 2147483646));
	ASSERT_EQ(GetSubUnitCounter(), 2147483647);

	const std::unique_ptr<CSubUnit> fresh = Read("type = infantry_brigade");
	CArmy army;
	army.AssignNewId();
	EXPECT_EQ(GetSubUnitCounter(), 2147483647);
	std::vector<int32_t> taken = {first->GetId().id, highest.GetId().id, fresh->GetId().id, army.GetId().id};
	// The first two entries are the ids set by hand, so the checks begin at the third. A new id
	// must occur once among the four and lie strictly between the two taken ones.
	for (size_t at = 2; at < taken.size(); ++at)
	{
		EXPECT_EQ(std::count(taken.begin(), taken.end(), taken[at]), 1) << taken[at];
		EXPECT_GT(taken[at], 1);
		EXPECT_LT(taken[at], 2147483646);
	}
	// A free number is not enough: the new objects must also be found in the registry under the
	// ids they were given.
	EXPECT_EQ(FindObjectById(fresh->GetId()), fresh.get());
	EXPECT_EQ(FindObjectById(army.GetId()), &army);
	if (started)
		ShutdownIdRegistry();
}

TEST_F(SubUnitSaves, SunkByAndCombatTargetAreLookedUpById)
{
	// The getters for target and sinker find their object through the id registry, so it has to be
	// running before the ships are read.
	const bool started = !IsIdRegistryInitialised();
	if (started)
		InitIdRegistry(0, 0);
	const std::unique_ptr<CSubUnit> target = Read("id = { id = 8100 type = 41 } type = destroyer", true);
	const std::unique_ptr<CSubUnit> ship = Read("id = { id = 8101 type = 41 } type = destroyer", true);
	EXPECT_EQ(ship->GetCombatTarget(), nullptr);
	ship->SetCombatTarget(target.get());
	EXPECT_EQ(ship->GetCombatTarget(), target.get());
	ship->SetSunkBy(target.get());
	EXPECT_EQ(ship->GetSunkBy(), target.get());
	const std::string written = DefsTest::WrittenFields(*ship);
	EXPECT_NE(written.find("sunk_by"), std::string::npos);
	// Passing null clears the stored id too, so no later lookup can bring the old target back.
	ship->SetCombatTarget(nullptr);
	EXPECT_EQ(ship->GetCombatTarget(), nullptr);
	EXPECT_TRUE(ship->GetCombatTargetId().IsNull());
	if (started)
		ShutdownIdRegistry();
}

// An upgrade keeps the levels of the technologies both types share and starts the
// others at 0; the level sum follows.
TEST(SubUnit, ChangeDefinitionKeepsSharedComponentLevels)
{
	// The types and the regiment's components hold plain pointers to these technologies. They are
	// declared first so that they are destroyed last.
	const CTechnology guns(CString("test_guns"), 1);
	const CTechnology armour(CString("test_armour"), 2);
	const CTechnology engines(CString("test_engines"), 3);
	const CTechnology radios(CString("test_radios"), 4);
	const auto light = MakeType("test_light", "type = land max_strength = 3");
	light->AddComponent(&guns);
	light->AddComponent(&armour);
	light->AddComponent(&engines);
	const auto heavy = MakeType("test_heavy", "type = land max_strength = 2");
	// The shared technologies stand in other places than in the light type, and radios comes
	// between them. Levels carried over by position instead of by technology would end up on the
	// wrong components.
	heavy->AddComponent(&armour);
	heavy->AddComponent(&radios);
	heavy->AddComponent(&guns);

	CRegiment regiment;
	regiment.SetDefinition(*light);
	ASSERT_EQ(regiment.GetComponents().size(), 3u);
	regiment.GetComponents()[0].m_Level = 2;
	regiment.GetComponents()[1].m_Level = 3;
	regiment.GetComponents()[1].m_Progress = CFixedPoint(0.5);
	regiment.GetComponents()[2].m_Level = 4;
	// The levels above were written straight into the components, which leaves the level sum
	// behind. This call brings it up to 2 + 3 + 4 = 9.
	regiment.UpdateDefinition(true);
	EXPECT_EQ(regiment.GetLevelSum(), 9);
	regiment.SetStrength(CFixedPoint(3));

	regiment.ChangeDefinition(*heavy);
	EXPECT_EQ(regiment.GetDefinition().GetKey(), CString("test_heavy"));
	const std::vector<CSubUnit::SComponent>& components = regiment.GetComponents();
	ASSERT_EQ(components.size(), 3u);
	EXPECT_EQ(components[0].m_pTechnology, &armour);
	EXPECT_EQ(components[0].m_Level, 3);
	EXPECT_EQ(components[0].m_Progress, CFixedPoint(0.5));
	EXPECT_EQ(components[1].m_pTechnology, &radios);
	EXPECT_EQ(components[1].m_Level, 0);
	EXPECT_EQ(components[2].m_pTechnology, &guns);
	EXPECT_EQ(components[2].m_Level, 2);
	// 3 for armour, 0 for radios and 2 for guns; the 4 levels of engines are gone with that
	// component. ChangeDefinition renews the sum itself, with no further UpdateDefinition.
	EXPECT_EQ(regiment.GetLevelSum(), 5);
	// The new type's smaller maximum lowers the strength.
	EXPECT_EQ(regiment.GetStrength(), CFixedPoint(2));
}

// A component's level from a save is kept within the range of a country's levels: an
// edited save's 2147483647 had overflowed the level sum and the type's scaled changes.
TEST_F(SubUnitSaves, ComponentLevelsAreKeptInTheRangeOfTechnologyLevels)
{
	CTechnologyDataBase::GetInstance().Clear();
	CMemorySource technologies("test_guns = { id = 5 start_year = 1900 }\n", false, "t.txt");
	CTechnologyDataBase::GetInstance().LoadTechnologyFile(technologies.Reader(), CString("t.txt"));
	const auto type = MakeType("test_gunned", "type = land max_strength = 3");
	// The component is the database's own entry, and its key is the one under which the blocks
	// below give the level. The database must therefore stay loaded until the last block is read.
	type->AddComponent(CTechnologyDataBase::GetInstance().FindTechnology("test_guns"));
	// Too high a level falls to the maximum and a negative one rises to 0, while 3 and 2147483 are
	// within the range and stay. With a single component the level sum equals its level.
	const std::pair<const char*, int> cases[] = {
		{"2147483647", CTechnologyStatus::MAXIMUM_LEVEL}, {"-4", 0}, {"3", 3}, {"2147483", 2147483}};
	for (const auto& [written, level] : cases)
	{
		CRegiment regiment;
		regiment.SetDefinition(*type);
		DefsTest::ReadFields(regiment, std::string("test_guns = { ") + written + " 0.500 }");
		ASSERT_EQ(regiment.GetComponents().size(), 1u);
		EXPECT_EQ(regiment.GetComponents()[0].m_Level, level) << written;
		EXPECT_EQ(regiment.GetLevelSum(), level) << written;
	}
	CTechnologyDataBase::DestroyInstance();
}

// Air groups saved on a carrier come back below its fleet, based on the ship and listed
// with the country's units.
TEST_F(SubUnitSaves, ShipBlockWithAirBlocksCreatesAirGroupsBelowTheFleet)
{
	CCountry* country = CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	ASSERT_NE(country, nullptr);
	// The country is shared with other tests and may own units already, so the test counts the
	// difference and not the total.
	const int unitsBefore = country->GetUnits().GetSize();
	CNavy fleet;
	fleet.SetOwner(country->GetTag());
	auto ship = std::make_unique<CShip>();
	ship->SetOwner(country->GetTag());
	// The ship has to be in its fleet before the block is read, since the air groups are hung
	// below that fleet during the read. A ship in no unit drops them, as the next test shows.
	ship->SetUnit(&fleet);
	DefsTest::ReadFields(*ship, "type = destroyer air = { name = \"First\" } air = { name = \"Second\" }");

	ASSERT_EQ(ship->GetCarrierBase().GetUnits().GetSize(), 2);
	EXPECT_EQ(fleet.GetChildren().size(), 2u);
	EXPECT_EQ(country->GetUnits().GetSize(), unitsBefore + 2);
	// Keeps the pointers for the clean-up, because the ship's base is emptied before the groups
	// are deleted.
	std::vector<CUnit*> groups;
	for (CUnit* air : ship->GetCarrierBase().GetUnits())
	{
		EXPECT_TRUE(air->IsAir());
		EXPECT_EQ(air->GetParent(), &fleet);
		EXPECT_EQ(air->GetOwner(), country->GetTag());
		// Based on the ship itself, so no airfield is looked for after the read.
		EXPECT_TRUE(air->IsBasedOnCarrier());
		EXPECT_EQ(air->GetUnitBase(), &ship->GetCarrierBase());
		groups.push_back(air);
	}
	// The ship writes them back, one "air" block each.
	const std::string written = DefsTest::WrittenFields(*ship);
	EXPECT_NE(written.find("air="), std::string::npos);
	// The second search starts one character past the first match, so it cannot find the same
	// block again.
	EXPECT_NE(written.find("air=", written.find("air=") + 1), std::string::npos);

	// The groups are taken out of the ship's base and the country's list before they are deleted,
	// so neither is left with a pointer to freed memory.
	ship->GetCarrierBase().Clear();
	for (CUnit* air : groups)
	{
		country->RemoveUnit(air);
		delete air;
	}
	EXPECT_EQ(country->GetUnits().GetSize(), unitsBefore);
}

// A ship in no unit reads its air blocks and keeps nothing of them.
TEST_F(SubUnitSaves, LooseShipDropsItsAirBlocks)
{
	auto ship = std::make_unique<CShip>();
	DefsTest::ReadFields(*ship, "type = destroyer air = { name = \"Lost\" }");
	EXPECT_EQ(ship->GetCarrierBase().GetUnits().GetSize(), 0);
	// Only the air blocks are dropped; the rest of the ship's block is read as usual.
	EXPECT_TRUE(ship->IsTypeKnown());
}

TEST_F(SubUnitSaves, ShipsConsumeAsTheyAreAndBrigadesByStrength)
{
	// Replaces the fixture's types with ones that consume something. This must come before any
	// sub-unit is read, because the type is looked up during the read.
	GetSubUnitDataBase().Clear();
	CMemorySource source("infantry_brigade = { type = land max_strength = 4 supply_consumption = 1 fuel_consumption = 0.5 }\n"
	                     "destroyer = { type = naval max_strength = 2 supply_consumption = 1 fuel_consumption = 2 }\n",
	                     false, "units.txt");
	GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
	const std::unique_ptr<CSubUnit> brigade = Read("type = infantry_brigade strength = 2");
	// The brigade stands at 2 of 4, so it uses half of its type's values: 0.5 of 1 supply and 0.25
	// of 0.5 fuel. The ship below is also at half strength but uses the full 1 and 2.
	EXPECT_EQ(brigade->GetSupplyConsumption(true), CFixedPoint(0.5));
	EXPECT_EQ(brigade->GetFuelConsumption(true), CFixedPoint(0.25));
	const std::unique_ptr<CSubUnit> ship = Read("type = destroyer strength = 1", true);
	EXPECT_EQ(ship->GetSupplyConsumption(true), CFixedPoint(1));
	EXPECT_EQ(ship->GetFuelConsumption(true), CFixedPoint(2));
}

// A sub-unit in no unit cannot be reinforced and has no estimate.
TEST_F(SubUnitSaves, LooseSubUnitIsNotReinforced)
{
	// At 1 of 3 the brigade has room to grow, so the refusal comes from its having no unit and not
	// from its being full.
	const std::unique_ptr<CSubUnit> brigade = Read("type = infantry_brigade strength = 1");
	EXPECT_FALSE(brigade->CanReinforce());
	EXPECT_EQ(brigade->GetReinforcementEstimate(), CFixedPoint());
}

TEST(SubUnitValues, OrganisationRegainFollowsMoraleAndStopsAtTheMaximum)
{
	struct SCase
	{
		CFixedPoint rate;
		CFixedPoint before;
		CFixedPoint after;
	};
	// default_morale 0.3: one hour at rate 1 gives 0.06.
	const SCase cases[] = {
		{CFixedPoint(-1), CFixedPoint(10), CFixedPoint(9.94)},
		{CFixedPoint(1), CFixedPoint(10), CFixedPoint(10.06)},
		{CFixedPoint(1), CFixedPoint(29.99), CFixedPoint(30)},
		{CFixedPoint(-1), CFixedPoint(0.05), CFixedPoint()},
	};
	const auto type = MakeType("regain_test", "type = land max_strength = 3 default_organisation = 30 default_morale = 0.3");
	for (const SCase& test : cases)
	{
		const std::unique_ptr<CSubUnit> regiment = MakeSubUnit(*type, CFixedPoint(3), test.before);
		// The return value is the maximum organisation, not the new value or the amount gained; it
		// is 30 in all four cases, whatever the rate.
		EXPECT_EQ(regiment->RegainOrganisation(test.rate), CFixedPoint(30));
		EXPECT_EQ(regiment->GetOrganisation(), test.after) << test.rate.Get() << " " << test.before.Get();
	}
}

TEST(SubUnitValues, DetectionDistanceOfALooseSubUnitIsTheTypes)
{
	// The type's distance of 0.5 comes out as 50, a hundred times as much. The strength of 1 out
	// of 3 does not reduce it.
	const auto type = MakeType("radar_test", "type = naval max_strength = 3 distance = 0.5");
	EXPECT_EQ(MakeSubUnit(*type, CFixedPoint(1))->GetDetectionDistance(), CFixedPoint(50));
}
