// The country state and politics effects carried out on a small world: pools, manpower,
// unity, neutrality and dissent with their bounds, the capital, modifiers, orders of
// battle, party values, ministers, factions and the AI strategy effects.

#include "../country/countrytesthelpers.h"
#include "../politics/ideologyscope.h"
#include "../triggers/triggertesthelpers.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "ai/aistrategy.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/war.h"
#include "map/region.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "effects/scripteffect.h"
#include "log/logstream.h"
#include "politics/ideology.h"
#include "politics/ministers.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses script text into one root effect that the caller owns. The memory source is a local and
// is gone when this returns, so the tree is carried out after its text has been destroyed.
std::unique_ptr<CScriptEffect> ReadEffects(const std::string& statements)
{
	auto root = std::make_unique<CScriptEffect>();
	CMemorySource source(statements, false, "test.txt");
	root->ReadBlock(source.Reader());
	return root;
}

// The raw value counts thousandths: 1.5 is 1500. The tests compare these integers, so a failure
// shows the exact stored number without rounding.
int32_t Raw(const CFixedPoint& value)
{
	return value.GetRaw();
}

// Adds a fixed date and three static modifiers to the trigger world. The countries, modifiers,
// wars and governments sit in shared databases, so a test that changes them puts them back before
// it ends.
class CountryEffects : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		// Expected results hang on this day: a 30-day modifier ends on 1938.7.1, and a minister
		// who starts in 1950 is still to come.
		m_Environment.m_Date = CKyvDate("1938.6.1");
		// The definitions are shared by the whole process, so they are made only when none exist
		// yet. This comes before the load below, whose text uses the definition names global_ic
		// and national_unity_effect.
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
		CStaticModifierDataBase::GetInstance().Clear();
		CMemorySource modifiers("base_values = { }\nwar_economy = { global_ic = 0.1 }\nfervour = { national_unity_effect = 0.5 }\n",
		                        false, "static_modifiers.txt");
		CStaticModifierDataBase::GetInstance().Load(modifiers.Reader());
	}
	void TearDown() override
	{
		// Timed modifiers go first, while the static modifiers they name are still in the
		// database. Clearing the database before this loop would leave countries with entries for
		// modifiers that it no longer holds.
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			// Each pass takes the head again, because the removal changes the list being walked.
			// The loop ends only because every removal shortens the list.
			while (!country->GetTimedModifiers().IsEmpty())
				country->RemoveTimedModifier(country->GetTimedModifiers().GetHeadData()->GetModifier());
		}
		CStaticModifierDataBase::GetInstance().Clear();
		CTriggerWorld::TearDown();
	}

	// Reads the statements afresh and carries them out once for the country. Province 0 stands for
	// no province, which decides where goods go: to the country's pool, or with a real id to that
	// province. The scope's other members, such as _FromCountry, keep what the constructor gave
	// them.
	static void Run(const std::string& statements, const char* tag, int province = 0)
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		ReadEffects(statements)->Execute(scope, 0);
	}

	// SetUp writes the date here after the base class has set up its world; the faction test also
	// switches m_RealFactions on and must switch it off again.
	CountryTest::CTestEnvironment m_Environment;
};
}  // namespace

