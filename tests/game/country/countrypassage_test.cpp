// The movement rule at a sea passage: closed to the enemies of the blocker's controller,
// even where the country could otherwise go.

#include "../map/areatesthelpers.h"

#include "defs/defines.h"

#include <gtest/gtest.h>

using namespace AreaTest;

TEST(CountryPassage, ABlockedPassageIsRefusedEvenWhereTheCountryMayGo)
{
	// Province 1 is the strait (a sea province), province 2 its blocker, province 3 a
	// land passage GER owns, blocked by province 4.
	CDefines::DestroyInstance();
	DefsTest::ReadFields(*CDefines::GetInstance(), "map = { 1 2 0 0 0 0 0 0 3 4 }");
	CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	world.Province(1).GetTemplate()->SetLand(false);
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Relate('I', 'G', "alliance");
	CAreaWorld::Relate('I', 'F', "war");
	world.Control(".FGF");
	struct SCase
	{
		char m_Mover;
		int m_Province;
		bool m_Allowed;
		const char* m_What;
	};
	const SCase cases[] = {
		{'G', 1, false, "the strait, its blocker held by an enemy"},
		{'E', 1, true, "the strait for a country at peace with the blocker"},
		{'F', 1, true, "the strait for the blocker's own controller"},
		{'G', 3, false, "its own land, a passage blocked by an enemy"},
		{'I', 3, false, "an ally's land, the passage blocked for the ally"},
		{'E', 3, false, "a neutral's land without access"},
		{'F', 3, true, "land of the country at war with it"},
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(CountryOf(entry.m_Mover).CanMoveInto(&world.Province(entry.m_Province)), entry.m_Allowed) << entry.m_What;
	CDefines::DestroyInstance();
}

// Over land through owner areas: the same area needs no search; the access search opens
// the areas the country may enter, the safe one closes enemy areas as well.
TEST(CountryPassage, ReachOverLandThroughAreasTheCountryMayEnter)
{
	CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
	world.Control("GGFGG.");
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	EXPECT_TRUE(germany.CanReachOverLand(&world.Province(1), &world.Province(2), 0, true));
	EXPECT_FALSE(germany.CanReachOverLand(&world.Province(1), &world.Province(6), 0, false)) << "no area";
	EXPECT_FALSE(germany.CanReachOverLand(&world.Province(6), &world.Province(1), 0, false)) << "no area";
	EXPECT_FALSE(germany.CanReachOverLand(&world.Province(1), &world.Province(5), 0, false)) << "a neutral between";
	CAreaWorld::Relate('G', 'F', "war");
	EXPECT_TRUE(germany.CanReachOverLand(&world.Province(1), &world.Province(5), 0, false)) << "through the enemy";
	EXPECT_FALSE(germany.CanReachOverLand(&world.Province(1), &world.Province(5), 0, true)) << "safe: not through the enemy";
	EXPECT_FALSE(germany.CanReachOverLand(nullptr, &world.Province(5), 0, false));
}

TEST(CountryPassage, TradeNeedsConvoysUnlessNeighboursOrBorderingCapitalAreas)
{
	CAreaWorld world(6, {{1, 2}, {2, 3}, {4, 5}});
	world.Control("GGFEE.");
	CAreaWorld::Build();
	CountryOf('G').SetActingCapital(1);
	CountryOf('F').SetActingCapital(3);
	CountryOf('E').SetActingCapital(5);
	CountryOf('U').SetActingCapital(6);  // no owner area
	EXPECT_FALSE(CountryOf('G').NeedConvoyToTradeWith(TagOf('F'))) << "bordering capital areas";
	EXPECT_TRUE(CountryOf('G').NeedConvoyToTradeWith(TagOf('E'))) << "apart";
	EXPECT_TRUE(CountryOf('G').NeedConvoyToTradeWith(TagOf('U'))) << "a capital without an area";
	EXPECT_TRUE(CountryOf('G').NeedConvoyToTradeWith(TagOf('I'))) << "no capital";
	// A neighbour never needs convoys, even across the sea.
	CountryOf('G').AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf('E').GetIndex())] = 1;
	EXPECT_FALSE(CountryOf('G').NeedConvoyToTradeWith(TagOf('E')));
	for (char letter : {'G', 'F', 'E', 'U'})
		CountryOf(letter).SetActingCapital(0);
}
