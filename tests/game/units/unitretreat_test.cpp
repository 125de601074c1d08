// Bases of fleets: the base a save names and the nearest base of the owner.

#include "../map/areatesthelpers.h"
#include "../../common/logcapture.h"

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