TEST_F(CountryEffects, CountryValuesChangeWithinTheirBounds)
{
	// One statement on a country whose value starts as given: the value it ends with.
	struct SCase
	{
		const char* m_Statement;
		// Start and end are in thousandths, while the statement is in whole units: "manpower =
		// 1.5" from 100000 ends at 101500.
		int32_t m_Start;
		int32_t m_End;
	};
	// Runs one value's cases through its getter and setter. The start is set anew for each case,
	// so no case builds on the result of the one before. The setters capture nothing, which is
	// what lets the lambdas convert to plain function pointers.
	auto table = [&](CFixedPoint (CCountry::*get)() const, void (*set)(CCountry&, int32_t), const std::vector<SCase>& cases) {
		for (const SCase& test : cases)
		{
			CCountry& germany = Country("GER");
			set(germany, test.m_Start);
			Run(test.m_Statement, "GER");
			EXPECT_EQ(Raw((germany.*get)()), test.m_End) << test.m_Statement << " from " << test.m_Start;
		}
	};
	// ChangeManpower adds to the stock, so the setter passes the difference between the wanted
	// start and the present value. The first case asks for 100 - 500 and stops at 0.
	table(&CCountry::GetManpower,
	      [](CCountry& c, int32_t raw) { c.ChangeManpower(CFixedPoint::FromRaw(raw) - c.GetManpower()); },
	      {{"manpower = -500", 100000, 0}, {"manpower = 1.5", 100000, 101500}});
	// Only the floor of 0 shows here: 2 + 250 gives 252, so exhaustion is not held to 100.
	table(&CCountry::GetWarExhaustion, [](CCountry& c, int32_t raw) { c.SetWarExhaustion(CFixedPoint::FromRaw(raw)); },
	      {{"war_exhaustion = -3", 2000, 0}, {"war_exhaustion = 250", 2000, 252000}});
	// Unity has a floor of 1, not 0: 60 - 200 ends at 1, and 99 + 5 stops at 100.
	table(&CCountry::GetNationalUnity, [](CCountry& c, int32_t raw) { c.SetNationalUnity(CFixedPoint::FromRaw(raw)); },
	      {{"national_unity = -200", 60000, 1000}, {"national_unity = 5", 99000, 100000}, {"national_unity = -7", 60000, 53000}});
	// Neutrality stops at 0 below, but 80 + 30 gives 110, so 100 is no ceiling for it.
	table(&CCountry::GetNeutrality, [](CCountry& c, int32_t raw) { c.SetNeutrality(CFixedPoint::FromRaw(raw)); },
	      {{"neutrality = -90", 80000, 0}, {"neutrality = 30", 80000, 110000}, {"neutrality = 0", 80000, 80000}});
	table(&CCountry::GetDissent, [](CCountry& c, int32_t raw) { c.SetDissent(CFixedPoint::FromRaw(raw)); },
	      {{"dissent = -5", 3000, 0}, {"dissent = 2.5", 3000, 5500}});

	// The unity effect modifier scales the change; a change of 0 leaves even a value
	// outside the bounds alone.
	CCountry& germany = Country("GER");
	// Added after the tables, because it would change the unity cases there. With an effect of
	// 0.5, a change of 10 becomes 10 x 1.5 = 15, and 50 ends at 65.
	Run("add_country_modifier = { name = fervour duration = -1 }", "GER");
	germany.SetNationalUnity(CFixedPoint::FromRaw(50000));
	Run("national_unity = 10", "GER");
	EXPECT_EQ(Raw(germany.GetNationalUnity()), 65000);
}

TEST_F(CountryEffects, TheCapitalOutsideTheProvinceTableIsClearedAndANegativeOneReported)
{
	struct SCase
	{
		const char* m_Statement;
		int m_Capital;
		// The number of error lines expected. Both bad ids end as capital 0, but 7 is cleared
		// silently while -3 is logged once.
		int m_Errors;
	};
	const SCase cases[] = {
	    {"capital = 2", 2, 0},
	    {"capital = 7", 0, 0},
	    {"capital = -3", 0, 1},
	};
	for (const SCase& test : cases)
	{
		// A capture for each case, so the count holds only the lines of that case's statement.
		CCapturedLog log;
		CCountry& germany = Country("GER");
		// Starts from a real capital, so that an expected 0 proves the effect cleared it and did
		// not merely leave it unset.
		germany.SetCapitals(1);
		Run(test.m_Statement, "GER");
		EXPECT_EQ(germany.GetCapitalId(), test.m_Capital) << test.m_Statement;
		EXPECT_EQ(germany.GetCapital(), test.m_Capital) << test.m_Statement;
		EXPECT_EQ(log.Count(LOG_ERROR, "names no province"), test.m_Errors) << test.m_Statement;
	}
	Country("GER").SetCapitals(1);
}

