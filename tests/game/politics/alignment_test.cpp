// The alignment on the political map: the triangle the poles span and the clamp of a
// step, the squared distance to a pole and the join distance, the pulls of the factions
// on a country outside them, and the "alignment" save block.

#include "../country/countrytesthelpers.h"
#include "../defstesthelpers.h"
#include "ideologyscope.h"

#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacystatus.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"

#include <gtest/gtest.h>

#include <string>

using CountryTest::CDefineScope;
using PoliticsTest::CIdeologyScope;

namespace
{
// The arguments are raw thousandths, so Point(-90000, 100000) is the map position (-90, 100).
CAlignment::SPoint Point(int32_t xRaw, int32_t yRaw)
{
	return {CFixedPoint::FromRaw(xRaw), CFixedPoint::FromRaw(yRaw)};
}

class AlignmentGeometry : public ::testing::Test
{
protected:
	// As a member, the scope has the three poles in place before a test body makes its CAlignment
	// and keeps them until that object is gone. The expected numbers rest on fascism at (-100,
	// 100), communism at (100, 100) and democracy at (0, 0).
	CIdeologyScope m_Ideologies{PoliticsTest::THREE_POLES};
};
}  // namespace

// The outermost poles set the bounds: x runs from -100 to 100, which gives the width of 200, and y
// from 0 to 100.
TEST_F(AlignmentGeometry, BoundsSpanThePolesAndTheOrigin)
{
	const CAlignment alignment;
	EXPECT_EQ(alignment.GetMinimumX(), CFixedPoint(-100));
	EXPECT_EQ(alignment.GetMinimumY(), CFixedPoint(0));
	EXPECT_EQ(alignment.GetWidth(), CFixedPoint(200));
	EXPECT_EQ(alignment.GetHeight(), CFixedPoint(100));
	// ((2 x -100 + 200) / 2 + 0) / 3 and (2 x 100 + 0) / 3.
	EXPECT_EQ(alignment.GetCentre().x, CFixedPoint(0));
	// 200 / 3 is cut off at thousandths, not rounded, hence 66.666.
	EXPECT_EQ(alignment.GetCentre().y, CFixedPoint::FromRaw(66666));
}

// Between the poles the allowed region is a wedge with its tip at (0, 0), where x lies between -y
// and y. Clamp returns a shortened step, not an end point, so the cases compare the start plus
// that step with the expected end.
TEST_F(AlignmentGeometry, ClampKeepsTheStepInsideTheBoxAndTheWedge)
{
	struct SCase
	{
		const char* name;
		CAlignment::SPoint from;
		CAlignment::SPoint step;
		CAlignment::SPoint end;
	};
	// Worked cases: from (0, 50) a step of -80 in x stops at -50, the wedge's edge at that height.
	// From (20, 10) a step of -30 in y is first held at y = 0 by the box; the wedge has no width
	// there, so x is drawn from 20 to 0 although the step asked for no move in x.
	const SCase cases[] = {
		{"inside, unchanged", Point(0, 50000), Point(10000, 5000), Point(10000, 55000)},
		{"left of the wedge at y = 50", Point(0, 50000), Point(-80000, 0), Point(-50000, 50000)},
		{"right of the wedge at y = 50", Point(0, 50000), Point(80000, 0), Point(50000, 50000)},
		{"left of the box: its edge first", Point(-90000, 100000), Point(-30000, 0), Point(-100000, 100000)},
		{"above the box", Point(0, 90000), Point(0, 30000), Point(0, 100000)},
		{"below the box, then the wedge's tip", Point(20000, 10000), Point(0, -30000), Point(0, 0)},
		{"a zero step", Point(-20000, 60000), Point(0, 0), Point(-20000, 60000)},
	};
	for (const SCase& test : cases)
	{
		CAlignment alignment;
		alignment.SetPosition(test.from);
		const CAlignment::SPoint step = alignment.Clamp(test.step);
		EXPECT_EQ(test.from.x + step.x, test.end.x) << test.name;
		EXPECT_EQ(test.from.y + step.y, test.end.y) << test.name;
	}
}

