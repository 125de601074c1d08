// The conditions on war, truce and casus belli, and on alliances, vassals, pacts, access,
// guarantees, possible vassals and factions, on the small world of the condition tests.

#include "triggertesthelpers.h"

#include "../politics/ideologyscope.h"

#include "ai/aistrategy.h"
#include "diplomacy/diplomacystatus.h"
#include "politics/faction.h"
#include "text/textdatabase.h"
#include "triggers/agreementtriggers.h"
#include "triggers/triggerfactory.h"
#include "triggers/wartriggers.h"

#include "../../common/logcapture.h"
#include "../diplomacy/statustesthelpers.h"

#include <string>

namespace
{

// Countries, their relations and the date sit in shared objects that outlive a single test, so the
// fixture puts back by hand what the tests change. Relations are directed: a country keeps its own
// status toward another, and a test sets one side or both, as the condition under test needs.
class CDiplomacyTriggers : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		// Taken before At moves the clock; the other way round TearDown would put back the test's
		// date instead of the one found.
		m_Saved = GetCurrentGameState()->GetCurrentDate();
		At("1939.6.1");
	}
	void TearDown() override
	{
		GetCurrentGameState()->SetCurrentDate(m_Saved);
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		// The outer loop starts at 1 and the inner one at 0: entry 0 is skipped as a holder of
		// statuses, but the statuses toward it are reset too.
		for (int from = 1; from < countries.GetCount(); ++from)
		{
			CCountry* country = countries.GetCountry(from);
			country->SetAtWar(false);
			// The faction belongs to the setup of one test, so no country may carry its pointer
			// into the next.
			country->SetFaction(nullptr);
			country->AccessStanding().SetAllyCount(0);
			// A pair may have no status, hence the check. A flag or last-war date left behind here
			// would change the answers of a later test.
			for (int toward = 0; toward < countries.GetCount(); ++toward)
				if (CDiplomacyStatus* status = country->GetRelation(toward))
					status->Reset();
		}
		// The tests count on ITA being GER's vassal (is_subject, vassal_of and the goals of
		// vassals), so the bond is set again each time.
		Country("ITA").SetOverlord(Tag("GER"));
		// With an empty text database a line shows its bare key, which is what the expected
		// strings of these tests are written against.
		SetTextDatabase(new CTextDatabase());
		CTriggerWorld::TearDown();
	}
	static void At(const char* date) { GetCurrentGameState()->SetCurrentDate(CKyvDate(date)); }
	// One direction only: Status("GER", "FRA") is what GER holds toward FRA, and a change to it
	// leaves FRA's side as it was.
	static CDiplomacyStatus& Status(const char* from, const char* toward)
	{
		CDiplomacyStatus* status = Country(from).GetRelation(Tag(toward).GetIndex());
		EXPECT_NE(status, nullptr);
		return *status;
	}
	// The relation in both directions, as the statuses keep a pair.
	static void Both(const char* a, const char* b, const char* key, bool held = true)
	{
		StatusTest::SetOn(Status(a, b), std::string(key) + (held ? " = yes" : " = no"));
		StatusTest::SetOn(Status(b, a), std::string(key) + (held ? " = yes" : " = no"));
	}

	// Evaluates the block for the country of tag, while "this" in the block means root. Without a
	// root the country is its own "this". So Holds("casus_belli = this", "GER", "FRA") asks
	// whether GER has a casus belli against FRA.
	bool Holds(const std::string& block, const char* tag = "GER", const char* root = nullptr)
	{
		CEventScope rootScope(0);
		rootScope._Country = Tag(root != nullptr ? root : tag);
		// Copied before its country is set: the copy keeps rootScope as its THIS, so changing
		// _Country below moves the asking country and leaves "this" alone. rootScope must live as
		// long as the copy is used.
		CEventScope scope(rootScope);
		scope._Country = Tag(tag);
		return Parse(block)->Evaluate(scope);
	}
	// The line of the block's first condition only; nothing is evaluated. The scopes are built as
	// in Holds, with ENG added as the "from" country, and negated stands in for a surrounding NOT.
	std::string Line(const std::string& block, bool negated = false, const char* tag = "GER", const char* root = nullptr)
	{
		CEventScope rootScope(0);
		rootScope._Country = Tag(root != nullptr ? root : tag);
		rootScope._FromCountry = Tag("ENG");
		CEventScope scope(rootScope);
		scope._Country = Tag(tag);
		// Held in a local so that the condition still exists while its line is built.
		const auto tree = Parse(block);
		return tree->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}

	CKyvDate m_Saved;
};

