// The diplomacy screen's texts about a country (relation drift, neutrality for war,
// surrender and exile) and the relation figures behind them, from a test localisation
// that maps each key to a recognisable text.

#include "../map/areatesthelpers.h"

#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "politics/faction.h"
#include "triggers/onaction.h"
#include "text/textdatabase.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace AreaTest;

namespace
{
// The running game as these texts see it: a date and the local player.
class CTextEnvironment : public CCountryEnvironment
{
public:
	// The object registers itself as the country environment for as long as it lives, and its
	// destructor sets the registration to null. Two of these must not overlap, since the first to
	// go would leave the other unregistered.
	CTextEnvironment() { SetCountryEnvironment(this); }
	~CTextEnvironment() override { SetCountryEnvironment(nullptr); }
	CTextEnvironment(const CTextEnvironment&) = delete;
	CTextEnvironment& operator=(const CTextEnvironment&) = delete;
	CKyvDate GetCurrentDate() const override { return m_Date; }
	CCountryTag GetLocalPlayerTag() const override { return m_Player; }
	// A null player makes every country computer-controlled, which is how each test starts; naming
	// a player makes just that country human.
	bool IsAIControlled(const CCountryTag& country) const override { return m_Player.IsNull() || !(country == m_Player); }

	CKyvDate m_Date{"1936.1.1"};
	CCountryTag m_Player;
};

class CountryTexts : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::ifstream csv(std::string(ZORV_FIXTURES) + "/countrytexts/countrytexts.csv", std::ios::binary);
		std::stringstream rows;
		rows << csv.rdbuf();
		CreateTextDatabase(CString(rows.str()), LANGUAGE_ENGLISH);
		CDefines::DestroyInstance();
		std::string list;
		// The block is positional, so one number is written per position, in the group's own
		// order. The keys given 10 and 5 reappear as "claims 10" and "continent 5" in the
		// neutrality test; the others are zero, so they add nothing there.
		for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
		{
			const std::string key = CDefines::GetKeyName(CDefines::GROUP_DIPLOMACY, position);
			list += key == "NEUT_REDUCTION_AT_CLAIMS" ? "10 " : key == "NEUT_INCREASE_DIFF_CONTINENT" ? "5 " : "0 ";
		}
		DefsTest::ReadFields(*CDefines::GetInstance(), "diplomacy = { " + list + "}");
	}
	void TearDown() override
	{
		// Both the test texts and the mostly zero diplomacy defines are global, so they are
		// replaced or dropped here before another test can read them.
		SetTextDatabase(new CTextDatabase());
		CDefines::DestroyInstance();
	}

	// Sets one direction only: the relation that the first country holds towards the second. The
	// opposite relation needs its own call, as the two different threats in the neutrality test
	// show.
	static void Relate(char from, char to, const std::string& block)
	{
		StatusTest::Replace(*CountryOf(from).GetRelation(TagOf(to).GetIndex()), block);
	}
	// Being neighbours is stored twice, once per country under the other's index, so both flags
	// are written together to keep the two sides in agreement.
	static void SetNeighbours(char a, char b, bool on)
	{
		CountryOf(a).AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf(b).GetIndex())] = on ? 1 : 0;
		CountryOf(b).AccessStanding().GetIsNeighbour()[static_cast<size_t>(TagOf(a).GetIndex())] = on ? 1 : 0;
	}

	CTextEnvironment m_Environment;
};
}  // namespace

