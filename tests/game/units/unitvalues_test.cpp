// A unit's values from its sub-units: the rounding of the counter ratings, the combined
// maximum speed and range, the strength factor of combat and the attack delay.

#include "units/unitvaluesdetail.h"

#include <gtest/gtest.h>

namespace
{
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}
} // namespace

TEST(UnitValuesRules, RatingsRoundHalvesToEvenAndStopAtNine)
{
	struct SCase
	{
		const char* name;
		int value;  // raw
		int divisor;
		int rating;
	};
	const SCase cases[] = {
	    {"soft 20 + hard 7 over 6 is 4.5: the even 4", 27000, 6, 4},
	    {"33 over 6 is 5.5: the even 6", 33000, 6, 6},
	    {"28 over 6 is 4.666: 5", 28000, 6, 5},
	    {"26 over 6 is 4.333: 4", 26000, 6, 4},
	    {"nothing rates 0", 0, 16, 0},
	    {"sea attack 300 over 25 is 12: capped at 9", 300000, 25, 9},
	    {"air attack 2.5 over 10 is 0.25: 0", 2500, 10, 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::Rating(Raw(c.value), c.divisor), c.rating);
	}
	EXPECT_EQ(UnitValues::RoundHalfToEven(Raw(3500)), 4);
	EXPECT_EQ(UnitValues::RoundHalfToEven(Raw(2500)), 2);
	EXPECT_EQ(UnitValues::RoundHalfToEven(Raw(-1500)), -2);
}

TEST(UnitValuesRules, TheSlowestSubUnitSetsTheCombinedSpeedAndZeroCountsAsNone)
{
	// The rule applied in list order, one sub-unit after the other.
	auto combine = [](std::initializer_list<int> speeds) {
		CFixedPoint combined;
		for (int speed : speeds)
			combined = UnitValues::MinimumValueRule(combined, CFixedPoint(speed));
		return combined.GetRaw();
	};
	EXPECT_EQ(combine({5, 0, 3}), 3000);
	EXPECT_EQ(combine({5, 3, 0}), 0);
	EXPECT_EQ(combine({4, 6, 2}), 2000);
	EXPECT_EQ(combine({}), 0);
}

TEST(UnitValuesRules, StrengthFactorCutsToWholeTenthsAndKeepsOneTenth)
{
	struct SCase
	{
		const char* name;
		int strength;  // raw
		int maximum;   // raw
		int factor;    // raw
	};
	const SCase cases[] = {
	    {"57 % is 0.5", 57000, 100000, 500},
	    {"3 % is still 0.1", 3000, 100000, 100},
	    {"full strength is 1.0", 300000, 300000, 1000},
	    {"no maximum (the quotient is -0.001) gives 0.1", 5000, 0, 100},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::StrengthFactor(Raw(c.strength), Raw(c.maximum)).GetRaw(), c.factor);
	}
}

TEST(UnitValuesRules, AttackDelayAddsTheOfficerTermAndNeverFallsBelowTwelveHours)
{
	struct SCase
	{
		const char* name;
		int base;
		int drawn;
		int officerRatio;  // raw
		int reduction;
		int delay;  // raw
	};
	const SCase cases[] = {
	    {"24 hours, nothing drawn, full officers", 24, 0, 1000, 0, 24000},
	    {"24 + 5 drawn, half the officers: + 36 hours", 24, 5, 500, 0, 65000},
	    {"an officer ratio of 2.0 takes 72 hours, then the floor holds", 24, 5, 2000, 0, 12000},
	    {"the technology takes whole hours", 30, 0, 1000, 4, 26000},
	    {"an officer ratio of 1.5 takes 36 hours", 48, 2, 1500, 0, 14000},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::AttackDelay(c.base, c.drawn, Raw(c.officerRatio), c.reduction).GetRaw(), c.delay);
	}
}

TEST(UnitValuesRules, AnAttackingDelayRunsDownToOneHourAndHoldsThere)
{
	struct SCase
	{
		const char* name;
		int delay;  // raw
		int speed;  // raw
		int bonus;  // raw
		int after;  // raw
	};
	const SCase cases[] = {
	    {"no combat speed: a quarter hour", 5000, 0, 1000, 4750},
	    {"speed 0.5 with a bonus of 1.2 takes 0.85 hour", 5000, 500, 1200, 4150},
	    {"never below 1.000", 1100, 2000, 1000, 1000},
	    {"1.000 stays", 1000, 2000, 1000, 1000},
	    {"below 1.000 stays as it is", 400, 2000, 1000, 400},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(UnitValues::AttackingDelayStep(Raw(c.delay), Raw(c.speed), Raw(c.bonus)).GetRaw(), c.after);
	}
}

TEST(UnitValuesRules, ConvoyShipsPresentFollowTheRouteLength)
{
	// 10 escorts and 2 transports on a 20-province route: share 4, 2.5 escorts and 0.5
	// transports raised to 1, 3.5 ships rounded to 4: 2 destroyers and 2 transports.
	const ConvoyRaid::SShipsPresent present = ConvoyRaid::GetShipsPresent(10, 2, 20);
	EXPECT_EQ(present.m_Escorts.GetRaw(), 2500);
	EXPECT_EQ(present.m_Transports.GetRaw(), 1000);
	EXPECT_EQ(present.m_Ships, 4);
	EXPECT_EQ(present.m_Destroyers, 2);

	// A short route carries the whole convoy; no escorts stay none.
	const ConvoyRaid::SShipsPresent whole = ConvoyRaid::GetShipsPresent(0, 3, 4);
	EXPECT_EQ(whole.m_Escorts.GetRaw(), 0);
	EXPECT_EQ(whole.m_Ships, 3);
	EXPECT_EQ(whole.m_Destroyers, 0);
}

TEST(UnitValuesRules, ASmallTransportLossCountsAsNoneOrAsOneWholeTransport)
{
	// 2 ships per 100 points of strength: 10 points are 0.2 transports (no loss), 20
	// points 0.4 (one whole transport).
	EXPECT_EQ(ConvoyRaid::GetTransportsLost(CFixedPoint(10)).GetRaw(), 200);
	EXPECT_EQ(ConvoyRaid::GetTransportsLost(CFixedPoint(20)).GetRaw(), 1000);
	EXPECT_EQ(ConvoyRaid::GetTransportsLost(CFixedPoint(75)).GetRaw(), 1500);
	EXPECT_EQ(ConvoyRaid::GetEscortsLost(CFixedPoint(20)).GetRaw(), 400);
}