TEST_F(CountryEffects, GoodsGoToTheScopeProvincesProductionOrTheCountrysPool)
{
	CCountry& germany = Country("GER");
	// Puts the country's pool in province 1, which the assertion below checks. Province 2, used
	// further down, is therefore a different store.
	germany.SetActingCapital(1);
	CGoodsPool& pool = germany.GetPool();
	ASSERT_EQ(&pool, &m_Provinces[1]->GetPool()) << "the acting capital keeps the pool";
	// Money is compared by its change because the pool may already hold some. The other goods are
	// compared by their totals, so they have to start at 0.
	const CFixedPoint moneyBefore = pool.Get(2);
	Run("metal = 5 money = -10 supplies = 1 crude_oil = 2 energy = 3 rare_materials = 4", "GER");
	// The indices follow the statement: 4 is metal, 2 money, 0 supplies, 3 crude oil, 5 energy and
	// 6 rare materials.
	EXPECT_EQ(Raw(pool.Get(4)), 5000);
	EXPECT_EQ(Raw(pool.Get(2) - moneyBefore), -10000) << "money may go below 0";
	EXPECT_EQ(Raw(pool.Get(0)), 1000);
	EXPECT_EQ(Raw(pool.Get(3)), 2000);
	EXPECT_EQ(Raw(pool.Get(5)), 3000);
	EXPECT_EQ(Raw(pool.Get(6)), 4000);

	// In a province's scope the province's maximum production takes it instead.
	Run("metal = 5", "GER", 2);
	EXPECT_EQ(Raw(m_Provinces[2]->GetMaxProducing().Get(4)), 5000);
	// Still the 5 metal of the first statement: goods given in a province's scope do not reach the
	// pool as well.
	EXPECT_EQ(Raw(pool.Get(4)), 5000);
	// Empties all the categories used, in the pool and in province 2, since the totals checked
	// above rely on a start at 0.
	for (int category = 0; category < 7; ++category)
	{
		pool.Set(category, CFixedPoint());
		m_Provinces[2]->GetMaxProducing().Set(category, CFixedPoint());
	}
}

TEST_F(CountryEffects, CountryModifiersAreAddedOnceAndRemovedByName)
{
	CCountry& germany = Country("GER");
	const CStaticModifier* warEconomy = CStaticModifierDataBase::GetInstance().GetModifier("war_economy");
	ASSERT_NE(warEconomy, nullptr);
	Run("add_country_modifier = { name = war_economy duration = -1 }", "GER");
	// The second duration differs from the first on purpose: the date checked below shows that the
	// first entry was kept and not replaced by one of 30 days.
	Run("add_country_modifier = { name = war_economy duration = 30 }", "GER");
	ASSERT_EQ(germany.GetTimedModifiers().GetSize(), 1) << "a second one of the same modifier adds nothing";
	EXPECT_EQ(germany.GetTimedModifiers().GetHeadData()->GetDate().GetYear(), 1) << "a negative duration never expires";

	Run("remove_country_modifier = war_economy", "GER");
	EXPECT_TRUE(germany.GetTimedModifiers().IsEmpty());
	Run("add_country_modifier = { name = war_economy duration = 30 }", "GER");
	ASSERT_EQ(germany.GetTimedModifiers().GetSize(), 1);
	// 30 days from 1938.6.1. That the modifier could be added again also shows that the removal
	// left nothing behind to block it.
	EXPECT_EQ(germany.GetTimedModifiers().GetHeadData()->GetDate(), CKyvDate("1938.7.1"));
}

