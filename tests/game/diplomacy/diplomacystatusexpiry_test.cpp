// A country's standing toward another as the day's check sees it: the relations of the
// register link into both statuses, and each status ends the ones that ran out, from the
// side the rules say, with the news the local player gets; a truce follows the last war.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"
#include "actiontesthelpers.h"

#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/traderoute.h"
#include "diplomacy/war.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;
using ActionTest::CRecordedMessages;
using CountryTest::CDefineScope;

namespace
{
// Each test works on a register of its own, made active for the test's length, and on three
// countries named by letter. Statuses are directional: the one G keeps toward F and the one F
// keeps toward G are two objects, so a test names the side it asks.
class DiplomacyStatusExpiry : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEEFF");
		CDiplomacy::SetActive(&m_Diplomacy);
	}
	void TearDown() override
	{
		// The register is emptied while it is still the active one and the countries still stand,
		// so that no status keeps a pointer to a relation of this test.
		m_Diplomacy.Clear();
		// m_Diplomacy is a member and dies with the fixture; without this the active pointer would
		// outlive it.
		CDiplomacy::SetActive(m_pPrevious);
		// The tests give countries factions from m_Environment, so those pointers are dropped
		// before the members are destroyed.
		for (char letter : {'G', 'E', 'F'})
			CountryOf(letter).SetFaction(nullptr);
	}

	// The relation is looked up by the other country's tag index and dereferenced unchecked, so
	// both letters must belong to countries of the world.
	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	template <class T>
	T* Make(char first, char second, const char* start)
	{
		// No test deletes what it gets from here. Once a relation has been ended or the register
		// cleared, the pointer is not to be used again.
		T* relation = new T();
		relation->Set(TagOf(first), TagOf(second), CKyvDate(start));
		m_Diplomacy.AddRelation(relation);
		// Registering and applying are separate steps. When two relations of one kind join the
		// same pair, the order of the Apply calls decides which one the statuses point at.
		relation->Apply();
		return relation;
	}
	// The day's check of one country's status toward another on a date.
	void Check(char from, char to, const CKyvDate& now)
	{
		// The game's date is moved along with the argument, so code that asks the environment and
		// code that uses the given date see the same hour. Only the status of the first country is
		// checked; the opposite side needs a call of its own.
		m_Environment.m_Date = now;
		Status(from, to).DailyCheck(CountryOf(from), now);
	}
	static CKyvDate After(const char* start, int hours)
	{
		CKyvDate date(start);
		date.AddHours(hours);
		return date;
	}

	// Initialized at construction, before SetUp puts this fixture's register in place, so it holds
	// the register that was active earlier.
	CDiplomacy* m_pPrevious = CDiplomacy::GetActive();
	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{6, {{1, 2}, {3, 4}, {5, 6}}};
	CDiplomacy m_Diplomacy;
};
}  // namespace

TEST_F(DiplomacyStatusExpiry, AGuaranteeEndsAfterTwentyYearsAndOnlyFromTheGuaranteedSide)
{
	CGuarantee* guarantee = Make<CGuarantee>('E', 'F', "1936.1.1.0");
	EXPECT_EQ(Status('E', 'F').GetGuarantee(), guarantee);
	EXPECT_EQ(Status('F', 'E').GetGuarantee(), guarantee);

	// The term is counted in hours: 20 x 365 x 24 = 175200. The guarantee still holds at exactly
	// that hour and ends from 175201 on.
	Check('F', 'E', After("1936.1.1.0", 175200));
	EXPECT_EQ(Status('F', 'E').GetGuarantee(), guarantee) << "on the hour itself it has not run out";
	// This is already the hour at which the guarantee can end, so the side asked is the only
	// reason it survives.
	Check('E', 'F', After("1936.1.1.0", 175201));
	EXPECT_EQ(Status('F', 'E').GetGuarantee(), guarantee) << "the guarantor's side never ends it";
	EXPECT_TRUE(Status('F', 'E').IsGuaranteed());

	Check('F', 'E', After("1936.1.1.0", 175201));
	EXPECT_EQ(Status('F', 'E').GetGuarantee(), nullptr);
	EXPECT_EQ(Status('E', 'F').GetGuarantee(), nullptr);
	EXPECT_FALSE(Status('F', 'E').IsGuaranteed());
	EXPECT_FALSE(Status('E', 'F').IsGuaranting());
	EXPECT_TRUE(m_Diplomacy.GetRelations().IsEmpty()) << "an ended relation leaves the register";
}

