// Calls to arms: who may be called into which war, what an accepted call changes (the
// side, the ties with the enemy, the enemy's relation) and what a refused one costs.
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/rule.h"
#include "sound/sound.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "net/command.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace AreaTest;

namespace
{
// Installs itself as the receiver of country messages on construction and takes itself out on
// destruction, so what is posted during its lifetime lands in m_Posted.
class CCallAllyActionRecordedMessages : public CCountryMessages
{
public:
	CCallAllyActionRecordedMessages() { SetCountryMessages(this); }
	~CCallAllyActionRecordedMessages() override { SetCountryMessages(nullptr); }
	// A copy would reset the receiver in its own destructor while the first object was still
	// recording, so copying is barred.
	CCallAllyActionRecordedMessages(const CCallAllyActionRecordedMessages&) = delete;
	CCallAllyActionRecordedMessages& operator=(const CCallAllyActionRecordedMessages&) = delete;

	CMessageType* GetMessageType(const CString& name) override
	{
		// Each lookup makes a new type, even for a name asked for before, so types are compared by
		// name and not by address. Holding them by pointer keeps the returned address valid when
		// the vector grows.
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override
	{
		// The name is copied as text. m_Targets keeps the last TARGETLIST seen: a message without
		// that token leaves the older value standing, and clearing m_Posted does not clear it.
		m_Posted.push_back(message.GetType()->GetName().GetStdString());
		for (const SMessageToken& token : message.GetValues())
			if (token.m_Key == "TARGETLIST")
				m_Targets = token.m_Value.GetStdString();
	}

	std::vector<std::string> m_Posted;
	std::string m_Targets;

private:
	std::vector<std::unique_ptr<CMessageType>> m_Types;
};

// CALLALLY_INFLUENCE_COST 5, WARDEC_WAR_DIPLOMACY_HIT 50 (or as given), ALLIANCE_REJECT_RELATION_CHANGE -10.
void CallAllyActionSetDiplomacyDefines(const char* warHit = "50")
{
	// The block is read by position, so every entry of the group needs a value in its place.
	// Entries not named here become 0.
	std::string text;
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
	{
		const char* value = position == CDefines::CALLALLY_INFLUENCE_COST          ? "5"
		                    : position == CDefines::WARDEC_WAR_DIPLOMACY_HIT        ? warHit
		                    : position == CDefines::ALLIANCE_REJECT_RELATION_CHANGE ? "-10"
		                                                                            : "0";
		text += std::string(value) + " ";
	}
	// The old instance goes first, so values from an earlier call do not linger. One test calls
	// this a second time, after SetUp, to change the hit.
	CDefines::DestroyInstance();
	CMemorySource source("diplomacy = { " + text + "}", false);
	CDefines::GetInstance()->ReadBlock(source.Reader());
}

// GER and ITA attack ENG (a limited war); FRA, SOV and USA stand outside it.
class CallAllyAction : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CallAllyActionSetDiplomacyDefines();
		CreateTextDatabase(CString("#CODE;ENGLISH\nCALLDESC;call\nDIP_NO_INFL;influence $INF$\n"), LANGUAGE_ENGLISH);
		// Two letters per country match the two-province areas of m_World: G takes 1 and 2, E
		// takes 3 and 4, and so on to U with 11 and 12.
		m_World.Control("GGEEFFIISSUU");
		CAreaWorld::Build();
		CWarList::GetInstance().Clear();
		m_pWar = CWarList::GetInstance().StartWar(TagOf('G'), TagOf('E'), CKyvDate("1936.1.1.0"), true);
		// Each direction of a pair has its own status, so the war is linked from both ends.
		Status('G', 'E').SetWar(m_pWar);
		Status('E', 'G').SetWar(m_pWar);
		m_pWar->AddAttacker(TagOf('I'), false, false);
		// Later checks count from these 20: a call at 5 leaves 15, and taking 18 away leaves 2,
		// too little for a call.
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			CountryOf(letter).AddDiploInfluence(CFixedPoint(20));
	}
	void TearDown() override
	{
		// The war list, the defines and the text database are global and outlive the test, so each
		// is cleared or replaced here. m_pWar must not be used after this.
		CWarList::GetInstance().Clear();
		CDefines::DestroyInstance();
		SetTextDatabase(new CTextDatabase());
	}