// GetDistanceFrom gives the square of the distance, GetDistanceTo its root. Mixing them up would
// compare 25 with a join distance of 5.
TEST_F(AlignmentGeometry, DistanceIsSquaredAndTheJoinDistanceIsStrict)
{
	// Define values are raw thousandths as well: 5000 is a join distance of 5.
	const CDefineScope join(CDefines::GROUP_ALIGNMENT, CDefines::FACTION_JOIN_DIST, 5000);
	CAlignment alignment;
	// 3 right of the fascist pole and 4 below it (the map ends at y = 100).
	alignment.SetPosition({CFixedPoint(-97), CFixedPoint(96)});
	const CIdeologyGroup& fascism = CIdeologyScope::Group("fascism");
	EXPECT_EQ(alignment.GetDistanceFrom(fascism), CFixedPoint(25));
	EXPECT_FLOAT_EQ(alignment.GetDistanceTo(fascism), 5.0f);
	EXPECT_FALSE(alignment.IsWithinJoinDistance(CIdeologyScope::Faction("axis"))) << "exactly the join distance";
	// One thousandth nearer in y gives 9 + 3.999 x 3.999, just under 25, which is enough to pass
	// the strict comparison.
	alignment.SetPosition({CFixedPoint(-97), CFixedPoint::FromRaw(96001)});
	EXPECT_TRUE(alignment.IsWithinJoinDistance(CIdeologyScope::Faction("axis")));
	EXPECT_FALSE(alignment.IsWithinJoinDistance(CIdeologyScope::Faction("comintern")));
	// The null faction has no pole to be near, and the question must still be answered with false.
	EXPECT_FALSE(alignment.IsWithinJoinDistance(GetNullFaction()));
}

TEST_F(AlignmentGeometry, SaveHoldsThePositionOnlyAndReadsItBack)
{
	CAlignment alignment;
	// y = -6 lies below the map's lower bound of 0. SetPosition and the reader both keep it as it
	// is; limiting a move to the map is the work of Clamp.
	alignment.SetPosition(Point(12345, -6000));
	const std::string written = DefsTest::WrittenFields(alignment);
	EXPECT_NE(written.find("position"), std::string::npos);
	for (const bool binary : {false, true})
	{
		CAlignment read;
		DefsTest::ReadFields(read, DefsTest::WrittenFields(alignment, binary), binary);
		EXPECT_EQ(read.GetPosition().x, CFixedPoint::FromRaw(12345));
		EXPECT_EQ(read.GetPosition().y, CFixedPoint::FromRaw(-6000));
		// Both rounds write the loaded object in the same default form, so a position read from
		// the binary block must give the same text as one read from the other form.
		EXPECT_EQ(DefsTest::WrittenFields(read), written);
	}
	// An unknown key is skipped; the position still comes through.
	CAlignment read;
	// The unknown key holds a braced block, which has to be skipped as a whole for the reader to
	// reach the position behind it.
	DefsTest::ReadFields(read, "drift = { 1 2 } position = { x = 4.000 y = 5.000 }\n");
	EXPECT_EQ(read.GetPosition().x, CFixedPoint(4));
	EXPECT_EQ(read.GetPosition().y, CFixedPoint(5));
}

namespace
{
// The three poles with every weight 0 but the ones a test sets.
class AlignmentPulls : public CountryTest::CountryFixture
{
protected:
	// The order matters: the base fixture makes the countries, the scope then replaces the
	// ideologies, and only after that are the pointers into the old ones dropped. Zeroing every
	// alignment define lets each test switch on a single weight and see that pull alone.
	void SetUp() override
	{
		CountryFixture::SetUp();
		m_pIdeologies = std::make_unique<CIdeologyScope>(PoliticsTest::THREE_POLES);
		for (int key = 0; key < CDefines::GetGroupSize(CDefines::GROUP_ALIGNMENT); ++key)
			m_Zeroed.push_back(std::make_unique<CDefineScope>(CDefines::GROUP_ALIGNMENT, key, 0));
		// The countries' ruling ideologies belonged to the database the scope replaced.
		for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA"})
		{
			// A country inside a faction is not pulled at all, so each one starts outside.
			Country(tag).SetFaction(&GetNullFaction());
			Country(tag).GetPolitics().SetRulingIdeology(nullptr);
		}
	}
	// Undoes SetUp from the back. Factions and ruling ideologies are let go while the ideology
	// scope still exists, and the defines and the scope are released by hand because the members'
	// own destructors would run only after the base TearDown.
	void TearDown() override
	{
		for (const char* faction : {"axis", "allies", "comintern"})
			CIdeologyScope::Faction(faction).Reset();
		for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA"})
			Country(tag).GetPolitics().SetRulingIdeology(nullptr);
		m_Zeroed.clear();
		m_pIdeologies.reset();
		CountryFixture::TearDown();
	}
	static CCountryTag Tag(const char* tag) { return CCountryDataBase::GetInstance().FindTag(tag); }

