// The military planner's naval, transport, air-base and headquarters rules: fleet splits
// and joins, withdrawal, repair, convoy lanes, interception, patrol sweeps, stacking caps,
// landing suitability, base ranking, HQ levels and values, attaching to HQs and sharing
// objectives.

#include "aimilitary/aiunitairrules.h"
#include "aimilitary/aiunithqrules.h"
#include "aimilitary/aiunitnavalrules.h"
#include "defs/valueholders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace NavalRules;

namespace
{
SShipCounts Fleet(int submarines, int transports, int escorts, int carriers, int capitals)
{
	SShipCounts counts;
	counts[SHIP_SUBMARINE] = submarines;
	counts[SHIP_TRANSPORT] = transports;
	counts[SHIP_ESCORT] = escorts;
	counts[SHIP_CARRIER] = carriers;
	counts[SHIP_CAPITAL] = capitals;
	return counts;
}

// Walks the ships in order as the reorganisation does and answers which were split off.
std::vector<bool> SplitWalk(const std::vector<EShipClass>& ships, bool embarking)
{
	SShipCounts counts;
	for (EShipClass ship : ships)
		++counts[ship];
	const int surface = counts.Surface();
	std::vector<bool> split;
	for (EShipClass ship : ships)
	{
		const bool leaves = ShouldSplitShip(ship, counts, surface, embarking);
		if (leaves)
			--counts[ship];
		split.push_back(leaves);
	}
	return split;
}
} // namespace

