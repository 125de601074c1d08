// Sub-units: brigades, ships and wings.

#include "map/unitbaseprovince.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"

#include "../../common/memorysource.h"

#include "core/random.h"
#include "defs/defines.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A sub-unit type read from its statistics ("max_strength = 3 ...").
CSubUnitDefinition MakeType(const char* key, const std::string& statistics)
{
	CSubUnitDefinition type{CString(key), 1};
	CMemorySource source("type = { " + statistics + " }", false);
	CReader& reader = source.Reader();
	reader.ReadNext();
	type.ReadStatistics(reader);
	return type;
}

// A sub-unit of the class the type asks for, given the type and a strength and
// organisation (set within the type's maximum strength).
std::unique_ptr<CSubUnit> MakeSubUnit(const CSubUnitDefinition& type, const CFixedPoint& strength,
                                      const CFixedPoint& organisation = CFixedPoint(30))
{
	std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(type);
	subUnit->SetDefinition(type);
	subUnit->SetStrength(strength);
	subUnit->SetOrganisation(organisation);
	return subUnit;
}
} // namespace

TEST(SubUnit, ClassFollowsTheDefinitionKind)
{
	CSubUnitDefinition land(CString("land_test"), 1);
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

TEST(SubUnit, ManpowerPerStrengthByKind)
{
	EXPECT_EQ(CRegiment().GetManpowerPerStrength(), CFixedPoint(100));
	EXPECT_EQ(CShip().GetManpowerPerStrength(), CFixedPoint(1));
	EXPECT_EQ(CWing().GetManpowerPerStrength(), CFixedPoint(1));
}

TEST(SubUnit, NewSubUnitStartsFullWithNoModel)
{
	CRegiment regiment;
	EXPECT_EQ(regiment.GetStrength(), CFixedPoint(100));
	EXPECT_EQ(regiment.GetOrganisation(), CFixedPoint(100));
	EXPECT_EQ(regiment.GetExperience(), CFixedPoint());
	EXPECT_EQ(regiment.GetHistoricalModel(), -1);
	EXPECT_TRUE(regiment.GetName().IsEmpty());
	EXPECT_TRUE(regiment.GetDefinition().GetKey().IsEmpty());
	EXPECT_EQ(regiment.GetUnit(), nullptr);
}

TEST(SubUnit, ShipCarriesAnAirBase)
{
	CShip ship;
	EXPECT_TRUE(ship.GetCarrierBase().IsCarrier());
	EXPECT_EQ(ship.GetCarrierBase().GetProvince(), nullptr);
}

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

TEST(SubUnit, OrganisationHasNoUpperClamp)
{
	CRegiment regiment;
	regiment.SetOrganisation(CFixedPoint(-1));
	EXPECT_EQ(regiment.GetOrganisation(), CFixedPoint());
	regiment.SetOrganisation(CFixedPoint(500));
	EXPECT_EQ(regiment.GetOrganisation(), CFixedPoint(500));
}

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
	const SCase cases[] = {
		{CFixedPoint(-5), CFixedPoint(), CFixedPoint(1)},
		{CFixedPoint(2), CFixedPoint(2), CFixedPoint(2)},
		{CFixedPoint(7), CFixedPoint(3), CFixedPoint(3)},
	};
	const CSubUnitDefinition type = MakeType("strength_test", "max_strength = 3");
	for (const SCase& test : cases)
	{
		CRegiment regiment;
		regiment.SetDefinition(type);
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
	const SCase cases[] = {
		{"land", 200, false},
		{"land", 301, true},
		{"air", 301, true},
		{"naval", 4, true},
		{"naval", 3, false},
	};
	for (const SCase& test : cases)
	{
		const CSubUnitDefinition type = MakeType("loss_test", std::string("type = ") + test.kind + " max_strength = 100");
		std::unique_ptr<CSubUnit> subUnit = MakeSubUnit(type, CFixedPoint(3));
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
		const CSubUnitDefinition type = MakeType("apply_test", std::string("type = ") + test.kind + " max_strength = 100");
		std::unique_ptr<CSubUnit> subUnit = MakeSubUnit(type, test.strength, CFixedPoint(30));
		const CFixedPoint highest = subUnit->GetHighest();
		subUnit->AddPendingLosses(test.pendingStrength, test.pendingOrganisation);
		EXPECT_EQ(subUnit->ApplyPendingLosses(), test.manpower) << test.kind;
		EXPECT_EQ(subUnit->GetStrength(), test.strengthAfter) << test.kind;
		EXPECT_EQ(subUnit->GetOrganisation(), test.organisationAfter) << test.kind;
		EXPECT_EQ(subUnit->GetPendingStrengthLoss(), CFixedPoint());
		EXPECT_EQ(subUnit->GetPendingOrganisationLoss(), CFixedPoint());
		EXPECT_EQ(subUnit->GetHighest(), highest);
	}
}

TEST(SubUnitValues, CombatModifiersMultiplyTheFactors)
{
	CRegiment regiment;
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint());
	regiment.ClearCombatModifiers();
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint(1));
	EXPECT_EQ(regiment.GetDefenceFactor(), CFixedPoint(1));
	regiment.AddCombatModifier(3, CFixedPoint(0.5), CFixedPoint(-0.25));
	regiment.AddCombatModifier(5, CFixedPoint(1), CFixedPoint());
	EXPECT_EQ(regiment.GetAttackFactor(), CFixedPoint(3));
	EXPECT_EQ(regiment.GetDefenceFactor(), CFixedPoint(0.75));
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
	const SCase cases[] = {
		{CFixedPoint::FromRaw(100), CFixedPoint(1), true},
		{CFixedPoint::FromRaw(99), CFixedPoint(1), false},
		{CFixedPoint(3), CFixedPoint::FromRaw(999), false},
	};
	const CSubUnitDefinition type = MakeType("ready_test", "max_strength = 3");
	for (const SCase& test : cases)
		EXPECT_EQ(MakeSubUnit(type, test.strength, test.organisation)->IsCombatReady(), test.ready) << test.strength.Get();
}

