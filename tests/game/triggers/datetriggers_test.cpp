// The conditions on the calendar, flags, variables, missions and the standing between
// countries, on the small world of the condition tests.

#include "triggertesthelpers.h"

#include "ai/aistrategy.h"
#include "diplomacy/diplomacystatus.h"
#include "effects/activemission.h"
#include "text/csvtable.h"
#include "text/textdatabase.h"
#include "triggers/datetriggers.h"
#include "triggers/triggerfactory.h"

#include "../../common/logcapture.h"

#include <string>

namespace
{
// The tests change the date, flags, variables, missions or relations, parse condition text and
// check its truth value, its tooltip line or the goals it gives an AI strategy. Much of this state
// belongs to the one current game state, so the fixture remembers the date on the way in and
// restores date, global flags and text database on the way out. Other changes are undone at the
// end of the test that made them.
class CDateTriggers : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		m_Saved = GetCurrentGameState()->GetCurrentDate();
	}
	void TearDown() override
	{
		// Done here and not in the tests, because TearDown also runs after a failed ASSERT has
		// left a test body early. It comes before the base class takes its world down.
		GetCurrentGameState()->SetCurrentDate(m_Saved);
		GetCurrentGameState()->GetGlobalFlags().RemoveAll();
		SetTextDatabase(new CTextDatabase());
		CTriggerWorld::TearDown();
	}
	// The text may carry an hour as a fourth part, as in "1939.12.31.23", for checks right at the
	// turn of a day.
	static void At(const char* date) { GetCurrentGameState()->SetCurrentDate(CKyvDate(date)); }

	bool Holds(const std::string& block, const char* tag = "GER")
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		return Parse(block)->Evaluate(scope);
	}
	// This form takes the caller's scope, for lines that depend on a root province or on a country
	// other than GER. The form below supplies a plain German scope.
	std::string Line(const std::string& block, CEventScope& scope, bool negated = false)
	{
		const auto root = Parse(block);
		return root->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}
	std::string Line(const std::string& block, bool negated = false)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		return Line(block, scope, negated);
	}
	// Relations have a direction: this is the status the first country keeps toward the second.
	// Fatal assertions need a function returning void, so a missing relation is reported with
	// EXPECT_NE.
	static CDiplomacyStatus& Status(const char* from, const char* toward)
	{
		CDiplomacyStatus* status = Country(from).GetRelation(Tag(toward).GetIndex());
		EXPECT_NE(status, nullptr);
		return *status;
	}

	// The date found at set-up, put back in TearDown.
	CKyvDate m_Saved;
};
}  // namespace

TEST_F(CDateTriggers, EveryKeyOfTheFamilyIsBuilt)
{
	// Must exist before the parsing starts, so that errors logged while reading the block are
	// caught.
	CCapturedLog log;
	// The unknown key inside "relation" has a block of its own as value. It has to be skipped up
	// to its closing brace, or the keys after it would be read at the wrong depth and the count of
	// 8 would fail.
	const auto root = Parse("year = 1940 date = 1940.5.10 check_variable = { which = steel value = 1.5 } "
	                        "relation = { who = FRA value = 5 nonsense = { a = b } } threat = { which = ITA value = 2 } "
	                        "exists = GER neighbour = this active_mission = no_such_mission",
	                        "events/dates.txt");
	// Fatal, because the iterator below is stepped through eight children without checking for the
	// end. They are expected in the order in which they were written.
	ASSERT_EQ(root->GetSize(), 8);
	auto child = root->begin();
	EXPECT_NE(dynamic_cast<CYearTrigger*>(*child), nullptr);
	EXPECT_NE(dynamic_cast<CDateReachedTrigger*>(*++child), nullptr);
	const auto* variable = dynamic_cast<CVariableTrigger*>(*++child);
	ASSERT_NE(variable, nullptr);
	EXPECT_EQ(variable->_Variable, CString("steel"));
	// The variable's value keeps thousandths, so 1.5 is 1500 raw, while the values of "relation"
	// and "threat" are compared as whole numbers.
	EXPECT_EQ(variable->_vValue.GetRaw(), 1500);
	const auto* relation = dynamic_cast<CRelationTrigger*>(*++child);
	ASSERT_NE(relation, nullptr);
	EXPECT_EQ(relation->_Tag, Tag("FRA"));
	EXPECT_EQ(relation->_nValue, 5);
	const auto* threat = dynamic_cast<CThreatTrigger*>(*++child);
	ASSERT_NE(threat, nullptr);
	EXPECT_EQ(threat->_Tag, Tag("ITA"));
	EXPECT_EQ(threat->_nValue, 2);
	const auto* exists = dynamic_cast<CExistsTrigger*>(*++child);
	ASSERT_NE(exists, nullptr);
	EXPECT_EQ(exists->_Tag, Tag("GER"));
	EXPECT_TRUE(dynamic_cast<CNeighbourTrigger*>(*++child)->_bThis);
	// A condition on an unknown mission is still built, with a null mission.
	EXPECT_EQ(dynamic_cast<CActiveMissionTrigger*>(*++child)->_pMission, nullptr);
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "");  // unknown block keys and mission names are passed over
	// Also covers keys that the block above does not use, such as "ai", "month" and "remove_fow".
	for (const char* key : {"active_mission", "ai", "check_variable", "date", "exists", "has_global_flag",
	                        "is_mission_country", "is_mission_province", "is_threatend", "last_mission", "month",
	                        "neighbour", "relation", "remove_fow", "threat", "year"})
		EXPECT_TRUE(IsTriggerKeywordBuilt(key)) << key;
}