TEST_F(CountryEffects, AnOrderOfBattleNameOutsideTheUnitsFolderIsRefused)
{
	// One name for each refused form: a parent folder, a subfolder with either kind of slash, and
	// an absolute path.
	for (const char* name : {"../secret.txt", "sub/ger.txt", "sub\\\\ger.txt", "/etc/passwd"})
	{
		CCapturedLog log;
		CCountry& germany = Country("GER");
		// A known name is stored first, so a refusal can be seen to leave the old value instead of
		// clearing it.
		germany.SetOOBFile(CString("kept.txt"));
		Run(std::string("load_oob = \"") + name + "\"", "GER");
		EXPECT_EQ(germany.GetOOBFile(), CString("kept.txt")) << name;
		EXPECT_EQ(log.Count(LOG_ERROR, "is not a plain file name of the units folder"), 1) << name;
	}
	// A plain name is stored whether or not the file exists, and no error is logged.
	CCapturedLog log;
	Run("load_oob = \"missing_oob.txt\"", "GER");
	EXPECT_EQ(Country("GER").GetOOBFile(), CString("missing_oob.txt"));
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << "a missing file is passed over quietly";
	Country("GER").SetOOBFile(CString());
}

TEST_F(CountryEffects, TheGovernmentChangesToAKnownOneOrTheScopesRebels)
{
	CMemorySource governments("junta = { }\nrepublic = { }\n", false, "governments.txt");
	CGovernmentDataBase::GetInstance().Load(governments.Reader());
	CCountry& germany = Country("GER");
	Run("government = junta", "GER");
	const CGovernment* junta = CGovernmentDataBase::GetInstance().FindGovernment("junta");
	ASSERT_NE(junta, nullptr);
	EXPECT_EQ(germany.GetGovernment(), junta);
	// The change of government also stamps the AI strategy with today's date.
	EXPECT_EQ(germany.GetAIStrategy().GetLastEvaluation(), CCountry::GetToday()) << "the strategy is recalculated";

	// Without rebels in the scope, and for a name no government has, nothing changes.
	Run("government = REB", "GER");
	EXPECT_EQ(germany.GetGovernment(), junta);
	Run("government = no_such_government", "GER");
	EXPECT_EQ(germany.GetGovernment(), junta);
	// The country lets go of its government before the database is emptied; in the other order it
	// would keep a pointer to an entry the database no longer holds.
	germany.SetGovernment(nullptr, false);
	CGovernmentDataBase::GetInstance().Clear();
}

