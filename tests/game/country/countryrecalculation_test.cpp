// The country recalculation: neighbours and borders, relation lists, threats, ports and
// occupation.

#include "countrytesthelpers.h"

#include "diplomacy/diplomacystatus.h"
#include "politics/spypresence.h"

using namespace CountryTest;

namespace
{
std::vector<std::string> Tags(const CList<CCountryTag>& list)
{
	std::vector<std::string> tags;
	for (const CCountryTag& tag : list)
		tags.emplace_back(tag.GetTag());
	return tags;
}

void SetRelation(CCountry& country, const char* target, const std::string& block)
{
	CTextSource source(block + "\n}");
	const int index = CCountryDataBase::GetInstance().FindTag(target).GetIndex();
	country.GetRelation(index)->ReadBlock(source.Reader());
}

// Gives a country its provinces of the environment, as the map would.
void Own(CCountry& country, std::initializer_list<int> provinces)
{
	for (int id : provinces)
	{
		country.GetOwnedProvinces().AddTail(id);
		country.GetControlledProvinces().AddTail(id);
		country.GetCoreProvinces().AddTail(id);
	}
}
}  // namespace

class CountryRecalculation : public CountryFixture
{
protected:
	// GER (1) holds 1 to 3; FRA (3) holds 10 and 11, ITA (4) holds 20, SOV (5) holds 30.
	// GER borders FRA three times (1-10, 2-10, 3-11) and ITA once (3-20); 2 also borders
	// SOV's 30, which ENG (2) occupies.
	void SetUp() override
	{
		CountryFixture::SetUp();
		m_Environment.AddProvince(1, 1, {10, 2});
		m_Environment.AddProvince(2, 1, {10, 30, 1});
		m_Environment.AddProvince(3, 1, {11, 20});
		m_Environment.AddProvince(10, 3, {1, 2});
		m_Environment.AddProvince(11, 3, {3});
		m_Environment.AddProvince(20, 4, {3});
		m_Environment.AddProvince(30, 5, {2}).m_Controller = 2;
		Own(Country("GER"), {1, 2, 3});
		Own(Country("FRA"), {10, 11});
		Own(Country("ITA"), {20});
		Own(Country("SOV"), {30});
		Own(Country("ENG"), {});
		Country("ENG").GetOwnedProvinces().AddTail(99);  // ENG exists, with a province off the map
	}
};

TEST_F(CountryRecalculation, NeighboursAndBorderShares)
{
	CCountry& germany = Country("GER");
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetNeighbours()), (std::vector<std::string>{"FRA", "ITA"}));
	EXPECT_TRUE(germany.IsNeighbour(3));
	EXPECT_TRUE(germany.IsNeighbour(4));
	EXPECT_FALSE(germany.IsNeighbour(5));  // behind a province ENG occupies
	EXPECT_FALSE(germany.IsNeighbour(2));
	EXPECT_EQ(germany.GetBorderLength(3), 750);
	EXPECT_EQ(germany.GetBorderLength(4), 250);
	EXPECT_EQ(germany.GetBorderLength(5), 0);

	// Twice gives the same, not twice the counts.
	germany.Recalculate();
	EXPECT_EQ(germany.GetNeighbours().GetSize(), 2);
	EXPECT_EQ(germany.GetBorderLength(3), 750);
}

TEST_F(CountryRecalculation, RelationListsAndTheHighestThreat)
{
	CCountry& germany = Country("GER");
	SetRelation(germany, "ITA", "alliance = yes war_together = yes threat = 90");
	SetRelation(germany, "FRA", "threat = 20.000");
	SetRelation(germany, "SOV", "threat = 20.000 guarantee = yes");
	SetRelation(germany, "ENG", "overlord = yes");
	Country("FRA").GetSpyPresence(1)->SetLevel(CFixedPoint(2));
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetAllies()), std::vector<std::string>{"ITA"});
	EXPECT_EQ(germany.GetNumOfAllies(), 1);
	EXPECT_EQ(Tags(germany.m_war_partners), (std::vector<std::string>{"GER", "ITA"}));
	EXPECT_EQ(Tags(germany.m_guarantors), std::vector<std::string>{"SOV"});
	EXPECT_EQ(Tags(germany.GetVassals()), std::vector<std::string>{"ENG"});
	EXPECT_EQ(Tags(germany.GetFriends()), (std::vector<std::string>{"ENG", "ITA"}));
	EXPECT_EQ(Tags(germany.GetSpyingOnUs()), std::vector<std::string>{"FRA"});
	// FRA and SOV threaten equally: the first by index wins; friends never threaten.
	EXPECT_STREQ(germany.GetHighestThreat().GetTag(), "FRA");

	SetRelation(germany, "FRA", "alliance = yes");
	SetRelation(germany, "SOV", "alliance = yes");
	germany.Recalculate();
	EXPECT_TRUE(germany.GetHighestThreat().IsNull());
}

TEST_F(CountryRecalculation, NullAndRebelCountriesAreLeftAlone)
{
	for (const char* tag : {"REB", "XXX"})
	{
		CCountry& country = *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
		country.m_neighbours.AddTail(Country("GER").GetTag());
		country.m_port_count = 5;
		EXPECT_EQ(country.Recalculate(), 0);
		EXPECT_EQ(country.GetNeighbours().GetSize(), 1) << tag;
		EXPECT_EQ(country.m_port_count, 5) << tag;
		country.m_neighbours.RemoveAll();
	}
}

TEST_F(CountryRecalculation, PortsVictoryPointsAndOccupation)
{
	CCountry& germany = Country("GER");
	germany.SetActingCapital(1);
	for (int id : {1, 2, 3})
	{
		SCountryProvince& province = m_Environment.m_Provinces[id];
		province.m_OwnerArea = id == 3 ? 2 : 1;
		province.m_Continent = 1;
		province.m_VictoryPoints = id;
		province.m_LocalIC = CFixedPoint(id);
		province.m_Port = id != 1;
		province.m_NavalBase = 1;
		province.m_Manpower = CFixedPoint(8);
	}
	m_Environment.m_Provinces[3].m_Controller = 3;  // FRA occupies 3
	germany.GetControlledProvinces().Remove(3);
	germany.Recalculate();
	EXPECT_EQ(germany.m_port_count, 2);
	EXPECT_EQ(germany.GetNumOfPorts(), 1);  // only 2 lies in the capital's area
	// 2: 8.000 halved; 3 (another area): 8.000 / 4, halved.
	EXPECT_EQ(germany.m_port_manpower, 4000 + 1000);
	EXPECT_EQ(germany.m_victory_point_sums[1], 6000);
	EXPECT_EQ(germany.m_victory_point_sums[0], 3000);
	EXPECT_EQ(germany.m_occupation_ratios[0], 500);  // 3 of 6 industrial weight held
	EXPECT_EQ(germany.m_occupation_ratios[1], 333);  // 1 of 3 cores occupied
	EXPECT_EQ(germany.m_naval_bases.GetSize(), 2);
}
