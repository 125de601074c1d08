// Threat, neutrality and national unity: the flood of threat over the province graph,
// the starting spread of a new game, and the values threat works against.

#include "../gamestate/samplegame.h"
#include "../map/areatesthelpers.h"

#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "history/countryhistory.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>
#include <string>

using namespace AreaTest;

namespace
{
// The threat a country poses to another, in thousandths.
int ThreatOf(char from, char to)
{
	return CountryOf(to).GetRelation(TagOf(from).GetIndex())->GetThreat().GetRaw();
}

// A chain of provinces 1 - 2 - ... - count, each of size class 1.
class CThreatWorld : public CAreaWorld
{
public:
	CThreatWorld(int count, const char* controllers) : CAreaWorld(count, Chain(1, count))
	{
		for (int id = 1; id <= count; ++id)
		{
			Province(id).GetTemplate()->SetBoundingBox(0, 0, 10, 10);
			Province(id).GetTemplate()->InitPositions();
		}
		Control(controllers);
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			for (char other : {'G', 'E', 'F', 'I', 'S', 'U'})
				if (letter != other)
					StatusTest::Replace(*CountryOf(letter).GetRelation(TagOf(other).GetIndex()), "");
	}
	~CThreatWorld()
	{
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
		{
			CountryOf(letter).SetFaction(nullptr);
			CountryOf(letter).SetStartingThreat(CFixedPoint());
		}
	}

private:
};
}  // namespace

TEST(CountryThreat, TheFloodReachesEachCountryOnceWeakeningWithEveryStep)
{
	// GER holds 1-2, FRA 3-4, nobody 5, ENG 6-7, ITA 8; SOV and USA are not on the map.
	CThreatWorld world(8, "GGFF.EEI");
	CCountry& germany = CountryOf('G');
	germany.SpreadThreatFrom(CFixedPoint(10), CFixedPoint(1), &world.Province(1));
	// Outside every faction half the amount spreads, 5.000, less 0.130 per step of size
	// class; France is reached at step 2, England at 5, Italy at 7.
	EXPECT_EQ(ThreatOf('G', 'F'), 5000 - 2 * 130);
	EXPECT_EQ(ThreatOf('G', 'E'), 5000 - 5 * 130);
	EXPECT_EQ(ThreatOf('G', 'I'), 5000 - 7 * 130);
	EXPECT_EQ(ThreatOf('G', 'S'), 0) << "not reached";
	EXPECT_EQ(ThreatOf('G', 'G'), 0) << "never threatens itself";
	EXPECT_EQ(ThreatOf('F', 'G'), 0) << "only threat toward the spreader changes";

	// Taking it back never goes below 0.
	germany.SpreadThreatFrom(CFixedPoint(20), CFixedPoint(-1), &world.Province(1));
	EXPECT_EQ(ThreatOf('G', 'F'), 0);
	EXPECT_EQ(ThreatOf('G', 'I'), 0);
}

TEST(CountryThreat, FactionFloorZeroAmountAndSaturation)
{
	CThreatWorld world(8, "GGFF.EEI");
	CCountry& germany = CountryOf('G');
	CFaction axis("axis");
	germany.SetFaction(&axis);
	germany.SpreadThreatFrom(CFixedPoint(10), CFixedPoint(1), &world.Province(1));
	EXPECT_EQ(ThreatOf('G', 'F'), 10000 - 2 * 130) << "a faction member spreads the whole amount";
	germany.SetFaction(nullptr);

	// The floor: nobody gets less than 5% of the amount.
	world.Province(8).GetTemplate()->SetBoundingBox(0, 0, 60, 60);  // size class 4
	world.Province(8).GetTemplate()->InitPositions();
	germany.SpreadThreatFrom(CFixedPoint(1), CFixedPoint(1), &world.Province(1));
	EXPECT_EQ(ThreatOf('G', 'I'), 10000 - 7 * 130 + 25) << "500 less 10 steps is below the floor of 25";

	// Nothing spreads from an amount of 0.
	const int before = ThreatOf('G', 'F');
	germany.SpreadThreatFrom(CFixedPoint(0), CFixedPoint(1), &world.Province(1));
	EXPECT_EQ(ThreatOf('G', 'F'), before);

	// Threat saturates instead of overflowing.
	CountryOf('F').GetRelation(TagOf('G').GetIndex())->SetThreat(CFixedPoint::FromRaw(INT_MAX - 100));
	germany.SpreadThreatFrom(CFixedPoint(10), CFixedPoint(1), &world.Province(1));
	EXPECT_EQ(ThreatOf('G', 'F'), INT_MAX);
}