TEST_F(CDateTriggers, TheCalendar)
{
	struct SCase
	{
		const char* date;
		const char* block;
		bool holds;
	};
	// Months count from 0: "month = 0" holds in January, "month = 11" needs December, and 12 is
	// not reached even on the last day of the year. A date holds from hour 0 of its day, so 23
	// hours on 9 May is still too early for 10 May.
	const SCase cases[] = {
		{"1939.12.31.23", "year = 1940", false}, {"1940.1.1.0", "year = 1940", true},
		{"1940.1.1.0", "year = this", true},     {"1936.1.1", "month = 0", true},
		{"1940.11.30", "month = 11", false},     {"1940.12.1", "month = 11", true},
		{"1940.12.31", "month = 12", false},     {"1940.5.9.23", "date = 1940.5.10", false},
		{"1940.5.10.0", "date = 1940.5.10", true},
	};
	for (const SCase& test : cases)
	{
		At(test.date);
		EXPECT_EQ(Holds(test.block), test.holds) << test.block << " at " << test.date;
	}
	EXPECT_EQ(Line("year = 1940", true), "THE_YEAR_IS_BEFORE\xA7Y" "1940\xA7W\n");
	SetTextDatabase(new CTextDatabase(CCsvTable("THE_DATE_IS_AFTER;after $DATE$;\n", 1), 1));
	// Number 3 is April in the zero-based count.
	EXPECT_EQ(Line("month = 3"), "THE_MONTH_IS_AFTER\xA7Y" "April\xA7W\n");
	EXPECT_EQ(Line("month = 14"), "THE_MONTH_IS_AFTER\xA7Y" "14\xA7W\n");  // no such month: its number
	EXPECT_EQ(Line("date = 1940.5.10"), "after 10 May, 1940");
}