TEST_F(CountryTexts, RelationDriftLinesByState)
{
	CAreaWorld world(2, {{1, 2}});
	CCountry& germany = CountryOf('G');
	const CCountryTag france = TagOf('F');
	SetNeighbours('G', 'F', true);
	struct SCase
	{
		const char* m_What;
		const char* m_Germany;
		// France's general war flag, separate from "war = yes" in the relation between the two.
		// The flag alone removes the line for neighbours at peace, while the relation's war leaves
		// it in place.
		bool m_FranceAtWar;
		const char* m_Expected;
	};
	// Expected texts hold the lines in the order the tooltip adds them, with G colouring a gain
	// and R a loss. Above 100 the capped text replaces the lines unless the drift falls: at 150
	// with war it is -1.20 + 0.60 = -0.60, so the lines stay. The escape \xA7 ends at the colour
	// letter because G, R, W and Y are not hex digits; a letter from A to F would be read as part
	// of the escape.
	const SCase cases[] = {
		{"neighbours at peace with access", "military_access = yes", false,
		 "\xA7G+0.60\xA7W: <neighbours at peace>\n\xA7G+0.30\xA7W: <access>\n"},
		{"the target at war elsewhere", "military_access = yes", true, "\xA7G+0.30\xA7W: <access>\n"},
		{"war, guarantee and dependency", "war = yes guarantee = yes overlord = yes", false,
		 "\xA7G+3.00\xA7W: <dependency>\n\xA7R-1.20\xA7W: <war>\n\xA7G+0.60\xA7W: <neighbours at peace>\n"
		 "\xA7G+0.96\xA7W: <guarantee>\n"},
		{"at 100.000 the drift is not capped", "value = 100", false, "\xA7G+0.60\xA7W: <neighbours at peace>\n"},
		{"above 100.000 with no negative term", "value = 100.001", false, "<capped>"},
		{"above 100.000 with a falling drift", "value = 150 war = yes", false,
		 "\xA7R-1.20\xA7W: <war>\n\xA7G+0.60\xA7W: <neighbours at peace>\n"},
	};
	for (const SCase& entry : cases)
	{
		Relate('G', 'F', entry.m_Germany);
		CountryOf('F').SetAtWar(entry.m_FranceAtWar);
		EXPECT_EQ(germany.GetRelationChangeTooltip(france).GetStdString(), entry.m_Expected) << entry.m_What;
	}
	CountryOf('F').SetAtWar(false);
	SetNeighbours('G', 'F', false);
	Relate('G', 'F', "");
	EXPECT_EQ(germany.GetRelationChangeTooltip(france).GetStdString(), "") << "no term holds";
	// Raw values count thousandths, so 250 prints as 0.25 with a plus sign and green; zero, below,
	// gets yellow and no sign.
	EXPECT_EQ(CCountry::FormatValueLine(CFixedPoint::FromRaw(250), "DIPRELCH_WAR").GetStdString(), "\xA7G+0.25\xA7W: <war>\n");
	EXPECT_EQ(CCountry::FormatValueLine(CFixedPoint(), "DIPRELCH_WAR").GetStdString(), "\xA7Y0.00\xA7W: <war>\n");
}

TEST_F(CountryTexts, RelationValueTrendAndDiplomats)
{
	CAreaWorld world(2, {{1, 2}});
	CCountry& germany = CountryOf('G');
	Relate('G', 'F', "value = 20");
	Relate('F', 'G', "value = 5");
	// The sum is taken from Germany's own value and written to both sides: 20 + 10 = 30 replaces
	// France's 5 instead of making it 15.
	germany.AddRelationValue(TagOf('F'), CFixedPoint(10));
	EXPECT_EQ(germany.GetRelation(TagOf('F').GetIndex())->GetValue().GetRaw(), 30000);
	EXPECT_EQ(CountryOf('F').GetRelation(TagOf('G').GetIndex())->GetValue().GetRaw(), 30000);
	germany.AddRelationValue(TagOf('F'), CFixedPoint(500));
	EXPECT_EQ(CountryOf('F').GetRelation(TagOf('G').GetIndex())->GetValue().GetRaw(), 200000) << "clamped";

	// Two computer countries, one the other's overlord, at war: 0.250 - 0.100 + 2.000.
	Relate('G', 'F', "value = 50 war = yes overlord = yes");
	CountryOf('F').SetOverlord(TagOf('G'));
	EXPECT_EQ(germany.GetRelationTrend(TagOf('F')).GetRaw(), 2150);
	// At 150 the positive sum 0.250 - 0.100 = 0.150 is dropped to zero before the overlord bonus
	// is added, which leaves 2.000 and not 2.150.
	Relate('G', 'F', "value = 150 war = yes overlord = yes");
	EXPECT_EQ(germany.GetRelationTrend(TagOf('F')).GetRaw(), 2000) << "the positive sum dropped first";
	// Without the relation's overlord entry the sum is just the war's -0.100. The bonus then sets
	// the result to 2.000 instead of adding up to 1.900.
	Relate('G', 'F', "value = 50 war = yes");
	CountryOf('F').SetOverlord(TagOf('G'));
	EXPECT_EQ(germany.GetRelationTrend(TagOf('F')).GetRaw(), 2000) << "a negative sum gives exactly 2.000";
	// With Germany as the player one side is human, so the bonus is gone and the bare -0.100
	// shows.
	m_Environment.m_Player = TagOf('G');
	EXPECT_EQ(germany.GetRelationTrend(TagOf('F')).GetRaw(), -100) << "a human side gets no overlord bonus";
	m_Environment.m_Player = CCountryTag();
	CountryOf('F').SetOverlord(CCountryTag());
	// Player and overlord are cleared first, so no bonus applies and the positive drift from
	// access is dropped to zero above 100.
	Relate('G', 'F', "value = 150 military_access = yes");
	EXPECT_EQ(germany.GetRelationTrend(TagOf('F')).GetRaw(), 0);

	germany.AddCasusBelliAgainst(TagOf('G'));
	EXPECT_FALSE(germany.GetRelation(TagOf('G').GetIndex())->HasCasusBelli()) << "never against itself";
	germany.AddCasusBelliAgainst(TagOf('F'));
	EXPECT_TRUE(germany.GetRelation(TagOf('F').GetIndex())->HasCasusBelli());

	// A diplomat is on its way for exactly seven days.
	germany.SendDiplomat(TagOf('F').GetIndex(), CKyvDate("1936.1.1"));
	// The last day is inclusive: midnight of the 8th still counts as on the way, and the smallest
	// step past it does not.
	for (const auto& [date, enroute] : {std::pair{"1936.1.1", true}, std::pair{"1936.1.8", true}, std::pair{"1936.1.8.1", false}})
	{
		m_Environment.m_Date = CKyvDate(date);
		EXPECT_EQ(germany.HasDiplomatEnroute(TagOf('F')), enroute) << date;
	}
	// The stored date is the arrival, seven days after the date passed to SendDiplomat.
	EXPECT_EQ(germany.GetDiplomatDate(TagOf('F').GetIndex()), CKyvDate("1936.1.8"));
	Relate('G', 'F', "");
}

