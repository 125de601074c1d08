// Sub-units: brigades, ships and wings.

#include "map/unitbaseprovince.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"

#include <gtest/gtest.h>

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