TEST_F(CountryEffects, PartyValuesStayWithinNoneAndAll)
{
	PoliticsTest::CIdeologyScope ideologies(PoliticsTest::THREE_POLES);
	CIdeologyDataBase& database = CIdeologyDataBase::GetInstance();
	CIdeology* liberal = database.FindIdeology("liberal");
	CIdeology* leninist = database.FindIdeology("leninist");
	ASSERT_NE(liberal, nullptr);
	ASSERT_NE(leninist, nullptr);
	CCountry& germany = Country("GER");
	// A bare "popularity" or "organisation" acts on the ruling party, so one has to be set. A
	// block under an ideology's name acts on that party whoever rules.
	germany.SetRulingIdeology(liberal, false);
	// Tables sized for the ideologies of this test.
	germany.AccessIdeologyOrganization() = CIdeologyData();
	germany.AccessIdeologyPopularity() = CIdeologyData();

	// The statement, then the organisation and popularity of the ruling (liberal) and
	// another (leninist) party, all starting at the values given.
	struct SCase
	{
		const char* m_Statement;
		int32_t m_Start;
		int32_t m_LiberalOrganisation;
		int32_t m_LiberalPopularity;
		int32_t m_LeninistOrganisation;
		int32_t m_LeninistPopularity;
	};
	// Results are held between 0 and 100: 80 + 30 stops at 100000 and 80 - 90 at 0. Each case also
	// expects the values it does not name to stay at the start, which catches a change made to the
	// wrong party or table.
	const SCase cases[] = {
	    {"popularity = 30", 80000, 80000, 100000, 80000, 80000},
	    {"popularity = -90", 80000, 80000, 0, 80000, 80000},
	    {"organisation = 5.5", 20000, 25500, 20000, 20000, 20000},
	    {"organisation = 0", 20000, 20000, 20000, 20000, 20000},
	    {"leninist = { organisation = -50 popularity = 5 }", 20000, 20000, 20000, 0, 25000},
	    {"leninist = { popularity = 120 }", 10000, 10000, 10000, 10000, 100000},
	};
	for (const SCase& test : cases)
	{
		// Both parties go back to the start before each case, so the cases can stand in any order.
		for (CIdeology* ideology : {liberal, leninist})
		{
			germany.AccessIdeologyOrganization().SetValue(*ideology, CFixedPoint::FromRaw(test.m_Start), 0);
			germany.AccessIdeologyPopularity().SetValue(*ideology, CFixedPoint::FromRaw(test.m_Start), 0);
		}
		Run(test.m_Statement, "GER");
		EXPECT_EQ(Raw(germany.AccessIdeologyOrganization().GetValue(*liberal)), test.m_LiberalOrganisation) << test.m_Statement;
		EXPECT_EQ(Raw(germany.AccessIdeologyPopularity().GetValue(*liberal)), test.m_LiberalPopularity) << test.m_Statement;
		EXPECT_EQ(Raw(germany.AccessIdeologyOrganization().GetValue(*leninist)), test.m_LeninistOrganisation) << test.m_Statement;
		EXPECT_EQ(Raw(germany.AccessIdeologyPopularity().GetValue(*leninist)), test.m_LeninistPopularity) << test.m_Statement;
	}
	// The ideologies last only as long as the scope object at the top of this test, so the tables
	// and the ruling ideology are reset before it ends.
	germany.AccessIdeologyOrganization() = CIdeologyData();
	germany.AccessIdeologyPopularity() = CIdeologyData();
	germany.SetRulingIdeology(nullptr, false);
}

TEST_F(CountryEffects, RemoveMinisterTakesOnlyAMinisterOfToday)
{
	CCountry& germany = Country("GER");
	// Both ministers are locals and the country's list takes their addresses, so the list has to
	// be emptied before the test returns.
	CMinister current(4711);
	CMinister future(4712);
	CMemorySource block("start_date = 1950.1.1", false, "m.txt");
	future.ReadBlock(block.Reader());
	germany.AccessPossibleMinisters().AddTail(&current);
	germany.AccessPossibleMinisters().AddTail(&future);

	// Neither statement may remove anything: 4712 starts in 1950, twelve years after the fixture's
	// date, and 999 belongs to no minister of this test.
	Run("remove_minister = 4712 remove_minister = 999", "GER");
	EXPECT_TRUE(germany.GetPossibleMinisters().Contains(&future)) << "a minister still to come stays";
	Run("remove_minister = 4711", "GER");
	EXPECT_FALSE(germany.GetPossibleMinisters().Contains(&current));
	germany.AccessPossibleMinisters().RemoveAll();
}

TEST_F(CountryEffects, TheAIStrategyEffectsAddTheirDataAndSetTheFixedFlag)
{
	CCountry& germany = Country("GER");
	germany.GetAIEventStrategy().Clear();
	// The first block also holds an entry with an unknown name, which must not keep the entries
	// beside it from being read. The antagonism towards FRA is 30 + 20 = 50 over the two blocks.
	Run("add_ai_strategy = { personality = military antagonize = { id = FRA value = 30 } unknown = { a = b } }"
	    " add_ai_strategy = { antagonize = { id = FRA value = 20 } befriend = { id = ITA value = 15 } }"
	    " fixed_ai_strategy = yes",
	    "GER");
	EXPECT_TRUE(germany.IsFixedAIStrategy());
	EXPECT_TRUE(germany.GetAIStrategy().IsStatic()) << "the computed strategy is frozen";
	// A reference, not a copy, so the checks further down see what later statements add.
	const CAIStrategy& data = germany.GetAIEventStrategy();
	EXPECT_EQ(data.GetAntagonism(Tag("FRA")), 50) << "the second block adds to the first";
	EXPECT_EQ(data.GetFriendliness(Tag("ITA")), 15);
	EXPECT_EQ(data.GetPersonality(), CAIStrategy::PERSONALITY_MILITARIST);
	Run("add_ai_strategy = { befriend = { id = ITA value = 5 } }", "GER");
	EXPECT_EQ(data.GetPersonality(), CAIStrategy::PERSONALITY_MILITARIST) << "a block without a personality keeps it";
	Run("fixed_ai_strategy = no", "GER");
	EXPECT_FALSE(germany.IsFixedAIStrategy());
	EXPECT_FALSE(germany.GetAIStrategy().IsStatic());
	germany.GetAIEventStrategy().Reset();
}