TEST_F(CountryTexts, NeutralityForWarExplained)
{
	CAreaWorld world(2, {{1, 2}});
	CCountry& germany = CountryOf('G');
	Relate('G', 'F', "threat = 12.345");
	Relate('F', 'G', "threat = 20");
	// The threat shown is 20, from France's relation towards Germany; Germany's own 12.345 towards
	// France is not used.
	EXPECT_EQ(germany.GetWarNeutralityTooltip(TagOf('F')).GetStdString(), "<threat 20>");
	Relate('G', 'F', "threat = 12.345 casus_belli = yes");
	// Two locals serve as continent handles because the test needs nothing but two different
	// addresses. No continent object stands behind them, so they must not be dereferenced.
	int europe = 0;
	int america = 0;
	world.Province(1).SetContinent(reinterpret_cast<CContinent*>(&europe));
	world.Province(2).SetContinent(reinterpret_cast<CContinent*>(&america));
	germany.SetActingCapital(1);
	CountryOf('F').SetActingCapital(2);
	// The faction is a local that Germany points to, so SetFaction(nullptr) has to run before the
	// test ends.
	CFaction axis("axis");
	axis.SetNeutrality(-15);
	germany.SetFaction(&axis);
	EXPECT_EQ(germany.GetWarNeutralityTooltip(TagOf('F')).GetStdString(),
	          "<threat 20><claims 10><continent 5><faction axis \xA7R-15>");
	axis.SetNeutrality(15);
	// The capitals still lie on different continents, but being neighbours removes the continent
	// part.
	SetNeighbours('G', 'F', true);
	EXPECT_EQ(germany.GetWarNeutralityTooltip(TagOf('F')).GetStdString(), "<threat 20><claims 10><faction axis \xA7G+15>");
	SetNeighbours('G', 'F', false);
	germany.SetFaction(nullptr);
	germany.SetActingCapital(0);
	CountryOf('F').SetActingCapital(0);
	Relate('G', 'F', "");
	Relate('F', 'G', "");
}

