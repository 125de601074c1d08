// The country's peace, sea-distance, convoy-stock and unity operations on the sample
// game, and the expiry list of the player's pacts.

#include "../gamestate/samplegame.h"

#include "../../common/memorysource.h"
#include "countrytesthelpers.h"
#include "country/country.h"
#include "country/listtexts.h"
#include "diplomacy/diplomacystatus.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace SampleGame;

namespace
{
// The lookup goes through the country database singleton, so a tag can be asked for only after the
// fixture has started the game.
CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Reads statements into a relation of one country towards another, as a save does.
void SetRelation(const CCountryTag& from, const CCountryTag& to, const std::string& statements)
{
	StatusTest::Set(from, to, statements);
}

// Each test starts a new game on its own copy of the sample data, so a changed controller, stock
// or relation does not carry over into the next test.
class CountryRest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(CopyData(m_Folder));
		// A fatal failure here makes gtest skip the test body, so the tests can use the game
		// without checking it again.
		ASSERT_TRUE(m_pGame->StartNew());
	}
	// Ends the game while its data folder is still there.
	void TearDown() override { m_pGame.reset(); }

	CMap& Map() { return m_pGame->GetMap(); }

	// Declared before the game because SetUp builds the game from this folder, and members are
	// destroyed in reverse order.
	CTempFolder m_Folder{"zorv-country-rest"};
	std::unique_ptr<CSampleGame> m_pGame;
};

// The raw numbers are thousandths: unity is held between 1.000 and 100.000, so 500 is stored as
// 1000 and 250000 as 100000, while 55500 passes unchanged. Dissent is held at zero from below.
TEST_F(CountryRest, NationalUnityAndDissentStayInTheirRanges)
{
	CCountry& country = *Tag("FRA").GetCountry();
	struct SCase
	{
		int unity;
		int storedUnity;
	};
	// Both bounds are tried from outside and exactly on the edge; a negative value and zero end at
	// the lower bound, not at zero.
	const SCase cases[] = {
		{500, 1000}, {250000, 100000}, {1000, 1000}, {100000, 100000}, {55500, 55500}, {-3000, 1000}, {0, 1000},
	};
	for (const SCase& entry : cases)
	{
		country.SetNationalUnity(CFixedPoint::FromRaw(entry.unity));
		EXPECT_EQ(country.GetNationalUnity(), CFixedPoint::FromRaw(entry.storedUnity)) << entry.unity;
	}
	country.SetDissent(CFixedPoint::FromRaw(-2500));
	EXPECT_EQ(country.GetDissent(), CFixedPoint());
	country.SetDissent(CFixedPoint::FromRaw(7250));
	EXPECT_EQ(country.GetDissent(), CFixedPoint::FromRaw(7250));
}

TEST_F(CountryRest, AnEmptyTransportStockBecomesHalfTheMaximumIC)
{
	CCountry& country = *Tag("FRA").GetCountry();
	const int maximum = country.GetMaximumIC();
	// With a maximum of 1 the half would be 0, and the empty stock could not be told from a filled
	// one.
	ASSERT_GT(maximum, 1) << "the sample's France has industry";
	struct SCase
	{
		int stock;
		int expected;
	};
	// The half is a whole-number division, so a maximum of 101 would give 50. A stock of 1 is
	// already enough to be left alone.
	const SCase cases[] = {{0, maximum / 2}, {5, 5}, {1, 1}};
	for (const SCase& entry : cases)
	{
		// Every round reads the stock anew, which undoes what EnsureConvoyCount did in the round
		// before.
		CountryTest::ReadCountries("FRA = { convoys = " + std::to_string(entry.stock) + " }");
		ASSERT_EQ(country.GetIdleTransports(), entry.stock);
		country.EnsureConvoyCount();
		EXPECT_EQ(country.GetIdleTransports(), entry.expected) << entry.stock;
	}
}