TEST_F(CountryEffects, FactionsAreJoinedAndLeftWithTheLeadersWars)
{
	PoliticsTest::CIdeologyScope ideologies(PoliticsTest::THREE_POLES);
	// Switched on for this test only and off again in its last line.
	m_Environment.m_RealFactions = true;
	CFaction& axis = PoliticsTest::CIdeologyScope::Faction("axis");
	// GER joins first and is the leader in the checks below; ITA is the member that can leave.
	Run("join_faction = axis", "GER");
	Run("join_faction = axis", "ITA");
	Run("join_faction = axis", "ITA");
	ASSERT_EQ(axis.GetMembers().size(), 2u) << "joining twice adds nothing";
	EXPECT_EQ(Country("ITA").GetFaction(), &axis);

	// The leader's war and a war another country leads, both with ITA on the attacking side.
	CWarList& wars = CWarList::GetInstance();
	CWar* axisWar = wars.StartWar(Tag("GER"), Tag("SOV"), CKyvDate("1938.1.1"), false);
	CWar* otherWar = wars.StartWar(Tag("USA"), Tag("ENG"), CKyvDate("1938.1.1"), false);
	// Brings each war to two attackers, so the counts at the end tell the two apart: leaving the
	// faction takes ITA out of the war GER leads (2 to 1) but not out of the one USA leads.
	axisWar->AddAttacker(Tag("ITA"), false, false);
	otherWar->AddAttacker(Tag("ITA"), false, false);

	Run("leave_faction = axis", "GER");
	EXPECT_EQ(Country("GER").GetFaction(), &axis) << "the leader does not leave";
	Run("leave_faction = allies", "ITA");
	EXPECT_EQ(Country("ITA").GetFaction(), &axis) << "not a member of that faction";
	Run("leave_faction = axis", "ITA");
	EXPECT_NE(Country("ITA").GetFaction(), &axis);
	ASSERT_EQ(axis.GetMembers().size(), 1u);
	EXPECT_EQ(axisWar->GetAttackers().size(), 1u) << "out of the war the leader leads";
	EXPECT_EQ(otherWar->GetAttackers().size(), 2u) << "still in the war another country leads";

	Run("leave_faction = axis", "GER");
	// The war list is shared by the whole process, so both wars are removed here.
	wars.Clear();
	Country("GER").LeaveFaction(false);
	m_Environment.m_RealFactions = false;
}

