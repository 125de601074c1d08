// The country routines: the periodic steps' arithmetic (national unity damping, the
// day's manpower, research decay, the hours of the AI work), elections, exile, missions,
// triggered modifiers with their notices, the capital check and the influence upkeep.

#include "countrytesthelpers.h"
#include "../effects/missionhelpers.h"
#include "../../common/logcapture.h"

#include "ai/aistrategy.h"
#include "core/random.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "country/distributionsetting.h"
#include "effects/activemission.h"
#include "files/keywords.h"
#include "lua/luainterface.h"
#include "messages/messagetype.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "triggers/triggeredmodifier.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <climits>
#include <memory>

using namespace CountryTest;

namespace
{
// Records what the routines post; names in m_Missing are looked up in the real message
// handler, which has none of them.
class CRecordedMessages : public CCountryMessages
{
public:
	// Construction makes this object the receiver of the country messages and destruction takes it
	// out again, so a local variable covers exactly one test. The destructor sets null and not an
	// earlier receiver, so two of these should not be nested.
	CRecordedMessages() { SetCountryMessages(this); }
	~CRecordedMessages() override { SetCountryMessages(nullptr); }
	// A copy would unregister the receiver when it is destroyed, while the original is still in
	// use.
	CRecordedMessages(const CRecordedMessages&) = delete;
	CRecordedMessages& operator=(const CRecordedMessages&) = delete;