TEST_F(CDateTriggers, FlagsVariablesAndControl)
{
	GetCurrentGameState()->GetGlobalFlags().SetFlag(CString("versailles"));
	CCountry& germany = Country("GER");
	germany.GetVariables().SetVariable(CString("steel"), CFixedPoint::FromRaw(1500));
	struct SCase
	{
		const char* block;
		const char* tag;
		bool holds;
	};
	// A variable never set reads as 0, so "coal" reaches 0 but not 1.5. Without a country the
	// check fails even for -1. In the "exists" rows yes and no ask about the scope country, while
	// a tag asks about the named one, whatever the scope. Mission names are compared with regard
	// to case.
	const SCase cases[] = {
		{"has_global_flag = versailles", "GER", true},
		{"has_global_flag = treaty", "GER", false},
		{"check_variable = { which = steel value = 1.5 }", "GER", true},
		{"check_variable = { which = steel value = 1.501 }", "GER", false},
		{"check_variable = { which = coal value = 1.5 }", "GER", false},
		{"check_variable = { which = coal value = 0 }", "GER", true},
		{"check_variable = { which = coal value = -1 }", "---", false},  // no country
		{"exists = yes", "GER", true},
		{"exists = no", "USA", true},
		{"exists = no", "GER", false},
		{"exists = GER", "USA", true},
		{"exists = USA", "GER", false},
		{"ai = yes", "FRA", true},
		{"ai = no", "FRA", false},
		{"ai = no", "GER", true},
		{"last_mission = secure_the_rhine", "GER", true},
		{"last_mission = Secure_the_rhine", "GER", false},
	};
	germany.AccessMissions().SetLast(CString("secure_the_rhine"));
	// A controller other than 0 makes GER count as not run by the AI, which the "ai = no" row
	// needs. France is left as it is and counts as AI.
	GetCurrentGameState()->SetCountryController(Tag("GER"), 1);
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag), test.holds) << test.block << " for " << test.tag;
	GetCurrentGameState()->SetCountryController(Tag("GER"), 0);
	// Reading a missing variable creates none.
	EXPECT_EQ(germany.GetVariables().Find(CString("coal")), nullptr);
	germany.GetVariables().RemoveAll();
	germany.AccessMissions().SetLast(CString());

	// The variable's name stands between two text keys, and its value is shown with two decimals.
	EXPECT_EQ(Line("check_variable = { which = steel value = 1.5 }"), "VARIABLEsteelIS_GREATER_THAN\xA7Y" "1.50\xA7W\n");
	EXPECT_EQ(Line("has_global_flag = versailles", true), "HAVE_NOT_GLOBAL_FLAG'\xA7Yversailles\xA7W'\n");
	// "no" and the negation cancel each other out: "exists = no" under negation shows the plain
	// EXISTS text, and "ai = no" below behaves in the same way.
	EXPECT_EQ(Line("exists = no"), "\xA7YGER\xA7WDOSNT_EXISTS\n");
	EXPECT_EQ(Line("exists = no", true), "\xA7YGER\xA7W" "EXISTS\n");
	EXPECT_EQ(Line("exists = FRA", true), "\xA7YFRA\xA7WDOSNT_EXISTS\n");
	EXPECT_EQ(Line("ai = yes", true), "IS_NOT_AI\n");
	EXPECT_EQ(Line("ai = no", true), "IS_AI\n");

	// Goal: a named country that exists although it should not is to be antagonized.
	CAIStrategy strategy;
	strategy.SetTag(Tag("ITA"));
	CEventScope scope(0);
	scope._Country = Tag("ITA");
	// Only the first of the four conditions adds something, the weight of 40 against France. The
	// plain "exists = FRA" leaves that at 40, the USA does not exist, so nothing has to be done
	// about it, and "yes" names no country to act against.
	Parse("not = { exists = FRA } exists = FRA not = { exists = USA } not = { exists = yes }")
	    ->AddAIGoals(strategy, scope, false, 40);
	EXPECT_EQ(strategy.GetAntagonism(Tag("FRA")), 40);
	EXPECT_EQ(strategy.GetAntagonism(Tag("USA")), 0);
	EXPECT_EQ(strategy.GetAntagonism(Tag("ITA")), 0);
}

