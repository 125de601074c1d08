// The alliance offer and break, end to end on one machine: the offer is posted, the
// computer-run recipient answers it, the alliance is made and saved; the checks, the
// tooltip's order and the break's costs.
#include "actiontesthelpers.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"

#include "ai/kyvai.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "text/textdatabase.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

using namespace ActionTest;

namespace
{
// The texts of the actions' tooltips and descriptions, cut to a word or two so that a test can
// compare a whole string. The names between dollar signs are filled in by the action: $VAL$ and
// $LIM$ become 55.50 and 40 in "neutral 55.50 over 40". A key renamed here must match the one the
// action looks up.
const char* const TEXTS = "#CODE;ENGLISH\n"
                          "ACT_NO_SELF;self\n"
                          "ENROUTE;enroute $DATE$\n"
                          "WEWAR;war\n"
                          "DIP_NO_INFL;influence $INF$\n"
                          "DIP_TO_NEUTR_THREAT;neutral $VAL$ over $LIM$\n"
                          "DIP_THEY_TO_NEUTR_THREAT;they neutral $VAL$ over $LIM$\n"
                          "OFFERALLIANCEDESC;offer\n"
                          "CANCELALLIANCEDESC;cancel\n"
                          "ALLIANCENEWDESC;ally with $COUNTRY$\n"
                          "DIP_INFLUENCECOST;costs $COST$\n";

// JOIN 10, LEAVE 5, neutrality limit 40, relation change 10, reject change -10.
void SetDiplomacyDefines()
{
	std::string text;
	// The block is read by position, not by name, so every position gets a value; leaving out a 0
	// would shift all the values after it.
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
	{
		const char* value = position == CDefines::JOIN_ALLIANCE_INFLUENCE_COST     ? "10"
		                    : position == CDefines::LEAVE_ALLIANCE_INFLUENCE_COST   ? "5"
		                    : position == CDefines::ALLIANCE_NEUTRALITY_LIMIT      ? "40"
		                    : position == CDefines::ALLIANCE_RELATION_CHANGE       ? "10"
		                    : position == CDefines::ALLIANCE_REJECT_RELATION_CHANGE ? "-10"
		                                                                            : "0";
		text += std::string(value) + " ";
	}
	// The old defines go first, so that the block is read into a new instance and nothing set by
	// an earlier test stays behind.
	CDefines::DestroyInstance();
	CMemorySource source("diplomacy = { " + text + "}", false);
	CDefines::GetInstance()->ReadBlock(source.Reader());
}

class AllianceAction : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetDiplomacyDefines();
		CreateTextDatabase(CString(TEXTS), LANGUAGE_ENGLISH);
		m_World.Control("GGEEFF");
		m_Environment.m_Date = CKyvDate("1936.6.1.0");
		// Every influence figure below counts from this 50: an offer at 10 leaves 40, a break at 5
		// leaves 45.
		for (char letter : {'G', 'E', 'F'})
			CountryOf(letter).AddDiploInfluence(CFixedPoint(50));
	}
	void TearDown() override
	{
		// A test's AIs are locals of its body and already gone here, so the countries must let go
		// of the pointers before anything uses them again.
		for (char letter : {'G', 'E', 'F'})
			CountryOf(letter).SetAI(nullptr);
		// The Lua state is shared and outlives the fixture; a score function left in it would
		// decide the answers of later tests.
		GetLuaState(0)->RunString("DiploScore_Alliance = nil");
		CDefines::DestroyInstance();
		SetTextDatabase(new CTextDatabase());
	}

	// A relation has two sides, each with its own status object: G toward E is not E toward G.
	// That is why the tests set and check both.
	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	static CDiplomacy& Register() { return CCurrentGameState::GetInstance()->GetDiplomacy(); }
	static std::string Written(const CDiplomacy& diplomacy)
	{
		return WrittenText([&](CWriter& writer) { diplomacy.Write(writer); });
	}
	CAllianceAction Offer(char actor, char target) const { return CAllianceAction(TagOf(actor), TagOf(target)); }
	// Carries the action out at once, without the idler. An invalid action returns false and
	// changes nothing, so a test can tell a refused command from an executed one.
	static bool Run(const CDiplomaticAction& action)
	{
		CDiplomaticActionCommand command(action);
		if (!command.IsValid())
			return false;
		command.Execute();
		return true;
	}

	// Members are built in this order and destroyed in reverse: the message recorder unregisters
	// itself first, and the environment outlives the world.
	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{6, {{1, 2}, {3, 4}, {5, 6}}};
	CRecordingIdler m_Idler;
	CRecordedMessages m_Messages;
};
}  // namespace