TEST_F(DiplomacyStatusExpiry, APactRunsItsMonthsAndEndsOnBothSides)
{
	// Define values are in thousandths, so 24000 means 24 months. From 1936.3.15.6 that gives
	// 1938.3.15.6 as the last hour of the pact.
	CDefineScope months(CDefines::GROUP_DIPLOMACY, CDefines::NAP_EXPIRY_MONTHS, 24000);
	CNap* nap = Make<CNap>('G', 'F', "1936.3.15.6");
	EXPECT_EQ(Status('F', 'G').GetNap(), nap);
	Check('G', 'F', CKyvDate("1938.3.15.6"));
	EXPECT_TRUE(Status('G', 'F').HasNap());
	// The pact was made with G first, yet a check from F's side ends it, where a guarantee depends
	// on which side is checked.
	Check('F', 'G', CKyvDate("1938.3.15.7"));
	EXPECT_FALSE(Status('G', 'F').HasNap());
	EXPECT_FALSE(Status('F', 'G').HasNap());
	EXPECT_EQ(Status('G', 'F').GetNap(), nullptr);
	EXPECT_TRUE(m_Diplomacy.GetRelations().IsEmpty());
}

TEST_F(DiplomacyStatusExpiry, AnAllianceInsideOneFactionEndsWithTheNewsByWhereThePlayerStands)
{
	// The checked status is G's toward E, so G is the country acting, E its target and F a
	// bystander; each position gets a message type of its own.
	struct SCase
	{
		char m_Player;
		const char* m_Type;
	};
	for (const SCase& test : {SCase{'G', "MILALLWEBAN"}, SCase{'E', "MILALLBAN"}, SCase{'F', "MILALLBANOTHER"}})
	{
		// Made anew in each round, so that the messages of one player's round are not counted in
		// the next.
		CRecordedMessages messages;
		m_Environment.m_Player = TagOf(test.m_Player);
		CFaction* faction = m_Environment.AddFaction({TagOf('G'), TagOf('E')});
		CountryOf('G').SetFaction(faction);
		CountryOf('E').SetFaction(faction);
		Make<CAlliance>('G', 'E', "1936.1.1.0");
		Check('G', 'E', CKyvDate("1936.1.2.0"));
		// The first check has already ended the alliance, so this one finds nothing to end and
		// must add no second message. The exact comparison of the posted list below would show it.
		Check('E', 'G', CKyvDate("1936.1.2.0"));
		EXPECT_FALSE(Status('G', 'E').HasAlliance());
		EXPECT_FALSE(Status('E', 'G').HasAlliance());
		EXPECT_EQ(Status('E', 'G').GetAlliance(), nullptr);
		// This must stop the test on failure, because the loop below reads the first message
		// without checking that there is one.
		ASSERT_EQ(messages.m_Posted, std::vector<std::string>{test.m_Type}) << "player " << test.m_Player;
		bool named = false;
		for (const SMessageToken& value : messages.m_Messages[0].GetValues())
			named = named || (value.m_Key == "RECIPIENT" && value.m_Value == "ENG");
		EXPECT_TRUE(named) << "the target's tag is the recipient";
	}

	// Outside a shared faction, or with a vassalage between them, an alliance stands.
	CRecordedMessages messages;
	// After the last round G is still in a faction with E, while F is in none, so G and F share no
	// faction here.
	Make<CAlliance>('G', 'F', "1936.1.1.0");
	Check('G', 'F', CKyvDate("1936.1.2.0"));
	EXPECT_TRUE(Status('G', 'F').HasAlliance());
	CFaction* faction = m_Environment.AddFaction({TagOf('G'), TagOf('F')});
	CountryOf('G').SetFaction(faction);
	CountryOf('F').SetFaction(faction);
	// The vassalage has to exist before the next check. With both now in one faction, it is the
	// only thing that keeps the alliance.
	Make<CVassal>('G', 'F', "1936.1.1.0");
	Check('G', 'F', CKyvDate("1936.1.2.0"));
	EXPECT_TRUE(Status('G', 'F').HasAlliance());
	EXPECT_TRUE(messages.m_Posted.empty());
}

