// The faction's rules as the country's own, and the IC share of each IC slider.

#include "countrytesthelpers.h"
#include "country/distributionsetting.h"
#include "politics/faction.h"

#include <gtest/gtest.h>

namespace CountryTest
{
TEST_F(CountryFixture, RulesFromFactionMergeTheFactionSetAndRecordItAsSource)
{
	CCountry& country = Country("ENG");
	CModifier bonus;
	CRule factionRules;
	factionRules.SetValue(CRule::RULE_LIMITED_WAR, true);
	factionRules.SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, true);
	STestFaction allies;
	allies.m_Members = {country.GetTag()};
	allies.m_pModifier = &bonus;
	allies.m_Key = "allies";
	allies.m_pRules = &factionRules;
	CFaction* faction = m_Environment.AddFaction(allies);

	// A switch left over from before is cleared, not kept beside the faction's.
	country.AccessModifierState().GetRules().SetValue(CRule::RULE_ALLIANCE_GUARANTEE, true);
	country.SetFaction(faction);
	country.UpdateRulesFromFaction();
	EXPECT_TRUE(country.GetRules().GetValue(CRule::RULE_LIMITED_WAR));
	EXPECT_TRUE(country.GetRules().GetValue(CRule::RULE_FREE_RESOURCE_GIFTS));
	EXPECT_FALSE(country.GetRules().GetValue(CRule::RULE_ALLIANCE_GUARANTEE));
	ASSERT_EQ(country.GetRules().GetSources().GetSize(), 1);
	EXPECT_EQ(country.GetRules().GetSources().GetHeadData(), &factionRules);

	// Run again, the source is recorded once, not twice.
	country.UpdateRulesFromFaction();
	EXPECT_EQ(country.GetRules().GetSources().GetSize(), 1);

	// Outside every faction: all off, no source.
	country.SetFaction(&GetNullFaction());
	country.UpdateRulesFromFaction();
	EXPECT_FALSE(country.GetRules().GetValue(CRule::RULE_LIMITED_WAR));
	EXPECT_FALSE(country.GetRules().GetValue(CRule::RULE_FREE_RESOURCE_GIFTS));
	EXPECT_EQ(country.GetRules().GetSources().GetSize(), 0);
}

TEST_F(CountryFixture, ICPartIsTheSliderShareOfTheIC)
{
	struct SCase
	{
		int ic;
		int slider;
		double share;
		int expectedRaw;  // thousandths
	};
	const SCase cases[] = {
		{100, 0, 0.25, 25000},  // a quarter of 100
		{100, 1, 0.5, 50000},
		{40, 4, 1.0, 40000},    // the whole IC
		{40, 2, 0.0, 0},        // a slider set to nothing
		{7, 3, 0.5, 3500},      // halves of odd IC keep their fraction
		{100, 5, 0.5, 0},       // no such IC slider
		{100, -1, 0.5, 0},
	};
	CCountry& country = Country("ENG");
	for (const SCase& c : cases)
	{
		country.AccessEconomy().SetAvailableIC(c.ic);
		for (CDistributionSetting* slider : country.GetEconomy().GetProductionDistribution())
			slider->SetValue(CFixedPoint64(c.share));
		EXPECT_EQ(country.GetICPart(c.slider).GetRaw(), c.expectedRaw) << c.ic << " slider " << c.slider;
	}
}
}  // namespace CountryTest
