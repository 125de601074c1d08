// The parts of a country on their own: what a part's reset empties and what it keeps.

#include "country/countrystanding.h"

#include <gtest/gtest.h>

TEST(CountryStanding, ResetEmptiesWhatAGameMadeAndKeepsWhatTheFileAndRequestsGave)
{
	CCountryStanding standing;
	const CCountryTag other("GER", 3);
	standing.SetOverlord(other);
	standing.SetHasOverlord(true);
	standing.SetHighestThreat(other);
	standing.SetAtWar(true);
	standing.SetMobilized(true);
	standing.SetSurrendered(true);
	standing.SetGovernmentInExile(true);
	standing.SetNamedMajor(true);
	for (CCountryStanding::TagList* list :
	     {&standing.GetVassals(), &standing.GetAllies(), &standing.GetWarPartners(), &standing.GetFriends(),
	      &standing.GetContinentalWarAllies(), &standing.GetGuarantors(), &standing.GetNeighbours(),
	      &standing.GetAtWarWith(), &standing.GetSpyingOnUs(), &standing.GetSupporters(), &standing.GetWarnings(),
	      &standing.GetHistoricalFriends(), &standing.GetPossibleVassals(), &standing.GetPossibleLiberations()})
		list->AddTail(other);
	standing.GetIsNeighbour().assign(5, 1);
	standing.GetBorderLength().assign(5, 4000);
	standing.SetAllyCount(2);
	standing.SetVassalCount(1);

	standing.Reset();

	EXPECT_FALSE(standing.HasOverlord());
	EXPECT_TRUE(standing.GetOverlord().IsNull());
	EXPECT_TRUE(standing.GetHighestThreat().IsNull());
	EXPECT_FALSE(standing.IsAtWar() || standing.IsMobilized() || standing.HasSurrendered() || standing.IsGovernmentInExile());
	for (const CCountryStanding::TagList* list :
	     {&standing.GetVassals(), &standing.GetAllies(), &standing.GetWarPartners(), &standing.GetFriends(),
	      &standing.GetContinentalWarAllies(), &standing.GetGuarantors(), &standing.GetNeighbours(),
	      &standing.GetAtWarWith(), &standing.GetSpyingOnUs(), &standing.GetSupporters(), &standing.GetWarnings(),
	      &standing.GetHistoricalFriends()})
		EXPECT_TRUE(list->IsEmpty());
	// The tables by country index keep their size, every entry back to nothing.
	EXPECT_EQ(standing.GetIsNeighbour(), std::vector<unsigned char>(5, 0));
	EXPECT_EQ(standing.GetBorderLength(), std::vector<int>(5, 0));
	EXPECT_EQ(standing.GetAllyCount(), 0);
	EXPECT_EQ(standing.GetVassalCount(), 0);
	// The country file's major power flag and the lists rebuilt on request stay.
	EXPECT_TRUE(standing.IsNamedMajor());
	EXPECT_EQ(standing.GetPossibleVassals().GetSize(), 1);
	EXPECT_EQ(standing.GetPossibleLiberations().GetSize(), 1);
}