TEST_F(DiplomacyStatusExpiry, AnAlignRunsItsDaysAndTellsTheAligningPlayer)
{
	// In thousandths again: 30000 is 30 days, so the align holds through hour 720 and is gone at
	// hour 721.
	CDefineScope days(CDefines::GROUP_DIPLOMACY, CDefines::DAYS_OF_ALIGN_RELATION_CHANGE, 30000);
	CFaction* faction = m_Environment.AddFaction({TagOf('G')});
	CountryOf('G').SetFaction(faction);
	// F is the aligning country and gets the news; E has no part in the align and must get none.
	// The align ends in each round, so the next starts clean.
	for (char player : {'F', 'E'})
	{
		CRecordedMessages messages;
		m_Environment.m_Player = TagOf(player);
		CAlign* align = Make<CAlign>('F', 'G', "1936.1.1.0");
		EXPECT_EQ(Status('F', 'G').GetAlign(), align);
		EXPECT_EQ(Status('G', 'F').GetAlign(), nullptr) << "only the aligning country's status links it";
		Check('F', 'G', After("1936.1.1.0", 30 * 24));
		EXPECT_TRUE(Status('F', 'G').IsAligning());
		Check('F', 'G', After("1936.1.1.0", 30 * 24 + 1));
		EXPECT_FALSE(Status('F', 'G').IsAligning());
		EXPECT_EQ(Status('F', 'G').GetAlign(), nullptr);
		EXPECT_EQ(messages.m_Posted, player == 'F' ? std::vector<std::string>{"DIPLOEXPIRE"} : std::vector<std::string>{});
	}
	// Once both are in one faction the align has done its work.
	Make<CAlign>('F', 'G', "1936.1.1.0");
	CountryOf('F').SetFaction(faction);
	// Only one of the 30 days has passed, so time cannot be what ends the align here.
	Check('F', 'G', CKyvDate("1936.1.2.0"));
	EXPECT_FALSE(Status('F', 'G').IsAligning());
}

TEST_F(DiplomacyStatusExpiry, AnInfluenceEndsWhenItsTargetFindsAFactionAndNeverByTimeWithNegativeDays)
{
	// -1000 is minus one day. Read as an ordinary term it would have run out at once, so the check
	// ten years on shows that a negative number switches the time limit off.
	CDefineScope days(CDefines::GROUP_DIPLOMACY, CDefines::DAYS_OF_INFLUENCE_RELATION_CHANGE, -1000);
	CFaction* axis = m_Environment.AddFaction({TagOf('G')});
	CountryOf('G').SetFaction(axis);
	CInfluence* influence = Make<CInfluence>('G', 'F', "1936.1.1.0");
	EXPECT_EQ(Status('F', 'G').GetInfluence(), influence) << "linked in the influenced country's status";
	Check('F', 'G', CKyvDate("1946.1.1.0"));
	EXPECT_TRUE(Status('F', 'G').IsBeingInfluenced()) << "negative days: never by time";

	// F joins a faction led by E and not that of the influencing G, so the influence ends although
	// G gained nothing from it.
	CFaction* other = m_Environment.AddFaction({TagOf('E'), TagOf('F')});
	CountryOf('F').SetFaction(other);
	Check('F', 'G', CKyvDate("1946.1.2.0"));
	EXPECT_FALSE(Status('F', 'G').IsBeingInfluenced());
	EXPECT_EQ(Status('F', 'G').GetInfluence(), nullptr);
	EXPECT_TRUE(m_Diplomacy.GetRelations().IsEmpty());
}