TEST(AIUnitsNaval, OverFullFleetsSplitOffShipsByClass)
{
	// 5 destroyers and a carrier, destroyer first: the first destroyer goes (5 > 4), the
	// rest stay (4 is not above 4), and so does the carrier (a capital ship, 1 of at most 4).
	EXPECT_EQ(SplitWalk({SHIP_ESCORT, SHIP_ESCORT, SHIP_ESCORT, SHIP_ESCORT, SHIP_ESCORT, SHIP_CAPITAL}, false),
	          (std::vector<bool>{true, false, false, false, false, false}));
	struct SCase
	{
		std::vector<EShipClass> ships;
		bool embarking;
		std::vector<bool> split;
	};
	const SCase cases[] = {
		// A submarine never sails with surface ships; four submarines alone keep three.
		{{SHIP_SUBMARINE, SHIP_ESCORT}, false, {true, false}},
		{{SHIP_SUBMARINE, SHIP_SUBMARINE, SHIP_SUBMARINE, SHIP_SUBMARINE}, false, {true, false, false, false}},
		// Transports leave a battle fleet unless an operation embarks.
		{{SHIP_TRANSPORT, SHIP_CAPITAL}, false, {true, false}},
		{{SHIP_TRANSPORT, SHIP_CAPITAL}, true, {false, false}},
		{{SHIP_TRANSPORT, SHIP_TRANSPORT, SHIP_TRANSPORT, SHIP_TRANSPORT, SHIP_TRANSPORT}, false,
		 {true, false, false, false, false}},
		// Six capital ships keep four.
		{{SHIP_CAPITAL, SHIP_CAPITAL, SHIP_CAPITAL, SHIP_CAPITAL, SHIP_CAPITAL, SHIP_CAPITAL}, false,
		 {true, true, false, false, false, false}},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(SplitWalk(test.ships, test.embarking), test.split);
}

TEST(AIUnitsNaval, SmallFleetsJoinOnlyCompatiblePartners)
{
	struct SCase
	{
		SShipCounts fleet;
		SShipCounts partner;
		bool sameRange;
		bool joins;
	};
	const SCase cases[] = {
		{Fleet(2, 0, 0, 0, 0), Fleet(1, 0, 0, 0, 0), true, true},   // submarines of one range
		{Fleet(2, 0, 0, 0, 0), Fleet(1, 0, 0, 0, 0), false, false}, // different first-ship ranges
		{Fleet(2, 0, 0, 0, 0), Fleet(0, 0, 1, 0, 1), true, false},  // never with surface ships
		// 4 submarines are more than a fleet keeps (it would split one off again).
		{Fleet(2, 0, 0, 0, 0), Fleet(2, 0, 0, 0, 0), true, false},
		{Fleet(3, 0, 0, 0, 0), Fleet(1, 0, 0, 0, 0), true, false},
		{Fleet(0, 0, 3, 0, 0), Fleet(0, 0, 1, 0, 0), true, false},  // escorts alone do not gather
		{Fleet(0, 0, 2, 0, 0), Fleet(0, 0, 0, 0, 3), true, true},   // 2 escorts join 3 capital ships
		{Fleet(0, 0, 2, 0, 1), Fleet(0, 0, 0, 0, 3), true, false},  // 4 heavy ships with one of F's
		{Fleet(0, 0, 2, 0, 0), Fleet(0, 0, 2, 0, 1), true, false},  // 4 escorts
		{Fleet(0, 1, 0, 0, 0), Fleet(0, 0, 1, 0, 1), true, false},  // transports with a capital ship
		{Fleet(0, 1, 0, 0, 0), Fleet(0, 0, 1, 0, 0), true, true},   // transports with an escort
	};
	for (const SCase& test : cases)
		EXPECT_EQ(MayJoin(test.fleet, test.partner, test.sameRange), test.joins)
		    << test.fleet.Total() << " + " << test.partner.Total();
}

TEST(AIUnitsNaval, FleetsLeaveLosingBattlesOnlyAfterThreeHours)
{
	// 40 % of the strength: after exactly 3 hours the fleet stays; after 4 it withdraws.
	const float share = FleetShare(400, 600, false);
	EXPECT_FLOAT_EQ(share, 0.4f);
	EXPECT_FALSE(CombatAllowsWithdrawal(true, 3));
	EXPECT_TRUE(CombatAllowsWithdrawal(true, 4) && ShouldWithdraw(share));
	EXPECT_TRUE(CombatAllowsWithdrawal(false, 0));
	// The defender's share is the rest; an empty side counts 1.
	EXPECT_FLOAT_EQ(FleetShare(400, 600, true), 0.6f);
	EXPECT_FALSE(ShouldWithdraw(FleetShare(0, 0, false)));
}

TEST(AIUnitsNaval, DamageAndRepairLimitsPerShipKind)
{
	struct SCase
	{
		bool transport;
		float strength;
		float organisation;
		bool damaged;
		bool low;
		bool weak;
	};
	const SCase cases[] = {
		{true, 0.49f, 0.1f, true, false, true},
		{true, 0.5f, 0.1f, false, false, false},
		{false, 0.89f, 1.0f, true, false, false},
		{false, 0.74f, 1.0f, true, false, true},
		{false, 1.0f, 0.89f, false, true, false},
		{false, 1.0f, 0.49f, false, true, true},
		{false, 0.75f, 0.5f, true, true, false},
	};
	for (const SCase& test : cases)
	{
		EXPECT_EQ(IsShipDamaged(test.transport, test.strength), test.damaged) << test.strength;
		EXPECT_EQ(IsShipLowOnOrganisation(test.transport, test.organisation), test.low) << test.organisation;
		EXPECT_EQ(IsShipWeak(test.transport, test.strength, test.organisation), test.weak)
		    << test.strength << " " << test.organisation;
	}
	// A maximum below one point is full, not a division by zero.
	EXPECT_FLOAT_EQ(Ratio(300, 500), 1.0f);
	EXPECT_FLOAT_EQ(Ratio(0, 0), 1.0f);
	EXPECT_FLOAT_EQ(Ratio(45000, 90000), 0.5f);
	// The current base's distance is discounted and truncated.
	EXPECT_EQ(RepairBaseDistance(10999, false), 10);
	EXPECT_EQ(RepairBaseDistance(10999, true), 7);
}

TEST(AIUnitsNaval, ConvoyLaneWeightsGrowTowardsTheEnds)
{
	// A lane of 7: the second province weighs 1 x the desired transports, the third 0, the
	// fourth 1, the fifth 2, the sixth 3; the ends are never raided.
	std::vector<int> weights;
	for (int position = 1; position <= 7; ++position)
		weights.push_back(LaneWeight(position, 7, 4));
	EXPECT_EQ(weights, (std::vector<int>{-1, 4, 0, 4, 8, 12, -1}));
	// The draw takes the first province whose running sum exceeds it: the zero-weight one
	// never.
	const std::vector<int> lane{4, 0, 4, 8, 12};
	std::vector<int> picks;
	for (int draw : {0, 3, 4, 7, 8, 15, 16, 27})
		picks.push_back(PickWeighted(lane, draw));
	EXPECT_EQ(picks, (std::vector<int>{0, 0, 2, 2, 3, 3, 4, 4}));
	EXPECT_EQ(PickWeighted({}, 0), -1);
	EXPECT_TRUE(IsNeverRaided(10535) && IsNeverRaided(10538));
	EXPECT_FALSE(IsNeverRaided(10534) || IsNeverRaided(10539));
}

TEST(AIUnitsNaval, BaseScoresWeighCrowdingAndTheCurrentBase)
{
	EXPECT_FLOAT_EQ(RaidBaseValue(3, 0, false), 30.0f);
	EXPECT_FLOAT_EQ(RaidBaseValue(3, 2, false), -10.0f);
	EXPECT_FLOAT_EQ(RaidBaseValue(3, 0, true), 45.0f);
	EXPECT_FLOAT_EQ(HomeBaseCost(90, 0, false), 100.0f);
	EXPECT_FLOAT_EQ(HomeBaseCost(90, 1, false), 2100.0f);
	EXPECT_FLOAT_EQ(HomeBaseCost(90, -3, true), 75.0f);
}

TEST(AIUnitsNaval, InterceptionFollowsTheStanceAndTheCargo)
{
	// Enemy 30 against our 18: attacking (x1.5 = 27) engages only troop carriers; defending
	// (x2 = 36) engages everything.
	EXPECT_FALSE(ShouldEngage(30.0f, 18.0f, SuperiorityFactor(false), false));
	EXPECT_TRUE(ShouldEngage(30.0f, 18.0f, SuperiorityFactor(false), true));
	EXPECT_TRUE(ShouldEngage(30.0f, 18.0f, SuperiorityFactor(true), false));
	// An enemy transport fleet of value 10: gather up to 20; 6.6 is enough.
	EXPECT_FLOAT_EQ(GatherLimit(10.0f), 20.0f);
	EXPECT_FLOAT_EQ(RequiredPower(10.0f, true), 6.6f);
	EXPECT_FLOAT_EQ(RequiredPower(10.0f, false), 10.0f);
}

TEST(AIUnitsNaval, PatrolSweepsTakeADrawnZoneAndItsFourNearest)
{
	// Twelve zones on a line, 10 apart; the draw always takes the middle of what is left.
	std::vector<int> zones;
	for (int zone = 1; zone <= 12; ++zone)
		zones.push_back(zone);
	const auto sweeps = GroupPatrolZones(
	    zones, [](int count) { return count / 2; },
	    [](int from, int to) { return 10.0f * static_cast<float>(std::abs(from - to)); });
	ASSERT_EQ(sweeps.size(), 3u);
	EXPECT_EQ(sweeps[0], (std::vector<int>{7, 6, 8, 5, 9}));
	EXPECT_EQ(sweeps[1].size(), 5u);
	EXPECT_EQ(sweeps[2].size(), 2u);
	// Zones out of reach (100000 or more away) are left for a later sweep.
	const auto apart = GroupPatrolZones(
	    {1, 2}, [](int) { return 0; }, [](int, int) { return 100000.0f; });
	EXPECT_EQ(apart, (std::vector<std::vector<int>>{{1}, {2}}));
}

TEST(AIUnitsNaval, StackingPenaltyGivesTheProvinceDivisionCap)
{
	struct SCase
	{
		int32_t penaltyRaw;
		int cap;
	};
	const SCase cases[] = {{-20, 25}, {-30, 17}, {-40, 12}, {0, 20}, {15, 20}};
	for (const SCase& test : cases)
		EXPECT_EQ(ProvinceDivisionCap(test.penaltyRaw), test.cap) << test.penaltyRaw;
}

TEST(AIUnitsNaval, AmphibiousScoreFavoursFullMarineUnits)
{
	const SAmphibiousPart marine{AmphibiousTypeScore("marine_brigade"), 0.0f, 0.0f, 1.0f};
	const SAmphibiousPart halfInfantry{AmphibiousTypeScore("infantry_brigade"), 0.0f, 0.0f, 0.5f};
	EXPECT_FLOAT_EQ(AmphibiousScore({marine, marine, marine, marine}), 100.0f);
	EXPECT_FLOAT_EQ(AmphibiousScore({halfInfantry, halfInfantry}), 12.5f);
	EXPECT_FLOAT_EQ(AmphibiousScore({}), 0.0f);
	// Another type scores by transport weight and amphibious attack: (22 - 12) x (0.5 + 1).
	const SAmphibiousPart armour{AmphibiousTypeScore("armor_brigade"), 12.0f, 0.5f, 1.0f};
	EXPECT_FLOAT_EQ(AmphibiousScore({armour}), 0.25f * 15.0f);
	EXPECT_EQ(AmphibiousTypeScore("militia_brigade"), 1);
	// Capped at 100.
	EXPECT_FLOAT_EQ(AmphibiousScore({marine, marine, marine, marine, marine}), 100.0f);
}

TEST(AIUnitsNaval, EscortsAndLateArmies)
{
	// Carriers' air units and heavy ships make an escort cheaper to call.
	EXPECT_FLOAT_EQ(EscortCost(60.0f, 0, 0), 60.0f);
	EXPECT_FLOAT_EQ(EscortCost(60.0f, 2, 1), 10.0f);
	// 60 distance-per-speed units away the convoy sails; at 50 it waits; speed 0 never arrives.
	EXPECT_GT(ArrivalTime(600.0f, 10.0f), WAIT_FOR_ARRIVAL);
	EXPECT_LE(ArrivalTime(500.0f, 10.0f), WAIT_FOR_ARRIVAL);
	EXPECT_EQ(ArrivalTime(500.0f, 0.0f), NEVER_ARRIVES);
}

TEST(AIUnitsAirBases, MeanDistanceCountsABaseThatIsATargetTwice)
{
	// Targets {B, X} at 0 and 10: (0 + 10) x 2 / 2 = 10.
	EXPECT_FLOAT_EQ(AirBaseRules::MeanDistance({0, 10}, true), 10.0f);
	EXPECT_FLOAT_EQ(AirBaseRules::MeanDistance({0, 10}, false), 5.0f);
	EXPECT_FLOAT_EQ(AirBaseRules::MeanDistance({}, false), 10000.0f);
	EXPECT_FLOAT_EQ(AirBaseRules::BlendWithInvasions(40.0f, true, 20.0f), 25.0f);
	EXPECT_FLOAT_EQ(AirBaseRules::BlendWithInvasions(40.0f, false, 20.0f), 40.0f);
}

TEST(AIUnitsAirBases, RankedListsKeepTiesInTheOrderConsidered)
{
	CList<CProvinceFloat*> list;
	const float values[] = {5.0f, 3.0f, 5.0f, 1.0f, 3.0f, 9.0f};
	for (int index = 0; index < 6; ++index)
		AirBaseRules::InsertAscending(list, new CProvinceFloat(index + 1, values[index]));
	std::vector<int> order;
	for (CProvinceFloat* entry : list)
	{
		order.push_back(entry->GetProvinceId());
		delete entry;
	}
	EXPECT_EQ(order, (std::vector<int>{4, 2, 5, 1, 3, 6}));
}

TEST(AIUnitsHQ, AreaSizeGivesTheCommandLevel)
{
	struct SCase
	{
		int provinces;
		bool known;
		int level;
	};
	const SCase cases[] = {{5, true, 3}, {6, true, 2}, {10, true, 2}, {11, true, 1},
	                       {12, true, 1}, {29, true, 1}, {30, true, 0}, {40, false, 3}};
	for (const SCase& test : cases)
		EXPECT_EQ(HQRules::NeededCommandLevel(test.provinces, test.known), test.level) << test.provinces;
}

TEST(AIUnitsHQ, HQPositionValues)
{
	HQRules::SHQCandidate candidate;
	candidate.m_MeanDistance = 100.0f;
	candidate.m_Adjacent = true;
	// 100000 / 100 for an army next to its area; halved away from it; halved again at the
	// front; a hundredth inside the area.
	EXPECT_FLOAT_EQ(HQRules::HQPositionValue(candidate, 2), 1000.0f);
	EXPECT_FLOAT_EQ(HQRules::HQPositionValue(candidate, 1), 500.0f);
	candidate.m_Front = true;
	EXPECT_FLOAT_EQ(HQRules::HQPositionValue(candidate, 2), 500.0f);
	candidate.m_Front = false;
	candidate.m_Inside = true;
	EXPECT_FLOAT_EQ(HQRules::HQPositionValue(candidate, 2), 10.0f);
	candidate.m_Inside = false;
	// 15 or more divisions bound for it: 0 or below, never above a positive value.
	candidate.m_Assigned = 15;
	EXPECT_LE(HQRules::HQPositionValue(candidate, 2), 0.0f);
	candidate.m_Assigned = 3;
	candidate.m_MaxInfrastructureRaw = 199;
	EXPECT_FLOAT_EQ(HQRules::HQPositionValue(candidate, 2), 8.0f);
	candidate.m_MeanDistance = 0.0f;
	EXPECT_LT(HQRules::HQPositionValue(candidate, 2), -1.0f);
	// Sub-HQ costs: a mean of exactly 0 never wins; the current province is preferred by 6.
	EXPECT_GE(HQRules::SubHQPositionCost(0.0f, false, false, 1000), HQRules::SUB_HQ_NO_CANDIDATE);
	EXPECT_FLOAT_EQ(HQRules::SubHQPositionCost(20.0f, true, false, 1000), 14.0f);
	EXPECT_FLOAT_EQ(HQRules::SubHQPositionCost(20.0f, false, true, 1000), 1020.0f);
	EXPECT_GE(HQRules::SubHQPositionCost(20.0f, false, false, 100), HQRules::SUB_HQ_NO_CANDIDATE);
}

TEST(AIUnitsHQ, AttachingToHQsThatHaveRoom)
{
	const int32_t factors[4] = {4000, 3000, 2000, 1500};
	EXPECT_EQ(HQRules::RadioRange(2000, 2, factors), 4000);
	EXPECT_EQ(HQRules::RadioRange(2000, 4, factors), 2000);
	// 4 sub-HQs and 1 promised (n = 6): full. 3 and 1 (n = 5): only for a unit out of its
	// HQ's range without the garrison mark, or for the current HQ.
	EXPECT_FALSE(HQRules::IsHQEligible(6, true, false, true));
	EXPECT_TRUE(HQRules::IsHQEligible(5, true, false, false));
	EXPECT_FALSE(HQRules::IsHQEligible(5, true, true, false));
	EXPECT_FALSE(HQRules::IsHQEligible(5, false, false, false));
	EXPECT_TRUE(HQRules::IsHQEligible(5, false, false, true));
	EXPECT_TRUE(HQRules::IsHQEligible(4, false, true, false));
	EXPECT_FLOAT_EQ(HQRules::AttachCost(10.0f, 5000, false), 15.0f);
	EXPECT_FLOAT_EQ(HQRules::AttachCost(10.0f, -5000, true), 8.5f);
}

TEST(AIUnitsHQ, ObjectivesAreSharedTwentyDistanceUnitsApart)
{
	// Two sub-HQs at equal distance from two objectives: the first in child order takes
	// the first, the second the other.
	EXPECT_EQ(HQRules::ShareObjectives({{10.0f, 10.0f}, {10.0f, 10.0f}}),
	          (std::vector<std::vector<int>>{{0}, {1}}));
	// Much nearer objectives all go to one sub-HQ while 20 per objective stays cheaper; the
	// other then receives the objective nearest to it.
	EXPECT_EQ(HQRules::ShareObjectives({{1.0f, 100.0f}, {2.0f, 100.0f}, {3.0f, 90.0f}}),
	          (std::vector<std::vector<int>>{{0, 1, 2}, {2}}));
	EXPECT_TRUE(HQRules::ShareObjectives({}).empty());
}