TEST_F(CDateTriggers, MissionsAndFogOfWar)
{
	// No mission loaded under the name: never the active mission, and its line shows the name.
	EXPECT_FALSE(Holds("active_mission = no_such_mission"));
	// The line looks for the mission's name with "_title" added, and as no such text exists that
	// key itself is shown.
	EXPECT_EQ(Line("active_mission = no_such_mission"), "\xA7Yno_such_mission_title\xA7W IS_MISSION_OF \xA7YGER\xA7W\n");
	// A root country without a mission is nobody's mission country.
	EXPECT_FALSE(Holds("is_mission_country = yes"));
	EXPECT_TRUE(Holds("is_mission_country = no"));

	// A loaded mission, chosen by Germany for itself.
	CMemorySource missions("secure_the_rhine = { allow = { always = yes } }", false, "missions/test.txt");
	// Empties the database first, so that it holds just the missions loaded by this test.
	GetMissionDataBase().Reset();
	GetMissionDataBase().LoadFile(missions.Reader());
	Country("GER").GetActiveMission().Start(Tag("GER"), CString());
	// Parsed after the loading, because the name is turned into a mission while parsing; earlier
	// it would be left null.
	const auto active = Parse("active_mission = secure_the_rhine");
	CEventScope root(0);
	root._Country = Tag("GER");
	// A scope made from another keeps that one's country as its root while its own country may
	// change. The mission belongs to Germany, so its conditions fail once the current country is
	// France, although the root is still GER.
	CEventScope inFrance(root);
	inFrance._Country = Tag("FRA");
	EXPECT_TRUE(active->Evaluate(root));
	EXPECT_FALSE(active->Evaluate(inFrance));
	EXPECT_TRUE(Parse("is_mission_country = yes")->Evaluate(root));
	EXPECT_FALSE(Parse("is_mission_country = yes")->Evaluate(inFrance));
	EXPECT_TRUE(Parse("is_mission_province = yes")->Evaluate(root));  // the mission names no province
	// A mission aimed at a province is about that province only.
	CMemorySource provinceMission("hold_bonn = { type = our_provinces }", false, "missions/test.txt");
	// Adds to the first mission, without a reset, so the condition parsed above stays usable.
	GetMissionDataBase().LoadFile(provinceMission.Reader());
	// The reader starts inside the block, so the text has no opening brace but ends with the
	// closing one.
	CMemorySource block("type = hold_bonn scope = { country = GER province = 2 } parent_scope = { country = GER }\n}");
	Country("GER").GetActiveMission().ReadBlock(block.Reader());
	CEventScope inBonn(root);
	inBonn._nProvince = 2;
	CEventScope inAachen(root);
	inAachen._nProvince = 1;
	// The active mission now names province 2, so the current province decides: 2 matches and 1
	// does not. For the mission without a province above, the same condition held with no province
	// in the scope.
	EXPECT_TRUE(Parse("is_mission_province = yes")->Evaluate(inBonn));
	EXPECT_FALSE(Parse("is_mission_province = yes")->Evaluate(inAachen));
	EXPECT_TRUE(Parse("is_mission_province = no")->Evaluate(inAachen));
	Country("GER").GetActiveMission().Reset();
	// Evaluated before the database is cleared, since the parsed condition still refers to the
	// mission stored there.
	EXPECT_FALSE(active->Evaluate(root));
	GetMissionDataBase().Clear();

	At("1940.1.1");
	// The lifting is recorded with France, for Germany's benefit. The condition takes the current
	// country's record and looks in it for the root country.
	Country("FRA").RemoveFogOfWar(Tag("GER"), 2);
	CEventScope germany(0);
	germany._Country = Tag("GER");
	CEventScope france(germany);
	france._Country = Tag("FRA");
	EXPECT_TRUE(Parse("remove_fow = yes")->Evaluate(france));
	CEventScope calais(germany);  // a province scope reads its owner, France
	calais._nProvince = 3;
	EXPECT_TRUE(Parse("remove_fow = yes")->Evaluate(calais));
	// Province 1 belongs to Germany, whose own fog has not been lifted for anyone, so only the
	// change of owner turns the result.
	calais._nProvince = 1;
	EXPECT_FALSE(Parse("remove_fow = yes")->Evaluate(calais));
	CEventScope italy(0);  // lifted for Germany, not for Italy
	italy._Country = Tag("ITA");
	CEventScope franceForItaly(italy);
	franceForItaly._Country = Tag("FRA");
	EXPECT_FALSE(Parse("remove_fow = yes")->Evaluate(franceForItaly));
	EXPECT_TRUE(Parse("remove_fow = no")->Evaluate(franceForItaly));
	Country("FRA").RemoveFogOfWar(Tag("GER"), -1);  // the lifting has ended
	EXPECT_FALSE(Parse("remove_fow = yes")->Evaluate(france));
}