// A truce includes its first hour and excludes its last: 100 x 24 = 2400, so hour 2399 is covered
// and hour 2400 is not. Timed relations differ, as they still hold on their final hour.
TEST_F(DiplomacyStatusExpiry, ATruceHoldsAHundredDaysFromTheLastWarAndNeverDuringOne)
{
	CDiplomacyStatus& status = Status('G', 'F');
	const char* h = "1937.6.1.5";
	status.SetLastWarDate(CKyvDate(h));
	EXPECT_FALSE(status.HasTruceAt(After(h, -1)));
	EXPECT_TRUE(status.HasTruceAt(CKyvDate(h)));
	EXPECT_TRUE(status.HasTruceAt(After(h, 2399)));
	EXPECT_FALSE(status.HasTruceAt(After(h, 2400)));
	// HasTruce takes no date, so the environment's date has to be set first; ten hours after the
	// war lies well inside the truce.
	m_Environment.m_Date = After(h, 10);
	EXPECT_TRUE(status.HasTruce()) << "on the game's date";
	CWar war;
	status.SetWar(&war);
	EXPECT_FALSE(status.HasTruceAt(After(h, 10))) << "no truce during a war";
	// The war is a local object, so the status must let go of it before the test returns.
	status.SetWar(nullptr);
	EXPECT_FALSE(Status('E', 'F').HasTruceAt(CKyvDate("1936.1.1.0"))) << "never at war, no truce";
}

TEST_F(DiplomacyStatusExpiry, EndingAReplacedRelationLeavesTheLinkOfTheOneAppliedLast)
{
	CAlliance* first = Make<CAlliance>('G', 'E', "1936.1.1.0");
	// The second alliance names the pair the other way round and still takes over the link in both
	// statuses.
	CAlliance* second = Make<CAlliance>('E', 'G', "1936.2.1.0");
	EXPECT_EQ(Status('G', 'E').GetAlliance(), second) << "the last applied wins";
	// Ending the first may clear a link only where it still points at the first. Clearing it
	// regardless would lose the second alliance while the register still holds it.
	m_Diplomacy.EndRelation(first);
	EXPECT_EQ(Status('G', 'E').GetAlliance(), second);
	EXPECT_TRUE(Status('G', 'E').HasAlliance());
	EXPECT_TRUE(Status('E', 'G').HasAlliance());
	m_Diplomacy.EndRelation(second);
	EXPECT_FALSE(Status('G', 'E').HasAlliance());
	EXPECT_EQ(Status('E', 'G').GetAlliance(), nullptr);

	// A register emptied without ending its relations leaves no status pointing at them.
	Make<CEmbargo>('F', 'G', "1936.1.1.0");
	m_Diplomacy.Clear();
	EXPECT_EQ(Status('F', 'G').GetEmbargo(), nullptr);
	EXPECT_EQ(Status('G', 'F').GetEmbargo(), nullptr);
}

TEST_F(DiplomacyStatusExpiry, ASavedRelationOfAnUnknownCountryIsDroppedWithAnErrorLine)
{
	CCapturedLog log;
	// ReadBlock starts after the opening brace, so the text carries one more closing brace to end
	// the register's own block.
	CMemorySource source("guarantee = { first = \"XXX\" second = \"FRA\" start_date = \"1936.1.1.0\" }\n"
	                     "embargo = { first = \"ENG\" second = \"FRA\" start_date = \"1936.1.1.0\" } }",
	                     false, "save.eug");
	m_Diplomacy.ReadBlock(source.Reader());
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown country tag in diplomacy field in savegame <guarantee>"), 1);
	ASSERT_EQ(m_Diplomacy.GetRelations().GetSize(), 1);
	// The test never calls Apply here, so reading the block must itself link the relation into the
	// statuses.
	EXPECT_NE(Status('E', 'F').GetEmbargo(), nullptr) << "the next relation is read and linked";
	EXPECT_TRUE(Status('F', 'E').HasEmbargo());
}

