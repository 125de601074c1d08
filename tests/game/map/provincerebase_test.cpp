// Units based in a province that changes hands in the sample game: Germany's fighter group
// stands at Berlin's airfield (province 14). When an enemy takes Berlin the group flies to
// the nearest other airfield of its side, or leaves the game when there is none; a capture
// by a country that is no enemy of the group leaves it where it is.

#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "orders/order.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace SampleGame;

namespace
{
constexpr int BERLIN = 14;
constexpr int RUHR = 15;
constexpr int EAST_PRUSSIA = 18;

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

bool IsPendingDeletion(const CUnit& unit)
{
	const auto& pending = GetCurrentGameState()->GetPendingDeletions();
	return std::find(pending.begin(), pending.end(), unit.GetId()) != pending.end();
}
}  // namespace

TEST(ProvinceRebase, BasedUnitsLeaveAnAirfieldTakenByTheirEnemy)
{
	struct SCase
	{
		const char* name;
		const char* taker;
		bool otherAirfields;   // Germany has airfields at the Ruhr and in East Prussia too
		int base;              // the group's base afterwards: -1 the nearer of the two
		bool deleted;
	};
	const SCase cases[] = {
	    {"an enemy takes it: to the nearest airfield", "SOV", true, -1, false},
	    {"an enemy takes it, no airfield left: the group goes", "SOV", false, 0, true},
	    {"a vassal takes it: the group stays", "ITA", true, BERLIN, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CTempFolder folder("zorv-province-rebase");
		CSampleGame game(CopyData(folder));
		ASSERT_TRUE(game.StartNew());
		CProvince& berlin = *game.GetMap().GetProvince(BERLIN);
		ASSERT_FALSE(berlin.GetAirBaseUnits()->GetUnits().IsEmpty());
		CUnit* group = berlin.GetAirBaseUnits()->GetUnits().GetHeadData();
		ASSERT_TRUE(group->IsAir());
		ASSERT_EQ(group->GetLocationProvince(), &berlin);

		// East Prussia is listed first, so that the nearer airfield wins, not the first.
		CCountry& germany = *Tag("GER").GetCountry();
		int nearer = 0;
		if (c.otherAirfields)
		{
			germany.GetAirBases().AddTail(EAST_PRUSSIA);
			germany.GetAirBases().AddTail(RUHR);
			const int toRuhr = berlin.GetDistanceToId(RUHR);
			const int toPrussia = berlin.GetDistanceToId(EAST_PRUSSIA);
			ASSERT_NE(toRuhr, toPrussia);
			nearer = toRuhr < toPrussia ? RUHR : EAST_PRUSSIA;
		}

		berlin.SetController(Tag(c.taker), GetCurrentGameState()->GetCurrentDate(), true, false, true);
		const int expected = c.base < 0 ? nearer : c.base;
		EXPECT_EQ(group->GetBase(), expected);
		EXPECT_EQ(IsPendingDeletion(*group), c.deleted);
		const bool moved = c.base < 0;
		const COrder* order = group->GetOrder();
		EXPECT_EQ(order != nullptr && order->GetOrderType() == GetKeywordId("rebase_air"), moved);
		if (moved)
		{
			EXPECT_EQ(order->GetProvince(), nearer);
			EXPECT_TRUE(berlin.GetAirBaseUnits()->GetUnits().IsEmpty());
		}
	}
}