TEST_F(CountryEffects, APositionTakesAMinisterWhoMayHoldIt)
{
	// The order matters: minister types and positions are loaded before the ministers' blocks that
	// name them, and the countries are made after the positions so that they have the seats.
	CMemorySource types("brute = { }\n", false, "minister_types.txt");
	CMinisterTypeDataBase::GetInstance().Load(types.Reader());
	CMemorySource positions("head_of_state = { }\nforeign_minister = { }\n", false, "government_positions.txt");
	CGovernmentPositionDataBase::GetInstance().Load(positions.Reader());
	const CGovernmentPosition* foreign = CGovernmentPositionDataBase::GetInstance().Find("foreign_minister");
	ASSERT_NE(foreign, nullptr);
	// Countries made now have a seat for every position.
	UseSampleCountries();

	CMinister diplomat(5101);
	// The key is a position the minister may hold and the value is his type in it.
	CMemorySource diplomatBlock("foreign_minister = brute", false, "m.txt");
	diplomat.ReadBlock(diplomatBlock.Reader());
	CMinister general(5102);
	CMemorySource generalBlock("head_of_state = brute", false, "m.txt");
	general.ReadBlock(generalBlock.Reader());
	CCountry& germany = Country("GER");

	// 5102 lists only head_of_state, and 999 is no minister of this test, so neither takes the
	// seat.
	Run("foreign_minister = 5102 foreign_minister = 999", "GER");
	EXPECT_NE(germany.GetMinister(foreign->GetIndex()), &general) << "the position is not among his";
	// The minister was never put in the country's list of possible ministers; his number and a
	// fitting position are enough.
	Run("foreign_minister = 5101", "GER");
	EXPECT_EQ(germany.GetMinister(foreign->GetIndex()), &diplomat);
	Run("remove_minister = 5101", "GER");
	EXPECT_NE(germany.GetMinister(foreign->GetIndex()), &diplomat) << "removed from the seat";
	// Leaves the null minister in the seat, so that it refers to neither of the local ministers
	// once the test ends.
	germany.SetMinister(foreign->GetIndex(), &CMinister::GetNull());
}

TEST_F(CountryEffects, AGovernmentInExileWithoutAFromCountryOnlyChangesTheState)
{
	CCountry& italy = Country("ITA");
	// Counted before the effect, to show that going into exile by itself hands over no province.
	const int controlled = italy.GetControlledProvinces().GetSize();
	Run("form_government_in_exile = yes", "ITA");
	EXPECT_TRUE(italy.IsGovernmentInExile());
	EXPECT_EQ(italy.GetControlledProvinces().GetSize(), controlled);
	EXPECT_EQ(m_Provinces[5]->GetController(), Tag("ITA"));
	Run("form_government_in_exile = no", "ITA");
	EXPECT_FALSE(italy.IsGovernmentInExile());
}

TEST_F(CountryEffects, AGovernmentInExileHandsItsProvincesOnTheFromCountrysContinentOver)
{
	// The continents are locals that the provinces point to, so the provinces must drop them
	// before the test returns.
	CContinent europe(CString("europe"));
	CContinent asia(CString("asia"));
	for (int id : {1, 2, 3})
		m_Provinces[static_cast<size_t>(id)]->SetContinent(&europe);
	// GER holds 1 and 2 in europe and 6 in asia. FRA has its capital in province 3, in europe, so
	// only 1 and 2 should change hands.
	m_Provinces[6]->SetContinent(&asia);
	for (int id : {1, 2, 6})
		m_Provinces[static_cast<size_t>(id)]->SetController(Tag("GER"));
	m_Provinces[3]->SetController(Tag("FRA"));
	Country("FRA").SetCapitals(3);

	// Built by hand because Run has no way to set _FromCountry, which names the country that takes
	// the provinces over.
	CEventScope scope(0);
	scope._Country = Tag("GER");
	scope._FromCountry = Tag("FRA");
	ReadEffects("form_government_in_exile = yes")->Execute(scope, 0);
	EXPECT_TRUE(Country("GER").IsGovernmentInExile());
	EXPECT_EQ(m_Provinces[1]->GetController(), Tag("FRA"));
	EXPECT_EQ(m_Provinces[2]->GetController(), Tag("FRA"));
	EXPECT_EQ(m_Provinces[6]->GetController(), Tag("GER")) << "another continent stays";

	Country("GER").SetGovernmentInExile(false);
	// Clears the controllers and continents of all four provinces, including 3 and 6, which the
	// effect left as they were.
	for (int id : {1, 2, 3, 6})
	{
		m_Provinces[static_cast<size_t>(id)]->SetController(CCountryTag());
		m_Provinces[static_cast<size_t>(id)]->SetContinent(nullptr);
	}
	Country("FRA").SetCapitals(0);
}