// One question and its expected answer. What "this" means in a row depends on the loop: the war
// and faction tables pass GER as root, the agreements table passes none, so there it is the row's
// own tag.
struct SCase
{
	const char* block;
	const char* tag;
	bool holds;
};
}  // namespace

TEST_F(CDiplomacyTriggers, EveryKeyIsBuiltWithItsClass)
{
	CCapturedLog log;
	// The children come in the order of the keys, and the casts below walk them in step. A key
	// added here needs its cast at the same place and a higher count.
	const auto root = Parse("war = yes war_with = FRA truce_with = this casus_belli = from alliance_with = ITA "
	                        "can_create_vassals = yes faction = axis faction_progress = 10 guarantee = ITA "
	                        "is_in_any_faction = no is_possible_vassal = FRA is_subject = no military_access = FRA "
	                        "non_aggression_pact = FRA num_in_faction = 2 num_of_allies = 1 num_of_vassals = 1 vassal_of = GER");
	// Stops the test on a wrong count, because the iterator would otherwise run past the last
	// child.
	ASSERT_EQ(root->GetSize(), 18);
	auto child = root->begin();
	EXPECT_NE(dynamic_cast<CAtWarTrigger*>(*child), nullptr);
	EXPECT_NE(dynamic_cast<CWarWithTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CTruceWithTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CCasusBelliTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CAllianceWithTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CCanCreateVassalsTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CFactionTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CFactionProgressTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CGuaranteeTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CIsInAnyFactionTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CIsPossibleVassalTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CIsSubjectTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CGrantsMilitaryAccessTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CNonAgggressionPactTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CNumInFactionTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CNumOfAlliesTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CNumOfVassalsTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CVassalOfTrigger*>(*++child), nullptr);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
}

TEST_F(CDiplomacyTriggers, WarWithAndTheRebels)
{
	Both("GER", "FRA", "war");
	// The at-war flag of the country is set apart from the status of the pair, and for GER alone;
	// the rows with "war" ask only GER and ITA.
	Country("GER").SetAtWar(true);
	const SCase cases[] = {
		{"war = yes", "GER", true},
		{"war = no", "GER", false},
		{"war = no", "ITA", true},
		{"war_with = FRA", "GER", true},
		{"war_with = GER", "FRA", true},
		{"war_with = ITA", "GER", false},
		// The own country never, even for the rebels.
		{"war_with = GER", "GER", false},
		{"war_with = REB", "REB", false},
		// The rebels are at war with everyone else, and everyone with them.
		{"war_with = REB", "ITA", true},
		{"war_with = ITA", "REB", true},
		{"war_with = XYZ", "REB", true},
		{"war_with = XYZ", "GER", false},
		{"war_with = this", "FRA", true},
	};
	// GER is the root of every row, which makes "war_with = this" for FRA a question about GER.
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag, "GER"), test.holds) << test.block << " for " << test.tag;
	// Value and negation cancel out: "war = no" negated gives the same line as a plain "war =
	// yes".
	EXPECT_EQ(Line("war = no"), "ATPEACE\n");
	EXPECT_EQ(Line("war = no", true), "ATWAR\n");
	EXPECT_EQ(Line("war = yes"), "ATWAR\n");
	EXPECT_EQ(Line("war_with = FRA"), "IS_AT_WAR_WITH\xA7YFRA\xA7W\n");
	EXPECT_EQ(Line("war_with = FRA", true), "IS_AT_PEACE_WITH\xA7YFRA\xA7W\n");
}

