// The country's accessors: overlord, sliders by index, daily pools, records by index.

#include "countrytesthelpers.h"

#include "country/distributionsetting.h"

#include <set>

using namespace CountryTest;

TEST_F(CountryFixture, AccessorsAnswerByIndexAndDefault)
{
	CCountry& country = Country("GER");
	// No overlord: the empty tag, index 0.
	EXPECT_STREQ(country.GetOverlord().GetTag(), "---");
	EXPECT_EQ(country.GetOverlord().GetIndex(), 0);
	EXPECT_FALSE(country.IsSubject());
	EXPECT_FALSE(country.HasOverlord());

	// dynamic_cast gives null for a null pointer as well as for another type, so these two lines
	// prove both that slot 3 is filled and which kind of setting it holds. The two lists differ in
	// length: index 4 is already past the end for leadership.
	EXPECT_NE(dynamic_cast<const CDistributeReinforcement*>(country.GetProductionDistributionAt(3)), nullptr);
	EXPECT_NE(dynamic_cast<const CDistributeResearch*>(country.GetLeadershipDistributionAt(3)), nullptr);
	EXPECT_EQ(country.GetProductionDistributionAt(5), nullptr);
	EXPECT_EQ(country.GetLeadershipDistributionAt(4), nullptr);
	EXPECT_EQ(country.GetLeadershipDistributionAt(-1), nullptr);

	// Two entries, so index 1 answers the stored raw 2500, while 2 and -1 fall outside and must
	// answer zero.
	country.AccessTerritory().GetCoreBuildingLevels() = {0, 2500};
	EXPECT_EQ(country.GetTotalCoreBuildingLevels(1), CFixedPoint::FromRaw(2500));
	EXPECT_EQ(country.GetTotalCoreBuildingLevels(2), CFixedPoint());
	EXPECT_EQ(country.GetTotalCoreBuildingLevels(-1), CFixedPoint());

	country.AccessMissions().SetLastCancel(CKyvDate("1936.3.1"));
	EXPECT_EQ(country.GetLastMissionCancelPlusFiveYears(), CKyvDate("1941.3.1"));  // the calendar has 365-day years

	country.SetProvinceVictoryPoints(CFixedPoint(2));
	// One whole is 1000 raw units: 2 is raw 2000, and adding raw 500 to it gives 2500.
	country.AddProvinceVictoryPoints(CFixedPoint::FromRaw(500));
	EXPECT_EQ(country.GetProvinceVictoryPoints(), CFixedPoint::FromRaw(2500));
}

// The daily update empties exactly the day's trade pools, then the usage pools.
TEST_F(CountryFixture, DailyPoolResetsClearTheirPoolsOnly)
{
	CCountry& country = Country("GER");
	// The amount is pool + 1 so that pool 0 also gets something above zero.
	auto fill = [&]() {
		for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
			country.GetGoodsPool(pool).Set(0, CFixedPoint(pool + 1));
	};
	// Comparing the whole set of emptied indices catches a pool left full as well as one cleared
	// by mistake.
	auto emptied = [&]() {
		std::set<int> pools;
		for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
			if (country.GetGoodsPool(pool).IsEmpty())
				pools.insert(pool);
		return pools;
	};
	fill();
	country.ResetDailyTradePools();
	EXPECT_EQ(emptied(), (std::set<int>{CCountry::POOL_CONVOYED_IN, CCountry::POOL_CONVOYED_OUT, CCountry::POOL_TRADED_AWAY,
	                                    CCountry::POOL_TRADED_AWAY_SANS_ALLIED, 6, 7, CCountry::POOL_TRADED_FOR,
	                                    CCountry::POOL_TRADED_FOR_SANS_ALLIED}));
	// Filled again, or the trade pools emptied above would show up in the second set.
	fill();
	country.ResetDailyUsagePools();
	EXPECT_EQ(emptied(), (std::set<int>{12, CCountry::POOL_USAGE, CCountry::POOL_TO, CCountry::POOL_BACK, 20, 21, 22}));
}