	std::unique_ptr<CIdeologyScope> m_pIdeologies;
	std::vector<std::unique_ptr<CDefineScope>> m_Zeroed;
};
}  // namespace

// With every weight at 0 the drift has no length and so no direction to normalise; the position
// must come out exactly as it went in.
TEST_F(AlignmentPulls, WithoutPullsTheCountryStays)
{
	CCountry& usa = Country("USA");
	usa.GetAlignment().SetPosition({CFixedPoint(-20), CFixedPoint(60)});
	usa.GetAlignment().Update(usa);
	EXPECT_EQ(usa.GetAlignment().GetPosition().x, CFixedPoint(-20));
	EXPECT_EQ(usa.GetAlignment().GetPosition().y, CFixedPoint(60));
}

TEST_F(AlignmentPulls, RulingIdeologyPullsTowardItsPole)
{
	const CDefineScope weight(CDefines::GROUP_ALIGNMENT, CDefines::IDEOLOGY_WEIGHT, 2000);
	CCountry& usa = Country("USA");
	// This ideology belongs to the communist group, so only that pole gets the weight of 2 and
	// fascism gets nothing.
	usa.GetPolitics().SetRulingIdeology(CIdeologyDataBase::GetInstance().Find(CString("leninist")));
	usa.GetAlignment().SetPosition({CFixedPoint(0), CFixedPoint(40)});
	const CIdeologyGroup& communism = CIdeologyScope::Group("communism");
	EXPECT_EQ(CAlignment::GetIdeologyPull(communism, usa), CFixedPoint(2));
	EXPECT_EQ(CAlignment::GetIdeologyPull(CIdeologyScope::Group("fascism"), usa), CFixedPoint());
	usa.GetAlignment().Update(usa);
	EXPECT_EQ(usa.GetAlignment().GetLastDrift(communism), CFixedPoint(2));
	// Toward (100, 100) from (0, 40): the direction (100, 60) / 116.619 = (0.800, 0.480)
	// (1 / 116.619 truncates to 0.008).
	EXPECT_EQ(usa.GetAlignment().GetPosition().x, CFixedPoint::FromRaw(1600));
	EXPECT_EQ(usa.GetAlignment().GetPosition().y, CFixedPoint::FromRaw(40960));
}

TEST_F(AlignmentPulls, RelationsAverageOverTheMembersAndScaleBySusceptibility)
{
	const CDefineScope weight(CDefines::GROUP_ALIGNMENT, CDefines::RELATION_WEIGHT, 500);
	CCountry& usa = Country("USA");
	CFaction& allies = CIdeologyScope::Faction("allies");
	allies.AddMember(Tag("ENG"));
	allies.AddMember(Tag("FRA"));
	usa.GetRelation(Tag("ENG").GetIndex())->SetValue(CFixedPoint(10));
	usa.GetRelation(Tag("FRA").GetIndex())->SetValue(CFixedPoint(21));
	const CIdeologyGroup& democracy = CIdeologyScope::Group("democracy");
	// (10 + 21) / 2 = 15.500, times 0.500.
	EXPECT_EQ(CAlignment::GetRelationsPull(democracy, usa), CFixedPoint::FromRaw(7750));
	// "suseptibility" 0.5 and the allies' own 1.0: x 1.5 x 2.
	ASSERT_GE(allies.GetSusceptibilityIndex(), 0);
	// The country's modifier was made before this ideology file registered the type.
	usa.AccessModifierState().GetGlobalModifier().EnsureAllTypes();
	// The two modifiers multiply as separate factors: 7.750 x (1 + 0.5) x (1 + 1) = 23.250. Adding
	// them first would give 7.750 x 2.5 = 19.375.
	DefsTest::ReadFields(usa.AccessModifierState().GetGlobalModifier(), "suseptibility = 0.5 suseptibility_allies = 1\n");
	EXPECT_EQ(CAlignment::GetRelationsPull(democracy, usa), CFixedPoint::FromRaw(23250));
	// A faction without members pulls nothing; a member of a faction is pulled by none.
	EXPECT_EQ(CAlignment::GetRelationsPull(CIdeologyScope::Group("fascism"), usa), CFixedPoint());
	usa.SetFaction(m_Environment.AddFaction({usa.GetTag()}));
	EXPECT_EQ(CAlignment::GetRelationsPull(democracy, usa), CFixedPoint());
	usa.SetFaction(&GetNullFaction());
	usa.AccessModifierState().GetGlobalModifier().Clear();
}