// The last war's date at hour h: the truce runs from h up to h + 2399 hours, and never
// while a war between the two runs.
TEST_F(CDiplomacyTriggers, TruceRunsForAHundredDaysAfterTheLastWar)
{
	const CKyvDate h("1939.6.1");
	Status("GER", "FRA").SetLastWarDate(h);
	struct SHour
	{
		int hours;
		bool holds;
	};
	// A hundred days are 2400 hours. The hours 0 to 2399 lie inside, 2400 is the first one past
	// the end, and -1 lies before the date of the war.
	for (const SHour& test : {SHour{-1, false}, SHour{0, true}, SHour{2399, true}, SHour{2400, false}})
	{
		// A fresh copy of h in each round, so that the offsets don't add up.
		CKyvDate now = h;
		now.AddHours(test.hours);
		GetCurrentGameState()->SetCurrentDate(now);
		EXPECT_EQ(Holds("truce_with = FRA"), test.holds) << "h + " << test.hours;
	}
	// The last round left the clock at h + 2400, where no truce holds. Back at h GER's truce with
	// FRA would hold, so the checks below fail for the reason they name and not because of the
	// date.
	GetCurrentGameState()->SetCurrentDate(h);
	EXPECT_FALSE(Holds("truce_with = FRA", "FRA")) << "the other direction has its own date";
	EXPECT_FALSE(Holds("truce_with = ITA")) << "never at war: no truce";
	// Date and last war are those of the row with 0 hours, which held; the running war alone makes
	// the difference.
	StatusTest::SetOn(Status("GER", "FRA"), "war = yes");
	EXPECT_FALSE(Holds("truce_with = FRA"));
	// Asked for FRA with GER as root: the line names the root country, not the one asked.
	EXPECT_EQ(Line("truce_with = this", false, "FRA", "GER"), "HAS_TRUCE_WITH\xA7YGER\xA7W\n");
	EXPECT_EQ(Line("truce_with = FRA", true), "HAS_NO_TRUCE_WITH\xA7YFRA\xA7W\n");
}

TEST_F(CDiplomacyTriggers, CasusBelliTakesTheRootCountryAsItIs)
{
	// Set on GER's side alone, so the same question asked for FRA about itself has to fail.
	StatusTest::SetOn(Status("GER", "FRA"), "casus_belli = yes");
	EXPECT_TRUE(Holds("casus_belli = FRA"));
	EXPECT_FALSE(Holds("casus_belli = FRA", "FRA"));
	EXPECT_FALSE(Holds("casus_belli = XYZ"));
	EXPECT_TRUE(Holds("casus_belli = this", "GER", "FRA"));
	// A root scope with only a province names no country for "casus_belli", while a tag
	// condition takes the province's owner.
	const auto tree = Parse("casus_belli = this");
	// Built by hand, since Holds gives its root a country in every case and this check needs a
	// root without one.
	CEventScope root(0);
	root._nProvince = 3;
	CEventScope scope(root);
	// Only the copy gets a country. "this" still leads to the root, whose _Country was left unset.
	scope._Country = Tag("GER");
	EXPECT_FALSE(tree->Evaluate(scope));
	EXPECT_TRUE(Parse("truce_with = this")->Evaluate(scope) == false);
	EXPECT_EQ(Line("casus_belli = from"), "HAVE_CASUS_BELLI_AGAINST\xA7YENG\xA7W\n");
	EXPECT_EQ(Line("casus_belli = from", true), "HAVE_NOT_CASUS_BELLI_AGAINST\xA7YENG\xA7W\n");
}