TEST(CountryThreat, ANewGameSpreadsEachCountrysStartingThreatFromItsActingCapital)
{
	CThreatWorld world(8, "GGFF.EEI");
	CountryOf('G').SetActingCapital(2);
	CountryOf('G').SetStartingThreat(CFixedPoint(10));
	CountryOf('I').SetActingCapital(8);
	CCountry::SpreadAllStartingThreats();
	EXPECT_EQ(ThreatOf('G', 'F'), 5000 - 1 * 130) << "from province 2";
	EXPECT_EQ(ThreatOf('I', 'E'), 0) << "no starting threat, nothing spread";
	// The threat is saved with the relation.
	EXPECT_NE(WrittenText([&](CWriter& writer) { CountryOf('F').GetRelation(TagOf('G').GetIndex())->Write(writer); })
	              .find("threat"),
	          std::string::npos);
	CountryOf('G').SetActingCapital(0);
	CountryOf('I').SetActingCapital(0);
}

TEST(CountryThreat, NeutralityForWarAndTheClampedValues)
{
	CThreatWorld world(4, "GGFF");
	CDefines::DestroyInstance();
	std::string list;
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
	{
		const std::string key = CDefines::GetKeyName(CDefines::GROUP_DIPLOMACY, position);
		list += key == "NEUT_REDUCTION_AT_CLAIMS" ? "10 " : key == "NEUT_INCREASE_DIFF_CONTINENT" ? "5 " : "0 ";
	}
	DefsTest::ReadFields(*CDefines::GetInstance(), "diplomacy = { " + list + "}");
	CCountry& germany = CountryOf('G');
	CCountry& france = CountryOf('F');
	StatusTest::Replace(*germany.GetRelation(TagOf('F').GetIndex()), "threat = 12.345");
	StatusTest::Replace(*france.GetRelation(TagOf('G').GetIndex()), "threat = 20");
	EXPECT_EQ(germany.GetMaxNeutralityForWarWith(TagOf('F')).GetRaw(), 20000) << "the larger threat";
	StatusTest::Replace(*germany.GetRelation(TagOf('F').GetIndex()), "threat = 12.345 casus_belli = yes");
	EXPECT_EQ(germany.GetMaxNeutralityForWarWith(TagOf('F')).GetRaw(), 30000) << "with claims";

	// Capitals on two continents: less, unless the two are neighbours.
	int europe = 0;
	int america = 0;
	world.Province(1).SetContinent(reinterpret_cast<CContinent*>(&europe));
	world.Province(3).SetContinent(reinterpret_cast<CContinent*>(&america));
	germany.SetCapital(1);
	france.SetCapital(3);
	EXPECT_EQ(germany.GetMaxNeutralityForWarWith(TagOf('F')).GetRaw(), 25000);
	germany.AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf('F').GetIndex())] = 1;
	EXPECT_EQ(germany.GetMaxNeutralityForWarWith(TagOf('F')).GetRaw(), 30000) << "a neighbour";
	germany.AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf('F').GetIndex())] = 0;
	// The faction's neutrality value adds; the result never drops below 0.
	CFaction axis("axis");
	axis.SetNeutrality(-40);
	germany.SetFaction(&axis);
	EXPECT_EQ(germany.GetMaxNeutralityForWarWith(TagOf('F')).GetRaw(), 0);
	germany.SetFaction(nullptr);
	germany.SetCapital(0);
	france.SetCapital(0);

	// Effective neutrality: less the threat of the most threatening country.
	germany.SetNeutrality(CFixedPoint(50));
	germany.SetHighestThreat(TagOf('F'));
	EXPECT_EQ(germany.GetEffectiveNeutrality().GetRaw(), 50000 - 12345);
	germany.SetHighestThreat(CCountryTag());

	germany.AddNeutrality(CFixedPoint(-80), false);
	EXPECT_EQ(germany.GetNeutrality().GetRaw(), 0);
	germany.AddNeutrality(CFixedPoint(250), true);
	EXPECT_EQ(germany.GetNeutrality().GetRaw(), 250000) << "no upper bound";
	ASSERT_FALSE(germany.GetHistory().IsEmpty());
	germany.GetHistory().DeleteAll();

	for (const auto& [start, amount, expected] : {std::tuple{50000, -90000, 1000}, std::tuple{50000, 70000, 100000},
	                                              std::tuple{50000, 2500, 52500}})
	{
		germany.GetPolitics().SetNationalUnity(CFixedPoint::FromRaw(start));
		germany.AddNationalUnity(CFixedPoint::FromRaw(amount));
		EXPECT_EQ(germany.GetNationalUnity().GetRaw(), expected) << amount;
	}
	CDefines::DestroyInstance();
}