TEST_F(CountryRest, PeaceReturnsOnlyTheProvincesOfTheGivenOwner)
{
	const CCountryTag france = Tag("FRA");
	const CCountryTag germany = Tag("GER");
	const CCountryTag england = Tag("ENG");
	// One French and one English province under German control.
	int french = 0;
	int english = 0;
	// Ids start at 1, so 0 can stand for not found yet, and the search ends as soon as both
	// provinces are known.
	for (int id = 1; id < Map().GetProvinceCount() && (!french || !english); ++id)
	{
		const CProvince* province = Map().GetProvince(id);
		// Owner and controller must agree beforehand; otherwise the handover to Germany below
		// would not start from an unoccupied province.
		if (!french && province->GetOwner() == france && province->GetController() == france)
			french = id;
		if (!english && province->GetOwner() == england && province->GetController() == england)
			english = id;
	}
	ASSERT_NE(french, 0);
	ASSERT_NE(english, 0);
	const CKyvDate today = GetCurrentGameState()->GetCurrentDate();
	Map().GetProvince(french)->SetController(germany, today, true, true, true);
	Map().GetProvince(english)->SetController(germany, today, true, true, true);
	ASSERT_EQ(Map().GetProvince(french)->GetController(), germany);

	// Called on the occupier with the owner as argument: Germany gives up what belongs to France
	// and keeps what belongs to England.
	germany.GetCountry()->ReturnProvincesOwnedBy(france);

	EXPECT_EQ(Map().GetProvince(french)->GetController(), france);
	EXPECT_EQ(Map().GetProvince(english)->GetController(), germany);
	// Control is recorded twice, in the province and in each country's list of controlled
	// provinces, and both records have to change together.
	EXPECT_FALSE(germany.GetCountry()->GetControlledProvinces().Contains(french));
	EXPECT_TRUE(france.GetCountry()->GetControlledProvinces().Contains(french));
	EXPECT_TRUE(germany.GetCountry()->GetControlledProvinces().Contains(english));
	// The province went back into an owner area of France.
	const COwnerArea* area = Map().GetProvince(french)->GetOwnerArea();
	ASSERT_NE(area, nullptr);
	EXPECT_TRUE(area->IsValid());
	EXPECT_EQ(area->GetControllerTag(), france);
}