	// The status that the first country holds toward the second; Status('G', 'E') and Status('E',
	// 'G') are different objects.
	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	static CCallAllyAction Call(char actor, char recipient, char versus)
	{
		return CCallAllyAction(TagOf(actor), TagOf(recipient), TagOf(versus));
	}
	static void Ally(char a, char b)
	{
		// The alliance has to exist twice, as applied to the statuses and as an entry in the
		// diplomacy list, because the tests check that both are gone after an accepted call.
		auto* alliance = new CAlliance();
		alliance->Set(TagOf(a), TagOf(b), CKyvDate("1936.1.1.0"));
		alliance->Apply();
		CCurrentGameState::GetInstance()->GetDiplomacy().AddRelation(alliance);
	}

	// Members are destroyed in reverse order, so the message recorder is unhooked before the world
	// and the environment go away.
	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}};
	CCallAllyActionRecordedMessages m_Messages;
	CWar* m_pWar = nullptr;
};
}  // namespace

TEST_F(CallAllyAction, OnlyTheLeaderOfASideCallsAndOnlyOutsidersAreCalled)
{
	// USA is linked to ENG by status alone and is not a member of m_pWar, so its case below tests
	// the tie with the enemy and not membership.
	Status('E', 'U').SetWar(m_pWar);  // ENG already fights USA
	struct SCase
	{
		const char* name;
		char actor, recipient, versus;
		bool valid, selectable;
	};
	// IsValid is what the command requires and IsSelectable what the screen offers. Either can
	// hold without the other: ITA's call is valid but not selectable, a call to ITA is selectable
	// but not valid.
	const SCase cases[] = {
		{"the first attacker calls an outsider", 'G', 'F', 'E', true, true},
		{"the second attacker may not call", 'I', 'F', 'E', true, false},
		// The screen's test does not look at the recipient's wars; the command refuses.
		{"a member of the war is not called", 'G', 'I', 'E', false, true},
		{"a country already at war with the enemy is not called", 'G', 'U', 'E', false, true},
		{"no war with that country", 'G', 'F', 'S', false, false},
		{"a country does not call itself", 'G', 'G', 'E', false, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		const CCallAllyAction call = Call(c.actor, c.recipient, c.versus);
		EXPECT_EQ(call.IsValid(), c.valid);
		EXPECT_EQ(call.IsSelectable(), c.selectable);
	}
	// 20 - 18 leaves 2, below the price of 5, so the tooltip now names the missing influence.
	CountryOf('G').AddDiploInfluence(CFixedPoint(-18));
	EXPECT_FALSE(Call('G', 'F', 'E').IsSelectable()) << "the call's price";
	EXPECT_STREQ(Call('G', 'F', 'E').GetTooltip().GetCharPtr(), "influence 5.00");
}

TEST_F(CallAllyAction, ACalledCountryIsNotCalledAgainUntilItAnswers)
{
	CCallAllyAction call = Call('G', 'F', 'E');
	// Value 0 marks the limited war, the same value a limited declaration of war carries.
	call.SetValue(0);
	// One action object serves for both steps. Executed as made it is the proposal; with its type
	// set to ACCEPT or DECLINE and executed again it is the answer.
	CDiplomaticActionCommand(call).Execute();
	EXPECT_TRUE(m_pWar->IsAllyCalled(TagOf('F')));
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(15)) << "a call into a limited war costs";
	EXPECT_FALSE(Call('G', 'F', 'E').IsValid()) << "no second call meanwhile";
	EXPECT_FALSE(CountryOf('G').HasDiplomatEnroute(TagOf('F'))) << "a call sends no diplomat";
	call.SetType(CDiplomaticAction::DECLINE);
	CDiplomaticActionCommand(call).Execute();
	// The mark on the war lasts from the proposal to the answer; a refusal lifts it too.
	EXPECT_FALSE(m_pWar->IsAllyCalled(TagOf('F')));
}

TEST_F(CallAllyAction, AnAcceptedCallPutsTheRecipientOnTheSideAndEndsItsTiesWithTheEnemy)
{
	Ally('F', 'E');
	// Read before the call, since the test checks the change and not a fixed value.
	const CFixedPoint relation = Status('E', 'F').GetValue();
	m_Environment.m_Player = TagOf('G');
	CCallAllyAction call = Call('G', 'F', 'E');
	CDiplomaticActionCommand(call).Execute();
	call.SetType(CDiplomaticAction::ACCEPT);
	CDiplomaticActionCommand(call).Execute();

	EXPECT_TRUE(m_pWar->IsAttacker(TagOf('F')));
	EXPECT_TRUE(Status('F', 'E').HasWar());
	EXPECT_TRUE(Status('E', 'F').HasWar());
	EXPECT_FALSE(Status('F', 'E').HasAlliance());
	EXPECT_FALSE(Status('E', 'F').HasAlliance());
	// The alliance was the one relation in the list, so an empty list shows that the object went
	// along with the status flags.
	EXPECT_TRUE(CCurrentGameState::GetInstance()->GetDiplomacy().GetRelations().IsEmpty());
	EXPECT_EQ(Status('E', 'F').GetValue(), relation - CFixedPoint(50));
	EXPECT_TRUE(Status('F', 'E').HasCasusBelli());
	EXPECT_EQ(m_Messages.m_Posted, std::vector<std::string>{"MILALLHONOUR"});
	EXPECT_EQ(m_Messages.m_Targets, "ENG");
}