TEST_F(CDiplomacyTriggers, WarWithAsksForHostility)
{
	// One strategy takes the goals of all the blocks below and its values add up. Each check
	// therefore looks at a country that no earlier block has touched.
	CAIStrategy strategy;
	strategy.SetTag(Tag("GER"));
	CEventScope scope(0);
	scope._Country = Tag("GER");
	Parse("war_with = FRA")->AddAIGoals(strategy, scope, false, 200);
	EXPECT_EQ(strategy.GetAntagonism(Tag("FRA")), 200);
	// Both parties are the strategy's own country: nothing.
	Parse("war_with = this")->AddAIGoals(strategy, scope, false, 200);
	EXPECT_EQ(strategy.GetAntagonism(Tag("GER")), 0);
	// Inside ITA's context the same node names the context's country.
	Parse("ITA = { war_with = this }")->AddAIGoals(strategy, scope, false, 200);
	// The condition now asks whether ITA is at war with GER. GER is the strategy's own country, so
	// the weight goes against the other party, ITA.
	EXPECT_EQ(strategy.GetAntagonism(Tag("ITA")), 200);
	// An OR shares the weight; a NOT hands on nothing.
	Parse("or = { war_with = ENG war_with = SOV }")->AddAIGoals(strategy, scope, false, 200);
	// Two children under the OR: 200 / 2 = 100 for each.
	EXPECT_EQ(strategy.GetAntagonism(Tag("ENG")), 100);
	EXPECT_EQ(strategy.GetAntagonism(Tag("SOV")), 100);
	Parse("not = { war_with = USA }")->AddAIGoals(strategy, scope, false, 200);
	EXPECT_EQ(strategy.GetAntagonism(Tag("USA")), 0);
}

TEST_F(CDiplomacyTriggers, AgreementsTowardAnotherCountry)
{
	// Alliance and pact are set on both sides and hold both ways in the table. Access and
	// guarantee are set per side, so their reversed rows are false.
	Both("GER", "ITA", "alliance");
	Both("GER", "FRA", "nap");
	StatusTest::SetOn(Status("GER", "FRA"), "military_access = yes");
	// GER guarantees ITA: the guarantor's status says "guaranteeing".
	StatusTest::SetOn(Status("GER", "ITA"), "guaranteeing = yes");
	// ITA's side carries "guarantee", the mark of the one protected. The row "guarantee = GER" for
	// ITA is false all the same, because the condition looks for the guarantor.
	StatusTest::SetOn(Status("ITA", "GER"), "guarantee = yes");
	// The number of allies is a stored count, not derived from the statuses: it is 2 here although
	// the test sets up one alliance. A count of at least the value holds, so 2 is true and 3 is
	// false.
	Country("GER").AccessStanding().SetAllyCount(2);
	const SCase cases[] = {
		{"alliance_with = ITA", "GER", true},
		{"alliance_with = GER", "ITA", true},
		{"alliance_with = FRA", "GER", false},
		{"non_aggression_pact = FRA", "GER", true},
		{"non_aggression_pact = GER", "FRA", true},
		{"military_access = FRA", "GER", true},
		{"military_access = GER", "FRA", false},
		{"guarantee = ITA", "GER", true},
		{"guarantee = GER", "ITA", false},
		{"num_of_allies = 2", "GER", true},
		{"num_of_allies = 3", "GER", false},
		{"num_of_allies = this", "FRA", true},
		{"is_subject = no", "GER", true},
		{"is_subject = yes", "ITA", true},
		{"vassal_of = GER", "ITA", true},
		{"vassal_of = FRA", "ITA", false},
		{"vassal_of = GER", "FRA", false},
	};
	// No root is passed, so "num_of_allies = this" compares FRA with itself, and equal counts
	// hold.
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag), test.holds) << test.block << " for " << test.tag;
	// "this" for the root country, the overlord: holds, and the line shows the empty tag.
	EXPECT_TRUE(Holds("vassal_of = this", "ITA", "GER"));
	EXPECT_EQ(Line("vassal_of = this", false, "ITA", "GER"), "IS_VASSAL_OF\xA7Y---\xA7W\n");
	EXPECT_EQ(Line("num_of_allies = 2", true), "HAVE_LESS_ALLIES_THAN\xA7Y" "2\xA7W\n");
	EXPECT_EQ(Line("is_subject = no"), "IS_NOT_SUBJECT\n");
	EXPECT_EQ(Line("is_subject = no", true), "IS_SUBJECT\n");
	EXPECT_EQ(Line("alliance_with = ITA", true), "HAVE_N0T_ALLIANCE_WITH\xA7YITA\xA7W\n");
	// Unlike the lines above it has no tag and no line break: with the empty text database only
	// the bare key is left.
	EXPECT_EQ(Line("guarantee = ITA"), "IS_GUARANTEEING_TRIGGER");
}