// The cases run from the shortest route to none at all: over land inside one owner area, over sea
// between two zones, a null province at either end, and a land province whose area has no naval
// base.
TEST_F(CountryRest, SeaDistanceCases)
{
	const CCountry& france = *Tag("FRA").GetCountry();
	const CFixedPoint unreachable(CCountry::UNREACHABLE_SEA_DISTANCE);
	// Two members of one owner area: the distance over land, whatever the sea offers.
	const COwnerArea* area = nullptr;
	// A single-province area would leave no second end point, so the search goes on until an area
	// has at least two.
	for (COwnerArea* candidate : france.GetOwnerAreas())
		if (candidate->GetProvinceCount() >= 2)
		{
			area = candidate;
			break;
		}
	ASSERT_NE(area, nullptr) << "France has an owner area of two provinces";
	const CProvince* first = nullptr;
	const CProvince* second = nullptr;
	for (const CProvince* member : area->GetProvinces())
	{
		if (!first)
			first = member;
		else if (!second)
			second = member;
	}
	ASSERT_NE(second, nullptr);
	// Within one area the result equals the map's plain distance between the two ids, turned into
	// a fixed-point number.
	EXPECT_EQ(france.GetSeaDistance(first, second), CFixedPoint(Map().GetDistance(first->GetId(), second->GetId())));

	// Two sea zones: the naval distance alone.
	std::vector<const CProvince*> seas;
	// A sea zone is recognised by a naval index of 0 or more together with the lack of an owner.
	for (int id = 1; id < Map().GetProvinceCount() && seas.size() < 2; ++id)
		if (Map().GetTemplate(id)->GetNavalIndex() >= 0 && Map().GetProvince(id)->GetOwner().IsNull())
			seas.push_back(Map().GetProvince(id));
	ASSERT_EQ(seas.size(), 2u);
	EXPECT_EQ(france.GetSeaDistance(seas[0], seas[1]), Map().GetNavalDistance(seas[0]->GetId(), seas[1]->GetId()));

	// Missing provinces are out of reach.
	EXPECT_EQ(france.GetSeaDistance(nullptr, seas[0]), unreachable);
	EXPECT_EQ(france.GetSeaDistance(seas[0], nullptr), unreachable);

	// From an inland province of an area without a naval base to a sea zone not beside it:
	// no base to sail from.
	for (int id = 1; id < Map().GetProvinceCount(); ++id)
	{
		const CProvince* province = Map().GetProvince(id);
		const COwnerArea* own = province->GetOwnerArea();
		// Leaves provinces whose area has no naval base, and skips those that have a naval index
		// themselves. The area's owner is not looked at, so France is asked about foreign areas
		// too.
		if (!own || !own->IsValid() || !own->LacksNavalBase() || Map().GetTemplate(id)->GetNavalIndex() >= 0)
			continue;
		for (const CProvince* sea : seas)
		{
			bool beside = false;
			// The zone counts as beside the area when any of its neighbours lies in it, not just
			// the province asked about. Such pairs are left out, because the expectation covers
			// only zones away from the area.
			for (const SAdjacency& adjacency : sea->GetTemplate()->GetAdjacencies())
				if (const CProvince* neighbour = Map().FindProvince(adjacency.province))
					beside = beside || neighbour->GetOwnerArea() == own;
			if (!beside)
			{
				EXPECT_EQ(france.GetSeaDistance(province, sea), unreachable) << id << " to " << sea->GetId();
			}
		}
	}
}

TEST_F(CountryRest, TheExpiryListHasOneLinePerTagAndNoneAfterTheLast)
{
	const CCountryTag player = GetCurrentGameState()->GetPlayerTag();
	ASSERT_FALSE(player.IsNull());
	// Three candidates are enough for two tags whichever of them the player is: with GER as player
	// the list becomes ENG, FRA.
	CList<CCountryTag> tags;
	for (const char* text : {"GER", "ENG", "FRA"})
		if (Tag(text) != player && tags.GetSize() < 2)
			tags.AddTail(Tag(text));
	ASSERT_EQ(tags.GetSize(), 2);
	const CCountryTag first = *tags.begin();
	// Only the first tag gets a pact with a start date. The second has none set here and still has
	// to take up a line.
	SetRelation(player, first, "nap = yes\nnap_start = \"1936.3.1\"");

	const std::string text = FormatTagExpiryList(tags).GetStdString();
	const size_t lineBreak = text.find('\n');
	ASSERT_NE(lineBreak, std::string::npos) << text;
	// Two tags give exactly one line break, so it stands between the lines and does not end the
	// last one.
	EXPECT_EQ(text.find('\n', lineBreak + 1), std::string::npos) << text;
	EXPECT_NE(text.back(), '\n');
	const std::string firstLine = text.substr(0, lineBreak);
	// For GER the line begins "GER (@GER) -  " with two spaces after the dash. Only this head is
	// compared, as the rest depends on the pact.
	const std::string head = std::string(first.GetTag()) + " (@" + first.GetTag() + ") -  ";
	EXPECT_EQ(firstLine.substr(0, head.size()), head) << firstLine;

	// A list of one gives the same line without a break, so a line's text does not depend on its
	// neighbours.
	CList<CCountryTag> single;
	single.AddTail(first);
	EXPECT_EQ(FormatTagExpiryList(single).GetStdString(), firstLine);
	EXPECT_EQ(FormatTagExpiryList(CList<CCountryTag>()).GetStdString(), "");
}
}  // namespace