// Threat spread by distance on the sample game's map: the threat every other country sees
// from the spreader grows by the share the distance of its seat from the origin gives
// (the whole amount within 900 map units, then falling as 100 / (distance - 800), never
// below 5%). Spreads from the same seat again, a seat that moved, another origin, a
// province centre that moved, an amount too large for a 32-bit share, a spread taken back
// and a negative amount all give what that rule gives worked out afresh from the distances.
TEST(CountryThreat, ASpreadByDistanceGivesEverySeatItsShareWorkedOutAfresh)
{
	CTempFolder folder("zorv-threat-by-distance");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	const std::vector<CCountry*>& countries = GetCurrentGameState()->GetCountries();
	CCountry& spreader = *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	const int self = spreader.GetTag().GetIndex();
	auto threatOf = [&](const CCountry& country) { return int64_t{country.GetRelation(self)->GetThreat().GetRaw()}; };
	std::vector<int64_t> expected(countries.size(), 0);
	for (size_t at = 0; at < countries.size(); ++at)
		if (countries[at] != nullptr && countries[at] != &spreader && countries[at]->GetRelation(self) != nullptr)
			expected[at] = threatOf(*countries[at]);

	int distinctShares = 0;
	auto spread = [&](const CFixedPoint& amount, const CFixedPoint& factor, const CProvince& origin, const char* step) {
		SCOPED_TRACE(step);
		int64_t whole = int64_t{amount.GetRaw()} * (1000 + spreader.GetModifierValue("threat_impact").GetRaw()) / 1000;
		if (!spreader.HasFaction())
			whole /= 2;
		const int64_t floor = whole * 50 / 1000;
		std::vector<int64_t> shares;
		for (size_t at = 0; at < countries.size(); ++at)
		{
			const CCountry* country = countries[at];
			if (country == nullptr || country == &spreader || country->GetRelation(self) == nullptr)
				continue;
			const int64_t beyond = int64_t{origin.GetDistanceToId(country->GetCapital())} * 10 - 8000;
			const int64_t share = std::max(whole * 1000 / std::max<int64_t>(beyond, 1000), floor);
			if (std::find(shares.begin(), shares.end(), share) == shares.end())
				shares.push_back(share);
			expected[at] = std::clamp<int64_t>(expected[at] + int64_t{factor.GetRaw()} * share / 1000, 0, INT_MAX);
		}
		distinctShares = std::max(distinctShares, static_cast<int>(shares.size()));
		spreader.SpreadThreat(amount, factor, &origin);
		for (size_t at = 0; at < countries.size(); ++at)
			if (countries[at] != nullptr && countries[at] != &spreader && countries[at]->GetRelation(self) != nullptr)
			{
				EXPECT_EQ(threatOf(*countries[at]), expected[at]) << countries[at]->GetTag().GetTag();
			}
	};

	// The sample's seats lie within a few hundred map units of each other: the other
	// countries' seats move apart down the map, a little further each, so that the shares
	// run from the whole amount to the floor.
	CMap& map = game.GetMap();
	const auto moveDown = [](CProvinceTemplate& moved, int by) {
		int x = 0, y = 0, width = 0, height = 0;
		moved.GetBoundingBox(x, y, width, height);
		moved.SetBoundingBox(x, y + by, width, height);
		moved.InitPositions();
	};
	int apart = 0;
	for (CCountry* country : countries)
		if (country != nullptr && country != &spreader && country->GetCapital() > 0)
			moveDown(*map.GetProvince(country->GetCapital())->GetTemplate(), 120 * apart++);
	const CProvince& seat = *map.GetProvince(spreader.GetCapital());
	spread(CFixedPoint(10), CFixedPoint(1), seat, "from the seat");
	spread(CFixedPoint(3), CFixedPoint(1), seat, "from the seat again");

	// Another country's seat moves to another of its provinces, far from the old one.
	CCountry* mover = nullptr;
	int newSeat = 0;
	for (CCountry* country : countries)
		if (country != nullptr && country != &spreader && country->GetOwnedProvinces().GetSize() > 1)
			for (int id : country->GetOwnedProvinces())
				if (id != country->GetCapital() && (mover == nullptr || map.GetDistance(id, country->GetCapital()) >
				                                                           map.GetDistance(newSeat, mover->GetCapital())))
				{
					mover = country;
					newSeat = id;
				}
	ASSERT_NE(mover, nullptr);
	mover->SetActingCapital(newSeat);
	spread(CFixedPoint(10), CFixedPoint(1), seat, "a seat moved");

	// From another province of the spreader's.
	const CProvince* other = nullptr;
	for (int id : spreader.GetOwnedProvinces())
		if (id != spreader.GetCapital() && (other == nullptr || map.GetDistance(id, seat.GetId()) > map.GetDistance(other->GetId(), seat.GetId())))
			other = map.GetProvince(id);
	ASSERT_NE(other, nullptr);
	spread(CFixedPoint(10), CFixedPoint(1), *other, "another origin");

	// The moved seat's province itself moves down the map.
	moveDown(*map.GetProvince(newSeat)->GetTemplate(), 400);
	spread(CFixedPoint(10), CFixedPoint(1), seat, "a centre moved");

	spread(CFixedPoint(10000), CFixedPoint(1), seat, "an amount past 32 bits");
	spread(CFixedPoint(30), CFixedPoint(-1), seat, "taken back");
	spread(CFixedPoint(40), CFixedPoint(1), seat, "before a negative amount");
	spread(CFixedPoint(-7), CFixedPoint(1), seat, "a negative amount");
	EXPECT_GE(distinctShares, 3) << "the distances gave the countries different shares";
}
