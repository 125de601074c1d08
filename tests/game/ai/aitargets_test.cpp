// The cost and score rules of the theatre targets, and the enemy base list's order.
#include "ai/aitargets.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> Provinces(const CProvinceFloatList& list)
{
	std::vector<int> out;
	for (const CProvinceFloat* record : list)
		out.push_back(record->GetProvinceId());
	return out;
}

TEST(AIEnemyBases, HighestFirstAndEqualScoresInScoringOrder)
{
	CProvinceFloatList list;
	list.InsertByScore(new CProvinceFloat(1, 100.0f));
	list.InsertByScore(new CProvinceFloat(2, 1100.0f));
	list.InsertByScore(new CProvinceFloat(3, 100.0f));
	list.InsertByScore(new CProvinceFloat(4, 110.0f));
	list.InsertByScore(new CProvinceFloat(5, 1100.0f));
	list.InsertByScore(new CProvinceFloat(6, 10.0f));
	EXPECT_EQ(Provinces(list), (std::vector<int>{2, 5, 4, 1, 3, 6}));
}

TEST(AIEnemyBases, ProvinceScore)
{
	// An army of any country in the province: 0 whatever the bases.
	EXPECT_EQ(GetBaseProvinceScore(true, 10, 10.0, true), 0.0f);
	// 100 per whole naval level, 10 per air level with its fraction, 1000 for a supply source.
	EXPECT_FLOAT_EQ(GetBaseProvinceScore(false, 2, 1.5, false), 215.0f);
	EXPECT_FLOAT_EQ(GetBaseProvinceScore(false, 0, 0.0, true), 1000.0f);
}

TEST(AITheatreTargets, FleetCostFavoursTheCapitalTheatreFiveFold)
{
	// One base of level 2 at 400 against the capital's theatre's at 1999: a fifth of
	// 1999 is cheaper; at 2000 the two cost the same (the first agent keeps a tie).
	const double near = GetFleetCost(0, 3, true, 2.0, 400.0, 1, false);
	EXPECT_LT(GetFleetCost(0, 3, true, 2.0, 1999.0, 1, true), near);
	EXPECT_DOUBLE_EQ(GetFleetCost(0, 3, true, 2.0, 2000.0, 1, true), near);
	EXPECT_GT(GetFleetCost(0, 3, true, 2.0, 1999.0, 1, false), near);
	// Crowding: 10 ships hunted already and 2 more over 3 levels make 4 per level.
	EXPECT_DOUBLE_EQ(GetFleetCost(10, 2, true, 3.0, 600.0, 2, false), 4.0 * 300.0);
	// A partner's fleet has no crowding term.
	EXPECT_DOUBLE_EQ(GetFleetCost(10, 2, false, 3.0, 600.0, 2, false), 300.0);
	// Without a base in reach or below one level: no cost.
	EXPECT_EQ(GetFleetCost(0, 1, true, 0.5, 100.0, 1, false), AI_TARGET_NO_COST);
	EXPECT_EQ(GetFleetCost(0, 1, true, 2.0, 0.0, 0, false), AI_TARGET_NO_COST);
}

TEST(AITheatreTargets, ConvoyRouteCost)
{
	// Load 30 + 10 wanted over 20 and 1 level: k = 2; 900 summed over 3 bases = 300.
	EXPECT_DOUBLE_EQ(GetConvoyRouteCost(30, 10, 1.0, 900.0, 3), 600.0);
	// A small load raises k to 1.
	EXPECT_DOUBLE_EQ(GetConvoyRouteCost(0, 5, 4.0, 900.0, 3), 300.0);
}
}  // namespace