	// The first request for a name creates its type and later ones return the same object, so
	// pointers can be compared. The types are held by unique_ptr, which keeps handed-out pointers
	// valid when the vector grows.
	CMessageType* GetMessageType(const CString& name) override
	{
		// Names listed as missing go to the base class, so its own error path runs instead of a
		// stand-alone type being made up here.
		if (std::find(m_Missing.begin(), m_Missing.end(), name.GetStdString()) != m_Missing.end())
			return CCountryMessages::GetMessageType(name);
		for (const std::unique_ptr<CMessageType>& type : m_Types)
			if (type->GetName() == name)
				return type.get();
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	// Every message is recorded, whether a screen would show it or not.
	bool IsSeen(const CMessageType&) override { return true; }
	// Name and message are appended together, so the same index in m_Posted and m_Messages means
	// the same message.
	void PostMessage(CMessage message) override
	{
		m_Posted.push_back(message.GetType()->GetName().GetStdString());
		m_Messages.push_back(std::make_unique<CMessage>(message));
	}
	std::string Value(size_t message, const char* key) const
	{
		for (const SMessageToken& token : m_Messages.at(message)->GetValues())
			if (token.m_Key == key)
				return token.m_Value.GetStdString();
		return "<none>";
	}

	// Has to be filled before the routine under test asks for the type.
	std::vector<std::string> m_Missing;
	std::vector<std::string> m_Posted;
	std::vector<std::unique_ptr<CMessage>> m_Messages;
	std::vector<std::unique_ptr<CMessageType>> m_Types;
};

// Gives -1 for an unknown key, so a misspelt name does not silently become a valid ideology.
int IdeologyIndex(const char* name)
{
	const CIdeology* ideology = CIdeologyDataBase::GetInstance().Find(CString(name));
	return ideology != nullptr ? ideology->GetIndex() : -1;
}

// Clears the table first, so ideologies that are not named stand at zero. The values are raw
// thousandths of a percent point: 45000 is 45.000.
void SetPopularity(CCountry& country, std::vector<std::pair<const char*, int>> values)
{
	country.AccessIdeologyPopularity().Clear();
	for (const auto& [name, raw] : values)
		country.AccessIdeologyPopularity().SetValue(IdeologyIndex(name), CFixedPoint::FromRaw(raw), CIdeologyData::COLUMN_HISTORY);
}

// The relation belongs to the first country and points at the target. For influence, the first
// country is therefore the influenced one and the target the one that pays.
void CountryRoutinesSetRelation(CCountry& country, const char* target, const char* block)
{
	StatusTest::Set(country, target, block);
}

// A load takes the place of the modifiers loaded before, so countries that still list earlier ones
// must have their lists emptied by the test.
void LoadTriggeredModifiers(const std::string& text)
{
	CMemorySource source(text, false, "triggered_modifiers.txt");
	CTriggeredModifierDataBase::GetInstance().Load(source.Reader());
}
} // namespace

// ---------------------------------------------------------------------------------------
// The periodic steps' arithmetic

TEST(CountryRoutines, NationalUnityDriftIsDampedAwayFromFifty)
{
	const struct
	{
		int unity;
		int drift;
		int expected;
	} cases[] = {
		{48000, -300, -300},  // 2 points from 50: root 1
		{40000, -300, -100},  // 10 points: root 3
		{10000, -300, -50},   // 40 points: root 6
		{50500, -300, -300},  // inside 49 .. 51: never damped
		{40000, 300, 300},    // toward 50: never damped
		{60000, 300, 100},    // above 51 and rising: root 3
	};
	for (const auto& entry : cases)
		EXPECT_EQ(CCountry::DampNationalUnityDrift(CFixedPoint::FromRaw(entry.unity), entry.drift), entry.expected)
		    << entry.unity << " " << entry.drift;
}

// Amounts are raw thousandths and the remainder is dropped: 1000 over 28 days is 35.7, so 35, and
// the month pays out 980 in all. A monthly 27 gives nothing on any day, and zero days give zero
// instead of a division by zero.
TEST(CountryRoutines, DailyManpowerIsTheMonthsShareTruncated)
{
	const struct
	{
		int monthly;
		int days;
		int expected;
	} cases[] = {{1000, 28, 35}, {1000, 30, 33}, {1000, 31, 32}, {27, 28, 0}, {1000, 0, 0}};
	for (const auto& entry : cases)
		EXPECT_EQ(CCountry::GetDailyManpowerShare(CFixedPoint::FromRaw(entry.monthly), entry.days).GetRaw(), entry.expected)
		    << entry.monthly << "/" << entry.days;
}

// All inputs are thousandths: a decay of -20 is 2%, a share of 500 is half and a category of 500
// adds half. The loss is skill times decay, raised by the category and reduced by the share: 5000
// * 2% = 100, halved to 50, leaves 4950; with the category it is 150 and leaves 4850. The result
// is never above the old skill.
TEST(CountryRoutines, ResearchDecayShrinksBySliderShare)
{
	const struct
	{
		int skill;
		int decay;
		int category;
		int share;
		int expected;
	} cases[] = {
		{5000, -20, 0, 500, 4950},   // 30% + 20% of the sliders halve the decay of 2%
		{5000, -20, 0, 0, 4900},     // no sliders: the whole 2%
		{5000, -20, 0, 1000, 5000},  // 100%: no decay
		{5000, -20, 0, 1200, 5000},  // more than 100% never raises the skill
		{5000, 20, 0, 0, 5000},      // a positive base never raises it either
		{5000, -20, 500, 0, 4850},   // a category decay of +50% makes it 3%
	};
	for (const auto& entry : cases)
		EXPECT_EQ(CCountry::DecaySkill(CFixedPoint::FromRaw(entry.skill), CFixedPoint::FromRaw(entry.decay), entry.category, entry.share).GetRaw(),
		          entry.expected)
		    << entry.skill << " " << entry.decay << " " << entry.category << " " << entry.share;
}

// Checks that the monthly step feeds the right sliders into the decay: entries 3 and 4 of the
// production distribution, added together.
TEST_F(CountryFixture, MonthlyStepDecaysResearchWithTheSliders)
{
	CCountry& germany = Country("GER");
	// The decay depends on a running game, so the flag must be set before the monthly update.
	m_Environment.m_Running = true;
	CDefineScope decay(CDefines::GROUP_COUNTRY, CDefines::BASE_TECH_DECAY, -20);
	// Reinforcement 30% and upgrade 20%, in the sliders' 15-fraction-bit form.
	const_cast<CDistributionSetting*>(germany.GetProductionDistributionAt(3))->SetValue(CFixedPoint64::FromRaw(int64_t{3} * 32768 / 10));
	// The getter hands out const settings, hence the cast. In this form 32768 is 1.0, so 0.2
	// becomes 65536 / 10 = 6553, a little under 20%; the truncation is too small to change the
	// result below.
	const_cast<CDistributionSetting*>(germany.GetProductionDistributionAt(4))->SetValue(CFixedPoint64::FromRaw(int64_t{2} * 32768 / 10));
	germany.SetCategorySkill(1, CFixedPoint(5));
	// 5.000 loses 2%, halved by the sliders' 50%, which is 0.050.
	germany.MonthlyUpdate();
	EXPECT_EQ(germany.GetCategorySkill(1).GetRaw(), 4950);
	// No decay while no game runs.
	m_Environment.m_Running = false;
	// A second decay would take the skill below 4950, so an unchanged value shows that the step
	// was left out.
	germany.MonthlyUpdate();
	EXPECT_EQ(germany.GetCategorySkill(1).GetRaw(), 4950);
}

// The strategy hour is the index modulo 24, so 29 shares hour 5 with index 5. The trade hour is
// shifted by 19: 5 + 19 = 24 gives 0, 4 + 19 gives 23, and 23 + 19 = 42 gives 18. The two hours of
// one country thus never coincide.
TEST(CountryRoutines, AIWorkIsSpreadOverTheDayByTagIndex)
{
	const struct
	{
		int index;
		int strategy;
		int trade;
	} cases[] = {{5, 5, 0}, {29, 5, 0}, {0, 0, 19}, {4, 4, 23}, {23, 23, 18}};
	for (const auto& entry : cases)
	{
		EXPECT_EQ(CCountry::GetStrategyHour(entry.index), entry.strategy) << entry.index;
		EXPECT_EQ(CCountry::GetTradeHour(entry.index), entry.trade) << entry.index;
	}
}

TEST_F(CountryFixture, HourlyStepRebuildsOutdatedTheatresAndLeavesTheEvaluationToTheRecalculation)
{
	CCountry& soviets = Country("SOV");
	// With index 5 the strategy hour is 5, which the loop over the whole day is sure to pass.
	ASSERT_EQ(soviets.GetTag().GetIndex(), 5);
	// Set once before the loop: the first hourly step already has to clear it, whatever hour the
	// country's AI work falls on.
	soviets.GetAIStrategy().SetTheatresOutdated(true);
	const CKyvDate before = soviets.GetAIStrategy().GetLastEvaluation();
	for (int hour = 0; hour < 24; ++hour)
	{
		// Built anew from midnight every round, so the hours added do not pile up.
		CKyvDate date("1936.1.1");
		date.AddHours(hour);
		m_Environment.m_Date = date;
		soviets.HourlyUpdate();
		EXPECT_FALSE(soviets.GetAIStrategy().AreTheatresOutdated()) << "hour " << hour;
		// The date stays the same even at the country's own strategy hour, so the hourly step does
		// not evaluate by itself.
		EXPECT_EQ(soviets.GetAIStrategy().GetLastEvaluation(), before) << "hour " << hour;
	}
}

// ---------------------------------------------------------------------------------------
// Elections

TEST(CountryRoutines, ElectionFactorFollowsTheRandomness)
{
	const struct
	{
		int randomness;
		int draw;
		int expected;
	} cases[] = {
		// 0.500: N = 50, q / 100 is always 0.
		{500, 0, 1000}, {500, 49, 1000}, {500, -49, 1000}, {500, 123456789, 1000}, {500, INT_MIN, 1000},
		// 3.000: N = 300, q / 100 from -2 to 2.
		{3000, 0, 1000}, {3000, 99, 1000}, {3000, 150, 2000}, {3000, 250, 3000}, {3000, -150, 0}, {3000, -250, 0},
		{3000, 600, 1000}, {3000, 899, 3000},
		// Below 0.010 N is 0: the popularity counts as it is.
		{5, 12345, 1000}, {0, -777, 1000},
	};
	for (const auto& entry : cases)
		EXPECT_EQ(CCountry::GetElectionFactor(CFixedPoint::FromRaw(entry.randomness), entry.draw), entry.expected)
		    << entry.randomness << " " << entry.draw;
}

// At both settings the factor is 1 whatever is drawn, so the winner follows from the popularity
// alone and no seed is needed.
TEST_F(CountryFixture, ElectionPicksTheMostPopularAtLowRandomness)
{
	CRecordedMessages messages;
	CCountry& france = Country("FRA");
	m_Environment.m_Date = CKyvDate("1938.3.1");
	for (int randomness : {500, 5})
	{
		CDefineScope define(CDefines::GROUP_COUNTRY, CDefines::ELECTION_RANDOMNESS, randomness);
		SetPopularity(france, {{"social_democrat", 30000}, {"social_liberal", 45000}, {"left_wing_radical", 25000}});
		france.HoldElection(false);
		ASSERT_NE(france.GetRulingIdeology(), nullptr);
		EXPECT_EQ(france.GetRulingIdeology()->GetKey(), "social_liberal") << randomness;
		EXPECT_EQ(france.GetLastElection(), CKyvDate("1938.3.1"));
		// The country's own popularity is not changed.
		EXPECT_EQ(france.AccessIdeologyPopularity().GetValue(IdeologyIndex("social_liberal")).GetRaw(), 45000);
	}
	// A tie keeps the lower index; all zero: index 1 wins.
	CDefineScope define(CDefines::GROUP_COUNTRY, CDefines::ELECTION_RANDOMNESS, 500);
	// Only a strictly higher value replaces the leader so far, so of two equal ideologies the one
	// met first stays.
	SetPopularity(france, {{"social_democrat", 50000}, {"social_liberal", 50000}});
	france.HoldElection(false);
	EXPECT_EQ(france.GetRulingIdeology()->GetKey(), "social_liberal");
	SetPopularity(france, {});
	france.HoldElection(false);
	EXPECT_EQ(france.GetRulingIdeology()->GetIndex(), 1);
	// These elections were held with false as argument and for a country that is not set as the
	// player here, so nothing is posted.
	EXPECT_TRUE(messages.m_Posted.empty());
}

// Both elections below use the same popularity table, which holding an election leaves alone, so
// the seed decides whether the winner is the same.
TEST_F(CountryFixture, ElectionAtHighRandomnessDrawsOnePerIdeology)
{
	CRecordedMessages messages;
	CCountry& france = Country("FRA");
	CDefineScope define(CDefines::GROUP_COUNTRY, CDefines::ELECTION_RANDOMNESS, 3000);
	SetPopularity(france, {{"social_democrat", 30000}, {"social_liberal", 45000}, {"left_wing_radical", 25000}});
	SetGameRandomSeed(11);
	SeedGameRandom();
	// The counter runs on through the process, so only the difference is compared.
	const int64_t before = GetGameRandomCount();
	france.HoldElection(false);
	// One draw fewer than there are ideologies: index 0 takes no part, in line with index 1
	// winning when all popularity is zero.
	EXPECT_EQ(GetGameRandomCount() - before, CIdeologyDataBase::GetInstance().GetCount() - 1);
	// The same seed draws the same winner.
	const CString first = france.GetRulingIdeology()->GetKey();
	// The generator has moved on during the first election. Setting the seed alone is followed by
	// SeedGameRandom here, as in the first round, to start the same sequence again.
	SetGameRandomSeed(11);
	SeedGameRandom();
	france.HoldElection(false);
	EXPECT_EQ(france.GetRulingIdeology()->GetKey(), first);
}

TEST_F(CountryFixture, ElectionResultsGoToTheLocalPlayerOnly)
{
	CRecordedMessages messages;
	CCountry& france = Country("FRA");
	// Makes France the local player, for whom the result is posted.
	m_Environment.m_Player = france.GetTag();
	m_Environment.m_Date = CKyvDate("1938.3.1");
	CDefineScope define(CDefines::GROUP_COUNTRY, CDefines::ELECTION_RANDOMNESS, 500);
	// Gives the message a known previous winner; the election overwrites it with social_liberal.
	france.SetRulingIdeology(CIdeologyDataBase::GetInstance().Find(CString("social_democrat")), false);
	SetPopularity(france, {{"social_democrat", 30000}, {"social_liberal", 70000}});
	france.HoldElection(true);
	ASSERT_EQ(messages.m_Posted, std::vector<std::string>{"ELECTIONRESULTS"});
	// The popup layout is set on the message type, not on the message.
	EXPECT_EQ(messages.m_Messages[0]->GetType()->GetPopupLayout(), CMessageType::LAYOUT_ELECTION_RESULT);
	EXPECT_EQ(messages.Value(0, "ELECTION_YEAR"), "1938");
	// Without party names the ideologies' own names stand.
	EXPECT_EQ(messages.Value(0, "WINNING_PARTY"), "social_liberal");
	EXPECT_EQ(messages.Value(0, "PREVIOUS_PARTY"), "social_democrat");
	ASSERT_NE(messages.m_Messages[0]->GetData(), nullptr);
	// The message carries a table of floats in percent, indexed by ideology, so 70.000 arrives as
	// 70.0.
	EXPECT_FLOAT_EQ((*messages.m_Messages[0]->GetData())[static_cast<size_t>(IdeologyIndex("social_liberal"))], 70.0f);
}

// Leads the election through the base class lookup, which logs the name and gives back the shared
// null type. The message is still posted, and the election layout lands on that shared type.
TEST_F(CountryFixture, MissingElectionTypeGivesTheNullTypeWithTheElectionLayout)
{
	// Stands before the election so that the error logged during it is captured.
	CCapturedLog log;
	CRecordedMessages messages;
	messages.m_Missing = {"ELECTIONRESULTS"};
	CCountry& france = Country("FRA");
	m_Environment.m_Player = france.GetTag();
	SetPopularity(france, {{"social_democrat", 30000}});
	france.HoldElection(true);
	ASSERT_EQ(messages.m_Posted.size(), 1u);
	EXPECT_EQ(messages.m_Messages[0]->GetType(), GetNullMessageType());
	EXPECT_EQ(GetNullMessageType()->GetPopupLayout(), CMessageType::LAYOUT_ELECTION_RESULT);
	EXPECT_TRUE(log.Has(LOG_ERROR, "Failed to find message type: ELECTIONRESULTS")) << log.Lines().size();
	// The null type outlives this test, so its layout is put back; otherwise later messages of an
	// unknown type would appear as election results.
	GetNullMessageType()->SetPopupLayout(CMessageType::LAYOUT_STANDARD);
}

// The three governments differ only in the election flag and the duration, and the date stays at
// 1936.4.1 for the last two. Their refusal therefore comes from the government and not from the
// calendar.
TEST_F(CountryFixture, ElectionIsDueAfterTheGovernmentsInterval)
{
	CCountry& france = Country("FRA");
	// Terms of three months; then the same without elections, and elections for life.
	CGovernment elected(CString("federal_republic"), 90);
	// The reader expects to stand behind the opening brace, so the text holds the block's content
	// and its closing brace only.
	CMemorySource electedBlock("election = yes duration = 3 }");
	elected.ReadBlock(electedBlock.Reader());
	CGovernment unelected(CString("federal_republic"), 91);
	CMemorySource unelectedBlock("election = no duration = 3 }");
	unelected.ReadBlock(unelectedBlock.Reader());
	CGovernment forLife(CString("federal_republic"), 92);
	CMemorySource forLifeBlock("election = yes }");
	forLife.ReadBlock(forLifeBlock.Reader());
	// The governments above are locals and the country is given pointers to them, so the former
	// one must be back before they go out of scope.
	CGovernment* const previous = const_cast<CGovernment*>(france.GetGovernment());
	CGovernment* government = &elected;
	france.SetGovernment(government, false);
	// A default date stands for no election held so far.
	france.SetLastElection(CKyvDate());
	EXPECT_TRUE(france.IsElectionDue());  // none yet: at once
	france.SetLastElection(CKyvDate("1936.1.1"));
	// Three months after 1 January is 1 April: the last day of March is still too early, and the
	// day itself is already due.
	m_Environment.m_Date = CKyvDate("1936.3.31");
	EXPECT_FALSE(france.IsElectionDue());
	m_Environment.m_Date = CKyvDate("1936.4.1");
	EXPECT_TRUE(france.IsElectionDue());
	france.SetGovernment(&unelected, false);
	EXPECT_FALSE(france.IsElectionDue());
	// No duration in the block means a term without end, even though elections are allowed.
	france.SetGovernment(&forLife, false);
	EXPECT_FALSE(france.IsElectionDue()) << "a ruler for life is never elected again";
	france.SetGovernment(previous, false);
}

// ---------------------------------------------------------------------------------------
// Government in exile

TEST_F(CountryFixture, EnteringExileKeepsATenthOfManpowerOnce)
{
	CCountry& france = Country("FRA");
	const struct
	{
		int manpower;
		int expected;
	} cases[] = {{12345, 1234}, {9, 0}, {100000, 10000}};
	for (const auto& entry : cases)
	{
		// Every case has to start outside exile, or the entry below would be no change and cut
		// nothing. The manpower is set after this, so leaving has no influence on it.
		france.SetGovernmentInExile(false);
		france.AccessEconomy().SetManpower(CFixedPoint::FromRaw(entry.manpower));
		france.SetGovernmentInExile(true);
		EXPECT_EQ(france.GetManpower().GetRaw(), entry.expected) << entry.manpower;
		EXPECT_TRUE(france.IsGovernmentInExile());
		france.SetGovernmentInExile(true);  // already in exile: no second cut
		EXPECT_EQ(france.GetManpower().GetRaw(), entry.expected) << entry.manpower;
	}
	france.SetGovernmentInExile(false);
	EXPECT_FALSE(france.IsGovernmentInExile());
}

// The member list's first place is the lead. France leads at first, then goes into exile and has
// to give the place to the member with the highest maximum IC.
TEST_F(CountryFixture, ExiledFactionLeaderHandsTheLeadToTheStrongestOther)
{
	CCountry& france = Country("FRA");
	CCountry& england = Country("ENG");
	CCountry& usa = Country("USA");
	CFaction* faction = m_Environment.AddFaction({france.GetTag(), england.GetTag(), usa.GetTag()});
	france.SetFaction(faction);
	england.AccessEconomy().SetMaxIC(50);
	// A later member must be strictly stronger to be chosen, so of 50 and 50 England wins by
	// standing before the USA.
	usa.AccessEconomy().SetMaxIC(50);  // equal: the first keeps the place
	france.SetGovernmentInExile(true);
	std::vector<CCountryTag> members;
	m_Environment.GetFactionMembers(faction, members);
	ASSERT_EQ(members.size(), 3u);
	// England moves to the front, France stays a member behind it, and the USA keeps its place.
	EXPECT_EQ(members[0], england.GetTag());
	EXPECT_EQ(members[1], france.GetTag());
	EXPECT_EQ(members[2], usa.GetTag());
	// Undone in this order so that the country leaves neither the exile state nor a pointer to
	// this test's faction behind.
	france.SetGovernmentInExile(false);
	france.SetFaction(nullptr);
}

// ---------------------------------------------------------------------------------------
// Missions

namespace
{
// Germany may hold the line (weight 1); anyone may win the day (weight 0: chosen only
// when nothing else is), which succeeds at once.
const char* const MISSIONS = "hold_the_line = {\n"
                             "\tallow = { tag = GER }\n"
                             "\tsuccess = { always = no }\n"
                             "\teffect = { set_country_flag = held }\n"
                             "}\n"
                             "win_the_day = {\n"
                             "\tchance = { factor = 0 }\n"
                             "\tsuccess = { always = yes }\n"
                             "\teffect = { set_country_flag = won }\n"
                             "}\n";

// The missions' effects set a country flag, so the flag shows whether an effect has run.
bool HasFlag(CCountry& country, const char* flag)
{
	return country.GetFlags().IsFlagSet(CString(flag));
}
} // namespace

// Germany qualifies for both missions, but the weight 0 of win_the_day lets it through only while
// hold_the_line is excluded. The mission picked therefore tells whether the exclusion still holds.
TEST_F(CountryFixture, CancelledMissionIsExcludedForFiveYears)
{
	MissionTest::LoadMissionText(MISSIONS);
	CCountry& germany = Country("GER");
	// A country without provinces has its mission aborted at the next update, so one owned
	// province is needed.
	germany.GetOwnedProvinces().AddTail(5);
	m_Environment.m_Date = CKyvDate("1936.1.1");
	germany.UpdateMission();
	ASSERT_EQ(germany.GetActiveMission().GetName(), "hold_the_line");
	EXPECT_EQ(germany.GetActiveMission().GetStartDate(), CKyvDate("1936.1.1"));
	// Cancelling records the name and the date from which the exclusion counts.
	germany.CancelMission();
	EXPECT_EQ(germany.GetLastMissionName(), "hold_the_line");
	const CKyvDate cancelled = m_Environment.m_Date;
	const struct
	{
		// Five years are counted as 5 * 365 * 24 = 43800 hours, without leap days. One hour
		// earlier the mission is still excluded; at 43800 it is available again.
		int hours;
		const char* picked;
	} cases[] = {{0, "win_the_day"}, {43799, "win_the_day"}, {43800, "hold_the_line"}};
	for (const auto& entry : cases)
	{
		// Clears the slot without cancelling, so the exclusion keeps its first date. With a
		// mission still active, the update would deal with that one and choose none.
		germany.GetActiveMission().Reset();
		CKyvDate date = cancelled;
		date.AddHours(entry.hours);
		m_Environment.m_Date = date;
		germany.UpdateMission();
		EXPECT_EQ(germany.GetActiveMission().GetName(), entry.picked) << entry.hours;
	}
	// Provinces and mission database are emptied so that tests that follow do not find this test's
	// entries.
	germany.GetOwnedProvinces().RemoveAll();
	GetMissionDataBase().Clear();
}

// One update does one thing: the first picks a mission, the second finds it successful, runs the
// effect and empties the slot, and the third picks again. A mission is thus never finished and
// replaced in the same step.
TEST_F(CountryFixture, MissionSucceedsRunsItsEffectAndIsReplacedNextDay)
{
	CRecordedMessages messages;
	MissionTest::LoadMissionText(MISSIONS);
	CCountry& england = Country("ENG");
	england.GetOwnedProvinces().AddTail(7);
	england.UpdateMission();  // picks win_the_day (hold_the_line is Germany's)
	ASSERT_EQ(england.GetActiveMission().GetName(), "win_the_day");
	// Scope and parent scope both point at the country itself, so the effect sets its flag on
	// England.
	EXPECT_EQ(england.GetActiveMission().GetScope()._Country, england.GetTag());
	EXPECT_EQ(england.GetActiveMission().GetParentScope()._Country, england.GetTag());
	EXPECT_TRUE(messages.m_Posted.empty());  // a computer-run country is not told of new missions
	EXPECT_FALSE(HasFlag(england, "won"));
	england.UpdateMission();  // succeeds
	EXPECT_FALSE(england.GetActiveMission().IsActive());
	EXPECT_EQ(england.GetLastMissionName(), "win_the_day");
	EXPECT_TRUE(HasFlag(england, "won"));
	// No player is set to England here, so the success is told in the form for another country.
	EXPECT_EQ(messages.m_Posted, std::vector<std::string>{"MISSIONDONEOTHER"});
	EXPECT_EQ(messages.Value(0, "COUNTRY"), england.GetTag().GetName().GetStdString());
	// The text key is the mission's name with "_title" added; with no such text loaded, the key
	// itself appears.
	EXPECT_EQ(messages.Value(0, "MISSION"), "win_the_day_title");
	england.UpdateMission();
	EXPECT_TRUE(england.GetActiveMission().IsActive());
	england.GetOwnedProvinces().RemoveAll();
	GetMissionDataBase().Clear();
}

// Losing the last province ends the mission as failed. The name is still kept as the last mission,
// but the effect must not run.
TEST_F(CountryFixture, MissionOfALandlessScopeIsAbortedWithoutItsEffect)
{
	CRecordedMessages messages;
	MissionTest::LoadMissionText(MISSIONS);
	CCountry& germany = Country("GER");
	// As the local player Germany gets the notices about itself: NEWMISSIONUS at the choice and
	// MISSIONFAILEDUS at the end.
	m_Environment.m_Player = germany.GetTag();
	germany.GetOwnedProvinces().AddTail(5);
	germany.UpdateMission();
	ASSERT_EQ(messages.m_Posted, std::vector<std::string>{"NEWMISSIONUS"});
	EXPECT_EQ(messages.Value(0, "MISSION"), "hold_the_line_title");
	EXPECT_EQ(messages.Value(0, "DESC"), "hold_the_line_desc");
	// No header text and no default one for Germany: the default key stands.
	EXPECT_EQ(messages.Value(0, "HEADER"), "default_mission_header_GER");
	// The land has to go between the two updates: the first needs it to pick the mission, the
	// second has to find it gone.
	germany.GetOwnedProvinces().RemoveAll();
	germany.UpdateMission();
	EXPECT_FALSE(germany.GetActiveMission().IsActive());
	EXPECT_FALSE(HasFlag(germany, "held"));
	EXPECT_EQ(germany.GetLastMissionName(), "hold_the_line");
	EXPECT_EQ(messages.m_Posted, (std::vector<std::string>{"NEWMISSIONUS", "MISSIONFAILEDUS"}));
	GetMissionDataBase().Clear();
}

// With the random log on, each turn of a mission leaves its lines: the choice's weights
// and the tag, what happened, the mission's name and the scope's tag. Nothing turns the
// random log off again, so the "RandomLog" suites run in a process of their own
// (tests/CMakeLists.txt).
class RandomLogMissions : public CountryFixture
{
};

TEST_F(RandomLogMissions, MissionTurnsWriteTheirLines)
{
	// Starts capturing before the random log is switched on, so none of its lines are lost.
	CCapturedLog log;
	EnableRandomLog();
	MissionTest::LoadMissionText(MISSIONS);
	CCountry& england = Country("ENG");
	england.GetOwnedProvinces().AddTail(7);
	CCountry& germany = Country("GER");
	germany.GetOwnedProvinces().AddTail(5);
	// hold_the_line is barred to England and win_the_day weighs nothing, so there is nothing to
	// weigh and only the choice itself is logged.
	england.UpdateMission();  // picks win_the_day: no draw for a weight below 0.1
	england.UpdateMission();  // which succeeds at once
	germany.UpdateMission();  // weighs both and picks hold_the_line
	germany.GetOwnedProvinces().RemoveAll();
	germany.UpdateMission();  // a scope without land aborts it
	std::vector<std::string> lines;
	// Lines that begin with a colon are dropped, because they come from the generator and would
	// tie the test to the number of draws.
	for (const std::string& line : log.Lines(LOG_RANDOM))
		if (line.find(':') != 0)  // the game random's own draw lines
			lines.push_back(line);
	// The order is that of the four updates. The default weight 1 is logged as 10, and win_the_day
	// adds nothing, so Germany's line reads 10 for 2 missions and only hold_the_line gets a line
	// of its own.
	EXPECT_EQ(lines, (std::vector<std::string>{"ENG picked the new mission - win_the_day with ENG\n",
	                                            "ENG was successful with win_the_day with ENG\n",
	                                            "GER is looking at missions - #10 weight & 2 missions. \n",
	                                            "hold_the_line with GER # 10.000\n",
	                                            "GER picked the new mission - hold_the_line with GER\n",
	                                            "GER aborts mission hold_the_line with GER\n"}));
	england.GetOwnedProvinces().RemoveAll();
	GetMissionDataBase().Clear();
}

// ---------------------------------------------------------------------------------------
// Triggered modifiers

TEST_F(CountryFixture, TriggeredModifiersAreGainedAndLostWithNoticesForTheLocalPlayer)
{
	CRecordedMessages messages;
	LoadTriggeredModifiers("first_mod = { potential = { always = yes } trigger = { tag = GER } global_ic = 0.1 }\n"
	                       "second_mod = { potential = { always = yes } trigger = { tag = GER } global_ic = 0.2 }\n"
	                       "other_mod = { potential = { tag = ENG } trigger = { always = yes } global_ic = 0.3 }\n");
	CCountry& germany = Country("GER");
	m_Environment.m_Player = germany.GetTag();
	germany.UpdateTriggeredModifiers();
	EXPECT_EQ(germany.GetTriggeredModifiers().GetSize(), 2);
	EXPECT_EQ(messages.m_Posted, (std::vector<std::string>{"TRIGMOD", "TRIGMOD"}));
	EXPECT_EQ(messages.Value(0, "COUNTRY"), "GER");
	// Modifiers already held are neither added again nor announced again.
	germany.UpdateTriggeredModifiers();  // nothing new
	EXPECT_EQ(messages.m_Posted.size(), 2u);

	// England, not the player's, gains its own silently and loses it silently.
	CCountry& england = Country("ENG");
	england.UpdateTriggeredModifiers();
	EXPECT_EQ(england.GetTriggeredModifiers().GetSize(), 1);
	// The trigger is now false for everyone, so whoever holds first_mod has to lose it at the next
	// update.
	LoadTriggeredModifiers("first_mod = { potential = { always = yes } trigger = { always = no } global_ic = 0.1 }\n");
	// Both lists still carry entries of the previous load and are emptied before an update works
	// on them.
	england.GetTriggeredModifiers().RemoveAll();
	germany.GetTriggeredModifiers().RemoveAll();
	// Put in by hand, since its trigger can never be true and the update would not give it.
	germany.GetTriggeredModifiers().AddTail(CTriggeredModifierDataBase::GetInstance().GetModifiers()[0]);
	germany.UpdateTriggeredModifiers();
	EXPECT_TRUE(germany.GetTriggeredModifiers().IsEmpty());
	EXPECT_EQ(messages.m_Posted.back(), "TRIGMODLOST");
	// Two gains and one loss of Germany's make three, so England's gain has posted nothing.
	EXPECT_EQ(messages.m_Posted.size(), 3u);
	CTriggeredModifierDataBase::GetInstance().Clear();
}

// ---------------------------------------------------------------------------------------
// Capital, influence upkeep, texts

TEST_F(CountryFixture, MissingCapitalIsLoggedAndTheStrongestProvinceChosen)
{
	CCapturedLog log;
	CCountry& germany = Country("GER");
	const int index = germany.GetTag().GetIndex();
	// Both provinces are registered with Germany's index as owner, but the country's own list is
	// separate and is filled below.
	m_Environment.AddProvince(3, index, {}).m_Manpower = CFixedPoint(50);
	SCountryProvince& core = m_Environment.AddProvince(4, index, {});
	core.m_Manpower = CFixedPoint::FromRaw(500);
	core.m_Cores = {index};
	germany.GetOwnedProvinces().RemoveAll();
	germany.GetOwnedProvinces().AddTail(3);
	germany.GetOwnedProvinces().AddTail(4);
	// Province 0 stands for no capital.
	germany.SetCapitals(0);
	germany.EnsureCapital();
	EXPECT_TRUE(log.Has(LOG_ERROR, "GER has NO capital defined."));
	EXPECT_EQ(germany.GetCapitalId(), 4);  // core 0.500 (score 100) beats 50.000 (score 51)
	// Emptied so that the next check sees only what the second call writes.
	log.Clear();
	germany.EnsureCapital();  // its own capital: nothing to do
	EXPECT_FALSE(log.Has(LOG_ERROR, "NO capital"));
	// The rebels are never logged.
	CCountry& rebels = Country("REB");
	// The rebels get a province and no capital as well, so the same situation arises and only the
	// country differs.
	rebels.GetOwnedProvinces().AddTail(3);
	rebels.SetCapitals(0);
	rebels.EnsureCapital();
	EXPECT_FALSE(log.Has(LOG_ERROR, "NO capital"));
	rebels.GetOwnedProvinces().RemoveAll();
	germany.GetOwnedProvinces().RemoveAll();
}

TEST_F(CountryFixture, InfluenceBeyondThePointsStopsEveryInfluenceThatDay)
{
	// The influences are relations of a register, which ends them; an earlier test's
	// register may be the active one, or none.
	CDiplomacy diplomacy;
	CDiplomacy* previous = CDiplomacy::GetActive();
	// Has to be active before the relations are read, because the influences are entered in the
	// active register and ended there.
	CDiplomacy::SetActive(&diplomacy);
	CRecordedMessages messages;
	CCountry& germany = Country("GER");
	// Raw 20 is 0.020 for each influence, so two cost 0.040, while the stock set below is 0.010.
	// That would not pay for even one.
	CDefineScope upkeep(CDefines::GROUP_DIPLOMACY, CDefines::INFLUENCE_UPKEEP, 20);
	germany.AccessDiplomacy().SetInfluence(CFixedPoint::FromRaw(10));
	// The influenced country holds the relation: Italy and the Soviet Union are the targets, and
	// Germany pays for both.
	CountryRoutinesSetRelation(Country("ITA"), "GER", "influenced = yes");
	CountryRoutinesSetRelation(Country("SOV"), "GER", "influenced = yes");
	germany.PayInfluenceUpkeep();
	// The points end at exactly zero and do not go negative by the unpaid rest.
	EXPECT_EQ(germany.GetDiplomaticInfluence(), CFixedPoint());
	EXPECT_FALSE(Country("ITA").GetRelation(germany.GetTag().GetIndex())->IsBeingInfluenced());
	// Both influences end, so the routine does not pick out some to keep.
	EXPECT_FALSE(Country("SOV").GetRelation(germany.GetTag().GetIndex())->IsBeingInfluenced());
	EXPECT_TRUE(messages.m_Posted.empty());  // outside a faction the end is silent
	EXPECT_TRUE(diplomacy.GetRelations().IsEmpty());
	// The local register is about to be destroyed and must not stay active.
	CDiplomacy::SetActive(previous);
}

// Filling starts from an empty list and can be repeated, while the minister entries are appended
// to whatever is there. Whoever calls the second one alone has to clear the tokens first.
TEST_F(CountryFixture, TextValuesAreRefilledAndMinisterEntriesAppended)
{
	CCountry& germany = Country("GER");
	const int size = germany.FillTextValues().GetSize();
	ASSERT_GE(size, 3);
	EXPECT_EQ(germany.FillTextValues().GetHeadData().first, "COUNTRY");
	EXPECT_EQ(germany.FillTextValues().GetHeadData().second, "GER");
	EXPECT_EQ(germany.FillTextValues().GetSize(), size);
	germany.ClearMessageTokens();
	germany.AddMinisterTextValues();
	// Three of the entries are not the ministers'. With a size of 13, for example, the ministers
	// alone would give 10 and a second call 20.
	EXPECT_EQ(germany.AccessIdentity().GetTextValues().GetSize(), size - 3);
	germany.AddMinisterTextValues();
	EXPECT_EQ(germany.AccessIdentity().GetTextValues().GetSize(), 2 * (size - 3));
	germany.ClearMessageTokens();
}

// A country's party tables are percentages once read: a saved table (what the monthly
// normalisation left) stays as it was, the raw numbers of a country file are scaled.
TEST_F(CountryFixture, ATableThatAddsUpToOneHundredButForTruncationStays)
{
	CCountry& germany = Country("GER");
	const int first = IdeologyIndex("national_socialist");
	const int second = IdeologyIndex("fascistic");
	const int third = IdeologyIndex("paternal_autocrat");
	germany.AccessIdeologyPopularity().Clear();
	germany.AccessIdeologyOrganization().Clear();
	for (const int index : {first, second, third})
	{
		germany.AccessIdeologyPopularity().SetValue(index, CFixedPoint::FromRaw(33300), CIdeologyData::COLUMN_HISTORY);
		germany.AccessIdeologyOrganization().SetValue(index, CFixedPoint(1), CIdeologyData::COLUMN_HISTORY);
	}
	// The conversion happens at the end of reading, once the whole table and so its total is
	// known.
	germany.FinishRead();
	EXPECT_EQ(germany.AccessIdeologyPopularity().GetValue(first).GetRaw(), 33300);
	EXPECT_EQ(germany.AccessIdeologyPopularity().GetValue(third).GetRaw(), 33300);
	EXPECT_EQ(germany.AccessIdeologyOrganization().GetValue(first).GetRaw(), 33300) << "1, 1, 1 in percent";
	EXPECT_EQ(germany.AccessIdeologyOrganization().GetValue(second).GetRaw(), 33300);
}

// A save made between two monthly updates holds the tables as the game held them, which
// an event may have left above 100 in total: they are read back as they were, so that a
// loaded game goes on as the saved one would. The same numbers by ideology key (a
// country file) become percentages.
TEST_F(CountryFixture, ASavedPartyTableIsReadAsItWasSaved)
{
	CCountry& germany = Country("GER");
	const int first = IdeologyIndex("national_socialist");
	const int second = IdeologyIndex("fascistic");
	// The saved form lists one number per ideology in index order, without names. The outer
	// opening brace is left out, as the reader starts behind it.
	std::string saved = "data = {";
	for (int index = 0; index < CIdeologyDataBase::GetInstance().GetCount(); ++index)
		saved += index == first ? " 20" : index == second ? " 90" : " 0";
	// The first brace closes the data list, the second the whole block.
	saved += " } }";
	germany.AccessIdeologyOrganization().Clear();
	CMemorySource savedSource(saved);
	germany.AccessIdeologyOrganization().ReadBlock(savedSource.Reader());
	germany.AccessIdeologyPopularity().Clear();
	// The same 20 and 90, but by key as in a country file. The form read, not the total of 110,
	// decides whether the table is scaled.
	CMemorySource keyedSource("national_socialist = 20 fascistic = 90 }");
	germany.AccessIdeologyPopularity().ReadBlock(keyedSource.Reader());
	// Called once for both tables, so the difference between them can come only from the way they
	// were read.
	germany.FinishRead();
	EXPECT_EQ(germany.AccessIdeologyOrganization().GetValue(first), CFixedPoint(20));
	EXPECT_EQ(germany.AccessIdeologyOrganization().GetValue(second), CFixedPoint(90));
	EXPECT_EQ(germany.AccessIdeologyPopularity().GetValue(first).GetRaw(), 18100) << "20 of 110 in percent";
	// 90 / 110 is cut to 0.818, which gives 81.800. With the other's 18.100 the table adds up to
	// 99.900.
	EXPECT_EQ(germany.AccessIdeologyPopularity().GetValue(second).GetRaw(), 81800);
}

// Leaving exile turns the army's sub-units that need no supplies into the militia type
// of the defines; fleets and sub-units that need supplies keep their type.
TEST_F(CountryFixture, LeavingExileMakesTheArmysSupplylessSubUnitsMilitia)
{
	// Gives Lua a defines table with every group present but mostly empty. What matters here is
	// base_militia, which names the type the sub-units are turned into.
	GetLuaState(0)->RunString(
	    "defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
	    " naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
	    " country = {}, economy = {}, diplomacy = {}, alignment = {}, map = {}, weather = {},"
	    " goods_cost = {}, military = {} }");
	// The old instance is dropped first, so the defines are read from the table above into a new
	// one.
	CDefines::DestroyInstance();
	CDefines::GetInstance()->ReadFromLua();
	// One type for each case: partisans are land troops without supply needs, infantry needs
	// supplies, and transport needs none but sails in a fleet. The militia type itself must exist
	// as the target of the change.
	CMemorySource types("militia = { type = land supply_consumption = 0.2 }\n"
	                    "partisans = { type = land supply_consumption = 0 }\n"
	                    "infantry = { type = land supply_consumption = 1 }\n"
	                    "transport = { type = naval supply_consumption = 0 }\n",
	                    false, "units.txt");
	CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	database.Clear();
	database.LoadFile(types.Reader(), CString("units.txt"));

	// release() gives up the smart pointer's ownership before the sub-unit is put into its unit.
	// The returned pointer is used only to look at the type later.
	auto addSubUnit = [](CUnit& unit, const char* key) {
		const CSubUnitDefinition& type = *CSubUnitDataBase::GetInstance().Find(key);
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		unit.AddSubUnit(subUnit);
		return subUnit;
	};
	CCountry& france = Country("FRA");
	// The keyword decides what the unit is: "division" makes it part of the army, "navy" a fleet.
	CUnit army(GetKeywordId("division"));
	CSubUnit* partisans = addSubUnit(army, "partisans");
	CSubUnit* infantry = addSubUnit(army, "infantry");
	CUnit fleet(GetKeywordId("navy"));
	CSubUnit* transport = addSubUnit(fleet, "transport");
	// The country's list receives the addresses of two locals, which is why it is emptied again at
	// the end of the test.
	france.GetUnits().AddTail(&army);
	france.GetUnits().AddTail(&fleet);

	france.SetGovernmentInExile(true);
	EXPECT_EQ(partisans->GetDefinition().GetKey(), "partisans");  // entering changes no type
	// The change takes place on the way out of exile, so France had to enter it first.
	france.SetGovernmentInExile(false);
	EXPECT_EQ(partisans->GetDefinition().GetKey(), "militia");
	EXPECT_EQ(infantry->GetDefinition().GetKey(), "infantry");
	// Needs no supplies either, but belongs to a fleet, so the supply rule alone is not enough.
	EXPECT_EQ(transport->GetDefinition().GetKey(), "transport");

	// The list must let go of the local units before they are destroyed.
	france.GetUnits().RemoveAll();
	database.Clear();
	// Instance and Lua table both go, so a later reading of the defines does not find this test's
	// values.
	CDefines::DestroyInstance();
	GetLuaState(0)->RunString("defines = nil");
}