namespace
{
// The defines with one military value set, all others 0; the defines are dropped again
// when the object goes.
class CMilitaryDefine
{
public:
	CMilitaryDefine(CDefines::EMilitary key, const char* value)
	{
		std::string values;
		for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_MILITARY); ++position)
			values += position == key ? std::string(value) + " " : std::string("0 ");
		CDefines::DestroyInstance();
		CMemorySource source("military = { " + values + "}", false);
		CDefines::GetInstance()->ReadBlock(source.Reader());
	}
	~CMilitaryDefine() { CDefines::DestroyInstance(); }
};
} // namespace

TEST(SubUnitValues, HitTestDrawsTwiceAndCapsTheAvoidChanceAt99)
{
	const CMilitaryDefine chance(CDefines::CHANCE_TO_AVOID_HIT_AT_NO_DEF, "150");
	const int seed = GetGameRandomSeed();
	const int64_t count = GetGameRandomCount();
	SetGameRandomSeed(77);
	SeedGameRandom();
	CSimpleRandom mirror;
	mirror.Seed(77);
	int hits = 0;
	for (int shot = 0; shot < 1000; ++shot)
	{
		mirror.GetInteger();
		const int r = mirror.GetInteger() & 0x7fffffff;
		const bool hit = CSubUnit::IsHit();
		EXPECT_EQ(hit, r % 100 == 99) << shot;
		hits += hit ? 1 : 0;
	}
	EXPECT_EQ(GetGameRandomCount(), 2000);
	EXPECT_GT(hits, 0);
	EXPECT_LT(hits, 1000);
	SetGameRandomSeed(seed);
	SetGameRandomCount(count);
	RestoreGameRandom();
}