// The threat of the pole's faction counts by the country's available IC over the large-country
// define, capped at 1.
TEST_F(AlignmentPulls, ThreatScalesByTheCountrysSizeAndAZeroLargeSizeGivesMinusOneThousandth)
{
	const CDefineScope weight(CDefines::GROUP_ALIGNMENT, CDefines::THREAT_WEIGHT, 1000);
	CCountry& usa = Country("USA");
	CIdeologyScope::Faction("axis").AddMember(Tag("GER"));
	usa.GetRelation(Tag("GER").GetIndex())->SetThreat(CFixedPoint(40));
	usa.AccessEconomy().SetAvailableIC(30);
	const CIdeologyGroup& fascism = CIdeologyScope::Group("fascism");
	{
		const CDefineScope large(CDefines::GROUP_ALIGNMENT, CDefines::LARGE_COUNTRY_IC, 120000);
		EXPECT_EQ(CAlignment::GetThreatPull(fascism, usa), CFixedPoint(10)) << "40 x 30 / 120";
	}
	{
		// 30 / 10 would be 3; the cap makes it 1, so the whole threat of 40 remains.
		const CDefineScope large(CDefines::GROUP_ALIGNMENT, CDefines::LARGE_COUNTRY_IC, 10000);
		EXPECT_EQ(CAlignment::GetThreatPull(fascism, usa), CFixedPoint(40)) << "the size caps at 1";
	}
	// Both inner scopes have ended, so the define is back at the 0 from SetUp. The factor is then
	// -0.001 and not a quotient: 40 x -0.001 = -0.040, raw -40.
	EXPECT_EQ(CAlignment::GetThreatPull(fascism, usa), CFixedPoint::FromRaw(-40)) << "k = -0.001";
}

TEST_F(AlignmentPulls, RepulsionActsNearAPoleOfAnotherGroupAndOnlyWithin200)
{
	const CDefineScope weight(CDefines::GROUP_ALIGNMENT, CDefines::REPULSION_WEIGHT, 350);
	CCountry& usa = Country("USA");
	usa.GetPolitics().SetRulingIdeology(CIdeologyDataBase::GetInstance().Find(CString("liberal")));
	const CIdeologyGroup& fascism = CIdeologyScope::Group("fascism");
	// 30 from the pole: (200 - 30) x 0.350; no faction members, so no size weight and
	// the factor 100.
	usa.GetAlignment().SetPosition({CFixedPoint(-70), CFixedPoint(100)});
	EXPECT_EQ(CAlignment::GetRepulsionPull(fascism, usa), CFixedPoint::FromRaw(5950000));
	// With a leader of 100 IC and a member of 40: h = 100 + 40 / 4 = 110; USA's 50 IC x
	// 0.004 / 110 is below 1, so the push stays.
	CIdeologyScope::Faction("axis").AddMember(Tag("GER"));
	// Added second, so this member counts for a quarter of its IC, while the first one leads and
	// counts in full.
	CIdeologyScope::Faction("axis").AddMember(Tag("ITA"));
	Country("GER").AccessEconomy().SetMaxIC(100);
	Country("ITA").AccessEconomy().SetMaxIC(40);
	usa.AccessEconomy().SetMaxIC(50);
	EXPECT_EQ(CAlignment::GetRepulsionPull(fascism, usa), CFixedPoint::FromRaw(59500));
	// The own group's pole does not repel.
	usa.GetAlignment().SetPosition({CFixedPoint(0), CFixedPoint(0)});
	EXPECT_EQ(CAlignment::GetRepulsionPull(CIdeologyScope::Group("democracy"), usa), CFixedPoint(70));
	EXPECT_EQ(CAlignment::GetIdeologyPull(CIdeologyScope::Group("democracy"), usa), CFixedPoint());
	// From (100, 0) the fascist pole lies 223 away: the drift leaves the push out.
	usa.GetAlignment().SetPosition({CFixedPoint(100), CFixedPoint(0)});
	usa.GetAlignment().ComputePulls(usa);
	EXPECT_EQ(usa.GetAlignment().GetLastDrift(fascism), CFixedPoint());
	// GetRepulsionPull returns the push as a positive amount, but the drift stores it negated,
	// because it points away from the pole.
	EXPECT_EQ(usa.GetAlignment().GetLastDrift(CIdeologyScope::Group("communism")), -CFixedPoint(3500))
		<< "100 from the communist pole, whose faction has no members: (200 - 100) x 0.350 x 100";
	// TearDown does not touch the IC, so the test puts it back itself.
	for (const char* tag : {"GER", "ITA", "USA"})
		Country(tag).AccessEconomy().SetMaxIC(0);
}