// The data files write the hit as a negative value: joining a war still costs relation.
TEST_F(CallAllyAction, AHitWrittenAsANegativeValueStillLowersTheRelation)
{
	// SetUp has already loaded the hit as 50, so the defines are loaded again before the call.
	// Both signs must give the same result, the old relation less 50.
	CallAllyActionSetDiplomacyDefines("-50");
	Ally('F', 'E');
	const CFixedPoint relation = Status('E', 'F').GetValue();
	CCallAllyAction call = Call('G', 'F', 'E');
	CDiplomaticActionCommand(call).Execute();
	call.SetType(CDiplomaticAction::ACCEPT);
	CDiplomaticActionCommand(call).Execute();
	// The relation check below means nothing unless FRA has joined, so the test stops here if it
	// has not.
	ASSERT_TRUE(m_pWar->IsAttacker(TagOf('F')));
	EXPECT_EQ(Status('E', 'F').GetValue(), relation - CFixedPoint(50));
}

TEST_F(CallAllyAction, ARefusedCallCostsTheRelationAndDissolvesAnAlliance)
{
	struct SCase
	{
		bool allied;
		std::vector<std::string> news;
	};
	for (const SCase& c : {SCase{false, {}}, SCase{true, {"WEMILALLDISHONOUR"}}})
	{
		SCOPED_TRACE(c.allied);
		// Both passes share the fixture, and news left from the first would spoil the exact
		// comparison at the end of the second.
		m_Messages.m_Posted.clear();
		m_Environment.m_Date.AddHours(1);
		if (c.allied)
			Ally('G', 'S');
		m_Environment.m_Player = TagOf('S');
		// Read again in each pass: the first refusal has already taken 10, and the second must
		// take another 10 from what is left.
		const CFixedPoint relation = Status('S', 'G').GetValue();
		CCallAllyAction call = Call('G', 'S', 'E');
		CDiplomaticActionCommand(call).Execute();
		call.SetType(CDiplomaticAction::DECLINE);
		CDiplomaticActionCommand(call).Execute();
		EXPECT_EQ(Status('S', 'G').GetValue(), relation - CFixedPoint(10));
		EXPECT_TRUE(Status('G', 'S').HasCasusBelli());
		EXPECT_FALSE(Status('G', 'S').HasAlliance());
		EXPECT_FALSE(m_pWar->IsMember(TagOf('S')));
		EXPECT_EQ(m_Messages.m_Posted, c.news);
	}
}

namespace
{
// Keeps posted commands instead of running them and takes over their ownership, so the test can
// inspect an answer and then execute it itself.
class CCallAllyActionRecordingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};
}  // namespace

TEST_F(CallAllyAction, AHumanAnswersACallIntoALimitedWarWithoutBeingAsked)
{
	m_Environment.m_Player = TagOf('F');
	CCallAllyAction call = Call('G', 'F', 'E');
	call.SetValue(0);
	CDiplomaticActionCommand(call).Execute();
	// The next step reads the head of this list, so exactly one proposal must be waiting.
	ASSERT_EQ(CountryOf('F').GetPendingDiplomaticActions().GetSize(), 1);
	CCallAllyActionRecordingIdler idler;
	CountryOf('F').GetPendingDiplomaticActions().GetHeadData()->AskRecipient(idler);
	EXPECT_TRUE(idler.GetRequests().empty()) << "no dialog";
	ASSERT_EQ(idler.m_Posted.size(), 1u);
	ASSERT_TRUE(idler.m_Posted[0]->IsValid());
	// Posting the answer changes nothing yet; FRA joins and the proposal leaves the list when the
	// command is executed.
	idler.m_Posted[0]->Execute();
	EXPECT_TRUE(m_pWar->IsAttacker(TagOf('F')));
	EXPECT_TRUE(CountryOf('F').GetPendingDiplomaticActions().IsEmpty()) << "the proposal left the list";
}