TEST_F(CDateTriggers, RelationsThreatsAndNeighbours)
{
	Status("GER", "FRA").SetValue(CFixedPoint(50));
	// -50000 raw is -50, a negative relation to check the at-least comparison below zero.
	Status("GER", "ITA").SetValue(CFixedPoint::FromRaw(-50000));
	Status("GER", "FRA").SetThreat(CFixedPoint::FromRaw(500));
	Status("GER", "ITA").SetThreat(CFixedPoint(20));
	struct SCase
	{
		const char* block;
		bool holds;
	};
	// -50 reaches -50 but not -49. "is_threatend" looks at neighbours only: Italy's threat of 20
	// would satisfy 0.501, but just the 0.5 from France counts. "neighbour" reads the marks kept
	// by the named country, so GER having France as its neighbour is not enough.
	const SCase cases[] = {
		{"relation = { who = FRA value = 50 }", true},  {"relation = { who = FRA value = 51 }", false},
		{"relation = { who = ITA value = -50 }", true}, {"relation = { who = ITA value = -49 }", false},
		{"threat = { which = ITA value = 20 }", true},  {"threat = { which = ITA value = 21 }", false},
		{"is_threatend = 0.5", true},                    {"is_threatend = 0.501", false},  // FRA is the neighbour
		{"neighbour = FRA", false},                      // FRA does not mark GER as its neighbour
		{"neighbour = this", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block), test.holds) << test.block;
	// The list is indexed by country and made just long enough to reach Germany's entry. All
	// entries start at 0 and the next line marks GER alone, so the same question asked for Italy
	// fails.
	Country("FRA").AccessStanding().GetIsNeighbour().assign(static_cast<size_t>(Tag("GER").GetIndex()) + 1, 0);
	Country("FRA").AccessStanding().GetIsNeighbour()[static_cast<size_t>(Tag("GER").GetIndex())] = 1;
	EXPECT_TRUE(Holds("neighbour = FRA"));
	EXPECT_FALSE(Holds("neighbour = FRA", "ITA"));

	// "who = this" in a province-rooted scope without a country uses the root province's
	// controller.
	CEventScope root(0);
	// The root has a province but no country, which is the case where "this" must fall back on the
	// controller. The derived German scope then compares its 50 toward France with the wanted 50.
	root._nProvince = 3;
	m_Provinces[3]->SetController(Tag("FRA"));
	CEventScope germany(root);
	germany._Country = Tag("GER");
	EXPECT_TRUE(Parse("relation = { who = this value = 50 }")->Evaluate(germany));
	EXPECT_EQ(Line("relation = { who = this value = 50 }", germany),
	          "\xA7YGER\xA7W HAVE_DIPLOMATIC_RELATION \xA7Y" "50\xA7W WITHG \xA7YFRA\xA7W\n");
	// "neighbour" does not use that fallback: in the same scope its "this" remains without a
	// country and shows as "---".
	EXPECT_EQ(Line("neighbour = this", germany, true), "IS_NOT_NEIGHBOUR_WITH\xA7Y---\xA7W\n");

	// Goals: naming the strategy's country befriends the scope country; naming another
	// country from the strategy's own scope befriends that one; under a NOT, antagonize.
	CAIStrategy strategy;
	strategy.SetTag(Tag("FRA"));
	// The condition names the strategy's own country, so the goal goes to the scope country:
	// France gains 30 friendship toward Germany, whose relation of 50 is still short of 90.
	Parse("relation = { who = FRA value = 90 }")->AddAIGoals(strategy, germany, false, 30);
	EXPECT_EQ(strategy.GetFriendship(Tag("GER")), 30);
	CEventScope france(0);
	france._Country = Tag("FRA");
	// Here the scope is the strategy's own country, so the goal goes to the named one, and the NOT
	// turns friendship into antagonism.
	Parse("not = { relation = { who = ITA value = 0 } }")->AddAIGoals(strategy, france, false, 20);
	EXPECT_EQ(strategy.GetAntagonism(Tag("ITA")), 20);
	CEventScope italy(0);
	italy._Country = Tag("ITA");
	// Neither the scope country, Italy, nor the named one, Germany, is the strategy's France, so
	// no goal is added.
	Parse("relation = { who = GER value = 0 }")->AddAIGoals(strategy, italy, false, 20);
	EXPECT_EQ(strategy.GetFriendship(Tag("ITA")), 0);

	SetTextDatabase(new CTextDatabase(
	    CCsvTable("THREAT_IS_ATLEAST_WITH_TRIGGER;$COUNTRY$ fears $TARGET_COUNTRY$ at $VALUE$;\n"
	              "IS_NOT_THREATEND_TRIGGER;$COUNTRY$ below $VALUE$;\n",
	              1),
	    1));
	EXPECT_EQ(Line("threat = { which = ITA value = 20 }"), "GER fears ITA at 20");
	// The number is formatted again from the parsed value, so the 0.50 of the text appears as 0.5.
	EXPECT_EQ(Line("is_threatend = 0.50", true), "GER below 0.5");
	// Neighbour marks, relations, threats and the controller are put back by hand, since the
	// fixture's own TearDown covers only the date, the global flags and the texts.
	Country("FRA").AccessStanding().GetIsNeighbour().clear();
	Status("GER", "FRA").SetValue(CFixedPoint());
	Status("GER", "ITA").SetValue(CFixedPoint());
	Status("GER", "FRA").SetThreat(CFixedPoint());
	Status("GER", "ITA").SetThreat(CFixedPoint());
	m_Provinces[3]->SetController(Tag("FRA"));
}