TEST_F(AllianceAction, AnOfferAnsweredByTheComputerMakesOneAllianceThatSurvivesTheSave)
{
	CKyvAI germanAI(TagOf('G'));
	CKyvAI englishAI(TagOf('E'));
	CountryOf('G').SetAI(&germanAI);
	CountryOf('E').SetAI(&englishAI);
	m_Environment.m_Player = TagOf('G');
	// The score is 100 whatever the arguments, so the recipient's answer does not hang on the
	// state of the world. RunString returns 0 on success.
	ASSERT_EQ(GetLuaState(0)->RunString("function DiploScore_Alliance(ai, actor, recipient, third, action) return 100 end"), 0);
	const CFixedPoint relation = Status('G', 'E').GetValue();
	// A copy, taken before the clock moves on; the diplomat's return and the alliance's start are
	// both measured from it.
	const CKyvDate offered = m_Environment.m_Date;

	CAllianceAction offer = Offer('G', 'E');
	m_Idler.PostCommand(offer.CreateCommand());
	m_Idler.Flush();
	m_Environment.m_Date.AddHours(1);
	CSimpleRandom random;
	// The call returns the number of proposals answered, but the answer itself is a command
	// waiting in the idler. Without the second Flush there would be no alliance yet.
	EXPECT_EQ(AnswerDiplomaticActions(CountryOf('E'), random, m_Idler), 1);
	m_Idler.Flush();
	m_Environment.m_Date.AddHours(1);

	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(40)) << "the offer cost its price once";
	EXPECT_EQ(CountryOf('E').GetDiplomaticInfluence(), CFixedPoint(50));
	EXPECT_TRUE(CountryOf('G').HasDiplomatEnroute(TagOf('E')));
	CKyvDate back = offered;
	// 168 hours are seven days: sent on 1936.6.1.0, the diplomat is back on 1936.6.8.0.
	back.AddHours(168);
	EXPECT_EQ(CountryOf('G').GetDiplomatDate(TagOf('E').GetIndex()), back);
	ASSERT_EQ(Register().GetRelations().GetSize(), 1);
	const CRelation& alliance = *Register().GetRelations().GetHeadData();
	EXPECT_EQ(alliance.GetType(), CAlliance::GetTypeId());
	EXPECT_EQ(alliance.GetFirst(), TagOf('G'));
	EXPECT_EQ(alliance.GetSecond(), TagOf('E'));
	// The alliance dates from the offer, 1936.6.1.0, although the acceptance was carried out an
	// hour later.
	EXPECT_EQ(alliance.GetStartDate(), offered);
	EXPECT_TRUE(Status('G', 'E').HasAlliance());
	EXPECT_TRUE(Status('E', 'G').HasAlliance());
	EXPECT_EQ(Status('G', 'E').GetValue(), relation + CFixedPoint(10));
	EXPECT_EQ(Status('E', 'G').GetValue(), relation + CFixedPoint(10));
	EXPECT_EQ(m_Messages.m_Posted, std::vector<std::string>{"MILALLACCEPT"});

	// The register is written, read into an empty one and written again. Equal texts show that
	// what is written is read back whole; a field that Write leaves out would not be noticed.
	const std::string written = Written(Register());
	CDiplomacy loaded;
	CMemorySource source(written, false, "save.eug");
	loaded.ReadBlock(source.Reader());
	EXPECT_EQ(Written(loaded), written);
}

TEST_F(AllianceAction, ARefusedOfferKeepsThePriceAndChangesNoRelation)
{
	m_Environment.m_Player = TagOf('E');
	const CFixedPoint relation = Status('G', 'E').GetValue();
	CAllianceAction offer = Offer('G', 'E');
	ASSERT_TRUE(Run(offer));
	// The same action object becomes the answer: only its type changes, while G stays the actor
	// and E the recipient. The influence of 40 below shows that the second run charges nothing.
	offer.SetType(CDiplomaticAction::DECLINE);
	ASSERT_TRUE(Run(offer));
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(40));
	// The defines set a reject change of -10, so a change applied to this side would show here.
	EXPECT_EQ(Status('G', 'E').GetValue(), relation);
	EXPECT_FALSE(Status('G', 'E').HasAlliance());
	EXPECT_TRUE(Register().GetRelations().IsEmpty());
	EXPECT_EQ(m_Messages.m_Posted, std::vector<std::string>{"MILALLWEREJECT"});
}

TEST_F(AllianceAction, TheOffersPriceIsCheckedWhenItIsMadeNotAtTheAnswer)
{
	CountryOf('G').AddDiploInfluence(CFixedPoint(-40));  // 10 left: just the price
	CAllianceAction offer = Offer('G', 'E');
	ASSERT_TRUE(Run(offer));
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint());
	offer.SetType(CDiplomaticAction::ACCEPT);
	EXPECT_TRUE(offer.IsValid()) << "the answer comes after the price was paid";
	ASSERT_TRUE(Run(offer));
	EXPECT_TRUE(Status('G', 'E').HasAlliance());

	CAllianceAction poor = Offer('G', 'F');
	EXPECT_FALSE(poor.IsValid()) << "a new offer needs the price";
}