TEST_F(CountryTexts, SurrenderAndExileTextsShowTheOccupiedShareOnce)
{
	// GER owns 200 provinces; FRA controls 71 of them: 35.5 percent.
	CAreaWorld world(200, {});
	world.Control(std::string(200, 'G'));
	// Changing the controller alone leaves Germany the owner, which is what makes these provinces
	// occupied: 71 / 200 = 35.5 percent, or 35500 raw.
	for (int id = 1; id <= 71; ++id)
		world.Province(id).SetController(TagOf('F'));
	CCountry& germany = CountryOf('G');
	EXPECT_EQ(germany.GetOccupiedShare(false).GetRaw(), 35500);
	germany.GetPolitics().SetNationalUnity(CFixedPoint(50));
	EXPECT_EQ(germany.GetSurrenderStatusText().GetStdString(), "<they: occupied 35.5 unity 50.0>");
	m_Environment.m_Player = TagOf('G');
	EXPECT_EQ(germany.GetSurrenderStatusText().GetStdString(), "<we: occupied 35.5 unity 50.0>");

	// Exile replaces the whole occupation text. A foreign player sees the tag in front, while the
	// exiled country's own player gets the "we" form.
	germany.AccessStanding().SetGovernmentInExile(true);
	EXPECT_EQ(germany.GetSurrenderStatusText().GetStdString(), "<we are in exile>");
	m_Environment.m_Player = TagOf('F');
	EXPECT_EQ(germany.GetSurrenderStatusText().GetStdString(), "GER <in exile>");
	germany.AccessStanding().SetGovernmentInExile(false);

	// Half the victory points lost at national unity 50: the full surrender level.
	germany.AccessTerritory().GetVictoryPointSums()[0] = 5000;
	germany.AccessTerritory().GetVictoryPointSums()[1] = 10000;
	EXPECT_EQ(germany.GetSurrenderLevel().GetRaw(), 1000);
	EXPECT_EQ(germany.GetSurrenderTitle().GetStdString(), "<surrender 100.00>");
	germany.GetPolitics().SetNationalUnity(CFixedPoint(100));
	EXPECT_EQ(germany.GetSurrenderTitle().GetStdString(), "<surrender 50.00>");
	// Zero unity would be a zero divisor; the level is then the full 1000.
	germany.GetPolitics().SetNationalUnity(CFixedPoint());
	EXPECT_EQ(germany.GetSurrenderLevel().GetRaw(), 1000) << "no unity left";
	germany.AccessStanding().SetGovernmentInExile(true);
	EXPECT_EQ(germany.GetSurrenderLevel().GetRaw(), 0) << "a government in exile never surrenders";
	germany.AccessStanding().SetGovernmentInExile(false);
	germany.AccessTerritory().GetVictoryPointSums()[0] = 0;
	germany.AccessTerritory().GetVictoryPointSums()[1] = 0;
}

