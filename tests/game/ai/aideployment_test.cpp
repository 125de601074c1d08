// The host and place rules of the automatic deployment of new units.
#include "ai/aideployment.h"

#include <gtest/gtest.h>

namespace
{
TEST(AIDeploymentRules, ArmyHostFactorByComposition)
{
	struct SCase
	{
		int composition;
		int category;
		bool takes;
		int factorRaw;
	};
	const SCase cases[] = {
		{0, 2, false, 0},     // a headquarters takes no brigade
		{1, 3, true, 1000},   // support and infantry armies take anything
		{2, 8, true, 1000},
		{3, 4, true, 3000},   // armour takes fast brigades, weighed three times
		{3, 3, true, 500},    // and armour at half
		{3, 2, false, 0},
		{4, 3, true, 3000},
		{4, 4, true, 500},
		{4, 1, false, 0},
		{5, 5, true, 1000},   // police, mountain, marine, paratroopers: their own kind
		{7, 2, false, 0},
		{8, 8, true, 1000},
		{9, 1, true, 1000},   // an army without sub-units takes anything
	};
	for (const SCase& c : cases)
	{
		CFixedPoint factor;
		EXPECT_EQ(GetArmyHostFactor(c.composition, c.category, factor), c.takes) << c.composition << "/" << c.category;
		if (c.takes)
		{
			EXPECT_EQ(factor.GetRaw(), c.factorRaw) << c.composition << "/" << c.category;
		}
	}
}

TEST(AIDeploymentRules, HostRoom)
{
	auto army = [](int support, int line, bool newSupport, bool newWidth) {
		SHostRoom room;
		room.m_Army = true;
		room.m_Support = support;
		room.m_Line = line;
		room.m_NewIsSupport = newSupport;
		room.m_NewHasWidth = newWidth;
		return IsHostFull(room);
	};
	// Three line brigades take a support brigade without width but no fourth line brigade.
	EXPECT_FALSE(army(0, 3, true, false));
	EXPECT_TRUE(army(0, 3, false, true));
	// Four brigades take nothing.
	EXPECT_TRUE(army(1, 3, true, false));
	EXPECT_TRUE(army(0, 4, true, false));
	// A second support brigade never joins (the ones sent this run count).
	EXPECT_TRUE(army(1, 0, true, false));
	EXPECT_FALSE(army(1, 2, false, true));

	SHostRoom air;
	air.m_Air = true;
	air.m_Line = 3;
	EXPECT_TRUE(IsHostFull(air));
	air.m_NewIsCarrierAirGroup = true;
	EXPECT_FALSE(IsHostFull(air));
	air.m_NewIsCarrierAirGroup = false;
	air.m_Line = 2;
	EXPECT_FALSE(IsHostFull(air));
}

TEST(AIDeploymentRules, ScoresAndLineWidth)
{
	EXPECT_TRUE(IsLineBrigadeWidth(CFixedPoint(1)));
	EXPECT_FALSE(IsLineBrigadeWidth(CFixedPoint::FromRaw(999)));
	// Two brigades at factor 0.5 less a shortfall of 3: 10 - 3.
	EXPECT_EQ(GetHostScore(2, CFixedPoint::FromRaw(500), 3).GetRaw(), 7000);
	// The capital scores 10 over an otherwise equal province.
	EXPECT_EQ((GetDeploymentPlaceScore(CFixedPoint::FromRaw(1500), 1, 2, true) -
	           GetDeploymentPlaceScore(CFixedPoint::FromRaw(1500), 1, 2, false))
	              .GetRaw(),
	          10000);
	EXPECT_EQ(GetDeploymentPlaceScore(CFixedPoint::FromRaw(1500), 1, 2, false).GetRaw(), 7500);
}
}  // namespace