TEST_F(DiplomacyStatusExpiry, ACasusBelliIsListedByItsHolderAndEndsAYearLater)
{
	const char* h = "1937.4.2.12";
	CCasusBelli* first = Make<CCasusBelli>('G', 'F', h);
	CCasusBelli* later = Make<CCasusBelli>('G', 'F', "1937.6.1.0");
	// The list keeps the order in which they were applied, and a second one joins the first where
	// a second alliance would replace it.
	ASSERT_EQ(Status('G', 'F').GetCasusBelliList(), (std::vector<CCasusBelli*>{first, later}));
	EXPECT_TRUE(Status('F', 'G').GetCasusBelliList().empty()) << "only the holder lists it";
	EXPECT_TRUE(Status('G', 'F').HasCasusBelli());
	EXPECT_TRUE(Status('G', 'F').HasHostileAgreement());
	EXPECT_FALSE(Status('F', 'G').HasCasusBelli());
	EXPECT_EQ(Status('G', 'F').GetCasusBelliExpiry(), After("1937.6.1.0", 8760)) << "the latest of the list";

	Check('G', 'F', After(h, 8760));
	EXPECT_EQ(Status('G', 'F').GetCasusBelliList().size(), 2u) << "on the hour itself it has not run out";
	// A year is 365 x 24 = 8760 hours. The first started at 1937.4.2.12 and is one hour over,
	// while the later one has about two months left and must stay.
	Check('G', 'F', After(h, 8761));
	EXPECT_EQ(Status('G', 'F').GetCasusBelliList(), std::vector<CCasusBelli*>{later});
	EXPECT_EQ(m_Diplomacy.GetRelations().GetSize(), 1) << "the ended one left the register";
	Check('G', 'F', After("1937.6.1.0", 8761));
	EXPECT_FALSE(Status('G', 'F').HasCasusBelli());
	EXPECT_EQ(Status('G', 'F').GetCasusBelliExpiry(), CKyvDate()) << "none listed: the default date";

	// The standing flag holds apart from the list.
	Status('G', 'F').SetCasusBelliFlag(true);
	EXPECT_TRUE(Status('G', 'F').HasCasusBelli());
	EXPECT_TRUE(Status('G', 'F').GetCasusBelliList().empty());
	EXPECT_FALSE(Status('G', 'F').HasFriendlyAgreement());
}

TEST_F(DiplomacyStatusExpiry, AVassalageLinksBothSidesNamesTheOverlordAndNeverRunsOut)
{
	// The first country given is the overlord and the second the vassal, so G rules E.
	CVassal* vassal = Make<CVassal>('G', 'E', "1936.1.1.0");
	EXPECT_EQ(Status('G', 'E').GetVassalRelation(), vassal);
	EXPECT_EQ(Status('E', 'G').GetVassalRelation(), vassal);
	EXPECT_TRUE(Status('G', 'E').IsOverlord());
	EXPECT_TRUE(Status('E', 'G').IsVassal());
	EXPECT_STREQ(CountryOf('E').GetOverlord().GetTag(), "GER");
	Check('E', 'G', CKyvDate("1999.1.1.0"));
	Check('G', 'E', CKyvDate("1999.1.1.0"));
	EXPECT_EQ(Status('E', 'G').GetVassalRelation(), vassal);

	// A warning is the register's alone, and no daily check ends it.
	CWarning* warning = Make<CWarning>('F', 'G', "1936.1.1.0");
	Check('F', 'G', CKyvDate("1999.1.1.0"));
	EXPECT_TRUE(warning->HasExpired(CKyvDate("1999.1.1.0")));
	EXPECT_TRUE(m_Diplomacy.GetRelations().Contains(warning));

	m_Diplomacy.EndRelation(vassal);
	EXPECT_FALSE(Status('G', 'E').IsOverlord());
	EXPECT_FALSE(Status('E', 'G').IsVassal());
	EXPECT_TRUE(CountryOf('E').GetOverlord().IsNull());
}