// FRA's capital Calais (3) holds a GER core; GER takes it while France owns nothing else:
// GER could release France.
TEST_F(CDiplomacyTriggers, PossibleVassalsAreRebuiltWhenAsked)
{
	// Both the acting and the real capital point at province 3, the one that changes hands below.
	Country("FRA").SetActingCapital(3);
	Country("FRA").SetCapital(3);
	// Asked before the province changes hands as well, so that the later answers can't come from a
	// list built once and kept.
	EXPECT_FALSE(Holds("can_create_vassals = yes"));
	EXPECT_FALSE(Holds("is_possible_vassal = FRA"));
	Own(3, "GER");
	// Owner and controller are separate; GER gets both.
	m_Provinces[3]->SetController(Tag("GER"));
	// The rest has a meaning only if FRA is gone from the map, so the test stops here otherwise.
	ASSERT_FALSE(Country("FRA").Exists());
	// Nothing is called between the change of owner and this question: the condition itself has to
	// notice the new state.
	EXPECT_TRUE(Holds("can_create_vassals = yes"));
	EXPECT_TRUE(Holds("can_create_vassals = no")) << "the value is not used";
	EXPECT_TRUE(Holds("is_possible_vassal = FRA"));
	EXPECT_FALSE(Holds("is_possible_vassal = ITA"));
	EXPECT_FALSE(Holds("is_possible_vassal = this", "GER", "FRA")) << "\"this\" stands for the empty tag";
	EXPECT_EQ(Line("is_possible_vassal = this", false, "GER", "FRA"), "\xA7Y---\xA7WIS_A_POSSIBLE_VASSAL\n");
	EXPECT_EQ(Line("can_create_vassals = no", true), "CANT_CREATE_VASSAL\n");
}

TEST_F(CDiplomacyTriggers, FactionsAndTheirMembers)
{
	// A named local, so that the factions it sets up last for the whole test body; axis below
	// refers to one of them.
	PoliticsTest::CIdeologyScope ideologies(PoliticsTest::THREE_POLES);
	CFaction& axis = PoliticsTest::CIdeologyScope::Faction("axis");
	// Membership is kept at two ends, the faction's list of members and the country's pointer to
	// its faction. The test has to fill in both.
	axis.AddMember(Tag("GER"));
	axis.AddMember(Tag("ITA"));
	Country("GER").SetFaction(&axis);
	Country("ITA").SetFaction(&axis);
	const SCase cases[] = {
		{"is_in_any_faction = yes", "GER", true},
		{"is_in_any_faction = no", "FRA", true},
		{"num_in_faction = 2", "GER", true},
		{"num_in_faction = 3", "GER", false},
		{"num_in_faction = 0", "FRA", true},
		{"num_in_faction = 1", "FRA", false},
		{"faction = axis", "ITA", true},
		{"faction = allies", "ITA", false},
		{"faction = nonsense", "ITA", false},
		{"faction = this", "ITA", true},
		{"faction = this", "FRA", false},
		{"faction_progress = 0", "FRA", true},
	};
	// With GER as root, "faction = this" means axis: ITA is in it, FRA is not.
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag, "GER"), test.holds) << test.block << " for " << test.tag;
	// A root without faction: "this" holds for no one.
	EXPECT_FALSE(Holds("faction = this", "FRA", "FRA"));
	EXPECT_EQ(Line("is_in_any_faction = yes"), "IS_IN_FACTION_TRIGGER");
	EXPECT_EQ(Line("is_in_any_faction = no"), "IS_NOT_IN_FACTION_TRIGGER");
	EXPECT_EQ(Line("faction = axis"), "IS_MEMBER_OF_FACTION_TRIGGER");

	// The goal of "faction": the strategy's own faction, wanted for a country outside it.
	CAIStrategy strategy;
	strategy.SetTag(Tag("GER"));
	CEventScope scope(0);
	scope._Country = Tag("FRA");
	Parse("faction = axis")->AddAIGoals(strategy, scope, false, 50);
	// The scope has no province yet, so the weight of 50 goes against the country itself.
	EXPECT_EQ(strategy.GetAntagonism(Tag("FRA")), 50);
	// With a province in the scope the same condition puts its 50 on the goal for that province.
	scope._nProvince = 3;
	Parse("faction = axis")->AddAIGoals(strategy, scope, false, 50);
	EXPECT_EQ(strategy.GetProvinceGoal(3), 50);
	Parse("faction = allies")->AddAIGoals(strategy, scope, false, 50);
	Parse("faction = nonsense")->AddAIGoals(strategy, scope, false, 50);
	EXPECT_EQ(strategy.GetProvinceGoal(3), 50) << "another faction, or none, adds nothing";
	// The member lists are emptied here; TearDown clears only the pointers held by the countries.
	axis.RemoveMember(Tag("GER"));
	axis.RemoveMember(Tag("ITA"));
}

