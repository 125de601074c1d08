// Bases of fleets: the base a save names and the nearest base of the owner.

#include "../map/areatesthelpers.h"
#include "../../common/logcapture.h"

#include "core/random.h"
#include "log/logstream.h"
#include "map/unitbaseprovince.h"
#include "units/unit.h"

#include <gtest/gtest.h>

using namespace AreaTest;

TEST(UnitBases, AFleetNamingAProvinceWithoutNavalBaseLogsItAndThenTakesTheNearestOfItsOwner)
{
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GGG");
	CNavy fleet;
	fleet.SetOwner(TagOf('G'));
	fleet.SetName(CString("1st Fleet"));
	fleet.SetLocation(&world.Province(2));
	{
		CCapturedLog log;
		fleet.ReadBase(2);
		EXPECT_EQ(log.Count(LOG_ERROR, "Unit 1st Fleet can not find NAVAL base at 2"), 1);
	}
	EXPECT_EQ(fleet.GetUnitBase(), nullptr);

	// Two candidates at the same distance: the first of the owner's list wins.
	CountryOf('G').GetNavalBases().AddTail(3);
	CountryOf('G').GetNavalBases().AddTail(1);
	fleet.FindNearestBase();
	EXPECT_EQ(fleet.GetUnitBase(), world.Province(3).GetNavalBaseUnits());
	EXPECT_TRUE(world.Province(3).GetNavalBaseUnits()->GetUnits().Contains(&fleet));
	// A fleet with a base keeps it.
	CountryOf('G').GetNavalBases().AddHead(2);
	fleet.FindNearestBase();
	EXPECT_EQ(fleet.GetUnitBase(), world.Province(3).GetNavalBaseUnits());

	fleet.JoinBase(nullptr);
	EXPECT_FALSE(world.Province(3).GetNavalBaseUnits()->GetUnits().Contains(&fleet));
	CountryOf('G').GetNavalBases().RemoveAll();
	fleet.SetLocation(nullptr);
}

TEST(UnitRetreat, TheRetreatBonusComesFromTheGameRandomOneDrawPerLandCandidate)
{
	// Province 1 between 2 and 3, all German: both score 1.0 from their German neighbour.
	CAreaWorld world(3, {{1, 2}, {1, 3}});
	world.Control("GGG");
	CAreaWorld::Build();
	CArmy army;
	army.SetOwner(TagOf('G'));
	army.SetLocation(&world.Province(1));
	EXPECT_EQ(army.ChooseRetreatProvince(false), &world.Province(2)) << "of equal scores the first stays";

	SetGameRandomSeed(3);
	SeedGameRandom();
	const bool bonus2 = (static_cast<unsigned>(GetRandomInteger(0, 0)) & 1u) != 0;
	const bool bonus3 = (static_cast<unsigned>(GetRandomInteger(0, 0)) & 1u) != 0;
	SetGameRandomSeed(3);
	SeedGameRandom();
	const CProvince* chosen = army.ChooseRetreatProvince(true);
	EXPECT_EQ(GetGameRandomCount(), 2);
	EXPECT_EQ(chosen, bonus3 && !bonus2 ? &world.Province(3) : &world.Province(2));
	army.SetLocation(nullptr);
}