TEST_F(DiplomacyStatusExpiry, AResetPairEndsWhatItLinkedAndSavesBackEmpty)
{
	Make<CAlliance>('G', 'E', "1936.1.1.0");
	Make<CCasusBelli>('G', 'E', "1936.1.1.0");
	Make<CNap>('E', 'G', "1936.1.1.0");
	Make<CVassal>('G', 'E', "1936.1.1.0");
	Make<CEmbargo>('G', 'F', "1936.1.1.0");
	// One call on one side is enough, also for the pact that was made with E first. The embargo
	// concerns G and F and must not be touched.
	Status('G', 'E').Reset();
	EXPECT_FALSE(Status('E', 'G').HasAlliance());
	EXPECT_FALSE(Status('E', 'G').HasNap());
	EXPECT_FALSE(Status('E', 'G').IsVassal());
	EXPECT_EQ(Status('E', 'G').GetVassalRelation(), nullptr);
	EXPECT_FALSE(Status('G', 'E').HasCasusBelli());
	ASSERT_EQ(m_Diplomacy.GetRelations().GetSize(), 1) << "only the other pair's embargo is left";

	// Written and read into a fresh register, nothing of the pair comes back.
	const std::string text = WrittenText([&](CWriter& writer) { m_Diplomacy.Write(writer); });
	// Emptied first, so that whatever the statuses show afterwards came from the text.
	m_Diplomacy.Clear();
	CMemorySource source(text + "}", false, "save.eug");
	m_Diplomacy.ReadBlock(source.Reader());
	EXPECT_FALSE(Status('E', 'G').HasAlliance());
	EXPECT_EQ(Status('E', 'G').GetNap(), nullptr);
	// Reading creates new relation objects, so the link is compared with the register's own entry
	// and not with a pointer kept from before.
	EXPECT_EQ(Status('G', 'F').GetEmbargo(), m_Diplomacy.GetRelations().GetHead()->GetData());

	// Cutting every tie (an annexed country) ends them the same way.
	Status('F', 'G').ClearAll();
	EXPECT_TRUE(m_Diplomacy.GetRelations().IsEmpty());
	EXPECT_FALSE(Status('G', 'F').HasEmbargo());
}

TEST_F(DiplomacyStatusExpiry, GoingToWarOrMakingPeaceEndsTheInfluenceAndTheTradeOfThePair)
{
	CFaction* axis = m_Environment.AddFaction({TagOf('G')});
	CountryOf('G').SetFaction(axis);
	Make<CInfluence>('G', 'F', "1936.1.1.0");
	Make<CTradeRoute>('G', 'F', "1936.1.1.0");
	ASSERT_EQ(Status('F', 'G').GetTradeRoutes().size(), 1u);
	ASSERT_NE(Status('F', 'G').GetInfluence(), nullptr);
	// Null over null leaves the pair at peace as before, so neither the influence nor the route
	// may be ended.
	Status('F', 'G').SetWar(nullptr);
	EXPECT_EQ(m_Diplomacy.GetRelations().GetSize(), 2) << "no change of the war flag, nothing ends";

	CWar war;
	Status('F', 'G').SetWar(&war);
	EXPECT_EQ(Status('F', 'G').GetInfluence(), nullptr);
	EXPECT_FALSE(Status('F', 'G').IsBeingInfluenced());
	EXPECT_TRUE(Status('F', 'G').GetTradeRoutes().empty());
	EXPECT_TRUE(Status('G', 'F').GetTradeRoutes().empty()) << "the route left both statuses";
	EXPECT_TRUE(m_Diplomacy.GetRelations().IsEmpty());

	// Peace ends what was made in between.
	Make<CTradeRoute>('F', 'G', "1936.6.1.0");
	// This also drops the pointer to the local war before it goes out of scope.
	Status('F', 'G').SetWar(nullptr);
	EXPECT_TRUE(Status('F', 'G').GetTradeRoutes().empty());
	EXPECT_TRUE(m_Diplomacy.GetRelations().IsEmpty());
}

TEST_F(DiplomacyStatusExpiry, ARelationValueIsClampedWhenReadAndKeepsItsDecimals)
{
	struct SCase
	{
		const char* m_Block;
		int32_t m_Raw;
	};
	// The raw value counts thousandths and the range is -200 to 200: -300 becomes -200000, 250.5
	// becomes 200000, and 12.345 lies inside and stays 12345 without rounding.
	for (const SCase& test : {SCase{"value = -300 }", -200000}, SCase{"value = 250.5 }", 200000}, SCase{"value = 12.345 }", 12345}})
	{
		CDiplomacyStatus status{TagOf('F')};
		CMemorySource source(test.m_Block, false);
		status.ReadBlock(source.Reader());
		EXPECT_EQ(status.GetValue().GetRaw(), test.m_Raw) << test.m_Block;
	}
	CDiplomacyStatus status{TagOf('F')};
	// The setter keeps the same upper limit as reading does, so 250 is stored as 200.
	status.SetValue(CFixedPoint(250));
	EXPECT_EQ(status.GetValue(), CFixedPoint(200));
}