TEST_F(CDiplomacyTriggers, GoalsOfAlliancesAndVassals)
{
	// "alliance_with = GER" asked for ITA: Germany befriends Italy, France does nothing.
	CEventScope scope(0);
	scope._Country = Tag("ITA");
	CAIStrategy germany;
	germany.SetTag(Tag("GER"));
	// Hostility to start with, so that the drop can be seen: befriending with 100 takes 300 down
	// to 200.
	germany.AddAntagonize(Tag("ITA"), 300);
	Parse("alliance_with = GER")->AddAIGoals(germany, scope, false, 100);
	EXPECT_EQ(germany.GetFriendship(Tag("ITA")), 100);
	EXPECT_EQ(germany.GetAntagonism(Tag("ITA")), 200);
	// France is neither the country asked about nor the ally named, so neither of them gains any
	// friendship from it.
	CAIStrategy france;
	france.SetTag(Tag("FRA"));
	Parse("alliance_with = GER")->AddAIGoals(france, scope, false, 100);
	EXPECT_EQ(france.GetFriendship(Tag("ITA")), 0);
	EXPECT_EQ(france.GetFriendship(Tag("GER")), 0);

	// "vassal_of = GER" for FRA, not yet a vassal: the diplomat befriends, others press.
	scope._Country = Tag("FRA");
	CAIStrategy diplomat;
	diplomat.SetTag(Tag("GER"));
	diplomat.SetPersonality(CAIStrategy::PERSONALITY_DIPLOMAT);
	diplomat.AddAntagonize(Tag("FRA"), 100);
	Parse("vassal_of = GER")->AddAIGoals(diplomat, scope, false, 40);
	EXPECT_EQ(diplomat.GetVassalValue(Tag("FRA")), 40);
	// The weight of 40 counts three times: as vassal value, as friendship, and off the hostility,
	// 100 - 40 = 60.
	EXPECT_EQ(diplomat.GetAntagonism(Tag("FRA")), 60);
	EXPECT_EQ(diplomat.GetFriendship(Tag("FRA")), 40);
	// No personality is set on this one, so the same goal works the other way: hostility rises to
	// 40 and friendship falls from 100 to 60.
	CAIStrategy other;
	other.SetTag(Tag("GER"));
	other.AddBefriend(Tag("FRA"), 100);
	Parse("vassal_of = GER")->AddAIGoals(other, scope, false, 40);
	EXPECT_EQ(other.GetAntagonism(Tag("FRA")), 40);
	EXPECT_EQ(other.GetFriendship(Tag("FRA")), 60);
	// Italy is GER's vassal already: nothing more.
	scope._Country = Tag("ITA");
	Parse("vassal_of = GER")->AddAIGoals(other, scope, false, 40);
	EXPECT_EQ(other.GetVassalValue(Tag("ITA")), 0);
}
