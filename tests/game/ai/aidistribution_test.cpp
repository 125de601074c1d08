// The arithmetic of the force distribution between theatre agents.
#include "ai/aidistribution.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SShareCase
{
	const char* name;
	SDivisionShareInput input;
	int32_t count;
	int32_t extra;
	bool strip;
	int32_t keepRaw;
};

TEST(AIDivisionShare, TableOfCases)
{
	const SShareCase cases[] = {
		// Neither borders an enemy: k grows until (2 + k)/10 >= (12 - k)/10 - 0.15, k = 5;
		// the donor keeps 1 - 5/7.
		{"balancing", {10, 2, 10, 12, false, false, false}, 5, 0, false, 286},
		// A receiver whose need is 0 or less takes nothing: its cap 3 x need - count < 1.
		{"no need", {0, 0, 10, 30, true, false, true}, 0, 0, false, 1000},
		{"negative need", {-2, 0, 5, 9, false, false, false}, 0, 0, false, 1000},
		// The receiver is not behind by more than 0.4: nothing.
		{"close enough", {10, 6, 10, 9, false, false, false}, 0, 0, false, 1000},
		// A donor without need counts with a ratio of 1 that does not move: k = 9, the
		// first count that brings 0 + k/10 within 0.15 of 1 (its units decide what it gives).
		{"donor without need", {10, 0, 0, 4, false, false, false}, 9, 0, false, 1000},
		// A hostile-border receiver of a linked theatre strips a quiet donor of its
		// surplus 8 - 3 = 5; the balancing share, 6, is larger.
		{"strip quiet donor", {10, 2, 3, 8, true, false, true}, 6, 5, true, 1000},
		// Both border enemies: half the surplus of a donor holding more than twice its
		// need, (9 - 2) / 2 = 3, over a balancing share of 1; the donor keeps nothing of
		// the 3 left.
		{"half surplus", {4, 3, 2, 9, true, true, true}, 3, 3, false, 0},
		// The surplus is capped: 3 x 2 - 1 = 5.
		{"cap", {2, 1, 1, 20, true, false, true}, 5, 19, true, 1000},
	};
	for (const SShareCase& c : cases)
	{
		const SDivisionShare share = ComputeDivisionShare(c.input);
		EXPECT_EQ(share.m_Count, c.count) << c.name;
		EXPECT_EQ(share.m_Extra, c.extra) << c.name;
		EXPECT_EQ(share.m_Strip, c.strip) << c.name;
		if (share.m_Count >= 1)
		{
			EXPECT_EQ(share.m_Keep.GetRaw(), c.keepRaw) << c.name;
		}
	}
}

TEST(AIDivisionShare, HostileReceiverHasLowerThresholds)
{
	// 4 of 10 against 8 of 10: 0.4 behind is not more than 0.4 by default, but more than
	// the hostile-border 0.3; then k stops once 0.4 + k/10 >= 0.8 - k/10 - 0.1, k = 2 at
	// 0.6 against 0.6 - 0.1.
	const SDivisionShare quiet = ComputeDivisionShare({10, 4, 10, 8, false, false, false});
	EXPECT_EQ(quiet.m_Count, 0);
	const SDivisionShare hostile = ComputeDivisionShare({10, 4, 10, 8, true, false, false});
	EXPECT_EQ(hostile.m_Count, 2);
}

TEST(AIDivisionShare, WholeHandOverNeedsLinkedHostileReceiverAndQuietSmallerDonor)
{
	EXPECT_TRUE(TakesWholeHandOver({10, 2, 5, 5, true, false, true}));
	EXPECT_FALSE(TakesWholeHandOver({10, 2, 5, 5, true, false, false}));
	EXPECT_FALSE(TakesWholeHandOver({10, 2, 5, 5, true, true, true}));
	EXPECT_FALSE(TakesWholeHandOver({10, 2, 10, 5, true, false, true}));
	EXPECT_FALSE(TakesWholeHandOver({10, 2, 5, 5, false, false, true}));
}

TEST(AIDivisionShare, WorkListKeepsEqualKeysInArrivalOrder)
{
	std::vector<int32_t> keys;
	EXPECT_EQ(InsertByKey(keys, GetDistributionKey(5, 2, true)), 0);     // 3
	EXPECT_EQ(InsertByKey(keys, GetDistributionKey(9, 0, false)), 1);    // -991
	EXPECT_EQ(InsertByKey(keys, GetDistributionKey(4, 1, true)), 1);     // 3, after the first 3
	EXPECT_EQ(InsertByKey(keys, GetDistributionKey(10, 0, true)), 0);    // 10
	EXPECT_EQ(keys, (std::vector<int32_t>{10, 3, 3, -991}));
}

TEST(AIFleetDistribution, SubmarineWithoutTheatreSparesMinus10000)
{
	const int32_t spare = GetSubmarineSpare(false, 0, 0);
	EXPECT_EQ(spare, -10000);
	// Any theatre with a convoy load gains: 1 - (0 - 10000 + 3) > 0.
	EXPECT_GT(GetSubmarineGain(1, 0, spare, 3), 0);
	// A present theatre without load spares -10000 too.
	EXPECT_EQ(GetSubmarineSpare(true, 0, 4), -10000);
	EXPECT_EQ(GetSubmarineSpare(true, 6, 4), 2);
	// 6 load, 2 subs there, 2 spare at home, 3 ships: 6 - 7 = -1.
	EXPECT_EQ(GetSubmarineGain(6, 2, 2, 3), -1);
}

TEST(AIFleetDistribution, SurfaceFleetValue)
{
	// Half the ships to hunt, a quarter of the ships: 0.5 - 0.25.
	EXPECT_EQ(GetFleetValue(4, 8, 2, 8).GetRaw(), 250);
	// No theatre weight counts 0; no surface ships in the country counts 0 too.
	EXPECT_EQ(GetFleetValue(0, 8, 2, 8).GetRaw(), -250);
	EXPECT_EQ(GetFleetValue(3, 3, 0, 0).GetRaw(), 1000);
}

TEST(AIAirDistribution, GainOverSpecialTypes)
{
	// Types 0 and 2 are special; the unit holds 2 of type 0, 1 of type 1.
	const std::vector<int> special = {0, 2};
	const std::vector<int32_t> counts = {2, 1, 0};
	const std::vector<int32_t> toNeed = {5, 9, 9};
	const std::vector<int32_t> toBalance = {1, 0, 0};
	const std::vector<int32_t> fromNeed = {1, 0, 0};
	const std::vector<int32_t> fromBalance = {-1, 0, 0};
	// (5 - 1 - 2) - (1 + 1 + 2) = -2: type 1 is not special, type 2 not held.
	EXPECT_EQ(GetAirUnitGain(counts, special, toNeed, toBalance, &fromNeed, &fromBalance), -2);
	// Without a present theatre its need counts -1000: (5 - 1 - 2) - (-1000 + 2).
	EXPECT_EQ(GetAirUnitGain(counts, special, toNeed, toBalance, nullptr, nullptr), 1000);
}
}  // namespace