// FRA, SOV and USA form a faction; USA already defends ENG. Under the faction's
// "allience_wide_guarantee" rule an accepted call brings SOV in at once on FRA's side
// (USA, a defender, stays where it is); without the rule only FRA joins.
class CallAllyActionFactionCase : public CallAllyAction
{
protected:
	void Run(bool rule)
	{
		// USA is placed on ENG's side before the call, so the faction has a member that must not
		// follow FRA.
		m_pWar->AddDefender(TagOf('U'), false, false);
		RegisterRuleDefinitions();
		CRule rules;
		CMemorySource block(rule ? "{ allience_wide_guarantee = yes }" : "{ }");
		block.Reader().ReadNext();
		rules.ReadBlock(block.Reader());
		CountryTest::STestFaction faction;
		faction.m_Members = {TagOf('F'), TagOf('S'), TagOf('U')};
		// The faction points at a rule set local to this method, so the rules must outlive the
		// countries' membership; the loop at the end takes the three out first.
		faction.m_pRules = &rules;
		CFaction* handle = m_Environment.AddFaction(faction);
		for (char letter : {'F', 'S', 'U'})
		{
			CountryOf(letter).JoinFaction(handle);
			// A country's own rules are refreshed after it joins. The check of FRA's rule below
			// confirms that the setting arrived before the call depends on it.
			CountryOf(letter).UpdateRules();
		}
		m_Environment.m_Player = TagOf('F');
		EXPECT_EQ(CountryOf('F').GetRules().GetValue(CRule::RULE_ALLIANCE_GUARANTEE), rule);
		CCallAllyAction call = Call('G', 'F', 'E');
		CDiplomaticActionCommand(call).Execute();
		call.SetType(CDiplomaticAction::ACCEPT);
		CDiplomaticActionCommand(call).Execute();

		EXPECT_TRUE(m_pWar->IsAttacker(TagOf('F')));
		EXPECT_EQ(m_pWar->IsAttacker(TagOf('S')), rule);
		EXPECT_EQ(Status('S', 'E').HasWar(), rule);
		EXPECT_TRUE(m_pWar->IsDefender(TagOf('U')));
		EXPECT_FALSE(m_pWar->IsAttacker(TagOf('U')));
		// The mate's joining is news of its own; the faction leader taking over the
		// attack tells its player too.
		EXPECT_EQ(std::count(m_Messages.m_Posted.begin(), m_Messages.m_Posted.end(), "ALLYTAKEOVERWE"), 1);
		// The takeover news is posted with and without the rule; SOV's joining adds the third
		// message when the rule holds.
		EXPECT_EQ(m_Messages.m_Posted.size(), rule ? 3u : 2u);
		// The checks above use EXPECT and not ASSERT, so a failed one still lets the method reach
		// this loop.
		for (char letter : {'F', 'S', 'U'})
			CountryOf(letter).JoinFaction(nullptr);
	}
};

TEST_F(CallAllyActionFactionCase, UnderTheAllianceWideRuleFactionMatesFollowTheRecipient)
{
	Run(true);
}

TEST_F(CallAllyActionFactionCase, WithoutTheRuleOnlyTheRecipientJoins)
{
	Run(false);
}

// The news of an answered call comes with a sound for the calling country's player only.
namespace
{
class CCallSounds : public CNullSound
{
public:
	void Play(int index) override { m_Played.push_back(index); }
	bool IsPlaying(int) override { return false; }
	std::vector<int> m_Played;
};
}  // namespace

TEST_F(CallAllyAction, AnAcceptedCallSoundsForTheCallingPlayerOnly)
{
	// Sound names are registered globally and may remain from another test, so the name is added
	// just when missing. The next index is advanced afterwards so that another name gets its own
	// number.
	if (GetSoundIndex(CString("diplomaticsuccess"), false) < 0)
	{
		RegisterSoundName(CString("diplomaticsuccess"), GetNextSoundIndex());
		AdvanceNextSoundIndex();
	}
	const int success = GetSoundIndex(CString("diplomaticsuccess"), false);
	// The recipients differ because FRA is in the war after the first pass and could not be called
	// again. SOV watches the first call in silence; GER makes the second and hears it.
	for (auto [player, recipient, heard] : {std::tuple{'S', 'F', false}, std::tuple{'G', 'S', true}})
	{
		SCOPED_TRACE(player);
		auto* sound = new CCallSounds();
		SetSound(sound);
		m_Environment.m_Player = TagOf(player);
		CCallAllyAction call = Call('G', recipient, 'E');
		CDiplomaticActionCommand(call).Execute();
		call.SetType(CDiplomaticAction::ACCEPT);
		CDiplomaticActionCommand(call).Execute();
		EXPECT_TRUE(m_pWar->IsAttacker(TagOf(recipient)));
		EXPECT_EQ(sound->m_Played, heard ? std::vector<int>{success} : std::vector<int>{});
		ReleaseSound();
	}
}