TEST_F(CountryTexts, SurrenderGoesToTheBestClaimOnceAndDeadCountriesMayReturnAsVassals)
{
	// GER holds 1-4; ITA took its capital 1, FRA (leading a faction) holds nothing.
	CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
	world.Control("GGGGSS");
	world.Province(1).SetController(TagOf('I'));
	CCountry& germany = CountryOf('G');
	germany.SetCapital(1);
	germany.AccessStanding().SetAtWar(true);
	germany.AccessStanding().GetAtWarWith().AddTail(TagOf('F'));
	germany.AccessStanding().GetAtWarWith().AddTail(TagOf('I'));
	CFaction allies("allies");
	allies.AddMember(TagOf('F'));
	CountryOf('F').SetFaction(&allies);
	// Zero unity stands for the full surrender level, as the previous test shows, so the check
	// below succeeds.
	germany.GetPolitics().SetNationalUnity(CFixedPoint());
	// The on-action table is global and may already hold firings, so the test compares against the
	// count from before.
	const int before = GetOnActionTable().GetFiredCount("on_surrender");
	EXPECT_TRUE(germany.CheckSurrender());
	EXPECT_TRUE(germany.HasSurrendered());
	EXPECT_EQ(GetOnActionTable().GetFiredCount("on_surrender"), before + 1);
	EXPECT_FALSE(germany.CheckSurrender()) << "once only";
	EXPECT_EQ(GetOnActionTable().GetFiredCount("on_surrender"), before + 1);
	EXPECT_EQ(germany.FindSurrenderWinnerForTest().GetIndex(), TagOf('I').GetIndex()) << "6.000 against 2.000";

	// Desperation: at war, the capital lost: 1 - 3/4 of the core value held, + 0.100.
	for (int id = 1; id <= 4; ++id)
		world.Province(id).AddCore(TagOf('G'));
	CAreaWorld::Build();
	// The real capital stays province 1, held by Italy. That loss gives the extra 0.100, while the
	// acting capital moves to a province Germany still holds.
	germany.SetActingCapital(2);
	for (int id = 1; id <= 4; ++id)
		germany.GetCoreProvinces().AddTail(id);
	// The 3/4 in the expected value assumes that the core provinces are worth the same. The result
	// is then 1000 - 750 + 100 = 350 raw.
	const int value = world.Province(1).GetValue();
	EXPECT_EQ(value, world.Province(2).GetValue());
	EXPECT_EQ(germany.CalcDesperation().GetRaw(), 1000 - 3000 / 4 + 100);
	germany.AccessStanding().SetAtWar(false);
	EXPECT_EQ(germany.CalcDesperation().GetRaw(), 0) << "at peace";

	// SOV, dead but for a core in a province GER owns and controls and its capital GER owns.
	for (int id = 5; id <= 6; ++id)
	{
		world.Province(id).SetOwner(TagOf('G'));
		world.Province(id).SetController(TagOf('G'));
	}
	world.Province(3).AddCore(TagOf('S'));
	CountryOf('S').SetCapital(4);
	EXPECT_TRUE(CountryOf('S').GetOwnedProvinces().IsEmpty());
	EXPECT_TRUE(germany.CanCreatePuppet());
	EXPECT_EQ(germany.UpdatePossibleVassals().GetSize(), 1);
	CountryOf('S').SetCapital(1);  // controlled by ITA, but owned by GER: still offered
	EXPECT_EQ(germany.UpdatePossibleVassals().GetSize(), 1);
	// The core in province 3 is still there, so this shows that a core alone is not enough.
	CountryOf('S').SetCapital(0);
	EXPECT_FALSE(germany.CanCreatePuppet()) << "its capital is not GER's";

	// The changes to the countries are undone by hand, and France must let go of the local faction
	// before it is destroyed.
	germany.AccessStanding().GetAtWarWith().RemoveAll();
	germany.AccessStanding().SetSurrendered(false);
	germany.SetCapital(0);
	germany.SetActingCapital(0);
	germany.GetCoreProvinces().RemoveAll();
	CountryOf('F').SetFaction(nullptr);
}

TEST_F(CountryTexts, LiberationAndVictory)
{
	// FRA, a government in exile, still owns 2 but its capital 1 is held by ENG.
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("FFE");
	world.Province(1).SetController(TagOf('E'));
	CCountry& france = CountryOf('F');
	CCountry& england = CountryOf('E');
	france.SetCapital(1);
	france.AccessStanding().SetGovernmentInExile(true);
	// England qualifies by controlling the exiles' capital, although France still owns it.
	EXPECT_TRUE(england.MayLiberateCountries());
	ASSERT_EQ(england.GetPossibleLiberations().GetSize(), 1);
	EXPECT_EQ(england.GetPossibleLiberations().GetHeadData().GetIndex(), TagOf('F').GetIndex());
	Relate('F', 'E', "war = yes");
	france.AccessStanding().GetAtWarWith().AddTail(TagOf('E'));
	EXPECT_FALSE(england.MayLiberateCountries()) << "an enemy of the exiles";
	france.AccessStanding().GetAtWarWith().RemoveAll();
	Relate('F', 'E', "");
	// France is still in exile here, so the lost ownership is what ends the offer.
	for (int id : {1, 2})
	{
		world.Province(id).SetOwner(TagOf('E'));
		world.Province(id).SetController(TagOf('E'));
	}
	EXPECT_TRUE(france.GetOwnedProvinces().IsEmpty());
	EXPECT_FALSE(england.MayLiberateCountries()) << "it owns nothing any more";
	france.AccessStanding().SetGovernmentInExile(false);

	// Victory: at war, the loser controls nothing, the winner holds its capital.
	Relate('E', 'F', "war = yes");
	// England's relation carries the war, France controls no province after the loop above, and
	// its capital 1 is in English hands.
	EXPECT_TRUE(england.IsVictoriousOver(TagOf('F')));
	// The capital stays English, so this single province under French control is what denies the
	// victory.
	world.Province(3).SetController(TagOf('F'));
	EXPECT_FALSE(england.IsVictoriousOver(TagOf('F'))) << "it still controls a province";
	Relate('E', 'F', "");
	france.SetCapital(0);
}