TEST_F(AllianceAction, OffersAndBreaksAreValidOnlyBetweenTheRightCountries)
{
	struct SCase
	{
		const char* status;  // GER's status toward ENG (and ENG's toward GER)
		// 1 makes the action an offer, 0 a break.
		int value;
		bool valid;
	};
	// An offer needs two countries neither allied nor at war; a break needs an alliance, and a war
	// rules it out even then.
	const SCase cases[] = {
		{"", 1, true},
		{"alliance = yes", 1, false},
		{"war = yes", 1, false},
		{"", 0, false},
		{"alliance = yes", 0, true},
		{"alliance = yes war = yes", 0, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.status) + " value " + std::to_string(c.value));
		// The status must be overwritten, not added to: the valid break with "alliance = yes"
		// comes after a war case, and a war left over would make it invalid.
		StatusTest::Replace(Status('G', 'E'), c.status);
		StatusTest::Replace(Status('E', 'G'), c.status);
		CAllianceAction action = Offer('G', 'E');
		action.SetValue(c.value);
		EXPECT_EQ(action.IsValid(), c.valid);
	}
	CAllianceAction self = Offer('G', 'G');
	EXPECT_FALSE(self.IsValid());
	EXPECT_FALSE(self.IsSelectable());
}

TEST_F(AllianceAction, ABreakEndsTheAllianceAtItsPrice)
{
	// The alliance is made directly instead of by an offer, so no influence is spent beforehand
	// and the break's price is counted from the full 50.
	auto* alliance = new CAlliance();
	alliance->Set(TagOf('G'), TagOf('E'), CKyvDate("1936.1.1.0"));
	alliance->Apply();
	Register().AddRelation(alliance);
	// Read after Apply, so that the difference checked below is the break's alone.
	const CFixedPoint relation = Status('G', 'E').GetValue();
	CAllianceAction action = Offer('G', 'E');
	action.SetValue(0);
	EXPECT_FALSE(action.NeedsAcceptance());
	ASSERT_TRUE(Run(action));
	EXPECT_TRUE(Register().GetRelations().IsEmpty());
	EXPECT_FALSE(Status('G', 'E').HasAlliance());
	EXPECT_FALSE(Status('E', 'G').HasAlliance());
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(45));
	EXPECT_EQ(Status('G', 'E').GetValue(), relation - CFixedPoint(40));
	EXPECT_TRUE(Register().GetProposals().GetEntries().empty()) << "a break waits for no answer";
}

// Stronger reasons are laid over weaker ones that still hold, so each text shows which wins: self,
// then war, then a neutrality over the limit, then the want of influence.
TEST_F(AllianceAction, TheTooltipGivesTheFirstReasonInOrder)
{
	CountryOf('G').SetNeutrality(CFixedPoint());
	CountryOf('E').SetNeutrality(CFixedPoint());
	CAllianceAction offer = Offer('G', 'E');
	EXPECT_STREQ(offer.GetTooltip().GetCharPtr(), "offer");
	EXPECT_TRUE(offer.IsSelectable());
	// The actor's neutrality over the limit comes before its want of influence.
	CountryOf('G').SetNeutrality(CFixedPoint::FromRaw(55500));
	// This takes the influence from 50 to 0, and it stays there to the end of the test. Raw
	// fixed-point values count thousandths, so the 55500 above is 55.50.
	CountryOf('G').AddDiploInfluence(CFixedPoint(-50));
	EXPECT_STREQ(offer.GetTooltip().GetCharPtr(), "neutral 55.50 over 40");
	EXPECT_FALSE(offer.IsSelectable());
	CountryOf('G').SetNeutrality(CFixedPoint());
	// The 10 is the price of the offer, not what the actor has left, which is 0.
	EXPECT_STREQ(offer.GetTooltip().GetCharPtr(), "influence 10");
	// 41 is just over the limit of 40, and the recipient's neutrality also comes before the
	// actor's missing influence.
	CountryOf('E').SetNeutrality(CFixedPoint(41));
	EXPECT_STREQ(offer.GetTooltip().GetCharPtr(), "they neutral 41.00 over 40");
	StatusTest::Replace(Status('G', 'E'), "war = yes");
	EXPECT_STREQ(offer.GetTooltip().GetCharPtr(), "war");
	EXPECT_STREQ(Offer('G', 'G').GetTooltip().GetCharPtr(), "self");
	EXPECT_STREQ(offer.GetDescription().GetCharPtr(), "ally with ENG\ncosts 10.00");
}
